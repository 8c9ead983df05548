#include "transforms/column_naming.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_accessors.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/stack_growth.h"
#include "dialects/expression_walk.h"
#include "dialects/transform_notes.h"
#include "traversal/walks.h"

namespace trelvane::transforms {
namespace {

using namespace ast;

bool is_star(const ExprPtr& projection) { return projection->kind() == Kind::Star; }

ExprPtr aliased(ExprPtr value, Identifier name) {
  Alias alias;
  alias.this_ = std::move(value);
  alias.alias = std::move(name);
  return make_node(Kind::Alias, std::move(alias));
}

// The SELECT whose projections name a query's columns: a set operation's first one. A set
// operation matching its inputs by name, or an ORDER BY on the way that may name a projection,
// leaves no SELECT to rename.
template <class SetOp>
Expression* left_of(Expression& e) {
  SetOp& op = e.as<SetOp>();
  return op.by_name || op.corresponding || !op.on_columns.empty() || op.order_by ? nullptr : op.left.get();
}
Select* naming_select(Expression& query) {
  Expression* e = &query;
  while (e) {
    switch (e->kind()) {
      case Kind::Select: return e->as<Select>().order_by ? nullptr : &e->as<Select>();
      case Kind::Union: e = left_of<Union>(*e); break;
      case Kind::Intersect: e = left_of<Intersect>(*e); break;
      case Kind::Except: e = left_of<Except>(*e); break;
      case Kind::Paren: e = e->as<Paren>().this_.get(); break;
      default: return nullptr;
    }
  }
  return nullptr;
}

// A name GROUP BY, HAVING or a window refers to may be a projection's, or become one once it is
// given: where they stand, only projections already known by the name they are to take pass.
bool known_as(const Expression& projection, const Identifier& name) {
  if (projection.kind() == Kind::Alias) return projection.as<Alias>().alias.name == name.name;
  return projection.kind() == Kind::Column && projection.as<Column>().name.name == name.name;
}
// A list may name the first columns only; the others keep their names.
bool takes_names(const Select& select, const std::vector<Identifier>& names) {
  if (select.expressions.size() < names.size() || std::ranges::any_of(select.expressions, is_star)) return false;
  if (!select.group_by && !select.having && !select.qualify && !select.windows) return true;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (!known_as(*select.expressions[i], names[i])) return false;
  return true;
}

void rename_projections(Select& select, std::vector<Identifier> names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    ExprPtr& projection = select.expressions[i];
    if (projection->kind() == Kind::Alias) projection->as<Alias>().alias = std::move(names[i]);
    else if (!known_as(*projection, names[i])) projection = aliased(std::move(projection), std::move(names[i]));
  }
}

// The names onto the query's projections; a query that cannot take them is noted.
void move_names_onto(Expression& query, std::vector<Identifier> names, std::string_view what) {
  Select* select = naming_select(query);
  if (select && takes_names(*select, names)) return rename_projections(*select, std::move(names));
  // Left out, the names the outer query refers to the columns by are lost.
  dialects::note_unsupported(std::string("column aliases of ") + std::string(what) + " whose columns cannot be renamed");
}

void name_projections(Cte& cte) {
  std::vector<Identifier> names = std::move(cte.columns);
  cte.columns.clear();
  move_names_onto(*cte.this_, std::move(names), "a CTE");
}

// SQLite names the columns of VALUES column1, column2, ...: a SELECT over them renames them.
bool rows_of_width(const Values& values, std::size_t width) {
  return !values.expressions.empty() &&
         std::ranges::all_of(values.expressions, [&](const Tuple& row) { return row.expressions.size() == width; });
}
ExprPtr select_over_values(ExprPtr values, std::vector<Identifier> names) {
  Select select;
  for (std::size_t i = 0; i < names.size(); ++i) {
    Column column;
    column.name.name = "column" + std::to_string(i + 1);
    select.expressions.push_back(aliased(make_node(Kind::Column, std::move(column)), std::move(names[i])));
  }
  Subquery source;
  source.this_ = std::move(values);
  select.from.emplace();
  select.from->expressions.push_back(make_node(Kind::Subquery, std::move(source)));
  return make_node(Kind::Select, std::move(select));
}

void alias_bare_column_projections(Select& select) {
  for (ExprPtr& projection : select.expressions)
    if (projection->kind() == Kind::Column) {
      Identifier name = projection->as<Column>().name;
      projection = aliased(std::move(projection), std::move(name));
    }
}

void name_columns_in_query(Expression& query);

Expression& without_aliases(Expression& e) {
  Expression* node = &e;
  while (node->kind() == Kind::Alias && node->as<Alias>().this_) node = node->as<Alias>().this_.get();
  return *node;
}

void name_columns_in_source(Expression& source) {
  Expression& inner = without_aliases(source);
  if (inner.kind() == Kind::Subquery) {
    Subquery& table = inner.as<Subquery>();
    if (table.alias && table.column_aliases.empty() && table.this_->kind() == Kind::Select &&
        !std::ranges::any_of(table.this_->as<Select>().expressions, is_star))
      alias_bare_column_projections(table.this_->as<Select>());
    name_columns_in_query(*table.this_);
    return;
  }
  name_columns_in_query(source);
}

void name_columns_in_select(Select& select) {
  if (select.from)
    for (ExprPtr& source : select.from->expressions) name_columns_in_source(*source);
  for (Join& join : select.joins) name_columns_in_source(*join.this_);
  for (ExprPtr& projection : select.expressions) name_columns_in_query(*projection);
  if (select.where_clause) name_columns_in_query(*select.where_clause->this_);
}

void name_columns_in_query(Expression& query) {
  with_stack_growth([&] {
    switch (query.kind()) {
      case Kind::Select: name_columns_in_select(query.as<Select>()); break;
      case Kind::Union:
        name_columns_in_query(*query.as<Union>().left);
        name_columns_in_query(*query.as<Union>().right);
        break;
      case Kind::Intersect:
        name_columns_in_query(*query.as<Intersect>().left);
        name_columns_in_query(*query.as<Intersect>().right);
        break;
      case Kind::Except:
        name_columns_in_query(*query.as<Except>().left);
        name_columns_in_query(*query.as<Except>().right);
        break;
      case Kind::Subquery: name_columns_in_query(*query.as<Subquery>().this_); break;
      default: break;
    }
  });
}

// FROM VALUES (1) AS v(x) names its columns as FROM (VALUES (1)) AS v(x) does.
ExprPtr values_table_as_derived_table(ExprPtr node) {
  if (node->kind() != Kind::Values) return node;
  Values& values = node->as<Values>();
  if (!values.alias || values.column_aliases.empty()) return node;
  Subquery table;
  table.alias = std::exchange(values.alias, std::nullopt);
  table.column_aliases = std::exchange(values.column_aliases, {});
  table.this_ = std::move(node);
  return make_node(Kind::Subquery, std::move(table));
}

ExprPtr derived_column_list_to_aliases(ExprPtr node, bool values_columns_numbered) {
  node = values_table_as_derived_table(std::move(node));
  if (node->kind() != Kind::Subquery) return node;
  Subquery& table = node->as<Subquery>();
  if (table.column_aliases.empty() || !table.this_) return node;
  std::vector<Identifier> names(table.column_aliases.begin(), table.column_aliases.end());
  table.column_aliases.clear();
  const bool numbered_values = values_columns_numbered && table.this_->kind() == Kind::Values &&
                               !table.this_->as<Values>().alias && rows_of_width(table.this_->as<Values>(), names.size());
  if (numbered_values) {
    table.this_ = select_over_values(std::move(table.this_), std::move(names));
    return node;
  }
  move_names_onto(*table.this_, std::move(names), "a derived table");
  return node;
}

// SELECT r1 AS a, ... UNION ALL SELECT r2 ...: the first row names the columns.
ExprPtr union_of_rows(Values values, std::vector<Identifier> names) {
  ExprPtr query;
  for (Tuple& row : values.expressions) {
    Select select;
    for (std::size_t i = 0; i < row.expressions.size(); ++i) {
      ExprPtr value = std::move(row.expressions[i]);
      select.expressions.push_back(query ? std::move(value) : aliased(std::move(value), names[i]));
    }
    ExprPtr branch = make_node(Kind::Select, std::move(select));
    if (!query) {
      query = std::move(branch);
      continue;
    }
    Union united;
    united.all = true;
    united.left = std::move(query);
    united.right = std::move(branch);
    query = make_node(Kind::Union, std::move(united));
  }
  return query;
}

bool rows_hold_aliases(const std::vector<Tuple>& rows);
std::vector<Identifier> take_row_names(std::vector<Tuple>& rows, DialectType source);

// A VALUES table's column names: its list, else the names its rows give their values (Impala's
// VALUES ('a' AS name)), else column1, column2, ... as the query form of a bare VALUES names
// them. The rows keep no names of their own.
std::vector<Identifier> values_column_names(Values& values, std::vector<Identifier> names, std::size_t width) {
  if (rows_hold_aliases(values.expressions)) {
    std::vector<Identifier> given = take_row_names(values.expressions, DialectType::Generic);
    if (names.empty()) names = std::move(given);
  }
  for (std::size_t i = names.size() + 1; i <= width; ++i) names.push_back(make_identifier("column" + std::to_string(i)));
  return names;
}

ExprPtr values_table_as_union(ExprPtr node) {
  const bool derived = node->kind() == Kind::Subquery && node->as<Subquery>().this_ &&
                       node->as<Subquery>().this_->kind() == Kind::Values &&
                       !node->as<Subquery>().this_->as<Values>().alias;
  const bool aliased_values = node->kind() == Kind::Values && node->as<Values>().alias;
  if (!derived && !aliased_values) return node;
  Values& values = derived ? node->as<Subquery>().this_->as<Values>() : node->as<Values>();
  std::vector<Identifier> list = values.column_aliases;
  if (derived) list.assign(node->as<Subquery>().column_aliases.begin(), node->as<Subquery>().column_aliases.end());
  const std::size_t width = values.expressions.empty() ? 0 : values.expressions.front().expressions.size();
  if (width == 0 || !rows_of_width(values, width) || (!list.empty() && list.size() != width)) return node;
  std::vector<Identifier> names = values_column_names(values, std::move(list), width);
  values.column_aliases.clear();
  if (derived) node->as<Subquery>().column_aliases.clear();
  if (derived) {
    node->as<Subquery>().this_ = union_of_rows(std::move(values), std::move(names));
    return node;
  }
  Subquery table;
  table.alias = std::exchange(values.alias, std::nullopt);
  table.this_ = union_of_rows(std::move(values), std::move(names));
  return make_node(Kind::Subquery, std::move(table));
}

// How a dialect names the columns of a VALUES table: a base word and the first position. T-SQL
// names none, and its writer lists column1, column2, ... for a VALUES table without a list.
// MySQL 8 names them column_0, ...; MariaDB, which reads the MySQL dialect too, by the first
// row's values.
struct ValuesNaming {
  DialectType dialect;
  std::string_view base;
  std::size_t first;
};
constexpr ValuesNaming kValuesNamings[] = {
    {DialectType::PostgreSQL, "column", 1}, {DialectType::SQLite, "column", 1}, {DialectType::Snowflake, "column", 1},
    {DialectType::TSQL, "column", 1},       {DialectType::Fabric, "column", 1}, {DialectType::DuckDB, "col", 0},
    {DialectType::MySQL, "column_", 0},
};

const ValuesNaming* values_naming(DialectType dialect) {
  for (const ValuesNaming& row : kValuesNamings)
    if (row.dialect == dialect) return &row;
  return nullptr;
}

// The names a list leaves out, as the source names them; `whole` names an unnamed VALUES too.
void fill_values_names(std::vector<Identifier>& names, const Values& values, const ValuesNaming& naming, bool whole) {
  if (values.expressions.empty() || (names.empty() && !whole)) return;
  const std::size_t width = values.expressions.front().expressions.size();
  if (!rows_of_width(values, width)) return;
  for (std::size_t i = names.size(); i < width; ++i)
    names.push_back(make_identifier(std::string(naming.base) + std::to_string(i + naming.first)));
}

bool is_unaliased_values(const ExprPtr& node) {
  return node && node->kind() == Kind::Values && !node->as<Values>().alias;
}

void name_cte_values_columns(With& with, const ValuesNaming& naming, bool whole) {
  for (Cte& cte : with.ctes)
    if (is_unaliased_values(cte.this_)) fill_values_names(cte.columns, cte.this_->as<Values>(), naming, whole);
}

// ---- Names given in a VALUES row: ('a' AS name, 1 AS n) ----

bool is_aliased(const ExprPtr& value) { return value && value->kind() == Kind::Alias; }

bool rows_hold_aliases(const std::vector<Tuple>& rows) {
  return std::ranges::any_of(rows, [](const Tuple& row) { return std::ranges::any_of(row.expressions, is_aliased); });
}

ExprPtr without_alias(ExprPtr value) {
  return is_aliased(value) && value->as<Alias>().this_ ? std::move(value->as<Alias>().this_) : value;
}

// The rows' values without the names given them, and the columns those of the first row name:
// the names up to its last named value, an unnamed one before it named as `source` names it.
std::vector<Identifier> take_row_names(std::vector<Tuple>& rows, DialectType source) {
  std::vector<Identifier> names;
  if (rows.empty()) return names;
  const std::vector<ExprPtr>& first = rows.front().expressions;
  const auto last = std::ranges::find_if(first.rbegin(), first.rend(), is_aliased);
  const std::size_t named = static_cast<std::size_t>(first.rend() - last);
  const ValuesNaming* naming = values_naming(source);
  for (std::size_t i = 0; i < named; ++i)
    names.push_back(is_aliased(first[i]) ? first[i]->as<Alias>().alias
                    : naming ? make_identifier(std::string(naming->base) + std::to_string(i + naming->first))
                             : make_identifier("column" + std::to_string(i + 1)));
  for (Tuple& row : rows)
    for (ExprPtr& value : row.expressions) value = without_alias(std::move(value));
  return names;
}

// A list the VALUES table has already keeps its names; the rows' names fill an empty one.
void name_by_rows(std::vector<Identifier> names, ListBox<Identifier>& list) {
  if (list.empty()) list = std::move(names);
}
void name_by_rows(std::vector<Identifier> names, std::vector<Identifier>& list) {
  if (list.empty()) list = std::move(names);
}

bool values_with_row_names(const ExprPtr& e) {
  return e && e->kind() == Kind::Values && rows_hold_aliases(e->as<Values>().expressions);
}

// A VALUES table without a name of its own, named _values by the names of its rows.
void name_values_table(Values& values, DialectType source) {
  std::vector<Identifier> names = take_row_names(values.expressions, source);
  if (!values.alias) values.alias = make_identifier("_values");
  name_by_rows(std::move(names), values.column_aliases);
}

// A side of a set operation: the first names the columns, as SELECT * FROM (VALUES ...) AS
// _values(name, ...); the names of the others name nothing.
template <class SetOp>
void name_set_operation_sides(SetOp& op, DialectType source) {
  if (values_with_row_names(op.left)) {
    std::vector<Identifier> names = take_row_names(op.left->template as<Values>().expressions, source);
    Subquery table;
    table.this_ = std::move(op.left);
    table.alias = make_identifier("_values");
    table.column_aliases = std::move(names);
    op.left = make_select_star_from(make_node(Kind::Subquery, std::move(table)));
  }
  if (values_with_row_names(op.right)) take_row_names(op.right->template as<Values>().expressions, source);
}

void name_select_sources(Select& select, DialectType source) {
  if (select.from)
    for (ExprPtr& item : select.from->expressions)
      if (values_with_row_names(item)) name_values_table(item->as<Values>(), source);
  for (Join& join : select.joins)
    if (values_with_row_names(join.this_)) name_values_table(join.this_->as<Values>(), source);
}

}  // namespace

