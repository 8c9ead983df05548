// JSON constructors whose RETURNING clause the target lacks, and casts from JSON text to a
// typed value through FROM_JSON with a schema text.
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "normalization/functions/builders.h"
#include "normalization/json/json_rules.h"
#include "traversal/transform.h"

namespace trelvane::normalization::json {

using namespace ast;

namespace {

// Serves two decisions: which RETURNING types become a cast, and which types a schema text calls
// STRING. A type added here changes both.
bool is_character_type(const DataType& t) {
  return std::holds_alternative<DataType::Char>(t.v) || std::holds_alternative<DataType::VarChar>(t.v) ||
         std::holds_alternative<DataType::String>(t.v) || std::holds_alternative<DataType::Text>(t.v) ||
         std::holds_alternative<DataType::TextWithLength>(t.v);
}

// Points into the node so the caller can clear the clause in place. Null means a kind without such
// a slot; a constructor with no clause gives a non-null pointer to an empty slot, so callers test
// both.
ExprPtr* output_type_slot(Expression& node) {
  switch (node.kind()) {
    case Kind::JSONObject: return &node.as<JSONObject>().return_type;
    case Kind::JSONObjectAgg: return &node.as<JSONObjectAgg>().return_type;
    case Kind::JSONArray: return &node.as<JSONArray>().return_type;
    case Kind::JSONArrayAgg: return &node.as<JSONArrayAgg>().return_type;
    default: return nullptr;
  }
}

// The constructor without its RETURNING clause; a character type becomes a CAST around it.
Result<ExprPtr> without_output_type(ExprPtr node) {
  std::optional<DataType> type;
  if (node->kind() == Kind::JsonObject) {
    auto& o = node->as<JsonObjectFunc>();
    if (!o.returning_type) return node;
    // Copied before the reset below, which destroys the held type.
    type = *o.returning_type;
    o.returning_type.reset();
  } else if (ExprPtr* slot = output_type_slot(*node); slot && *slot) {
    // A return type held as some other node leaves `type` empty: the clause is still dropped, with
    // no cast.
    if ((*slot)->kind() == Kind::DataType) type = (*slot)->as<DataType>();
    *slot = nullptr;
  } else {
    return node;
  }
  // The type moves whole, so RETURNING VARCHAR(100) becomes a cast to VARCHAR(100), length
  // included.
  if (type && is_character_type(*type)) return make_cast(std::move(node), std::move(*type));
  return node;
}

// Recurses through element, field, key and value types; one that has no name here makes the whole
// result none, never a partial schema. A struct of a INT and b an array of DECIMAL(10, 2) gives
// "STRUCT<a: INT, b: ARRAY<DECIMAL(10, 2)>>".
std::optional<std::string> schema_text(const DataType& t) {
  using T = DataType;
  const auto& v = t.v;
  if (std::holds_alternative<T::Boolean>(v)) return "BOOLEAN";
  if (std::holds_alternative<T::TinyInt>(v)) return "TINYINT";
  if (std::holds_alternative<T::SmallInt>(v)) return "SMALLINT";
  if (std::holds_alternative<T::Int>(v)) return "INT";
  if (std::holds_alternative<T::BigInt>(v)) return "BIGINT";
  if (std::holds_alternative<T::Float>(v)) return "FLOAT";
  if (std::holds_alternative<T::Double>(v)) return "DOUBLE";
  // Scale is read after precision, so a scale without a precision is left out.
  if (const auto* d = std::get_if<T::Decimal>(&v)) {
    if (!d->precision) return "DECIMAL";
    if (!d->scale) return "DECIMAL(" + std::to_string(*d->precision) + ")";
    return "DECIMAL(" + std::to_string(*d->precision) + ", " + std::to_string(*d->scale) + ")";
  }
  // Lengths are lost here: VARCHAR(10) is plain STRING. A JSON value inside a struct or array is
  // kept as its text.
  if (is_character_type(t) || std::holds_alternative<T::Json>(v) || std::holds_alternative<T::JsonB>(v)) return "STRING";
  if (std::holds_alternative<T::Binary>(v) || std::holds_alternative<T::VarBinary>(v) || std::holds_alternative<T::Blob>(v))
    return "BINARY";
  if (std::holds_alternative<T::Date>(v)) return "DATE";
  if (std::holds_alternative<T::Timestamp>(v)) return "TIMESTAMP";
  if (const auto* a = std::get_if<T::Array>(&v)) {
    auto element = schema_text(*a->element_type);
    return element ? std::optional("ARRAY<" + *element + ">") : std::nullopt;
  }
  if (const auto* s = std::get_if<T::Struct>(&v)) {
    std::string text = "STRUCT<";
    for (std::size_t i = 0; i < s->fields.size(); ++i) {
      auto field = schema_text(s->fields[i].data_type);
      if (!field) return std::nullopt;
      // The separator goes before each field but the first; a struct with no fields gives
      // "STRUCT<>".
      text += (i ? ", " : "") + s->fields[i].name + ": " + *field;
    }
    return text + ">";
  }
  if (const auto* m = std::get_if<T::Map>(&v)) {
    auto key = schema_text(*m->key_type);
    auto value = schema_text(*m->value_type);
    return key && value ? std::optional("MAP<" + *key + ", " + *value + ">") : std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

Rewrite normalize_json_constructor(ExprPtr node, const Ctx&) {
  // Bottom-up: nested constructors lose their clause before the outer one.
  return traversal::transform_tree(std::move(node), [](ExprPtr n) { return without_output_type(std::move(n)); });
}

// A type the schema text cannot name keeps its cast.
Rewrite cast_from_json_to_from_json(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::Cast) return node;
  auto& c = node->as<Cast>();
  // Computed before anything is moved out of the cast, so the early return below hands back an
  // intact node.
  auto schema = schema_text(c.to);
  if (!schema) return node;
  ExprPtr json = std::move(c.this_);
  // FROM_JSON reads text, so a parse around it is taken off: CAST(PARSE_JSON(s) AS STRUCT<a INT>)
  // becomes FROM_JSON(s, 'STRUCT<a: INT>').
  if (json->kind() == Kind::ParseJson && json->as<UnaryFunc>().this_) json = std::move(json->as<UnaryFunc>().this_);
  return functions::fn("FROM_JSON", std::move(json), make_string_literal(std::move(*schema)));
}

}  // namespace trelvane::normalization::json
