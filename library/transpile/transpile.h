// Transpiling: SQL text read in one dialect, carried statement by statement to another
// dialect's semantics, and written in that dialect. The operation behind the Python
// function `transpile`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ast/expression.h"
#include "core/guard.h"
#include "core/sql_error.h"
#include "dialects/dialect.h"
#include "generator/core/generator_config.h"

namespace trelvane::transpile {

struct TranspileOptions {
  ComplexityGuardOptions complexity_guard = default_guard_options();
  // How many unsupported-construct texts an error lists (0 counts as 1).
  std::uint64_t max_unsupported = 3;
  bool pretty = false;
  UnsupportedLevel unsupported_level = UnsupportedLevel::Warn;
};

struct TranspileOutput {
  // The texts of the statements in order: one per statement read, or several where the target
  // takes its form only in several statements.
  std::vector<std::string> texts;
  // At the warn level, the constructs the generator could not express, in the order met,
  // for the caller to report; empty at every other level.
  std::vector<std::string> warnings;
};

// The first failing statement's error ends the call; nothing partial is returned.
Result<TranspileOutput> transpile_sql(std::string_view sql, const Dialect& read, const Dialect& write,
                                      const TranspileOptions& options);

// One statement written for the write dialect with the call's limits, pretty switch,
// unsupported level and `max_unsupported`, `source` as the source dialect. At the warn level
// the generator's unsupported messages are appended to `warnings`. `nodes_bound` is an upper
// bound of the statement's node count: within the tree limits the tree is not measured again.
// `statement_warnings`: where the statement's own warnings begin in `warnings` (a writer's note
// of what the stage already warned of in the statement is not said twice).
Result<std::string> generate_for_target(const Dialect& write, const ast::Expression& statement, DialectType source,
                                        const TranspileOptions& options, std::vector<std::string>& warnings,
                                        std::size_t statement_warnings, std::uint64_t nodes_bound);

}  // namespace trelvane::transpile
