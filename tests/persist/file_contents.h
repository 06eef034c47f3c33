// The text of a file, as the tests of saving compare it.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace quillrank::tests {

// The bytes of `file`, or "(absent)" where there is none.
inline std::string contents(const std::filesystem::path& file) {
  if (!std::filesystem::exists(file)) return "(absent)";
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace quillrank::tests
