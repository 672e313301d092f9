// Topology tables and the precomputed tables of the set-up.
#include "elembasis.h"
#include "elembasis_internal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The topology and the precomputed tables are shared state that elemlib_init(), elemprep(),
// fillTopology() and elembas() rewrite in place. Initialising before each test therefore gives it
// the default tables whatever ran before, and a test may spoil them freely.
class Setup : public testing::Test {
protected:
    void SetUp() override { elemlib_init(); }
    // Tests that rebuild the tables differently put the default set-up back.
    void TearDown() override { elemlib_init(); }
};

TEST_F(Setup, TopologyCounts) {
    const ElemTopology& topo = elemlib_topology();
    // Array index t is the element type minus one: 8-node hexahedron, tetrahedron, prism, 20-node
    // hexahedron, pyramid. Error messages and the calls that take a type use the one-based number,
    // hence the t + 1 in the failure texts.
    const int ndperl[5] = {8, 4, 6, 20, 5}, nfaces[5] = {6, 4, 5, 6, 5}, nedges[5] = {12, 6, 9, 12, 8};
    for (int t = 0; t < 5; ++t) {
        EXPECT_EQ(topo.ndperl[t], ndperl[t]);
        EXPECT_EQ(topo.nfaces[t], nfaces[t]);
        EXPECT_EQ(topo.nedges[t], nedges[t]);
    }
    EXPECT_EQ(topo.ndperf[0], 4);
    EXPECT_EQ(topo.ndperf[1], 3);
    EXPECT_EQ(topo.ndperf[2], 8);
    // The values in ifatyp are one-based face types while ndperf is indexed from zero, so a face
    // of type 2 has ndperf[1] = 3 nodes. The prism's fourth face is a triangle, the pyramid's
    // first a quadrilateral, and the 20-node hexahedron's sixth has eight nodes.
    EXPECT_EQ(topo.ifatyp[2][3], 2);
    EXPECT_EQ(topo.ifatyp[4][0], 1);
    EXPECT_EQ(topo.ifatyp[3][5], 3);
    EXPECT_EQ(topo.iednod[4][5][0], 2);
    EXPECT_EQ(topo.iednod[4][5][1], 3);
    EXPECT_EQ(topo.iednod[2][8][0], 5);
    EXPECT_EQ(topo.iednod[2][8][1], 6);
}

TEST_F(Setup, FaceRowsCloseTheirCycle) {
    const ElemTopology& topo = elemlib_topology();
    // Slots 1 to n hold the face's cycle, slot 0 repeats its last node and slot n + 1 its first,
    // so both neighbours of any entry can be read without wrapping. With n = 4 the cycle is 1, 4,
    // 3, 2, framed by 2 and 1, and the rest is zero. The eight-node row lists corners 1, 4, 3, 2,
    // then midside nodes 12, 11, 10, 9, and fills all ten slots.
    const int hexRow[10] = {2, 1, 4, 3, 2, 1, 0, 0, 0, 0};
    const int hex20Row[10] = {9, 1, 4, 3, 2, 12, 11, 10, 9, 1};
    for (int s = 0; s < 10; ++s) {
        EXPECT_EQ(topo.ifanod[0][0][s], hexRow[s]);
        EXPECT_EQ(topo.ifanod[3][0][s], hex20Row[s]);
    }
    for (int t = 0; t < 5; ++t)
        for (int f = 0; f < topo.nfaces[t]; ++f) {
            const int* row = topo.ifanod[t][f];
            const int n = topo.ndperf[topo.ifatyp[t][f] - 1];
            EXPECT_EQ(row[0], row[n]);
            EXPECT_EQ(row[n + 1], row[1]);
            // Zero is never a node number, so it marks unused slots. For an eight-node face the
            // loop starts at 10 and checks nothing, as the row is full.
            for (int s = n + 2; s < 10; ++s) EXPECT_EQ(row[s], 0) << "type " << t + 1 << " face " << f + 1;
            for (int k = 1; k <= n; ++k) {
                EXPECT_GE(row[k], 1);
                EXPECT_LE(row[k], topo.ndperl[t]);
            }
        }
}

