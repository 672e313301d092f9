/*
 * Builds the in-memory box mesh used by the tests and reads CGNS files back into plain structures
 * that can be compared. The mesh grows from a node grid to cells, and the boundary faces are then
 * picked from the cells' own faces by position; the patch ids given there are the ones that the
 * conditions and the expected node lists use. The read-back functions take an open file index with
 * 1-based base and zone numbers, and return an empty list when the count cannot be read. The fake
 * reader is filled directly through the members it inherits.
 */
#include "CgnsTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>

namespace cgns_test {
namespace {

// Faces of each cell kind by 0-based corner positions (any orientation).
const std::vector<std::vector<int>>& cellFaces(int kind) {
    // Built once and kept for the whole run, so the returned reference stays valid. A kind without
    // an entry makes at() throw std::out_of_range.
    static const std::map<int, std::vector<std::vector<int>>> faces = {
        {ELEM_HEXA, {{0, 3, 2, 1}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {0, 4, 7, 3}, {4, 5, 6, 7}}},
        {ELEM_PRISM, {{0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}, {0, 2, 1}, {3, 4, 5}}},
        {ELEM_TETRA, {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {0, 2, 3}}},
        {ELEM_PYRAMID, {{0, 1, 2, 3}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}}},
    };
    return faces.at(kind);
}

// The length of the node list sets numNodes, so it has to fit the kind; tag and patch id keep
// their defaults.
ElementRecord cell(ElementKind kind, std::initializer_list<int> nodes) {
    ElementRecord record;
    record.kind = kind;
    record.numNodes = static_cast<std::uint8_t>(nodes.size());
    int i = 0;
    for (int n : nodes) record.nodes[i++] = n;
    return record;
}

// Returns the triple product of the three edges from a, which is six times the signed volume. For
// the corner (0,0,0) with unit points on x, y and z it gives 1, and -1 with two of them exchanged.
// The mesh builder needs just the sign.
double tetraVolume(const std::vector<double>& xyz, int a, int b, int c, int d) {
    double u[3], v[3], w[3];
    for (int k = 0; k < 3; ++k) {
        u[k] = xyz[3 * b + k] - xyz[3 * a + k];
        v[k] = xyz[3 * c + k] - xyz[3 * a + k];
        w[k] = xyz[3 * d + k] - xyz[3 * a + k];
    }
    return u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
           u[2] * (v[0] * w[1] - v[1] * w[0]);
}

// Gives the id of the box side that holds every corner of the face, or -1 for an inner face. Exact
// comparison works because the grid coordinates are small whole numbers, which doubles hold
// exactly.
int sideId(const std::vector<double>& xyz, const ElementRecord& face) {
    static const struct { int axis; double value; int id; } sides[] = {
        {0, -1.0, 1}, {0, 1.0, 3}, {1, -1.0, 2}, {1, 1.0, 2}, {2, 0.0, 45}, {2, 2.0, 10000}};
    for (const auto& side : sides) {
        bool all = true;
        for (int n = 0; n < face.numNodes; ++n) all = all && xyz[3 * face.nodes[n] + side.axis] == side.value;
        if (all) return side.id;
    }
    return -1;
}
}  // namespace

int BoxMesh::volumeCount() const {
    int count = 0;
    for (const ElementRecord& r : records) count += elementDimension[r.kind] == 3 ? 1 : 0;
    return count;
}