void names_of_values_rows(Expression& node, DialectType source) {
  if (auto* with = node_with_clause(node); with && *with)
    for (Cte& cte : (*with)->ctes)
      if (values_with_row_names(cte.this_)) name_by_rows(take_row_names(cte.this_->as<Values>().expressions, source), cte.columns);
  switch (node.kind()) {
    case Kind::Values:
      if (node.as<Values>().alias && rows_hold_aliases(node.as<Values>().expressions)) name_values_table(node.as<Values>(), source);
      break;
    case Kind::Subquery: {
      Subquery& table = node.as<Subquery>();
      if (!values_with_row_names(table.this_)) break;
      std::vector<Identifier> names = take_row_names(table.this_->as<Values>().expressions, source);
      if (!table.alias) table.alias = make_identifier("_values");
      name_by_rows(std::move(names), table.column_aliases);
      break;
    }
    case Kind::Select: name_select_sources(node.as<Select>(), source); break;
    case Kind::Union: name_set_operation_sides(node.as<Union>(), source); break;
    case Kind::Intersect: name_set_operation_sides(node.as<Intersect>(), source); break;
    case Kind::Except: name_set_operation_sides(node.as<Except>(), source); break;
    case Kind::Insert:
      for (std::vector<ExprPtr>& row : node.as<Insert>().values)
        for (ExprPtr& value : row) value = without_alias(std::move(value));
      break;
    default: break;
  }
}

