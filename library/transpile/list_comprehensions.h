// DuckDB's list comprehension [e FOR x IN list IF c], which no other target reads.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::transpile {

inline constexpr KindSet kComprehensionKinds{ast::Kind::Comprehension};

// Read from DuckDB, the comprehension is its list_transform(list_filter(list, x -> c), x -> e),
// which the normalization then carries as DuckDB's calls; one with a position variable
// (FOR x, i IN ...) counts the positions before the filter, which those calls do not say, and
// is noted, as is a comprehension read from any other dialect.
Result<ast::ExprPtr> comprehension_for_target(ast::ExprPtr node, DialectType source, DialectType target);

}  // namespace trelvane::transpile
