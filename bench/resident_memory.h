// What the benchmarks measure memory by: the resident bytes of this process,
// now and at their peak.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// The peak resident memory of this process in bytes, from the VmHWM line of
// /proc/self/status.
inline double peakResidentBytes() {
  FILE* file = std::fopen("/proc/self/status", "r");
  long kilobytes = 0;
  char line[256];
  while (file != nullptr && std::fgets(line, sizeof line, file) != nullptr) {
    if (std::strncmp(line, "VmHWM:", 6) == 0) kilobytes = std::atol(line + 6);
  }
  if (file != nullptr) std::fclose(file);
  return static_cast<double>(kilobytes) * 1024;
}

}  // namespace quillrank::bench
