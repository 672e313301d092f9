#include "elembasis_internal.h"

namespace {
// Results of jacob3d; not reentrant, like the tables.
double g_dndx[ELEMLIB_MAXND * ELEMLIB_MAXPV], g_dndy[ELEMLIB_MAXND * ELEMLIB_MAXPV],
    g_dndz[ELEMLIB_MAXND * ELEMLIB_MAXPV], g_detj[ELEMLIB_MAXPV];
}  // namespace

void elemvol(const double* coords, const int& ncoord, const int* nodes, const int& ielgeom,
             const int& ndperl, double& detmin, double& vol) {
    detmin = 1.0;
    vol = 0.0;
    // A type outside the tables, or a node count other than the one the
    // derivatives were laid out for, is treated like an empty rule.
    if (ielgeom < 1 || ielgeom > ELEMLIB_NTYPES) return;
    if (ndperl != elemlib::kElementDefs[ielgeom - 1].nnodes) return;
    const ElemTables& tb = elemlib_tables();
    const int n = tb.npvol[ielgeom - 1];
    if (n <= 0 || n > ELEMLIB_MAXPV) return;

    const double* dsh = tb.dshvol[ielgeom - 1];
    const int flag = 0;
    jacob3d(coords, ncoord, nodes, dsh, dsh, g_dndx, g_dndy, g_dndz, g_detj, ndperl, ndperl, n, flag);
    double smallest = 1.0, sum = 0.0;
    for (int p = 0; p < n; ++p) {
        if (g_detj[p] < smallest) smallest = g_detj[p];
        sum += tb.wvol[ielgeom - 1][p] * g_detj[p];
    }
    detmin = smallest;
    vol = sum;
}
