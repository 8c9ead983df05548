/*
 * Walks a statement and gathers notes on constructs the target does not take, then hands them to
 * notes_outcome with the caller's level and limit. Each visited node first meets the checks on
 * statement forms, then groups of checks picked by the source and target dialects.
 * PostgreSQL-family sources bound for T-SQL or Fabric get two walks beforehand, one of which
 * collects tuples that the later checks must be told about. The checks share one run record and
 * leave the tree unchanged.
 */
#include "transpile/compatibility.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/dialect_families.h"
#include "core/kind_set.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/delete_using.h"
#include "traversal/children.h"
#include "transpile/notes.h"
#include "transpile/postgres_source_features.h"
#include "transpile/postgres_tsql_checks.h"
#include "transpile/shared_predicates.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using D = DialectType;

// What one run of the check knows while it walks.
struct Run {
  D source;
  D target;
  UnsupportedNotes notes;
  // Tuples known by node address, not by content: elements of grouping sets and the row values of
  // UPDATE. grouping_pre_walk fills the set before the main walk; for source and target pairs
  // without that walk it stays empty.
  NodeIdentities grouping_tuples;
};

template <class Test>
bool any_join(std::span<const Join> joins, Test&& test) {
  return std::ranges::any_of(joins, test);
}

// The join lists of a node that holds joins, in field order.
template <class Visit>
void for_join_lists(const Expression& node, Visit&& visit) {
  switch (node.kind()) {
    case Kind::Select: visit(std::span<const Join>(node.as<Select>().joins)); break;
    case Kind::Update:
      visit(std::span<const Join>(node.as<Update>().table_joins));
      visit(std::span<const Join>(node.as<Update>().from_joins));
      break;
    case Kind::Delete: visit(std::span<const Join>(node.as<Delete>().joins)); break;
    case Kind::JoinedTable: visit(std::span<const Join>(node.as<JoinedTable>().joins)); break;
    // A join visited by itself is shown as a list of one, borrowed from the node, so the same
    // tests serve both cases.
    case Kind::Join: visit(std::span<const Join>(&node.as<Join>(), 1)); break;
    default: break;
  }
}

template <class Test>
bool has_join(const Expression& node, Test&& test) {
  bool found = false;
  for_join_lists(node, [&](std::span<const Join> joins) { found = found || any_join(joins, test); });
  return found;
}

bool is_natural(JoinKind kind) {
  return kind == JoinKind::Natural || kind == JoinKind::NaturalLeft || kind == JoinKind::NaturalRight ||
         kind == JoinKind::NaturalFull;
}

// ---- auxiliary tests ----

bool has_lateral_source(const Expression& e);

// Works in mutual recursion with has_lateral_source: a plain join is lateral too when its source,
// its condition or one of its pivots holds a lateral source.
bool join_is_lateral(const Join& join) {
  if (join.kind == JoinKind::Lateral || join.kind == JoinKind::LeftLateral) return true;
  if (join.this_ && has_lateral_source(*join.this_)) return true;
  if (join.on && has_lateral_source(*join.on)) return true;
  if (join.match_condition && has_lateral_source(*join.match_condition)) return true;
  return std::ranges::any_of(join.pivots, [](const ExprPtr& p) { return has_lateral_source(*p); });
}

// Follows only the places where a query takes its rows from, such as FROM, joins and lateral
// views, and not its select list or WHERE. A query nested in those is met when the main walk
// reaches it as a node. Subquery wrappers are peeled in a loop, which ends at the first one marked
// lateral or holding nothing.
bool has_lateral_source(const Expression& node) {
  const Expression* e = &node;
  while (e->kind() == Kind::Subquery) {
    const auto& s = e->as<Subquery>();
    if (s.lateral) return true;
    if (!s.this_) return false;
    e = s.this_.get();
  }
  // Joins and sources can nest deeply, and each level calls back into this function, so the
  // recursion runs under the stack guard.
  return with_stack_growth([&] {
    switch (e->kind()) {
      case Kind::Join: return join_is_lateral(e->as<Join>());
      case Kind::Select: {
        const auto& s = e->as<Select>();
        if (!s.lateral_views.empty() || std::ranges::any_of(s.joins, join_is_lateral)) return true;
        return s.from && std::ranges::any_of(s.from->expressions, [](const ExprPtr& x) { return has_lateral_source(*x); });
      }
      case Kind::Update: {
        const auto& u = e->as<Update>();
        return std::ranges::any_of(u.table_joins, join_is_lateral) || std::ranges::any_of(u.from_joins, join_is_lateral);
      }
      case Kind::JoinedTable: {
        const auto& j = e->as<JoinedTable>();
        return !j.lateral_views.empty() || (j.left && has_lateral_source(*j.left)) ||
               std::ranges::any_of(j.joins, join_is_lateral);
      }
      case Kind::LateralView:
      case Kind::Lateral: return true;
      default: return false;
    }
  });
}

