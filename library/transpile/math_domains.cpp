/*
 * Guards a logarithm, square root or inverse sine or cosine with a CASE that tests its arguments
 * first. Each argument is paired with its domain, those a literal already settles are dropped, and
 * the tests of the rest are joined with AND in front of the call. The CASE has no ELSE, so a
 * failed test, or one that is NULL because the argument is, gives NULL.
 */
#include "transpile/math_domains.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"

namespace trelvane::transpile {

using namespace ast;

namespace {

// The value of a number literal, negated or not.
std::optional<double> literal_value(const Expression& e) {
  const Expression* x = without_parens(&e);
  const bool negated = x && x->kind() == Kind::Neg;
  if (negated) x = without_parens(x->as<UnaryOp>().this_.get());
  const auto text = x ? number_literal_text(*x) : std::nullopt;
  double value = 0;
  // A literal too large for a double, such as 1e999, has no value here and is tested at run time.
  if (!text || std::from_chars(text->data(), text->data() + text->size(), value).ec != std::errc{}) return std::nullopt;
  return negated ? -value : value;
}

enum class Domain : std::uint8_t { NotNegative, Positive, UnitRange };

// The slot points into the call's own field, so it holds only while the call is alive and
// unchanged.
struct Operand {
  ExprPtr* slot;
  Domain domain;
};

// False means not proven, not outside: a column gives false, and so does the 0 of LN(0), which
// then gets the test 0 > 0.
bool within(const Expression& x, Domain domain) {
  const auto value = literal_value(x);
  if (!value) return false;
  switch (domain) {
    case Domain::NotNegative: return *value >= 0;
    case Domain::Positive: return *value > 0;
    case Domain::UnitRange: return *value >= -1 && *value <= 1;
  }
  return false;
}

// Each comparison copies x, so ASIN(x) gets x >= -1 AND x <= 1 and reads x three times with the
// call itself.
ExprPtr domain_test(const Expression& x, Domain domain) {
  auto compared = [&](Kind op, std::int64_t bound) { return make_binary(op, copy_node(x), make_number_literal(bound)); };
  switch (domain) {
    case Domain::NotNegative: return compared(Kind::Gte, 0);
    case Domain::Positive: return compared(Kind::Gt, 0);
    case Domain::UnitRange: return make_binary(Kind::And, compared(Kind::Gte, -1), compared(Kind::Lte, 1));
  }
  return nullptr;
}

// The operands a call reads with the domain of each; none for another node.
std::vector<Operand> operands(Expression& node) {
  switch (node.kind()) {
    case Kind::Sqrt: return {{&node.as<UnaryFunc>().this_, Domain::NotNegative}};
    case Kind::Ln: return {{&node.as<UnaryFunc>().this_, Domain::Positive}};
    case Kind::Acos:
    case Kind::Asin: return {{&node.as<UnaryFunc>().this_, Domain::UnitRange}};
    case Kind::Log: {
      auto& log = node.as<LogFunc>();
      if (!log.base) return {{&log.this_, Domain::Positive}};
      return {{&log.this_, Domain::Positive}, {&log.base, Domain::Positive}};
    }
    case Kind::Function: {
      auto& call = node.as<Function>();
      if (call.args.size() != 1 || !is_function_named_any(node, {"LOG10", "LOG2"})) return {};
      return {{&call.args.front(), Domain::Positive}};
    }
    default: return {};
  }
}

}  // namespace

// True for every kind but Function, so the caller must already have picked the node by its kind.
bool is_math_domain_call(const Expression& node) noexcept {
  return node.kind() != Kind::Function || is_function_named_any(node, {"LOG10", "LOG2"});
}

ExprPtr null_outside_math_domain(ExprPtr node) {
  std::vector<ExprPtr> tests;
  for (const Operand& operand : operands(*node)) {
    const Expression* x = operand.slot->get();
    if (!x || within(*x, operand.domain)) continue;
    if (!dialects::repeats_its_value(*x)) {
      dialects::note_unsupported("a logarithm, square root or inverse sine or cosine outside its domain, which MySQL "
                                 "and SQLite give as NULL");
      // One argument that can't be repeated leaves the whole call unguarded, even if an earlier
      // one already has its test.
      return node;
    }
    tests.push_back(domain_test(*x, operand.domain));
  }
  // A logarithm to base 1 divides by 0.
  if (node->kind() == Kind::Log && node->as<LogFunc>().base) {
    const Expression& base = *node->as<LogFunc>().base;
    const auto value = literal_value(base);
    // LOG with an unknown base b gets both b > 0 and b <> 1; a literal base 2 gets neither, and a
    // literal 1 gets 1 <> 1, which makes the result NULL.
    if (!value || *value == 1) tests.push_back(make_binary(Kind::Neq, copy_node(base), make_number_literal(1)));
  }
  if (tests.empty()) return node;
  CaseBranches branches;
  branches.emplace_back(make_chain(Kind::And, std::move(tests)), std::move(node));
  return make_case(std::move(branches), nullptr);
}

}  // namespace trelvane::transpile
