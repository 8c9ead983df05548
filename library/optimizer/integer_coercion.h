// The common type of two integer types of which at least one is unsigned, as DuckDB widens
// them: callers try it before their general numeric rules and go on with those on none.
#pragma once

#include <optional>

#include "ast/ast_records.h"

namespace trelvane::optimizer {

// `widen` asks for the type of arithmetic on the two (wider results) rather than their
// common type. None when either is no integer (or boolean) type or both are signed.
std::optional<ast::DataType> coerce_mixed_integer_types(const ast::DataType& first, const ast::DataType& second,
                                                        bool widen);

}  // namespace trelvane::optimizer
