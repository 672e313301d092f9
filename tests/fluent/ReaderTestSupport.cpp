/*
 * Builds, re-encodes and measures small Fluent cases for the reader tests. caseText turns a
 * CaseParts into ASCII sections, recodeBinary rewrites such text with binary bodies, and
 * readQuietly runs the reader on a file holding either. Afterwards builtCellVolume picks a cell's
 * points out of the reader and hands them to shapeVolume. The text helpers work on strings alone,
 * so a test must write the result to a file before reading it.
 */
#include "ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "FLUENTReader.h"
#include "FluentCellTypes.h"
#include "FluentCheck.h"
#include "elembasis.h"

std::string fixturePath(const std::string& name) { return std::string(FLUENT_FIXTURE_DIR) + "/" + name; }

// GoogleTest allows one stdout capture at a time, so the caller must not have one running. The
// captured text is dropped; on failure the reader's errorText() is what remains.
int readQuietly(FLUENTReader& r, const std::string& path, int mode) {
    elemlib_init();
    r.setVerbose(0);
    testing::internal::CaptureStdout();
    const int status = r.read(path.c_str(), mode);
    testing::internal::GetCapturedStdout();
    return status;
}

using fluent_check::groupEnd;

namespace {

// Appends the low bytes of bits by shifting, so the result doesn't depend on the host's byte
// order. For 0x01020304 in 4 bytes, big-endian shifts by 24, 16, 8, 0 and gives 01 02 03 04;
// little-endian gives 04 03 02 01.
void putWord(std::string& out, std::uint64_t bits, int bytes, bool bigEndian) {
    for (int i = 0; i < bytes; ++i) {
        const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
        out += static_cast<char>((bits >> shift) & 0xff);
    }
}

// Encodes a body token by token. Only node coordinates (10) follow the precision; integers take 4
// bytes in either one. Cell types (12) are read as decimal, faces (13) and shadow pairs (18) as
// hex, so "1a" in a face row becomes 26.
std::string encodeBody(int id, const std::string& body, int precision, bool bigEndian) {
    std::istringstream in(body);
    std::string out, token;
    while (in >> token) {
        if (id == 10) {
            const double v = std::strtod(token.c_str(), nullptr);
            if (precision == 1) {
                const float f = static_cast<float>(v);
                std::uint32_t b;
                std::memcpy(&b, &f, 4);
                putWord(out, b, 4, bigEndian);
            } else {
                std::uint64_t b;
                std::memcpy(&b, &v, 8);
                putWord(out, b, 8, bigEndian);
            }
        } else {
            const long v = std::strtol(token.c_str(), nullptr, id == 12 ? 10 : 16);
            putWord(out, static_cast<std::uint32_t>(v), 4, bigEndian);
        }
    }
    return out;
}

}  // namespace

// Copies the text group by group and replaces only sections that have a body. With precision 2,
// "(10 (1 1 4 1 3)(...))" becomes section 3010 with the same header, the raw bytes and an end
// marker repeating 3010; precision 1 gives 2010. A declaration such as "(12 (0 1 1 0))" has no
// second group and is copied unchanged.
std::string recodeBinary(const std::string& text, int precision, bool bigEndian) {
    std::string out = "(4 (60 " + std::string(bigEndian ? "1" : "0") + " 0 1 2 4 4 4 8 4 4))\n";
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '(') {
            out += text[i++];
            continue;
        }
        const std::size_t end = groupEnd(text, i);
        // An unclosed group has no end to continue from, so the rest is copied as it stands.
        if (end == std::string::npos) {
            out += text.substr(i);
            break;
        }
        const std::string section = text.substr(i, end - i + 1);
        const int id = std::atoi(section.c_str() + 1);
        const std::size_t head = section.find('(', 1);
        // A missing parenthesis is passed on as npos through these three lines, so the one test of
        // body below covers each of them.
        const std::size_t headEnd = head == std::string::npos ? head : groupEnd(section, head);
        const std::size_t body = headEnd == std::string::npos ? headEnd : section.find('(', headEnd);
        if ((id == 10 || id == 12 || id == 13 || id == 18) && body != std::string::npos) {
            const std::size_t bodyEnd = groupEnd(section, body);
            const int binaryId = (precision == 1 ? 2000 : 3000) + id;
            out += "(" + std::to_string(binaryId) + " " + section.substr(head, headEnd - head + 1) + "\n(";
            out += encodeBody(id, section.substr(body + 1, bodyEnd - body - 1), precision, bigEndian);
            out += ")\nEnd of Binary Section   " + std::to_string(binaryId) + ")";
        } else {
            out += section;
        }
        i = end + 1;
    }
    return out;
}

