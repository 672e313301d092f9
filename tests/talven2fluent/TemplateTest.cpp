// The template paths of talven2fluent on templates it wrote itself (binary in
// both byte orders, ASCII): "-modifyNodes" copies a case with new node
// coordinates, "-read" takes the template's settings, zones, precision, byte
// order and data header. Judged section by section and by VTK's Fluent reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "FLUENTReader.h"
#include "FluentCheck.h"
#include "ProcessRunner.h"
#include "TalvenWriter.h"
#include "VtkRead.h"

using namespace talven_test;

namespace {

// One top-level section of a Fluent file: its id, the text of its header
// group and the bytes of its body, as they stand in the file.
struct RawSection {
    // bodyStart is the byte after the body's opening parenthesis and bodyEnd the byte of its
    // closing one, both as offsets into the whole file. That lets callers change the text in place
    // instead of working on the copy in body.
    int id = 0;
    std::string header;
    bool hasBody = false;
    std::size_t bodyStart = 0, bodyEnd = 0;
    std::string body;
};

// Binary bodies run to the "End of Binary Section" trailer (a binary section
// may have none); headers and ASCII bodies are balanced parentheses.
bool splitSections(const std::string& t, std::vector<RawSection>& out, std::string& error) {
    // Records the byte offset for the failure message and returns false, so each check can leave
    // with one statement.
    const auto bad = [&](std::size_t at) {
        error = "unexpected text at byte " + std::to_string(at);
        return false;
    };
    // Text between sections is skipped by jumping to the next opening parenthesis. Each pass moves
    // pos beyond the section it has read, so bytes inside a body are never taken for a new
    // section.
    for (std::size_t pos = t.find('('); pos != std::string::npos; pos = t.find('(', pos)) {
        RawSection s;
        std::size_t p = pos + 1;
        while (p < t.size() && std::isdigit(static_cast<unsigned char>(t[p]))) ++p;
        // A section has to start with its number; a parenthesis followed by anything else ends the
        // split with an error.
        if (p == pos + 1) return bad(pos);
        s.id = std::stoi(t.substr(pos + 1, p - pos - 1));
        while (p < t.size() && t[p] == ' ') ++p;
        // A section whose content has no inner parentheses, such as a dimension or a comment, is
        // taken up to the next closing one. For "(2 3)" the id is 2 and the header "3", without a
        // body.
        if (p < t.size() && t[p] != '(') {
            const std::size_t close = t.find(')', p);
            if (close == std::string::npos) return bad(p);
            s.header = t.substr(p, close - p);
            out.push_back(s);
            pos = close + 1;
            continue;
        }
        // The header group is cut without its own parentheses, so "(10 (0 1 1b 0 3))" gives the
        // header "0 1 1b 0 3".
        const std::size_t headerEnd = fluent_check::groupEnd(t, p);
        if (headerEnd == std::string::npos) return bad(p);
        s.header = t.substr(p + 1, headerEnd - p - 1);
        p = headerEnd + 1;
        while (p < t.size() && std::isspace(static_cast<unsigned char>(t[p]))) ++p;
        if (p >= t.size()) return bad(p);
        if (t[p] == '(') {
            s.hasBody = true;
            s.bodyStart = p + 1;
            // Binary words can contain the byte values of parentheses, so for ids from 2000 the
            // body's end is found by its trailer text, not by counting. The offset still points at
            // the closing parenthesis, as it does for text bodies.
            s.bodyEnd = s.id >= 2000 ? t.find(")\nEnd of Binary Section", p) : fluent_check::groupEnd(t, p);
            if (s.bodyEnd == std::string::npos) return bad(p);
            s.body = t.substr(s.bodyStart, s.bodyEnd - s.bodyStart);
            // Moves from the end of the body to the parenthesis that closes the section; in a
            // binary section this passes over the trailer text.
            p = t.find(')', s.bodyEnd + 1);
            if (p == std::string::npos) return bad(s.bodyEnd);
        } else if (t.compare(p, 21, "End of Binary Section") == 0) {
            p = t.find(')', p);  // a binary section without body
            if (p == std::string::npos) return bad(s.bodyEnd);
        } else if (t[p] != ')') {
            return bad(p);
        }
        out.push_back(s);
        pos = p + 1;
    }
    return true;
}

// A failed split is reported, but the sections found up to that point are still returned, so the
// caller's own comparisons run as well.
std::vector<RawSection> sectionsOf(const std::string& path) {
    std::vector<RawSection> s;
    std::string error;
    EXPECT_TRUE(splitSections(readFile(path), s, error)) << path << ": " << error;
    return s;
}

// Binary mode keeps line ends and body bytes as they are. An existing file is replaced.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Our binary files are big-endian; this turns one into its little-endian twin.
void makeLittleEndian(const std::string& path) {
    // Works in three steps: locate the sections, reverse each word of the binary bodies, and
    // change the byte order stated in the machine configuration. Both have to change together, or
    // a reader would take the words in the other order.
    std::string t = readFile(path);
    std::vector<RawSection> sections;
    std::string error;
    ASSERT_TRUE(splitSections(t, sections, error)) << error;
    for (const RawSection& s : sections) {
        // Text sections do not depend on byte order, and sections without a body have no words to
        // turn.
        if (s.id < 2000 || !s.hasBody) continue;
        // Nodes (3010) and data (3300) are doubles of 8 bytes; the other binary bodies are treated
        // as words of 4 bytes. Turning a double as two halves would give different numbers.
        const std::size_t width = s.id == 3010 || s.id == 3300 ? 8 : 4;
        // Reversing in place leaves the file length unchanged, so the offsets of the later
        // sections stay valid.
        for (std::size_t at = s.bodyStart; at + width <= s.bodyEnd; at += width)
            std::reverse(t.begin() + static_cast<long>(at), t.begin() + static_cast<long>(at + width));
    }
    // The section split does not reach into the configuration, so its opening text is searched
    // directly. Old and new text both have nine characters, and the rest of the entry stays.
    const std::size_t config = t.find("(4 (32 1 ");
    ASSERT_NE(config, std::string::npos);
    t.replace(config, 9, "(4 (60 0 ");
    writeText(path, t);
}

// Collects the bytes from the most significant one down: in order for big-endian, from the last to
// the first for little-endian. The result does not depend on the byte order of the machine that
// runs the test. The caller must make sure that 8 bytes are there from at.
double decodeDouble(const std::string& bytes, std::size_t at, bool bigEndian) {
    std::uint64_t bits = 0;
    for (int k = 0; k < 8; ++k) {
        const unsigned char b = static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(bigEndian ? k : 7 - k)]);
        bits = bits << 8 | b;
    }
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

