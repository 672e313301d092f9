/*
 * Evaluates shape functions and their local derivatives at given points, and turns local
 * derivatives into derivatives in space. shape3d and shape2d look up an evaluator by type, check
 * the node count and run it once per point; jacob3d then combines such derivatives with node
 * coordinates. Derivatives are packed with the component fastest, then the node, then the point,
 * and jacob3d reads the layout shape3d writes, so the two must change together. The node order in
 * the evaluators is also the order an element's node list must follow.
 */
#include "elembasis_internal.h"

namespace elemlib {
namespace {

// Local node coordinates.
const double kHexNodes[20][3] = {
    {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1},
    {-1, 1, 1},   {0, -1, -1}, {1, 0, -1}, {0, 1, -1},  {-1, 0, -1}, {-1, -1, 0}, {1, -1, 0},
    {1, 1, 0},    {-1, 1, 0},  {0, -1, 1}, {1, 0, 1},   {0, 1, 1},   {-1, 0, 1}};
// Corners come first, then the midpoint of the edge that starts at each corner. quad4 uses only
// the first four rows.
const double kQuadNodes[8][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1},
                                 {0, -1},  {1, 0},  {0, 1}, {-1, 0}};

// Each evaluator writes n values to N and 3n (2n for faces) derivatives to dN.
void hexa8(double x, double y, double z, double* N, double* dN) {
    // At node i the factors a, b and g are all 2, and at any other corner at least one is 0, so
    // N[i] is 1 at its own node and 0 at the rest.
    for (int i = 0; i < 8; ++i) {
        const double* c = kHexNodes[i];
        const double a = 1 + x * c[0], b = 1 + y * c[1], g = 1 + z * c[2];
        N[i] = 0.125 * a * b * g;
        dN[3 * i] = 0.125 * c[0] * b * g;
        dN[3 * i + 1] = 0.125 * a * c[1] * g;
        dN[3 * i + 2] = 0.125 * a * b * c[2];
    }
}

void tetra4(double x, double y, double z, double* N, double* dN) {
    const double values[4] = {1 - x - y - z, x, y, z};
    const double grads[4][3] = {{-1, -1, -1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        N[i] = values[i];
        for (int d = 0; d < 3; ++d) dN[3 * i + d] = grads[i][d];
    }
}

void prism6(double x, double y, double z, double* N, double* dN) {
    // Triangle functions times the linear ones in zeta.
    const double tri[3] = {1 - x - y, x, y};
    const double dtri[3][2] = {{-1, -1}, {1, 0}, {0, 1}};
    const double lin[2] = {0.5 * (1 - z), 0.5 * (1 + z)};
    const double dlin[2] = {-0.5, 0.5};
    for (int l = 0; l < 2; ++l)
        for (int i = 0; i < 3; ++i) {
            // Nodes 0 to 2 form the triangle at zeta = -1, nodes 3 to 5 the one at zeta = 1.
            const int k = 3 * l + i;
            N[k] = tri[i] * lin[l];
            dN[3 * k] = dtri[i][0] * lin[l];
            dN[3 * k + 1] = dtri[i][1] * lin[l];
            dN[3 * k + 2] = tri[i] * dlin[l];
        }
}

void hexa20(double x, double y, double z, double* N, double* dN) {
    const double p[3] = {x, y, z};
    for (int i = 0; i < 20; ++i) {
        const double* c = kHexNodes[i];
        if (i < 8) {
            const double f[3] = {1 + x * c[0], 1 + y * c[1], 1 + z * c[2]};
            // At its own corner s is 1 and the factors are 2, 2, 2, so N is 0.125 * 8 * 1 = 1. At
            // the three neighbouring midpoints s is 0, which the plain hexa8 product would not
            // give.
            const double s = x * c[0] + y * c[1] + z * c[2] - 2;
            N[i] = 0.125 * f[0] * f[1] * f[2] * s;
            for (int d = 0; d < 3; ++d) {
                const double other = f[(d + 1) % 3] * f[(d + 2) % 3];
                // Along axis d both f[d] and s change by c[d], so the product rule gives s + f[d]
                // times the other two factors.
                dN[3 * i + d] = 0.125 * c[d] * other * (s + f[d]);
            }
            continue;
        }
        // Edge midpoint: quadratic along the axis where its coordinate is 0.
        const int a = c[0] == 0 ? 0 : (c[1] == 0 ? 1 : 2);
        // Cyclic indices let one formula serve all three edge directions. Node 9 is (1, 0, -1), so
        // a = 1, b1 = 2 and b2 = 0.
        const int b1 = (a + 1) % 3, b2 = (a + 2) % 3;
        const double q = 1 - p[a] * p[a];
        const double f1 = 1 + p[b1] * c[b1], f2 = 1 + p[b2] * c[b2];
        N[i] = 0.25 * q * f1 * f2;
        dN[3 * i + a] = -0.5 * p[a] * f1 * f2;
        dN[3 * i + b1] = 0.25 * q * c[b1] * f2;
        dN[3 * i + b2] = 0.25 * q * f1 * c[b2];
    }
}

void pyramid5(double x, double y, double z, double* N, double* dN) {
    for (int i = 0; i < 4; ++i) {
        const double* c = kHexNodes[i];
        // Subtracting z makes both factors 0 at the apex (0, 0, 1). Only the first two columns of
        // kHexNodes are used; the base lies at z = 0.
        const double a = 1 + c[0] * x - z, b = 1 + c[1] * y - z;
        N[i] = 0.25 * a * b;
        dN[3 * i] = 0.25 * c[0] * b;
        dN[3 * i + 1] = 0.25 * a * c[1];
        dN[3 * i + 2] = -0.25 * (a + b);
    }
    // The four base functions sum to (1 - z)^2 and this one equals 1 - (1 - z)^2, so all five sum
    // to 1.
    N[4] = z * (2 - z);
    dN[12] = 0;
    dN[13] = 0;
    dN[14] = 2 * (1 - z);
}

void quad4(double s, double t, double* N, double* dN) {
    for (int i = 0; i < 4; ++i) {
        const double* c = kQuadNodes[i];
        const double a = 1 + s * c[0], b = 1 + t * c[1];
        N[i] = 0.25 * a * b;
        dN[2 * i] = 0.25 * c[0] * b;
        dN[2 * i + 1] = 0.25 * a * c[1];
    }
}

void tri3(double s, double t, double* N, double* dN) {
    N[0] = 1 - s - t;
    N[1] = s;
    N[2] = t;
    const double grads[6] = {-1, -1, 1, 0, 0, 1};
    for (int i = 0; i < 6; ++i) dN[i] = grads[i];
}

void quad8(double s, double t, double* N, double* dN) {
    for (int i = 0; i < 4; ++i) {
        const double* c = kQuadNodes[i];
        // e is 1 at the node's own corner and 0 at the two adjacent midpoints. It changes along s
        // at the same rate as a, hence e + a in the derivative.
        const double a = 1 + s * c[0], b = 1 + t * c[1], e = s * c[0] + t * c[1] - 1;
        N[i] = 0.25 * a * b * e;
        dN[2 * i] = 0.25 * c[0] * b * (e + a);
        dN[2 * i + 1] = 0.25 * c[1] * a * (e + b);
    }
    N[4] = 0.5 * (1 - s * s) * (1 - t);
    dN[8] = -s * (1 - t);
    dN[9] = -0.5 * (1 - s * s);
    N[5] = 0.5 * (1 + s) * (1 - t * t);
    dN[10] = 0.5 * (1 - t * t);
    dN[11] = -(1 + s) * t;
    N[6] = 0.5 * (1 - s * s) * (1 + t);
    dN[12] = -s * (1 + t);
    dN[13] = 0.5 * (1 - s * s);
    N[7] = 0.5 * (1 - s) * (1 - t * t);
    dN[14] = -0.5 * (1 - t * t);
    dN[15] = -(1 - s) * t;
}

struct VolumeShape {
    int nodes;
    void (*eval)(double, double, double, double*, double*);
};
struct FaceShape {
    int nodes;
    void (*eval)(double, double, double*, double*);
};
// Rows follow the element type minus one. Each count must equal what its evaluator writes, because
// shape3d takes its strides from it.
const VolumeShape kVolumeShapes[ELEMLIB_NTYPES] = {
    {8, hexa8}, {4, tetra4}, {6, prism6}, {20, hexa20}, {5, pyramid5}};
const FaceShape kFaceShapes[ELEMLIB_NFTYPES] = {{4, quad4}, {3, tri3}, {8, quad8}};

}  // namespace
}  // namespace elemlib

