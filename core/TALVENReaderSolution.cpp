/*
 * Reads a solution file front to back: the length of the first record picks the header layout,
 * then come field names, global values, time values and field records, with a checksum trailer
 * last. readSolutionFile hands over to readSolutionBody and that to readFieldData, leaving the
 * encoding, entity count and data offset in members. openFieldAt uses these to reopen the file at
 * one record, so loadField and fieldValues depend on an earlier open that got through the header.
 * Only level 0 is kept in memory, with NaN replaced by zero.
 */
#include "TALVENReader.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "FileF77.h"
#include "TALVENReaderInternal.h"
#include "TextUtils.h"

#ifndef TALVEN_CHECK_ADDEND
#define TALVEN_CHECK_ADDEND 0
#endif

// The solution side of the reader: header, field catalogue, field values and
// the trailer check.

using talven_reader::release;

namespace {

// Positional names of the global values of a five-integer solution header.
const char* const kGlobalNames[24] = {
    "RGAS", "GAMMA", "TINF", "PINF", "MACHINF", "VELX", "VELY", "VELZ",
    "VELINF", "HINF", "XKEINF", "RHOINF", "P0INF", "ZMUINF", "REINF", "PRINFND",
    "ENTRINF", "LENINF", "RPMX", "RPMY", "RPMZ", "RTCAVCL", "CVISC3L", "VSCLOG"};

bool warnedTimeBlock = false;

// Field passes of millions of values run on all threads; both results are
// sums, so they do not depend on how the values are shared out.
constexpr std::ptrdiff_t kParallelValues = std::ptrdiff_t(1) << 16;

// Adds the two 32-bit halves of each double modulo 2^32, so neither the order of values nor that
// of the halves matters: 1.0 contributes 0x3FF00000 + 0.
std::uint32_t wordSum(const double* values, std::size_t count) {
    std::uint32_t sum = 0;
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(count);
#pragma omp parallel for schedule(static) reduction(+ : sum) if (n >= kParallelValues)
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        std::uint32_t w[2];
        std::memcpy(w, values + i, 8);
        sum += w[0] + w[1];
    }
    return sum;
}

// Works in place and returns how many values it changed. It must run after wordSum, which needs
// the original bits.
int replaceNaN(UninitVector<double>& values) {
    int count = 0;
    double* v = values.data();
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(values.size());
#pragma omp parallel for schedule(static) reduction(+ : count) if (n >= kParallelValues)
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        if (std::isnan(v[i])) {
            v[i] = 0.0;
            ++count;
        }
    }
    return count;
}


}  // namespace

int TALVENReader::readSolutionFile(const char* path, bool cellSolution, bool headerOnly) {
    solutionPath_ = path;
    FileF77 file(-2);
    if (file.open(path)) return fail("TALVENReader - Cannot open solution file", path);

    // The length of the first record tells the kind.
    struct Layout {
        int bytes;
        int ints;
        const char* kind;
    };
    // Tried in turn, and the first length that makes the file count as binary wins: a 16-byte
    // first record means four integers and kind "bead".
    static const Layout kLayouts[3] = {{20, 5, "talven"}, {16, 4, "bead"}, {8, 2, "pondrel_old"}};
    // Stays 5 when no length fits, so a text file is read with the five-integer header.
    int headerInts = 5;
    bool known = false;
    for (const Layout& layout : kLayouts) {
        file.detectFormat(layout.bytes);
        if (file.isBinary()) {
            headerInts = layout.ints;
            solutionKind_ = layout.kind;
            known = true;
            break;
        }
    }
    if (!known && !headerOnly) std::puts("ERROR: file format cannot be determined");
    solutionFileFormat_ = file.modeCode();
    solutionGlobals_["TALVENReader_binaryFormat"] = solutionFileFormat_;
    solutionGlobals_["TALVENReader_headerFormat"] = headerInts;

    // The body returns early in many places; as a separate call, each of those returns still
    // reaches the close below.
    const int status = readSolutionBody(file, cellSolution, headerOnly, headerInts);
    file.close();
    return status;
}

