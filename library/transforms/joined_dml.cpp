#include "transforms/joined_dml.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"
#include "traversal/walks.h"

namespace trelvane::transforms {
namespace {

using namespace ast;

constexpr std::string_view kMultiTableUpdate = "multi-table UPDATE";
constexpr std::string_view kMultiTableDelete = "multi-table DELETE";
constexpr std::string_view kOuterJoinedTarget = "UPDATE ... FROM of a table it joins otherwise than by inner joins";
constexpr std::string_view kOuterJoinedDelete = "DELETE of tables joined otherwise than by inner joins";

// The tables a statement reads: its FROM items (or head tables), then the joins after them.
struct JoinTree {
  std::vector<ExprPtr> items;
  std::vector<Join> joins;
};

// The changed table taken out of the tree: the table, and the conditions that joined it.
struct Detached {
  TableRef table;
  std::vector<ExprPtr> conditions;
};

bool same_name(std::string_view a, std::string_view b) { return ascii_iequals(a, b); }

const TableRef* table_of(const ExprPtr& e) { return e && e->kind() == Kind::Table ? &e->as<TableRef>() : nullptr; }

// The name a statement calls a table by: its alias, else its own name.
std::string_view known_as(const TableRef& t) { return t.alias ? t.alias->name.view() : t.name.name.view(); }

bool is_inner(const Join& join) {
  return (join.kind == JoinKind::Inner || join.kind == JoinKind::Cross) && join.using_.empty();
}

bool reads_table(const Expression& condition, std::string_view name) {
  return traversal::any_node_of(condition, KindSet{Kind::Column}, [&](const Expression& node) {
    const Column& column = node.as<Column>();
    return column.table && same_name(column.table->name.view(), name);
  });
}

// Where the table the statement calls `name` (in `schema`, when given) stands: an alias of that
// name, else T-SQL's one reference to a table of that name (the one without an alias, where the
// table is joined to itself).
struct Place {
  bool in_joins = false;
  std::size_t index = 0;
};

std::optional<Place> find_table(std::span<const ExprPtr> items, std::span<const Join> joins, std::string_view name,
                                std::string_view schema = {}) {
  std::vector<Place> by_alias, by_name, unaliased;
  auto consider = [&](const ExprPtr& source, Place place) {
    const TableRef* table = table_of(source);
    if (!table) return;
    if (schema.empty() && same_name(known_as(*table), name)) by_alias.push_back(place);
    const bool in_schema = schema.empty() || (table->schema && same_name(table->schema->name.view(), schema));
    if (!same_name(table->name.name.view(), name) || !in_schema) return;
    by_name.push_back(place);
    if (!table->alias) unaliased.push_back(place);
  };
  for (std::size_t i = 0; i < items.size(); ++i) consider(items[i], {false, i});
  for (std::size_t i = 0; i < joins.size(); ++i) consider(joins[i].this_, {true, i});
  if (by_alias.size() == 1) return by_alias.front();
  if (!by_alias.empty()) return std::nullopt;
  if (by_name.size() == 1) return by_name.front();
  if (unaliased.size() == 1) return unaliased.front();
  return std::nullopt;
}

// The changed table out of the tree, where the rest keeps the rows: it must be joined by inner
// joins, and a later join that reads it gives its condition to WHERE (a FROM item of UPDATE or
// USING cannot read the changed table).
std::optional<Detached> detach(JoinTree& tree, Place place) {
  Detached detached;
  auto take_join = [&](std::size_t index) {
    Join& join = tree.joins[index];
    if (join.on) detached.conditions.push_back(std::move(join.on));
    ExprPtr source = std::move(join.this_);
    tree.joins.erase(tree.joins.begin() + static_cast<std::ptrdiff_t>(index));
    return source;
  };
  if (place.in_joins) {
    if (!is_inner(tree.joins[place.index])) return std::nullopt;
    detached.table = take_join(place.index)->as<TableRef>();
  } else {
    // Joins after several FROM items join the last of them only.
    if (!tree.joins.empty() && tree.items.size() > 1) return std::nullopt;
    detached.table = tree.items[place.index]->as<TableRef>();
    tree.items.erase(tree.items.begin() + static_cast<std::ptrdiff_t>(place.index));
    if (tree.items.empty() && !tree.joins.empty()) {
      if (!is_inner(tree.joins.front())) return std::nullopt;
      tree.items.push_back(take_join(0));
    }
  }
  const std::string name(known_as(detached.table));
  for (Join& join : tree.joins) {
    if (!join.on || !reads_table(*join.on, name)) continue;
    if (!is_inner(join)) return std::nullopt;
    detached.conditions.push_back(std::move(join.on));
    join.kind = JoinKind::Cross;
    join.use_inner_keyword = false;
  }
  return detached;
}

ExprPtr condition_operand(ExprPtr condition) {
  return condition->kind() == Kind::Or ? make_paren(std::move(condition)) : condition;
}

// The conditions that joined the changed table, ahead of the statement's own.
void add_conditions(std::optional<Where>& where, std::vector<ExprPtr> conditions) {
  if (conditions.empty()) return;
  if (where && where->this_) conditions.push_back(std::move(where->this_));
  ExprPtr all = condition_operand(std::move(conditions.front()));
  for (std::size_t i = 1; i < conditions.size(); ++i)
    all = make_binary(Kind::And, std::move(all), condition_operand(std::move(conditions[i])));
  where = Where{std::move(all)};
}

// The qualifier of an assigned column (o.status), or empty.
std::string_view qualifier_of(const Identifier& column) {
  const std::string_view text = column.name.view();
  const std::size_t dot = text.rfind('.');
  return dot == std::string_view::npos ? std::string_view{} : text.substr(0, dot);
}

// Whether every assignment sets a column of the changed table, named `name` or `alias` there.
bool assigns_changed_table(const Update& update, std::string_view name, std::string_view alias) {
  for (const auto& [column, value] : update.set) {
    const std::string_view qualifier = qualifier_of(column);
    if (!qualifier.empty() && !same_name(qualifier, name) && !same_name(qualifier, alias)) return false;
  }
  return update.row_set.empty();
}

// SET o.status = ... as SET status = ...: the assigned columns are the changed table's.
void unqualify_assignments(Update& update) {
  for (auto& [column, value] : update.set)
    if (const std::string_view qualifier = qualifier_of(column); !qualifier.empty())
      column.name = std::string(column.name.view().substr(qualifier.size() + 1));
}

ExprPtr table_node(TableRef table) { return make_node(Kind::Table, std::move(table)); }

// UPDATE o SET ... FROM orders o JOIN customers c ON ...: T-SQL's o is the FROM item.
ExprPtr tsql_update_from(ExprPtr statement) {
  Update& update = statement->as<Update>();
  if (!update.from_clause || update.table.catalog || !update.table_joins.empty() || !update.extra_tables.empty())
    return statement;
  const std::string name(update.table.name.name.view());
  const std::string schema(update.table.schema ? update.table.schema->name.view() : std::string_view{});
  const auto place = find_table(update.from_clause->expressions, update.from_joins, name, schema);
  if (!place) return statement;  // a table of its own, as in PostgreSQL's UPDATE ... FROM
  JoinTree tree{update.from_clause->expressions, update.from_joins};
  auto detached = detach(tree, *place);
  if (!detached) {
    dialects::note_unsupported(kOuterJoinedTarget);
    return statement;
  }
  if (!assigns_changed_table(update, name, known_as(detached->table))) {
    dialects::note_unsupported(kMultiTableUpdate);
    return statement;
  }
  unqualify_assignments(update);
  update.table = std::move(detached->table);
  if (tree.items.empty()) update.from_clause = std::nullopt;
  else update.from_clause->expressions = std::move(tree.items);
  update.from_joins = std::move(tree.joins);
  add_conditions(update.where_clause, std::move(detached->conditions));
  return statement;
}

// The one table MySQL's SET assigns to, by the qualifier every assignment names; none where
// an assignment names none (its table is the schema's to say) or another.
std::optional<std::string> assigned_table(const Update& update) {
  std::optional<std::string> name;
  for (const auto& [column, value] : update.set) {
    const std::string_view qualifier = qualifier_of(column);
    if (qualifier.empty() || (name && !same_name(*name, qualifier))) return std::nullopt;
    name = std::string(qualifier);
  }
  return name;
}

// UPDATE t a JOIN u b ON ... SET a.x = ...: MySQL's head joins the tables.
ExprPtr mysql_joined_update(ExprPtr statement) {
  Update& update = statement->as<Update>();
  if (update.table_joins.empty() && update.extra_tables.empty()) return statement;
  const auto name = assigned_table(update);
  JoinTree tree{{table_node(update.table)}, update.table_joins};
  for (const TableRef& table : update.extra_tables) tree.items.push_back(table_node(table));
  const auto place = name ? find_table(tree.items, tree.joins, *name) : std::nullopt;
  auto detached = place ? detach(tree, *place) : std::nullopt;
  if (!detached || !update.row_set.empty() || update.from_clause || update.limit || update.order_by) {
    dialects::note_unsupported(kMultiTableUpdate);
    return statement;
  }
  unqualify_assignments(update);
  update.table = std::move(detached->table);
  update.extra_tables.clear();
  update.table_joins.clear();
  if (!tree.items.empty()) {
    update.from_clause = From{};
    update.from_clause->expressions = std::move(tree.items);
  }
  update.from_joins = std::move(tree.joins);
  add_conditions(update.where_clause, std::move(detached->conditions));
  return statement;
}

// The tables a DELETE reads and the deleted one among them: DELETE o FROM orders o JOIN ...
// names it before FROM, MySQL's DELETE FROM t USING t JOIN ... lists it in USING.
struct DeleteSources {
  JoinTree tree;
  const TableRef* deleted = nullptr;
};

std::optional<DeleteSources> delete_sources(const Delete& del) {
  DeleteSources sources{{{}, del.joins}, nullptr};
  if (!del.tables.empty()) {
    TableRef head = del.table;
    if (del.alias) head.alias = *del.alias;
    sources.tree.items.push_back(table_node(std::move(head)));
    sources.deleted = del.tables.size() == 1 ? &del.tables.front() : nullptr;
  } else if (!del.using_.empty() && !del.alias && !del.table.alias) {
    sources.deleted = &del.table;
  } else {
    return std::nullopt;
  }
  for (const TableRef& table : del.using_) sources.tree.items.push_back(table_node(table));
  return sources;
}

// Whether a source of the tree may be the table `name`: one so named or aliased, or a source
// that is no table (a subquery's alias may be the name).
bool may_name(const JoinTree& tree, std::string_view name) {
  auto names = [&](const ExprPtr& source) {
    const TableRef* table = table_of(source);
    return !table || same_name(known_as(*table), name) || same_name(table->name.name.view(), name);
  };
  return std::ranges::any_of(tree.items, names) ||
         std::ranges::any_of(tree.joins, [&](const Join& join) { return names(join.this_); });
}

ExprPtr delete_of_joined_table(ExprPtr statement) {
  Delete& del = statement->as<Delete>();
  // MySQL's DELETE FROM t1, t2 USING ...: the tables before USING are all deleted from.
  if (del.tables_from_using) {
    dialects::note_unsupported(kMultiTableDelete);
    return statement;
  }
  auto sources = delete_sources(del);
  if (!sources) return statement;
  JoinTree& tree = sources->tree;
  const TableRef* deleted = sources->deleted;
  const std::string_view schema = deleted && deleted->schema ? deleted->schema->name.view() : std::string_view{};
  const auto place = deleted && !deleted->catalog
                         ? find_table(tree.items, tree.joins, deleted->name.name.view(), schema)
                         : std::nullopt;
  // MySQL's USING that does not list the deleted table is PostgreSQL's own already.
  if (del.tables.empty() && !place) return statement;
  // DELETE t FROM u WHERE t.i = u.k: a deleted table FROM does not name is joined as a table of
  // its own, as USING joins it.
  const bool own = deleted && !place && !deleted->catalog && !may_name(tree, deleted->name.name.view());
  auto detached = place ? detach(tree, *place) : own ? std::optional<Detached>(Detached{*deleted, {}}) : std::nullopt;
  // USING lists tables: the inner joins left are listed too, their conditions in WHERE.
  std::vector<TableRef> listed;
  for (ExprPtr& item : tree.items)
    if (const TableRef* table = table_of(item)) listed.push_back(*table);
  bool plain = listed.size() == tree.items.size();
  for (Join& join : tree.joins) {
    plain = plain && is_inner(join) && table_of(join.this_);
    if (!plain) break;
    listed.push_back(join.this_->as<TableRef>());
    if (join.on && detached) detached->conditions.push_back(std::move(join.on));
  }
  if (!(place || own) || del.limit || del.order_by) {
    dialects::note_unsupported(kMultiTableDelete);
    return statement;
  }
  if (!detached || !plain) {
    dialects::note_unsupported(kOuterJoinedDelete);
    return statement;
  }
  del.alias = std::nullopt;
  del.alias_explicit_as = false;
  del.table = std::move(detached->table);
  del.table.alias_explicit_as = del.table.alias.has_value();
  del.tables.clear();
  del.joins.clear();
  del.using_ = std::move(listed);
  add_conditions(del.where_clause, std::move(detached->conditions));
  return statement;
}

}  // namespace

Result<ExprPtr> joined_dml_as_from_and_using(ExprPtr statement) {
  if (statement->kind() == Kind::Delete) return delete_of_joined_table(std::move(statement));
  if (statement->kind() != Kind::Update) return statement;
  if (statement->as<Update>().from_clause) return tsql_update_from(std::move(statement));
  return mysql_joined_update(std::move(statement));
}

Result<ExprPtr> delete_of_table_from_does_not_name_as_using(ExprPtr statement) {
  if (statement->kind() != Kind::Delete) return statement;
  const Delete& del = statement->as<Delete>();
  if (del.tables.size() != 1 || del.tables_from_using || del.tables.front().catalog) return statement;
  auto sources = delete_sources(del);
  if (!sources || may_name(sources->tree, del.tables.front().name.name.view())) return statement;
  return delete_of_joined_table(std::move(statement));
}

Result<ExprPtr> tsql_update_from_as_mysql_joins(ExprPtr statement) {
  if (statement->kind() != Kind::Update) return statement;
  Update& update = statement->as<Update>();
  if (!update.from_clause || update.table.catalog || !update.table_joins.empty() || !update.extra_tables.empty())
    return statement;
  std::vector<ExprPtr>& items = update.from_clause->expressions;
  const std::string name(update.table.name.name.view());
  const std::string schema(update.table.schema ? update.table.schema->name.view() : std::string_view{});
  const auto place = find_table(items, update.from_joins, name, schema);
  if (!place || !std::ranges::all_of(items, [](const ExprPtr& e) { return table_of(e) != nullptr; })) return statement;
  // Every FROM source joins in MySQL's head; the assignments name the table they change.
  const ExprPtr& changed = place->in_joins ? update.from_joins[place->index].this_ : items[place->index];
  const std::string target(known_as(changed->as<TableRef>()));
  if (!assigns_changed_table(update, name, target)) return statement;
  unqualify_assignments(update);
  for (auto& [column, value] : update.set) column.name = target + "." + std::string(column.name.view());
  update.table = std::move(items.front()->as<TableRef>());
  for (std::size_t i = 1; i < items.size(); ++i) update.extra_tables.push_back(std::move(items[i]->as<TableRef>()));
  update.table_joins = std::move(update.from_joins);
  update.from_joins.clear();
  update.from_clause = std::nullopt;
  return statement;
}

}  // namespace trelvane::transforms
