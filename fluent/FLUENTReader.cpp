#include "FLUENTReader.h"

#include "FluentVariableTable.h"

std::uint8_t FLUENTReader::hostIsBigEndian = 0;

FLUENTReader::FLUENTReader() {
    hostIsBigEndian = 0;
    fillFluentNameTables();
}
FLUENTReader::~FLUENTReader() { closeFile(); }
void FLUENTReader::closeFile() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}
int FLUENTReader::read(const char*, int) { return 1; }
int FLUENTReader::releaseCaseData(bool) { return 0; }
int FLUENTReader::openGrid(const char* path) { return read(path, 0); }
int FLUENTReader::close() { return 0; }
std::string FLUENTReader::errorText() { return messages_.joined(); }
int FLUENTReader::elementCount() { return cellCount_; }
void FLUENTReader::elementCountsByKind(int*, int*, int*, int*, int*, int*, int*, int*) {}
void FLUENTReader::getElement(int, int*, int*, int*) {}
int FLUENTReader::materialIndex(int) { return 0; }
const char* FLUENTReader::groupName(int) { return nullptr; }
int FLUENTReader::periodicPairCount(int* count) { *count = 0; return 0; }
int FLUENTReader::periodicPairs(int*, int*) { return 0; }
int FLUENTReader::openSolution(const char* path) { return openSolution(path, false); }
int FLUENTReader::openSolution(const char*, bool) { return 1; }
int FLUENTReader::indexFile() { return 1; }
int FLUENTReader::findSection(int, std::int32_t) const { return -1; }
int FLUENTReader::parseHexHeader(int, std::int32_t*, std::int32_t*, std::int32_t*,
                                 std::int32_t*) const { return 1; }
std::unique_ptr<char[]> FLUENTReader::readSectionBody(int) { return nullptr; }
void FLUENTReader::sectionsByIds(const std::set<std::int32_t>&, const std::set<std::int32_t>&,
                                 std::vector<std::pair<std::int32_t, int>>&) const {}
const std::string& FLUENTReader::sectionHeader(int i) const { return sections_.at(i).header; }
std::int32_t FLUENTReader::sectionBodyLength(int) const { return 0; }
void FLUENTReader::readSectionHeader(std::FILE*, std::int32_t* id, std::string& header) {
    *id = 0;
    header.clear();
}
void FLUENTReader::skipBinarySection() {}
int FLUENTReader::checkDimension() { return 0; }
int FLUENTReader::readCaseContent() { return 1; }
