#pragma once
// The benchmark mesh of the Fluent benchmarks: an n^3-node lattice of tetrahedra.
#include <utility>

#include "TalvenWriter.h"

// Kuhn split of every cube of an n^3-node lattice into six tetrahedra, with the
// boundary triangles found by their plane.
inline talven_test::GridSpec makeTetGrid(int n) {
    talven_test::GridSpec g;
    g.descriptor = "benchmark tetrahedra";
    auto id = [n](int i, int j, int k) { return 1 + i + n * (j + n * k); };
    g.xyz.reserve(3 * static_cast<std::size_t>(n) * n * n);
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) g.xyz.insert(g.xyz.end(), {double(i), double(j), double(k)});

    talven_test::CellBlock tets;
    tets.type = 2;
    const std::size_t cubes = static_cast<std::size_t>(n - 1) * (n - 1) * (n - 1);
    tets.nodes.reserve(cubes * 24);
    // Six paths from corner 0 to corner 7 through the unit cube (bits x, y, z).
    const int paths[6][2] = {{1, 2}, {1, 4}, {2, 1}, {2, 4}, {4, 1}, {4, 2}};
    auto coord = [&](int node, int axis) { return g.xyz[3 * (node - 1) + axis]; };
    auto volume = [&](const int* t) {
        double a[3], b[3], c[3];
        for (int d = 0; d < 3; ++d) {
            a[d] = coord(t[1], d) - coord(t[0], d);
            b[d] = coord(t[2], d) - coord(t[0], d);
            c[d] = coord(t[3], d) - coord(t[0], d);
        }
        return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
               a[2] * (b[0] * c[1] - b[1] * c[0]);
    };
    // Local faces of the tetrahedron as the grid file numbers them.
    const int faceRows[4][3] = {{1, 2, 3}, {0, 3, 2}, {0, 1, 3}, {0, 2, 1}};
    const int sideIds[6] = {1000, 3000, 2000, 2001, 4000, 4001};
    int cellNumber = 0;
    for (int k = 0; k + 1 < n; ++k)
        for (int j = 0; j + 1 < n; ++j)
            for (int i = 0; i + 1 < n; ++i)
                for (const auto& p : paths) {
                    const int c0 = 0, c1 = p[0], c2 = p[0] | p[1], c3 = 7;
                    int t[4];
                    const int corners[4] = {c0, c1, c2, c3};
                    for (int q = 0; q < 4; ++q)
                        t[q] = id(i + (corners[q] & 1), j + ((corners[q] >> 1) & 1),
                                  k + ((corners[q] >> 2) & 1));
                    if (volume(t) < 0) std::swap(t[2], t[3]);
                    tets.nodes.insert(tets.nodes.end(), t, t + 4);
                    ++cellNumber;
                    for (int f = 0; f < 4; ++f) {
                        for (int axis = 0; axis < 3; ++axis)
                            for (int side = 0; side < 2; ++side) {
                                const double plane = side ? n - 1 : 0;
                                bool on = true;
                                for (int v : faceRows[f]) on = on && coord(t[v], axis) == plane;
                                if (on)
                                    g.jbound.insert(g.jbound.end(),
                                                    {sideIds[2 * axis + side], f + 1, cellNumber});
                            }
                    }
                }
    g.blocks.push_back(std::move(tets));
    return g;
}
