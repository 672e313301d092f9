/*
 * Turns a grid specification into a file in the chosen encoding, reads it with a fresh
 * TALVENReader and returns file, reader and status together, leaving the caller to check the
 * status.
 */
#pragma once
// Writes TALVEN fixtures through the test-side writer and reads them back.
#include <memory>
#include <string>

#include "TALVENReader.h"
#include "TalvenWriter.h"
#include "TestFiles.h"

namespace core_test {

struct GridRead {
    std::unique_ptr<ScratchFile> file;
    std::unique_ptr<TALVENReader> reader;
    int status = -1;
};

inline GridRead readGrid(const talven_test::GridSpec& spec, talven_test::Encoding enc, bool solid = false) {
    GridRead r;
    r.file = std::make_unique<ScratchFile>(std::string("grid_") + talven_test::encodingName(enc));
    // EXPECT is used because ASSERT macros cannot return from a function with a result.
    EXPECT_TRUE(talven_test::writeGrid(r.file->path(), spec, enc));
    r.reader = std::make_unique<TALVENReader>();
    r.reader->setSolid(solid);
    r.status = r.reader->readGridFile(r.file->c_str(), 1);
    return r;
}

inline std::string encodingLabel(const ::testing::TestParamInfo<talven_test::Encoding>& info) {
    return talven_test::encodingName(info.param);
}

}  // namespace core_test
