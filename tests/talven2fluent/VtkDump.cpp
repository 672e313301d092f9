/*
 * Runs a Python script on a case file in a child process, then parses the text dump it leaves into
 * a VtkDump, choosing the fields by each line's first word.
 */
#include "VtkDump.h"

#include <fstream>
#include <sstream>

bool parseDump(const std::string& path, VtkDump& d) {
    std::ifstream in(path);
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
            // w1 and w2 only take up the words in front of the two counts.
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
            // With 3 components and a count of 4, 12 values are read.
            std::vector<double> v(static_cast<std::size_t>(comps) * count);
            for (double& x : v) ls >> x;
            d.arrays[{b, name}] = v;
        }
        // Catches missing or malformed fields under any known tag. A blank line fails too, having
        // no tag, while an unknown tag is skipped.
        if (ls.fail()) return false;
    }
    // A missing or empty dump leaves blocks at 0 in a fresh d.
    return d.blocks > 0;
}

bool readWithVtk(const talven_test::TempDir& dir, const std::string& caseName, VtkDump& d, std::string& problem) {
    // VTK's reader can loop forever on malformed binary trailers: bound it.
    const talven_test::ProcessResult vtk = talven_test::runProcess(
        {"/bin/sh", "-c",
         "ulimit -v 3000000; exec timeout 60 /usr/bin/python3 " CHECK_VTK_SCRIPT " '" + caseName + "' dump.txt"},
        dir.path(), 90);
    if (vtk.exitCode != 0) {
        problem = "VTK's reader failed: " + vtk.out + vtk.err;
        return false;
    }
    // parseDump appends to the vectors, so a reused d must be emptied first.
    d = VtkDump();
    if (!parseDump(dir.file("dump.txt"), d)) {
        problem = "unreadable VTK dump: " + talven_test::readFile(dir.file("dump.txt"));
        return false;
    }
    return true;
}
