// JSON extraction carried to the target's functions and operator forms, with the path text
// rewritten into the syntax the target reads.
#include <algorithm>

#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"
#include "normalization/functions/builders.h"
#include "normalization/integer_text.h"
#include "normalization/json/json_paths.h"
#include "normalization/json/json_rules.h"
#include "normalization/json/json_types.h"
#include "normalization/normalize.h"
#include "normalization/json/tsql_extraction.h"

namespace trelvane::normalization::json {

using namespace ast;
using D = DialectType;
using functions::fn;
using functions::fn_list;

namespace {

// A path as text: a string, or keys and positions held as structure.
std::optional<std::string> path_text(const ExprPtr& path) {
  if (!path) return std::nullopt;
  if (auto text = functions::plain_string_text(path.get())) return std::string(*text);
  return structured_json_path_text(*path);
}

constexpr std::string_view kNoKeyPath = "a JSON path with wildcards or parts other than keys and positions";

// The keys and positions of a path text; none, with a note, for a wildcard or a position
// from the end ([#-1]), which no list of keys says.
std::optional<std::vector<std::string>> key_segments(const std::optional<std::string>& text) {
  auto segments = text && !has_json_path_wildcard(*text) ? json_path_segments(*text) : std::nullopt;
  const auto counts_from_end = [](const std::string& s) { return s.starts_with('#'); };
  if (segments && std::ranges::none_of(*segments, counts_from_end)) return segments;
  if (text) dialects::note_unsupported(kNoKeyPath);
  return std::nullopt;
}

// A JSON path's keys and positions as PostgreSQL's ->> and #>> (or -> and #>) take them: one
// key or position by itself, more as a text array.
void postgres_key_path(JsonExtractFunc& j) {
  auto text = path_text(j.path);
  if (!text) return dialects::note_unsupported(kNoKeyPath);
  auto segments = key_segments(text);
  if (!segments) return;
  // The document itself: #> and #>> of no keys.
  if (segments->empty()) {
    j.path = make_string_literal("{}");
    j.arrow_syntax = false;
    j.hash_arrow_syntax = true;
    return;
  }
  if (segments->size() == 1) {
    const auto index = signed_integer_text(segments->front());
    j.path = index ? make_number_literal(*index) : make_string_literal(std::move(segments->front()));
    return;
  }
  j.path = make_string_literal(postgres_path_array(*segments));
  j.arrow_syntax = false;
  j.hash_arrow_syntax = true;
}

// The path `$`, of the document itself.
bool is_root_path(const ExprPtr& path) {
  const auto text = path_text(path);
  const auto segments = text ? json_path_segments(*text) : std::nullopt;
  return segments && segments->empty();
}

// The path with `rewrite` applied to a string literal; the expression itself when the text
// does not change or the path is no string literal.
template <class Rewrite>
ExprPtr rewritten_path(ExprPtr path, Rewrite rewrite) {
  auto text = path_text(path);
  if (!text) return path;
  std::string changed = rewrite(*text);
  return changed == *text ? std::move(path) : make_string_literal(std::move(changed));
}

// this followed by the path's segments as strings, or by the path itself.
std::vector<ExprPtr> segment_arguments(ExprPtr value, ExprPtr path) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(value));
  auto segments = key_segments(path_text(path));
  if (!segments) {
    args.push_back(std::move(path));
    return args;
  }
  for (std::string& s : *segments) args.push_back(make_string_literal(std::move(s)));
  return args;
}

}  // namespace

ExprPtr hive_get_json_object(ExprPtr doc, ExprPtr path) {
  if (auto text = path_text(path)) {
    if (auto keys = single_quoted_bracket_keys(*text)) path = make_string_literal(std::move(*keys));
    else dialects::note_unsupported("a JSON key with a quote or a backslash in GET_JSON_OBJECT's path");
  }
  return make_get_json_object(std::move(doc), std::move(path));
}

