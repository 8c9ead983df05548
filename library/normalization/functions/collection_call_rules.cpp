// Array, list, map and struct calls whose names, argument orders or semantics differ between
// dialects: sizes, integer ranges, sorting, slicing, membership and overlap, filters and
// folds, joins of elements, and maps built from key and value lists.
#include <variant>

#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_rules.h"
#include "traversal/rewrite_walk.h"
#include "traversal/transform.h"
#include "normalization/aggregates/aggregate_rules.h"
#include "normalization/collections/collection_rules.h"
#include "normalization/functions/builders.h"
#include "normalization/functions/call_rules.h"
#include "normalization/types/float_casts.h"

namespace trelvane::normalization::functions {
namespace {

using namespace ast;


// ---- MAP ---------------------------------------------------------------------------------

// The Presto family's and DuckDB's MAP(keys, values) pair two lists; the others' MAP(k, v) is
// one entry.
bool keys_and_values(const Call& c) { return c.n() == 2 && (kPrestoFamily.contains(c.source()) || c.source() == D::DuckDB); }
bool alternating_pairs(const Call& c) {
  constexpr DialectSet kSources{D::Hive, D::Spark, D::ClickHouse, D::Databricks, D::StarRocks};
  return c.n() >= 2 && c.n() % 2 == 0 && kSources.contains(c.source());
}
bool empty_hive_map(const Call& c) { return c.n() == 0 && kHive.contains(c.source()); }

// MAP(ARRAY[k1, k2], ARRAY[v1, v2]) as NAME(k1, v1, k2, v2) when both arrays are written out
// with as many keys as values; `of_lists`(keys, values) otherwise.
Result<ExprPtr> interleaved_map(Call& c, std::string name, std::string of_lists = "MAP") {
  const auto* keys = array_elements(c.arg(1));
  const auto* values = array_elements(c.arg(2));
  if (!keys || !values || keys->size() != values->size()) return fn(std::move(of_lists), c.take(1), c.take(2));
  std::vector<ExprPtr> pairs;
  for (std::size_t i = 0; i < keys->size(); ++i) {
    pairs.push_back(copy_node(*(*keys)[i]));
    pairs.push_back(copy_node(*(*values)[i]));
  }
  return fn_list(std::move(name), std::move(pairs));
}
Result<ExprPtr> arrays_to_object(Call& c) { return interleaved_map(c, "OBJECT_CONSTRUCT"); }
Result<ExprPtr> arrays_to_hive_map(Call& c) { return interleaved_map(c, "MAP"); }
Result<ExprPtr> arrays_to_clickhouse_map(Call& c) { return interleaved_map(c, "map", "mapFromArrays"); }

// MAP(k1, v1, k2, v2) as MAP([k1, k2], [v1, v2]).
Result<ExprPtr> pairs_to_key_and_value_arrays(Call& c) {
  std::vector<ExprPtr> keys, values;
  std::vector<ExprPtr> args = c.take_all();
  for (std::size_t i = 0; i < args.size(); ++i) (i % 2 == 0 ? keys : values).push_back(std::move(args[i]));
  return fn("MAP", array_of(std::move(keys)), array_of(std::move(values)));
}
Result<ExprPtr> empty_key_and_value_arrays(Call&) { return fn("MAP", array_of({}), array_of({})); }

// ---- ClickHouse's has and indexOf --------------------------------------------------------

// ClickHouse's has(a, x) and indexOf(a, x) find a NULL x among NULL elements and give FALSE or
// 0 where x is missing, as the position DuckDB's and PostgreSQL's ARRAY_POSITION find (NULL
// where missing).
bool clickhouse_pair(const Call& c) { return c.n() == 2 && c.source() == D::ClickHouse; }
bool duckdb_pair(const Call& c) { return c.n() == 2 && c.source() == D::DuckDB; }
Result<ExprPtr> duckdb_membership(Call& c) {
  return collections::duckdb_membership_for_target(c.take(1), c.take(2), c.target());
}
Result<ExprPtr> duckdb_position(Call& c) { return collections::duckdb_position_for_target(c.take(1), c.take(2)); }
Result<ExprPtr> clickhouse_has_by_position(Call& c) {
  return make_not(is_null(fn("ARRAY_POSITION", c.take(1), c.take(2))));
}
Result<ExprPtr> clickhouse_index_by_position(Call& c) {
  VarArgFunc found_or_zero;
  found_or_zero.expressions.push_back(fn("ARRAY_POSITION", c.take(1), c.take(2)));
  found_or_zero.expressions.push_back(num(0));
  return make_node(Kind::Coalesce, std::move(found_or_zero));
}

// ---- SIZE, ARRAY_LENGTH, CARDINALITY -----------------------------------------------------

bool no_arguments(const Call& c) { return c.n() == 0; }
bool at_least_one(const Call& c) { return c.n() >= 1; }
bool duckdb_to_duckdb(const Call& c) { return c.source() == D::DuckDB && c.target() == D::DuckDB; }
Result<ExprPtr> named_by_key(Call& c) { return fn(std::string(c.key)); }
// PostgreSQL's one-argument ARRAY_LENGTH does not exist, and ARRAY_LENGTH(a, 1) is NULL for
// an empty array where the sources count 0: CARDINALITY counts the elements.
Result<ExprPtr> postgres_array_length(Call& c) {
  if (c.n() == 1) return fn("CARDINALITY", c.take(1));
  return fn_list("ARRAY_LENGTH", c.take_all());
}

// ---- RANGE(start, stop[, step]): the integers from start up to, not including, stop ------

// The step's direction: +1 without a step or with a positive integer literal, -1 with a
// negative one; none for a step of unknown sign or 0.
std::optional<int> step_direction(const Call& c) {
  if (c.n() < 3) return 1;
  auto step = integer_value(c.arg(3));
  if (!step || *step == 0) return std::nullopt;
  return *step > 0 ? 1 : -1;
}
bool range_step_known(const Call& c) { return c.n() >= 2 && step_direction(c).has_value(); }
bool range_with_step_zero(const Call& c) {
  auto step = c.n() >= 3 ? integer_value(c.arg(3)) : std::nullopt;
  return step && *step == 0;
}
// The last value a series written with an inclusive stop reaches: stop - 1 going up, stop + 1
// going down, folded for an integer literal.
ExprPtr inclusive_stop(ExprPtr stop, int direction, bool parenthesize) {
  if (auto v = integer_value(stop.get())) return make_number_literal(*v - direction);
  ExprPtr shifted = bin(direction > 0 ? Kind::Sub : Kind::Add, std::move(stop), num(1));
  return parenthesize ? make_paren(std::move(shifted)) : std::move(shifted);
}
Result<ExprPtr> range_to_array_generate(Call& c) {
  std::vector<ExprPtr> args = c.take_all();
  args.resize(std::min<std::size_t>(args.size(), 3));
  return fn_list("ARRAY_GENERATE_RANGE", std::move(args));
}
// SQLite's GENERATE_SERIES includes its stop.
Result<ExprPtr> range_to_sqlite_series(Call& c) {
  const int direction = *step_direction(c);
  std::vector<ExprPtr> args;
  args.push_back(c.take(1));
  args.push_back(inclusive_stop(c.take(2), direction, false));
  if (c.n() >= 3) args.push_back(c.take(3));
  return fn_list("GENERATE_SERIES", std::move(args));
}
// An empty array as each target writes one (Spark's ARRAY(), Trino's ARRAY[]).
ExprPtr empty_array() { return make_node(Kind::ArrayFunc, ArrayConstructor{}); }
// Spark's SEQUENCE includes its stop and counts down when the stop is below the start: an
// empty range is written ARRAY(), and a range whose bounds are not known is guarded. DuckDB's
// GENERATE_SERIES includes its stop too (`inclusive`).
Result<ExprPtr> series_to_sequence(Call& c, bool inclusive) {
  const int direction = *step_direction(c);
  const int back = inclusive ? 0 : direction;
  auto start = integer_value(c.arg(1));
  auto stop = integer_value(c.arg(2));
  ExprPtr step = c.n() >= 3 ? c.take(3) : nullptr;
  auto sequence = [&](ExprPtr first, ExprPtr last) {
    std::vector<ExprPtr> args;
    args.push_back(std::move(first));
    args.push_back(std::move(last));
    if (step) args.push_back(std::move(step));
    return fn_list("SEQUENCE", std::move(args));
  };
  if (start && stop) {
    const std::int64_t last = *stop - back;
    if (direction > 0 ? *start > last : *start < last) return empty_array();
    return sequence(c.take(1), make_number_literal(last));
  }
  ExprPtr last = inclusive ? c.take(2) : inclusive_stop(c.take(2), direction, true);
  ExprPtr empty = bin(direction > 0 ? Kind::Lt : Kind::Gt, copy_node(*last), c.copy(1));
  IfFunc guard;
  guard.condition = std::move(empty);
  guard.true_value = empty_array();
  guard.false_value = sequence(c.take(1), std::move(last));
  return make_node(Kind::IfFunc, std::move(guard));
}
Result<ExprPtr> range_to_sequence(Call& c) { return series_to_sequence(c, false); }
Result<ExprPtr> generate_series_to_sequence(Call& c) { return series_to_sequence(c, true); }
bool duckdb_series_step_known(const Call& c) { return c.source() == D::DuckDB && c.n() <= 3 && range_step_known(c); }
bool duckdb_series_step_unknown(const Call& c) { return c.source() == D::DuckDB && c.n() == 3 && !step_direction(c); }
// Snowflake's ARRAY_GENERATE_RANGE leaves its stop out: the stop one step on.
Result<ExprPtr> generate_series_as_array_range(Call& c) {
  const int direction = *step_direction(c);
  std::vector<ExprPtr> args;
  args.push_back(c.take(1));
  args.push_back(inclusive_stop(c.take(2), -direction, false));
  if (c.n() >= 3) args.push_back(c.take(3));
  return fn_list("ARRAY_GENERATE_RANGE", std::move(args));
}
// ClickHouse's range([start,] stop[, step]) leaves its stop out, as DuckDB's RANGE does, and
// DuckDB's GENERATE_SERIES includes it (`inclusive`): the stop one step on. A step going down
// counts the distance from the start up and takes it off the start; a zero step is DuckDB's [].
Result<ExprPtr> series_to_clickhouse_range(Call& c, bool inclusive) {
  if (range_with_step_zero(c)) return array_of({});
  const int direction = *step_direction(c);
  const bool bounded = c.n() >= 2;
  // The lambda's name must not hide a column the start reads.
  constexpr std::string_view kOffset = "series_offset";
  if (direction < 0 && traversal::any_node(*c.arg(1), [&](const Expression& n) {
        return n.kind() == Kind::Column && ascii_iequals(n.as<Column>().name.name.view(), kOffset);
      }))
    return unkept(c.context, "RANGE counting down from a column named series_offset", std::move(c.node));
  ExprPtr start = bounded ? c.take(1) : num(0);
  ExprPtr stop = c.take(bounded ? 2 : 1);
  if (inclusive) stop = inclusive_stop(std::move(stop), -direction, false);
  auto first = integer_value(start.get());
  auto last = integer_value(stop.get());
  if (first && last && (direction > 0 ? *first >= *last : *first <= *last)) return array_of({});
  if (direction > 0) {
    std::vector<ExprPtr> args;
    args.push_back(std::move(start));
    args.push_back(std::move(stop));
    if (c.n() >= 3) args.push_back(c.take(3));
    return fn_list("range", std::move(args));
  }
  ExprPtr distance = first && last ? make_number_literal(*first - *last) : bin(Kind::Sub, copy_node(*start), std::move(stop));
  ExprPtr magnitude = make_number_literal(-*integer_value(c.arg(3)));
  ExprPtr offsets = fn("range", num(0), std::move(distance), std::move(magnitude));
  return fn("arrayMap", lambda_of({kOffset}, bin(Kind::Sub, std::move(start), identifier(std::string(kOffset)))),
            std::move(offsets));
}
Result<ExprPtr> range_to_clickhouse(Call& c) { return series_to_clickhouse_range(c, false); }
Result<ExprPtr> generate_series_to_clickhouse(Call& c) { return series_to_clickhouse_range(c, true); }
bool duckdb_range_step_known(const Call& c) {
  return c.source() == D::DuckDB && c.n() >= 1 && c.n() <= 3 && (step_direction(c) || range_with_step_zero(c));
}
bool duckdb_range_step_unknown(const Call& c) { return c.source() == D::DuckDB && c.n() == 3 && !duckdb_range_step_known(c); }
Result<ExprPtr> series_with_unknown_step(Call& c) {
  return unkept(c.context, "DuckDB's GENERATE_SERIES with a step of unknown sign", std::move(c.node));
}
Result<ExprPtr> empty_array_call(Call&) { return fn("ARRAY"); }
Result<ExprPtr> array_of_arguments(Call& c) { return array_of(c.take_all()); }
bool range_for_non_duckdb(const Call& c) { return c.n() >= 2 && c.target() != D::DuckDB; }
// A step whose sign is unknown cannot choose the inclusive stop.
Result<ExprPtr> range_with_unknown_step(Call& c) {
  return unkept(c.context, "RANGE with a step of unknown sign", std::move(c.node));
}

// ---- sorting -----------------------------------------------------------------------------

// (a, b) -> CASE ... END, a comparator for the Trino family's ARRAY_SORT, which hands it NULL
// elements too: NULLs first or last, the others ascending or descending.
ExprPtr sort_comparator(bool descending, bool nulls_first, bool negated_one = false) {
  auto minus_one = [&] { return negated_one ? negated(num(1)) : num(-1); };
  auto before = [&](bool first) { return first ? minus_one() : num(1); };
  CaseBranches whens;
  whens.emplace_back(bin(Kind::And, is_null(identifier("a")), is_null(identifier("b"))), num(0));
  whens.emplace_back(is_null(identifier("a")), before(nulls_first));
  whens.emplace_back(is_null(identifier("b")), before(!nulls_first));
  whens.emplace_back(bin(Kind::Lt, identifier("a"), identifier("b")), before(!descending));
  whens.emplace_back(bin(Kind::Gt, identifier("a"), identifier("b")), before(descending));
  return lambda_of({"a", "b"}, make_case(std::move(whens), num(0)));
}
// DuckDB's reverse sorts put NULLs last.
ExprPtr descending_comparator(bool negated_one) { return sort_comparator(true, false, negated_one); }
Result<ExprPtr> sorted_descending_by_comparator(Call& c) {
  return fn("ARRAY_SORT", c.take(1), descending_comparator(c.key == "ARRAY_REVERSE_SORT"));
}
Result<ExprPtr> sort_array_descending(Call& c) {
  std::vector<ExprPtr> args = c.take_all();
  args.push_back(identifier("FALSE"));
  return fn_list("SORT_ARRAY", std::move(args));
}
bool boolean_is(const Expression* e, bool value) {
  return e && e->kind() == Kind::Boolean && e->as<BooleanLiteral>().value_ == value;
}
bool one_argument(const Call& c) { return c.n() == 1; }
bool descending_flag(const Call& c) { return c.n() == 2 && boolean_is(c.arg(2), false); }
bool two_arguments(const Call& c) { return c.n() == 2; }
Result<ExprPtr> first_argument_as(Call& c, const char* name) { return fn(name, c.take(1)); }
Result<ExprPtr> array_sort_first(Call& c) { return first_argument_as(c, "ARRAY_SORT"); }
Result<ExprPtr> sort_array_first(Call& c) { return first_argument_as(c, "SORT_ARRAY"); }
// The Hive family's SORT_ARRAY(a[, ascending]) puts NULLs first ascending and last descending;
// DuckDB's sorts put them last both ways. A flag known only when the query runs picks either.
Result<ExprPtr> sort_array_for_duckdb(Call& c) {
  auto ascending = [&] { return fn("LIST_SORT", c.copy(1), str("ASC"), str("NULLS FIRST")); };
  if (c.n() == 1 || boolean_is(c.arg(2), true)) return ascending();
  if (boolean_is(c.arg(2), false)) return fn("ARRAY_REVERSE_SORT", c.take(1));
  ExprPtr up = ascending();
  ExprPtr down = fn("ARRAY_REVERSE_SORT", c.take(1));
  return case_when(c.take(2), std::move(up), std::move(down));
}
// The Hive family's SORT_ARRAY for the Trino family: NULLs first ascending, last descending; a
// flag known only when the query runs picks either.
Result<ExprPtr> sort_array_for_trino(Call& c) {
  auto sorted = [](ExprPtr a, bool descending) {
    return fn("ARRAY_SORT", std::move(a), sort_comparator(descending, !descending));
  };
  if (c.n() == 1 || boolean_is(c.arg(2), true)) return sorted(c.take(1), false);
  if (boolean_is(c.arg(2), false)) return sorted(c.take(1), true);
  IfFunc pick;
  pick.condition = c.take(2);
  pick.true_value = sorted(c.copy(1), false);
  pick.false_value = sorted(c.take(1), true);
  return make_node(Kind::IfFunc, std::move(pick));
}

// Snowflake's ARRAY_SORT(a[, ascending[, nulls_first]]) as DuckDB's LIST_SORT, whose NULL
// placement is spelled out where Snowflake's default differs.
Result<ExprPtr> snowflake_sort_for_duckdb(Call& c) {
  ExprPtr a = c.take(1);
  const Expression* ascending = c.arg(2);
  const Expression* nulls_first = c.arg(3);
  const bool asc_true = boolean_is(ascending, true), asc_false = boolean_is(ascending, false);
  const bool asc_flag = asc_true || asc_false;
  if (!nulls_first) {
    if (!ascending || asc_true) return fn("LIST_SORT", std::move(a));
    if (asc_false) return fn("LIST_SORT", std::move(a), str("DESC"), str("NULLS FIRST"));
    return fn("LIST_SORT", std::move(a), c.take(2));
  }
  const bool nf_true = boolean_is(nulls_first, true);
  const bool nf_flag = nf_true || boolean_is(nulls_first, false);
  if (nf_true) {
    if (asc_true) return fn("LIST_SORT", std::move(a), str("ASC"), str("NULLS FIRST"));
    if (asc_false) return fn("LIST_SORT", std::move(a), str("DESC"), str("NULLS FIRST"));
    return fn("LIST_SORT", std::move(a), c.take(2), str("NULLS FIRST"));
  }
  if (!asc_flag) {
    if (nf_flag) return fn("LIST_SORT", std::move(a), c.take(2));
    return fn("LIST_SORT", std::move(a), c.take(2), c.take(3));
  }
  return asc_true ? fn("LIST_SORT", std::move(a)) : fn("ARRAY_REVERSE_SORT", std::move(a));
}
bool from_snowflake(const Call& c) { return c.n() >= 1 && c.source() == D::Snowflake; }
// An ARRAY_SORT with a comparator or flags keeps them: DuckDB's one-argument form would sort
// differently.
bool plain_sort(const Call& c) { return c.n() == 1; }
// PostgreSQL has no ARRAY_SORT: the elements in order, NULLs last as the Hive and Presto
// families sort them, NULL for a NULL array. The query over them takes no window in its FROM,
// and an aggregate there over no column would be its own (of one row), not the outer one.
bool calls_over_columns(const Expression& array) {
  const auto column = [](const Expression& e) { return e.kind() == Kind::Column; };
  return !traversal::any_node(array, [&](const Expression& e) {
    return e.kind() == Kind::WindowFunction || (kAggregateKinds.contains(e.kind()) && !traversal::any_node(e, column));
  });
}
bool sorted_by_query(const Call& c) { return dialects::copies_affordably(*c.arg(1)) && calls_over_columns(*c.arg(1)); }
bool plain_sort_nulls_last(const Call& c) {
  return plain_sort(c) && (kHive | kPrestoFamily).contains(c.source()) && sorted_by_query(c);
}
Result<ExprPtr> elements_sorted_by_query(Call& c, bool descending, bool nulls_first) {
  Select query;
  query.expressions.push_back(make_column("x"));
  query.from = From{};
  query.from->expressions.push_back(collections::aliased_source(collections::unnest_of(c.copy(1), false), "_u", {"x"}));
  Ordered key;
  key.this_ = make_column("x");
  key.desc = descending;
  key.nulls_first = nulls_first;
  query.order_by = OrderBy{};
  query.order_by->expressions.push_back(std::move(key));
  ExprPtr sorted = fn("ARRAY", make_node(Kind::Select, std::move(query)));
  return case_when(is_null(c.take(1)), make_null(), std::move(sorted));
}
Result<ExprPtr> array_sort_for_postgres(Call& c) { return elements_sorted_by_query(c, false, false); }
// The Hive family's SORT_ARRAY(a[, ascending]) of a literal flag: NULLs first ascending, last
// descending.
bool hive_sort_by_query(const Call& c) {
  return kHive.contains(c.source()) && (c.n() == 1 || (c.n() == 2 && c.arg(2)->kind() == Kind::Boolean)) &&
         sorted_by_query(c);
}
Result<ExprPtr> sort_array_for_postgres(Call& c) {
  const bool descending = c.n() == 2 && boolean_is(c.arg(2), false);
  return elements_sorted_by_query(c, descending, !descending);
}

// A collection of the query's rows sorted by the aggregate's own ORDER BY, where the query over
// its elements cannot be written (an aggregate of no column there would be that query's own).
const AggFunc* unordered_collection(const Expression& array) {
  const Expression* at = aggregates::is_collection_or_empty_array(array) ? array.as<VarArgFunc>().expressions.front().get() : &array;
  if (at->kind() != Kind::ArrayAgg) return nullptr;
  const auto& collect = at->as<AggFunc>();
  return collect.this_ && collect.order_by.empty() && !collect.limit && dialects::repeats_its_value(*collect.this_) ? &collect
                                                                                                                : nullptr;
}
bool plain_sort_of_collection(const Call& c) {
  return plain_sort(c) && (kHive | kPrestoFamily).contains(c.source()) && unordered_collection(*c.arg(1));
}
bool hive_sort_of_collection(const Call& c) {
  return kHive.contains(c.source()) && (c.n() == 1 || (c.n() == 2 && c.arg(2)->kind() == Kind::Boolean)) &&
         unordered_collection(*c.arg(1));
}
Result<ExprPtr> collection_sorted_within(Call& c, bool descending, bool nulls_first) {
  ExprPtr array = c.take(1);
  auto& collect = const_cast<AggFunc&>(*unordered_collection(*array));
  Ordered key;
  key.this_ = copy_node(*collect.this_);
  key.desc = descending;
  key.nulls_first = nulls_first;
  collect.order_by.push_back(std::move(key));
  return array;
}
Result<ExprPtr> array_sort_within_collection(Call& c) { return collection_sorted_within(c, false, false); }

// ClickHouse's arraySort(a) puts NULLs last, as the Hive and Presto families' ARRAY_SORT does.
bool clickhouse_plain_sort(const Call& c) { return plain_sort(c) && c.source() == D::ClickHouse; }
bool clickhouse_sort_by_query(const Call& c) { return clickhouse_plain_sort(c) && sorted_by_query(c); }
bool clickhouse_sort_of_collection(const Call& c) { return clickhouse_plain_sort(c) && unordered_collection(*c.arg(1)); }

// ClickHouse's arrayStringConcat(a[, separator]) joins the elements' texts: those of a decimal,
// a float or a DateTime64 are ClickHouse's own, so only an array of texts without NULLs is
// joined by the targets' ARRAY_TO_STRING (an array literal, or a collection, sorted or not,
// which skips NULLs). The separator is a constant text, '' by default.
bool texts_without_nulls(const Expression& array) {
  const Expression* at = &array;
  while (at->kind() == Kind::Function && is_call_named_any(*at, {"ARRAY_SORT"}) && at->as<Function>().args.size() == 1)
    at = at->as<Function>().args.front().get();
  if (const auto* elements = array_elements(at))
    return std::ranges::all_of(*elements, [](const ExprPtr& e) { return e && plain_string_literal_text(*e); });
  if (aggregates::is_collection_or_empty_array(*at)) at = at->as<VarArgFunc>().expressions.front().get();
  return at->kind() == Kind::ArrayAgg && at->as<AggFunc>().this_ && types::is_text_operand(*at->as<AggFunc>().this_);
}
bool clickhouse_text_join(const Call& c) {
  return c.source() == D::ClickHouse && (c.n() == 1 || (c.n() == 2 && plain_string_literal_text(*c.arg(2)))) &&
         texts_without_nulls(*c.arg(1));
}
Result<ExprPtr> clickhouse_join(Call& c) {
  ExprPtr separator = c.n() == 2 ? c.take(2) : str("");
  return fn("ARRAY_TO_STRING", c.take(1), std::move(separator));
}
Result<ExprPtr> sort_array_within_collection(Call& c) {
  const bool descending = c.n() == 2 && boolean_is(c.arg(2), false);
  return collection_sorted_within(c, descending, !descending);
}

// ---- slicing -----------------------------------------------------------------------------

// ARRAY_SLICE(a, from, to) of DuckDB (1-based, `to` included) and of Snowflake (0-based, `to`
// excluded) as SLICE(a, start, length), for bounds written as integers.
std::optional<std::pair<std::int64_t, std::int64_t>> slice_start_and_length(const Call& c) {
  if (c.n() != 3) return std::nullopt;
  auto from = integer_value(c.arg(2));
  auto to = integer_value(c.arg(3));
  if (!from || !to) return std::nullopt;
  if (c.source() == D::Snowflake) {
    if (*from < 0 || *to < *from) return std::nullopt;
    return std::pair{*from + 1, *to - *from};
  }
  if (*from < 1 || *to < *from - 1) return std::nullopt;
  return std::pair{*from, *to - *from + 1};
}
Result<ExprPtr> slice_by_length(Call& c, const char* name) {
  auto bounds = slice_start_and_length(c);
  if (!bounds) return unkept(c.context, "ARRAY_SLICE with bounds that are not integer literals", std::move(c.node));
  return fn(name, c.take(1), make_number_literal(bounds->first), make_number_literal(bounds->second));
}
Result<ExprPtr> slice_spark(Call& c) { return slice_by_length(c, "SLICE"); }
Result<ExprPtr> slice_clickhouse(Call& c) { return slice_by_length(c, "arraySlice"); }
bool snowflake_slice(const Call& c) { return c.n() == 3 && c.source() == D::Snowflake; }
// Snowflake counts from 0 and excludes the end; DuckDB counts from 1 and includes it.
Result<ExprPtr> snowflake_slice_for_duckdb(Call& c) {
  auto shifted = [&](std::size_t i, Kind test, Kind shift) {
    ExprPtr condition = bin(test, c.copy(i), num(0));
    ExprPtr moved = bin(shift, c.copy(i), num(1));
    return case_when(std::move(condition), std::move(moved), c.take(i));
  };
  ExprPtr start = shifted(2, Kind::Gte, Kind::Add);
  ExprPtr end = shifted(3, Kind::Lt, Kind::Sub);
  return fn("ARRAY_SLICE", c.take(1), std::move(start), std::move(end));
}
bool slice_arguments(const Call& c) { return c.n() >= 2; }
// The Spark and Trino families' SLICE(a, start, length) counts from 1, a negative start from
// the end (where a start before the first element gives []). With a literal start of 1 or more
// and a length of 0 or more it is DuckDB's LIST_SLICE and PostgreSQL's a[from:to], both
// inclusive; other bounds are noted.
bool spark_or_trino_slice(const Call& c) {
  return c.n() == 3 && (c.source() == D::Spark || c.source() == D::Databricks || kPrestoFamily.contains(c.source()));
}
Result<ExprPtr> slice_by_bounds(Call& c) {
  auto start = integer_value(c.arg(2));
  auto length = integer_value(c.arg(3));
  if (!start || !length || *start < 1 || *length < 0 || *length > INT64_MAX - *start)
    return unkept(c.context, "SLICE other than from a literal position by a literal length", std::move(c.node));
  ExprPtr last = make_number_literal(*start + *length - 1);
  if (c.target() == D::DuckDB) return fn("LIST_SLICE", c.take(1), c.take(2), std::move(last));
  ArraySlice slice;
  slice.this_ = c.take(1);
  slice.start = c.take(2);
  slice.end = std::move(last);
  return make_node(Kind::ArraySlice, std::move(slice));
}

// ---- membership and overlap --------------------------------------------------------------

// An `Array` literal as the ARRAY[...] call PostgreSQL reads in ANY and &&.
ExprPtr as_array_call(ExprPtr e) {
  if (e->kind() != Kind::Array) return e;
  ArrayConstructor a;
  a.expressions = std::move(e->as<Array>().expressions);
  a.inferred_type = std::move(e->as<Array>().inferred_type);
  return make_node(Kind::ArrayFunc, std::move(a));
}
// CASE WHEN v IS NULL THEN NULL ELSE COALESCE(v = ANY(a), FALSE) END.
Result<ExprPtr> postgres_membership(Call& c) {
  QuantifiedExpr any;
  any.this_ = c.copy(2);
  any.subquery = as_array_call(c.take(1));
  any.op = QuantifiedOp::Eq;
  VarArgFunc coalesce;
  coalesce.expressions.push_back(make_node(Kind::Any, std::move(any)));
  coalesce.expressions.push_back(make_boolean(false));
  return case_when(is_null(c.take(2)), make_null(), make_node(Kind::Coalesce, std::move(coalesce)));
}
Result<ExprPtr> array_contains_call(Call& c) { return fn_list("ARRAY_CONTAINS", c.take_all()); }

// Whether an array holds a NULL element: its length counts them, LIST_COUNT does not.
ExprPtr holds_null(ExprPtr a) {
  ExprPtr copy = copy_node(*a);
  return bin(Kind::Neq, fn("ARRAY_LENGTH", std::move(a)), fn("LIST_COUNT", std::move(copy)));
}
Result<ExprPtr> postgres_overlap(Call& c) {
  return bin(Kind::ArrayOverlaps, as_array_call(c.take(1)), as_array_call(c.take(2)));
}
Result<ExprPtr> duckdb_overlap(Call& c) { return bin(Kind::ArrayOverlaps, c.take(1), c.take(2)); }
bool snowflake_pair(const Call& c) { return c.n() == 2 && c.source() == D::Snowflake; }
// Snowflake's ARRAYS_OVERLAP also holds when both arrays hold a NULL element.
Result<ExprPtr> snowflake_overlap_for_duckdb(Call& c) {
  ExprPtr both_null = make_paren(bin(Kind::And, holds_null(c.copy(1)), holds_null(c.copy(2))));
  return bin(Kind::Or, make_paren(bin(Kind::ArrayOverlaps, c.take(1), c.take(2))), std::move(both_null));
}
// Snowflake's ARRAY_INTERSECTION keeps each value as often as both arrays hold it, NULL
// matching NULL.
Result<ExprPtr> snowflake_intersection_for_duckdb(Call& c) {
  ExprPtr kept = collections::multiset_filter(*c.arg(1), *c.arg(2), Kind::Lte);
  ExprPtr either_null = bin(Kind::Or, is_null(c.take(1)), is_null(c.take(2)));
  return case_when(std::move(either_null), make_null(), std::move(kept));
}

// ---- filters, folds, transforms, joins ---------------------------------------------------

Result<ExprPtr> struct_field(Call& c) {
  std::string name;
  if (auto text = plain_string_text(c.arg(2))) name = std::string(*text);
  else name = c.arg(2)->as<Identifier>().name;
  StructExtractFunc s;
  s.this_ = c.take(1);
  s.field = make_identifier(std::move(name));
  return make_node(Kind::StructExtract, std::move(s));
}
bool named_field(const Call& c) {
  return c.n() == 2 && (is_plain_string(c.arg(2)) || c.arg(2)->kind() == Kind::Identifier);
}

Result<ExprPtr> subscript_call(Call& c) {
  Subscript s;
  s.this_ = c.take(1);
  s.index = c.take(2);
  return make_node(Kind::Subscript, std::move(s));
}

// Each element of a DuckDB list as text, a NULL one as `replacement` (which the lambda's
// parameter, named apart from the query's columns, does not capture).
ExprPtr each_as_text_or(ExprPtr list, ExprPtr replacement) {
  VarArgFunc text_or;
  text_or.expressions.push_back(cast_to(identifier("_e"), DataType{DataType::Text{}}));
  text_or.expressions.push_back(std::move(replacement));
  return fn("LIST_TRANSFORM", std::move(list), lambda_of({"_e"}, make_node(Kind::Coalesce, std::move(text_or))));
}
// Snowflake's ARRAY_TO_STRING writes a NULL element as '' and gives NULL for a NULL
// separator; DuckDB's skips NULL elements.
Result<ExprPtr> snowflake_join_for_duckdb(Call& c) {
  ExprPtr each = each_as_text_or(c.take(1), str(""));
  ExprPtr separator_is_null = is_null(c.copy(2));
  return case_when(std::move(separator_is_null), make_null(), fn("ARRAY_TO_STRING", std::move(each), c.take(2)));
}
// The Spark and Trino families' ARRAY_JOIN(a, sep[, null_text]) skips NULL elements, or writes
// them as its third argument, as PostgreSQL's ARRAY_TO_STRING does; DuckDB's takes no third
// (`list_join_for_duckdb`). Hive has none, but its CONCAT_WS of an array is read as one.
bool spark_or_trino_join(const Call& c) {
  return (c.n() == 2 || c.n() == 3) && (kHiveFamily.contains(c.source()) || kPrestoFamily.contains(c.source()));
}
// Trino's ARRAY_JOIN(ARRAY_AGG(x [ORDER BY k]), sep[, null_text]) (`joins_plain_array_agg`).
bool joined_array_agg(const Call& c) {
  return spark_or_trino_join(c) && kPrestoFamily.contains(c.source()) && joins_plain_array_agg(c);
}
// No rows give NULL, as ARRAY_AGG of none does; rows of NULLs alone give '' (an array of NULLs
// joined), where GROUP_CONCAT is NULL.
ExprPtr empty_where_rows(ExprPtr joined) {
  CountFunc rows;
  rows.star = true;
  ExprPtr any_row = bin(Kind::Gt, make_node(Kind::Count, std::move(rows)), num(0));
  return dialects::make_var_arg_func(Kind::Coalesce,
                                     dialects::present_args(std::move(joined), case_when(std::move(any_row), str(""), make_null())));
}
// The keys' NULL places, written where the target's own already puts them (a key's placement is
// unset there): MariaDB sorts a NULL key beside the keys equal to the number of the replacement
// text otherwise. Where a key is the value itself, without a replacement, its NULLs are skipped.
std::vector<Ordered> nulls_placed(std::vector<Ordered> order, const Expression& value, bool replaced, D target) {
  std::vector<Ordered> placed;
  for (Ordered& key : order) {
    if (!replaced && *key.this_ == value) key.nulls_first.reset();
    if (replaced && target == D::MySQL && !key.nulls_first && key.this_->kind() != Kind::Literal) {
      Ordered flag;
      flag.this_ = case_when(is_null(copy_node(*key.this_)), num(1), num(0));
      flag.desc = !key.desc;
      placed.push_back(std::move(flag));
    }
    placed.push_back(std::move(key));
  }
  return placed;
}
// The Hive family's ARRAY_JOIN (its CONCAT_WS) of COLLECT_LIST(x) is the group's GROUP_CONCAT
// too: the collection skips NULLs, and no rows collect [], joined to ''.
bool plain_collect_list(const Expression& e) {
  if (e.kind() != Kind::AggregateFunction) return false;
  const auto& f = e.as<AggregateFunction>();
  return ascii_iequals(f.name, "COLLECT_LIST") && f.args.size() == 1 && !f.filter && !f.limit && f.order_by.empty();
}
bool joined_collection(const Call& c) {
  return spark_or_trino_join(c) && kHiveFamily.contains(c.source()) && plain_collect_list(*c.arg(1)) &&
         plain_string_literal_text(*c.arg(2));
}
Result<ExprPtr> group_concat_of_collection(Call& c) {
  ExprPtr collected = c.take(1);
  auto& f = collected->as<AggregateFunction>();
  GroupConcatFunc joined;
  joined.this_ = std::move(f.args.front());
  joined.distinct = f.distinct;
  joined.separator = c.take(2);
  return dialects::make_var_arg_func(Kind::Coalesce,
                                     dialects::present_args(make_node(Kind::GroupConcat, std::move(joined)), str("")));
}
// Spark's FLATTEN is NULL where an inner array is; DuckDB's leaves that array out.
bool spark_flatten(const Call& c) { return c.n() == 1 && (c.source() == D::Spark || c.source() == D::Databricks); }
Result<ExprPtr> flatten_for_duckdb(Call& c) {
  ExprPtr inner_null = bin(Kind::Lt, fn("LIST_COUNT", c.copy(1)), fn("LENGTH", c.copy(1)));
  return case_when(std::move(inner_null), make_null(), fn("FLATTEN", c.take(1)));
}
bool snowflake_two(const Call& c) { return c.n() == 2 && c.source() == D::Snowflake; }
// The joins that skip NULL elements or write their third argument there, outside Snowflake.
bool null_skipping_join(const Call& c) {
  return (c.n() == 2 || c.n() == 3) && (kPostgresFamily | kPrestoFamily | DialectSet{D::Redshift, D::Spark, D::Databricks,
                                                                                       D::BigQuery}).contains(c.source());
}
bool two_or_more(const Call& c) { return c.n() >= 2; }

// ---- Higher-order calls ------------------------------------------------------------------

// The element index a lambda may take as its second parameter counts from 0 in Spark's
// family and from 1 in DuckDB; the other dialects' lambdas take none.
std::optional<std::int64_t> lambda_index_base(D d) {
  if (d == D::Spark || d == D::Databricks) return 0;
  if (d == D::DuckDB) return 1;
  return std::nullopt;
}

// `body` with every unqualified column named `name` replaced by what `with` makes; an error
// where a lambda inside binds the name again (it is not that parameter there).
template <class With>
Result<ExprPtr> with_parameter_replaced(ExprPtr body, std::string_view name, With with) {
  bool shadowed = false;
  auto replace = [&](ExprPtr node) -> Result<ExprPtr> {
    if (node->kind() == Kind::Column) {
      const auto& c = node->as<Column>();
      if (!c.table && ascii_iequals(c.name.name, name)) return with();
    }
    if (node->kind() == Kind::Lambda)
      for (const auto& p : node->as<LambdaExpr>().parameters) shadowed = shadowed || ascii_iequals(p.name, name);
    return node;
  };
  auto out = traversal::transform_tree(std::move(body), replace);
  if (out && shadowed) return std::unexpected(SqlError::unsupported("a lambda parameter bound again inside its body", ""));
  return out;
}

LambdaExpr* lambda_argument(const Call& c, std::size_t i) {
  auto& args = c.args();
  return i <= args.size() && args[i - 1] && args[i - 1]->kind() == Kind::Lambda ? &args[i - 1]->as<LambdaExpr>() : nullptr;
}

// TRANSFORM / FILTER as the target names them, the index parameter of the lambda counted as
// the target counts it (i read as i - 1 in DuckDB for Spark's i); noted where the target's
// lambdas take no index.
Result<ExprPtr> indexed_lambda_call(Call& c) {
  LambdaExpr* l = lambda_argument(c, 2);
  if (l && l->parameters.size() == 2) {
    const auto from = lambda_index_base(c.source()), to = lambda_index_base(c.target());
    if (!to || !from) return unkept(c.context, "a lambda over the element index", std::move(c.node));
    if (*from != *to) {
      const std::string name = l->parameters[1].name;
      const std::int64_t by = *from - *to;
      auto shifted = [&] { return make_paren(bin(by > 0 ? Kind::Add : Kind::Sub, make_column(name), num(by > 0 ? by : -by))); };
      auto body = with_parameter_replaced(std::move(l->body), name, shifted);
      if (!body) return unkept(c.context, "a lambda parameter bound again inside its body", std::move(c.node));
      l->body = std::move(*body);
    }
  }
  return call_with_all_arguments(c);
}
constexpr CallRule indexed(std::string_view name, DialectSet targets, std::string_view to) {
  return {name, targets, false, n_is<2>, indexed_lambda_call, to};
}
constexpr CallRule indexed_others(std::string_view name, std::string_view to) {
  return {name, DialectSet{}, true, n_is<2>, indexed_lambda_call, to};
}

// The lambda with its body made by `wrap`.
ExprPtr lambda_with_body(const LambdaExpr& l, ExprPtr (*wrap)(ExprPtr)) {
  LambdaExpr out;
  out.parameters = l.parameters;
  out.body = wrap(make_paren(copy_node(*l.body)));
  return make_node(Kind::Lambda, std::move(out));
}
ExprPtr kept_body(ExprPtr body) { return body; }
ExprPtr negated_body(ExprPtr body) { return make_not(std::move(body)); }
ExprPtr null_body(ExprPtr body) { return is_null(std::move(body)); }

// The list calls of the targets whose lambdas take lists: the map, the filter and the size,
// and whether the lambda comes before the list (ClickHouse) or after it.
struct ListForms {
  DialectSet targets;
  std::string_view map, filter, size;
  bool lambda_first;
  // PostgreSQL has no lambdas: each call is a query over the elements.
  bool by_query = false;
};
constexpr DialectSet kListTargets =
    kPrestoFamily | DialectSet{D::DuckDB, D::Spark, D::Databricks, D::Snowflake, D::PostgreSQL};
constexpr ListForms kListForms[] = {
    {{D::DuckDB}, "LIST_TRANSFORM", "LIST_FILTER", "LENGTH", false},
    {{D::Spark, D::Databricks}, "TRANSFORM", "FILTER", "SIZE", false},
    {kPrestoFamily, "TRANSFORM", "FILTER", "CARDINALITY", false},
    {{D::Snowflake}, "TRANSFORM", "FILTER", "ARRAY_SIZE", false},
    {{D::ClickHouse}, "arrayMap", "arrayFilter", "length", true},
    {{D::PostgreSQL}, {}, {}, {}, false, true},
};
const ListForms* list_forms(D target) {
  for (const auto& f : kListForms)
    if (f.targets.contains(target)) return &f;
  return nullptr;
}
ExprPtr list_call(const ListForms& f, std::string_view name, ExprPtr list, ExprPtr lambda) {
  if (f.lambda_first) return fn(std::string(name), std::move(lambda), std::move(list));
  return fn(std::string(name), std::move(list), std::move(lambda));
}

// SELECT item FROM UNNEST(list) [WITH ORDINALITY] AS _u(x[, _o]) [WHERE test] [ORDER BY _o],
// x the lambda's one parameter, `item` and `test` made of its body.
ExprPtr over_elements(ExprPtr list, const LambdaExpr& l, ExprPtr item, ExprPtr test, bool ordered) {
  std::vector<std::string> columns{l.parameters[0].name};
  if (ordered) columns.emplace_back("_o");
  Select query;
  query.expressions.push_back(std::move(item));
  query.from = From{};
  query.from->expressions.push_back(collections::aliased_source(collections::unnest_of(std::move(list), ordered), "_u",
                                                                std::move(columns)));
  if (test) query.where_clause = Where{std::move(test)};
  if (ordered) {
    OrderBy order;
    Ordered key;
    key.this_ = make_column("_o");
    order.expressions.push_back(std::move(key));
    query.order_by = std::move(order);
  }
  return make_node(Kind::Select, std::move(query));
}
LambdaExpr& as_lambda(const ExprPtr& e) { return e->as<LambdaExpr>(); }
ExprPtr body_of(const ExprPtr& lambda) { return copy_node(*as_lambda(lambda).body); }

ExprPtr mapped(const ListForms& f, ExprPtr list, ExprPtr lambda) {
  if (!f.by_query) return list_call(f, f.map, std::move(list), std::move(lambda));
  return fn("ARRAY", over_elements(std::move(list), as_lambda(lambda), body_of(lambda), nullptr, true));
}
ExprPtr filtered(const ListForms& f, ExprPtr list, ExprPtr lambda) {
  if (!f.by_query) return list_call(f, f.filter, std::move(list), std::move(lambda));
  const LambdaExpr& l = as_lambda(lambda);
  return fn("ARRAY", over_elements(std::move(list), l, make_column(l.parameters[0].name), body_of(lambda), true));
}
// How many elements pass, never NULL.
ExprPtr count_passing(const ListForms& f, ExprPtr list, ExprPtr lambda) {
  if (!f.by_query) return fn(std::string(f.size), list_call(f, f.filter, std::move(list), std::move(lambda)));
  CountFunc count;
  count.this_ = make_node(Kind::Star, Star{});
  ExprPtr counted = make_node(Kind::Count, std::move(count));
  return make_subquery(over_elements(std::move(list), as_lambda(lambda), std::move(counted), body_of(lambda), false));
}
// Whether any element passes, never NULL.
ExprPtr any_passes(const ListForms& f, ExprPtr list, ExprPtr lambda) {
  if (!f.by_query) return bin(Kind::Gt, count_passing(f, std::move(list), std::move(lambda)), num(0));
  ExprPtr probe = over_elements(std::move(list), as_lambda(lambda), num(1), body_of(lambda), false);
  return make_node(Kind::Exists, Exists{std::move(probe), false});
}
// Whether every element passes (a NULL test does not), never NULL.
ExprPtr all_pass(const ListForms& f, ExprPtr list, ExprPtr lambda) {
  if (f.by_query) {
    VarArgFunc passed;
    passed.expressions.push_back(body_of(lambda));
    passed.expressions.push_back(make_boolean(false));
    ExprPtr failing = make_not(make_node(Kind::Coalesce, std::move(passed)));
    ExprPtr probe = over_elements(std::move(list), as_lambda(lambda), num(1), std::move(failing), false);
    return make_not(make_node(Kind::Exists, Exists{std::move(probe), false}));
  }
  ExprPtr size = fn(std::string(f.size), copy_node(*list));
  return bin(Kind::Eq, count_passing(f, std::move(list), std::move(lambda)), std::move(size));
}

// Spark's EXISTS and FORALL and Trino's ANY_MATCH, ALL_MATCH and NONE_MATCH: TRUE or FALSE by
// the first element that decides, else NULL where a test is NULL. The Spark family and the
// Trino family name them; the others' filters and sizes spell them out.
struct MatchShape {
  std::string_view name;
  bool every;     // every element must pass (FORALL, ALL_MATCH)
  bool decided;   // the value an element that decides gives
  std::string_view spark, trino;  // the names there; NONE_MATCH is NOT EXISTS in Spark
};
constexpr MatchShape kMatches[] = {
    {"EXISTS", false, true, "EXISTS", "ANY_MATCH"},   {"ANY_MATCH", false, true, "EXISTS", "ANY_MATCH"},
    {"FORALL", true, false, "FORALL", "ALL_MATCH"},   {"ALL_MATCH", true, false, "FORALL", "ALL_MATCH"},
    {"NONE_MATCH", false, false, "EXISTS", "NONE_MATCH"},
};
bool array_and_predicate(const Call& c) {
  const LambdaExpr* l = lambda_argument(c, 2);
  return c.n() == 2 && l && l->parameters.size() == 1 && l->body;
}
Result<ExprPtr> match_call(Call& c) {
  const MatchShape* shape = nullptr;
  for (const auto& m : kMatches) if (m.name == c.key) shape = &m;
  const ListForms* forms = list_forms(c.target());
  if (!shape) return keep_call(c);
  if (c.target() == D::Spark || c.target() == D::Databricks) {
    ExprPtr call = fn(std::string(shape->spark), c.take(1), c.take(2));
    return shape->name == "NONE_MATCH" ? make_not(std::move(call)) : std::move(call);
  }
  if (kPrestoFamily.contains(c.target())) return fn(std::string(shape->trino), c.take(1), c.take(2));
  if (!forms) return keep_call(c);
  const LambdaExpr& l = *lambda_argument(c, 2);
  const ExprPtr& array = c.args()[0];
  auto passing = [&](ExprPtr (*wrap)(ExprPtr)) { return any_passes(*forms, copy_node(*array), lambda_with_body(l, wrap)); };
  CaseBranches branches;
  branches.emplace_back(is_null(copy_node(*array)), make_null());
  branches.emplace_back(passing(shape->every ? negated_body : kept_body), make_boolean(shape->decided));
  branches.emplace_back(passing(null_body), make_null());
  return make_case(std::move(branches), make_boolean(!shape->decided));
}

// ---- folds -------------------------------------------------------------------------------

// A fold as each dialect writes it: REDUCE / AGGREGATE(list, start, merge[, finish]) of the
// Spark and Trino families and Snowflake, DuckDB's LIST_REDUCE(list, merge[, start]) and
// ClickHouse's arrayFold(merge, list, start). The merge takes the accumulator first in each.
struct Fold {
  ExprPtr list, start, merge, finish;
};
// What the source's fold reads as, or the note of a fold no other target takes.
std::variant<Fold, std::string_view> read_fold(Call& c) {
  if (c.source() == D::DuckDB) {
    if (c.n() != 3) return "a LIST_REDUCE without an initial value";
    const LambdaExpr* merge = lambda_argument(c, 2);
    if (!merge || merge->parameters.size() != 2) return "a LIST_REDUCE lambda of other than two parameters";
    return Fold{c.take(1), c.take(3), c.take(2), nullptr};
  }
  if (c.source() == D::ClickHouse) {
    if (c.n() != 3 || !lambda_argument(c, 1)) return "a ClickHouse lambda over several arrays";
    return Fold{c.take(2), c.take(3), c.take(1), nullptr};
  }
  return Fold{c.take(1), c.take(2), c.take(3), c.n() == 4 ? c.take(4) : nullptr};
}
bool is_fold(const Call& c) {
  if (c.source() == D::ClickHouse) return c.key == "ARRAYFOLD" && c.n() >= 3;
  if (c.key == "ARRAYFOLD") return false;
  // DuckDB's AGGREGATE applies a named aggregate to a list.
  if (c.source() == D::DuckDB) return c.key != "AGGREGATE" && (c.n() == 2 || c.n() == 3);
  return c.n() == 3 || c.n() == 4;
}

// The targets' folds: the name, where the merge and the start go, whether a finish is taken
// (Trino's is required) and, where none is, the base of the subscript that picks the finish's
// value out of a one-element list.
enum class FoldOrder { StartThenMerge, MergeThenStart, MergeListStart };
struct FoldForm {
  DialectSet targets;
  std::string_view name;
  FoldOrder order;
  bool takes_finish, needs_finish;
  std::int64_t first_index;
};
constexpr FoldForm kFoldForms[] = {
    {{D::Spark, D::Databricks}, "AGGREGATE", FoldOrder::StartThenMerge, true, false, 0},
    {kPrestoFamily, "REDUCE", FoldOrder::StartThenMerge, true, true, 0},
    {{D::Snowflake}, "REDUCE", FoldOrder::StartThenMerge, false, false, 0},
    {{D::DuckDB}, "LIST_REDUCE", FoldOrder::MergeThenStart, false, false, 1},
    {{D::ClickHouse}, "arrayFold", FoldOrder::MergeListStart, false, false, 1},
};
Result<ExprPtr> fold_call(Call& c) {
  const FoldForm* form = nullptr;
  for (const auto& f : kFoldForms) if (f.targets.contains(c.target())) form = &f;
  if (!form) {
    if (c.source() == D::DuckDB) return unkept(c.context, "DuckDB's LIST_REDUCE", std::move(c.node));
    if (c.source() == D::ClickHouse) return unkept(c.context, "ClickHouse's arrayFold", std::move(c.node));
    return keep_call(c);
  }
  auto read = read_fold(c);
  if (auto* note = std::get_if<std::string_view>(&read)) return unkept(c.context, *note, std::move(c.node));
  Fold& f = std::get<Fold>(read);
  std::vector<ExprPtr> args;
  if (form->order == FoldOrder::MergeListStart) args.push_back(std::move(f.merge));
  args.push_back(std::move(f.list));
  if (form->order == FoldOrder::MergeThenStart) args.push_back(std::move(f.merge));
  args.push_back(std::move(f.start));
  if (form->order == FoldOrder::StartThenMerge) args.push_back(std::move(f.merge));
  if (form->takes_finish && (f.finish || form->needs_finish)) {
    args.push_back(f.finish ? std::move(f.finish) : lambda_of({"s"}, identifier("s")));
    f.finish = nullptr;
  }
  ExprPtr folded = fn_list(std::string(form->name), std::move(args));
  if (!f.finish) return folded;
  // The finish applied to the folded value through a one-element list.
  const ListForms* forms = list_forms(c.target());
  std::vector<ExprPtr> one;
  one.push_back(std::move(folded));
  Subscript pick;
  pick.this_ = list_call(*forms, forms->map, array_of(std::move(one)), std::move(f.finish));
  pick.index = num(form->first_index);
  return make_node(Kind::Subscript, std::move(pick));
}
bool same_dialect(const Call& c) { return c.source() == c.target(); }

// ZIP_WITH(a, b, (x, y) -> body) over DuckDB's LIST_ZIP, which pads the shorter list with
// NULLs as Spark and Trino do, but reads a NULL list as empty.
bool zip_with_lambda(const Call& c) {
  const LambdaExpr* l = lambda_argument(c, 3);
  return c.n() == 3 && l && l->parameters.size() == 2 && l->body;
}
Result<ExprPtr> zip_with_for_duckdb(Call& c) {
  LambdaExpr& l = *lambda_argument(c, 3);
  ExprPtr body = std::move(l.body);
  for (std::int64_t i = 0; i < 2; ++i) {
    auto member = [i] {
      Subscript s;
      s.this_ = make_column("__p");
      s.index = num(i + 1);
      return make_node(Kind::Subscript, std::move(s));
    };
    auto replaced = with_parameter_replaced(std::move(body), l.parameters[i].name, member);
    if (!replaced) return unkept(c.context, "a lambda parameter bound again inside its body", std::move(c.node));
    body = std::move(*replaced);
  }
  ExprPtr either_null = bin(Kind::Or, is_null(c.copy(1)), is_null(c.copy(2)));
  ExprPtr zipped = fn("LIST_TRANSFORM", fn("LIST_ZIP", c.take(1), c.take(2)), lambda_of({"__p"}, std::move(body)));
  return case_when(std::move(either_null), make_null(), std::move(zipped));
}

// ---- ClickHouse's calls over one array, the lambda first ---------------------------------

// arrayMap / arrayFilter / arrayExists / arrayAll / arrayCount(f, a) in the targets' list
// calls: an element is kept, found or counted where f gives a value other than 0, as
// ClickHouse's filter keeps it, so the tests give TRUE or FALSE, never NULL.
bool from_clickhouse(const Call& c) { return c.source() == D::ClickHouse; }
bool several_arrays(const Call& c) { return c.source() == D::ClickHouse && c.n() >= 3; }
bool clickhouse_one_array(const Call& c) { return c.n() == 2 && c.source() == D::ClickHouse && lambda_argument(c, 1); }
Result<ExprPtr> clickhouse_over_one_array(Call& c) {
  const ListForms* f = list_forms(c.target());
  if (!f) return keep_call(c);
  if (c.key == "ARRAYMAP") return mapped(*f, c.take(2), c.take(1));
  if (c.key == "ARRAYFILTER") return filtered(*f, c.take(2), c.take(1));
  if (c.key == "ARRAYEXISTS") return any_passes(*f, c.take(2), c.take(1));
  if (c.key == "ARRAYCOUNT") return count_passing(*f, c.take(2), c.take(1));
  return all_pass(*f, c.take(2), c.take(1));
}
// arraySum([f, ]a) adds the elements (f's values), NULLs left out, and is 0 for none: DuckDB's
// LIST_SUM is NULL there.
bool clickhouse_sum(const Call& c) {
  return c.source() == D::ClickHouse && (c.n() == 1 || (c.n() == 2 && lambda_argument(c, 1)));
}
// On PostgreSQL the sum of a query over the elements.
Result<ExprPtr> clickhouse_sum_by_query(Call& c) {
  ExprPtr list = c.n() == 1 ? c.take(1) : c.take(2);
  ExprPtr lambda = c.n() == 1 ? lambda_of({"x"}, make_column("x")) : c.take(1);
  AggFunc sum;
  sum.this_ = body_of(lambda);
  VarArgFunc sum_or_zero;
  sum_or_zero.expressions.push_back(make_node(Kind::Sum, std::move(sum)));
  sum_or_zero.expressions.push_back(num(0));
  return make_subquery(over_elements(std::move(list), as_lambda(lambda), make_node(Kind::Coalesce, std::move(sum_or_zero)),
                                     nullptr, false));
}
Result<ExprPtr> clickhouse_sum_for_duckdb(Call& c) {
  ExprPtr list = c.n() == 1 ? c.take(1) : fn("LIST_TRANSFORM", c.take(2), c.take(1));
  VarArgFunc sum_or_zero;
  sum_or_zero.expressions.push_back(fn("LIST_SUM", std::move(list)));
  sum_or_zero.expressions.push_back(num(0));
  return make_node(Kind::Coalesce, std::move(sum_or_zero));
}
// Into ClickHouse, the lambda goes first; a lambda over the element index has no form there
// (a second parameter would read a second array).
bool one_lambda_after_list(const Call& c) {
  const LambdaExpr* l = lambda_argument(c, 2);
  return c.n() == 2 && l && c.source() != D::ClickHouse;
}
// The others' maps and filters of one parameter on PostgreSQL: NULL for a NULL list, where the
// query over no elements gives {}.
bool one_parameter_lambda_after_list(const Call& c) {
  const LambdaExpr* l = lambda_argument(c, 2);
  return c.n() == 2 && l && l->parameters.size() == 1 && l->body;
}
Result<ExprPtr> list_call_by_query(Call& c) {
  const ListForms& f = *list_forms(D::PostgreSQL);
  const bool map = c.key.ends_with("TRANSFORM");
  const Expression& list = *c.arg(1);
  ExprPtr list_is_null = list.kind() == Kind::Array || list.kind() == Kind::ArrayFunc ? nullptr : is_null(c.copy(1));
  ExprPtr query = map ? mapped(f, c.take(1), c.take(2)) : filtered(f, c.take(1), c.take(2));
  return list_is_null ? case_when(std::move(list_is_null), make_null(), std::move(query)) : std::move(query);
}
Result<ExprPtr> list_call_for_clickhouse(Call& c) {
  if (lambda_argument(c, 2)->parameters.size() != 1) return unkept(c.context, "a lambda over the element index", std::move(c.node));
  const bool map = c.key.ends_with("TRANSFORM");
  return fn(map ? "arrayMap" : "arrayFilter", c.take(2), c.take(1));
}

// GENERATE_DATE_ARRAY(start, end[, step]) as a series of dates, one day apart by default.
ExprPtr date_series(Call& c) {
  GenerateSeries g;
  if (c.n() >= 1) g.start = c.take(1);
  if (c.n() >= 2) g.end = c.take(2);
  g.step = interval_or_one_day(c.n() >= 3 ? c.take(3) : nullptr);
  return make_node(Kind::GenerateSeries, std::move(g));
}
Result<ExprPtr> date_series_node(Call& c) { return date_series(c); }
Result<ExprPtr> date_series_as_date_list(Call& c) {
  return cast_to(date_series(c), DataType{DataType::Array{Box<DataType>(DataType{DataType::Date{}}), std::nullopt}});
}
Result<ExprPtr> date_array_with_day_step(Call& c) {
  std::vector<ExprPtr> args = c.take_all();
  if (args.size() == 2) args.push_back(interval(str("1"), IntervalUnit::Day));
  return fn_list("GENERATE_DATE_ARRAY", std::move(args));
}

constexpr CallRule kRules[] = {
    row("MAP", {D::Snowflake}, keys_and_values, arrays_to_object),
    row("MAP", {D::Hive}, keys_and_values, arrays_to_hive_map),
    rename("MAP", {D::Spark, D::Databricks}, keys_and_values, "MAP_FROM_ARRAYS"),
    row("MAP", {D::ClickHouse}, keys_and_values, arrays_to_clickhouse_map),
    others("MAP", keys_and_values, keep_call),
    rename("MAP", {D::Snowflake}, alternating_pairs, "OBJECT_CONSTRUCT"),
    row("MAP", kPrestoFamily | DialectSet{D::DuckDB}, alternating_pairs, pairs_to_key_and_value_arrays),
    rename("MAP", {D::ClickHouse}, alternating_pairs, "map"),
    rename_others("MAP", alternating_pairs, "MAP"),
    row("MAP", kPrestoFamily, empty_hive_map, empty_key_and_value_arrays),
    // ClickHouse's map of a key list and a value list.
    rename("MAPFROMARRAYS", {D::Spark, D::Databricks}, clickhouse_pair, "MAP_FROM_ARRAYS"),
    rename("MAPFROMARRAYS", kPrestoFamily | DialectSet{D::DuckDB}, clickhouse_pair, "MAP"),

    row("LIST_POSITION", collections::kZeroPositionTargets, duckdb_pair, duckdb_position),
    row("LIST_INDEXOF", collections::kZeroPositionTargets, duckdb_pair, duckdb_position),
    row("ARRAY_INDEXOF", collections::kZeroPositionTargets, duckdb_pair, duckdb_position),
    row("LIST_CONTAINS", collections::kThreeValuedMembershipTargets, duckdb_pair, duckdb_membership),
    row("LIST_HAS", collections::kThreeValuedMembershipTargets, duckdb_pair, duckdb_membership),
    row("ARRAY_HAS", collections::kThreeValuedMembershipTargets, duckdb_pair, duckdb_membership),
    // DuckDB's own LIST_CONTAINS reaches here so named.
    row("ARRAY_CONTAINS", collections::kThreeValuedMembershipTargets, duckdb_pair, duckdb_membership),
    // DuckDB's LIST_POSITION is PostgreSQL's ARRAY_POSITION: NULL where missing, a NULL found.
    rename("LIST_POSITION", {D::PostgreSQL}, n_is<2>, "ARRAY_POSITION"),
    rename("LIST_INDEXOF", {D::PostgreSQL}, n_is<2>, "ARRAY_POSITION"),
    rename("ARRAY_INDEXOF", {D::PostgreSQL}, n_is<2>, "ARRAY_POSITION"),
    row("HAS", {D::DuckDB, D::PostgreSQL}, clickhouse_pair, clickhouse_has_by_position),
    row("INDEXOF", {D::DuckDB, D::PostgreSQL}, clickhouse_pair, clickhouse_index_by_position),
    rename("HAS", kHive, n_is<2>, "ARRAY_CONTAINS"),
    rename("HAS", kPrestoFamily, n_is<2>, "CONTAINS"),

#define SIZE_ROWS(KEY)                                                                                \
  others(KEY, no_arguments, named_by_key), row(KEY, {D::PostgreSQL}, nullptr, postgres_array_length),     \
      rename(KEY, {D::Redshift, D::TSQL, D::Fabric, D::DuckDB}, nullptr, "ARRAY_LENGTH"),               \
      rename_first(KEY, kHive, nullptr, "SIZE"), rename_first(KEY, kPrestoFamily, nullptr, "CARDINALITY"), \
      rename_first(KEY, {D::ClickHouse}, nullptr, "LENGTH"), rename_first_others(KEY, nullptr, "ARRAY_LENGTH")
    SIZE_ROWS("SIZE"),
    SIZE_ROWS("ARRAY_LENGTH"),
    others("CARDINALITY", duckdb_to_duckdb, keep_call),
    SIZE_ROWS("CARDINALITY"),
#undef SIZE_ROWS

    kept("RANGE", {D::DuckDB}),
    row("RANGE", {D::Spark, D::Databricks, D::SQLite}, range_with_step_zero, empty_array_call),
    row("RANGE", {D::Snowflake}, two_or_more, range_to_array_generate),
    row("RANGE", {D::SQLite}, range_step_known, range_to_sqlite_series),
    row("RANGE", DialectSet{D::Spark, D::Databricks} | kPrestoFamily, range_step_known, range_to_sequence),
    row("RANGE", DialectSet{D::SQLite, D::Spark, D::Databricks} | kPrestoFamily, range_for_non_duckdb,
        range_with_unknown_step),
    row("RANGE", {D::ClickHouse}, duckdb_range_step_known, range_to_clickhouse),
    row("RANGE", {D::ClickHouse}, duckdb_range_step_unknown, range_with_unknown_step),
    row("GENERATE_SERIES", {D::ClickHouse}, duckdb_range_step_known, generate_series_to_clickhouse),
    row("GENERATE_SERIES", {D::ClickHouse}, duckdb_range_step_unknown, series_with_unknown_step),
    row("GENERATE_SERIES", DialectSet{D::Spark, D::Databricks} | kPrestoFamily, duckdb_series_step_known,
        generate_series_to_sequence),
    row("GENERATE_SERIES", {D::Snowflake}, duckdb_series_step_known, generate_series_as_array_range),
    row("GENERATE_SERIES", DialectSet{D::Spark, D::Databricks, D::Snowflake} | kPrestoFamily, duckdb_series_step_unknown,
        series_with_unknown_step),

    kept("ARRAY_CONSTRUCT", {D::Snowflake}),
    others("ARRAY_CONSTRUCT", nullptr, array_of_arguments),

    row("LIST_HAS", {D::PostgreSQL, D::Redshift}, n_is<2>, postgres_membership),
    row("ARRAY_HAS", {D::PostgreSQL, D::Redshift}, duckdb_pair, postgres_membership),
    others("LIST_HAS", n_is<2>, array_contains_call),
    row("LIST_CONTAINS", {D::PostgreSQL, D::Redshift}, n_is<2>, postgres_membership),
    row("ARRAY_CONTAINS", {D::PostgreSQL, D::Redshift}, duckdb_pair, postgres_membership),
    others("LIST_CONTAINS", n_is<2>, array_contains_call),

    rename("LIST_SORT", {D::DuckDB}, at_least_one, "LIST_SORT"),
    rename("LIST_SORT", kPrestoFamily, at_least_one, "ARRAY_SORT"),
    rename_others("LIST_SORT", at_least_one, "SORT_ARRAY"),
    row("ARRAY_SORT", {D::Hive}, at_least_one, sort_array_first),
    row("ARRAY_SORT", {D::DuckDB}, from_snowflake, snowflake_sort_for_duckdb),
    row("ARRAY_SORT", {D::DuckDB}, plain_sort, array_sort_first),
    row("ARRAY_SORT", {D::PostgreSQL}, plain_sort_nulls_last, array_sort_for_postgres),
    row("ARRAY_SORT", {D::PostgreSQL}, plain_sort_of_collection, array_sort_within_collection),
    row("ARRAYSORT", {D::DuckDB}, clickhouse_plain_sort, array_sort_first),
    row("ARRAYSORT", {D::PostgreSQL}, clickhouse_sort_of_collection, array_sort_within_collection),
    row("ARRAYSORT", {D::PostgreSQL}, clickhouse_sort_by_query, array_sort_for_postgres),
    row("ARRAYSTRINGCONCAT", {D::DuckDB, D::PostgreSQL}, clickhouse_text_join, clickhouse_join),
    row("SORT_ARRAY", {D::DuckDB}, at_least_one, sort_array_for_duckdb),
    kept("SORT_ARRAY", kHive, one_argument),
    row("SORT_ARRAY", kPrestoFamily, at_least_one, sort_array_for_trino),
    row("SORT_ARRAY", {D::PostgreSQL}, hive_sort_by_query, sort_array_for_postgres),
    row("SORT_ARRAY", {D::PostgreSQL}, hive_sort_of_collection, sort_array_within_collection),
    rename_others("SORT_ARRAY", one_argument, "ARRAY_SORT"),
    others("SORT_ARRAY", descending_flag, keep_call),
    kept("SORT_ARRAY", {D::Hive}, two_arguments),
    others("SORT_ARRAY", two_arguments, array_sort_first),
    row("LIST_REVERSE_SORT", kHive, at_least_one, sort_array_descending),
    row("LIST_REVERSE_SORT", kPrestoFamily, at_least_one, sorted_descending_by_comparator),
    rename("LIST_REVERSE_SORT", {D::DuckDB}, at_least_one, "ARRAY_REVERSE_SORT"),
    rename_others("LIST_REVERSE_SORT", at_least_one, "LIST_REVERSE_SORT"),
    row("ARRAY_REVERSE_SORT", kHive, at_least_one, sort_array_descending),
    row("ARRAY_REVERSE_SORT", kPrestoFamily, at_least_one, sorted_descending_by_comparator),
    rename_others("ARRAY_REVERSE_SORT", at_least_one, "ARRAY_REVERSE_SORT"),

    in_place("ARRAY_MAX", {D::DuckDB}, nullptr, "LIST_MAX"),
    in_place("ARRAY_MAX", {D::ClickHouse}, nullptr, "arrayMax"),
    in_place_others("ARRAY_MAX", nullptr, "ARRAY_MAX"),
    in_place("ARRAY_MIN", {D::DuckDB}, nullptr, "LIST_MIN"),
    in_place("ARRAY_MIN", {D::ClickHouse}, nullptr, "arrayMin"),
    in_place_others("ARRAY_MIN", nullptr, "ARRAY_MIN"),
    rename("ARRAYJOIN", {D::PostgreSQL, D::DuckDB}, n_is<1>, "UNNEST"),

#define CONCAT_ROWS(KEY)                                                            \
  rename(KEY, {D::PostgreSQL, D::Snowflake}, n_is<2>, "ARRAY_CAT"),                  \
      rename(KEY, {D::BigQuery, D::Redshift}, n_is<2>, "ARRAY_CONCAT"),               \
      rename(KEY, {D::DuckDB}, n_is<2>, "LIST_CONCAT"),                               \
      rename(KEY, {D::Hive, D::Spark, D::Trino, D::Presto, D::Databricks}, n_is<2>, "CONCAT")
    CONCAT_ROWS("ARRAY_CONCAT"),
    CONCAT_ROWS("LIST_CONCAT"),
    CONCAT_ROWS("ARRAYCONCAT"),
#undef CONCAT_ROWS

#define HAS_ANY_ROWS(KEY)                                                  \
  row(KEY, {D::PostgreSQL, D::Redshift}, n_is<2>, postgres_overlap),       \
      row(KEY, {D::DuckDB}, n_is<2>, duckdb_overlap), rename_others(KEY, n_is<2>, "LIST_HAS_ANY")
    HAS_ANY_ROWS("LIST_HAS_ANY"),
    HAS_ANY_ROWS("ARRAY_HAS_ANY"),
#undef HAS_ANY_ROWS
    row("ARRAYS_OVERLAP", {D::DuckDB}, snowflake_pair, snowflake_overlap_for_duckdb),
    row("ARRAY_INTERSECTION", {D::DuckDB}, snowflake_pair, snowflake_intersection_for_duckdb),

// A lambda call over a list: ClickHouse's own call, and on PostgreSQL a query over the elements.
#define LAMBDA_ROWS(KEY)                                                       \
  row(KEY, {D::ClickHouse}, one_lambda_after_list, list_call_for_clickhouse), \
      row(KEY, {D::PostgreSQL}, one_parameter_lambda_after_list, list_call_by_query)
#define FILTER_ROWS(KEY)                                                                        \
  LAMBDA_ROWS(KEY), indexed(KEY, {D::StarRocks}, "ARRAY_FILTER"), indexed(KEY, {D::DuckDB}, "LIST_FILTER"), \
      indexed_others(KEY, "FILTER")
    FILTER_ROWS("FILTER"),
    FILTER_ROWS("ARRAY_FILTER"),
    FILTER_ROWS("LIST_FILTER"),
#undef FILTER_ROWS
    kept("LIST_REDUCE", {D::DuckDB}, same_dialect),
    kept("ARRAY_REDUCE", {D::DuckDB}, same_dialect),
    kept("ARRAYFOLD", {D::ClickHouse}, same_dialect),
    others("LIST_REDUCE", is_fold, fold_call),
    others("ARRAY_REDUCE", is_fold, fold_call),
    others("REDUCE", is_fold, fold_call),
    others("AGGREGATE", is_fold, fold_call),
    others("ARRAYFOLD", is_fold, fold_call),
#define TRANSFORM_ROWS(KEY) \
  LAMBDA_ROWS(KEY), indexed(KEY, {D::DuckDB}, "LIST_TRANSFORM"), indexed_others(KEY, "TRANSFORM")
    TRANSFORM_ROWS("TRANSFORM"),
    TRANSFORM_ROWS("LIST_TRANSFORM"),
#undef TRANSFORM_ROWS
#undef LAMBDA_ROWS
    others("EXISTS", array_and_predicate, match_call),
    others("FORALL", array_and_predicate, match_call),
    others("ANY_MATCH", array_and_predicate, match_call),
    others("ALL_MATCH", array_and_predicate, match_call),
    others("NONE_MATCH", array_and_predicate, match_call),
    row("ZIP_WITH", {D::DuckDB}, zip_with_lambda, zip_with_for_duckdb),
#define CLICKHOUSE_ROWS(KEY, NAME)                                                                  \
  kept(KEY, {D::ClickHouse}), row(KEY, kListTargets, clickhouse_one_array, clickhouse_over_one_array), \
      kept_noted(KEY, kListTargets, several_arrays, "a ClickHouse lambda over several arrays"),     \
      kept_noted_others(KEY, from_clickhouse, "ClickHouse's " NAME)
    CLICKHOUSE_ROWS("ARRAYMAP", "arrayMap"),
    CLICKHOUSE_ROWS("ARRAYFILTER", "arrayFilter"),
    CLICKHOUSE_ROWS("ARRAYEXISTS", "arrayExists"),
    CLICKHOUSE_ROWS("ARRAYALL", "arrayAll"),
    CLICKHOUSE_ROWS("ARRAYCOUNT", "arrayCount"),
#undef CLICKHOUSE_ROWS
    kept("ARRAYSUM", {D::ClickHouse}),
    row("ARRAYSUM", {D::DuckDB}, clickhouse_sum, clickhouse_sum_for_duckdb),
    row("ARRAYSUM", {D::PostgreSQL}, clickhouse_sum, clickhouse_sum_by_query),
    kept_noted_others("ARRAYSUM", from_clickhouse, "ClickHouse's arraySum"),

    row("ARRAY_SLICE", {D::Spark, D::Trino, D::Presto, D::Databricks, D::Athena}, slice_arguments, slice_spark),
    row("ARRAY_SLICE", {D::ClickHouse}, slice_arguments, slice_clickhouse),
    row("ARRAY_SLICE", {D::DuckDB}, snowflake_slice, snowflake_slice_for_duckdb),
    row("SLICE", {D::DuckDB, D::PostgreSQL}, spark_or_trino_slice, slice_by_bounds),
    row("FLATTEN", {D::DuckDB}, spark_flatten, flatten_for_duckdb),

    rename("TRY_ELEMENT_AT", kPrestoFamily, n_is<2>, "ELEMENT_AT"),
    row("TRY_ELEMENT_AT", {D::DuckDB}, n_is<2>, subscript_call),
    others("STRUCT_EXTRACT", named_field, struct_field),
    rename_others("STRUCT_EXTRACT", n_is<2>, "STRUCT_EXTRACT"),

    row("ARRAY_TO_STRING", {D::DuckDB}, snowflake_two, snowflake_join_for_duckdb),
    row("ARRAY_JOIN", {D::DuckDB}, spark_or_trino_join, list_join_for_duckdb),
    row("ARRAY_JOIN", {D::MySQL, D::SQLite}, joined_array_agg, group_concat_of_array_agg),
    row("ARRAY_JOIN", {D::MySQL, D::SQLite}, joined_collection, group_concat_of_collection),
    rename("ARRAY_JOIN", {D::PostgreSQL, D::Redshift}, spark_or_trino_join, "ARRAY_TO_STRING"),
    rename("ARRAY_TO_STRING", kPrestoFamily, two_or_more, "ARRAY_JOIN"),
    kept_noted("ARRAY_TO_STRING", {D::TSQL, D::Fabric}, two_or_more, "joining an array into a text"),
    row("ARRAY_TO_STRING", {D::Snowflake}, null_skipping_join, null_skipping_join_for_snowflake),
    row("ARRAY_JOIN", {D::Snowflake}, null_skipping_join, null_skipping_join_for_snowflake),

    rename("GENERATE_DATE_ARRAY", {D::MySQL, D::Redshift, D::TSQL, D::Fabric}, nullptr, "GENERATE_DATE_ARRAY"),
    row("GENERATE_DATE_ARRAY", {D::BigQuery, D::Snowflake}, nullptr, date_array_with_day_step),
    row("GENERATE_DATE_ARRAY", {D::DuckDB}, nullptr, date_series_as_date_list),
    others("GENERATE_DATE_ARRAY", nullptr, date_series_node),
};

}  // namespace

std::span<const CallRule> collection_call_rules() { return kRules; }

bool joins_plain_array_agg(const Call& c) {
  if ((c.n() != 2 && c.n() != 3) || c.arg(1)->kind() != Kind::ArrayAgg) return false;
  const auto& array = c.arg(1)->as<AggFunc>();
  const bool plain = !array.filter && !array.limit && !array.having_max && !array.ignore_nulls;
  const bool literals = plain_string_literal_text(*c.arg(2)) && (c.n() == 2 || plain_string_literal_text(*c.arg(3)));
  return plain && literals && (c.n() == 2 || !array.distinct);
}

Result<ExprPtr> group_concat_of_array_agg(Call& c) {
  ExprPtr array = c.take(1);
  auto& a = array->as<AggFunc>();
  GroupConcatFunc joined;
  if (!a.order_by.empty()) joined.order_by = nulls_placed(std::move(a.order_by), *a.this_, c.n() == 3, c.target());
  joined.this_ = std::move(a.this_);
  if (c.n() == 3) {
    joined.this_ = dialects::make_var_arg_func(Kind::Coalesce, dialects::present_args(std::move(joined.this_), c.take(3)));
  }
  joined.separator = c.take(2);
  joined.distinct = a.distinct;
  ExprPtr node = make_node(Kind::GroupConcat, std::move(joined));
  return c.n() == 3 ? std::move(node) : empty_where_rows(std::move(node));
}

// DuckDB's join is NULL where every element is NULL, and reads a NULL separator as ''.
Result<ExprPtr> list_join_for_duckdb(Call& c) {
  auto may_be_null = [](const Expression* e) { return e->kind() != Kind::Literal && e->kind() != Kind::Array && e->kind() != Kind::ArrayFunc; };
  ExprPtr null_operand;
  // A NULL list is NULL through the transform of the three-argument form.
  for (std::size_t i = c.n() == 2 ? 1 : 2; i <= 2; ++i) {
    if (!may_be_null(c.arg(i))) continue;
    ExprPtr test = is_null(c.copy(i));
    null_operand = null_operand ? bin(Kind::Or, std::move(null_operand), std::move(test)) : std::move(test);
  }
  ExprPtr joined;
  if (c.n() == 2) {
    VarArgFunc text_or_empty;
    text_or_empty.expressions.push_back(fn("ARRAY_TO_STRING", c.take(1), c.take(2)));
    text_or_empty.expressions.push_back(str(""));
    joined = make_node(Kind::Coalesce, std::move(text_or_empty));
  } else {
    joined = fn("ARRAY_TO_STRING", each_as_text_or(c.take(1), c.take(3)), c.take(2));
  }
  return null_operand ? case_when(std::move(null_operand), make_null(), std::move(joined)) : std::move(joined);
}

// Snowflake's ARRAY_TO_STRING writes a NULL element as '' and takes no third argument: the
// NULL elements are dropped first, or replaced.
Result<ExprPtr> null_skipping_join_for_snowflake(Call& c) {
  if (c.n() == 2) return fn("ARRAY_TO_STRING", fn("ARRAY_COMPACT", c.take(1)), c.take(2));
  VarArgFunc element_or;
  element_or.expressions.push_back(identifier("_e"));
  element_or.expressions.push_back(c.take(3));
  ExprPtr each = fn("TRANSFORM", c.take(1), lambda_of({"_e"}, make_node(Kind::Coalesce, std::move(element_or))));
  return fn("ARRAY_TO_STRING", std::move(each), c.take(2));
}

}  // namespace trelvane::normalization::functions
