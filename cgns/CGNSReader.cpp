/*
 * Holds the memory handling of the reader and the accessors through which callers see a grid once
 * it is read. Large arrays come from allocateBytes and go back through releaseArray, while close
 * drops them together with the open file. The accessors answer from members filled during the
 * read, and report a bad index by a status, a neutral value or untouched outputs. Group tags
 * handed out are one above the internal group index, and groupName undoes that shift.
 */
#include "CGNSReader.h"

#include <cgnslib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#ifdef __linux__
#include <sys/mman.h>
#endif

#include "NodeSearchTree.h"

// Only the presence of the variable counts, so an empty value switches the output on too.
bool CGNSReader::verbose = std::getenv("MESHREADER_CGNS_VERBOSE") != nullptr;
bool CGNSReader::verbose2 = std::getenv("MESHREADER_CGNS_VERBOSE2") != nullptr;

CGNSReader::CGNSReader() = default;

// The file goes with the reader: a template or target left open would stay
// locked and unflushed until the process ends.
CGNSReader::~CGNSReader() { close(); }

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Requests below 4 MiB take plain malloc, where 0 bytes become 1 so that null can only mean
// failure. Both branches return memory that std::free accepts, which releaseArray relies on.
void* allocateBytes(std::size_t bytes) {
    if (bytes < 2 * kHugePage) {
        void* p = std::malloc(bytes > 0 ? bytes : 1);
        if (!p) throw std::bad_alloc();
        return p;
    }
    // aligned_alloc is given a multiple of the alignment: 5 MiB is rounded up to 6 MiB, of which
    // the first 4 MiB are then advised as huge pages. The advice may fail without harm, so its
    // result is not looked at.
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* p = std::aligned_alloc(kHugePage, rounded);
    if (!p) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Only whole huge pages: the tail stays in small pages and is touched as far as used.
    madvise(p, bytes / kHugePage * kHugePage, MADV_HUGEPAGE);
#endif
    return p;
}

}  // namespace

// The count is checked before the multiplication, which could otherwise wrap to a small size. Each
// record is then constructed in place, because the memory arrives raw.
ElementRecord* CGNSReader::allocateElements(std::size_t count) {
    if (count > SIZE_MAX / sizeof(ElementRecord)) throw std::bad_alloc();
    ElementRecord* records = static_cast<ElementRecord*>(allocateBytes(count * sizeof(ElementRecord)));
    for (std::size_t i = 0; i < count; ++i) new (records + i) ElementRecord();
    return records;
}

// The values are left uninitialised, so the caller has to write each one before reading it.
double* CGNSReader::allocateDoubles(std::size_t count) {
    if (count > SIZE_MAX / sizeof(double)) throw std::bad_alloc();
    return static_cast<double*>(allocateBytes(count * sizeof(double)));
}

void CGNSReader::releaseArray(void* array) { std::free(array); }

// The pointers are cleared so that a second call frees nothing twice. The counts stay as they are,
// which is why getElement and materialIndex test elements_ as well as the index.
void CGNSReader::freeArrays() {
    releaseArray(coordinates_);
    coordinates_ = nullptr;
    releaseArray(elements_);
    elements_ = nullptr;
    searchTree_.reset();
}

int CGNSReader::openGrid(const char* path) { return readFile(path ? path : "", false); }

// The index is cleared whatever cg_close returns, so a repeated call, such as the one from the
// destructor, does not close the file twice and gives 0.
int CGNSReader::close() {
    freeArrays();
    if (fileIndex_ == 0) return 0;
    int status = cg_close(fileIndex_);
    fileIndex_ = 0;
    return status;
}

std::string CGNSReader::errorText() { return messages_.joined(); }

int CGNSReader::nodeCount() { return nodeCount_; }

double* CGNSReader::coordinates() { return coordinates_; }

int CGNSReader::elementCount() { return elementCount_; }

void CGNSReader::elementCountsByKind(int* nodes, int* bars, int* triangles, int* quads,
                                     int* tetras, int* pyramids, int* prisms, int* hexas) {
    *nodes = nodeElementCount_;
    *bars = barCount_;
    *triangles = triangleCount_;
    *quads = quadCount_;
    *tetras = tetraCount_;
    *pyramids = pyramidCount_;
    *prisms = prismCount_;
    *hexas = hexaCount_;
}

