#pragma once
// A vector whose resize leaves new elements as the allocation left them: for
// large arrays that a loop fills completely (often in parallel, so that each
// thread first touches its own pages), instead of zero-filling them first.
// Large blocks come from the reader's bulk allocator (huge pages where the
// system offers them), which makes their first touch cheaper.
#include <type_traits>
#include <utility>
#include <vector>

#include "BulkAllocator.h"

template <class T>
struct NoInitAllocator : BulkAllocator<T> {
    template <class U>
    struct rebind {
        using other = NoInitAllocator<U>;
    };
    NoInitAllocator() = default;
    template <class U>
    NoInitAllocator(const NoInitAllocator<U>&) noexcept {}
    // Construction without arguments does nothing; copies and moves construct as usual.
    template <class U>
    void construct(U*) noexcept {
        static_assert(std::is_trivially_copyable<U>::value && std::is_trivially_destructible<U>::value,
                      "only plain records may be left uninitialised");
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

template <class T>
using UninitVector = std::vector<T, NoInitAllocator<T>>;
