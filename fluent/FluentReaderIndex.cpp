/*
 * Scans the open file once, in blocks, and records each top-level parenthesized section with its
 * id, header text and the byte range of its body; later calls look sections up and read bodies
 * through that table. indexFile counts parentheses and calls readSectionHeader where a section
 * opens. For ids of 2000 and above skipBinarySection finds the end, since raw bytes may look like
 * parentheses. These methods hand results to each other through the position of file_, so the
 * order of reads and seeks matters. Lookups find nothing until indexFile has filled sections_.
 */
#include "FLUENTReader.h"

#include <algorithm>
#include <cstring>

// File index and section access: one scan of the file into top-level
// sections; bodies are fetched on demand from the open file.

namespace {

constexpr std::size_t kIndexBlock = 4096;
// Must stay larger than the overlap in skipBinarySection, or its search would not move forward.
// The marker has 21 characters, so a full block advances by 409600 - 25 = 409575 bytes.
constexpr std::size_t kTrailerBlock = 409600;
constexpr char kTrailerMarker[] = "End of Binary Section";
constexpr std::size_t kTrailerMarkerLength = sizeof(kTrailerMarker) - 1;

// fseeko takes an off_t, whereas the long of fseek has only 32 bits on some platforms.
bool seekTo(std::FILE* f, std::int64_t offset) {
    return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
}

std::int64_t tellPos(std::FILE* f) { return static_cast<std::int64_t>(ftello(f)); }

}  // namespace


// Leaves the file position just after what it consumed, and indexFile derives the start of a
// binary body from that. The line "(13 (1 1 64 3 0)(" gives id 13 and the header "1 1 64 3 0". If
// nothing can be read, the id is 0 and the header empty.
void FLUENTReader::readSectionHeader(std::FILE* f, std::int32_t* id, std::string& header) {
    *id = 0;
    header.clear();
    char line[256];
    if (!std::fgets(line, sizeof line, f)) return;
    const char* open = line[0] == '(' ? line + 1 : line;
    *id = static_cast<std::int32_t>(std::strtol(open, nullptr, 10));
    const char* headOpen = std::strchr(open, '(');
    const char* close = std::strchr(open, ')');
    if (close) {
        // Without an inner parenthesis the header starts after the first space, so "(2 3)" gives
        // id 2 and the header "3".
        if (!headOpen || headOpen > close) headOpen = std::strchr(open, ' ');
        if (!headOpen) {
            std::fprintf(stderr, "Error - section syntax\n LINE= %s\n", line);
            return;
        }
        if (headOpen < close) header.assign(headOpen + 1, close);
        return;
    }
    // The header runs over several lines, up to a lone line feed or the
    // parenthesis that closes the section. Without the second stop a section
    // that never closes takes the rest of the file, and so does each section
    // the index then finds inside it.
    if (!headOpen) headOpen = std::strchr(open, ' ');
    std::string text = headOpen ? std::string(headOpen + 1) : std::string();
    int depth = 0;
    // This branch has no closing parenthesis in the line, so counting the opening ones gives the
    // full depth.
    for (const char* p = line; *p; ++p) depth += *p == '(' ? 1 : 0;
    std::string current;
    bool closed = false;
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) {
        current += static_cast<char>(c);
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) {
            closed = true;
            break;
        }
        if (c != '\n') continue;
        if (current.size() == 1) break;
        text += current;
        current.clear();
    }
    if (closed) {
        // As if the line ended at the closing parenthesis; a binary body
        // starts after the rest of that line and a blank line.
        text += current;
        text += '\n';
        if (*id >= 2000) {
            int c = std::fgetc(f);
            while (c != EOF && c != '\n') c = std::fgetc(f);
            c = std::fgetc(f);
            // A character other than a line feed already belongs to the body and goes back into
            // the stream.
            if (c != '\n' && c != EOF) std::ungetc(c, f);
        }
    }
    // Cuts three characters of closing tail: a text of 10 keeps its first 7, while one of 3 or
    // fewer stays whole.
    if (text.size() > 3) text.resize(text.size() - 3);
    header = text;
}

