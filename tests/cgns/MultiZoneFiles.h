#pragma once
// Multi-zone unstructured CGNS files built with the CGNS library, the kind of
// target that solutions are injected into: hexahedral blocks side by side along
// x, a boundary section of the y = 0 and x = 0 faces, their wall and inlet conditions, a vertex interface to the
// next zone, existing solutions and icing-data sets. Header-only, so that the
// library tests and the program tests share it.
#include <cgnslib.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace multizone_test {

struct BCDataSetSpec {
    std::string name;
    bool withDirichletValue = false;  // a DirichletData holding one array
};

struct BlockZoneSpec {
    int nx = 2, ny = 1, nz = 1;  // cubes
    bool zoneBC = true;          // "Wall" (BCWall) and "Inlet" (BCInflow), node lists
    std::vector<BCDataSetSpec> wallDataSets;
    std::vector<std::string> solutions;  // existing vertex solutions, one field "Old" each
};

struct MultiZoneSpec {
    std::vector<BlockZoneSpec> zones;
    bool interfaces = true;  // zone i joined to zone i+1 at their shared plane
    // ReferenceState of base 1: name and value; none when empty.
    std::vector<std::pair<std::string, double>> reference;
};

inline int blockNodes(const BlockZoneSpec& z) { return (z.nx + 1) * (z.ny + 1) * (z.nz + 1); }

inline int totalNodes(const MultiZoneSpec& spec) {
    int n = 0;
    for (const BlockZoneSpec& z : spec.zones) n += blockNodes(z);
    return n;
}