BoxMesh makeBoxMesh() {
    BoxMesh mesh;
    // Numbers the grid with i fastest, so the loops below must push coordinates in the same order.
    // Node (2,1,1) is 2 + 3 + 9 = 14 and lies at (1,0,1).
    auto node = [](int i, int j, int k) { return i + 3 * j + 9 * k; };
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                mesh.xyz.push_back(i - 1.0);
                mesh.xyz.push_back(j - 1.0);
                mesh.xyz.push_back(static_cast<double>(k));
            }
    std::vector<ElementRecord> cells;
    for (int cube = 0; cube < 8; ++cube) {
        // The bits of the cube number are its i, j and k position: cube 5 is binary 101, so i = 1,
        // j = 0, k = 1. Cubes 0 to 3 thus form the lower layer.
        const int i = cube & 1, j = (cube >> 1) & 1, k = (cube >> 2) & 1;
        // Corners 0 to 3 go round the bottom and 4 to 7 lie above them in the same order; the
        // splits below rely on this numbering.
        const int c[8] = {node(i, j, k),         node(i + 1, j, k),     node(i + 1, j + 1, k),
                          node(i, j + 1, k),     node(i, j, k + 1),     node(i + 1, j, k + 1),
                          node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)};
        if (cube < 4) {
            cells.push_back(cell(ELEM_HEXA, {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]}));
        } else if (cube < 6) {
            // The cube is cut by the upright plane through corners 0, 2, 4 and 6, which leaves two
            // prisms with triangles at the bottom and top.
            cells.push_back(cell(ELEM_PRISM, {c[0], c[1], c[2], c[4], c[5], c[6]}));
            cells.push_back(cell(ELEM_PRISM, {c[0], c[2], c[3], c[4], c[6], c[7]}));
        } else if (cube == 6) {
            // These six corners, all but 0 and 6, form a closed path along cube edges. Each edge
            // of the path makes one tetrahedron with the diagonal from 0 to 6, and the six
            // together fill the cube.
            const int ring[6] = {c[1], c[2], c[3], c[7], c[4], c[5]};
            for (int t = 0; t < 6; ++t) {
                int a = ring[t], b = ring[(t + 1) % 6];
                // Exchanging the two path corners turns a negative volume positive, so that all
                // six tetrahedra have the same orientation.
                if (tetraVolume(mesh.xyz, c[0], a, b, c[6]) < 0) std::swap(a, b);
                cells.push_back(cell(ELEM_TETRA, {c[0], a, b, c[6]}));
            }
        } else {
            // The index has to be taken before the coordinates are added: with 27 grid nodes the
            // centre becomes node 27.
            const int centre = mesh.nodeCount();
            mesh.xyz.insert(mesh.xyz.end(), {0.5, 0.5, 1.5});
            // One base for each face of the cube, wound so that its normal points inwards to the
            // apex in the centre.
            const int bases[6][4] = {{0, 1, 2, 3}, {4, 5, 1, 0}, {5, 6, 2, 1},
                                     {6, 7, 3, 2}, {3, 7, 4, 0}, {7, 6, 5, 4}};
            for (const auto& q : bases)
                cells.push_back(cell(ELEM_PYRAMID, {c[q[0]], c[q[1]], c[q[2]], c[q[3]], centre}));
        }
    }
    for (const ElementRecord& volume : cells) {
        for (const auto& corners : cellFaces(volume.kind)) {
            ElementRecord face;
            face.kind = corners.size() == 3 ? ELEM_TRIANGLE : ELEM_QUAD;
            face.numNodes = static_cast<std::uint8_t>(corners.size());
            for (std::size_t n = 0; n < corners.size(); ++n) face.nodes[n] = volume.nodes[corners[n]];
            const int id = sideId(mesh.xyz, face);
            // Inner faces are dropped here. A face on the outside belongs to a single cell, so no
            // boundary face is added twice.
            if (id < 0) continue;
            face.tag = static_cast<std::uint16_t>(id);
            face.patchId = id;
            mesh.records.push_back(face);
        }
    }
    // The cells were gathered separately so that all boundary faces stand before them in the
    // records.
    mesh.records.insert(mesh.records.end(), cells.begin(), cells.end());
    return mesh;
}

std::vector<BoundaryConditionRecord> boxConditions() {
    struct { const char* name; int id; int type; } table[] = {
        {"Inlet_1", 1, 9}, {"Wall_2", 2, 20}, {"Outlet_3", 3, 13}, {"Symm_45", 45, 16},
        {"Top_10000", 10000, 20}};
    std::vector<BoundaryConditionRecord> conditions;
    for (const auto& row : table) {
        // Flags are indexed by the id itself, so the largest id, 10000, needs 10001 entries.
        std::vector<std::int32_t> flags(10001, 0);
        flags[row.id] = 1;
        conditions.emplace_back(row.name, row.type, 2, 2, flags);
    }
    return conditions;
}

