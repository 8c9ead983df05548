// Small builders for hand-made trees in tests.
#pragma once

#include <string>
#include <utility>

#include "ast/ast_records.h"

namespace trelvane::ast::testing {

inline Identifier ident(std::string name, bool quoted = false) { return Identifier{std::move(name), quoted, {}, {}}; }

inline ExprPtr column(std::string name) {
  Column c;
  c.name = ident(std::move(name));
  return make_node(Kind::Column, std::move(c));
}

// The number stays text and never passes through a double, so 1.50 enters the tree with its digits
// as written.
inline ExprPtr number(std::string text) { return make_node(Kind::Literal, Literal{Literal::Number{std::move(text)}}); }

// The kind is passed on unchecked, so it must be one whose node holds a BinaryOp.
inline ExprPtr binary(Kind kind, ExprPtr left, ExprPtr right) {
  BinaryOp op;
  op.left = std::move(left);
  op.right = std::move(right);
  return make_node(kind, std::move(op));
}

}  // namespace trelvane::ast::testing