// Writes the file; true when every library call succeeded.
inline bool writeMultiZoneFile(const std::string& path, int fileType, const MultiZoneSpec& spec) {
    if (cg_set_file_type(fileType) != 0) return false;
    int fn = 0, base = 0;
    if (cg_open(path.c_str(), CG_MODE_WRITE, &fn) != 0) return false;
    bool ok = cg_base_write(fn, "Base", 3, 3, &base) == 0;
    if (ok && !spec.reference.empty()) {
        ok = cg_goto(fn, base, "end") == 0 && cg_state_write("Reference of the test") == 0;
        const cgsize_t one = 1;
        for (const auto& value : spec.reference) {
            ok = ok && cg_goto(fn, base, "ReferenceState_t", 1, "end") == 0 &&
                 cg_array_write(value.first.c_str(), CGNS_ENUMV(RealDouble), 1, &one, &value.second) == 0;
        }
    }
    double x0 = 0.0;
    for (std::size_t zi = 0; ok && zi < spec.zones.size(); ++zi) {
        const BlockZoneSpec& z = spec.zones[zi];
        const int ni = z.nx + 1, nj = z.ny + 1, nk = z.nz + 1;
        auto node = [&](int i, int j, int k) { return 1 + i + ni * (j + nj * k); };
        const int nodes = ni * nj * nk, cells = z.nx * z.ny * z.nz;
        cgsize_t size[3] = {nodes, cells, 0};
        int zone = 0;
        const std::string name = "Block" + std::to_string(zi + 1);
        ok = cg_zone_write(fn, base, name.c_str(), size, CGNS_ENUMV(Unstructured), &zone) == 0;
        std::vector<double> x, y, zc;
        for (int k = 0; k < nk; ++k)
            for (int j = 0; j < nj; ++j)
                for (int i = 0; i < ni; ++i) {
                    x.push_back(x0 + i);
                    y.push_back(j);
                    zc.push_back(k);
                }
        int c = 0;
        ok = ok && cg_coord_write(fn, base, zone, CGNS_ENUMV(RealDouble), "CoordinateX", x.data(), &c) == 0;
        ok = ok && cg_coord_write(fn, base, zone, CGNS_ENUMV(RealDouble), "CoordinateY", y.data(), &c) == 0;
        ok = ok && cg_coord_write(fn, base, zone, CGNS_ENUMV(RealDouble), "CoordinateZ", zc.data(), &c) == 0;
        std::vector<cgsize_t> hexas, quads;
        for (int k = 0; k < z.nz; ++k)
            for (int j = 0; j < z.ny; ++j)
                for (int i = 0; i < z.nx; ++i)
                    for (int v : {node(i, j, k), node(i + 1, j, k), node(i + 1, j + 1, k), node(i, j + 1, k),
                                  node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1),
                                  node(i, j + 1, k + 1)})
                        hexas.push_back(v);
        for (int k = 0; k < z.nz; ++k)
            for (int i = 0; i < z.nx; ++i)
                for (int v : {node(i, 0, k), node(i, 0, k + 1), node(i + 1, 0, k + 1), node(i + 1, 0, k)})
                    quads.push_back(v);
        for (int k = 0; k < z.nz; ++k)
            for (int j = 0; j < z.ny; ++j)
                for (int v : {node(0, j, k), node(0, j + 1, k), node(0, j + 1, k + 1), node(0, j, k + 1)})
                    quads.push_back(v);
        int section = 0;
        ok = ok && cg_section_write(fn, base, zone, "Hexas", CGNS_ENUMV(HEXA_8), 1, cells, 0, hexas.data(),
                                    &section) == 0;
        const cgsize_t quadCount = static_cast<cgsize_t>(quads.size() / 4);
        ok = ok && cg_section_write(fn, base, zone, "BoundaryFaces", CGNS_ENUMV(QUAD_4), cells + 1,
                                    cells + quadCount, 0, quads.data(), &section) == 0;
        if (ok && z.zoneBC) {
            std::vector<cgsize_t> wall, inlet;
            for (int k = 0; k < nk; ++k)
                for (int i = 0; i < ni; ++i) wall.push_back(node(i, 0, k));
            for (int k = 0; k < nk; ++k)
                for (int j = 0; j < nj; ++j) inlet.push_back(node(0, j, k));
            int bc = 0;
            ok = cg_boco_write(fn, base, zone, "Wall", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointList),
                               static_cast<cgsize_t>(wall.size()), wall.data(), &bc) == 0;
            ok = ok && cg_goto(fn, base, "Zone_t", zone, "ZoneBC_t", 1, "BC_t", bc, "end") == 0 &&
                 cg_gridlocation_write(CGNS_ENUMV(Vertex)) == 0;
            for (const BCDataSetSpec& set : z.wallDataSets) {
                int ds = 0;
                ok = ok && cg_dataset_write(fn, base, zone, bc, set.name.c_str(), CGNS_ENUMV(BCWall), &ds) == 0;
                if (ok && set.withDirichletValue) {
                    const cgsize_t one = 1;
                    const double value = 273.0;
                    ok = cg_bcdata_write(fn, base, zone, bc, ds, CGNS_ENUMV(Dirichlet)) == 0 &&
                         cg_goto(fn, base, "Zone_t", zone, "ZoneBC_t", 1, "BC_t", bc, "BCDataSet_t", ds,
                                 "BCData_t", CGNS_ENUMV(Dirichlet), "end") == 0 &&
                         cg_array_write("Temperature", CGNS_ENUMV(RealDouble), 1, &one, &value) == 0;
                }
            }
            ok = ok && cg_boco_write(fn, base, zone, "Inlet", CGNS_ENUMV(BCInflow), CGNS_ENUMV(PointList),
                                     static_cast<cgsize_t>(inlet.size()), inlet.data(), &bc) == 0;
            ok = ok && cg_goto(fn, base, "Zone_t", zone, "ZoneBC_t", 1, "BC_t", bc, "end") == 0 &&
                 cg_gridlocation_write(CGNS_ENUMV(Vertex)) == 0;
        }
        for (const std::string& solution : z.solutions) {
            int s = 0, f = 0;
            std::vector<double> old(static_cast<std::size_t>(nodes), -1.0);
            ok = ok && cg_sol_write(fn, base, zone, solution.c_str(), CGNS_ENUMV(Vertex), &s) == 0 &&
                 cg_field_write(fn, base, zone, s, CGNS_ENUMV(RealDouble), "Old", old.data(), &f) == 0;
        }
        x0 += z.nx;
    }
    // Interfaces once every zone exists: the x = end plane of zone i is the x = 0
    // plane of zone i+1 where their y, z ranges overlap.
    for (std::size_t zi = 0; ok && spec.interfaces && zi + 1 < spec.zones.size(); ++zi) {
        const BlockZoneSpec& a = spec.zones[zi];
        const BlockZoneSpec& b = spec.zones[zi + 1];
        std::vector<cgsize_t> points, donors;
        for (int k = 0; k <= std::min(a.nz, b.nz); ++k)
            for (int j = 0; j <= std::min(a.ny, b.ny); ++j) {
                points.push_back(1 + a.nx + (a.nx + 1) * (j + (a.ny + 1) * k));
                donors.push_back(1 + (b.nx + 1) * (j + (b.ny + 1) * k));
            }
        int conn = 0;
        const std::string donor = "Block" + std::to_string(zi + 2);
        ok = cg_conn_write(fn, base, static_cast<int>(zi + 1), "Interface", CGNS_ENUMV(Vertex),
                           CGNS_ENUMV(Abutting1to1), CGNS_ENUMV(PointList),
                           static_cast<cgsize_t>(points.size()), points.data(), donor.c_str(),
                           CGNS_ENUMV(Unstructured), CGNS_ENUMV(PointListDonor), CGNS_ENUMV(Integer),
                           static_cast<cgsize_t>(donors.size()), donors.data(), &conn) == 0;
    }
    return cg_close(fn) == 0 && ok;
}

