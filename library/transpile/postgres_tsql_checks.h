// Checks of what T-SQL and Fabric cannot express: PostgreSQL's JSON aggregates beyond their
// plain form, window functions that need an ORDER BY, ordered-set and hypothetical-set
// aggregates; and the small type and literal tests they and the PostgreSQL compatibility
// checks share.
#pragma once

#include <optional>
#include <string_view>
#include <unordered_set>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/sql_error.h"
#include "transpile/notes.h"
#include "transpile/transpile.h"

namespace trelvane::transpile {

// At raise and immediate, PostgreSQL or CockroachDB to T-SQL or Fabric: JSON_AGG and
// JSONB_AGG with another argument count, DISTINCT, FILTER or aggregate modifiers refused.
Result<void> check_postgres_to_tsql_unsupported(const ast::Expression& statement, DialectType source,
                                                DialectType target, const TranspileOptions& options);

// Window functions whose window (with the named window it refers to) has no ORDER BY: a
// frame, and FIRST_VALUE / LAST_VALUE, are noted. Named windows are scoped to their SELECT.
void check_window_order_requirements(const ast::Expression& root, UnsupportedNotes& notes);

// WITHIN GROUP aggregates T-SQL lacks: hypothetical-set ranks, MODE, and PERCENTILE_CONT /
// PERCENTILE_DISC without OVER or with a window ORDER BY or frame.
void check_ordered_set_aggregates(const ast::Expression& root, UnsupportedNotes& notes);

// The tuples listed inside a CUBE, ROLLUP or GROUPING SETS item (by identity), so that a
// check can tell them from row values.
using NodeIdentities = std::unordered_set<const ast::Expression*>;
void collect_grouping_set_tuples(const ast::Expression& item, NodeIdentities& tuples);

// A custom type named BYTEA, or VARBINARY without a length.
bool is_bytea_type(const ast::DataType& type) noexcept;
// The type a PostgreSQL type name denotes used as a cast function (INT4(x)); none otherwise.
std::optional<ast::DataType> postgres_type_name_to_data_type(std::string_view name);

}  // namespace trelvane::transpile
