#pragma once
// Section syntax shared by the writer's case and data files (internal to the writer).
#include <cstdint>
#include <cstdio>
#include <utility>

#include "FaceKey.h"
#include "FluentOutput.h"

class FLUENTReader;

namespace fluent_writer {

// The body of template section `index` copied byte for byte (a binary body
// holds zero bytes), in blocks so that a large one is never held whole;
// false when it cannot be read.
bool copyTemplateBody(FluentOutput& out, FLUENTReader& reader, int index);

inline FaceKey keyOfIds(const std::int32_t* ids, int count) {
    return count == 3 ? makeFaceKey3(ids[0], ids[1], ids[2])
                      : makeFaceKey4(ids[0], ids[1], ids[2], ids[3]);
}

inline bool lessByKey(const std::pair<FaceKey, std::int32_t>& a, const std::pair<FaceKey, std::int32_t>& b) {
    return a.first < b.first;
}

// Binary trailer of every section; three blanks before the id.
inline void endBinarySection(FluentOutput& out, int id) {
    out.text(")\nEnd of Binary Section   ");
    out.dec(id);
    out.text(")\n\n");
}

inline void endSection(FluentOutput& out, bool binary, int id) {
    if (binary)
        endBinarySection(out, id);
    else
        out.text("))\n\n");
}

// One integer of a section body: hexadecimal text or a binary word.
inline void bodyInt(FluentOutput& out, bool binary, std::int64_t v) {
    if (binary) {
        out.i32(static_cast<std::int32_t>(v));
    } else {
        out.text(" ");
        out.hex(v);
    }
}

inline void printLine(const char* text) { std::printf("%s\n", text); }

}  // namespace fluent_writer
