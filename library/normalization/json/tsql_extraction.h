// T-SQL's reading of a JSON value whose kind the source does not say.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::normalization::json {

// ISNULL(JSON_QUERY(doc, path), JSON_VALUE(doc, path)): an object or array, else a scalar. A
// document that is itself such a pair (or a cast of one) stands for its JSON_QUERY alone, as
// only an object or array has keys, so a nest of extractions grows by one pair a level, not by
// a doubling. `strings_reread`: the source may read a string reached by the inner extraction
// again as a document, which JSON_QUERY does not (noted).
ast::ExprPtr tsql_query_or_value(ast::ExprPtr doc, ast::ExprPtr path, bool strings_reread);
// Whether an extraction in `source` may hand a string's text to an enclosing one: not where
// text must be cast to be read as JSON again (PostgreSQL's family, Snowflake's variants).
bool source_rereads_string_text(DialectType source);
// Whether `e` is such a pair.
bool is_tsql_query_or_value(const ast::Expression& e);
// Notes an arrow's extraction (or PostgreSQL's JSON_EXTRACT_PATH, #>) whose value the statement
// itself takes, not another extraction as its document: it gives a scalar's JSON text, T-SQL's
// JSON_QUERY NULL for it.
void note_arrow_scalars_for_tsql(const ast::Expression& statement);

}  // namespace trelvane::normalization::json
