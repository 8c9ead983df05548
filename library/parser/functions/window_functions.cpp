// Ranking and value window functions. Null treatment is read at two places: inside the
// parentheses one word at a time (a lone IGNORE is consumed and means nothing), and after ")"
// only as a whole pair, and only when none was written inside.
#include "parser/functions/window_functions.h"

#include "parser/functions/aliased_arguments.h"
#include "parser/functions/call_parsers.h"
#include "parser/expressions/expression.h"
#include "parser/queries/ordering.h"
#include "parser/core/comment_ownership.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {
namespace {

Result<ExprPtr> parse_guarded_argument(Parser& p) {
  return with_stack_growth([&] { return parse_ternary_expression(p); });
}

std::optional<bool> parse_null_treatment_after(Parser& p) {
  if (!p.peek_is(1, TT::Nulls)) return std::nullopt;
  if (p.at(TT::Ignore) || p.at(TT::Respect)) {
    const bool ignore = p.at(TT::Ignore);
    p.index += 2;
    carry_comments_past_words(p, p.index - 3);
    return ignore;
  }
  return std::nullopt;
}

// The closing ")" and, when none was written inside, a null treatment after it.
Result<std::optional<bool>> close_with_null_treatment(Parser& p, std::optional<bool> inside) {
  TRY(expect_token(p, TT::RParen));
  // No argument reader takes the comments before this ")": they go after it, with the call.
  carry_comments_out_of_empty_parentheses(p);
  if (inside) return inside;
  return parse_null_treatment_after(p);
}

// ORDER BY inside the parentheses; the current token is ORDER.
Result<std::vector<ast::Ordered>> parse_order_by_inside(Parser& p) {
  ++p.index;
  TRY(expect_token(p, TT::By));
  ast::OrderBy order_by = TRY(parse_order_by_items(p, false));
  return std::move(order_by.expressions);
}

// One plain argument, then guarded ones after each comma.
Result<std::vector<ExprPtr>> parse_argument_run(Parser& p) {
  std::vector<ExprPtr> args;
  args.push_back(TRY(parse_expression(p)));
  while (p.consume(TT::Comma)) args.push_back(TRY(parse_guarded_argument(p)));
  return args;
}

Result<ExprPtr> parse_row_number(Parser& p, std::string_view name) {
  // ROW_NUMBER(), also cut short after "(" where the dialect closes it at the end of input.
  if (at_close_paren(p)) {
    TRY(expect_token(p, TT::RParen));
    return ast::make_node(Kind::RowNumber, ast::RowNumber{});
  }
  ast::Function f = new_function_call(std::string(name), TRY(parse_cast_arguments(p)));
  TRY(expect_token(p, TT::RParen));
  f.trailing_comments = previous_token_trailing_comments(p);
  return ast::make_node(Kind::Function, std::move(f));
}

template <class Record>
Result<ExprPtr> parse_rank_like(Parser& p, Kind kind) {
  Record rank;
  if (p.at(TT::Order)) rank.order_by = TRY(parse_order_by_inside(p));
  else if (!p.at(TT::RParen)) rank.args = TRY(parse_argument_run(p));
  TRY(expect_token(p, TT::RParen));
  return ast::make_node(kind, std::move(rank));
}

Result<ExprPtr> parse_dense_rank(Parser& p) {
  ast::DenseRank rank;
  if (!p.at(TT::RParen)) rank.args = TRY(parse_argument_run(p));
  TRY(expect_token(p, TT::RParen));
  return ast::make_node(Kind::DenseRank, std::move(rank));
}

Result<ExprPtr> parse_ntile(Parser& p) {
  ast::NTileFunc ntile;
  if (!p.at(TT::RParen)) ntile.num_buckets = TRY(parse_guarded_argument(p));
  // The node holds one bucket count; a further argument would be lost.
  if (p.at(TT::Comma)) return std::unexpected(make_parse_error(p, "NTILE takes one argument"));
  if (p.at(TT::Order)) ntile.order_by = TRY(parse_order_by_inside(p));
  TRY(expect_token(p, TT::RParen));
  return ast::make_node(Kind::NTile, std::move(ntile));
}

Result<ExprPtr> parse_lead_lag(Parser& p, std::string_view upper) {
  ast::LeadLagFunc f;
  f.this_ = TRY(parse_guarded_argument(p));
  if (p.consume(TT::Comma)) {
    f.offset = TRY(parse_guarded_argument(p));
    if (p.consume(TT::Comma)) f.default_ = TRY(parse_expression(p));
  }
  f.ignore_nulls = TRY(close_with_null_treatment(p, parse_null_treatment_inside(p)));
  return ast::make_node(upper == "LEAD" ? Kind::Lead : Kind::Lag, std::move(f));
}

Result<ExprPtr> parse_first_last_value(Parser& p, std::string_view upper) {
  ast::ValueFunc f;
  f.this_ = TRY(parse_guarded_argument(p));
  if (p.at(TT::Order) && p.peek_is(1, TT::By)) {
    p.index += 2;
    f.order_by = TRY(parse_ordered_expressions(p));
  }
  f.ignore_nulls = parse_null_treatment_inside(p);
  // FIRST_VALUE(x, TRUE) is the argument form of IGNORE NULLS and FALSE the default; a flag
  // that is no boolean literal has no place in the node and is refused.
  if (!f.ignore_nulls && p.consume(TT::Comma)) {
    ExprPtr flag = TRY(parse_expression(p));
    const auto* boolean = flag->try_as<ast::BooleanLiteral>();
    if (!boolean)
      return std::unexpected(make_parse_error(p, std::string(upper) + "'s second argument must be TRUE or FALSE"));
    if (boolean->value_) f.ignore_nulls = true;
  }
  f.ignore_nulls = TRY(close_with_null_treatment(p, f.ignore_nulls));
  return ast::make_node(upper == "FIRST_VALUE" ? Kind::FirstValue : Kind::LastValue, std::move(f));
}

// FROM FIRST|LAST comes before IGNORE|RESPECT NULLS after the parentheses.
std::optional<bool> parse_from_first_or_last(Parser& p) {
  if (!p.at(TT::From)) return std::nullopt;
  if (p.peek_is(1, TT::First) || p.peek_is(1, TT::Last)) {
    const bool first = p.peek_is(1, TT::First);
    p.index += 2;
    carry_comments_past_words(p, p.index - 3);
    return first;
  }
  return std::nullopt;
}

Result<ExprPtr> parse_nth_value(Parser& p) {
  ast::NthValueFunc f;
  f.this_ = TRY(parse_guarded_argument(p));
  TRY(expect_token(p, TT::Comma));
  f.offset = TRY(parse_guarded_argument(p));
  f.ignore_nulls = parse_null_treatment_inside(p);
  TRY(expect_token(p, TT::RParen));
  carry_comments_out_of_empty_parentheses(p);
  f.from_first = parse_from_first_or_last(p);
  if (!f.ignore_nulls) f.ignore_nulls = parse_null_treatment_after(p);
  return ast::make_node(Kind::NthValue, std::move(f));
}

}  // namespace

