// Numbers, dates and timestamps written as text (cast to a text type, under || or in CONCAT,
// given to a string call), whose text differs by engine: a double's digits, exponent and
// whole-number ".0", SQLite's REAL for a decimal literal, MySQL's DATETIME(p) writing all p
// places where PostgreSQL and DuckDB leave trailing zeros out, the current time's places and
// zone; PostgreSQL and DuckDB bind no string call to a number or a date.
#pragma once

#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/sql_error.h"
#include "normalization/context.h"

namespace trelvane::normalization {

// CHAR, VARCHAR, STRING, TEXT or a text of a length.
bool is_text_type(const ast::DataType& type);
// A date or a timestamp of no zone, whose text the engines write alike where its places are
// kept: a cast to one, MySQL's current date, SQLite's DATE, TIME and DATETIME (texts there,
// dates and times where they are translated).
bool holds_date_or_time(const ast::Expression& value);
// Each operand the node writes as text: a cast's to a text type, both of || and every
// argument of CONCAT and CONCAT_WS. None for other nodes.
std::vector<ast::ExprPtr*> text_operands(ast::ExprPtr& node);

// The operands of the statement's casts to text, concatenations and string calls, as read,
// written as the source's text where the target's differs: a number literal or a MySQL
// timestamp literal as the source's text of it, the current time by the source's formatting
// call, a number or a date given to a string call where the target binds none as its text; a
// double, whose text no call spells alike, SQLite's decimal and a zoned timestamp are noted.
// Run before the rewrites that write casts to text of their own for the target.
Result<ast::ExprPtr> values_as_source_texts(ast::ExprPtr statement, const NormalizationContext& context);
// The same for a node whose operands are written for the target: a decimal of known places into
// SQLite by PRINTF, a timestamp of known places by the target's formatting call, noted where it
// has none. Gives false: the node keeps its kind for the rules after.
bool value_forms_as_source_text(ast::ExprPtr& node, const NormalizationContext& context);

// BigQuery's text of a NUMERIC has no trailing zeros (2.50 is 2.5, 3.00 is 3), where the
// targets' decimals keep their places: a cast to text of a decimal so written. A value whose
// type only a schema tells is noted: were it a NUMERIC, a FLOAT64 or a BOOL its text would be
// BigQuery's own. True where the cast was rebuilt (final).
bool bigquery_value_text(ast::ExprPtr& node, const NormalizationContext& context);

// Oracle's text of a value (in ||, LISTAGG, TO_CHAR, a cast to a text type): a NUMBER's has no
// trailing zeros and no zero before the point (2.5, .5, -.5). A decimal's is so written, and a
// value whose type the text does not show is told at run time where the target can, a number's
// text so written and any other's as the target's; noted elsewhere. True where `value` was made
// a text.
bool oracle_text_written(ast::ExprPtr& value, const NormalizationContext& context);
// Oracle's cast of a value to a text type, its operand so written (not final).
bool oracle_value_text(ast::ExprPtr& node, const NormalizationContext& context);

}  // namespace trelvane::normalization
