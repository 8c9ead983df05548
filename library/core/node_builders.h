// One constructor for each small tree fragment that parsers, generators, transforms and the
// builder create, so every caller gets the same node with the same defaults: fields not
// named take their empty value (no span, no inferred type, no source dialect, no comments).
// None changes the case of a text or adds quotes; none consults a dialect.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane {

// Unquoted: the generator decides at output time whether the target needs quotes.
ast::Identifier make_identifier(std::string name);
ast::Identifier make_quoted_identifier(std::string name);
// The unquoted identifier month, as a node.
ast::ExprPtr month_identifier_expr();

// A column reference; the name is never split on dots.
ast::ExprPtr make_column(std::string name);
// The table qualifier comes first: (t, c) is t.c.
ast::ExprPtr make_qualified_column(std::string table, std::string column);
ast::ExprPtr make_alias(ast::ExprPtr expression, std::string alias);

ast::ExprPtr make_string_literal(std::string text);
// Decimal digits with "-" before negative values; no "+", no leading zeros.
ast::ExprPtr make_number_literal(std::int64_t value);

// A call of a named function without a dedicated kind; the name is written as given.
ast::Function new_function_call(std::string name, std::vector<ast::ExprPtr> args);
ast::ExprPtr make_function_expr(std::string name, std::vector<ast::ExprPtr> args);
// GET_JSON_OBJECT(doc, path), which reads its document as text: a parsed one is given as the
// text parsed.
ast::ExprPtr make_get_json_object(ast::ExprPtr doc, ast::ExprPtr path);

ast::ExprPtr make_in(ast::ExprPtr expression, std::vector<ast::ExprPtr> list);
ast::ExprPtr make_not_in(ast::ExprPtr expression, std::vector<ast::ExprPtr> list);
ast::ExprPtr make_concat_ws(ast::ExprPtr separator, std::vector<ast::ExprPtr> expressions);
// The new node owns a copy of the window specification.
ast::ExprPtr make_window_function(const ast::Over& over, ast::ExprPtr expression);

// The expression itself, or INTERVAL '1' DAY when absent (the step of date series).
ast::ExprPtr interval_or_one_day(ast::ExprPtr expression);
// A `limit` node only when the LIMIT carries PERCENT or comments; otherwise its bare value,
// so writers of a set operation's limit must accept both shapes.
ast::ExprPtr limit_node_or_value(ast::Limit limit);
// Not yet a node: the caller copies IF NOT EXISTS in and wraps it.
ast::CreateSchema make_create_schema(std::string name);

}  // namespace trelvane
