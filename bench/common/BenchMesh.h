#pragma once
// The benchmark mesh: a mixed box (hexahedra, prisms, tetrahedra, pyramids) with
// full-precision coordinates, as a solver writes them, and six boundary ids.
#include <cmath>
#include <cstddef>

#include "TalvenWriter.h"

// The box's shape and ids alone, for benchmarks that keep the whole-number coordinates.
inline talven_test::BoxOptions benchBox(int n) {
    talven_test::BoxOptions o;
    o.nx = o.ny = o.nz = n;
    o.mixed = true;
    o.ids[0] = 1001;
    o.ids[1] = 3001;
    o.ids[2] = 2001;
    o.ids[3] = 2002;
    o.ids[4] = 4001;
    o.ids[5] = 4002;
    return o;
}

// Cell size of the benchmark boxes of n cubes per side.
inline double benchCellSize(int n) { return 0.0137438953472 / n; }

// The box's whole-number lattice coordinates turned into full-precision numbers.
inline void solverCoordinates(talven_test::GridSpec& g, int n) {
    const double h = benchCellSize(n);
    for (std::size_t i = 0; i < g.xyz.size(); ++i) {
        const double v = g.xyz[i];
        g.xyz[i] = h * v + 1e-5 * h * std::sin(1.7 * v + 0.3 * static_cast<double>(i % 7));
    }
}

inline talven_test::GridSpec benchGrid(int n) {
    talven_test::GridSpec g = talven_test::makeBoxGrid(benchBox(n));
    g.descriptor = "benchmark mixed box";
    solverCoordinates(g, n);
    return g;
}
