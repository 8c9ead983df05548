// The text of a bare column whose name is written as it is, made without a generator.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ast/expression.h"
#include "core/guard.h"
#include "dialects/dialect.h"

namespace trelvane {

// What generate_with_guard writes for a bare column with a plain name and no comments; none for
// any other tree, or where the dialect, its settings or the limits ask for the generator's work.
// `nodes_bound` is an upper bound of the tree's node count.
std::optional<std::string> plain_column_text(const Dialect& dialect, const ast::Expression& tree,
                                             const std::optional<ComplexityGuardOptions>& options,
                                             std::uint64_t nodes_bound);

}  // namespace trelvane