bool is_query_node(Kind kind) {
  return kind == Kind::Select || kind == Kind::Union || kind == Kind::Intersect || kind == Kind::Except ||
         kind == Kind::Subquery;
}

// Some direct child of `node`, searched through its descendants (but not into queries when
// `into_queries` is false), passes `test`.
template <class Test>
bool any_descendant(const Expression& node, bool into_queries, Test&& test) {
  std::vector<const Expression*> stack;
  traversal::collect_child_refs_with_path(node, stack);
  while (!stack.empty()) {
    const Expression* e = stack.back();
    stack.pop_back();
    if (test(*e)) return true;
    // A query node is itself tested before its children are passed over, so a test for the query's
    // own kind still finds it when into_queries is false.
    if (!into_queries && is_query_node(e->kind())) continue;
    traversal::push_child_refs(*e, stack);
  }
  return false;
}

bool is_qualified_star(const Expression& e) { return e.kind() == Kind::Star && e.as<Star>().table.has_value(); }

// One item in parentheses is not a row: (a, b) and ROW(a, b) count, while (a) and ROW(a) do not.
bool is_row_value(const Expression* e) {
  e = without_parens(e);
  if (!e) return false;
  if (e->kind() == Kind::Tuple) return e->as<Tuple>().expressions.size() >= 2;
  return is_function_named(*e, "ROW") && e->as<Function>().args.size() >= 2;
}

bool is_query_operand(const Expression* e) {
  e = without_parens(e);
  return e && (e->kind() == Kind::Select || e->kind() == Kind::Subquery);
}

// Matches (a, b) = (SELECT ...) with the row on either side. Only = and <> are looked at, so an
// ordering comparison such as < is not matched.
bool is_row_value_subquery_comparison(const Expression& node) {
  if (node.kind() != Kind::Eq && node.kind() != Kind::Neq) return false;
  const auto& op = node.as<BinaryOp>();
  return (is_row_value(op.left.get()) && is_query_operand(op.right.get())) ||
         (is_row_value(op.right.get()) && is_query_operand(op.left.get()));
}

// Through subquery wrappers and parentheses.
const Expression* without_query_wrappers(const Expression* e) {
  // A wrapper that holds nothing ends the loop with null, so callers must test the result.
  while (e && (e->kind() == Kind::Subquery || e->kind() == Kind::Paren))
    e = e->kind() == Kind::Subquery ? e->as<Subquery>().this_.get() : e->as<Paren>().this_.get();
  return e;
}

// The VALUES list can sit in three places: as the membership's query, as its only listed
// expression, or as a call named VALUES at the head of the list. The left side has to be a row of
// two or more items, so x IN (VALUES ...) passes.
bool is_row_value_values_membership(const Expression& node) {
  if (node.kind() != Kind::In) return false;
  const auto& in = node.as<In>();
  if (!is_row_value(in.this_.get())) return false;
  const Expression* query = without_query_wrappers(in.query.get());
  if (query && query->kind() == Kind::Values) return true;
  if (in.expressions.size() == 1) {
    const Expression* only = without_query_wrappers(in.expressions.front().get());
    if (only && only->kind() == Kind::Values) return true;
  }
  return !in.expressions.empty() && is_function_named(*in.expressions.front(), "VALUES");
}

