#include "transpile/stage.h"

#include <algorithm>
#include <cctype>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>

#include "core/node_classification.h"
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/prefixed_integers.h"
#include "core/function_availability.h"
#include "core/known_function_names.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/date_part_field.h"
#include "dialects/expression_walk.h"
#include "dialects/oracle/oracle.h"
#include "dialects/spark/spark.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"
#include "dialects/tsql/tsql.h"
#include "normalization/later_passes.h"
#include "parser/expressions/date_parts.h"
#include "normalization/normalize.h"
#include "normalization/json/json_navigation.h"
#include "normalization/json/tsql_extraction.h"
#include "normalization/types/duckdb_decimal_widths.h"
#include "normalization/types/float_casts.h"
#include "normalization/types/float_places.h"
#include "normalization/types/tsql_decimal_types.h"
#include "normalization/types/type_names.h"
#include "normalization/value_texts.h"
#include "traversal/children.h"
#include "traversal/comment_fields.h"
#include "traversal/rewrite_walk.h"
#include "traversal/tree_comments.h"
#include "traversal/walks.h"
#include "transforms/statement_passes.h"
#include "transpile/aggregate_filter.h"
#include "transpile/array_slices.h"
#include "transpile/bigquery_weeks.h"
#include "transpile/bit_strings.h"
#include "transpile/bit_values.h"
#include "transpile/clickhouse_alter_columns.h"
#include "transpile/clickhouse_empty_aggregates.h"
#include "transpile/clickhouse_group_aliases.h"
#include "transpile/clickhouse_limit_by.h"
#include "transpile/clickhouse_with_values.h"
#include "transpile/column_matchers.h"
#include "transpile/list_comprehensions.h"
#include "transpile/boolean_text.h"
#include "transpile/compatibility.h"
#include "transpile/ddl_forms.h"
#include "transpile/dialect_transform.h"
#include "transpile/notes.h"
#include "transpile/order_by_all_expansion.h"
#include "transpile/shared_predicates.h"
#include "transpile/postgres_format.h"
#include "transpile/postgres_json_documents.h"
#include "transpile/remainders.h"
#include "transpile/postgres_text_functions.h"
#include "transpile/postgres_tsql_checks.h"
#include "transpile/qualifier_spelling.h"
#include "transpile/quantified_matches.h"
#include "transpile/query_form_passes.h"
#include "transpile/using_star_order.h"
#include "transpile/row_values.h"
#include "transpile/semantics_checks.h"
#include "transpile/session_statements.h"
#include "transpile/snowflake_date_array.h"
#include "transpile/snowflake_source.h"
#include "transpile/math_domains.h"
#include "transpile/source_calls.h"
#include "transpile/json_aggregates.h"
#include "transpile/like_patterns.h"
#include "transpile/source_rewrites.h"
#include "transpile/bigquery_percentiles.h"
#include "transpile/collection_nulls.h"
#include "transpile/mysql_any_value.h"
#include "transpile/arg_extreme_rows.h"
#include "transpile/oracle_deviations.h"
#include "transpile/oracle_rownum.h"
#include "transpile/sqlite_bare_columns.h"
#include "transpile/stage_rewrites.h"
#include "transpile/string_split_rows.h"
#include "transpile/target_finishing.h"
#include "transpile/tsql_expressions.h"
#include "transpile/tsql_select_finishing.h"
#include "transpile/type_rewrites.h"

