// PostgreSQL's geometric and network operators are runs of operator characters (a ## b,
// a <<| b, p ?-| q, @-@ path, inet <<= net) that the tokenizer splits into the tokens of shorter
// operators. In the PostgreSQL family such a run written without blanks is one operator, kept by
// its name in an `Operator` node, as OPERATOR(name) is; the prefix OPERATOR(name) x is read
// there too. Elsewhere the tokens keep their own meaning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "parser/core/parser.h"

namespace trelvane::parser {

struct OperatorRun {
  std::string_view name;  // the operator as written, e.g. "<<|"
  std::size_t tokens;     // how many tokens spell it
};

// PostgreSQL, CockroachDB, Materialize and RisingWave.
[[gnu::always_inline]] inline bool reads_operator_runs(const Parser& p) noexcept {
  constexpr auto bit = [](DialectType d) { return std::uint64_t{1} << static_cast<unsigned>(d); };
  constexpr std::uint64_t kReaders =
      bit(DialectType::PostgreSQL) | bit(DialectType::CockroachDB) | bit(DialectType::Materialize) | bit(DialectType::RisingWave);
  return p.options.dialect && ((kReaders >> static_cast<unsigned>(*p.options.dialect)) & 1);
}

// Whether a binary run may start at the cursor, in a dialect that reads them: every run is two or
// three characters, the first one of ?|<&>#~ (a quick test before binary_operator_run_at).
[[gnu::always_inline]] inline bool may_start_binary_operator_run(const Parser& p) noexcept {
  if (!reads_operator_runs(p) || p.index >= p.token_count) return false;
  const tokens::SourceToken& t = p.tokens[p.index];
  const std::string_view text = t.text_view();
  if (text.empty() || std::string_view("?|<&>#~").find(text.front()) == std::string_view::npos) return false;
  return text.size() > 1 || (p.index + 1 < p.token_count && p.tokens[p.index + 1].span.start == t.span.end);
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
// The run of operator characters at the cursor whose tokens touch, one name in PostgreSQL
// (===, <|, =#>), with its rule for a trailing + or -: consumed; empty when none starts here.
std::string read_operator_characters(Parser& p);
// [schema .]... operator: an operator's name as DROP, COMMENT ON and OPERATOR(...) read it.
Result<std::string> parse_qualified_operator_name(Parser& p);
// OPERATOR(schema.op), the cursor on OPERATOR: the name and the comments after it go into `op`.
Result<void> read_operator_name(Parser& p, ast::Operator& op);

}  // namespace trelvane::parser
