/*
 * Reads a Fluent case or data file into memory, splits it into parenthesised sections, and turns
 * the known ones into plain arrays that the structural check can walk. The parse loop reads each
 * section's id and header, then a case or data handler consumes the body and leaves the shared
 * cursor just past the section's closing parenthesis. The cursor also carries the byte order and
 * the first error, so a machine configuration section affects the binary bodies after it. Count
 * declarations size the arrays and must come before the sections that fill them. The check then
 * uses those arrays for counts, face geometry and periodic pairs.
 */
#include "FluentCheck.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace fluent_check {
namespace {

const char kTrailer[] = "End of Binary Section";

// Binary mode keeps the bytes as stored, which binary bodies need and which makes the byte
// positions in error messages match the file.
bool readWhole(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// Cursor over a whole file; numbers of binary bodies use the declared byte order.
struct Cursor {
    // A reference, not a copy: the string must outlive the cursor, as it does in parseFile, where
    // both are locals.
    const std::string& text;
    std::size_t pos = 0;
    bool bigEndian = true;
    std::string error;

    explicit Cursor(const std::string& t) : text(t) {}

    bool atEnd() const { return pos >= text.size(); }
    // Yields a null character at the end, so expect() can compare without its own bounds test and
    // report a plain mismatch.
    char peek() const { return atEnd() ? '\0' : text[pos]; }
    void skipSpace() {
        while (!atEnd() && (text[pos] == ' ' || text[pos] == '\n' || text[pos] == '\r' || text[pos] == '\t')) ++pos;
    }
    // Keeps the first message, the one closest to the cause, when callers fail again on the way
    // out. The constant false lets them write "return fail(...)".
    bool fail(const std::string& what) {
        if (error.empty()) error = what + " at byte " + std::to_string(pos);
        return false;
    }
    bool expect(char c) {
        if (peek() != c) return fail(std::string("expected '") + c + "'");
        ++pos;
        return true;
    }
    bool startsWith(const char* s) const { return text.compare(pos, std::strlen(s), s) == 0; }
    // strtoll skips leading white space itself and stops at the first character that is no digit,
    // so "10(" moves the cursor to the parenthesis. No digits at all leave the cursor in place and
    // record an error.
    bool decimal(long long* v) {
        const char* b = text.c_str() + pos;
        char* e = nullptr;
        *v = std::strtoll(b, &e, 10);
        if (e == b) return fail("expected a decimal number");
        pos += static_cast<std::size_t>(e - b);
        return true;
    }
    bool hexToken(long long* v) {
        skipSpace();
        const char* b = text.c_str() + pos;
        char* e = nullptr;
        *v = std::strtoll(b, &e, 16);
        if (e == b) return fail("expected a hexadecimal number");
        pos += static_cast<std::size_t>(e - b);
        return true;
    }
    bool realToken(double* v) {
        skipSpace();
        const char* b = text.c_str() + pos;
        char* e = nullptr;
        *v = std::strtod(b, &e);
        if (e == b) return fail("expected a real number");
        pos += static_cast<std::size_t>(e - b);
        return true;
    }
    // Takes exactly n bytes with no skipping of blanks, because a byte equal to a space or line
    // end is data here.
    bool raw(std::size_t n, unsigned char* out) {
        if (pos + n > text.size()) return fail("binary body runs past the end of the file");
        for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(text[pos + i]);
        pos += n;
        return true;
    }
    // Index 0 of the sum is the most significant byte. The bytes 00 00 01 02 give 258 in
    // big-endian order; in little-endian order they are picked from the back and give 0x02010000.
    std::uint64_t word(const unsigned char* b, int n) const {
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(b[bigEndian ? i : n - 1 - i]) << (8 * (n - 1 - i));
        return v;
    }
    // Going through the unsigned 32-bit value keeps the sign: four bytes of ff come out as -1, not
    // as 4294967295.
    bool binInt(long long* v) {
        unsigned char b[4];
        if (!raw(4, b)) return false;
        *v = static_cast<std::int32_t>(static_cast<std::uint32_t>(word(b, 4)));
        return true;
    }
    // The bits are assembled as an integer first and then copied with memcpy, so the declared byte
    // order is handled in word() and no pointer is cast between types. A single value is widened
    // to double.
    bool binReal(bool single, double* v) {
        unsigned char b[8];
        if (single) {
            if (!raw(4, b)) return false;
            const std::uint32_t bits = static_cast<std::uint32_t>(word(b, 4));
            float f;
            std::memcpy(&f, &bits, 4);
            *v = f;
        } else {
            if (!raw(8, b)) return false;
            const std::uint64_t bits = word(b, 8);
            std::memcpy(v, &bits, 8);
        }
        return true;
    }
    bool integer(bool binary, long long* v) { return binary ? binInt(v) : hexToken(v); }
    bool real(bool binary, bool single, double* v) { return binary ? binReal(single, v) : realToken(v); }

    // Text of a group at the cursor, "(" consumed, up to its matching ")".
    bool group(std::string& inner) {
        // Nested groups stay in the result: "(a (b) c)" gives "a (b) c". Parentheses between
        // quotation marks do not count towards the depth, so a quoted name may hold them.
        if (!expect('(')) return false;
        const std::size_t start = pos;
        int depth = 1;
        bool quoted = false;
        for (; !atEnd(); ++pos) {
            const char c = text[pos];
            if (c == '"') quoted = !quoted;
            if (quoted) continue;
            if (c == '(') ++depth;
            if (c == ')' && --depth == 0) {
                inner = text.substr(start, pos - start);
                ++pos;
                return true;
            }
        }
        return fail("unclosed group");
    }
    // After a binary body: ")", line end, the trailer, ")".
    bool binaryEnd(Section& s) {
        // The parenthesis inside the trailer is the one that closes the section, so callers return
        // right after this and do not call skipRest. The stored trailer includes it, which is what
        // checkCaseStructure compares against.
        if (!expect(')')) return false;
        skipSpace();
        if (!startsWith(kTrailer)) return fail("missing binary trailer of section " + std::to_string(s.id));
        const std::size_t close = text.find(')', pos);
        if (close == std::string::npos) return fail("unclosed binary trailer");
        s.trailer = text.substr(pos, close + 1 - pos);
        pos = close + 1;
        return true;
    }
};

// Collects numbers until the first token that is not one, and returns an empty list for an empty
// header. The base matters: "1 1 1b" gives 1, 1, 27 in base 16. Case sections use 16; machine
// configuration and data sections use 10.
std::vector<long long> headerNumbers(const std::string& header, int base) {
    std::vector<long long> v;
    const char* p = header.c_str();
    for (;;) {
        char* e = nullptr;
        const long long x = std::strtoll(p, &e, base);
        if (e == p) break;
        v.push_back(x);
        p = e;
    }
    return v;
}

bool needNumbers(Cursor& cur, const std::vector<long long>& h, std::size_t n, int id) {
    if (h.size() < n) return cur.fail("short header of section " + std::to_string(id));
    return true;
}

// Ranges are 1-based and inclusive, and an empty one is written as last = first - 1. With 8
// declared items, 1 to 8 and 9 to 8 pass, while 0 to 3 and 5 to 9 fail. Callers index with i - 1
// straight after this test, so it has to come first.
template <typename T>
bool inRange(Cursor& cur, const std::vector<T>& v, long long first, long long last, const char* what) {
    if (first < 1 || last < first - 1 || static_cast<std::size_t>(last) > v.size())
        return cur.fail(std::string(what) + " range outside the declared count");
    return true;
}

// Generic section whose body we do not interpret.
bool skipRest(Cursor& cur, Section& s) {
    // parseFile has already consumed the closing parenthesis of such a section; reading on would
    // swallow the next one.
    if (s.closed) return true;
    for (;;) {
        cur.skipSpace();
        if (cur.peek() == ')') {
            ++cur.pos;
            return true;
        }
        if (s.binary && cur.startsWith(kTrailer)) {
            const std::size_t close = cur.text.find(')', cur.pos);
            if (close == std::string::npos) return cur.fail("unclosed trailer");
            s.trailer = cur.text.substr(cur.pos, close + 1 - cur.pos);
            cur.pos = close + 1;
            return true;  // the trailer's parenthesis closes the section
        }
        // Bytes of a binary body can look like parentheses or quotes, so the depth cannot be
        // counted. The trailer text is searched instead, and the last ")" before it is taken as
        // the end of the body.
        if (s.binary && cur.peek() == '(') {
            const std::size_t marker = cur.text.find(kTrailer, cur.pos);
            if (marker == std::string::npos) return cur.fail("binary section without trailer");
            const std::size_t close = cur.text.rfind(')', marker);
            cur.pos = close;
            return cur.binaryEnd(s);
        }
        std::string inner;
        if (!cur.group(inner)) return false;
    }
}

// Machine configuration: its second number is the byte order of what follows.
bool parseMachineConfig(Cursor& cur, Section& s, int& bigEndian) {
    // The numbers here are decimal. With fewer than two of them the cursor keeps its current byte
    // order, which starts as big-endian.
    const std::vector<long long> v = headerNumbers(s.header, 10);
    if (v.size() >= 2) {
        bigEndian = static_cast<int>(v[1]);
        cur.bigEndian = v[1] != 0;
    }
    return skipRest(cur, s);
}

// Ids differ by thousands for the same content: 12, 2012 and 3012 all have base 12, as text,
// binary with single reals, and binary with double reals. Sections that are not interpreted are
// still skipped in full, so the cursor ends where parseFile expects it.
bool parseCaseSection(Cursor& cur, Section& s, CaseContent& c) {
    const int base = s.id % 1000;
    const bool binary = s.binary;
    const bool single = s.id >= 2000 && s.id < 3000;
    const std::vector<long long> h = headerNumbers(s.header, 16);
    if (s.id == 4) return parseMachineConfig(cur, s, c.bigEndian);
    if (s.id == 2) {
        c.dimension = static_cast<int>(std::strtol(s.header.c_str(), nullptr, 16));
        return skipRest(cur, s);
    }
    if (s.id == 45) {
        // The stream reads the zone in decimal, while mesh section headers give theirs in
        // hexadecimal: zone 16 here is the zone written as 10 there.
        std::istringstream in(s.header);
        int zone = 0;
        std::string type, name;
        in >> zone >> type >> name;
        c.zoneNames[zone] = {type, name};
        return skipRest(cur, s);
    }
    if (base != 10 && base != 12 && base != 13 && base != 18) return skipRest(cur, s);
    if (!needNumbers(cur, h, 4, s.id)) return false;
    cur.skipSpace();
    // A zone number of 0 marks a section that only declares a count. Shadow sections are excluded
    // because their first number is the start of a pair range, not a zone.
    const bool declaration = base != 18 && h[0] == 0;
    if (declaration) {
        if (base == 10) c.declaredNodes = static_cast<int>(h[2]);
        if (base == 12) c.declaredCells = static_cast<int>(h[2]);
        if (base == 13) c.declaredFaces = static_cast<int>(h[2]);
        // NaN marks a node no later section has written, and checkCaseStructure looks for it. A
        // header "0 1 1b 1" declares 27 nodes and so reserves 81 coordinates. A second declaration
        // would wipe what was read before it.
        if (base == 10) c.xyz.assign(static_cast<std::size_t>(c.declaredNodes) * 3, std::nan(""));
        if (base == 12) {
            // The value -1 has no expected face count, so a cell left out of every zone section is
            // reported as having no valid type.
            c.cellType.assign(static_cast<std::size_t>(c.declaredCells), -1);
            c.cellZone.assign(static_cast<std::size_t>(c.declaredCells), -1);
        }
        if (base == 13) c.faces.assign(static_cast<std::size_t>(c.declaredFaces), Face());
        return skipRest(cur, s);
    }
    if (base == 12) {
        if (!needNumbers(cur, h, 5, s.id)) return false;
        ZoneRange z{static_cast<int>(h[0]), static_cast<int>(h[1]), static_cast<int>(h[2]), static_cast<int>(h[4]), 0};
        if (!inRange(cur, c.cellType, h[1], h[2], "cell")) return false;
        c.cellZones.push_back(z);
        // A nonzero fifth number is the type of the whole range and the section has no list to
        // read. Zero means mixed cells, with one type per cell in the body.
        if (h[4] != 0) {
            for (long long i = h[1]; i <= h[2]; ++i) {
                c.cellType[static_cast<std::size_t>(i - 1)] = static_cast<int>(h[4]);
                c.cellZone[static_cast<std::size_t>(i - 1)] = z.zone;
            }
            return skipRest(cur, s);
        }
        if (!cur.expect('(')) return false;
        for (long long i = h[1]; i <= h[2]; ++i) {
            long long t = 0;
            if (binary ? !cur.binInt(&t) : (cur.skipSpace(), !cur.decimal(&t))) return false;
            c.cellType[static_cast<std::size_t>(i - 1)] = static_cast<int>(t);
            c.cellZone[static_cast<std::size_t>(i - 1)] = z.zone;
        }
        if (binary) return cur.binaryEnd(s);
        cur.skipSpace();
        return cur.expect(')') && skipRest(cur, s);
    }
    // Binary data starts at the very next byte, so nothing may be skipped between this parenthesis
    // and the first value.
    if (!cur.expect('(')) return false;
    if (base == 10) {
        // The temporary vector has one element per node, because the range counts nodes while xyz
        // holds three values for each.
        if (!inRange(cur, std::vector<char>(c.xyz.size() / 3), h[1], h[2], "node")) return false;
        for (long long i = h[1]; i <= h[2]; ++i)
            for (int k = 0; k < 3; ++k)
                if (!cur.real(binary, single, &c.xyz[static_cast<std::size_t>((i - 1) * 3 + k)])) return false;
    } else if (base == 13) {
        if (!needNumbers(cur, h, 5, s.id)) return false;
        if (!inRange(cur, c.faces, h[1], h[2], "face")) return false;
        ZoneRange z{static_cast<int>(h[0]), static_cast<int>(h[1]), static_cast<int>(h[2]), static_cast<int>(h[3]),
                    static_cast<int>(h[4])};
        c.faceZones.push_back(z);
        c.zoneTypes[z.zone] = z.type;
        for (long long i = h[1]; i <= h[2]; ++i) {
            Face& f = c.faces[static_cast<std::size_t>(i - 1)];
            // A nonzero fifth header number is the node count of every face in the section; with 0
            // each record starts with its own. In a mixed section "4 1 2 6 5 1 2" is a face of
            // nodes 1, 2, 6, 5 between cells 1 and 2; in a section of type 3, "1 2 3 1 0" is a
            // triangle with cell 1 on one side and none on the other.
            long long n = h[4], v = 0;
            if (n == 0 && !cur.integer(binary, &n)) return false;
            // Tested before the loop below writes, since a face has room for four node ids.
            if (n != 3 && n != 4) return cur.fail("face with " + std::to_string(n) + " nodes");
            f.nodeCount = static_cast<int>(n);
            for (int k = 0; k < n; ++k) {
                if (!cur.integer(binary, &v)) return false;
                f.nodes[k] = static_cast<int>(v);
            }
            if (!cur.integer(binary, &v)) return false;
            f.cellA = static_cast<int>(v);
            if (!cur.integer(binary, &v)) return false;
            f.cellB = static_cast<int>(v);
            f.zone = z.zone;
        }
    } else {  // shadow faces
        // Sections with the same two zones add to one list. The range in h[0] and h[1] sets how
        // many pairs are read; the face numbers themselves are compared with the face count later,
        // in checkCaseStructure.
        auto& list = c.shadowPairs[{static_cast<int>(h[2]), static_cast<int>(h[3])}];
        for (long long i = h[0]; i <= h[1]; ++i) {
            long long a = 0, b = 0;
            if (!cur.integer(binary, &a) || !cur.integer(binary, &b)) return false;
            list.emplace_back(static_cast<int>(a), static_cast<int>(b));
        }
    }
    // A binary section ends with its trailer. A text section needs two parentheses, one for the
    // body here and one for the section in skipRest.
    if (binary) return cur.binaryEnd(s);
    cur.skipSpace();
    return cur.expect(')') && skipRest(cur, s);
}

bool parseDataSection(Cursor& cur, Section& s, DataContent& d) {
    if (s.id == 4) return parseMachineConfig(cur, s, d.bigEndian);
    if (s.id == 33) {
        const std::vector<long long> v = headerNumbers(s.header, 10);
        if (v.size() < 3) return cur.fail("short grid size section");
        d.cells = static_cast<int>(v[0]);
        d.faces = static_cast<int>(v[1]);
        d.nodes = static_cast<int>(v[2]);
        return skipRest(cur, s);
    }
    if (s.id != 300 && s.id != 2300 && s.id != 3300) return skipRest(cur, s);
    // Header numbers are decimal in data files. The fourth and fifth are not used; the sixth and
    // seventh are the first and last row.
    const std::vector<long long> v = headerNumbers(s.header, 10);
    if (v.size() < 7) return cur.fail("short data section header");
    DataSection ds;
    ds.sectionId = s.id;
    ds.variable = static_cast<int>(v[0]);
    ds.zone = static_cast<int>(v[1]);
    ds.components = static_cast<int>(v[2]);
    ds.first = static_cast<int>(v[5]);
    ds.last = static_cast<int>(v[6]);
    const long long rows = ds.last - ds.first + 1;
    // Tested before the resize below. Rows 1 to 8 with 3 components give 24 values, and last =
    // first - 1 gives zero rows and an empty body.
    if (rows < 0 || ds.components < 1 || ds.components > 3 || rows > 100000000) return cur.fail("bad data section range");
    cur.skipSpace();
    if (!cur.expect('(')) return false;
    ds.values.resize(static_cast<std::size_t>(rows * ds.components));
    for (double& x : ds.values)
        if (!cur.real(s.binary, s.id == 2300, &x)) return false;
    d.data.push_back(std::move(ds));
    if (s.binary) return cur.binaryEnd(s);
    cur.skipSpace();
    return cur.expect(')') && skipRest(cur, s);
}

// The handler gets the cursor just after the header and must leave it after the section's closing
// parenthesis; when it returns false it must have recorded an error through the cursor, because
// the result below depends on that text alone.
template <typename Content, typename Handler>
bool parseFile(const std::string& path, Content& out, std::string& error, Handler handle) {
    std::string text;
    if (!readWhole(path, text)) {
        error = "cannot read " + path;
        return false;
    }
    Cursor cur(text);
    for (;;) {
        cur.skipSpace();
        // Running out of text between two sections is the regular end. The other breaks from this
        // loop have set cur.error, which is how the code after the loop tells them apart.
        if (cur.atEnd()) break;
        if (!cur.expect('(')) break;
        Section s;
        long long id = 0;
        if (!cur.decimal(&id)) break;
        s.id = static_cast<int>(id);
        s.binary = id >= 2000;
        while (cur.peek() == ' ') ++cur.pos;
        if (cur.peek() == '(') {
            if (!cur.group(s.header)) break;
            if (!handle(cur, s, out)) break;
        } else {
            // "(2 3)" or a comment: the rest up to the closing parenthesis.
            --cur.pos;
            const std::size_t start = cur.pos;
            bool quoted = false;
            std::size_t p = start;
            for (; p < text.size(); ++p) {
                if (text[p] == '"') quoted = !quoted;
                if (!quoted && text[p] == ')') break;
            }
            if (p >= text.size()) {
                cur.fail("unclosed section");
                break;
            }
            // Traced for "(2 3)": after the id and the blank the cursor is at 3, one step back
            // puts start on the blank at 2, and the ")" is at 4, so the header is the one
            // character "3".
            s.header = text.substr(start + 1, p - start - 1);
            cur.pos = p + 1;
            s.closed = true;
            if (!handle(cur, s, out)) break;
        }
        // Stored after the handler has run, so that the trailer it fills in is kept. A section
        // that fails is not added.
        out.sections.push_back(std::move(s));
    }
    if (!cur.error.empty()) {
        error = path + ": " + cur.error;
        return false;
    }
    return true;
}

struct Vec {
    double x = 0, y = 0, z = 0;
};
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double norm(Vec a) { return std::sqrt(dot(a, a)); }

// The id is 1-based: node 2 starts at index 3 of xyz. No range test is made here, so callers run
// facesValid first.
Vec nodeAt(const CaseContent& c, int id) {
    const std::size_t i = static_cast<std::size_t>(id - 1) * 3;
    return {c.xyz[i], c.xyz[i + 1], c.xyz[i + 2]};
}

// Newell area vector (right-hand rule over the node order) and centroid.
void faceGeometry(const CaseContent& c, const Face& f, Vec* area, Vec* centre) {
    Vec a, m;
    for (int k = 0; k < f.nodeCount; ++k) {
        const Vec p = nodeAt(c, f.nodes[k]);
        const Vec q = nodeAt(c, f.nodes[(k + 1) % f.nodeCount]);
        // Half the cross products summed around the closed loop give the area vector wherever the
        // origin lies. For (0,0,0), (1,0,0), (0,1,0) only the middle edge contributes, giving (0,
        // 0, 0.5). The centre is the plain mean of the corners.
        const Vec x = cross(p, q);
        a.x += 0.5 * x.x;
        a.y += 0.5 * x.y;
        a.z += 0.5 * x.z;
        m.x += p.x / f.nodeCount;
        m.y += p.y / f.nodeCount;
        m.z += p.z / f.nodeCount;
    }
    *area = a;
    *centre = m;
}

// The codes are 2 tetrahedron, 4 hexahedron, 5 pyramid and 6 wedge. The -1 also serves as the test
// for an invalid type, and no counted number of faces can equal it.
int expectedFaceCount(int cellType) {
    switch (cellType) {
        case 2: return 4;
        case 4: return 6;
        case 5: return 5;
        case 6: return 5;
        default: return -1;
    }
}

// Must hold before any call to faceGeometry, which indexes xyz by these ids. A face that was
// declared but not filled has a node count of 0 and fails here as well.
bool facesValid(const CaseContent& c) {
    for (const Face& f : c.faces) {
        if (f.nodeCount != 3 && f.nodeCount != 4) return false;
        for (int k = 0; k < f.nodeCount; ++k)
            if (f.nodes[k] < 1 || static_cast<std::size_t>(f.nodes[k]) > c.xyz.size() / 3) return false;
    }
    return true;
}

}  // namespace

bool parseCase(const std::string& path, CaseContent& out, std::string& error) {
    // Clears what an earlier call left, since handlers append to the lists. After a failure, out
    // holds whatever was read up to that point.
    out = CaseContent();
    return parseFile(path, out, error, parseCaseSection);
}

bool parseData(const std::string& path, DataContent& out, std::string& error) {
    out = DataContent();
    return parseFile(path, out, error, parseDataSection);
}

// Uses the divergence theorem: the volume is a third of the sum of centre times outward area over
// the faces. For the tetrahedron with corners at the origin and the three unit points, the three
// faces through the origin add 0 and the slanted one adds 0.5 / 3, giving 1/6. Each call walks all
// faces twice, so calling it for every cell costs cells times faces.
double cellVolume(const CaseContent& c, int cell) {
    if (!facesValid(c)) return 0.0;
    double v = 0.0;
    for (const Face& f : c.faces) {
        if (f.cellA != cell + 1 && f.cellB != cell + 1) continue;
        Vec a, m;
        faceGeometry(c, f, &a, &m);
        // Normals point into the first cell column: outward for the second.
        const double sign = f.cellA == cell + 1 ? -1.0 : 1.0;
        v += sign * dot(m, a) / 3.0;
    }
    return v;
}

std::vector<std::string> checkCaseStructure(const CaseContent& c, const std::vector<int>& periodicNodes,
                                            const std::vector<int>& periodicPartners) {
    std::vector<std::string> problems;
    const auto problem = [&problems](const std::string& p) {
        // Stops collecting at 50 messages so that one systematic error does not flood the test
        // output; the checks themselves carry on.
        if (problems.size() < 50) problems.push_back(p);
    };
    const std::size_t nodes = c.xyz.size() / 3;
    if (c.declaredNodes <= 0 || c.declaredCells <= 0 || c.declaredFaces <= 0) problem("missing declarations");
    for (std::size_t i = 0; i < c.xyz.size(); ++i)
        if (std::isnan(c.xyz[i])) {
            problem("node " + std::to_string(i / 3 + 1) + " not written");
            break;
        }
    for (std::size_t i = 0; i < c.cellType.size(); ++i)
        if (expectedFaceCount(c.cellType[i]) < 0) {
            problem("cell " + std::to_string(i + 1) + " has no valid type");
            break;
        }
    // Face zones add up to the declared count, each face once.
    long long covered = 0;
    // The sum alone is not enough: ranges 1 to 3 and 3 to 5 add up to 6 declared faces although
    // face 3 appears twice and face 6 is absent. Indexing by i - 1 relies on the range test made
    // while parsing.
    std::vector<char> seen(c.faces.size(), 0);
    for (const ZoneRange& z : c.faceZones) {
        covered += z.last - z.first + 1;
        for (int i = z.first; i <= z.last; ++i) {
            if (seen[static_cast<std::size_t>(i - 1)]) problem("face " + std::to_string(i) + " in two sections");
            seen[static_cast<std::size_t>(i - 1)] = 1;
        }
    }
    if (covered != c.declaredFaces)
        problem("face sections hold " + std::to_string(covered) + " faces, declared " + std::to_string(c.declaredFaces));
    long long cellsCovered = 0;
    for (const ZoneRange& z : c.cellZones) cellsCovered += z.last - z.first + 1;
    if (cellsCovered != c.declaredCells) problem("cell sections do not add up to the declared count");
    // For section 3010 the expected text is "End of Binary Section   3010)", closing parenthesis
    // included.
    for (const Section& s : c.sections)
        if (s.binary && s.trailer != std::string(kTrailer) + "   " + std::to_string(s.id) + ")")
            problem("section " + std::to_string(s.id) + " trailer \"" + s.trailer + "\"");
    // Everything below computes geometry from node ids, so the check ends here when one of them
    // cannot be used.
    if (!facesValid(c)) {
        problem("face with a bad node count or node id");
        return problems;
    }

    const std::size_t cells = c.cellType.size();
    std::vector<int> faceCount(cells, 0);
    std::vector<Vec> closure(cells);
    std::vector<double> magnitude(cells, 0.0);
    for (std::size_t i = 0; i < c.faces.size(); ++i) {
        const Face& f = c.faces[i];
        const std::string name = "face " + std::to_string(i + 1);
        auto type = c.zoneTypes.find(f.zone);
        // A zone with no known type gets -1 and is therefore treated as a boundary.
        const int bc = type == c.zoneTypes.end() ? -1 : type->second;
        const bool interiorZone = bc == 2 || bc == 14;
        if (f.cellA < 1 || static_cast<std::size_t>(f.cellA) > cells) {
            problem(name + " has no first cell");
            continue;
        }
        if (f.cellB < 0 || static_cast<std::size_t>(f.cellB) > cells) {
            problem(name + " has a second cell out of range");
            continue;
        }
        if (f.cellB != 0 && !interiorZone) problem(name + " of boundary zone " + std::to_string(f.zone) + " has two cells");
        if (f.cellB == f.cellA) problem(name + " has the same cell twice");
        Vec a, m;
        faceGeometry(c, f, &a, &m);
        // The area vector is added to the first cell and subtracted from the second. Over a closed
        // cell these vectors cancel, so a face that is missing or turned the wrong way leaves a
        // remainder.
        for (int side = 0; side < 2; ++side) {
            const int cell = side == 0 ? f.cellA : f.cellB;
            if (cell == 0) continue;
            const std::size_t k = static_cast<std::size_t>(cell - 1);
            ++faceCount[k];
            const double sign = side == 0 ? 1.0 : -1.0;
            closure[k].x += sign * a.x;
            closure[k].y += sign * a.y;
            closure[k].z += sign * a.z;
            magnitude[k] += norm(a);
        }
    }
    // Two-cell faces only in interior or porous-jump zones; one-cell faces never
    // in the interior zone of a closed mesh are fine (unsupported codes land there).
    for (std::size_t k = 0; k < cells; ++k) {
        const std::string name = "cell " + std::to_string(k + 1);
        if (faceCount[k] != expectedFaceCount(c.cellType[k]))
            problem(name + " has " + std::to_string(faceCount[k]) + " faces");
        // The limit scales with the cell's total face area, so it works for any mesh size: a unit
        // cube has area 6 and may be off by 6e-9.
        if (norm(closure[k]) > 1e-9 * (magnitude[k] + 1e-300)) problem(name + " is not closed by its faces");
        // Closure cannot reveal a cell whose faces are all reversed, because the sum is still
        // zero. The volume can, as it turns negative.
        if (cellVolume(c, static_cast<int>(k)) <= 0.0) problem(name + " has a volume that is not positive");
    }

    // Periodic pairs: every periodic and shadow face once, nodes mapped onto each other.
    if (!c.shadowPairs.empty()) {
        // Node pairs arrive 0-based while faces hold 1-based ids, hence the + 1. Entries beyond
        // the shorter list are ignored, and a node listed twice keeps its last partner.
        std::map<int, int> forward, backward;
        for (std::size_t i = 0; i < periodicNodes.size() && i < periodicPartners.size(); ++i) {
            forward[periodicNodes[i] + 1] = periodicPartners[i] + 1;
            backward[periodicPartners[i] + 1] = periodicNodes[i] + 1;
        }
        std::map<int, int> used;
        for (const auto& entry : c.shadowPairs) {
            const int zone = entry.first.first, shadow = entry.first.second;
            if (c.zoneTypes.count(zone) == 0 || c.zoneTypes.at(zone) != 12)
                problem("periodic zone " + std::to_string(zone) + " is not of type 12");
            if (c.zoneTypes.count(shadow) == 0 || c.zoneTypes.at(shadow) != 8)
                problem("shadow zone " + std::to_string(shadow) + " is not of type 8");
            for (const auto& pair : entry.second) {
                if (pair.first < 1 || pair.second < 1 || static_cast<std::size_t>(pair.first) > c.faces.size() ||
                    static_cast<std::size_t>(pair.second) > c.faces.size()) {
                    problem("shadow pair outside the faces");
                    continue;
                }
                const Face& f = c.faces[static_cast<std::size_t>(pair.first - 1)];
                const Face& g = c.faces[static_cast<std::size_t>(pair.second - 1)];
                ++used[pair.first];
                ++used[pair.second];
                if (f.zone != zone || g.zone != shadow) problem("shadow pair faces outside their zones");
                // Sets ignore the starting node and the turning direction, which may differ
                // between the two faces. With node pairs 0-4, 1-5 and 2-6, face 1 2 3 maps to 5 6
                // 7 and matches a shadow face stored as 7 6 5.
                std::set<int> target(g.nodes, g.nodes + g.nodeCount);
                bool matched = false;
                for (const std::map<int, int>* map : {&forward, &backward}) {
                    std::set<int> image;
                    for (int k = 0; k < f.nodeCount; ++k) {
                        auto it = map->find(f.nodes[k]);
                        // Node ids are at least 1 at this point, so -1 for a node without a
                        // partner can match nothing in the target.
                        image.insert(it == map->end() ? -1 : it->second);
                    }
                    if (image == target && f.nodeCount == g.nodeCount) matched = true;
                }
                if (!matched)
                    problem("face " + std::to_string(pair.first) + " does not map onto its shadow face " +
                            std::to_string(pair.second));
            }
        }
        // Walks the faces rather than the pairs, so that a periodic or shadow face that no pair
        // mentions is found too, with a count of 0.
        for (std::size_t i = 0; i < c.faces.size(); ++i) {
            auto type = c.zoneTypes.find(c.faces[i].zone);
            if (type == c.zoneTypes.end() || (type->second != 12 && type->second != 8)) continue;
            const int count = used.count(static_cast<int>(i + 1)) ? used[static_cast<int>(i + 1)] : 0;
            if (count != 1) problem("periodic face " + std::to_string(i + 1) + " in " + std::to_string(count) + " pairs");
        }
    }
    (void)nodes;
    return problems;
}

// For "(a (b) c)" an open of 0 gives 8 and an open of 3 gives 5. Unlike Cursor::group, a ")"
// within quotation marks closes a group here.
std::size_t groupEnd(const std::string& text, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')' && --depth == 0) return i;
    }
    return std::string::npos;
}

}  // namespace fluent_check
