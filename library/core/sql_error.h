// Every core operation reports failure as a `SqlError` value; only the Python binding turns
// it into an exception (by kind), using `display()` as the message.
#pragma once

#include <cstdint>
#include <expected>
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

template <class T>
using Result = std::expected<T, SqlError>;

}  // namespace trelvane