// Every edge of the corner topology is a side of exactly two faces.
TEST_F(Setup, EdgesBorderTwoFaces) {
    const ElemTopology& topo = elemlib_topology();
    for (int t = 0; t < 5; ++t)
        for (int e = 0; e < topo.nedges[t]; ++e) {
            const int a = topo.iednod[t][e][0], b = topo.iednod[t][e][1];
            int count = 0;
            for (int f = 0; f < topo.nfaces[t]; ++f) {
                const int* row = topo.ifanod[t][f];
                // Only corners bound an edge here. On an eight-node face slots 5 to 8 hold midside
                // nodes, so the side after the fourth corner must close explicitly to row[1];
                // row[k + 1] would give a midside node instead.
                const int corners = topo.ifatyp[t][f] == 2 ? 3 : 4;
                for (int k = 1; k <= corners; ++k) {
                    const int next = k == corners ? row[1] : row[k + 1];
                    // Either direction counts, because the two faces sharing an edge may run along
                    // it in opposite senses.
                    if ((row[k] == a && next == b) || (row[k] == b && next == a)) ++count;
                }
            }
            EXPECT_EQ(count, 2) << "type " << t + 1 << " edge " << e + 1;
        }
}

TEST_F(Setup, CountsAndReferenceMeasures) {
    const ElemTables& tb = elemlib_tables();
    const int npvol[5] = {8, 5, 8, 8, 6};
    // A one-point rule's weight is the measure of the reference element: 2 x 2 x 2 = 8 for the
    // hexahedra, 1/6 for the tetrahedron, 1/2 x 2 = 1 for the prism, and 4 x 1 / 3 for the pyramid
    // of height 1 over a 2 x 2 base. The weights of the full rule must add up to the same value.
    const double wcen[5] = {8.0, 1.0 / 6.0, 1.0, 8.0, 4.0 / 3.0};
    const ElemTopology& topo = elemlib_topology();
    for (int t = 0; t < 5; ++t) {
        EXPECT_EQ(tb.npvol[t], npvol[t]);
        EXPECT_NEAR(tb.wcen[t], wcen[t], 1e-15);
        double sum = 0.0;
        for (int p = 0; p < tb.npvol[t]; ++p) sum += tb.wvol[t][p];
        EXPECT_NEAR(sum, wcen[t], 1e-14);
        // Rows are sized for ELEMLIB_MAXPV points, and the slots past the type's own count must
        // stay zero.
        for (int p = tb.npvol[t]; p < ELEMLIB_MAXPV; ++p) EXPECT_EQ(tb.wvol[t][p], 0.0);
        for (int f = 0; f < topo.nfaces[t]; ++f) {
            const bool tri = topo.ifatyp[t][f] == 2;
            EXPECT_EQ(tb.npface[t][f], 4);
            EXPECT_EQ(tb.wfcen[t][f], tri ? 0.5 : 4.0);
            double fs = 0.0;
            for (int p = 0; p < 4; ++p) fs += tb.wface[t][f][p];
            EXPECT_NEAR(fs, tri ? 0.5 : 4.0, 1e-15);
        }
    }
    // These tables are indexed by face type rather than by element and face; index 1 is the
    // triangle, with area 1/2.
    for (int ft = 0; ft < 3; ++ft) {
        EXPECT_EQ(tb.npftyp[ft], 4);
        EXPECT_EQ(tb.w2dc[ft], ft == 1 ? 0.5 : 4.0);
    }
}

