// Small hand-made trees for the traversal tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ast/ast_records.h"

namespace trelvane::traversal::testing {

using ast::ExprPtr;
using ast::Kind;

inline ast::Identifier ident(std::string name) { return ast::Identifier{std::move(name), false, {}, {}}; }

inline ExprPtr column(std::string name, std::string table = "") {
  ast::Column c;
  c.name = ident(std::move(name));
  // An empty table name means an unqualified column: the optional stays unset and does not hold an
  // empty identifier.
  if (!table.empty()) c.table = ident(std::move(table));
  return ast::make_node(Kind::Column, std::move(c));
}

inline ExprPtr number(std::string text) {
  // The number is kept as its source text and is not parsed.
  return ast::make_node(Kind::Literal, ast::Literal{ast::Literal::Number{std::move(text)}});
}

// The caller must pass a kind whose payload is BinaryOp, since the kind and the payload are handed
// over separately. The same holds for unary and UnaryFunc.
inline ExprPtr binary(Kind kind, ExprPtr left, ExprPtr right) {
  ast::BinaryOp op;
  op.left = std::move(left);
  op.right = std::move(right);
  return ast::make_node(kind, std::move(op));
}

inline ExprPtr unary(Kind kind, ExprPtr operand) {
  ast::UnaryFunc f;
  f.this_ = std::move(operand);
  return ast::make_node(kind, std::move(f));
}

inline ExprPtr paren(ExprPtr inner) {
  ast::Paren p;
  p.this_ = std::move(inner);
  return ast::make_node(Kind::Paren, std::move(p));
}

inline ExprPtr function(std::string name, std::vector<ExprPtr> args) {
  ast::Function f;
  f.name = std::move(name);
  f.args = std::move(args);
  return ast::make_node(Kind::Function, std::move(f));
}

// Returns the bare record for places that hold a TableRef directly; table wraps the same record in
// a node.
inline ast::TableRef table_ref(std::string name, std::string alias = "") {
  ast::TableRef t;
  t.name = ident(std::move(name));
  if (!alias.empty()) t.alias = ident(std::move(alias));
  return t;
}

inline ExprPtr table(std::string name, std::string alias = "") {
  return ast::make_node(Kind::Table, table_ref(std::move(name), std::move(alias)));
}

inline ast::Ordered ordered(ExprPtr e) {
  ast::Ordered o;
  o.this_ = std::move(e);
  return o;
}

inline ast::Select select(std::vector<ExprPtr> projection, ExprPtr from = nullptr) {
  ast::Select s;
  s.expressions = std::move(projection);
  // A null from leaves the clause unset, which differs from a clause with an empty list. Otherwise
  // the clause gets exactly one entry.
  if (from) {
    s.from.emplace();
    s.from->expressions.push_back(std::move(from));
  }
  return s;
}

// Wrapping is a separate step so that a test can still set other fields on the Select before it
// becomes a node.
inline ExprPtr node(ast::Select s) { return ast::make_node(Kind::Select, std::move(s)); }

inline ExprPtr subquery(ExprPtr query, std::string alias = "") {
  ast::Subquery s;
  s.this_ = std::move(query);
  if (!alias.empty()) s.alias = ident(std::move(alias));
  return ast::make_node(Kind::Subquery, std::move(s));
}

// The kind key, and the name of a column or function, of each node, in order.
inline std::string describe(const ast::Expression& e) {
  // A column a gives "column a"; its table qualifier is left out, so columns of the same name in
  // different tables read alike.
  std::string text(e.kind_key());
  if (e.kind() == Kind::Column) text += " " + e.as<ast::Column>().name.name;
  if (e.kind() == Kind::Function) text += " " + e.as<ast::Function>().name;
  // Only number literals can be described: std::get throws std::bad_variant_access when the
  // literal holds another variant.
  if (e.kind() == Kind::Literal) text += " " + std::get<ast::Literal::Number>(e.as<ast::Literal>().v).value;
  return text;
}

}  // namespace trelvane::traversal::testing
