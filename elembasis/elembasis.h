// Element basis library: topology tables, Gauss rules, shape functions and
// isoparametric Jacobians of five element types and three face types.
//
// Conventions: every routine takes its arguments by reference (scalars as
// references, arrays as pointers to the caller's storage) and returns its
// results through them; all numbering is 1-based; ierr is 0 on success,
// 2 for a topology check or an unsupported element/node-count pair, 1000 for
// an unsupported type, layout, order, node count or a capacity too small for
// a rule, 2000 for too few face columns.
#pragma once

// Element basis codes (ielgeom): 1 hexahedron (8), 2 tetrahedron (4),
// 3 prism (6), 4 twenty-node hexahedron (20), 5 pyramid (5).
// Face types: 1 quadrilateral (4), 2 triangle (3), 3 eight-node quadrilateral (8).
constexpr int ELEMLIB_NTYPES = 5;
constexpr int ELEMLIB_NFTYPES = 3;
constexpr int ELEMLIB_MAXND = 20;   // nodes per element
constexpr int ELEMLIB_MAXNDF = 8;   // nodes per face
constexpr int ELEMLIB_FROW = 10;    // slots of a face-node row
constexpr int ELEMLIB_MAXFACE = 6;
constexpr int ELEMLIB_MAXEDGE = 12;
constexpr int ELEMLIB_MAXPV = 27;   // volume points
constexpr int ELEMLIB_MAXPF = 9;    // points per face

// Topology tables filled by elembas. Arrays are indexed from 0 with the
// 1-based number minus one (type t -> [t-1]); face-node rows keep their slots
// 0..9 as described with ifanod.
struct ElemTopology {
    int ndperl[ELEMLIB_NTYPES];
    int nfaces[ELEMLIB_NTYPES];
    int nedges[ELEMLIB_NTYPES];
    int ndperf[ELEMLIB_NFTYPES];
    int ifatyp[ELEMLIB_NTYPES][ELEMLIB_MAXFACE];
    // slot 0 repeats the last node, slots 1..n the nodes, slot n+1 the first
    int ifanod[ELEMLIB_NTYPES][ELEMLIB_MAXFACE][ELEMLIB_FROW];
    int iednod[ELEMLIB_NTYPES][ELEMLIB_MAXEDGE][2];
};

// Precomputed tables filled by elemprep. Within one type (or face) values are
// packed point after point: ndperl(t) shape values per point, 3*ndperl(t)
// derivatives per point (direction fastest). Face-type tables hold 8 values
// (2*8 derivatives) per point whatever the node count.
struct ElemTables {
    int npvol[ELEMLIB_NTYPES];
    double wvol[ELEMLIB_NTYPES][ELEMLIB_MAXPV];
    double shvol[ELEMLIB_NTYPES][ELEMLIB_MAXND * ELEMLIB_MAXPV];
    double dshvol[ELEMLIB_NTYPES][3 * ELEMLIB_MAXND * ELEMLIB_MAXPV];
    double wcen[ELEMLIB_NTYPES];
    double shcen[ELEMLIB_NTYPES][ELEMLIB_MAXND];
    double dshcen[ELEMLIB_NTYPES][3 * ELEMLIB_MAXND];
    int npface[ELEMLIB_NTYPES][ELEMLIB_MAXFACE];
    double wface[ELEMLIB_NTYPES][ELEMLIB_MAXFACE][ELEMLIB_MAXPF];
    double shface[ELEMLIB_NTYPES][ELEMLIB_MAXFACE][ELEMLIB_MAXND * ELEMLIB_MAXPF];
    double dshface[ELEMLIB_NTYPES][ELEMLIB_MAXFACE][3 * ELEMLIB_MAXND * ELEMLIB_MAXPF];
    double wfcen[ELEMLIB_NTYPES][ELEMLIB_MAXFACE];
    double shfcen[ELEMLIB_NTYPES][ELEMLIB_MAXFACE][ELEMLIB_MAXND];
    double dshfcen[ELEMLIB_NTYPES][ELEMLIB_MAXFACE][3 * ELEMLIB_MAXND];
    int npftyp[ELEMLIB_NFTYPES];
    double w2d[ELEMLIB_NFTYPES][ELEMLIB_MAXPF];
    double sh2d[ELEMLIB_NFTYPES][ELEMLIB_MAXNDF * ELEMLIB_MAXPF];
    double dsh2d[ELEMLIB_NFTYPES][2 * ELEMLIB_MAXNDF * ELEMLIB_MAXPF];
    double w2dc[ELEMLIB_NFTYPES];
    double sh2dc[ELEMLIB_NFTYPES][ELEMLIB_MAXNDF];
    double dsh2dc[ELEMLIB_NFTYPES][2 * ELEMLIB_MAXNDF];
};

// Read access to the process-wide tables (all zero before set-up).
const ElemTopology& elemlib_topology();
const ElemTables& elemlib_tables();
// The last failure message composed by elembas or shape3d (128 characters at most).
const char* libmsg();

// Set-up: topology tables, then the precomputed tables of order 3, layout 1.
// May be called again; it rebuilds the same tables.
void elemlib_init();
// Fills the topology tables; ierr becomes 2 on failure, unchanged on success.
void elembas(int& ierr);
// Fills the precomputed tables for order 1..5 and layout 1 or 2.
void elemprep(const int& order, const int& layout, int& ierr);

// Gauss rules.
void gauss3d(double* xi, double* eta, double* zeta, double* w, const int& ndim, int& npts,
             const int& order, const int& ielgeom, const int& layout, int& ierr);
void gauss2d(double* s, double* t, double* w, const int& ndim, int& npts, const int& order,
             const int& facetype, int& ierr);
// Points of face f at positions p + ndim*(f-1) of x, y, z, w; counts in npf(f).
void gauss3b(double* x, double* y, double* z, double* w, const int& ndim, int* npf,
             const int& layout, const int& order, const int& nface, const int& ielgeom,
             int& ierr);

// Shape functions. shape3d: N[k + n(p-1)], dN[d + 3(k-1) + 3n(p-1)] (1-based).
void shape3d(double* N, double* dN, const double* xi, const double* eta, const double* zeta,
             const int& ndperl, const int& npts, const int& ielgeom, int& ierr);
// shape2d: N[k + ldn(p-1)], dN[d + 2(k-1) + 2 ldn(p-1)] (1-based); ldp unused.
void shape2d(double* N, double* dN, const double* s, const double* t, const int& ndperl,
             const int& npts, const int& ldn, const int& ldp, const int& facetype, int& ierr);

// Jacobian of the local-to-physical map at npts points. coords: x, y, z of node m
// at 3(m-1)+1..3; nodes: 1-based node numbers; dnx/dnj in the shape3d layout with
// nsf/nnj functions; outputs dndx[k + nsf(p-1)], detj[p]. ncoord and flag unused.
void jacob3d(const double* coords, const int& ncoord, const int* nodes, const double* dnx,
             const double* dnj, double* dndx, double* dndy, double* dndz, double* detj,
             const int& nsf, const int& nnj, const int& npts, const int& flag);

// Volume of one element with the precomputed rule, and the smaller of 1.0 and
// the smallest Jacobian determinant. Before set-up: detmin 1.0, vol 0.
void elemvol(const double* coords, const int& ncoord, const int* nodes, const int& ielgeom,
             const int& ndperl, double& detmin, double& vol);