// Stored shape functions sum to one at every stored point, and an element's
// functions of the nodes off a face vanish at that face's points.
TEST_F(Setup, StoredShapeFunctions) {
    const ElemTables& tb = elemlib_tables();
    const ElemTopology& topo = elemlib_topology();
    for (int t = 0; t < 5; ++t) {
        const int n = topo.ndperl[t];
        double c = 0.0;
        for (int k = 0; k < n; ++k) c += tb.shcen[t][k];
        EXPECT_NEAR(c, 1.0, 1e-15);
        for (int p = 0; p < tb.npvol[t]; ++p) {
            double s = 0.0;
            // Values are packed with the type's own node count as stride, so point p of the prism
            // starts at 6 p, not at a multiple of ELEMLIB_MAXND.
            for (int k = 0; k < n; ++k) s += tb.shvol[t][k + n * p];
            EXPECT_NEAR(s, 1.0, 1e-14) << "type " << t + 1 << " point " << p + 1;
        }
        for (int f = 0; f < topo.nfaces[t]; ++f) {
            const int nf = topo.ndperf[topo.ifatyp[t][f] - 1];
            // Indexed by one-based node number, hence the extra element and the k + 1 below. It is
            // filled from slots 1 to nf only, the cycle without its repeated ends.
            bool onFace[ELEMLIB_MAXND + 1] = {false};
            for (int k = 1; k <= nf; ++k) onFace[topo.ifanod[t][f][k]] = true;
            for (int p = 0; p < tb.npface[t][f]; ++p) {
                double s = 0.0;
                for (int k = 0; k < n; ++k) {
                    const double v = tb.shface[t][f][k + n * p];
                    if (onFace[k + 1]) s += v;
                    else EXPECT_NEAR(v, 0.0, 1e-15) << "type " << t + 1 << " face " << f + 1;
                }
                EXPECT_NEAR(s, 1.0, 1e-14);
            }
            double sc = 0.0;
            for (int k = 0; k < n; ++k) sc += tb.shfcen[t][f][k];
            EXPECT_NEAR(sc, 1.0, 1e-15);
        }
    }
    for (int ft = 0; ft < 3; ++ft) {
        const int n = topo.ndperf[ft];
        for (int p = 0; p < tb.npftyp[ft]; ++p) {
            double s = 0.0;
            for (int k = 0; k < 8; ++k) {
                // Unlike the element tables, sh2d has a fixed stride of 8 for all face types, so a
                // triangle uses 3 slots per point and leaves 5 at zero.
                if (k < n) s += tb.sh2d[ft][k + 8 * p];
                else EXPECT_EQ(tb.sh2d[ft][k + 8 * p], 0.0);
            }
            EXPECT_NEAR(s, 1.0, 1e-15);
        }
    }
}

// The stored derivatives are shape3d's at the stored rule's points.
TEST_F(Setup, StoredDerivativesMatchShape3d) {
    const ElemTables& tb = elemlib_tables();
    for (int t = 1; t <= 5; ++t) {
        // Room for 27 points; with at most 20 nodes that makes 540 values and 1620 derivatives.
        double x[27], y[27], z[27], w[27];
        int npts = 0, ierr = 0;
        gauss3d(x, y, z, w, 27, npts, 3, t, 1, ierr);
        ASSERT_EQ(ierr, 0);
        const int n = elemlib_topology().ndperl[t - 1];
        double N[540], dN[1620];
        shape3d(N, dN, x, y, z, n, npts, t, ierr);
        ASSERT_EQ(ierr, 0);
        // A bytewise comparison demands identical bits and the same packing, three derivatives per
        // node and n nodes per point, with no tolerance for rounding.
        EXPECT_EQ(std::memcmp(dN, tb.dshvol[t - 1], sizeof(double) * 3 * n * npts), 0);
        EXPECT_EQ(std::memcmp(N, tb.shvol[t - 1], sizeof(double) * n * npts), 0);
    }
}

// A second set-up rebuilds exactly the same tables.
TEST_F(Setup, RepeatedInitIsIdempotent) {
    // Copies are needed because the accessors return references to the live tables; a kept
    // reference would compare the rebuilt data with itself.
    auto before = std::make_unique<ElemTables>(elemlib_tables());
    const ElemTopology topoBefore = elemlib_topology();
    elemlib_init();
    elemlib_init();
    EXPECT_EQ(std::memcmp(before.get(), &elemlib_tables(), sizeof(ElemTables)), 0);
    EXPECT_EQ(std::memcmp(&topoBefore, &elemlib_topology(), sizeof(ElemTopology)), 0);
}

// Tells whether all tables kept per element type are zero for the zero-based type t. Whole rows
// are tested byte by byte, including slots past the point count, so even a negative zero would
// count as filled. Tables indexed by face type are not covered.
bool typeTablesZero(const ElemTables& tb, int t) {
    auto zero = [](const void* p, std::size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i)
            if (b[i]) return false;
        return true;
    };
    return zero(&tb.npvol[t], sizeof tb.npvol[t]) && zero(tb.wvol[t], sizeof tb.wvol[t]) &&
           zero(tb.shvol[t], sizeof tb.shvol[t]) && zero(tb.dshvol[t], sizeof tb.dshvol[t]) &&
           zero(&tb.wcen[t], sizeof tb.wcen[t]) && zero(tb.shcen[t], sizeof tb.shcen[t]) &&
           zero(tb.dshcen[t], sizeof tb.dshcen[t]) && zero(tb.npface[t], sizeof tb.npface[t]) &&
           zero(tb.wface[t], sizeof tb.wface[t]) && zero(tb.shface[t], sizeof tb.shface[t]) &&
           zero(tb.dshface[t], sizeof tb.dshface[t]) && zero(tb.wfcen[t], sizeof tb.wfcen[t]) &&
           zero(tb.shfcen[t], sizeof tb.shfcen[t]) && zero(tb.dshfcen[t], sizeof tb.dshfcen[t]);
}

