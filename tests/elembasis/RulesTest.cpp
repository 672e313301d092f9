// Gauss rules: counts, weight sums and the degree each rule integrates exactly.
#include "ReferenceIntegrals.h"
#include "elembasis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

using reftest::RulePoint;

namespace {

struct VolumeRuleCase {
    int type, layout, order;
    int count;
    int degree;      // total degree integrated exactly
    double tol;      // relative to the reference volume
};

std::string volumeName(const testing::TestParamInfo<VolumeRuleCase>& info) {
    const VolumeRuleCase& c = info.param;
    return "type" + std::to_string(c.type) + "_layout" + std::to_string(c.layout) + "_order" +
           std::to_string(c.order);
}

double referenceVolume(int type) {
    const double v[5] = {8.0, 1.0 / 6.0, 1.0, 8.0, 4.0 / 3.0};
    return v[type - 1];
}

reftest::Monomial3 exactVolume(int type) {
    switch (type) {
        case 2: return reftest::tetraMonomial;
        case 3: return [](int a, int b, int c) { return reftest::triangleMonomial(a, b) * reftest::lineMonomial(c); };
        case 5: return reftest::pyramidMonomial;
        default:
            return [](int a, int b, int c) {
                return reftest::lineMonomial(a) * reftest::lineMonomial(b) * reftest::lineMonomial(c);
            };
    }
}

std::vector<RulePoint> volumeRule(const VolumeRuleCase& c, int& ierr) {
    double x[27], y[27], z[27], w[27];
    int npts = -1;
    const int ndim = 27;
    gauss3d(x, y, z, w, ndim, npts, c.order, c.type, c.layout, ierr);
    std::vector<RulePoint> pts;
    for (int p = 0; p < npts && ierr == 0; ++p) pts.push_back({x[p], y[p], z[p], w[p]});
    return pts;
}

void PrintTo(const VolumeRuleCase& c, std::ostream* os) {
    *os << "type " << c.type << " layout " << c.layout << " order " << c.order;
}

class VolumeRule : public testing::TestWithParam<VolumeRuleCase> {};

TEST_P(VolumeRule, CountWeightsAndExactness) {
    const VolumeRuleCase& c = GetParam();
    int ierr = -1;
    const std::vector<RulePoint> pts = volumeRule(c, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(static_cast<int>(pts.size()), c.count);

    double sum = 0.0;
    for (const RulePoint& p : pts) sum += p.w;
    const double vol = referenceVolume(c.type);
    EXPECT_NEAR(sum, vol, c.tol * vol);

    // Layout 2 collapses zeta onto the mid-plane: exact only for functions linear in zeta.
    const int maxZ = c.layout == 2 ? 1 : 99;
    EXPECT_EQ(reftest::exactDegree(pts, exactVolume(c.type), vol, c.tol, 9, maxZ), c.degree);
}

// The tetrahedron rules of orders 2, 4 and 5 hold single-precision coordinates,
// so they are exact only to about 1e-8. The pyramid rules of orders 4 and 5 are
// exact to degree 3 only (see PyramidRules below).
const VolumeRuleCase kVolumeCases[] = {
    {1, 1, 1, 1, 1, 1e-14},  {1, 1, 2, 8, 3, 1e-14},  {1, 1, 3, 8, 3, 1e-14},
    {1, 1, 4, 27, 5, 1e-14}, {1, 1, 5, 27, 5, 1e-14}, {4, 1, 3, 8, 3, 1e-14},
    {4, 1, 5, 27, 5, 1e-14}, {1, 2, 1, 1, 1, 1e-14},  {1, 2, 2, 4, 3, 1e-14},
    {1, 2, 3, 4, 3, 1e-14},  {1, 2, 4, 9, 5, 1e-14},  {1, 2, 5, 9, 5, 1e-14},
    {4, 2, 4, 9, 5, 1e-14},
    {2, 1, 1, 1, 1, 1e-14},  {2, 1, 2, 4, 2, 1e-7},   {2, 1, 3, 5, 3, 1e-14},
    {2, 1, 4, 16, 4, 1e-7},  {2, 1, 5, 17, 5, 1e-7},
    {3, 1, 1, 1, 1, 1e-14},  {3, 1, 2, 6, 2, 1e-14},  {3, 1, 3, 8, 3, 1e-14},
    {3, 1, 4, 21, 5, 1e-13}, {3, 1, 5, 21, 5, 1e-13}, {3, 2, 1, 1, 1, 1e-14},
    {3, 2, 2, 3, 2, 1e-14},  {3, 2, 3, 4, 3, 1e-14},  {3, 2, 4, 7, 5, 1e-13},
    {3, 2, 5, 7, 5, 1e-13},
    {5, 1, 1, 1, 1, 1e-14},  {5, 1, 2, 5, 2, 1e-14},  {5, 1, 3, 6, 3, 1e-14},
    {5, 1, 4, 11, 3, 1e-14}, {5, 1, 5, 15, 3, 1e-14},
};
INSTANTIATE_TEST_SUITE_P(Gauss3d, VolumeRule, testing::ValuesIn(kVolumeCases), volumeName);

// Orders 2 and 3, and orders 4 and 5, give the same hexahedron and quadrilateral rules.
TEST(Gauss3d, PairedOrdersGiveSameRule) {
    for (int type : {1, 4})
        for (int layout : {1, 2})
            for (int order : {2, 4}) {
                int e1 = -1, e2 = -1;
                const auto a = volumeRule({type, layout, order, 0, 0, 0}, e1);
                const auto b = volumeRule({type, layout, order + 1, 0, 0, 0}, e2);
                ASSERT_EQ(a.size(), b.size());
                for (std::size_t p = 0; p < a.size(); ++p) {
                    EXPECT_EQ(a[p].x, b[p].x);
                    EXPECT_EQ(a[p].y, b[p].y);
                    EXPECT_EQ(a[p].z, b[p].z);
                    EXPECT_EQ(a[p].w, b[p].w);
                }
            }
}

// Point orders that callers rely on through the stored tables.
TEST(Gauss3d, PointOrder) {
    const double a = 0.5773502691896257;
    int ierr = -1;
    auto hex = volumeRule({1, 1, 3, 0, 0, 0}, ierr);
    const double expect[8][3] = {{-a, -a, -a}, {-a, a, -a}, {a, a, -a}, {a, -a, -a},
                                 {-a, -a, a},  {-a, a, a},  {a, a, a},  {a, -a, a}};
    ASSERT_EQ(hex.size(), 8u);
    for (int p = 0; p < 8; ++p) {
        EXPECT_EQ(hex[p].x, expect[p][0]);
        EXPECT_EQ(hex[p].y, expect[p][1]);
        EXPECT_EQ(hex[p].z, expect[p][2]);
    }
    // 27 points: zeta slowest, then xi, eta fastest.
    auto hex27 = volumeRule({1, 1, 5, 0, 0, 0}, ierr);
    ASSERT_EQ(hex27.size(), 27u);
    EXPECT_LT(hex27[0].y, hex27[1].y);
    EXPECT_EQ(hex27[0].x, hex27[1].x);
    EXPECT_LT(hex27[0].x, hex27[3].x);
    EXPECT_EQ(hex27[0].z, hex27[8].z);
    EXPECT_LT(hex27[8].z, hex27[9].z);
    EXPECT_NEAR(hex27[13].w, 512.0 / 729.0, 1e-15);
    // Prism: line point outer, triangle point inner; order 3 has two negative weights.
    auto prism = volumeRule({3, 1, 3, 0, 0, 0}, ierr);
    ASSERT_EQ(prism.size(), 8u);
    EXPECT_EQ(prism[0].z, -a);
    EXPECT_EQ(prism[4].z, a);
    EXPECT_EQ(prism[0].w, -0.28125);
    EXPECT_EQ(prism[4].w, -0.28125);
    EXPECT_DOUBLE_EQ(prism[0].x, 1.0 / 3.0);
    // Prism layout 2: the triangle rule at zeta 0 with doubled weights.
    auto mid = volumeRule({3, 2, 3, 0, 0, 0}, ierr);
    ASSERT_EQ(mid.size(), 4u);
    EXPECT_EQ(mid[0].w, -0.5625);
    for (const RulePoint& p : mid) EXPECT_EQ(p.z, 0.0);
    // Hexahedron layout 2: xi outer, eta inner, weight 2.
    auto flat = volumeRule({1, 2, 3, 0, 0, 0}, ierr);
    ASSERT_EQ(flat.size(), 4u);
    EXPECT_EQ(flat[0].x, -a);
    EXPECT_EQ(flat[0].y, -a);
    EXPECT_EQ(flat[1].x, -a);
    EXPECT_EQ(flat[1].y, a);
    EXPECT_EQ(flat[0].w, 2.0);
    // Pyramid order 3 holds the point whose determinant elemvol reports.
    auto pyr = volumeRule({5, 1, 3, 0, 0, 0}, ierr);
    ASSERT_EQ(pyr.size(), 6u);
    EXPECT_EQ(pyr[4].z, 0.5556325113572089);
}

// The pyramid rules of orders 4 and 5 miss exactly the monomials of degree 4 in
// the base plane (xi^4, xi^2 eta^2, eta^4); leaving those out, order 4 is exact to
// degree 4 and order 5 to degree 5.
TEST(PyramidRules, ExactExceptBasePlaneQuartics) {
    const double vol = 4.0 / 3.0;
    for (int order : {4, 5}) {
        int ierr = -1;
        const auto pts = volumeRule({5, 1, order, 0, 0, 0}, ierr);
        ASSERT_EQ(ierr, 0);
        EXPECT_EQ(reftest::exactDegree(pts, reftest::pyramidMonomial, vol, 1e-14, 9, 99, 3), order)
            << "order " << order;
        // And the base-plane quartic really is missed, by far more than rounding.
        double q = 0.0;
        for (const RulePoint& p : pts) q += p.w * std::pow(p.x, 4);
        EXPECT_GT(std::fabs(q - reftest::pyramidMonomial(4, 0, 0)), 1e-3) << "order " << order;
    }
}

struct FaceRuleCase {
    int facetype, order, count, degree;
};

void PrintTo(const FaceRuleCase& c, std::ostream* os) {
    *os << "face type " << c.facetype << " order " << c.order;
}

class FaceRule : public testing::TestWithParam<FaceRuleCase> {};

TEST_P(FaceRule, CountWeightsAndExactness) {
    const FaceRuleCase& c = GetParam();
    double s[9], t[9], w[9];
    int npts = -1, ierr = -1;
    const int ndim = 9;
    gauss2d(s, t, w, ndim, npts, c.order, c.facetype, ierr);
    ASSERT_EQ(ierr, 0);
    ASSERT_EQ(npts, c.count);
    std::vector<RulePoint> pts;
    double sum = 0.0;
    for (int p = 0; p < npts; ++p) {
        pts.push_back({s[p], t[p], 0.0, w[p]});
        sum += w[p];
    }
    const bool tri = c.facetype == 2;
    const double area = tri ? 0.5 : 4.0;
    EXPECT_NEAR(sum, area, 1e-14 * area);
    reftest::Monomial3 exact = [tri](int a, int b, int) {
        return tri ? reftest::triangleMonomial(a, b) : reftest::lineMonomial(a) * reftest::lineMonomial(b);
    };
    // The degree-5 triangle constants have 15 digits.
    EXPECT_EQ(reftest::exactDegree(pts, exact, area, 1e-13, 9, 0), c.degree);
}

const FaceRuleCase kFaceCases[] = {
    {1, 1, 1, 1}, {1, 2, 4, 3}, {1, 3, 4, 3}, {1, 4, 9, 5}, {1, 5, 9, 5},
    {3, 1, 1, 1}, {3, 3, 4, 3}, {3, 5, 9, 5},
    {2, 1, 1, 1}, {2, 2, 3, 2}, {2, 3, 4, 3}, {2, 4, 7, 5}, {2, 5, 7, 5},
};
INSTANTIATE_TEST_SUITE_P(Gauss2d, FaceRule, testing::ValuesIn(kFaceCases),
                         [](const testing::TestParamInfo<FaceRuleCase>& info) {
                             return "facetype" + std::to_string(info.param.facetype) + "_order" +
                                    std::to_string(info.param.order);
                         });

}  // namespace
