/*
 * Takes a grid, its fields and boundary conditions, and turns them into one CGNS file. The setters
 * store the input and count element kinds; write has checkInput test everything and partition the
 * elements into zones, then opens the file, writes the base and goes through the zones until a
 * step returns a non-zero status. The writing steps reuse the zone tables and cleaned field names
 * left by the check, so the two must see the same input. A source reader, when set, supplies names
 * and base data, and also the boundary conditions unless some were set. Failures travel as integer
 * codes while their texts collect in errorList_.
 */
#include "CGNSWriter.h"

#include <H5public.h>
#include <cgnslib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <utility>

#include "CGNSElementTables.h"
#include "CGNSNames.h"
#include "CGNSReader.h"

namespace {
// Node names of a FlowSolution_t besides its fields.
const char* const solutionChildNames[] = {"GridLocation", "TurbulentScalars_1",
                                          "TurbulentScalars_2"};
}  // namespace

// HDF5 registers its exit handler while it initialises, so the request has no effect once any
// other HDF5 call has been made.
void skipHdf5ExitCleanup() { H5dont_atexit(); }

CGNSWriter::CGNSWriter() = default;

CGNSWriter::~CGNSWriter() = default;

void CGNSWriter::setNodes(int count, const std::vector<double>& coordinates) {
    setNodes(count, coordinates.data(), coordinates.size());
}

// Only the pointer is kept. A null pointer forces the value count to zero, so checkInput refuses
// it as soon as there are nodes.
void CGNSWriter::setNodes(int count, const double* coordinates, std::size_t values) {
    nodeCount_ = count;
    coordinates_ = coordinates;
    coordinateValues_ = coordinates ? values : 0;
}

void CGNSWriter::setCells(const std::vector<ElementRecord>& elements) {
    setCells(elements.data(), elements.size());
}

void CGNSWriter::setCells(const ElementRecord* records, std::size_t count) {
    // Starting from a fresh view drops faces, cells and a node shift left by an earlier
    // setTalvenElements.
    elements_ = ElementRecordView();
    elements_.data = records;
    elements_.count = records ? count : 0;
    countKinds();
}

// The data pointer of the view stays null, which is what makes its accessors read the faces and
// cells instead.
void CGNSWriter::setTalvenElements(const BoundaryFaceRecord* faces, std::size_t faceCount,
                                   const CellRecord* cells, std::size_t cellCount, int cellNodeShift) {
    elements_ = ElementRecordView();
    elements_.faces = faces;
    elements_.cells = cells;
    elements_.faceCount = faces ? faceCount : 0;
    // Faces take the first record numbers and cells follow. With 3 faces and 5 cells, records 0 to
    // 2 are faces and 3 to 7 are cells. A null array adds nothing to the count.
    elements_.count = elements_.faceCount + (cells ? cellCount : 0);
    elements_.cellNodeShift = cellNodeShift;
    countKinds();
}

// Counted per kind: the one-zone layout sizes its sections by these counts.
void CGNSWriter::countKinds() {
    const ElementRecordView& records = elements_;
    elementCount_ = static_cast<int>(records.size());
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(records.size());
    // Indexed directly by the kind of each record. The reduction gives each thread its own array
    // and adds them up at the end, so the increments need no lock.
    std::size_t counts[256] = {};
    const std::ptrdiff_t blockSize = 1 << 15;
#pragma omp parallel for reduction(+ : counts[:256]) schedule(static)
    // Each thread takes whole blocks of 32768 records, and min cuts the last one short. 100000
    // records give blocks starting at 0, 32768, 65536 and 98304, the last ending at 100000.
    for (std::ptrdiff_t first = 0; first < count; first += blockSize) {
        const std::size_t last = static_cast<std::size_t>(std::min(count, first + blockSize));
        records.forEach(static_cast<std::size_t>(first), last,
                        [&counts](std::size_t, int kind, int, const std::int32_t*, int) { ++counts[kind]; });
    }
    for (int kind = 0; kind < 10; ++kind) kindCounts_[kind] = counts[kind];
    // Only these four kinds count as volume cells. writeBase refuses a mesh where this total is
    // zero, and checkInput skips the element check for it.
    volumeElementCount_ += static_cast<int>(counts[ELEM_HEXA] + counts[ELEM_TETRA] +
                                            counts[ELEM_PRISM] + counts[ELEM_PYRAMID]);
}

