#pragma once
// Structured multi-block CGNS files written through the CGNS library for the structured
// read tests, the structured talven2cgns runs and the matching benchmark.
#include <cgns_io.h>
#include <cgnslib.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace structured_test {

struct Block {
    std::string name;
    int ni = 0, nj = 0, nk = 0;
    std::vector<double> x, y, z;  // i fastest
    int nodeCount() const { return ni * nj * nk; }
};

using PointOf = std::function<std::array<double, 3>(int i, int j, int k)>;

inline Block makeBlock(const std::string& name, int ni, int nj, int nk, const PointOf& point) {
    Block b;
    b.name = name;
    b.ni = ni;
    b.nj = nj;
    b.nk = nk;
    for (int k = 0; k < nk; ++k)
        for (int j = 0; j < nj; ++j)
            for (int i = 0; i < ni; ++i) {
                const std::array<double, 3> p = point(i, j, k);
                b.x.push_back(p[0]);
                b.y.push_back(p[1]);
                b.z.push_back(p[2]);
            }
    return b;
}

// One 1-to-1 connection of block `zone` (0-based); ranges 1-based as CGNS stores them.
struct Connection {
    int zone = 0;
    std::string name;
    std::string donor;
    std::array<int, 6> range{};
    std::array<int, 6> donorRange{};
    std::array<int, 3> transform{{1, 2, 3}};
};

struct BlockFile {
    std::vector<Block> blocks;
    std::vector<Connection> connections;
    std::vector<std::string> baseNames{"Base"};  // all (3, 3); the blocks go to gridBase
    int gridBase = 0;                             // 0-based
};

// Writes the bases, the blocks as structured zones of the grid base, and the connections;
// "" on success, else what failed.
inline std::string writeBlockFile(const std::string& path, const BlockFile& file,
                                  int fileType = CG_FILE_ADF) {
    cg_set_file_type(fileType);
    int fn = 0, base = 0;
    if (cg_open(path.c_str(), CG_MODE_WRITE, &fn)) return cg_get_error();
    std::string fault;
    for (std::size_t b = 0; b < file.baseNames.size() && fault.empty(); ++b) {
        int index = 0;
        if (cg_base_write(fn, file.baseNames[b].c_str(), 3, 3, &index)) fault = cg_get_error();
        if (static_cast<int>(b) == file.gridBase) base = index;
    }
    for (const Block& b : file.blocks) {
        if (!fault.empty()) break;
        cgsize_t size[9] = {b.ni, b.nj, b.nk, b.ni - 1, b.nj - 1, b.nk - 1, 0, 0, 0};
        int zone = 0, c = 0;
        if (cg_zone_write(fn, base, b.name.c_str(), size, CGNS_ENUMV(Structured), &zone) ||
            cg_coord_write(fn, base, zone, CGNS_ENUMV(RealDouble), "CoordinateX", b.x.data(), &c) ||
            cg_coord_write(fn, base, zone, CGNS_ENUMV(RealDouble), "CoordinateY", b.y.data(), &c) ||
            cg_coord_write(fn, base, zone, CGNS_ENUMV(RealDouble), "CoordinateZ", b.z.data(), &c))
            fault = cg_get_error();
    }
    for (const Connection& c : file.connections) {
        if (!fault.empty()) break;
        cgsize_t range[6], donor[6];
        for (int d = 0; d < 6; ++d) {
            range[d] = c.range[d];
            donor[d] = c.donorRange[d];
        }
        int index = 0;
        if (cg_1to1_write(fn, base, c.zone + 1, c.name.c_str(), c.donor.c_str(), range, donor,
                          c.transform.data(), &index))
            fault = cg_get_error();
    }
    if (cg_close(fn) && fault.empty()) fault = cg_get_error();
    return fault;
}

// Overwrites one integer array child ("PointRange", "PointRangeDonor" or "Transform") of
// connection `index` (1-based) of zone `zone` (1-based) in place, bypassing the library's
// checks: how a damaged file looks to the reader.
inline std::string overwriteConnectionArray(const std::string& path, int zone, int index,
                                            const std::string& child,
                                            const std::vector<int>& values) {
    int fn = 0;
    if (cg_open(path.c_str(), CG_MODE_MODIFY, &fn)) return cg_get_error();
    std::string fault;
    int cgio = 0;
    double id = 0, childId = 0;
    if (cg_get_cgio(fn, &cgio) || cg_1to1_id(fn, 1, zone, index, &id))
        fault = cg_get_error();
    else if (cgio_get_node_id(cgio, id, child.c_str(), &childId) ||
             cgio_write_all_data(cgio, childId, values.data()))
        fault = "cgio could not rewrite " + child;
    cg_close(fn);
    return fault;
}

// A Cartesian block of unit spacing from the given origin.
inline Block boxBlock(const std::string& name, int n, double x0, double y0 = 0, double z0 = 0) {
    return makeBlock(name, n, n, n, [=](int i, int j, int k) {
        return std::array<double, 3>{{x0 + i, y0 + j, z0 + k}};
    });
}