int TALVENReader::readSolutionBody(FileF77& file, bool cellSolution, bool headerOnly, int headerInts) {
    const std::string& path = solutionPath_;
    // The zeros stand for what a shorter header lacks: with two integers, GOVEQNS, KTURB and
    // LVLTIME all come out as 0.
    int head[5] = {0, 0, 0, 0, 0};
    const char* headerText = "TALVENReader - Solution - Error reading solution header (nnode, nfields, goveqns...)";
    if (file.readInts(head, headerInts)) return fail(headerText, path);
    const int entities = head[0];
    const int fieldTotal = head[1];
    if (entities < 0 || fieldTotal < 0) return fail(headerText, path);
    const bool bead = solutionKind_ == "bead" && headerInts == 4;
    const int headerLevels = bead ? head[2] : head[4];
    if (headerLevels < 0) return fail(headerText, path);

    if (cellSolution) cellCount_ = entities;
    // Without a node count so far, the solution sets it. After that a nodal solution must match
    // it, while a cell solution is exempt.
    if (nnode_ == 0) {
        nnode_ = entities;
    } else if (!cellSolution && entities != nnode_) {
        return fail("TALVENReader - Solution - Error number of nodes differing from read mesh file", path);
    }
    entityCount_ = entities;
    if (bead) {
        solutionGlobals_["LVLTIME"] = head[2];
        solutionGlobals_["KTURB"] = head[3];
        // The changed kind matters further down: it sends a four-integer file through the time
        // block too.
        if (head[3] == 2) solutionKind_ = "bead_uns";
    } else {
        solutionGlobals_["GOVEQNS"] = head[2];
        solutionGlobals_["KTURB"] = head[3];
        solutionGlobals_["LVLTIME"] = head[4];
    }
    lvltime_ = headerLevels;

    const bool binary = file.isBinary();
    for (int i = 0; i < fieldTotal; ++i) {
        // At most 34 characters of a binary record are used, so the zero fill always ends the
        // string.
        char record[36];
        std::memset(record, 0, sizeof record);
        int readStatus;
        if (binary) {
            readStatus = file.readChars(record, 34);
        } else {
            // A text line of up to 34 characters; nothing left means no record.
            readStatus = file.remaining() == 0 ? 1 : file.readChars(record, 35);
            if (!readStatus && !file.lastLineComplete()) file.skipLine();
        }
        if (readStatus) return fail("TALVENReader - Solution -  Error reading field key/descriptor", path);
        const std::string text(record);
        FieldRecord field;
        field.key = text.substr(0, 4);
        // The first four characters are the key, the rest the descriptor: "RHO Density" gives
        // "RHO" and "Density". The length test also ensures that key[3] exists.
        if (text.size() > 4) {
            field.descriptor = trim(text.substr(4));
            if (field.key[3] == ' ') field.key.resize(3);
        }
        field.values.resize(1);
        fields_.push_back(std::move(field));
    }
    if (!fields_.empty() && headerInts == 5 && fields_[0].key == "BETA") solutionKind_ = "pondrel";

    if (headerInts == 5) {
        int nvar = 0;
        if (file.readInts(&nvar, 1) || nvar > 64 || nvar < 0)
            return fail("TALVENReader - Solution -  Error reading nvar (max number)", path);
        nvar_ = nvar;
        if (nvar == 0) {
            // The empty record of globals; a file without it keeps its position.
            const std::int64_t at = file.tell();
            double none = 0.0;
            if (file.readDoubles(&none, 0)) file.seek(at);
        } else {
            double values[64] = {};
            if (file.readDoubles(values, nvar))
                return fail("TALVENReader - Solution -  Error reading global variables", path);
            for (int v = 0; v < nvar; ++v) {
                char key[16];
                std::snprintf(key, sizeof key, "VAR_%02d", v + 1);
                solutionGlobals_[key] = values[v];
            }
            // Names come in whole sets: nvar 20 gives VAR_01 to VAR_20 plus the first 18 names,
            // RGAS to LENINF, while nvar 17 gives no names.
            const int named = nvar > 23 ? 24 : nvar > 17 ? 18 : 0;
            for (int v = 0; v < named; ++v) solutionGlobals_[kGlobalNames[v]] = values[v];
        }
    }

    // Must be taken before the time block, which overwrites LVLTIME with 1; the file's own count
    // is still needed to walk every level for the check.
    int levels = int(solutionGlobals_["LVLTIME"]);
    if (levels == 0) levels = 1;

    if (headerInts == 5 || solutionKind_ == "bead_uns") {
        std::memset(times_, 0, sizeof times_);
        const int expected = nvar_ == 14 ? 2 : (lvltime_ != 0 ? lvltime_ : 1);
        int count = expected;  // text files have no marker to go by
        if (binary) {
            int marker = 0;
            file.peekMarker(marker);
            // The marker is the record length in bytes, so 16 means two time values. The file's
            // count wins over the expected one.
            count = marker / 8;
        }
        if (count != expected && !warnedTimeBlock) {
            warnedTimeBlock = true;
            std::printf("WARNING: invalid block size for time values, reading anyway (%d vs %d)\n", expected,
                        count);
        }
        const int status = count <= 16 ? file.readDoubles(times_, count) : file.readDoublesPrefix(times_, 16, count);
        if (status) return fail("TALVENReader - Solution -  Error reading time 0 value", path);
        solutionGlobals_["TIME0"] = times_[0];
        if (count == 2) solutionGlobals_["TIME1"] = times_[1];
        solutionGlobals_["LVLTIME"] = 1;
    }

    // Stored before the header-only return, because loadField and fieldValues later compute their
    // position from it.
    dataOffset_ = file.tell();
    if (headerOnly) return 0;
    return readFieldData(file, levels);
}

