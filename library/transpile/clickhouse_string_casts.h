// ClickHouse's CAST(x, 'T'), which names its type by a string, for other targets.
#pragma once

#include "ast/expression.h"

namespace trelvane::transpile {

// The cast to the type the string names, read as ClickHouse's own; a string that names no
// ClickHouse type, or a type given by anything but a string, stays as it is and is noted: the
// target would read the text as a type of its own or not at all.
ast::ExprPtr clickhouse_cast_to_named_type(ast::ExprPtr node);

}  // namespace trelvane::transpile
