// The files of the JSON conformance suite copied into this folder.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace quillrank::json_suite {

inline std::filesystem::path suiteFolder() { return JSON_TEST_SUITE_DIR; }

// The bytes of one file of the suite.
inline std::string suiteFile(const std::string& name) {
  std::ifstream file(suiteFolder() / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The names of the suite's files that begin with `prefix`, sorted.
inline std::vector<std::string> suiteFiles(std::string_view prefix) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(suiteFolder())) {
    std::string name = entry.path().filename().string();
    if (name.starts_with(prefix)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace quillrank::json_suite
