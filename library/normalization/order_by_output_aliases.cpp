#include "normalization/order_by_output_aliases.h"

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_shapes.h"
#include "generator/queries/query_rewrites.h"
#include "normalization/operators/operator_builders.h"
#include "traversal/rewrite_walk.h"
#include "traversal/uncommented.h"

namespace trelvane::normalization {
namespace {

using namespace ast;
using D = DialectType;

// Sources where an output alias wins over an input column of its name inside an ORDER BY
// expression (SQLite, DuckDB and Snowflake look at the input columns first).
constexpr DialectSet kAliasReadingSources{D::Hive,      D::Spark,     D::Databricks, D::MySQL,     D::TiDB,
                                          D::Doris,     D::StarRocks, D::SingleStore, D::ClickHouse};

bool is_subquery(const Expression& e) { return e.kind() == Kind::Subquery || e.kind() == Kind::Select; }

bool reads_column_named(const Expression& expression, const Identifier& name) {
  return traversal::any_node(expression, [&](const Expression& n) {
    return n.kind() == Kind::Column && gen::identifiers_equal(n.as<Column>().name, name);
  });
}

// The expression `name` stands for, when one aliased item is all it can mean; a plain
// output column, differing items sharing the name and an item reading an input column of
// its own name (a + 1 AS a) leave it to the target's reading.
const Expression* aliased_expression(const Select& select, const Column& name) {
  if (name.table) return nullptr;
  const Expression* found = nullptr;
  for (const ExprPtr& item : select.expressions) {
    if (!item) continue;
    const auto output = gen::select_item_output_name(*item);
    if (!output || !gen::identifiers_equal(*output, name.name)) continue;
    if (item->kind() != Kind::Alias || !item->as<Alias>().this_) return nullptr;
    const Expression& expression = *item->as<Alias>().this_;
    if ((found && !gen::same_structure(*found, expression)) || reads_column_named(expression, name.name)) return nullptr;
    found = &expression;
  }
  return found;
}

// A key that is a name alone (with its comments) names the output column in every target.
bool spell_out_aliases(const Select& select, ExprPtr& key) {
  if (!key || without_comments(*key).kind() == Kind::Column || traversal::any_node(*key, is_subquery)) return false;
  const bool names_alias = traversal::any_node(*key, [&](const Expression& n) {
    return n.kind() == Kind::Column && aliased_expression(select, n.as<Column>());
  });
  if (!names_alias) return false;
  Result<ExprPtr> spelled = traversal::walk(copy_node(*key), [&](ExprPtr n) {
    if (n->kind() != Kind::Column) return n;
    const Expression* expression = aliased_expression(select, n->as<Column>());
    // The select item keeps its comments; the key repeats it without them.
    return expression ? operators::parenthesized_unless_simple(traversal::uncommented_copy(*expression)) : std::move(n);
  });
  if (!spelled) return false;
  key = std::move(*spelled);
  return true;
}

}  // namespace

bool order_expressions_lose_output_aliases(const NormalizationContext& context) {
  return kAliasReadingSources.contains(context.source) &&
         (kPostgresDescendants.contains(context.target) || kTsqlFamily.contains(context.target));
}

bool order_by_output_aliases_spelled_out(ExprPtr& node, const NormalizationContext&) {
  auto& select = node->as<Select>();
  if (!select.order_by) return false;
  bool changed = false;
  for (Ordered& key : select.order_by->expressions) changed = spell_out_aliases(select, key.this_) || changed;
  return changed;
}

}  // namespace trelvane::normalization
