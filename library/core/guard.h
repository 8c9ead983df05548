// Complexity limits. Oversized or deeply nested input is rejected with a coded error before
// it can exhaust memory or time. Every limit is optional (an absent one is never checked) and
// a value equal to its limit passes: only "greater than" fails.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/dialect_type.h"
#include "core/sql_error.h"

namespace trelvane {

namespace ast {
class Expression;
class ExprPtr;
}  // namespace ast

// The seven limits, in their fixed order. A value-initialised record has every limit absent
// (which disables every check); `default_guard_options()` gives the defaults that apply when
// a caller passes no record at all.
struct ComplexityGuardOptions {
  std::optional<std::uint64_t> max_parser_depth;
  std::optional<std::uint64_t> max_input_bytes;
  std::optional<std::uint64_t> max_tokens;
  std::optional<std::uint64_t> max_ast_nodes;
  std::optional<std::uint64_t> max_ast_depth;
  std::optional<std::uint64_t> max_parenthesis_depth;
  std::optional<std::uint64_t> max_function_call_depth;

  bool operator==(const ComplexityGuardOptions&) const = default;
};

// 1024, 16777216, 1000000, 1000000, 512, 512, 64: all seven present.
constexpr ComplexityGuardOptions default_guard_options() noexcept {
  return ComplexityGuardOptions{1024, 16777216, 1000000, 1000000, 512, 512, 64};
}

// The defaults for entries that fill them in: ClickHouse nests far deeper in practice, so it
// gets 4096 for the tree depth and 512 for function-call nesting.
constexpr ComplexityGuardOptions default_guard_options_for(DialectType dialect) noexcept {
  auto options = default_guard_options();
  if (dialect == DialectType::ClickHouse) {
    options.max_ast_depth = 4096;
    options.max_function_call_depth = 512;
  }
  return options;
}

// The option keys of Python option objects, in field order ("maxParserDepth", ...).
inline constexpr std::string_view kGuardOptionKeys[7] = {
    "maxParserDepth", "maxInputBytes",       "maxTokens",           "maxAstNodes",
    "maxAstDepth",    "maxParenthesisDepth", "maxFunctionCallDepth",
};

enum class GuardCode : std::uint8_t {
  InputTooLarge,
  TokenBudgetExceeded,
  NestingDepthExceeded,
  FunctionNestingDepthExceeded,
  ParserDepthExceeded,
  AstBudgetExceeded,
  AstDepthExceeded,
  SetOpChainExceeded,
};

// "E_GUARD_INPUT_TOO_LARGE", ...
std::string_view guard_code_text(GuardCode code) noexcept;

// A measured value over its limit.
struct GuardViolation {
  GuardCode code;
  std::uint64_t value;
  std::uint64_t limit;

  // "{CODE}: value {v} exceeds configured limit {l}"
  std::string message() const;
  bool operator==(const GuardViolation&) const = default;
};

// The violation when `limit` is present and `value` is greater than it.
std::optional<GuardViolation> exceeds(GuardCode code, std::uint64_t value, std::optional<std::uint64_t> limit) noexcept;

// Text length against maxInputBytes, before anything is copied or tokenized. The parse
// entries report it as a `Parse` error at position 0.
Result<void> check_input_size(std::size_t length, const ComplexityGuardOptions& options);

struct AstMeasure {
  std::uint64_t nodes = 0;
  std::uint64_t depth = 0;  // the root is depth 0
  bool operator==(const AstMeasure&) const = default;
};

// Counts the nodes of all trees and finds the greatest depth, stopping as soon as a given
// limit is passed (so an oversized tree costs at most limit + 1 visits). Operands of an
// uncommented AND (OR) chain sit one level below the chain's top node however long it is.
AstMeasure measure_ast_size(std::span<const ast::ExprPtr> trees, std::optional<std::uint64_t> node_limit,
                            std::optional<std::uint64_t> depth_limit);

// The tree limits over all statements of a parse: node budget first, then depth. A failure
// is a `Parse` error at position 0. `nodes_built`, when given, is an upper bound of the
// statements' node count (every node built while parsing them): within both limits, no
// walk is needed.
Result<void> check_ast_limits_after_parse(std::span<const ast::ExprPtr> statements,
                                          const ComplexityGuardOptions& options,
                                          std::optional<std::uint64_t> nodes_built = std::nullopt);

// The same tests on one tree before it is generated or transformed; a `Generate` error.
// `nodes_built`, when given, is an upper bound of the tree's node count, as above.
Result<void> check_ast_limits_for_generation(const ast::Expression& tree, const ComplexityGuardOptions& options,
                                             std::optional<std::uint64_t> nodes_built = std::nullopt);

// Whether a tree of at most `nodes` nodes is within both tree limits, so that no walk is
// needed to know it.
bool within_tree_limits(std::uint64_t nodes, const ComplexityGuardOptions& options) noexcept;

}  // namespace trelvane
