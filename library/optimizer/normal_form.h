// A predicate in conjunctive (an AND of ORs) or disjunctive (an OR of ANDs) normal form, by
// repeated distribution, done only while an estimate of the result's size stays in a limit.
#pragma once

#include <cstdint>
#include <expected>

#include "ast/expression.h"

namespace trelvane::optimizer {

// The distribution would go past the limit.
struct NormalizeError {
  std::int64_t distance = 0;
  std::int64_t limit = 0;
};

// Only the AND/OR skeleton at the node itself is rewritten; a query root comes back as it was.
std::expected<ast::ExprPtr, NormalizeError> normalize_to_cnf(ast::ExprPtr expression, bool dnf, std::int64_t limit);

bool needs_cnf_rewrite(const ast::Expression& expression);
bool needs_dnf_rewrite(const ast::Expression& expression);

// How much larger the normal form would be: 0 for a skeleton already in normal form; any
// value above the limit is reported as just above it.
std::int64_t normalization_distance(const ast::Expression& expression, bool dnf, std::int64_t limit);

std::expected<ast::ExprPtr, NormalizeError> distribute_to_normal_form(const ast::Expression& expression, bool dnf,
                                                                      std::int64_t limit);

}  // namespace trelvane::optimizer
