// The table factors that do not start with a plain name: calls in FROM, LATERAL and sources
// in parentheses. Only the FROM-item reader calls these.
#pragma once

#include <vector>

#include "parser/core/parser.h"

namespace trelvane::parser {

// A call in FROM, the cursor after its "("; `parts` are the one to three name parts before it.
Result<ExprPtr> parse_table_function(Parser& p, std::vector<ast::Identifier> parts);
// LATERAL with a parenthesized source or a call, the cursor on LATERAL.
Result<ExprPtr> parse_lateral_source(Parser& p);
// A FROM item that starts with "(", the cursor on it.
Result<ExprPtr> parse_parenthesized_table_source(Parser& p);

// OPENJSON(json [, 'path']) [WITH (name type ['path'] [AS JSON], ...)], the cursor after "(".
Result<ExprPtr> parse_openjson(Parser& p);
// SEMANTIC_VIEW(view METRICS ... DIMENSIONS ... FACTS ... WHERE ...), the cursor after "(";
// the caller reads the ")".
Result<ExprPtr> parse_semantic_view(Parser& p);
// Whether a column definition list (a INT, b TEXT) begins at the cursor, which is after "(".
bool at_column_definition_list(const Parser& p) noexcept;
// AS t (a INT, b TEXT): the factor and its typed alias as a Tuple, the cursor after "(".
Result<ExprPtr> parse_typed_column_definitions(Parser& p, ExprPtr factor, ast::Identifier alias);
// `name [(col type, ...)]` after AS in ROWS FROM; the name may be missing before the list.
Result<ExprPtr> parse_typed_table_alias(Parser& p);

}  // namespace trelvane::parser
