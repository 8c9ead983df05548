/*
 * Builds findings from two constant tables: one gives each code its severity rule, the other gives
 * each message key its text. A key goes in with its arguments, the matching pattern is filled, and
 * the part of the key before any slash selects the code entry, from which strictness settles the
 * final code and severity. Position is a separate step, applied to the finished finding from a
 * span or from a syntax node, and it stays unset when no span is known. Validity is then judged
 * from the severities that strictness left behind.
 */
#include "validation/diagnostics.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "ast/ast_records.h"
#include "semantic/level_walk.h"

namespace trelvane::validation {
namespace {

using S = Severity;
using T = Strictness;

// The code part of every key in `kMessages` needs an entry here, or building that finding throws.
// Two codes may share a lenient partner: E215 and E216 both become W214, so a lenient report tells
// them apart by message text alone.
constexpr auto kCodes = std::to_array<DiagnosticCode>({
    {"E000", S::Error, T::Fixed, ""},        {"E001", S::Error, T::Fixed, ""},
    {"E002", S::Error, T::Fixed, ""},        {"E003", S::Error, T::Fixed, ""},
    {"E004", S::Error, T::Fixed, ""},        {"E005", S::Error, T::Fixed, ""},
    {"W001", S::Warning, T::Fixed, ""},      {"W002", S::Warning, T::Fixed, ""},
    {"W003", S::Warning, T::Fixed, ""},      {"W004", S::Warning, T::Fixed, ""},
    {"E200", S::Error, T::SameCode, ""},     {"E201", S::Error, T::SameCode, ""},
    {"E202", S::Error, T::SameCode, ""},     {"E203", S::Error, T::SameCode, ""},
    {"E211", S::Error, T::Paired, "W215"},   {"E212", S::Error, T::Paired, "W211"},
    {"E213", S::Error, T::Paired, "W216"},   {"E214", S::Error, T::Paired, "W212"},
    {"E215", S::Error, T::Paired, "W214"},   {"E216", S::Error, T::Paired, "W214"},
    {"E217", S::Error, T::Paired, "W210"},   {"E220", S::Error, T::Paired, "W222"},
    {"E221", S::Error, T::Paired, "W222"},   {"E222", S::Error, T::SameCode, ""},
    {"W210", S::Warning, T::Fixed, ""},      {"W211", S::Warning, T::Fixed, ""},
    {"W212", S::Warning, T::Fixed, ""},      {"W214", S::Warning, T::Fixed, ""},
    {"W215", S::Warning, T::Fixed, ""},      {"W216", S::Warning, T::Fixed, ""},
    {"W220", S::Warning, T::Fixed, ""},      {"W221", S::Warning, T::Fixed, ""},
    {"W222", S::Warning, T::Fixed, ""},      {"E230", S::Error, T::Fixed, ""},
    {"E231", S::Error, T::Fixed, ""},        {"E232", S::Error, T::Fixed, ""},
});

// Keys are matched whole, so "E201" by itself finds nothing and one of its named variants must be
// given. The order of placeholders is a contract with the callers, whose arguments are matched by
// position. W210 needs no row: it arises as the lenient code of E217 and keeps that message's
// text.
constexpr auto kMessages = std::to_array<DiagnosticMessage>({
    // Syntax: the error's own text.
    {"E000", "{}"},
    {"E001", "{}"},
    {"E002", "{}"},
    {"E003", "{}"},
    {"E004", "Invalid expression / Unexpected token"},
    {"E005", "Trailing comma before {} is not allowed in strict syntax mode"},
    // Semantic rules.
    {"W001", "SELECT * is discouraged; specify columns explicitly for better performance and maintainability"},
    {"W002", "Column must be grouped or used in an aggregate function"},
    {"W003", "DISTINCT with ORDER BY: ensure ORDER BY columns are in SELECT list"},
    {"W004", "LIMIT without ORDER BY produces non-deterministic results"},
    {"E230", "Column must be grouped or used in an aggregate function"},
    {"E231", "Aggregate function is not allowed in this clause or inside another aggregate"},
    {"E232", "Window function is not allowed in this clause or inside another aggregate/window function"},
    // References.
    {"E200", "Unknown table '{}'"},
    {"E201/in_table", "Unknown column '{}' in table '{}'"},
    {"E201/not_found", "Unknown column '{}' (not found in any referenced table)"},
    {"E201/insert_values", "Unknown column '{}' in INSERT VALUES"},
    {"E221", "Ambiguous unqualified column '{}' found in {} referenced tables"},
    {"E222", "Unknown table or alias '{}' referenced by column '{}'"},
    // Functions.
    {"E202", "Unknown function '{}' for dialect {}"},
    {"E203", "Invalid arity for function '{}': got {}, expected {}"},
    {"E213", "Function '{}' argument {} expects {}, found {}"},
    // Expression types.
    {"E211/predicate", "{} expects a boolean predicate, found {}"},
    {"E211/logical", "Logical {} operand expects boolean, found {}"},
    {"E211/not", "NOT expects boolean, found {}"},
    {"E212", "Arithmetic operation expects numeric-compatible operands, found {} and {}"},
    {"E217/comparison", "Incompatible comparison between {} and {}"},
    {"E217/like", "LIKE/ILIKE expects string operands, found {} and {}"},
    {"E217/in", "IN item type {} is incompatible with {}"},
    {"E217/between", "BETWEEN bounds are incompatible with {} (found {} and {})"},
    // Assignments and set operations.
    {"E214/insert_type", "INSERT assignment type mismatch for '{}.{}': expected {}, found {}"},
    {"E214/insert_row", "INSERT row {} has {} values but target has {} columns"},
    {"E214/insert_query", "INSERT source query has {} columns but target has {} columns"},
    {"E214/update_type", "UPDATE assignment type mismatch for '{}.{}': expected {}, found {}"},
    {"E215", "{} column {} has incompatible types: {} vs {}"},
    {"E216/widths", "{} operands return different column counts: left {}, right {}"},
    {"E216/alignment", "{}"},
    // Foreign-key declarations.
    {"E220/unknown_table", "Foreign key reference '{}.{}' points to unknown table '{}'"},
    {"E220/unknown_column", "Foreign key reference '{}.{}' points to unknown column '{}.{}'"},
    {"E220/type_mismatch", "Foreign key type mismatch for '{}.{}' -> '{}.{}': {} vs {}"},
    {"W222/not_a_key", "Referenced column '{}.{}' is not marked as primary/unique key"},
    {"E220/empty_lists", "Table-level foreign key on '{}' has empty source or target column list"},
    {"E220/lengths", "Table-level foreign key on '{}' has {} source columns but {} target columns"},
    {"E220/table_unknown_table", "Table-level foreign key on '{}' points to unknown table '{}'"},
    {"E220/unknown_source_column", "Table-level foreign key on '{}' references unknown source column '{}'"},
    {"E220/unknown_target_column", "Table-level foreign key on '{}' references unknown target column '{}.{}'"},
    {"E220/table_type_mismatch", "Table-level foreign key type mismatch '{}.{}' -> '{}.{}': {} vs {}"},
    // Joins.
    {"W220", "Potential cartesian join: JOIN without ON/USING condition"},
    {"W221", "JOIN predicate does not use declared foreign-key relationship columns"},
});

// Works in one pass from left to right, so "{}" inside an argument is copied as text and never
// filled in turn. With too few arguments the remaining "{}" stay in the message; surplus arguments
// are dropped.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  auto arg = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // The length test comes before the look at the next character, so a "{" that ends the pattern
    // is copied like any other.
    if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}' && arg != args.end()) {
      out += *arg++;
      // Steps over the "}"; the loop's own increment has covered just the "{".
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

// Starts from the strict outcome and then relaxes it. When not strict, E200 stays E200 but becomes
// a warning, E211 turns into W215 as a warning, and E230, being Fixed, remains an error.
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

// Reports whether a position was written, so that callers can fall back to another span; on false
// `info` is untouched.
bool set_if_known(ValidationErrorInfo& info, const ast::OptionalSpan& span) {
  if (!span.has_value()) return false;
  set_position(info, span);
  return true;
}

// For `t.id` the position is that of `t`; if the qualifier is absent or has no span, the name's
// span is tried.
bool position_at_column(ValidationErrorInfo& info, const ast::Column& column) {
  if (column.table && set_if_known(info, column.table->span)) return true;
  return set_if_known(info, column.name.span);
}

}  // namespace

