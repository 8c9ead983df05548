#include "transpile/sqlite_bare_columns.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "core/dialect_families.h"
#include "core/kind_set.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_notes.h"
#include "parser/functions/function_registry.h"
#include "semantic/scope.h"
#include "traversal/children.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using D = DialectType;

constexpr KindSet kNestedQueryKinds{Kind::Select, Kind::Union, Kind::Intersect, Kind::Except, Kind::Subquery,
                                    Kind::Exists};

// An aggregate of a kind of its own, or a call by an aggregate's name (SQLite's total() too);
// SQLite's MIN and MAX of several values pick one of them in each row.
bool is_aggregate(const Expression& node) {
  if (kAggregateKinds.contains(node.kind())) return true;
  if (is_call_named_any(node, {"MIN", "MAX"}) && call_arguments(node).size() > 1) return false;
  const std::string_view name = call_name(node);
  return !name.empty() && (parser::is_aggregate_function_name(name, parser::NameCase::AnyAscii) ||
                           is_call_named_any(node, {"TOTAL", "JSON_GROUP_ARRAY", "JSON_GROUP_OBJECT", "GROUPING"}));
}

// PostgreSQL before 16 and MariaDB have no aggregate of any one value; MIN picks one too.
bool lacks_any_value(D target) {
  return kPostgresFamily.contains(target) || kMySqlFamily.contains(target) ||
         DialectSet{D::Materialize, D::RisingWave, D::Exasol, D::Teradata, D::HANA, D::Vertica, D::Drill, D::Dremio,
                    D::Druid, D::Solr, D::Tableau, D::DataFusion}
             .contains(target);
}

// Calls visit(slot) on the nodes of this query level below `root`, parents first, and enters
// a node's children when it returns false. Nested queries and windows are their own levels.
template <class Visit>
void visit_level(ExprPtr& root, Visit&& visit) {
  std::vector<ExprPtr*> stack{&root};
  while (!stack.empty()) {
    ExprPtr* slot = stack.back();
    stack.pop_back();
    if (!*slot || kNestedQueryKinds.contains((*slot)->kind()) || (*slot)->kind() == Kind::WindowFunction) continue;
    if (visit(*slot)) continue;
    traversal::for_each_child(**slot, [&](ExprPtr& child) { stack.push_back(&child); });
  }
}

const Expression* unaliased(const Expression* e) {
  return e && e->kind() == Kind::Alias ? e->as<Alias>().this_.get() : e;
}

bool same_column(const Column& a, const Column& b) {
  if (!ascii_iequals(a.name.name, b.name.name)) return false;
  return !a.table || !b.table || ascii_iequals(a.table->name, b.table->name);
}

// What one aggregate query holds: its grouped expressions, its sources' and outputs' names.
struct AggregateQuery {
  std::vector<const Expression*> grouped;
  std::vector<std::string> sources;
  std::vector<std::string> outputs;
  bool extremes = false;  // some MIN or MAX decides the row SQLite takes bare columns from

  bool is_grouped(const Expression& node) const {
    return std::ranges::any_of(grouped, [&](const Expression* g) {
      if (node.kind() == Kind::Column && g->kind() == Kind::Column)
        return same_column(node.as<Column>(), g->as<Column>());
      return node == *g;
    });
  }
  static bool named_in(const std::vector<std::string>& names, std::string_view name) {
    return std::ranges::any_of(names, [&](const std::string& n) { return ascii_iequals(n, name); });
  }
  // A column of this level's sources, not an output named in HAVING or ORDER BY.
  bool is_bare(const Column& column, bool outputs_visible) const {
    if (column.table) return named_in(sources, column.table->name);
    return !(outputs_visible && named_in(outputs, column.name.name));
  }
};

// Whether the SELECT aggregates, noting the MIN and MAX that choose SQLite's row.
bool aggregates(Select& select, AggregateQuery& query) {
  bool found = select.group_by && !select.group_by->expressions.empty();
  auto look = [&](ExprPtr& slot) {
    if (!is_aggregate(*slot)) return false;
    found = true;
    query.extremes = query.extremes || slot->kind() == Kind::Min || slot->kind() == Kind::Max;
    return true;
  };
  for (ExprPtr& item : select.expressions) visit_level(item, look);
  if (select.having) visit_level(select.having->this_, look);
  if (select.order_by)
    for (Ordered& o : select.order_by->expressions) visit_level(o.this_, look);
  return found;
}

