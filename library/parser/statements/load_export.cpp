// Hive LOAD DATA [LOCAL] INPATH 'path' [OVERWRITE] INTO TABLE t [PARTITION (...)]
// [INPUTFORMAT 'c' SERDE 'c'] and BigQuery EXPORT DATA [WITH CONNECTION c] [OPTIONS (...)] AS query.
#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/statements/statement_clauses.h"
#include "parser/statements/statements.h"
#include "parser/ddl/ddl.h"

namespace trelvane::parser {
namespace {

Result<std::string> expect_string_after(Parser& p, std::string_view keyword) {
  if (!p.at(TT::String)) return std::unexpected(make_parse_error(p, "Expected string literal after " + std::string(keyword)));
  return std::string(p.tokens[p.index++].text_view());
}

Result<void> parse_load_partition(Parser& p, ast::LoadData& load) {
  TRY(expect_token(p, TT::LParen));
  do {
    ast::Identifier name = TRY(parse_spanned_identifier(p, parse_name));
    TRY(expect_token(p, TT::Eq));
    load.partition.emplace_back(std::move(name), TRY(parse_expression(p)));
  } while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  return {};
}

}  // namespace

Result<ExprPtr> parse_load_data(Parser& p) {
  TRY(expect_token(p, TT::Load));
  if (!word_equals(TRY(advance_token(p))->text_view(), "DATA")) return std::unexpected(make_parse_error(p, "Expected DATA after LOAD"));
  ast::LoadData load;
  load.local = p.consume(TT::Local);
  TRY(expect_token(p, TT::Inpath));
  load.inpath = TRY(expect_string_after(p, "INPATH"));
  load.overwrite = p.consume(TT::Overwrite);
  TRY(expect_token(p, TT::Into));
  TRY(expect_token(p, TT::Table));
  load.table = table_node(TRY(parse_table_ref(p)));
  if (p.consume(TT::Partition)) TRY_VOID(parse_load_partition(p, load));
  if (p.consume(TT::InputFormat)) load.input_format = TRY(expect_string_after(p, "INPUTFORMAT"));
  if (p.consume(TT::Serde)) load.serde = TRY(expect_string_after(p, "SERDE"));
  return ast::make_node(Kind::LoadData, std::move(load));
}

Result<ExprPtr> parse_export_data(Parser& p) {
  ++p.index;
  if (!match_word(p, "DATA")) return std::unexpected(make_parse_error(p, "Expected DATA after EXPORT"));
  ast::Export exported;
  if (match_keyword_sequence(p, {"WITH", "CONNECTION"})) {
    std::string name = TRY(expect_name_text(p));
    for (int parts = 1; parts < 3 && p.consume(TT::Dot); ++parts) name += "." + TRY(expect_name_text(p));
    exported.connection = identifier_node(std::move(name));
  }
  if (match_word(p, "OPTIONS")) exported.options = TRY(parse_parenthesized_expressions(p));
  TRY(expect_token(p, TT::As));
  exported.this_ = TRY(parse_statement(p));
  return ast::make_node(Kind::Export, std::move(exported));
}

}  // namespace trelvane::parser