Result<ExprPtr> parse_window_family_function(Parser& p, std::string_view name, std::string_view upper,
                                             std::string_view canonical) {
  if (canonical == "ROW_NUMBER") return parse_row_number(p, name);
  if (canonical == "RANK") return parse_rank_like<ast::Rank>(p, Kind::Rank);
  if (canonical == "PERCENT_RANK") return parse_rank_like<ast::PercentRank>(p, Kind::PercentRank);
  if (canonical == "CUME_DIST") return parse_rank_like<ast::CumeDist>(p, Kind::CumeDist);
  if (canonical == "DENSE_RANK") return parse_dense_rank(p);
  if (canonical == "NTILE") return parse_ntile(p);
  if (canonical == "LEAD" || canonical == "LAG") return parse_lead_lag(p, upper);
  if (canonical == "FIRST_VALUE" || canonical == "LAST_VALUE") return parse_first_last_value(p, upper);
  return parse_nth_value(p);
}

Result<ExprPtr> parse_teradata_translate(Parser& p, std::string_view name) {
  ExprPtr value = TRY(parse_guarded_argument(p));
  if (p.consume(TT::Using)) {
    ast::TranslateCharacters t;
    t.this_ = std::move(value);
    t.expression = TRY(parse_guarded_argument(p));
    if (match_keyword_sequence(p, {"WITH", "ERROR"})) t.with_error = ast::make_node(Kind::Boolean, ast::BooleanLiteral{true});
    TRY(expect_token(p, TT::RParen));
    return ast::make_node(Kind::TranslateCharacters, std::move(t));
  }
  std::vector<ExprPtr> args;
  args.push_back(std::move(value));
  if (p.consume(TT::Comma)) {
    std::vector<ExprPtr> rest = TRY(parse_argument_expressions(p, 0));
    for (ExprPtr& a : rest) args.push_back(std::move(a));
  }
  TRY(expect_token(p, TT::RParen));
  return make_function_expr(std::string(name), std::move(args));
}

}  // namespace trelvane::parser
