/*
 * Finds the rule row that fits a call's name and argument count and passes the whole call to that
 * row's builder. The remaining functions are mostly builders shared between tables. A builder owns
 * the call it receives and returns a new node or the call itself; those that may decline check
 * everything before moving an argument out, so a declined call comes back whole.
 */
#include "dialects/named_rules.h"

#include <algorithm>
#include <charconv>

#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/date_part_field.h"
#include "dialects/transform_helpers.h"

namespace trelvane::dialects {

using namespace ast;

const NamedRule* NamedRules::find(std::string_view name, std::size_t count) const {
  // The index keys are the rows' upper-case names, so nvl and NVL find the same rows.
  const auto found = index_.find(ascii_uppercase(name));
  if (found == index_.end()) return nullptr;
  // Rows are tried in table order, so a row with a narrow count range must stand before a wider
  // one of the same name.
  for (const NamedRule* row : found->second)
    if (count >= row->min_args && count <= row->max_args) return row;
  return nullptr;
}

std::vector<ExprPtr>& call_args(Expression& call) {
  if (call.kind() == Kind::AggregateFunction) return call.as<AggregateFunction>().args;
  // Any other kind of node is a caller's error, as nothing here checks for it.
  return call.as<Function>().args;
}

Result<ExprPtr> apply_named_rules(const NamedRules& rules, ExprPtr call) {
  std::string_view name;
  if (call->kind() == Kind::Function) name = call->as<Function>().name;
  else if (call->kind() == Kind::AggregateFunction) name = call->as<AggregateFunction>().name;
  else return call;
  const NamedRule* row = rules.find(name, call_args(*call).size());
  // This test must come before the builder runs, since the builder consumes the call.
  if (!row || holds_table_argument(call_args(*call))) return call;
  return row->build(std::move(call));
}

bool holds_table_argument(const std::vector<ExprPtr>& args) {
  return std::ranges::any_of(args, [](const ExprPtr& arg) { return arg && arg->kind() == Kind::TableArgument; });
}

// The row must ask for at least one argument, because front() of an empty list is undefined.
Result<ast::ExprPtr> sole_argument(ast::ExprPtr call) { return std::move(args_of(call).front()); }

Result<ast::ExprPtr> coalesce_call(ast::ExprPtr call) {
  return make_var_arg_func(ast::Kind::Coalesce, std::move(args_of(call)));
}
// NOW(3) keeps its fractional digits; a precision that is no plain number leaves the call as written.
Result<ast::ExprPtr> now_call(ast::ExprPtr call) {
  const auto& args = args_of(call);
  ast::CurrentTimestamp now;
  if (!args.empty()) {
    const auto digits = args.size() == 1 && args[0] ? number_literal_text(*args[0]) : std::nullopt;
    std::uint32_t value = 0;
    if (!digits) return call;
    // The whole text must be read as an unsigned number: 3 gives precision 3, while 3.5 stops at
    // the point and a value too large for 32 bits gives an error, so both keep the call.
    const auto [end, error] = std::from_chars(digits->data(), digits->data() + digits->size(), value);
    if (error != std::errc() || end != digits->data() + digits->size()) return call;
    now.precision = value;
  }
  return make_node(ast::Kind::CurrentTimestamp, std::move(now));
}
Result<ast::ExprPtr> random_call(ast::ExprPtr) { return make_node(ast::Kind::Random, ast::Random{}); }

Result<ast::ExprPtr> word_date_part_to_extract(ast::ExprPtr call) {
  auto& args = args_of(call);
  if (args.size() != 2 || args[0]->kind() == Kind::Column) return call;
  std::optional<DateTimeField> field = date_time_field_from_expr(*args[0]);
  using F = DateTimeField;
  // DATE_PART('month', d) becomes EXTRACT(month FROM d), while a second or week part keeps the
  // call.
  if (!field || !(std::holds_alternative<F::Year>(field->v) || std::holds_alternative<F::Quarter>(field->v) ||
                  std::holds_alternative<F::Month>(field->v) || std::holds_alternative<F::Day>(field->v) ||
                  std::holds_alternative<F::Hour>(field->v) ||
                  std::holds_alternative<F::Minute>(field->v)))
    return call;
  ExtractFunc extract;
  extract.this_ = std::move(args[1]);
  extract.field = std::move(*field);
  return make_node(Kind::Extract, std::move(extract));
}

Result<ast::ExprPtr> bare_word_date_part_to_extract(ast::ExprPtr call) {
  const auto& args = args_of(call);
  // A quoted part is turned away first, because the shared rule below would accept it as well.
  if (args.size() == 2 && plain_string_literal_text(*args[0])) return call;
  return word_date_part_to_extract(std::move(call));
}

}  // namespace trelvane::dialects