// The names a SELECT's own FROM and join sources go by (lower case).
std::vector<std::string> own_source_names(const Select& select) {
  std::vector<std::string> names;
  auto add = [&](const Expression* source) {
    if (!source) return;
    if (source->kind() == Kind::Table) {
      const auto& t = source->as<TableRef>();
      // An alias hides the table's own name: FROM orders o yields only o, so a column written
      // orders.x then counts as coming from outside.
      names.push_back(ascii_lowercase(t.alias ? t.alias->name : t.name.name));
    } else if (source->kind() == Kind::Subquery && source->as<Subquery>().alias) {
      names.push_back(ascii_lowercase(source->as<Subquery>().alias->name));
    } else if (source->kind() == Kind::Alias) {
      names.push_back(ascii_lowercase(source->as<Alias>().alias.name));
    }
  };
  if (select.from)
    for (const ExprPtr& e : select.from->expressions) add(e.get());
  for (const Join& j : select.joins) add(j.this_.get());
  return names;
}

// An aggregate of the SELECT combines a column of an outer table with another column.
bool select_mixes_outer_reference(const Select& select) {
  const std::vector<std::string> own = own_source_names(select);
  for (const ExprPtr& projection : select.expressions) {
    auto mixes_here = [&](const Expression& e) {
      if (!is_aggregate_function(e)) return false;
      std::size_t columns = 0;
      bool outer = false;
      // The test returns false on purpose, so that the search does not stop early and the count
      // covers each column outside nested queries. In SELECT SUM(o.rate * i.qty) FROM items i the
      // own names are just i, the count is 2 and o is foreign, so the aggregate mixes. SUM(o.rate)
      // alone counts 1 and does not. An unqualified column adds to the count but is not taken as
      // outer.
      any_descendant(e, false, [&](const Expression& c) {
        if (c.kind() != Kind::Column) return false;
        ++columns;
        const auto& table = c.as<Column>().table;
        if (table && std::ranges::find(own, ascii_lowercase(table->name)) == own.end()) outer = true;
        return false;
      });
      return outer && columns >= 2;
    };
    // The projection is tested apart because any_descendant begins with the children and would
    // miss an aggregate that is the whole item.
    if (mixes_here(*projection) || any_descendant(*projection, false, mixes_here)) return true;
  }
  return false;
}

bool apply_mixes_outer_reference_in_aggregate(std::span<const Join> joins) {
  return std::ranges::any_of(joins, [](const Join& join) {
    if (join.kind != JoinKind::CrossApply && join.kind != JoinKind::OuterApply) return false;
    if (!join.this_) return false;
    auto mixes = [](const Expression& e) { return e.kind() == Kind::Select && select_mixes_outer_reference(e.as<Select>()); };
    // Nested queries are searched as well, since the mixing SELECT may lie below a wrapper or a
    // set operation.
    return mixes(*join.this_) || any_descendant(*join.this_, true, mixes);
  });
}

// ---- pre-walks (PostgreSQL or CockroachDB to T-SQL or Fabric) ----

void apply_pre_walk(const Expression& root, Run& run) {
  std::vector<const Expression*> stack{&root};
  while (!stack.empty()) {
    const Expression* node = stack.back();
    stack.pop_back();
    bool found = false;
    for_join_lists(*node, [&](std::span<const Join> joins) {
      // A Join node is left out here: for_join_lists would show it as a list of one, and the node
      // that holds it tests the same join through its own list.
      if (node->kind() != Kind::Join) found = found || apply_mixes_outer_reference_in_aggregate(joins);
    });
    // The note says nothing of which APPLY it was, so the first find ends the walk.
    if (found) {
      run.notes.note("APPLY aggregate expressions that combine an outer reference with another column reference");
      return;
    }
    traversal::push_child_refs(*node, stack);
  }
}

// Has to finish before the main walk, which passes the collected set along with each node to the
// PostgreSQL source checks. Collecting at the parent is needed because a tuple visited alone does
// not show whether it stood in a GROUP BY or an UPDATE.
void grouping_pre_walk(const Expression& root, Run& run) {
  std::vector<const Expression*> stack{&root};
  while (!stack.empty()) {
    const Expression* node = stack.back();
    stack.pop_back();
    if (node->kind() == Kind::Select && node->as<Select>().group_by)
      for (const ExprPtr& item : node->as<Select>().group_by->expressions) collect_grouping_set_tuples(*item, run.grouping_tuples);
    // The row constructor of UPDATE ... SET (a, b) = (x, y) is written as one assignment per column.
    if (node->kind() == Kind::Update)
      for (const auto& [columns, value] : node->as<Update>().row_set)
        if (value && value->kind() == Kind::Tuple) run.grouping_tuples.insert(value.get());
    traversal::push_child_refs(*node, stack);
  }
}

