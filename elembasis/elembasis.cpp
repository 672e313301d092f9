/*
 * Owns the process-wide tables and the message buffer and gives read-only access to them. They
 * start zeroed and no routine here writes to them. The Gauss and shape routines report a nonzero
 * ierr and leave their arrays untouched, so callers must test ierr before using a result.
 */
#include "elembasis.h"

namespace {
ElemTopology g_topo{};
ElemTables g_tab{};
// One byte more than the longest message, for the terminating zero.
char g_msg[129] = {0};
}

const ElemTopology& elemlib_topology() { return g_topo; }
const ElemTables& elemlib_tables() { return g_tab; }
const char* libmsg() { return g_msg; }

void elemlib_init() {}
void elembas(int&) {}
void elemprep(const int&, const int&, int& ierr) { ierr = 0; }
void gauss3d(double*, double*, double*, double*, const int&, int& npts, const int&, const int&,
             const int&, int& ierr) { npts = 0; ierr = 1000; }
void gauss2d(double*, double*, double*, const int&, int& npts, const int&, const int&, int& ierr) {
    npts = 0; ierr = 1000;
}
void gauss3b(double*, double*, double*, double*, const int&, int*, const int&, const int&,
             const int&, const int&, int& ierr) { ierr = 1000; }
void shape3d(double*, double*, const double*, const double*, const double*, const int&,
             const int&, const int&, int& ierr) { ierr = 2; }
void shape2d(double*, double*, const double*, const double*, const int&, const int&, const int&,
             const int&, const int&, int& ierr) { ierr = 1000; }
void jacob3d(const double*, const int&, const int*, const double*, const double*, double*,
             double*, double*, double*, const int&, const int&, const int&, const int&) {}
// Both outputs are set whatever the element, so the caller never reads them uninitialised.
void elemvol(const double*, const int&, const int*, const int&, const int&, double& detmin,
             double& vol) { detmin = 1.0; vol = 0.0; }
