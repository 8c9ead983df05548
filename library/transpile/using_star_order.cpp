#include "transpile/using_star_order.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "ast/ast_records.h"
#include "core/dialect_families.h"
#include "dialects/transform_notes.h"
#include "traversal/walks.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using D = DialectType;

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

std::optional<MergedPlace> merged_place(D dialect) {
  for (const MergedPlaceRow& row : kMergedPlaces)
    if (row.dialects.contains(dialect)) return row.place;
  return std::nullopt;
}

bool merges_columns(const Join& join) {
  switch (join.kind) {
    case JoinKind::Natural: case JoinKind::NaturalLeft: case JoinKind::NaturalRight: case JoinKind::NaturalFull:
      return true;
    default: return !join.using_.empty();
  }
}

bool merges_any(const std::vector<Join>& joins) { return std::ranges::any_of(joins, merges_columns); }

bool is_bare_star(const ExprPtr& e) {
  if (e->kind() == Kind::Star) return !e->as<Star>().table;
  return e->kind() == Kind::Column && !e->as<Column>().table && e->as<Column>().name.name.view() == "*";
}

bool star_over_merged_columns(const Select& select) {
  if (!std::ranges::any_of(select.expressions, is_bare_star)) return false;
  if (merges_any(select.joins)) return true;
  return select.from && std::ranges::any_of(select.from->expressions, [](const ExprPtr& source) {
           return source->kind() == Kind::JoinedTable && merges_any(source->as<JoinedTable>().joins);
         });
}

}  // namespace

bool merged_columns_placed_apart(DialectType source, DialectType target) {
  const auto from = merged_place(source);
  const auto to = merged_place(target);
  return from && to && *from != *to;
}

void note_stars_over_merged_columns(const Expression& statement) {
  traversal::PreOrderWalk walk(statement);
  while (const Expression* node = walk.next())
    if (node->kind() == Kind::Select && star_over_merged_columns(node->as<Select>()))
      return dialects::note_unsupported(
          "the column order of a star over a USING or NATURAL join");
}

}  // namespace trelvane::transpile