using namespace elemlib;

// ierr is set on failure but not cleared on success, unlike in shape2d, so the caller must zero it
// first.
void shape3d(double* N, double* dN, const double* xi, const double* eta, const double* zeta,
             const int& ndperl, const int& npts, const int& ielgeom, int& ierr) {
    if (ielgeom < 1 || ielgeom > ELEMLIB_NTYPES || kVolumeShapes[ielgeom - 1].nodes != ndperl) {
        setLibmsg(composeMessage(
            {{"shape3d - unsupported element; ielgeom ", ielgeom}, {" ndperl ", ndperl}}));
        ierr = 2;
        return;
    }
    const VolumeShape& shape = kVolumeShapes[ielgeom - 1];
    // Points follow each other without gaps: with 8 nodes, point 2 starts at N + 16 and dN + 48.
    for (int p = 0; p < npts; ++p)
        shape.eval(xi[p], eta[p], zeta[p], N + ndperl * p, dN + 3 * ndperl * p);
}

// ldn is the room per point in N and must be at least ndperl. With ldn 8 and 3 nodes, point 1
// starts at N[8] and dN[16], and the unused entries between points keep their old values.
void shape2d(double* N, double* dN, const double* s, const double* t, const int& ndperl,
             const int& npts, const int& ldn, const int& /*ldp*/, const int& facetype, int& ierr) {
    ierr = 0;
    if (facetype < 1 || facetype > ELEMLIB_NFTYPES || kFaceShapes[facetype - 1].nodes != ndperl) {
        printMessage(composeMessage(
            {{"shape2d - unsupported element; ielgeom ", facetype}, {" ndperl ", ndperl}}));
        ierr = 1000;
        return;
    }
    const FaceShape& shape = kFaceShapes[facetype - 1];
    double values[ELEMLIB_MAXNDF], grads[2 * ELEMLIB_MAXNDF];
    for (int p = 0; p < npts; ++p) {
        // Through locals so that nothing past the node count of a point is touched.
        shape.eval(s[p], t[p], values, grads);
        for (int k = 0; k < ndperl; ++k) {
            N[k + ldn * p] = values[k];
            dN[2 * k + 2 * ldn * p] = grads[2 * k];
            dN[2 * k + 1 + 2 * ldn * p] = grads[2 * k + 1];
        }
    }
}