ExprPtr values_rows_named_as_statement(ExprPtr statement, DialectType source) {
  if (values_with_row_names(statement)) name_values_table(statement->as<Values>(), source);
  return statement;
}

bool values_columns_named_apart(DialectType source, DialectType target) noexcept {
  const ValuesNaming* read = values_naming(source);
  const ValuesNaming* written = values_naming(target);
  // MySQL's VALUES tables are written as unions of rows, whose names are spelled out.
  return read && (target == DialectType::MySQL ||
                  (written && (read->base != written->base || read->first != written->first)));
}

// A VALUES list in FROM or a join without a name (Snowflake's FROM VALUES (1, 2)): named, so
// that its columns go by the source's names where the target names them otherwise.
void name_values_sources(Select& select, const ValuesNaming& naming) {
  std::vector<ExprPtr*> sources;
  if (select.from)
    for (ExprPtr& entry : select.from->expressions) sources.push_back(&entry);
  for (Join& join : select.joins) sources.push_back(&join.this_);
  std::size_t counter = 0;
  for (ExprPtr* entry : sources) {
    if (!is_unaliased_values(*entry)) continue;
    Values& values = (*entry)->as<Values>();
    fill_values_names(values.column_aliases, values, naming, true);
    if (!values.column_aliases.empty()) values.alias = make_identifier("_values" + (counter++ ? std::to_string(counter) : ""));
  }
}

