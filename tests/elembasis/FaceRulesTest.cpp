// gauss3b: face points of every element type, layout and order.
#include "elembasis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

// Local node coordinates of the element types (corner nodes suffice for the face maps).
const double kNodes[5][8][3] = {
    {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
    {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{0, 0, -1}, {1, 0, -1}, {0, 1, -1}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
    {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
    {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, 0, 1}},
};

struct FaceCase {
    int type, layout, order;
};

void PrintTo(const FaceCase& c, std::ostream* os) {
    *os << "type " << c.type << " layout " << c.layout << " order " << c.order;
}

class FacePoints : public testing::TestWithParam<FaceCase> {
protected:
    void SetUp() override { elemlib_init(); }
};

// Every face point is the face's own bilinear (or linear) interpolation of its
// corner nodes at the face rule's point: it lies on the face, and the map puts the
// face's k-th node at the k-th corner of the reference face.
TEST_P(FacePoints, LieOnTheirFacesInNodeOrder) {
    const FaceCase& c = GetParam();
    const ElemTopology& topo = elemlib_topology();
    const int ndim = 9, nface = 6;
    double x[54], y[54], z[54], w[54];
    int npf[6] = {0};
    int ierr = -1;
    gauss3b(x, y, z, w, ndim, npf, c.layout, c.order, nface, c.type, ierr);
    ASSERT_EQ(ierr, 0);

    const int t = c.type - 1;
    for (int f = 0; f < topo.nfaces[t]; ++f) {
        const bool tri = topo.ifatyp[t][f] == 2;
        // Prism faces 1 to 3 of layout 2 carry line points on the mid-plane.
        const bool line = c.type == 3 && c.layout == 2 && !tri;
        double s[9], tt[9], wr[9];
        int n = 0, e = -1;
        if (line) {
            // One-dimensional Gauss-Legendre points at t = 0, weights doubled.
            const double a = 1.0 / std::sqrt(3.0), b = std::sqrt(0.6);
            const double pts[3][3] = {{0.0}, {-a, a}, {-b, 0.0, b}};
            const double wts[3][3] = {{2.0}, {1.0, 1.0}, {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0}};
            const int rule = c.order == 1 ? 0 : (c.order <= 3 ? 1 : 2);
            n = rule + 1;
            for (int p = 0; p < n; ++p) {
                s[p] = pts[rule][p];
                tt[p] = 0.0;
                wr[p] = 2.0 * wts[rule][p];
            }
        } else {
            gauss2d(s, tt, wr, ndim, n, c.order, tri ? 2 : 1, e);
            ASSERT_EQ(e, 0);
        }
        ASSERT_EQ(npf[f], n) << "face " << f + 1;
        double sum = 0.0;
        for (int p = 0; p < n; ++p) {
            const double S = s[p], T = tt[p];
            double N[4];
            if (tri) {
                N[0] = 1 - S - T; N[1] = S; N[2] = T; N[3] = 0;
            } else {
                N[0] = 0.25 * (1 - S) * (1 - T); N[1] = 0.25 * (1 + S) * (1 - T);
                N[2] = 0.25 * (1 + S) * (1 + T); N[3] = 0.25 * (1 - S) * (1 + T);
            }
            double X[3] = {0, 0, 0};
            for (int k = 0; k < (tri ? 3 : 4); ++k) {
                const int node = topo.ifanod[t][f][k + 1];
                for (int d = 0; d < 3; ++d) X[d] += N[k] * kNodes[t][node - 1][d];
            }
            const int at = p + ndim * f;
            EXPECT_NEAR(x[at], X[0], 1e-15) << "face " << f + 1 << " point " << p + 1;
            EXPECT_NEAR(y[at], X[1], 1e-15) << "face " << f + 1 << " point " << p + 1;
            EXPECT_NEAR(z[at], X[2], 1e-15) << "face " << f + 1 << " point " << p + 1;
            EXPECT_NEAR(w[at], wr[p], 1e-15);
            sum += w[at];
        }
        // Weights are the face rule's (no surface Jacobian): 4 on quadrilaterals, 1/2 on triangles.
        EXPECT_NEAR(sum, tri ? 0.5 : 4.0, 1e-14) << "face " << f + 1;
    }
}

std::vector<FaceCase> allFaceCases() {
    std::vector<FaceCase> v;
    for (int type = 1; type <= 5; ++type)
        for (int layout = 1; layout <= 2; ++layout) {
            if (layout == 2 && (type == 2 || type == 5)) continue;
            for (int order = 1; order <= 5; ++order) v.push_back({type, layout, order});
        }
    return v;
}

INSTANTIATE_TEST_SUITE_P(Gauss3b, FacePoints, testing::ValuesIn(allFaceCases()),
                         [](const testing::TestParamInfo<FaceCase>& info) {
                             return "type" + std::to_string(info.param.type) + "_layout" +
                                    std::to_string(info.param.layout) + "_order" +
                                    std::to_string(info.param.order);
                         });

// The listed constants of the prism's mid-plane line points.
TEST(Gauss3b, PrismMidPlaneLinePoints) {
    const int ndim = 7, nface = 5, layout = 2, type = 3;
    double x[35], y[35], z[35], w[35];
    int npf[5] = {0}, ierr = -1;
    gauss3b(x, y, z, w, ndim, npf, layout, 3, nface, type, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(npf[0], 2);
    EXPECT_NEAR(x[0], 0.7886751345948129, 1e-16);
    EXPECT_NEAR(x[1], 0.21132486540518713, 1e-16);
    EXPECT_EQ(w[0], 2.0);
    gauss3b(x, y, z, w, ndim, npf, layout, 5, nface, type, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(npf[2], 3);
    // Face 3: ((1 + r)/2, 0, 0), in column 3.
    EXPECT_NEAR(x[14], 0.1127016653792583, 1e-16);
    EXPECT_NEAR(x[15], 0.5, 1e-16);
    EXPECT_NEAR(x[16], 0.8872983346207417, 1e-16);
    EXPECT_NEAR(w[14], 10.0 / 9.0, 1e-15);
    EXPECT_NEAR(w[15], 16.0 / 9.0, 1e-15);
    gauss3b(x, y, z, w, ndim, npf, layout, 1, nface, type, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(w[0], 4.0);
    EXPECT_EQ(x[0], 0.5);
    EXPECT_EQ(y[0], 0.5);
}

}  // namespace
