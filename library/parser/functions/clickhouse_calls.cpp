// ClickHouse call forms that are not a plain argument list: OVERLAY with the keyword
// separators PLACING, FROM and FOR, and the parametric call name(params)(args).
#include "parser/functions/call_parsers.h"

#include "parser/core/comment_ownership.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"

namespace trelvane::parser {
namespace {

ExprPtr make_named_function(std::string_view name, std::vector<ExprPtr> args, bool quoted) {
  ast::Function f;
  f.name = std::string(name);
  f.args = std::move(args);
  f.quoted = quoted;
  return ast::make_node(Kind::Function, std::move(f));
}

// `, expr` repeated, each appended to the list.
Result<void> append_comma_arguments(Parser& p, std::vector<ExprPtr>& args) {
  while (p.consume(TT::Comma)) args.push_back(TRY(parse_ternary_argument(p)));
  return {};
}

// An argument before PLACING, FROM or FOR, which build no node: it keeps the comment after it.
Result<ExprPtr> parse_keyword_argument(Parser& p) { return with_unheld_trailing_comments(p, TRY(parse_ternary_argument(p))); }

}  // namespace

Result<ExprPtr> parse_clickhouse_typed_or_parametric_call(Parser& p, std::string_view name, std::string_view upper, bool quoted) {
  const std::size_t start = p.index;
  ExprPtr call = TRY(parse_typed_function(p, name, upper, quoted));
  // Only a second "(" makes the call parametric.
  if (!p.at(TT::LParen)) return call;
  if (call->kind() == Kind::Function || call->kind() == Kind::AggregateFunction) return parse_clickhouse_combinator_call(p, std::move(call));
  // A typed first call (count()(x), sum(1)(x)): its arguments are read again as plain parameters.
  p.index = start;
  // The parameter list has no place for DISTINCT: refused rather than read as a name.
  if (p.at(TT::Distinct)) return std::unexpected(make_parse_error(p, "DISTINCT in the parameters of a parametric call is not supported"));
  std::vector<ExprPtr> params;
  if (!p.at(TT::RParen)) params = TRY(parse_function_arguments(p));
  TRY(expect_token(p, TT::RParen));
  return parse_clickhouse_combinator_call(p, make_named_function(name, std::move(params), quoted));
}

Result<ExprPtr> parse_keyword_separated_arguments(Parser& p, std::string_view name, bool quoted, std::string_view upper) {
  if (p.consume(TT::RParen)) return make_named_function(name, {}, quoted);
  ExprPtr first = TRY(parse_keyword_argument(p));
  std::vector<ExprPtr> args;
  if (!check_token_text(p, "PLACING")) {
    args.push_back(std::move(first));
    while (true) {
      if (p.consume(TT::Comma)) {
        args.push_back(TRY(parse_keyword_argument(p)));
        continue;
      }
      if (p.consume(TT::From)) {
        args.push_back(TRY(parse_keyword_argument(p)));
        if (p.consume(TT::For)) args.push_back(TRY(with_stack_growth([&] { return parse_expression(p); })));
      }
      break;
    }
    TRY(expect_token(p, TT::RParen));
    return make_named_function(name, std::move(args), quoted);
  }
  ++p.index;  // PLACING
  ExprPtr replacement = TRY(parse_keyword_argument(p));
  if (!p.consume(TT::From)) {
    args.push_back(std::move(first));
    args.push_back(std::move(replacement));
    TRY_VOID(append_comma_arguments(p, args));
    TRY(expect_token(p, TT::RParen));
    return make_named_function(name, std::move(args), quoted);
  }
  ExprPtr from = TRY(parse_keyword_argument(p));
  ExprPtr length;
  if (p.consume(TT::For)) length = TRY(parse_keyword_argument(p));
  TRY(expect_token(p, TT::RParen));
  if (upper == "OVERLAY") {
    ast::OverlayFunc overlay;
    overlay.this_ = std::move(first);
    overlay.replacement = std::move(replacement);
    overlay.from = std::move(from);
    overlay.length = std::move(length);
    return ast::make_node(Kind::Overlay, std::move(overlay));
  }
  args.push_back(std::move(first));
  args.push_back(std::move(replacement));
  args.push_back(std::move(from));
  if (length) args.push_back(std::move(length));
  return make_named_function(name, std::move(args), quoted);
}

Result<ExprPtr> parse_clickhouse_combinator_call(Parser& p, ExprPtr call) {
  if (!p.is(DialectType::ClickHouse) || !p.at(TT::LParen) || !call) return call;
  std::string name;
  std::vector<ExprPtr> params;
  bool quoted = false;
  if (call->kind() == Kind::Function) {
    auto& f = call->as<ast::Function>();
    name = std::move(f.name);
    params = std::move(f.args);
    quoted = f.quoted;
  } else if (call->kind() == Kind::AggregateFunction) {
    auto& f = call->as<ast::AggregateFunction>();
    if (f.distinct || f.filter || !f.order_by.empty() || f.limit || f.ignore_nulls) return call;
    name = std::move(f.name);
    params = std::move(f.args);
  } else {
    return call;
  }
  ++p.index;  // (
  // The node has no place for DISTINCT: refused rather than dropped.
  if (p.at(TT::Distinct)) return std::unexpected(make_parse_error(p, "DISTINCT in the arguments of a parametric call is not supported"));
  std::vector<ExprPtr> args;
  if (!p.at(TT::RParen)) args = TRY(parse_function_arguments(p));
  TRY(expect_token(p, TT::RParen));
  ast::CombinedParameterizedAgg agg;
  ast::Identifier id = make_identifier(std::move(name));
  id.quoted = quoted;
  agg.this_ = ast::make_node(Kind::Identifier, std::move(id));
  agg.params = std::move(params);
  agg.expressions = std::move(args);
  return ast::make_node(Kind::CombinedParameterizedAgg, std::move(agg));
}

}  // namespace trelvane::parser