// Names of the FlowSolutions of a zone, in index order.
inline std::vector<std::string> solutionNames(int fn, int base, int zone) {
    std::vector<std::string> names;
    int count = 0;
    if (cg_nsols(fn, base, zone, &count) != 0) return names;
    for (int s = 1; s <= count; ++s) {
        char name[33] = {};
        CGNS_ENUMT(GridLocation_t) location;
        cg_sol_info(fn, base, zone, s, name, &location);
        names.push_back(name);
    }
    return names;
}

// Index of the named solution of a zone, 0 when there is none.
inline int solutionIndex(int fn, int base, int zone, const std::string& name) {
    const std::vector<std::string> names = solutionNames(fn, base, zone);
    for (std::size_t s = 0; s < names.size(); ++s)
        if (names[s] == name) return static_cast<int>(s) + 1;
    return 0;
}

// Values of a field of a zone's solution; empty when it cannot be read.
inline std::vector<double> fieldValues(int fn, int base, int zone, int solution, const std::string& field) {
    char zoneName[33] = {};
    cgsize_t size[3] = {0, 0, 0};
    if (cg_zone_read(fn, base, zone, zoneName, size) != 0) return {};
    std::vector<double> values(static_cast<std::size_t>(size[0]));
    cgsize_t first = 1, last = size[0];
    if (cg_field_read(fn, base, zone, solution, field.c_str(), CGNS_ENUMV(RealDouble), &first, &last,
                      values.data()) != 0)
        return {};
    return values;
}

// Data sets of a zone's condition: name and whether it holds Dirichlet data, Neumann data.
struct DataSetInfo {
    std::string name;
    int type = 0;
    int dirichlet = 0;
    int neumann = 0;
};

// Name, type and data-set count of condition number bc of a zone.
struct ConditionInfo {
    std::string name;
    int type = 0;
    int dataSets = 0;
};
inline ConditionInfo conditionInfo(int fn, int base, int zone, int bc) {
    char name[33] = {};
    CGNS_ENUMT(BCType_t) type = CGNS_ENUMV(BCTypeNull);
    CGNS_ENUMT(PointSetType_t) ptset;
    cgsize_t npts = 0, normalSize = 0;
    int normalIndex[3] = {0, 0, 0};
    CGNS_ENUMT(DataType_t) normalType;
    ConditionInfo info;
    cg_boco_info(fn, base, zone, bc, name, &type, &ptset, &npts, normalIndex, &normalSize, &normalType,
                 &info.dataSets);
    info.name = name;
    info.type = type;
    return info;
}

inline std::vector<DataSetInfo> dataSets(int fn, int base, int zone, const std::string& condition) {
    std::vector<DataSetInfo> sets;
    int count = 0;
    if (cg_nbocos(fn, base, zone, &count) != 0) return sets;
    for (int bc = 1; bc <= count; ++bc) {
        const ConditionInfo boco = conditionInfo(fn, base, zone, bc);
        if (boco.name != condition) continue;
        for (int d = 1; d <= boco.dataSets; ++d) {
            DataSetInfo info;
            char setName[33] = {};
            CGNS_ENUMT(BCType_t) setType;
            cg_dataset_read(fn, base, zone, bc, d, setName, &setType, &info.dirichlet, &info.neumann);
            info.name = setName;
            info.type = setType;
            sets.push_back(info);
        }
    }
    return sets;
}

// The one-value arrays of base 1's ReferenceState, in file order; false when the
// node or its array count cannot be read.
inline bool referenceArrays(int fn, std::vector<std::pair<std::string, double>>& arrays) {
    int narrays = 0;
    if (cg_goto(fn, 1, "ReferenceState_t", 1, "end") != 0 || cg_narrays(&narrays) != 0) return false;
    for (int a = 1; a <= narrays; ++a) {
        char name[33] = {};
        CGNS_ENUMT(DataType_t) type;
        int dims = 0;
        cgsize_t size[12] = {};
        cg_array_info(a, name, &type, &dims, size);
        double value = 0.0;
        cg_array_read_as(a, CGNS_ENUMV(RealDouble), &value);
        arrays.emplace_back(name, value);
    }
    return true;
}

// Arrays under the DirichletData of data set number set of condition number bc.
inline int dirichletArrays(int fn, int base, int zone, int bc, int set) {
    int count = -1;
    if (cg_goto(fn, base, "Zone_t", zone, "ZoneBC_t", 1, "BC_t", bc, "BCDataSet_t", set, "BCData_t",
                CGNS_ENUMV(Dirichlet), "end") != 0 ||
        cg_narrays(&count) != 0)
        return -1;
    return count;
}

}  // namespace multizone_test
