#include "dialects/postgres/postgres_family.h"

#include <span>
#include <string>
#include <vector>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/text_case.h"
#include "dialects/format_calls.h"
#include "dialects/named_rules.h"
#include "dialects/postgres/date_diff_expansion.h"
#include "dialects/postgres/postgres.h"
#include "dialects/string_aggregates.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"
#include "generator/temporal/format_models.h"
#include "parser/expressions/date_parts.h"

namespace trelvane::dialects {
namespace {

using namespace ast;
using Args = std::vector<ExprPtr>;

constexpr char kLength[] = "LENGTH";
constexpr char kArrayLength[] = "ARRAY_LENGTH";
constexpr char kStrpos[] = "STRPOS";
constexpr char kSubstring[] = "SUBSTRING";
constexpr char kStringAgg[] = "STRING_AGG";
constexpr char kRegexpLike[] = "REGEXP_LIKE";

// DATEDIFF(unit, a, b), the unit boundaries crossed from a to b (T-SQL's and Snowflake's), which
// these dialects do not have. Calendar units are counted from the fields of the two values, as
// not all three have AGE.
ExprPtr field_of(DateTimeField field, const Expression& x) { return make_extract(copy_node(x), std::move(field)); }
ExprPtr field_difference(DateTimeField field, const Expression& end, const Expression& start) {
  return make_paren(make_binary(Kind::Sub, field_of(field, end), field_of(field, start)));
}
ExprPtr calendar_boundaries(IntervalUnit unit, const Expression& end, const Expression& start) {
  using F = DateTimeField;
  ExprPtr years = field_difference(F{F::Year{}}, end, start);
  if (unit == IntervalUnit::Year) return years;
  const bool quarter = unit == IntervalUnit::Quarter;
  ExprPtr in_year = field_difference(quarter ? F{F::Quarter{}} : F{F::Month{}}, end, start);
  return make_binary(Kind::Add, make_binary(Kind::Mul, std::move(years), make_number_literal(quarter ? 4 : 12)),
                     std::move(in_year));
}
Result<ExprPtr> datediff_boundaries(ExprPtr n) {
  Args& a = args_of(n);
  const auto unit = parser::interval_unit_from_expression(*a[0]);
  if (!unit) {
    note_unsupported("DATEDIFF in a unit that is not a unit word");
    return n;
  }
  const ExprPtr start = timestamp_of_text(std::move(a[1]));
  const ExprPtr end = timestamp_of_text(std::move(a[2]));
  if (*unit == IntervalUnit::Year || *unit == IntervalUnit::Quarter || *unit == IntervalUnit::Month)
    return cast_to_bigint(calendar_boundaries(*unit, *end, *start));
  return expand_date_diff_by_unit(*end, *start, *unit, Counted::Boundaries);
}

// MySQL's DATE_ADD(d, INTERVAL n unit) and DATE_SUB, their interval already spelled as these
// dialects read it (INTERVAL '1 DAY' * n): none has the calls, all add an interval to a date.
bool is_interval_amount(const Expression& x) {
  if (x.kind() == Kind::Interval) return true;
  if (x.kind() != Kind::Mul) return false;
  const auto& product = x.as<BinaryOp>();
  return (product.left && product.left->kind() == Kind::Interval) || (product.right && product.right->kind() == Kind::Interval);
}
Result<ExprPtr> interval_step_arithmetic(ExprPtr n) {
  auto& call = n->as<Function>();
  if (call.args.size() != 2 || !is_interval_amount(*call.args[1])) return n;
  const bool subtract = ascii_iequals(call.name, "DATE_SUB");
  return make_binary(subtract ? Kind::Sub : Kind::Add, std::move(call.args[0]), std::move(call.args[1]));
}

// Format texts and JSON path texts are not converted by these renames, so STRFTIME,
// DATE_FORMAT, JSON_EXTRACT and GET_JSON_OBJECT are left to the normalization.
constexpr NamedRule kSharedRules[] = {
    exactly("NVL", 2, coalesce_call),
    exactly("IFNULL", 2, coalesce_call),
    exactly("ISNULL", 2, coalesce_call),
    at_least("NOW", 0, now_call),
    at_least("GETDATE", 0, now_call),
    at_least("RAND", 0, random_call),
    exactly("LEN", 1, rename<kLength>),
    exactly("DATE_PART", 2, word_date_part_to_extract),
    exactly("DATEPART", 2, word_date_part_to_extract),
    exactly("DATEDIFF", 3, datediff_boundaries),
    exactly("SIZE", 1, rename<kArrayLength>),
    exactly("INSTR", 2, rename<kStrpos>),
    // STRPOS has no start position: a call with one stays as written.
    exactly("LOCATE", 2, rename_swapped<kStrpos>),
    exactly("CHARINDEX", 2, rename_swapped<kStrpos>),
    at_least("SUBSTR", 0, rename<kSubstring>),
    at_least("LISTAGG", 1, rename<kStringAgg>),
    at_least("GROUP_CONCAT", 1, rename<kStringAgg>),
    exactly("DATE_ADD", 2, interval_step_arithmetic),
    exactly("DATE_SUB", 2, interval_step_arithmetic),
};

constexpr NamedRule kCockroachRules[] = {
    at_least("RLIKE", 2, rename<kRegexpLike>),
};

Result<ExprPtr> count_if_aggregate(ExprPtr n) {
  auto& agg = n->as<AggregateFunction>();
  return conditional_count(std::move(agg.args[0]), std::move(agg.filter), agg.distinct);
}

constexpr NamedRule kAggregateRules[] = {at_least("COUNT_IF", 1, count_if_aggregate)};

// The node kinds, the same in the three dialects: those of the switch below and of the
// interval rules it ends in (a kind added there is added here).
constexpr KindSet kSharedKinds{Kind::Function,    Kind::Coalesce,    Kind::IfNull,     Kind::Nvl,
                               Kind::TryCast,     Kind::SafeCast,    Kind::CountIf,    Kind::AggregateFunction,
                               Kind::Rand,        Kind::IfFunc,      Kind::GroupConcat, Kind::StringAgg,
                               Kind::ListAgg,     Kind::WithinGroup, Kind::StrPosition, Kind::Position,
                               Kind::UnixToTime,  Kind::TimeToStr,   Kind::DateAdd,    Kind::DateSub,
                               Kind::Interval};

Result<ExprPtr> shared_node(ExprPtr node) {
  switch (node->kind()) {
    case Kind::Coalesce: node->as<VarArgFunc>().original_name.reset(); return node;
    case Kind::IfNull:
    case Kind::Nvl: {
      auto& f = node->as<BinaryFunc>();
      return make_var_arg_func(Kind::Coalesce, present_args(std::move(f.this_), std::move(f.expression)));
    }
    case Kind::TryCast:
    case Kind::SafeCast: return try_cast_as_cast(std::move(node));
    case Kind::CountIf: {
      auto& agg = node->as<AggFunc>();
      return conditional_count(std::move(agg.this_), std::move(agg.filter), agg.distinct);
    }
    case Kind::AggregateFunction: {
      static const NamedRules rules(kAggregateRules);
      return apply_named_rules(rules, std::move(node));
    }
    case Kind::Rand: return random_without_seed(std::move(node));
    case Kind::IfFunc: return conditional_to_case(std::move(node));
    case Kind::GroupConcat:
    case Kind::StringAgg:
    case Kind::ListAgg:
    case Kind::WithinGroup: return string_agg_with_separator(std::move(node));
    case Kind::StrPosition:
    case Kind::Position: return position_with_start(std::move(node));
    // TO_TIMESTAMP takes seconds: milliseconds and the like are divided down.
    case Kind::UnixToTime: return epoch_seconds_call(std::move(node), "TO_TIMESTAMP");
    // They format with PostgreSQL's TO_CHAR elements.
    case Kind::TimeToStr:
      return time_to_str_call(std::move(node), "TO_CHAR", gen::convert_format_to_postgres,
                              gen::directive_without_postgres_form);
    default: return transform_postgres_interval_node(std::move(node));
  }
}

Result<ExprPtr> transform_with(const NamedRules& rules, ExprPtr node) {
  if (node->kind() == Kind::Function) return apply_named_rules(rules, std::move(node));
  return shared_node(std::move(node));
}

std::vector<NamedRule> joined(std::span<const NamedRule> extra) {
  std::vector<NamedRule> rows(std::begin(kSharedRules), std::end(kSharedRules));
  rows.insert(rows.end(), extra.begin(), extra.end());
  return rows;
}

}  // namespace

Result<ExprPtr> transform_risingwave_node(ExprPtr node) {
  // Neither has DIV.
  if (node->kind() == Kind::IntDiv) return int_div_truncated<kTruncCall>(std::move(node));
  static const NamedRules rules(kSharedRules);
  return transform_with(rules, std::move(node));
}

Result<ExprPtr> transform_cockroachdb_node(ExprPtr node) {
  static const std::vector<NamedRule> rows = joined(kCockroachRules);
  static const NamedRules rules(rows);
  return transform_with(rules, std::move(node));
}

const KindSet& risingwave_transform_kinds() {
  static constexpr KindSet kinds = [] {
    KindSet set = kSharedKinds;
    set.add(Kind::IntDiv);
    return set;
  }();
  return kinds;
}

const KindSet& cockroachdb_transform_kinds() { return kSharedKinds; }

}  // namespace trelvane::dialects
