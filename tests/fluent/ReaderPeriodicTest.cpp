// Periodic rotation geometry, and the periodicity that the reader detects
// from the shadow faces of a case.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "FLUENTReader.h"
#include "MixedMesh.h"
#include "PeriodicRotation.h"
#include "ReaderTestSupport.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<double> turned(const std::vector<double>& points, double angle) {
    std::vector<double> out(points);
    for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
        out[i] = std::cos(angle) * points[i] - std::sin(angle) * points[i + 1];
        out[i + 1] = std::sin(angle) * points[i] + std::cos(angle) * points[i + 1];
    }
    return out;
}

TEST(PeriodicRotation, TrianglesTurnedAboutZ) {
    // A triangle in the plane y = 0 (which holds the z axis), and it turned by 30 degrees.
    const std::vector<double> a = {1, 0, 0, 2, 0, 0, 1, 0, 1};
    const std::vector<double> b = turned(a, kPi / 6);
    double point[3], axis[3], angle = 0;
    EXPECT_NEAR(periodicRotationFromFaces(&a[0], &a[3], &a[6], &b[0], &b[3], &b[6], point, axis, &angle), kPi / 6, 1e-12);
    EXPECT_NEAR(std::fabs(axis[2]), 1.0, 1e-12);
    EXPECT_NEAR(axis[0], 0.0, 1e-12);
    for (double v : point) EXPECT_NEAR(v, 0.0, 1e-12);
    // The shadow listed the other way round gives the same angle.
    EXPECT_NEAR(periodicRotationFromFaces(&a[0], &a[3], &a[6], &b[6], &b[3], &b[0], point, axis, &angle), kPi / 6, 1e-12);
    // Parallel planes have no axis.
    const std::vector<double> c = {1, 1, 0, 2, 1, 0, 1, 1, 1};
    periodicRotationFromFaces(&a[0], &a[3], &a[6], &c[0], &c[3], &c[6], point, axis, &angle);
    EXPECT_FALSE(std::isfinite(axis[0]) && std::isfinite(axis[1]) && std::isfinite(axis[2]));
}

TEST(PeriodicRotation, NodeMatching) {
    const std::vector<double> quad = {1, 0, 0, 2, 0, 0, 2, 0, 1, 1, 0, 1};
    std::int32_t match[4];
    // Angle 0: each node onto itself, whatever the shadow's order.
    const std::vector<double> shuffled = {2, 0, 1, 1, 0, 0, 1, 0, 1, 2, 0, 0};
    ASSERT_TRUE(matchRotatedNodes(0, 4, quad.data(), shuffled.data(), match, 0.0));
    EXPECT_EQ(std::vector<int>(match, match + 4), (std::vector<int>{1, 3, 0, 2}));
    // A quarter turn about z.
    const std::vector<double> quarter = turned(quad, kPi / 2);
    ASSERT_TRUE(matchRotatedNodes(0, 4, quad.data(), quarter.data(), match, kPi / 2));
    EXPECT_EQ(std::vector<int>(match, match + 4), (std::vector<int>{0, 1, 2, 3}));
    // About x the quarter turn sends two nodes to the same shadow node.
    EXPECT_FALSE(matchRotatedNodes(2, 4, quad.data(), quarter.data(), match, kPi / 2));
    EXPECT_TRUE(matchRotatedNodes(0, 0, nullptr, nullptr, match, 1.0));
}

// Two strips of quadrilaterals (zone 6, periodic; zone 7, its shadow) and the
// pairs that join them; read in mode 4 (no cells needed).
struct Strips {
    CaseParts parts;
    std::vector<double> first, second;  // node coordinates, 6 nodes each
};

Strips strips(const std::vector<double>& a, const std::vector<double>& b) {
    Strips s;
    s.first = a;
    s.second = b;
    for (const std::vector<double>* side : {&a, &b})
        for (std::size_t i = 0; i < side->size(); i += 3) s.parts.nodes.push_back({(*side)[i], (*side)[i + 1], (*side)[i + 2]});
    // Nodes 1-6 (a) and 7-12 (b): rows z = 0, 1, 2 of two nodes each.
    s.parts.faceZones.push_back({6, 12, {{{1, 2, 4, 3}}, {{3, 4, 6, 5}}}});
    s.parts.faceZones.push_back({7, 8, {{{7, 8, 10, 9}}, {{9, 10, 12, 11}}}});
    s.parts.shadows.push_back({6, 7, {{1, 3}, {2, 4}}});
    return s;
}

std::vector<double> stripAt(double x0) {
    return {x0, 1, 0, x0, 2, 0, x0, 1, 1, x0, 2, 1, x0, 1, 2, x0, 2, 2};
}

std::vector<double> radialStrip() { return {1, 0, 0, 2, 0, 0, 1, 0, 1, 2, 0, 1, 1, 0, 2, 2, 0, 2}; }

struct Detection {
    int status;
    std::string out;
};

Detection detect(FLUENTReader& r, const CaseParts& parts) {
    const std::string path = scratchPath("periodic.cas");
    std::ofstream(path, std::ios::binary) << caseText(parts);
    r.setVerbose(0);
    testing::internal::CaptureStdout();
    const int status = r.read(path.c_str(), 4);
    return {status, testing::internal::GetCapturedStdout()};
}

