// Reading JSON text into the values the library reads: a saved index
// (IndexData) and a list of texts (the queries and tokens that the host
// passes in; in the compact form, documents files).
//
// The whole text is checked first; a syntax error stores nothing. Then the
// one value is decoded into `target`, which should be fresh: members reach
// fields by exact key, else by folded key; unknown members are skipped; a
// missing member leaves the field as it was; null makes a list or reference
// absent and leaves anything else as it was; a repeated key is read again
// over the earlier value. A value of the wrong kind (a string for an int, an
// int literal beyond 32 bits, a double beyond the double range, ...) is a
// type error: it is skipped, the read goes on, and the first such error is
// returned at the end with `target` partly filled, for the caller to drop.
//
// Neither step recurses per nesting level of the text: any accepted text
// (up to 10000 levels) is safe on a thread with a 64 KiB stack.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "persist/index_data.h"
#include "persist/packed_list.h"

namespace quillrank {

Status readJson(std::string_view text, IndexData& target);
Status readJson(std::string_view text, std::optional<std::vector<std::string>>& target);
Status readJson(std::string_view text, PackedList<std::string>& target);

}  // namespace quillrank
