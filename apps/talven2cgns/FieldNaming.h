#pragma once
#include <string>

// Name of a TALVEN field in the CGNS file: its descriptor (or its key when the
// descriptor is empty), or with standard names on the key's standard name.
// Returns "VOID" for fields that are not written.
std::string talvenFieldName(const std::string& key, const std::string& descriptor,
                            bool standardNames);

// The standard name of a key, or the key itself when it has none.
std::string standardFieldName(const std::string& key);
