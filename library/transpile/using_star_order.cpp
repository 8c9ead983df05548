/*
 * Writes a bare star over a USING or NATURAL join out as a column list, so that the source's
 * column order survives translation. merged_place tells where a dialect puts the merged columns,
 * and merged_columns_placed_apart compares two dialects by it. keep_star_order_over_merged_columns
 * first gathers the selects concerned, then tries star_columns on each, which asks known_item for
 * the column names of both sides. Where that yields a list, expanded puts it in the star's place;
 * otherwise the select keeps its star and a note is raised.
 */
#include "transpile/using_star_order.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ast/ast_records.h"
#include "core/alias_case.h"
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "dialects/transform_notes.h"
#include "transforms/library_rewrites.h"
#include "traversal/walks.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using D = DialectType;

// First puts the merged columns ahead of the rest, as in `id, a.x, b.y`; InTables leaves them
// where the left table has them, as in `a.x, id, b.y`.
enum class MergedPlace : std::uint8_t { First, InTables };

struct MergedPlaceRow {
  DialectSet dialects;
  MergedPlace place;
};
constexpr MergedPlaceRow kMergedPlaces[] = {
    {DialectSet{D::SQLite, D::DuckDB}, MergedPlace::InTables},
    {kPostgresDescendants | kTrinoFamily |
         DialectSet{D::MySQL, D::TiDB, D::Oracle, D::BigQuery, D::Spark, D::Databricks},
     MergedPlace::First},
};

// None for a dialect without a row: its order counts as unknown, not as some default.
std::optional<MergedPlace> merged_place(D dialect) {
  for (const MergedPlaceRow& row : kMergedPlaces)
    if (row.dialects.contains(dialect)) return row.place;
  return std::nullopt;
}

// A NATURAL join merges columns without listing them, so its kind alone decides; for other kinds a
// non-empty USING list does.
bool merges_columns(const Join& join) {
  switch (join.kind) {
    case JoinKind::Natural: case JoinKind::NaturalLeft: case JoinKind::NaturalRight: case JoinKind::NaturalFull:
      return true;
    default: return !join.using_.empty();
  }
}

bool merges_any(const std::vector<Join>& joins) { return std::ranges::any_of(joins, merges_columns); }

// The star comes in two shapes, a Star node or a Column named `*`; one with a table before it, as
// in `t.*`, does not count.
bool is_bare_star(const ExprPtr& e) {
  if (e->kind() == Kind::Star) return !e->as<Star>().table;
  return e->kind() == Kind::Column && !e->as<Column>().table && e->as<Column>().name.name.view() == "*";
}

// The joins sit on the select itself or in a JoinedTable directly among its FROM items, so both
// places are looked at.
bool star_over_merged_columns(const Select& select) {
  if (!std::ranges::any_of(select.expressions, is_bare_star)) return false;
  if (merges_any(select.joins)) return true;
  return select.from && std::ranges::any_of(select.from->expressions, [](const ExprPtr& source) {
           return source->kind() == Kind::JoinedTable && merges_any(source->as<JoinedTable>().joins);
         });
}

using Names = std::vector<Identifier>;

// The output names of a query that names every column once.
std::optional<Names> query_columns(const Expression* query) {
  if (!query || query->kind() != Kind::Select) return std::nullopt;
  Names names;
  for (const ExprPtr& projection : query->as<Select>().expressions) {
    // One star, or one projection without an output name, makes the whole list unknown: a partial
    // list would lose columns from the result.
    auto name = is_bare_star(projection) || projection->kind() == Kind::Star
                    ? std::nullopt
                    : transforms::projection_output_name(*projection);
    if (!name) return std::nullopt;
    names.push_back(std::move(*name));
  }
  return names;
}

bool same_name(const Identifier& a, const Identifier& b, AliasCase rule) {
  return alias_form(a.name.view(), a.quoted, rule) == alias_form(b.name.view(), b.quoted, rule);
}

// Compares under the case rule, so `ID` and `id` clash where the rule folds them. A qualified
// reference could not tell two such columns apart.
bool names_once(const Names& names, AliasCase rule) {
  for (std::size_t i = 0; i < names.size(); ++i)
    for (std::size_t j = i + 1; j < names.size(); ++j)
      if (same_name(names[i], names[j], rule)) return false;
  return true;
}

struct KnownItem {
  Identifier qualifier;
  Names columns;
};

// The statement's CTEs, which a bare table name may stand for.
struct Ctes {
  const std::vector<Cte>* list = nullptr;
};

// A derived table, or a CTE named bare, with the names it is visible by and its columns.
std::optional<KnownItem> known_item(const Expression& item, const Ctes& ctes, AliasCase rule) {
  if (item.kind() == Kind::Subquery) {
    const Subquery& table = item.as<Subquery>();
    // Without an alias there is no qualifier to write before the columns.
    if (!table.alias) return std::nullopt;
    // Names listed after the alias replace the query's own: `(SELECT a, b ...) AS t(x, y)` shows x
    // and y, whatever the query calls them.
    if (!table.column_aliases.empty()) return KnownItem{*table.alias, Names(table.column_aliases.begin(), table.column_aliases.end())};
    auto columns = query_columns(table.this_.get());
    if (!columns) return std::nullopt;
    return KnownItem{*table.alias, std::move(*columns)};
  }
  if (item.kind() != Kind::Table || !ctes.list) return std::nullopt;
  const TableRef& table = item.as<TableRef>();
  // A name with a schema cannot mean a CTE.
  if (table.schema || !table.column_aliases.empty()) return std::nullopt;
  for (const Cte& cte : *ctes.list) {
    if (!same_name(cte.alias, table.name, rule)) continue;
    // The first CTE of that name settles the matter: if its columns are unknown, the search ends
    // without a result.
    auto columns = cte.columns.empty() ? query_columns(cte.this_.get()) : std::optional<Names>(cte.columns);
    if (!columns) return std::nullopt;
    // An alias hides the CTE's own name, so the columns of `c AS t` must be qualified by t.
    return KnownItem{table.alias ? *table.alias : table.name, std::move(*columns)};
  }
  return std::nullopt;
}