// ---- per-node checks ----

bool recursive_with(const Expression& node) {
  // An absent clause counts as not recursive, so a statement without WITH passes.
  auto recursive = [](const ast::OptionalBox<With>& with) { return with && with->recursive; };
  switch (node.kind()) {
    case Kind::Select: return recursive(node.as<Select>().with);
    case Kind::Union: return recursive(node.as<Union>().with);
    case Kind::Intersect: return recursive(node.as<Intersect>().with);
    case Kind::Except: return recursive(node.as<Except>().with);
    case Kind::Update: return recursive(node.as<Update>().with);
    case Kind::Delete: return recursive(node.as<Delete>().with);
    case Kind::With: return node.as<With>().recursive;
    default: break;
  }
  if (node.kind() == Kind::Insert) return recursive(node.as<Insert>().with);
  if (node.kind() == Kind::Pivot) return recursive(node.as<Pivot>().with);
  return false;
}

void snowflake_to_clickhouse_checks(const Expression& node, Run& run) {
  if (is_call_named(node, "TO_CHAR")) run.notes.note("Snowflake TO_CHAR overload or dynamic format");
  // The call form is noted whatever its arguments, while the typed node needs both its safe flag
  // and a format. TRY_TO_NUMBER below is stricter: there the flag alone is enough.
  if (is_call_named(node, "TRY_TO_DOUBLE") ||
      (node.kind() == Kind::ToDouble && node.as<ToDouble>().safe && node.as<ToDouble>().format))
    run.notes.note("Snowflake TRY_TO_DOUBLE with a format model");
  if (is_call_named_any(node, {"TRY_TO_NUMBER", "TRY_TO_DECIMAL", "TRY_TO_NUMERIC"}) ||
      (node.kind() == Kind::ToNumber && node.as<ToNumber>().safe))
    run.notes.note("Snowflake TRY_TO_NUMBER decimal conversion semantics");
  if (is_call_named(node, "FLATTEN")) run.notes.note("Snowflake FLATTEN table-function semantics");
}

void tsql_join_checks(const Expression& node, Run& run) {
  if (has_lateral_source(node)) run.notes.note("LATERAL joins and subqueries");
  if (has_join(node, [](const Join& j) { return !j.using_.empty(); })) run.notes.note("JOIN USING clauses");
  if (has_join(node, [](const Join& j) { return is_natural(j.kind); })) run.notes.note("NATURAL JOIN");
  // Covers FROM t AS x(a, b) in both shapes, as a list on the table itself or on an alias around a
  // table or a joined table. An alias list on a subquery is let through.
  const bool table_aliases = node.kind() == Kind::Table && !node.as<TableRef>().column_aliases.empty();
  const bool aliased_source = node.kind() == Kind::Alias && !node.as<Alias>().column_aliases.empty() &&
                              node.as<Alias>().this_ &&
                              (node.as<Alias>().this_->kind() == Kind::Table ||
                               node.as<Alias>().this_->kind() == Kind::JoinedTable);
  if (table_aliases || aliased_source) run.notes.note("column alias lists on base or joined table references");
  if (is_aggregate_function(node)) {
    // The two searches differ in depth. A star inside a nested query belongs to that query, so the
    // first stays out of queries: COUNT(t.*) is noted, COUNT(*) is not. The second looks for the
    // query node itself and ends at the first one.
    if (any_descendant(node, false, is_qualified_star)) run.notes.note("qualified whole-row aggregate arguments");
    if (any_descendant(node, true, [](const Expression& e) { return is_query_node(e.kind()); }))
      run.notes.note("aggregate arguments containing subqueries");
  }
}