namespace trelvane::transpile {
namespace {

using ast::ExprPtr;
using ast::Kind;
using D = DialectType;
using Ctx = StageContext;
using traversal::walk;

// A row's condition reads the pair of dialects (the target's configured one too) and
// strict() only: the stage asks it once per such key (see `applying_rows`), on a context that
// holds nothing else of the call.
using Condition = bool (*)(const Ctx&);
using Step = Result<ExprPtr> (*)(const Ctx&, ExprPtr);

// One row of the stage: when it runs, what it does with the statement, and the node kinds it
// acts on: a statement that holds none of them is passed over. A step that looks at the tree
// as a whole, or at nodes its kinds do not name, acts on every kind.
struct StageStep {
  Condition applies;
  Step run;
  std::optional<KindSet> kinds = std::nullopt;  // none: every kind
};

// A check leaves the statement as it is, or ends the stage.
Result<ExprPtr> after_check(Result<void> outcome, ExprPtr& statement) {
  if (!outcome) return std::unexpected(std::move(outcome.error()));
  return std::move(statement);
}

template <class... Walks>
Result<ExprPtr> walks(ExprPtr statement, Walks... rewrites) {
  Result<ExprPtr> result = std::move(statement);
  ((result = result ? walk(std::move(*result), rewrites) : std::move(result)), ...);
  return result;
}

template <ast::Kind K>
bool is_kind(const ast::Expression& node) noexcept {
  return node.kind() == K;
}

// A walk of a rewrite that acts on nodes of one kind only.
template <ast::Kind K, class Rewrite>
Result<ExprPtr> walk_kind(ExprPtr statement, Rewrite&& rewrite) {
  return traversal::walk_if(std::move(statement), KindSet{K}, is_kind<K>, std::forward<Rewrite>(rewrite));
}

// The same for an expression kind, which no record offered as a node can be: the lighter
// expression walk reaches every node of it.
// `changes` may pass more nodes than the rewrite changes, never fewer: a tree where none passes
// is not walked.
bool may_change(const ast::Expression&) noexcept { return true; }
using ChangeTest = bool (*)(const ast::Expression&);
template <class Rewrite>
Result<ExprPtr> walk_expression_kinds(ExprPtr statement, const KindSet& kinds, Rewrite&& rewrite,
                                      ChangeTest changes = may_change) {
  if (!statement || !traversal::any_node_of(*statement, kinds, changes)) return statement;
  return dialects::walk_expressions_of(std::move(statement), kinds,
                                       [&](ExprPtr node) -> Result<ExprPtr> { return rewrite(std::move(node)); });
}
template <ast::Kind K, class Rewrite>
Result<ExprPtr> walk_expression_kind(ExprPtr statement, Rewrite&& rewrite, ChangeTest changes = may_change) {
  return walk_expression_kinds(std::move(statement), KindSet{K}, std::forward<Rewrite>(rewrite), changes);
}

// Additions, then subtractions, through the same rewrite: a date plus or minus a number of days.
template <class Rewrite>
Result<ExprPtr> rewrite_day_arithmetic(ExprPtr statement, Rewrite rewrite, ChangeTest changes = may_change) {
  auto added = walk_expression_kind<Kind::Add>(std::move(statement), rewrite, changes);
  return added ? walk_expression_kind<Kind::Sub>(std::move(*added), rewrite, changes) : added;
}

constexpr KindSet kDivisionKinds{Kind::Div, Kind::Mod, Kind::IntDiv};
constexpr KindSet kCastKinds{Kind::Cast, Kind::TryCast, Kind::SafeCast};
constexpr KindSet kCastAndTryCastKinds{Kind::Cast, Kind::TryCast};
// T-SQL's choices, ISNULL and CHOOSE (calls), LAG and LEAD.
constexpr KindSet kTsqlTypedKinds{Kind::Case, Kind::IfFunc, Kind::Coalesce, Kind::Function, Kind::Lag, Kind::Lead};
// What `rewrite_day_arithmetic` walks, and with the calls some of its rows walk after it.
constexpr KindSet kDayArithmeticKinds{Kind::Add, Kind::Sub};
constexpr KindSet kDayArithmeticOrCallKinds{Kind::Add, Kind::Sub, Kind::Function};
constexpr KindSet kComparisonKinds{Kind::Eq, Kind::Neq, Kind::Lt, Kind::Lte, Kind::Gt, Kind::Gte, Kind::In, Kind::Between};
constexpr KindSet kRoundKinds{Kind::Round, Kind::Function};
bool is_round(const ast::Expression& node) noexcept {
  return node.kind() == Kind::Round || is_function_named(node, "ROUND");
}
bool is_round_or_trunc(const ast::Expression& node) noexcept {
  return is_round(node) || is_function_named_any(node, {"TRUNC", "TRUNCATE"});
}
// The nodes a VALUES table stands in: a derived table, an aliased VALUES, a CTE.
constexpr KindSet kValuesTableKinds{Kind::Subquery, Kind::Values, Kind::Select, Kind::Union, Kind::Intersect,
                                    Kind::Except, Kind::Insert, Kind::Update, Kind::Delete, Kind::CreateTable};
// The kinds that can carry an ORDER BY ALL, and those the T-SQL value rewrite acts on.
constexpr KindSet kQueryKinds{Kind::Select, Kind::Union, Kind::Intersect, Kind::Except, Kind::Subquery};
constexpr KindSet kTsqlSelectValueKinds{Kind::Select, Kind::Overlaps, Kind::DateBin, Kind::Function};
// UPDATE and DELETE, which the joined forms' rewrites take.
constexpr KindSet kChangeKinds{Kind::Update, Kind::Delete};
bool is_change(const ast::Expression& node) noexcept { return kChangeKinds.contains(node.kind()); }

bool source_is(const Ctx& c, std::initializer_list<D> ds) { return DialectSet(ds).contains(c.source()); }
bool target_is(const Ctx& c, std::initializer_list<D> ds) { return DialectSet(ds).contains(c.target()); }
bool postgres_to_tsql(const Ctx& c) {
  return kPostgresFamily.contains(c.source()) && kTsqlFamily.contains(c.target());
}
// The targets that read an integer column's UNSIGNED (DuckDB's writer names its unsigned types).
constexpr DialectSet kUnsignedColumnTargets{D::MySQL, D::SingleStore, D::TiDB, D::DuckDB};
// The targets whose TIMESTAMP_LTZ the generator writes itself.
constexpr DialectSet kSessionTimestampTargets{D::Generic, D::Snowflake, D::PostgreSQL, D::Trino, D::BigQuery, D::TSQL,
                                              D::Fabric};
// The targets with a time of day that keeps its zone's offset (SQLite's TIME() reads any text).
constexpr DialectSet kZonedTimeTargets{D::Generic, D::PostgreSQL, D::CockroachDB, D::Redshift, D::DuckDB, D::Trino,
                                       D::Presto,  D::Athena,     D::Dune,        D::Teradata, D::Vertica, D::SQLite};
// T-SQL's timestamp that keeps each value's offset, which becomes Fabric's DATETIME2 (one of
// given digits stays a DATETIMEOFFSET in a cast, and Fabric's column rewrite notes it).
bool is_datetimeoffset(const ast::DataType& type) {
  const auto* custom = std::get_if<ast::DataType::Custom>(&type.v);
  return custom && ascii_iequals(custom->name, "DATETIMEOFFSET");
}
// The sources whose X'...' is a string of bits, as B'...' is.
constexpr DialectSet kBitHexSources{D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave};
// The targets whose text types keep no length: a CHAR(n) is not blank-padded, a VARCHAR(n)
// is not cut.
// Whose cast to a text type keeps no length (BigQuery's names none, the Hive family's reads it
// as STRING).
constexpr DialectSet kUnboundedTextTargets{D::SQLite, D::DuckDB, D::BigQuery, D::Hive, D::Spark, D::Databricks};
// Whose CHAR(n) pads nothing.
constexpr DialectSet kUnpaddedCharTargets = kUnboundedTextTargets | DialectSet{D::Snowflake};
// A target of the T-SQL family reached from outside it.
bool into_tsql(const Ctx& c) { return kTsqlFamily.contains(c.target()) && !kTsqlFamily.contains(c.source()); }
bool into_oracle(const Ctx& c) { return c.target() == D::Oracle && c.source() != D::Oracle; }

// Snowflake's REGEXP_LIKE and RLIKE match the whole text: another dialect's match, found
// anywhere in it, is a position past 0 there.
constexpr KindSet kMatchKinds{Kind::RegexpLike, Kind::RegexpILike};
bool is_match(const ast::Expression& node) noexcept { return kMatchKinds.contains(node.kind()); }
Result<ExprPtr> match_anywhere_for_snowflake(ExprPtr node) {
  if (!is_match(*node)) return node;
  // Its m is multi-line matching and its s lets '.' meet a newline, as the flags are read for it.
  if (ExprPtr test = dialects::match_as_position_test(node, "icms")) return test;
  dialects::note_unsupported("a regular-expression match with flags other than the case's");
  return node;
}

// Spark's and DuckDB's OVERLAY read a negative FOR as the replacement's length, where the
// others' take the text again from before the start: the length made that.
constexpr DialectSet kSparkOverlay{D::Spark, D::Databricks, D::DuckDB};
Result<ExprPtr> spark_overlay_length(ExprPtr node) {
  if (node->kind() != ast::Kind::Overlay) return node;
  auto& o = node->as<ast::OverlayFunc>();
  if (!o.length || is_whole_number_literal(*o.length)) return node;
  if (!dialects::repeats_its_value(*o.length) || !dialects::repeats_its_value(*o.replacement)) {
    dialects::note_unsupported("Spark OVERLAY of a length that may draw another value");
    return node;
  }
  // A NULL length keeps the result NULL, as Spark's is.
  ExprPtr test = make_binary(ast::Kind::Lt, copy_node(*o.length), make_number_text("0"));
  CaseBranches branches;
  branches.emplace_back(std::move(test), dialects::make_unary_func(ast::Kind::Length, copy_node(*o.replacement)));
  o.length = make_case(std::move(branches), std::move(o.length));
  return node;
}

// DuckDB's OVERLAY reads a negative FOR as Spark's does: where the length may be negative, the
// text around the placed part, joined by || (NULL where a part is).
Result<ExprPtr> overlay_for_duckdb(ExprPtr node) {
  if (node->kind() != ast::Kind::Overlay) return node;
  const auto& o = node->as<ast::OverlayFunc>();
  if (!o.length || is_whole_number_literal(*o.length)) return node;
  std::vector<ExprPtr> parts = dialects::overlay_parts(std::move(node->as<ast::OverlayFunc>()), "SUBSTRING",
                                                       dialects::case_with_one);
  ExprPtr joined = std::move(parts[0]);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    joined = make_dpipe(std::move(joined), std::move(parts[i]));
  }
  return joined;
}

// DuckDB's date calls and PostgreSQL's DATE_PART take their part as a value: a column there
// (date_part(p, ts)) names no unit, so the rules that read a word as the unit see it in
// parentheses. A unit word written bare (date_part(dow, d)) is still read as the unit.
bool names_a_unit(const ast::Expression& column) {
  const std::string upper = ascii_uppercase(column.as<ast::Column>().name.name);
  const auto field = dialects::date_time_field_from_expr(column);
  const bool spelled = field && !(*field == ast::DateTimeField{ast::DateTimeField::Custom{upper}});
  return !column.as<ast::Column>().table && (spelled || parser::parse_interval_unit_name(upper).has_value());
}
ExprPtr part_column_as_value(ExprPtr node, D source) {
  const bool part_call = source == D::DuckDB ? is_function_named_any(*node, {"DATE_PART", "DATEPART", "DATE_DIFF", "DATEDIFF"})
                                             : is_function_named(*node, "DATE_PART");
  if (!part_call) return node;
  auto& args = node->as<ast::Function>().args;
  if (!args.empty() && args[0] && args[0]->kind() == Kind::Column && !names_a_unit(*args[0]))
    args[0] = make_paren(std::move(args[0]));
  return node;
}

// DuckDB's ORDER BY ALL in an aggregate is one aggregate for each column of the FROM, each
// ordered by that column: no other dialect reads it so, and the columns are not known here.
// A target reading ORDER BY ALL orders the one aggregate by its arguments (noted); any other
// cannot write the clause at all.
bool is_all_word(const ast::Expression* e) {
  return e && e->kind() == Kind::Var && ascii_iequals(e->as<ast::Var>().this_, "all");
}
Result<ExprPtr> note_aggregates_ordered_by_all(const Ctx& c, ExprPtr statement) {
  constexpr std::string_view kFeature = "DuckDB's ORDER BY ALL in an aggregate (one aggregate per column of the FROM)";
  if (!statement) return statement;
  std::vector<const ast::Expression*> stack{statement.get()}, children;
  while (!stack.empty()) {
    const ast::Expression* node = stack.back();
    stack.pop_back();
    children.clear();
    traversal::push_child_refs(*node, children);
    const bool ordered_call = is_aggregate_function(*node) || node->kind() == Kind::WithinGroup;
    if (ordered_call && std::ranges::any_of(children, is_all_word)) {
      if (!has_order_by_all(c.target()))
        return std::unexpected(SqlError::unsupported(std::string(kFeature), std::string(dialect_name(c.target()))));
      dialects::note_unsupported(kFeature);
      return statement;
    }
    stack.insert(stack.end(), children.begin(), children.end());
  }
  return statement;
}

// Notes each call of a function the target lacks: written as it is, it fails there. A call
// that records the dialect it is of (a rewrite's call of the target's own) is judged as of it;
// one a rule kept with a note of its own is noted once.
Result<ExprPtr> note_lacked_functions(const Ctx& c, ExprPtr statement) {
  if (statement) traversal::any_node_of(*statement, kinds_lacked_by(c.target()), [&](const ast::Expression& node) {
    const D read_in = source_dialect_of(node).value_or(c.source());
    if (const auto name = function_lacked_by(node, read_in, c.target());
        name && !(c.warnings && names_call(std::span(*c.warnings).subspan(c.warned_before), *name)))
      dialects::note_unsupported(*name);
    return false;
  });
  return statement;
}

template <class Call>
bool lacked_in(const Call& call, D dialect) {
  return !call.source_dialect && !target_has_function(call.name, dialect).value_or(true);
}
bool call_lacked_in(const ast::Expression& node, D dialect) {
  if (node.kind() == Kind::Function)
    return node.as<ast::Function>().qualified_name.empty() && lacked_in(node.as<ast::Function>(), dialect);
  return node.kind() == Kind::AggregateFunction && lacked_in(node.as<ast::AggregateFunction>(), dialect);
}
Result<ExprPtr> mark_calls_the_dialect_lacks(const Ctx& c, ExprPtr statement) {
  const D dialect = c.source();
  return traversal::walk_if(std::move(statement), KindSet{Kind::Function, Kind::AggregateFunction},
                            [&](const ast::Expression& node) { return call_lacked_in(node, dialect); },
                            [&](ExprPtr node) {
                              if (!call_lacked_in(*node, dialect)) return node;
                              if (node->kind() == Kind::Function) node->as<ast::Function>().source_dialect = dialect;
                              else node->as<ast::AggregateFunction>().source_dialect = dialect;
                              return node;
                            });
}

// The most arguments any dialect's call of each name takes; the rewrites of these calls write
// that many, so a call holding more would lose the rest. `longer_in` reads a longer call of its own
// (T-SQL's ROUND(x, d, f) is a cut where f is not 0).
struct ArgumentBound {
  std::string_view name;
  std::size_t most;
  DialectSet longer_in;
};
constexpr ArgumentBound kArgumentBounds[] = {
    {"REGEXP_LIKE", 3, {}},     {"REGEXP_REPLACE", 6, {}}, {"CHARINDEX", 3, {}},
    {"EOMONTH", 2, {}},         {"APPROX_DISTINCT", 2, {}}, {"ARRAY_JOIN", 3, {}},
    {"ROUND", 2, kTsqlFamily | DialectSet{D::Snowflake, D::BigQuery}}, {"DATE_FORMAT", 2, {}},  {"STR_TO_DATE", 2, {}},
    {"LENGTH", 2, {}},
};
// Targets whose RANDOM takes the bounds of RAND(lower, upper).
constexpr DialectSet kRandomBoundsRead{D::PostgreSQL, D::Teradata, D::Generic};

// A call of no more arguments than the lowest bound passes every bound, whatever its name.
constexpr std::size_t kLowestBound = std::ranges::min(kArgumentBounds, {}, &ArgumentBound::most).most;

template <class Call>
void note_call_past_bound(const Call& call, D source) {
  if (call.args.size() <= kLowestBound) return;
  const std::string name = dialects::upper_name(call.name);
  for (const ArgumentBound& bound : kArgumentBounds)
    if (bound.name == name && call.args.size() > bound.most && !bound.longer_in.contains(source))
      dialects::note_unsupported(name + " with " + std::to_string(call.args.size()) + " arguments");
}

// Calls holding more arguments than their rewrites write: they are noted, never shortened quietly.
Result<ExprPtr> note_arguments_past_bounds(const Ctx& c, ExprPtr statement) {
  constexpr KindSet kinds{Kind::Function, Kind::AggregateFunction, Kind::Rand};
  if (statement) traversal::any_node_of(*statement, kinds, [&](const ast::Expression& node) {
    if (node.kind() == Kind::Function) note_call_past_bound(node.as<ast::Function>(), c.source());
    else if (node.kind() == Kind::AggregateFunction) note_call_past_bound(node.as<ast::AggregateFunction>(), c.source());
    else if (const auto& rand = node.as<ast::Rand>(); (rand.lower || rand.upper) && !kRandomBoundsRead.contains(c.target()))
      dialects::note_unsupported("RAND with bounds");
    return false;
  });
  return statement;
}

// VALUES tables named as the source names their columns (MySQL's rows read from its ROW(...)
// first); `whole` names an unnamed one too. Most statements hold no VALUES: their rows pass
// over them.
Result<ExprPtr> name_values_columns(const Ctx& c, ExprPtr s, bool whole) {
  if (!s) return s;
  const bool mysql = kMySqlFamily.contains(c.source());
  return traversal::walk_if(
      std::move(s), kValuesTableKinds, [](const ast::Expression&) { return true; },
      [&](ExprPtr n) -> Result<ExprPtr> {
        if (mysql) n = transforms::mysql_values_rows_unwrapped(std::move(n));
        return transforms::name_values_columns_as_source(std::move(n), c.source(), whole);
      });
}

// The names given in VALUES rows as the names of the VALUES tables' columns (its row passes
// over a statement that holds no VALUES or INSERT).
Result<ExprPtr> values_row_names(const Ctx& c, ExprPtr s) {
  if (!s) return s;
  auto named = traversal::walk_if(
      std::move(s), kValuesTableKinds, [](const ast::Expression&) { return true; },
      [&](ExprPtr n) -> Result<ExprPtr> {
        transforms::names_of_values_rows(*n, c.source());
        return n;
      });
  if (!named) return named;
  return transforms::values_rows_named_as_statement(std::move(*named), c.source());
}

// The readers of integers written 0x1F (and in PostgreSQL 0o17 and 0b1).
constexpr DialectSet kPrefixedIntegerReaders{D::PostgreSQL, D::CockroachDB, D::DuckDB};

// The stage's steps in their fixed order. The generation of the text (and, for pretty
// Snowflake output, its finishing) follows the last row.

Result<ExprPtr> prefixed_integer_as_decimal(ExprPtr node) {
  if (node->kind() != Kind::Literal) return node;
  auto* number = std::get_if<ast::Literal::Number>(&node->as<ast::Literal>().v);
  if (!number) return node;
  if (auto decimal = prefixed_integer_in_decimal(number->value)) number->value = std::move(*decimal);
  return node;
}

// FETCH ... WITH TIES without an ORDER BY has no ties to add (Oracle's returns the count alone),
// and PostgreSQL's grammar refuses it: the rows are ONLY's. Only the query's own clause changes,
// so the census's queries are changed where they stand.
bool ties_without_order(const ast::Expression& node) {
  const auto& select = node.as<ast::Select>();
  return select.fetch && select.fetch->with_ties && !select.order_by;
}
Result<ExprPtr> ties_without_order_as_only(ExprPtr statement) {
  if (statement)
    traversal::change_census_nodes(*statement, KindSet{Kind::Select}, ties_without_order,
                                   [](ast::Expression& node) { node.as<ast::Select>().fetch->with_ties = false; });
  return statement;
}

// FETCH ... WITH TIES where the target has none keeps its rows as a RANK() filter, before the
// target's rules write the window's ordering as they write the query's. Solr and Tableau have
// no window to rank in; T-SQL's TOP n WITH TIES takes no OFFSET.
bool ranks_ties(const Ctx& c) {
  return kNoFetchWithTies.without(DialectSet{D::Solr, D::Tableau}).contains(c.target()) || kTsqlFamily.contains(c.target());
}
bool ranked_ties(const ast::Expression& node, bool past_offset_only) {
  return transforms::ties_kept_by_rank(node) && (!past_offset_only || node.as<ast::Select>().offset);
}
Result<ExprPtr> ties_as_rank_filters(const Ctx& c, ExprPtr statement) {
  const bool past_offset_only = kTsqlFamily.contains(c.target());
  return traversal::walk_if(std::move(statement), KindSet{Kind::Select},
                            [&](const ast::Expression& node) { return ranked_ties(node, past_offset_only); },
                            transforms::ties_as_rank_filter);
}

// A field or subscript of a parsed JSON document as its path, on the statement as read: the
// engines read a document by a path (DuckDB's subscripts of a list count from 1).
constexpr DialectSet kJsonPathEngines{D::PostgreSQL, D::DuckDB, D::MySQL, D::SQLite};
bool paths_json_navigation(const Ctx& c) {
  return normalization::json::navigates_json(c.source()) && kJsonPathEngines.contains(c.target());
}
bool navigates_document(const ast::Expression& node) {
  if (node.kind() == Kind::Function) return is_function_named_any(node, {"STRING"});
  const ExprPtr& base = node.kind() == Kind::Dot ? node.as<ast::DotAccess>().this_ : node.as<ast::Subscript>().this_;
  return base && (base->kind() == Kind::ParseJson || base->kind() == Kind::Function || base->kind() == Kind::Cast);
}
Result<ExprPtr> json_navigation_as_paths(const Ctx& c, ExprPtr statement) {
  return traversal::walk_if(std::move(statement), KindSet{Kind::Dot, Kind::Subscript, Kind::Function}, navigates_document,
                            [&](ExprPtr node) { return normalization::json::json_navigation_as_path(std::move(node), c.source()); });
}

// A query with a WINDOW clause.
bool names_windows(const ast::Expression& node) { return static_cast<bool>(node.as<ast::Select>().windows); }

constexpr StageStep kStageSteps[] = {
    // A call of a name the dialect's own list lacks is another dialect's, read as written:
    // written back into the dialect it keeps that name and form, and no rule for the name
    // respells it.
    {[](const Ctx& c) { return c.source() == c.target(); }, mark_calls_the_dialect_lacks,
     KindSet{Kind::Function, Kind::AggregateFunction}},
    // Before any rewrite can shorten a call.
    {[](const Ctx&) { return true; }, note_arguments_past_bounds, KindSet{Kind::Function, Kind::AggregateFunction, Kind::Rand}},
    {[](const Ctx& c) { return c.source() != c.target(); },
     [](const Ctx&, ExprPtr s) { return ties_without_order_as_only(std::move(s)); }, KindSet{Kind::Select}},
    {ranks_ties, [](const Ctx& c, ExprPtr s) { return ties_as_rank_filters(c, std::move(s)); }, KindSet{Kind::Select}},
    {paths_json_navigation, json_navigation_as_paths, KindSet{Kind::Dot, Kind::Subscript, Kind::Function}},
    // PostgreSQL's 0x42F, 0o273 and 0b101 and CockroachDB's and DuckDB's 0x1F as the decimal integers they
    // are, on the statement as read: other targets read that text as other things, and rewrites
    // read a number's value.
    {[](const Ctx& c) { return kPrefixedIntegerReaders.contains(c.source()) && c.target() != c.source(); },
     [](const Ctx&, ExprPtr s) { return walk_kind<Kind::Literal>(std::move(s), prefixed_integer_as_decimal); }, KindSet{Kind::Literal}},
    // The names given in VALUES rows, before any rewrite of the rows or their tables.
    {[](const Ctx& c) { return c.source() != c.target(); }, values_row_names, KindSet{Kind::Values, Kind::Insert}},
    // A window naming a framed window, as its parts, before any target inlines the windows.
    {[](const Ctx& c) { return c.source() != c.target(); },
     [](const Ctx&, ExprPtr s) -> Result<ExprPtr> {
       // Few queries name their windows: the census tells them without a walk.
       if (!s || !traversal::any_node_of(*s, KindSet{Kind::Select}, names_windows)) return s;
       return transforms::walk_with<transforms::copy_framed_windows>(std::move(s));
     },
     KindSet{Kind::Select}},
    // Oracle's cast to INTEGER as the NUMBER(38) it is, on the statement as read: later rewrites
    // round it as Oracle does. SQLite's INTEGER holds 64 bits, and its cast to a DECIMAL keeps a
    // REAL (3.0).
    {[](const Ctx& c) { return c.source() == D::Oracle && c.target() != D::Oracle && c.target() != D::SQLite; },
     [](const Ctx&, ExprPtr s) { return walk_kind<Kind::Cast>(std::move(s), dialects::oracle_integer_cast_as_number); },
     KindSet{Kind::Cast}},
    // A bare DECIMAL of a cast with the source's fixed places (MySQL's DECIMAL(10, 0), T-SQL's
    // DECIMAL(18, 0)), on the statement as read: later rewrites write casts to the target's own
    // bare DECIMAL. SQLite's cast rounds to the places by a step of its own, DuckDB's are
    // written by the normalization.
    {[](const Ctx& c) { return c.source() != D::DuckDB && c.target() != D::SQLite &&
                               normalization::types::bare_decimal_written_out(c.source(), c.target()); },
     [](const Ctx& c, ExprPtr s) {
       return walk_kind<Kind::Cast>(std::move(s), [&](ExprPtr n) {
         if (n->kind() != Kind::Cast) return n;
         auto& cast = n->as<ast::Cast>();
         cast.to = normalization::types::bare_decimal_with_places(std::move(cast.to), c.source(), c.target());
         return n;
       });
     },
     KindSet{Kind::Cast}},
    // Numbers and timestamps written as text, on the statement as read: later rewrites write
    // casts to text of their own for the target.
    {[](const Ctx& c) { return c.source() != c.target(); },
     [](const Ctx& c, ExprPtr s) {
       return normalization::values_as_source_texts(std::move(s), normalization::NormalizationContext{c.source(), c.target()});
     }},
    // 1. HANA source: constructs without a verified mapping are refused.
    {[](const Ctx& c) { return c.source() == D::HANA && c.configured_target() != D::HANA; },
     [](const Ctx& c, ExprPtr s) { return after_check(check_hana_source_semantics(*s, c.configured_target()), s); }},
    // 2. Vertica source: its ordering items; BigQuery COUNTIF for a Vertica target.
    {[](const Ctx& c) { return c.source() == D::Vertica && c.target() != D::Vertica; },
     [](const Ctx& c, ExprPtr s) {
       return walk(std::move(s), [&](ExprPtr n) { return normalization::normalize_vertica_ordering(std::move(n), c.target()); });
     }},
    {[](const Ctx& c) { return c.source() == D::BigQuery && c.target() == D::Vertica; },
     [](const Ctx&, ExprPtr s) { return walk(std::move(s), normalization::bigquery_countif_for_vertica); },
     KindSet{Kind::CountIf}},
    // 3-4. Vertica on either side.
    {[](const Ctx& c) { return c.source() == D::Vertica || c.target() == D::Vertica; },
     [](const Ctx& c, ExprPtr s) { return after_check(check_vertica_locking(*s, c.source(), c.target()), s); }},
    {[](const Ctx& c) { return (c.source() == D::Vertica || c.target() == D::Vertica) && c.source() != c.target(); },
     [](const Ctx& c, ExprPtr s) { return after_check(check_vertica_semantics(*s, c.source(), c.target()), s); }},
    // 5. DuckDB's integer division.
    {[](const Ctx& c) { return c.source() == D::DuckDB && c.target() != D::DuckDB; },
     [](const Ctx& c, ExprPtr s) {
       return walk(std::move(s), [&](ExprPtr n) { return rewrite_duckdb_integer_division(std::move(n), c.target()); });
     },
     KindSet{Kind::IntDiv}},
    {[](const Ctx& c) { return c.source() == D::DuckDB || c.source() == D::PostgreSQL; },
     [](const Ctx& c, ExprPtr s) {
       return walk_kind<Kind::Function>(std::move(s), [&](ExprPtr n) { return part_column_as_value(std::move(n), c.source()); });
     },
     KindSet{Kind::Function}},
    {[](const Ctx& c) { return c.source() == D::DuckDB && c.target() != D::DuckDB; }, note_aggregates_ordered_by_all},
    {[](const Ctx& c) { return kSparkOverlay.contains(c.source()) && !kSparkOverlay.contains(c.target()); },
     [](const Ctx&, ExprPtr s) { return walk(std::move(s), spark_overlay_length); }, KindSet{Kind::Overlay}},
    {[](const Ctx& c) { return !kSparkOverlay.contains(c.source()) && c.target() == D::DuckDB; },
     [](const Ctx&, ExprPtr s) { return walk(std::move(s), overlay_for_duckdb); }, KindSet{Kind::Overlay}},
    // 6. ORDER BY ALL and GROUP BY ALL.
    {[](const Ctx& c) {
       return source_is(c, {D::Snowflake, D::DuckDB, D::Spark, D::ClickHouse, D::Databricks, D::BigQuery});
     },
     [](const Ctx& c, ExprPtr s) {
       auto expand = [&](ExprPtr n) { return expand_order_by_all(std::move(n), c.source(), c.target()); };
       // DuckDB's character types, which the walk also carries, lie inside casts and columns.
       if (c.source() == D::DuckDB) return walk(std::move(s), expand);
       return traversal::walk_if(std::move(s), kQueryKinds, orders_by_all, expand);
     }},
    {[](const Ctx& c) { return c.source() == D::Oracle && c.target() != D::Oracle; },
     [](const Ctx&, ExprPtr s) {
       if (s) oracle_deviations_of_one_value(*s);
       return Result<ExprPtr>(std::move(s));
     }},
    {[](const Ctx& c) { return c.source() == D::Oracle && c.target() != D::Oracle; },
     [](const Ctx& c, ExprPtr s) { return oracle_rownum_as_limit(std::move(s), c.target()); }},
    {[](const Ctx& c) { return c.source() != D::ClickHouse && c.target() == D::ClickHouse; },
     [](const Ctx& c, ExprPtr s) {
       if (!s) return Result<ExprPtr>(std::move(s));
       clickhouse_scalar_aggregates_or_null(*s, c.source());
       note_clickhouse_subscripts_past_the_end(*s);
       return Result<ExprPtr>(std::move(s));
     }},
    // 7-10. Source constructs a strict ClickHouse or T-SQL target cannot keep.
    {[](const Ctx& c) { return c.source() != D::ClickHouse && c.target() == D::ClickHouse && c.strict(); },
     [](const Ctx& c, ExprPtr s) {
       return after_check(collect_clickhouse_setting_notes(*s, c.source(), c.target(), c.options), s);
     }},
    {[](const Ctx& c) { return postgres_to_tsql(c) && c.strict(); },
     [](const Ctx& c, ExprPtr s) { return after_check(check_tsql_regexp_predicates(*s, c.target()), s); }},
    {[](const Ctx& c) { return c.source() != c.target() && kTsqlFamily.contains(c.target()) && c.strict(); },
     [](const Ctx& c, ExprPtr s) { return after_check(collect_tsql_json_returning_notes(*s, c.target(), c.options), s); }},
    {[](const Ctx&) { return true; },
     [](const Ctx& c, ExprPtr s) {
       return after_check(check_postgres_to_tsql_unsupported(*s, c.source(), c.target(), c.options), s);
     }},
    {[](const Ctx& c) { return c.source() == D::Snowflake && target_is(c, {D::PostgreSQL, D::DuckDB, D::BigQuery}); },
     [](const Ctx&, ExprPtr s) {
       if (s) note_wall_clock_reads_of_offset_timestamps(*s);
       return Result<ExprPtr>(std::move(s));
     }},
    {[](const Ctx& c) { return c.source() == D::Snowflake && target_is(c, {D::TSQL, D::Fabric}); },
     [](const Ctx&, ExprPtr s) {
       if (s) note_offsets_datetime2_drops(*s, is_zoned_timestamp, "a TIMESTAMP_TZ value's own offset");
       return Result<ExprPtr>(std::move(s));
     }},
    {[](const Ctx& c) { return c.source() != D::Exasol && c.target() == D::Exasol; },
     [](const Ctx&, ExprPtr s) {
       if (s) note_texts_of_their_own_zone(*s);
       return Result<ExprPtr>(std::move(s));
     }},
    {[](const Ctx& c) { return c.source() == D::TSQL && c.target() == D::Fabric; },
     [](const Ctx&, ExprPtr s) {
       if (s) note_offsets_datetime2_drops(*s, is_datetimeoffset, "a DATETIMEOFFSET value's own offset");
       return Result<ExprPtr>(std::move(s));
     }},
    {[](const Ctx& c) { return c.source() == D::BigQuery && c.target() != D::BigQuery; },
     [](const Ctx& c, ExprPtr s) {
       return walk_kind<Kind::Extract>(std::move(s), [&](ExprPtr n) { return bigquery_week_of_year(std::move(n), c.target()); });
     },
     KindSet{Kind::Extract}},
    {[](const Ctx& c) { return c.source() == D::ClickHouse && c.target() != D::ClickHouse; },
     [](const Ctx& c, ExprPtr s) {
       const bool as_definition = target_is(c, {D::MySQL, D::TiDB});
       return walk_kind<Kind::AlterTable>(std::move(s), [&](ExprPtr n) {
         return clickhouse_modify_column_as_type_change(std::move(n), as_definition);
       });
     },
     KindSet{Kind::AlterTable}},
    // ClickHouse's WITH values and lambdas, where their names are used.
    {[](const Ctx& c) { return c.source() == D::ClickHouse && c.target() != D::ClickHouse; },
     [](const Ctx&, ExprPtr s) {
       return traversal::walk_if(std::move(s), kQueryKinds, holds_with_values, clickhouse_with_values_substituted);
     },
     kQueryKinds},
    {[](const Ctx& c) { return c.source() == D::ClickHouse && c.target() != D::ClickHouse; },
     [](const Ctx&, ExprPtr s) { return walk_kind<Kind::Select>(std::move(s), clickhouse_group_aliases_spelled_out); }, KindSet{Kind::Select}},
    {[](const Ctx& c) { return c.source() == D::ClickHouse && c.target() != D::ClickHouse; },
     [](const Ctx&, ExprPtr s) { return walk_kind<Kind::Select>(std::move(s), clickhouse_limit_by_as_qualify); }, KindSet{Kind::Select}},
    {[](const Ctx& c) { return c.source() == D::ClickHouse && c.target() != D::ClickHouse; },
     [](const Ctx&, ExprPtr s) {
       if (!s) return Result<ExprPtr>(std::move(s));
       note_clickhouse_aggregates_over_no_rows(*s);
       note_clickhouse_subscripts_past_the_end(*s);
       note_clickhouse_argument_aliases(*s);
       return Result<ExprPtr>(std::move(s));
     }},
    {[](const Ctx& c) {
       constexpr DialectSet kSkipNulls{D::Hive, D::Spark, D::Databricks, D::Snowflake, D::ClickHouse};
       return !kSkipNulls.contains(c.source()) && kSkipNulls.contains(c.target());
     },
     [](const Ctx&, ExprPtr s) {
       if (s) note_array_agg_nulls_left_out(*s);
       return Result<ExprPtr>(std::move(s));
     }},
    // MySQL's ANY_VALUE where nothing aggregates is its argument.
    {[](const Ctx& c) { return (c.source() == D::MySQL || c.source() == D::TiDB) && c.target() != c.source(); },
     [](const Ctx&, ExprPtr s) {
       if (s) mysql_any_value_outside_aggregation(*s);
       return Result<ExprPtr>(std::move(s));
     }},
    // SQLite's columns outside GROUP BY, which other engines refuse.
    {[](const Ctx& c) { return c.source() == D::SQLite && c.target() != D::SQLite; },
     [](const Ctx& c, ExprPtr s) {
       if (s) sqlite_bare_columns_as_aggregates(*s, c.target());
       return Result<ExprPtr>(std::move(s));
     }},
    // MySQL's VALUES tables named as it names them, before its own transforms write them as
    // unions of rows.
    {[](const Ctx& c) { return kMySqlFamily.contains(c.source()) && c.source() != c.target(); },
     [](const Ctx& c, ExprPtr s) { return name_values_columns(c, std::move(s), true); }, KindSet{Kind::Values}},
    // MySQL's upsert as ON CONFLICT ... DO UPDATE, before its VALUES(b) meets a rewrite of calls.
    {[](const Ctx& c) {
       return kMySqlFamily.contains(c.source()) && target_is(c, {D::PostgreSQL, D::DuckDB, D::SQLite});
     },
     [](const Ctx& c, ExprPtr s) {
       using transforms::ConflictTarget;
       const ConflictTarget target = c.target() == D::SQLite   ? ConflictTarget::AnyKey
                                     : c.target() == D::DuckDB ? ConflictTarget::SoleKey
                                                               : ConflictTarget::Named;
       return transforms::duplicate_key_update_as_on_conflict(std::move(s), c.declared_keys, target);
     }},
    // SQLite's and DuckDB's ON CONFLICT in PostgreSQL's words: its stored columns named, its key said.
    {[](const Ctx& c) { return source_is(c, {D::SQLite, D::DuckDB}) && target_is(c, {D::PostgreSQL, D::CockroachDB}); },
     [](const Ctx& c, ExprPtr s) { return transforms::on_conflict_for_postgres(std::move(s), c.declared_keys); }},
    // ON CONFLICT as the MySQL family's ON DUPLICATE KEY UPDATE, its VALUES(b) the target's own.
    {[](const Ctx& c) {
       return !kMySqlFamily.contains(c.source()) && target_is(c, {D::MySQL, D::TiDB, D::SingleStore});
     },
     [](const Ctx& c, ExprPtr s) { return transforms::on_conflict_as_duplicate_key_update(std::move(s), c.declared_keys); }},
    {[](const Ctx& c) { return c.source() == D::ClickHouse && c.target() != D::ClickHouse; },
     [](const Ctx& c, ExprPtr s) { return clickhouse_type_forms(std::move(s), c.target()); }},
    // T-SQL's exact types, where its choices, ISNULL and LAG's and LEAD's default keep fewer places
    // than their values, into targets of other types: before ISNULL is read as a COALESCE.
    {[](const Ctx& c) { return kTsqlFamily.contains(c.source()) && !kTsqlFamily.contains(c.target()); },
     [](const Ctx&, ExprPtr s) {
       return dialects::walk_expressions_of(std::move(s), kTsqlTypedKinds, [](ExprPtr n) -> Result<ExprPtr> {
         return normalization::types::tsql_decimal_types_kept(std::move(n));
       });
     },
     kTsqlTypedKinds},
    // 11. The source dialect's own transforms.
    {[](const Ctx& c) { return c.source() != D::Generic && c.source() != c.target(); },
     [](const Ctx& c, ExprPtr s) {
       return apply_dialect_transform(c.read, std::move(s), c.options.complexity_guard, DialectRole::Source,
                                      c.nodes_bound());
     }},
    // VALUES tables named as the source names their columns, after the source's own transforms
    // (SQLite's spells out its own column1 names) and before the target spells them out.
    {[](const Ctx& c) { return c.source() != c.target(); },
     [](const Ctx& c, ExprPtr s) {
       return name_values_columns(c, std::move(s), transforms::values_columns_named_apart(c.source(), c.target()));
     },
     KindSet{Kind::Values}},
    {[](const Ctx& c) { return c.target() == D::MySQL && !kMySqlFamily.contains(c.source()); },
     [](const Ctx&, ExprPtr s) { return walk_kind<Kind::In>(std::move(s), transforms::values_in_list_as_rows); }, KindSet{Kind::In}},
    // Calls of the source's own name for a function that a node says; the node built keeps
    // the call's comments in their place.
    {[](const Ctx& c) { return c.source() != c.target(); },
     [](const Ctx& c, ExprPtr s) {
       const bool keep_comments = RewritesKeepComments::on();
       return traversal::walk_if(
           std::move(s), kSourceCallKinds,
           [&](const ast::Expression& n) { return is_source_call(n, c.source(), c.target()); },
           [&](ExprPtr n) {
             return rewritten_keeping_comments(keep_comments, std::move(n), [&](ExprPtr call) -> Result<ExprPtr> {
               return source_call_as_node(std::move(call), c.source(), c.target());
             });
           });
     },
     kSourceCallKinds},
    {[](const Ctx& c) { return c.source() != c.target(); },
     [](const Ctx& c, ExprPtr s) {
       return walk_kind<Kind::WindowFunction>(std::move(s), [&](ExprPtr n) -> Result<ExprPtr> {
         return ratio_to_report_as_quotient(std::move(n), c.source(), c.target());
       });
     },
     KindSet{Kind::WindowFunction}},
    // 12-15. Source idioms.
    {[](const Ctx& c) {
       // The MySQL family writes the ISO week as its WEEK in mode 3 already.
       return source_is(c, {D::DuckDB, D::Trino, D::Presto, D::Athena}) &&
              !target_is(c, {D::DuckDB, D::Trino, D::Presto, D::Athena}) && !kMySqlFamily.contains(c.target());
     },
     [](const Ctx&, ExprPtr s) { return walk_kind<Kind::Function>(std::move(s), iso_week_call_as_week_of_year); }, KindSet{Kind::Function}},
    {[](const Ctx& c) { return kTsqlFamily.contains(c.source()) && !kTsqlFamily.contains(c.target()); },
     [](const Ctx&, ExprPtr s) { return walk(std::move(s), collapse_tsql_json_fallback); }, KindSet{Kind::Function}},
    {[](const Ctx& c) { return kTsqlFamily.contains(c.source()) && !kTsqlFamily.contains(c.target()); },
     [](const Ctx&, ExprPtr s) { return walk_kind<Kind::Function>(std::move(s), dialects::tsql::tsql_weekday_part); }, KindSet{Kind::Function}},
    {[](const Ctx& c) { return kTsqlFamily.contains(c.source()) && !kTsqlFamily.contains(c.target()); },
     [](const Ctx&, ExprPtr s) { return walk_kind<Kind::AtTimeZone>(std::move(s), dialects::tsql::windows_zone_name_noted); }, KindSet{Kind::AtTimeZone}},
    {[](const Ctx& c) { return c.source() == D::SQLite && c.target() == D::DuckDB; },
     [](const Ctx&, ExprPtr s) { return walk(std::move(s), sqlite_glob_for_duckdb); }, KindSet{Kind::Function, Kind::Glob}},
    {[](const Ctx& c) { return kTsqlFamily.contains(c.source()) && c.target() == D::DuckDB; },
     [](const Ctx&, ExprPtr s) {
       return walk_kind<Kind::Like>(std::move(s), dialects::tsql::like_character_set_as_full_match);
     },
     KindSet{Kind::Like}},
    {[](const Ctx& c) {
       return kTsqlFamily.contains(c.source()) && (target_is(c, {D::PostgreSQL, D::SQLite}) || kMySqlFamily.contains(c.target()));
     },
     [](const Ctx&, ExprPtr s) { return walk_kind<Kind::Like>(std::move(s), dialects::tsql::like_single_sets_escaped); }, KindSet{Kind::Like}},
    {[](const Ctx& c) { return kTsqlFamily.contains(c.source()) && !kTsqlFamily.contains(c.target()); },
     [](const Ctx&, ExprPtr s) { return walk_kind<Kind::Like>(std::move(s), dialects::tsql::like_character_set_noted); }, KindSet{Kind::Like}},
    {[](const Ctx& c) {
       return kTsqlFamily.contains(c.source()) && (target_is(c, {D::PostgreSQL, D::DuckDB, D::SQLite}) ||
                                                    kMySqlFamily.contains(c.target()));
     },
     [](const Ctx&, ExprPtr s) { return walk_kind<Kind::Cast>(std::move(s), dialects::tsql::bit_cast_as_number); }, KindSet{Kind::Cast}},
    {[](const Ctx& c) { return c.source() == D::Snowflake && c.target() != D::Snowflake; },
     [](const Ctx& c, ExprPtr s) {
       return walk(std::move(s), [&](ExprPtr n) { return snowflake_time_to_localtime(std::move(n), c.target()); });
     }},
    {[](const Ctx& c) { return c.source() == D::Snowflake && c.target() == D::DuckDB; },
     [](const Ctx&, ExprPtr s) {
       return walks(std::move(s), cast_repeat_count_to_bigint, seeded_rand_to_random_call, random_to_bigint_range);
     },
     KindSet{Kind::Function, Kind::Rand, Kind::Random}},
    {[](const Ctx& c) { return c.source() == D::Snowflake && c.target() == D::PostgreSQL; },
     [](const Ctx&, ExprPtr s) { return walk_kind<Kind::Function>(std::move(s), generator_as_series); }, KindSet{Kind::Function}},
    {[](const Ctx& c) { return c.source() == D::Snowflake && c.target() == D::PostgreSQL; },
     [](const Ctx&, ExprPtr s) { return walk_kind<Kind::Cast>(std::move(s), variant_number_cast_by_text); }, KindSet{Kind::Cast}},
    // Databricks reads the colon path as Snowflake does.
    {[](const Ctx& c) { return c.source() == D::Snowflake && !target_is(c, {D::Snowflake, D::Databricks}); },
     [](const Ctx&, ExprPtr s) { return walk(std::move(s), colon_path_as_call); }},
    {[](const Ctx& c) { return c.source() == D::Databricks && !target_is(c, {D::Databricks, D::Spark, D::Snowflake}); },
     [](const Ctx&, ExprPtr s) {
       return walk_expression_kind<Kind::JSONExtract>(std::move(s), dialects::colon_path_as_get_json_object);
     },
     KindSet{Kind::JSONExtract}},
    {[](const Ctx& c) { return c.source() == D::BigQuery && c.target() != D::BigQuery; },
     [](const Ctx&, ExprPtr s) { return transforms::walk_with<transforms::name_struct_fields_in_arrays>(std::move(s)); }},
    {[](const Ctx& c) { return c.source() == D::BigQuery && target_is(c, {D::PostgreSQL, D::DuckDB}); },
     [](const Ctx&, ExprPtr s) { return transforms::walk_with<transforms::unnest_offsets_as_ordinality>(std::move(s)); }},
    {[](const Ctx& c) { return c.source() == D::BigQuery && c.target() == D::PostgreSQL; },
     [](const Ctx&, ExprPtr s) { return transforms::walk_with<transforms::unnest_struct_literals_as_values>(std::move(s)); }},
    {[](const Ctx& c) {
       // Oracle's DATE is the others' TIMESTAMP, whose difference is an interval.
       return (source_is(c, {D::PostgreSQL, D::Redshift, D::DuckDB, D::Snowflake, D::Oracle, D::Teradata}) &&
               target_is(c, {D::MySQL, D::SQLite, D::TSQL, D::Fabric, D::BigQuery, D::Trino, D::Presto, D::Athena,
                             D::Spark, D::Databricks, D::Hive})) ||
              (c.source() == D::Oracle && target_is(c, {D::PostgreSQL, D::DuckDB}));
     },
     [](const Ctx& c, ExprPtr s) {
       const bool oracle = c.source() == D::Oracle;
       const bool digits = target_is(c, {D::MySQL, D::SQLite});
       const bool steps_keep_dates = source_is(c, {D::Teradata, D::Snowflake});
       return walk_expression_kind<Kind::Sub>(std::move(s), [&](ExprPtr n) {
         return date_minus_date_to_datediff(std::move(n), oracle, digits, c.target(), steps_keep_dates);
       });
     },
     KindSet{Kind::Sub}},
    {[](const Ctx& c) {
       return source_is(c, {D::PostgreSQL, D::DuckDB, D::Snowflake, D::Redshift, D::Teradata}) && target_is(c, {D::MySQL, D::SQLite});
     },
     [](const Ctx& c, ExprPtr s) {
       return rewrite_day_arithmetic(std::move(s), [&](ExprPtr n) { return date_plus_days_to_date_add(std::move(n), c.source(), c.target()); });
     },
     kDayArithmeticKinds},
    {[](const Ctx& c) { return source_is(c, {D::Oracle}) && !target_is(c, {D::Oracle, D::SQLite}); },
     [](const Ctx& c, ExprPtr s) {
       return rewrite_day_arithmetic(std::move(s), [&](ExprPtr n) { return oracle_date_plus_days_to_date_add(std::move(n), c.target()); });
     },
     kDayArithmeticKinds},
    // T-SQL's STRING_SPLIT rows as the target's unnested split.
    {[](const Ctx& c) { return kTsqlFamily.contains(c.source()) && !kTsqlFamily.contains(c.target()); },
     [](const Ctx& c, ExprPtr s) {
       return traversal::walk_if(std::move(s), KindSet{Kind::Select}, has_string_split_source,
                                 [&](ExprPtr n) { return string_split_as_unnested_split(std::move(n), c.target()); });
     },
     KindSet{Kind::Select}},
    // A split unnested in FROM as T-SQL's STRING_SPLIT rows.
    {[](const Ctx& c) { return source_is(c, {D::BigQuery, D::Trino, D::Presto, D::Athena}) && kTsqlFamily.contains(c.target()); },
     [](const Ctx& c, ExprPtr s) {
       const bool alias_names_element = c.source() == D::BigQuery;
       return walk_kind<Kind::Select>(std::move(s), [&](ExprPtr n) { return split_unnest_to_string_split(std::move(n), alias_names_element); });
     },
     KindSet{Kind::Select}},
    // T-SQL has no UNNEST of its own: one read from it is another dialect's, and takes the rule too.
    {[](const Ctx& c) { return kTsqlFamily.contains(c.target()); },
     [](const Ctx&, ExprPtr s) -> Result<ExprPtr> {
       // The row's kinds pass over a tree without UNNEST, most of them, before any SELECT is read.
       return traversal::walk_if(std::move(s), KindSet{Kind::Select}, has_named_unnest_source, unnest_element_as_openjson_value);
     },
     KindSet{Kind::Unnest}},
    // The Hive family's LAG and LEAD default beside CEIL or FLOOR taken at their type, read
    // before the targets' ROUNDs and casts are written (SQLite's ROUND(-0.5, -1) as an integer's).
    {[](const Ctx& c) { return kHiveFamily.contains(c.source()) && !kHiveFamily.contains(c.target()); },
     [](const Ctx&, ExprPtr s) -> Result<ExprPtr> {
       if (s)
         traversal::change_census_nodes(*s, KindSet{Kind::Lag, Kind::Lead}, [](const ast::Expression&) { return true; },
                                        normalization::types::lag_default_at_spark_whole_part);
       return s;
     },
     KindSet{Kind::Lag, Kind::Lead}},
    // Spark's text of a quotient whose operands' types do not show, read where the source's
    // types show: the targets' division casts a column to a double as a double's is written, and
    // their ROUND of one reads it back from its text.
    {[](const Ctx& c) { return source_is(c, {D::Spark, D::Databricks}) && !kHiveFamily.contains(c.target()); },
     [](const Ctx&, ExprPtr s) -> Result<ExprPtr> {
       if (s)
         traversal::change_census_nodes(*s, KindSet{Kind::Cast}, [](const ast::Expression&) { return true; },
                                        [](ast::Expression& n) { normalization::types::note_spark_quotient_text(n.as<ast::Cast>()); });
       return s;
     },
     KindSet{Kind::Cast}},
    // Spark's and Hive's narrowing of a BIGINT outside ANSI mode (Databricks' is on), read before
    // the targets' whole parts are written.
    {[](const Ctx& c) { return source_is(c, {D::Spark, D::Hive}) && !kHiveFamily.contains(c.target()); },
     [](const Ctx&, ExprPtr s) { return walk_kind<Kind::Cast>(std::move(s), normalization::types::hive_bigint_narrowed_by_bits); },
     KindSet{Kind::Cast}},
    // Spark's ROUND of a ROUND to no more places, read before the target's ROUND is written.
    {[](const Ctx& c) { return source_is(c, {D::Spark, D::Databricks}) && !target_is(c, {D::Spark, D::Databricks}); },
     [](const Ctx&, ExprPtr s) {
       return traversal::walk_if(std::move(s), kRoundKinds, is_round, normalization::types::spark_round_of_coarser_round);
     },
     kRoundKinds},
    // MySQL and PostgreSQL round a float's tie to the even neighbour, SQLite and T-SQL away from
    // zero: read before the division rule casts a decimal quotient to REAL, which would then
    // pass for a float.
    {[](const Ctx& c) { return normalization::types::float_round_ties_differ(c.source(), c.target()); },
     [](const Ctx& c, ExprPtr s) {
       return traversal::walk_if(std::move(s), kRoundKinds, is_round, [&](ExprPtr n) {
         return normalization::types::float_round_half_even(std::move(n), c.source(), c.target());
       });
     },
     kRoundKinds},
    {[](const Ctx& c) { return c.source() != c.target() && kTsqlFamily.contains(c.target()); },
     [](const Ctx&, ExprPtr s) -> Result<ExprPtr> {
       if (s) normalization::json::note_arrow_scalars_for_tsql(*s);
       return s;
     }},
    // Redshift has no JSON type: its documents are texts too.
    {[](const Ctx& c) {
       return (!kPostgresDescendants.contains(c.source()) || c.source() == D::Redshift) && c.target() == D::PostgreSQL;
     },
     [](const Ctx&, ExprPtr s) {
       return traversal::walk_if(std::move(s), kPostgresJsonExtractions, [](const ast::Expression&) { return true; },
                                 json_document_for_postgres);
     },
     kPostgresJsonExtractions},
    {[](const Ctx& c) { return c.source() == D::SQLite && c.target() != D::SQLite; },
     [](const Ctx&, ExprPtr s) {
       return traversal::walk_if(std::move(s), kRoundKinds, is_round, normalization::types::sqlite_places_below_zero_as_zero);
     },
     kRoundKinds},
    // The source's double literals under roots, powers and arithmetic, before the ROUND and cast
    // rules read their type.
    {[](const Ctx& c) { return normalization::types::point_literals_read_apart(c.source(), c.target()); },
     [](const Ctx& c, ExprPtr s) -> Result<ExprPtr> {
       if (s) normalization::types::point_literals_as_doubles(*s, c.source(), c.target());
       return s;
     },
     normalization::types::kPointLiteralUserKinds},
    // The source's own calls, before normalization writes others (Spark's RINT as ROUND).
    {[](const Ctx& c) { return normalization::types::float_places_read_apart(c.source(), c.target()); },
     [](const Ctx& c, ExprPtr s) {
       return traversal::walk_if(std::move(s), kRoundKinds, is_round_or_trunc, [&](ExprPtr n) {
         return normalization::types::float_places_for_target(std::move(n), c.source(), c.target());
       });
     },
     kRoundKinds},
    {[](const Ctx& c) { return kNullOutsideMathDomain.contains(c.source()) && !kNullOutsideMathDomain.contains(c.target()); },
     [](const Ctx&, ExprPtr s) {
       return traversal::walk_if(std::move(s), kMathDomainKinds, is_math_domain_call, [](ExprPtr n) {
         return kMathDomainKinds.contains(n->kind()) && is_math_domain_call(*n) ? null_outside_math_domain(std::move(n)) : n;
       });
     },
     kMathDomainKinds},
    {[](const Ctx& c) { return c.source() != D::SQLite && c.target() == D::SQLite; },
     [](const Ctx& c, ExprPtr s) {
       return traversal::walk_if(std::move(s), kRoundKinds, is_round, [&](ExprPtr n) {
         using namespace normalization::types;
         return sqlite_decimal_tie_round(sqlite_negative_places_round(std::move(n), c.source()), c.source());
       });
     },
     kRoundKinds},
    {[](const Ctx& c) { return c.source() == D::PostgreSQL && kUnpaddedCharTargets.contains(c.target()); },
     [](const Ctx&, ExprPtr s) {
       if (!s) return Result<ExprPtr>(std::move(s));
       if (loses_postgres_char_padding(*s))
         dialects::note_unsupported("PostgreSQL CHAR(n) blanks of a value returned from a subquery, a set "
                                    "operation, COALESCE or CASE");
       auto compared = traversal::walk_if(postgres_char_projections(std::move(s)), kComparisonKinds,
                                          compares_postgres_char, postgres_char_comparison);
       if (!compared) return compared;
       return traversal::walk_if(std::move(*compared), KindSet{Kind::Cast}, is_postgres_char_cast, postgres_char_cast);
     }},
    {[](const Ctx& c) { return kTsqlFamily.contains(c.source()) && !kTsqlFamily.contains(c.target()); },
     [](const Ctx& c, ExprPtr s) {
       const bool national_as_plain = normalization::types::kPaddedTsqlCharTargets.contains(c.target());
       auto typed = [&](ExprPtr n) { return tsql_cast_text_length(std::move(n), national_as_plain); };
       auto casts = walk_kind<Kind::Cast>(std::move(s), typed);
       if (!casts) return casts;
       return walk_kind<Kind::TryCast>(std::move(*casts), typed);
     },
     kCastAndTryCastKinds},
    {[](const Ctx& c) { return c.source() == D::Oracle && normalization::types::kPaddedTsqlCharTargets.contains(c.target()); },
     [](const Ctx&, ExprPtr s) {
       auto casts = walk_kind<Kind::Cast>(std::move(s), oracle_cast_text_length);
       if (!casts) return casts;
       return walk_kind<Kind::TryCast>(std::move(*casts), oracle_cast_text_length);
     },
     kCastAndTryCastKinds},
    {[](const Ctx& c) {
       return (kTsqlFamily.contains(c.source()) || c.source() == D::Oracle) &&
              normalization::types::kPaddedTsqlCharTargets.contains(c.target());
     },
     [](const Ctx& c, ExprPtr s) {
       if (!s) return Result<ExprPtr>(std::move(s));
       const std::string_view source = c.source() == D::Oracle ? "Oracle" : "T-SQL";
       if (loses_postgres_char_padding(*s))
         dialects::note_unsupported(std::string(source) + " CHAR(n) blanks of a value returned from a subquery, a set "
                                    "operation, COALESCE or CASE");
       if (c.source() == D::Oracle && traversal::any_node_of(*s, kComparisonKinds, compares_oracle_char_with_other_text))
         dialects::note_unsupported("Oracle CHAR(n) compared with a value that may be no CHAR, without blanks added");
       auto compared = traversal::walk_if(std::move(s), kComparisonKinds, compares_postgres_char, tsql_char_comparison);
       if (!compared) return compared;
       return traversal::walk_if(std::move(*compared), KindSet{Kind::Cast, Kind::TryCast}, is_postgres_char_cast, tsql_char_cast);
     }},
    // Strings of bits, which SQLite has no type for.
    {[](const Ctx& c) { return (kBitHexSources.contains(c.source()) || kMySqlFamily.contains(c.source())) && c.target() == D::SQLite; },
     [](const Ctx& c, ExprPtr s) { return bit_strings_for_sqlite(std::move(s), kBitHexSources.contains(c.source())); }},
    {[](const Ctx& c) { return kBitHexSources.contains(c.source()) && kMySqlFamily.contains(c.target()); },
     [](const Ctx&, ExprPtr s) { return bit_strings_noted(std::move(s), "a bit string's width, which the MySQL family does not keep"); }},
    {[](const Ctx& c) { return kBitHexSources.contains(c.source()) && c.target() == D::DuckDB; },
     [](const Ctx&, ExprPtr s) { return bit_strings_for_duckdb(std::move(s)); }},
    {[](const Ctx& c) {
       return kBitHexSources.contains(c.source()) && !kBitHexSources.contains(c.target()) &&
              !kMySqlFamily.contains(c.target()) && !target_is(c, {D::Generic, D::SQLite, D::DuckDB});
     },
     [](const Ctx&, ExprPtr s) { return bit_strings_noted(std::move(s), "a string of bits"); }},
    // SQLite keeps no decimal's scale.
    {[](const Ctx& c) { return c.source() != D::SQLite && c.target() == D::SQLite; },
     [](const Ctx& c, ExprPtr s) {
       const auto* fixed = normalization::types::fixed_bare_decimal(c.source());
       const bool whole = kMySqlFamily.contains(c.source());
       const auto bare_scale = fixed                     ? std::optional<std::uint32_t>(fixed->scale)
                               : whole                   ? std::optional<std::uint32_t>(0)
                               : c.source() == D::BigQuery ? std::optional<std::uint32_t>(9)
                                                           : std::nullopt;
       return walk_kind<Kind::Cast>(std::move(s), [&](ExprPtr n) { return sqlite_scaled_decimal_cast(std::move(n), bare_scale); });
     },
     KindSet{Kind::Cast}},
    // MySQL's INTERVAL amounts as the other dialects read them.
    {[](const Ctx& c) { return kMySqlFamily.contains(c.source()) && !kMySqlFamily.contains(c.target()); },
     [](const Ctx&, ExprPtr s) { return walk_expression_kind<Kind::Interval>(std::move(s), mysql_interval_number_as_text); }, KindSet{Kind::Interval}},
    {[](const Ctx& c) {
       return (kMySqlFamily.contains(c.source()) && !kMySqlFamily.contains(c.target())) ||
              (c.source() == D::ClickHouse && c.target() != D::ClickHouse);
     },
     [](const Ctx&, ExprPtr s) { return walk_kind<Kind::Function>(std::move(s), byte_length_as_octet_length); }, KindSet{Kind::Function}},
    {[](const Ctx& c) { return c.source() != D::DuckDB && c.target() == D::DuckDB; },
     [](const Ctx&, ExprPtr s) { return walk_kind<Kind::Function>(std::move(s), octet_length_for_duckdb); }, KindSet{Kind::Function}},
    // MySQL reads no unit inside an INTERVAL's text.
    {[](const Ctx& c) { return !kMySqlFamily.contains(c.source()) && kMySqlFamily.contains(c.target()); },
     [](const Ctx&, ExprPtr s) { return walk_expression_kind<Kind::Interval>(std::move(s), interval_text_as_mysql_unit); }, KindSet{Kind::Interval}},
    // An instant in the session's zone as the target's zoned timestamp; Snowflake has it, and
    // the generator writes the others' (T-SQL's and Fabric's with a note).
    {[](const Ctx& c) { return c.source() != c.target() && !kSessionTimestampTargets.contains(c.target()); },
     [](const Ctx&, ExprPtr s) {
       return traversal::walk_if(std::move(s), kTypeHoldingKinds, holds_session_timestamp_type, session_timestamp_as_zoned);
     },
     kTypeHoldingKinds},
    {[](const Ctx& c) { return c.source() != c.target() && !kZonedTimeTargets.contains(c.target()); },
     [](const Ctx&, ExprPtr s) {
       return traversal::walk_if(std::move(s), kTypeHoldingKinds, holds_zoned_time_type, zoned_time_without_zone);
     },
     kTypeHoldingKinds},
    // The MySQL family's, Snowflake's and Teradata's DATE plus an interval of days or longer is a
    // DATE, PostgreSQL's and DuckDB's a TIMESTAMP.
    {[](const Ctx& c) {
       return (kMySqlFamily.contains(c.source()) || source_is(c, {D::Snowflake, D::Teradata})) &&
              target_is(c, {D::PostgreSQL, D::DuckDB});
     },
     [](const Ctx&, ExprPtr s) {
       auto steps = rewrite_day_arithmetic(std::move(s), date_plus_interval_as_date);
       return steps ? walk_expression_kind<Kind::Function>(std::move(*steps), date_plus_interval_as_date) : steps;
     },
     kDayArithmeticOrCallKinds},
    // A match against ANY or ALL of a list of patterns, an operator of these targets alone.
    {[](const Ctx& c) {
       constexpr DialectSet kQuantifiedMatchTargets{D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave, D::DuckDB};
       return !kQuantifiedMatchTargets.contains(c.target());
     },
     [](const Ctx&, ExprPtr s) {
       return traversal::walk_if(std::move(s), kQuantifiedMatchKinds, is_quantified_match, quantified_match_as_tests);
     },
     kQuantifiedMatchKinds},
    {[](const Ctx& c) { return c.source() != D::SQLite && c.target() == D::SQLite; },
     [](const Ctx& c, ExprPtr s) { return json_aggregates_for_sqlite(std::move(s), c.source()); }},
    {[](const Ctx& c) { return source_is(c, {D::DuckDB, D::ClickHouse}); },
     [](const Ctx& c, ExprPtr s) {
       if (s) note_column_matchers(*s, c.source(), c.target());
       return Result<ExprPtr>(std::move(s));
     }},
    // DuckDB's comprehensions as its list calls, before the normalization carries those.
    {[](const Ctx& c) { return c.source() != c.target(); },
     [](const Ctx& c, ExprPtr s) {
       return traversal::walk_if(std::move(s), kComprehensionKinds,
                                 [&](const ast::Expression&) { return true; },
                                 [&](ExprPtr n) { return comprehension_for_target(std::move(n), c.source(), c.target()); });
     },
     kComprehensionKinds},
    // Joins and LIKE lists the target lacks, before the normalization carries what they become.
    {[](const Ctx& c) { return c.source() != c.target(); },
     [](const Ctx& c, ExprPtr s) { return lacked_join_and_predicate_forms(std::move(s), c.source(), c.target()); }},
    // 16. Normalization.
    {[](const Ctx&) { return true; },
     [](const Ctx& c, ExprPtr s) {
       const bool warn = c.options.unsupported_level == UnsupportedLevel::Warn;
       return normalization::normalize_for_target(std::move(s), c.source(), c.target(), c.strict(),
                                                  warn ? c.warnings : nullptr);
     }},
    // MAX_BY and MIN_BY where the target has neither, as the value of a row of the group: after
    // the normalization, which reads the call's type (a cast of it to text) as the source's.
    {[](const Ctx& c) { return target_is(c, {D::MySQL, D::SQLite}) && c.source() != c.target(); },
     [](const Ctx& c, ExprPtr s) {
       if (s) arg_extremes_as_row_subqueries(*s, c.source());
       return Result<ExprPtr>(std::move(s));
     },
     KindSet{Kind::AggregateFunction}},
    // Array slices, after the normalization, which reads the calls they become as the source's.
    {[](const Ctx& c) { return c.source() != c.target(); },
     [](const Ctx& c, ExprPtr s) {
       return traversal::walk_if(std::move(s), kArraySliceKinds,
                                 [&](const ast::Expression&) { return true; },
                                 [&](ExprPtr n) { return array_slice_for_target(std::move(n), c.source(), c.target()); });
     },
     kArraySliceKinds},
    {[](const Ctx& c) { return c.source() != D::BigQuery && c.target() == D::BigQuery; },
     [](const Ctx&, ExprPtr s) {
       if (s) note_bigquery_group_percentiles(*s);
       return Result<ExprPtr>(std::move(s));
     }},
    // SQLite and DuckDB keep no text type's length: after the normalization, which writes
    // casts of its own (T-SQL's CONVERT to VARCHAR(n) with a style).
    {[](const Ctx& c) {
       return c.source() != c.target() && kUnboundedTextTargets.contains(c.target()) &&
              !kUnboundedTextTargets.contains(c.source());
     },
     [](const Ctx& c, ExprPtr s) {
       const bool char_is_unpadded = kMySqlFamily.contains(c.source());
       auto bounded = [&](ExprPtr n) { return bounded_text_cast(std::move(n), char_is_unpadded); };
       auto casts = walk_kind<Kind::Cast>(std::move(s), bounded);
       if (!casts) return casts;
       return walk_kind<Kind::TryCast>(std::move(*casts), bounded);
     },
     kCastAndTryCastKinds},
    // 17-25. Rewrites chosen by the pair of dialects.
    {[](const Ctx& c) { return c.source() != D::Snowflake && c.target() == D::Snowflake; },
     [](const Ctx&, ExprPtr s) { return traversal::walk_if(std::move(s), kMatchKinds, is_match, match_anywhere_for_snowflake); }, kMatchKinds},
    // Before the target's own renames, which write DuckDB's STRLEN as MySQL's LENGTH of bytes.
    {[](const Ctx& c) { return !kMySqlFamily.contains(c.source()) && kMySqlFamily.contains(c.target()); },
     [](const Ctx&, ExprPtr s) { return walk_kind<Kind::Function>(std::move(s), lengths_as_mysql_names); }, KindSet{Kind::Function}},
    {[](const Ctx& c) { return kTsqlFamily.contains(c.target()); },
     [](const Ctx&, ExprPtr s) {
       return traversal::walk_if(std::move(s), kTsqlSelectValueKinds, tsql_select_value_rewrite_applies,
                                 tsql_select_value_rewrite);
     },
     kTsqlSelectValueKinds},
    {[](const Ctx& c) { return kPostgresFamily.contains(c.source()) && !kPostgresFamily.contains(c.target()); },
     [](const Ctx& c, ExprPtr s) {
       return walk(std::move(s), [&](ExprPtr n) { return postgres_function_cast(std::move(n), c.target()); });
     },
     KindSet{Kind::Function}},
    {[](const Ctx& c) { return c.source() == D::SQLite && c.target() != D::SQLite; },
     [](const Ctx&, ExprPtr s) { return walk(std::move(s), sqlite_quoted_defaults); }},
    {[](const Ctx& c) { return source_is(c, {D::ClickHouse, D::DuckDB}) && !target_is(c, {D::ClickHouse, D::DuckDB}); },
     [](const Ctx& c, ExprPtr s) {
       return walk(std::move(s), [&](ExprPtr n) { return unsigned_types_widened(std::move(n), c.source(), c.target()); });
     }},
    {[](const Ctx& c) { return kMySqlFamily.contains(c.source()) && !kUnsignedColumnTargets.contains(c.target()); },
     [](const Ctx& c, ExprPtr s) {
       return walk(std::move(s), [&](ExprPtr n) { return unsigned_columns_as_types(std::move(n), c.target()); });
     }},
    {[](const Ctx& c) { return kMySqlFamily.contains(c.source()) && !target_is(c, {D::MySQL, D::SingleStore, D::TiDB}); },
     [](const Ctx&, ExprPtr s) { return walk(std::move(s), mediumint_columns_as_int); }},
    {[](const Ctx& c) { return c.source() == D::PostgreSQL && c.target() == D::SQLite; },
     [](const Ctx&, ExprPtr s) { return walk(std::move(s), sqlite_type_fixes); }},
    {[](const Ctx& c) { return c.source() == D::PostgreSQL && c.target() == D::Fabric; },
     [](const Ctx&, ExprPtr s) { return walk(std::move(s), fabric_type_fixes); }},
    {[](const Ctx& c) { return c.source() == D::BigQuery && c.target() == D::DuckDB; },
     [](const Ctx&, ExprPtr s) { return transforms::walk_with<transforms::unnest_struct_array_for_duckdb>(std::move(s)); }},
    {[](const Ctx& c) {
       return c.source() == D::BigQuery &&
              target_is(c, {D::DuckDB, D::Spark, D::Trino, D::Presto, D::Databricks, D::Athena});
     },
     [](const Ctx&, ExprPtr s) { return transforms::walk_with<transforms::comma_unnest_to_cross_join_with_aliases>(std::move(s)); }},
    {[](const Ctx& c) { return c.source() == D::BigQuery && target_is(c, {D::BigQuery, D::Redshift}); },
     [](const Ctx& c, ExprPtr s) {
       auto joined = transforms::walk_with<transforms::comma_unnest_to_cross_join>(std::move(s));
       if (!joined || c.target() != D::Redshift) return joined;
       return transforms::walk_with<transforms::unnest_path_to_navigation>(std::move(*joined));
     }},
    {[](const Ctx& c) { return source_is(c, {D::PostgreSQL, D::Redshift}) && target_is(c, {D::Trino, D::Presto, D::Athena}); },
     [](const Ctx&, ExprPtr s) { return transforms::walk_with<transforms::alias_unnest_join_columns>(std::move(s)); }},
    // UPDATE and DELETE of one table joined to others, in the form of the targets that name it once.
    {[](const Ctx& c) {
       return (kTsqlFamily.contains(c.source()) || kMySqlFamily.contains(c.source()) || c.source() == D::Teradata) &&
              target_is(c, {D::PostgreSQL, D::DuckDB, D::SQLite});
     },
     [](const Ctx&, ExprPtr s) {
       return traversal::walk_if(std::move(s), kChangeKinds, is_change, transforms::joined_dml_as_from_and_using);
     },
     kChangeKinds},
    // MySQL's FROM must name the deleted table: DELETE t FROM u is its DELETE ... USING.
    {[](const Ctx& c) {
       return (kTsqlFamily.contains(c.source()) || c.source() == D::Teradata) && target_is(c, {D::MySQL, D::SingleStore});
     },
     [](const Ctx&, ExprPtr s) {
       return traversal::walk_if(std::move(s), kChangeKinds, is_change,
                                 transforms::delete_of_table_from_does_not_name_as_using);
     },
     kChangeKinds},
    {[](const Ctx& c) { return kTsqlFamily.contains(c.source()) && target_is(c, {D::MySQL, D::SingleStore}); },
     [](const Ctx&, ExprPtr s) {
       return traversal::walk_if(std::move(s), kChangeKinds, is_change, transforms::tsql_update_from_as_mysql_joins);
     },
     kChangeKinds},
    // A CTE that reads itself is recursive in the source; the target reads it so after RECURSIVE.
    {[](const Ctx& c) {
       return transforms::reads_self_reference_as_recursion(c.source()) &&
              !transforms::reads_self_reference_as_recursion(c.target());
     },
     [](const Ctx&, ExprPtr s) { return transforms::mark_self_reading_ctes_recursive(std::move(s)); }},
    // 26-29. Target forms of DISTINCT ON, date arrays, UNNEST and trailing set-operation clauses.
    {[](const Ctx&) { return true; },
     [](const Ctx& c, ExprPtr s) { return transforms::rewrite_distinct_on_for_target(std::move(s), c.target(), c.source()); }},
    {[](const Ctx& c) { return c.target() == D::Snowflake; },
     [](const Ctx&, ExprPtr s) {
       return traversal::walk_if(std::move(s), KindSet{Kind::Function}, calls_generate_date_array,
                                 rewrite_generate_date_array_for_snowflake);
     },
     KindSet{Kind::Function}},
    {[](const Ctx& c) { return target_is(c, {D::Hive, D::Spark, D::Databricks}); },
     [](const Ctx&, ExprPtr s) { return transforms::walk_with_kinds<transforms::unnest_to_lateral_view, Kind::Unnest>(std::move(s)); }},
    {[](const Ctx& c) { return target_is(c, {D::TSQL, D::ClickHouse}); },
     [](const Ctx&, ExprPtr s) { return transforms::move_trailing_order_limit_to_union(std::move(s)); }},
    // 30-37. PostgreSQL and other sources carried to T-SQL and Fabric.
    {postgres_to_tsql, [](const Ctx&, ExprPtr s) { return walk(std::move(s), boolean_text_and_comparison); }},
    {[](const Ctx& c) { return c.source() == D::PostgreSQL && kTsqlFamily.contains(c.target()); },
     [](const Ctx&, ExprPtr s) { return walk(std::move(s), rewrite_bytea_hex_casts); }, KindSet{Kind::Cast}},
    {postgres_to_tsql, [](const Ctx&, ExprPtr s) { return walk(std::move(s), rewrite_postgres_text_functions_for_tsql); }},
    {[](const Ctx& c) { return into_tsql(c) && c.source() == D::PostgreSQL; },
     [](const Ctx&, ExprPtr s) { return walk(std::move(s), row_value_eq_to_scalar_subquery); }, KindSet{Kind::Eq}},
    {into_tsql,
     [](const Ctx& c, ExprPtr s) { return predicate_to_bit_value_in_statement(std::move(s), c.options.complexity_guard); }},
    {postgres_to_tsql,
     [](const Ctx& c, ExprPtr s) {
       return walk(std::move(s), [&](ExprPtr n) { return rewrite_postgres_format(std::move(n), c.target()); });
     },
     KindSet{Kind::Function}},
    {[](const Ctx& c) { return c.source() == D::PostgreSQL && kTsqlFamily.contains(c.target()); },
     [](const Ctx&, ExprPtr s) { return walk_kind<Kind::Table>(std::move(s), clear_table_only_flags); }, KindSet{Kind::Table}},
    {postgres_to_tsql, [](const Ctx&, ExprPtr s) { return walk_kind<Kind::Select>(std::move(s), postgres_series_to_tsql); }, KindSet{Kind::Select}},
    // LIKE patterns and LENGTH as the target reads them, once the source's escape calls are
    // ESCAPE clauses.
    {[](const Ctx& c) { return text_match_rewrites(c.source(), c.target()).any(); },
     [](const Ctx& c, ExprPtr s) { return rewrite_text_matches(std::move(s), text_match_rewrites(c.source(), c.target())); }},
    // DuckDB's COUNT_IF of no rows is NULL, where the other dialects' count is 0.
    {[](const Ctx& c) { return c.source() != D::DuckDB && c.target() == D::DuckDB; },
     [](const Ctx&, ExprPtr s) {
       return walk_expression_kind<Kind::CountIf>(std::move(s), [](ExprPtr n) -> Result<ExprPtr> {
         return n->kind() == Kind::CountIf ? dialects::count_if_as_count(std::move(n)) : std::move(n);
       });
     },
     KindSet{Kind::CountIf}},
    // Zero divisors the source gives NULL for, where the target's operator fails.
    {[](const Ctx& c) { return guarded_divisions(c.source(), c.target()).intersects(kDivisionKinds); },
     [](const Ctx& c, ExprPtr s) {
       const KindSet kinds = guarded_divisions(c.source(), c.target());
       if (!s || !traversal::any_node_of(*s, kinds, [](const ast::Expression&) { return true; }))
         return Result<ExprPtr>(std::move(s));
       return dialects::walk_expressions_of(std::move(s), kinds, [&](ExprPtr n) -> Result<ExprPtr> {
         return kinds.contains(n->kind()) ? dialects::with_guarded_divisor(std::move(n)) : std::move(n);
       });
     }},
    // Remainders of a zero divisor, and of doubles, as the source gives them.
    {[](const Ctx& c) { return remainders_differ(c.source(), c.target()); },
     [](const Ctx& c, ExprPtr s) {
       if (!s) return Result<ExprPtr>(std::move(s));
       return dialects::walk_expressions_of(std::move(s), kRemainderKinds, [&](ExprPtr n) -> Result<ExprPtr> {
         return remainder_for_target(std::move(n), c.source(), c.target());
       });
     },
     kRemainderKinds},
    // Qualifiers in the spelling of the items they name, where the target compares names
    // more strictly than the source.
    {[](const Ctx& c) { return item_names_match_apart(c.source(), c.target()); },
     [](const Ctx& c, ExprPtr s) {
       if (s) qualifiers_in_item_spelling(*s, c.source());
       return Result<ExprPtr>(std::move(s));
     }},
    {[](const Ctx& c) { return merged_columns_placed_apart(c.source(), c.target()); },
     [](const Ctx& c, ExprPtr s) {
       if (s) keep_star_order_over_merged_columns(*s, c.source());
       return Result<ExprPtr>(std::move(s));
     }},
    // 38. The target dialect's own transforms (T-SQL's counting with COUNT_BIG what another
    // dialect counts).
    {[](const Ctx&) { return true; },
     [](const Ctx& c, ExprPtr s) {
       const dialects::tsql::CountsAsCountBig counting(into_tsql(c));
       return apply_dialect_transform(c.write, std::move(s), c.options.complexity_guard, DialectRole::Target,
                                      c.nodes_bound());
     }},
    // A step of months reads only whether its own operands are intervals, and a nested step
    // leaves a sum in its place, never an interval: one walk takes the sums and the
    // differences together.
    {into_oracle, [](const Ctx&, ExprPtr s) {
       return walk_expression_kinds(std::move(s), kDayArithmeticKinds, dialects::oracle_month_step,
                                    dialects::oracle_month_step_applies);
     },
     kDayArithmeticKinds},
    // Oracle has no boolean values: as in T-SQL, a predicate standing for a value becomes a
    // number, conditions must be predicates, and the IS tests of truth become plain predicates
    // (last: a test standing for a value is never NULL, which its plain predicate may be).
    {into_oracle,
     [](const Ctx& c, ExprPtr s) { return predicate_to_bit_value_in_statement(std::move(s), c.options.complexity_guard); }},
    {into_oracle, [](const Ctx&, ExprPtr s) { return transforms::ensure_bools(std::move(s)); }},
    {into_oracle,
     [](const Ctx&, ExprPtr s) { return walk_expression_kind<Kind::IsTrue>(std::move(s), dialects::tsql::is_true_false<true>); }, KindSet{Kind::IsTrue}},
    {into_oracle,
     [](const Ctx&, ExprPtr s) { return walk_expression_kind<Kind::IsFalse>(std::move(s), dialects::tsql::is_true_false<false>); }, KindSet{Kind::IsFalse}},
    // 39-46. Target finishing: aggregate FILTER clauses, PostgreSQL leftovers, DuckDB range
    // sources, INTERVAL casts and row limiting for T-SQL and Fabric.
    {[](const Ctx& c) { return kTsqlFamily.contains(c.target()); },
     [](const Ctx&, ExprPtr s) { return run_aggregate_filter_pass(std::move(s)); }},
    {postgres_to_tsql, [](const Ctx&, ExprPtr s) { return transforms::walk_with<transforms::rewrite_grouped_percentiles>(std::move(s)); }},
    {postgres_to_tsql, [](const Ctx&, ExprPtr s) { return walk_expression_kind<Kind::Trim>(std::move(s), trim_to_ltrim_rtrim); }, KindSet{Kind::Trim}},
    {postgres_to_tsql, [](const Ctx&, ExprPtr s) { return Result<ExprPtr>(rebuild_select_for_tsql(std::move(s))); }},
    {[](const Ctx& c) { return target_is(c, {D::DuckDB, D::PostgreSQL}); },
     [](const Ctx& c, ExprPtr s) { return Result<ExprPtr>(rewrite_series_sources(std::move(s), c.target())); }},
    {[](const Ctx& c) { return kTsqlFamily.contains(c.target()); },
     [](const Ctx& c, ExprPtr s) { return after_check(check_tsql_target_constructs(*s, c.target(), c.options), s); }},
    {[](const Ctx& c) { return kTsqlFamily.contains(c.target()); },
     [](const Ctx&, ExprPtr s) { return traversal::walk_if(std::move(s), kCastKinds, is_interval_cast, interval_cast_to_varchar_max); }, kCastKinds},
    {[](const Ctx& c) { return kTsqlFamily.contains(c.target()); },
     [](const Ctx&, ExprPtr s) { return apply_tsql_select_rewrites(std::move(s)); }},
    // Calls of functions the target lacks, which no rewrite above gave an equivalent.
    {[](const Ctx& c) { return c.source() != c.target(); }, note_lacked_functions},
    // A statement the source's reader kept as its text goes on as that text, which nothing
    // translated (its brackets or quotes may read otherwise in the target).
    {[](const Ctx& c) { return c.source() != c.target(); },
     [](const Ctx&, ExprPtr s) {
       const ast::Expression* statement = s.get();
       while (statement && statement->kind() == Kind::Annotated) statement = statement->as<ast::Annotated>().this_.get();
       if (statement && statement->kind() == Kind::Raw) dialects::note_unsupported("a statement read as its text only");
       return Result<ExprPtr>(std::move(s));
     }},
    // DDL and DML forms the target lacks: its plain form, else noted.
    {[](const Ctx& c) { return c.source() != c.target(); },
     [](const Ctx& c, ExprPtr s) { return Result<ExprPtr>(ddl_forms_for_target(std::move(s), c.source(), c.target(), c.indexed_columns)); }},
    // A statement of the source engine's session, client, loader or storage runs only where
    // the target has it.
    {[](const Ctx& c) { return c.source() != c.target(); },
     [](const Ctx& c, ExprPtr s) {
       ast::Expression* statement = s.get();
       while (statement && statement->kind() == Kind::Annotated) statement = statement->as<ast::Annotated>().this_.get();
       if (statement) note_session_statement(*statement, c.source(), c.target());
       return Result<ExprPtr>(std::move(s));
     }},
    // 47. What the target still cannot express.
    {[](const Ctx&) { return true; },
     [](const Ctx& c, ExprPtr s) {
       return after_check(check_target_compatibility(*s, c.source(), c.target(), c.options), s);
     }},
};

// The comments the statement holds, and whether they are all its own lists'.
std::pair<std::vector<std::string>, bool> comments_held(const StageContext& context, const ast::Expression& statement) {
  std::vector<std::string> held;
  if (!context.text_may_hold_comments) return {std::move(held), true};
  if (context.leading_comments_only) {
    traversal::collect_own_comments(statement, held);
    if (held.size() == *context.leading_comments_only) return {std::move(held), true};
  }
  return {traversal::comments_in_tree(statement), false};
}

// The rows whose condition holds for a key, one bit each in table order. Most calls of a
// thread carry one pair, so the last key's rows are kept: the conditions are not asked again
// for every statement. (Copied out: a step may carry another statement through the stage.)
constexpr std::size_t kStepCount = std::size(kStageSteps);
using StepRows = std::array<std::uint64_t, (kStepCount + 63) / 64>;

StepRows applying_rows(const StageContext& context) {
  struct Key {
    DialectType source, target, configured;
    bool strict;
    bool operator==(const Key&) const = default;
  };
  thread_local std::optional<Key> last;
  thread_local StepRows rows{};
  const Key key{context.source(), context.target(), context.configured_target(), context.strict()};
  if (last == key) return rows;
  // The conditions see the dialects and the unsupported level, and nothing else of the call.
  TranspileOptions level;
  level.unsupported_level = context.options.unsupported_level;
  const StageContext asked{context.read, context.write, level, 0, true, std::nullopt, nullptr, {}, {}, 0};
  rows = {};
  for (std::size_t row = 0; row < kStepCount; ++row)
    if (kStageSteps[row].applies(asked)) rows[row / 64] |= std::uint64_t{1} << (row % 64);
  last = key;
  return rows;
}

// What the loop reads of each row, packed: the rows' kind sets, read only for the few rows
// that have one, stay out of the cache lines the loop walks. A row's few kinds are listed
// too: testing each in the census's set reads a word or two of it, where intersecting the
// sets reads every word.
constexpr std::size_t kListedKinds = 4;
struct PackedStep {
  Step run;
  const KindSet* kinds;  // none: every kind
  std::array<Kind, kListedKinds> listed{};
  std::size_t listed_count = 0;  // 0: more kinds than are listed
};

constexpr PackedStep packed_step(const StageStep& step) {
  PackedStep packed{step.run, step.kinds ? &*step.kinds : nullptr};
  if (!step.kinds) return packed;
  std::size_t found = 0;
  for (std::size_t k = 0; k < ast::kKindCount; ++k) {
    if (!step.kinds->contains(static_cast<Kind>(k))) continue;
    if (found == kListedKinds) return packed;
    packed.listed[found++] = static_cast<Kind>(k);
  }
  packed.listed_count = found;
  return packed;
}

// Packed once, as the program starts: listing the kinds reads every kind of every row, more
// steps than a compiler allows a constant expression.
const std::array<PackedStep, kStepCount> kPackedSteps = [] {
  std::array<PackedStep, kStepCount> rows{};
  for (std::size_t row = 0; row < kStepCount; ++row) rows[row] = packed_step(kStageSteps[row]);
  return rows;
}();

// Whether a statement whose census holds `held` may hold a node the row acts on (false only
// when it holds none).
bool may_act_on(const PackedStep& step, const KindSet& held) {
  if (!step.listed_count) return held.intersects(*step.kinds);
  return std::ranges::any_of(std::span(step.listed.data(), step.listed_count), [&](Kind kind) { return held.contains(kind); });
}

}  // namespace

