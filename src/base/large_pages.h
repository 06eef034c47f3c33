// A hint for large buffers that are written once from start to end: back them
// with large pages where the system has them. The first touch of each small
// page is otherwise a fault of its own, which on some machines costs more
// than writing the page many times over. Nothing changes where the system
// has no such pages or declines.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace quillrank {

inline void preferLargePages(void* buffer, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
  constexpr std::uintptr_t kPage = 4096;
  if (bytes < 2 * kLargePage) return;
  // madvise takes whole pages: all that the buffer touches. A buffer that
  // malloc maps on its own begins a page after its header, and the hint must
  // cover the whole mapping, or it splits the mapping in two, which realloc
  // can then no longer move without copying it.
  std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(buffer) & ~(kPage - 1);
  std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(buffer) + bytes + kPage - 1) & ~(kPage - 1);
  madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)buffer;
  (void)bytes;
#endif
}

}  // namespace quillrank