namespace {

bool is_parsed_json(const Expression& e) {
  return e.kind() == Kind::ParseJson || is_call_named(e, "PARSE_JSON");
}

// A T-SQL JSON_QUERY or JSON_VALUE carried within the family is already the target's own call;
// widening it to the ISNULL fallback would change what it returns (and grow at every pass).
// So is DuckDB's JSON_VALUE within DuckDB, whose ->> would give a string without its quotes.
bool own_call(Kind kind, const JsonExtractFunc& j, const Ctx& context) {
  const bool own = (kTsqlFamily.contains(context.source) && kTsqlFamily.contains(context.target)) ||
                   (kind == Kind::JsonValue && context.source == D::DuckDB && context.target == D::DuckDB);
  return own && !j.options && !j.returning && !j.arrow_syntax && !j.hash_arrow_syntax && !j.wrapper_option &&
         !j.quotes_option && !j.on_scalar_string && !j.on_error;
}

constexpr const char* kScalarNulls = "a JSON scalar extraction's NULL for an object, an array or a JSON null";

// The standard's JSON_VALUE as the target's text extraction, whose path it takes: NULL for an
// object or an array spelt out where the target's JSON type names are known and the document
// reads again alike, noted elsewhere.
Rewrite scalar_value(JsonExtractFunc e, const Ctx& context) {
  if (!json_type_names_known(context.target) || !json_value_reads_again_alike(*e.this_)) {
    dialects::note_unsupported(kScalarNulls);
    return json_extract_scalar_for_target(make_node(Kind::JsonExtractScalar, std::move(e)), context);
  }
  // The path is read twice, each time by the target's own reading: a key in brackets as one its
  // JSON type call reads too.
  e.path = rewritten_path(std::move(e.path), bracket_keys_to_dot_quoted);
  ExprPtr doc = copy_node(*e.this_), path = copy_node(*e.path);
  auto text = json_extract_scalar_for_target(make_node(Kind::JsonExtractScalar, std::move(e)), context);
  auto value = text ? json_value_at(std::move(doc), std::move(path), context) : text;
  if (!value) return value;
  return scalar_text_or_null(std::move(*text), std::move(*value), context.target);
}

// BigQuery's JSON_QUERY of a STRING is a STRING, its JSON without blanks outside its strings
// (of a JSON the JSON, whose text is that one): the target's JSON as that text. PostgreSQL's
// JSON keeps the document's blanks; DuckDB's and SQLite's JSON text has none.
constexpr std::string_view kOutsideStringBlanks = R"re(("(?:[^"\\]|\\.)*")|\s+)re";
ExprPtr compact_json_text(ExprPtr json, D target) {
  if (target != D::PostgreSQL && target != D::DuckDB) return json;
  ExprPtr text = make_cast(std::move(json), DataType{DataType::Text{}});
  if (target == D::DuckDB) return text;
  return fn("REGEXP_REPLACE", std::move(text), functions::str(std::string(kOutsideStringBlanks)), functions::str("\\1"),
            functions::str("g"));
}

// JSON_VALUE and JSON_QUERY as the target's text and JSON extractions, whose paths they take;
// noted where the source's is NULL for an object (a scalar) and the target's gives its text.
Rewrite as_extraction(ExprPtr node, const Ctx& context) {
  auto& j = node->as<JsonExtractFunc>();
  JsonExtractFunc e;
  e.this_ = std::move(j.this_);
  e.path = std::move(j.path);
  e.arrow_syntax = true;
  if (node->kind() == Kind::JsonValue) {
    Rewrite value = scalar_null_for_objects(*node, context.source)
                        ? scalar_value(std::move(e), context)
                        : json_extract_scalar_for_target(make_node(Kind::JsonExtractScalar, std::move(e)), context);
    return oracle_empty_text_as_null(std::move(value), context);
  }
  if (context.source != D::BigQuery) dialects::note_unsupported("JSON_QUERY's NULL for a scalar");
  ExprPtr extract = make_node(Kind::JsonExtract, std::move(e));
  Rewrite json = context.target == D::PostgreSQL || context.target == D::Redshift
                     ? json_extract_to_target_function(std::move(extract), context)
                     : json_extract_to_arrow(std::move(extract), context);
  if (!json || context.source != D::BigQuery) return json;
  return compact_json_text(std::move(*json), context.target);
}

}  // namespace

ExprPtr* json_under_compact_text(Expression& e) {
  Expression* text = &e;
  if (is_function_named(e, "REGEXP_REPLACE") && e.as<Function>().args.size() == 4) {
    const auto pattern = functions::plain_string_text(e.as<Function>().args[1].get());
    if (!pattern || *pattern != kOutsideStringBlanks) return nullptr;
    text = e.as<Function>().args[0].get();
  }
  if (!text || text->kind() != Kind::Cast || !std::holds_alternative<DataType::Text>(text->as<Cast>().to.v)) return nullptr;
  ExprPtr& json = text->as<Cast>().this_;
  const bool extraction = json && (json->kind() == Kind::JsonExtract || is_function_named(*json, "JSON_EXTRACT_PATH"));
  return extraction ? &json : nullptr;
}

