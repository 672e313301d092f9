/*
 * Runs VTK's own Fluent reader in a Python process and loads what it read into a VtkDump for
 * comparison. readWithVtk starts the script with a time limit and a temporary dump file, and
 * parseDump turns the lines of that file into points, cells and arrays. vtkAvailable tells whether
 * the VTK module can be imported at all.
 */
#include "VtkRead.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Each line is a tag followed by its values. Unknown tags are skipped, but a blank line or one
// with too few values fails the whole dump, as does a dump without a positive block count. Blocks
// are stored in the order of their lines; the number on the line is not kept.
bool parseDump(std::istream& in, VtkDump& d) {
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string tag;
        ls >> tag;
        if (tag == "blocks") {
            ls >> d.blocks;
        } else if (tag == "block") {
            int b, p, c;
            std::string w1, w2;
            ls >> b >> w1 >> p >> w2 >> c;
            d.blockPoints.push_back(p);
            d.blockCells.push_back(c);
        } else if (tag == "point") {
            double x, y, z;
            ls >> x >> y >> z;
            d.points.insert(d.points.end(), {x, y, z});
        } else if (tag == "cell") {
            VtkCell c;
            int n;
            ls >> c.block >> c.type >> c.volume >> n;
            c.ids.resize(n);
            for (int& id : c.ids) ls >> id;
            d.cells.push_back(c);
        } else if (tag == "array") {
            int b, comps, count;
            std::string name;
            ls >> b >> name >> comps >> count;
            std::vector<double> v(static_cast<std::size_t>(comps) * count);
            for (double& x : v) ls >> x;
            d.arrays[{b, name}] = v;
        }
        if (ls.fail()) return false;
    }
    return d.blocks > 0;
}

}  // namespace

bool vtkAvailable() {
    // Static, so Python is started once per process and the answer is reused.
    static const bool available =
        std::system("/usr/bin/python3 -c 'import vtkmodules.vtkIOGeometry' > /dev/null 2>&1") == 0;
    return available;
}

bool readWithVtk(const std::string& casePath, VtkDump& d, std::string& problem) {
    // mkstemp writes the chosen name into this array, so it can't be a pointer to a literal.
    char dumpPath[] = "/tmp/vtk-dump-XXXXXX";
    const int fd = mkstemp(dumpPath);
    if (fd < 0) {
        problem = "no scratch file for VTK's dump";
        return false;
    }
    close(fd);
    // VTK's reader can loop forever on malformed binary trailers: bound it.
    const std::string command = "timeout 60 /usr/bin/python3 " FLUENT_VTK_SCRIPT " '" + casePath + "' " +
                                dumpPath + " 2>&1";
    std::string messages;
    std::FILE* pipe = popen(command.c_str(), "r");
    char buf[4096];
    // Reads to the end of the output before pclose, so the child can't stall on a full pipe.
    for (std::size_t n; pipe && (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) messages.append(buf, n);
    const int status = pipe ? pclose(pipe) : -1;
    std::ifstream dump(dumpPath);
    // parseDump only appends, so results left from an earlier call must be cleared first.
    d = VtkDump();
    // A run that hits the time limit also ends here as a failure, since timeout then exits with a
    // nonzero status.
    bool ok = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok)
        problem = "VTK's reader failed on " + casePath + ": " + messages;
    else if (!(ok = parseDump(dump, d)))
        problem = "unreadable VTK dump of " + casePath;
    std::remove(dumpPath);
    return ok;
}
