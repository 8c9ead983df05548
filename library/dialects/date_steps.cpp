#include "dialects/date_steps.h"

#include <string>
#include <utility>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "parser/expressions/date_parts.h"

namespace trelvane::dialects {
namespace {

using ast::Kind;

bool is_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// An interval's amount is often a string ('3'); a count of digits becomes a number.
ast::ExprPtr amount_of(ast::ExprPtr amount) {
  if (auto text = plain_string_literal_text(*amount); text && is_digits(*text)) return make_number_text(std::string(*text));
  return amount;
}

std::optional<ast::IntervalUnit> simple_unit(const ast::Interval& interval) {
  if (!interval.unit || !interval.this_) return std::nullopt;
  const auto* simple = std::get_if<ast::IntervalUnitSpec::Simple>(&interval.unit->v);
  if (!simple) return std::nullopt;
  return simple->unit;
}

}  // namespace

std::optional<DateStep> read_date_step(ast::Function& call, bool subtract) {
  auto& a = call.args;
  std::optional<DateStep> step;
  if (a.size() == 2) {
    if (a[1]->kind() == Kind::Interval) {
      auto& interval = a[1]->as<ast::Interval>();
      const std::optional<ast::IntervalUnit> unit = simple_unit(interval);
      if (!unit) return std::nullopt;
      step = DateStep{std::move(a[0]), amount_of(std::move(interval.this_)), *unit};
    } else {
      step = DateStep{std::move(a[0]), std::move(a[1]), ast::IntervalUnit::Day};
    }
  } else if (a.size() == 3) {
    const std::optional<ast::IntervalUnit> unit = parser::interval_unit_from_expression(*a[0]);
    if (!unit) return std::nullopt;
    step = DateStep{std::move(a[2]), std::move(a[1]), *unit};
  } else {
    return std::nullopt;
  }
  if (subtract) step->amount = negated_amount(std::move(step->amount));
  return step;
}

ast::ExprPtr negated_amount(ast::ExprPtr amount) {
  ast::UnaryOp neg;
  neg.this_ = parenthesize_compound(std::move(amount));
  return make_node(Kind::Neg, std::move(neg));
}

std::string_view unit_word(ast::IntervalUnit unit) noexcept { return parser::interval_unit_canonical_name(unit); }

ast::ExprPtr unit_first_date_add(std::string_view name, ast::DateAddFunc& add) {
  std::vector<ast::ExprPtr> args;
  args.push_back(make_node(ast::Kind::Identifier, make_identifier(std::string(unit_word(add.unit)))));
  args.push_back(std::move(add.interval));
  args.push_back(std::move(add.this_));
  return make_function_expr(std::string(name), std::move(args));
}

}  // namespace trelvane::dialects
