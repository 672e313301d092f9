// The writer on a template case: its header sections copied into a new case,
// and the template copied whole with new node coordinates.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FLUENTReader.h"
#include "FLUENTWriter.h"
#include "MixedMesh.h"

namespace {

// The helper is void because ASSERT_FALSE may only return from a void function. A failure there
// ends this helper and is recorded, but the calling test carries on.
void readTemplate(FLUENTReader& reader, const std::string& path) {
    reader.setVerbose(0);
    testing::internal::CaptureStdout();
    reader.read(path.c_str(), 4);
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(reader.sections().empty());
}

// Builds the bytes expected in a single precision section by taking each value's bits from the
// highest byte down, so the result doesn't depend on the host's byte order. For example, 0.5 has
// the bits 0x3F000000 and gives the bytes 3F 00 00 00.
std::string bigEndianFloats(const std::vector<float>& values) {
    std::string out;
    for (float v : values) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        for (int k = 3; k >= 0; --k) out += static_cast<char>((bits >> (8 * k)) & 0xff);
    }
    return out;
}

// The length is passed explicitly because the first byte is zero; built from the plain literal,
// the string would end there and be empty.
const std::string kBinaryBody("\x00\x01\x29\x00\x28\x02\x00\x00", 8);

TEST(TemplateHeader, SectionBodiesAreCopiedWhole) {
    const std::string tmpl = writeText(
        "header-template.cas",
        "(0 \"made elsewhere\")\n(2 3)\n(4 (60 1 0 1 2 4 4 4 8 4 4))\n"
        "(2059 (1 2 1 1)\n(" + kBinaryBody + ")\nEnd of Binary Section 2059)\n"
        "(39 (3 fluid fluid)(\n(material . air)\n))\n(10 (0 1 4 0 3))\n");
    FLUENTReader reader;
    readTemplate(reader, tmpl);
    const TestMesh m = makeTetMesh();
    // Passing the reader makes its sections the template for this writer, while feedWriter
    // supplies the mesh that replaces the template's own grid.
    FLUENTWriter w(&reader);
    feedWriter(w, m);
    const std::string out = scratchPath("from-header-template.cas");
    testing::internal::CaptureStdout();
    ASSERT_EQ(w.writeCase(out, true, false), 0) << w.errorText();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(w.endDat(), 0);
    const std::string text = readFile(out);
    // The body must come back byte for byte, zero bytes included. Only the framing changes: the
    // end line has three spaces before the number, and a blank line follows.
    EXPECT_NE(text.find("(2059 (1 2 1 1)\n(" + kBinaryBody + ")\nEnd of Binary Section   2059)\n\n"), std::string::npos);
    EXPECT_NE(text.find("(0 \"Thread variables:\")\n(39 (3 fluid fluid) (\n(material . air)\n))\n\n"),
              std::string::npos);
    // The machine configuration is found by its id, not its place.
    EXPECT_NE(text.find("(0 \"Machine Config:\")\n(4 (60 1 0 1 2 4 4 4 8 4 4))\n\n"), std::string::npos);
    // This is asked of the class, not of w, so the value belongs to no single writer object.
    EXPECT_EQ(FLUENTWriter::targetBigEndian(), 1);
}

// The zones split the four nodes into 1 to 2 and 3 to 4, so a copy that merged them or restarted
// the second at the first coordinate would show. Sections 2059 and 64 add an empty body and a
// missing one.
const char* const kTwoNodeZones =
    "(0 \"Grid:\")\n\n(2 3)\n(4 (60 1 0 1 2 4 4 4 8 4 4))\n(10 (0 1 4 0 3))\n"
    "(10 (1 1 2 1 3)(\n0 0 0\n1 0 0\n))\n(10 (2 3 4 2 3)(\n0 1 0\n0 0 1\n))\n"
    "(2059 (1 2 1 1)\n(\n)\nEnd of Binary Section 2059)\n(64 (1 2))\n";

// Single precision (the template's binary sections are 2000-series) and the
// byte order of its machine configuration.
TEST(NodeCopy, EachNodeZoneKeepsItsRangeAndEverythingElseStays) {
    const std::string tmpl = writeText("two-node-zones.cas", kTwoNodeZones);
    FLUENTReader reader;
    readTemplate(reader, tmpl);
    // Three coordinates for each node in turn. The values are exact in single precision, so
    // narrowing them loses nothing and the bytes can be compared directly.
    const std::vector<double> xyz = {0.5, 0, 0, 1.5, 0, 0, 0, 1.5, 0, 0, 0, 1.25};
    FLUENTWriter w(&reader);
    const std::string out = scratchPath("two-node-zones-copy.cas");
    ASSERT_TRUE(w.writeModifiedNodesCase(out, 4, xyz.data(), &reader)) << w.errorText();
    // The whole file is compared, so a lost, added or reordered section fails too. Each text node
    // section turns into a binary 2010 section of six floats, 24 bytes, and section 64 gains an
    // empty body.
    EXPECT_EQ(readFile(out),
              "(0 \"Grid:\")\n(2 3)\n\n(4 (60 1 0 1 2 4 4 4 8 4 4))\n\n(10 (0 1 4 0 3))\n\n"
              "(2010 (1 1 2 1 3)\n(" + bigEndianFloats({0.5, 0, 0, 1.5, 0, 0}) + ")\nEnd of Binary Section   2010)\n\n"
              "(2010 (2 3 4 2 3)\n(" + bigEndianFloats({0, 1.5, 0, 0, 0, 1.25}) + ")\nEnd of Binary Section   2010)\n\n"
              "(2059 (1 2 1 1)\n(\n)\nEnd of Binary Section   2059)\n\n(64 (1 2) ())\n\n");
}

