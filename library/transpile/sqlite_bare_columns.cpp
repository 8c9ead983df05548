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

const Expression* unaliased(const Expression* e) {
  return e && e->kind() == Kind::Alias ? e->as<Alias>().this_.get() : e;
}

bool same_column(const Column& a, const Column& b) {
  if (!ascii_iequals(a.name.name, b.name.name)) return false;
  return !a.table || !b.table || ascii_iequals(a.table->name, b.table->name);
}

// Where an unqualified column comes from: this level's FROM, an enclosing query's, or either.
enum class Origin : std::uint8_t { Own, Enclosing, Unknown };

// What one aggregate query holds: its grouped expressions, its sources' and outputs' names,
// and the columns of the sources that show them (a derived table's list).
struct AggregateQuery {
  std::vector<const Expression*> grouped;
  std::vector<std::string> sources;
  std::vector<std::optional<std::vector<std::string>>> source_columns;
  std::vector<std::string> outputs;
  bool enclosed = false;   // an enclosing query's FROM may provide a column
  bool extremes = false;   // some MIN or MAX decides the row SQLite takes bare columns from
  std::vector<const Expression*> extreme_calls;
  bool ambiguous = false;  // a column left alone, of this level or an enclosing one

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
  // An unqualified name is the innermost FROM's that has it.
  Origin origin_of(std::string_view name) const {
    if (!enclosed) return Origin::Own;
    bool all_known = true;
    for (const auto& columns : source_columns) {
      if (!columns) all_known = false;
      else if (named_in(*columns, name)) return Origin::Own;
    }
    return all_known ? Origin::Enclosing : Origin::Unknown;
  }
  // A column of this level's sources, not an output named in HAVING or ORDER BY.
  Origin origin_of(const Column& column, bool outputs_visible) const {
    if (column.table) return named_in(sources, column.table->name) ? Origin::Own : Origin::Enclosing;
    if (outputs_visible && named_in(outputs, column.name.name)) return Origin::Enclosing;
    return origin_of(column.name.name);
  }
};

// Whether the SELECT aggregates, noting the MIN and MAX that choose SQLite's row.
bool aggregates(Select& select, AggregateQuery& query) {
  bool found = select.group_by && !select.group_by->expressions.empty();
  auto look = [&](ExprPtr& slot) {
    if (!is_aggregate(*slot)) return false;
    found = true;
    if (slot->kind() == Kind::Min || slot->kind() == Kind::Max) {
      query.extremes = true;
      query.extreme_calls.push_back(slot.get());
    }
    return true;
  };
  for (ExprPtr& item : select.expressions) traversal::visit_query_level(item, look);
  if (select.having) traversal::visit_query_level(select.having->this_, look);
  if (select.order_by)
    for (Ordered& o : select.order_by->expressions) traversal::visit_query_level(o.this_, look);
  return found;
}

// The names a derived table shows: its column list, or its query's items where none is a star
// or an unnamed value.
std::optional<std::vector<std::string>> columns_shown(const Expression& item) {
  if (item.kind() != Kind::Subquery) return std::nullopt;
  const auto& derived = item.as<Subquery>();
  std::vector<std::string> names;
  for (const Identifier& name : derived.column_aliases) names.push_back(name.name);
  if (!names.empty()) return names;
  if (!derived.this_ || derived.this_->kind() != Kind::Select) return std::nullopt;
  for (const ExprPtr& e : derived.this_->as<Select>().expressions) {
    if (e->kind() == Kind::Alias) names.push_back(e->as<Alias>().alias.name);
    else if (e->kind() == Kind::Column) names.push_back(e->as<Column>().name.name);
    else return std::nullopt;
  }
  return names;
}

void add_source(const Expression& item, AggregateQuery& query) {
  query.sources.push_back(semantic::source_name_of(item));
  query.source_columns.push_back(columns_shown(*without_parens(&item)));
}

// The output's expression that GROUP BY 1 or GROUP BY an output's name stands for; else the item.
const Expression* output_grouped_by(const Expression* e, const Select& select) {
  if (auto text = number_literal_text(*e)) {
    std::size_t n = 0;
    const char* end = text->data() + text->size();
    if (std::from_chars(text->data(), end, n).ptr == end && n >= 1 && n <= select.expressions.size())
      return unaliased(select.expressions[n - 1].get());
  } else if (e->kind() == Kind::Column && !e->as<Column>().table) {
    const std::string_view name = e->as<Column>().name.name;
    for (const ExprPtr& item : select.expressions)
      if (item->kind() == Kind::Alias && ascii_iequals(item->as<Alias>().alias.name, name)) return item->as<Alias>().this_.get();
  }
  return e;
}

void collect_names(const Select& select, AggregateQuery& query) {
  if (select.from)
    for (const ExprPtr& item : select.from->expressions) add_source(*item, query);
  for (const Join& join : select.joins)
    if (join.this_) add_source(*join.this_, query);
  for (const ExprPtr& item : select.expressions)
    if (item->kind() == Kind::Alias) query.outputs.emplace_back(item->as<Alias>().alias.name);
  if (!select.group_by) return;
  // Inside an output's expression (its tuple (1, 2)) a number is a value, not another output.
  struct Item {
    const Expression* node;
    bool names_outputs;
  };
  std::vector<Item> work;
  for (const ExprPtr& e : select.group_by->expressions) work.push_back({e.get(), true});
  for (std::size_t i = 0; i < work.size(); ++i) {
    const Item item = work[i];
    const Expression* e = item.names_outputs ? output_grouped_by(item.node, select) : item.node;
    if (!e) continue;
    query.grouped.push_back(e);
    const bool inner_names_outputs = item.names_outputs && e == item.node;
    // Read as calls where the reader knows no such grouping (SQLite's has none).
    if (e->kind() == Kind::Cube || e->kind() == Kind::Rollup || e->kind() == Kind::GroupingSets || e->kind() == Kind::Tuple ||
        is_call_named_any(*e, {"ROLLUP", "CUBE", "GROUPING SETS", "GROUPING_SETS"}))
      traversal::for_each_child(const_cast<Expression&>(*e),
                                [&](ExprPtr& child) { work.push_back({child.get(), inner_names_outputs}); });
  }
}