// Both directions of the connection between face i = ni of block a and face i = 1 of b.
inline void connectAlongI(BlockFile& f, int a, int b) {
    const Block& A = f.blocks[static_cast<std::size_t>(a)];
    const Block& B = f.blocks[static_cast<std::size_t>(b)];
    f.connections.push_back({a, "to_" + B.name, B.name, {{A.ni, 1, 1, A.ni, A.nj, A.nk}},
                             {{1, 1, 1, 1, B.nj, B.nk}}, {{1, 2, 3}}});
    f.connections.push_back({b, "to_" + A.name, A.name, {{1, 1, 1, 1, B.nj, B.nk}},
                             {{A.ni, 1, 1, A.ni, A.nj, A.nk}}, {{1, 2, 3}}});
}

// Two n^3 blocks side by side in x, sharing a face; the second one moved by `gap` in y.
inline BlockFile twoBlocks(int n, double gap = 0) {
    BlockFile f;
    f.blocks.push_back(boxBlock("Left", n, 0));
    f.blocks.push_back(boxBlock("Right", n, n - 1, gap));
    connectAlongI(f, 0, 1);
    return f;
}

// The same pair with the right block turned half a turn about the y axis: its i and k
// run backwards, and the connection carries transform (-1, 2, -3).
inline BlockFile twoBlocksTurned(int n) {
    BlockFile f;
    f.blocks.push_back(boxBlock("Left", n, 0));
    const double far = 2.0 * (n - 1);
    f.blocks.push_back(makeBlock("Right", n, n, n, [=](int i, int j, int k) {
        return std::array<double, 3>{{far - i, static_cast<double>(j), (n - 1.0) - k}};
    }));
    f.connections.push_back({0, "to_Right", "Right", {{n, 1, 1, n, n, n}}, {{n, 1, n, n, n, 1}},
                             {{-1, 2, -3}}});
    f.connections.push_back({1, "to_Left", "Left", {{n, 1, 1, n, n, n}}, {{n, 1, n, n, n, 1}},
                             {{-1, 2, -3}}});
    return f;
}

// A ring: i runs once around, so its first and last i planes coincide.
inline BlockFile oGrid(int ni, int nj, int nk) {
    BlockFile f;
    const double pi = std::acos(-1.0);
    f.blocks.push_back(makeBlock("Ring", ni, nj, nk, [=](int i, int j, int k) {
        const double angle = -2 * pi * ((i % (ni - 1)) / double(ni - 1));  // right-handed cells
        const double r = 1.0 + j;
        return std::array<double, 3>{{r * std::cos(angle), r * std::sin(angle), double(k)}};
    }));
    f.connections.push_back({0, "cut_low", "Ring", {{1, 1, 1, 1, nj, nk}}, {{ni, 1, 1, ni, nj, nk}},
                             {{1, 2, 3}}});
    f.connections.push_back({0, "cut_high", "Ring", {{ni, 1, 1, ni, nj, nk}},
                             {{1, 1, 1, 1, nj, nk}}, {{1, 2, 3}}});
    return f;
}

// Three n x n x nk blocks filling the three 120-degree sectors around the z axis; block
// s runs i along ray s and j along ray s + 1. Each block meets the next along its i = 1
// face and the previous along its j = 1 face, so the axis nodes have three copies.
inline BlockFile threeBlocksAroundEdge(int n, int nk) {
    BlockFile f;
    const double pi = std::acos(-1.0);
    auto ray = [=](int s) {
        const double a = 2 * pi * (s % 3) / 3.0;  // ray 3 is ray 0, bit for bit
        return std::array<double, 2>{{std::cos(a), std::sin(a)}};
    };
    const char* names[3] = {"SectorA", "SectorB", "SectorC"};
    for (int s = 0; s < 3; ++s) {
        const std::array<double, 2> r0 = ray(s), r1 = ray(s + 1);
        const double mid = pi * (2 * s + 1) / 3.0;
        const std::array<double, 2> q{{1.2 * std::cos(mid), 1.2 * std::sin(mid)}};
        f.blocks.push_back(makeBlock(names[s], n, n, nk, [=](int i, int j, int k) {
            const double u = i / double(n - 1), v = j / double(n - 1);
            // Bilinear sector: the i = 0 and j = 0 edges lie exactly on the rays.
            const double x = u * r0[0] + v * r1[0] + u * v * (q[0] - r0[0] - r1[0]);
            const double y = u * r0[1] + v * r1[1] + u * v * (q[1] - r0[1] - r1[1]);
            return std::array<double, 3>{{x, y, double(k)}};
        }));
    }
    for (int s = 0; s < 3; ++s) {
        const int next = (s + 1) % 3;
        // Block s's i = 1 face lies along ray s + 1, the next block's j = 1 face.
        f.connections.push_back({s, std::string("to_") + names[next], names[next],
                                 {{1, 1, 1, 1, n, nk}}, {{1, 1, 1, n, 1, nk}}, {{-2, 1, 3}}});
        f.connections.push_back({next, std::string("to_") + names[s], names[s],
                                 {{1, 1, 1, n, 1, nk}}, {{1, 1, 1, 1, n, nk}}, {{2, -1, 3}}});
    }
    return f;
}

}  // namespace structured_test
