/*
 * Reads the value after LIMIT, with an optional percent mark, and the body of a FETCH clause. Both
 * readers work on the parser's token cursor and expect the keyword itself to be consumed already.
 * The LIMIT reader may read its operand twice, rewinding in between, because % can be a mark or an
 * operator. The FETCH reader goes forward only, and nearly every part of its clause is optional.
 */
#include "parser/limit_clauses.h"

#include "parser/expression.h"
#include "parser/token_cursor.h"

namespace trelvane::parser {
namespace {

// "%" is PERCENT only where it cannot be the modulo operator of a following operand.
bool check_percent_word(const Parser& p) {
  if (p.at_end()) return false;
  const std::string_view text = p.current_text();
  if (word_equals(text, "PERCENT")) return true;
  if (text != "%") return false;
  const SourceToken* next = p.peek();
  if (!next) return true;
  // These tokens cannot begin an operand, so LIMIT 10 % OFFSET 5 is a percentage, while in LIMIT
  // 10 % 3 the number falls to the default and % stays modulo.
  switch (next->token_type) {
    case TT::RParen: case TT::Comma: case TT::Semicolon: case TT::Except: case TT::From: case TT::GroupBy:
    case TT::Having: case TT::Intersect: case TT::Offset: case TT::OrderBy: case TT::Union: case TT::Where:
    case TT::With:
      return true;
    default: return false;
  }
}

bool consume_percent(Parser& p) {
  if (!p.at(TT::Percent) || !check_percent_word(p)) return false;
  ++p.index;
  return true;
}

// FETCH FIRST ROW ONLY has no count: ROW is not among these tokens, so the count stays unset
// instead of being parsed from it.
bool at_fetch_count_start(const Parser& p) {
  switch (p.current_type()) {
    case TT::LParen: case TT::Dash: case TT::Plus: case TT::DAt: case TT::Number: case TT::Var: return true;
    default: return false;
  }
}

}  // namespace

Result<LimitValue> parse_limit_percent(Parser& p) {
  // A single operand settles LIMIT 10 PERCENT, where a full expression would read 10 % ...
  const std::size_t start = p.index;
  if (auto operand = parse_unary_expression(p); operand && consume_percent(p)) return LimitValue{std::move(*operand), true};
  // For LIMIT 10 % 3 the first attempt reads 10 and finds no percent mark, so the cursor goes back
  // and the full expression is read from the start. A failed operand takes the same path.
  p.index = start;
  ExprPtr value = TRY(with_stack_growth([&] { return parse_ternary_expression(p); }));
  const bool percent = consume_percent(p);
  return LimitValue{std::move(value), percent};
}

Result<ast::Fetch> parse_fetch_clause(Parser& p) {
  ast::Fetch fetch;
  if (p.consume(TT::Next)) {
    fetch.direction = "NEXT";
  } else {
    p.consume(TT::First);
    fetch.direction = "FIRST";
  }
  if (at_fetch_count_start(p)) fetch.count = TRY(parse_unary_expression(p));
  // No modulo check is needed here, as the count was read as a unary operand.
  fetch.percent = p.consume(TT::Percent);
  fetch.rows = p.consume(TT::Row) || p.consume(TT::Rows);
  p.consume(TT::Only);
  // Both words are required before the cursor moves, so a WITH that opens something else is left
  // for the caller.
  if (p.at(TT::With) && p.peek_is(1, TT::Ties)) {
    p.index += 2;
    fetch.with_ties = true;
  }
  return fetch;
}

}  // namespace trelvane::parser
