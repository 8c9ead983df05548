// The translation of named calls between dialects: one table row per (name, targets,
// condition) -> builder. A call's rows are tried in order; the first whose targets hold the
// target and whose condition holds builds the result. A call with no matching row is kept
// exactly as written. Builders make trees directly and never parse SQL text.
#pragma once

#include <array>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_families.h"
#include "core/sql_error.h"
#include "normalization/context.h"
#include "normalization/numeric_class.h"

namespace trelvane::normalization::functions {

using ast::ExprPtr;
using D = DialectType;

// One call on its way through the rules: the node (owned), its upper-cased name and the
// context. Builders take arguments out with `take` (moved) or `copy` (deep copy).
struct Call {
  ExprPtr node;
  std::string_view key;
  const NormalizationContext& context;
  // The new name of a rename row; empty for other rows.
  std::string_view text = {};

  ast::Function& function() const { return node->as<ast::Function>(); }
  std::vector<ExprPtr>& args() const { return function().args; }
  std::size_t n() const { return args().size(); }
  // The i-th argument, counted from 1 as the rules count them; null when absent (the last
  // argument, arg(n()), of a call without any).
  const ast::Expression* arg(std::size_t i) const { return i >= 1 && i <= n() ? args()[i - 1].get() : nullptr; }
  ExprPtr take(std::size_t i) const { return std::move(args()[i - 1]); }
  ExprPtr copy(std::size_t i) const;
  // Every argument, moved.
  std::vector<ExprPtr> take_all() const { return std::move(args()); }
  D source() const { return context.source; }
  D target() const { return context.target; }
};

// What a row built in the place of a call keeps the comments left in it, written after it.
Result<ExprPtr> keeping_call_comments(Call& call, Result<ExprPtr> built);

// ARRAY_JOIN or ARRAY_TO_STRING(a, sep[, null_text]) that skips NULL elements (or writes them
// as null_text), is '' for no element and NULL for a NULL array or separator, for DuckDB.
Result<ExprPtr> list_join_for_duckdb(Call& c);
// The same join (n = 2 or 3) for Snowflake, whose own writes a NULL element as ''.
Result<ExprPtr> null_skipping_join_for_snowflake(Call& c);
// The join of ARRAY_AGG(x [ORDER BY k]) by a literal separator (and NULL text), which the
// group's GROUP_CONCAT writes: a NULL skipped, or written as the third argument, where the
// aggregate keeps it; a group of NULLs alone joined to '' and no rows to NULL. The elements
// the third argument writes are all kept, so DISTINCT goes with the two-argument form alone.
bool joins_plain_array_agg(const Call& c);
Result<ExprPtr> group_concat_of_array_agg(Call& c);

// "$" and `step` of each key after the document; none when a key is no string literal, is empty
// or holds a quote or a backslash.
std::optional<std::string> json_path_of_keys(const Call& c, std::string (*step)(std::string_view key));

using Condition = bool (*)(const Call&);
using Builder = Result<ExprPtr> (*)(Call&);

// Rows without targets apply to every target ("all other targets" of a rule).
struct CallRule {
  std::string_view name;
  DialectSet targets;
  bool any_target;
  Condition applies;  // null: always
  Builder build;
  std::string_view text = {};  // handed to the builder as `Call::text`
};

// A row for the listed targets / for every target.
constexpr CallRule row(std::string_view name, DialectSet targets, Condition applies, Builder build) {
  return {name, targets, false, applies, build};
}
constexpr CallRule others(std::string_view name, Condition applies, Builder build) {
  return {name, DialectSet{}, true, applies, build};
}

// Renames. A new call named `to` over every argument, or over the first one only (the
// call's other fields at their defaults); or the call itself renamed, every field kept.
Result<ExprPtr> call_with_all_arguments(Call& call);
Result<ExprPtr> call_with_first_argument(Call& call);
Result<ExprPtr> renamed_in_place(Call& call);
// The call's own name as written over every argument, its other fields at their defaults.
Result<ExprPtr> rebuilt_with_all_arguments(Call& call);
constexpr CallRule rename(std::string_view name, DialectSet targets, Condition applies, std::string_view to) {
  return {name, targets, false, applies, call_with_all_arguments, to};
}
constexpr CallRule rename_others(std::string_view name, Condition applies, std::string_view to) {
  return {name, DialectSet{}, true, applies, call_with_all_arguments, to};
}
constexpr CallRule rename_first(std::string_view name, DialectSet targets, Condition applies, std::string_view to) {
  return {name, targets, false, applies, call_with_first_argument, to};
}
constexpr CallRule rename_first_others(std::string_view name, Condition applies, std::string_view to) {
  return {name, DialectSet{}, true, applies, call_with_first_argument, to};
}
constexpr CallRule in_place(std::string_view name, DialectSet targets, Condition applies, std::string_view to) {
  return {name, targets, false, applies, renamed_in_place, to};
}
constexpr CallRule in_place_others(std::string_view name, Condition applies, std::string_view to) {
  return {name, DialectSet{}, true, applies, renamed_in_place, to};
}

// The family tables, each a span of rows.
std::span<const CallRule> null_call_rules();
std::span<const CallRule> string_call_rules();
std::span<const CallRule> date_arithmetic_rules();
std::span<const CallRule> date_part_rules();
std::span<const CallRule> rename_rules();
std::span<const CallRule> date_format_rules();
std::span<const CallRule> conversion_rules();
std::span<const CallRule> collection_call_rules();
std::span<const CallRule> split_and_text_rules();
std::span<const CallRule> digest_call_rules();
std::span<const CallRule> json_call_rules();
std::span<const CallRule> clickhouse_json_rules();
std::span<const CallRule> aggregate_call_rules();
std::span<const CallRule> time_call_rules();
std::span<const CallRule> session_and_number_rules();

// Action 7 on any node: `Function` calls through the rule tables, the other call kinds by
// their kind; every other node kept.
Result<ExprPtr> translate_function_call(ExprPtr node, const NormalizationContext& context);
// SQLite's time value, the argument at `value_at` (the current UTC time for 'now', or its date
// for `date` without modifiers), with the modifiers after it applied for PostgreSQL, MySQL or
// DuckDB. A modifier with no form is noted and the call itself handed back (`call.node` empty).
Result<ExprPtr> sqlite_moved_value(Call& call, std::size_t value_at, bool date);
// Aggregate calls by name, JSON array constructors, parametric groupConcat and TO_NUMBER.
Result<ExprPtr> translate_other_call_kind(ExprPtr node, const NormalizationContext& context);
// Oracle's a || b for other targets: an operand that may be NULL read as ''.
ExprPtr pipes_with_nulls_as_empty(ExprPtr node);
// An operand of Oracle's || or LISTAGG as Oracle's text of it (oracle_text_written), else cast
// to text where the target reads no number as one.
ExprPtr oracle_pipe_operand_as_text(ExprPtr x, const NormalizationContext& context);
// Another dialect's a || b for Oracle, which reads NULL as '': NULL where a part is.
Result<ExprPtr> pipes_null_where_a_part_is(ExprPtr node, const NormalizationContext& context);
// The target's aggregate for any value of the group, over x.
ExprPtr any_value_call(ExprPtr x, D target);

// REGEXP_EXTRACT(s, p) of one group (0 the whole match) as the REGEXP_SUBSTR of PostgreSQL
// and MySQL; a group of unknown number, or of any number but 0 for MySQL, is noted.
Result<ExprPtr> regexp_group_as_substr(Call& call, std::optional<std::int64_t> group);

// A timestamp from six whole parts (year to second) in the target's own call; parts that may
// be out of range, which the target carries over where the source fails, are noted, as is a
// target without such a call.
Result<ExprPtr> timestamp_from_whole_parts(Call& call, std::string_view call_name);

// UNIX_SECONDS, UNIX_MILLIS and UNIX_MICROS (scale 0, 3 or 6) of BigQuery and Spark: the whole
// count from 1970 to the first argument in the target's own calls; a target without an exact
// count is noted, the call kept.
Result<ExprPtr> epoch_count(Call& call, int scale);
// UNIX_DATE: the days from 1970-01-01 to the first argument; a target without a difference of
// days is noted, the call kept.
Result<ExprPtr> days_since_epoch_call(Call& call);
// TIMESTAMP_SECONDS, TIMESTAMP_MILLIS and TIMESTAMP_MICROS: the time of a count from 1970 at
// the scale, as the conversion node each target writes.
Result<ExprPtr> time_of_epoch_count(Call& call, int scale);

// ROUND(x, d, mode) of Snowflake or BigQuery: a tie away from zero as the others' ROUND of an
// exact number, to the even neighbour as the Hive family's BROUND and DuckDB's ROUND_EVEN; a
// mode no target form keeps is noted.
Result<ExprPtr> round_mode_for_target(Call& call);

// The result of a rule that keeps the call as written.
Result<ExprPtr> keep_call(Call& call);

// An interval of its years, months, weeks, days, hours, minutes and seconds (each may be
// absent), as the target builds one: PostgreSQL's MAKE_INTERVAL of those places, or DuckDB's
// sum of INTERVAL (n) units, as it has no MAKE_INTERVAL.
using IntervalParts = std::array<ExprPtr, 7>;
ExprPtr interval_of_parts(IntervalParts parts, DialectType target);
// A row that keeps the call as written for its targets; the rows after it are not tried.
constexpr CallRule kept(std::string_view name, DialectSet targets, Condition applies = nullptr) {
  return {name, targets, false, applies, keep_call};
}

constexpr CallRule kept_others(std::string_view name, Condition applies) {
  return {name, DialectSet{}, true, applies, keep_call};
}
// The call as written, after noting `text`, what the target cannot do with it (a strict call
// is refused).
Result<ExprPtr> keep_call_noted(Call& call);
// A row that keeps the call for targets that have no function of its meaning, with a note.
constexpr CallRule kept_noted(std::string_view name, DialectSet targets, Condition applies, std::string_view feature) {
  return {name, targets, false, applies, keep_call_noted, feature};
}
constexpr CallRule kept_noted_others(std::string_view name, Condition applies, std::string_view feature) {
  return {name, DialectSet{}, true, applies, keep_call_noted, feature};
}

// Shared conditions.
template <std::size_t N>
bool n_is(const Call& c) { return c.n() == N; }
template <std::size_t N>
bool n_at_least(const Call& c) { return c.n() >= N; }

}  // namespace trelvane::normalization::functions
