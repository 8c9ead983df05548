// The two tables every built-in per-node transform is made of: steps chosen by node kind, and
// rules for generic calls chosen by upper-cased name. Also the node builders that several
// dialects' rules share, so a Spark and a Hive COALESCE come out identical.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/node_shapes.h"

namespace trelvane::dialects {

using ast::ExprPtr;

// One row of a call table. `target` and `count` are the row's own parameters (a new name, an
// argument count) so that one rule serves many rows.
struct CallRow;
// The replacement of the call, or null when the row's condition fails: the call is then kept
// exactly as it came. A rule moves arguments out only after its checks have passed.
using CallRule = ExprPtr (*)(ast::Function& call, const CallRow& row);
struct CallRow {
  std::string_view name;  // upper case
  CallRule rule;
  std::string_view target = {};
  std::size_t count = 0;
};

// Rows of several parts, a later part's row replacing an earlier one of the same name (a
// variant dialect lists the base's rows, then its own).
class CallTable {
 public:
  CallTable(std::initializer_list<std::span<const CallRow>> parts);
  ExprPtr apply(ast::Function call) const;
  ExprPtr apply(ExprPtr node) const;

 private:
  std::unordered_map<std::string_view, const CallRow*> rows_;
};

// The same for aggregate calls (`AggregateFunction` nodes); every aggregate row needs an argument.
struct AggregateRow;
using AggregateRule = ExprPtr (*)(ast::AggregateFunction& aggregate, const AggregateRow& row);
struct AggregateRow {
  std::string_view name;  // upper case
  AggregateRule rule;
  std::string_view target = {};
};

class AggregateTable {
 public:
  AggregateTable(std::initializer_list<std::span<const AggregateRow>> parts);
  ExprPtr apply(ExprPtr node) const;

 private:
  std::unordered_map<std::string_view, const AggregateRow*> rows_;
};

// The aggregate renamed, keeping its arguments, DISTINCT and FILTER only.
ExprPtr aggregate_renamed(ast::AggregateFunction& aggregate, const AggregateRow& row);
// A plain call target(args): DISTINCT, FILTER and ORDER BY dropped.
ExprPtr aggregate_to_call(ast::AggregateFunction& aggregate, const AggregateRow& row);
// COUNT(CASE WHEN a1 THEN 1 END), keeping DISTINCT and FILTER.
ExprPtr aggregate_conditional_count(ast::AggregateFunction& aggregate, const AggregateRow& row);

using KindStep = ExprPtr (*)(ExprPtr node);
struct KindRow {
  ast::Kind kind;
  KindStep step;
};

// The kinds some row of the parts has a step for.
constexpr KindSet row_kinds(std::initializer_list<std::span<const KindRow>> parts) {
  KindSet kinds;
  for (std::span<const KindRow> part : parts)
    for (const KindRow& row : part) kinds.add(row.kind);
  return kinds;
}

// A kind without a row is returned unchanged; later parts replace earlier rows of the same kind.
class KindTable {
 public:
  KindTable(std::initializer_list<std::span<const KindRow>> parts);
  ExprPtr apply(ExprPtr node) const;

 private:
  std::array<KindStep, ast::kKindCount> steps_{};
};

// The first row of each kind among rows of (kind, ...) records, found by the node's kind: a
// per-node transform would otherwise scan its rows for every node of every statement.
template <class Row>
class FirstRowByKind {
 public:
  template <std::size_t N>
  explicit FirstRowByKind(const Row (&rows)[N]) {
    for (std::size_t i = N; i-- > 0;) rows_[static_cast<std::size_t>(rows[i].kind)] = &rows[i];
  }
  const Row* find(ast::Kind kind) const { return rows_[static_cast<std::size_t>(kind)]; }

