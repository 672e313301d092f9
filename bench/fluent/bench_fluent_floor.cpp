// The floor of a talven2fluent run: reads the same grid and solution through
// the project's reader, then writes files of the same sizes as the conversion's
// case and data files in 4 MiB blocks, as talven2fluent writes them. Prints the
// seconds of its reading and of its writing.
// Usage: bench_fluent_floor grid solution case-path case-bytes data-path data-bytes
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "TALVENReader.h"

namespace {

using Clock = std::chrono::steady_clock;

bool writeBytes(const char* path, long long bytes, const std::vector<char>& block) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    bool ok = true;
    for (long long left = bytes; left > 0 && ok;) {
        const std::size_t n = static_cast<std::size_t>(std::min<long long>(left, static_cast<long long>(block.size())));
        ok = std::fwrite(block.data(), 1, n, f) == n;
        left -= static_cast<long long>(n);
    }
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s grid solution case-path case-bytes data-path data-bytes\n", argv[0]);
        return 1;
    }
    const auto t0 = Clock::now();
    TALVENReader reader;
    if (reader.readGridFile(argv[1], 1) != 0 || reader.openSolution(argv[2]) != 0) {
        std::fprintf(stderr, "cannot read %s and %s\n", argv[1], argv[2]);
        return 1;
    }
    // Every field is loaded, as the conversion loads them.
    double checksum = 0;
    for (int k = 0; k < reader.fieldCount(); ++k) {
        double* values = nullptr;
        if (reader.fieldValues(k, &values) != 0 || !values) continue;
        checksum += values[0];
    }
    const auto t1 = Clock::now();
    const std::vector<char> block(std::size_t(4) << 20, static_cast<char>('0' + static_cast<int>(checksum) % 10));
    if (!writeBytes(argv[3], std::atoll(argv[4]), block) || !writeBytes(argv[5], std::atoll(argv[6]), block)) {
        std::fprintf(stderr, "cannot write %s and %s\n", argv[3], argv[5]);
        return 1;
    }
    const auto t2 = Clock::now();
    std::printf("read %.3f s write %.3f s\n", std::chrono::duration<double>(t1 - t0).count(),
                std::chrono::duration<double>(t2 - t1).count());
    return 0;
}
