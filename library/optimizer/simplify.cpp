#include "optimizer/simplify.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "core/compound_builders.h"
#include "core/stack_growth.h"
#include "optimizer/exact_number.h"
#include "optimizer/simplifier.h"
#include "optimizer/structural_key.h"

namespace trelvane::optimizer {

using namespace ast;

namespace {

constexpr int kMaxIterations = 100;

bool is_comparison(Kind kind) {
  switch (kind) {
    case Kind::Eq: case Kind::Neq: case Kind::Lt: case Kind::Lte: case Kind::Gt: case Kind::Gte: return true;
    default: return false;
  }
}

Kind complement_of(Kind comparison) {
  switch (comparison) {
    case Kind::Eq: return Kind::Neq;
    case Kind::Neq: return Kind::Eq;
    case Kind::Lt: return Kind::Gte;
    case Kind::Lte: return Kind::Gt;
    case Kind::Gt: return Kind::Lte;
    default: return Kind::Lt;  // Gte
  }
}

// Dialects whose AND, OR and NOT take numbers and give 0 or 1: there an operand handed on as
// the connective's value could be a number where the connective gave a boolean.
bool numbers_are_truth_values(DialectType dialect) {
  switch (dialect) {
    case DialectType::MySQL: case DialectType::SQLite: case DialectType::SingleStore: case DialectType::TiDB:
    case DialectType::Doris: case DialectType::StarRocks: case DialectType::ClickHouse: return true;
    default: return false;
  }
}

bool is_predicate_kind(Kind kind) {
  switch (kind) {
    case Kind::And: case Kind::Or: case Kind::Not: case Kind::Eq: case Kind::Neq: case Kind::Lt: case Kind::Lte:
    case Kind::Gt: case Kind::Gte: case Kind::Like: case Kind::ILike: case Kind::In: case Kind::Between:
    case Kind::IsNull: case Kind::Is: case Kind::IsTrue: case Kind::IsFalse: case Kind::Exists: case Kind::Boolean:
    case Kind::Null: return true;
    default: return false;
  }
}

// The operands of a chain of `kind`, left to right, the chain's own nodes consumed.
std::vector<ExprPtr> take_chain_operands(Kind kind, ExprPtr node) {
  std::vector<ExprPtr> operands, pending;
  pending.push_back(std::move(node));
  while (!pending.empty()) {
    ExprPtr next = std::move(pending.back());
    pending.pop_back();
    if (next->kind() != kind) {
      operands.push_back(std::move(next));
      continue;
    }
    auto& op = next->as<BinaryOp>();
    pending.push_back(std::move(op.right));
    pending.push_back(std::move(op.left));
  }
  return operands;
}

void chain_operands(Kind kind, const Expression& node, std::vector<const Expression*>& out) {
  std::vector<const Expression*> pending{&node};
  while (!pending.empty()) {
    const Expression* next = pending.back();
    pending.pop_back();
    if (next->kind() != kind) {
      out.push_back(next);
      continue;
    }
    const auto& op = next->as<BinaryOp>();
    pending.push_back(op.right.get());
    pending.push_back(op.left.get());
  }
}

std::string quoted_key(const Identifier& name) {
  std::string text(std::string_view(name.name));
  return name.quoted ? "\"" + text + "\"" : text;
}

// Operators whose key is a template over the keys of their two operands.
const char* binary_key_template(Kind kind) {
  switch (kind) {
    case Kind::And: return "(% AND %)";
    case Kind::Or: return "(% OR %)";
    case Kind::Add: return "% + %";
    case Kind::Sub: return "% - %";
    case Kind::Mul: return "% * %";
    case Kind::Div: return "% / %";
    case Kind::Eq: return "% = %";
    case Kind::Neq: return "% <> %";
    case Kind::Lt: return "% < %";
    case Kind::Lte: return "% <= %";
    case Kind::Gt: return "% > %";
    case Kind::Gte: return "% >= %";
    default: return nullptr;
  }
}

std::string literal_key(const Expression& node) {
  if (const std::string* text = string_text(node)) return "'" + *text + "'";
  if (const std::string* text = number_text(node)) return *text;
  return structural_key(node);
}

}  // namespace

bool has_strict_types(DialectType dialect) {
  switch (dialect) {
    case DialectType::PostgreSQL: case DialectType::BigQuery: case DialectType::Trino: case DialectType::Presto:
    case DialectType::Athena: case DialectType::CockroachDB: case DialectType::Materialize:
    case DialectType::RisingWave: return true;
    default: return false;
  }
}

bool Simplifier::stays_number(const Expression& operand) const {
  if (string_text(operand)) return false;
  return has_strict_types(dialect_) || number_text(operand);
}

bool is_true(const Expression& node) {
  return node.kind() == Kind::Boolean && node.as<BooleanLiteral>().value_;
}
bool is_false(const Expression& node) {
  return node.kind() == Kind::Boolean && !node.as<BooleanLiteral>().value_;
}
bool is_null(const Expression& node) { return node.kind() == Kind::Null; }

const std::string* number_text(const Expression& node) {
  if (node.kind() != Kind::Literal) return nullptr;
  const auto* number = std::get_if<Literal::Number>(&node.as<Literal>().v);
  return number ? &number->value : nullptr;
}

const std::string* string_text(const Expression& node) {
  if (node.kind() != Kind::Literal) return nullptr;
  const auto* string = std::get_if<Literal::String>(&node.as<Literal>().v);
  return string ? &string->value : nullptr;
}

bool is_number_with_value(const Expression& node, double value) {
  const std::string* text = number_text(node);
  if (!text) return false;
  auto number = number_value(*text);
  return number && *number == value;
}

// Quoted names are other names in most dialects, so the key keeps the quotes; literals of the
// kinds without a text of their own fall back to the structural key.
std::string operand_key(const Expression& node) {
  return with_stack_growth([&]() -> std::string {
    if (const char* pattern = binary_key_template(node.kind())) {
      const auto& op = node.as<BinaryOp>();
      std::string key;
      bool first = true;
      for (const char* c = pattern; *c; ++c) {
        if (*c != '%') {
          key += *c;
          continue;
        }
        key += operand_key(first ? *op.left : *op.right);
        first = false;
      }
      return key;
    }
    switch (node.kind()) {
      case Kind::Literal: return literal_key(node);
      case Kind::Boolean: return is_true(node) ? "TRUE" : "FALSE";
      case Kind::Null: return "NULL";
      case Kind::Column: {
        const auto& column = node.as<Column>();
        return column.table ? quoted_key(*column.table) + "." + quoted_key(column.name) : quoted_key(column.name);
      }
      case Kind::Not: return "NOT " + operand_key(*node.as<UnaryOp>().this_);
      // Parenthesized chains are the common operands of long chains: their key is spelled out
      // instead of written through the interchange form.
      case Kind::Paren: return "(" + operand_key(*node.as<Paren>().this_) + ")";
      case Kind::Function: {
        const auto& call = node.as<Function>();
        std::string key = (call.quoted ? "\"" + call.name + "\"" : call.name) + "(";
        for (std::size_t i = 0; i < call.args.size(); ++i) key += (i ? ", " : "") + operand_key(*call.args[i]);
        return key + ")";
      }
      default: return structural_key(node);
    }
  });
}

ExprPtr Simplifier::run(ExprPtr node) {
  return with_stack_growth([&] { return dispatch(std::move(node)); });
}

ExprPtr Simplifier::dispatch(ExprPtr node) {
  const Kind kind = node->kind();
  switch (kind) {
    case Kind::And: case Kind::Or: return simplify_connective(kind, std::move(node));
    case Kind::Not: return simplify_not(node->as<UnaryOp>());
    case Kind::Neg: return simplify_neg(node->as<UnaryOp>());
    case Kind::Paren: return simplify_paren(std::move(node));
    case Kind::Add: case Kind::Sub: case Kind::Mul: case Kind::Div:
      return simplify_arithmetic(kind, node->as<BinaryOp>());
    case Kind::Eq: case Kind::Neq: case Kind::Lt: case Kind::Lte: case Kind::Gt: case Kind::Gte:
      return simplify_comparison(kind, node->as<BinaryOp>());
    case Kind::Concat: return simplify_concat(node->as<BinaryOp>());
    case Kind::ConcatWs: return simplify_concat_ws(node->as<ConcatWs>());
    case Kind::Case: return simplify_case(node->as<Case>());
    case Kind::In: {
      auto& in = node->as<In>();
      in.this_ = run(std::move(in.this_));
      for (ExprPtr& element : in.expressions) element = run(std::move(element));
      return node;
    }
    case Kind::Between: {
      auto& between = node->as<Between>();
      between.this_ = run(std::move(between.this_));
      between.low = run(std::move(between.low));
      between.high = run(std::move(between.high));
      return node;
    }
    case Kind::Function:
      for (ExprPtr& argument : node->as<Function>().args) argument = run(std::move(argument));
      return node;
    case Kind::Alias: {
      auto& alias = node->as<Alias>();
      alias.this_ = run(std::move(alias.this_));
      return node;
    }
    case Kind::DateTrunc: case Kind::TimestampTrunc: {
      DateTruncFunc truncation = std::move(node->as<DateTruncFunc>());
      truncation.this_ = run(std::move(truncation.this_));
      return make_node(Kind::DateTrunc, std::move(truncation));
    }
    default: return node;
  }
}

bool Simplifier::yields_boolean(const Expression& node) const {
  if (node.kind() == Kind::Paren) return yields_boolean(*node.as<Paren>().this_);
  return is_predicate_kind(node.kind()) || !numbers_are_truth_values(dialect_);
}

ExprPtr Simplifier::simplify_not(UnaryOp& op) {
  if (is_comparison(op.this_->kind())) {
    auto& comparison = op.this_->as<BinaryOp>();
    return make_binary(complement_of(op.this_->kind()), run(std::move(comparison.left)), run(std::move(comparison.right)));
  }
  ExprPtr operand = run(std::move(op.this_));
  if (is_null(*operand)) return operand;
  if (operand->kind() == Kind::Boolean) return make_boolean(!is_true(*operand));
  // NOT NOT x is x only for a truth value: NOT NOT 5 is 1 where numbers are truth values.
  if (operand->kind() == Kind::Not && yields_boolean(*operand->as<UnaryOp>().this_))
    return std::move(operand->as<UnaryOp>().this_);
  return make_not(std::move(operand));
}

ExprPtr Simplifier::simplify_neg(UnaryOp& op) {
  ExprPtr operand = run(std::move(op.this_));
  if (operand->kind() == Kind::Neg && stays_number(*operand->as<UnaryOp>().this_))
    return std::move(operand->as<UnaryOp>().this_);
  if (const std::string* text = number_text(*operand); text && number_value(*text))
    return make_number_text(negated_number_text(*text));
  UnaryOp negation;
  negation.this_ = std::move(operand);
  return make_node(Kind::Neg, std::move(negation));
}

ExprPtr Simplifier::simplify_paren(ExprPtr node) {
  auto& paren = node->as<Paren>();
  ExprPtr inner = run(std::move(paren.this_));
  switch (inner->kind()) {
    case Kind::Literal: case Kind::Boolean: case Kind::Null: case Kind::Column: case Kind::Paren: return inner;
    default: paren.this_ = std::move(inner); return node;
  }
}

// A whole chain of one connective at once, so that a chain of n operands costs n operand
// keys, not n per level. Constants decide or drop out; x AND NOT x is not FALSE when x is
// NULL, so it stays.
ExprPtr Simplifier::simplify_connective(Kind kind, ExprPtr node) {
  const bool is_or = kind == Kind::Or;
  std::vector<ExprPtr> operands = take_chain_operands(kind, std::move(node));
  for (ExprPtr& operand : operands) operand = run(std::move(operand));
  auto deciding = [&](const Expression& e) { return is_or ? is_true(e) : is_false(e) || is_number_with_value(e, 0); };
  auto neutral = [&](const Expression& e) { return is_or ? is_false(e) : is_true(e); };
  std::vector<std::size_t> rest;
  for (std::size_t i = 0; i < operands.size(); ++i) {
    if (deciding(*operands[i])) return make_boolean(is_or);
    if (!neutral(*operands[i])) rest.push_back(i);
  }
  if (rest.empty()) return make_boolean(!is_or);
  if (std::ranges::all_of(rest, [&](std::size_t i) { return is_null(*operands[i]); })) return make_null();
  return build_chain(kind, std::move(operands), rest);
}

// The chain's operands left-deep, with absorbed operands and duplicates gone. Absorption
// (x OR (x AND y) is x) holds under NULL; removing a complement (x OR (NOT x AND y) as x OR y)
// does not, so it is not done.
ExprPtr Simplifier::build_chain(Kind kind, std::vector<ExprPtr> operands, const std::vector<std::size_t>& rest) {
  const Kind inner = kind == Kind::Or ? Kind::And : Kind::Or;
  std::vector<std::string> keys(operands.size());
  std::unordered_multiset<std::string> all_keys;
  for (std::size_t i : rest) all_keys.insert(keys[i] = operand_key(*operands[i]));
  std::unordered_set<std::string> seen;
  std::vector<std::size_t> chosen;
  for (std::size_t i : rest) {
    if (operands[i]->kind() == inner) {
      std::vector<const Expression*> parts;
      chain_operands(inner, *operands[i], parts);
      // Another operand of the list with a part's key; the operand's own key is not a part's.
      auto absorbs = [&](const Expression* part) { return all_keys.contains(operand_key(*part)); };
      if (std::ranges::any_of(parts, absorbs)) continue;
    }
    if (seen.insert(keys[i]).second) chosen.push_back(i);
  }
  // A single survivor is the chain's value only when it is a truth value itself.
  if (chosen.size() == 1 && operands.size() > 1 && !yields_boolean(*operands[chosen.front()]))
    return make_chain(kind, std::move(operands));
  std::vector<ExprPtr> result;
  result.reserve(chosen.size());
  for (std::size_t i : chosen) result.push_back(std::move(operands[i]));
  return make_chain(kind, std::move(result));
}

ExprPtr simplify_expression(ExprPtr tree, DialectType dialect) { return Simplifier(dialect).run(std::move(tree)); }

ExprPtr simplify_to_fixed_point(ExprPtr tree, DialectType dialect) {
  for (int i = 0; i < kMaxIterations; ++i) {
    ExprPtr next = simplify_expression(ExprPtr(tree), dialect);
    if (*next == *tree) return next;
    tree = std::move(next);
  }
  return tree;
}

}  // namespace trelvane::optimizer