Rewrite oracle_empty_text_as_null(Rewrite value, const Ctx& context) {
  if (!value || !*value || context.source != D::Oracle) return value;
  // MariaDB's JSON text is of a binary collation, which no literal compares with: it is cast
  // to the connection's.
  ExprPtr text = kMySqlFamily.contains(context.target) ? functions::cast_to(std::move(*value), DataType{DataType::Char{}})
                                                       : std::move(*value);
  return fn("NULLIF", std::move(text), functions::str(""));
}

Rewrite json_extract_to_target_function(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::JsonExtract) return node;
  auto& j = node->as<JsonExtractFunc>();
  if (context.target == D::Redshift) dialects::note_unsupported(kRedshiftStringAsJson);
  if (context.target == D::PostgreSQL && is_root_path(j.path)) return std::move(j.this_);
  if (context.target == D::PostgreSQL || context.target == D::Redshift)
    return fn_list(context.target == D::PostgreSQL ? "JSON_EXTRACT_PATH" : "JSON_EXTRACT_PATH_TEXT",
                   segment_arguments(std::move(j.this_), std::move(j.path)));
  return hive_get_json_object(std::move(j.this_), std::move(j.path));
}

Rewrite json_extract_scalar_to_get_json_object(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::JsonExtractScalar) return node;
  auto& j = node->as<JsonExtractFunc>();
  return hive_get_json_object(std::move(j.this_), std::move(j.path));
}

namespace {

// A column, or a column's text parsed.
bool is_column_text(const Expression& doc) {
  if (doc.kind() == Kind::Column) return true;
  const Expression* text = nullptr;
  if (doc.kind() == Kind::ParseJson) text = doc.as<UnaryFunc>().this_.get();
  else if (is_call_named(doc, "PARSE_JSON") && doc.as<Function>().args.size() == 1) text = doc.as<Function>().args[0].get();
  return text && text->kind() == Kind::Column;
}

// The text of a VARIANT, NULL for an object, an array and a JSON null.
ExprPtr snowflake_scalar_text(ExprPtr value) {
  ExprPtr none = fn("IS_OBJECT", copy_node(*value));
  for (const char* test : {"IS_ARRAY", "IS_NULL_VALUE"})
    none = make_binary(Kind::Or, std::move(none), fn(test, copy_node(*value)));
  CaseBranches branches;
  branches.emplace_back(std::move(none), make_null());
  return make_case(std::move(branches), make_cast(std::move(value), DataType{DataType::VarChar{}}));
}

// GET_PATH gives a VARIANT, whose string keeps its JSON quotes where it is compared or
// written: JSON_VALUE's text is its cast to VARCHAR. The source's NULL for an object, an array
// or a JSON null is spelt out where the document is a column, so the extraction written twice
// stays small, and noted elsewhere; JSON_QUERY's NULL for a scalar is noted.
Rewrite snowflake_value_or_query(ExprPtr node, const Ctx& context) {
  auto& j = node->as<JsonExtractFunc>();
  const bool column_document = is_column_text(*j.this_);
  ExprPtr doc = is_parsed_json(*j.this_) ? std::move(j.this_) : fn("PARSE_JSON", std::move(j.this_));
  ExprPtr path = rewritten_path(std::move(j.path), [](const std::string& t) {
    return t.starts_with("$") ? snowflake_path_text(t) : t;
  });
  ExprPtr value = fn("GET_PATH", std::move(doc), std::move(path));
  if (node->kind() == Kind::JsonQuery) {
    if (context.source != D::BigQuery) dialects::note_unsupported("JSON_QUERY's NULL for a scalar");
    return value;
  }
  if (!scalar_null_for_objects(*node, context.source)) return make_cast(std::move(value), DataType{DataType::VarChar{}});
  if (!column_document) {
    dialects::note_unsupported(kScalarNulls);
    return make_cast(std::move(value), DataType{DataType::VarChar{}});
  }
  return snowflake_scalar_text(std::move(value));
}

}  // namespace

