// Join checks: a join of a known table without any condition (W220), and a join condition
// that ignores the declared foreign key between the joined table and one before it (W221).
#include <algorithm>

#include "core/text_case.h"
#include "semantic/level_walk.h"
#include "semantic/names.h"
#include "semantic/resolver.h"
#include "validation/schema_checks.h"

namespace trelvane::validation {
namespace {

using K = ast::Kind;
using semantic::unicode_lower;

// One equality of a join condition, with its sides as written. The tables are keys of the table
// map and the columns are lower-cased, the same form ForeignKeyLink uses, so the two compare as
// plain strings.
struct JoinColumnPair {
  std::string left_table, left_column, right_table, right_column;
};

// The one source of a query level that provides an unqualified column, or the single one
// whose columns are open, as the column resolver attributes it.
class LevelColumns {
 public:
  // When the model has no level for this SELECT, level_ stays null and lookups go through
  // fallback.
  LevelColumns(const ast::Expression& select, const StatementModel& model, const semantic::SchemaIndex& index)
      : select_(select), index_(index) {
    if (const Level* const* found = model.level_of.find(&select)) level_ = *found;
  }

  // Returns the source's name as the query level knows it, which may be an alias; the caller maps
  // it to a table key. Nothing is returned when no single source can be settled on.
  std::optional<std::string> table_for_column(std::string_view column) {
    if (!level_) return fallback(column);
    const std::string wanted = semantic::normalize_identifier_name(column, index_.resolution_dialect(), false);
    if (const LevelSource* source = attribute_column(level_->sources, wanted)) return *source->name;
    return std::nullopt;
  }

 private:
  // A SELECT the reference walk did not keep a level for: resolved on its own scope.
  std::optional<std::string> fallback(std::string_view column) {
    // The scope and resolver are built at the first column that needs them and reused for the
    // later ones.
    if (!resolver_) {
      scope_.emplace(semantic::build_query_scope(semantic::build_level_scope(select_)));
      resolver_.emplace(*scope_, index_, true);
    }
    return resolver_->get_table_for_column(column, false);
  }

