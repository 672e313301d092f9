/*
 * These tests feed small generated meshes to FLUENTWriter and check its in-memory tables: faces,
 * cells, zones, periodic pairs, face areas and the byte order of its words. A mesh counts its
 * nodes from 0, while face and cell records, and the keys built from them, count from 1. Zones are
 * assigned face by face through keys, and the periodic pairing is computed only after the zones of
 * both sides are set. Face expectations come from a brute-force reference or from boxes small
 * enough to count by hand. Two things are static in the writer and so outlive a single test: the
 * count of missed faces and the target byte order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "FLUENTWriter.h"
#include "FluentCellTypes.h"
#include "MixedMesh.h"

namespace {

// Unique faces by brute force: first appearance in cell order, owner the first
// cell, partner the last other cell.
struct RefFace {
    // One-based ids in the order the owning cell lists them, so a comparison also checks the
    // orientation of the row.
    std::vector<int> nodes;
    // One-based cell numbers; cell0 stays 0 while only one cell has the face.
    int cell1 = 0, cell0 = 0;
};

// Two cells list a shared face in different node orders, so faces are matched by their sorted ids.
// Rows (1 2 5 4) and (2 1 4 5) both give the key 1 2 4 5 and become one face.
std::vector<RefFace> referenceFaces(const TestMesh& m) {
    std::vector<RefFace> faces;
    std::map<std::vector<int>, std::size_t> index;
    for (std::size_t c = 0; c < m.cells.size(); ++c) {
        const FluentCellShape* s = fluentCellShape(m.cells[c].type);
        for (int j = 0; j < s->faceCount; ++j) {
            std::vector<int> nodes;
            for (int k = 0; k < s->faceNodeCount[j]; ++k) nodes.push_back(m.cells[c].nodes[s->faceNodes[j][k]] + 1);
            // Only this copy is sorted; the row itself must keep the order of the first cell.
            std::vector<int> key = nodes;
            std::sort(key.begin(), key.end());
            auto it = index.find(key);
            if (it == index.end()) {
                // The size is taken before the push, which makes it the position the new face is
                // about to get.
                index[key] = faces.size();
                faces.push_back({nodes, static_cast<int>(c + 1), 0});
            } else {
                faces[it->second].cell0 = static_cast<int>(c + 1);
            }
        }
    }
    return faces;
}

// A triangle has to go through the three-node key, because its fourth slot holds no node. The ids
// are already one-based, so callers pass a shift of 0 to setFaceZoneId.
FaceKey keyOf(const FluentFaceRecord& f) {
    return f.nodeCount == 3 ? makeFaceKey3(f.nodes[0], f.nodes[1], f.nodes[2])
                            : makeFaceKey4(f.nodes[0], f.nodes[1], f.nodes[2], f.nodes[3]);
}

// The parameter picks the mesh: 0 the mixed one, 1 a box of tetrahedra, 2 a box of hexahedra.
class FacesOfMeshTest : public ::testing::TestWithParam<int> {};

TEST_P(FacesOfMeshTest, MatchBruteForceInOrderWithOwnersAndPartners) {
    const TestMesh m = GetParam() == 0 ? makeMixedMesh() : GetParam() == 1 ? makeBoxMesh(3, 2, 2, true)
                                                                            : makeBoxMesh(2, 3, 2, false);
    FLUENTWriter w(nullptr);
    feedWriter(w, m);
    const auto& faces = w.faces();
    const std::vector<RefFace> ref = referenceFaces(m);
    // The loop below indexes both lists with one counter, so unequal sizes have to end the test
    // here.
    ASSERT_EQ(faces.size(), ref.size());
    for (std::size_t i = 0; i < ref.size(); ++i) {
        const FluentFaceRecord& f = faces[i];
        ASSERT_EQ(f.nodeCount, static_cast<int>(ref[i].nodes.size())) << i;
        for (int k = 0; k < f.nodeCount; ++k) EXPECT_EQ(f.nodes[k], ref[i].nodes[k]) << i;
        if (f.nodeCount == 3) {
            // The unused fourth slot of a triangle must be 0.
            EXPECT_EQ(f.nodes[3], 0);
        }
        EXPECT_EQ(f.cell1, ref[i].cell1) << i;
        EXPECT_EQ(f.cell0, ref[i].cell0) << i;
        // No zone has been assigned yet, so each face still carries the starting values: zone 2
        // and no boundary type.
        EXPECT_EQ(f.zone, 2);
        EXPECT_EQ(f.bcType, -1);
        // Only one-cell faces can be found by key without the key-all flag.
        EXPECT_EQ(w.findFace(keyOf(f)) == static_cast<std::int32_t>(i), f.cell0 == 0) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Meshes, FacesOfMeshTest, ::testing::Values(0, 1, 2));

TEST(WriterFaces, TwoHexahedraShareOneFace) {
    const TestMesh m = makeBoxMesh(2, 1, 1, false);
    FLUENTWriter w(nullptr);
    feedWriter(w, m);
    const auto& faces = w.faces();
    // Two hexahedra have 2 * 6 = 12 sides, and the shared one counts once, which leaves 11.
    ASSERT_EQ(faces.size(), 11u);
    int shared = 0;
    for (const auto& f : faces)
        if (f.cell0 != 0) {
            ++shared;
            // The cell that comes first in the mesh owns the face; the later one is the partner.
            EXPECT_EQ(f.cell1, 1);
            EXPECT_EQ(f.cell0, 2);
        }
    EXPECT_EQ(shared, 1);
}

// With a single cell there is no partner, so each of the four faces must be found by its key at
// its own position.
TEST(WriterFaces, LoneTetrahedronHasFourKeyedFaces) {
    const TestMesh m = makeTetMesh();
    FLUENTWriter w(nullptr);
    feedWriter(w, m);
    const auto& faces = w.faces();
    ASSERT_EQ(faces.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(faces[i].cell0, 0);
        EXPECT_EQ(w.findFace(keyOf(faces[i])), static_cast<std::int32_t>(i));
    }
}

TEST(WriterFaces, InteriorFaceFoundOnlyWithKeyAllOrPorousJump) {
    const TestMesh m = makeBoxMesh(2, 1, 1, false);
    // Shared face of the two hexahedra: x = 1 plane, 0-based ids 1, 4, 7, 10.
    const FaceKey interior0 = makeFaceKey4(1, 4, 7, 10);
    {
        // Each block uses a new writer, because the keys kept for interior faces depend on what
        // was asked of that writer before.
        FLUENTWriter w(nullptr);
        feedWriter(w, m);
        FaceKey k = interior0;
        // The last argument is added to the ids of the key: the zero-based 1 4 7 10 becomes 2 5 8
        // 11. The face exists, yet the result 1 reports a miss because interior faces are not
        // keyed by default.
        EXPECT_EQ(w.setFaceZoneId(k, 7, 1), 1);
        EXPECT_EQ(k.ids[0], 2);  // shifted in place
    }
    {
        FLUENTWriter w(nullptr);
        feedWriter(w, m);
        // With true, faces between two cells are keyed as well, and the same call now succeeds.
        ASSERT_EQ(w.buildFaces(true), 0);
        FaceKey k = interior0;
        EXPECT_EQ(w.setFaceZoneId(k, 7, 1), 0);
        EXPECT_EQ(w.faceZoneIds().count(7), 1u);
        EXPECT_EQ(w.faceZoneIds().count(2), 1u);  // the old zone stays listed
    }
    {
        FLUENTWriter w(nullptr);
        feedWriter(w, m);
        // Porous jump keys are given one-based, so this is the same face as interior0 after its
        // shift by 1.
        w.setPorousJumpFaces({makeFaceKey4(2, 5, 8, 11)});
        FaceKey k = interior0;
        EXPECT_EQ(w.setFaceZoneId(k, 14, 1), 0);
        int inZone = 0;
        // Each comparison adds 0 or 1, which counts the faces in zone 14.
        for (const auto& f : w.faces()) inZone += f.zone == 14;
        EXPECT_EQ(inZone, 1);
    }
}

TEST(WriterFaces, TriangleKeyMatchesWhateverItsFourthId) {
    const TestMesh m = makeTetMesh();
    FLUENTWriter w(nullptr);
    feedWriter(w, m);
    // Zero-based ids in reverse order; the face must be found although its row lists them
    // differently.
    FaceKey k = makeFaceKey3(2, 1, 0);
    EXPECT_EQ(w.setFaceZoneId(k, 4, 1), 0);
    // The shift is applied to the unused fourth id too, raising it from 0 to 1, and this must not
    // spoil the match.
    EXPECT_EQ(k.ids[3], 1);
    EXPECT_EQ(w.faces()[0].zone, 4);
}

TEST(WriterFaces, MissesAreReportedElevenTimesAtMost) {
    const TestMesh m = makeTetMesh();
    FLUENTWriter w(nullptr);
    w.setFaceWarning(true);
    feedWriter(w, m);
    // The counter is static and may already be above zero from earlier tests in this process, so
    // the loop fills it up to 11 instead of making a fixed number of calls.
    while (FLUENTWriter::faceMissCount() < 11) {
        FaceKey k = makeFaceKey3(7, 8, 9);
        EXPECT_EQ(w.setFaceZoneId(k, 4, 0), 1);
    }
    // Past eleven misses the call still returns 1 but must print nothing.
    testing::internal::CaptureStdout();
    FaceKey k = makeFaceKey3(7, 8, 9);
    EXPECT_EQ(w.setFaceZoneId(k, 4, 0), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(WriterCells, ZonesTypesAndRefusals) {
    TestMesh m = makeMixedMesh();
    FLUENTWriter w(nullptr);
    w.setNodeCount(m.nodeCount());
    // Valid positions are therefore 0 to 2; the last check of this test uses 3.
    w.setCellCount(3);
    EXPECT_EQ(w.setCell(0, 2, m.cells.back().nodes.data(), 0), 0);
    // The last argument is a zone offset counted from zone 3: offset 0 gives zone 3 and offset 2
    // gives zone 5.
    EXPECT_EQ(w.setCell(1, 2, m.cells.back().nodes.data(), 2), 0);
    EXPECT_EQ(w.cells()[0].zone, 3);
    EXPECT_EQ(w.cells()[1].zone, 5);
    EXPECT_EQ(fluentCellShape(w.cells()[0].type)->faceCount, 4);
    EXPECT_EQ(w.cells()[0].type, 2);
    EXPECT_EQ(w.cells()[0].nodes[0], m.cells.back().nodes[0] + 1);
    const std::int32_t nodes[8] = {0, 1, 2, 0, 0, 0, 0, 0};
    // Types 1 and 3 are refused with a status of their own, distinct from the one for bad nodes or
    // positions.
    EXPECT_EQ(w.setCell(2, 1, nodes, 0), FLUENTWriter::kStatusFatalCellType);
    EXPECT_EQ(w.setCell(2, 3, nodes, 0), FLUENTWriter::kStatusFatalCellType);
    // The 99 sits in the fourth place, which a cell of type 2 does use, and lies outside the mesh.
    const std::int32_t outside[8] = {0, 1, 2, 99, 0, 0, 0, 0};
    EXPECT_EQ(w.setCell(2, 2, outside, 0), FLUENTWriter::kStatusFailed);
    EXPECT_FALSE(w.errorText().empty());
    EXPECT_EQ(w.setCell(3, 2, nodes, 0), FLUENTWriter::kStatusFailed);
}

TEST(WriterCells, SortByZoneKeepsOrderWithinZone) {
    const TestMesh m = makeBoxMesh(4, 1, 1, false);
    FLUENTWriter w(nullptr);
    // The offsets put the four cells into zones 4, 3, 4, 3.
    feedWriter(w, m, {1, 0, 1, 0});
    w.sortCellsByZone();
    const auto& cells = w.cells();
    EXPECT_EQ(cells[0].zone, 3);
    EXPECT_EQ(cells[1].zone, 3);
    EXPECT_EQ(cells[2].zone, 4);
    // Sorting must be stable: zone 3 receives the old cells 1 and 3 in that order, then zone 4
    // starts with old cell 0. The first node of each cell tells them apart.
    EXPECT_EQ(cells[0].nodes[0], m.cells[1].nodes[0] + 1);
    EXPECT_EQ(cells[1].nodes[0], m.cells[3].nodes[0] + 1);
    EXPECT_EQ(cells[2].nodes[0], m.cells[0].nodes[0] + 1);
}

// Periodic box in z: zone 6 on z = 0, zone 7 on z = nz.
void periodicBox(FLUENTWriter& w, const TestMesh& m, int nz, int type7, std::vector<int>& bottom,
                 std::vector<int>& top) {
    feedWriter(w, m);
    w.setZoneType(2, 2);
    w.setZoneType(5, 3);
    w.setZoneType(6, 12);
    w.setZoneType(7, type7);
    const auto faces = w.faces();  // a copy: zones are set while it is read
    for (const auto& f : faces) {
        // A face with two cells lies inside the box and keeps zone 2.
        if (f.cell0 != 0) continue;
        double zmin = 1e9, zmax = -1e9;
        for (int k = 0; k < f.nodeCount; ++k) {
            // Record ids are one-based, hence the minus 1; the plus 2 selects z.
            zmin = std::min(zmin, m.xyz[3 * (f.nodes[k] - 1) + 2]);
            zmax = std::max(zmax, m.xyz[3 * (f.nodes[k] - 1) + 2]);
        }
        FaceKey key = keyOf(f);
        // A face is on the bottom if its highest node has z = 0 and on the top if its lowest has z
        // = nz. With nz = 2, a side face from z = 0 to 1 meets neither condition and goes to zone
        // 5.
        w.setFaceZoneId(key, zmax == 0 ? 6 : zmin == nz ? 7 : 5, 0);
    }
    bottom.clear();
    top.clear();
    // Both lists are zero-based and run in parallel: top[n] is the node straight above bottom[n].
    // Comparing x and y exactly relies on the layers having identical coordinates.
    for (int i = 0; i < m.nodeCount(); ++i)
        if (m.xyz[3 * i + 2] == 0) {
            bottom.push_back(i);
            for (int j = 0; j < m.nodeCount(); ++j)
                if (m.xyz[3 * j] == m.xyz[3 * i] && m.xyz[3 * j + 1] == m.xyz[3 * i + 1] && m.xyz[3 * j + 2] == nz)
                    top.push_back(j);
        }
}

TEST(WriterShadowFaces, PeriodicZoneMapsOntoSecondPeriodicZone) {
    const TestMesh m = makeBoxMesh(2, 2, 2, true);
    FLUENTWriter w(nullptr);
    std::vector<int> bottom, top;
    periodicBox(w, m, 2, 12, bottom, top);
    ASSERT_EQ(w.computePeriodicityShadowFaces(bottom, top), 0);
    EXPECT_TRUE(w.hasShadowFaces());
    // The pairing itself turns the second periodic zone from type 12 into type 8.
    EXPECT_EQ(w.zoneTypes().at(7), 8);
    ASSERT_EQ(w.shadowPairs().size(), 1u);
    const auto& entry = *w.shadowPairs().begin();
    EXPECT_EQ(entry.first, std::make_pair(6, 7));
    const auto& faces = w.faces();
    std::vector<std::int32_t> zone6;
    for (std::size_t i = 0; i < faces.size(); ++i)
        if (faces[i].zone == 6) zone6.push_back(static_cast<std::int32_t>(i));
    ASSERT_EQ(entry.second.size(), zone6.size());
    for (std::size_t i = 0; i < zone6.size(); ++i) {
        // A pair holds two positions in faces(): the face of zone 6, in ascending order, then its
        // image in zone 7.
        EXPECT_EQ(entry.second[i].first, zone6[i]);
        EXPECT_EQ(faces[static_cast<std::size_t>(entry.second[i].second)].zone, 7);
    }
}

TEST(WriterShadowFaces, EmptyListsChangeNothing) {
    const TestMesh m = makeBoxMesh(1, 1, 1, false);
    FLUENTWriter w(nullptr);
    feedWriter(w, m);
    EXPECT_EQ(w.computePeriodicityShadowFaces({}, {}), 0);
    EXPECT_FALSE(w.hasShadowFaces());
}

TEST(WriterShadowFaces, MissingImageNodeStopsWithItsPosition) {
    const TestMesh m = makeBoxMesh(1, 1, 1, false);
    FLUENTWriter w(nullptr);
    std::vector<int> bottom, top;
    periodicBox(w, m, 1, 12, bottom, top);
    // The z = 0 face row of the hexahedron holds the nodes 0 1 3 2; drop the image of node 3.
    std::vector<int> b, t;
    for (std::size_t i = 0; i < bottom.size(); ++i)
        if (bottom[i] != 3) {
            // Both lists skip the same position, so the remaining nodes keep their images.
            b.push_back(bottom[i]);
            t.push_back(top[i]);
        }
    testing::internal::CaptureStdout();
    // In the row 0 1 3 2, node 3 has the zero-based position 2, which is both the result and the
    // "hi #2" of the message. The 4 printed after it is the same node counted from 1.
    EXPECT_EQ(w.computePeriodicityShadowFaces(b, t), 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "FLUENTWriter::computePeriodicityShadowFaces - Error, no such periodic node on shadow face (hi #2)\n4\n");
    // The flag is set even though the pairing stopped early.
    EXPECT_TRUE(w.hasShadowFaces());
    EXPECT_EQ(w.errorText(),
              "FLUENTWriter - the periodic face with nodes 1 2 4 3 (zone 6) has no periodic image of node 4");
}

TEST(WriterShadowFaces, MissingImageFaceIsNamed) {
    const TestMesh m = makeBoxMesh(1, 1, 1, false);
    FLUENTWriter w(nullptr);
    std::vector<int> bottom, top;
    periodicBox(w, m, 1, 12, bottom, top);
    // Two bottom nodes share one image: the image face does not exist.
    top[1] = top[0];
    testing::internal::CaptureStdout();
    // Each node has an image this time, but the image ids contain a repeat, so no face matches
    // them.
    EXPECT_EQ(w.computePeriodicityShadowFaces(bottom, top), FLUENTWriter::kStatusUnpairedPeriodic);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "FLUENTWriter::computePeriodicityShadowFaces - Error, no such periodic face using projected shadow nodes\n");
    EXPECT_EQ(w.errorText(), "FLUENTWriter - the periodic face with nodes 1 2 4 3 (zone 6) has no periodic image face");
}

TEST(WriterShadowFaces, BothSidesInOneZoneAreRefused) {
    const TestMesh m = makeBoxMesh(1, 1, 1, false);
    FLUENTWriter w(nullptr);
    std::vector<int> bottom, top;
    periodicBox(w, m, 1, 12, bottom, top);
    // The loop runs over a temporary copy, which lives until the loop ends, because setFaceZoneId
    // changes the records being read.
    for (const FluentFaceRecord& f : UninitVector<FluentFaceRecord>(w.faces()))
        if (f.zone == 7) {
            FaceKey key = keyOf(f);
            w.setFaceZoneId(key, 6, 0);
        }
    EXPECT_EQ(w.computePeriodicityShadowFaces(bottom, top), FLUENTWriter::kStatusUnpairedPeriodic);
    EXPECT_NE(w.errorText().find("(zone 6) has its periodic image in its own zone"), std::string::npos)
        << w.errorText();
}

TEST(WriterShadowFaces, ImageInWallZoneIsInconsistentButKept) {
    const TestMesh m = makeBoxMesh(1, 1, 1, false);
    FLUENTWriter w(nullptr);
    std::vector<int> bottom, top;
    periodicBox(w, m, 1, 3, bottom, top);
    testing::internal::CaptureStdout();
    EXPECT_EQ(w.computePeriodicityShadowFaces(bottom, top), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "FLUENTWriter::computePeriodicityShadowFaces - Inconsistent periodicity table\n");
    // A wall zone is not turned into a shadow zone; the mismatch is only printed, and the pair is
    // still recorded.
    EXPECT_EQ(w.zoneTypes().at(7), 3);
    ASSERT_EQ(w.shadowPairs().count({6, 7}), 1u);
}

TEST(WriterGeometry, FaceAreasAreNeverNaN) {
    TestMesh m;
    m.xyz = {0, 0, 0, 3, 0, 0, 0, 4, 0, 1, 1, 0, 0, 1, 0, 1, 0, 0, 2, 0, 0};
    // This cell is flat, as its four nodes have z = 0. It only gives the writer a mesh; the faces
    // measured below are built by hand from one-based ids.
    m.cells.push_back({2, {0, 1, 2, 3, 0, 0, 0, 0}});
    FLUENTWriter w(nullptr);
    feedWriter(w, m);
    FluentFaceRecord f;
    f.nodeCount = 3;
    // Right angle at C (node 1): legs 3 and 4.
    f.nodes[0] = 2;
    f.nodes[1] = 3;
    f.nodes[2] = 1;
    EXPECT_NEAR(w.faceArea(f), 6.0, 1e-12);
    // Unit square 0 6 4 5 (1-based 1 6 4 5): (0,0) (1,0) (1,1) (0,1).
    FluentFaceRecord q;
    q.nodeCount = 4;
    q.nodes[0] = 1;
    q.nodes[1] = 6;
    q.nodes[2] = 4;
    q.nodes[3] = 5;
    EXPECT_NEAR(w.faceArea(q), 1.0, 1e-12);
    // Coinciding and collinear nodes.
    f.nodes[0] = 1;
    f.nodes[1] = 1;
    f.nodes[2] = 2;
    EXPECT_EQ(w.faceArea(f), 0.0);
    f.nodes[0] = 1;
    f.nodes[1] = 6;
    f.nodes[2] = 7;
    // Nodes 1, 6 and 7 lie on one line at x = 0, 1 and 2. Rounding could push the operand of a
    // square root just below zero there, which would yield NaN instead of 0.
    EXPECT_FALSE(std::isnan(w.faceArea(f)));
    EXPECT_NEAR(w.faceArea(f), 0.0, 1e-12);
}

TEST(WriterByteOrder, WordsFollowTheTargetOrder) {
    FLUENTWriter w(nullptr);
    // The setting is static, so this also requires that nothing earlier in the process left it at
    // 1.
    EXPECT_EQ(FLUENTWriter::targetBigEndian(), 0);
    struct Case {
        int big;
        std::vector<unsigned char> intBytes, floatBytes, doubleBytes;
    };
    // The value 1 is written as a 4-byte int, a 4-byte float and an 8-byte double. Little-endian
    // comes last, which leaves the static setting at its starting value.
    const Case cases[] = {
        {1, {0, 0, 0, 1}, {0x3f, 0x80, 0, 0}, {0x3f, 0xf0, 0, 0, 0, 0, 0, 0}},
        {0, {1, 0, 0, 0}, {0, 0, 0x80, 0x3f}, {0, 0, 0, 0, 0, 0, 0xf0, 0x3f}},
    };
    for (const Case& c : cases) {
        FLUENTWriter::setTargetBigEndian(c.big);
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        FLUENTWriter::writeInt(f, 1);
        FLUENTWriter::writeFloat(f, 1.0f);
        FLUENTWriter::writeDouble(f, 1.0);
        // A stream opened for update needs repositioning between writing and reading.
        std::rewind(f);
        std::vector<unsigned char> bytes(16);
        ASSERT_EQ(std::fread(bytes.data(), 1, 16, f), 16u);
        std::fclose(f);
        std::vector<unsigned char> want = c.intBytes;
        want.insert(want.end(), c.floatBytes.begin(), c.floatBytes.end());
        want.insert(want.end(), c.doubleBytes.begin(), c.doubleBytes.end());
        EXPECT_EQ(bytes, want) << c.big;
    }
}

}  // namespace
