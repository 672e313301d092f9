// Data files: grid check and the catalogue of data sections by variable,
// zone and component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FLUENTReader.h"
#include "MixedMesh.h"
#include "ReaderTestSupport.h"
#include "elembasis.h"

namespace {

// One tetrahedron in cell zone 1 (and zone 7 over the same cell), faces in zone 5.
void readTetCase(FLUENTReader& r) {
    // The case has one cell, four faces and four nodes, the sizes that section 33 of a data file
    // must repeat: (33 (1 4 4)). Call it from a test body; the ASSERT inside ends this function
    // only, not the calling test.
    CaseParts p;
    p.nodes = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    p.cellCount = 1;
    p.cellType = 2;
    // The cell stands in the second column for two faces and in the first for the other two,
    // matching the node order of each.
    p.faceZones.push_back({5, 3, {{{1, 2, 3}, 0, 1}, {{1, 2, 4}, 1, 0}, {{2, 3, 4}, 0, 1}, {{1, 3, 4}, 1, 0}}});
    p.extra = "(12 (7 1 1 1 2))\n";
    elemlib_init();
    r.setVerbose(0);
    testing::internal::CaptureStdout();
    ASSERT_EQ(r.read(writeText("tet.cas", caseText(p)).c_str(), 1), 0) << r.errorText();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.faceZoneSet(), (std::set<std::int32_t>{5}));
    EXPECT_EQ(r.cellZoneSet(), (std::set<std::int32_t>{1, 7}));
}

std::string binaryBody(std::size_t bytes) { return std::string(bytes, '\0'); }

TEST(DataFile, CatalogueByVariableZoneAndComponent) {
    FLUENTReader r;
    readTetCase(r);
    // A data header holds variable, zone, number of components, two zeros, then first and last id.
    // The binary section covers faces 1 to 4 with three doubles each, hence 4 * 3 * 8 = 96 bytes.
    // Zone 9 does not exist in the case.
    const std::string dat = writeText(
        "tet.dat",
        "(0 \"data\")\n(33 (1 4 4))\n"
        "(300 (1 1 1 0 0 1 1)(\n101.5\n))\n"
        "(300 (1 7 1 0 0 1 1)(\n101.5\n))\n"
        "(3300 (2 5 3 0 0 1 4)\n(" + binaryBody(4 * 3 * 8) + ")\nEnd of Binary Section   3300)\n"
        "(300 (3 9 1 0 0 1 1)(\n1\n))\n");
    EXPECT_EQ(r.openSolution(dat.c_str(), false), 0) << r.errorText();
    EXPECT_EQ(r.precision(), 2);
    EXPECT_EQ(r.dataVariableIds(), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(r.dataZonesByVariable().at(1), (std::vector<std::int32_t>{1, 7}));
    // This map keeps the 1-based ids of the file, while the ranges in the field records below are
    // 0-based: 1 to 4 here becomes 0 to 3 there.
    EXPECT_EQ(r.dataRangesByVariableZone().at({2, 5}), std::make_pair(1, 4));
    // PRESSURE on two cell zones: one record with two cell sections.
    ASSERT_EQ(r.dataFields().size(), 4u);
    const FluentDataFieldRecord& p = r.dataFields()[0];
    EXPECT_EQ(p.name, "PRESSURE");
    EXPECT_EQ(p.cellSections.size(), 2u);
    EXPECT_EQ(p.cellRanges[1], std::make_pair(0, 0));
    EXPECT_EQ(p.valueCount, 1);
    EXPECT_EQ(p.doublePrecision, 0);
    // A three-component face section: X, Y and Z records, each with the face section.
    for (int c = 0; c < 3; ++c) {
        // The arguments are name, 0-based component and number of components. PRESSURE takes index
        // 0, so the components follow at 1 to 3.
        const int i = r.findDataField("MOMENTUM", c, 3);
        ASSERT_EQ(i, 1 + c);
        const FluentDataFieldRecord& m = r.dataFields()[static_cast<std::size_t>(i)];
        EXPECT_EQ(m.name, std::string("MOMENTUM") + static_cast<char>('X' + c));
        ASSERT_EQ(m.faceSections.size(), 1u);
        EXPECT_EQ(m.faceSections[0].first, 5);
        EXPECT_EQ(m.faceRanges[0], std::make_pair(0, 3));
        EXPECT_EQ(m.doublePrecision, 1);
        EXPECT_TRUE(m.cellSections.empty());
    }
    // Zone 9 belongs to no zone of the case: listed, but in no record.
    EXPECT_NE(r.errorText().find("ERROR:  openSolution - Unable to find ZoneId associated to data"), std::string::npos);
    EXPECT_EQ(r.dataZonesByVariable().at(3), (std::vector<std::int32_t>{9}));
    EXPECT_EQ(r.findDataField("TEMPERATURE", 0, 1), -1);
}

TEST(DataFile, RefusedFiles) {
    struct Refused {
        const char* name;
        std::string text;
        int status;
        const char* message;
    };
    // A grid size that is missing, unreadable or different ends with status 2, a faulty data
    // section after a good one with status 1. In other_grid the third number, 5, is compared with
    // the case's four nodes. The short binary body has three bytes where one double needs eight.
    const Refused cases[] = {
        {"other_grid", "(33 (1 4 5))\n", 2, "ERROR: FLUENT datafile incoherent with case file ( number of nodes )"},
        {"no_grid_size", "(0 \"x\")\n", 2, "ERROR: Unable to find .dat header ( section 33 )"},
        {"bad_grid_size", "(33 (1 4))\n", 2, "ERROR: unable to read section 33 header"},
        {"bad_header", "(33 (1 4 4))\n(300 (1 1 1)(\n1\n))\n", 1, "ERROR: FLUENTReader - Error reading data header"},
        {"last_below_first", "(33 (1 4 4))\n(300 (1 1 1 0 0 5 2)(\n1\n))\n", 1, "with a range or size"},
        {"short_binary_body",
         "(33 (1 4 4))\n(3300 (1 1 1 0 0 1 1)\n(abc)\nEnd of Binary Section   3300)\n", 1, "with a range or size"},
    };
    for (const Refused& c : cases) {
        FLUENTReader r;
        // The grid size can only be refused against a case, so each reader loads one first.
        readTetCase(r);
        const std::string dat = writeText("refused.dat", c.text);
        EXPECT_EQ(r.openSolution(dat.c_str(), false), c.status) << c.name;
        EXPECT_NE(r.errorText().find(c.message), std::string::npos) << c.name << ": " << r.errorText();
    }
    // Without a case any grid size is taken.
    FLUENTReader fresh;
    fresh.setVerbose(0);
    EXPECT_EQ(fresh.openSolution(writeText("any.dat", "(33 (9 9 9))\n").c_str(), false), 0);
}

TEST(DataFile, CellCountOfTheCellDeclaration) {
    FLUENTReader r;
    r.setVerbose(0);
    testing::internal::CaptureStdout();
    // The declaration gives ids 1 to 3e8, which is 1000 in decimal, and no cell section follows.
    // The count after PreSolution() must therefore come from the declaration alone.
    r.read(writeText("decl.cas", "(2 3)\n(12 (0 1 3e8 0))\n").c_str(), 5);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(r.PreSolution(), 0);
    EXPECT_EQ(r.cellRecordCount(), 1000);
}

}  // namespace