 private:
  std::array<const Row*, ast::kKindCount> rows_{};
};

// The text of a plain string literal (the caller has checked the kind).
const std::string& string_literal_value(const ast::Expression& node);

// Full Unicode upper case: the key that call and aggregate names are matched by.
std::string upper_name(std::string_view name);

// ---- Call rules shared by the dialects ----
ExprPtr rename_call(ast::Function& call, const CallRow& row);                // target(args)
ExprPtr rename_with_args(ast::Function& call, const CallRow& row);           // target(args), n >= 1
ExprPtr rename_with_count(ast::Function& call, const CallRow& row);          // target(args), n == count
ExprPtr rename_of_pairs(ast::Function& call, const CallRow& row);            // target(args), n even
ExprPtr rename_swapped_pair(ast::Function& call, const CallRow& row);        // target(a2, a1), n == 2
ExprPtr rename_first_two_swapped(ast::Function& call, const CallRow& row);   // target(a2, a1), n >= 2, more noted
ExprPtr rename_first_three(ast::Function& call, const CallRow& row);         // target(a1, a2[, a3]), n >= 2, more noted
ExprPtr str_position_of_three(ast::Function& call, const CallRow& row);      // STR_POSITION of (sub, s[, start]), n >= 2, more noted
ExprPtr rename_keeping_first(ast::Function& call, const CallRow& row);       // target(a1..a_count), n > count, noted
ExprPtr coalesce_of_pair(ast::Function& call, const CallRow& row);           // COALESCE(a1, a2), n == 2
ExprPtr length_of_one(ast::Function& call, const CallRow& row);              // LENGTH(a1), n == 1
ExprPtr ceil_of_one(ast::Function& call, const CallRow& row);                // CEIL(a1), n == 1
ExprPtr current_timestamp_call(ast::Function& call, const CallRow& row);     // arguments dropped
ExprPtr current_date_call(ast::Function& call, const CallRow& row);          // arguments dropped
ExprPtr rand_call(ast::Function& call, const CallRow& row);                  // arguments, a seed too, dropped
// EXTRACT(field FROM a2) when a1 names a date part, else DATE_PART(a1, a2) rebuilt; n == 2.
ExprPtr date_part_to_extract(ast::Function& call, const CallRow& row);

// STRUCT(value AS name, ...) from (name, value) pairs when every name is a string;
// NAMED_STRUCT rebuilt otherwise; an odd count unchanged.
ExprPtr named_struct_call(ast::Function& call, const CallRow& row);
// DATE_FORMAT(value, Java pattern) from TO_CHAR or STRFTIME: a literal format model or
// strftime format is converted, any other format noted; n >= 2, else the call is renamed.
ExprPtr to_char_as_date_format(ast::Function& call, const CallRow& row);
// DATE_PART(part, x) as `word_date_part_to_extract` (named_rules.h) reads it.
ExprPtr word_date_part_call(ast::Function& call, const CallRow& row);
// STR_POSITION(string, substring[, start[, occurrence]]), the neutral form the normalization
// leaves, as a string position node for a two-argument STRPOS, or with its start and occurrence
// kept where the row's target is "START" (the target's call takes them); 2 <= n <= 4.
ExprPtr str_position_call(ast::Function& call, const CallRow& row);

// ---- Node steps shared by the dialects ----
ExprPtr call_of_two(std::string_view name, ExprPtr first, ExprPtr second);  // name(first, second)
ExprPtr concat_operator_to_call(ExprPtr node);  // a || b as CONCAT(a, b)
ExprPtr null_default_to_coalesce(ExprPtr node);  // IFNULL / NVL as COALESCE
ExprPtr random_to_rand(ExprPtr node);
ExprPtr unnest_to_explode(ExprPtr node);  // a single array without ordinality or aliases
ExprPtr safe_cast_to_try_cast(ExprPtr node);
// TRY_CAST / SAFE_CAST as CAST, noted: for targets whose CAST raises (or yields 0) on a
// value it cannot convert where TRY_CAST gives NULL. A day's ISO text is cast to DATE alike
// where `dates_alike` (not SQLite's CAST, which reads the text as a number).
ExprPtr try_cast_as_cast(ExprPtr node, bool dates_alike);
ExprPtr try_cast_as_cast(ExprPtr node);
ExprPtr explode_to_unnest(ExprPtr node);
// EXPLODE_OUTER(a) in a select list as UNNEST of a, or of one NULL where a is empty or NULL
// (UNNEST gives no row there): PostgreSQL's NULL of a's type, ARRAY_APPEND(a[1:0], NULL),
// or DuckDB's [NULL].
ExprPtr explode_outer_to_unnest(ExprPtr node, DialectType target);
// A trim of given characters in the TRIM(chars FROM s) form.
ExprPtr trim_in_standard_form(ExprPtr node);
// a ILIKE b as LOWER(a) LIKE LOWER(b), for dialects without ILIKE.
ExprPtr ilike_to_lowered_like(ExprPtr node);
// A string position searched from a start (or the n-th occurrence) for targets whose POSITION
// takes neither: the start through `position_from_start`; an occurrence is noted and dropped.
ExprPtr position_with_start(ExprPtr node);
// A COALESCE read from IFNULL / NVL is written COALESCE.
ExprPtr coalesce_without_original_name(ExprPtr node);
// MySQL's DATE_ADD(d, INTERVAL n unit) and DATE_SUB as d + INTERVAL / d - INTERVAL, for the
// dialects whose DATE_ADD takes days; null for any other call.
ExprPtr interval_arithmetic(ast::Function& call, const CallRow& row);
// TIMESTAMPADD(UNIT, n, d), for the dialects whose one call for date steps it is: from
// DATE_ADD(unit, n, d) (a string unit becomes the word) and from MySQL's DATE_ADD(d, INTERVAL
// n unit), or its DATE_SUB with the amount negated when the row's target is "SUB".
ExprPtr timestampadd_step(ast::Function& call, const CallRow& row);
// A DateAdd or DateSub node as TIMESTAMPADD(UNIT, n, d), DateSub's amount negated.
ExprPtr date_step_as_timestampadd(ExprPtr node);
// IF(c, a, b) / IIF as CASE WHEN c THEN a ELSE b END, for targets without a conditional
// call; one whose parts hold aliases (ClickHouse's if(x AS y, ...)) is kept.
ExprPtr conditional_to_case(ExprPtr node);
// RAND as RANDOM(): a seed cannot be kept and is noted; RAND with bounds is kept.
ExprPtr random_without_seed(ExprPtr node);
// a DIV b (integer division truncating toward zero, NULL for a zero divisor) for targets
// without the operator: CAST(trunc(a / NULLIF(b, 0)) AS BIGINT) with `trunc` the target's
// truncation call, or CAST(a / NULLIF(b, 0) AS BIGINT) when `trunc` is empty (the target's
// cast to an integer truncates). A divisor that is a number other than 0 is kept bare.
ExprPtr int_div_as_truncated_quotient(ExprPtr node, std::string_view trunc);
template <const std::string_view& Trunc>
ExprPtr int_div_truncated(ExprPtr node) {
  return int_div_as_truncated_quotient(std::move(node), Trunc);
}
inline constexpr std::string_view kTruncCall = "TRUNC", kTruncateCall = "TRUNCATE", kCastTruncates = "";
// Whether the operand, written more than once, gives one value: no random draw, call of
// unknown effect or subquery in it (the last two also keep a copied operand small).
bool repeats_its_value(const ast::Expression& operand);
// The same, and small enough to be written several times: a rewrite that copies its operands,
// nested in itself, would otherwise grow its output by a factor at each level.
bool copies_affordably(const ast::Expression& operand);
using trelvane::may_draw_another_value;
// a DIV b as CAST((a - MOD(a, b)) / b AS BIGINT), the multiple of b that a truncates to, over
// b: exact where `/` rounds its quotient (a divisor of zero gives NULL, as NULLIF(b, 0)).
ExprPtr int_div_as_exact_multiple(ExprPtr node);
// a DIV b as the call DIV(a, NULLIF(b, 0)) that truncates as the operator does.
ExprPtr int_div_as_guarded_call(ExprPtr node);
// The divisor as it may stand under a quotient or remainder that gives NULL for a zero
// divisor: a nonzero number or a NULLIF already there bare, else NULLIF(b, 0).
ExprPtr nonzero_divisor(ExprPtr divisor);
// a DIV b, a / b or a % b kept, the divisor as nonzero_divisor makes it, for a target whose
// operator fails on a zero divisor (or gives an infinity).
ExprPtr with_guarded_divisor(ExprPtr node);

// ---- Builders ----
ExprPtr coalesce_node(std::vector<ExprPtr> expressions);
ExprPtr unary_func_node(ast::Kind kind, ExprPtr operand);
ExprPtr rand_node();
ExprPtr current_timestamp_node();
// The aggregate's name upper-cased is one of `names` and it has arguments.
bool is_list_aggregate(const ast::AggregateFunction& aggregate, std::initializer_list<std::string_view> names);

}  // namespace trelvane::dialects
