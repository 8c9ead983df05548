/*
 * Turns short SQL texts and values into plan inputs, runs plans under the Generic dialect and
 * renders the finished tree as SQL. Build and generation failures come back as strings too, with
 * different prefixes, so a test compares one string whichever way a plan ends.
 */
#include "builder_support.h"

#include "builder/constructors.h"
#include "generator/core/generate_entries.h"
#include "parser/core/parse_entry.h"

namespace trelvane::builder::testing {

BuilderInput sql(std::string_view text) { return make_input(input::Sql{std::string(text)}); }
BuilderInput value(BuilderValue v) { return make_input(input::Value{std::move(v)}); }
BuilderInput node_input(std::string_view statement) {
  // The parse result is dereferenced unchecked, so the statement must parse under Generic.
  return make_input(input::Expression{std::move(*parse_one_statement(statement, DialectType::Generic))});
}

const Dialect& generic() {
  static const Dialect dialect = builtin_dialect(DialectType::Generic);
  return dialect;
}

ast::ExprPtr column(std::string_view name) { return std::move(*column_from_name(name)); }

std::string text(const ast::Expression& tree) {
  auto out = generate_with_dialect(generic(), tree);
  return out ? *out : "generate error: " + out.error().display();
}

std::string run(BuilderPlan plan) {
  auto tree = run_builder_plan(generic(), plan);
  if (!tree) return "error: " + tree.error().display();
  return text(**tree);
}

}  // namespace trelvane::builder::testing