// The result points into the node and is null where there is no frame. A window function keeps its
// specification inside itself, under over, while the two window kinds share one record.
const WindowFrame* frame_of(const Expression& node) {
  switch (node.kind()) {
    case Kind::WindowSpec:
    case Kind::Window: {
      const auto& frame = node.as<WindowSpec>().frame;
      return frame ? &*frame : nullptr;
    }
    case Kind::WindowFunction: {
      const auto& frame = node.as<WindowFunction>().over.frame;
      return frame ? &*frame : nullptr;
    }
    default: return nullptr;
  }
}

// Defined by exclusion, so a new kind of bound would count as an offset until it is listed here.
// RANGE BETWEEN 5 PRECEDING AND CURRENT ROW has one; RANGE UNBOUNDED PRECEDING has none.
bool is_value_offset(const WindowFrameBound& bound) {
  return !std::holds_alternative<WindowFrameBound::CurrentRow>(bound.v) &&
         !std::holds_alternative<WindowFrameBound::UnboundedPreceding>(bound.v) &&
         !std::holds_alternative<WindowFrameBound::UnboundedFollowing>(bound.v);
}

void tsql_expression_checks(const Expression& node, Run& run) {
  const Kind kind = node.kind();
  // The aggregate may arrive as its own kind, as a plain function or as a generic aggregate call,
  // and each keeps its DISTINCT flag in a different record.
  const bool distinct_string_agg = (kind == Kind::StringAgg && node.as<StringAggFunc>().distinct) ||
                                   (kind == Kind::Function && is_function_named(node, "STRING_AGG") && node.as<Function>().distinct) ||
                                   (kind == Kind::AggregateFunction && is_call_named(node, "STRING_AGG") &&
                                    node.as<AggregateFunction>().distinct);
  if (distinct_string_agg) run.notes.note("STRING_AGG with DISTINCT");
  if (kind == Kind::NthValue) run.notes.note("NTH_VALUE");
  if (const WindowFrame* frame = frame_of(node)) {
    if (frame->kind == WindowFrameKind::Groups) run.notes.note("GROUPS window frames");
    // A frame may have no end bound, so the end is tested only when present.
    if (frame->kind == WindowFrameKind::Range && (is_value_offset(frame->start) || (frame->end && is_value_offset(*frame->end))))
      run.notes.note("value-offset RANGE window frames");
    if (frame->exclude) run.notes.note("window frame EXCLUDE clauses");
  }
  if (kind == Kind::RegexpLike || kind == Kind::SimilarTo || kind == Kind::RegexpILike ||
      is_call_named_any(node, {"REGEXP_LIKE", "REGEXP_ILIKE", "REGEXP_I_LIKE"}))
    run.notes.note("regular expression predicates");
  // ANY (SELECT ...) passes, also inside extra parentheses; ANY over an array or another
  // expression is noted.
  if (kind == Kind::Any && !is_query_operand(node.as<QuantifiedExpr>().subquery.get()))
    run.notes.note("ANY over non-subquery expressions");
  if (is_row_value_subquery_comparison(node)) run.notes.note("row-value subquery comparisons");
  if (is_row_value_values_membership(node)) run.notes.note("row-value VALUES membership comparisons");
  if (kind == Kind::Select && node.as<Select>().fetch && node.as<Select>().fetch->with_ties)
    run.notes.note("FETCH WITH TIES without TOP");
  if (kind == Kind::Overlaps) run.notes.note("OVERLAPS");
  if (kind == Kind::DateBin || is_call_named(node, "DATE_BIN")) run.notes.note("DATE_BIN");
}

constexpr DialectSet kTsqlOrFabric{D::TSQL, D::Fabric};
// For targets outside this set an UNNEST is noted, either as a node or as a call by name.
constexpr DialectSet kUnnestNativeTargets{D::PostgreSQL, D::BigQuery, D::DuckDB, D::Trino, D::Presto, D::Athena};
// For these targets EXPLODE is not noted, and a node skips the ARRAY_AGG and T-SQL checks.
constexpr DialectSet kLateralViewTargets{D::Hive, D::Spark, D::Databricks};
constexpr DialectSet kNoArrayAgg{D::MySQL, D::SQLite, D::TSQL, D::Oracle, D::Fabric};
// UNNEST ... WITH OFFSET counts from 0 and names its column; the WITH ORDINALITY other targets
// write counts from 1 and takes no name of its own.
constexpr DialectSet kOffsetUnnests{D::BigQuery, D::Snowflake};

