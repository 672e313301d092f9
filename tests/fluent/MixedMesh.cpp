/*
 * Builds small meshes with known shapes, hands them to the Fluent writer, and supplies scratch
 * files for the output. Cells hold 0-based node indices, and the add helpers reorder them so that
 * the normal of the first face points into the cell. A mesh goes through feedWriter first;
 * assignBoundaryZones then sorts the writer's outer faces into two zones, using the coordinates of
 * the same mesh. The scratch files share one temporary directory that lasts until the program
 * ends.
 */
#include "MixedMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "FLUENTWriter.h"

namespace {

struct P {
    double x, y, z;
};

P at(const TestMesh& m, int i) { return {m.xyz[3 * i], m.xyz[3 * i + 1], m.xyz[3 * i + 2]}; }
P sub(P a, P b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P cross(P a, P b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(P a, P b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Returns the 0-based index of the node just appended, so cells can refer to it at once.
int addNode(TestMesh& m, double x, double y, double z) {
    m.xyz.insert(m.xyz.end(), {x, y, z});
    return m.nodeCount() - 1;
}

// Right-hand normal of the first three nodes points towards `inside`.
bool facesTowards(const TestMesh& m, int a, int b, int c, P inside) {
    // For a = (0,0,0), b = (1,0,0), c = (0,1,0) the normal is (0,0,1), so an inside point at
    // (0,0,1) gives 1 and true. A point in the plane gives 0 and counts as not facing.
    const P n = cross(sub(at(m, b), at(m, a)), sub(at(m, c), at(m, a)));
    return dot(n, sub(inside, at(m, a))) > 0;
}

void addTet(TestMesh& m, int a, int b, int c, int d) {
    // Exchanging two base nodes reverses the normal, so callers may pass the corners in any order.
    if (!facesTowards(m, a, b, c, at(m, d))) std::swap(b, c);
    m.cells.push_back({2, {a, b, c, d, 0, 0, 0, 0}});
}

void addPyramid(TestMesh& m, int a, int b, int c, int d, int apex) {
    // Swapping b and d walks the base the other way round, a d c b, and keeps neighbours adjacent.
    // Swapping b and c would make the quadrilateral cross itself, so callers must pass the base in
    // ring order.
    if (!facesTowards(m, a, b, c, at(m, apex))) std::swap(b, d);
    m.cells.push_back({5, {a, b, c, d, apex, 0, 0, 0}});
}

void addWedge(TestMesh& m, int a, int b, int c, int d, int e, int f) {
    // Nodes a-d, b-e and c-f are joined by edges, so both triangles have to be changed together.
    if (!facesTowards(m, a, b, c, at(m, d))) {
        std::swap(b, c);
        std::swap(e, f);
    }
    m.cells.push_back({6, {a, b, c, d, e, f, 0, 0}});
}

}  // namespace

TestMesh makeMixedMesh() {
    TestMesh m;
    // Unit cube A at the origin: the hexahedron.
    const int n0 = addNode(m, 0, 0, 0), n1 = addNode(m, 1, 0, 0), n2 = addNode(m, 1, 1, 0), n3 = addNode(m, 0, 1, 0);
    const int n4 = addNode(m, 0, 0, 1), n5 = addNode(m, 1, 0, 1), n6 = addNode(m, 1, 1, 1), n7 = addNode(m, 0, 1, 1);
    m.cells.push_back({4, {n0, n1, n2, n3, n4, n5, n6, n7}});
    // Cube B beside it in x: six pyramids around its centre.
    const int n8 = addNode(m, 2, 0, 0), n9 = addNode(m, 2, 1, 0), n10 = addNode(m, 2, 0, 1), n11 = addNode(m, 2, 1, 1);
    // This is node 12, which is why the next corners start at n13. The finished mesh has 18 nodes
    // and 11 cells.
    const int c = addNode(m, 1.5, 0.5, 0.5);
    addPyramid(m, n1, n8, n9, n2, c);    // z = 0
    addPyramid(m, n5, n10, n11, n6, c);  // z = 1
    addPyramid(m, n1, n8, n10, n5, c);   // y = 0
    addPyramid(m, n2, n9, n11, n6, c);   // y = 1
    addPyramid(m, n1, n2, n6, n5, c);    // x = 1, shared with the hexahedron
    addPyramid(m, n8, n9, n11, n10, c);  // x = 2
    // Cube C on top of A: two wedges with their triangles at x = 0 and x = 1.
    const int n13 = addNode(m, 0, 0, 2), n14 = addNode(m, 1, 0, 2), n15 = addNode(m, 1, 1, 2), n16 = addNode(m, 0, 1, 2);
    // Both wedges use the diagonal from n4 to n16, and from n5 to n15 on the other side, so they
    // share one quadrilateral. The tetrahedra below rely on the same split at x = 1.
    addWedge(m, n4, n7, n16, n5, n6, n15);
    addWedge(m, n4, n16, n13, n5, n15, n14);
    // Two tetrahedra on the wedges' x = 1 triangles, sharing one face.
    const int apex = addNode(m, 1.5, 0.7, 1.5);
    addTet(m, n5, n6, n15, apex);
    addTet(m, n5, n15, n14, apex);
    return m;
}

TestMesh makeTetMesh() {
    TestMesh m;
    m.xyz = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Already in the order addTet would choose: the normal of nodes 0, 1, 2 points along z towards
    // node 3.
    m.cells.push_back({2, {0, 1, 2, 3, 0, 0, 0, 0}});
    return m;
}

TestMesh makeBoxMesh(int nx, int ny, int nz, bool tetrahedra) {
    TestMesh m;
    // i runs fastest, then j, then k, and the loops that add the nodes must keep that order. With
    // nx = 2 and ny = 1, id(1, 1, 0) is 1 * 3 + 1 = 4.
    const auto id = [&](int i, int j, int k) { return (k * (ny + 1) + j) * (nx + 1) + i; };
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) addNode(m, i, j, k);
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const int v[8] = {id(i, j, k),         id(i + 1, j, k),     id(i + 1, j + 1, k),
                                  id(i, j + 1, k),     id(i, j, k + 1),     id(i + 1, j, k + 1),
                                  id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
                if (!tetrahedra) {
                    m.cells.push_back({4, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]}});
                    continue;
                }
                // Six tetrahedra along the main diagonal; neighbours agree on face diagonals.
                const int corner[3] = {1, 3, 4};  // +x, +y, +z from v0
                // Entry [a][b] is the corner reached from v0 by step a and then step b. For a = 0
                // (+x) and b = 2 (+z) it is 5, giving the tetrahedron v0, v1, v5, v6. The -1
                // entries belong to a == b, which the loop skips.
                const int pairs[3][3] = {{-1, 2, 5}, {2, -1, 7}, {5, 7, -1}};
                for (int a = 0; a < 3; ++a)
                    for (int b = 0; b < 3; ++b) {
                        if (a == b) continue;
                        addTet(m, v[0], v[corner[a]], v[pairs[a][b]], v[6]);
                    }
            }
    return m;
}