// Every call uses the same coordinates, so two results can differ only through the reader passed
// in. EXPECT_TRUE is used since a function returning a string can't hold an ASSERT.
std::string nodeCopyOf(FLUENTReader& reader, const std::string& name) {
    const std::vector<double> xyz = {0.5, 0, 0, 1.5, 0, 0, 0, 1.5, 0, 0, 0, 1.25};
    FLUENTWriter w(&reader);
    const std::string out = scratchPath(name);
    testing::internal::CaptureStdout();
    const bool written = w.writeModifiedNodesCase(out, reader.nodeCount(), xyz.data(), &reader);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(written) << w.errorText();
    return readFile(out);
}

// The copy's own read takes the sections and node layout only; its copy is the
// one a full read gives, and it refuses the node sections a full read refuses.
TEST(NodeCopy, NodeLayoutReadGivesTheCopyOfAFullRead) {
    const TestMesh m = makeTetMesh();
    std::string ownCase;
    {
        // This writer has no template, so the case holds only what the writer itself produces. The
        // inner scope destroys it before the file is read back.
        FLUENTWriter w(nullptr);
        feedWriter(w, m);
        ownCase = scratchPath("own-binary.cas");
        testing::internal::CaptureStdout();
        ASSERT_EQ(w.writeCase(ownCase, true, false), 0) << w.errorText();
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(w.endDat(), 0);
    }
    // Both a handwritten text case and the writer's own output must give equal copies.
    for (const std::string& tmpl : {writeText("two-node-zones.cas", kTwoNodeZones), ownCase}) {
        SCOPED_TRACE(tmpl);
        FLUENTReader full, layout;
        readTemplate(full, tmpl);
        layout.setVerbose(0);
        testing::internal::CaptureStdout();
        ASSERT_EQ(layout.readNodeLayout(tmpl.c_str()), 0) << layout.errorText();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(layout.nodeCount(), 4);
        EXPECT_EQ(layout.nodeZoneIds(), full.nodeZoneIds());
        EXPECT_EQ(layout.precision(), full.precision());
        EXPECT_EQ(layout.byteOrder(), full.byteOrder());
        // The null arrays show that the layout read kept no coordinates, cells or faces, although
        // the node count and zones above are known.
        EXPECT_EQ(layout.coordinates(), nullptr);
        EXPECT_EQ(layout.cellRecords(), nullptr);
        EXPECT_EQ(layout.faceRecords(), nullptr);
        EXPECT_EQ(nodeCopyOf(layout, "layout-copy.cas"), nodeCopyOf(full, "full-copy.cas"));
    }
    // This part is the same for every refused case, so the node sections added to it are what
    // decides the refusal.
    const char* const head = "(2 3)\n(4 (60 1 0 1 2 4 4 4 8 4 4))\n";
    const struct {
        const char* what;
        std::string nodes;
    } refused[] = {
        {"no node section", ""},
        {"declaration only", "(10 (0 1 4 0 3))\n"},
        {"empty data body", "(10 (0 1 4 0 3))\n(10 (1 1 4 1 3)())\n"},
        {"data before the declaration", "(10 (1 1 4 1 3)(\n0 0 0\n))\n(10 (0 1 4 0 3))\n"},
        {"data beyond the declared range", "(10 (0 1 4 0 3))\n(10 (1 3 5 1 3)(\n0 0 0\n))\n"},
        {"two declarations", "(10 (0 1 4 0 3))\n(10 (0 1 4 0 3))\n"},
        {"short header", "(10 (0 1 4))\n"},
    };
    // Both readers get the same file, and the status and the message must match, so a change to
    // the checks of one read has to be made in the other as well.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const std::string tmpl = writeText("refused-nodes.cas", head + c.nodes);
        FLUENTReader full, layout;
        full.setVerbose(0);
        layout.setVerbose(0);
        testing::internal::CaptureStdout();
        const int fullStatus = full.read(tmpl.c_str(), 4);
        const int layoutStatus = layout.readNodeLayout(tmpl.c_str());
        testing::internal::GetCapturedStdout();
        EXPECT_NE(layoutStatus, 0);
        EXPECT_EQ(layoutStatus, fullStatus);
        EXPECT_EQ(layout.errorText(), full.errorText());
    }
}

TEST(NodeCopy, FailuresSayWhy) {
    const std::string tmpl = writeText("two-node-zones.cas", kTwoNodeZones);
    FLUENTReader reader;
    readTemplate(reader, tmpl);
    const std::vector<double> xyz(12, 0.0);
    {
        FLUENTWriter w(&reader);
        EXPECT_FALSE(w.writeModifiedNodesCase("/nonexistent-dir/x.cas", 4, xyz.data(), &reader));
        EXPECT_NE(w.errorText().find("Cannot create case file /nonexistent-dir/x.cas"), std::string::npos);
    }
    {
        // The second node zone reaches node 4: three nodes do not cover it.
        FLUENTWriter w(&reader);
        // The array still holds four nodes; only the count passed says three. The refusal
        // therefore has to come from comparing that count with the zone range 3 to 4.
        EXPECT_FALSE(w.writeModifiedNodesCase(scratchPath("short.cas"), 3, xyz.data(), &reader));
        EXPECT_NE(w.errorText().find("does not fit the 3 nodes of the grid"), std::string::npos) << w.errorText();
    }
    {
        FLUENTWriter w(nullptr);
        // With no template reader there is nothing to copy, and the call must return false instead
        // of using the null pointer.
        EXPECT_FALSE(w.writeModifiedNodesCase(scratchPath("none.cas"), 4, xyz.data(), nullptr));
    }
}

}  // namespace
