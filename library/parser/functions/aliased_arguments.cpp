// Argument lists of calls whose items may be aliased (f(x AS y)), prefixed (TABLE t, MODEL m)
// or, in Oracle, carry a conversion default kept as written.
#include "parser/functions/aliased_arguments.h"

#include "parser/expressions/expression.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {
namespace {

bool at_prefixed_argument(const Parser& p) noexcept { return p.at(TT::Table) || check_token_text(p, "MODEL"); }

// TABLE t or MODEL m; null (cursor back at the keyword) when no name follows the keyword.
Result<ExprPtr> try_parse_table_argument(Parser& p) {
  const std::size_t start = p.index;
  std::string prefix = ascii_upper(p.tokens[p.index++].text_view());
  if (p.at_end() || p.at(TT::ColonEq) || p.at(TT::FArrow) || p.at(TT::Eof)) {
    p.index = start;
    return ExprPtr{};
  }
  ++p.speculation;
  auto table = parse_table_ref(p);
  --p.speculation;
  if (!table) {
    if (is_guard_error(table.error())) return std::unexpected(std::move(table.error()));
    p.index = start;
    return ExprPtr{};
  }
  ast::TableArgument argument;
  argument.prefix = std::move(prefix);
  argument.this_ = ast::make_node(Kind::Table, std::move(*table));
  return ast::make_node(Kind::TableArgument, std::move(argument));
}

// Oracle: value DEFAULT d ON CONVERSION ERROR stays the text written from `start`.
Result<ExprPtr> parse_conversion_default(Parser& p, std::size_t start) {
  ++p.index;
  TRY(with_stack_growth([&] { return parse_ternary_expression(p); }));
  TRY(expect_token(p, TT::On));
  match_word(p, "CONVERSION");
  match_word(p, "ERROR");
  return ast::make_node(Kind::Raw, ast::Raw{join_token_texts(p, start, p.index)});
}

// Any token after AS is the alias name: f(x AS INT) names the alias INT.
Result<ExprPtr> parse_argument_alias(Parser& p, ExprPtr item) {
  ++p.index;
  const SourceToken* name = TRY(advance_token(p));
  ast::Identifier alias = make_identifier(std::string(name->text_view()));
  if (name->token_type == TT::QuotedIdentifier) alias.quoted = true;
  else alias.span = name->span;
  return make_alias(std::move(item), std::move(alias));
}

Result<ExprPtr> parse_cast_argument_item(Parser& p) {
  const std::size_t start = p.index;
  if (ExprPtr like = TRY(parse_star_like_or_operand(p))) return like;
  if (at_prefixed_argument(p))
    if (ExprPtr argument = TRY(try_parse_table_argument(p))) return argument;
  ExprPtr item = TRY(guarded_level(p, [&] { return try_parse_ternary_expression(p); }));
  if (!item) return item;
  if (p.is(DialectType::Oracle) && p.at(TT::Default)) return parse_conversion_default(p, start);
  if (p.at(TT::As)) return parse_argument_alias(p, std::move(item));
  return item;
}

SqlError unexpected_token_error(const Parser& p) {
  const SourceToken* t = p.current_or_last();
  return make_parse_error(p, "Unexpected token: " + std::string(tokens::token_type_name(t ? t->token_type : TT::Eof)));
}

}  // namespace

Result<std::vector<ExprPtr>> parse_cast_arguments(Parser& p) {
  std::vector<ExprPtr> items;
  if (p.at(TT::RParen)) return items;
  do {
    const std::size_t at = p.index;
    ExprPtr item = TRY(parse_cast_argument_item(p));
    // An empty argument (f(a, , b)) is skipped; text read as no argument is refused, not dropped.
    if (!item && (p.index != at || !(p.at(TT::RParen) || p.at(TT::Comma))))
      return std::unexpected(unexpected_token_error(p));
    if (item) items.push_back(std::move(item));
  } while (p.consume(TT::Comma) && !p.at_end());
  return items;
}

}  // namespace trelvane::parser