// Without zoneOffsets each cell gets offset 0; otherwise the list needs an entry for every cell.
void feedWriter(FLUENTWriter& w, const TestMesh& m, const std::vector<int>& zoneOffsets) {
    w.setNodeCount(m.nodeCount());
    for (int i = 0; i < m.nodeCount(); ++i) w.setNode(i, m.xyz[3 * i], m.xyz[3 * i + 1], m.xyz[3 * i + 2]);
    w.setCellCount(static_cast<std::int32_t>(m.cells.size()));
    for (std::size_t i = 0; i < m.cells.size(); ++i)
        w.setCell(static_cast<std::int32_t>(i), m.cells[i].type, m.cells[i].nodes.data(),
                  zoneOffsets.empty() ? 0 : zoneOffsets[i]);
}

void assignBoundaryZones(FLUENTWriter& w, const TestMesh& m) {
    double xmin = m.xyz[0];
    for (int i = 0; i < m.nodeCount(); ++i) xmin = std::min(xmin, m.xyz[3 * i]);
    w.setZoneType(2, 2);
    w.setZoneType(4, 4);
    w.setZoneType(5, 3);
    const auto faces = w.faces();  // a copy: zones are set while it is read
    for (const FluentFaceRecord& f : faces) {
        // Faces with a nonzero cell0 keep the zone they have.
        if (f.cell0 != 0) continue;
        bool onMin = true;
        // Face nodes are 1-based, mesh coordinates 0-based. All nodes must lie at the smallest x:
        // in the mixed mesh that is one side of the hexahedron and two wedge triangles.
        for (int k = 0; k < f.nodeCount; ++k) onMin = onMin && std::fabs(m.xyz[3 * (f.nodes[k] - 1)] - xmin) < 1e-12;
        FaceKey key = f.nodeCount == 3 ? makeFaceKey3(f.nodes[0], f.nodes[1], f.nodes[2])
                                       : makeFaceKey4(f.nodes[0], f.nodes[1], f.nodes[2], f.nodes[3]);
        w.setFaceZoneId(key, onMin ? 4 : 5, 0);
    }
}

namespace {

struct ScratchDirectory {
    std::string path;
    ScratchDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fluent_tests_XXXXXX").string();
        // mkdtemp writes the final name into the pattern itself, so it needs the string's own
        // buffer. If it fails, path stays empty and the destructor removes nothing.
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchDirectory() {
        // With an error code, remove_all reports file system errors there instead of throwing out
        // of the destructor.
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

// The directory is created on the first call and removed at program exit. The counter keeps equal
// names apart: "0_a.cas", then "1_a.cas".
std::string scratchPath(const std::string& name) {
    static ScratchDirectory directory;
    static int counter = 0;
    return directory.path + "/" + std::to_string(counter++) + "_" + name;
}

// A file that cannot be opened gives an empty string, just like an empty file.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string writeText(const std::string& name, const std::string& text) {
    const std::string path = scratchPath(name);
    // The temporary stream is closed at the end of this statement, so the text is written out
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}
