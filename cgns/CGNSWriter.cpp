#include "CGNSWriter.h"

CGNSWriter::CGNSWriter() = default;
CGNSWriter::~CGNSWriter() = default;
void CGNSWriter::setNodes(int count, const std::vector<double>& coordinates) {
    nodeCount_ = count;
    coordinates_ = &coordinates;
}
void CGNSWriter::setCells(const std::vector<ElementRecord>& elements) {
    elements_ = &elements;
    elementCount_ = static_cast<int>(elements.size());
}
void CGNSWriter::setPeriodicNodes(const std::vector<int>& nodes, const std::vector<int>& partners) {
    periodicNodes_ = nodes;
    periodicPartners_ = partners;
}
void CGNSWriter::setSourceReader(CGNSReader* reader) { sourceReader_ = reader; }
void CGNSWriter::setCoordinateSystem(int code) { coordinateSystem_ = code; }
void CGNSWriter::setType(const std::string& type) { type_ = type; }
void CGNSWriter::setDescription(const std::string& text) { description_ = text; }
void CGNSWriter::setReferenceValues(ReferenceState values) { referenceValues_ = std::move(values); }
void CGNSWriter::setBoundaryConditions(std::vector<BoundaryConditionRecord> conditions) {
    boundaryConditions_ = std::move(conditions);
    boundaryConditionsSet_ = true;
}
int CGNSWriter::addField(const char* name, const double* values) {
    nodalFieldNames_.push_back(name ? name : "");
    nodalFieldValues_.push_back(values);
    return 0;
}
int CGNSWriter::write(const std::string&) { return 1; }
int CGNSWriter::writeReferenceState(ReferenceState) { return 1; }