// Both lists are copied, unlike coordinates and elements, so the caller may drop them. Entry p of
// one belongs to entry p of the other; lengths and ranges are checked later, in checkElements.
void CGNSWriter::setPeriodicNodes(const std::vector<int>& nodes, const std::vector<int>& partners) {
    periodicNodes_ = nodes;
    periodicPartners_ = partners;
}

// The reader is borrowed and never deleted here, so it has to outlive the calls that use it.
void CGNSWriter::setSourceReader(CGNSReader* reader) { sourceReader_ = reader; }
void CGNSWriter::setCoordinateSystem(int code) { coordinateSystem_ = code; }
void CGNSWriter::setType(const std::string& type) { type_ = type; }
void CGNSWriter::setDescription(const std::string& text) { description_ = text; }
void CGNSWriter::setReferenceValues(ReferenceState values) { referenceValues_ = std::move(values); }

void CGNSWriter::setBoundaryConditions(std::vector<BoundaryConditionRecord> conditions) {
    boundaryConditions_ = std::move(conditions);
    // The flag is separate from the list so that an empty list also counts as a choice and keeps
    // the reader's conditions out.
    boundaryConditionsSet_ = true;
}

// The two lists grow together, so one index serves both. Null values are accepted here and refused
// in checkInput, before a file is created.
int CGNSWriter::addField(const char* name, const double* values) {
    nodalFieldNames_.push_back(name ? name : "");
    nodalFieldValues_.push_back(values);
    return 0;
}

// Conditions set explicitly win over those of the source reader. Null means there is neither,
// which callers must test for.
const std::vector<BoundaryConditionRecord>* CGNSWriter::conditionsInUse() const {
    if (boundaryConditionsSet_) return &boundaryConditions_;
    if (sourceReader_) return &sourceReader_->boundaryConditions();
    return nullptr;
}

int CGNSWriter::boundaryFormat() const { return sourceReader_ ? sourceReader_->boundaryFormat : 0; }

// True for the cfx type, with or without a reader, and for reader formats 1 to 3. Without a reader
// the format is 0, so only the type decides.
bool CGNSWriter::usesParentDataLayout() const {
    int format = boundaryFormat();
    return (sourceReader_ && format >= 1 && format <= 3) || cfx();
}

// The library keeps just its latest text, so this belongs directly after the failing call.
void CGNSWriter::queueLibraryError() { errorList_.add(cg_get_error()); }

bool CGNSWriter::checkName(const std::string& name, const char* what) {
    if (storableName(name)) return true;
    errorList_.add(std::string("CGNSWriter - ") + what + " \"" + name +
                   "\" cannot be stored in a CGNS file (1 to 32 printable characters, no \"/\", not \".\" or \"..\")");
    return false;
}

// The stored name with bytes outside printable ASCII replaced; one warning
// line names both when something was replaced.
std::string CGNSWriter::writtenName(const std::string& name, const char* what, bool warn) {
    // Replacement comes before storedName, so the result is in its final stored form. The warning
    // compares against storedName of the original, so a change made by storedName alone stays
    // silent.
    const std::string written = storedName(printableName(name));
    if (warn && written != storedName(name))
        std::printf("WARNING: %s %s holds bytes outside printable ASCII, it is written as %s\n",
                    what, name.c_str(), written.c_str());
    return written;
}

