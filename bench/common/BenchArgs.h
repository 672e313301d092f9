#pragma once
// Command line of the size-scaled benchmarks: [cubes-per-side] [directory] [--keep],
// the flag anywhere among the two.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

struct BenchArgs {
    int cubes = 112;
    std::string dir = "/tmp";
    bool keep = false;  // leave the written files for a look
};

inline BenchArgs benchArgs(int argc, char** argv) {
    BenchArgs a;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keep") == 0) a.keep = true;
        else if (positional++ == 0) a.cubes = std::max(1, std::atoi(argv[i]));
        else a.dir = argv[i];
    }
    return a;
}
