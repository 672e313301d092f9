// elemvol on affine and non-affine elements against closed-form volumes.
#include "elembasis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct VolumeCase {
    const char* name;
    int type;
    std::vector<std::vector<double>> nodes;  // in the element's local node order
    double vol, detmin;
};

// Gauss coordinate of the 2-point rule, and the highest point of the pyramid's
// order-3 rule; the smallest determinants of the non-affine elements sit there.
const double kA = 1.0 / std::sqrt(3.0);
const double kPyrTop = 0.5556325113572089;

std::vector<std::vector<double>> scaled(std::vector<std::vector<double>> v, double f) {
    for (auto& p : v)
        for (double& c : p) c *= f;
    return v;
}

const std::vector<std::vector<double>> kUnitCube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                    {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
const std::vector<std::vector<double>> kRefPrism = {{0, 0, -1}, {1, 0, -1}, {0, 1, -1},
                                                    {0, 0, 1},  {1, 0, 1},  {0, 1, 1}};

std::vector<std::vector<double>> unitCube20() {
    auto v = kUnitCube;
    const int mid[12][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 5}, {2, 6},
                            {3, 7}, {4, 8}, {5, 6}, {6, 7}, {7, 8}, {8, 5}};
    for (const auto& e : mid) {
        const auto& a = kUnitCube[e[0] - 1];
        const auto& b = kUnitCube[e[1] - 1];
        v.push_back({(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2});
    }
    return v;
}

std::vector<VolumeCase> volumeCases() {
    // Frusta with bottom half-side 1 and top half-side 1/2 over height 1: the
    // section's scale is r = 3/4 - zeta/4 and det J = r^2 / 2, smallest at zeta = +a.
    const double r = 0.75 - 0.25 * kA;
    const double frustumDet = r * r / 2;
    // Frustum volume h/3 (A1 + A2 + sqrt(A1 A2)).
    auto frustum = [](double a1, double a2) { return (a1 + a2 + std::sqrt(a1 * a2)) / 3.0; };
    // A general affine tetrahedron: volume det(e1, e2, e3) / 6.
    const double e[3][3] = {{1, 0, 0.3}, {0.2, 0.8, 0}, {0, 0.1, 0.75}};
    const double det = e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) -
                       e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
                       e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
    const std::vector<double> o = {1, 2, 3};
    auto at = [&](int k) {
        return std::vector<double>{o[0] + e[k][0], o[1] + e[k][1], o[2] + e[k][2]};
    };
    // Pyramid over the unit square with apex (0.3, 0.2, h): det = (h/2)(1 - zeta)^3.
    const double h = 1.5;
    return {
        {"unit_cube", 1, kUnitCube, 1.0, 0.125},
        {"mirrored_cube", 1,
         {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
         -1.0, -0.125},
        {"unit_cube_20", 4, unitCube20(), 1.0, 0.125},
        {"square_frustum_hexahedron", 1,
         {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0},
          {-0.5, -0.5, 1}, {0.5, -0.5, 1}, {0.5, 0.5, 1}, {-0.5, 0.5, 1}},
         frustum(4.0, 1.0), frustumDet},
        {"unit_tetrahedron", 2, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 1.0 / 6.0, 1.0},
        {"half_tetrahedron", 2, {{0, 0, 0}, {0.5, 0, 0}, {0, 0.5, 0}, {0, 0, 0.5}}, 1.0 / 48.0, 0.125},
        {"affine_tetrahedron", 2, {o, at(0), at(1), at(2)}, det / 6.0, det},
        {"right_prism", 3, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, 0.5, 0.5},
        {"mirrored_prism", 3, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 1}}, -0.5, -0.5},
        {"reference_prism", 3, kRefPrism, 1.0, 1.0},
        {"scaled_reference_prism", 3, scaled(kRefPrism, 10.0), 1000.0, 1.0},
        {"triangular_frustum_prism", 3,
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5, 0, 1}, {0, 0.5, 1}},
         frustum(0.5, 0.125), frustumDet},
        {"reference_pyramid", 5, {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}, 4.0 / 3.0,
         2.0 * std::pow(1.0 - kPyrTop, 3)},
        {"offset_apex_pyramid", 5, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.3, 0.2, h}}, h / 3.0,
         h / 2.0 * std::pow(1.0 - kPyrTop, 3)},
    };
}

void PrintTo(const VolumeCase& c, std::ostream* os) { *os << c.name; }

class ElementVolume : public testing::TestWithParam<VolumeCase> {
protected:
    static void SetUpTestSuite() { elemlib_init(); }
};

TEST_P(ElementVolume, MatchesClosedForm) {
    const VolumeCase& c = GetParam();
    // Store the nodes in reverse so the node numbers must be followed.
    const int n = static_cast<int>(c.nodes.size());
    std::vector<double> coords(3 * n);
    std::vector<int> nodes(n);
    for (int k = 0; k < n; ++k) {
        const int slot = n - 1 - k;
        for (int d = 0; d < 3; ++d) coords[3 * slot + d] = c.nodes[k][d];
        nodes[k] = slot + 1;
    }
    double detmin = -99.0, vol = -99.0;
    elemvol(coords.data(), n, nodes.data(), c.type, n, detmin, vol);
    EXPECT_NEAR(vol, c.vol, 1e-14 * std::fabs(c.vol));
    EXPECT_NEAR(detmin, c.detmin, 1e-14 * std::fabs(c.detmin));
}

INSTANTIATE_TEST_SUITE_P(Elemvol, ElementVolume, testing::ValuesIn(volumeCases()),
                         [](const testing::TestParamInfo<VolumeCase>& info) { return info.param.name; });

// The pyramid's volume is exact to the last bits, as the rule integrates 2 (1 - zeta)^3.
TEST(Elemvol, ReferencePyramidVolumeToRounding) {
    elemlib_init();
    const double coords[15] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0, 0, 0, 1};
    const int nodes[5] = {1, 2, 3, 4, 5};
    double detmin = 0, vol = 0;
    elemvol(coords, 5, nodes, 5, 5, detmin, vol);
    EXPECT_NEAR(vol, 4.0 / 3.0, 1e-15);
}

// A type outside the tables or a node count the tables are not laid out for
// reads nothing and gives the empty-rule result.
TEST(Elemvol, UnsupportedArgumentsGiveEmptyResult) {
    elemlib_init();
    const double coords[24] = {0};
    const int nodes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const int cases[4][2] = {{0, 8}, {6, 8}, {3, 8}, {1, 6}};
    for (const auto& c : cases) {
        double detmin = -1, vol = -1;
        elemvol(coords, 8, nodes, c[0], c[1], detmin, vol);
        EXPECT_EQ(detmin, 1.0);
        EXPECT_EQ(vol, 0.0);
    }
}

}  // namespace
