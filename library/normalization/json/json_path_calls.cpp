// JSON extraction into the targets that have neither JSON_EXTRACT_SCALAR nor arrows: the
// standard JSON_VALUE and JSON_QUERY where the target has them, else its own call, and a note
// where the target's call gives another value for some documents or where it has none.
#include <algorithm>

#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "dialects/transform_notes.h"
#include "normalization/functions/builders.h"
#include "normalization/json/json_paths.h"
#include "normalization/json/json_rules.h"

namespace trelvane::normalization::json {

using namespace ast;
using D = DialectType;
using functions::fn;

namespace {

// How a target reads a scalar as text. JSON_VALUE gives NULL for an object or an array; the
// others give its JSON text.
enum class ScalarCall : std::uint8_t { JsonValue, UnquoteExtract, GetJsonString, ExtractValueMethod, None };
// How a target reads a value as JSON. The standard JSON_QUERY gives NULL for a scalar (Druid's
// takes any value); Exasol's JSON_VALUE only scalars.
enum class JsonCall : std::uint8_t { JsonQuery, JsonQueryAnyValue, JsonExtract, JsonValueScalars, None };

struct PathCallRow {
  D target;
  ScalarCall scalar;
  JsonCall json;
};

constexpr PathCallRow kRows[] = {
    {D::Oracle, ScalarCall::JsonValue, JsonCall::JsonQuery},
    {D::HANA, ScalarCall::JsonValue, JsonCall::JsonQuery},
    {D::Druid, ScalarCall::JsonValue, JsonCall::JsonQueryAnyValue},
    {D::Exasol, ScalarCall::JsonValue, JsonCall::JsonValueScalars},
    {D::Teradata, ScalarCall::ExtractValueMethod, JsonCall::None},
    {D::Doris, ScalarCall::GetJsonString, JsonCall::JsonExtract},
    {D::MySQL, ScalarCall::UnquoteExtract, JsonCall::JsonExtract},
    {D::TiDB, ScalarCall::UnquoteExtract, JsonCall::JsonExtract},
    {D::Vertica, ScalarCall::None, JsonCall::None},
    {D::Dremio, ScalarCall::None, JsonCall::None},
    {D::Drill, ScalarCall::None, JsonCall::None},
    {D::Solr, ScalarCall::None, JsonCall::None},
    {D::Tableau, ScalarCall::None, JsonCall::None},
    {D::DataFusion, ScalarCall::None, JsonCall::None},
};

static_assert(std::ranges::all_of(kRows, [](const PathCallRow& r) { return kJsonPathCallTargets.contains(r.target); }));

const PathCallRow* row_of(D target) {
  const auto* row = std::ranges::find(kRows, target, &PathCallRow::target);
  return row == std::end(kRows) ? nullptr : row;
}

ExprPtr standard_path(ExprPtr path) {
  if (auto text = functions::plain_string_text(path.get())) return make_string_literal(bracket_keys_to_dot_quoted(*text));
  return path;
}

ExprPtr scalar_call(ScalarCall call, ExprPtr doc, ExprPtr path) {
  switch (call) {
    case ScalarCall::JsonValue: return fn("JSON_VALUE", std::move(doc), standard_path(std::move(path)));
    case ScalarCall::UnquoteExtract:
      return fn("JSON_UNQUOTE", fn("JSON_EXTRACT", std::move(doc), standard_path(std::move(path))));
    case ScalarCall::GetJsonString: return fn("GET_JSON_STRING", std::move(doc), std::move(path));
    case ScalarCall::ExtractValueMethod: {
      MethodCall method;
      method.this_ = std::move(doc);
      method.method = make_identifier("JSONExtractValue");
      method.args.push_back(std::move(path));
      return make_node(Kind::MethodCall, std::move(method));
    }
    case ScalarCall::None: break;
  }
  return nullptr;
}

ExprPtr json_call(JsonCall call, ExprPtr doc, ExprPtr path) {
  switch (call) {
    case JsonCall::JsonQuery:
    case JsonCall::JsonQueryAnyValue: return fn("JSON_QUERY", std::move(doc), standard_path(std::move(path)));
    case JsonCall::JsonExtract: return fn("JSON_EXTRACT", std::move(doc), standard_path(std::move(path)));
    case JsonCall::JsonValueScalars: return fn("JSON_VALUE", std::move(doc), standard_path(std::move(path)));
    case JsonCall::None: break;
  }
  return nullptr;
}

// MySQL's JSON_UNQUOTE(JSON_EXTRACT(...)) with the source's NULL for an object, an array and
// a JSON null (`objects`), or for a JSON null alone, where MySQL's text is 'null': the
// extraction is written twice, so only of a column.
ExprPtr unquoted_scalar(ExprPtr doc, ExprPtr path, bool objects) {
  path = standard_path(std::move(path));
  ExprPtr extracted = fn("JSON_EXTRACT", copy_node(*doc), copy_node(*path));
  std::vector<ExprPtr> kinds;
  for (const char* kind : {"OBJECT", "ARRAY", "NULL"})
    if (objects || std::string_view(kind) == "NULL") kinds.push_back(make_string_literal(kind));
  CaseBranches branches;
  branches.emplace_back(make_in(fn("JSON_TYPE", std::move(extracted)), std::move(kinds)), make_null());
  return make_case(std::move(branches), fn("JSON_UNQUOTE", fn("JSON_EXTRACT", std::move(doc), std::move(path))));
}

Rewrite scalar_extraction(ExprPtr node, const PathCallRow& row, const Ctx& context) {
  const bool null_for_objects = scalar_null_for_objects(*node, context.source);
  auto& j = node->as<JsonExtractFunc>();
  if (row.scalar == ScalarCall::UnquoteExtract && null_for_objects && j.this_->kind() == Kind::Column)
    return unquoted_scalar(std::move(j.this_), std::move(j.path), true);
  // Snowflake's text of a JSON null is NULL, as Spark's GET_JSON_OBJECT and path are.
  constexpr DialectSet kNullTextOfNull{D::Snowflake, D::Spark, D::Databricks, D::Hive};
  if (row.scalar == ScalarCall::UnquoteExtract && kNullTextOfNull.contains(context.source) && !null_for_objects) {
    if (j.this_->kind() == Kind::Column) return unquoted_scalar(std::move(j.this_), std::move(j.path), false);
    dialects::note_unsupported("a JSON null's text, NULL at the source,");
  }
  if (row.scalar == ScalarCall::None) {
    dialects::note_unsupported("JSON extraction with a path");
    return node;
  }
  if (row.scalar == ScalarCall::JsonValue && !null_for_objects)
    dialects::note_unsupported("the JSON text of an object or array extracted as a scalar");
  if (row.scalar != ScalarCall::JsonValue && null_for_objects)
    dialects::note_unsupported("a JSON scalar extraction's NULL for an object, an array or a JSON null");
  return scalar_call(row.scalar, std::move(j.this_), std::move(j.path));
}

// A JSON_QUERY of the standard gives NULL for a scalar, BigQuery's the scalar as JSON.
Rewrite json_extraction(ExprPtr node, const PathCallRow& row, const Ctx& context) {
  const bool null_for_scalars = node->kind() == Kind::JsonQuery && context.source != D::BigQuery;
  if (row.json == JsonCall::None) {
    dialects::note_unsupported("JSON extraction with a path");
    return node;
  }
  if (row.json == JsonCall::JsonValueScalars) dialects::note_unsupported("JSON_EXTRACT of objects and arrays");
  if (row.json == JsonCall::JsonQuery && !null_for_scalars) dialects::note_unsupported("a JSON scalar extracted as JSON");
  if ((row.json == JsonCall::JsonQueryAnyValue || row.json == JsonCall::JsonExtract) && null_for_scalars)
    dialects::note_unsupported("JSON_QUERY's NULL for a scalar");
  // Their JSON text of an object or array has blanks after its commas and colons.
  if (row.json == JsonCall::JsonExtract && node->kind() == Kind::JsonQuery && context.source == D::BigQuery)
    dialects::note_unsupported("BigQuery's JSON text without blanks");
  auto& j = node->as<JsonExtractFunc>();
  return json_call(row.json, std::move(j.this_), std::move(j.path));
}

}  // namespace

bool scalar_null_for_objects(const Expression& node, DialectType source) {
  if (node.kind() == Kind::JsonValue) return true;
  if (node.kind() != Kind::JsonExtractScalar) return false;
  const auto& j = node.as<JsonExtractFunc>();
  constexpr DialectSet kNullForObjects{D::Trino, D::Presto, D::Athena, D::Dune, D::BigQuery};
  return !j.arrow_syntax && !j.hash_arrow_syntax && kNullForObjects.contains(source);
}

bool scalar_gives_object_text(const Expression& node, DialectType) {
  if (node.kind() == Kind::JsonValue) return false;
  if (node.kind() != Kind::JsonExtractScalar) return false;
  const auto& j = node.as<JsonExtractFunc>();
  return j.arrow_syntax || j.hash_arrow_syntax;
}

Rewrite object_text_scalar_noted(ExprPtr node, const Ctx& context) {
  if (scalar_gives_object_text(*node, context.source))
    dialects::note_unsupported("the JSON text of an object or array extracted as a scalar");
  return node;
}

Rewrite json_extract_to_path_call(ExprPtr node, const Ctx& context) {
  const PathCallRow* row = row_of(context.target);
  if (!row) return node;
  switch (node->kind()) {
    case Kind::JsonExtractScalar: return scalar_extraction(std::move(node), *row, context);
    case Kind::JsonValue: return oracle_empty_text_as_null(scalar_extraction(std::move(node), *row, context), context);
    case Kind::JsonExtract:
    case Kind::JsonQuery: return json_extraction(std::move(node), *row, context);
    default: return node;
  }
}

}  // namespace trelvane::normalization::json
