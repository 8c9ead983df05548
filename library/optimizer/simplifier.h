// The rule lists of one simplifier iteration, shared by the boolean rules and the value rules.
#pragma once

#include <string>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::optimizer {

class Simplifier {
 public:
  explicit Simplifier(DialectType dialect) : dialect_(dialect) {}

  ast::ExprPtr run(ast::ExprPtr node);

 private:
  ast::ExprPtr dispatch(ast::ExprPtr node);
  ast::ExprPtr simplify_connective(ast::Kind kind, ast::ExprPtr node);
  ast::ExprPtr simplify_not(ast::UnaryOp& op);
  ast::ExprPtr simplify_neg(ast::UnaryOp& op);
  ast::ExprPtr simplify_paren(ast::ExprPtr node);
  // The operands at `rest` (the others are the connective's neutral constant) as one chain.
  ast::ExprPtr build_chain(ast::Kind kind, std::vector<ast::ExprPtr> operands, const std::vector<std::size_t>& rest);
  // An operand that becomes the value of AND or OR, or the operand itself where its value
  // might be no boolean (a number in MySQL).
  bool yields_boolean(const ast::Expression& node) const;
  // An operand that x + 0, x * 1, x / 1 and - -x may stand for: the arithmetic would turn a
  // text into a number ('1' + 0 is 1), and where types are loose so would a column.
  bool stays_number(const ast::Expression& operand) const;

  ast::ExprPtr simplify_arithmetic(ast::Kind kind, ast::BinaryOp& op);
  ast::ExprPtr simplify_comparison(ast::Kind kind, ast::BinaryOp& op);
  ast::ExprPtr solve_equation(ast::ExprPtr& left, const std::string& target);
  ast::ExprPtr simplify_concat(ast::BinaryOp& op);
  ast::ExprPtr simplify_concat_ws(ast::ConcatWs& call);
  ast::ExprPtr simplify_case(ast::Case& node);

  DialectType dialect_;
};

// Terms the rules share.
bool is_true(const ast::Expression& node);
bool is_false(const ast::Expression& node);
bool is_null(const ast::Expression& node);
// The text of a number literal, or null.
const std::string* number_text(const ast::Expression& node);
// The text of a string literal, or null.
const std::string* string_text(const ast::Expression& node);
// A number literal whose value is zero (one), whatever its spelling.
bool is_number_with_value(const ast::Expression& node, double value);

}  // namespace trelvane::optimizer
