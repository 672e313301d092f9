// Zone partition, zones and node coordinates of the CGNS writer.
#include <cgnslib.h>

#include <cmath>
#include <cstdio>

#include "CGNSElementTables.h"
#include "CGNSNames.h"
#include "CGNSReader.h"
#include "CGNSWriter.h"

int CGNSWriter::zoneOfRecord(const ElementRecord& record) const {
    if (elementDimension[record.kind] == 3) return volumeZoneMap_[record.volumeId];
    return nodeZoneMap_[record.nodes[record.numNodes - 1]];
}

// Returns the number of surface, bar and point records that got no zone
// because one of their nodes belongs to no volume record; split counts those
// whose nodes lie in two zones.
// With invalid given, each record is checked first and the partition stops at
// the first that cannot be used (its index in invalid).
int CGNSWriter::partitionZones(int* split, std::size_t* invalid, long long* connectivitySize) {
    if (split) *split = 0;
    const ElementRecordView& records = elements_;
    int sourceZones = 1;
    if (sourceReader_) sourceZones = sourceReader_->lastZone() - sourceReader_->firstZone() + 1;

    volumeZoneMap_.clear();
    zoneInfos_.clear();
    for (int z = 1; z <= sourceZones; ++z) {
        int n = sourceReader_ ? sourceReader_->mixedVolumeSectionCount(z) : 0;
        volumeZoneMap_.insert(volumeZoneMap_.end(), n > 0 ? n : 1, z - 1);
    }
    nodeZoneMap_.assign(static_cast<std::size_t>(nodeCount_), -1);

    otherRecords_.clear();
    for (std::size_t r = 0; r < records.size(); ++r) {
        const ElementRecord& record = records[r];
        if (invalid && !validRecord(record)) {
            *invalid = r;
            return 0;
        }
        if (connectivitySize) *connectivitySize += record.numNodes + 1;
        if (elementDimension[record.kind] != 3) {
            otherRecords_.push_back(r);
            continue;
        }
        if (static_cast<std::size_t>(record.volumeId) >= volumeZoneMap_.size())
            volumeZoneMap_.resize(static_cast<std::size_t>(record.volumeId) + 1, 0);
        const int d = volumeZoneMap_[record.volumeId];
        if (static_cast<int>(zoneInfos_.size()) <= d) zoneInfos_.resize(d + 1);
        WriterZoneInfo& info = zoneInfos_[d];
        ++info.elementTotal;
        switch (record.kind) {
            case ELEM_TETRA: ++info.tetraCount; break;
            case ELEM_HEXA: ++info.hexaCount; break;
            case ELEM_PRISM: ++info.prismCount; break;
            default: ++info.pyramidCount; break;
        }
        for (int n = 0; n < record.numNodes; ++n) nodeZoneMap_[record.nodes[n]] = d;
    }
    for (int zone : nodeZoneMap_)
        if (zone >= 0) ++zoneInfos_[zone].nodeTotal;

    int unplaced = 0;
    for (std::size_t r : otherRecords_) {
        const ElementRecord& record = records[r];
        int zone = nodeZoneMap_[record.nodes[0]];
        bool twoZones = false;
        for (int n = 1; n < record.numNodes; ++n) {
            const int next = nodeZoneMap_[record.nodes[n]];
            if (next != zone && zone >= 0 && next >= 0) twoZones = true;
            if (next != zone) {
                const double* xyz = coordinates_;
                std::printf("volume id ambiguity %d %d bc %d\n", zone, next, record.tag);
                std::printf(" conn %d %d %d / %d\n", record.nodes[0], record.nodes[1],
                            record.nodes[2], record.numNodes);
                std::printf("_TRIANGLE %lg %lg %lg  %lg %lg %lg  %lg %lg %lg\n",
                            xyz[3 * record.nodes[0]], xyz[3 * record.nodes[0] + 1],
                            xyz[3 * record.nodes[0] + 2], xyz[3 * record.nodes[1]],
                            xyz[3 * record.nodes[1] + 1], xyz[3 * record.nodes[1] + 2],
                            xyz[3 * record.nodes[2]], xyz[3 * record.nodes[2] + 1],
                            xyz[3 * record.nodes[2] + 2]);
            }
            zone = next;
        }
        bool placed = zone >= 0;
        for (int n = 0; n < record.numNodes; ++n) placed = placed && nodeZoneMap_[record.nodes[n]] >= 0;
        if (!placed) {
            ++unplaced;
            continue;
        }
        if (twoZones && split) ++*split;
        WriterZoneInfo& info = zoneInfos_[zone];
        switch (record.kind) {
            case ELEM_TRIANGLE: ++info.triangleCount; break;
            case ELEM_QUAD: ++info.quadCount; break;
            case ELEM_BAR: ++info.barCount; break;
            default: ++info.pointCount; break;
        }
        ++info.elementTotal;
    }

    int nodeOffset = 0;
    int elementOffset = 0;
    for (WriterZoneInfo& info : zoneInfos_) {
        info.nodeOffset = nodeOffset;
        info.elementOffset = elementOffset;
        nodeOffset += info.nodeTotal;
        elementOffset += info.elementTotal;
    }
    std::vector<int> seen(zoneInfos_.size(), 0);
    nodeLocalIndex_.assign(static_cast<std::size_t>(nodeCount_), -1);
    for (int node = 0; node < nodeCount_; ++node) {
        const int zone = nodeZoneMap_[node];
        if (zone >= 0) nodeLocalIndex_[node] = seen[zone]++;
    }
    return unplaced;
}