int TALVENReader::readFieldData(FileF77& file, int levels) {
    // Each binary record read is bounded by the bytes left, so a short file stops
    // the loop at the record that is missing.
    if (!fields_.empty() && !file.isBinary() && entityCount_ == 0)
        levels = 1;  // empty records take no text: nothing more to read
    std::uint32_t sum = 0;
    UninitVector<double> later;  // values beyond the first level only feed the check
    if (!fields_.empty()) {
        for (int level = 0; level < levels; ++level) {
            for (FieldRecord& field : fields_) {
                UninitVector<double>& values = level == 0 ? field.values[0] : later;
                if (file.readDoubles(values, entityCount_)) {
                    // A partly read level 0 must not pass for data, so its memory is dropped and
                    // loaded is not set.
                    if (level == 0) release(values);
                    return failFieldData(field);
                }
                // Comes before replaceNaN: the check covers the bits as read, and a NaN turned
                // into 0.0 would change the sum.
                sum += wordSum(values.data(), values.size());
                if (level == 0) {
                    field.loaded = true;
                    const int nan = replaceNaN(values);
                    if (nan > 0)
                        std::printf("WARNING : %d NaN value detected in field %s\n", nan, field.descriptor.c_str());
                }
            }
        }
    }

    int trailer[2] = {0, 0};
    // Sampled before the read, which can move the position, so that an absent trailer and a broken
    // one can be told apart.
    const bool more = file.remaining() > 0;
    if (file.readInts(trailer, 2)) {
        trailerState_ = 0;
        // No trailer is fine; a damaged one is not.
        if (more) return fail("TALVENReader - Solution - Error reading trailer", solutionPath_);
        return 0;
    }
    if (trailer[0] != 1) {
        std::puts("WARNING: unsupported solution mid-header format - skipping");
        return 0;
    }
    trailerState_ = 1;
    const std::uint32_t addend = static_cast<std::uint32_t>(TALVEN_CHECK_ADDEND);
    // With sum 10, trailer[0] 1, nnode_ 4 and addend 0 the expected word is 10 ^ 5 = 15. All terms
    // are unsigned, so overflow simply wraps.
    const std::uint32_t check = sum ^ (std::uint32_t(trailer[0]) + std::uint32_t(nnode_) + addend);
    if (check != std::uint32_t(trailer[1])) {
        trailerState_ = -1;
        std::puts("ERROR: invalid mid-header format - invalid format or corrupted file");
        return 1;
    }
    return 0;
}

