// The node shapes builder-made nodes get: how a dotted name becomes a table or a column,
// which names are quoted, how a type text or an EXTRACT field is read, and which node each
// operator code makes.
#pragma once

#include <string>
#include <string_view>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "builder/plan.h"
#include "core/sql_error.h"

namespace trelvane::builder {

// The text unchanged; quoted unless it is "*" or a plain name (an ASCII letter or "_", then
// ASCII letters, digits and "_"). Quoting keeps a name one name whatever its characters.
ast::Identifier builder_identifier(std::string_view text);

// "t", "s.t" or "c.s.t". A text of four or more parts is refused: no table has them, and
// keeping only some of them would name another table.
Result<ast::TableRef> table_ref_from_name(std::string_view text);

// "c", "t.c", or "t.c.f1.f2" (field accesses on t.c); a text with an empty part is split at
// its last dot only.
ast::ExprPtr column_from_name(std::string_view text);

// CAST(node AS type): a shorthand type name, else the type read from the text, else a custom
// type carrying the text.
ast::ExprPtr make_builder_cast(ast::ExprPtr node, std::string_view type_text);
// EXTRACT(field FROM node); an unknown field is a custom one.
ast::ExprPtr make_builder_extract(std::string_view field_text, ast::ExprPtr node);
ast::ExprPtr make_binary_operation(BuilderBinaryOp op, ast::ExprPtr left, ast::ExprPtr right);
ast::ExprPtr make_unary_operation(BuilderUnaryOp op, ast::ExprPtr operand);
ast::ExprPtr make_between(ast::ExprPtr node, ast::ExprPtr low, ast::ExprPtr high);
// ASC is kept explicit; DESC is set.
ast::ExprPtr make_ordered(ast::ExprPtr node, bool desc);
// An ordering item without a direction of its own.
ast::Ordered plain_ordering(ast::ExprPtr node);
// The shortest text that reads back as the value, never in exponent form; NaN and the
// infinities have no SQL literal and are refused.
Result<ast::ExprPtr> make_float_literal(double value);
Result<ast::ExprPtr> make_value_node(const BuilderValue& value);

}  // namespace trelvane::builder
