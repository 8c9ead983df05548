// Oracle's per-node transform: NVL, DBMS_RANDOM.VALUE, TABLE() for unnesting, CAST ... DEFAULT
// NULL ON CONVERSION ERROR for safe casts, lower-cased LIKE for ILIKE, MOD, INSTR with its
// argument order, TRUNC with a unit, TO_CHAR with format models and LISTAGG.
#pragma once

#include <cstdint>
#include <optional>

#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> transform_oracle_node(ast::ExprPtr node);
// The kinds `transform_oracle_node` acts on: it hands every other node back as it came.
const KindSet& oracle_transform_kinds();
// Read from Oracle, whose text of no characters is NULL: '' is NULL, and a text call that may
// come to no characters from texts that have some is NULLIF(call, '').
Result<ast::ExprPtr> transform_oracle_source_node(ast::ExprPtr node);
// The column types of CREATE TABLE and ALTER TABLE as the NUMBER subtypes Oracle's names stand for.
void oracle_column_types(ast::Expression& statement);
// A cast to INTEGER, INT or SMALLINT as the cast to NUMBER(38) it is, whose whole numbers pass
// the targets' INT and BIGINT.
ast::ExprPtr oracle_integer_cast_as_number(ast::ExprPtr node);

// A date or timestamp by construction: CURRENT_DATE and its kin, SYSDATE, SYSTIMESTAMP,
// TO_DATE and TO_TIMESTAMP.
bool is_oracle_date_valued(const ast::Expression& node);

// A date plus or minus an interval of months, as the step of the dialects that stop at the month's
// end (Oracle's own sum raises past it, so Oracle's SQL keeps it as written); another node as it is.
ast::ExprPtr oracle_month_step(ast::ExprPtr node);
// Whether the step may change the sum or difference: one side of it is an interval.
bool oracle_month_step_applies(const ast::Expression& node);

// a / b of two integer literals (the dividend perhaps cast to a fractional type), a number of days
// as SYSDATE + 1/24 adds them: Oracle divides exactly. Its days in whole seconds; absent where it
// holds a fraction of a second.
bool is_day_quotient(const ast::Expression& node);
std::optional<std::int64_t> day_quotient_seconds(const ast::Expression& node);

}  // namespace trelvane::dialects