// Names under which the reference values go to the file; false, with a queued
// text, when one cannot be stored or two would share a node.
bool CGNSWriter::referenceArrayNames(const ReferenceState& values, bool warn,
                                     std::vector<std::string>& names) {
    names.clear();
    bool ok = true;
    std::set<std::string> used;
    for (const auto& entry : values) {
        const std::string name = writtenName(entry.first, "Reference state key", warn);
        names.push_back(name);
        if (!storableName(name)) {
            checkName(entry.first, "Reference state key");  // the text names the key as given
            // Set regardless of what checkName returns, because the cleaned name has already
            // failed the test.
            ok = false;
        } else if (!used.insert(name).second || name == "ReferenceStateDescription") {
            // Two different keys can end up equal once cleaned, and the second would then share a
            // node with the first. ReferenceStateDescription is reserved because the library
            // stores the text of cg_state_write under that name.
            errorList_.add("CGNSWriter - Reference state key \"" + entry.first +
                           "\" clashes with another entry of the reference state");
            ok = false;
        }
    }
    return ok;
}

std::string CGNSWriter::baseName() const {
    if (sourceReader_ && !sourceReader_->gridBaseName.empty()) return sourceReader_->gridBaseName;
    return cfx() ? "Base" : "Base#1";
}

// Zone numbers start at 1, the reader's list at 0. If the reader has two names, zone 2 takes
// zoneNames[1], while zone 3 falls through to the default, Zone#3 outside the cfx type.
std::string CGNSWriter::zoneNameFor(int zone) const {
    if (sourceReader_ && static_cast<int>(sourceReader_->zoneNames.size()) >= zone)
        return sourceReader_->zoneNames[zone - 1];
    if (cfx()) return "Default Domain";
    return "Zone#" + std::to_string(zone);
}

std::string CGNSWriter::solutionName() const {
    if (sourceReader_ && !sourceReader_->solutionNames.empty())
        return sourceReader_->solutionNames.front();
    return cfx() ? "Flow Solution" : "Talven:Gas";
}

// Field names as written: cleaned, and unique once the library trims them, so
// that no field overwrites another.
void CGNSWriter::prepareFieldNames() {
    cgnsFieldNames_.clear();
    // The other children of the solution node count as taken from the start, so a field called
    // GridLocation is renamed rather than written over that node.
    std::set<std::string> used(std::begin(solutionChildNames), std::end(solutionChildNames));
    for (const std::string& registered : nodalFieldNames_) {
        std::string name = storedName(cleanFieldName(registered));
        if (printableName(name) != name) {
            name = printableName(name);
            std::printf("WARNING: Field name %s holds bytes outside printable ASCII, it is written as %s\n",
                        registered.c_str(), name.c_str());
        }
        // For three fields named p, the first keeps its name, the second gets the suffix for 2,
        // and the third finds that taken and gets the suffix for 3. Each candidate is tested
        // against the names already given out.
        if (used.count(name)) {
            std::string renamed;
            for (int n = 2;; ++n) {
                renamed = suffixedName(name, n);
                if (!used.count(renamed)) break;
            }
            std::printf("WARNING: Field name %s is already used, the field is written as %s\n",
                        name.c_str(), renamed.c_str());
            name = renamed;
        }
        used.insert(name);
        // One entry per registered field, in the same order, so that index k matches
        // nodalFieldNames_ and nodalFieldValues_.
        cgnsFieldNames_.push_back(name);
    }
}

