#include "normalization/pending_refusals.h"

#include <algorithm>
#include <array>
#include <string>

#include "ast/ast_records.h"
#include "core/dialect_families.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "normalization/collections/collection_rules.h"
#include "normalization/collections/projection_unnests.h"
#include "transforms/join_rewrites.h"
#include "traversal/rewrite_walk.h"

namespace trelvane::normalization {
namespace {

using namespace ast;
using D = DialectType;

bool is_interval_valued(const Expression* e) {
  while (e && e->kind() == Kind::Paren) e = e->as<Paren>().this_.get();
  if (!e) return false;
  if (e->kind() == Kind::Interval) return true;
  return (e->kind() == Kind::Cast || e->kind() == Kind::TryCast) &&
         std::holds_alternative<DataType::Interval>(e->as<Cast>().to.v);
}

// a + INTERVAL ..., a - INTERVAL ...: the date and time family spells these out where the
// target has no interval arithmetic (SQLite's date functions, T-SQL's DATEADD).
bool interval_arithmetic(const Expression& node) {
  if (node.kind() != Kind::Add && node.kind() != Kind::Sub) return false;
  const auto& op = node.as<BinaryOp>();
  return is_interval_valued(op.left.get()) || is_interval_valued(op.right.get());
}

// Calls SQLite has no function for, and which its rewrites do not spell out: written as they
// are they fail there, so a strict call refuses them.
bool regexp_replace(const Expression& node) {
  return node.kind() == Kind::RegexpReplace || is_function_named(node, "REGEXP_REPLACE");
}

bool deviation_or_variance(const Expression& node) {
  switch (node.kind()) {
    case Kind::Stddev:
    case Kind::StddevPop:
    case Kind::StddevSamp:
    case Kind::Variance:
    case Kind::VarPop:
    case Kind::VarSamp: return true;
    case Kind::Function:
      return is_function_named_any(node, {"STD", "STDDEV", "STDDEV_POP", "STDDEV_SAMP", "VARIANCE", "VAR_POP", "VAR_SAMP"});
    default: return false;
  }
}

// GROUP BY items that are grouping constructs: ROLLUP, CUBE and GROUPING SETS as calls or
// nodes, and the bare WITH ROLLUP / WITH CUBE nodes.
bool is_grouping_construct(const Expression& item) {
  switch (item.kind()) {
    case Kind::Rollup:
    case Kind::Cube:
    case Kind::GroupingSets: return true;
    case Kind::Function:
      return !item.as<Function>().quoted && is_function_named_any(item, {"ROLLUP", "CUBE", "GROUPING SETS"});
    default: return false;
  }
}

const std::vector<ExprPtr>* group_by_items(const Expression& node) {
  if (node.kind() != Kind::Select || !node.as<Select>().group_by) return nullptr;
  return &node.as<Select>().group_by->expressions;
}

bool groups_by_construct(const Expression& node) {
  const auto* items = group_by_items(node);
  return items && std::ranges::any_of(*items, [](const ExprPtr& e) { return e && is_grouping_construct(*e); });
}

bool is_plain_grouping_element(const ExprPtr& e) {
  const Expression* inner = e ? without_parens(e.get()) : nullptr;
  return inner && inner->kind() != Kind::Tuple && !is_grouping_construct(*inner);
}

bool is_output_name(const Select& select, const Identifier& name) {
  return std::ranges::any_of(select.expressions, [&](const ExprPtr& e) {
    const Identifier* output = e->kind() == Kind::Alias    ? &e->as<Alias>().alias
                               : e->kind() == Kind::Column ? &e->as<Column>().name
                                                           : nullptr;
    return output && ascii_iequals(output->name, name.name);
  });
}

// Every column an ORDER BY key reads is an output column, so that an outer query can sort.
bool orders_by_output_names(const Select& select) {
  if (!select.order_by) return true;
  return std::ranges::all_of(select.order_by->expressions, [&](const Ordered& key) {
    return !key.this_ || !traversal::any_node(*key.this_, [&](const Expression& n) {
      return n.kind() == Kind::Column && (n.as<Column>().table || !is_output_name(select, n.as<Column>().name));
    });
  });
}

// MySQL rolls up every grouping column (GROUP BY a, b WITH ROLLUP): a lone ROLLUP of plain
// columns is written so (sorted outside, as MySQL sorts no rolled-up query), and a WITH
// ROLLUP read from MySQL stays; nothing else is.
bool mysql_unwritable_grouping(const Expression& node) {
  if (!groups_by_construct(node)) return false;
  const auto& items = *group_by_items(node);
  if (items.size() == 1 && is_function_named(*items[0], "ROLLUP"))
    return !std::ranges::all_of(items[0]->as<Function>().args, is_plain_grouping_element) ||
           !orders_by_output_names(node.as<Select>());
  return !std::ranges::all_of(items, [](const ExprPtr& e) {
    return e && (!is_grouping_construct(*e) || (e->kind() == Kind::Rollup && e->as<Rollup>().expressions.empty()));
  });
}

bool grouping_function(const Expression& node) {
  return node.kind() == Kind::Grouping || node.kind() == Kind::GroupingId ||
         is_function_named_any(node, {"GROUPING", "GROUPING_ID"});
}

bool series_call(const Expression& node) {
  if (node.kind() == Kind::GenerateSeries || node.kind() == Kind::ExplodingGenerateSeries) return true;
  return is_function_named_any(node, {"SEQUENCE", "GENERATE_SERIES", "GENERATE_ARRAY", "ARRAY_GENERATE_RANGE"});
}

bool nextval_call(const Expression& node) { return is_function_named(node, "NEXTVAL"); }

// The three-argument form is PostgreSQL's AT TIME ZONE pair, MySQL's and Exasol's CONVERT_TZ
// and Trino's AT_TIMEZONE of WITH_TIMEZONE.
bool convert_timezone(const Expression& node) { return is_function_named(node, "CONVERT_TIMEZONE"); }
bool two_argument_convert_timezone(const Expression& node) {
  return convert_timezone(node) && node.as<Function>().args.size() == 2;
}

// A DISTINCT deviation or variance: MySQL's (STD among them) take no DISTINCT, nor do Oracle's
// _POP and _SAMP forms (its STDDEV and VARIANCE do).
bool distinct_deviation_or_variance(const Expression& node) {
  if (!deviation_or_variance(node)) return false;
  if (const auto* agg = node.try_as<AggFunc>()) return agg->distinct;
  return node.kind() == Kind::Function && node.as<Function>().distinct;
}
bool distinct_population_or_sample_statistic(const Expression& node) {
  constexpr KindSet kForms{Kind::StddevPop, Kind::StddevSamp, Kind::VarPop, Kind::VarSamp};
  return kForms.contains(node.kind()) && distinct_deviation_or_variance(node);
}

// GROUP_CONCAT, STRING_AGG or LISTAGG in a window: MySQL's and T-SQL's are no window functions.
bool windowed_string_aggregation(const Expression& node) {
  if (node.kind() != Kind::WindowFunction) return false;
  const Expression* call = node.as<WindowFunction>().this_.get();
  if (call && call->kind() == Kind::WithinGroup) call = call->as<WithinGroup>().this_.get();
  constexpr KindSet kStringAggregations{Kind::GroupConcat, Kind::StringAgg, Kind::ListAgg};
  return call && (kStringAggregations.contains(call->kind()) ||
                  is_function_named_any(*call, {"GROUP_CONCAT", "STRING_AGG", "LISTAGG"}));
}

// COUNT(DISTINCT a, b): SQLite's and T-SQL's COUNT takes one value, and neither compares rows.
bool distinct_count_of_several(const Expression& node) {
  if (node.kind() != Kind::Count || !node.as<CountFunc>().distinct || !node.as<CountFunc>().this_) return false;
  const Expression* counted = without_parens(node.as<CountFunc>().this_.get());
  return counted && counted->kind() == Kind::Tuple;
}

// IGNORE NULLS of LAG, LEAD, FIRST_VALUE, LAST_VALUE or NTH_VALUE in a window.
bool window_value_ignoring_nulls(const Expression& node) {
  if (node.kind() != Kind::WindowFunction) return false;
  const std::optional<bool>* treatment = window_null_treatment(node.as<WindowFunction>().this_.get());
  return treatment && *treatment == true;
}

const WindowFrame* window_frame(const Expression& node) {
  if (node.kind() != Kind::WindowFunction) return nullptr;
  const auto& frame = node.as<WindowFunction>().over.frame;
  return frame ? &*frame : nullptr;
}

bool groups_frame(const Expression& node) {
  const WindowFrame* frame = window_frame(node);
  return frame && frame->kind == WindowFrameKind::Groups;
}

// EXCLUDE NO OTHERS is the frame's default, which every target reads without the clause.
bool frame_exclusion(const Expression& node) {
  const WindowFrame* frame = window_frame(node);
  return frame && frame->exclude && *frame->exclude != WindowFrameExclude::NoOthers;
}

const Expression* bound_offset(const WindowFrameBound& bound) {
  if (const auto* before = std::get_if<WindowFrameBound::Preceding>(&bound.v)) return before->value.get();
  if (const auto* after = std::get_if<WindowFrameBound::Following>(&bound.v)) return after->value.get();
  return nullptr;
}

bool is_interval_offset(const Expression* offset) { return offset && offset->kind() == Kind::Interval; }

// SQLite's dates are texts or numbers: a RANGE offset there is a number, never a span of time.
bool interval_range_offset(const Expression& node) {
  const WindowFrame* frame = window_frame(node);
  return frame && frame->kind == WindowFrameKind::Range &&
         (is_interval_offset(bound_offset(frame->start)) || (frame->end && is_interval_offset(bound_offset(*frame->end))));
}

template <class SetOperation>
bool pairs_by_name(const Expression& node) {
  const auto& operation = node.as<SetOperation>();
  return operation.by_name || operation.corresponding;
}

// A set operation pairing its inputs' columns by name, not by place.
bool pairs_columns_by_name(const Expression& node) {
  switch (node.kind()) {
    case Kind::Union: return pairs_by_name<Union>(node);
    case Kind::Intersect: return pairs_by_name<Intersect>(node);
    case Kind::Except: return pairs_by_name<Except>(node);
    default: return false;
  }
}

// PostgreSQL orders a DISTINCT aggregate only by its argument: a key that is another value
// (MySQL's GROUP_CONCAT(DISTINCT k ORDER BY k DESC), its k joined as a text) has no place.
bool distinct_ordered_by_another_value(const Expression& node) {
  if (node.kind() != Kind::StringAgg) return false;
  const auto& s = node.as<StringAggFunc>();
  return s.distinct && s.this_ && s.order_by &&
         std::ranges::any_of(*s.order_by, [&](const Ordered& key) { return key.this_ && !(*key.this_ == *s.this_); });
}

// Each row names the kinds of node its test can hold for: the rest of a tree's nodes pass by one
// set lookup instead of every row's test.
struct PendingRefusal {
  DialectSet targets;
  KindSet kinds;
  bool (*matches)(const Expression& node);
  std::string_view feature;
};

constexpr PendingRefusal kPendingRefusals[] = {
    {{D::SQLite, D::TSQL, D::Fabric}, {Kind::Add, Kind::Sub}, interval_arithmetic,
     "date and time arithmetic with INTERVAL values"},
};

struct MissingFunction {
  DialectSet targets;
  KindSet kinds;
  bool (*matches)(const Expression& node);
  std::string_view feature;
  // Noted from the target's own dialect too: its reader takes the form, its engine does not.
  bool from_its_own_dialect = false;
};

constexpr KindSet kDeviationKinds{Kind::Stddev, Kind::StddevPop, Kind::StddevSamp, Kind::Variance,
                                  Kind::VarPop, Kind::VarSamp, Kind::Function};
constexpr MissingFunction kMissingFunctions[] = {
    {{D::SQLite}, {Kind::RegexpReplace, Kind::Function}, regexp_replace, "REGEXP_REPLACE"},
    {{D::SQLite}, kDeviationKinds, deviation_or_variance, "the STDDEV and VARIANCE family"},
    {{D::MySQL}, kDeviationKinds, distinct_deviation_or_variance, "DISTINCT in the STDDEV and VARIANCE family"},
    {{D::Oracle}, kDeviationKinds, distinct_population_or_sample_statistic,
     "DISTINCT in STDDEV_POP, STDDEV_SAMP, VAR_POP and VAR_SAMP"},
    {{D::MySQL, D::TSQL, D::Fabric}, {Kind::WindowFunction}, windowed_string_aggregation,
     "a string aggregation in a window"},
    {{D::SQLite}, {Kind::Select}, groups_by_construct, "GROUP BY ROLLUP, CUBE and GROUPING SETS"},
    {{D::MySQL}, {Kind::Select}, mysql_unwritable_grouping, "GROUP BY CUBE, GROUPING SETS and ROLLUP beside other grouping items"},
    {{D::MySQL, D::SQLite}, {Kind::Grouping, Kind::GroupingId, Kind::Function}, grouping_function, "GROUPING"},
    // MySQL and SQLite have no sequences (MariaDB's NEXTVAL takes a name, not a text).
    {{D::MySQL, D::SQLite}, {Kind::Function}, nextval_call, "nextval of a sequence"},
    {collections::kTargetsWithoutSeries, {Kind::GenerateSeries, Kind::ExplodingGenerateSeries, Kind::Function}, series_call,
     "a series of values"},
    {{D::BigQuery, D::Snowflake, D::Trino, D::Presto}, {Kind::Select}, collections::has_unexpanded_projection_unnest,
     "UNNEST in a projection beside another UNNEST or inside a call"},
    {{D::PostgreSQL, D::MySQL, D::Exasol, D::Trino, D::Presto, D::Athena, D::Dune}, {Kind::Function},
     two_argument_convert_timezone, "CONVERT_TIMEZONE with two arguments"},
    {{D::SQLite, D::TSQL, D::Fabric, D::BigQuery, D::ClickHouse, D::Oracle, D::Hive, D::Vertica}, {Kind::Function},
     convert_timezone, "CONVERT_TIMEZONE"},
    {{D::SQLite, D::TSQL, D::Fabric}, {Kind::Count}, distinct_count_of_several, "COUNT(DISTINCT ...) of several values"},
    {{D::SQLite, D::MySQL}, {Kind::PercentileCont, Kind::PercentileDisc, Kind::Function, Kind::AggregateFunction},
     is_percentile_cont_or_disc, "PERCENTILE_CONT and PERCENTILE_DISC"},
    {{D::PostgreSQL, D::MySQL, D::SQLite}, {Kind::WindowFunction}, window_value_ignoring_nulls,
     "IGNORE NULLS in LAG, LEAD, FIRST_VALUE, LAST_VALUE and NTH_VALUE", true},
    {kWithoutGroupsFrames, {Kind::WindowFunction}, groups_frame, "a GROUPS window frame"},
    {kWithoutFrameExclusion, {Kind::WindowFunction}, frame_exclusion, "EXCLUDE in a window frame"},
    {{D::PostgreSQL}, {Kind::StringAgg}, distinct_ordered_by_another_value,
     "DISTINCT in a string aggregation ordered by another value"},
    {{D::SQLite}, {Kind::WindowFunction}, interval_range_offset, "a RANGE window frame with an INTERVAL offset"},
    {{D::PostgreSQL, D::MySQL, D::SQLite, D::TSQL, D::Fabric, D::Oracle, D::Trino, D::Presto, D::Athena, D::Redshift,
      D::ClickHouse, D::Hive},
     {Kind::Union, Kind::Intersect, Kind::Except}, pairs_columns_by_name, "a set operation pairing columns by name"},
    {{D::MySQL}, {Kind::Select}, transforms::full_join_beyond_emulation,
     "FULL OUTER JOIN in a grouped, aggregating or windowed query, or beside another", true},
    {{D::MySQL}, {Kind::Select}, transforms::full_join_without_condition,
     "NATURAL FULL JOIN, or FULL JOIN USING beside more than one named item or under a star", true},
    {{D::MySQL}, {Kind::Select}, transforms::full_join_order_beyond_union,
     "FULL OUTER JOIN under a star or DISTINCT, ordered by a value no output column has alone or cut by FETCH", true},
};

// By target, the kinds some row may act on: every node of a statement comes here, and most
// are of no such kind.
template <class Rows, class KindsOf>
constexpr std::array<KindSet, kDialectCount> kinds_by_target(const Rows& rows, KindsOf&& kinds_of) {
  std::array<KindSet, kDialectCount> kinds{};
  for (const auto& row : rows)
    for (std::size_t d = 0; d < kDialectCount; ++d)
      if (row.targets.contains(static_cast<D>(d))) kinds[d].add(kinds_of(row));
  return kinds;
}
constexpr auto kRefusedKinds = kinds_by_target(kPendingRefusals, [](const PendingRefusal& row) { return row.kinds; });
constexpr auto kMissingKinds = kinds_by_target(kMissingFunctions, [](const MissingFunction& row) { return row.kinds; });

}  // namespace

KindSet pending_refusal_kinds(DialectType target) {
  KindSet kinds = kRefusedKinds[static_cast<std::size_t>(target)];
  kinds.add(kMissingKinds[static_cast<std::size_t>(target)]);
  return kinds;
}

Result<void> refuse_pending_construct(const Expression& node, const NormalizationContext& context) {
  const auto target = static_cast<std::size_t>(context.target);
  if (kRefusedKinds[target].contains(node.kind()))
    for (const PendingRefusal& row : kPendingRefusals)
      if (row.targets.contains(context.target) && row.matches(node))
        return std::unexpected(SqlError::unsupported(std::string(row.feature), dialect_name_string(context.target)));
  // Written as they are these fail on the target: refused when strict, noted at warn.
  if (!kMissingKinds[target].contains(node.kind())) return {};
  const bool own_dialect = context.source == context.target;
  for (const MissingFunction& row : kMissingFunctions)
    if (row.targets.contains(context.target) && (!own_dialect || row.from_its_own_dialect) && row.matches(node))
      return note_unkept(context, row.feature);
  return {};
}

}  // namespace trelvane::normalization