// dnj belongs to the nnj functions that describe the geometry, dnx to the nsf functions being
// differentiated. The two sets may differ, or be one array passed twice.
void jacob3d(const double* coords, const int& /*ncoord*/, const int* nodes, const double* dnx,
             const double* dnj, double* dndx, double* dndy, double* dndz, double* detj,
             const int& nsf, const int& nnj, const int& npts, const int& /*flag*/) {
    for (int p = 0; p < npts; ++p) {
        double J[3][3] = {};
        const double* dj = dnj + 3 * nnj * p;
        for (int k = 0; k < nnj; ++k) {
            // Node numbers count from 1, and coordinates are packed as x, y, z per node.
            const double* X = coords + 3 * (nodes[k] - 1);
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) J[a][b] += dj[3 * k + a] * X[b];
        }
        // J[a][b] is the derivative of space coordinate b by local coordinate a. An axis-aligned
        // unit cube has 0.5 on the diagonal and det 0.125, so eight points of weight 1 add up to
        // volume 1.
        const double det = J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) +
                           J[0][1] * (J[1][2] * J[2][0] - J[1][0] * J[2][2]) +
                           J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
        // The sign is kept, so an element with mirrored node order shows up as a negative value.
        detj[p] = det;
        double inv[3][3] = {};
        // A zero determinant raises no error: inv stays zero, the derivatives at this point come
        // out as 0, and detj is the only sign of it.
        if (det != 0.0) {
            inv[0][0] = (J[1][1] * J[2][2] - J[1][2] * J[2][1]) / det;
            inv[0][1] = (J[0][2] * J[2][1] - J[0][1] * J[2][2]) / det;
            inv[0][2] = (J[0][1] * J[1][2] - J[0][2] * J[1][1]) / det;
            inv[1][0] = (J[1][2] * J[2][0] - J[1][0] * J[2][2]) / det;
            inv[1][1] = (J[0][0] * J[2][2] - J[0][2] * J[2][0]) / det;
            inv[1][2] = (J[0][2] * J[1][0] - J[0][0] * J[1][2]) / det;
            inv[2][0] = (J[1][0] * J[2][1] - J[1][1] * J[2][0]) / det;
            inv[2][1] = (J[0][1] * J[2][0] - J[0][0] * J[2][1]) / det;
            inv[2][2] = (J[0][0] * J[1][1] - J[0][1] * J[1][0]) / det;
        }
        const double* dx = dnx + 3 * nsf * p;
        for (int k = 0; k < nsf; ++k) {
            const double* g = dx + 3 * k;
            const int at = k + nsf * p;
            // The local gradient is J times the space gradient, so the inverse is applied as it
            // stands, not transposed.
            dndx[at] = inv[0][0] * g[0] + inv[0][1] * g[1] + inv[0][2] * g[2];
            dndy[at] = inv[1][0] * g[0] + inv[1][1] * g[1] + inv[1][2] * g[2];
            dndz[at] = inv[2][0] * g[0] + inv[2][1] * g[1] + inv[2][2] * g[2];
        }
    }
}