Rewrite json_value_query_for_target(ExprPtr node, const Ctx& context) {
  const Kind kind = node->kind();
  if (kind != Kind::JsonQuery && kind != Kind::JsonValue) return node;
  auto& j = node->as<JsonExtractFunc>();
  if (own_call(kind, j, context))
    return fn(kind == Kind::JsonValue ? "JSON_VALUE" : "JSON_QUERY", std::move(j.this_), std::move(j.path));
  // DuckDB's JSON_VALUE gives JSON, a string in its quotes; every other target's text leaves them off.
  if (kind == Kind::JsonValue && context.source == D::DuckDB) dialects::note_unsupported("DuckDB's JSON_VALUE of a string, quoted as JSON,");
  if (kJsonPathCallTargets.contains(context.target)) return json_extract_to_path_call(std::move(node), context);
  switch (context.target) {
    case D::PostgreSQL:
    case D::Redshift:
    case D::DuckDB:
    case D::SQLite: return as_extraction(std::move(node), context);
    case D::Snowflake: return snowflake_value_or_query(std::move(node), context);
    case D::Hive:
    case D::Spark:
    case D::Databricks: return hive_get_json_object(std::move(j.this_), std::move(j.path));
    case D::TSQL:
    case D::Fabric:
      if (scalar_null_for_objects(*node, context.source)) return fn("JSON_VALUE", std::move(j.this_), std::move(j.path));
      return tsql_query_or_value(std::move(j.this_), std::move(j.path), source_rereads_string_text(context.source));
    default:
      // The standard's JSON_VALUE gives NULL for an object, MySQL's its JSON text.
      if (scalar_gives_object_text(*node, context.source))
        dialects::note_unsupported("the JSON text of an object or array extracted as a scalar");
      return fn(kind == Kind::JsonValue ? "JSON_VALUE" : "JSON_QUERY", std::move(j.this_), std::move(j.path));
  }
}

namespace {

ExprPtr snowflake_document(ExprPtr value) {
  if (value->kind() == Kind::Function) {
    auto& f = value->as<Function>();
    if (ascii_iequals(f.name, "JSON") && f.args.size() == 1) return fn("PARSE_JSON", std::move(f.args.front()));
    if (ascii_iequals(f.name, "PARSE_JSON") || ascii_iequals(f.name, "GET_PATH")) return value;
  }
  return fn("PARSE_JSON", std::move(value));
}

// The keys of a structured path joined with "."; none when it has no string keys.
std::optional<std::string> structured_path_keys(const Expression& path) {
  if (path.kind() != Kind::JSONPath) return std::nullopt;
  std::string joined;
  for (const ExprPtr& part : path.as<JSONPath>().expressions) {
    if (!part || part->kind() != Kind::JSONPathKey) continue;
    auto key = functions::plain_string_text(part->as<JSONPathKey>().this_.get());
    if (!key) continue;
    if (!joined.empty()) joined += '.';
    joined += *key;
  }
  return joined.empty() ? std::nullopt : std::optional<std::string>(joined);
}

}  // namespace

Rewrite json_extract_to_get_path(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::JsonExtract) return node;
  auto& j = node->as<JsonExtractFunc>();
  ExprPtr path = std::move(j.path);
  if (auto text = path_text(path)) {
    if (text->starts_with("$")) path = make_string_literal(strip_json_path_wildcards(snowflake_path_text(*text)));
  } else if (auto keys = structured_path_keys(*path)) {
    path = make_string_literal(std::move(*keys));
  }
  return fn("GET_PATH", snowflake_document(std::move(j.this_)), std::move(path));
}

Rewrite json_extract_to_arrow(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::JsonExtract) return node;
  auto& j = node->as<JsonExtractFunc>();
  j.arrow_syntax = true;
  const bool sqlite = context.target == D::SQLite;
  j.path = rewritten_path(std::move(j.path), [sqlite](const std::string& t) {
    return bracket_keys_to_dot_quoted(sqlite ? strip_json_path_wildcards(t) : t);
  });
  return node;
}

Rewrite json_extract_path_for_target(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::JsonExtract) return node;
  auto& j = node->as<JsonExtractFunc>();
  if (context.target == D::MySQL) j.path = rewritten_path(std::move(j.path), bracket_keys_to_dot_quoted);
  else if (context.target == D::BigQuery)
    j.path = rewritten_path(std::move(j.path), [](const std::string& t) {
      return double_to_single_quoted_keys(strip_json_path_wildcards(t));
    });
  return node;
}

