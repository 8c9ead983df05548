/*
 * Joins neighbouring tokens back into one operator and builds an Operator node whose name is an
 * Identifier. Two ways of reading share the cursor: run_at only looks, matching against a fixed
 * table, while read_operator_characters accepts any spelling and moves p.index past it. A caller
 * tests for a run first and then passes the result, or the unmoved cursor, to the parse function
 * that consumes it.
 */
#include "parser/expressions/postgres_operators.h"

#include <algorithm>
#include <array>

#include "core/operator_runs.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"

namespace trelvane::parser {
namespace {


bool is_operator_text(std::string_view text) noexcept {
  // Without this test an empty text would pass the loop and count as an operator.
  if (text.empty()) return false;
  for (const char c : text)
    if (std::string_view("+-*/<>=~!@#%^&|`?").find(c) == std::string_view::npos) return false;
  return true;
}

// The longest spelling of `runs` made of whole tokens that follow each other without a blank.
template <std::size_t N>
std::optional<OperatorRun> run_at(const Parser& p, const std::array<std::string_view, N>& runs) noexcept {
  std::optional<OperatorRun> found;
  // Every run is at most three characters: a longer spelling matches none.
  std::array<char, 3> spelled{};
  std::size_t length = 0;
  for (std::size_t i = p.index; i < p.token_count && length < spelled.size(); ++i) {
    const SourceToken& t = p.tokens[i];
    const std::string_view piece = t.text_view();
    // A quoted token may hold operator characters as its text, so its kind is tested as well.
    if (is_quoted_kind(t.token_type) || !is_operator_text(piece)) break;
    if (i > p.index && t.span.start != p.tokens[i - 1].span.end) break;
    if (length + piece.size() > spelled.size()) break;
    std::ranges::copy(piece, spelled.begin() + static_cast<std::ptrdiff_t>(length));
    length += piece.size();
    const std::string_view text(spelled.data(), length);
    // A later match overwrites a shorter one, so the longest wins. The result keeps `run`, which
    // views the table, because `text` views the local buffer and would dangle after the return.
    for (std::string_view run : runs)
      if (text == run) found = OperatorRun{run, i + 1 - p.index};
  }
  return found;
}

ExprPtr make_operator(ExprPtr left, std::string_view name, ExprPtr right) {
  ast::Operator op;
  op.this_ = std::move(left);
  op.operator_ = ast::make_node(Kind::Identifier, make_identifier(std::string(name)));
  op.expression = std::move(right);
  return ast::make_node(Kind::Operator, std::move(op));
}

}  // namespace

std::optional<OperatorRun> binary_operator_run_at(const Parser& p) noexcept { return run_at(p, kPostgresBinaryRuns); }
std::optional<OperatorRun> prefix_operator_run_at(const Parser& p) noexcept { return run_at(p, kPostgresPrefixRuns); }

bool at_prefix_operator_run(const Parser& p) noexcept {
  return (p.at(TT::Operator) && p.peek_is(1, TT::LParen)) || prefix_operator_run_at(p).has_value();
}

std::string read_operator_characters(Parser& p) {
  const std::size_t start = p.index;
  std::size_t end = start;
  while (end < p.token_count && !is_quoted_kind(p.tokens[end].token_type) && is_operator_text(p.tokens[end].text_view()) &&
         (end == start || p.tokens[end].span.start == p.tokens[end - 1].span.end))
    ++end;
  // A name of several characters ends in + or - only when it holds one of ~ ! @ # % ^ & | ` ?
  // (PostgreSQL lexes a +- b as a + -b).
  const auto spelled = [&](std::size_t to) {
    std::string text;
    for (std::size_t i = start; i < to; ++i) text += p.tokens[i].text_view();
    return text;
  };
  // Gives trailing signs back to the operand, one token a round: touching = and - leave the name =
  // and the cursor on -, while @ and - stay together because of the @. The first token is never
  // given back.
  while (end > start + 1) {
    const std::string text = spelled(end);
    if ((text.back() != '+' && text.back() != '-') || text.find_first_of("~!@#%^&|`?") != std::string::npos) break;
    const std::string_view last = p.tokens[end - 1].text_view();
    if (last != "+" && last != "-") break;
    --end;
  }
  p.index = end;
  return spelled(end);
}

Result<std::string> parse_qualified_operator_name(Parser& p) {
  std::string name;
  // A word counts as a qualifier only when a dot follows it, so s.+ gives the name "s.+".
  while (!p.at_end() && (is_name_kind(p.current_type()) || current_token_is_keyword(p)) && p.peek_is(1, TT::Dot)) {
    name += TRY(parse_name(p)) + ".";
    ++p.index;
  }
  std::string op = read_operator_characters(p);
  if (op.empty()) return std::unexpected(make_parse_error(p, "Expected an operator name"));
  return name + op;
}

// Fills only the name and comments; the operand is left for the caller to parse.
Result<void> read_operator_name(Parser& p, ast::Operator& op) {
  ++p.index;
  TRY(expect_token(p, TT::LParen));
  std::string name = TRY(parse_qualified_operator_name(p));
  const SourceToken* close = TRY(expect_token(p, TT::RParen));
  op.comments = close->trailing_comments();
  // Comments may hang on the token after the parenthesis instead, so that one is asked second.
  if (op.comments.empty() && !p.at_end() && !p.at(TT::Eof)) op.comments = current_token_comments(p);
  op.operator_ = ast::make_node(Kind::Identifier, make_identifier(std::move(name)));
  return {};
}

// `run` must have been measured at the present cursor, since its token count is added unchecked. A
// comparison after the right operand is left to the caller.
Result<ExprPtr> parse_binary_operator_run(Parser& p, ExprPtr left, OperatorRun run) {
  p.index += run.tokens;
  ExprPtr right = TRY(parse_operand_through(p, OperandLevel::BitwiseOr));
  return make_operator(std::move(left), run.name, std::move(right));
}

Result<ExprPtr> parse_prefix_operator(Parser& p) {
  // Held until the return, so a chain of prefix operators, each recursing through
  // parse_unary_expression, counts against the depth limit.
  auto guard = TRY(enter_depth_guard(p, 1));
  ast::Operator op;
  if (p.at(TT::Operator)) {
    TRY_VOID(read_operator_name(p, op));
  } else {
    // Dereferenced unchecked: call this only where at_prefix_operator_run holds.
    const OperatorRun run = *prefix_operator_run_at(p);
    p.index += run.tokens;
    op.operator_ = ast::make_node(Kind::Identifier, make_identifier(std::string(run.name)));
  }
  op.expression = TRY(with_stack_growth([&] { return parse_unary_expression(p); }));
  return ast::make_node(Kind::Operator, std::move(op));
}

}  // namespace trelvane::parser
