/*
 * Searches the data arrays under the node where the CGNS library is currently positioned, by name
 * or by length, and uses the name search to find the zone of the last time step. The array
 * functions take no file or base, so the caller must have positioned the library with cg_goto;
 * findIterativeZone does this itself. Results are 0 for success, -1 for something not found or
 * unusable, or the library's own status. Some -1 results also set a shared error text, which
 * success does not clear, so check the status first.
 */
#include "CGNSUtils.h"

#include <cgnslib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

std::string lastError;

// Element count of an array as the library describes it; -1 when it cannot be held.
std::int64_t arrayLength(int dimensions, const cgsize_t* sizes) {
    if (dimensions < 1 || dimensions > 12) return -1;
    std::int64_t n = 1;
    for (int d = 0; d < dimensions; ++d) {
        if (sizes[d] < 0) return -1;
        n *= sizes[d];
        if (n > INT32_MAX) return -1;
    }
    // Sizes 32 and 10 give 320; a zero size gives length 0, which is not an error.
    return n;
}

// The first array with the name decides, even if its size is unusable. A missing name gives -1
// without setting lastError.
template <class T>
int findNamedArray(const char* name, CGNS_ENUMT(DataType_t) type, std::vector<T>& out) {
    int count = 0;
    int status = cg_narrays(&count);
    if (status != 0) return status;
    for (int i = 1; i <= count; ++i) {
        ArrayShape shape;
        if ((status = readArrayShape(i, shape)) != 0) return status;
        if (std::strcmp(shape.name, name) != 0) continue;
        const std::int64_t n = arrayLength(shape.dimensions, shape.sizes);
        if (n < 0) {
            lastError = std::string("CGNSUtils - Array ") + name + " has an unusable size";
            return -1;
        }
        out.assign(static_cast<std::size_t>(n), T());
        return cg_array_read_as(i, type, out.data());
    }
    return -1;
}

}  // namespace

int readArrayShape(int a, ArrayShape& shape) {
    CGNS_ENUMT(DataType_t) stored;
    return cg_array_info(a, shape.name, &stored, &shape.dimensions, shape.sizes);
}

int findIntegerArray(const char* name, std::vector<int>& values) {
    return findNamedArray(name, CGNS_ENUMV(Integer), values);
}

int findCharacterArray(const char* name, std::vector<char>& text) {
    return findNamedArray(name, CGNS_ENUMV(Character), text);
}

int findIterativeZone(int file, int base, int* zone) {
    *zone = 0;
    char iterName[33] = {};
    int steps = 0;
    // No iterative data counts as success with zone 0, so callers must look at the zone as well as
    // the status.
    if (cg_biter_read(file, base, iterName, &steps) != 0 || steps <= 0) return 0;
    int status = cg_goto(file, base, "BaseIterativeData_t", 1, "end");
    if (status != 0) return status;

    std::vector<int> zonesPerStep;
    status = findIntegerArray("NumberOfZones", zonesPerStep);
    if (status != 0 && status != -1) return status;
    bool usable = status == 0;
    // A step with 0 or several zones only causes the warning below; the search still goes on.
    for (std::size_t i = 0; usable && i < zonesPerStep.size(); ++i)
        if (zonesPerStep[i] == 0 || zonesPerStep[i] > 1) usable = false;
    if (!usable) std::printf("cgns file - Warning - BaseIterativeData with no NumberOfZones Array\n");

    std::vector<char> pointers;
    status = findCharacterArray("ZonePointers", pointers);
    if (status != 0) return status;
    // 32 characters per step; a shorter array names no zone for the last step.
    const std::size_t need = 32 * static_cast<std::size_t>(steps);
    if (pointers.size() < need) {
        lastError = "CGNSUtils - ZonePointers holds fewer entries than time steps";
        return -1;
    }
    // With 3 steps need is 96, and the last name starts at character 64.
    const char* last = pointers.data() + need - 32;
    // A name may fill all 32 characters without a terminator, so the length is bounded.
    const std::string wanted(last, strnlen(last, 32));

    int zones = 0;
    if ((status = cg_nzones(file, base, &zones)) != 0) return status;
    if (zones <= 0) return -1;
    for (int z = 1; z <= zones; ++z) {
        char zoneName[33] = {};
        cgsize_t sizes[9] = {};
        if ((status = cg_zone_read(file, base, z, zoneName, sizes)) != 0) return status;
        if (wanted == zoneName) {
            *zone = z;
            return 0;
        }
    }
    return -1;
}

// Takes the first one-dimensional array of exactly count entries; out must have room for count
// floats.
int findSizedArray(long count, float* out) {
    int arrays = 0;
    int status = cg_narrays(&arrays);
    if (status != 0) return status;
    if (arrays <= 0) {
        lastError = "CGNSUtils - No array in node";
        return -1;
    }
    for (int i = 1; i <= arrays; ++i) {
        ArrayShape shape;
        if ((status = readArrayShape(i, shape)) != 0) return status;
        if (shape.dimensions == 1 && shape.sizes[0] == count) return cg_array_read_as(i, CGNS_ENUMV(RealSingle), out);
    }
    lastError = "CGNSUtils - findSizedArray - Unable to find a correctly sized array";
    return -1;
}

const std::string& cgnsUtilsError() { return lastError; }