TEST_F(Setup, LayoutTwoLeavesTetrahedronAndPyramidZero) {
    int ierr = -1;
    elemprep(3, 2, ierr);
    ASSERT_EQ(ierr, 0);
    const ElemTables& tb = elemlib_tables();
    EXPECT_TRUE(typeTablesZero(tb, 1));
    EXPECT_TRUE(typeTablesZero(tb, 4));
    // Hexahedra and prisms take their mid-plane rules: 4 and 4 points.
    EXPECT_EQ(tb.npvol[0], 4);
    EXPECT_EQ(tb.npvol[2], 4);
    // The prism's first face is a quadrilateral, as its centre weight of 4 shows, and drops to 2
    // points in this layout; its triangular fourth face keeps 4.
    EXPECT_EQ(tb.npface[2][0], 2);
    EXPECT_EQ(tb.npface[2][3], 4);
    EXPECT_EQ(tb.wfcen[2][0], 4.0);
}

TEST_F(Setup, UnsupportedOrderStopsAfterTheFirstOnePointTables) {
    int ierr = -1;
    testing::internal::CaptureStdout();
    elemprep(6, 1, ierr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ierr, 1000);
    EXPECT_EQ(out, "gauss3d - type  1 layout  1 ord. int.  6\n");
    const ElemTables& tb = elemlib_tables();
    // The one-point tables of type 1 are complete, with each of the 8 functions worth 1/8 at the
    // centre, but the volume rule was refused. SetUp() had filled everything, so the zeros below
    // also show that elemprep() clears old contents before it fills.
    EXPECT_EQ(tb.wcen[0], 8.0);
    EXPECT_EQ(tb.shcen[0][0], 0.125);
    EXPECT_EQ(tb.wfcen[0][5], 4.0);
    EXPECT_EQ(tb.wvol[0][0], 0.0);
    for (int t = 1; t < 5; ++t) EXPECT_TRUE(typeTablesZero(tb, t)) << "type " << t + 1;
    EXPECT_EQ(tb.npftyp[0], 0);
}

// The fill checks of the topology, fed with tables that fail them.
TEST_F(Setup, TopologyChecksComposeLibmsg) {
    elemlib::ElementDef defs[5];
    // The definitions are copied so that one entry can be altered; face type 4 lies just past the
    // three available. The message reports one-based numbers, so defs[2].faces[1] appears as
    // element type 3, face 2.
    std::memcpy(defs, elemlib::kElementDefs, sizeof defs);
    defs[2].faces[1].type = 4;
    int ierr = 0;
    testing::internal::CaptureStdout();
    elemlib::fillTopology(defs, elemlib::kFaceTypeNodes, ierr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(ierr, 2);
    EXPECT_STREQ(libmsg(), "elembas - face type not available: no.  2 el. type  3 face type  4 types available  3");
    // Types 1 and 2 were filled before the failure.
    EXPECT_EQ(elemlib_topology().nfaces[1], 4);

    // A face row has ten slots, two of them taken by the repeated ends, which leaves room for 8
    // nodes; 9 is the first count that fails.
    const int tooMany[3] = {9, 3, 8};
    ierr = 0;
    elemlib::fillTopology(elemlib::kElementDefs, tooMany, ierr);
    EXPECT_EQ(ierr, 2);
    EXPECT_STREQ(libmsg(), "elembas - no room for face no.  1 el. tp  1 face tp  1 nd/face  9 max. nd/face  8");

    // The real tables pass and leave the flag alone.
    ierr = 7;
    elembas(ierr);
    EXPECT_EQ(ierr, 7);
}

}  // namespace