ExprPtr name_values_columns_as_source(ExprPtr node, DialectType source, bool whole) {
  const ValuesNaming* naming = values_naming(source);
  if (!naming) return node;
  if (whole && node->kind() == Kind::Select) name_values_sources(node->as<Select>(), *naming);
  if (auto* with = node_with_clause(*node); with && *with) name_cte_values_columns(**with, *naming, whole);
  if (node->kind() == Kind::Subquery && node->as<Subquery>().alias && is_unaliased_values(node->as<Subquery>().this_)) {
    Subquery& table = node->as<Subquery>();
    std::vector<Identifier> names(table.column_aliases.begin(), table.column_aliases.end());
    fill_values_names(names, table.this_->as<Values>(), *naming, whole);
    table.column_aliases = std::move(names);
  } else if (node->kind() == Kind::Values && node->as<Values>().alias) {
    fill_values_names(node->as<Values>().column_aliases, node->as<Values>(), *naming, whole);
  }
  return node;
}

ExprPtr mysql_values_rows_unwrapped(ExprPtr node) {
  if (node->kind() != Kind::Values) return node;
  for (Tuple& row : node->as<Values>().expressions) {
    if (row.expressions.size() != 1 || !is_function_named(*row.expressions.front(), "ROW")) continue;
    Function& call = row.expressions.front()->as<Function>();
    if (!call.qualified_name.empty()) continue;
    std::vector<ExprPtr> values = std::move(call.args);
    row.expressions = std::move(values);
  }
  return node;
}

