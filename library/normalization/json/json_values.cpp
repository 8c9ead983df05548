// JSON values built, parsed and cast: the constructor and parsing functions each target has.
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "normalization/functions/builders.h"
#include "normalization/json/json_rules.h"

namespace trelvane::normalization::json {

using namespace ast;
using D = DialectType;
using functions::custom_type;
using functions::fn;
using functions::fn_list;

namespace {

// Both callers come here with a value that needs no DISTINCT or FILTER; `keys` is empty when the
// source gave no ORDER BY.
ExprPtr json_array_agg(ExprPtr value, std::optional<std::vector<Ordered>> keys) {
  JsonArrayAggFunc a;
  a.this_ = std::move(value);
  a.order_by = std::move(keys);
  // Written out because T-SQL's JSON_ARRAYAGG leaves NULLs out by default, while PostgreSQL's
  // json_agg keeps them as JSON null.
  a.null_handling = JsonNullHandling::NullOnNull;
  return make_node(Kind::JsonArrayAgg, std::move(a));
}

}  // namespace

Rewrite object_args_to_json_object(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::Function) return node;
  auto& args = node->as<Function>().args;
  // An odd count cannot be paired, so the call is returned whole, before any argument has been
  // moved out. No arguments at all pass the test and give an empty object.
  if (args.size() % 2 != 0) return node;
  JsonObjectFunc o;
  // Arguments pair up by position: ('a', 1, 'b', 2) becomes the pairs 'a': 1 and 'b': 2.
  for (std::size_t i = 0; i + 1 < args.size(); i += 2) o.pairs.emplace_back(std::move(args[i]), std::move(args[i + 1]));
  return make_node(Kind::JsonObject, std::move(o));
}

Rewrite json_agg_to_json_array_agg(ExprPtr node, const Ctx&) {
  if (node->kind() == Kind::Function) {
    auto& f = node->as<Function>();
    // The node built by json_array_agg has no place here for DISTINCT or further arguments, so
    // such a call is only renamed and keeps everything else.
    if (f.args.size() == 1 && !f.distinct) return json_array_agg(std::move(f.args.front()), std::nullopt);
    f.name = "JSON_ARRAYAGG";
    return node;
  }
  if (node->kind() != Kind::AggregateFunction) return node;
  auto& f = node->as<AggregateFunction>();
  // As above: a modifier that json_array_agg would lose keeps the aggregate in its own node, with
  // its name alone changed.
  if (f.args.size() != 1 || f.distinct || f.filter || f.limit || f.ignore_nulls) {
    f.name = "JSON_ARRAYAGG";
    return node;
  }
  std::optional<std::vector<Ordered>> keys;
  // An explicit NULLS FIRST or LAST is kept. A key without one takes the source's default:
  // ascending gets false (last), descending gets true (first).
  if (!f.order_by.empty()) {
    // PostgreSQL sorts NULLs last ascending; T-SQL sorts them first.
    for (Ordered& key : f.order_by)
      if (!key.nulls_first) key.nulls_first = key.desc;
    keys = std::move(f.order_by);
  }
  return json_array_agg(std::move(f.args.front()), std::move(keys));
}

Rewrite cast_to_json_as_parse(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::Cast) return node;
  // Only the operand goes into the call; the target type is implied by the function.
  return fn(context.target == D::Snowflake ? "PARSE_JSON" : "JSON_PARSE", std::move(node->as<Cast>().this_));
}

Rewrite cast_to_json_as_variant(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::Cast) return node;
  auto& c = node->as<Cast>();
  // A fresh cast takes just the operand and the trailing comments, so the other fields start from
  // their defaults and nothing of the JSON type remains.
  Cast variant;
  variant.this_ = std::move(c.this_);
  variant.trailing_comments = std::move(c.trailing_comments);
  variant.to = custom_type("VARIANT");
  return make_node(Kind::Cast, std::move(variant));
}

Rewrite try_cast_to_json_as_try_parse(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::TryCast) return node;
  // TRY turns a parse error into NULL, as TRY_CAST does. A TryCast node holds the same Cast record
  // as a plain cast, hence as<Cast>().
  return fn("TRY", fn("JSON_PARSE", std::move(node->as<Cast>().this_)));
}

Rewrite json_function_to_json_parse(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::Function) return node;
  return fn_list("JSON_PARSE", std::move(node->as<Function>().args));
}

Rewrite json_valid_to_is_json(ExprPtr node, const Ctx&) {
  // The empty check protects front() below; only the first argument becomes the operand of IS
  // JSON.
  if (node->kind() != Kind::Function || node->as<Function>().args.empty()) return node;
  IsJson test;
  test.this_ = std::move(node->as<Function>().args.front());
  return make_node(Kind::IsJson, std::move(test));
}

Rewrite cast_to_json_as_to_json(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::Cast) return node;
  return fn("TO_JSON", std::move(node->as<Cast>().this_));
}

Rewrite to_json_for_target(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::ToJson) return node;
  // The operand leaves the node here, so each path below has to return a newly built node.
  ExprPtr value = std::move(node->as<UnaryFunc>().this_);
  if (context.target == D::Trino || context.target == D::Presto)
    return fn("JSON_FORMAT", make_cast(std::move(value), custom_type("JSON")));
  if (context.target == D::BigQuery) return fn("TO_JSON_STRING", std::move(value));
  UnaryFunc to_json;
  to_json.this_ = std::move(value);
  ExprPtr plain = make_node(Kind::ToJson, std::move(to_json));
  // DuckDB's to_json gives a JSON value, so the cast makes it text.
  if (context.target == D::DuckDB) return make_cast(std::move(plain), DataType{DataType::Text{}});
  return plain;
}

Rewrite json_object_agg_to_group_object(ExprPtr node, const Ctx&) {
  if (node->kind() == Kind::Function) return fn_list("JSON_GROUP_OBJECT", std::move(node->as<Function>().args));
  // The aggregate keeps its DISTINCT, FILTER and ORDER BY, which DuckDB reads in any aggregate.
  if (node->kind() == Kind::AggregateFunction) node->as<AggregateFunction>().name = "JSON_GROUP_OBJECT";
  return node;
}

Rewrite jsonb_exists_to_json_exists(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::Function) return node;
  auto& args = node->as<Function>().args;
  // The key becomes part of the path's text, so it must be a literal: 'a' gives '$.a'. A computed
  // key leaves the call as it was.
  auto key = args.size() == 2 ? functions::plain_string_text(args[1].get()) : std::nullopt;
  if (!key) return node;
  return fn("JSON_EXISTS", std::move(args[0]), make_string_literal("$." + std::string(*key)));
}

Rewrite json_keys_for_target(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::JsonKeys) return node;
  if (context.target == D::Snowflake) return fn("OBJECT_KEYS", std::move(node->as<UnaryFunc>().this_));
  if (context.target == D::Spark || context.target == D::Databricks)
    return fn("JSON_OBJECT_KEYS", std::move(node->as<UnaryFunc>().this_));
  // For other targets the JsonKeys node stays.
  return node;
}

}  // namespace trelvane::normalization::json
