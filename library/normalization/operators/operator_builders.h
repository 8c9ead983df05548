// Types and fragments the operator rewrites share.
#pragma once

#include <string_view>

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane::normalization::operators {

ast::DataType double_type();
ast::DataType real_type();
ast::DataType integer_type();
ast::DataType varchar_type();

// x in parentheses unless it is a literal, an identifier or a column.
ast::ExprPtr parenthesized_unless_simple(ast::ExprPtr x);

// CAST(x AS TEXT) unless x already yields a string.
ast::ExprPtr cast_to_text_unless_string(ast::ExprPtr x);

// a || b written as the `d_pipe` node.
ast::ExprPtr pipe(ast::ExprPtr a, ast::ExprPtr b);

// A number literal whose text is exactly `text`.
bool is_number_text(const ast::Expression* e, std::string_view text);

}  // namespace trelvane::normalization::operators
