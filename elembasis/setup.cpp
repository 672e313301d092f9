#include "elembasis_internal.h"

#include <cstring>

namespace elemlib {
namespace {
// Fixed-size process-wide storage: every extent is a constant, so the tables
// exist (all zero) from the start and set-up cannot run out of room.
ElemTopology g_topology{};
ElemTables g_tables{};

// Work arrays of the rule points.
double g_xv[ELEMLIB_MAXPV], g_yv[ELEMLIB_MAXPV], g_zv[ELEMLIB_MAXPV];
double g_xf[ELEMLIB_MAXPF * ELEMLIB_MAXFACE], g_yf[ELEMLIB_MAXPF * ELEMLIB_MAXFACE],
    g_zf[ELEMLIB_MAXPF * ELEMLIB_MAXFACE];
}  // namespace

ElemTopology& topology() { return g_topology; }

}  // namespace elemlib

using namespace elemlib;

const ElemTopology& elemlib_topology() { return g_topology; }
const ElemTables& elemlib_tables() { return g_tables; }

void elemprep(const int& order, const int& layout, int& ierr) {
    ElemTables& tb = g_tables;
    const ElemTopology& topo = g_topology;
    // Clear everything, so the tables of types skipped or not reached hold zeros.
    std::memset(&tb, 0, sizeof tb);
    ierr = 0;
    const int one = 1, sixFaces = ELEMLIB_MAXFACE, volCap = ELEMLIB_MAXPV, faceCap = ELEMLIB_MAXPF;

    for (int t = 1; t <= ELEMLIB_NTYPES; ++t) {
        if (layout == 2 && (t == 2 || t == 5)) continue;
        const int i = t - 1;
        const int n = topo.ndperl[i];

        gauss3d(g_xv, g_yv, g_zv, &tb.wcen[i], one, tb.npvol[i], one, t, layout, ierr);
        if (ierr != 0) return;
        shape3d(tb.shcen[i], tb.dshcen[i], g_xv, g_yv, g_zv, n, tb.npvol[i], t, ierr);
        if (ierr != 0) return;
        gauss3b(g_xf, g_yf, g_zf, tb.wfcen[i], one, tb.npface[i], layout, one, sixFaces, t, ierr);
        if (ierr != 0) return;
        for (int f = 0; f < topo.nfaces[i]; ++f) {
            shape3d(tb.shfcen[i][f], tb.dshfcen[i][f], g_xf + f, g_yf + f, g_zf + f, n,
                    tb.npface[i][f], t, ierr);
            if (ierr != 0) return;
        }

        gauss3d(g_xv, g_yv, g_zv, tb.wvol[i], volCap, tb.npvol[i], order, t, layout, ierr);
        if (ierr != 0) return;
        shape3d(tb.shvol[i], tb.dshvol[i], g_xv, g_yv, g_zv, n, tb.npvol[i], t, ierr);
        if (ierr != 0) return;
        gauss3b(g_xf, g_yf, g_zf, &tb.wface[i][0][0], faceCap, tb.npface[i], layout, order,
                sixFaces, t, ierr);
        if (ierr != 0) return;
        for (int f = 0; f < topo.nfaces[i]; ++f) {
            const int at = faceCap * f;
            shape3d(tb.shface[i][f], tb.dshface[i][f], g_xf + at, g_yf + at, g_zf + at, n,
                    tb.npface[i][f], t, ierr);
            if (ierr != 0) return;
        }
    }

    for (int ft = 1; ft <= ELEMLIB_NFTYPES; ++ft) {
        const int i = ft - 1;
        const int n = topo.ndperf[i];
        const int ldn = ELEMLIB_MAXNDF;
        gauss2d(g_xf, g_yf, tb.w2d[i], faceCap, tb.npftyp[i], order, ft, ierr);
        if (ierr != 0) return;
        shape2d(tb.sh2d[i], tb.dsh2d[i], g_xf, g_yf, n, tb.npftyp[i], ldn, faceCap, ft, ierr);
        if (ierr != 0) return;
        int count = 0;
        gauss2d(g_xf, g_yf, &tb.w2dc[i], one, count, one, ft, ierr);
        if (ierr != 0) return;
        shape2d(tb.sh2dc[i], tb.dsh2dc[i], g_xf, g_yf, n, one, ldn, one, ft, ierr);
        if (ierr != 0) return;
    }
}

void elemlib_init() {
    int flag = 0;
    elembas(flag);
    // The tables are fixed storage, so reserving them always succeeds; elemprep
    // clears them before filling, which makes a repeated call rebuild the same state.
    flag = 0;
    const int order = 3, layout = 1;
    elemprep(order, layout, flag);
}
