#pragma once
#include <cstdint>
#include <string>

// Process-wide table of Fluent solver-variable ids and names, both directions.
// Ids from the user base on name user variables "USER_%d".
constexpr std::int32_t kFluentUserVariableBase = 1000;

// Enters the fixed rows; repeated calls leave the same content.
void fillFluentNameTables();
// -1 when the name is unknown (exact, case-sensitive match).
std::int32_t getFluentVariableId(const std::string& name);
// Empty text when the id has no name; ids from 1000 on give user names.
std::string getFluentVariableName(std::int32_t id);
// "USER_%d", entered in both directions under number + 1000.
std::string makeUserVariableName(std::int32_t number);