// Everything the file cannot hold is found here, before the file exists.
int CGNSWriter::checkInput() {
    bool ok = true;
    // Three doubles are needed per node, so 10 nodes need at least 30 values. The product is
    // formed in size_t to keep a large node count from overflowing int.
    if (nodeCount_ < 0 || (nodeCount_ > 0 && (!coordinates_ || coordinateValues_ <
                                                  3 * static_cast<std::size_t>(nodeCount_)))) {
        errorList_.add("CGNSWriter - Fewer coordinates than nodes");
        return 1;
    }
    if (sourceReader_) {
        // The check stands to the left of the && here and below, so it still runs after an earlier
        // failure and every bad name gets its message.
        ok = checkName(baseName(), "Base name") && ok;
        for (const std::string& name : sourceReader_->zoneNames) ok = checkName(name, "Zone name") && ok;
        for (const auto& descriptor : sourceReader_->baseData.descriptors)
            ok = checkName(descriptor.first, "Descriptor name") && ok;
        for (const auto& value : sourceReader_->baseData.referenceValues)
            ok = checkName(writtenName(value.first, "Reference value name", false),
                           "Reference value name") && ok;
    } else {
        std::vector<std::string> names;
        // Asked without warnings, because writeReferenceState builds the same names again and
        // prints them then.
        ok = referenceArrayNames(referenceValues_, false, names) && ok;
    }
    if (!nodalFieldNames_.empty()) ok = checkName(solutionName(), "Solution name") && ok;
    // Has to run before the loop, which reads cgnsFieldNames_ by field index.
    prepareFieldNames();
    for (std::size_t k = 0; k < nodalFieldNames_.size(); ++k) {
        ok = checkName(cgnsFieldNames_[k], "Field name") && ok;
        if (!nodalFieldValues_[k]) {
            errorList_.add("CGNSWriter - Field " + nodalFieldNames_[k] + " has no values");
            ok = false;
        }
    }
    // An empty mesh or one without volume cells stops at its own message.
    if (nodeCount_ > 0 && elementCount_ > 0 && volumeElementCount_ > 0 && !checkElements())
        ok = false;
    // Runs only on input that passed so far, since it reads the zones and surface records that the
    // element check has filled in.
    if (ok) ok = checkConditions();
    return ok ? 0 : 1;
}

bool CGNSWriter::checkElements() {
    const ElementRecordView& records = elements_;
    // Extra partners are tolerated because only as many as there are periodic nodes are read.
    if (periodicPartners_.size() < periodicNodes_.size()) {
        errorList_.add("CGNSWriter - Fewer periodic partners than periodic nodes");
        return false;
    }
    for (std::size_t p = 0; p < periodicNodes_.size(); ++p) {
        // writePeriodicity uses these numbers directly as indices into the node maps, so the range
        // has to be settled here.
        if (periodicNodes_[p] < 0 || periodicNodes_[p] >= nodeCount_ || periodicPartners_[p] < 0 ||
            periodicPartners_[p] >= nodeCount_) {
            errorList_.add("CGNSWriter - Periodic node pair " + std::to_string(p) +
                           " is out of range");
            return false;
        }
    }
    // The partition checks each record before it uses its nodes.
    int split = 0;
    long long connectivitySize = 0;
    // One past the last record stands for no invalid record; the partition lowers it to the index
    // of a bad one.
    std::size_t invalid = records.size();
    int unplaced = singleZoneSections()
                       ? partitionSingleZone(&split, &invalid, &connectivitySize)
                       : partitionZones(&split, &invalid, &connectivitySize);
    partitioned_ = invalid == records.size();
    if (!partitioned_) {
        const ElementRecord& record = records[invalid];
        errorList_.add("CGNSWriter - Invalid element record " + std::to_string(invalid) + " (kind " +
                       std::to_string(record.kind) + ", " + std::to_string(record.numNodes) +
                       " nodes)");
        return false;
    }
    // Section sizes and element numbers are 32-bit in the library.
    if (connectivitySize > 0x7fffffffLL) {
        errorList_.add("CGNSWriter - Mesh too large for 32-bit CGNS sizes");
        return false;
    }
    // Zone-local node numbers only hold when no cell reaches into another zone.
    for (std::size_t r = 0; zoneInfos_.size() > 1 && r < records.size(); ++r) {
        const ElementRecord& record = records[r];
        // Surface, bar and point records are left out here; the partition reports misplaced
        // surface elements through unplaced and split.
        if (elementDimension[record.kind] != 3) continue;
        const int zone = volumeZoneMap_[record.volumeId];
        for (int n = 0; n < record.numNodes; ++n) {
            if (nodeZone(record.nodes[n]) != zone) {
                errorList_.add("CGNSWriter - Cells of different zones share nodes");
                return false;
            }
        }
    }
    if (unplaced > 0) {
        errorList_.add("CGNSWriter - " + std::to_string(unplaced) +
                       " surface elements use nodes of no volume cell");
        return false;
    }
    if (split > 0) {
        errorList_.add("CGNSWriter - " + std::to_string(split) +
                       " surface elements have nodes in two zones");
        return false;
    }
    return true;
}

