#pragma once
// Helpers shared by the grid and the solution side of the TALVEN reader.
#include <vector>

namespace talven_reader {

// Empties v and gives its memory back.
template <class T, class A>
void release(std::vector<T, A>& v) {
    std::vector<T, A>().swap(v);
}

}  // namespace talven_reader
