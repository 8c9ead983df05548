// The named-call rules of a dialect's per-node transform: rows of (upper-case name,
// argument-count range, builder), found by name through an index built once per table.
// A call whose name has no row, or whose argument count fits none of its rows, is kept
// exactly as written.
#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/node_builders.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

constexpr std::size_t kAnyCount = std::numeric_limits<std::size_t>::max();

// `build` receives the whole call node (a `Function` or `AggregateFunction`).
struct NamedRule {
  std::string_view name;
  std::size_t min_args;
  std::size_t max_args;
  Result<ast::ExprPtr> (*build)(ast::ExprPtr call);
};

constexpr NamedRule exactly(std::string_view name, std::size_t n, Result<ast::ExprPtr> (*build)(ast::ExprPtr)) {
  return {name, n, n, build};
}
constexpr NamedRule at_least(std::string_view name, std::size_t n, Result<ast::ExprPtr> (*build)(ast::ExprPtr)) {
  return {name, n, kAnyCount, build};
}

class NamedRules {
 public:
  explicit NamedRules(std::span<const NamedRule> rows) {
    for (const NamedRule& row : rows) index_[row.name].push_back(&row);
  }
  // The first row for the call's upper-cased name whose count range holds its arguments.
  const NamedRule* find(std::string_view name, std::size_t count) const;

 private:
  std::unordered_map<std::string_view, std::vector<const NamedRule*>> index_;
};

// Applies the first fitting row to a `Function` or `AggregateFunction` node; any other node,
// and a call no row fits, comes back unchanged.
Result<ast::ExprPtr> apply_named_rules(const NamedRules& rules, ast::ExprPtr call);

// Whether a call holds a TABLE t or MODEL m argument, which readers take only in a plain call:
// a rule's other form of the call (another name, a typed node) may not read back with it.
bool holds_table_argument(const std::vector<ast::ExprPtr>& args);

// The arguments of a `Function` or `AggregateFunction` node.
std::vector<ast::ExprPtr>& call_args(ast::Expression& call);
inline std::vector<ast::ExprPtr>& args_of(ast::ExprPtr& call) { return call_args(*call); }

// Rules several dialects' tables share. A rename keeps the arguments; everything else of the
// old call is dropped.
template <const char* Name>
Result<ast::ExprPtr> rename(ast::ExprPtr call) {
  return make_function_expr(Name, std::move(args_of(call)));
}
// A call of two arguments renamed with them swapped: CHARINDEX(sub, s) and LOCATE(sub, s) as
// INSTR(s, sub) or STRPOS(s, sub).
template <const char* Name>
Result<ast::ExprPtr> rename_swapped(ast::ExprPtr call) {
  std::vector<ast::ExprPtr>& a = args_of(call);
  std::vector<ast::ExprPtr> swapped;
  swapped.push_back(std::move(a[1]));
  swapped.push_back(std::move(a[0]));
  return make_function_expr(Name, std::move(swapped));
}
// The only argument of GREATEST or LEAST of one: the MySQL family takes two or more, and
// SQLite's MAX and MIN of one are its aggregates.
Result<ast::ExprPtr> sole_argument(ast::ExprPtr call);
// COALESCE of the call's arguments, CURRENT_TIMESTAMP and RANDOM() in place of the call.
Result<ast::ExprPtr> coalesce_call(ast::ExprPtr call);
Result<ast::ExprPtr> now_call(ast::ExprPtr call);
Result<ast::ExprPtr> random_call(ast::ExprPtr call);
// DATE_PART(part, x) with the part a word or a string: EXTRACT of the field for the parts
// every EXTRACT counts alike (year, quarter, month, day, hour, minute); other parts keep the
// call.
Result<ast::ExprPtr> word_date_part_to_extract(ast::ExprPtr call);
// The same for a part given as a word only: PostgreSQL's writer turns DATE_PART('Year', d)
// into EXTRACT(year FROM d) itself.
Result<ast::ExprPtr> bare_word_date_part_to_extract(ast::ExprPtr call);

}  // namespace trelvane::dialects