bool is_explode(const Expression& node) {
  return node.kind() == Kind::Explode || node.kind() == Kind::ExplodeOuter ||
         is_call_named_any(node, {"EXPLODE", "EXPLODE_OUTER"});
}

// The UNNEST and EXPLODE tests by target; false when the node's remaining checks are skipped
// (an EXPLODE kept between Vertica dialects).
bool unnest_and_explode_checks(const Expression& node, Run& run, bool& skip_to_postgres_features) {
  // The stage numbers BigQuery's from 0 for PostgreSQL and DuckDB, or notes why not.
  const bool numbered = run.source == D::BigQuery && (run.target == D::PostgreSQL || run.target == D::DuckDB);
  if (node.kind() == Kind::Unnest && node.as<UnnestFunc>().with_ordinality && kOffsetUnnests.contains(run.source) &&
      !kOffsetUnnests.contains(run.target) && !numbered)
    run.notes.note("UNNEST WITH OFFSET positions counted from 0");
  if (!kUnnestNativeTargets.contains(run.target)) {
    if (node.kind() == Kind::Unnest || is_call_named(node, "UNNEST")) run.notes.note("UNNEST");
    // Leaves before the EXPLODE test below, which would otherwise note a function these targets
    // have themselves. An UNNEST has been noted by this point.
    if (kLateralViewTargets.contains(run.target)) {
      skip_to_postgres_features = true;
      return true;
    }
  }
  if (!is_explode(node)) return true;
  if (run.source == D::Vertica && run.target == D::Vertica) return false;
  run.notes.note("EXPLODE");
  return true;
}

// The two upsert forms are not each other's: a conflict target names one key, while MySQL's
// clause fires on a clash with any unique key. Materialize's writer notes its own.
constexpr DialectSet kOnConflictTargets{D::Generic,  D::PostgreSQL, D::CockroachDB, D::RisingWave,
                                        D::SQLite,   D::DuckDB,     D::Materialize};
constexpr DialectSet kOnDuplicateKeyTargets{D::Generic, D::MySQL, D::TiDB, D::SingleStore};
// Applies only together with a MySQL-family source; an ON DUPLICATE KEY clause from elsewhere is
// still noted for these targets.
constexpr DialectSet kUpsertRewriteTargets{D::PostgreSQL, D::DuckDB, D::SQLite};
constexpr DialectSet kJoinedChangeRewriteTargets{D::PostgreSQL, D::DuckDB, D::SQLite};

// DELETE ... USING u and UPDATE ... FROM u, which these targets read otherwise or not at all.
// MySQL's USING lists the deleted tables too: its DELETE FROM t USING t, u deletes what
// PostgreSQL's DELETE FROM t USING u does, and means another thing there.
constexpr DialectSet kNoDeleteUsing{D::TSQL,  D::Fabric, D::SQLite, D::Oracle, D::BigQuery, D::Spark, D::Databricks,
                                    D::Hive,  D::ClickHouse, D::Trino, D::Presto, D::Athena};
// Targets whose own rules say the other family's USING: PostgreSQL drops MySQL's entry for the
// deleted table, MySQL and SQLite read a USING as EXISTS.
constexpr DialectSet kRewrittenDeleteUsing{D::PostgreSQL, D::MySQL, D::SQLite};
constexpr DialectSet kNoUpdateFrom{D::Oracle, D::Spark, D::Databricks, D::Hive, D::ClickHouse,
                                   D::Trino,  D::Presto, D::Athena};

// T-SQL's OUTPUT clause, which no other target reads (PostgreSQL's RETURNING differs in its
// rows' names and in what a trigger's changes show).
constexpr DialectSet kOutputTargets{D::Generic, D::TSQL, D::Fabric};
// DELETE t FROM t JOIN u, and MySQL's DELETE FROM t1, t2 USING ...: the deleted tables named
// apart from the tables read.
constexpr DialectSet kDeleteTargetsBeforeFrom{D::Generic, D::TSQL, D::Fabric, D::MySQL, D::TiDB, D::SingleStore};
// Narrower than the set above because T-SQL and Fabric name the deleted table before FROM but have
// no USING form. The tables_from_using flag of the DELETE picks which of the two sets applies.
constexpr DialectSet kDeleteTargetsBeforeUsing{D::Generic, D::MySQL, D::TiDB, D::SingleStore};

