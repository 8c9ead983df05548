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

// Loads the tree has no record for, kept as written: DuckDB's LOAD extension, MySQL's LOAD XML
// and LOAD INDEX INTO CACHE, and after LOAD DATA [LOCAL] MySQL's INFILE and BigQuery's INTO or
// OVERWRITE (whose many options only the engine reads).
bool load_kept_as_text(const Parser& p) {
  const SourceToken* next = p.peek();
  if (!next) return false;
  if (!word_equals(next->text_view(), "DATA")) {
    if (p.is(DialectType::DuckDB)) return is_name_kind(next->token_type) || next->token_type == TT::String;
    return p.is_any(DialectType::MySQL, DialectType::SingleStore, DialectType::TiDB, DialectType::Doris, DialectType::StarRocks) &&
           (word_equals(next->text_view(), "XML") || next->token_type == TT::Index);
  }
  std::size_t i = p.index + 2;
  if (i < p.token_count && p.tokens[i].token_type == TT::Local) ++i;
  if (i >= p.token_count) return false;
  const SourceToken& after = p.tokens[i];
  return word_equals(after.text_view(), "INFILE") ||
         (p.is(DialectType::BigQuery) && (after.token_type == TT::Into || after.token_type == TT::Overwrite));
}

Result<ExprPtr> parse_load_data(Parser& p) {
  if (load_kept_as_text(p)) return collect_raw_statement(p, p.index);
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

// DuckDB's IMPORT DATABASE (the pair of EXPORT DATABASE) and Exasol's IMPORT INTO t FROM ...
// load files by options only the engine reads: kept as written. Any other IMPORT is read as
// an expression statement.
Result<ExprPtr> parse_import(Parser& p) {
  if ((p.is(DialectType::DuckDB) && p.peek_is(1, TT::Database)) || (p.is(DialectType::Exasol) && p.peek_is(1, TT::Into)))
    return collect_raw_statement(p, p.index);
  return parse_expression_statement(p);
}

Result<ExprPtr> parse_export_data(Parser& p) {
  // DuckDB's EXPORT DATABASE writes files of every table: kept as written.
  if (p.is(DialectType::DuckDB) && p.peek_is(1, TT::Database)) return collect_raw_statement(p, p.index);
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
