/*
 * Tests DocumentTermIds: after assign it maps the text of each given id in a StringPool to that
 * id. Any other text gives kNone, including texts the pool holds but that were not assigned.
 */
#include "index/document_term_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillrank {
namespace {

TEST(DocumentTermIds, FindsEachTermsIdAndNothingElse) {
  DocumentTermIds ids;
  EXPECT_EQ(ids.find("any"), DocumentTermIds::kNone);
  StringPool texts;
  // Pool texts outside the assigned ids, some of them close to assigned terms, must never be
  // found.
  for (const char* other : {"before", "term100", "term"}) texts.intern(other);
  std::vector<std::string> terms;
  std::vector<uint32_t> termIds;
  for (uint32_t i = 0; i < 100; ++i) {
    terms.push_back("term" + std::to_string(i));
    termIds.push_back(texts.intern(terms.back()));
  }
  terms.push_back("");
  termIds.push_back(texts.intern(""));
  ids.assign(termIds, texts);
  // Texts the pool gains meanwhile change nothing.
  texts.intern("after");
  for (size_t i = 0; i < terms.size(); ++i) EXPECT_EQ(ids.find(terms[i]), termIds[i]) << terms[i];
  for (const char* absent : {"term100", "term", "Term1", "term1 ", "before", "after"}) {
    EXPECT_EQ(ids.find(absent), DocumentTermIds::kNone) << absent;
  }
  // Assigning an empty list drops every earlier term, the empty text included.
  ids.assign({}, texts);
  EXPECT_EQ(ids.find("term1"), DocumentTermIds::kNone);
  EXPECT_EQ(ids.find(""), DocumentTermIds::kNone);
}

}  // namespace
}  // namespace quillrank
