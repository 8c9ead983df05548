// The root query's joins in an order where each comes after the sources its condition reads,
// and every join in one normal form of keywords and conditions.
#pragma once

#include <optional>
#include <set>
#include <string>

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane::optimizer {

ast::ExprPtr optimize_joins(ast::ExprPtr tree);
ast::ExprPtr reorder_joins(ast::ExprPtr tree);

// The name a FROM item or joined source is visible under, when it has one.
std::optional<std::string> join_source_name(const ast::Expression& source);

// The qualifiers of the columns the join's condition reads, ASCII-lower-cased, other than its
// own source; none when the condition reads a column whose source it does not name (an
// unqualified column, a subquery), since the join's place cannot then be moved safely.
std::optional<std::set<std::string>> other_table_names(const ast::Join& join);

}  // namespace trelvane::optimizer
