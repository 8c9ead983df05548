// JSON calls between dialects: extraction by a list of keys (as a path text where the target
// reads paths), SingleStore's key-list extraction, and JSON text output.
#include "core/dialect_families.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "normalization/functions/builders.h"
#include "normalization/functions/call_rules.h"
#include "normalization/integer_text.h"
#include "normalization/json/json_paths.h"
#include "normalization/json/json_rules.h"
#include "normalization/json/json_types.h"
#include "normalization/json/tsql_extraction.h"

namespace trelvane::normalization::functions {
namespace {

using namespace ast;

// Their -> and ->> take one key or position, #> and #>> a text array of them.
constexpr DialectSet kKeyArrowTargets{D::CockroachDB, D::Materialize, D::RisingWave};

bool all_digits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}
// A key of digits is a position ($.a[0].b), another a key, in double quotes where it is no word
// ($."b c").
std::string key_or_position_step(std::string_view key) {
  return all_digits(key) ? "[" + std::string(key) + "]" : json::json_path_key_step(key);
}
std::optional<std::string> path_of_keys(const Call& c) { return json_path_of_keys(c, key_or_position_step); }

ExprPtr arrow_extract(Kind kind, ExprPtr document, std::string path) {
  JsonExtractFunc j;
  j.this_ = std::move(document);
  j.path = str(std::move(path));
  j.arrow_syntax = true;
  return make_node(kind, std::move(j));
}

std::vector<ExprPtr> document_and_keys(Call& c) { return c.take_all(); }

// An extraction by a $-path as the target writes it; the _TEXT form gives an object's JSON text,
// as ->> does.
Result<ExprPtr> extract_by_path(Call& c, bool text, std::string path) {
  const D target = c.target();
  const Kind kind = text ? Kind::JsonExtractScalar : Kind::JsonExtract;
  // StarRocks' arrows read a $-path as DuckDB's and SQLite's do.
  if (target == D::DuckDB || target == D::SQLite || target == D::StarRocks)
    return arrow_extract(kind, c.take(1), std::move(path));
  // The key arrows of PostgreSQL's descendants and Snowflake's path calls, as for the arrows.
  if (kKeyArrowTargets.contains(target))
    return json::json_extract_to_key_arrows(arrow_extract(kind, c.take(1), std::move(path)), c.context);
  if (target == D::SingleStore) {
    // Held as #>> holds its keys, so that a PostgreSQL source's path is not read as one key.
    ExprPtr extract = arrow_extract(kind, c.take(1), std::move(path));
    extract->as<JsonExtractFunc>().arrow_syntax = false;
    extract->as<JsonExtractFunc>().hash_arrow_syntax = true;
    return json::json_extract_to_key_list_call(std::move(extract), c.context);
  }
  if (target == D::Snowflake) {
    ExprPtr extract = arrow_extract(kind, c.take(1), std::move(path));
    return text ? json::json_extract_scalar_for_target(std::move(extract), c.context)
                : json::json_extract_to_get_path(std::move(extract), c.context);
  }
  // The arrow's reading: the _TEXT call gives an object's JSON text.
  if (kJsonPathCallTargets.contains(target))
    return json::json_extract_to_path_call(arrow_extract(kind, c.take(1), std::move(path)), c.context);
  if (kHive.contains(target)) return json::hive_get_json_object(c.take(1), str(std::move(path)));
  if (target == D::TSQL || target == D::Fabric) return json::tsql_query_or_value(c.take(1), str(std::move(path)), json::source_rereads_string_text(c.source()));
  // The rest's text extraction is NULL for an object or an array (ClickHouse's is ''), where
  // the _TEXT call gives its JSON text.
  if (text)
    if (auto noted = note_unkept(c.context, "the JSON text of an object or array extracted as a scalar"); !noted)
      return std::unexpected(std::move(noted.error()));
  if (target == D::ClickHouse)
    return json::json_extract_to_json_extract_string(arrow_extract(kind, c.take(1), std::move(path)), c.context);
  return fn(text ? "JSON_EXTRACT_SCALAR" : "JSON_EXTRACT", c.take(1), str(std::move(path)));
}

// JSON_EXTRACT_PATH(_TEXT)(document, key, ...): as text with the _TEXT name, as JSON without.
Result<ExprPtr> extract_by_keys(Call& c) {
  const bool text = c.key == "JSON_EXTRACT_PATH_TEXT";
  const D target = c.target();
  if (target == D::PostgreSQL || target == D::Materialize || target == D::CockroachDB)
    return fn_list(text ? "JSON_EXTRACT_PATH_TEXT" : "JSON_EXTRACT_PATH", document_and_keys(c));
  if (target == D::Redshift) {
    if (!text)
      if (auto noted = note_unkept(c.context, kRedshiftStringAsJson); !noted) return std::unexpected(std::move(noted.error()));
    return fn_list("JSON_EXTRACT_PATH_TEXT", document_and_keys(c));
  }
  if (target == D::ClickHouse) {
    std::vector<ExprPtr> args = document_and_keys(c);
    if (!text) return fn_list("JSONExtractRaw", std::move(args));
    if (c.source() != D::PostgreSQL) return fn_list("JSONExtractString", std::move(args));
    args.push_back(str("Nullable(String)"));
    return fn_list("JSONExtract", std::move(args));
  }
  auto path = path_of_keys(c);
  if (!path) {
    if (auto noted = note_unkept(c.context, "JSON extraction by keys that are not plain string literals"); !noted)
      return std::unexpected(std::move(noted.error()));
    return keep_call(c);
  }
  return extract_by_path(c, text, std::move(*path));
}

// Snowflake's JSON_EXTRACT_PATH_TEXT(document, 'a.b[0]."c d"'): its path read as a $-path;
// elsewhere the second argument would be a key.
bool snowflake_path(const Call& c) {
  return c.n() == 2 && c.source() == D::Snowflake && c.target() != D::Snowflake && plain_string_text(c.arg(2));
}
// As extract_by_path, PostgreSQL and Redshift taking the $-path's keys.
Result<ExprPtr> extract_by_dollar_path(Call& c, bool text, std::string path) {
  if (c.target() != D::PostgreSQL && c.target() != D::Redshift) return extract_by_path(c, text, std::move(path));
  if (text)
    return json::json_extract_scalar_for_target(arrow_extract(Kind::JsonExtractScalar, c.take(1), std::move(path)),
                                                c.context);
  return json::json_extract_to_target_function(arrow_extract(Kind::JsonExtract, c.take(1), std::move(path)), c.context);
}

// Snowflake's path as a $-path, a key quoted in brackets as ."k"; one written from a $-path
// already keeps its root, and an empty one is the root.
std::string snowflake_dollar_path(std::string_view text) {
  std::string path = text.starts_with("$") || text.empty() ? "" : text.starts_with("[") ? "$" : "$.";
  return json::bracket_keys_to_dot_quoted(text.empty() ? "$" : path += text);
}
Result<ExprPtr> extract_by_snowflake_path(Call& c) {
  return extract_by_dollar_path(c, true, snowflake_dollar_path(*plain_string_text(c.arg(2))));
}

// The targets that read these extractions by a $-path or its keys, where the call is kept
// (MySQL's and DuckDB's own writers take GET_PATH).
constexpr DialectSet kDollarPathTargets{D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB};
constexpr DialectSet kGetPathTargets{D::SQLite, D::PostgreSQL};

// Snowflake's GET_PATH(document, 'a."b c"[0]'): a JSON value. PostgreSQL's path call takes at
// least one key: an empty path is left to the target.
bool snowflake_get_path(const Call& c) {
  const auto path = c.n() == 2 && c.source() == D::Snowflake ? plain_string_text(c.arg(2)) : std::nullopt;
  return path && !path->empty() && kGetPathTargets.contains(c.target());
}
Result<ExprPtr> extract_by_get_path(Call& c) {
  return extract_by_dollar_path(c, false, snowflake_dollar_path(*plain_string_text(c.arg(2))));
}

// GET_JSON_OBJECT(document, '$.a[\'b c\']') of Hive's family: a string's text, an object's JSON
// text, as ->> gives them; a quoted key in brackets as ."k".
bool hive_get_json_object(const Call& c) {
  return c.n() == 2 && kHive.contains(c.source()) && kDollarPathTargets.contains(c.target()) && plain_string_text(c.arg(2));
}
Result<ExprPtr> extract_by_hive_path(Call& c) {
  return extract_by_dollar_path(c, true, json::bracket_keys_to_dot_quoted(*plain_string_text(c.arg(2))));
}

// A key of SingleStore's extraction: a string, or an integer (an array index) written as a
// number or a string.
std::optional<std::string_view> singlestore_key(const ast::Expression* e) {
  if (auto text = plain_string_text(e)) return text;
  if (!e || e->kind() != Kind::Literal) return std::nullopt;
  const auto* number = std::get_if<ast::Literal::Number>(&e->as<ast::Literal>().v);
  if (!number || !signed_integer_text(number->value)) return std::nullopt;
  return std::string_view(number->value);
}

// SingleStore's JSON_EXTRACT_JSON(document, key, ...): a numeric key is an array index.
Result<ExprPtr> singlestore_extract(Call& c) {
  std::string path = "$";
  for (std::size_t i = 2; i <= c.n(); ++i) {
    const std::string_view key = *singlestore_key(c.arg(i));
    path += signed_integer_text(key) ? "[" + std::string(key) + "]" : "." + std::string(key);
  }
  if (c.key == "JSON_EXTRACT_JSON") return extract_by_dollar_path(c, false, std::move(path));
  return fn("JSONB_EXTRACT", c.take(1), str(std::move(path)));
}
// Only keys written as strings make a path: a key read from a column is the call's to keep,
// noted outside SingleStore.
bool singlestore_keys(const Call& c) {
  if (c.n() < 2 || c.source() != D::SingleStore) return false;
  for (std::size_t i = 2; i <= c.n(); ++i)
    if (!singlestore_key(c.arg(i))) return false;
  return true;
}
bool singlestore_keys_of_values(const Call& c) {
  return c.source() == D::SingleStore && c.target() != D::SingleStore && c.target() != D::Generic && !singlestore_keys(c);
}

// JSON_FORMAT(json) as JSON text.
Result<ExprPtr> json_text_for_duckdb(Call& c) {
  return cast_to(fn_list("TO_JSON", c.take_all()), DataType{DataType::Text{}});
}
// Spark writes JSON text with TO_JSON; a parsed literal is carried as the text it reads.
Result<ExprPtr> json_text_for_spark(Call& c) {
  const Expression* a = c.arg(1);
  if (kTrinoFamily.contains(c.source()) && a->kind() == Kind::ParseJson) {
    if (auto text = plain_string_text(a->as<UnaryFunc>().this_.get())) {
      const std::string wrapped = "[" + std::string(*text) + "]";
      ExprPtr parsed = fn("FROM_JSON", str(wrapped), fn("SCHEMA_OF_JSON", str(wrapped)));
      return fn("REGEXP_EXTRACT", fn("TO_JSON", std::move(parsed)), str("^.(.*).$"), num(1));
    }
  }
  if (a->kind() == Kind::Function && ascii_iequals(a->as<Function>().name, "to_json") && a->as<Function>().args.size() == 1)
    return fn_list("TO_JSON", std::move(c.args()[0]->as<Function>().args));
  if (a->kind() == Kind::ToJson) return fn("TO_JSON", std::move(c.args()[0]->as<UnaryFunc>().this_));
  if (a->kind() == Kind::Cast &&
      (std::holds_alternative<DataType::Json>(a->as<Cast>().to.v) || std::holds_alternative<DataType::JsonB>(a->as<Cast>().to.v)))
    return fn("TO_JSON", std::move(c.args()[0]->as<Cast>().this_));
  return fn_list("TO_JSON", c.take_all());
}

// MySQL's JSON_UNQUOTE of an extraction (its ->>) where the target has no JSON_UNQUOTE: the
// extraction, already written for the target, as its text. The arrow writers' ->> gives an
// object's JSON text as MySQL does; a JSON_EXTRACT_SCALAR call gives NULL (noted).
// MySQL's text of a JSON null is 'null', where the text extraction of these targets gives NULL:
// its JSON value's text is taken there.
Result<ExprPtr> with_null_text(Call& c, const Expression& value, ExprPtr text) {
  if (json_value_reads_again_alike(value)) return json::mysql_null_text(std::move(text), copy_node(value));
  if (auto noted = note_unkept(c.context, json::kMySqlNullText); !noted) return std::unexpected(std::move(noted.error()));
  return text;
}

// The text of one JSON value the target's extraction wrote; none for a value not read here.
Result<ExprPtr> unquoted_value(Call& c, ExprPtr& inner_node) {
  Expression& inner = *inner_node;
  if (inner.kind() == Kind::JsonExtract) {
    constexpr DialectSet kObjectTextArrows{D::PostgreSQL, D::DuckDB,      D::SQLite,      D::CockroachDB,
                                           D::Materialize, D::RisingWave, D::StarRocks};
    if (!kObjectTextArrows.contains(c.target()))
      if (auto noted = note_unkept(c.context, "the JSON text of an object or array extracted as a scalar"); !noted)
        return std::unexpected(std::move(noted.error()));
    ExprPtr value = copy_node(inner);
    inner.as<JsonExtractFunc>().arrow_syntax = kObjectTextArrows.contains(c.target());
    ExprPtr text = make_node(Kind::JsonExtractScalar, std::move(inner.as<JsonExtractFunc>()));
    if (!kObjectTextArrows.contains(c.target())) return text;
    return with_null_text(c, *value, std::move(text));
  }
  // The calls that give a string's text already; JSON_EXTRACT_PATH has its _TEXT form, a
  // Snowflake variant its text by a cast, and JSON_QUERY JSON_VALUE, which gives no object.
  if (is_function_named_any(inner, {"JSON_EXTRACT_PATH_TEXT", "GET_JSON_OBJECT", "JSONExtractString"}))
    return std::move(inner_node);
  if (is_function_named(inner, "JSON_EXTRACT_PATH")) {
    ExprPtr value = copy_node(inner);
    return with_null_text(c, *value, fn_list("JSON_EXTRACT_PATH_TEXT", std::move(inner.as<Function>().args)));
  }
  if (is_function_named(inner, "GET_PATH")) return cast_to(std::move(inner_node), DataType{DataType::Text{}});
  if (is_function_named(inner, "JSON_QUERY")) {
    if (auto noted = note_unkept(c.context, "the JSON text of an object or array extracted as a scalar"); !noted)
      return std::unexpected(std::move(noted.error()));
    return fn_list("JSON_VALUE", std::move(inner.as<Function>().args));
  }
  return ExprPtr{};
}

Result<ExprPtr> unquoted_extraction(Call& c) {
  ExprPtr& inner = c.args()[0];
  // The unquoted value of each branch: a CASE of extractions (MySQL's position of a value that
  // is no array is one).
  if (inner->kind() == Kind::Case) {
    auto& branches = inner->as<Case>();
    std::vector<ExprPtr*> values;
    for (auto& [test, value] : branches.whens) values.push_back(&value);
    if (branches.else_) values.push_back(&branches.else_);
    for (ExprPtr* value : values) {
      auto text = unquoted_value(c, *value);
      if (!text) return text;
      if (!*text) {
        if (auto noted = note_unkept(c.context, "MySQL's JSON_UNQUOTE"); !noted) return std::unexpected(std::move(noted.error()));
        *text = fn("JSON_UNQUOTE", std::move(*value));
      }
      *value = std::move(*text);
    }
    return c.take(1);
  }
  auto text = unquoted_value(c, inner);
  if (!text || *text) return text;
  if (auto noted = note_unkept(c.context, "MySQL's JSON_UNQUOTE"); !noted) return std::unexpected(std::move(noted.error()));
  return keep_call(c);
}
// T-SQL's pair unquotes already (its transform takes the pair); MySQL's family has the call.
bool unquote_from_mysql(const Call& c) {
  constexpr DialectSet kHasUnquote{D::MySQL, D::TiDB, D::SingleStore, D::Doris, D::StarRocks, D::TSQL, D::Fabric};
  return c.n() == 1 && kMySqlFamily.contains(c.source()) && !kHasUnquote.contains(c.target());
}

// Snowflake's second argument is a path of its own syntax, not a key.
bool key_list(const Call& c) { return c.n() >= 2 && c.source() != D::Snowflake; }

// PostgreSQL's JSON_OBJECT of arrays of keys and values (its pairs are another node).
bool postgres_object_of_arrays(const Call& c) { return c.source() == D::PostgreSQL; }

// The JSON type and length calls of PostgreSQL, DuckDB, MySQL and SQLite, in the source's names
// and counts: of a value, or of the value at a path (DuckDB's and SQLite's second argument,
// MySQL's of JSON_LENGTH).
template <D... Sources>
bool of_value(const Call& c) {
  return c.n() == 1 && ((c.source() == Sources) || ...) && json::json_kinds_move(c.source(), c.target());
}
template <D... Sources>
bool at_path(const Call& c) {
  return c.n() == 2 && ((c.source() == Sources) || ...) && json::json_kinds_move(c.source(), c.target());
}
Result<ExprPtr> value_at_path(Call& c) { return json::json_value_at(c.take(1), c.take(2), c.context); }
Result<ExprPtr> type_of_value(Call& c) { return json::json_type_named_as_source(c.take(1), c.context); }
Result<ExprPtr> type_at_path(Call& c) {
  auto value = value_at_path(c);
  return value ? json::json_type_named_as_source(std::move(*value), c.context) : value;
}
Result<ExprPtr> length_of_value(Call& c) { return json::json_length_as_source(c.take(1), c.context); }
Result<ExprPtr> length_at_path(Call& c) {
  auto value = value_at_path(c);
  return value ? json::json_length_as_source(std::move(*value), c.context) : value;
}

// Redshift's and Snowflake's IS_ARRAY of a JSON value: the target's test of its JSON type,
// PostgreSQL's of a json value (its JSON_TYPEOF takes no jsonb).
bool json_array_test(const Call& c) {
  return c.n() == 1 && (c.source() == D::Redshift || c.source() == D::Snowflake) && c.target() != D::DuckDB &&
         json::json_type_names_known(c.target());
}
Result<ExprPtr> is_array_of_json(Call& c) {
  ExprPtr value = c.take(1);
  const bool json = value->kind() == Kind::ParseJson ||
                    (is_cast_like(*value) && std::holds_alternative<DataType::Json>(value->as<Cast>().to.v));
  if (c.target() == D::PostgreSQL && !json) value = cast_to(std::move(value), DataType{DataType::Json{}});
  return json::json_is_array(std::move(value), c.target());
}

constexpr CallRule kRules[] = {
    others("IS_ARRAY", json_array_test, is_array_of_json),
    others("JSON_TYPEOF", of_value<D::PostgreSQL>, type_of_value),
    others("JSONB_TYPEOF", of_value<D::PostgreSQL>, type_of_value),
    others("JSON_TYPE", at_path<D::DuckDB, D::SQLite>, type_at_path),
    others("JSONB_ARRAY_LENGTH", of_value<D::PostgreSQL>, length_of_value),
    others("JSON_ARRAY_LENGTH", at_path<D::DuckDB, D::SQLite>, length_at_path),
    others("JSON_LENGTH", of_value<D::MySQL>, length_of_value),
    others("JSON_LENGTH", at_path<D::MySQL>, length_at_path),
    kept("JSON_OBJECT", {D::PostgreSQL}, postgres_object_of_arrays),
    kept_noted_others("JSON_OBJECT", postgres_object_of_arrays,
                      "PostgreSQL's JSON_OBJECT of arrays of keys and values"),
    others("JSON_EXTRACT_PATH", key_list, extract_by_keys),
    others("JSON_EXTRACT_PATH_TEXT", key_list, extract_by_keys),
    others("JSON_EXTRACT_PATH_TEXT", snowflake_path, extract_by_snowflake_path),
    others("GET_PATH", snowflake_get_path, extract_by_get_path),
    others("GET_JSON_OBJECT", hive_get_json_object, extract_by_hive_path),
    others("JSON_EXTRACT_JSON", singlestore_keys, singlestore_extract),
    others("JSON_UNQUOTE", unquote_from_mysql, unquoted_extraction),
    kept_noted_others("JSON_EXTRACT_JSON", singlestore_keys_of_values, "SingleStore's JSON_EXTRACT_JSON of keys that are no literals"),
    others("BSON_EXTRACT_BSON", singlestore_keys, singlestore_extract),
    rename("JSON_FORMAT", {D::BigQuery}, n_is<1>, "TO_JSON_STRING"),
    row("JSON_FORMAT", {D::DuckDB}, n_is<1>, json_text_for_duckdb),
    row("JSON_FORMAT", {D::Spark, D::Databricks}, n_is<1>, json_text_for_spark),
};

}  // namespace

std::optional<std::string> json_path_of_keys(const Call& c, std::string (*step)(std::string_view key)) {
  std::string path = "$";
  for (std::size_t i = 2; i <= c.n(); ++i) {
    auto key = plain_string_text(c.arg(i));
    if (!key || key->empty() || key->find_first_of("\"\\") != std::string_view::npos) return std::nullopt;
    path += step(*key);
  }
  return path;
}

std::span<const CallRule> json_call_rules() { return kRules; }

}  // namespace trelvane::normalization::functions
