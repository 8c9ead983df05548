// Pieces shared by the custom-syntax readers (custom_syntax_functions.cpp and
// custom_syntax_dates.cpp): each reader starts after the call's "(" and ends after its ")".
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/node_builders.h"
#include "parser/core/comment_ownership.h"
#include "parser/expressions/case_cast.h"
#include "parser/functions/custom_syntax_functions.h"
#include "parser/expressions/expression.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser::custom_syntax {

using Reader = Result<ExprPtr> (*)(Parser&, const CallName&);

// A plain call under the name as written.
inline ExprPtr written_function(const CallName& call, std::vector<ExprPtr> args) {
  return make_function_expr(std::string(call.written), std::move(args));
}

inline ExprPtr make_var(std::string text) {
  ast::Var v;
  v.this_ = std::move(text);
  return ast::make_node(Kind::Var, std::move(v));
}

// The ")" that ends the call, then the node.
inline Result<ExprPtr> close_with(Parser& p, ExprPtr node) {
  TRY(expect_token(p, TT::RParen));
  return node;
}

// The argument list, empty when ")" follows at once.
inline Result<std::vector<ExprPtr>> parse_optional_arguments(Parser& p) {
  if (p.at(TT::RParen)) return std::vector<ExprPtr>{};
  return parse_argument_expressions(p, 0);
}

// An argument holding the comment after it, which a literal keeps none of and the keyword
// after it (FROM, FOR, PLACING) has no node to keep.
inline Result<ExprPtr> parse_held_argument(Parser& p) { return with_unheld_trailing_comments(p, TRY(parse_expression(p))); }

// An argument with a ClickHouse inline alias allowed after it.
inline Result<ExprPtr> parse_aliased_argument(Parser& p) { return parse_clickhouse_inline_alias(p, TRY(parse_held_argument(p))); }

}  // namespace trelvane::parser::custom_syntax