// An unknown type gives 0. The points used by the type's faces must not be null. For the unit
// tetrahedron, the three faces through the origin add 0 and the slanted one adds -1/6, so the
// result is 1/6.
double shapeVolume(std::int32_t type, const double* const points[8]) {
    const FluentCellShape* shape = fluentCellShape(type);
    if (!shape) return 0;
    // Each face row's normal points into the cell: the divergence theorem
    // over a fan of every face gives minus the volume.
    double sum = 0;
    for (int f = 0; f < shape->faceCount; ++f) {
        const int* row = shape->faceNodes[f];
        // A face of k nodes gives k - 2 triangles that share its first node: a quad is cut into
        // 0-1-2 and 0-2-3.
        for (int t = 1; t + 1 < shape->faceNodeCount[f]; ++t) {
            const double* p = points[row[0]];
            double a[3], b[3];
            for (int d = 0; d < 3; ++d) {
                a[d] = points[row[t]][d] - p[d];
                b[d] = points[row[t + 1]][d] - p[d];
            }
            const double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
            sum += (n[0] * p[0] + n[1] * p[1] + n[2] * p[2]) / 6.0;
        }
    }
    return -sum;
}

// Node ids start at firstNodeId(), so with 1 as the first id, node 4 is found at coordinate 9.
// Slots below that id hold no node and become null, which is fine as long as the cell's type
// doesn't use them.
double builtCellVolume(const FLUENTReader& r, int cell) {
    const FluentCellRecord& c = r.cellRecords()[cell];
    const double* xyz = const_cast<FLUENTReader&>(r).coordinates();
    const double* points[8] = {};
    for (int k = 0; k < 8; ++k)
        points[k] = c.nodes[k] < r.firstNodeId() ? nullptr : xyz + 3 * (c.nodes[k] - r.firstNodeId());
    return shapeVolume(c.type, points);
}

namespace {

std::string hex(long v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lx", v);
    return buf;
}

}  // namespace

// Counts, ids and cell columns are written in hex without a prefix, but the cell type in decimal.
// Each node needs three coordinates; 17 significant digits bring every double back exactly.
std::string caseText(const CaseParts& p) {
    std::ostringstream out;
    const long n = static_cast<long>(p.nodes.size());
    out << "(0 \"test case\")\n(2 3)\n(10 (0 1 " << hex(n) << " 0 3))\n";
    out << "(10 (1 1 " << hex(n) << " 1 3)(\n";
    char buf[128];
    for (const auto& x : p.nodes) {
        std::snprintf(buf, sizeof buf, "%.17g %.17g %.17g\n", x[0], x[1], x[2]);
        out << buf;
    }
    out << "))\n";
    if (p.cellCount > 0) {
        out << "(12 (0 1 " << hex(p.cellCount) << " 0))\n";
        out << "(12 (1 1 " << hex(p.cellCount) << " 1 " << p.cellType << "))\n";
    }
    long faces = 0;
    for (const auto& z : p.faceZones) faces += static_cast<long>(z.faces.size());
    out << "(13 (0 1 " << hex(faces) << " 0))\n";
    // Face ids run on across the zones: after a zone with faces 1 to 4, the next one starts at 5.
    // Shadow pairs must use these ids.
    long next = 1;
    for (const auto& z : p.faceZones) {
        const long last = next + static_cast<long>(z.faces.size()) - 1;
        out << "(13 (" << hex(z.zone) << " " << hex(next) << " " << hex(last) << " " << hex(z.bcType) << " 0)(\n";
        for (const auto& f : z.faces) {
            // Each row starts with its own node count, so a zone can mix triangles and quads:
            // nodes 1 2 3 with cells 0 and 1 give "3 1 2 3 0 1".
            out << hex(static_cast<long>(f.nodes.size()));
            for (int v : f.nodes) out << " " << hex(v);
            out << " " << hex(f.c0) << " " << hex(f.c1) << "\n";
        }
        out << "))\n";
        next = last + 1;
    }
    for (const auto& s : p.shadows) {
        out << "(18 (1 " << hex(static_cast<long>(s.pairs.size())) << " " << hex(s.zone) << " "
            << hex(s.shadowZone) << ")(\n";
        for (const auto& pr : s.pairs) out << hex(pr.first) << " " << hex(pr.second) << "\n";
        out << "))\n";
    }
    out << p.extra;
    return out.str();
}
