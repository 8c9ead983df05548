// The node shapes builder-made nodes get: how a dotted name becomes a table or a column,
// which names are quoted, how a type text or an EXTRACT field is read, and which node each
// operator code makes.
#pragma once

#include <string>
#include <string_view>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "builder/plan.h"
#include "builder/setters.h"
#include "core/sql_error.h"
#include "dialects/dialect.h"

namespace trelvane::builder {

// The text unchanged; quoted unless it is a plain name (an ASCII letter or "_", then ASCII
// letters, digits and "_") that no dialect reads as a keyword where a name stands. Quoting keeps
// a name one name whatever its characters. An empty name is refused.
// `Qualifier`: the name stands before a dot, where a type word (DATE) opens a literal.
// `NoKeyword`: the name stands where a reader takes no keyword of its own as a name (an UPDATE
// or MERGE target, a MERGE insert column, a subquery's alias, which some dialects write without
// AS, a WINDOW name, a LATERAL VIEW alias): any word some dialect's tokenizer reads as a keyword
// is quoted there.
enum class NameRule : unsigned char { Plain, Qualifier, NoKeyword };
Result<ast::Identifier> builder_identifier(std::string_view text, NameRule rule = NameRule::Plain);

// "t", "s.t" or "c.s.t". A text of four or more parts is refused: no table has them, and
// keeping only some of them would name another table; so is an empty part.
Result<ast::TableRef> table_ref_from_name(std::string_view text, NameRule rule = NameRule::Plain);

// "c", "t.c", or "t.c.f1.f2" (field accesses on t.c); a text with an empty part is split at
// its last dot only, and refused when a side of that dot is empty. A last part "*" is the star.
Result<ast::ExprPtr> column_from_name(std::string_view text);

// CAST(node AS type): a shorthand type name, else the one data type the text reads as under the
// dialect; a text that is no type, or more than one, is refused.
Result<ast::ExprPtr> make_builder_cast(const Dialect& dialect, ast::ExprPtr node, std::string_view type_text);
// EXTRACT(field FROM node); an unknown field is a custom one, and must be a plain word.
Result<ast::ExprPtr> make_builder_extract(std::string_view field_text, ast::ExprPtr node);
// name(args): the name must be a plain name; one that reads as a keyword is quoted.
Result<ast::ExprPtr> make_builder_function(std::string_view name, Nodes args);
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