// Entry n of one list belongs to entry n of the other, both 0-based; node 0 at (-1,-1,0) is paired
// with node 2 at (1,-1,0). What the lists held before is cleared.
void boxPeriodicPairs(const BoxMesh& mesh, std::vector<int>& nodes, std::vector<int>& partners) {
    nodes.clear();
    partners.clear();
    for (int a = 0; a < mesh.nodeCount(); ++a) {
        if (mesh.xyz[3 * a] != -1.0) continue;
        for (int b = 0; b < mesh.nodeCount(); ++b) {
            if (mesh.xyz[3 * b] == 1.0 && mesh.xyz[3 * b + 1] == mesh.xyz[3 * a + 1] &&
                mesh.xyz[3 * b + 2] == mesh.xyz[3 * a + 2]) {
                nodes.push_back(a);
                partners.push_back(b);
            }
        }
    }
}

std::vector<int> expectedNodeList(const BoxMesh& mesh, const std::vector<int>& patchIds) {
    std::vector<int> result;
    for (const ElementRecord& r : mesh.records) {
        if (elementDimension[r.kind] != 2) continue;
        if (std::find(patchIds.begin(), patchIds.end(), r.patchId) == patchIds.end()) continue;
        for (int n = 0; n < r.numNodes; ++n) result.push_back(r.nodes[n] + 1);
    }
    // Neighbouring faces share corners, so nodes come up several times; unique removes just
    // adjacent repeats and needs the sorted order.
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

// Must be called while a test runs, since current_test_info() is null otherwise. The process id
// keeps parallel runs apart, and slashes in the names of parameterised tests are replaced because
// they would act as directories.
std::string tempBase(const std::string& tag) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name() + "_" + tag;
    for (char& c : name)
        if (c == '/') c = '_';
    return ::testing::TempDir() + "cgnslib_" + std::to_string(getpid()) + "_" + name;
}

bool fileExists(const std::string& path) { return std::ifstream(path).good(); }

ReadFile::ReadFile(const std::string& path) {
    ok_ = cg_open(path.c_str(), CG_MODE_READ, &fn_) == 0;
}

// Closes just what was opened; after a failed open there is no file index to hand back.
ReadFile::~ReadFile() {
    if (ok_) cg_close(fn_);
}

std::vector<SectionData> readSections(int fn, int base, int zone) {
    std::vector<SectionData> result;
    int count = 0;
    if (cg_nsections(fn, base, zone, &count) != 0) return result;
    for (int s = 1; s <= count; ++s) {
        SectionData data;
        // CGNS names have at most 32 characters, plus the terminating zero.
        char name[33];
        CGNS_ENUMT(ElementType_t) type;
        cgsize_t first, last;
        int boundary = 0, parentFlag = 0;
        cg_section_read(fn, base, zone, s, name, &type, &first, &last, &boundary, &parentFlag);
        data.name = name;
        data.type = type;
        data.first = first;
        data.last = last;
        // For MIXED sections this size counts the type codes along with the nodes, so it cannot be
        // worked out from the number of elements.
        cgsize_t size = 0;
        cg_ElementDataSize(fn, base, zone, s, &size);
        // The int buffer is passed where the library takes cgsize_t pointers, which requires a
        // library with 32-bit cgsize_t.
        data.connectivity.resize(static_cast<std::size_t>(size));
        const std::size_t n = static_cast<std::size_t>(last - first + 1);
        // Parent data takes four values per element: two parent cells and the face position in
        // each.
        std::vector<cgsize_t> parents(parentFlag ? 4 * n : 0);
        if (type == CGNS_ENUMV(MIXED)) {
            // MIXED elements vary in length, so they are read through the call that also fills n +
            // 1 start offsets; the offsets are not kept.
            std::vector<cgsize_t> offsets(n + 1);
            cg_poly_elements_read(fn, base, zone, s, data.connectivity.data(), offsets.data(),
                                  parentFlag ? parents.data() : nullptr);
        } else {
            cg_elements_read(fn, base, zone, s, data.connectivity.data(),
                             parentFlag ? parents.data() : nullptr);
        }
        data.parentData.assign(parents.begin(), parents.end());
        result.push_back(data);
    }
    return result;
}

