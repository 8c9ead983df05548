// Findings of validation: a coded diagnostic with a message, a severity and an optional
// position. Every check emits through the one table of codes below, which fixes each code's
// severity rule and message pattern.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ast/expression.h"
#include "ast/span.h"

namespace trelvane::validation {

enum class Severity : std::uint8_t { Error, Warning };

struct ValidationErrorInfo {
  std::string message;
  std::optional<std::uint64_t> line, col, start, end;
  std::string code;
  Severity severity = Severity::Error;
  bool operator==(const ValidationErrorInfo&) const = default;
};

struct ValidationResult {
  std::vector<ValidationErrorInfo> errors;
  bool valid = true;
};

// True exactly when no finding is an error.
bool compute_valid(const std::vector<ValidationErrorInfo>& errors);

// How strictness picks a finding's severity and code.
enum class Strictness : std::uint8_t {
  Fixed,     // the table's severity whatever strict says
  SameCode,  // error when strict, warning otherwise, same code
  Paired,    // strict: this code as error; lenient: the paired W code as warning
};

struct DiagnosticCode {
  std::string_view code;
  Severity severity;         // the severity when strict (or always, for Fixed)
  Strictness strictness;
  std::string_view lenient;  // the paired code of a Paired entry
};

// Every message a check emits: its key (the code, or the code and a name after "/" where a
// code has several messages), and its text with "{}" placeholders filled in order.
struct DiagnosticMessage {
  std::string_view key;
  std::string_view pattern;
};

// Looks a code up in the table; a code missing from it is a program error.
const DiagnosticCode& diagnostic_code(std::string_view code);

// A finding of the message `key` with its pattern filled from `args`, severity and code
// chosen by `strict` per the table, without position. An unknown key is a program error.
ValidationErrorInfo make_finding(std::string_view key, std::initializer_list<std::string_view> args,
                                 bool strict = true);

void set_position(ValidationErrorInfo& info, const ast::OptionalSpan& span);

// The position rule for a finding at a node: an identifier's own span; a column's qualifier
// (when known) else its name; a star's span; any other node the first positioned column
// found in its own query level.
void position_at_node(ValidationErrorInfo& info, const ast::Expression& node);

}  // namespace trelvane::validation
