// Identifier quoting: every identifier that the target dialect cannot read bare (one starting
// with a digit, holding a character other than an ASCII letter, digit or underscore, or
// spelling a reserved word) is marked quoted. Where the dialect folds unquoted names (upper
// case in Snowflake, lower case in PostgreSQL) the folded name is what gets quoted, so that the
// quoted identifier names what the bare one named.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::optimizer {

// Upper-case words, compared exactly.
using ReservedWords = std::unordered_set<std::string>;

// The words every dialect reserves, and those the dialect adds. Built anew on each call.
ReservedWords build_optimizer_reserved_words(DialectType dialect);

// Whether a name text cannot be written bare: the quoting rule without the quoted flag.
bool name_needs_quotes(std::string_view name, const ReservedWords& reserved);

// Quotes an unquoted identifier that needs it, writing the name as the dialect folds it.
void quote_identifier_if_needed(ast::Identifier& identifier, const ReservedWords& reserved, DialectType dialect);

// The tree with the identifiers of its queries, expressions and DML quoted where needed.
// Function names, struct field names, data types and DDL are not touched. Never fails.
ast::ExprPtr quote_identifiers(ast::ExprPtr tree, DialectType dialect);

}  // namespace trelvane::optimizer
