// A source that matches table names without regard to case (SQLite, DuckDB, PostgreSQL's
// unquoted names) lets `T.a` name the item `t AS t`; MySQL on Linux and ClickHouse tell table
// names and aliases apart by case, and a folding target tells a quoted name from a bare one.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::transpile {

// Whether a name the source matches to an item could miss it on the target.
bool item_names_match_apart(DialectType source, DialectType target);

// Each table qualifier of a column or star, and each table name that stands for a CTE, is
// written in the spelling of the FROM item or CTE it names under the source's rule: an item
// of the qualifier's own query, else the one item of the statement it answers to. A name two
// such items of different spelling answer to is left as it is.
void qualifiers_in_item_spelling(ast::Expression& statement, DialectType source);

}  // namespace trelvane::transpile
