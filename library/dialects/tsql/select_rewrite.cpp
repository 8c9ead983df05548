// The T-SQL rewrite of a SELECT: assignment-style projection aliases, APPLY for lateral joins
// and comma sources, and names for the columns of FROM-less CTEs.
#include <utility>

#include "dialects/tsql/tsql.h"

namespace trelvane::dialects::tsql {

using ast::ExprPtr;
using ast::Kind;

namespace {

// The name a T-SQL projection `name = expression` gives its column; none for a variable
// assignment (@v = x), a qualified column or any other projection.
const ast::Identifier* assigned_name(const ast::Expression& projection) {
  if (projection.kind() != Kind::Eq) return nullptr;
  const ExprPtr& left = projection.as<ast::BinaryOp>().left;
  const ast::Identifier* name = nullptr;
  if (left && left->kind() == Kind::Identifier) name = &left->as<ast::Identifier>();
  if (left && left->kind() == Kind::Column && !left->as<ast::Column>().table) name = &left->as<ast::Column>().name;
  return name && !name->name.starts_with('@') ? name : nullptr;
}

void select_assignment_aliases(std::vector<ExprPtr>& projections) {
  for (ExprPtr& projection : projections) {
    const ast::Identifier* name = assigned_name(*projection);
    if (!name) continue;
    ast::Alias alias;
    alias.alias = *name;
    alias.this_ = std::move(projection->as<ast::BinaryOp>().right);
    projection = ast::make_node(Kind::Alias, std::move(alias));
  }
}

}  // namespace

Result<ExprPtr> rewrite_tsql_select(ExprPtr node) {
  auto& select = node->as<ast::Select>();
  select_assignment_aliases(select.expressions);
  inline_named_windows(select);
  for (ast::Join& join : select.joins) {
    Result<ast::Join> rewritten = rewrite_lateral_join(std::move(join));
    if (!rewritten) return std::unexpected(std::move(rewritten.error()));
    join = std::move(*rewritten);
  }
  rewrite_row_predicates(select);
  if (select.with)
    for (ast::Cte& cte : select.with->ctes) name_cte_projections(cte);
  convert_comma_sources_to_joins(select);
  return node;
}

}  // namespace trelvane::dialects::tsql