Rewrite json_extract_scalar_for_target(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::JsonExtractScalar) return node;
  auto& j = node->as<JsonExtractFunc>();
  // Each of these targets' text extraction gives an object's JSON text.
  constexpr DialectSet kObjectText{D::PostgreSQL, D::Redshift, D::Snowflake, D::DuckDB, D::SQLite};
  const bool null_for_objects = scalar_null_for_objects(*node, context.source);
  // Snowflake's GET_PATH of a column's document is read twice to spell the source's NULL out.
  const auto text = path_text(j.path);
  if (context.target == D::Snowflake && null_for_objects && is_column_text(*j.this_) && text && key_segments(text)) {
    ExprPtr doc = is_parsed_json(*j.this_) ? std::move(j.this_) : fn("PARSE_JSON", std::move(j.this_));
    return snowflake_scalar_text(fn("GET_PATH", std::move(doc), make_string_literal(snowflake_path_text(*text))));
  }
  if (kObjectText.contains(context.target) && null_for_objects) {
    // Spelt out where the target's JSON type names are known and the document reads again alike.
    if (!json_type_names_known(context.target) || !json_value_reads_again_alike(*j.this_)) {
      dialects::note_unsupported(kScalarNulls);
    } else {
      j.path = rewritten_path(std::move(j.path), bracket_keys_to_dot_quoted);
      ExprPtr doc = copy_node(*j.this_), path = copy_node(*j.path);
      j.arrow_syntax = true;
      auto scalar_text = json_extract_scalar_for_target(std::move(node), context);
      auto value = scalar_text ? json_value_at(std::move(doc), std::move(path), context) : scalar_text;
      if (!value) return value;
      return scalar_text_or_null(std::move(*scalar_text), std::move(*value), context.target);
    }
  }
  switch (context.target) {
    case D::PostgreSQL:
      if (j.arrow_syntax || is_root_path(j.path)) {
        postgres_key_path(j);
        return node;
      }
      return fn_list("JSON_EXTRACT_PATH_TEXT", segment_arguments(std::move(j.this_), std::move(j.path)));
    case D::Redshift:
      return fn_list("JSON_EXTRACT_PATH_TEXT", segment_arguments(std::move(j.this_), std::move(j.path)));
    case D::Snowflake: {
      // Snowflake's path has no wildcard nor a position from the end.
      if (text && !key_segments(text)) return node;
      ExprPtr path = text ? make_string_literal(snowflake_path_text(*text)) : std::move(j.path);
      return fn("JSON_EXTRACT_PATH_TEXT", std::move(j.this_), std::move(path));
    }
    case D::DuckDB:
    case D::SQLite: {
      JsonExtractFunc arrow;
      arrow.this_ = std::move(j.this_);
      arrow.path = std::move(j.path);
      arrow.returning = std::move(j.returning);
      arrow.arrow_syntax = true;
      return make_node(Kind::JsonExtractScalar, std::move(arrow));
    }
    default: return node;
  }
}

Rewrite json_extract_to_key_arrows(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::JsonExtract && node->kind() != Kind::JsonExtractScalar) return node;
  auto& j = node->as<JsonExtractFunc>();
  j.arrow_syntax = true;
  j.hash_arrow_syntax = false;
  j.source_dialect.reset();
  postgres_key_path(j);
  return node;
}

// SingleStore has no JSON_EXTRACT_SCALAR nor arrows: JSON_EXTRACT_STRING and
// JSON_EXTRACT_JSON take the keys and positions one an argument. PostgreSQL's ->> takes one
// key, whatever its text, and #>> a text array.
Rewrite json_extract_to_key_list_call(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::JsonExtract && node->kind() != Kind::JsonExtractScalar) return node;
  auto& j = node->as<JsonExtractFunc>();
  auto text = path_text(j.path);
  std::optional<std::vector<std::string>> segments;
  if (kPostgresDescendants.contains(context.source) && !j.hash_arrow_syntax && text) segments.emplace({*text});
  else if (auto number = j.path ? number_literal_text(*j.path) : std::nullopt) segments.emplace({std::string(*number)});
  else if (!text) dialects::note_unsupported(kNoKeyPath);
  else segments = key_segments(text);
  std::vector<ExprPtr> args;
  args.push_back(std::move(j.this_));
  if (!segments) args.push_back(std::move(j.path));
  for (std::string& s : segments.value_or(std::vector<std::string>{})) {
    auto position = signed_integer_text(s);
    args.push_back(position ? make_number_literal(*position) : make_string_literal(std::move(s)));
  }
  return fn_list(node->kind() == Kind::JsonExtractScalar ? "JSON_EXTRACT_STRING" : "JSON_EXTRACT_JSON", std::move(args));
}