ExprPtr values_in_list_as_rows(ExprPtr node) {
  if (node->kind() != Kind::In) return node;
  In& in = node->as<In>();
  if (in.query || in.expressions.empty() || !is_function_named(*in.expressions.front(), "VALUES")) return node;
  Function& call = in.expressions.front()->as<Function>();
  if (!call.qualified_name.empty() || call.args.empty()) return node;
  if (call.args.size() == 1) {
    in.expressions.front() = std::move(call.args.front());
    return node;
  }
  Tuple row;
  row.expressions = std::move(call.args);
  in.expressions.front() = make_node(Kind::Tuple, std::move(row));
  return node;
}

Result<ExprPtr> values_tables_as_unions(ExprPtr statement) {
  // A VALUES statement too: MySQL 8 reads its rows only as ROW(...), and MariaDB names its
  // columns by the first row's values.
  if (statement && statement->kind() == Kind::Values && !statement->as<Values>().alias) {
    Values& values = statement->as<Values>();
    const std::size_t width = values.expressions.empty() ? 0 : values.expressions.front().expressions.size();
    if (width > 0 && rows_of_width(values, width) && values.column_aliases.empty()) {
      std::vector<Identifier> names = values_column_names(values, {}, width);
      return union_of_rows(std::move(values), std::move(names));
    }
  }
  // Only a VALUES table is rewritten: the census spares the walk of a statement without one.
  if (!statement || !traversal::tree_may_hold(*statement, KindSet{Kind::Values})) return statement;
  return dialects::walk_expressions(std::move(statement),
                                    [](ExprPtr node) -> Result<ExprPtr> { return values_table_as_union(std::move(node)); });
}