// Names of conditions that reach the file must be storable and distinct; their
// sections share the zone with the volume sections in the parent-data layout.
bool CGNSWriter::checkConditions() {
    const std::vector<BoundaryConditionRecord>* conditions = conditionsInUse();
    if (!conditions) return true;
    // Patch ids that some face carries, up to the longest flag vector.
    std::size_t flagCount = 0;
    for (const BoundaryConditionRecord& condition : *conditions)
        flagCount = std::max(flagCount, condition.patchFlags.size());
    // Without a valid partition this stays empty, so no condition is found to have faces and no
    // condition name is refused.
    std::vector<char> facePatch(partitioned_ ? flagCount : 0, 0);
    if (partitioned_) {
        for (std::size_t r : otherRecords_) {
            const ElementRecord& record = elements_[r];
            if (elementDimension[record.kind] == 2 && record.patchId >= 0 &&
                static_cast<std::size_t>(record.patchId) < flagCount)
                facePatch[static_cast<std::size_t>(record.patchId)] = 1;
        }
    }
    bool ok = true;
    std::set<std::string> names;  // zone children that the condition sections meet
    // In this layout a condition's section sits beside the fixed children of the zone and its
    // volume sections, so their names are entered first and a condition that reuses one is
    // refused.
    if (usesParentDataLayout()) {
        names = {"ZoneType", "GridCoordinates", "ZoneBC", "ZoneGridConnectivity",
                 storedName(solutionName())};
        for (std::size_t zone = 1; zone <= zoneInfos_.size(); ++zone) {
            std::vector<int> types;
            for (const std::string& name : volumeSectionNames(static_cast<int>(zone), types)) {
                if (!checkName(name, "Section name")) ok = false;
                names.insert(storedName(name));
            }
        }
    }
    for (const BoundaryConditionRecord& condition : *conditions) {
        bool hasFaces = false;
        // Bounded by both vectors, as conditions may carry flag lists of different lengths. Flags
        // {0, 1, 0, 1} match if some face has patch 1 or 3, but not if the faces only have patches
        // 0 and 2.
        std::size_t limit = std::min(condition.patchFlags.size(), facePatch.size());
        for (std::size_t p = 0; p < limit && !hasFaces; ++p)
            hasFaces = condition.patchFlags[p] != 0 && facePatch[p] != 0;
        // A condition without faces is passed over, so a bad or repeated name on it does not stop
        // the conversion.
        if (!hasFaces) continue;
        if (!checkName(condition.name, "Boundary condition name")) {
            ok = false;
        } else if (!names.insert(storedName(condition.name)).second) {
            errorList_.add("CGNSWriter - Boundary condition name \"" + condition.name +
                           "\" is used twice");
            ok = false;
        }
    }
    return ok;
}

void CGNSWriter::releaseSections() {
    // Swapping with an empty temporary gives the memory back, whereas clear would keep the
    // capacity.
    for (UninitVector<int>& buffer : sectionConnectivity_) UninitVector<int>().swap(buffer);
    std::vector<std::array<int, 10>>().swap(sectionBlockStart_);
    sectionsBuilt_ = false;
}

