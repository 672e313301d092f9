// CGNSReaderStructured.cpp
// Placeholders until structured zones are read: a structured zone is refused with a
// message, and the whole-file steps that only concern blocks and groups do nothing.
#include "CGNSReader.h"

int CGNSReader::readStructuredZone(int, int) {
    messages_.add("CGNSReader - Structured zones are not supported in this version");
    return 1;
}

int CGNSReader::matchStructuredBlocks() { return 0; }

int CGNSReader::readZoneBCTopology() { return 0; }

void CGNSReader::removeInterfaceNodes() {}
