// The one-section-per-kind layout of inputs that the usual grid does not have:
// a node that no cell uses, and records changed after setCells.
#include <gtest/gtest.h>

#include <cstdio>

#include "CGNSWriter.h"
#include "CgnsTestSupport.h"

using namespace cgns_test;

namespace {

struct Written {
    int status = -1;
    std::string errors;
    int zoneNodes = 0;
    std::vector<std::vector<double>> coordinates;
    std::vector<SectionData> sections;
    std::vector<BocoData> bocos;
    std::vector<double> field;
};

// Writes the mesh with the box conditions and one field, reads the zone back
// and removes the file.
Written writeAndRead(const std::vector<double>& xyz, const std::vector<ElementRecord>& records,
                     const std::vector<double>& field, const std::string& tag,
                     std::vector<ElementRecord>* changeAfterSetCells = nullptr) {
    Written out;
    cg_set_file_type(CG_FILE_ADF);
    CGNSWriter writer;
    writer.setNodes(static_cast<int>(xyz.size() / 3), xyz);
    writer.setBoundaryConditions(boxConditions());
    writer.setCells(records);
    writer.addField("Pressure", field.data());
    if (changeAfterSetCells) {
        // a quad face becomes a (flat) tetrahedron: every kind count moves
        for (ElementRecord& r : *changeAfterSetCells) {
            if (r.kind == ELEM_QUAD) {
                r.kind = ELEM_TETRA;
                break;
            }
        }
    }
    const std::string base = tempBase(tag);
    out.status = writer.write(base);
    out.errors = writer.errors().joined();
    if (out.status != 0) return out;
    const std::string path = base + ".cgns";
    {
        ReadFile file(path);
        if (!file.ok()) return out;
        const int fn = file.index();
        char name[33];
        cgsize_t size[3] = {0, 0, 0};
        cg_zone_read(fn, 1, 1, name, size);
        out.zoneNodes = static_cast<int>(size[0]);
        cgsize_t first = 1, last = size[0];
        for (const char* axis : {"CoordinateX", "CoordinateY", "CoordinateZ"}) {
            std::vector<double> values(static_cast<std::size_t>(size[0]));
            cg_coord_read(fn, 1, 1, axis, CGNS_ENUMV(RealDouble), &first, &last, values.data());
            out.coordinates.push_back(values);
        }
        out.sections = readSections(fn, 1, 1);
        out.bocos = readBocos(fn, 1, 1);
        out.field.resize(static_cast<std::size_t>(size[0]));
        cg_field_read(fn, 1, 1, 1, "Pressure", CGNS_ENUMV(RealDouble), &first, &last,
                      out.field.data());
    }
    std::remove(path.c_str());
    return out;
}

void expectSameZone(const Written& got, const Written& expected) {
    ASSERT_EQ(got.status, 0) << got.errors;
    ASSERT_EQ(expected.status, 0) << expected.errors;
    EXPECT_EQ(got.zoneNodes, expected.zoneNodes);
    EXPECT_EQ(got.coordinates, expected.coordinates);
    EXPECT_EQ(got.field, expected.field);
    ASSERT_EQ(got.sections.size(), expected.sections.size());
    for (std::size_t s = 0; s < got.sections.size(); ++s) {
        EXPECT_EQ(got.sections[s].name, expected.sections[s].name);
        EXPECT_EQ(got.sections[s].type, expected.sections[s].type);
        EXPECT_EQ(got.sections[s].first, expected.sections[s].first);
        EXPECT_EQ(got.sections[s].last, expected.sections[s].last);
        EXPECT_EQ(got.sections[s].connectivity, expected.sections[s].connectivity)
            << got.sections[s].name;
    }
    ASSERT_EQ(got.bocos.size(), expected.bocos.size());
    for (std::size_t b = 0; b < got.bocos.size(); ++b) {
        EXPECT_EQ(got.bocos[b].name, expected.bocos[b].name);
        EXPECT_EQ(got.bocos[b].points, expected.bocos[b].points) << got.bocos[b].name;
    }
}

std::vector<double> nodeField(const std::vector<double>& xyz) {
    std::vector<double> field(xyz.size() / 3);
    for (std::size_t i = 0; i < field.size(); ++i) field[i] = 10.0 * xyz[3 * i] + xyz[3 * i + 2];
    return field;
}

}  // namespace

// A node that no cell uses is left out of the zone: the nodes after it move down
// by one in every section, condition, coordinate and field array.
TEST(WriterLayout, NodeOfNoCellLeavesTheZoneNumbering) {
    const BoxMesh mesh = makeBoxMesh();
    const std::vector<double> field = nodeField(mesh.xyz);
    const Written plain = writeAndRead(mesh.xyz, mesh.records, field, "plain");

    std::vector<double> xyz = {5.0, 5.0, 5.0};  // node 0, in no cell
    xyz.insert(xyz.end(), mesh.xyz.begin(), mesh.xyz.end());
    std::vector<ElementRecord> records = mesh.records;
    for (ElementRecord& r : records)
        for (int n = 0; n < r.numNodes; ++n) ++r.nodes[n];
    std::vector<double> shiftedField = {-1.0};
    shiftedField.insert(shiftedField.end(), field.begin(), field.end());
    const Written shifted = writeAndRead(xyz, records, shiftedField, "shifted");

    EXPECT_EQ(shifted.zoneNodes, mesh.nodeCount());
    expectSameZone(shifted, plain);
}

// Records changed between setCells and write break the writer's contract; the
// file must still hold exactly the records as they are at write time.
TEST(WriterLayout, RecordsChangedAfterSetCellsAreWrittenAsTheyAre) {
    const BoxMesh mesh = makeBoxMesh();
    const std::vector<double> field = nodeField(mesh.xyz);
    std::vector<ElementRecord> changed = mesh.records;
    const Written late = writeAndRead(mesh.xyz, changed, field, "late", &changed);
    const Written fresh = writeAndRead(mesh.xyz, changed, field, "fresh");
    expectSameZone(late, fresh);
}
