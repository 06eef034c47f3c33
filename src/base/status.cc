/*
 * Prefixes a failure's text with context, "context: inner"; success comes back unchanged.
 */
#include "base/status.h"

namespace quillrank {

Status Status::wrap(std::string_view context) const {
  if (ok()) return *this;
  std::string wrapped(context);
  wrapped += ": ";
  wrapped += *text_;
  return Status(std::move(wrapped));
}

}  // namespace quillrank