int CGNSWriter::writeZone(int base, int zone) {
    zoneName_ = zoneNameFor(zone);
    const WriterZoneInfo& info = zoneInfos_[zone - 1];
    // The cell count of an unstructured zone counts volume cells only.
    cgsize_t size[3] = {info.nodeTotal, info.volumeCount(), 0};
    int index = 0;
    int status = cg_zone_write(fileIndex_, base, storedName(zoneName_).c_str(), size,
                               CGNS_ENUMV(Unstructured), &index);
    if (status != 0) return status;
    if (index != zone) {
        errorList_.add("CGNSWriter - Unexpected error writing zone information");
        return 2;
    }
    return 0;
}

int CGNSWriter::writeCoordinates(int base, int zone) {
    static const char* const cartesian[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
    static const char* const cylindrical[3] = {"CoordinateR", "CoordinateTheta", "CoordinateZ"};
    const char* const* names = nullptr;
    if (coordinateSystem_ == 1) names = cartesian;
    if (coordinateSystem_ == 9) names = cylindrical;

    bool failed = false;
    if (!names) {
        errorList_.add("CGNSWriter - Unsupported coordinate system");
        failed = true;
    }
    const WriterZoneInfo& info = zoneInfos_[zone - 1];
    BulkVector<double> values(failed ? 0 : static_cast<std::size_t>(info.nodeTotal));
    const double* xyz = coordinates_;
    const bool wholeGrid = info.nodeTotal == nodeCount_;
    for (int c = 0; c < 3 && !failed; ++c) {
        std::size_t k = 0;
        for (int node = 0; node < nodeCount_; ++node) {
            if (!wholeGrid && nodeZoneMap_[node] != zone - 1) continue;
            const double x = xyz[3 * node], y = xyz[3 * node + 1], z = xyz[3 * node + 2];
            double value = c == 0 ? x : (c == 1 ? y : z);
            if (coordinateSystem_ == 9 && c < 2) {
                const double r = std::sqrt(x * x + y * y);
                if (c == 0) {
                    value = r;
                } else {
                    value = std::fabs(r) <= 1e-16 ? 0.0 : std::atan2(y, x);
                    if (value < 0.0) value += 6.2831853;
                }
            }
            values[k++] = value;
        }
        int index = 0;
        if (cg_coord_write(fileIndex_, base, zone, CGNS_ENUMV(RealDouble), names[c], values.data(),
                           &index) != 0) {
            failed = true;
        } else if (index != c + 1) {
            errorList_.add("CGNSWriter - Unexpected write error (coordinates)");
            failed = true;
        }
    }
    if (!failed) return 0;
    errorList_.add("CGNSWriter - Write error (coordinates)");
    queueLibraryError();
    return 2;
}
