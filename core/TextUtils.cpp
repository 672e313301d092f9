/*
 * Small string helpers that leave their arguments alone and return a new string; trim strips
 * blanks, tabs and line ends from both sides.
 */
#include "TextUtils.h"

#include <cstdio>

namespace {
bool isTrimmed(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
}  // namespace

// The two ends never cross, so a text of blanks only gives an empty string.
std::string trim(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isTrimmed(text[begin])) ++begin;
    while (end > begin && isTrimmed(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::string intToString(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

std::string replaceString(const std::string& text, const std::string& search,
                          const std::string& replacement, bool all) {
    // An empty search text would match everywhere and never advance.
    if (search.empty()) return text;
    std::string out;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find(search, from);
        if (at == std::string::npos) break;
        // The search resumes behind the match in the source text, so inserted text is never
        // searched again: "a" to "aa" ends.
        out.append(text, from, at - from);
        out += replacement;
        from = at + search.size();
        if (!all) break;
    }
    out.append(text, from, std::string::npos);
    return out;
}