int TALVENReader::openSolution(const char* path) { return readSolutionFile(path, false, false); }

int TALVENReader::openCellSolution(const char* path, bool headerOnly) {
    return readSolutionFile(path, true, headerOnly);
}

int TALVENReader::openSolutionHeader(const char* path, bool headerOnly) {
    return readSolutionFile(path, false, headerOnly);
}

int TALVENReader::fieldCount() { return int(fields_.size()); }

int TALVENReader::fieldName(int index, std::string& key, std::string& descriptor) {
    if (index < 0 || index >= fieldCount())
        return fail("TALVENReader - Solution - Field index out of bounds");
    key = fields_[std::size_t(index)].key;
    descriptor = fields_[std::size_t(index)].descriptor;
    return 0;
}

// Opens the solution in the encoding the header read found and places it at
// the record of field index, level.
int TALVENReader::openFieldAt(FileF77& file, int index, int level) {
    if (file.open(solutionPath_.c_str())) return fail("TALVENReader - Cannot open solution file", solutionPath_);
    // All fields of one level come before the next level: with 3 fields, index 1 at level 2 is
    // record 1 + 3 * 2 = 7.
    const std::int64_t records = std::int64_t(index) + std::int64_t(fields_.size()) * level;
    if (file.isBinary()) {
        // A record beyond the end of the file is missing; its offset need not be formed.
        const std::int64_t recordBytes = 8 * std::int64_t(entityCount_) + 8;
        // A record is its values plus two 4-byte markers: 100 entities make 808 bytes, so record 7
        // starts 5656 bytes past dataOffset_. Dividing the bytes available avoids a product that
        // could overflow.
        if (records <= (file.remaining() - dataOffset_) / recordBytes &&
            file.seek(dataOffset_ + recordBytes * records) == 0)
            return 0;
    } else if (file.seek(dataOffset_) == 0) {
        // Records of no values take no text: nothing to pass.
        if (entityCount_ == 0) return 0;
        // Text has no fixed record length: read past the fields before.
        UninitVector<double> skipped;
        std::int64_t r = 0;
        for (; r < records; ++r)
            if (file.readDoubles(skipped, entityCount_)) break;
        if (r == records) return 0;
    }
    return failFieldData(fields_[std::size_t(index)]);
}

// Reads from the file on each call and leaves the cached values alone. The caller owns array,
// which needs room for entityCount_ doubles, and NaN values are not replaced.
int TALVENReader::loadField(int index, double* array, int level) {
    if (index < 0 || index >= fieldCount() || level < 0)
        return fail("TALVENReader - Solution - Field index out of bounds");
    FileF77 file(solutionFileFormat_);
    if (openFieldAt(file, index, level)) return 1;
    if (file.readDoubles(array, entityCount_)) return failFieldData(fields_[std::size_t(index)]);
    return 0;
}

// Reads level 0 on first use, as after a header-only open, and answers later calls from memory.
// The pointer refers to the reader's own storage, so the caller must not free it. On failure
// *values is not written and loaded stays false, so the next call tries again.
int TALVENReader::fieldValues(int index, double** values) {
    if (index < 0 || index >= fieldCount())
        return fail("TALVENReader - Solution - Field index out of bounds");
    FieldRecord& field = fields_[std::size_t(index)];
    if (!field.loaded) {
        FileF77 file(solutionFileFormat_);
        if (openFieldAt(file, index, 0)) return 1;
        if (file.readDoubles(field.values[0], entityCount_)) {
            release(field.values[0]);
            return failFieldData(field);
        }
        replaceNaN(field.values[0]);
        field.loaded = true;
    }
    *values = field.values[0].data();
    return 0;
}
