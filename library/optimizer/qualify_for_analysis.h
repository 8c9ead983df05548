// The qualification that validation against a schema, query analysis and lineage run before
// they look at a statement: tables keep the names the user wrote and only unaliased
// subqueries get generated aliases; then every column gets its source, stars are listed and
// alias references replaced, references that cannot be resolved passing as written.
#pragma once

#include <optional>

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "optimizer/qualify_columns.h"
#include "optimizer/schema_lookup.h"

namespace trelvane::optimizer {

// Without a dialect, the schema's. The error is column qualification's, untranslated: each
// caller words its own message around it. With `outputs_only`, only the projections have their
// bare columns qualified (BareColumns::InOutputs).
QualifyResult qualify_for_analysis(ast::ExprPtr statement, const SchemaIndexLookup& schema,
                                   std::optional<DialectType> dialect = std::nullopt, bool outputs_only = false);

}  // namespace trelvane::optimizer
