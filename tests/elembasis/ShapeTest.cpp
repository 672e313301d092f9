// Shape functions of the element and face types, and the Jacobian.
#include "elembasis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One row of the table that drives the parameterised tests below. The local list must hold as many
// points as nodes says, in the order of the shape functions, and sample needs two coordinates for
// a face and three for an element.
struct ShapeCase {
    const char* name;
    int type;   // ielgeom, or face type when face is true
    bool face;
    int nodes;
    std::vector<std::vector<double>> local;  // node coordinates
    std::vector<double> sample;              // an interior point (xi, eta[, zeta])
};

// The first eight rows are the corners, so the 8-node hexahedron uses just that prefix. The other
// twelve are edge midpoints, each with exactly one zero coordinate: the bottom edges, then the
// vertical ones, then the top.
const double kHex20[20][3] = {
    {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1},
    {-1, 1, 1},   {0, -1, -1}, {1, 0, -1}, {0, 1, -1},  {-1, 0, -1}, {-1, -1, 0}, {1, -1, 0},
    {1, 1, 0},    {-1, 1, 0},  {0, -1, 1}, {1, 0, 1},   {0, 1, 1},   {-1, 0, 1}};

std::vector<std::vector<double>> rows(const double (*a)[3], int n) {
    std::vector<std::vector<double>> v;
    for (int i = 0; i < n; ++i) v.push_back({a[i][0], a[i][1], a[i][2]});
    return v;
}

// Each sample has unequal coordinates, so mixed-up directions show up, and lies far enough inside
// for the finite-difference steps to stay in the element. For the tetrahedron 0.2 + 0.3 + 0.1 =
// 0.6, below the limit of 1.
const std::vector<ShapeCase>& shapeCases() {
    static const std::vector<ShapeCase> cases = {
        {"hexa8", 1, false, 8, rows(kHex20, 8), {0.3, -0.2, 0.45}},
        {"tetra4", 2, false, 4, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0.2, 0.3, 0.1}},
        {"prism6", 3, false, 6, {{0, 0, -1}, {1, 0, -1}, {0, 1, -1}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
         {0.25, 0.35, -0.4}},
        {"hexa20", 4, false, 20, rows(kHex20, 20), {-0.35, 0.6, 0.15}},
        {"pyramid5", 5, false, 5, {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, 0, 1}},
         {0.2, -0.15, 0.3}},
        {"quad4", 1, true, 4, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, {0.3, -0.7}},
        {"tri3", 2, true, 3, {{0, 0}, {1, 0}, {0, 1}}, {0.2, 0.5}},
        {"quad8", 3, true, 8, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}},
         {-0.4, 0.25}},
    };
    return cases;
}

// Values N[k] and derivatives dN[d + dims*k] at one point.
void evaluate(const ShapeCase& c, const double* pt, std::vector<double>& N, std::vector<double>& dN) {
    const int dims = c.face ? 2 : 3;
    N.assign(c.nodes, 0.0);
    dN.assign(dims * c.nodes, 0.0);
    int ierr = 0;
    const int one = 1;
    if (c.face) {
        // shape2d takes separate strides for nodes and points. Setting them to the node count and
        // 1 removes the padding, so both branches give the same packed layout.
        const int ldn = c.nodes;
        shape2d(N.data(), dN.data(), &pt[0], &pt[1], c.nodes, one, ldn, one, c.type, ierr);
    } else {
        shape3d(N.data(), dN.data(), &pt[0], &pt[1], &pt[2], c.nodes, one, c.type, ierr);
    }
    ASSERT_EQ(ierr, 0);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ShapeCase. Failures then print the name instead of raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class Shapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, PartitionOfUnityAndKronecker) {
    const ShapeCase& c = GetParam();
    std::vector<double> N, dN;
    const int dims = c.face ? 2 : 3;
    evaluate(c, c.sample.data(), N, dN);
    double sum = 0.0;
    // The functions add up to the constant 1, so their derivatives in each direction must add up
    // to 0.
    std::vector<double> dsum(dims, 0.0);
    for (int k = 0; k < c.nodes; ++k) {
        sum += N[k];
        for (int d = 0; d < dims; ++d) dsum[d] += dN[d + dims * k];
    }
    EXPECT_NEAR(sum, 1.0, 1e-15);
    for (int d = 0; d < dims; ++d) EXPECT_NEAR(dsum[d], 0.0, 1e-15);

    // At node i only function i is 1 and the others are 0, which ties the order of the functions
    // to the order of the nodes in the table.
    for (int i = 0; i < c.nodes; ++i) {
        evaluate(c, c.local[i].data(), N, dN);
        for (int k = 0; k < c.nodes; ++k)
            EXPECT_NEAR(N[k], k == i ? 1.0 : 0.0, 1e-15) << "node " << i + 1 << " function " << k + 1;
    }
}

