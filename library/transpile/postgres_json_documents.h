// JSON documents of other dialects read by PostgreSQL's JSON functions and operators.
#pragma once

#include "ast/expression.h"

namespace trelvane::transpile {

// PostgreSQL's JSON functions and operators take a json or jsonb value, where the other
// dialects' also read a text: an extraction's document that may be a text column is cast to
// JSON (a no-op on json, a conversion of jsonb) unless its form is JSON already.
ast::ExprPtr json_document_for_postgres(ast::ExprPtr node);

}  // namespace trelvane::transpile