// Each bare column under `root` as the target's aggregate of it; whether any was.
template <class Wrap>
bool wrap_bare_columns(ExprPtr& root, AggregateQuery& query, bool outputs_visible, const Wrap& wrap) {
  bool wrapped = false;
  traversal::visit_query_level(root, [&](ExprPtr& slot) {
    if (is_aggregate(*slot) || query.is_grouped(*slot)) return true;
    if (slot->kind() != Kind::Column) return false;
    switch (query.origin_of(slot->as<Column>(), outputs_visible)) {
      case Origin::Own:
        slot = wrap(std::move(slot));
        wrapped = true;
        break;
      case Origin::Unknown: query.ambiguous = true; break;
      case Origin::Enclosing: break;
    }
    return true;
  });
  return wrapped;
}

// The one MIN or MAX of the query, without a filter, that decides SQLite's row.
const Expression* extreme_row_call(const AggregateQuery& query) {
  if (query.extreme_calls.size() != 1) return nullptr;
  const auto& call = query.extreme_calls.front()->as<AggFunc>();
  return call.this_ && !call.filter ? query.extreme_calls.front() : nullptr;
}

// A bare column beside the one MIN or MAX as DuckDB's ARG_MIN or ARG_MAX: its value in the
// row of the extreme, as SQLite takes it (of tied rows, any one, as in SQLite).
ExprPtr from_extreme_row(ExprPtr column, const Expression& extreme) {
  ExprPtr key = copy_node(*extreme.as<AggFunc>().this_);
  if (extreme.kind() == Kind::Min) return make_node(Kind::ArgMin, ArgMin{std::move(column), std::move(key), nullptr});
  return make_node(Kind::ArgMax, ArgMax{std::move(column), std::move(key), nullptr});
}

void bare_columns_as_aggregates(Select& select, bool enclosed, DialectType target) {
  AggregateQuery query;
  query.enclosed = enclosed;
  if (!aggregates(select, query)) return;
  collect_names(select, query);
  const Kind aggregate = lacks_any_value(target) ? Kind::Min : Kind::AnyValue;
  const Expression* extreme = target == D::DuckDB ? extreme_row_call(query) : nullptr;
  auto wrap = [&](ExprPtr column) {
    return extreme ? from_extreme_row(std::move(column), *extreme)
                   : dialects::make_agg_func(aggregate, std::move(column), nullptr, false);
  };
  bool wrapped = false;
  for (ExprPtr& item : select.expressions) {
    const bool plain_column = item->kind() == Kind::Column;
    const Identifier name = plain_column ? item->as<Column>().name : Identifier{};
    if (!wrap_bare_columns(item, query, false, wrap)) continue;
    wrapped = true;
    // The output keeps the column's name.
    if (plain_column) {
      Alias alias;
      alias.alias = name;
      alias.this_ = std::move(item);
      item = make_node(Kind::Alias, std::move(alias));
    }
  }
  if (select.having && wrap_bare_columns(select.having->this_, query, true, wrap)) wrapped = true;
  if (select.order_by)
    for (Ordered& o : select.order_by->expressions)
      if (wrap_bare_columns(o.this_, query, true, wrap)) wrapped = true;
  // Where every value of the MIN or MAX is NULL, SQLite takes the column from any one row.
  if (wrapped && extreme)
    dialects::note_unsupported("SQLite's column outside GROUP BY, taken from any one row of a group whose MIN or MAX is NULL");
  else if (wrapped)
    dialects::note_unsupported(query.extremes ? "SQLite's column outside GROUP BY, taken from the row of a MIN or MAX"
                                              : "SQLite's column outside GROUP BY, taken from any one row of its group");
  if (query.ambiguous)
    dialects::note_unsupported(
        "SQLite's column beside an aggregate of a nested query, of its own FROM or of an enclosing query's,");
}

}  // namespace

void sqlite_bare_columns_as_aggregates(Expression& statement, DialectType target) {
  // Each query with whether an enclosing query's FROM may provide its columns: a derived table
  // sees no more than the query it is a source of.
  std::vector<std::pair<Expression*, bool>> stack{{&statement, false}};
  std::vector<const Expression*> own_sources;
  while (!stack.empty()) {
    auto [node, enclosed] = stack.back();
    stack.pop_back();
    if (node->kind() != Kind::Select) {
      traversal::for_each_child(*node, [&](ExprPtr& child) {
        if (child) stack.emplace_back(child.get(), enclosed);
      });
      continue;
    }
    auto& select = node->as<Select>();
    bare_columns_as_aggregates(select, enclosed, target);
    own_sources.clear();
    if (select.from)
      for (const ExprPtr& item : select.from->expressions) own_sources.push_back(item.get());
    for (const Join& join : select.joins) own_sources.push_back(join.this_.get());
    std::ranges::sort(own_sources);
    const bool below = enclosed || !own_sources.empty();
    traversal::for_each_child(*node, [&](ExprPtr& child) {
      if (!child) return;
      const bool source = std::ranges::binary_search(own_sources, child.get());
      stack.emplace_back(child.get(), source ? enclosed : below);
    });
  }
}

}  // namespace trelvane::transpile
