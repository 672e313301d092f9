/*
 * Trims, checks and rewrites node names as plain string functions without state. storedName is the
 * base of the others that care about length: storableName judges the trimmed text, and
 * suffixedName measures and cuts it.
 */
#include "CGNSNames.h"

#include "TextUtils.h"

namespace {
const std::size_t maxNameLength = 32;  // the library's limit
}

std::string storedName(const std::string& name) {
    std::size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    std::size_t last = name.find_last_not_of(' ');
    return name.substr(first, last - first + 1);
}

bool storableName(const std::string& name) {
    std::string stored = storedName(name);
    if (stored.empty() || stored.size() > maxNameLength) return false;
    // Both storages refuse the directory names and anything but printable ASCII.
    if (stored == "." || stored == "..") return false;
    for (unsigned char c : stored)
        if (c < 0x20 || c > 0x7e || c == '/') return false;
    return true;
}

std::string printableName(const std::string& name) {
    std::string result = name;
    for (char& c : result) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7e) c = '_';
    }
    return result;
}

std::string cleanFieldName(const std::string& name) {
    std::string result = name;
    for (const char* special : {"(", ")", "^", "/"}) result = replaceString(result, special, " ", true);
    return result;
}

std::string suffixedName(const std::string& name, int number) {
    std::string suffix = "_" + std::to_string(number);
    std::string base = storedName(name);
    // A 32-character base with number 12 is cut to 29 characters to make room for "_12". The cut
    // can leave a blank at the new end, which the second trim below removes.
    if (base.size() + suffix.size() > maxNameLength) base.resize(maxNameLength - suffix.size());
    return storedName(base) + suffix;
}