// Searches from the current position for the trailer text and leaves the file at the end of the
// body, which indexFile takes as bodyEnd. The number of closing parentheses after the marker tells
// whether the body was closed before or after it.
void FLUENTReader::skipBinarySection() {
    std::vector<char> block(kTrailerBlock);
    std::int64_t blockStart = tellPos(file_);
    std::int64_t marker = -1;
    while (marker < 0) {
        if (!seekTo(file_, blockStart)) break;
        const std::size_t got = std::fread(block.data(), 1, block.size(), file_);
        if (got == 0) break;
        // The marker's first letter occurs in it only once, so its first whole
        // occurrence in the block is where a byte-by-byte match would end.
        if (const void* hit = memmem(block.data(), got, kTrailerMarker, kTrailerMarkerLength)) {
            marker = blockStart + (static_cast<const char*>(hit) - block.data());
            break;
        }
        if (got < block.size()) break;  // end of file inside or without a marker
        // Continue with an overlap so that a split marker is found whole.
        blockStart += static_cast<std::int64_t>(got) -
                      static_cast<std::int64_t>(kTrailerMarkerLength + 4);
    }
    // Without a marker the position ends up at the end of the file, so the section takes all that
    // remains.
    if (marker < 0) {
        std::printf("ERROR SEARCHING END OF SECTION\n");
        seekTo(file_, blockStart);
        std::fseek(file_, 0, SEEK_END);
        return;
    }
    if (marker < 1) {
        std::printf("FLUENTReader::skipBinarySection fatal error (file format?)\n");
        seekTo(file_, marker);
        return;
    }
    seekTo(file_, marker + 1);
    // Counts up to the next opening parenthesis, which is where the following section starts.
    int closers = 0;
    for (int c = std::fgetc(file_); c != EOF && c != '('; c = std::fgetc(file_))
        if (c == ')') ++closers;
    std::int64_t end = marker;
    if (closers == 0) {
        std::printf("FLUENTReader::skipBinarySection fatal error (file format?) - No enclosing "
                    "parenthesis\n");
    } else if (closers == 1) {
        // A single closer after the marker ends the whole section, so the body was closed earlier.
        // Walking back finds that parenthesis: with one at byte 500 and the marker at 502, the end
        // is 500.
        std::int64_t p = marker - 1;
        for (; p >= 0; --p) {
            seekTo(file_, p);
            if (std::fgetc(file_) == ')') break;
        }
        if (p < 0)
            std::printf("FLUENTReader::skipBinarySection fatal error (file format?) - No first "
                        "enclosing parenthesis\n");
        else
            end = p;
    } else if (closers == 2) {
        // With two closers after the marker the body's own parenthesis is one of them, so the body
        // ends just ahead of the marker.
        end = marker - 1;
    } else {
        std::printf("FLUENTReader::skipBinarySection fatal error (file format?) - Too much "
                    "enclosing parenthesis\n");
    }
    seekTo(file_, end);
}