Result<ExprPtr> cte_column_list_to_aliases(ExprPtr statement) {
  if (statement->kind() != Kind::Select || !statement->as<Select>().with) return statement;
  for (Cte& cte : statement->as<Select>().with->ctes)
    if (!cte.columns.empty()) name_projections(cte);
  return statement;
}

// Only derived tables and VALUES tables carry a column list.
constexpr KindSet kColumnListHolders{Kind::Subquery, Kind::Values};

Result<ExprPtr> derived_column_lists_to_aliases(ExprPtr statement) {
  if (!statement || !traversal::tree_may_hold(*statement, kColumnListHolders)) return statement;
  return dialects::walk_expressions(std::move(statement), [](ExprPtr node) -> Result<ExprPtr> {
    return derived_column_list_to_aliases(std::move(node), false);
  });
}
Result<ExprPtr> derived_column_lists_to_aliases_over_values(ExprPtr statement) {
  if (!statement || !traversal::tree_may_hold(*statement, kColumnListHolders)) return statement;
  return dialects::walk_expressions(std::move(statement), [](ExprPtr node) -> Result<ExprPtr> {
    return derived_column_list_to_aliases(std::move(node), true);
  });
}

Result<ExprPtr> name_derived_table_columns(ExprPtr statement) {
  name_columns_in_query(*statement);
  if (statement->kind() == Kind::Select && statement->as<Select>().with)
    for (Cte& cte : statement->as<Select>().with->ctes)
      if (cte.columns.empty()) name_columns_in_query(*cte.this_);
  return statement;
}

void view_column_list_to_aliases(Expression& node) {
  CreateView& view = node.as<CreateView>();
  if (view.columns.empty() || !view.query) return;
  std::vector<Identifier> names;
  for (ViewColumn& column : view.columns) {
    if (column.comment || !column.options.empty()) dialects::note_unsupported("a view column's comment or options");
    names.push_back(std::move(column.name));
  }
  view.columns.clear();
  move_names_onto(*view.query, std::move(names), "a view");
}

}  // namespace trelvane::transforms
