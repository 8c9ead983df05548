#include "transpile/clickhouse_group_aliases.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "dialects/transform_notes.h"
#include "traversal/rewrite_walk.h"
#include "traversal/walks.h"

namespace trelvane::transpile {
namespace {

using namespace ast;

struct GroupName {
  Identifier name;
  const Expression* item;
};

// ClickHouse compares names as written.
const GroupName* named(const std::vector<GroupName>& names, const Expression& e) {
  if (e.kind() != Kind::Column || e.as<Column>().table) return nullptr;
  for (const GroupName& n : names)
    if (e.as<Column>().name.name == n.name.name) return &n;
  return nullptr;
}

bool is_subquery(const Expression& e) { return e.kind() == Kind::Select || e.kind() == Kind::Subquery; }

// Whether some subquery of `clause` reads one of the names: there it may be its own column.
bool read_in_subquery(const Expression& clause, const std::vector<GroupName>& names) {
  return traversal::any_node(clause, [&](const Expression& n) {
    return is_subquery(n) && traversal::any_node(n, [&](const Expression& m) { return named(names, m); });
  });
}

// The item a name stands for, with the name's own comments after it.
ExprPtr item_for(const GroupName& name, const Column& column) {
  return with_trailing_comments(copy_node(*name.item), {column.trailing_comments.begin(), column.trailing_comments.end()});
}

void spell_out(ExprPtr& clause, const std::vector<GroupName>& names) {
  if (!clause || !traversal::any_node(*clause, [&](const Expression& n) { return named(names, n); })) return;
  if (read_in_subquery(*clause, names)) {
    dialects::note_unsupported("a GROUP BY alias read inside a subquery");
    return;
  }
  auto spelled = traversal::walk(std::move(clause), [&](ExprPtr n) {
    const GroupName* name = named(names, *n);
    return name ? item_for(*name, n->as<Column>()) : std::move(n);
  });
  clause = std::move(*spelled);
}

// A bare name among the outputs shows the item under that name.
ExprPtr named_output(const GroupName& name, const Column& column) {
  Alias alias;
  alias.this_ = item_for(name, column);
  alias.alias = column.name;
  return make_node(Kind::Alias, std::move(alias));
}

}  // namespace

ExprPtr clickhouse_group_aliases_spelled_out(ExprPtr node) {
  if (node->kind() != Kind::Select || !node->as<Select>().group_by) return node;
  auto& select = node->as<Select>();
  std::vector<GroupName> names;
  for (ExprPtr& item : select.group_by->expressions) {
    if (!item || item->kind() != Kind::Alias || !item->as<Alias>().this_) continue;
    Alias& alias = item->as<Alias>();
    std::vector<std::string> comments(alias.pre_alias_comments.begin(), alias.pre_alias_comments.end());
    comments.insert(comments.end(), alias.trailing_comments.begin(), alias.trailing_comments.end());
    Identifier name = std::move(alias.alias);
    item = with_trailing_comments(std::move(alias.this_), std::move(comments));
    names.push_back({std::move(name), item.get()});
  }
  if (names.empty()) return node;
  // An item reads the other items' names; its own name there is an input column's.
  for (std::size_t i = 0, named_index = 0; i < select.group_by->expressions.size(); ++i) {
    ExprPtr& item = select.group_by->expressions[i];
    const bool is_named = named_index < names.size() && item.get() == names[named_index].item;
    std::vector<GroupName> others;
    for (std::size_t j = 0; j < names.size(); ++j)
      if (!is_named || j != named_index) others.push_back(names[j]);
    if (is_named) ++named_index;
    spell_out(item, others);
    if (is_named) names[named_index - 1].item = item.get();
  }
  for (ExprPtr& e : select.expressions) {
    if (const GroupName* name = e ? named(names, *e) : nullptr) e = named_output(*name, e->as<Column>());
    else spell_out(e, names);
  }
  if (select.where_clause) spell_out(select.where_clause->this_, names);
  if (select.having) spell_out(select.having->this_, names);
  if (select.qualify) spell_out(select.qualify->this_, names);
  if (select.order_by)
    for (Ordered& key : select.order_by->expressions) spell_out(key.this_, names);
  return node;
}

namespace {

// Where every reader takes a name given with AS: the select list, the sources and the WITH
// list (and GROUP BY, whose names are spelled out before). Anywhere else, in a call's
// argument (f(a AS b), EXTRACT(MINUTE FROM t AS m)) or an operand ((a AS b) + 1), only
// ClickHouse reads one.
constexpr KindSet kAliasPlaces{Kind::Select, Kind::From,  Kind::Join,     Kind::Lateral, Kind::With,
                               Kind::Cte,    Kind::Values, Kind::Subquery, Kind::Group,   Kind::Window};

bool aliases_an_argument(const Expression& node) {
  // A sort key is written as the select list's, where no name stands.
  if (node.kind() == Kind::Select && node.as<Select>().order_by)
    for (const Ordered& key : node.as<Select>().order_by->expressions)
      if (key.this_ && key.this_->kind() == Kind::Alias) return true;
  if (kAliasPlaces.contains(node.kind()) || is_statement_kind(node)) return false;
  return std::ranges::any_of(traversal::direct_children(node),
                             [](const Expression* child) { return child && child->kind() == Kind::Alias; });
}

}  // namespace

void note_clickhouse_argument_aliases(const Expression& statement) {
  if (traversal::any_node(statement, aliases_an_argument))
    dialects::note_unsupported("a name given to a call's argument (ClickHouse's f(x AS y))");
}

}  // namespace trelvane::transpile
