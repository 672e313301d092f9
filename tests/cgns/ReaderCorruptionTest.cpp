// Damaged templates: one node of a good file rewritten at the storage level, then
// read. Every case ends with a failure status or the warning of its kind, never with
// an access outside what the file holds (the sanitizer build runs the same table).
#include <cgns_io.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CGNSReader.h"
#include "CgnsTestSupport.h"
#include "TemplateBox.h"

using namespace cgns_test;

namespace {

// One storage-level edit. The numbers in `dims` multiply to the count of values that are written,
// so `ints` or `reals` must hold at least that many: dims {1, 2} goes with two values. One of the
// two vectors carries data and the other stays empty. A "delete" row leaves all three lists empty.
struct Patch {
    std::string node;  // path below the root, e.g. "/Base/Box/Fluid/ElementRange"
    const char* type;  // "I4", "R8", or "delete" to remove the node
    std::vector<cgsize_t> dims;
    std::vector<int> ints;       // data for "I4"
    std::vector<double> reals;   // data for "R8"
};

// One row of the table. `name` becomes both the test name and a part of the file name, so it must
// be unique and made of letters, digits or underscores, as GoogleTest requires.
struct CorruptionCase {
    const char* name;
    std::vector<Patch> patches;
    bool fails;            // a non-zero status; otherwise 0 with the warning
    const char* expected;  // text in the messages (failure) or on standard output (warning)
    bool dialect = false;
};

// Edits the node in place through the low-level cgio layer, which stores what it is given and does
// not ask whether the result is a valid CGNS mesh. The ASSERT macros return from the function,
// which is why it has to be void.
void applyPatch(const std::string& path, const Patch& patch) {
    int cgio = 0;
    ASSERT_EQ(cgio_open_file(path.c_str(), CGIO_MODE_MODIFY, CGIO_FILE_NONE, &cgio), 0);
    double root = 0, id = 0;
    ASSERT_EQ(cgio_get_root_id(cgio, &root), 0);
    ASSERT_EQ(cgio_get_node_id(cgio, root, patch.node.c_str(), &id), 0) << patch.node;
    // The std::string on the right makes this a comparison of text; two plain char pointers would
    // compare addresses.
    if (patch.type == std::string("delete")) {
        double parent = 0;
        // cgio deletes a child through the id of its parent, so the last path component is cut
        // off: "/Base/Box/ZoneBC/WallY/PointList" gives "/Base/Box/ZoneBC/WallY".
        const std::string parentPath = patch.node.substr(0, patch.node.rfind('/'));
        ASSERT_EQ(cgio_get_node_id(cgio, root, parentPath.c_str(), &parent), 0);
        ASSERT_EQ(cgio_delete_node(cgio, parent, id), 0);
        cgio_close_file(cgio);
        return;
    }
    // Type and shape must be set before the write, because cgio_write_all_data takes the number
    // and size of the values from the node itself.
    ASSERT_EQ(cgio_set_dimensions(cgio, id, patch.type, static_cast<int>(patch.dims.size()),
                                  patch.dims.data()),
              0);
    // Non-empty `reals` win, so an "I4" patch has to leave them empty.
    const void* data = patch.reals.empty() ? static_cast<const void*>(patch.ints.data())
                                           : static_cast<const void*>(patch.reals.data());
    ASSERT_EQ(cgio_write_all_data(cgio, id, data), 0);
    cgio_close_file(cgio);
}

// Good connectivity of the two hexahedra with its first entry replaced.
std::vector<int> cellsWithFirst(int first) {
    // Two cells of eight nodes, numbered from 1 in a zone of 12 nodes. The values 0 and 13 passed
    // by the table are the nearest ones outside the valid range 1 to 12.
    std::vector<int> cells = {1, 2, 5, 4, 7, 8, 11, 10, 2, 3, 6, 5, 8, 9, 12, 11};
    cells[0] = first;
    return cells;
}

// kZone must stay above kBC, which is built from it when the file's globals are initialised in
// order.
const std::string kZone = "/Base/Box";
const std::string kBC = kZone + "/ZoneBC";

// The rows rely on the element numbers of the box: cells 1 and 2, inlet face 3, outlet face 4 and
// wall faces 5 to 12. A section range of 1 to 3 therefore asks for 24 node numbers where the
// connectivity has 16, and an inlet range of 2 to 2 collides with the second cell. A changed box
// layout would need new numbers here.
std::vector<CorruptionCase> corruptionCases() {
    // Similar damage can have different outcomes. In the outlet's element list a bad first entry
    // (99, with 12 elements) is only a warning, while a bad later entry (4, then 99) ends the
    // read. A surfacic list with unusable numbers falls back to the node list, but one with the
    // wrong data type fails.
    return {
        {"ConnectivityNodeZero",
         {{kZone + "/Fluid/ElementConnectivity", "I4", {16}, cellsWithFirst(0), {}}},
         true,
         "node index out of bounds"},
        {"ConnectivityNodeBeyondZone",
         {{kZone + "/Fluid/ElementConnectivity", "I4", {16}, cellsWithFirst(13), {}}},
         true,
         "node index out of bounds"},
        {"SectionRangePastItsData",
         {{kZone + "/Fluid/ElementRange", "I4", {2}, {1, 3}, {}}},
         true,
         ""},
        {"SectionsSharingNumbers",
         {{kZone + "/InletFaces/ElementRange", "I4", {2}, {2, 2}, {}}},
         true,
         "share element numbers"},
        {"SectionRangeReversed",
         {{kZone + "/WallFaces/ElementRange", "I4", {2}, {12, 5}, {}}},
         true,
         ""},
        {"ConditionRangePastTheSection",
         {{kBC + "/Inlet/PointRange", "I4", {1, 2}, {3, 40}, {}}},
         true,
         "Invalid element range"},
        {"ConditionRangeReversed",
         {{kBC + "/Inlet/PointRange", "I4", {1, 2}, {4, 3}, {}}},
         true,
         "Invalid element range"},
        {"ElementListFirstOutOfRange",
         {{kBC + "/Outlet/PointList", "I4", {1, 1}, {99}, {}}},
         false,
         "Invalid data in BC 2 - 99 12"},
        {"ElementListLaterOutOfRange",
         {{kBC + "/Outlet/PointList", "I4", {1, 2}, {4, 99}, {}}},
         true,
         "Junk data in BC definition - aborted"},
        {"ElementListNegative",
         {{kBC + "/Outlet/PointList", "I4", {1, 2}, {4, -3}, {}}},
         true,
         "Junk data in BC definition - aborted"},
        {"PointListNodeBeyondZone",
         {{kBC + "/WallY/PointList", "I4", {1, 6}, {1, 2, 3, 7, 8, 13}, {}}},
         true,
         "is not a node of its zone"},
        {"PointListNodeZero",
         {{kBC + "/WallY/PointList", "I4", {1, 6}, {0, 2, 3, 7, 8, 9}, {}}},
         true,
         "is not a node of its zone"},
        {"PointListOversized",
         {{kBC + "/WallY/PointList", "I4", {1, 40},
           [] { std::vector<int> v; for (int i = 1; i <= 40; ++i) v.push_back(i); return v; }(), {}}},
         true,
         "is not a node of its zone"},
        {"PointListMissing",
         {{kBC + "/WallY/PointList", "delete", {}, {}, {}}},
         true,
         ""},
        {"SurfacicListOutOfRange",
         {{kBC + "/WallZ/SurfacicElementList/List", "I4", {1, 2}, {99, 100}, {}}},
         false,
         "WARNING: Invalid data in Zone BC \"WallZ\" surfacic element list - reverted to node list"},
        {"SurfacicListOfCells",
         {{kBC + "/WallZ/SurfacicElementList/List", "I4", {1, 2}, {1, 2}, {}}},
         false,
         "WARNING: Invalid data in Zone BC \"WallZ\" surfacic element list - reverted to node list"},
        {"SurfacicListOfReals",
         {{kBC + "/WallZ/SurfacicElementList/List", "R8", {1, 2}, {}, {9.0, 10.0}}},
         true,
         "Bad format (data type) in SurfacicElementList"},
        {"SurfacicListOfThreeDimensions",
         {{kBC + "/WallZ/SurfacicElementList/List", "I4", {1, 1, 2}, {9, 10}, {}}},
         true,
         "Bad format (data dimension) in SurfacicElementList"},
        {"SurfacicListOfOneDimension",
         {{kBC + "/WallZ/SurfacicElementList/List", "I4", {2}, {9, 10}, {}}},
         false,
         "WARNING: Zone BC \"WallZ\" has unexpected format . Surfacic data of bad dimension"},
        {"CoordinateArrayShort",
         {{kZone + "/GridCoordinates/CoordinateX", "R8", {5}, {}, {0, 1, 2, 3, 4}}},
         true,
         ""},
        {"ZoneSizeHuge",
         {{kZone, "I4", {1, 3}, {2000000000, 2, 0}, {}}},
         true,
         ""},
        {"ZoneSizeNegative",
         {{kZone, "I4", {1, 3}, {-12, 2, 0}, {}}},
         true,
         ""},
        {"PeriodicDonorBeyondZone",
         {{kZone + "/ZoneGridConnectivity/Periodicity1/PointListDonor", "I4", {1, 4}, {3, 6, 9, 99}, {}}},
         true,
         "names a node outside its zone"},
        {"PeriodicPointsMoreThanDonors",
         {{kZone + "/ZoneGridConnectivity/Periodicity1/PointList", "I4", {1, 5}, {1, 4, 7, 10, 1}, {}}},
         false,
         ""},
    };
}

class ReaderCorruption : public ::testing::TestWithParam<CorruptionCase> {};

TEST_P(ReaderCorruption, FailsOrWarnsWithoutStrayAccess) {
    const CorruptionCase& c = GetParam();
    template_box::FileSpec spec;
    // The periodic patches need the Periodicity1 node, which is looked up by path; without it
    // applyPatch would stop at the lookup.
    spec.zones[0].periodic = true;
    const std::string path = tempBase(std::string("corrupt_") + c.name) + ".cgns";
    template_box::writeFile(path, spec);
    for (const Patch& patch : c.patches) applyPatch(path, patch);

    CGNSReader reader;
    if (c.dialect) reader.setFormatName("TREMALD");
    // Warnings go to standard output and errors to errorText, so both are collected and searched
    // together below.
    testing::internal::CaptureStdout();
    const int status = reader.readFile(path, false);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string messages = reader.errorText();
    if (c.fails) {
        EXPECT_NE(status, 0) << out;
        // A failed read must not leave a partial mesh behind: the counts are back at zero and
        // there is no coordinate array.
        EXPECT_EQ(reader.nodeCount(), 0);
        EXPECT_EQ(reader.elementCount(), 0);
        EXPECT_EQ(reader.coordinates(), nullptr);
        EXPECT_NE((messages + out).find(c.expected), std::string::npos) << messages << "\n" << out;
    } else {
        EXPECT_EQ(status, 0) << messages << "\n" << out;
        EXPECT_NE((messages + out).find(c.expected), std::string::npos) << messages << "\n" << out;
    }
    reader.close();
}

INSTANTIATE_TEST_SUITE_P(Table, ReaderCorruption, ::testing::ValuesIn(corruptionCases()),
                         [](const ::testing::TestParamInfo<CorruptionCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