bool among(const Names& names, const Identifier& name, AliasCase rule) {
  return std::ranges::any_of(names, [&](const Identifier& n) { return same_name(n, name, rule); });
}

ExprPtr qualified(const Identifier& table, const Identifier& name) {
  Column column;
  column.table = table;
  column.name = name;
  return make_node(Kind::Column, std::move(column));
}

ExprPtr bare(const Identifier& name) {
  Column column;
  column.name = name;
  return make_node(Kind::Column, std::move(column));
}

// The star of `SELECT * FROM a JOIN b USING (...)` (inner or left) as its columns in the order
// the source gives them, the merged ones unqualified; none when a side's columns are unknown.
std::optional<std::vector<ExprPtr>> star_columns(const Select& select, const Ctes& ctes, AliasCase rule,
                                                 MergedPlace place) {
  if (!select.from || select.from->expressions.size() != 1 || select.joins.size() != 1) return std::nullopt;
  const Join& join = select.joins.front();
  // A NATURAL join stops here, as it has no USING list to tell which columns merge.
  if (join.using_.empty() || (join.kind != JoinKind::Inner && join.kind != JoinKind::Left)) return std::nullopt;
  const auto left = known_item(*select.from->expressions.front(), ctes, rule);
  const auto right = known_item(*join.this_, ctes, rule);
  if (!left || !right || !names_once(left->columns, rule) || !names_once(right->columns, rule)) return std::nullopt;
  const Names merged(join.using_.begin(), join.using_.end());
  for (const Identifier& name : merged)
    if (!among(left->columns, name, rule) || !among(right->columns, name, rule)) return std::nullopt;
  std::vector<ExprPtr> columns;
  // With a(x, id), b(id, y) and USING (id), First gives `id, a.x, b.y`, while InTables skips this
  // step and gets `a.x, id, b.y` from the loop below. Several merged columns follow the USING list
  // here, but the left table's order there.
  if (place == MergedPlace::First)
    for (const Identifier& name : merged) columns.push_back(bare(name));
  for (const Identifier& name : left->columns) {
    if (!among(merged, name, rule)) columns.push_back(qualified(left->qualifier, name));
    else if (place == MergedPlace::InTables) columns.push_back(bare(name));
  }
  // The right side's merged columns are left out for either place, since each has already been
  // written once.
  for (const Identifier& name : right->columns)
    if (!among(merged, name, rule)) columns.push_back(qualified(right->qualifier, name));
  return columns;
}

std::vector<ExprPtr> expanded(std::vector<ExprPtr> projections, const std::vector<ExprPtr>& columns) {
  std::vector<ExprPtr> out;
  for (ExprPtr& projection : projections) {
    if (!is_bare_star(projection)) {
      out.push_back(std::move(projection));
      continue;
    }
    // Copied rather than moved, because the projections may hold more than one bare star and each
    // needs nodes of its own.
    for (const ExprPtr& column : columns) out.push_back(copy_node(*column));
  }
  return out;
}

// A star with EXCEPT, REPLACE or RENAME is not plain: a simple column list would lose what the
// modifier does.
bool plain_star(const ExprPtr& e) {
  if (e->kind() != Kind::Star) return is_bare_star(e);
  const Star& star = e->as<Star>();
  return !star.table && !star.except && !star.replace && !star.rename;
}

}  // namespace

bool merged_columns_placed_apart(DialectType source, DialectType target) {
  const auto from = merged_place(source);
  const auto to = merged_place(target);
  return from && to && *from != *to;
}

void keep_star_order_over_merged_columns(Expression& statement, DialectType source) {
  // Few statements hold a star over such a join: the census tells them without a walk.
  if (!traversal::any_node_of(statement, KindSet{Kind::Select},
                              [](const Expression& node) { return star_over_merged_columns(node.as<Select>()); }))
    return;
  const auto rule = alias_case(source);
  const auto place = merged_place(source);
  // Gathered before anything is changed, so that the walk does not run over projections being
  // replaced.
  std::vector<Select*> selects;
  traversal::PreOrderWalk walk(statement);
  while (const Expression* node = walk.next())
    if (node->kind() == Kind::Select && star_over_merged_columns(node->as<Select>()))
      selects.push_back(&const_cast<Expression*>(node)->as<Select>());
  const Ctes ctes{statement.kind() == Kind::Select && statement.as<Select>().with ? &statement.as<Select>().with->ctes
                                                                                 : nullptr};
  for (Select* select : selects) {
    const bool stars_plain = std::ranges::all_of(select->expressions, [](const ExprPtr& e) {
      return !is_bare_star(e) || plain_star(e);
    });
    // A source without a known case rule or merged place ends up with the note too, as names could
    // not be matched or ordered.
    auto columns = rule && place && stars_plain ? star_columns(*select, ctes, *rule, *place) : std::nullopt;
    if (!columns) {
      dialects::note_unsupported("the column order of a star over a USING or NATURAL join");
      continue;
    }
    select->expressions = expanded(std::move(select->expressions), *columns);
  }
}

}  // namespace trelvane::transpile