int CGNSWriter::write(const std::string& name) {
    const std::string path = name + ".cgns";
    // Cleared so that results of an earlier write are not taken for this one's.
    partitioned_ = false;
    sectionsBuilt_ = false;
    // Comes before cg_open, so refused input leaves an existing file of that name untouched.
    int status = checkInput();
    if (status != 0) {
        releaseSections();
        return status;
    }

    // Has to be looked up before cg_open, which may itself create the file and then fail.
    const bool existed = std::ifstream(path).good();
    status = cg_open(path.c_str(), CG_MODE_WRITE, &fileIndex_);
    if (status != 0) {
        // What a failed create left behind is no file of ours; a file that was
        // there before is left alone.
        if (!existed) std::remove(path.c_str());
        releaseSections();
        errorList_.add("CGNSWriter - Cannot create " + path);
        queueLibraryError();
        fileIndex_ = 0;
        return status;
    }
    // The file is already open here, so an empty mesh sets the status and falls through to the
    // common close and removal below instead of returning.
    if (nodeCount_ == 0) {
        errorList_.add("No nodes.  Cannot write an empty mesh");
        status = 2;
    }
    if (elementCount_ == 0) {
        errorList_.add("No cells.  Cannot write an empty mesh");
        status = 2;
    }
    if (status == 0) status = writeBase(&baseIndex_);
    if (status == 0 && !partitioned_) partitionZones();

    const int zoneCount = static_cast<int>(zoneInfos_.size());
    // writeZone goes first because the later steps attach their nodes to that zone by number. The
    // status test in the loop condition keeps further zones from being started after a failure.
    for (int zone = 1; zone <= zoneCount && status == 0; ++zone) {
        status = writeZone(baseIndex_, zone);
        if (status == 0) status = writeCoordinates(baseIndex_, zone);
        if (status == 0)
            status = usesParentDataLayout() ? writeElementsWithParentData(baseIndex_, zone)
                                            : writeElements(baseIndex_, zone);
        if (status == 0 && !periodicNodes_.empty()) status = writePeriodicity(baseIndex_, zone);
        if (status == 0)
            status = (sourceReader_ && boundaryFormat() == 3)
                         ? writeRangeBoundaryConditions(baseIndex_, zone)
                         : writeBoundaryConditions(baseIndex_, zone);
        if (status == 0) status = writeSolution(baseIndex_, zone);
    }
    // Adds the library's text only if no message is queued yet, and before cg_close can replace
    // that text.
    if (status != 0 && errorList_.empty()) queueLibraryError();
    releaseSections();

    // Called after a failure too, so that the file is no longer open when it is removed.
    int closeStatus = cg_close(fileIndex_);
    if (closeStatus != 0) {
        queueLibraryError();
        // A failed close can mean that data never reached the disk, so it fails the write, but it
        // does not hide an earlier status.
        if (status == 0) status = closeStatus;
    }
    // A file that failed half way must not be mistaken for a conversion.
    if (status != 0) {
        std::remove(path.c_str());
        errorList_.add("CGNSWriter - Could not finish writing " + path + ", the file is removed");
    }
    return status;
}