// The three forms of template; formName turns them into the names of the test instances.
enum class Form { BinaryBig, BinaryLittle, Ascii };

const char* formName(Form f) {
    switch (f) {
        case Form::BinaryBig: return "binary_big_endian";
        case Form::BinaryLittle: return "binary_little_endian";
        default: return "ascii";
    }
}

void PrintTo(Form f, std::ostream* os) { *os << formName(f); }

// The caller passes only the arguments, with file names relative to the directory, since the
// converter is started there. A run is given 60 seconds.
ProcessResult convert(const TempDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), TALVEN2FLUENT_PATH);
    return runProcess(args, dir.path(), 60);
}

// The position in this list is the field number that cellMeans expects: 0 is pressure and 1 is
// temperature. A new key belongs at the end, or those numbers have to change too.
const std::vector<std::string> kKeys = {"PRES", "TEMP", "XVEL"};

// Grid "g" and solution "s", and the template "t" (t.cas, t.dat) written from
// them in the given form.
GridSpec writeTemplate(const TempDir& dir, Form form, bool materials = false) {
    // Several tests rebuild or compare against this box. The node count test repeats the same
    // options to predict its message, so a change here has to be made there too.
    BoxOptions o;
    o.mixed = true;
    o.nx = 3;
    GridSpec g = makeBoxGrid(o);
    if (materials) {
        g.materials.assign(static_cast<std::size_t>(g.cellCount()), 0);
        // Cells with an even index get material 1 and the others 0, so the template has two cell
        // zones with cells of both alternating in the grid.
        for (std::size_t k = 0; k < g.materials.size(); k += 2) g.materials[k] = 1;
        g.materialPlace = MaterialPlace::AfterCells;
    }
    EXPECT_TRUE(writeGrid(dir.file("g"), g, Encoding::BinaryLittle));
    EXPECT_TRUE(writeSolution(dir.file("s"), makeSolution(g, kKeys), Encoding::BinaryLittle));
    std::vector<std::string> args = {"g", "s", "-out=t"};
    if (form == Form::Ascii) args.push_back("-ascii");
    const ProcessResult r = convert(dir, args);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // The converter writes big-endian, so the little-endian form is made afterwards from both
    // files. The case and its data must agree in byte order.
    if (form == Form::BinaryLittle) {
        makeLittleEndian(dir.file("t.cas"));
        makeLittleEndian(dir.file("t.dat"));
    }
    return g;
}

// The ids 10, 2010 and 3010 all leave 10 when divided by 1000. A section 10 without a body only
// declares the number of nodes; it has to survive unchanged, so it does not count as a node
// section.
bool isNodeSection(const RawSection& s) { return s.id % 1000 == 10 && (s.id != 10 || s.hasBody); }

// Every section of the copy but the node sections equals the template's in id,
// header and body bytes; the node sections hold the moved nodes as binary
// doubles in the given byte order.
void expectOnlyNodeSectionsChanged(const std::string& templatePath, const std::string& copyPath,
                                   const GridSpec& moved, bool bigEndian) {
    const std::vector<RawSection> before = sectionsOf(templatePath);
    const std::vector<RawSection> after = sectionsOf(copyPath);
    ASSERT_EQ(after.size(), before.size());
    int nodeSections = 0;
    // Sections are compared by position, so a changed order is found as well as changed content.
    for (std::size_t i = 0; i < before.size(); ++i) {
        const RawSection& b = before[i];
        const RawSection& a = after[i];
        if (!isNodeSection(b)) {
            EXPECT_EQ(a.id, b.id) << i;
            EXPECT_EQ(a.header, b.header) << "section " << i << " id " << b.id;
            EXPECT_EQ(a.hasBody, b.hasBody) << i;
            // Compared as a truth value so that a mismatch does not print two whole binary bodies
            // into the test log.
            EXPECT_TRUE(a.body == b.body) << "body of section " << i << " id " << b.id;
            continue;
        }
        ++nodeSections;
        // Double precision template: the nodes come back as binary doubles.
        EXPECT_EQ(a.id, 3010);
        char header[64];
        // Section headers count in hexadecimal: 27 nodes appear as "1 1 1b 1 3".
        std::snprintf(header, sizeof header, "1 1 %x 1 3", moved.nodeCount());
        EXPECT_EQ(a.header, header);
        // Three doubles per node, so 27 nodes need 648 bytes. Stopping here on a mismatch also
        // keeps the decoding below within the body.
        ASSERT_EQ(a.body.size(), moved.xyz.size() * 8);
        // Compared without a tolerance: the coordinates must come through grid file and case file
        // unchanged.
        for (std::size_t k = 0; k < moved.xyz.size(); ++k)
            ASSERT_EQ(decodeDouble(a.body, 8 * k, bigEndian), moved.xyz[k]) << k;
    }
    EXPECT_EQ(nodeSections, 1);
}

