// The JSON rewrites, one function per action; json_actions.cpp places each at its action
// value. None fails; a node of a kind a rewrite does not handle comes back unchanged.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"
#include "normalization/context.h"

namespace trelvane::normalization::json {

using ast::ExprPtr;
using Rewrite = Result<ExprPtr>;
using Ctx = NormalizationContext;

// Constructors, casts and parsing.
Rewrite normalize_json_constructor(ExprPtr node, const Ctx& context);
Rewrite cast_from_json_to_from_json(ExprPtr node, const Ctx& context);
Rewrite object_args_to_json_object(ExprPtr node, const Ctx& context);
Rewrite json_agg_to_json_array_agg(ExprPtr node, const Ctx& context);
Rewrite cast_to_json_as_parse(ExprPtr node, const Ctx& context);
Rewrite cast_to_json_as_variant(ExprPtr node, const Ctx& context);
Rewrite try_cast_to_json_as_try_parse(ExprPtr node, const Ctx& context);
Rewrite json_function_to_json_parse(ExprPtr node, const Ctx& context);
Rewrite json_valid_to_is_json(ExprPtr node, const Ctx& context);
Rewrite cast_to_json_as_to_json(ExprPtr node, const Ctx& context);
Rewrite to_json_for_target(ExprPtr node, const Ctx& context);
Rewrite json_object_agg_to_group_object(ExprPtr node, const Ctx& context);
Rewrite jsonb_exists_to_json_exists(ExprPtr node, const Ctx& context);
Rewrite json_keys_for_target(ExprPtr node, const Ctx& context);

// A JSON_VALUE's text read from Oracle, whose empty text is NULL: NULL where it is ''.
Rewrite oracle_empty_text_as_null(Rewrite value, const Ctx& context);
// Extraction with paths.
Rewrite json_extract_to_target_function(ExprPtr node, const Ctx& context);
Rewrite json_extract_scalar_to_get_json_object(ExprPtr node, const Ctx& context);
Rewrite json_value_query_for_target(ExprPtr node, const Ctx& context);
// The JSON a BigQuery JSON_QUERY's text was written compact from (CAST(json AS TEXT), under
// PostgreSQL's blank removal), for a reader that takes it as JSON again; null for another node.
ExprPtr* json_under_compact_text(ast::Expression& e);
Rewrite json_extract_to_get_path(ExprPtr node, const Ctx& context);
Rewrite json_extract_to_arrow(ExprPtr node, const Ctx& context);
Rewrite json_extract_to_json_extract_string(ExprPtr node, const Ctx& context);
Rewrite json_extract_scalar_to_json_extract(ExprPtr node, const Ctx& context);
Rewrite json_extract_scalar_for_target(ExprPtr node, const Ctx& context);
Rewrite json_extract_path_for_target(ExprPtr node, const Ctx& context);
Rewrite json_extract_for_tsql(ExprPtr node, const Ctx& context);
Rewrite json_extract_to_key_arrows(ExprPtr node, const Ctx& context);
Rewrite json_extract_to_key_list_call(ExprPtr node, const Ctx& context);
// Whether the source's scalar extraction gives NULL for an object or an array (JSON_VALUE, of
// every dialect; JSON_EXTRACT_SCALAR of the Trino family and BigQuery) rather than its JSON text
// (->>, JSON_EXTRACT_PATH_TEXT).
bool scalar_null_for_objects(const ast::Expression& node, DialectType source);
// Whether the source's text extraction gives an object's or an array's JSON text: the arrows
// (->>, #>>).
bool scalar_gives_object_text(const ast::Expression& node, DialectType source);
// A text extraction written as the target's scalar call, which gives no object's text: noted.
Rewrite object_text_scalar_noted(ExprPtr node, const Ctx& context);
// GET_JSON_OBJECT of Hive's family, its path's quoted keys as it reads them.
ExprPtr hive_get_json_object(ExprPtr doc, ExprPtr path);
// JSON_VALUE, JSON_QUERY and the other calls of kJsonPathCallTargets.
Rewrite json_extract_to_path_call(ExprPtr node, const Ctx& context);

// An arrow extraction for MySQL, whose arrows take a column on their left and one path on
// their right; true where the node was rewritten (it is then final).
bool mysql_json_extraction(ExprPtr& node, const Ctx& context);

// MySQL's position [0] of a value that is no array is that value, where the other dialects give
// NULL: an extraction from MySQL through one such position is spelt out; true where the node
// was rewritten (it is then final).
bool mysql_zero_position(ExprPtr& node, const Ctx& context);

// MySQL's text of a JSON value ('null' for a JSON null) from the target's text extraction
// `text` of it (NULL for a JSON null there) and the JSON value `value` itself.
ExprPtr mysql_null_text(ExprPtr text, ExprPtr value);
inline constexpr std::string_view kMySqlNullText = "MySQL's text 'null' of a JSON null, of a document too large to read twice,";
// MySQL's ->> for PostgreSQL, DuckDB and SQLite.
Rewrite mysql_text_for_target(ExprPtr node, const Ctx& context);

// JSON_TYPE(x) and JSON_ARRAY_LENGTH(x) of one argument, in the source's names and counts.
Rewrite json_type_for_target(ExprPtr node, const Ctx& context);
Rewrite json_array_length_for_target(ExprPtr node, const Ctx& context);
Rewrite extracted_array_length_for_target(ExprPtr node, const Ctx& context);

}  // namespace trelvane::normalization::json
