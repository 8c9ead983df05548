/*
 * Reads date arithmetic written as calls into a date, an amount and a unit, then writes it back in
 * the shape a target needs: a typed node, a call with the unit first, or a plus or minus with an
 * interval. Reading moves the arguments out of the call, so shapes are checked before anything is
 * moved and a refusal leaves the input whole. Subtraction is carried either by the node kind or by
 * a negated amount, not by both.
 */
#include "dialects/date_steps.h"

#include <charconv>
#include <string>
#include <utility>
#include <variant>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "normalization/postgres_interval.h"
#include "parser/expressions/date_parts.h"

namespace trelvane::dialects {
namespace {

using ast::Kind;

// Signs, points and the empty text fail, so '-3' and '1.5' stay strings in amount_of.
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

// The number must fill the whole text: 12x, 1.5 and a value beyond 64 bits all give none. A
// leading minus is accepted, a leading plus is not.
std::optional<std::int64_t> integer_text(std::string_view text) {
  std::int64_t n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// INTERVAL '2 DAY', as PostgreSQL's targets spell MySQL's INTERVAL 2 DAY: a whole amount and
// its unit.
std::optional<std::pair<ast::ExprPtr, ast::IntervalUnit>> whole_step_text(const ast::Interval& interval) {
  // Only an interval without a separate unit is read this way. The amount is dereferenced as a
  // number literal below, so this relies on interval_from_text giving one whenever it succeeds.
  const auto text = !interval.unit && interval.this_ ? plain_string_literal_text(*interval.this_) : std::nullopt;
  auto read = text ? normalization::interval_from_text(*text) : std::nullopt;
  if (!read || !integer_text(*number_literal_text(*read->first))) return std::nullopt;
  return read;
}

// A cast to TIMESTAMP or DATETIME (MySQL's, kept by its name).
bool is_timestamp_cast(const ast::Expression& node) {
  if (node.kind() != Kind::Cast) return false;
  const auto& to = node.as<ast::Cast>().to.v;
  const auto* custom = std::get_if<ast::DataType::Custom>(&to);
  return std::holds_alternative<ast::DataType::Timestamp>(to) || (custom && ascii_iequals(custom->name, "DATETIME"));
}

}  // namespace

std::optional<DateStep> read_date_step(ast::Function& call, bool subtract) {
  auto& a = call.args;
  std::optional<DateStep> step;
  if (a.size() == 2) {
    if (a[1]->kind() == Kind::Interval) {
      auto& interval = a[1]->as<ast::Interval>();
      if (auto spelled = whole_step_text(interval)) {
        step = DateStep{std::move(a[0]), std::move(spelled->first), spelled->second};
      } else {
        // The unit is settled before any argument is moved, which keeps the call untouched on
        // failure. simple_unit also requires an amount, so amount_of has a node to read.
        const std::optional<ast::IntervalUnit> unit = simple_unit(interval);
        if (!unit) return std::nullopt;
        step = DateStep{std::move(a[0]), amount_of(std::move(interval.this_)), *unit};
      }
    } else {
      step = DateStep{std::move(a[0]), std::move(a[1]), ast::IntervalUnit::Day};
    }
  } else if (a.size() == 3) {
    // The unit comes first in this form: DATEADD(month, 2, d) gives date d, amount 2 and unit
    // Month.
    const std::optional<ast::IntervalUnit> unit = parser::interval_unit_from_expression(*a[0]);
    if (!unit) return std::nullopt;
    step = DateStep{std::move(a[2]), std::move(a[1]), *unit};
  } else {
    return std::nullopt;
  }
  if (subtract) step->amount = negated_amount(std::move(step->amount));
  return step;
}

std::optional<ast::IntervalUnit> interval_step_unit(const ast::Function& call) {
  if (call.args.size() != 2 || call.args[1]->kind() != Kind::Interval) return std::nullopt;
  const auto& interval = call.args[1]->as<ast::Interval>();
  // The two readings cannot both match, since one needs a unit on the interval and the other needs
  // it absent. The order therefore makes no difference to read_date_step's opposite one.
  if (auto unit = simple_unit(interval)) return unit;
  // The target's own interval rule may have spelled it INTERVAL '2 DAY' already.
  if (auto spelled = whole_step_text(interval)) return spelled->second;
  return std::nullopt;
}

ast::ExprPtr interval_step_node(ast::Function& call, bool subtract, bool keep_sub) {
  // Limits this to the two-argument interval form; read_date_step alone would also take
  // DATE_ADD(d, 3) and the unit-first form.
  if (!interval_step_unit(call)) return nullptr;
  // With keep_sub the DateSub kind carries the sign, so negating the amount as well would turn the
  // step back into an addition.
  std::optional<DateStep> step = read_date_step(call, subtract && !keep_sub);
  if (!step) return nullptr;
  ast::DateAddFunc add;
  // The comparison relies on the units being declared from coarse to fine. Adding 2 HOUR to d
  // casts d to a timestamp, while adding 2 DAY leaves it alone.
  if (step->unit > ast::IntervalUnit::Day && !is_timestamp_cast(*step->date))
    step->date = make_cast(std::move(step->date), ast::DataType{ast::DataType::Timestamp{}});
  add.this_ = std::move(step->date);
  add.interval = std::move(step->amount);
  add.unit = step->unit;
  return make_node(subtract && keep_sub ? Kind::DateSub : Kind::DateAdd, std::move(add));
}

ast::ExprPtr negated_amount(ast::ExprPtr amount) {
  ast::UnaryOp neg;
  // Without the parentheses, negating a + b would print as -a + b.
  neg.this_ = parenthesize_compound(std::move(amount));
  return make_node(Kind::Neg, std::move(neg));
}

ast::ExprPtr date_sub_as_add(ast::ExprPtr node) {
  if (node->kind() != Kind::DateSub) return node;
  // The payload moves whole, with the comments it holds.
  ast::DateAddFunc add = std::move(node->as<ast::DateAddFunc>());
  add.interval = negated_amount(std::move(add.interval));
  return make_node(Kind::DateAdd, std::move(add));
}

std::string_view unit_word(ast::IntervalUnit unit) noexcept { return parser::interval_unit_canonical_name(unit); }

ast::ExprPtr unit_first_date_add(std::string_view name, ast::DateAddFunc& add) {
  std::vector<ast::ExprPtr> args;
  // The unit is an identifier so that it prints as a bare word and not as a quoted string.
  args.push_back(make_node(ast::Kind::Identifier, make_identifier(std::string(unit_word(add.unit)))));
  args.push_back(std::move(add.interval));
  args.push_back(std::move(add.this_));
  return make_function_expr(std::string(name), std::move(args));
}

ast::ExprPtr interval_step_unit_first(ast::Function& call, bool subtract, std::string_view name) {
  // Asking for no DateSub leaves one kind to spell, with the sign in the amount: for TIMESTAMPADD,
  // subtracting 2 HOUR from d gives TIMESTAMPADD(HOUR, -2, CAST(d AS TIMESTAMP)).
  ast::ExprPtr step = interval_step_node(call, subtract, false);
  return step ? unit_first_date_add(name, step->as<ast::DateAddFunc>()) : nullptr;
}

ast::ExprPtr date_step_as_interval(Kind kind, ast::DateAddFunc& add, bool literal_only) {
  using U = ast::IntervalUnit;
  if (!add.this_ || !add.interval || add.unit > U::Second) return nullptr;
  // Scales the amount to the unit chosen on the next line: 2 QUARTER becomes '6' MONTH and 3 WEEK
  // becomes '21' DAY.
  const std::int64_t factor = add.unit == U::Quarter ? 3 : add.unit == U::Week ? 7 : 1;
  const U unit = add.unit == U::Quarter ? U::Month : add.unit == U::Week ? U::Day : add.unit;
  const auto text = number_literal_text(*add.interval);
  const auto whole = text ? integer_text(*text) : std::nullopt;
  ast::ExprPtr amount;
  // The branches run from most to least literal. 1.5 DAY keeps its text, but 1.5 WEEK is not whole
  // and becomes (1.5 * 7) DAY, or null under literal_only. That null comes before any field is
  // moved, so the caller still has the full node.
  if (whole) amount = make_string_literal(std::to_string(*whole * factor));
  else if (text && factor == 1) amount = make_string_literal(std::string(*text));
  else if (literal_only) return nullptr;
  else if (factor == 1) amount = make_paren(std::move(add.interval));
  else amount = make_paren(make_binary(Kind::Mul, parenthesize_compound(std::move(add.interval)), make_number_literal(factor)));
  ast::Interval interval;
  interval.this_ = std::move(amount);
  interval.unit = ast::IntervalUnitSpec{ast::IntervalUnitSpec::Simple{unit, false}};
  return make_binary(kind == Kind::DateSub ? Kind::Sub : Kind::Add, std::move(add.this_),
                     make_node(Kind::Interval, std::move(interval)));
}

}  // namespace trelvane::dialects
