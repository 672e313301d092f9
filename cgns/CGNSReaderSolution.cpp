// Solution catalogue of the CGNS reader: the fields of the grid base and of the
// solid-data base, and their values on the reader's nodes.
#include <cgnslib.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CGNSReader.h"
#include "NodeSearchTree.h"

namespace {

constexpr double kSolidSearchRadius = 9e9;

// Name buffers start so: a name that the library leaves unfilled reads as it.
struct NameBuffer {
    char text[33] = "UNDEFINED";
};

// Values stored in the named array under the current node (as the library sizes
// it), or -1 when there is no such array.
std::int64_t storedValueCount(const char* arrayName) {
    // The caller must have moved to the parent node with cg_goto, since the array calls work on
    // the library's current position.
    int count = 0;
    if (cg_narrays(&count) != 0) return -1;
    for (int i = 1; i <= count; ++i) {
        char name[33] = "";
        CGNS_ENUMT(DataType_t) type;
        int dims = 0;
        cgsize_t sizes[12] = {0};
        // An array whose description cannot be read is passed over like one with another name.
        if (cg_array_info(i, name, &type, &dims, sizes) != 0 || std::strcmp(name, arrayName) != 0) continue;
        if (dims < 1 || dims > 12) return -1;
        std::int64_t total = 1;
        for (int d = 0; d < dims; ++d) {
            // A zero extent is accepted and gives a total of 0; only negative extents count as no
            // array.
            if (sizes[d] < 0) return -1;
            total *= sizes[d];
            // More than 2^40 values is answered like a missing array, which the caller then
            // refuses.
            if (total > (std::int64_t(1) << 40)) return -1;
        }
        return total;
    }
    return -1;
}

// Values of a solid-data base field carried onto the grid nodes: each solid vertex
// gives its value to the grid node nearest to it (a later vertex wins).
int readSolidFieldValues(int file, const SolutionFieldEntry& entry, const double* coordinates, int nodeCount,
                         std::unique_ptr<NodeSearchTree>& searchTree, MessageList& messages, double** values) {
    // The tree is built at the first solid field and kept by the caller for the next ones. The
    // coordinates are not looked at again, so the tree has to be dropped whenever the grid nodes
    // change.
    if (!searchTree) {
        searchTree = std::make_unique<NodeSearchTree>();
        searchTree->build(coordinates, nodeCount);
    }
    const std::size_t nodes = static_cast<std::size_t>(nodeCount > 0 ? nodeCount : 0);
    // Starts as zeros, so grid nodes that no solid vertex is nearest to keep 0. The smart pointer
    // frees the array on each early return; on success ownership passes to the caller.
    std::unique_ptr<double[]> out(new double[nodes > 0 ? nodes : 1]());
    const int b = entry.base;
    // Each failure goes through here, so *values is null and the status nonzero, even if the
    // library's own status were 0.
    auto fail = [&](int status, const std::string& text) {
        messages.add("CGNSReader - Solid-data field " + entry.name + ": " + text);
        *values = nullptr;
        return status != 0 ? status : 1;
    };

    int zones = 0;
    if (int status = cg_nzones(file, b, &zones)) return fail(status, cg_get_error());
    static const char* const kAxes[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
    std::vector<double> xyz[3], field;
    for (int z = 1; z <= zones; ++z) {
        NameBuffer zoneName;
        cgsize_t size[9] = {0};
        if (int status = cg_zone_read(file, b, z, zoneName.text, size)) return fail(status, cg_get_error());
        CGNS_ENUMT(ZoneType_t) type = CGNS_ENUMV(ZoneTypeNull);
        if (int status = cg_zone_type(file, b, z, &type)) return fail(status, cg_get_error());
        const bool structured = type == CGNS_ENUMV(Structured);
        const std::string zoneText = "zone " + std::string(zoneName.text);
        // An unstructured zone has its vertex count in size[0]. A structured one has a count per
        // direction, so 4 by 3 by 2 gives 24, multiplied in 64 bits.
        std::int64_t v = size[0];
        if (structured) v = static_cast<std::int64_t>(size[0]) * size[1] * size[2];
        if (size[0] < 0 || (structured && (size[1] < 0 || size[2] < 0)))
            return fail(1, zoneText + " has a negative vertex count");
        if (v == 0) continue;

        // Buffers are sized only after the stored arrays confirm the zone's vertex count.
        if (int status = cg_goto(file, b, "Zone_t", z, "GridCoordinates_t", 1, "end"))
            return fail(status, zoneText + " has no grid coordinates");
        for (const char* axis : kAxes) {
            const std::int64_t stored = storedValueCount(axis);
            // More values than vertices are accepted, fewer are not. A missing array returns -1
            // and fails the same test, because v is above 0 here.
            if (stored < v)
                return fail(1, zoneText + " has " + std::to_string(v) + " vertices but " + axis + " holds " +
                                   (stored < 0 ? std::string("none") : std::to_string(stored)));
        }
        // Moves the library's position from the coordinates to the solution, so that the next
        // count looks among the solution's arrays.
        if (int status = cg_goto(file, b, "Zone_t", z, "FlowSolution_t", entry.solution, "end"))
            return fail(status, zoneText + " has no solution " + std::to_string(entry.solution));
        const std::int64_t storedField = storedValueCount(entry.name.c_str());
        if (storedField < v)
            return fail(1, zoneText + " has " + std::to_string(v) + " vertices but the field holds " +
                               (storedField < 0 ? std::string("none") : std::to_string(storedField)));

        cgsize_t rangeMin[3] = {1, 1, 1};
        // An unstructured zone has a single index direction, so only the first entry matters
        // there; a structured zone replaces the other two.
        cgsize_t rangeMax[3] = {size[0], size[0], size[0]};
        if (structured) {
            rangeMax[1] = size[1];
            rangeMax[2] = size[2];
        }
        for (int a = 0; a < 3; ++a) {
            xyz[a].assign(static_cast<std::size_t>(v), 0.0);
            if (int status = cg_coord_read(file, b, z, kAxes[a], CGNS_ENUMV(RealDouble), rangeMin, rangeMax,
                                           xyz[a].data()))
                return fail(status, cg_get_error());
        }
        field.assign(static_cast<std::size_t>(v), 0.0);
        if (int status = cg_field_read(file, b, z, entry.solution, entry.name.c_str(),
                                       CGNS_ENUMV(RealDouble), rangeMin, rangeMax, field.data()))
            return fail(status, cg_get_error());

        for (std::int64_t j = 0; j < v; ++j) {
            const std::size_t k = static_cast<std::size_t>(j);
            const double p[3] = {xyz[0][k], xyz[1][k], xyz[2][k]};
            const int node = searchTree->findClosest(p, kSolidSearchRadius);
            // A negative result means no node was found, and the vertex's value is dropped.
            if (node >= 0) out[static_cast<std::size_t>(node)] = field[k];
        }
    }
    *values = out.release();
    return 0;
}

}  // namespace

// Rebuilds the lists from empty and returns the number of fields. Only zone 1 is asked, so its
// solutions and fields stand for the whole base. A failed query that is checked returns 0, with
// the entries listed up to then left in place. Positions in solutionFields_ are the indices that
// readFieldValues takes, so an index from before a rebuild may name another field.
int CGNSReader::readSolutionCatalogue() {
    fieldsByName_.clear();
    solutionFields_.clear();
    solutionNames.clear();
    if (fileIndex_ == 0 || base_ <= 0) return 0;  // closed or never read: nothing to list

    int count = 0;
    int solutions = 0;
    if (cg_nsols(fileIndex_, base_, 1, &solutions) != 0) return 0;
    for (int s = 1; s <= solutions; ++s) {
        NameBuffer solutionName;
        CGNS_ENUMT(GridLocation_t) location = CGNS_ENUMV(GridLocationNull);
        if (cg_sol_info(fileIndex_, base_, 1, s, solutionName.text, &location) != 0) return 0;
        solutionNames.push_back(solutionName.text);
        int fields = 0;
        if (cg_nfields(fileIndex_, base_, 1, s, &fields) != 0) return 0;
        if (fields > 0) count += fields;
        for (int f = 1; f <= fields; ++f) {
            NameBuffer fieldName;
            CGNS_ENUMT(DataType_t) type;
            cg_field_info(fileIndex_, base_, 1, s, f, &type, fieldName.text);
            // If two solutions of the grid base share a field name, the later one takes over this
            // entry, while solutionFields_ keeps both.
            fieldsByName_[fieldName.text] = {base_, f};
            solutionFields_.push_back({fieldName.text, location, base_, s, f, false});
        }
    }
    if (solidBaseName.empty()) return count;

    int solidBase = 0;
    if (findBase(&solidBase, solidBaseName) != 0) return 0;
    if (cg_nsols(fileIndex_, solidBase, 1, &solutions) != 0) return 0;
    for (int s = 1; s <= solutions; ++s) {
        NameBuffer solutionName;
        CGNS_ENUMT(GridLocation_t) location = CGNS_ENUMV(GridLocationNull);
        cg_sol_info(fileIndex_, solidBase, 1, s, solutionName.text, &location);
        solutionNames.push_back(solutionName.text);
        int fields = 0;
        if (cg_nfields(fileIndex_, solidBase, 1, s, &fields) != 0) return 0;
        for (int f = 1; f <= fields; ++f) {
            NameBuffer fieldName;
            CGNS_ENUMT(DataType_t) type;
            cg_field_info(fileIndex_, solidBase, 1, s, f, &type, fieldName.text);
            // Among the solid base's own solutions the first field of a name is kept, since later
            // ones find it already listed. This is the reverse of the grid base, where the last
            // one stays.
            if (fieldsByName_.count(fieldName.text)) continue;  // the grid base's field wins
            fieldsByName_[fieldName.text] = {solidBase, f};
            // The final flag is what sends readFieldValues to the nearest-node transfer for this
            // field.
            solutionFields_.push_back({fieldName.text, location, solidBase, s, f, true});
            ++count;
        }
    }
    return count;
}

// On success *values is a new[] array that the caller must release with delete[]. A nonzero status
// does not always mean there is none: failed cell or nodal reads still hand over an array, so the
// pointer has to be checked and released too. An index out of range leaves *values untouched.
int CGNSReader::readFieldValues(int index, double** values) {
    if (index < 0 || static_cast<std::size_t>(index) >= solutionFields_.size()) return 1;
    const SolutionFieldEntry& entry = solutionFields_[static_cast<std::size_t>(index)];
    if (fileIndex_ == 0 || (nodeCount_ > 0 && coordinates_ == nullptr)) {
        messages_.add("CGNSReader - No open file to read solution field " + entry.name + " from");
        *values = nullptr;
        return 1;
    }
    // Handled before the location tests, so the stored location of a solid-base field is not
    // considered.
    if (entry.fromSolidBase)
        return readSolidFieldValues(fileIndex_, entry, coordinates_, nodeCount_, searchTree_, messages_, values);

    if (entry.location == CGNS_ENUMV(CellCenter)) {
        // A cell field has one value per volume element, not per node; faces and bars get none.
        // The array has at least one entry even when there are no volumes.
        const std::size_t cells = static_cast<std::size_t>(volumeElementCount_ > 0 ? volumeElementCount_ : 0);
        double* out = new double[cells > 0 ? cells : 1]();
        cgsize_t rangeMin[3] = {1, 1, 1};
        cgsize_t rangeMax[3] = {volumeElementCount_, volumeElementCount_, volumeElementCount_};
        int status = cg_field_read(fileIndex_, entry.base, 1, entry.solution, entry.name.c_str(),
                                   CGNS_ENUMV(RealDouble), rangeMin, rangeMax, out);
        if (status != 0)
            messages_.add("CGNSReader - Could not read cell field " + entry.name + ": " + cg_get_error());
        *values = out;
        return status;
    }
    if (entry.location != CGNS_ENUMV(Vertex)) {
        // Only nodal and cell values can be placed on this reader's grid.
        messages_.add("CGNSReader - Solution field " + entry.name +
                      " is stored at a location other than Vertex or CellCenter");
        *values = nullptr;
        return 1;
    }

    const std::size_t nodes = static_cast<std::size_t>(nodeCount_ > 0 ? nodeCount_ : 0);
    double* out = new double[nodes > 0 ? nodes : 1]();
    // Keeps the first error while the remaining zones are still read, so one bad zone does not
    // cost the others their values.
    int firstFailure = 0;
    std::vector<double> buffer;
    for (int z = firstZone_; z <= lastZone_; ++z) {
        if (z < 1 || static_cast<std::size_t>(z) > zoneSizes_.size()) break;
        const ZoneSizeRecord& size = zoneSizes_[static_cast<std::size_t>(z - 1)];
        const std::int64_t m = size.nodeCount > 0 ? size.nodeCount : 0;
        buffer.assign(static_cast<std::size_t>(m), 0.0);
        cgsize_t rangeMin[3] = {1, 1, 1};
        cgsize_t rangeMax[3] = {size.nodeCount, size.nodeCount, size.nodeCount};
        // The range runs over ni by nj by nk, and the buffer has nodeCount values, so that product
        // must not exceed nodeCount.
        if (zoneType_ == CGNS_ENUMV(Structured)) {
            rangeMax[0] = size.ni;
            rangeMax[1] = size.nj;
            rangeMax[2] = size.nk;
        }
        // A zone without nodes is not read, since its range would run from 1 to 0.
        const int status = m == 0 ? 0
                                  : cg_field_read(fileIndex_, entry.base, z, entry.solution, entry.name.c_str(),
                                                  CGNS_ENUMV(RealDouble), rangeMin, rangeMax, buffer.data());
        if (status != 0) {
            // The zone contributes zeros; the failure is still reported.
            messages_.add("CGNSReader - Could not read field " + entry.name + " of zone " + std::to_string(z) +
                          ": " + cg_get_error());
            if (firstFailure == 0) firstFailure = status;
            // Clears whatever a failed read may already have written.
            buffer.assign(static_cast<std::size_t>(m), 0.0);
        }
        for (std::int64_t k = 0; k < m; ++k) {
            // The zone's k-th node first gets its index over all zones: with an offset of 100, k =
            // 4 is node 104. If a renumbering table exists, that index is looked up in it, and
            // indices beyond the table count as having no place. Where several old nodes lead to
            // one new node, the last value written stays.
            std::int64_t node = static_cast<std::int64_t>(size.nodeOffset) + k;
            if (!oldToNewNode_.empty())
                node = node < static_cast<std::int64_t>(oldToNewNode_.size()) ? oldToNewNode_[static_cast<std::size_t>(node)]
                                                                              : -1;
            if (node < 0 || node >= static_cast<std::int64_t>(nodes)) {
                messages_.add("CGNSReader - Node " + std::to_string(k + 1) + " of zone " + std::to_string(z) +
                              " has no place among the " + std::to_string(nodes) + " nodes read");
                if (firstFailure == 0) firstFailure = 1;
                // Ends this zone after one message instead of one per node. Its remaining values
                // are not copied, and the next zone is still processed.
                break;
            }
            out[node] = buffer[static_cast<std::size_t>(k)];
        }
    }
    *values = out;
    return firstFailure;
}