int CGNSWriter::writeBase(int* base) {
    if (volumeElementCount_ == 0) {
        errorList_.add("CGNSWriter - Unsupported mesh dimension (no 3D elements as input?)");
        return 2;
    }
    int status = cg_base_write(fileIndex_, storedName(baseName()).c_str(), 3, 3, base);
    if (status != 0) return status;
    // The file is new, so its first base must get number 1, the number that the injection routines
    // also work with.
    if (*base != 1) {
        errorList_.add("CGNSWriter - Unexpected error writing base information");
        return 2;
    }
    const int B = *base;
    const CGNSBaseData* source = sourceReader_ ? &sourceReader_->baseData : nullptr;

    // The following writes attach to whatever node cg_goto selected last, so their order matters
    // throughout this method.
    if ((status = cg_goto(fileIndex_, B, "end")) != 0) return status;
    int dataClass = (source && source->dataClass != 0) ? source->dataClass : CGNS_ENUMV(Dimensional);
    if ((status = cg_dataclass_write(static_cast<CGNS_ENUMT(DataClass_t)>(dataClass))) != 0)
        return status;
    // The mass unit alone decides: when it is set, all five units come from the source, otherwise
    // all five defaults are used.
    if (source && source->massUnits != 0) {
        status = cg_units_write(static_cast<CGNS_ENUMT(MassUnits_t)>(source->massUnits),
                                static_cast<CGNS_ENUMT(LengthUnits_t)>(source->lengthUnits),
                                static_cast<CGNS_ENUMT(TimeUnits_t)>(source->timeUnits),
                                static_cast<CGNS_ENUMT(TemperatureUnits_t)>(source->temperatureUnits),
                                static_cast<CGNS_ENUMT(AngleUnits_t)>(source->angleUnits));
    } else {
        status = cg_units_write(CGNS_ENUMV(Kilogram), CGNS_ENUMV(Meter), CGNS_ENUMV(Second),
                                CGNS_ENUMV(Kelvin), CGNS_ENUMV(Degree));
    }
    if (status != 0) return status;
    // A dimension of -1 marks a source without an equation set; it then gets dimension 3 and
    // turbulent Navier-Stokes, and no models.
    const bool sourceEquations = source && source->equationDimension != -1;
    if ((status = cg_equationset_write(sourceEquations ? source->equationDimension : 3)) != 0)
        return status;
    // Possible only now that cg_equationset_write has created the node; the governing equations
    // belong below it.
    if ((status = cg_goto(fileIndex_, B, "FlowEquationSet_t", 1, "end")) != 0) return status;
    int governing = sourceEquations ? source->governingEquations : CGNS_ENUMV(NSTurbulent);
    if ((status = cg_governing_write(static_cast<CGNS_ENUMT(GoverningEquationsType_t)>(governing))) != 0)
        return status;
    if (sourceEquations) {
        // Entry m names the node type for models[m] of the source, so the order here must follow
        // that array.
        static const char* const modelLabels[10] = {
            "GasModel_t",           "ViscosityModel_t",         "ThermalConductivityModel_t",
            "TurbulenceModel_t",    "TurbulenceClosure_t",      "ThermalRelaxationModel_t",
            "ChemicalKineticsModel_t", "EMElectricFieldModel_t", "EMMagneticFieldModel_t",
            "EMConductivityModel_t"};
        for (int m = 0; m < 10; ++m) {
            if ((status = cg_goto(fileIndex_, B, "FlowEquationSet_t", 1, "end")) != 0) return status;
            status = cg_model_write(modelLabels[m],
                                    static_cast<CGNS_ENUMT(ModelType_t)>(source->models[m]));
            if (status != 0) return status;
        }
    }

    if (!source) {
        if (cfx() &&
            (status = cg_simulation_type_write(fileIndex_, B, CGNS_ENUMV(NonTimeAccurate))) != 0)
            return status;
        // The position is still inside the equation set, and the reference state belongs directly
        // under the base.
        if ((status = cg_goto(fileIndex_, B, "end")) != 0) return status;
        if ((status = cg_state_write(description_.c_str())) != 0) return status;
        // The base argument points at baseIndex_ when write calls this, so the index is already
        // set when writeReferenceArrays reads it. Everything after this block needs a source.
        return writeReferenceState(referenceValues_);
    }

    if ((status = cg_goto(fileIndex_, B, "end")) != 0) return status;
    for (const auto& descriptor : source->descriptors) {
        status = cg_descriptor_write(storedName(descriptor.first).c_str(), descriptor.second.c_str());
        if (status != 0) return status;
    }
    // The template's reference state goes over whenever it has one, described or not.
    if (source->referenceStateRead || !source->referenceDescription.empty()) {
        if ((status = cg_state_write(source->referenceDescription.c_str())) != 0) return status;
        // Moves into the node that cg_state_write has just created, so that the values land below
        // it and not beside it.
        if ((status = cg_goto(fileIndex_, B, "ReferenceState_t", 1, "end")) != 0) return status;
        const cgsize_t one = 1;
        for (const auto& value : source->referenceValues) {
            // The same name that checkInput tested silently, this time with the warning.
            const std::string name = writtenName(value.first, "Reference value name", true);
            status = cg_array_write(name.c_str(), CGNS_ENUMV(RealDouble), 1, &one, &value.second);
            if (status != 0) return status;
        }
    }
    // The template's simulation type is base data like the rest.
    if (source->simulationType != 0 &&
        (status = cg_simulation_type_write(
             fileIndex_, B, static_cast<CGNS_ENUMT(SimulationType_t)>(source->simulationType))) != 0)
        return status;
    if (source->gravityRead) {
        float vector[3] = {source->gravity[0], source->gravity[1], source->gravity[2]};
        if ((status = cg_gravity_write(fileIndex_, B, vector)) != 0) return status;
    }
    return 0;
}

