#pragma once
// When the writer's loops run on all threads.
#include <cstddef>

namespace fluent_writer {

// Loops over fewer items than this run on the calling thread alone: waking
// the other threads would cost more than the loop (small meshes, the tests).
constexpr std::size_t kParallelItems = 4096;

inline bool worthThreads(std::size_t items) { return items >= kParallelItems; }

}  // namespace fluent_writer
