/*
 * Reduces an expression to the name of its one recognised function, the literal texts of that
 * function's arguments and the columns they read. single_transform_function steps a pre-order walk
 * until it meets a second candidate or runs out of nodes, then hands a lone candidate to
 * transform_function_of, which chooses by node kind. Generic and aggregate calls go through
 * function_transform and date kinds through date_function; both end in build_transform_function,
 * where column references are gathered and deduplicated. The walk's stack is kept per thread and
 * reused between calls, so each use has to reset it first.
 */
#include "analysis/transform_functions.h"

#include <algorithm>
#include <array>
#include <utility>

#include "analysis/references.h"
#include "core/thread_kept.h"
#include "traversal/children.h"

namespace trelvane::analysis {
namespace {

using K = ast::Kind;

// Unit texts in the order of the DateTimeField alternatives; the two that carry text write it.
constexpr std::array<std::string_view, 20> kDatePartTexts = {
    "year",         "month",      "day",      "hour",  "minute",   "second",        "millisecond",
    "microsecond",  "day_of_week", "day_of_year", "week", "week(",   "quarter",       "epoch",
    "timezone",     "timezone_hour", "timezone_minute", "date", "time", "",
};
// The variant's index is the position in the table. This check catches an alternative added or
// removed, but not two that swap places; a reorder has to be repeated in the table by hand.
static_assert(std::variant_size_v<decltype(ast::DateTimeField::v)> == kDatePartTexts.size());

// Has to list the same kinds as the switch in transform_function_of. A kind listed only here would
// count as a candidate and then give no function; one handled only there would be passed over by
// the walk.
bool is_recognised(K kind) {
  switch (kind) {
    case K::Function:
    case K::AggregateFunction:
    case K::DateAdd:
    case K::DateSub:
    case K::DateDiff:
    case K::DateTrunc:
    case K::Extract:
    case K::TimestampTrunc:
    case K::TimeTrunc: return true;
    default: return false;
  }
}

std::string literal_value_text(const ast::Literal& literal) {
  return std::visit(
      [](const auto& value) -> std::string {
        // Some literal alternatives hold their text directly, others behind a pointer as the first
        // element of a tuple. The test runs at compile time for each alternative, so a new one
        // that fits neither form fails to compile.
        if constexpr (requires { std::get<0>(*value.value); })
          return std::get<0>(*value.value);
        else
          return value.value;
      },
      literal.v);
}

std::optional<std::string> literal_argument_text(const ast::Expression& argument, DialectType dialect) {
  switch (argument.kind()) {
    case K::Literal: return literal_value_text(argument.as<ast::Literal>());
    case K::Boolean: return argument.as<ast::BooleanLiteral>().value_ ? "true" : "false";
    case K::Null: return "NULL";
    case K::Identifier: return argument.as<ast::Identifier>().name.str();
    case K::DataType: return data_type_sql(argument.as<ast::DataType>(), dialect);
    case K::Var: return argument.as<ast::Var>().this_;
    default: return std::nullopt;
  }
}

// A date function over fixed operands, with its unit as the one literal text when it has one.
TransformFunction date_function(std::string name, std::optional<std::string> unit,
                                std::initializer_list<const ast::ExprPtr*> operands, const semantic::Scope& scope) {
  std::vector<const ast::Expression*> arguments;
  // An operand such as the zone of TIME_TRUNC may be absent. Null ones are dropped here because
  // build_transform_function dereferences every pointer it gets.
  for (const ast::ExprPtr* operand : operands)
    if (*operand) arguments.push_back(operand->get());
  std::vector<std::string> literals;
  if (unit) literals.push_back(std::move(*unit));
  return build_transform_function(std::move(name), std::move(literals), arguments, scope);
}

}  // namespace

std::string date_part_text(const ast::DateTimeField& field) {
  // The two alternatives with their own text must return before the table lookup, since their
  // entries there are only an unclosed "week(" and an empty text.
  if (const auto* week = std::get_if<ast::DateTimeField::WeekWithModifier>(&field.v)) return "week(" + week->value + ")";
  if (const auto* custom = std::get_if<ast::DateTimeField::Custom>(&field.v)) return custom->value;
  return std::string(kDatePartTexts[field.v.index()]);
}

std::optional<std::string> next_literal_argument(ArgumentCursor& cursor, DialectType dialect) {
  while (cursor.next < cursor.args.size()) {
    // The cursor moves on before the argument is tested, so a later call resumes after whatever
    // was returned or skipped. For f(x + 1, 'a', 2) the first call skips the sum and returns a
    // with next at 2, the second returns 2 with next at 3, and the third returns none. The 1
    // inside the sum is not reported, because only the argument itself is examined.
    const ast::ExprPtr& argument = cursor.args[cursor.next++];
    if (!argument) continue;
    if (auto text = literal_argument_text(*argument, dialect)) return text;
  }
  return std::nullopt;
}

TransformFunction build_transform_function(std::string name, std::vector<std::string> literal_args,
                                           std::span<const ast::Expression* const> arguments,
                                           const semantic::Scope& scope) {
  TransformFunction function{.name = std::move(name), .literal_args = std::move(literal_args), .column_args = {}};
  for (const ast::Expression* argument : arguments) {
    std::vector<ColumnReference> references = expression_column_references(*argument, scope);
    std::move(references.begin(), references.end(), std::back_inserter(function.column_args));
  }
  // Runs after all arguments are gathered, so a column read by two different arguments is still
  // listed once.
  function.column_args = dedupe_column_references(std::move(function.column_args));
  return function;
}

TransformFunction function_transform(std::string_view name, std::span<const ast::ExprPtr> args,
                                     const semantic::Scope& scope, DialectType dialect) {
  std::vector<std::string> literals;
  ArgumentCursor cursor{args};
  while (auto text = next_literal_argument(cursor, dialect)) literals.push_back(std::move(*text));
  // The arguments are gone through a second time, now for columns, and those that gave a literal
  // text are included again.
  std::vector<const ast::Expression*> arguments;
  for (const ast::ExprPtr& argument : args)
    if (argument) arguments.push_back(argument.get());
  return build_transform_function(std::string(name), std::move(literals), arguments, scope);
}

std::optional<TransformFunction> transform_function_of(const ast::Expression& node, const semantic::Scope& scope,
                                                       DialectType dialect) {
  switch (node.kind()) {
    case K::Function: {
      const auto& call = node.as<ast::Function>();
      return function_transform(call.name, call.args, scope, dialect);
    }
    case K::AggregateFunction: {
      const auto& call = node.as<ast::AggregateFunction>();
      return function_transform(call.name, call.args, scope, dialect);
    }
    case K::DateAdd:
    case K::DateSub: {
      // Both kinds are read through the same record type, so only the node's kind tells addition
      // from subtraction. The interval is passed as an operand: columns inside it are found, but
      // its amount does not appear among the literal texts.
      const auto& call = node.as<ast::DateAddFunc>();
      return date_function(node.kind() == K::DateAdd ? "DATE_ADD" : "DATE_SUB", std::nullopt,
                           {&call.this_, &call.interval}, scope);
    }
    case K::DateDiff: {
      const auto& call = node.as<ast::DateDiffFunc>();
      return date_function("DATE_DIFF", std::nullopt, {&call.this_, &call.expression}, scope);
    }
    case K::DateTrunc:
    case K::TimestampTrunc: {
      const auto& call = node.as<ast::DateTruncFunc>();
      return date_function(node.kind() == K::DateTrunc ? "DATE_TRUNC" : "TIMESTAMP_TRUNC", date_part_text(call.unit),
                           {&call.this_}, scope);
    }
    case K::Extract: {
      const auto& call = node.as<ast::ExtractFunc>();
      return date_function("EXTRACT", date_part_text(call.field), {&call.this_}, scope);
    }
    case K::TimeTrunc: {
      const auto& call = node.as<ast::TimeTrunc>();
      return date_function("TIME_TRUNC", call.unit, {&call.this_, &call.zone}, scope);
    }
    default: return std::nullopt;
  }
}

const ast::Expression* next_transform_candidate(TransformWalk& walk) {
  while (!walk.stack.empty()) {
    const ast::Expression* node = walk.stack.back();
    walk.stack.pop_back();
    // Marks where this node's children start, so that only they are reversed and the waiting
    // siblings below stay in place. With s waiting and children a, b, c, the stack goes from s, a,
    // b, c to s, c, b, a, and a is popped next.
    const std::size_t first = walk.stack.size();
    traversal::push_child_refs(*node, walk.stack);
    std::reverse(walk.stack.begin() + static_cast<std::ptrdiff_t>(first), walk.stack.end());
    // The children are already on the stack at this point, so the next call continues inside the
    // returned node.
    if (is_recognised(node->kind())) return node;
  }
  return nullptr;
}

std::optional<TransformFunction> single_transform_function(const ast::Expression& x, const semantic::Scope& scope,
                                                           DialectType dialect) {
  // Asked of every projection: one walk's list serves them all (it is done with before the
  // function is read).
  TransformWalk& walk = thread_kept<TransformWalk>();
  // Assigning drops nodes left by an earlier call, which stops at its second candidate with the
  // stack possibly not empty.
  walk.stack.assign(1, &x);
  const ast::Expression* only = next_transform_candidate(walk);
  // A generic call nested in another, as in f(g(x)), gives two candidates and therefore no
  // function.
  if (!only || next_transform_candidate(walk)) return std::nullopt;
  return transform_function_of(*only, scope, dialect);
}

}  // namespace trelvane::analysis