bool CGNSWriter::checkReferenceState(const ReferenceState& values) {
    std::vector<std::string> names;
    return referenceArrayNames(values, false, names);
}

int CGNSWriter::writeReferenceState(ReferenceState values) {
    std::vector<std::string> names;
    // Nothing is written unless every key fits, and the messages are already queued, so the
    // library's text is added only for failures further down.
    if (!referenceArrayNames(values, true, names)) return 1;
    const int status = writeReferenceArrays(values, names);
    if (status != 0) queueLibraryError();
    return status;
}

int CGNSWriter::writeReferenceArrays(const ReferenceState& values, const std::vector<std::string>& names) {
    const int file = sourceReader_ ? sourceReader_->fileIndex() : fileIndex_;
    const int base = sourceReader_ ? sourceReader_->baseIndex() : baseIndex_;
    int status = cg_goto(file, base, "ReferenceState_t", 1, "end");
    // Only a missing node leads to a new one being created; any other status is returned. A node
    // that is already there keeps its description.
    if (status == CG_NODE_NOT_FOUND) {
        if ((status = cg_goto(file, base, "end")) != 0) return status;
        status = cg_state_write(description_.empty() ? "Reference State" : description_.c_str());
    }
    if (status != 0) return status;
    const cgsize_t one = 1;
    std::size_t k = 0;
    for (const auto& entry : values) {
        // strtod reads the leading number and ignores the rest, so "300 K" becomes 300; text that
        // does not start with a number becomes 0.
        const double value = std::strtod(entry.second.c_str(), nullptr);
        if ((status = cg_goto(file, base, "ReferenceState_t", 1, "end")) != 0) return status;
        // names was built by walking the same values, so k and entry advance together.
        status = cg_array_write(names[k++].c_str(), CGNS_ENUMV(RealDouble), 1, &one, &value);
        if (status != 0) return status;
    }
    return 0;
}

// One zone in this system, so the pairs are the zone's own node numbers; a pair
// with a node outside the zone is left out.
int CGNSWriter::writePeriodicity(int base, int zone) {
    std::vector<cgsize_t> points;
    std::vector<cgsize_t> donors;
    points.reserve(periodicNodes_.size());
    donors.reserve(periodicNodes_.size());
    for (std::size_t p = 0; p < periodicNodes_.size(); ++p) {
        const int node = periodicNodes_[p];
        const int partner = periodicPartners_[p];
        // Zones in the node map count from 0 and zone counts from 1. A node in no zone has -1 and
        // never matches, because zone - 1 is at least 0.
        if (nodeZone(node) != zone - 1 || nodeZone(partner) != zone - 1) continue;
        // CGNS numbers nodes from 1. When one zone holds all nodes, the pair 4 and 9 is stored as
        // 5 and 10.
        points.push_back(localNode(node) + 1);
        donors.push_back(localNode(partner) + 1);
    }
    // Having no pairs in this zone is no error, and no connectivity node is made for it.
    if (points.empty()) return 0;
    int index = 0;
    const cgsize_t n = static_cast<cgsize_t>(points.size());
    // Both nodes of each pair passed the zone test, so the donor is this same zone and zoneName_
    // must hold its name. Points and donors were appended together, so one count n fits both
    // lists.
    int status = cg_conn_write(fileIndex_, base, zone, "Periodicity1", CGNS_ENUMV(Vertex),
                               CGNS_ENUMV(Abutting1to1), CGNS_ENUMV(PointList), n, points.data(),
                               storedName(zoneName_).c_str(), CGNS_ENUMV(Unstructured),
                               CGNS_ENUMV(PointListDonor), CGNS_ENUMV(Integer), n, donors.data(),
                               &index);
    if (status != 0) {
        std::printf("CGNS ERROR\n%s\n", cg_get_error());
        queueLibraryError();
    }
    return status;
}
