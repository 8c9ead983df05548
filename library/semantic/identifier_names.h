// Tables named by IDENTIFIER(...) in Snowflake and Databricks. A string argument names its table,
// possibly qualified; a variable or parameter names one only when the statement runs.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::semantic {

// Whether the dialect names tables by IDENTIFIER(...).
bool names_tables_by_identifier_call(DialectType dialect) noexcept;

// The string an IDENTIFIER(...) call names its object by; none for any other node and for a
// call that names it by a variable or parameter.
std::optional<std::string_view> identifier_call_text(const ast::Expression& node);

// The table a string names, as a table name written in SQL: "." apart parts, a part in double
// quotes quoted.
ast::TableRef table_named_by(std::string_view text);

// A table named by IDENTIFIER('...') made the table its string names; a table named by a
// variable or parameter is left, its call added to `unnamed`.
void name_identifier_table(ast::TableRef& table, std::vector<const ast::Expression*>& unnamed);

// The same for every FROM and JOIN item (an IDENTIFIER call, aliased or not, or a table named by
// one) below `tree`, and for the target of INSERT and CREATE TABLE, so that they are read as the
// tables they name. The calls left are added to `unnamed` in reading order.
void name_identifier_tables(ast::Expression& tree, std::vector<const ast::Expression*>& unnamed);

}  // namespace trelvane::semantic
