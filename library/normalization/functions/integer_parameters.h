// A target's functions whose parameters take integers, where a part of a date is given as
// another type: PostgreSQL's EXTRACT gives NUMERIC, DuckDB's parts a BIGINT that its INTEGER
// parameters do not take. There such a part is cast to INT, as is an integer a rewrite cast
// to BIGINT (a count, SQLite's integer cast of a text).
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/kind_set.h"

namespace trelvane::normalization::functions {

// Whether the target types some of its functions' integer parameters so.
bool has_integer_parameters(DialectType target) noexcept;
// The kinds of the nodes that take such parameters in the target: a tree without one has
// nothing to cast.
const KindSet& integer_parameter_kinds(DialectType target) noexcept;
// Whether the node is a call of the target that takes such parameters.
bool takes_integer_parameters(const ast::Expression& node, DialectType target) noexcept;

// The node with each whole part of a date that stands in an integer parameter of its call cast
// to INT (the source's part is an integer, which keeps its value), and each BIGINT cast there
// (alone or among a COALESCE's integers) an INT one.
ast::ExprPtr with_integer_date_parts(ast::ExprPtr node, DialectType target);

}  // namespace trelvane::normalization::functions
