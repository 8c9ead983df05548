// What may follow a call or a parenthesized expression. Each clause wraps what was built
// before it, so a full form nests as WindowFunction over Filter over WithinGroup over the call.
#include "parser/core/comment_ownership.h"
#include "parser/expressions/expression.h"
#include "parser/queries/ordering.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {
namespace {

constexpr std::string_view kOracleIntervalUnits[] = {"DAY", "HOUR", "YEAR", "MONTH", "MINUTE", "SECOND"};

bool at_oracle_interval_unit(const Parser& p) noexcept {
  if (p.at_end()) return false;
  for (std::string_view unit : kOracleIntervalUnits)
    if (word_equals(p.current_text(), unit)) return true;
  return false;
}

// DAY or DAY(9): a Var, or an Anonymous call holding the precision.
template <class ReadPrecision>
Result<ExprPtr> parse_oracle_interval_unit(Parser& p, ReadPrecision&& read_precision) {
  std::string unit = ascii_upper(p.tokens[p.index++].text_view());
  if (!p.consume(TT::LParen)) return ast::make_node(Kind::Var, ast::Var{std::move(unit)});
  ast::Anonymous call;
  call.expressions.push_back(TRY(read_precision(p)));
  TRY(expect_token(p, TT::RParen));
  call.this_ = ast::make_node(Kind::Identifier, make_identifier(std::move(unit)));
  return ast::make_node(Kind::Anonymous, std::move(call));
}

// Oracle (d2 - d1) DAY(9) TO SECOND(3); an incomplete qualifier is given back untouched.
Result<ExprPtr> parse_oracle_interval_qualifier(Parser& p, ExprPtr expression) {
  if (!p.is(DialectType::Oracle) || !at_oracle_interval_unit(p)) return expression;
  const std::size_t start = p.index;
  ExprPtr first = TRY(parse_oracle_interval_unit(p, parse_ternary_grown));
  if (!match_token_text(p, "TO") || !at_oracle_interval_unit(p)) {
    p.index = start;
    return expression;
  }
  ExprPtr second = TRY(parse_oracle_interval_unit(p, parse_expression));
  ast::Interval interval;
  interval.this_ = std::move(expression);
  interval.unit = ast::IntervalUnitSpec{ast::IntervalUnitSpec::ExprSpan{ast::IntervalSpanExpr{std::move(first), std::move(second)}}};
  return ast::make_node(Kind::Interval, std::move(interval));
}

// The ORDER BY list between "(" and ")" whose opening words the caller expects.
Result<std::vector<ast::Ordered>> parse_parenthesized_order_by(Parser& p) {
  TRY(expect_token(p, TT::LParen));
  TRY(expect_token(p, TT::Order));
  TRY(expect_token(p, TT::By));
  std::vector<ast::Ordered> items = TRY(parse_ordered_expressions(p));
  TRY(expect_token(p, TT::RParen));
  return items;
}

Result<ExprPtr> parse_within_group(Parser& p, ExprPtr expression) {
  if (!p.at(TT::Within) || !p.peek_is(1, TT::Group)) return expression;
  const std::size_t within_at = p.index;
  p.index += 2;
  ast::WithinGroup within;
  within.order_by = TRY(parse_parenthesized_order_by(p));
  within.this_ = std::move(expression);
  ExprPtr node = ast::make_node(Kind::WithinGroup, std::move(within));
  // No node ends at the call's ")" or at WITHIN GROUP's words: their comments follow the clause.
  carry_unheld_comments_to_end(p, within_at, *node);
  carry_trailing_comments_past_clause(p, within_at);
  carry_trailing_comments_past_clause(p, within_at - 1);
  return node;
}

// Unlike the FILTER that aggregates read themselves, WHERE is required here.
Result<ExprPtr> parse_filter_suffix(Parser& p, ExprPtr expression) {
  if (!p.at(TT::Filter)) return expression;
  const std::size_t call_end = p.index++ - 1;
  TRY(expect_token(p, TT::LParen));
  TRY(expect_token(p, TT::Where));
  ast::Filter filter;
  filter.expression = with_unheld_trailing_comments(p, TRY(parse_ternary_grown(p)));
  TRY(expect_token(p, TT::RParen));
  carry_trailing_comments_past_clause(p, call_end);
  filter.this_ = std::move(expression);
  return ast::make_node(Kind::Filter, std::move(filter));
}

// ClickHouse accepts a null treatment here and gives it no meaning.
void skip_clickhouse_null_treatment(Parser& p) {
  if (!p.is(DialectType::ClickHouse) || !(p.at(TT::Respect) || p.at(TT::Ignore)) || !p.peek_is(1, TT::Nulls)) return;
  p.index += 2;
  carry_comments_past_words(p, p.index - 3);
}

Result<std::optional<ast::Keep>> parse_keep(Parser& p) {
  if (!p.at(TT::Keep) || !p.peek_is(1, TT::LParen)) return std::nullopt;
  p.index += 2;
  if (!match_word(p, "DENSE_RANK")) return std::unexpected(make_parse_error(p, "Expected DENSE_RANK in KEEP clause"));
  ast::Keep keep;
  if (p.consume(TT::First)) keep.first = true;
  else if (!p.consume(TT::Last)) return std::unexpected(make_parse_error(p, "Expected FIRST or LAST in KEEP clause"));
  TRY(expect_token(p, TT::Order));
  TRY(expect_token(p, TT::By));
  keep.order_by = TRY(parse_ordered_expressions(p));
  TRY(expect_token(p, TT::RParen));
  return keep;
}

}  // namespace

Result<ExprPtr> parse_call_suffix_chain(Parser& p, ExprPtr call) {
  // DuckDB's agg(x) EXPORT_STATE gives the aggregate's state in place of its value: no node
  // holds it, and read as an alias the call would give its value.
  if (p.is(DialectType::DuckDB) && check_word(p, "EXPORT_STATE"))
    return std::unexpected(make_parse_error(p, "EXPORT_STATE after an aggregate call is not supported"));
  call = TRY(parse_postfix_operators(p, std::move(call)));
  if (!p.is(DialectType::Oracle) && !kCallSuffixStarts.contains(p.current_type())) return call;
  call = TRY(parse_oracle_interval_qualifier(p, std::move(call)));
  call = TRY(parse_within_group(p, std::move(call)));
  call = TRY(parse_filter_suffix(p, std::move(call)));
  skip_clickhouse_null_treatment(p);
  std::optional<ast::Keep> keep = TRY(parse_keep(p));
  if (!keep && !p.at(TT::Over)) return call;
  // Built in its node: the record is large, and moving it there would copy it whole.
  ExprPtr node = ast::emplace_node<ast::WindowFunction>(Kind::WindowFunction);
  ast::WindowFunction& window = node->as<ast::WindowFunction>();
  std::optional<std::size_t> over;
  if (p.at(TT::Over)) {
    // No node ends at the call's ")" or at OVER: their comments go after the window.
    over = p.index++;
    window.over = TRY(parse_window_specification(p));
    carry_trailing_comments_past_clause(p, *over);
    carry_trailing_comments_past_clause(p, *over - 1);
  }
  window.this_ = std::move(call);
  window.keep = std::move(keep);
  // Nor does a frame's words (ROWS BETWEEN 1 PRECEDING): theirs go after the window too.
  if (over) carry_unheld_comments_to_end(p, *over, *node);
  return node;
}

}  // namespace trelvane::parser