namespace {

// ClickHouse counts array positions from 1.
ExprPtr clickhouse_index(std::int64_t n, bool keep_negative) {
  if (keep_negative && n < 0) return make_number_literal(n);
  return make_number_literal(n == INT64_MAX ? n : n + 1);
}

std::vector<ExprPtr> clickhouse_segments(const std::vector<std::string>& segments, bool keep_negative) {
  std::vector<ExprPtr> args;
  for (const std::string& s : segments) {
    if (auto n = signed_integer_text(s)) args.push_back(clickhouse_index(*n, keep_negative));
    else args.push_back(make_string_literal(s));
  }
  return args;
}

}  // namespace

Rewrite json_extract_to_json_extract_string(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::JsonExtract && node->kind() != Kind::JsonExtractScalar) return node;
  // JSONExtractString gives '' for an object, an array and a missing key.
  if (scalar_gives_object_text(*node, context.source))
    dialects::note_unsupported("the JSON text of an object or array extracted as a scalar");
  auto& j = node->as<JsonExtractFunc>();
  std::vector<ExprPtr> args;
  args.push_back(std::move(j.this_));
  auto segments = key_segments(path_text(j.path));
  if (segments) {
    for (ExprPtr& a : clickhouse_segments(*segments, false)) args.push_back(std::move(a));
  } else {
    args.push_back(std::move(j.path));
  }
  // JSONExtractString gives '' for an object or an array: a JSON value is its raw text.
  return fn_list(node->kind() == Kind::JsonExtract ? "JSONExtractRaw" : "JSONExtractString", std::move(args));
}

Rewrite json_extract_scalar_to_json_extract(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::JsonExtractScalar) return node;
  // Its NULL for an object or an array is no JSON text.
  if (scalar_gives_object_text(*node, context.source))
    dialects::note_unsupported("the JSON text of an object or array extracted as a scalar");
  auto& j = node->as<JsonExtractFunc>();
  std::vector<ExprPtr> args;
  args.push_back(std::move(j.this_));
  auto number = j.path ? number_literal_text(*j.path) : std::nullopt;
  auto index = number ? signed_integer_text(*number) : std::nullopt;
  auto text = path_text(j.path);
  if (index) {
    args.push_back(clickhouse_index(*index, true));
  } else if (text && j.hash_arrow_syntax) {
    auto segments = json_path_segments(*text);
    if (segments)
      for (ExprPtr& a : clickhouse_segments(*segments, true)) args.push_back(std::move(a));
    else
      args.push_back(make_string_literal(*text));
  } else {
    args.push_back(std::move(j.path));
  }
  args.push_back(make_string_literal("Nullable(String)"));
  return fn_list("JSONExtract", std::move(args));
}

namespace {

// MySQL's JSON value, or text, at `path` of `doc`: its arrow on a column, its calls elsewhere.
ExprPtr mysql_extraction(ExprPtr doc, ExprPtr path, bool text) {
  if (doc->kind() == Kind::Column) {
    JsonExtractFunc j;
    j.this_ = std::move(doc);
    j.path = std::move(path);
    j.arrow_syntax = true;
    return make_node(text ? Kind::JsonExtractScalar : Kind::JsonExtract, std::move(j));
  }
  ExprPtr value = fn("JSON_EXTRACT", std::move(doc), std::move(path));
  return text ? fn("JSON_UNQUOTE", std::move(value)) : value;
}

// JSON_TYPE of the value at `path` of `doc` ("$" the document itself), held against `name`.
ExprPtr mysql_type_test(Kind test, const Expression& doc, ExprPtr path, std::string name) {
  const auto root = functions::plain_string_text(path.get());
  ExprPtr value = root && *root == "$" ? copy_node(doc) : mysql_extraction(copy_node(doc), std::move(path), false);
  return make_binary(test, fn("JSON_TYPE", std::move(value)), make_string_literal(std::move(name)));
}

// The sources whose arrows read a key as well as a path: a key that is no literal would be
// read as a path.
constexpr DialectSet kKeyedArrows{D::PostgreSQL, D::Redshift, D::CockroachDB, D::Materialize, D::RisingWave, D::DuckDB,
                                  D::SQLite};

}  // namespace

