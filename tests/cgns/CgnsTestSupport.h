#pragma once
// Fixtures of the CGNS library tests: a small mixed box mesh built in memory,
// a cgnscheck runner and read-back helpers over the CGNS library.
#include <cgnslib.h>

#include <string>
#include <vector>

#include "CGNSReader.h"
#include "CGNSRecords.h"
#include "ProcessRunner.h"

namespace cgns_test {

// 2x2x2 box on [-1,1]x[-1,1]x[0,2]: four hexahedra, two cubes of two prisms,
// one cube of six tetrahedra and one of six pyramids around an extra centre node.
// Boundary faces (triangles and quads) come first, then the cells.
struct BoxMesh {
    std::vector<double> xyz;  // 3 per node
    std::vector<ElementRecord> records;
    int nodeCount() const { return static_cast<int>(xyz.size() / 3); }
    int volumeCount() const;
};

// Boundary ids by side: x=-1 -> 1, x=+1 -> 3, y=-1 and y=+1 -> 2, z=0 -> 45, z=2 -> 10000.
BoxMesh makeBoxMesh();

// Conditions the way the talven2cgns driver groups the ids: Vertex, PointList,
// one flag per id, flags sized to cover the largest id.
std::vector<BoundaryConditionRecord> boxConditions();

// The nodes of x = -1 paired with those of x = +1 at the same y, z.
void boxPeriodicPairs(const BoxMesh& mesh, std::vector<int>& nodes, std::vector<int>& partners);

// Sorted unique 1-based nodes of the faces holding the given patch ids.
std::vector<int> expectedNodeList(const BoxMesh& mesh, const std::vector<int>& patchIds);

using talven_test::cgnscheckErrors;

// A unique path (without ".cgns") for the running test.
std::string tempBase(const std::string& tag);
bool fileExists(const std::string& path);

// Read-only open of a CGNS file for the duration of a scope.
class ReadFile {
public:
    explicit ReadFile(const std::string& path);
    ~ReadFile();
    int index() const { return fn_; }
    bool ok() const { return ok_; }

private:
    int fn_ = 0;
    bool ok_ = false;
};

struct SectionData {
    std::string name;
    int type = 0;
    int first = 0;
    int last = 0;
    std::vector<int> connectivity;  // with type codes for MIXED
    std::vector<int> parentData;    // empty when the section has none
};
std::vector<SectionData> readSections(int fn, int base, int zone);

struct BocoData {
    std::string name;
    int bcType = 0;
    int pointSetType = 0;
    int location = 0;
    std::vector<int> points;
    std::vector<int> surfacicList;  // "SurfacicElementList"/"List", empty when absent
};
std::vector<BocoData> readBocos(int fn, int base, int zone);

// Node connectivity of one element of a read-back section (handles MIXED).
std::vector<std::vector<int>> splitElements(const SectionData& section);

// A reader whose data the tests fill as a CGNS template would.
class FakeTemplate : public CGNSReader {
public:
    void setZones(int first, int last) {
        firstZone_ = first;
        lastZone_ = last;
    }
    void setSections(int zone, const std::vector<std::string>& names, const std::vector<int>& types);
    void setMixedVolumeSections(int zone, int count) { mixedVolumeSections_[zone] = count; }
    void setConditions(std::vector<BoundaryConditionRecord> conditions) {
        boundaryConditions_ = std::move(conditions);
    }
    void setElements(const std::vector<ElementRecord>& records);
    void setFileIndex(int index) { fileIndex_ = index; }
};

}  // namespace cgns_test
