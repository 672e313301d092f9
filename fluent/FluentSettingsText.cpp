/*
 * Scans parenthesised settings text one entry at a time, through a cursor passed by reference. The
 * helpers work within a single line: a line end met before the wanted character makes them fail. A
 * false result means only that this step gave no entry, and the caller goes on from where the
 * cursor stopped. Section-37 text ends its lines at a newline only, while section-39 text also
 * ends them at a carriage return.
 */
#include "FluentSettingsText.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kMaxWord = 1023;
constexpr std::size_t kMaxValueText = 62;

bool isLineEnd(char c, bool carriageReturnEnds) {
    return c == '\n' || (carriageReturnEnds && c == '\r');
}

// Moves past the next "(" of the current line; false (cursor after the line
// end, or at the end) when there is none.
bool toOpening(const char*& p, const char* end, bool crEnds) {
    while (p < end && *p != '(') {
        if (isLineEnd(*p, crEnds)) {
            ++p;
            return false;
        }
        ++p;
    }
    if (p >= end) return false;
    ++p;
    return true;
}

// Text up to the next `stop` (its first `keep` characters kept), the cursor
// after the stop; false on a line end (cursor after it) or the end.
bool readUpTo(const char*& p, const char* end, bool crEnds, char stop, std::size_t keep, std::string& text) {
    text.clear();
    while (p < end && *p != stop) {
        if (isLineEnd(*p, crEnds)) {
            ++p;
            return false;
        }
        // Characters beyond the limit are dropped but still stepped over, so a long text is cut
        // and the cursor ends after the stop all the same.
        if (text.size() < keep) text += *p;
        ++p;
    }
    if (p >= end) return false;
    ++p;
    return true;
}

// Word up to the next blank.
bool readName(const char*& p, const char* end, bool crEnds, std::string& name) {
    return readUpTo(p, end, crEnds, ' ', kMaxWord, name);
}

// "#t" / "#f" after the name on the same line.
bool readBoolean(const char*& p, const char* end, bool crEnds, double& value) {
    while (p < end && *p != '#') {
        // The line end is left unread here; the next call's toOpening takes it and returns false.
        if (isLineEnd(*p, crEnds)) return false;
        ++p;
    }
    if (p >= end) return false;
    ++p;
    if (p < end && *p == 't') {
        value = 1.0;
        return true;
    }
    if (p < end && *p == 'f') {
        value = 0.0;
        return true;
    }
    return false;
}


// Reads ahead on its own copy of the pointer, so the caller's cursor stays at the list. In "((a .
// #t) (b . #f))" the first bracket opens the list and is skipped; the others give "case-config:a"
// = 1.0 and "case-config:b" = 0.0.
void storeCaseConfigItems(const char* p, const char* end, FluentCaseConfig& config) {
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    // An empty line must be turned away before nl - 1 is formed, or the range would end before it
    // starts.
    if (!nl || nl == p) return;
    const std::string line(p, nl - 1);
    const std::size_t firstOpen = line.find('(');
    if (firstOpen == std::string::npos) return;
    for (std::size_t at = line.find('(', firstOpen + 1); at != std::string::npos;
         at = line.find('(', at + 1)) {
        const std::size_t close = line.find(')', at + 1);
        const std::string item = line.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
        const std::vector<std::string> pieces = splitString(item, ' ');
        if (pieces.size() == 3 && pieces[1] == "." && (pieces[2] == "#t" || pieces[2] == "#f"))
            config["case-config:" + pieces[0]] = pieces[2] == "#t" ? 1.0 : 0.0;
    }
}

}  // namespace

std::vector<std::string> splitString(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    if (text.empty()) return pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        const std::string piece = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
        // Split at blanks, "a  b" gives two pieces; split at commas, "a,,b" gives three, the
        // middle one empty.
        if (!(separator == ' ' && piece.empty())) pieces.push_back(piece);
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return pieces;
}

bool parseCaseConfigEntry(const char*& cursor, const char* end, std::string& name,
                          double& value, FluentCaseConfig& config) {
    const char*& p = cursor;
    if (!toOpening(p, end, false)) return false;
    if (!readName(p, end, false, name)) return false;
    if (!name.empty() && name.back() == '?') return readBoolean(p, end, false, value);
    while (p < end && *p == ' ') ++p;
    if (p >= end) return false;
    if (*p == '\n') {
        ++p;
        return false;
    }
    if (name == "case-config") {
        // The list is scanned again by the following calls as ordinary entries.
        storeCaseConfigItems(p, end, config);
        return false;
    }
    std::string text;
    if (!readUpTo(p, end, false, ')', kMaxValueText, text)) return false;
    char* stop = nullptr;
    const double v = std::strtod(text.c_str(), &stop);
    // strtod leaves stop at the start when it finds no number, so a plain word is rejected and
    // value stays unchanged.
    if (stop == text.c_str()) return false;
    value = v;
    return true;
}

bool parseZoneProperty(const char*& cursor, const char* end, std::string& name, double& value) {
    const char*& p = cursor;
    if (!toOpening(p, end, true)) return false;
    if (!readName(p, end, true, name)) return false;
    if (!name.empty() && name.back() == '?') return readBoolean(p, end, true, value);
    // Two forms are accepted: "(x . 0.5)" stops at the dot, and "(x (constant . 1.2))" stops at
    // the inner bracket.
    while (p < end && *p != '(' && *p != '.') {
        if (isLineEnd(*p, true)) {
            ++p;
            return false;
        }
        ++p;
    }
    if (p >= end) return false;
    if (*p == '(') {
        static const char kConstant[] = "constant . ";
        const std::size_t n = sizeof kConstant - 1;
        ++p;
        // The remaining length is tested first so that the comparison stays before end. On a
        // mismatch the cursor is already past the bracket, and the next call goes on inside it.
        if (static_cast<std::size_t>(end - p) < n || std::strncmp(p, kConstant, n) != 0) return false;
        p += n;
    } else {
        ++p;
    }
    std::string text;
    if (!readUpTo(p, end, true, ')', kMaxWord, text)) return false;
    value = std::strtod(text.c_str(), nullptr);
    return true;
}
