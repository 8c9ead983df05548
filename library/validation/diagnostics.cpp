#include "validation/diagnostics.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "ast/ast_records.h"
#include "traversal/walks.h"

namespace trelvane::validation {
namespace {

using S = Severity;
using T = Strictness;

constexpr auto kCodes = std::to_array<DiagnosticCode>({
    {"E000", S::Error, T::Fixed, "", ""},
    {"E001", S::Error, T::Fixed, "", ""},
    {"E002", S::Error, T::Fixed, "", ""},
    {"E003", S::Error, T::Fixed, "", ""},
    {"E004", S::Error, T::Fixed, "", "Invalid expression / Unexpected token"},
    {"E005", S::Error, T::Fixed, "", "Trailing comma before {} is not allowed in strict syntax mode"},
    {"W001", S::Warning, T::Fixed, "",
     "SELECT * is discouraged; specify columns explicitly for better performance and maintainability"},
    {"W002", S::Warning, T::Fixed, "", "Column must be grouped or used in an aggregate function"},
    {"W003", S::Warning, T::Fixed, "", "DISTINCT with ORDER BY: ensure ORDER BY columns are in SELECT list"},
    {"W004", S::Warning, T::Fixed, "", "LIMIT without ORDER BY produces non-deterministic results"},
    {"E200", S::Error, T::SameCode, "", "Unknown table '{}'"},
    {"E201", S::Error, T::SameCode, "", ""},
    {"E202", S::Error, T::SameCode, "", "Unknown function '{}' for dialect {}"},
    {"E203", S::Error, T::SameCode, "", "Invalid arity for function '{}': got {}, expected {}"},
    {"E211", S::Error, T::Paired, "W215", ""},
    {"E212", S::Error, T::Paired, "W211", ""},
    {"E213", S::Error, T::Paired, "W216", "Function '{}' argument {} expects {}, found {}"},
    {"E214", S::Error, T::Paired, "W212", ""},
    {"E215", S::Error, T::Paired, "W214", "{} column {} has incompatible types: {} vs {}"},
    {"E216", S::Error, T::Paired, "W214", "{} operands return different column counts: left {}, right {}"},
    {"E217", S::Error, T::Paired, "W210", ""},
    {"E220", S::Error, T::Paired, "W222", ""},
    {"E221", S::Error, T::Paired, "W222", "Ambiguous unqualified column '{}' found in {} referenced tables"},
    {"E222", S::Error, T::SameCode, "", "Unknown table or alias '{}' referenced by column '{}'"},
    {"W210", S::Warning, T::Fixed, "", ""},
    {"W211", S::Warning, T::Fixed, "", ""},
    {"W212", S::Warning, T::Fixed, "", ""},
    {"W214", S::Warning, T::Fixed, "", ""},
    {"W215", S::Warning, T::Fixed, "", ""},
    {"W216", S::Warning, T::Fixed, "", ""},
    {"W220", S::Warning, T::Fixed, "", "Potential cartesian join: JOIN without ON/USING condition"},
    {"W221", S::Warning, T::Fixed, "", "JOIN predicate does not use declared foreign-key relationship columns"},
    {"W222", S::Warning, T::Fixed, "", "Referenced column '{}.{}' is not marked as primary/unique key"},
    {"E230", S::Error, T::Fixed, "", "Column must be grouped or used in an aggregate function"},
    {"E231", S::Error, T::Fixed, "", "Aggregate function is not allowed in this clause or inside another aggregate"},
    {"E232", S::Error, T::Fixed, "",
     "Window function is not allowed in this clause or inside another aggregate/window function"},
});

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  auto arg = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}' && arg != args.end()) {
      out += *arg++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

void apply_strictness(ValidationErrorInfo& info, const DiagnosticCode& entry, bool strict) {
  info.code = std::string(entry.code);
  info.severity = entry.severity;
  if (strict) return;
  if (entry.strictness == T::SameCode) info.severity = S::Warning;
  if (entry.strictness == T::Paired) {
    info.code = std::string(entry.lenient);
    info.severity = S::Warning;
  }
}

bool set_if_known(ValidationErrorInfo& info, const ast::OptionalSpan& span) {
  if (!span.has_value()) return false;
  set_position(info, span);
  return true;
}

bool position_at_column(ValidationErrorInfo& info, const ast::Column& column) {
  if (column.table && set_if_known(info, column.table->span)) return true;
  return set_if_known(info, column.name.span);
}

}  // namespace

bool compute_valid(const std::vector<ValidationErrorInfo>& errors) {
  return std::none_of(errors.begin(), errors.end(), [](const auto& e) { return e.severity == S::Error; });
}

const DiagnosticCode& diagnostic_code(std::string_view code) {
  for (const DiagnosticCode& entry : kCodes)
    if (entry.code == code) return entry;
  throw std::logic_error("unknown diagnostic code " + std::string(code));
}

ValidationErrorInfo make_finding(std::string_view code, std::initializer_list<std::string_view> args, bool strict) {
  const DiagnosticCode& entry = diagnostic_code(code);
  ValidationErrorInfo info;
  info.message = fill(entry.pattern, args);
  apply_strictness(info, entry, strict);
  return info;
}

ValidationErrorInfo make_finding_text(std::string_view code, std::string message, bool strict) {
  ValidationErrorInfo info;
  info.message = std::move(message);
  apply_strictness(info, diagnostic_code(code), strict);
  return info;
}

void set_position(ValidationErrorInfo& info, const ast::OptionalSpan& span) {
  if (!span.has_value()) return;
  const ast::Span s = *span;
  info.line = s.line;
  info.col = s.column;
  info.start = s.start;
  info.end = s.end;
}

void position_at_node(ValidationErrorInfo& info, const ast::Expression& node) {
  switch (node.kind()) {
    case ast::Kind::Identifier: set_if_known(info, node.as<ast::Identifier>().span); return;
    case ast::Kind::Column: position_at_column(info, node.as<ast::Column>()); return;
    case ast::Kind::Star: set_if_known(info, node.as<ast::Star>().span); return;
    default: break;
  }
  traversal::ScopeWalk walk(node);
  while (const ast::Expression* n = walk.next())
    if (n->kind() == ast::Kind::Column && position_at_column(info, n->as<ast::Column>())) return;
}

}  // namespace trelvane::validation