  const ast::Expression& select_;
  const semantic::SchemaIndex& index_;
  const Level* level_ = nullptr;
  // Declared before resolver_, which is built from it, so that it is destroyed after it.
  std::optional<semantic::Scope> scope_;
  std::optional<semantic::Resolver> resolver_;
};

// Binds the tables found in a walk of the level to keys of the map. A name defined in this
// SELECT's own WITH is left out, so that a CTE is not taken for a schema table of the same name.
semantic::TableBindings collect_statement_table_bindings(const ast::Expression& node, const TableColumnMap& map) {
  semantic::TableBindings bindings;
  TextSet cte_names;
  if (node.kind() == K::Select && node.as<ast::Select>().with)
    for (const ast::Cte& cte : node.as<ast::Select>().with->ctes) cte_names.insert(unicode_lower(cte.alias.name));
  semantic::LevelWalk walk(node);
  while (const ast::Expression* n = walk.next()) {
    if (n->kind() != K::Table) continue;
    const auto& table = n->as<ast::TableRef>();
    if (!cte_names.contains(unicode_lower(table.name.name))) semantic::bind_table_reference(table, map, bindings);
  }
  return bindings;
}

// Finds the map key of the table a column belongs to, paired with the lower-cased column name. A
// qualifier settles the matter alone; an unqualified name goes to the level's sources first and
// then to a search of the bound tables.
std::optional<std::pair<std::string, std::string>> resolve_column_table(const ast::Column& column,
                                                                        const semantic::TableBindings& bindings,
                                                                        LevelColumns& resolver, const TableColumnMap& map) {
  std::string name = unicode_lower(column.name.name);
  if (name.empty()) return std::nullopt;
  // Turns an alias or table name into its map key; a name without a binding comes back as it is,
  // and the map lookup after it decides.
  auto mapped = [&](std::string t) {
    if (auto it = bindings.names.find(t); it != bindings.names.end()) return it->second;
    return t;
  };
  if (column.table) {
    std::string t = mapped(unicode_lower(column.table->name));
    if (map.contains(t)) return std::pair{t, name};
    // A qualifier that leads to no known table, such as the alias of a derived table, ends the
    // search: guessing another table would contradict what is written.
    return std::nullopt;
  }
  if (auto source = resolver.table_for_column(name)) {
    std::string t = mapped(unicode_lower(*source));
    if (map.contains(t)) return std::pair{t, name};
  }
  // Last resort: the one bound table that has the column. With orders(id, customer_id) and
  // customers(id), customer_id gives orders, while id is found twice and gives nothing.
  std::optional<std::string> only;
  for (const std::string& key : bindings.keys) {
    // Relies on every bound key being present in the map.
    if (!map.at(key).column_types.contains(name)) continue;
    if (only) return std::nullopt;
    only = key;
  }
  if (only) return std::pair{*only, name};
  return std::nullopt;
}

// Equalities between two columns, through AND and parentheses.
void collect_join_column_pairs(const ast::Expression* node, const semantic::TableBindings& bindings, LevelColumns& resolver,
                               const TableColumnMap& map, std::vector<JoinColumnPair>& out) {
  // An explicit stack instead of recursion, so a long chain of ANDs does not deepen the call
  // stack.
  std::vector<const ast::Expression*> stack{node};
  while (!stack.empty()) {
    const ast::Expression* x = stack.back();
    stack.pop_back();
    while (x && x->kind() == K::Paren) x = x->as<ast::Paren>().this_.get();
    if (!x) continue;
    if (x->kind() == K::And) {
      // Left before right: the right operand is taken after the left one's pairs.
      stack.push_back(x->as<ast::BinaryOp>().right.get());
      stack.push_back(x->as<ast::BinaryOp>().left.get());
      continue;
    }
    // Other operators are not looked into. An equality under OR therefore gives no pair, as the
    // join can hold without it.
    if (x->kind() != K::Eq) continue;
    const auto& eq = x->as<ast::BinaryOp>();
    if (!eq.left || !eq.right || eq.left->kind() != K::Column || eq.right->kind() != K::Column) continue;
    auto left = resolve_column_table(eq.left->as<ast::Column>(), bindings, resolver, map);
    // A pair needs both sides resolved; an equality with one unknown side cannot count as using a
    // foreign key.
    if (!left) continue;
    auto right = resolve_column_table(eq.right->as<ast::Column>(), bindings, resolver, map);
    if (!right) continue;
    out.push_back({left->first, left->second, right->first, right->second});
  }
}

// Kinds that get W220 whatever else the join carries, even an ON condition.
bool is_condition_free(ast::JoinKind k) {
  using JK = ast::JoinKind;
  return k == JK::Cross || k == JK::Implicit || k == JK::Array || k == JK::LeftArray || k == JK::Paste;
}

// Kinds that may stand without ON or USING and get no W220 for it. A kind in neither list, such as
// a plain inner join, is reported only when it has no condition.
bool needs_no_condition(ast::JoinKind k) {
  using JK = ast::JoinKind;
  return k == JK::Natural || k == JK::NaturalLeft || k == JK::NaturalRight || k == JK::NaturalFull || k == JK::CrossApply ||
         k == JK::OuterApply || k == JK::AsOf || k == JK::AsOfLeft || k == JK::AsOfRight || k == JK::Lateral ||
         k == JK::LeftLateral;
}

// Whether at least one pair equates the two ends of a link, in either order: a link from
// orders.customer_id to customers.id is used by o.customer_id = c.id and by c.id = o.customer_id.
// For a key over several columns, one matching pair is enough.
bool uses_link(const std::vector<JoinColumnPair>& pairs, const std::vector<const ForeignKeyLink*>& relevant) {
  return std::any_of(pairs.begin(), pairs.end(), [&](const JoinColumnPair& p) {
    return std::any_of(relevant.begin(), relevant.end(), [&](const ForeignKeyLink* l) {
      return (p.left_table == l->source_table && p.left_column == l->source_column && p.right_table == l->target_table &&
              p.right_column == l->target_column) ||
             (p.left_table == l->target_table && p.left_column == l->target_column && p.right_table == l->source_table &&
              p.right_column == l->source_column);
    });
  });
}

// Goes through the joins in written order, comparing each joined table with those that came before
// it. Both findings can arise for one join, for example a cross join with an ON condition that
// ignores a foreign key.
void check_select_joins(const ast::Expression& node, const TableColumnMap& map, const semantic::SchemaIndex& index,
                        const std::vector<ForeignKeyLink>& links, const StatementModel& model,
                        std::vector<ValidationErrorInfo>& out) {
  const auto& select = node.as<ast::Select>();
  // The map key of a FROM or JOIN item, looked up beneath its aliases; nothing for a derived table
  // or for a table the schema does not know.
  auto key_of = [&](const ast::Expression* item) -> std::optional<std::string> {
    while (item && item->kind() == K::Alias) item = item->as<ast::Alias>().this_.get();
    if (!item || item->kind() != K::Table) return std::nullopt;
    auto target = lookup_dml_target(item->as<ast::TableRef>(), map);
    return target ? std::optional(std::move(target->key)) : std::nullopt;
  };
  // Map keys of the known tables so far: those of FROM, then each joined one.
  std::vector<std::string> seen;
  if (select.from)
    for (const ast::ExprPtr& item : select.from->expressions)
      if (auto key = key_of(item.get())) seen.push_back(std::move(*key));
  // Both are made once per SELECT, and only when a join has a foreign key to compare with, since
  // the bindings take a walk of the whole level.
  std::optional<LevelColumns> resolver;
  std::optional<semantic::TableBindings> bindings;
  auto in_seen = [&](const std::string& t) { return std::find(seen.begin(), seen.end(), t) != seen.end(); };
  for (const ast::Join& join : select.joins) {
    auto key = key_of(join.this_.get());
    // An unknown table gets no finding and does not enter seen, so later joins are not compared
    // with it.
    if (!key) continue;
    const bool has_condition = join.on || !join.using_.empty();
    if (is_condition_free(join.kind) || (!has_condition && !needs_no_condition(join.kind)))
      out.push_back(make_finding("W220", {}));
    // A join with USING is left out of the foreign key comparison, which reads only ON conditions.
    if (join.on && join.using_.empty()) {
      std::vector<const ForeignKeyLink*> relevant;
      // A link matters in both directions: the new table may hold the foreign key or be its
      // target.
      for (const ForeignKeyLink& link : links)
        if ((in_seen(link.source_table) && link.target_table == *key) || (in_seen(link.target_table) && link.source_table == *key))
          relevant.push_back(&link);
      if (!relevant.empty()) {
        if (!resolver) {
          resolver.emplace(node, model, index);
          bindings.emplace(collect_statement_table_bindings(node, map));
        }
        std::vector<JoinColumnPair> pairs;
        collect_join_column_pairs(join.on.get(), *bindings, *resolver, map, pairs);
        // One finding per join at most, however many links it ignores.
        if (!uses_link(pairs, relevant)) out.push_back(make_finding("W221", {}));
      }
    }
    // Added only after the checks, so a table is not counted as coming before itself. With a link
    // from employees.manager_id to employees.id, the first employees finds no partner in seen,
    // while a second one joined to it does.
    seen.push_back(std::move(*key));
  }
}

}  // namespace

// Every entry of census.selects has to be a SELECT node. Each is checked on its own, with its own
// list of earlier tables, so a subquery's joins are not compared with the tables of the query
// around it.
void check_join_conditions(const StatementCensus& census, const TableColumnMap& map, const semantic::SchemaIndex& index,
                           const std::vector<ForeignKeyLink>& links, const StatementModel& model,
                           std::vector<ValidationErrorInfo>& out) {
  for (const ast::Expression* select : census.selects)
    if (!select->as<ast::Select>().joins.empty()) check_select_joins(*select, map, index, links, model, out);
}

}  // namespace trelvane::validation
