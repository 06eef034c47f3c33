// The allocator of the index's large flat arrays. A large buffer is mapped
// from the system on its own and unmapped when freed, so the buffers that an
// array leaves behind as it grows are returned at once, whatever the state
// of the process's heap: the memory an index holds is the memory its tables
// use. Small buffers come from the heap as usual.
#pragma once

#include <sys/mman.h>

#include "base/large_pages.h"

#include <cstddef>
#include <new>
#include <vector>

namespace quillrank {

// With kLargePages, a mapped buffer is also backed by large pages where the
// system has them: for a temporary buffer that is filled once, whose
// rounding to large pages costs nothing that stays.
template <class T, bool kLargePages = false>
struct MappedAllocator {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = MappedAllocator<U, kLargePages>;
  };
  // From this size on a buffer is mapped on its own: large enough that the
  // rounding to whole pages costs little.
  static constexpr std::size_t kMappedBytes = std::size_t{1} << 16;

  MappedAllocator() = default;
  template <class U>
  MappedAllocator(const MappedAllocator<U, kLargePages>&) {}

  T* allocate(std::size_t count) {
    std::size_t bytes = count * sizeof(T);
    if (bytes < kMappedBytes) return static_cast<T*>(::operator new(bytes));
    void* buffer = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (buffer == MAP_FAILED) throw std::bad_alloc();
    if constexpr (kLargePages) preferLargePages(buffer, bytes);
    return static_cast<T*>(buffer);
  }

  void deallocate(T* buffer, std::size_t count) {
    std::size_t bytes = count * sizeof(T);
    if (bytes < kMappedBytes) {
      ::operator delete(buffer);
    } else {
      munmap(buffer, bytes);
    }
  }

  template <class U>
  bool operator==(const MappedAllocator<U, kLargePages>&) const {
    return true;
  }
};

template <class T, bool kLargePages = false>
using MappedVector = std::vector<T, MappedAllocator<T, kLargePages>>;

}  // namespace quillrank
