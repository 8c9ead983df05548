#include "normalization/json/json_navigation.h"

#include <algorithm>
#include <optional>
#include <string>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "dialects/transform_notes.h"

namespace trelvane::normalization::json {

using ast::Expression;
using ast::ExprPtr;
using ast::Kind;
using D = DialectType;

namespace {

bool is_parsed_document(const Expression& e) {
  if (e.kind() == Kind::ParseJson || is_function_named_any(e, {"JSON_PARSE", "PARSE_JSON"})) return true;
  return e.kind() == Kind::Cast && std::holds_alternative<ast::DataType::Json>(e.as<ast::Cast>().to.v);
}

// The extraction of a path this wrote: the sources navigating JSON by paths have no arrow of their own.
bool is_navigation_path(const Expression& e) {
  if (e.kind() != Kind::JsonExtract) return false;
  const auto& j = e.as<ast::JsonExtractFunc>();
  const auto path = j.path ? plain_string_literal_text(*j.path) : std::nullopt;
  return j.arrow_syntax && !j.hash_arrow_syntax && path && path->starts_with("$");
}

bool is_plain_key(std::string_view key) {
  const auto word = [](char c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
  return !key.empty() && !(key.front() >= '0' && key.front() <= '9') && std::ranges::all_of(key, word);
}

// One step of a path: a key or a position.
struct Step {
  std::string text;
  bool position = false;
};

// Redshift matches a field's name by its case settings (folded to lower case by default, or as
// written): only a name in lower case is matched alike by both.
std::optional<Step> key_step(std::string_view key, D source) {
  if (!is_plain_key(key)) return std::nullopt;
  if (source == D::Redshift && std::ranges::any_of(key, [](char c) { return c >= 'A' && c <= 'Z'; })) {
    dialects::note_unsupported("Redshift's navigation to a field whose name has capitals, matched by Redshift's case settings");
    return std::nullopt;
  }
  return Step{std::string(key)};
}

std::optional<Step> index_step(const Expression& index, D source) {
  if (const auto key = plain_string_literal_text(index)) return key_step(*key, source);
  const auto digits = number_literal_text(index);
  if (!digits || digits->empty() || !std::ranges::all_of(*digits, [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return Step{std::string(*digits), true};
}

std::string extended(std::string_view path, const Step& step) {
  return std::string(path) + (step.position ? "[" + step.text + "]" : "." + step.text);
}

// Redshift reads an arrow's text as a key and its number as a position, as PostgreSQL does: a
// step is one arrow.
ExprPtr key_arrow(ExprPtr doc, const Step& step) {
  ast::JsonExtractFunc j;
  j.this_ = std::move(doc);
  j.path = step.position ? make_number_text(step.text) : make_string_literal(step.text);
  j.arrow_syntax = true;
  return ast::make_node(Kind::JsonExtract, std::move(j));
}

ExprPtr& navigated(Expression& node) {
  return node.kind() == Kind::Dot ? node.as<ast::DotAccess>().this_ : node.as<ast::Subscript>().this_;
}

// BigQuery's STRING of a JSON value is the text of its string, as JSON_VALUE gives it.
ExprPtr bigquery_json_string(ExprPtr node) {
  auto& args = node->as<ast::Function>().args;
  if (args.size() != 1 || !args[0] || !(is_parsed_document(*args[0]) || is_navigation_path(*args[0]) ||
                                       args[0]->kind() == Kind::JsonQuery || is_function_named_any(*args[0], {"JSON_QUERY"})))
    return node;
  ast::JsonExtractFunc value;
  value.this_ = std::move(args[0]);
  value.path = make_string_literal("$");
  return ast::make_node(Kind::JsonValue, std::move(value));
}

}  // namespace

bool navigates_json(D source) { return source == D::BigQuery || source == D::Redshift || source == D::Snowflake; }

ExprPtr json_navigation_as_path(ExprPtr node, D source) {
  if (source == D::BigQuery && is_function_named_any(*node, {"STRING"})) return bigquery_json_string(std::move(node));
  if (node->kind() != Kind::Dot && node->kind() != Kind::Subscript) return node;
  ExprPtr& base = navigated(*node);
  const bool keys = source == D::Redshift;
  if (!base || (!is_parsed_document(*base) && !(keys ? base->kind() == Kind::JsonExtract : is_navigation_path(*base))))
    return node;
  const std::optional<Step> step =
      node->kind() == Kind::Dot ? key_step(node->as<ast::DotAccess>().field.name, source)
      : node->as<ast::Subscript>().index ? index_step(*node->as<ast::Subscript>().index, source) : std::nullopt;
  if (!step) return node;
  if (keys) return key_arrow(std::move(base), *step);
  if (is_navigation_path(*base)) {
    auto& j = base->as<ast::JsonExtractFunc>();
    j.path = make_string_literal(extended(*plain_string_literal_text(*j.path), *step));
    return std::move(base);
  }
  ast::JsonExtractFunc j;
  j.this_ = std::move(base);
  j.path = make_string_literal(extended("$", *step));
  j.arrow_syntax = true;
  return ast::make_node(Kind::JsonExtract, std::move(j));
}

}  // namespace trelvane::normalization::json
