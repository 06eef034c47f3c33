// Errors inside the library are values, never exceptions: an operation that
// can fail returns a Status (or a Result<T>, a value or a Status). The C
// interface turns a failure into the export's fixed failure value; no error
// text ever reaches the host.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace quillrank {

class [[nodiscard]] Status {
 public:
  static Status success() { return Status(); }
  static Status failure(std::string text) { return Status(std::move(text)); }

  bool ok() const { return !text_.has_value(); }
  // The error text; empty for success.
  std::string_view text() const { return text_ ? std::string_view(*text_) : std::string_view(); }
  // A wrapping error: "context: inner".
  Status wrap(std::string_view context) const;

 private:
  Status() = default;
  explicit Status(std::string text) : text_(std::move(text)) {}
  std::optional<std::string> text_;
};

// A value or the Status that says why there is none.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Status failure) : state_(std::move(failure)) {}

  bool ok() const { return std::holds_alternative<T>(state_); }
  const T& value() const& { return std::get<T>(state_); }
  T& value() & { return std::get<T>(state_); }
  T&& value() && { return std::get<T>(std::move(state_)); }
  Status status() const { return ok() ? Status::success() : std::get<Status>(state_); }

 private:
  std::variant<T, Status> state_;
};

}  // namespace quillrank