// Depth counts the open parentheses and opened those seen inside the current section. In "(10 (1 1
// 2 1 3)(...))" the header group is the first opened and the second is the body, so bodyStart lies
// just after the second and bodyEnd at its closing parenthesis. A section with a single group
// keeps bodyStart 0.
int FLUENTReader::indexFile() {
    if (!file_) return 1;
    if (verbose_) std::printf("    FLUENTReader: Indexing file\n");
    // The size must be known before nodes or faces are read, since their declared counts are
    // checked against it.
    if (std::fseek(file_, 0, SEEK_END) == 0) fileSize_ = tellPos(file_);
    int depth = 0;
    int opened = 0;
    std::int64_t pos = 0;
    std::vector<char> block(kIndexBlock);
    bool more = true;
    while (more) {
        if (!seekTo(file_, pos)) break;
        const std::size_t got = std::fread(block.data(), 1, block.size(), file_);
        if (got == 0) break;
        std::int64_t next = pos + static_cast<std::int64_t>(got);
        for (std::size_t i = 0; i < got; ++i) {
            const char c = block[i];
            const std::int64_t at = pos + static_cast<std::int64_t>(i);
            if (c == '(' && depth == 0) {
                depth = 1;
                // Moving the file position here does not disturb the scan: the block is in memory,
                // and each new block starts with its own seek.
                seekTo(file_, at);
                FluentSection s;
                readSectionHeader(file_, &s.id, s.header);
                opened = 0;
                // A text section is scanned on in the same block, so the parentheses of its header
                // are counted next.
                if (s.id < 2000) {
                    sections_.push_back(std::move(s));
                    continue;
                }
                binary_ = 1;
                precision_ = s.id < 3000 ? 1 : 2;
                // The byte after the header line is taken as the parenthesis that opens the body,
                // and + 1 steps over it.
                s.bodyStart = tellPos(file_) + 1;
                sections_.push_back(std::move(s));
                skipBinarySection();
                FluentSection& last = sections_.back();
                last.bodyEnd = tellPos(file_);
                if (last.bodyEnd < last.bodyStart) last.bodyEnd = last.bodyStart;
                next = last.bodyEnd;
                // A trailer search that ended at the start would loop: move past it.
                if (next <= at) next = at + 1;
                break;
            }
            if (c == '(') {
                ++depth;
                ++opened;
                if (depth == 2 && opened == 2 && !sections_.empty())
                    sections_.back().bodyStart = at + 1;
            } else if (c == ')') {
                // A bodyStart of 0 means that this parenthesis closes the header group, which must
                // not be recorded as the end of the body.
                if (depth == 2 && !sections_.empty() && sections_.back().bodyStart != 0)
                    sections_.back().bodyEnd = at;
                // After a binary section the scan resumes at depth 1 on the body's closing
                // parenthesis, which brings it to 0. The section's own closer then comes at depth
                // 0, and without the test it would make the depth negative.
                if (depth > 0) --depth;
            }
        }
        pos = next;
    }
    seekTo(file_, 0);
    if (dataFileMode_) return 0;
    return checkDimension();
}

// A missing section 2 means 3D and succeeds with a warning; an unreadable header or any value but
// 3 fails.
int FLUENTReader::checkDimension() {
    const int i = findSection(0, 2);
    if (i < 0) {
        std::fprintf(stderr,
                     "Warning = FLUENT file with no dimensionality section ( 2 ).  Assuming 3D\n");
        dimension_ = 3;
        return 0;
    }
    unsigned value = 0;
    if (std::sscanf(sections_[i].header.c_str(), "%x", &value) != 1) {
        messages_.add("ERROR:  Unable to parse dimension section header ( 2 )");
        return 1;
    }
    dimension_ = static_cast<int>(value);
    if (dimension_ != 3) {
        messages_.add("ERROR:  Unsupported dimension. Only 3D files are supported");
        return 1;
    }
    return 0;
}

// The start index is included and the id must match exactly, unlike nextSectionOf.
int FLUENTReader::findSection(int start, std::int32_t id) const {
    for (std::size_t i = start < 0 ? 0 : static_cast<std::size_t>(start); i < sections_.size();
         ++i)
        if (sections_[i].id == id) return static_cast<int>(i);
    return -1;
}

// Starts after the given index, so a loop can pass its current section back in. Asking for 10
// finds 10, 2010 and 3010.
int FLUENTReader::nextSectionOf(int after, std::int32_t asciiId) const {
    for (std::size_t i = after < 0 ? 0 : static_cast<std::size_t>(after) + 1; i < sections_.size();
         ++i) {
        const std::int32_t id = sections_[i].id;
        if (id == asciiId || id == 2000 + asciiId || id == 3000 + asciiId)
            return static_cast<int>(i);
    }
    return -1;
}