// MySQL's arrows take a column on their left and one path on their right: a step from another
// arrow's value is one path from the column, and an arrow from any other value its calls. Its
// text of a JSON null is 'null', and its position [0] of a value that is no array the value
// itself, where the other dialects give NULL for both: the tests that give NULL are spelt out.
namespace {

// Whether MySQL's value at each position of `path` is of an array, the tests that make its
// extraction NULL where another dialect's is.
std::vector<ExprPtr> position_tests(const Expression& doc, const std::optional<std::string>& path) {
  std::vector<ExprPtr> tests;
  for (std::size_t at : (path ? json_path_positions(*path) : std::nullopt).value_or(std::vector<std::size_t>{}))
    tests.push_back(mysql_type_test(Kind::Eq, doc, make_string_literal(path->substr(0, at)), "ARRAY"));
  return tests;
}

// The JSON value of a column that `e`, the tests of its positions around it, holds; null where
// `e` is no such CASE. A step from it is one path from the column, tested again.
ExprPtr* tested_column_extraction(Expression& e) {
  if (e.kind() != Kind::Case || e.as<Case>().operand || e.as<Case>().else_ || e.as<Case>().whens.size() != 1) return nullptr;
  auto& [test, value] = e.as<Case>().whens.front();
  if (!value || value->kind() != Kind::JsonExtract || !value->as<JsonExtractFunc>().arrow_syntax) return nullptr;
  const auto& v = value->as<JsonExtractFunc>();
  if (!v.this_ || v.this_->kind() != Kind::Column) return nullptr;
  auto tests = position_tests(*v.this_, path_text(v.path));
  if (tests.empty() || !test || !(*make_chain(Kind::And, std::move(tests)) == *test)) return nullptr;
  return &value;
}

}  // namespace

bool mysql_json_extraction(ExprPtr& node, const Ctx& context) {
  auto& j = node->as<JsonExtractFunc>();
  if (!j.arrow_syntax || j.hash_arrow_syntax || !j.this_ || !j.path) return false;
  ExprPtr* from = &j.this_;
  while ((*from)->kind() == Kind::Paren && (*from)->as<Paren>().this_) from = &(*from)->as<Paren>().this_;
  if (ExprPtr* tested = tested_column_extraction(**from)) from = tested;
  if ((*from)->kind() == Kind::JsonExtract && (*from)->as<JsonExtractFunc>().arrow_syntax &&
      !(*from)->as<JsonExtractFunc>().hash_arrow_syntax) {
    auto& inner = (*from)->as<JsonExtractFunc>();
    const auto head = path_text(inner.path);
    const auto step = path_text(j.path);
    if (auto joined = head && step ? joined_json_path(*head, *step) : std::nullopt) {
      ExprPtr document = std::move(inner.this_);
      j.this_ = std::move(document);
      j.path = make_string_literal(std::move(*joined));
    }
  }
  const bool text = node->kind() == Kind::JsonExtractScalar;
  const auto path = path_text(j.path);
  // A position from the end (-1) is noted by the source's own rules.
  const bool position = number_literal_text(*j.path) ||
                        (j.path->kind() == Kind::Neg && j.path->as<UnaryOp>().this_ &&
                         number_literal_text(*j.path->as<UnaryOp>().this_));
  if (!path && !position && kKeyedArrows.contains(context.source))
    dialects::note_unsupported("a JSON key or position that is no literal, which MySQL reads as a path,");
  std::vector<ExprPtr> tests = position_tests(*j.this_, path);
  if (text) tests.push_back(mysql_type_test(Kind::Neq, *j.this_, copy_node(*j.path), "NULL"));
  if (tests.empty() && j.this_->kind() == Kind::Column) return false;
  if (!tests.empty() && !json_value_reads_again_alike(*j.this_)) {
    dialects::note_unsupported("MySQL's text 'null' of a JSON null and its position of a value that is no array, "
                               "of a document too large to read twice,");
    tests.clear();
  }
  ExprPtr value = mysql_extraction(std::move(j.this_), std::move(j.path), text);
  node = tests.empty() ? std::move(value) : functions::case_when(make_chain(Kind::And, std::move(tests)), std::move(value), nullptr);
  return true;
}

