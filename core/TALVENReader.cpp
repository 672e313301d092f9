/*
 * Queues failure texts and drops the reader's arrays; the failure helpers return 1, so a caller
 * can record a problem and return a failing status in one statement.
 */
#include "TALVENReader.h"

#include "TALVENReaderInternal.h"

// The reader object: failures, messages, closing. The grid side is in
// TALVENReaderGrid.cpp, the solution side in TALVENReaderSolution.cpp.

using talven_reader::release;

TALVENReader::TALVENReader() = default;

TALVENReader::~TALVENReader() { close(); }

int TALVENReader::fail(const char* message, const std::string& detail) {
    messages_.add(message);
    if (!detail.empty()) messages_.add(detail);
    return 1;
}

int TALVENReader::failFieldData(const FieldRecord& field) {
    messages_.add("TALVENReader - Solution -  Error reading field nodal data");
    messages_.add(field.key);
    messages_.add(solutionPath_);
    return 1;
}

// Counts, materials and messages stay, so errorText still works afterwards, but array pointers
// handed out earlier must no longer be used.
int TALVENReader::close() {
    release(coords_);
    release(ibound_);
    release(cells_);
    release(faces_);
    release(elementTypes_);
    release(periodicNodes_);
    release(periodicPartners_);
    release(fields_);
    return 0;
}

std::string TALVENReader::errorText() { return messages_.joined(); }