bool names_call(std::span<const std::string> warnings, std::string_view name) {
  const auto word_char = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0 || ch == '_'; };
  return std::ranges::any_of(warnings, [&](const std::string& warning) {
    for (std::size_t at = warning.find(name); at != std::string::npos; at = warning.find(name, at + 1)) {
      const std::size_t end = at + name.size();
      if ((at == 0 || !word_char(warning[at - 1])) && (end == warning.size() || !word_char(warning[end]))) return true;
    }
    return false;
  });
}

DialectType StageContext::configured_target() const noexcept {
  return write.generator_config->target_dialect.value_or(DialectType::Generic);
}

bool StageContext::strict() const noexcept {
  return options.unsupported_level == UnsupportedLevel::Raise ||
         options.unsupported_level == UnsupportedLevel::Immediate;
}

Result<void> transform_and_generate(const StageContext& given, ExprPtr statement, std::vector<std::string>& texts,
                                    std::vector<std::string>& warnings) {
  StageContext context = given;
  context.warnings = &warnings;
  const std::size_t warned_before = warnings.size();
  context.warned_before = warned_before;
  // What the dialect rewrites could not carry over faithfully: refused when strict, else warned.
  std::vector<std::string> noted;
  const auto [held_before, root_holds_all] = comments_held(context, *statement);
  {
    const dialects::TransformNoteScope collecting(noted);
    const RewritesKeepComments keeping(!root_holds_all && !held_before.empty());
    const StepRows rows = applying_rows(context);
    const std::array<PackedStep, kStepCount>& steps = kPackedSteps;
    // The census's kinds, asked for again only after a step ran: the rows passed over between
    // leave the statement as it was. (The census itself is taken again only after a step built
    // nodes.)
    const KindSet* held = nullptr;
    for (std::size_t word = 0; word < rows.size(); ++word)
      for (std::uint64_t left = rows[word]; left; left &= left - 1) {
        const PackedStep& step = steps[word * 64 + static_cast<std::size_t>(std::countr_zero(left))];
        if (step.kinds && statement) {
          if (!held) held = &traversal::census_kinds(*statement);
          if (!may_act_on(step, *held)) continue;
        }
        held = nullptr;
        Result<ExprPtr> next = step.run(context, std::move(statement));
        if (!next) return std::unexpected(std::move(next.error()));
        statement = std::move(*next);
      }
  }
  // A rewrite that rebuilt a node may have left its comments behind: nothing read is dropped.
  if (!held_before.empty()) statement = with_comments_left_behind(std::move(statement), held_before);
  if (!noted.empty()) {
    UnsupportedNotes notes;
    for (const std::string& text : noted) notes.note(text);
    if (context.strict()) return std::unexpected(notes.to_error(context.options.unsupported_level,
                                                                context.options.max_unsupported, context.target()));
    if (context.options.unsupported_level == UnsupportedLevel::Warn)
      for (const std::string& text : noted) {
        // A rewrite of the normalization may have warned of the same construct in this statement.
        std::string warning = text + " is not supported in " + dialect_name_string(context.target());
        if (std::find(warnings.begin() + static_cast<std::ptrdiff_t>(warned_before), warnings.end(), warning) ==
            warnings.end())
          warnings.push_back(std::move(warning));
      }
  }
  for (ExprPtr& part : ddl_statements_for_target(std::move(statement), context.source(), context.target())) {
    auto text =
        generate_for_target(context.write, *part, context.source(), context.options, warnings, warned_before,
                            context.nodes_bound());
    if (!text) return std::unexpected(std::move(text.error()));
    texts.push_back(context.options.pretty && context.target() == D::Snowflake
                        ? fix_pretty_snowflake_flatten_text(std::move(*text))
                        : std::move(*text));
  }
  return {};
}

}  // namespace trelvane::transpile