// A bad index leaves all outputs untouched. A record with groupIndex -1, such as an interface
// face, comes out with tag 0.
void CGNSReader::getElement(int index, int* kind, int nodes[8], int* tag) {
    if (index < 0 || index >= elementCount_ || !elements_) return;
    const ElementRecord& record = elements_[index];
    *kind = record.kind;
    for (int i = 0; i < 8; ++i) nodes[i] = record.nodes[i];
    *tag = record.groupIndex + 1;
}

int CGNSReader::materialIndex(int cell) {
    if (cell < 0 || cell >= elementCount_ || !elements_) return 0;
    int group = elements_[cell].volumeGroup;
    return group >= 0 ? group - 1 : 0;
}

// Tag 1 is looked up as group 0, the reverse of the + 1 in getElement; an unknown tag gives null.
// The pointer refers to the string held in the map.
const char* CGNSReader::groupName(int tag) {
    auto it = groupNames_.find(tag - 1);
    return it == groupNames_.end() ? nullptr : it->second.c_str();
}

int CGNSReader::periodicPairCount(int* count) {
    *count = static_cast<int>(periodicNodes_.size());
    return 0;
}

// Both arrays must have room for the number given by periodicPairCount. A node without a stored
// partner gets 0.
int CGNSReader::periodicPairs(int* nodes, int* partners) {
    for (std::size_t i = 0; i < periodicNodes_.size(); ++i) {
        nodes[i] = periodicNodes_[i];
        partners[i] = i < periodicPartners_.size() ? periodicPartners_[i] : 0;
    }
    return 0;
}

int CGNSReader::fieldCount() { return readSolutionCatalogue(); }

// The index runs over the whole catalogue, so an entry that is not a Vertex field gives 1 even in
// the middle of the range.
int CGNSReader::fieldName(int index, std::string& key, std::string& descriptor) {
    if (index < 0 || static_cast<std::size_t>(index) >= solutionFields_.size()) return 1;
    const SolutionFieldEntry& entry = solutionFields_[index];
    if (entry.location != CGNS_ENUMV(Vertex)) return 1;
    key = entry.name;
    descriptor = entry.name;
    return 0;
}

int CGNSReader::nodalFieldName(int index, int* location, char name[33]) {
    if (index < 0 || static_cast<std::size_t>(index) >= solutionFields_.size()) return 1;
    const SolutionFieldEntry& entry = solutionFields_[index];
    if (entry.location != CGNS_ENUMV(Vertex)) return 1;
    *location = CGNS_ENUMV(Vertex);
    // strncpy adds no terminator to a name of 32 characters or more, so the zeroed 33rd byte ends
    // the string.
    std::memset(name, 0, 33);
    std::strncpy(name, entry.name.c_str(), 32);
    return 0;
}

int CGNSReader::fieldValues(int index, double** values) { return readFieldValues(index, values); }

// The flag is reset first, so an empty or unknown name also turns the dialect off. Set it before
// reading, because readBoundaryConditions consults it.
bool CGNSReader::setFormatName(const std::string& name) {
    dialect_ = false;
    if (name == "TREMALD") {
        dialect_ = true;
        return true;
    }
    if (name.empty()) return true;
    std::printf("Unknown CGNS format name: %s\n", name.c_str());
    return false;
}

std::vector<std::string> CGNSReader::sectionNames(int zone) const {
    auto it = sectionNameLists_.find(zone);
    return it == sectionNameLists_.end() ? std::vector<std::string>() : it->second;
}

std::vector<int> CGNSReader::sectionTypes(int zone) const {
    if (zone < 0 || static_cast<std::size_t>(zone) >= zoneSectionTypes_.size()) return {};
    return zoneSectionTypes_[zone];
}

int CGNSReader::mixedVolumeSectionCount(int zone) const {
    auto it = mixedVolumeSections_.find(zone);
    return it == mixedVolumeSections_.end() ? 0 : it->second;
}