// The copy o.cas with the template's data file beside it, as VTK sees it: the
// template t.cas with the moved nodes, the same blocks, cells and fields.
void expectVtkSeesTheTemplateWithMovedNodes(const TempDir& dir, const GridSpec& moved, VtkDump& copy) {
    // The -modifyNodes run writes no data file, and the reader looks for one with the name of the
    // case. The template's data still fits because cells and faces are unchanged.
    writeText(dir.file("o.dat"), readFile(dir.file("t.dat")));
    VtkDump original;
    std::string problem;
    ASSERT_TRUE(readWithVtk(dir.file("t.cas"), original, problem)) << problem;
    ASSERT_TRUE(readWithVtk(dir.file("o.cas"), copy, problem)) << problem;
    EXPECT_EQ(copy.blocks, original.blocks);
    EXPECT_EQ(copy.blockCells, original.blockCells);
    ASSERT_EQ(copy.points.size(), moved.xyz.size());
    // Compared in single precision, within the few units in the last place that gtest allows. The
    // exact check of the coordinates is made on the file's bytes.
    for (std::size_t k = 0; k < moved.xyz.size(); ++k)
        EXPECT_FLOAT_EQ(static_cast<float>(copy.points[k]), static_cast<float>(moved.xyz[k])) << k;
    ASSERT_EQ(copy.cells.size(), original.cells.size());
    for (std::size_t c = 0; c < copy.cells.size(); ++c) EXPECT_EQ(copy.cells[c].ids, original.cells[c].ids) << c;
    // Two empty sets of fields would also be equal, so the comparison below needs at least one
    // field to mean anything.
    EXPECT_FALSE(copy.arrays.empty());
    EXPECT_EQ(copy.arrays, original.arrays);
}

// The old x, y and z are read before any of them is overwritten, because the new x and y each
// depend on a second coordinate. The point (1, 1, 1) moves to (1.75, 0.901, 2). Number and order
// of the nodes stay, so cells and boundary faces remain valid.
GridSpec movedNodes(GridSpec g) {
    for (std::size_t i = 0; i < g.xyz.size(); i += 3) {
        const double x = g.xyz[i], y = g.xyz[i + 1], z = g.xyz[i + 2];
        g.xyz[i] = 1.5 * x + 0.25 * y;
        g.xyz[i + 1] = y - 0.1 * z + 1e-3;
        g.xyz[i + 2] = 2.0 * z;
    }
    return g;
}

class ModifyNodesTest : public ::testing::TestWithParam<Form> {};

