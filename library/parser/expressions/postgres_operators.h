// PostgreSQL's geometric and network operators are runs of operator characters (a ## b,
// a <<| b, p ?-| q, @-@ path, inet <<= net) that the tokenizer splits into the tokens of shorter
// operators. In the PostgreSQL family such a run written without blanks is one operator, kept by
// its name in an `Operator` node, as OPERATOR(name) is; the prefix OPERATOR(name) x is read
// there too. Elsewhere the tokens keep their own meaning.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "parser/core/parser.h"

namespace trelvane::parser {

struct OperatorRun {
  std::string_view name;  // the operator as written, e.g. "<<|"
  std::size_t tokens;     // how many tokens spell it
};

// PostgreSQL, CockroachDB, Materialize and RisingWave.
inline bool reads_operator_runs(const Parser& p) noexcept {
  return p.is_any(DialectType::PostgreSQL, DialectType::CockroachDB, DialectType::Materialize, DialectType::RisingWave);
}

// The binary (or prefix) operator run that starts at the cursor; nullopt when none does.
std::optional<OperatorRun> binary_operator_run_at(const Parser& p) noexcept;
std::optional<OperatorRun> prefix_operator_run_at(const Parser& p) noexcept;

// left RUN right, the cursor on the run; the right operand through the bitwise OR level.
Result<ExprPtr> parse_binary_operator_run(Parser& p, ExprPtr left, OperatorRun run);
// A prefix run or OPERATOR(name) before an operand, the cursor on it.
Result<ExprPtr> parse_prefix_operator(Parser& p);
// The cursor stands on a prefix run or on OPERATOR followed by "(".
bool at_prefix_operator_run(const Parser& p) noexcept;
// OPERATOR(schema.op), the cursor on OPERATOR: the name and the comments after it go into `op`.
Result<void> read_operator_name(Parser& p, ast::Operator& op);

}  // namespace trelvane::parser
