// Member keys that match a field's key only regardless of case: "k1" reaches
// `K1`, the Kelvin sign followed by 1 too.
#pragma once

#include <string_view>

namespace quillrank {

// True when the two keys are equal once folded: the ASCII letters a to z
// as A to Z, every other ASCII byte as itself, every other code point as the
// smallest code point of its simple case-folding orbit, and every byte that
// does not begin a well-formed UTF-8 sequence as U+FFFD.
bool keysFoldAlike(std::string_view left, std::string_view right);

}  // namespace quillrank