// Writes a template, moves the nodes of its grid, and runs the converter with the new grid. The
// copy is then judged twice: byte by byte against the template, and through the VTK reader.
TEST_P(ModifyNodesTest, OnlyTheNodeSectionsChange) {
    const Form form = GetParam();
    TempDir dir;
    const GridSpec moved = movedNodes(writeTemplate(dir, form));
    // The new grid is big-endian for every template form, so a little-endian result can only come
    // from the template's own configuration.
    ASSERT_TRUE(writeGrid(dir.file("g2"), moved, Encoding::BinaryBig));
    const ProcessResult r = convert(dir, {"g2", "s", "-modifyNodes=t.cas", "-out=o"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("-modify nodes mode\n"), std::string::npos);
    EXPECT_NE(r.out.find("\n...done\n"), std::string::npos) << r.out;
    // Only the case is copied in this mode, although a solution is given on the command line.
    EXPECT_FALSE(fileExists(dir.file("o.dat")));

    // An ASCII template is expected to give big-endian nodes: it states the same configuration as
    // the big-endian one.
    expectOnlyNodeSectionsChanged(dir.file("t.cas"), dir.file("o.cas"), moved, form != Form::BinaryLittle);

    VtkDump copy;
    expectVtkSeesTheTemplateWithMovedNodes(dir, moved, copy);
    EXPECT_EQ(copy.blocks, 1);
    // Fields are filed under the block number and the name, and the template's single cell zone is
    // block 0.
    EXPECT_EQ(copy.arrays.count({0, "PRESSURE"}), 1u);
}

INSTANTIATE_TEST_SUITE_P(Template, ModifyNodesTest,
                         ::testing::Values(Form::BinaryBig, Form::BinaryLittle, Form::Ascii),
                         [](const ::testing::TestParamInfo<Form>& i) { return std::string(formName(i.param)); });

// The default box is smaller than the template's mixed one with three cells in x. The run has to
// stop before the output is created, so no o.cas may be left behind.
TEST(ModifyNodes, AnotherNodeCountWritesNothing) {
    TempDir dir;
    writeTemplate(dir, Form::BinaryBig);
    BoxOptions o;
    const GridSpec small = makeBoxGrid(o);
    ASSERT_TRUE(writeGrid(dir.file("g2"), small, Encoding::Ascii));
    // The template is named without its suffix here, unlike in the test above; both spellings are
    // accepted.
    const ProcessResult r = convert(dir, {"g2", "s", "-modifyNodes=t", "-out=o"});
    EXPECT_EQ(r.exitCode, 1);
    BoxOptions big;
    big.mixed = true;
    big.nx = 3;
    // The grid's node count comes first, the template's second. The latter is taken from a box
    // built with the options that writeTemplate uses.
    const std::string expected = "ERROR: the grid and the reference .cas do not have the same node count (" +
                                 std::to_string(small.nodeCount()) + " vs " +
                                 std::to_string(makeBoxGrid(big).nodeCount()) + ")\n";
    EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
    EXPECT_FALSE(fileExists(dir.file("o.cas")));
}

// Mean of field f over the nodes of every VTK cell (ids are grid node indices).
std::vector<double> cellMeans(const GridSpec& g, const VtkDump& d, int block, int field) {
    // The means come in the order in which VTK lists the cells of the block, the same order as the
    // values of the block's arrays, so the two can be compared index by index. Nodal values 1, 2,
    // 3 and 6 give the cell value 3.
    std::vector<double> means;
    for (const VtkCell& c : d.cells) {
        if (c.block != block) continue;
        double sum = 0.0;
        for (int id : c.ids) sum += solutionValue(g, field, id);
        means.push_back(sum / static_cast<double>(c.ids.size()));
    }
    return means;
}

class ReadTemplateTest : public ::testing::TestWithParam<Form> {};

// Puts a settings section in front of the template and follows what -read takes from it: the
// settings text, the byte order, the double precision and the reference pressure. Afterwards the
// result is read by VTK and compared with values computed from the grid.
TEST_P(ReadTemplateTest, SettingsByteOrderAndGaugePressureComeFromTheTemplate) {
    const Form form = GetParam();
    TempDir dir;
    const GridSpec g = writeTemplate(dir, form);
    // A solver setting section as Fluent writes it, ahead of the template's own.
    const double operatingPressure = 100000.0;
    // The pressure in this text must be the same number as the constant above, which is what the
    // expected values subtract.
    const std::string settings = "(37 (\n(operating-pressure 100000.)\n(rp-seg? #t)\n))";
    // The old content is read while the argument is built, before writeText opens the file and
    // empties it.
    writeText(dir.file("t.cas"), settings + "\n\n" + readFile(dir.file("t.cas")));

    const ProcessResult r = convert(dir, {"g", "s", "-read=t", "-out=r"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // The warning belongs to templates without the setting; it must not appear when the value was
    // found.
    EXPECT_EQ(r.out.find("WARNING : Operating-pressure not found"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("== Wrote DAT file: r.dat\n"), std::string::npos) << r.out;

    const std::vector<RawSection> out = sectionsOf(dir.file("r.cas"));
    // Returns the first section with the id, or null. The cast gives both return statements the
    // same pointer type, which the lambda needs to deduce its result. The pointers refer to the
    // vector above and are valid as long as it is not changed.
    const auto find = [&out](int id) {
        for (const RawSection& s : out)
            if (s.id == id) return &s;
        return static_cast<const RawSection*>(nullptr);
    };
    ASSERT_NE(find(37), nullptr);
    // The header includes the line breaks next to the parentheses, so the settings must be copied
    // character by character.
    EXPECT_EQ(find(37)->header, "\n(operating-pressure 100000.)\n(rp-seg? #t)\n");
    ASSERT_NE(find(4), nullptr);
    // Only the first two numbers differ between the forms. An ASCII template gives the same line
    // as the big-endian one.
    EXPECT_EQ(find(4)->header, form == Form::BinaryLittle ? "60 0 0 1 2 4 4 4 8 4 4" : "32 1 0 1 2 4 4 4 8 4 4");
    ASSERT_NE(find(3010), nullptr) << "binary nodes in double precision";
    // Data file: the template's machine configuration, then the grid size.
    const std::string dat = readFile(dir.file("r.dat"));
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // beginning of the file.
    EXPECT_EQ(dat.rfind("(0 \"Machine Config:\")\n(4 (" + find(4)->header + "))\n\n(0 \"Grid size:\")\n(33 (", 0), 0u)
        << dat.substr(0, 200);

    VtkDump d;
    std::string problem;
    ASSERT_TRUE(readWithVtk(dir.file("r.cas"), d, problem)) << problem;
    EXPECT_EQ(d.blocks, 1);
    ASSERT_EQ(d.points.size(), g.xyz.size());
    for (std::size_t k = 0; k < g.xyz.size(); ++k)
        EXPECT_FLOAT_EQ(static_cast<float>(d.points[k]), static_cast<float>(g.xyz[k])) << k;
    ASSERT_EQ(static_cast<int>(d.cells.size()), g.cellCount());
    const std::vector<double> pressure = cellMeans(g, d, 0, 0);
    const std::vector<double> temperature = cellMeans(g, d, 0, 1);
    ASSERT_EQ(d.arrays.count({0, "PRESSURE"}), 1u);
    ASSERT_EQ(d.arrays.count({0, "TEMPERATURE"}), 1u);
    const std::vector<double>& p = d.arrays.at({0, "PRESSURE"});
    const std::vector<double>& t = d.arrays.at({0, "TEMPERATURE"});
    ASSERT_EQ(p.size(), pressure.size());
    for (std::size_t c = 0; c < p.size(); ++c) {
        // The file holds pressure relative to the operating pressure: 101325 in the solution
        // becomes 1325. The tolerance is 0.1, relative to the operating pressure because the
        // subtraction cancels leading digits.
        EXPECT_NEAR(p[c], pressure[c] - operatingPressure, 1e-6 * operatingPressure) << c;
        // The tolerance is relative but does not drop below 1e-7, which matters for values near
        // zero.
        EXPECT_NEAR(t[c], temperature[c], 1e-7 * std::max(1.0, std::fabs(temperature[c]))) << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Template, ReadTemplateTest,
                         ::testing::Values(Form::BinaryBig, Form::BinaryLittle, Form::Ascii),
                         [](const ::testing::TestParamInfo<Form>& i) { return std::string(formName(i.param)); });

TEST(ReadTemplate, EveryCellKeepsTheZoneOfItsMaterial) {
    TempDir dir;
    const GridSpec g = writeTemplate(dir, Form::BinaryBig, true);
    const ProcessResult r = convert(dir, {"g", "s", "-read=t", "-out=r"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::size_t at = 0;
    for (const char* line : {"Compacting multi-material cell zones\n", "Setting cell zoneid\n",
                             "Computing internal facet index\n", "Setting face zoneid\n"}) {
        // Each search starts where the previous line was found, so the four messages must appear
        // in this order and not merely somewhere in the output.
        at = r.out.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << r.out;
    }
    VtkDump d;
    std::string problem;
    ASSERT_TRUE(readWithVtk(dir.file("r.cas"), d, problem)) << problem;
    // One block for each cell zone, and so for each material.
    ASSERT_EQ(d.blocks, 2);
    ASSERT_EQ(static_cast<int>(d.cells.size()), g.cellCount());
    // Cells are identified by their node sets; each lies in the block of its material.
    std::vector<std::vector<int>> cellNodes;
    // Block after block gives the cells in grid order, so the position in cellNodes is also the
    // index into the materials.
    for (const CellBlock& b : g.blocks) {
        const int n = nodesPerCell(b.type);
        for (std::size_t at = 0; at + static_cast<std::size_t>(n) <= b.nodes.size(); at += static_cast<std::size_t>(n)) {
            std::vector<int> ids(b.nodes.begin() + static_cast<long>(at), b.nodes.begin() + static_cast<long>(at) + n);
            // The grid counts nodes from 1 and VTK from 0.
            for (int& id : ids) --id;
            // Sorting removes the order of the nodes, which may differ between the two
            // descriptions of a cell.
            std::sort(ids.begin(), ids.end());
            cellNodes.push_back(ids);
        }
    }
    for (const VtkCell& c : d.cells) {
        std::vector<int> ids = c.ids;
        std::sort(ids.begin(), ids.end());
        const auto it = std::find(cellNodes.begin(), cellNodes.end(), ids);
        ASSERT_NE(it, cellNodes.end());
        // Materials are 0 and 1 and the blocks follow them in that order, so the two numbers can
        // be compared directly.
        EXPECT_EQ(c.block, g.materials[static_cast<std::size_t>(it - cellNodes.begin())]);
    }
    for (int b = 0; b < 2; ++b) {
        ASSERT_EQ(d.arrays.count({b, "TEMPERATURE"}), 1u) << b;
        // The values are also compared per block; a cell in the proper block with another cell's
        // temperature would pass the check above.
        const std::vector<double> means = cellMeans(g, d, b, 1);
        const std::vector<double>& t = d.arrays.at({b, "TEMPERATURE"});
        ASSERT_EQ(t.size(), means.size());
        for (std::size_t c = 0; c < t.size(); ++c) EXPECT_NEAR(t[c], means[c], 1e-7 * std::max(1.0, std::fabs(means[c])));
    }
}

// Materials 0 and 1 have a zone in the template, so 2 is the first id without one. The message
// counts cells from 1, so index 0 is cell 1. The old solution still fits because only a material
// has changed.
TEST(ReadTemplate, MaterialWithoutTemplateZoneIsRefused) {
    TempDir dir;
    GridSpec g = writeTemplate(dir, Form::BinaryBig, true);
    g.materials[0] = 2;
    ASSERT_TRUE(writeGrid(dir.file("g3"), g, Encoding::BinaryLittle));
    const ProcessResult r = convert(dir, {"g3", "s", "-read=t", "-out=r"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("ERROR: t.cas: cell 1 has the material id 2, but the template has 2 cell zone(s)\n"),
              std::string::npos)
        << r.out;
    EXPECT_FALSE(fileExists(dir.file("r.cas")));
}

// A mesh error in the template ends the run as the reader reports it.
TEST(ReadTemplate, MeshErrorInTheTemplateEndsTheRun) {
    TempDir dir;
    BoxOptions o;
    const GridSpec g = makeBoxGrid(o);
    ASSERT_TRUE(writeGrid(dir.file("g"), g, Encoding::Ascii));
    ASSERT_TRUE(writeSolution(dir.file("s"), makeSolution(g, kKeys), Encoding::Ascii));
    // ASCII so that the cell section can be edited as text, and without a solution because only
    // the case is needed.
    ASSERT_EQ(convert(dir, {"g", "s", "-ascii", "-nosoln", "-out=t"}).exitCode, 0);
    // Hexahedra declared as tetrahedra: six faces on a tetrahedron.
    std::string t = readFile(dir.file("t.cas"));
    // Zone 3 holds cells 1 to 8, all of type 4. The new text differs only in the last number, 2
    // for tetrahedra.
    const std::string cells = "(12 (3 1 8 1 4))";
    const std::size_t at = t.find(cells);
    ASSERT_NE(at, std::string::npos) << t.substr(0, 400);
    t.replace(at, cells.size(), "(12 (3 1 8 1 2))");
    writeText(dir.file("bad.cas"), t);
    const ProcessResult r = convert(dir, {"g", "s", "-read=bad", "-out=r"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("Bad facet count for tetra cell\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ERROR: reading bad.cas\n"), std::string::npos) << r.out;
    EXPECT_FALSE(fileExists(dir.file("r.cas")));
}

// The template's periodic pairing is computed again, also with "-noperiod".
TEST(ReadTemplate, PeriodicTemplateGivesShadowFaces) {
    // The result must be the same with and without the option: the template decides about
    // periodicity here.
    for (const bool noPeriod : {false, true}) {
        TempDir dir;
        BoxOptions o;
        o.periodicZ = true;
        const GridSpec g = makeBoxGrid(o);
        ASSERT_TRUE(writeGrid(dir.file("p"), g, Encoding::BinaryBig));
        ASSERT_TRUE(writeSolution(dir.file("ps"), makeSolution(g, kKeys), Encoding::BinaryBig));
        // The template itself is always written without -noperiod, so it holds shadow pairs in
        // both passes.
        ASSERT_EQ(convert(dir, {"p", "ps", "-ascii", "-out=t"}).exitCode, 0);
        std::vector<std::string> args = {"p", "ps", "-read=t", "-out=r"};
        if (noPeriod) args.push_back("-noperiod");
        const ProcessResult r = convert(dir, args);
        ASSERT_EQ(r.exitCode, 0) << r.out;
        EXPECT_EQ(r.out.find("Computing periodicity"), std::string::npos) << r.out;
        fluent_check::CaseContent tmpl, out;
        std::string error;
        ASSERT_TRUE(fluent_check::parseCase(dir.file("t.cas"), tmpl, error)) << error;
        ASSERT_TRUE(fluent_check::parseCase(dir.file("r.cas"), out, error)) << error;
        std::vector<int> nodes, partners;  // 0-based periodic pairs of the grid
        for (std::size_t i = 0; i < g.ibound.size(); ++i)
            if (g.ibound[i] < 0) {
                nodes.push_back(static_cast<int>(i));
                // The sign marks a periodic node and the number is its partner, counted from 1: -7
                // stands for node index 6.
                partners.push_back(-g.ibound[i] - 1);
            }
        ASSERT_FALSE(nodes.empty());
        EXPECT_EQ(fluent_check::checkCaseStructure(tmpl, nodes, partners), std::vector<std::string>());
        EXPECT_EQ(fluent_check::checkCaseStructure(out, nodes, partners), std::vector<std::string>());
        // Without this check a template that had lost its pairs would let the loop below pass
        // without comparing anything.
        ASSERT_FALSE(tmpl.shadowPairs.empty());
        EXPECT_EQ(out.zoneTypes, tmpl.zoneTypes) << "noperiod " << noPeriod;
        ASSERT_EQ(out.shadowPairs.size(), tmpl.shadowPairs.size());
        for (const auto& entry : tmpl.shadowPairs) {
            ASSERT_EQ(out.shadowPairs.count(entry.first), 1u);
            // Only the number of face pairs is compared here; the node pairs were given to the
            // structure check above.
            EXPECT_EQ(out.shadowPairs.at(entry.first).size(), entry.second.size());
        }
        VtkDump d;
        std::string problem;
        ASSERT_TRUE(readWithVtk(dir.file("r.cas"), d, problem)) << problem;
        EXPECT_EQ(static_cast<int>(d.cells.size()), g.cellCount());
    }
}

// A zone whose faces the template spreads over two sections is written once.
TEST(ReadTemplate, ZoneInTwoTemplateSectionsIsWrittenOnce) {
    TempDir dir;
    BoxOptions o;
    const GridSpec g = makeBoxGrid(o);
    ASSERT_TRUE(writeGrid(dir.file("g"), g, Encoding::Ascii));
    ASSERT_TRUE(writeSolution(dir.file("s"), makeSolution(g, kKeys), Encoding::Ascii));
    ASSERT_EQ(convert(dir, {"g", "s", "-ascii", "-out=t"}).exitCode, 0);
    // Split the first boundary zone's face section after its first face line.
    std::string text = readFile(dir.file("t.cas"));
    // The offsets refer to the text as it is now, so the text is replaced only once, after all the
    // pieces have been cut.
    std::vector<RawSection> sections;
    std::string error;
    ASSERT_TRUE(splitSections(text, sections, error)) << error;
    const RawSection* faces = nullptr;
    // Zone 2 is the interior, and a section without a body only declares the number of faces, so
    // both are passed over.
    for (const RawSection& s : sections)
        if (s.id == 13 && s.hasBody && s.header.compare(0, 2, "2 ") != 0) {
            faces = &s;
            break;
        }
    ASSERT_NE(faces, nullptr);
    unsigned zone = 0, first = 0, last = 0, bc = 0, type = 0;
    // The five header numbers are hexadecimal and are written back the same way below.
    ASSERT_EQ(std::sscanf(faces->header.c_str(), "%x %x %x %x %x", &zone, &first, &last, &bc, &type), 5);
    // At least two faces are needed, one for each of the new sections.
    ASSERT_GT(last, first);
    // The body starts with a line break, so the search begins after it and finds the end of the
    // first face line.
    const std::size_t secondLine = faces->body.find('\n', 1);
    ASSERT_NE(secondLine, std::string::npos);
    char head[128];
    std::snprintf(head, sizeof head, "(13 (%x %x %x %x %x)(", zone, first, first, bc, type);
    // Faces d to 10 (hexadecimal) become d to d and e to 10, so the numbering goes on without a
    // gap. The second body starts with the line break that ended the first face line.
    std::string split = head + faces->body.substr(0, secondLine) + "))\n";
    std::snprintf(head, sizeof head, "(13 (%x %x %x %x %x)(", zone, first + 1, last, bc, type);
    split += head + faces->body.substr(secondLine) + "))";
    // Searches back from the body to the start of its own section. The end takes in both closing
    // parentheses, since the new text brings its own.
    const std::size_t start = text.rfind("(13 (", faces->bodyStart);
    const std::size_t end = text.find("))", faces->bodyEnd) + 2;
    text.replace(start, end - start, split);
    writeText(dir.file("t.cas"), text);

    const ProcessResult r = convert(dir, {"g", "s", "-read=t", "-out=r"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    fluent_check::CaseContent out;
    ASSERT_TRUE(fluent_check::parseCase(dir.file("r.cas"), out, error)) << error;
    EXPECT_EQ(fluent_check::checkCaseStructure(out), std::vector<std::string>());
    // The count must be one: the two template sections describe one zone, and writing it once for
    // each would repeat its faces.
    int sectionsOfZone = 0;
    for (const fluent_check::ZoneRange& z : out.faceZones) sectionsOfZone += z.zone == static_cast<int>(zone) ? 1 : 0;
    EXPECT_EQ(sectionsOfZone, 1);
    // Repeated or lost faces would also make the number of faces differ from the declared one.
    EXPECT_EQ(static_cast<int>(out.faces.size()), out.declaredFaces);
}

// ---- templates written by another tool (OpenFOAM, tests/data/fluent) ----

std::string fixture(const std::string& name) { return std::string(FLUENT_FIXTURE_DIR) + "/" + name; }

// A TALVEN grid of the fixture's nodes and cells, in the fixture's numbering.
GridSpec gridOfFixture(const std::string& cas) {
    FLUENTReader r;
    r.setVerbose(0);
    EXPECT_EQ(r.read(cas.c_str(), 1), 0) << r.errorText();
    GridSpec g;
    g.descriptor = "grid of " + cas;
    // Three coordinates for each node, in the order of the fixture, so node numbers stay valid in
    // the new grid.
    g.xyz.assign(r.coordinates(), r.coordinates() + 3 * r.nodeCount());
    // The reverse of the cell type mapping: Fluent types 2, 4, 5 and 6 become 2, 1, 5 and 3. A 0
    // marks a type that has no volume element here and fails the check below.
    const int talvenType[8] = {0, 0, 2, 0, 1, 5, 3, 0};  // by Fluent cell type
    // Indexed by TALVEN type, whose largest value here is 5. Cells are thereby grouped by type, so
    // a mixed fixture can change its cell order; comparisons have to go by nodes or by VTK's cell
    // list.
    std::vector<CellBlock> blocks(6);
    for (int c = 0; c < r.cellRecordCount(); ++c) {
        const FluentCellRecord& cell = r.cellRecords()[c];
        const int type = cell.type >= 0 && cell.type < 8 ? talvenType[cell.type] : 0;
        EXPECT_NE(type, 0) << "cell " << c;
        if (type == 0) continue;
        blocks[static_cast<std::size_t>(type)].type = type;
        for (int k = 0; k < nodesPerCell(type); ++k) blocks[static_cast<std::size_t>(type)].nodes.push_back(cell.nodes[k]);
    }
    // Types that do not occur are left out instead of being written as empty blocks.
    for (CellBlock& b : blocks)
        if (!b.nodes.empty()) g.blocks.push_back(b);
    return g;
}

// The parameter is the base name of a fixture; both its .cas and its .dat file are used.
class ForeignTemplateTest : public ::testing::TestWithParam<const char*> {};

// The fixture is copied into the temporary directory, so it is not changed itself. Its own grid is
// rebuilt with moved nodes, and since no solution is made the run uses -nosoln.
TEST_P(ForeignTemplateTest, ModifyNodesKeepsEverySectionButTheNodes) {
    const std::string name = GetParam();
    TempDir dir;
    writeText(dir.file("t.cas"), readFile(fixture(name + ".cas")));
    writeText(dir.file("t.dat"), readFile(fixture(name + ".dat")));
    const GridSpec moved = movedNodes(gridOfFixture(dir.file("t.cas")));
    ASSERT_TRUE(writeGrid(dir.file("g2"), moved, Encoding::BinaryLittle));
    const ProcessResult r = convert(dir, {"g2", "-nosoln", "-modifyNodes=t", "-out=o"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // No machine configuration in these files: binary words are little-endian.
    expectOnlyNodeSectionsChanged(dir.file("t.cas"), dir.file("o.cas"), moved, false);

    VtkDump copy;
    expectVtkSeesTheTemplateWithMovedNodes(dir, moved, copy);
}

// Converts a solution on the fixture's own grid. Zones, their types and their names must then come
// from the template, while coordinates and field values come from the grid and the solution.
TEST_P(ForeignTemplateTest, ReadTakesZonesAndSettings) {
    const std::string name = GetParam();
    TempDir dir;
    writeText(dir.file("t.cas"), readFile(fixture(name + ".cas")));
    writeText(dir.file("t.dat"), readFile(fixture(name + ".dat")));
    const GridSpec g = gridOfFixture(dir.file("t.cas"));
    ASSERT_TRUE(writeGrid(dir.file("g"), g, Encoding::BinaryLittle));
    ASSERT_TRUE(writeSolution(dir.file("s"), makeSolution(g, kKeys), Encoding::BinaryLittle));
    const ProcessResult r = convert(dir, {"g", "s", "-read=t", "-out=r"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.find("ERROR setFaceZoneId"), std::string::npos) << r.out;
    // These templates state no operating pressure, so the warning is expected and the pressures
    // are compared below without subtracting anything.
    EXPECT_NE(r.out.find("WARNING : Operating-pressure not found. Pressure may not be accurate.\n"), std::string::npos);

    // Zones and their types as the template has them; zone names copied.
    FLUENTReader tmpl;
    tmpl.setVerbose(0);
    ASSERT_EQ(tmpl.read(dir.file("t.cas").c_str(), 1), 0);
    // Like the template, the output declares no byte order: its words are
    // little-endian, which the structure check is told here.
    writeText(dir.file("declared.cas"), "(4 (60 0 0 1 2 4 4 4 8 4 4))\n" + readFile(dir.file("r.cas")));
    fluent_check::CaseContent c;
    std::string error;
    ASSERT_TRUE(fluent_check::parseCase(dir.file("declared.cas"), c, error)) << error;
    EXPECT_EQ(fluent_check::checkCaseStructure(c), std::vector<std::string>());
    // Each zone written must be known to the template with the same type. Together with the equal
    // count below, this rules out face zones that are added or left out.
    for (const auto& zone : c.zoneTypes) {
        ASSERT_EQ(tmpl.zoneTypes().count(zone.first), 1u) << "zone " << zone.first;
        EXPECT_EQ(zone.second, tmpl.zoneTypes().at(zone.first)) << "zone " << zone.first;
    }
    EXPECT_EQ(c.zoneTypes.size(), tmpl.faceZoneIds().size());
    std::vector<RawSection> templateSections = sectionsOf(dir.file("t.cas")), out = sectionsOf(dir.file("r.cas"));
    for (const RawSection& s : templateSections) {
        if (s.id != 39) continue;
        bool copied = false;
        // Looks through all sections because the names may stand at another place in the output.
        for (const RawSection& o : out) copied = copied || (o.id == 39 && o.header == s.header);
        EXPECT_TRUE(copied) << s.header;
    }

    VtkDump d;
    std::string problem;
    ASSERT_TRUE(readWithVtk(dir.file("r.cas"), d, problem)) << problem;
    ASSERT_EQ(d.points.size(), g.xyz.size());
    for (std::size_t k = 0; k < g.xyz.size(); ++k)
        EXPECT_FLOAT_EQ(static_cast<float>(d.points[k]), static_cast<float>(g.xyz[k])) << k;
    ASSERT_EQ(static_cast<int>(d.cells.size()), g.cellCount());
    for (int b = 0; b < d.blocks; ++b) {
        ASSERT_EQ(d.arrays.count({b, "PRESSURE"}), 1u) << b;
        // Taken block by block, since the field values are stored per block in that block's cell
        // order.
        const std::vector<double> means = cellMeans(g, d, b, 0);
        const std::vector<double>& p = d.arrays.at({b, "PRESSURE"});
        ASSERT_EQ(p.size(), means.size());
        for (std::size_t i = 0; i < p.size(); ++i) EXPECT_NEAR(p[i], means[i], 1e-7 * std::max(1.0, std::fabs(means[i])));
    }
}

INSTANTIATE_TEST_SUITE_P(Template, ForeignTemplateTest, ::testing::Values("box", "wedge"));

}  // namespace
