#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>
#ifdef __linux__
#include <sys/mman.h>
#endif

// Allocator for the large arrays: blocks of several megabytes are aligned to
// and backed by huge pages where the system offers them, so that first
// touching a freshly read grid costs a fraction of the page faults. On Linux
// such a block is a mapping of its own, so that its pages go back to the
// system the moment it is freed (the C heap would keep them, and a released
// array would still count towards the peak).
template <class T>
struct BulkAllocator {
    using value_type = T;
    static constexpr std::size_t kAlign = std::size_t(2) << 20;

    BulkAllocator() = default;
    template <class U>
    BulkAllocator(const BulkAllocator<U>&) {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / 2 / sizeof(T)) throw std::bad_alloc();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < 2 * kAlign) return std::allocator<T>().allocate(n);
        const std::size_t rounded = roundedSize(bytes);
#ifdef __linux__
        // Mapped with room for the alignment; the ends beyond it are unmapped again.
        void* raw = mmap(nullptr, rounded + kAlign, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) throw std::bad_alloc();
        char* const begin = static_cast<char*>(raw);
        char* const aligned = begin + (kAlign - reinterpret_cast<std::uintptr_t>(begin) % kAlign) % kAlign;
        if (aligned > begin) munmap(begin, static_cast<std::size_t>(aligned - begin));
        const std::size_t tail = static_cast<std::size_t>(begin + rounded + kAlign - (aligned + rounded));
        if (tail > 0) munmap(aligned + rounded, tail);
        void* p = aligned;
#else
        void* p = std::aligned_alloc(kAlign, rounded);
        if (!p) throw std::bad_alloc();
#endif
#ifdef MADV_HUGEPAGE
        madvise(p, rounded, MADV_HUGEPAGE);
#endif
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) {
        if (n * sizeof(T) < 2 * kAlign) {
            std::allocator<T>().deallocate(p, n);
            return;
        }
#ifdef __linux__
        munmap(p, roundedSize(n * sizeof(T)));
#else
        std::free(p);
#endif
    }

private:
    static std::size_t roundedSize(std::size_t bytes) { return (bytes + kAlign - 1) / kAlign * kAlign; }
};

template <class T, class U>
bool operator==(const BulkAllocator<T>&, const BulkAllocator<U>&) { return true; }
template <class T, class U>
bool operator!=(const BulkAllocator<T>&, const BulkAllocator<U>&) { return false; }

template <class T>
using BulkVector = std::vector<T, BulkAllocator<T>>;

// Allocator whose construction without arguments does nothing: a resize leaves
// new elements as the allocation left them. For large arrays that a read or a
// loop fills completely, instead of zero-filling them first.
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

// Touches every page of a fresh array on all threads before a file is read
// into it: setting up the pages is the largest cost of filling a new array,
// and it would otherwise fall on the one thread that copies the file. One byte
// per page is written; the read then overwrites it like the rest.
template <class T>
void touchPages(T* data, std::size_t count) {
    static_assert(std::is_trivially_copyable<T>::value, "only plain records are touched");
    constexpr std::size_t kPage = 4096;
    char* const bytes = reinterpret_cast<char*>(data);
    const std::ptrdiff_t pages = static_cast<std::ptrdiff_t>((count * sizeof(T) + kPage - 1) / kPage);
#pragma omp parallel for schedule(static) if (pages >= 256)
    for (std::ptrdiff_t i = 0; i < pages; ++i) bytes[static_cast<std::size_t>(i) * kPage] = 0;
}
