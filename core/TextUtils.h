/*
 * Declares string helpers that take their input by const reference and return new strings.
 */
#pragma once
#include <string>

std::string trim(const std::string& text);
std::string intToString(int value);
std::string replaceString(const std::string& text, const std::string& search,
                          const std::string& replacement, bool all);
