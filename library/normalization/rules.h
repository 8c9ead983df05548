// The rules `normalize_node` applies itself, and the planning of actions for the families.
#pragma once

#include <optional>

#include "ast/expression.h"
#include "core/kind_set.h"
#include "normalization/context.h"

namespace trelvane::normalization {

// Rules selected by the source dialect (for every pair, the same dialect included). True
// when one applied; `node` then holds its result, which is final.
bool apply_source_specific_rewrite(ast::ExprPtr& node, const NormalizationContext& context);
// Typed TIMESTAMP literals (dialects differ) and the rules for any pair, in that order.
bool apply_cross_dialect_rewrite(ast::ExprPtr& node, const NormalizationContext& context);
// The kinds each of the two may rewrite from `source` into `target`: other nodes pass them by.
KindSet source_specific_kinds(DialectType source, DialectType target);
KindSet cross_dialect_kinds(DialectType source, DialectType target);

// A test of a choice moved inside its branch, for DuckDB: the family after every other, so
// that the test moved has taken all their rewrites first.
bool choice_tested_inside_branch(ast::ExprPtr& node, const NormalizationContext& context);
KindSet choice_test_kinds(DialectType source, DialectType target);

// At most one action for the node: by call name for the two call kinds, by kind otherwise.
std::optional<PlannedAction> plan_action(const ast::Expression& node, const NormalizationContext& context);
// The kinds some action may be planned for from `source` into `target`.
KindSet planned_action_kinds(DialectType source, DialectType target);

}  // namespace trelvane::normalization