// The functions reproduce the coordinates (isoparametric completeness):
// sum N_k x_k = x; the pyramid maps to (xi (1 - zeta), eta (1 - zeta), zeta (2 - zeta)).
TEST_P(Shapes, InterpolateNodeCoordinates) {
    const ShapeCase& c = GetParam();
    std::vector<double> N, dN;
    evaluate(c, c.sample.data(), N, dN);
    const int dims = c.face ? 2 : 3;
    std::vector<double> expect = c.sample;
    // Face types are numbered separately, so the face flag has to be tested along with the type.
    // For the sample (0.2, -0.15, 0.3) the expected point is (0.14, -0.105, 0.51).
    if (c.type == 5 && !c.face) {
        const double z = c.sample[2];
        expect = {c.sample[0] * (1 - z), c.sample[1] * (1 - z), z * (2 - z)};
    }
    for (int d = 0; d < dims; ++d) {
        double v = 0.0;
        for (int k = 0; k < c.nodes; ++k) v += N[k] * c.local[k][d];
        EXPECT_NEAR(v, expect[d], 1e-15);
    }
}

TEST_P(Shapes, DerivativesMatchFiniteDifferences) {
    const ShapeCase& c = GetParam();
    const int dims = c.face ? 2 : 3;
    std::vector<double> N, dN, Np, dNp, Nm, dNm;
    evaluate(c, c.sample.data(), N, dN);
    // A central difference has an error of order h squared, about 1e-10, while rounding near 1e-16
    // divided by 2h adds about 1e-11. Both fit the 1e-9 tolerance; a much smaller step would let
    // rounding dominate.
    const double h = 1e-5;
    for (int d = 0; d < dims; ++d) {
        std::vector<double> plus = c.sample, minus = c.sample;
        plus[d] += h;
        minus[d] -= h;
        evaluate(c, plus.data(), Np, dNp);
        evaluate(c, minus.data(), Nm, dNm);
        for (int k = 0; k < c.nodes; ++k)
            EXPECT_NEAR(dN[d + dims * k], (Np[k] - Nm[k]) / (2 * h), 1e-9)
                << "direction " << d + 1 << " function " << k + 1;
    }
}

