// Face sections: orientation of boundary faces, zone types and lists, face
// types, and the interior sections that the zone-only modes skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "FLUENTReader.h"
#include "MixedMesh.h"
#include "ReaderTestSupport.h"
#include "elembasis.h"

namespace {

struct Read {
    int status;
    std::string out;
};

Read readText(FLUENTReader& r, const std::string& text, int mode) {
    elemlib_init();
    const std::string path = scratchPath("faces.cas");
    std::ofstream(path, std::ios::binary) << text;
    r.setVerbose(0);
    testing::internal::CaptureStdout();
    const int status = r.read(path.c_str(), mode);
    return {status, testing::internal::GetCapturedStdout()};
}

// Faces only (mode 4 needs no cells): a triangle and a quadrilateral with a cell
// on their first side only, and the same with cells on both sides.
const char* const kFaces =
    "(2 3)\n(10 (0 1 5 0 3))\n(10 (1 1 5 1 3)(\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n))\n"
    "(12 (0 1 7 0))\n(12 (1 1 7 1 2))\n(13 (0 1 4 0))\n"
    "(13 (3 1 2 3 0)(\n3 1 2 3 5 0\n4 1 2 3 4 7 0\n))\n"
    "(13 (4 3 4 2 0)(\n3 1 2 3 5 6\n4 1 2 3 4 7 6\n))\n";

TEST(Faces, BoundaryFacesTurnToTheirCell) {
    FLUENTReader r;
    ASSERT_EQ(readText(r, kFaces, 4).status, 0) << r.errorText();
    const FluentFaceRecord* f = r.faceRecords();
    ASSERT_EQ(r.faceRecordCount(), 4);
    EXPECT_EQ(std::vector<int>(f[0].nodes, f[0].nodes + 4), (std::vector<int>{1, 3, 2, -1}));
    EXPECT_EQ(std::make_pair(f[0].cell1, f[0].cell0), std::make_pair(0, 5));
    EXPECT_EQ(std::vector<int>(f[1].nodes, f[1].nodes + 4), (std::vector<int>{1, 4, 3, 2}));
    // In mode 4 interior sections are skipped: their records only get the type.
    EXPECT_EQ(f[2].bcType, 2);
    EXPECT_EQ(f[2].nodeCount, -1);
    EXPECT_EQ(r.zoneTypes(), (ZoneTypeMap{{3, 3}}));
    EXPECT_EQ(r.faceZoneIds(), (std::vector<std::int32_t>{3, 4}));
    // In mode 0 they are read, kept in file order with the second cell first.
    FLUENTReader all;
    readText(all, kFaces, 0);
    ASSERT_NE(all.faceRecords(), nullptr);
    const FluentFaceRecord& inner = all.faceRecords()[2];
    EXPECT_EQ(std::vector<int>(inner.nodes, inner.nodes + 4), (std::vector<int>{1, 2, 3, -1}));
    EXPECT_EQ(std::make_pair(inner.cell1, inner.cell0), std::make_pair(6, 5));
    EXPECT_EQ(all.interiorZoneIds(), (std::vector<std::int32_t>{4}));
}

TEST(Faces, TwoSectionsOfOneZoneWithDifferentTypes) {
    const std::string text =
        "(2 3)\n(10 (0 1 3 0 3))\n(10 (1 1 3 1 3)(\n0 0 0\n1 0 0\n0 1 0\n))\n(13 (0 1 2 0))\n"
        "(13 (3 1 1 3 3)(\n1 2 3 0 0\n))\n(13 (3 2 2 7 3)(\n1 3 2 0 0\n))\n";
    FLUENTReader r;
    const Read read = readText(r, text, 4);
    ASSERT_EQ(read.status, 0) << r.errorText();
    const std::string warning = "FLUENTReader - Warning - ZoneID BC incoherence (two face sections defined onto a "
                                "same zoneId share different BC #)\n";
    EXPECT_EQ(read.out.find(warning), read.out.rfind(warning));
    EXPECT_NE(read.out.find(warning), std::string::npos);
    EXPECT_EQ(r.zoneTypes().at(3), 7);
    EXPECT_EQ(r.faceZoneIds(), (std::vector<std::int32_t>{3, 3}));
}

TEST(Faces, LinearFaceSections) {
    const std::string head = "(2 3)\n(10 (0 1 2 0 3))\n(10 (1 1 2 1 3)(\n0 0 0\n1 0 0\n))\n(13 (0 1 1 0))\n";
    FLUENTReader ascii;
    EXPECT_EQ(readText(ascii, head + "(13 (3 1 1 3 2)(\n1 2 0 0\n))\n", 4).status, 1);
    EXPECT_NE(ascii.errorText().find("ERROR: readFacesData - Unsupported face type (2)"), std::string::npos);
    // A binary linear section is passed over with a line of its own.
    FLUENTReader binary;
    const std::string text = recodeBinary(head + "(13 (3 1 1 3 2)(\n1 2 0 0\n))\n", 2, false);
    const Read read = readText(binary, text, 4);
    EXPECT_NE(read.out.find("Ignored linear face section\n"), std::string::npos);
}

}  // namespace
