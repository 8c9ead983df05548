// ClickHouse's ALTER TABLE ... MODIFY COLUMN, which its reader keeps as written text, for other
// targets: a column given only a new type is that type change, its type mapped as a column's.
#pragma once

#include "ast/expression.h"

namespace trelvane::transpile {

// MODIFY COLUMN c T of an ALTER TABLE as ALTER COLUMN c's change to T, or, for a target that
// modifies a column by its definition (`as_definition`), as that definition; a modification that
// also sets a default, a codec, a comment or anything else stays as written.
ast::ExprPtr clickhouse_modify_column_as_type_change(ast::ExprPtr node, bool as_definition);

}  // namespace trelvane::transpile
