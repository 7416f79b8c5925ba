#pragma once
// A value or the text of what went wrong. Native commands answer the page with
// one or the other, so errors travel as plain sentences rather than exceptions.
#include <optional>
#include <string>
#include <utility>

namespace velto {

struct Unit {};

template <class T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose
  static Result fail(std::string error) { return Result(std::move(error), 0); }

  bool ok() const { return value_.has_value(); }
  const T& value() const { return *value_; }
  T& value() { return *value_; }
  const std::string& error() const { return error_; }

 private:
  Result(std::string error, int) : error_(std::move(error)) {}
  std::optional<T> value_;
  std::string error_;
};

}  // namespace velto
