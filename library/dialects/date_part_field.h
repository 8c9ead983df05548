// The date part named by the first argument of a DATE_PART-style call, for the transforms
// that turn such calls into EXTRACT.
#pragma once

#include <optional>

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane::dialects {

// A string, a bare word, an unqualified column or a `Var` names a part: a known spelling
// gives its field, any other text Custom(upper-cased text). Other nodes name none.
std::optional<ast::DateTimeField> date_time_field_from_expr(const ast::Expression& part);

}  // namespace trelvane::dialects
