#pragma once
// Rules of the CGNS library for node names, checked before a file is created.
#include <string>

// The name as the library stores it: leading and trailing blanks removed.
std::string storedName(const std::string& name);
// True when the library can store the name: 1 to 32 characters once blanks at
// both ends are removed, printable ASCII without "/", and not "." or "..".
bool storableName(const std::string& name);
// The name with every byte outside printable ASCII replaced by "_": such names
// are written alike in both storages instead of being refused.
std::string printableName(const std::string& name);
// A field name with every "(", ")", "^" and "/" replaced by a blank.
std::string cleanFieldName(const std::string& name);
// name + "_" + number, the name cut so that the result stays storable.
std::string suffixedName(const std::string& name, int number);