// The outputs are written only when all four numbers parse, so on failure the caller's values
// stay. Numbers are hexadecimal: "1 1 64 3" gives 100 as the third. Anything after the fourth is
// ignored.
int FLUENTReader::parseHexHeader(int i, std::int32_t* a, std::int32_t* b, std::int32_t* c,
                                 std::int32_t* d) const {
    if (i < 0 || static_cast<std::size_t>(i) >= sections_.size()) return 1;
    unsigned v[4] = {0, 0, 0, 0};
    if (std::sscanf(sections_[i].header.c_str(), "%x %x %x %x", &v[0], &v[1], &v[2], &v[3]) != 4)
        return 1;
    *a = static_cast<std::int32_t>(v[0]);
    *b = static_cast<std::int32_t>(v[1]);
    *c = static_cast<std::int32_t>(v[2]);
    *d = static_cast<std::int32_t>(v[3]);
    return 0;
}

// The caller owns the returned buffer, which has one extra byte for a terminating zero so that
// text can be parsed in place. An empty body, a bad index and a short read all give null.
std::unique_ptr<char[]> FLUENTReader::readSectionBody(int i) {
    if (!file_) {
        std::printf("ERROR : Target file has been closed\n");
        return nullptr;
    }
    if (i < 0 || static_cast<std::size_t>(i) >= sections_.size()) return nullptr;
    const FluentSection& s = sections_[i];
    if (s.bodyStart == 0 || s.bodyEnd == 0 || s.bodyEnd <= s.bodyStart) return nullptr;
    const std::size_t n = static_cast<std::size_t>(s.bodyEnd - s.bodyStart);
    std::unique_ptr<char[]> body(new char[n + 1]);
    if (!seekTo(file_, s.bodyStart) || std::fread(body.get(), 1, n, file_) != n) return nullptr;
    body[n] = '\0';
    return body;
}

// Passes the body on in pieces, so a large one is not held in memory whole: 10 bytes with a block
// of 4 arrive as 4, 4 and 2. The buffer is reused, so take must copy what it wants to keep. An
// empty body is a success without any call.
bool FLUENTReader::readSectionBodyBlocks(int i, std::size_t block,
                                         const std::function<bool(const char*, std::size_t)>& take) {
    if (!file_) {
        std::printf("ERROR : Target file has been closed\n");
        return false;
    }
    if (i < 0 || static_cast<std::size_t>(i) >= sections_.size()) return false;
    const FluentSection& s = sections_[i];
    if (s.bodyStart == 0 || s.bodyEnd <= s.bodyStart) return true;
    std::size_t left = static_cast<std::size_t>(s.bodyEnd - s.bodyStart);
    // A block size of 0 is raised to 1; otherwise the loop below would not advance.
    std::vector<char> buffer(std::min(left, block < 1 ? std::size_t(1) : block));
    if (!seekTo(file_, s.bodyStart)) return false;
    while (left > 0) {
        const std::size_t n = std::min(left, buffer.size());
        if (std::fread(buffer.data(), 1, n, file_) != n || !take(buffer.data(), n)) return false;
        left -= n;
    }
    return true;
}

// A non-empty include set decides alone and exclude is ignored; with both empty, every section is
// taken. Ids are compared exactly, so 10 does not cover 2010. Results are appended to out.
void FLUENTReader::sectionsByIds(const std::set<std::int32_t>& include,
                                 const std::set<std::int32_t>& exclude,
                                 std::vector<std::pair<std::int32_t, int>>& out) const {
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const std::int32_t id = sections_[i].id;
        const bool take = include.empty() ? exclude.count(id) == 0 : include.count(id) != 0;
        if (take) out.emplace_back(id, static_cast<int>(i));
    }
}

const std::string& FLUENTReader::sectionHeader(int i) const {
    static const std::string empty;
    if (i < 0 || static_cast<std::size_t>(i) >= sections_.size()) return empty;
    return sections_[i].header;
}

// A text section that is never closed has bodyEnd still 0 and gives a negative length, so test for
// > 0 as readNodes does.
std::int64_t FLUENTReader::sectionBodyLength(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= sections_.size()) return 0;
    return sections_[i].bodyEnd - sections_[i].bodyStart;
}
