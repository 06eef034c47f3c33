// What the benchmarks measure memory by: the resident bytes of this process.
#pragma once

#include <unistd.h>

#include <cstdio>

namespace quillrank::bench {

// Resident memory of this process in bytes, from /proc/self/statm.
inline double residentBytes() {
  FILE* file = std::fopen("/proc/self/statm", "r");
  long pages = 0, resident = 0;
  if (file != nullptr) {
    if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(file);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

}  // namespace quillrank::bench
