// The white-space split: a text is cut into fields, the maximal runs of code
// points without the White_Space property, in text order. Leading, trailing
// and repeated white space yields no empty field.
#pragma once

#include <string_view>
#include <vector>

namespace quillrank {

// The fields of `text`, each a byte range of it.
std::vector<std::string_view> splitWhiteSpace(std::string_view text);

// The two paths of splitWhiteSpace(), public so that tests can hold them
// against each other. splitAsciiWhiteSpace() needs every byte of `text` below
// 0x80, never decodes, and counts the fields before it sizes the list;
// splitGeneralWhiteSpace() takes any text.
std::vector<std::string_view> splitAsciiWhiteSpace(std::string_view text);
std::vector<std::string_view> splitGeneralWhiteSpace(std::string_view text);

}  // namespace quillrank