// RETURNING, which MySQL and its kin read after no statement (MariaDB after INSERT and DELETE).
constexpr DialectSet kNoReturning{D::MySQL, D::TiDB, D::Doris, D::StarRocks, D::SingleStore};

bool has_returning(const Expression& node) {
  switch (node.kind()) {
    case Kind::Insert: return !node.as<Insert>().returning.empty();
    case Kind::Update: return !node.as<Update>().returning.empty();
    case Kind::Delete: return !node.as<Delete>().returning.empty();
    default: return false;
  }
}

bool has_output_clause(const Expression& node) {
  switch (node.kind()) {
    case Kind::Insert: return node.as<Insert>().output.has_value();
    case Kind::Update: return node.as<Update>().output.has_value();
    case Kind::Delete: return node.as<Delete>().output.has_value();
    default: return false;
  }
}

void statement_form_checks(const Expression& node, Run& run) {
  if (has_output_clause(node) && !kOutputTargets.contains(run.target)) run.notes.note("OUTPUT");
  // The note marks something lost on the way, so it is left out when the source is in the same
  // set: a RETURNING from PostgreSQL to MySQL is noted, one from MySQL to Doris is not.
  if (has_returning(node) && kNoReturning.contains(run.target) && !kNoReturning.contains(run.source))
    run.notes.note("RETURNING");
  // The stage writes the joined UPDATE and DELETE of these sources as these targets' own, or
  // notes why not.
  const bool joined_rewritten = (kTsqlOrFabric.contains(run.source) || kMySqlFamily.contains(run.source)) &&
                                kJoinedChangeRewriteTargets.contains(run.target);
  // Skips all DELETE tests at once for the rewritten pairs: DELETE t FROM t JOIN u from T-SQL to
  // PostgreSQL leaves no note here, while the same statement to Oracle does.
  if (node.kind() == Kind::Delete && !joined_rewritten) {
    const auto& d = node.as<Delete>();
    if (!d.tables.empty() && !(d.tables_from_using ? kDeleteTargetsBeforeUsing : kDeleteTargetsBeforeFrom).contains(run.target))
      run.notes.note("multi-table DELETE");
    const bool mysql_source = kMySqlFamily.contains(run.source);
    // MySQL's DELETE FROM t USING t JOIN u: PostgreSQL's USING without t would keep the JOIN headless.
    if (!d.joins.empty() && d.tables.empty() && mysql_source && run.target == D::PostgreSQL)
      run.notes.note("MySQL's DELETE ... USING with joins");
    // A MySQL source's USING without the deleted table is the other family's, written by the stage.
    const bool read_apart = mysql_source ? dialects::using_lists_deleted_table(d) && !kMySqlFamily.contains(run.target)
                                         : kMySqlFamily.contains(run.target);
    // Reached only when USING is not itself the list of deleted tables. DELETE FROM t USING u from
    // PostgreSQL is noted for Oracle, which is in the set without USING, and passes for DuckDB,
    // which is in neither set and not of the MySQL family.
    if (!d.using_.empty() && !d.tables_from_using && !kRewrittenDeleteUsing.contains(run.target) &&
        (kNoDeleteUsing.contains(run.target) || read_apart))
      run.notes.note("DELETE ... USING");
  }
  if (node.kind() == Kind::Update && node.as<Update>().from_clause && kNoUpdateFrom.contains(run.target))
    run.notes.note("UPDATE ... FROM");
  // UPDATE t JOIN u ... SET and UPDATE t, u SET: the MySQL family's alone.
  if (node.kind() == Kind::Update && (!node.as<Update>().table_joins.empty() || !node.as<Update>().extra_tables.empty()) &&
      !kMySqlFamily.contains(run.target) && run.target != D::Generic && !joined_rewritten)
    run.notes.note("multi-table UPDATE");
  // One node kind carries both upsert forms, and its duplicate flag tells them apart. From MySQL,
  // ON DUPLICATE KEY UPDATE is noted for Oracle but not for PostgreSQL.
  if (node.kind() == Kind::OnConflict) {
    if (node.as<OnConflict>().duplicate) {
      // The stage writes the MySQL family's as these targets' ON CONFLICT, or notes why not.
      const bool rewritten = kMySqlFamily.contains(run.source) && kUpsertRewriteTargets.contains(run.target);
      if (!kOnDuplicateKeyTargets.contains(run.target) && !rewritten) run.notes.note("INSERT ... ON DUPLICATE KEY UPDATE");
    } else if (!kOnConflictTargets.contains(run.target)) {
      run.notes.note("INSERT ... ON CONFLICT");
    }
  }
  if (node.kind() == Kind::Merge && kWithoutMerge.contains(run.target)) run.notes.note("MERGE");
}

