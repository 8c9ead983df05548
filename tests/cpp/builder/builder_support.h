// Small plans and their SQL text, so the tests read as the statements they build.
#pragma once

#include <string>
#include <string_view>

#include "builder/interpreter.h"
#include "builder/plan.h"

namespace trelvane::builder::testing {

BuilderInput sql(std::string_view text);
BuilderInput value(BuilderValue v);
BuilderInput node_input(std::string_view statement);  // a parsed statement as an Expression input

const Dialect& generic();
// The column a plain name gives.
ast::ExprPtr column(std::string_view name);
// The generic SQL of a tree.
std::string text(const ast::Expression& tree);
// The SQL the plan builds, or "error: " and the error's display text.
std::string run(BuilderPlan plan);
// A plan over a root with one step.
template <class Step>
std::string run_step(BuilderInput root, Step step) {
  BuilderPlan plan{std::move(root), {}};
  plan.steps.push_back(std::move(step));
  return run(std::move(plan));
}
inline std::string run_root(BuilderInput root) { return run(BuilderPlan{std::move(root), {}}); }

template <class... Items>
InputList list(Items... items) {
  InputList out;
  (out.push_back(std::move(items)), ...);
  return out;
}

}  // namespace trelvane::builder::testing
