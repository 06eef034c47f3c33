/*
 * Checks that DocumentTermIds returns each assigned term's own id and kNone for any other string,
 * and that an empty assign forgets every earlier term.
 */
#include "persist/document_term_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillrank {
namespace {

TEST(DocumentTermIds, FindsEachTermsIdAndNothingElse) {
  DocumentTermIds ids;
  EXPECT_EQ(ids.find("any"), DocumentTermIds::kNone);
  std::vector<std::string> terms;
  std::vector<uint32_t> termIds;
  for (uint32_t i = 0; i < 100; ++i) {
    terms.push_back("term" + std::to_string(i));
    termIds.push_back(1000 - i);
  }
  // The empty string is assigned as a term too, with id 7, so an empty lookup finds it until the
  // table is reassigned.
  terms.push_back("");
  termIds.push_back(7);
  ids.assign(terms, termIds);
  for (size_t i = 0; i < terms.size(); ++i) EXPECT_EQ(ids.find(terms[i]), termIds[i]) << terms[i];
  // These are near misses: a longer number, a bare prefix, another case and a trailing space.
  for (const char* absent : {"term100", "term", "Term1", "term1 "}) {
    EXPECT_EQ(ids.find(absent), DocumentTermIds::kNone) << absent;
  }
  ids.assign({}, {});
  EXPECT_EQ(ids.find("term1"), DocumentTermIds::kNone);
  EXPECT_EQ(ids.find(""), DocumentTermIds::kNone);
}

}  // namespace
}  // namespace quillrank
