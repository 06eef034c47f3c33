/*
 * Checks checkJsonSyntax against the conformance suite's files and against a table of hand-picked
 * texts, then checks its error message and its nesting limit. Files whose names start with y_ must
 * pass and those starting with n_ must fail. filesCheckedOtherwise gathers every name whose
 * verdict disagrees, so a failing test prints exactly the offending files.
 */
#include "json/syntax.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json_test_suite.h"

namespace quillrank {
namespace {

using json_suite::suiteFile;
using json_suite::suiteFiles;
using json_suite::suiteFolder;

// Names the files whose check does not come out as `accepted` says.
std::vector<std::string> filesCheckedOtherwise(std::string_view prefix, bool accepted) {
  std::vector<std::string> wrong;
  for (const std::string& name : suiteFiles(prefix)) {
    // A file counts as wrong when ok() differs from the expected verdict, so the returned list is
    // empty exactly when every file with the prefix agrees.
    if (checkJsonSyntax(suiteFile(name)).ok() != accepted) wrong.push_back(name);
  }
  return wrong;
}

TEST(JsonSyntax, AcceptsEveryTextTheConformanceSuiteRequires) {
  // Without this guard, a missing suite folder would give an empty file list, and the comparison
  // that follows would pass with nothing checked.
  ASSERT_FALSE(suiteFiles("y_").empty()) << "conformance suite not found in " << suiteFolder();
  EXPECT_EQ(filesCheckedOtherwise("y_", true), std::vector<std::string>{});
}

TEST(JsonSyntax, RejectsEveryTextTheConformanceSuiteForbids) {
  ASSERT_FALSE(suiteFiles("n_").empty()) << "conformance suite not found in " << suiteFolder();
  EXPECT_EQ(filesCheckedOtherwise("n_", false), std::vector<std::string>{});
}

TEST(JsonSyntax, DecidesTheEdgesOfTheGrammar) {
  struct Case {
    std::string text;
    bool accepted;
  };
  const Case cases[] = {
      {" \t\n\r[ \t\n\r] \t\n\r", true},
      {"-0", true},
      {"1E+2", true},
      {"[\"\\u00e9\\uD800\\/\"]", true},
      {"[\"\x7f\xff\xc0\xed\xa0\x80\"]", true},  // bytes from 0x80 pass the check as they are
      {"", false},
      {" ", false},
      {"\xEF\xBB\xBF[]", false},  // byte-order mark
      {"\f[]", false},
      {"[]\v", false},
      {"[] []", false},
      {"[1,]", false},
      {"['a']", false},
      {"[\"\x1f\"]", false},
      {"[\"\\x\"]", false},
      {"[\"\\u12\"]", false},
      {"[01]", false},
      {"[1.]", false},
      {"[.5]", false},
      {"[1e]", false},
      {"[+1]", false},
      {"[-]", false},
      {"nul", false},
      {"True", false},
      {"{\"a\" 1}", false},
      {"{1:1}", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(checkJsonSyntax(c.text).ok(), c.accepted) << c.text;
  }
}

TEST(JsonSyntax, NamesTheOffsetOfTheError) {
  // The offset counts from zero: in "[1,]" the '[' is byte 0, '1' byte 1, ',' byte 2 and ']' byte
  // 3, so the error lands on the bracket where a value was due.
  EXPECT_EQ(checkJsonSyntax("[1,]").text(), "syntax error at byte 3: a value expected");
}

// Opens `depth` containers, alternating arrays and objects, around a 0.
std::string nested(int depth) {
  std::string open;
  std::string close;
  for (int level = 0; level < depth; ++level) {
    // Even levels open an array and odd levels an object keyed "a", and each closer is prepended
    // so closers come out in reverse order; nested(3) gives [{"a":[0]}].
    open += level % 2 == 0 ? "[" : "{\"a\":";
    close.insert(0, level % 2 == 0 ? "]" : "}");
  }
  return open + "0" + close;
}

TEST(JsonSyntax, CountsArraysAndObjectsTogetherUpToTenThousandDeep) {
  // Exactly kMaxJsonDepth levels pass and one more fails, both for mixed arrays and objects and
  // for arrays alone, so arrays and objects share one depth count.
  EXPECT_TRUE(checkJsonSyntax(nested(kMaxJsonDepth)).ok());
  EXPECT_FALSE(checkJsonSyntax(nested(kMaxJsonDepth + 1)).ok());
  EXPECT_TRUE(
      checkJsonSyntax(std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']')).ok());
  EXPECT_FALSE(
      checkJsonSyntax(std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']'))
          .ok());
}

}  // namespace
}  // namespace quillrank