void collect_names(const Select& select, AggregateQuery& query) {
  if (select.from)
    for (const ExprPtr& item : select.from->expressions) query.sources.push_back(semantic::source_name_of(*item));
  for (const Join& join : select.joins)
    if (join.this_) query.sources.push_back(semantic::source_name_of(*join.this_));
  for (const ExprPtr& item : select.expressions)
    if (item->kind() == Kind::Alias) query.outputs.emplace_back(item->as<Alias>().alias.name);
  if (!select.group_by) return;
  // GROUP BY 1 and GROUP BY an output's name group by that output's expression.
  std::vector<const Expression*> work;
  for (const ExprPtr& e : select.group_by->expressions) work.push_back(e.get());
  for (std::size_t i = 0; i < work.size(); ++i) {
    const Expression* e = work[i];
    if (auto text = number_literal_text(*e)) {
      std::size_t n = 0;
      const char* end = text->data() + text->size();
      if (std::from_chars(text->data(), end, n).ptr == end && n >= 1 && n <= select.expressions.size())
        e = unaliased(select.expressions[n - 1].get());
    } else if (e->kind() == Kind::Column && !e->as<Column>().table) {
      const std::string_view name = e->as<Column>().name.name;
      for (const ExprPtr& item : select.expressions)
        if (item->kind() == Kind::Alias && ascii_iequals(item->as<Alias>().alias.name, name)) {
          e = item->as<Alias>().this_.get();
          break;
        }
    }
    if (!e) continue;
    query.grouped.push_back(e);
    // Read as calls where the reader knows no such grouping (SQLite's has none).
    if (e->kind() == Kind::Cube || e->kind() == Kind::Rollup || e->kind() == Kind::GroupingSets || e->kind() == Kind::Tuple ||
        is_call_named_any(*e, {"ROLLUP", "CUBE", "GROUPING SETS", "GROUPING_SETS"}))
      traversal::for_each_child(const_cast<Expression&>(*e), [&](ExprPtr& child) { work.push_back(child.get()); });
  }
}

// Each bare column under `root` as the target's aggregate of it; whether any was.
bool wrap_bare_columns(ExprPtr& root, const AggregateQuery& query, bool outputs_visible, Kind aggregate) {
  bool wrapped = false;
  visit_level(root, [&](ExprPtr& slot) {
    if (is_aggregate(*slot) || query.is_grouped(*slot)) return true;
    if (slot->kind() != Kind::Column) return false;
    if (query.is_bare(slot->as<Column>(), outputs_visible)) {
      slot = dialects::make_agg_func(aggregate, std::move(slot), nullptr, false);
      wrapped = true;
    }
    return true;
  });
  return wrapped;
}

}  // namespace

Result<ExprPtr> sqlite_bare_columns_as_aggregates(ExprPtr node, DialectType target) {
  if (node->kind() != Kind::Select) return node;
  auto& select = node->as<Select>();
  AggregateQuery query;
  if (!aggregates(select, query)) return node;
  collect_names(select, query);
  const Kind aggregate = lacks_any_value(target) ? Kind::Min : Kind::AnyValue;
  bool wrapped = false;
  for (ExprPtr& item : select.expressions) {
    const bool plain_column = item->kind() == Kind::Column;
    if (!wrap_bare_columns(item, query, false, aggregate)) continue;
    wrapped = true;
    // The output keeps the column's name.
    if (plain_column) {
      Alias alias;
      alias.alias = item->as<AggFunc>().this_->as<Column>().name;
      alias.this_ = std::move(item);
      item = make_node(Kind::Alias, std::move(alias));
    }
  }
  if (select.having && wrap_bare_columns(select.having->this_, query, true, aggregate)) wrapped = true;
  if (select.order_by)
    for (Ordered& o : select.order_by->expressions)
      if (wrap_bare_columns(o.this_, query, true, aggregate)) wrapped = true;
  if (wrapped)
    dialects::note_unsupported(query.extremes ? "SQLite's column outside GROUP BY, taken from the row of a MIN or MAX"
                                              : "SQLite's column outside GROUP BY, taken from any one row of its group");
  return node;
}

}  // namespace trelvane::transpile
