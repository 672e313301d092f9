/*
 * Builds message lines, prints them to standard output, or keeps the latest one in a process-wide
 * buffer that libmsg hands out.
 */
#include "elembasis_internal.h"

#include <cstdio>
#include <cstring>

namespace elemlib {
namespace {
char g_libmsg[129] = {0};
}

std::string composeMessage(std::initializer_list<std::pair<const char*, int>> parts) {
    std::string line;
    for (const auto& part : parts) {
        line += part.first;
        // A fixed two-character field; values that do not fit show as "**".
        if (part.second >= -9 && part.second <= 99) {
            char field[4];
            std::snprintf(field, sizeof field, "%2d", part.second);
            line += field;
        } else {
            line += "**";
        }
    }
    return line;
}

void printMessage(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
}

void setLibmsg(const std::string& line) {
    // Longer text is cut to 128 characters, which leaves the last byte for the terminator.
    const std::size_t n = line.size() < 128 ? line.size() : 128;
    std::memcpy(g_libmsg, line.data(), n);
    g_libmsg[n] = '\0';
}

}  // namespace elemlib

// The pointer stays valid, but the next setLibmsg changes the text behind it.
const char* libmsg() { return elemlib::g_libmsg; }