// The order of the groups is the order of a node's notes. Snowflake to ClickHouse has a group of
// its own in place of the recursion and T-SQL join tests, but shares the checks that follow.
void check_node(const Expression& node, Run& run) {
  const Kind kind = node.kind();
  statement_form_checks(node, run);
  if (run.source == D::Snowflake && run.target == D::ClickHouse) {
    snowflake_to_clickhouse_checks(node, run);
  } else {
    if ((run.target == D::Hive || run.target == D::Fabric) && recursive_with(node)) run.notes.note("recursive CTEs");
    if (kTsqlOrFabric.contains(run.target)) tsql_join_checks(node, run);
  }
  // An empty list does not count as DISTINCT ON. The two exempt dialects are tested by name, so
  // the generic target gets the note as well.
  if (run.target != D::PostgreSQL && run.target != D::DuckDB && kind == Kind::Select &&
      node.as<Select>().distinct_on && !node.as<Select>().distinct_on->empty())
    run.notes.note("DISTINCT ON");
  bool skip_to_postgres_features = false;
  if (!unnest_and_explode_checks(node, run, skip_to_postgres_features)) return;
  // The flag bypasses only this block, so a PostgreSQL source bound for Hive still gets its
  // feature checks below.
  if (!skip_to_postgres_features) {
    if (kNoArrayAgg.contains(run.target) && (kind == Kind::ArrayAgg || is_call_named(node, "ARRAY_AGG")))
      run.notes.note("ARRAY_AGG");
    if (kTsqlOrFabric.contains(run.target)) tsql_expression_checks(node, run);
  }
  if (kPostgresFamily.contains(run.source) && !kPostgresFamily.contains(run.target))
    note_postgres_source_features(node, run.source, run.target, run.grouping_tuples, run.notes);
}

}  // namespace

Result<void> check_target_compatibility(const Expression& statement, DialectType source, DialectType target,
                                        const TranspileOptions& options) {
  const UnsupportedLevel level = options.unsupported_level;
  // Under these two levels nothing is walked and the result is success without notes, so a caller
  // cannot learn from here what was unsupported.
  if (level == UnsupportedLevel::Ignore || level == UnsupportedLevel::Warn) return {};
  Run run{source, target, {}, {}};
  if (kPostgresFamily.contains(source) && kTsqlOrFabric.contains(target)) {
    apply_pre_walk(statement, run);
    grouping_pre_walk(statement, run);
  }
  std::vector<const Expression*> stack{&statement};
  while (!stack.empty()) {
    const Expression* node = stack.back();
    stack.pop_back();
    // Remembers where this node's children begin, so that only they are reversed. Children a, b, c
    // pushed in that order would come off as c first; turned round, a is visited next and its
    // whole subtree comes before b. Notes therefore follow the order of the tree, which decides
    // the note that Immediate stops at.
    const auto first = static_cast<std::ptrdiff_t>(stack.size());
    traversal::push_child_refs(*node, stack);
    std::reverse(stack.begin() + first, stack.end());
    check_node(*node, run);
    // Notes from the walks beforehand count too, so this loop can end right after the root.
    if (level == UnsupportedLevel::Immediate && !run.notes.empty()) break;
  }
  // These two take the whole statement and not a single node, so they run once, after the walk,
  // and their notes come last.
  if (kTsqlOrFabric.contains(target)) {
    check_ordered_set_aggregates(statement, run.notes);
    check_window_order_requirements(statement, run.notes);
  }
  return notes_outcome(run.notes, level, options.max_unsupported, target);
}

}  // namespace trelvane::transpile
