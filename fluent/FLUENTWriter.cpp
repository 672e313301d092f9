#include "FLUENTWriter.h"

#include "FLUENTReader.h"

namespace {
std::int32_t gTargetBigEndian = 0;
std::int32_t gFaceMisses = 0;
}  // namespace

FLUENTWriter::FLUENTWriter(FLUENTReader* templateReader) : templateReader_(templateReader) {
    gTargetBigEndian = 0;
}
FLUENTWriter::~FLUENTWriter() { endDat(); }
std::int32_t FLUENTWriter::targetBigEndian() { return gTargetBigEndian; }
void FLUENTWriter::setTargetBigEndian(std::int32_t v) { gTargetBigEndian = v; }
std::int32_t FLUENTWriter::faceMissCount() { return gFaceMisses; }
void FLUENTWriter::readTemplateByteOrder() {}
int FLUENTWriter::setNodeCount(std::int32_t n) { nodeCount_ = n; return 0; }
int FLUENTWriter::setNode(std::int32_t, double, double, double) { return 0; }
int FLUENTWriter::setCellCount(std::int32_t n) { cellList_.resize(n); return 0; }
int FLUENTWriter::setCell(std::int32_t, std::int32_t, const std::int32_t*, std::int32_t) { return 0; }
void FLUENTWriter::setCellZone(std::int32_t, std::int32_t) {}
void FLUENTWriter::sortCellsByZone() {}
int FLUENTWriter::setZoneType(std::int32_t z, std::int32_t t) { zoneTypes_[z] = t; return 0; }
void FLUENTWriter::setZoneTypes(const ZoneTypeMap& t) { if (&t != &zoneTypes_) zoneTypes_ = t; }
void FLUENTWriter::setPorousJumpFaces(const std::vector<FaceKey>&) {}
int FLUENTWriter::setFaceZoneId(FaceKey&, std::int32_t, std::int32_t) { return 1; }
int FLUENTWriter::buildFaces(bool) { return 0; }
const std::vector<FluentFaceRecord>& FLUENTWriter::faces() { return faceList_; }
std::int32_t FLUENTWriter::findFace(const FaceKey&) const { return -1; }
int FLUENTWriter::computePeriodicityShadowFaces(const std::vector<int>&, const std::vector<int>&) { return 0; }
int FLUENTWriter::writeCase(const std::string&, bool, bool) { return 1; }
int FLUENTWriter::beginDat() { return 1; }
int FLUENTWriter::addDataField(const std::string&, bool, const double*) { return 1; }
int FLUENTWriter::writeDataSection(const std::string&, std::vector<double>, bool) { return 1; }
int FLUENTWriter::endDat() { return 0; }
int FLUENTWriter::ensureDatOpen() { return 1; }
double FLUENTWriter::faceArea(const FluentFaceRecord&) const { return 0.0; }
bool FLUENTWriter::writeModifiedNodesCase(const std::string&, std::int32_t, const double*, FLUENTReader*) { return false; }
void FLUENTWriter::writeInt(std::FILE*, std::int32_t) {}
void FLUENTWriter::writeFloat(std::FILE*, float) {}
void FLUENTWriter::writeDouble(std::FILE*, double) {}
int FLUENTWriter::copyTemplateCaseHeader() { return 0; }
int FLUENTWriter::writeCells() { return 0; }
int FLUENTWriter::writeFaces() { return 0; }
int FLUENTWriter::writeShadowFaces() { return 0; }
int FLUENTWriter::writeNodes() { return 0; }
int FLUENTWriter::writeZones() { return 0; }