// The case name becomes part of the test name, so it must be unique and consist of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(ShapeFunctions, Shapes, testing::ValuesIn(shapeCases()),
                         [](const testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

TEST(Shape3d, PyramidValuesOnAxis) {
    const double xi = 0.0, eta = 0.0, zeta = 0.5;
    double N[5], dN[15];
    int ierr = 0;
    shape3d(N, dN, &xi, &eta, &zeta, 5, 1, 5, ierr);
    ASSERT_EQ(ierr, 0);
    // On the axis each base function is (1 - zeta)^2 / 4 = 0.25 / 4 = 1/16, and the apex function
    // is zeta (2 - zeta) = 0.75, which together make 1.
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(N[k], 1.0 / 16.0);
    EXPECT_DOUBLE_EQ(N[4], 0.75);
    // The apex function's zeta derivative 2 (1 - zeta) vanishes at the apex.
    const double apex = 1.0;
    shape3d(N, dN, &xi, &eta, &apex, 5, 1, 5, ierr);
    // Index 14 is 3 * 4 + 2, the zeta derivative of the fifth node.
    EXPECT_EQ(dN[14], 0.0);
}

// Several points at once: point p's values start at n (p - 1), derivatives at 3 n (p - 1).
TEST(Shape3d, PointAfterPointLayout) {
    const double xi[2] = {0.1, -0.6}, eta[2] = {0.2, 0.3}, zeta[2] = {0.3, -0.1};
    double N[12], dN[36], N1[6], dN1[18];
    int ierr = 0;
    shape3d(N, dN, xi, eta, zeta, 6, 2, 3, ierr);
    shape3d(N1, dN1, &xi[1], &eta[1], &zeta[1], 6, 1, 3, ierr);
    ASSERT_EQ(ierr, 0);
    // Evaluating two points in one call must give the second point exactly the bits it gets alone,
    // so no state may carry over from one point to the next.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(N[6 + k], N1[k]);
    for (int k = 0; k < 18; ++k) EXPECT_EQ(dN[18 + k], dN1[k]);
}

// shape2d leaves the slots above the node count of each point untouched.
TEST(Shape2d, StridedLayoutLeavesPadding) {
    const double s[2] = {0.1, 0.2}, t[2] = {0.3, 0.1};
    double N[16], dN[32];
    // The sentinel -7 is not a value the triangle's functions or derivatives take here, so any
    // write into the padding is noticed.
    for (double& v : N) v = -7.0;
    for (double& v : dN) v = -7.0;
    int ierr = -1;
    // With strides 8 and 2, each point takes 8 values and 16 derivatives, although the triangle
    // fills only 3 and 6 of them.
    const int ldn = 8, ldp = 2;
    shape2d(N, dN, s, t, 3, 2, ldn, ldp, 2, ierr);
    ASSERT_EQ(ierr, 0);
    for (int p = 0; p < 2; ++p) {
        EXPECT_NEAR(N[8 * p] + N[8 * p + 1] + N[8 * p + 2], 1.0, 1e-15);
        // The first function is 1 - s - t, with s derivative -1. Slot 5 is 2 * 2 + 1, the t
        // derivative of the third function, which is t itself and gives 1.
        EXPECT_EQ(dN[16 * p], -1.0);
        EXPECT_EQ(dN[16 * p + 5], 1.0);
        for (int k = 3; k < 8; ++k) EXPECT_EQ(N[8 * p + k], -7.0);
        for (int k = 6; k < 16; ++k) EXPECT_EQ(dN[16 * p + k], -7.0);
    }
}

// --- jacob3d -------------------------------------------------------------

struct JacobElement {
    int type, n;
    std::vector<double> coords;  // x, y, z per node
};

// Splits the interleaved xi, eta, zeta triples into the three arrays shape3d expects and keeps
// only the derivatives, three per node and n nodes per point. The length of pts must be a multiple
// of 3.
void localDerivatives(int type, int n, const std::vector<double>& pts, std::vector<double>& dN) {
    const int np = static_cast<int>(pts.size() / 3);
    std::vector<double> xi(np), eta(np), zeta(np), N(n * np);
    for (int p = 0; p < np; ++p) {
        xi[p] = pts[3 * p];
        eta[p] = pts[3 * p + 1];
        zeta[p] = pts[3 * p + 2];
    }
    dN.assign(3 * n * np, 0.0);
    int ierr = 0;
    shape3d(N.data(), dN.data(), xi.data(), eta.data(), zeta.data(), n, np, type, ierr);
    ASSERT_EQ(ierr, 0);
}

// The same points serve all element types. The first has zeta = -0.3, outside the reference
// tetrahedron, which does no harm because its shape functions are linear and their derivatives
// constant.
const std::vector<double> kSamplePoints = {0.2, 0.1, -0.3, 0.05, 0.4, 0.5, 0.3, 0.25, 0.1};
constexpr int kSampleCount = 3;

// Local derivatives and jacob3d's results at the sample points.
struct JacobAt {
    // The array dN holds three local derivatives per node and point, while dx, dy and dz each hold
    // one global derivative per node and point, at k + n * p. There is one determinant per point.
    std::vector<double> dN, dx, dy, dz, det;
};

// The entries of nodes are one-based positions in coords, listed in the element's local order. The
// same local derivatives are passed for both derivative arguments of jacob3d.
JacobAt jacobAtSamples(int type, int n, const std::vector<double>& coords, const int* nodes) {
    JacobAt j;
    localDerivatives(type, n, kSamplePoints, j.dN);
    j.dx.assign(n * kSampleCount, 0.0);
    j.dy.assign(n * kSampleCount, 0.0);
    j.dz.assign(n * kSampleCount, 0.0);
    j.det.assign(kSampleCount, 0.0);
    jacob3d(coords.data(), n, nodes, j.dN.data(), j.dN.data(), j.dx.data(), j.dy.data(),
            j.dz.data(), j.det.data(), n, n, kSampleCount, 0);
    return j;
}

// Elements whose nodes sit at their local coordinates map by the identity.
TEST(Jacob3d, IdentityElements) {
    // The two hexahedra start empty and take their coordinates from kHex20 below. The pyramid is
    // left out because its shape functions do not map local coordinates onto themselves.
    std::vector<JacobElement> elements = {
        {1, 8, {}}, {2, 4, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {3, 6, {0, 0, -1, 1, 0, -1, 0, 1, -1, 0, 0, 1, 1, 0, 1, 0, 1, 1}}, {4, 20, {}}};
    for (int k = 0; k < 20; ++k)
        for (int d = 0; d < 3; ++d) {
            if (k < 8) elements[0].coords.push_back(kHex20[k][d]);
            elements[3].coords.push_back(kHex20[k][d]);
        }
    for (const JacobElement& e : elements) {
        std::vector<int> nodes(e.n);
        for (int k = 0; k < e.n; ++k) nodes[k] = k + 1;
        const JacobAt j = jacobAtSamples(e.type, e.n, e.coords, nodes.data());
        for (int p = 0; p < kSampleCount; ++p) {
            EXPECT_NEAR(j.det[p], 1.0, 1e-14) << "type " << e.type;
            for (int k = 0; k < e.n; ++k) {
                // With an identity Jacobian the global gradient equals the local one, so g, the
                // local gradient of node k at point p, is the expected result.
                const double* g = &j.dN[3 * k + 3 * e.n * p];
                EXPECT_NEAR(j.dx[k + e.n * p], g[0], 1e-14);
                EXPECT_NEAR(j.dy[k + e.n * p], g[1], 1e-14);
                EXPECT_NEAR(j.dz[k + e.n * p], g[2], 1e-14);
            }
        }
    }
}

// On a distorted element the global derivatives reproduce the coordinate
// functions: sum_k dN_k/dx_a x_k(b) = delta(a, b). Node numbers go through the map.
TEST(Jacob3d, GlobalDerivativesOfCoordinatesAreUnit) {
    // A distorted prism stored in reverse order in the coordinate array.
    const double prism[6][3] = {{0.1, 0, 0}, {1.2, 0.1, 0}, {0, 0.9, 0.2},
                                {0, 0.1, 1.1}, {1.0, 0, 1.3}, {0.2, 1.1, 0.9}};
    std::vector<double> coords;
    for (int k = 5; k >= 0; --k)
        for (int d = 0; d < 3; ++d) coords.push_back(prism[k][d]);
    // Local node k was stored in row 5 - k, so its one-based number is 6 - k. Code that ignored
    // this map would pair derivatives with the wrong coordinates.
    const int nodes[6] = {6, 5, 4, 3, 2, 1};
    const JacobAt j = jacobAtSamples(3, 6, coords, nodes);
    for (int p = 0; p < kSampleCount; ++p) {
        // Checked first because a zero determinant yields zero derivatives, which would make the
        // sums below fail for a less obvious reason.
        EXPECT_GT(j.det[p], 0.0);
        for (int b = 0; b < 3; ++b) {
            double sx = 0, sy = 0, sz = 0;
            for (int k = 0; k < 6; ++k) {
                sx += j.dx[k + 6 * p] * prism[k][b];
                sy += j.dy[k + 6 * p] * prism[k][b];
                sz += j.dz[k + 6 * p] * prism[k][b];
            }
            EXPECT_NEAR(sx, b == 0 ? 1.0 : 0.0, 1e-13);
            EXPECT_NEAR(sy, b == 1 ? 1.0 : 0.0, 1e-13);
            EXPECT_NEAR(sz, b == 2 ? 1.0 : 0.0, 1e-13);
        }
    }
}

TEST(Jacob3d, FlatElementGivesZeroDeterminantAndDerivatives) {
    // A hexahedron squashed into the plane z = 0.
    std::vector<double> coords;
    for (int k = 0; k < 8; ++k) {
        coords.push_back(kHex20[k][0]);
        coords.push_back(kHex20[k][1]);
        coords.push_back(0.0);
    }
    const int nodes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const JacobAt j = jacobAtSamples(1, 8, coords, nodes);
    for (int p = 0; p < kSampleCount; ++p) {
        // With all z equal to 0 the third coordinate adds only exact zeros, so the comparison can
        // be exact. The derivatives must then be 0 as well, not the infinities or NaNs a division
        // by the determinant would give.
        EXPECT_EQ(j.det[p], 0.0);
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(j.dx[k + 8 * p], 0.0);
            EXPECT_EQ(j.dy[k + 8 * p], 0.0);
            EXPECT_EQ(j.dz[k + 8 * p], 0.0);
        }
    }
}

TEST(Jacob3d, MirroredPrismFlipsEveryDeterminant) {
    const std::vector<double> coords = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1};
    // Swapping nodes 2 and 3, and 5 and 6, reverses the turning sense of both triangles. The
    // determinant goes from 0.5 to -0.5, so the sign must survive and no absolute value may be
    // taken.
    const int right[6] = {1, 2, 3, 4, 5, 6}, mirrored[6] = {1, 3, 2, 4, 6, 5};
    const std::vector<double> a = jacobAtSamples(3, 6, coords, right).det;
    const std::vector<double> b = jacobAtSamples(3, 6, coords, mirrored).det;
    for (int p = 0; p < kSampleCount; ++p) {
        EXPECT_GT(a[p], 0.0);
        EXPECT_EQ(b[p], -a[p]);
    }
}

}  // namespace
