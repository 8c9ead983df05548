// Every core operation reports failure as a `SqlError` value; only the Python binding turns
// it into an exception (by kind), using `display()` as the message.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace trelvane {

enum class ErrorKind : std::uint8_t {
  Tokenize, Parse, Generate, Unsupported, Syntax, InvalidInput, ColumnResolution, Internal,
};

// What a column-resolution error is about.
struct ColumnTarget {
  std::variant<std::string, std::uint64_t> value;  // a column name or an output ordinal
  std::string display() const;
  bool operator==(const ColumnTarget&) const = default;
};

enum class ColumnResolutionReason : std::uint8_t { NotFound, Indeterminate, Ambiguous };
std::string_view display(ColumnResolutionReason reason) noexcept;

struct SqlError {
  ErrorKind kind = ErrorKind::Internal;
  // Tokenize, Parse, Syntax: the message; Generate, InvalidInput, Internal: the one text;
  // Unsupported: the feature.
  std::string message;
  // Position of the offending token (Tokenize, Parse, Syntax); 0 when there is none.
  std::uint64_t line = 0, column = 0, start = 0, end = 0;
  std::string dialect;                                         // Unsupported
  ColumnTarget target;                                         // ColumnResolution
  ColumnResolutionReason reason = ColumnResolutionReason::NotFound;  // ColumnResolution

  static SqlError tokenize(std::string message, std::uint64_t line, std::uint64_t column, std::uint64_t start,
                           std::uint64_t end);
  static SqlError parse(std::string message, std::uint64_t line = 0, std::uint64_t column = 0,
                        std::uint64_t start = 0, std::uint64_t end = 0);
  static SqlError syntax(std::string message, std::uint64_t line, std::uint64_t column, std::uint64_t start,
                         std::uint64_t end);
  static SqlError generate(std::string text);
  static SqlError unsupported(std::string feature, std::string dialect);
  static SqlError invalid_input(std::string text);
  static SqlError column_resolution(ColumnTarget target, ColumnResolutionReason reason);
  static SqlError internal(std::string text);

  // "Parse error at line 3, column 7: ..." and the other display texts.
  std::string display() const;
  // Parse { message: "...", line: 3, column: 7, start: 20, end: 24 } and the like.
  std::string debug() const;
  bool operator==(const SqlError&) const = default;
};

// `Unsupported` naming Vertica as the target.
SqlError unsupported_in_vertica(std::string feature);
// `Parse` "Expected DataType" at position 0.
SqlError expected_data_type_error();

// A text in double quotes with backslash escapes for the quote, the backslash and control
// characters, as debug dumps show texts.
std::string debug_quoted(std::string_view text);

// A failing result's error, held out of line: a result then moves its value and one pointer,
// not a whole error on every successful return.
class ErrorHandle {
 public:
  ErrorHandle(SqlError error);
  ErrorHandle(const ErrorHandle& other) : ErrorHandle(*other.error_) {}
  ErrorHandle(ErrorHandle&&) noexcept = default;
  ErrorHandle& operator=(const ErrorHandle& other) {
    if (this != &other) *this = ErrorHandle(other);
    return *this;
  }
  ErrorHandle& operator=(ErrorHandle&&) noexcept = default;

  SqlError& get() noexcept { return *error_; }
  const SqlError& get() const noexcept { return *error_; }
  bool operator==(const ErrorHandle& other) const { return *error_ == *other.error_; }

 private:
  struct Free {
    void operator()(SqlError* error) const noexcept;
  };
  std::unique_ptr<SqlError, Free> error_;
};

// A value or the error that stopped it, with std::expected's interface; `error()` reads the
// `SqlError` itself.
template <class T>
class Result : public std::expected<T, ErrorHandle> {
  using Base = std::expected<T, ErrorHandle>;

 public:
  using Base::Base;
  using Base::operator=;

  SqlError& error() & noexcept { return Base::error().get(); }
  const SqlError& error() const& noexcept { return Base::error().get(); }
  SqlError&& error() && noexcept { return std::move(Base::error().get()); }
  const SqlError&& error() const&& noexcept { return std::move(Base::error().get()); }

  // The error, to return from a function with another result type without copying it.
  std::unexpected<ErrorHandle> failure() && noexcept { return std::unexpected<ErrorHandle>(std::move(Base::error())); }
};

}  // namespace trelvane
