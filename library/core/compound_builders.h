// Constructors for the compound fragments that rewrites build: operators, CASE, casts,
// parentheses, subqueries. Fields not named take their empty value (no comments, no span,
// no inferred type), so every rewrite builds the same node for the same fragment.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane {

using CaseBranches = std::vector<std::tuple<ast::ExprPtr, ast::ExprPtr>>;

// A deep copy of a node held elsewhere.
ast::ExprPtr copy_node(const ast::Expression& node);

ast::ExprPtr make_paren(ast::ExprPtr inner);
ast::ExprPtr make_not(ast::ExprPtr operand);
// A node of one of the `BinaryOp` kinds (and, or, eq, add, ...).
ast::ExprPtr make_binary(ast::Kind kind, ast::ExprPtr left, ast::ExprPtr right);
// The operands joined left-deep by `kind` (and, or, add, ...); the list is not empty.
ast::ExprPtr make_chain(ast::Kind kind, std::vector<ast::ExprPtr> operands);
// left || right.
ast::ExprPtr make_dpipe(ast::ExprPtr left, ast::ExprPtr right);
ast::ExprPtr make_null();
ast::ExprPtr make_boolean(bool value);
// A number literal with the given decimal text.
ast::ExprPtr make_number_text(std::string text);
ast::ExprPtr make_star();
// name => value, name := value, ...: a named argument with the given separator.
ast::ExprPtr make_named_argument(std::string name, ast::ExprPtr value, ast::NamedArgSeparator separator);
// FLATTEN(INPUT => value[, OUTER => TRUE]): OUTER keeps a row for an empty or NULL array.
ast::ExprPtr make_flatten_call(ast::ExprPtr value, bool outer);
// CAST(operand AS type), written in the CAST(...) form.
ast::ExprPtr make_cast(ast::ExprPtr operand, ast::DataType type);
// A call DuckDB has of bytes and of text under one name or two, chosen by the value's type at
// run time (CASE TYPEOF(x) WHEN 'BLOB' ...): its casts of a BLOB to text escape the bytes, and
// some of its calls read one of the types alone. A literal's call is chosen here.
ast::ExprPtr make_duckdb_typed_call(const ast::Expression& operand, std::string blob_call, std::string text_call);
// A length of bytes or of text: DuckDB's OCTET_LENGTH reads BLOBs alone, its text lengths
// (`text_length`: LENGTH, STRLEN) texts alone.
ast::ExprPtr make_duckdb_typed_length(const ast::Expression& operand, std::string text_length);
// TYPEOF(value) = 'type' (or another comparison `kind`): the run-time type test of SQLite and
// DuckDB, whose type names differ (SQLite's 'text', 'real'; DuckDB's 'BLOB').
ast::ExprPtr make_typeof_test(const ast::Expression& value, std::string type, ast::Kind kind = ast::Kind::Eq);
// EXTRACT(field FROM value).
ast::ExprPtr make_extract(ast::ExprPtr value, ast::DateTimeField field);
// INTERVAL value UNIT.
ast::ExprPtr make_interval(ast::ExprPtr value, ast::IntervalUnit unit);
// A searched CASE (no operand); `otherwise` may be absent.
ast::ExprPtr make_case(CaseBranches branches, ast::ExprPtr otherwise);
// (query), without alias.
ast::ExprPtr make_subquery(ast::ExprPtr query);
// SELECT * FROM source.
ast::ExprPtr make_select_star_from(ast::ExprPtr source);

}  // namespace trelvane
