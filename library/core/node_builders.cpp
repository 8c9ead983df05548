/*
 * Builds small syntax tree fragments from plain strings and child nodes that already exist. Texts
 * and children are taken by value and moved into a fresh payload record, which make_node pairs
 * with its kind. The larger builders rest on the smaller ones: names go through make_identifier
 * and named calls through new_function_call, so a default changed there reaches the nodes built on
 * top.
 */
#include "core/node_builders.h"

namespace trelvane {

using namespace ast;

Identifier make_identifier(std::string name) {
  Identifier id;
  id.name = std::move(name);
  return id;
}

Identifier make_quoted_identifier(std::string name) {
  Identifier id = make_identifier(std::move(name));
  id.quoted = true;
  return id;
}

ExprPtr month_identifier_expr() { return make_node(Kind::Identifier, make_identifier("month")); }

ExprPtr make_column(std::string name) {
  Column column;
  column.name = make_identifier(std::move(name));
  return make_node(Kind::Column, std::move(column));
}

ExprPtr make_qualified_column(std::string table, std::string column_name) {
  Column column;
  column.name = make_identifier(std::move(column_name));
  column.table = make_identifier(std::move(table));
  return make_node(Kind::Column, std::move(column));
}

ExprPtr make_alias(ExprPtr expression, std::string alias_name) {
  Alias alias;
  alias.this_ = std::move(expression);
  alias.alias = make_identifier(std::move(alias_name));
  return make_node(Kind::Alias, std::move(alias));
}

ExprPtr make_string_literal(std::string text) {
  return make_node(Kind::Literal, Literal{Literal::String{std::move(text)}});
}

ExprPtr make_number_literal(std::int64_t value) {
  return make_node(Kind::Literal, Literal{Literal::Number{std::to_string(value)}});
}

Function new_function_call(std::string name, std::vector<ExprPtr> args) {
  Function f;
  f.name = std::move(name);
  f.args = std::move(args);
  return f;
}

ExprPtr make_function_expr(std::string name, std::vector<ExprPtr> args) {
  return make_node(Kind::Function, new_function_call(std::move(name), std::move(args)));
}

ExprPtr make_get_json_object(ExprPtr doc, ExprPtr path) {
  // GET_JSON_OBJECT(PARSE_JSON(x), p) becomes GET_JSON_OBJECT(x, p). One layer is taken off, and a
  // ParseJson without an operand stays as it is. The document must not be null, because its kind
  // is read here.
  if (doc->kind() == Kind::ParseJson && doc->as<UnaryFunc>().this_) doc = std::move(doc->as<UnaryFunc>().this_);
  std::vector<ExprPtr> args;
  args.push_back(std::move(doc));
  args.push_back(std::move(path));
  return make_function_expr("GET_JSON_OBJECT", std::move(args));
}

ExprPtr make_in(ExprPtr expression, std::vector<ExprPtr> list) {
  In in;
  in.this_ = std::move(expression);
  in.expressions = std::move(list);
  return make_node(Kind::In, std::move(in));
}

ExprPtr make_not_in(ExprPtr expression, std::vector<ExprPtr> list) {
  ExprPtr node = make_in(std::move(expression), std::move(list));
  // Negation is a flag on the In node, not a Not node around it, so code that matches Kind::In
  // must read not_ as well.
  node->as<In>().not_ = true;
  return node;
}

ExprPtr make_concat_ws(ExprPtr separator, std::vector<ExprPtr> expressions) {
  ConcatWs c;
  c.separator = std::move(separator);
  c.expressions = std::move(expressions);
  return make_node(Kind::ConcatWs, std::move(c));
}

ExprPtr make_window_function(const Over& over, ExprPtr expression) {
  WindowFunction w;
  w.this_ = std::move(expression);
  w.over = over;
  return make_node(Kind::WindowFunction, std::move(w));
}

ExprPtr interval_or_one_day(ExprPtr expression) {
  // A given step passes through untouched, whatever its kind; the default is built for null alone.
  if (expression) return expression;
  Interval interval;
  interval.this_ = make_string_literal("1");
  interval.unit = IntervalUnitSpec{IntervalUnitSpec::Simple{IntervalUnit::Day, false}};
  return make_node(Kind::Interval, std::move(interval));
}

ExprPtr limit_node_or_value(Limit limit) {
  // The bare value has no room for PERCENT or comments, so either one keeps the whole Limit
  // record. LIMIT 10 comes back as the literal 10, LIMIT 10 PERCENT as a Limit node.
  if (limit.percent || !limit.comments.empty()) return make_node(Kind::Limit, std::move(limit));
  return std::move(limit.this_);
}

CreateSchema make_create_schema(std::string name) {
  CreateSchema schema;
  schema.name.push_back(make_identifier(std::move(name)));
  return schema;
}

}  // namespace trelvane
