/*
 * Carries single-expression conversions over whole lists, stopping at the first error. Each public
 * function takes its list by value, hands map_in_place a step for one element, and gets the same
 * storage back. The steps choose which conversion a part gets by its position, and whether it runs
 * under the stack guard.
 */
#include "traversal/bit_value_lists.h"

#include "core/stack_growth.h"

namespace trelvane::traversal {
namespace {

// An empty slot passes as converted, so callers may hand over optional parts unchecked. On an
// error the slot has already been moved from, which is why the list is dropped and not handed
// back.
Result<void> convert_in_place(ast::ExprPtr& slot, RewriteFn convert) {
  if (!slot) return {};
  Result<ast::ExprPtr> result = convert(std::move(slot));
  if (!result) return std::unexpected(std::move(result.error()));
  slot = std::move(*result);
  return {};
}

Result<void> convert_guarded(ast::ExprPtr& slot, RewriteFn convert) {
  return with_stack_growth([&] { return convert_in_place(slot, convert); });
}

// Converts the elements in order into the same storage; the first error drops the list.
template <class T, class Step>
Result<std::vector<T>> map_in_place(std::vector<T> list, Step step) {
  for (T& element : list)
    if (Result<void> r = step(element); !r) return std::unexpected(std::move(r.error()));
  return list;
}

}  // namespace

Result<std::vector<ast::ExprPtr>> map_expressions_to_bit_values(std::vector<ast::ExprPtr> list,
                                                                const BitValueConversions& convert) {
  return map_in_place(std::move(list),
                      [&](ast::ExprPtr& e) { return convert_in_place(e, convert.predicate_to_bit_value); });
}

Result<std::vector<ast::ExprPtr>> map_expressions_to_bit_values_guarded(std::vector<ast::ExprPtr> list,
                                                                        const BitValueConversions& convert) {
  return map_in_place(std::move(list), [&](ast::ExprPtr& e) { return convert_guarded(e, convert.bit_value_rewrite); });
}

Result<std::vector<ast::Ordered>> map_ordered_to_bit_values(std::vector<ast::Ordered> items,
                                                            const BitValueConversions& convert) {
  return map_in_place(std::move(items), [&](ast::Ordered& item) -> Result<void> {
    if (auto r = convert_in_place(item.this_, convert.predicate_to_bit_value); !r) return r;
    if (!item.with_fill) return {};
    ast::WithFill& fill = *item.with_fill;
    // Parts the WITH FILL does not have are empty slots, which convert_in_place skips.
    for (ast::ExprPtr* part : {&fill.from_, &fill.to, &fill.step, &fill.staleness, &fill.interpolate})
      if (auto r = convert_in_place(*part, convert.predicate_to_bit_value); !r) return r;
    return {};
  });
}

Result<CasePairs> map_case_pairs_to_bit_values(CasePairs pairs, const bool& has_operand,
                                               const BitValueConversions& convert) {
  return map_in_place(std::move(pairs), [&](std::tuple<ast::ExprPtr, ast::ExprPtr>& pair) -> Result<void> {
    ast::ExprPtr& when = std::get<0>(pair);
    // In `CASE x WHEN a THEN b`, a is compared with x and so is a value; in `CASE WHEN a THEN b`
    // it is a condition.
    if (has_operand) {
      if (auto r = convert_in_place(when, convert.predicate_to_bit_value); !r) return r;
    } else {
      if (auto r = convert_guarded(when, convert.bit_value_rewrite); !r) return r;
      // Runs on what the walk returned, so the order matters: the branch must end up as a
      // condition after its inner parts are rewritten.
      if (auto r = convert_in_place(when, convert.ensure_boolean_condition); !r) return r;
    }
    return convert_in_place(std::get<1>(pair), convert.predicate_to_bit_value);
  });
}

}  // namespace trelvane::traversal