namespace {

// The extraction of `kind` of `doc` at `path`, with the flags of `like`, as the source reads it,
// written for the target with its positions read.
Rewrite extraction_at(Kind kind, const JsonExtractFunc& like, const Expression& doc, std::string path, const Ctx& context) {
  JsonExtractFunc j;
  j.this_ = copy_node(doc);
  j.path = make_string_literal(std::move(path));
  j.arrow_syntax = like.arrow_syntax;
  j.hash_arrow_syntax = like.hash_arrow_syntax;
  Ctx read = context;
  read.mysql_positions_read = true;
  return normalize_node(make_node(kind, std::move(j)), read);
}

}  // namespace

bool mysql_zero_position(ExprPtr& node, const Ctx& context) {
  if (context.mysql_positions_read) return false;
  const auto& j = node->as<JsonExtractFunc>();
  const auto path = j.this_ ? path_text(j.path) : std::nullopt;
  const auto positions = path ? json_path_positions(*path) : std::nullopt;
  std::vector<std::size_t> zeros;
  for (std::size_t at : positions.value_or(std::vector<std::size_t>{}))
    if (path->compare(at, 3, "[0]") == 0) zeros.push_back(at);
  if (zeros.empty()) return false;
  const std::string without = path->substr(0, zeros.front()) + path->substr(zeros.front() + 3);
  // The document itself ($[0]) is no path the targets' extractions all take.
  if (zeros.size() > 1 || without == "$" || !json_type_names_known(context.target) ||
      !json_value_reads_again_alike(*j.this_)) {
    dialects::note_unsupported("MySQL's position [0] of a value that is no array, which is that value,");
    return false;
  }
  const std::string before = path->substr(0, zeros.front());
  ExprPtr array = before == "$" ? copy_node(*j.this_) : nullptr;
  if (!array) {
    auto value = extraction_at(Kind::JsonExtract, j, *j.this_, before, context);
    if (!value) return false;
    array = std::move(*value);
  }
  auto at_position = extraction_at(node->kind(), j, *j.this_, *path, context);
  auto itself = extraction_at(node->kind(), j, *j.this_, without, context);
  if (!at_position || !itself) return false;
  node = functions::case_when(json_is_array(std::move(array), context.target), std::move(*at_position), std::move(*itself));
  return true;
}

ExprPtr mysql_null_text(ExprPtr text, ExprPtr value) {
  VarArgFunc either;
  either.expressions.push_back(std::move(text));
  either.expressions.push_back(make_cast(std::move(value), DataType{DataType::Text{}}));
  return make_node(Kind::Coalesce, std::move(either));
}

Rewrite mysql_text_for_target(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::JsonExtractScalar || !node->as<JsonExtractFunc>().this_ || !node->as<JsonExtractFunc>().path)
    return node;
  const auto& j = node->as<JsonExtractFunc>();
  if (!json_value_reads_again_alike(*j.this_)) {
    dialects::note_unsupported(kMySqlNullText);
    return json_extract_scalar_for_target(std::move(node), context);
  }
  ExprPtr doc = copy_node(*j.this_), path = copy_node(*j.path);
  auto text = json_extract_scalar_for_target(std::move(node), context);
  auto value = text ? json_value_at(std::move(doc), std::move(path), context) : text;
  if (!value) return value;
  return mysql_null_text(std::move(*text), std::move(*value));
}

Rewrite json_type_for_target(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::JsonType || !node->as<UnaryFunc>().this_) return node;
  return json_type_named_as_source(std::move(node->as<UnaryFunc>().this_), context);
}

Rewrite json_array_length_for_target(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::JsonArrayLength || !node->as<UnaryFunc>().this_) return node;
  return json_length_as_source(std::move(node->as<UnaryFunc>().this_), context);
}

// BigQuery's ARRAY_LENGTH of its JSON_EXTRACT_ARRAY or JSON_QUERY_ARRAY: the length of the
// JSON array at the path, NULL where the value there is no array.
Rewrite extracted_array_length_for_target(ExprPtr node, const Ctx& context) {
  ExprPtr& extracted = node->as<UnaryFunc>().this_;
  if (!extracted || !is_function_named_any(*extracted, {"JSON_EXTRACT_ARRAY", "JSON_QUERY_ARRAY"})) return node;
  auto& args = extracted->as<Function>().args;
  if (args.size() != 2 || !args[0] || !args[1]) return node;
  auto value = json_value_at(std::move(args[0]), std::move(args[1]), context);
  if (!value) return value;
  return json_array_length_or_null(std::move(*value), context);
}

}  // namespace trelvane::normalization::json
