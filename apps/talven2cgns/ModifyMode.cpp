#include "ModifyMode.h"

#include <cgnslib.h>

#include <cstdio>
#include <memory>
#include <set>

#include "CGNSNames.h"
#include "CGNSReader.h"
#include "CGNSWriter.h"
#include "TALVENReader.h"

namespace {

enum class Role { Flow, Droplet, Ice };

struct SolutionKind {
    const char* kind;  // as solutionFormat gives it, compared whole
    Role role;
};

// "bead_uns" is no kind that modify mode takes.
const SolutionKind kKinds[] = {
    {"talven", Role::Flow},
    {"bead", Role::Droplet},
    {"pondrel", Role::Ice},
    {"pondrel_old", Role::Ice},
};

const SolutionKind* kindOf(const std::string& kind) {
    for (const SolutionKind& k : kKinds)
        if (kind == k.kind) return &k;
    return nullptr;
}

// One solution file of the command line; the reader of a flow or droplet file is
// kept from the check to the injection, so the file is read only once.
struct SolutionFile {
    std::string path;
    const SolutionKind* kind = nullptr;
    std::unique_ptr<TALVENReader> reader;
};

void prepareReader(CGNSReader& reader) {
    reader.setKeepInterfaceNodes(true);  // node numbers follow the file's zones in order
    reader.setFormatName("TREMALD");
}

// Ends the run after the target was opened: the message, the writer's texts, the
// target closed, exit code 1.
int fail(CGNSReader& target, const std::string& message, CGNSWriter* writer = nullptr) {
    std::printf("%s\n", message.c_str());
    if (writer)
        for (const std::string& text : writer->errors().entries())
            std::printf("%s\n", text.c_str());
    target.close();
    return 1;
}

// A target that cannot be read: its message, the file closed, the reader's exit code.
int targetUnreadable(CGNSReader& target) {
    target.close();
    if (target.fatalExitCode() != 0) {
        std::printf("%s\n", target.fatalMessage().c_str());
        return target.fatalExitCode();
    }
    std::printf("ERROR : Could not open target file\n");
    const std::string reasons = target.errorText();
    if (!reasons.empty()) std::printf("%s\n", reasons.c_str());
    return 1;
}

// Reads every solution file completely and checks it against the target's node
// count. Prints the reason and returns false at the first file that does not pass.
bool readSolutions(const std::vector<std::string>& paths, int targetNodes,
                   std::vector<SolutionFile>& files) {
    for (const std::string& path : paths) {
        SolutionFile file;
        file.path = path;
        file.reader = std::make_unique<TALVENReader>();
        const int status = file.reader->openSolution(path.c_str());
        const std::string kind = file.reader->solutionFormat();
        file.kind = kindOf(kind);
        if (!file.kind) {
            std::printf("ERROR: Wrong format : %s - %s\n", kind.c_str(), path.c_str());
            return false;
        }
        bool complete = status == 0;
        for (int i = 0; complete && i < file.reader->fieldCount(); ++i) {
            double* values = nullptr;
            complete = file.reader->fieldValues(i, &values) == 0 && values != nullptr;
        }
        if (!complete) {
            std::printf("ERROR: Could not read solution %s\n", path.c_str());
            return false;
        }
        if (file.kind->role == Role::Ice) {
            file.reader.reset();  // not injected, so not kept
        } else if (file.reader->nodeCount() != targetNodes) {
            std::printf("ERROR: Solution %s holds values for %d nodes, the target has %d nodes\n",
                        path.c_str(), file.reader->nodeCount(), targetNodes);
            return false;
        }
        files.push_back(std::move(file));
    }
    return true;
}

// The values to write into the target's reference state: a key that the target
// holds keeps the target's value unless the command line names it again.
ReferenceState referenceStateFor(const ReferenceState& values, const std::vector<std::string>& keysGiven,
                                 const CGNSBaseData& target) {
    std::set<std::string> held;
    for (const auto& entry : target.referenceValues) held.insert(storedName(entry.first));
    const std::set<std::string> given(keysGiven.begin(), keysGiven.end());
    ReferenceState result;
    for (const auto& entry : values) {
        if (given.count(entry.first) == 0 && held.count(storedName(printableName(entry.first))) != 0)
            continue;
        result.insert(entry);
    }
    return result;
}

int injectSolution(CGNSWriter& writer, CGNSReader& target, SolutionFile& file, int targetNodes) {
    std::vector<int> solutions;
    if (writer.addNewSolution(file.kind->kind, solutions) != 0)
        return fail(target, "ERROR in solution creation", &writer);
    TALVENReader& reader = *file.reader;
    for (int i = 0; i < reader.fieldCount(); ++i) {
        double* values = nullptr;
        std::string key, descriptor;
        reader.fieldValues(i, &values);  // loaded when the file was checked
        reader.fieldName(i, key, descriptor);
        if (writer.injectField(key, solutions, values, static_cast<std::size_t>(targetNodes)) != 0) {
            const std::vector<std::string>& texts = writer.errors().entries();
            return fail(target, "ERROR : " + (texts.empty() ? std::string(cg_get_error()) : texts.back()));
        }
    }
    return 0;
}

}  // namespace

int runModifyMode(const std::string& targetPath, const std::vector<std::string>& solutionPaths,
                  const ReferenceState& referenceState, const std::vector<std::string>& keysGiven) {
    // The target is first only read: opening it for modification can rewrite its
    // version node, and nothing may change before every check passed.
    std::printf("...Opening CGNS file %s\n", targetPath.c_str());
    CGNSReader target;
    prepareReader(target);
    if (target.readFile(targetPath, false) != 0) return targetUnreadable(target);
    const int targetNodes = target.nodeCount();
    const ReferenceState reference = referenceStateFor(referenceState, keysGiven, target.baseData);
    CGNSWriter writer;
    if (!writer.checkReferenceState(reference)) {
        std::printf("ERROR : Could not write the reference state\n");
        for (const std::string& text : writer.errors().entries()) std::printf("%s\n", text.c_str());
        target.close();
        return 1;
    }

    std::printf("...Preparing target solution\n");
    std::vector<SolutionFile> files;
    if (!readSolutions(solutionPaths, targetNodes, files)) {
        target.close();
        return 1;
    }
    bool flow = false, droplet = false, ice = false;
    for (const SolutionFile& file : files) {
        flow = flow || file.kind->role == Role::Flow;
        droplet = droplet || file.kind->role == Role::Droplet;
        ice = ice || file.kind->role == Role::Ice;
    }

    // Every check passed: the same file, opened for modification, keeps what was read.
    if (target.reopen(true) != 0) return targetUnreadable(target);

    writer.setSourceReader(&target);
    if (writer.writeReferenceState(reference) != 0)
        return fail(target, "ERROR : Could not write the reference state", &writer);
    if (writer.removeSolutions(flow, droplet, ice) != 0)
        return fail(target, "ERROR : Could not remove the old solutions", &writer);

    std::printf("...Injecting solutions\n");
    for (SolutionFile& file : files) {
        if (file.kind->role == Role::Ice) {
            std::printf("  ** WARNING: Pondrel injection is not supported in this version\n");
            continue;
        }
        const int code = injectSolution(writer, target, file, targetNodes);
        if (code != 0) return code;
        file.reader.reset();
    }
    if (target.close() != 0) {
        std::printf("ERROR : %s\n", cg_get_error());
        return 1;
    }
    std::printf("...Done\n");
    return 0;
}