std::vector<std::vector<int>> splitElements(const SectionData& section) {
    std::vector<std::vector<int>> elements;
    std::size_t at = 0;
    const int n = section.last - section.first + 1;
    for (int e = 0; e < n; ++e) {
        int type = section.type;
        // In a MIXED section a type code stands before the nodes of each element. A TRI_3 there
        // takes four entries, one code and three nodes; in other sections it takes three and the
        // section's type applies.
        if (type == CGNS_ENUMV(MIXED)) type = section.connectivity[at++];
        int npe = 0;
        cg_npe(static_cast<CGNS_ENUMT(ElementType_t)>(type), &npe);
        std::vector<int> nodes(section.connectivity.begin() + static_cast<long>(at),
                               section.connectivity.begin() + static_cast<long>(at + npe));
        nodes.insert(nodes.begin(), type);  // element type first
        elements.push_back(nodes);
        at += static_cast<std::size_t>(npe);
    }
    return elements;
}

std::vector<BocoData> readBocos(int fn, int base, int zone) {
    std::vector<BocoData> result;
    int count = 0;
    if (cg_nbocos(fn, base, zone, &count) != 0) return result;
    for (int b = 1; b <= count; ++b) {
        BocoData data;
        char name[33];
        CGNS_ENUMT(BCType_t) type;
        CGNS_ENUMT(PointSetType_t) ptset;
        cgsize_t npts = 0, normalListSize = 0;
        int normalIndex = 0, ndataset = 0;
        CGNS_ENUMT(DataType_t) normalType;
        cg_boco_info(fn, base, zone, b, name, &type, &ptset, &npts, &normalIndex, &normalListSize,
                     &normalType, &ndataset);
        data.name = name;
        data.bcType = type;
        data.pointSetType = ptset;
        // Makes room for one index per point, as in an unstructured zone.
        data.points.resize(static_cast<std::size_t>(npts));
        cg_boco_read(fn, base, zone, b, data.points.data(), nullptr);
        CGNS_ENUMT(GridLocation_t) location;
        cg_boco_gridlocation_read(fn, base, zone, b, &location);
        data.location = location;
        // The array calls below act on the node that cg_goto selects. A condition without user
        // data makes it fail, and surfacicList then stays empty.
        if (cg_goto(fn, base, "Zone_t", zone, "ZoneBC_t", 1, "BC_t", b, "UserDefinedData_t", 1,
                    "end") == 0) {
            char arrayName[33];
            CGNS_ENUMT(DataType_t) dataType;
            int dims = 0;
            cgsize_t dimVector[12];
            // Just a two-dimensional first array is accepted; its total length is the product of
            // both dimensions.
            if (cg_array_info(1, arrayName, &dataType, &dims, dimVector) == 0 && dims == 2) {
                data.surfacicList.resize(static_cast<std::size_t>(dimVector[0] * dimVector[1]));
                cg_array_read_as(1, CGNS_ENUMV(Integer), data.surfacicList.data());
            }
        }
        result.push_back(data);
    }
    return result;
}

void FakeTemplate::setSections(int zone, const std::vector<std::string>& names,
                               const std::vector<int>& types) {
    sectionNameLists_[zone] = names;
    // Zones index the list directly, so zone 2 needs three entries. The list just grows, and
    // earlier zones keep their types.
    if (static_cast<int>(zoneSectionTypes_.size()) <= zone) zoneSectionTypes_.resize(zone + 1);
    zoneSectionTypes_[zone] = types;
}

void FakeTemplate::setElements(const std::vector<ElementRecord>& records) {
    // The old array is handed back before the pointer is replaced, so the tests may set elements
    // more than once. The count must always follow the array.
    releaseArray(elements_);
    elements_ = allocateElements(records.size());
    std::copy(records.begin(), records.end(), elements_);
    elementCount_ = static_cast<int>(records.size());
}

}  // namespace cgns_test
