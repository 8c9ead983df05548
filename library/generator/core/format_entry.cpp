// Re-formatting: re-parse SQL text and pretty-print every statement, under four limits.
#include <algorithm>

#include "generator/core/generate_entries.h"
#include "generator/core/text_util.h"
#include "parser/core/statement.h"
#include "tokens/tokenizer.h"
#include "tokens/tokenizer_config.h"

namespace trelvane {

namespace {

using tokens::TokenType;

// Value is the measured amount and limit the bound it broke; both go into the message text.
SqlError guard_error(GuardCode code, std::uint64_t value, std::uint64_t limit) {
  return SqlError::generate(GuardViolation{code, value, limit}.message());
}

bool is_trivia(TokenType t) {
  return t == TokenType::Space || t == TokenType::Break || t == TokenType::BlockComment || t == TokenType::LineComment;
}

// Set-operation keywords per statement; MINUS( is the function, not the operator.
std::optional<SqlError> check_set_op_chain(const std::vector<tokens::Token>& toks, std::uint64_t limit) {
  // The count is per statement, since a semicolon sets it back to zero. With a limit of 1, "a
  // UNION b; c UNION d" passes, while "a UNION b UNION c" fails at its second UNION.
  std::uint64_t count = 0;
  for (std::size_t i = 0; i < toks.size(); ++i) {
    const TokenType t = toks[i].token_type;
    if (t == TokenType::Semicolon) {
      count = 0;
      continue;
    }
    if (t != TokenType::Union && t != TokenType::Intersect && t != TokenType::Except) continue;
    // MINUS arrives with the same token type as EXCEPT, so the text has to be compared. An EXCEPT
    // before a parenthesis still counts.
    if (t == TokenType::Except && ascii_iequals(toks[i].text, "minus")) {
      std::size_t j = i + 1;
      while (j < toks.size() && is_trivia(toks[j].token_type)) ++j;
      if (j < toks.size() && toks[j].token_type == TokenType::LParen) continue;
    }
    // Counting comes before comparing, so exactly limit operators are allowed: with limit 2 the
    // third one returns an error carrying the value 3.
    if (++count > limit) return guard_error(GuardCode::SetOpChainExceeded, count, limit);
  }
  return std::nullopt;
}

// Both the first parse and the re-read of formatted text build their parser here, so the two run
// under the same limits. The tokens are consumed; the SQL text is copied.
parser::Parser parser_over(const Dialect& dialect, std::string_view sql, std::vector<tokens::Token> toks,
                           const FormatGuardOptions& limits) {
  parser::ParserOptions options;
  // Start from the defaults so that guards not overwritten below, such as the call depth, stay in
  // force.
  options.guard = default_guard_options();
  options.guard.max_input_bytes = limits.max_input_bytes;
  options.guard.max_tokens = limits.max_tokens;
  options.guard.max_ast_nodes = limits.max_ast_nodes;
  options.dialect = dialect.dialect_type;
  return parser::new_parser_with_source(std::move(toks), options, std::string(sql));
}

std::uint64_t parenthesis_depth(const std::vector<tokens::Token>& toks) {
  std::uint64_t depth = 0, deepest = 0;
  for (const tokens::Token& t : toks) {
    // Depth rises before the comparison, so "(()())" gives 2.
    if (t.token_type == TokenType::LParen) deepest = std::max(deepest, ++depth);
    // An unmatched closing parenthesis is ignored at depth zero, as the unsigned depth would
    // otherwise wrap to a huge value.
    if (t.token_type == TokenType::RParen && depth) --depth;
  }
  return deepest;
}

// Operators written as calls (POWER, match, ABS) nest formatted text deeper than what was read.
// Text the reader would refuse by its limits does not format again: its limit error is the
// format's. Text whose parentheses nest no deeper than the limit of nested calls stays within
// the limits, as a tree grows deeper than the one read only in calls and parentheses.
std::optional<SqlError> refused_when_read(std::string_view text, const Dialect& dialect, const FormatGuardOptions& limits) {
  const std::uint64_t calls = *default_guard_options().max_function_call_depth;
  // Cheap first test: nesting can't be deeper than the number of opening parentheses. Those inside
  // strings or comments count too, which only sends the text on to the exact test on tokens.
  if (static_cast<std::uint64_t>(std::ranges::count(text, '(')) <= calls) return std::nullopt;
  auto toks = tokens::tokenize_sql(*dialect.tokenizer_config, text);
  if (!toks || parenthesis_depth(*toks) <= calls) return std::nullopt;
  parser::Parser p = parser_over(dialect, text, std::move(*toks), limits);
  auto statements = parser::parse_all_statements(p);
  // Only a guard error refuses the text; other parse errors are not reported from here.
  if (statements || !parser::is_guard_error(statements.error())) return std::nullopt;
  return SqlError::generate(statements.error().message + " when the formatted text is read");
}

}  // namespace

Result<std::vector<std::string>> format_sql_text(std::string_view sql, const Dialect& dialect,
                                                 const FormatGuardOptions& limits) {
  if (limits.max_input_bytes && sql.size() > *limits.max_input_bytes)
    return std::unexpected(guard_error(GuardCode::InputTooLarge, sql.size(), *limits.max_input_bytes));
  auto toks = tokens::tokenize_sql(*dialect.tokenizer_config, sql);
  if (!toks) return std::unexpected(std::move(toks.error()));
  // Checked before the parser is built, so an oversized token list is never parsed.
  if (limits.max_tokens && toks->size() > *limits.max_tokens)
    return std::unexpected(guard_error(GuardCode::TokenBudgetExceeded, toks->size(), *limits.max_tokens));
  // Must run before parser_over, which moves the tokens away.
  if (limits.max_set_op_chain)
    if (auto e = check_set_op_chain(*toks, *limits.max_set_op_chain)) return std::unexpected(std::move(*e));
  parser::Parser p = parser_over(dialect, sql, std::move(*toks), limits);
  auto statements = parser::parse_all_statements(p);
  if (!statements) return std::unexpected(std::move(statements.error()));
  std::vector<std::string> texts;
  // Input without statements gives an empty list, not an error.
  if (statements->empty()) return texts;
  if (limits.max_ast_nodes) {
    const auto measured = measure_ast_size(*statements, std::nullopt, std::nullopt);
    if (measured.nodes > *limits.max_ast_nodes)
      return std::unexpected(guard_error(GuardCode::AstBudgetExceeded, measured.nodes, *limits.max_ast_nodes));
  }
  texts.reserve(statements->size());
  for (const ast::ExprPtr& statement : *statements) {
    auto text = generate_pretty(dialect, *statement);
    // One failing statement fails the whole call, and texts already formatted are dropped.
    if (!text) return std::unexpected(std::move(text.error()));
    if (auto refused = refused_when_read(*text, dialect, limits)) return std::unexpected(std::move(*refused));
    texts.push_back(std::move(*text));
  }
  return texts;
}

}  // namespace trelvane
