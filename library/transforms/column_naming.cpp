#include "transforms/column_naming.h"

#include <algorithm>

#include "ast/ast_records.h"
#include "core/stack_growth.h"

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

// Names the projections in order; names without a projection are dropped. A star cannot
// take a name, so a body with one keeps its projections.
void name_projections(Cte& cte) {
  std::vector<Identifier> names = std::move(cte.columns);
  cte.columns.clear();
  if (cte.this_->kind() != Kind::Select) return;
  std::vector<ExprPtr>& projections = cte.this_->as<Select>().expressions;
  if (std::ranges::any_of(projections, is_star)) return;
  const std::size_t n = std::min(names.size(), projections.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (projections[i]->kind() == Kind::Alias) projections[i]->as<Alias>().alias = std::move(names[i]);
    else projections[i] = aliased(std::move(projections[i]), std::move(names[i]));
  }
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

}  // namespace

Result<ExprPtr> cte_column_list_to_aliases(ExprPtr statement) {
  if (statement->kind() != Kind::Select || !statement->as<Select>().with) return statement;
  for (Cte& cte : statement->as<Select>().with->ctes)
    if (!cte.columns.empty()) name_projections(cte);
  return statement;
}

Result<ExprPtr> name_derived_table_columns(ExprPtr statement) {
  name_columns_in_query(*statement);
  if (statement->kind() == Kind::Select && statement->as<Select>().with)
    for (Cte& cte : statement->as<Select>().with->ctes)
      if (cte.columns.empty()) name_columns_in_query(*cte.this_);
  return statement;
}

}  // namespace trelvane::transforms
