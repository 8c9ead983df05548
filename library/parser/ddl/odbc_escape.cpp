// One call-shaped item, optionally inside the ODBC escape {fn ...}: a niladic name, or a call
// with its arguments and an optional OVER window. Table hints and ClickHouse index types use it.
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"
#include "parser/expressions/expression.h"
#include "parser/functions/aliased_arguments.h"
#include "parser/functions/function_registry.h"
#include "parser/queries/ordering.h"

namespace trelvane::parser {
namespace {

constexpr tokens::TokenTypeSet kKeywordCallNames = {TT::Index, TT::Insert, TT::Left, TT::Replace, TT::Right, TT::Row, TT::If};

bool at_niladic_name(const Parser& p) {
  const TT t = p.current_type();
  const bool clickhouse = p.is(DialectType::ClickHouse);
  if (tokens::niladic_token_set().contains(t) && !(clickhouse && t == TT::CurrentTimestamp)) return true;
  const std::string upper = ascii_upper(p.current_text());
  return is_niladic_function_name(upper) && !(clickhouse && upper == "CURRENT_TIMESTAMP");
}

// [name] [PARTITION|DISTRIBUTE BY args] [ORDER|SORT [BY] items] [frame]; the name is not kept.
Result<ast::Over> parse_odbc_window_spec(Parser& p) {
  ast::Over over;
  if (p.at(TT::Identifier) || p.at(TT::QuotedIdentifier)) ++p.index;
  if ((p.at(TT::Partition) || p.at(TT::Distribute)) && p.peek_is(1, TT::By)) {
    p.index += 2;
    over.partition_by = TRY(parse_argument_expressions(p, 0));
  }
  if (p.consume(TT::Order) || p.consume(TT::Sort)) {
    p.consume(TT::By);
    for (;;) {
      auto item = TRY(parse_ordered_item_with_fill(p));
      if (!item) break;
      over.order_by.push_back(std::move(*item));
      if (!p.consume(TT::Comma)) break;
    }
  }
  over.frame = TRY(parse_window_frame(p));
  return over;
}

Result<ExprPtr> parse_odbc_fn_call(Parser& p) {
  if (p.at_end()) return ExprPtr{};
  if (at_niladic_name(p) && !p.peek_is(1, TT::LParen)) {
    ast::Function call = new_function_call(std::string(p.tokens[p.index++].text_view()), {});
    call.no_parens = true;
    return ast::make_node(Kind::Function, std::move(call));
  }
  if (!p.peek_is(1, TT::LParen) || !(is_word_kind(p.current_type()) || kKeywordCallNames.contains(p.current_type())))
    return ExprPtr{};
  std::string name(p.tokens[p.index].text_view());
  p.index += 2;
  const bool distinct = p.consume(TT::Distinct);
  ast::Function call = new_function_call(std::move(name), TRY(parse_cast_arguments(p)));
  call.distinct = distinct;
  p.consume(TT::RParen);
  ExprPtr node = ast::make_node(Kind::Function, std::move(call));
  if (!p.consume(TT::Over) || !p.consume(TT::LParen)) return node;
  // The call and its window together, as an ordinary windowed call is read.
  ast::WindowFunction windowed;
  windowed.this_ = std::move(node);
  windowed.over = TRY(parse_odbc_window_spec(p));
  TRY(expect_token(p, TT::RParen));
  return ast::make_node(Kind::WindowFunction, std::move(windowed));
}

}  // namespace

Result<ExprPtr> parse_odbc_fn_escape(Parser& p) {
  const bool escaped = p.at(TT::LBrace) && p.peek() && word_equals(p.peek()->text_view(), "fn");
  if (escaped) p.index += 2;
  ExprPtr call = TRY(parse_odbc_fn_call(p));
  if (call && escaped) p.consume(TT::RBrace);
  return call;
}

}  // namespace trelvane::parser