TEST(PeriodicityDetection, TranslationalPairOfZones) {
    FLUENTReader r;
    const Detection d = detect(r, strips(stripAt(0), stripAt(2)).parts);
    ASSERT_EQ(d.status, 0) << r.errorText();
    EXPECT_EQ(r.periodicity(), 1);
    EXPECT_EQ(r.periodicTranslation()[0], 2.0);
    EXPECT_EQ(r.periodicTranslation()[1], 0.0);
    EXPECT_EQ(r.periodicTranslation()[2], 0.0);
    EXPECT_NE(d.out.find("    FLUENTReader - Translation periodicity (2 0 0)\n"), std::string::npos) << d.out;
    EXPECT_NE(d.out.find("    FLUENTReader - 6 periodic nodes pairs\n"), std::string::npos);
    // Node i of the first strip (0-based) pairs with node i + 6.
    EXPECT_EQ(r.periodicNodes(), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(r.periodicPartners(), (std::vector<std::int32_t>{6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(r.shadowFacePairs().at({6, 7}), (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 2}, {1, 3}}));
    int count = 0;
    r.periodicPairCount(&count);
    EXPECT_EQ(count, 6);
}

struct SectorCase {
    const char* name;
    double turn;       // of the shadow strip
    double angle;      // expected periodicAngle
    bool reversed;
};

class SectorTest : public testing::TestWithParam<SectorCase> {};

TEST_P(SectorTest, FindsTheAxisAndAngle) {
    const SectorCase& c = GetParam();
    FLUENTReader r;
    const Detection d = detect(r, strips(radialStrip(), turned(radialStrip(), c.turn)).parts);
    ASSERT_EQ(d.status, 0) << r.errorText();
    EXPECT_EQ(r.periodicity(), 2) << d.out;
    EXPECT_NEAR(r.periodicAngle(), c.angle, 1e-7);
    EXPECT_NE(d.out.find("    FLUENTReader - Rotation periodicity, angle = 30 deg  ( 12 instances around axis)\n"),
              std::string::npos)
        << d.out;
    EXPECT_NE(d.out.find("    FLUENTReader - Periodicity rotation around axis 0 Z\n"), std::string::npos);
    EXPECT_EQ(d.out.find("Angle reversed") != std::string::npos, c.reversed);
    EXPECT_EQ(r.periodicNodes().size(), 6u);
    EXPECT_EQ(r.periodicPartners(), (std::vector<std::int32_t>{6, 7, 8, 9, 10, 11}));
}

INSTANTIATE_TEST_SUITE_P(ThirtyDegrees, SectorTest,
                         testing::Values(SectorCase{"forward", kPi / 6, 6.2831853 / 12, false},
                                         SectorCase{"backward", -kPi / 6, -6.2831853 / 12, true}),
                         [](const testing::TestParamInfo<SectorCase>& info) { return std::string(info.param.name); });

TEST(PeriodicityDetection, UndecidedAmbiguousAndBrokenPairs) {
    {
        // No pair at all: nothing to decide from.
        Strips s = strips(stripAt(0), stripAt(2));
        s.parts.shadows[0].pairs.clear();
        FLUENTReader r;
        const Detection d = detect(r, s.parts);
        EXPECT_NE(d.out.find("   *FLUENTReader - WARNING - Unable to autodetect periodicity\n"), std::string::npos);
        EXPECT_EQ(r.periodicity(), 0);
    }
    {
        // The same face paired twice with different shadow faces maps nodes twice.
        Strips s = strips(stripAt(0), stripAt(2));
        s.parts.shadows[0].pairs = {{1, 3}, {1, 4}};
        FLUENTReader r;
        const Detection d = detect(r, s.parts);
        EXPECT_NE(d.out.find("FLUENTReader - Periodicity ambiguity  "), std::string::npos) << d.out;
        EXPECT_FALSE(r.hasShadowFaces());
        EXPECT_TRUE(r.periodicNodes().empty());
    }
    {
        // A pair line of one number stops the shadow faces.
        Strips s = strips(stripAt(0), stripAt(2));
        s.parts.shadows.clear();
        s.parts.extra = "(18 (1 1 6 7)(\n1\n))\n";
        FLUENTReader r;
        const Detection d = detect(r, s.parts);
        EXPECT_EQ(d.status, 0);
        EXPECT_EQ(r.periodicity(), 0);
        EXPECT_TRUE(r.periodicNodes().empty());
        EXPECT_FALSE(r.errorText().empty());
    }
    {
        // A pair naming a face beyond the case is refused before any geometry.
        Strips s = strips(stripAt(0), stripAt(2));
        s.parts.shadows[0].pairs = {{1, 99}};
        FLUENTReader r;
        detect(r, s.parts);
        EXPECT_EQ(r.periodicity(), 0);
        EXPECT_NE(r.errorText().find("shadow face pair 1 99"), std::string::npos) << r.errorText();
    }
    {
        // Periodic zones without a shadow-face section.
        Strips s = strips(stripAt(0), stripAt(2));
        s.parts.shadows.clear();
        FLUENTReader r;
        const Detection d = detect(r, s.parts);
        EXPECT_NE(d.out.find("no associated shadow faces data section.  Disabling periodicity\n"), std::string::npos);
        EXPECT_FALSE(r.hasShadowFaces());
    }
}

TEST(PeriodicityDetection, BinaryShadowSectionsAreRead) {
    const Strips s = strips(stripAt(0), stripAt(2));
    for (int precision : {1, 2})
        for (bool big : {false, true}) {
            const std::string path = scratchPath("periodic-binary.cas");
            std::ofstream(path, std::ios::binary) << recodeBinary(caseText(s.parts), precision, big);
            FLUENTReader r;
            r.setVerbose(0);
            testing::internal::CaptureStdout();
            ASSERT_EQ(r.read(path.c_str(), 4), 0) << r.errorText();
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(r.periodicity(), 1);
            EXPECT_EQ(r.periodicPartners(), (std::vector<std::int32_t>{6, 7, 8, 9, 10, 11}));
        }
}

}  // namespace