// An empty list is valid. Since severities are read after strictness was applied, the same
// statement can fail when strict and pass when lenient.
bool compute_valid(const std::vector<ValidationErrorInfo>& errors) {
  return std::none_of(errors.begin(), errors.end(), [](const auto& e) { return e.severity == S::Error; });
}

// The returned reference points into the constant table, so it stays valid for the whole run.
const DiagnosticCode& diagnostic_code(std::string_view code) {
  for (const DiagnosticCode& entry : kCodes)
    if (entry.code == code) return entry;
  throw std::logic_error("unknown diagnostic code " + std::string(code));
}

ValidationErrorInfo make_finding(std::string_view key, std::initializer_list<std::string_view> args, bool strict) {
  for (const DiagnosticMessage& message : kMessages) {
    if (message.key != key) continue;
    ValidationErrorInfo info;
    info.message = fill(message.pattern, args);
    // "E201/in_table" is cut to "E201"; without a slash `find` gives npos and the whole key is the
    // code.
    apply_strictness(info, diagnostic_code(key.substr(0, key.find('/'))), strict);
    return info;
  }
  throw std::logic_error("unknown diagnostic message " + std::string(key));
}

// Writes all four fields or none, so a missing span leaves an earlier position in place.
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
    // These three kinds return even when their span is unknown; no search for a column follows.
    case ast::Kind::Identifier: set_if_known(info, node.as<ast::Identifier>().span); return;
    case ast::Kind::Column: position_at_column(info, node.as<ast::Column>()); return;
    case ast::Kind::Star: set_if_known(info, node.as<ast::Star>().span); return;
    default: break;
  }
  // Columns without a known span are passed over, and the walk ends at the first that yields a
  // position. If none does, the finding keeps the position it came with.
  semantic::LevelWalk walk(node);
  while (const ast::Expression* n = walk.next())
    if (n->kind() == ast::Kind::Column && position_at_column(info, n->as<ast::Column>())) return;
}

}  // namespace trelvane::validation
