// The entries every road to SQL text goes through: one tree for a dialect (plain, pretty or
// with the caller's limits), and the re-formatting of SQL text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ast/expression.h"
#include "core/guard.h"
#include "core/sql_error.h"
#include "dialects/dialect.h"

namespace trelvane {

// The dialect's settings shared as they are (or its per-statement settings, for Athena).
// `nodes_bound`, when given, is an upper bound of the tree's node count (see generate_sql_text).
Result<std::string> generate_with_dialect(const Dialect& dialect, const ast::Expression& tree,
                                          std::optional<std::uint64_t> nodes_bound = std::nullopt);
// Multi-line output that keeps every NULLS FIRST/LAST as written.
Result<std::string> generate_pretty(const Dialect& dialect, const ast::Expression& tree,
                                    std::optional<std::uint64_t> nodes_bound = std::nullopt);
// The caller's limits replace the dialect's, member by member; none behaves as the plain entry.
Result<std::string> generate_with_guard(const Dialect& dialect, const ast::Expression& tree,
                                        const std::optional<ComplexityGuardOptions>& options,
                                        std::optional<std::uint64_t> nodes_bound = std::nullopt);

// Limits of re-formatting; an absent limit is not checked.
struct FormatGuardOptions {
  std::optional<std::uint64_t> max_input_bytes;
  std::optional<std::uint64_t> max_tokens;
  std::optional<std::uint64_t> max_ast_nodes;
  std::optional<std::uint64_t> max_set_op_chain;
};

// Every statement of `sql` re-parsed and pretty-printed, in order.
Result<std::vector<std::string>> format_sql_text(std::string_view sql, const Dialect& dialect,
                                                 const FormatGuardOptions& limits);

}  // namespace trelvane
