// JSON documents of other dialects read by PostgreSQL's JSON functions and operators.
#pragma once

#include "ast/expression.h"
#include "core/kind_set.h"

namespace trelvane::transpile {

// PostgreSQL's JSON functions and operators take a json or jsonb value, where the other
// dialects' also read a text: an extraction's document that may be a text column is cast to
// JSON (a no-op on json, a conversion of jsonb) unless its form is JSON already.
ast::ExprPtr json_document_for_postgres(ast::ExprPtr node);

// The kinds json_document_for_postgres looks at (calls by their name).
inline constexpr KindSet kPostgresJsonExtractions{ast::Kind::JsonExtract, ast::Kind::JsonExtractScalar,
                                                  ast::Kind::JsonValue,   ast::Kind::JsonQuery,
                                                  ast::Kind::JsonType,    ast::Kind::JsonArrayLength,
                                                  ast::Kind::Function};

}  // namespace trelvane::transpile
