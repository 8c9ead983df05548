// CACHE [LAZY] TABLE, UNCACHE TABLE, ATTACH / DETACH [DATABASE], REFRESH and SUMMARIZE.
#include "parser/core/comment_ownership.h"
#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/statements/statement_clauses.h"
#include "parser/statements/statements.h"
#include "parser/core/clause_readers.h"

namespace trelvane::parser {
namespace {

bool at_var_word(const Parser& p, std::string_view word) noexcept { return p.at(TT::Var) && word_equals(p.current_text(), word); }

Result<ast::Identifier> parse_table_name(Parser& p) { return parse_spanned_identifier(p, expect_name_text); }

// A key of OPTIONS (...): a string, a national string, or a name.
Result<ExprPtr> parse_option_key(Parser& p) {
  if (p.at(TT::String)) return make_string_literal(std::string(p.tokens[p.index++].text_view()));
  if (p.at(TT::NationalString))
    return ast::make_node(Kind::Literal, ast::Literal{ast::Literal::NationalString{std::string(p.tokens[p.index++].text_view())}});
  return ast::make_node(Kind::Identifier, TRY(parse_table_name(p)));
}

Result<std::vector<std::tuple<ExprPtr, ExprPtr>>> parse_cache_options(Parser& p) {
  ++p.index;
  TRY(expect_token(p, TT::LParen));
  std::vector<std::tuple<ExprPtr, ExprPtr>> options;
  do {
    ExprPtr key = TRY(parse_option_key(p));
    p.consume(TT::Eq);
    options.emplace_back(std::move(key), TRY(parse_ternary_grown(p)));
  } while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  return options;
}

// An ATTACH option value: TRUE, FALSE, a string, a number, or a word as written.
Result<ExprPtr> parse_attach_value(Parser& p) {
  const SourceToken* t = TRY(advance_token(p));
  switch (t->token_type) {
    case TT::True: return boolean_node(true);
    case TT::False: return boolean_node(false);
    case TT::String: return make_string_literal(std::string(t->text_view()));
    // A number stays a number: as a name it would be quoted (a leading digit) on the way back.
    case TT::Number: return make_number_literal(std::string(t->text_view()));
    default: return ast::make_node(Kind::Identifier, identifier_from_token(*t, false));
  }
}

Result<std::vector<ExprPtr>> parse_attach_options(Parser& p) {
  ++p.index;
  std::vector<ExprPtr> options;
  for (;;) {
    if (p.at_end() || p.at(TT::Eof)) return std::unexpected(end_of_input_error(p));
    ast::AttachOption option;
    option.this_ = identifier_node(ascii_upper(p.tokens[p.index++].text_view()));
    if (p.at_end() || !(p.at(TT::RParen) || p.at(TT::Comma))) option.expression = TRY(parse_attach_value(p));
    options.push_back(ast::make_node(Kind::AttachOption, std::move(option)));
    if (!p.consume(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  return options;
}

}  // namespace

Result<ExprPtr> parse_cache(Parser& p) {
  TRY(expect_token(p, TT::Cache));
  ast::Cache cache;
  if (at_var_word(p, "LAZY")) {
    ++p.index;
    cache.lazy = true;
  }
  TRY(expect_token(p, TT::Table));
  cache.table = TRY(parse_table_name(p));
  if (at_var_word(p, "OPTIONS")) cache.options = TRY(parse_cache_options(p));
  if (p.consume(TT::As) || p.at(TT::Select) || p.at(TT::With)) cache.query = TRY(parse_statement(p));
  return ast::make_node(Kind::Cache, std::move(cache));
}

Result<ExprPtr> parse_uncache(Parser& p) {
  TRY(expect_token(p, TT::Uncache));
  TRY(expect_token(p, TT::Table));
  ast::Uncache uncache;
  uncache.if_exists = match_if_exists(p);
  uncache.table = TRY(parse_table_name(p));
  return ast::make_node(Kind::Uncache, std::move(uncache));
}

Result<ExprPtr> parse_attach_detach(Parser& p, bool attach) {
  if (!match_word(p, "DATABASE")) p.consume(TT::Database);
  const bool exists = attach ? match_keyword_sequence(p, {"IF", "NOT", "EXISTS"}) : match_keyword_sequence(p, {"IF", "EXISTS"});
  ExprPtr target = TRY(parse_ternary_grown(p));
  if (p.consume(TT::As)) target = make_alias(std::move(target), TRY(parse_identifier(p)));
  if (!attach) return ast::make_node(Kind::Detach, ast::Detach{std::move(target), exists});
  ast::Attach node;
  node.this_ = std::move(target);
  node.exists = exists;
  if (p.at(TT::LParen)) node.expressions = TRY(parse_attach_options(p));
  return ast::make_node(Kind::Attach, std::move(node));
}

namespace {

// The object is one string token (U&'...' with its UESCAPE): adjacent strings or an operator
// after it would make an expression, written as a call or cast that REFRESH does not read back.
Result<ExprPtr> parse_refresh_object(Parser& p) {
  const TT t = p.current_type();
  const bool string = !p.at_end() && is_string_literal_kind(t) && t != TT::DollarString && t != TT::TripleDoubleQuotedString &&
                      t != TT::TripleSingleQuotedString;
  if (!string) return table_node(TRY(parse_table_ref(p)));
  const std::size_t start = p.index;
  ExprPtr value = TRY(parse_guarded_operand(p));
  if (p.index != start + 1 && value->kind() != Kind::UnicodeString)
    return std::unexpected(make_parse_error_at(p, start + 1, "Failed to parse REFRESH statement"));
  return value;
}

}  // namespace

Result<ExprPtr> parse_refresh_statement(Parser& p) {
  ast::Refresh refresh;
  const std::size_t keyword = p.index - 1;
  if (p.consume(TT::Table)) {
    refresh.kind = "TABLE";
  } else if (match_keyword_sequence(p, {"MATERIALIZED", "VIEW"})) {
    refresh.kind = "MATERIALIZED VIEW";
  }
  // REFRESH and its kind build no node: the object keeps their comments and those before it.
  std::vector<std::string> comments = comments_around_words(p, keyword, p.index);
  if (const SourceToken* object = p.current()) comments.insert(comments.end(), object->comments().begin(), object->comments().end());
  refresh.this_ = TRY(parse_refresh_object(p));
  keep_comments_before_source(refresh.this_, std::move(comments));
  return ast::make_node(Kind::Refresh, std::move(refresh));
}

Result<ExprPtr> parse_summarize(Parser& p) {
  ast::Summarize summarize;
  if (p.consume(TT::Table)) summarize.table = boolean_node(true);
  if (p.at(TT::String)) {
    summarize.this_ = TRY(parse_guarded_operand(p));
  } else if (p.at(TT::Select) || p.at(TT::With)) {
    // The comments after SUMMARIZE are the query's, written before it, where they read back.
    carry_trailing_comments_forward(p, p.index - 1);
    summarize.this_ = TRY(parse_statement(p));
  } else {
    ExprPtr path = TRY(parse_dotted_path(p));
    summarize.this_ = path ? std::move(path) : identifier_node("");
  }
  return ast::make_node(Kind::Summarize, std::move(summarize));
}

}  // namespace trelvane::parser
