#include "transpile/clickhouse_empty_aggregates.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/kind_set.h"
#include "core/node_shapes.h"
#include "core/node_builders.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"
#include "normalization/aggregates/arg_extremes.h"
#include "normalization/integer_text.h"
#include "parser/functions/function_registry.h"
#include "traversal/children.h"
#include "traversal/rewrite_walk.h"
#include "traversal/scratch_vector.h"
#include "traversal/walks.h"
#include "transpile/semantics_checks.h"

namespace trelvane::transpile {
namespace {

using namespace ast;

constexpr std::string_view kNullForEmpty = "aggregate_functions_null_for_empty";

// Every query level: its list and its HAVING, and whether it has a GROUP BY. The levels come
// from the tree's census, each before the levels nested in it; levels apart from each other
// change nothing of one another.
template <class Visit>
void visit_levels(Expression& statement, Visit&& visit) {
  traversal::ScratchVector<Expression*> scratch;
  std::vector<Expression*>& selects = *scratch;
  traversal::any_node_of(statement, KindSet{Kind::Select}, [&](const Expression& node) {
    selects.push_back(const_cast<Expression*>(&node));
    return false;
  });
  for (Expression* node : selects) {
    auto& select = node->as<Select>();
    const bool grouped = static_cast<bool>(select.group_by);
    auto at_level = [&](ExprPtr& e) { return visit(e, grouped); };
    for (ExprPtr& e : select.expressions) traversal::visit_query_level(e, at_level);
    if (select.having) traversal::visit_query_level(select.having->this_, at_level);
  }
}

// Every window call of the statement, by its place; a call that `visit` replaces is not entered.
template <class Visit>
void visit_windows(Expression& statement, Visit&& visit) {
  std::vector<ExprPtr*> stack;
  traversal::for_each_child(statement, [&](ExprPtr& child) { stack.push_back(&child); });
  while (!stack.empty()) {
    ExprPtr* slot = stack.back();
    stack.pop_back();
    if (!*slot || ((*slot)->kind() == Kind::WindowFunction && visit(*slot))) continue;
    traversal::for_each_child(**slot, [&](ExprPtr& child) { stack.push_back(&child); });
  }
}

// A frame that starts after its own row, ends before it or leaves it out may hold no row.
bool frame_may_be_empty(const WindowFunction& window) {
  if (!window.over.frame) return false;
  using B = WindowFrameBound;
  const WindowFrame& frame = *window.over.frame;
  const auto& start = frame.start.v;
  const bool starts_after = std::holds_alternative<B::Following>(start) ||
                            std::holds_alternative<B::BareFollowing>(start) ||
                            std::holds_alternative<B::UnboundedFollowing>(start);
  bool ends_before = false;
  if (frame.end) {
    const auto& end = frame.end->v;
    ends_before = std::holds_alternative<B::Preceding>(end) || std::holds_alternative<B::BarePreceding>(end) ||
                  std::holds_alternative<B::UnboundedPreceding>(end);
  }
  const bool leaves_row_out =
      frame.exclude == WindowFrameExclude::CurrentRow || frame.exclude == WindowFrameExclude::Group;
  return starts_after || ends_before || leaves_row_out;
}

// ClickHouse's aggregates whose -OrNull form gives NULL where no value is read, as the others'.
struct OrNullForm {
  Kind kind;
  std::string_view name;
};
constexpr OrNullForm kOrNullForms[] = {{Kind::Sum, "sumOrNull"},           {Kind::Avg, "avgOrNull"},
                                       {Kind::Min, "minOrNull"},           {Kind::Max, "maxOrNull"},
                                       {Kind::AnyValue, "anyOrNull"},      {Kind::StddevPop, "stddevPopOrNull"},
                                       {Kind::VarPop, "varPopOrNull"}};

enum class Outcome : std::uint8_t { NotAnAggregate, Kept, Rewritten };

bool has_other_modifiers(const AggFunc& agg) {
  return !agg.this_ || !agg.order_by.empty() || agg.ignore_nulls || agg.having_max || agg.limit;
}

// The value at the largest or smallest key that skips NULL values as argMax does: argMaxOrNull.
// One that keeps them is a tuple's, whose -OrNull form would be a Nullable tuple, no type.
bool arg_extreme_or_null(Expression& node, DialectType source) {
  if (node.kind() != Kind::AggregateFunction) return false;
  auto& call = node.as<AggregateFunction>();
  const auto extreme = normalization::aggregates::arg_extreme_of(call.name, source);
  if (!extreme || extreme->keeps_null_values || call.args.size() != 2 || call.distinct) return false;
  call.name = extreme->max ? "argMaxOrNull" : "argMinOrNull";
  return true;
}

// sumOrNull(x), with the DISTINCT and FILTER the -Distinct and -If combinators take.
Outcome as_or_null(ExprPtr& node, DialectType source) {
  if (arg_extreme_or_null(*node, source)) return Outcome::Rewritten;
  for (const OrNullForm& form : kOrNullForms) {
    if (form.kind != node->kind()) continue;
    // T-SQL's AVG keeps its form, whose note of its integer quotient reads the node.
    if (form.kind == Kind::Avg && kTsqlFamily.contains(source)) return Outcome::Kept;
    auto& agg = node->as<AggFunc>();
    if (has_other_modifiers(agg)) return Outcome::Kept;
    // An aggregate call, which later steps (SQLite's bare columns) still read as an aggregate.
    AggregateFunction call;
    call.name = std::string(form.name);
    call.args.push_back(std::move(agg.this_));
    call.distinct = agg.distinct;
    call.filter = std::move(agg.filter);
    node = make_node(Kind::AggregateFunction, std::move(call));
    return Outcome::Rewritten;
  }
  return Outcome::NotAnAggregate;
}

// ClickHouse's sample statistics of one value are nan (inf before), the others' NULL; their
// value is taken where two or more values are read. STDDEV and VARIANCE are the sample ones
// where these sources read them so; T-SQL names them STDEV and VAR.
constexpr KindSet kSampleStatistics{Kind::StddevSamp, Kind::VarSamp, Kind::Stddev, Kind::Variance};
constexpr KindSet kSampleByName{Kind::Stddev, Kind::Variance};
constexpr DialectSet kSampleStddevSources{
    DialectType::Generic, DialectType::PostgreSQL, DialectType::CockroachDB, DialectType::Redshift,
    DialectType::DuckDB,  DialectType::Snowflake,  DialectType::BigQuery,    DialectType::Trino,
    DialectType::Presto,  DialectType::Athena,     DialectType::Spark,       DialectType::Databricks};

// The values an aggregate reads (its argument, DISTINCT and FILTER), and how many more than it
// needs for the others' value: a string aggregation of no value is NULL, ClickHouse's ''.
struct CountedValues {
  const Expression* value = nullptr;
  bool distinct = false;
  const Expression* filter = nullptr;
  std::int64_t more_than = 1;
};

// The three string aggregations' records, each with its value, DISTINCT and FILTER.
template <class Record>
std::optional<CountedValues> string_aggregation_values(const Expression& node) {
  const auto* agg = payload_if<Record>(node);
  if (!agg || !agg->this_) return std::nullopt;
  return CountedValues{agg->this_.get(), agg->distinct, agg->filter.get(), 0};
}

std::optional<CountedValues> counted_values(const Expression& node, DialectType source) {
  switch (node.kind()) {
    case Kind::StringAgg: return string_aggregation_values<StringAggFunc>(node);
    case Kind::GroupConcat: return string_aggregation_values<GroupConcatFunc>(node);
    case Kind::ListAgg: return string_aggregation_values<ListAggFunc>(node);
    default: break;
  }
  if (kSampleStatistics.contains(node.kind())) {
    if (kSampleByName.contains(node.kind()) && !kSampleStddevSources.contains(source)) return std::nullopt;
    const auto& agg = node.as<AggFunc>();
    if (has_other_modifiers(agg)) return std::nullopt;
    return CountedValues{agg.this_.get(), agg.distinct, agg.filter.get()};
  }
  if (node.kind() != Kind::Function || !kTsqlFamily.contains(source)) return std::nullopt;
  const auto& call = node.as<Function>();
  if (call.args.size() != 1 || call.quoted || !name_in(call.name, {"STDEV", "VAR"})) return std::nullopt;
  return CountedValues{call.args.front().get(), call.distinct, nullptr};
}

ExprPtr count_of_values(const CountedValues& values) {
  CountFunc count;
  count.this_ = copy_node(*values.value);
  count.distinct = values.distinct;
  if (values.filter) count.filter = copy_node(*values.filter);
  return make_node(Kind::Count, std::move(count));
}

ExprPtr when_more_than(ExprPtr count, std::int64_t n, ExprPtr value) {
  CaseBranches branches;
  branches.emplace_back(make_binary(Kind::Gt, std::move(count), make_number_literal(n)), std::move(value));
  return make_case(std::move(branches), nullptr);
}

// The aggregate a window or a WITHIN GROUP holds (a window's WITHIN GROUP too), or the node itself.
const Expression* held_call(const Expression& node) {
  const Expression* held = &node;
  if (held->kind() == Kind::WindowFunction) held = held->as<WindowFunction>().this_.get();
  if (held && held->kind() == Kind::WithinGroup) held = held->as<WithinGroup>().this_.get();
  return held;
}

// CASE WHEN COUNT(x) > 1 THEN VAR_SAMP(x) END around the aggregate and what holds it, the COUNT
// reading what the aggregate reads; a window's COUNT is over the same window.
bool taken_where_counted(ExprPtr& node, DialectType source) {
  const bool window = node->kind() == Kind::WindowFunction;
  const Expression* call = held_call(*node);
  const auto values = call ? counted_values(*call, source) : std::nullopt;
  if (!values) return false;
  ExprPtr count = count_of_values(*values);
  if (window) {
    ExprPtr counted = copy_node(*node);
    counted->as<WindowFunction>().this_ = std::move(count);
    count = std::move(counted);
  }
  node = when_more_than(std::move(count), values->more_than, std::move(node));
  return true;
}

// ClickHouse's own aggregates read as plain calls.
bool clickhouse_aggregate_call(const Expression& node) {
  if (node.kind() != Kind::Function) return false;
  const std::string_view name = node.as<Function>().name;
  return parser::is_aggregate_function_name(name, parser::NameCase::AnyAscii) ||
         name_in(name, {"any", "anyLast", "anyHeavy", "argMin", "argMax", "groupArray", "groupUniqArray", "sumIf",
                        "avgIf", "minIf", "maxIf", "anyIf", "groupBitAnd", "groupBitOr", "groupBitXor", "quantile",
                        "quantileExact", "median", "medianExact", "sumWithOverflow", "sumKahan"});
}

// Counts give 0 everywhere; the -OrNull forms give NULL; ClickHouse's collections and the Hive
// family's give [] whatever the column, which their translations keep.
bool counts_or_gives_null(std::string_view name) {
  const std::string lower = ascii_lowercase(name);
  return lower.starts_with("count") || lower.starts_with("uniq") || lower.starts_with("approx_") ||
         lower.ends_with("ornull") ||
         name_in(lower, {"groupArray", "groupUniqArray", "COLLECT_LIST", "COLLECT_SET"});
}

bool gives_value_over_no_rows(const Expression& node) {
  // MEDIAN reaches ClickHouse as its exact -OrNull form.
  constexpr KindSet kCountsOrNull{Kind::Count,    Kind::CountIf,    Kind::ApproxDistinct, Kind::ApproxCountDistinct,
                                  Kind::Grouping, Kind::GroupingId, Kind::Median};
  if (node.kind() == Kind::AggregateFunction) return !counts_or_gives_null(node.as<AggregateFunction>().name);
  if (kAggregateKinds.contains(node.kind())) return !kCountsOrNull.contains(node.kind());
  return clickhouse_aggregate_call(node) && !counts_or_gives_null(node.as<Function>().name);
}

// The -If combinator's condition filters the rows as a FILTER does (sumIf(x, c)).
bool if_combinator(std::string_view name) { return name_in(name, {"sumIf", "avgIf", "minIf", "maxIf", "anyIf"}); }

bool filtered(const Expression& node) {
  if (node.kind() == Kind::Function) return if_combinator(node.as<Function>().name);
  if (node.kind() == Kind::AggregateFunction)
    return node.as<AggregateFunction>().filter || if_combinator(node.as<AggregateFunction>().name);
  if (const auto* agg = payload_if<AggFunc>(node)) return static_cast<bool>(agg->filter);
  return false;
}

constexpr std::string_view kIntoClickHouseNote =
    "an aggregate over no rows, which ClickHouse gives as 0, nan or a default for a column that is not Nullable";

// From ClickHouse, the same statistics by the nodes and names they are read as.
bool sample_statistic_of_clickhouse(const Expression& node) {
  constexpr KindSet kKinds{Kind::StddevSamp, Kind::VarSamp, Kind::Stddev, Kind::Variance, Kind::CovarSamp, Kind::Corr};
  return kKinds.contains(node.kind()) ||
         is_call_named_any(node, {"stddevSamp", "varSamp", "covarSamp", "corr", "stddevSampStable", "varSampStable",
                                  "covarSampStable", "corrStable", "COVAR_SAMP"});
}

// What no form of ClickHouse keeps: its CORR and COVAR_SAMP of fewer than two values are nan
// (CORR of a constant too).
void note_values_clickhouse_cannot_keep(const Expression& statement) {
  // Read as their nodes, or as plain or aggregate calls of their names.
  constexpr KindSet kKinds{Kind::Corr, Kind::CovarSamp, Kind::Function, Kind::AggregateFunction};
  const bool statistic = traversal::any_node_of(statement, kKinds, [](const Expression& node) {
    return node.kind() == Kind::Corr || node.kind() == Kind::CovarSamp || is_call_named_any(node, {"CORR", "COVAR_SAMP"});
  });
  if (statistic) dialects::note_unsupported("CORR or COVAR_SAMP of fewer than two values, which ClickHouse gives as nan");
}

// A literal index within a constructor of literal length is never past its end.
bool within_constructor(const Subscript& s) {
  const Expression* array = s.this_.get();
  while (array && array->kind() == Kind::Paren) array = array->as<Paren>().this_.get();
  const auto text = s.index ? number_literal_text(*s.index) : std::nullopt;
  const auto index = text ? normalization::signed_integer_text(*text) : std::nullopt;
  if (!array || !index || *index < 1) return false;
  const std::vector<ExprPtr>* elements = array->kind() == Kind::ArrayFunc ? &array->as<ArrayConstructor>().expressions
                                         : array->kind() == Kind::Array   ? &array->as<Array>().expressions
                                                                          : nullptr;
  return elements && static_cast<std::uint64_t>(*index) <= elements->size();
}

// The kinds the levels' visit acts on: the aggregates, the calls ClickHouse's read as, and what
// holds an aggregate; any other node is only passed through.
constexpr KindSet kLevelKinds = [] {
  KindSet kinds = kAggregateKinds;
  kinds.add(KindSet{Kind::Function, Kind::WindowFunction, Kind::WithinGroup});
  return kinds;
}();

}  // namespace

void note_clickhouse_subscripts_past_the_end(const Expression& statement) {
  const bool past_the_end = traversal::any_node_of(statement, KindSet{Kind::Subscript}, [](const Expression& node) {
    return !within_constructor(node.as<Subscript>());
  });
  if (past_the_end)
    dialects::note_unsupported("a subscript past the end of a ClickHouse array or a key its map lacks (the type's "
                               "default, where the others give NULL)");
}

void clickhouse_scalar_aggregates_or_null(Expression& statement, DialectType source) {
  note_values_clickhouse_cannot_keep(statement);
  if (has_clickhouse_setting(statement, kNullForEmpty) || !traversal::tree_may_hold(statement, kLevelKinds)) return;
  // Told before the levels change the tree: what they build holds a window only where the
  // statement held one already.
  const bool windowed = traversal::tree_may_hold(statement, KindSet{Kind::WindowFunction});
  bool gives_value = false;
  // A group is never empty, but what its FILTER lets through may be.
  visit_levels(statement, [&](ExprPtr& node, bool grouped) {
    if (!kLevelKinds.contains(node->kind())) return false;
    if (taken_where_counted(node, source)) return true;
    Outcome outcome = Outcome::NotAnAggregate;
    if (!grouped || filtered(*node)) outcome = as_or_null(node, source);
    if (outcome == Outcome::Rewritten) return true;
    const bool may_read_none = !grouped || filtered(*node);
    gives_value = gives_value || (may_read_none && gives_value_over_no_rows(*node));
    return outcome == Outcome::Kept;
  });
  // A frame that ends before its own row may hold none.
  if (windowed) visit_windows(statement, [&](ExprPtr& window) {
    if (taken_where_counted(window, source)) return true;
    ExprPtr& call = window->as<WindowFunction>().this_;
    if (!call) return false;
    const Outcome outcome = as_or_null(call, source);
    if (outcome != Outcome::Rewritten && (frame_may_be_empty(window->as<WindowFunction>()) || filtered(*call)))
      gives_value = gives_value || gives_value_over_no_rows(*call);
    return false;
  });
  if (gives_value) dialects::note_unsupported(kIntoClickHouseNote);
}

namespace {

// ClickHouse reads sum() and the like as calls of no arguments (the parameters of sum()(x)),
// which every other reader refuses.
bool aggregate_of_no_arguments(const Expression& node) {
  if (node.kind() != Kind::Function) return false;
  const auto& call = node.as<Function>();
  if (!call.args.empty() || call.quoted || !call.qualified_name.empty()) return false;
  const parser::CanonicalFunctionSpec* spec = parser::canonical_function_spec(ascii_uppercase(call.name));
  return spec && spec->kind == parser::TypedParseKind::Aggregate && spec->family == parser::TypedFunctionFamily::Aggregate;
}

}  // namespace

void note_clickhouse_aggregates_over_no_rows(const Expression& statement) {
  if (traversal::any_node(statement, aggregate_of_no_arguments))
    dialects::note_unsupported("a ClickHouse aggregate call of no arguments");
  bool sample_statistic = false;
  traversal::PreOrderWalk walk(statement);
  while (const Expression* node = walk.next()) sample_statistic = sample_statistic || sample_statistic_of_clickhouse(*node);
  if (sample_statistic)
    dialects::note_unsupported("ClickHouse's sample variance, deviation or correlation of one value (nan, where the "
                               "others give NULL)");
  if (has_clickhouse_setting(statement, kNullForEmpty)) return;
  bool gives = false;
  // Nothing is changed: the walks only read.
  auto& tree = const_cast<Expression&>(statement);
  visit_levels(tree, [&](ExprPtr& node, bool grouped) {
    gives = gives || ((!grouped || filtered(*node)) && gives_value_over_no_rows(*node));
    return gives;
  });
  visit_windows(tree, [&](ExprPtr& window) {
    const auto& w = window->as<WindowFunction>();
    gives = gives || (w.this_ && (frame_may_be_empty(w) || filtered(*w.this_)) && gives_value_over_no_rows(*w.this_));
    return gives;
  });
  if (gives)
    dialects::note_unsupported(
        "a ClickHouse aggregate over no rows (0, nan or a default for a column that is not Nullable)");
}

}  // namespace trelvane::transpile
