// The trailing CREATE TABLE clauses kept in post_table_properties: the Snowflake row access
// policy, the Doris and StarRocks data-model key, bucket distribution and PROPERTIES, and
// WITH (SYSTEM_VERSIONING = ...) in every dialect.
#include "parser/core/clause_readers.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"

namespace trelvane::parser {
namespace {

Result<ExprPtr> read_distribution(Parser& p) {
  if (!match_word(p, "DISTRIBUTED")) return ExprPtr{};
  return parse_bucket_spec(p);
}

Result<ExprPtr> read_properties(Parser& p) {
  if (!match_word(p, "PROPERTIES")) return ExprPtr{};
  std::vector<ExprPtr> entries = TRY(parse_parenthesized_expressions(p));
  if (entries.empty()) return ExprPtr{};
  return ast::make_node(Kind::Properties, ast::Properties{std::move(entries)});
}

using PropertyReader = Result<ExprPtr> (*)(Parser&);

// WITH ( SYSTEM_VERSIONING = ON [( ... )] | OFF ); null (cursor on WITH) for any other WITH.
Result<ExprPtr> read_create_system_versioning(Parser& p) {
  if (!p.at(TT::With) || !p.peek_is(1, TT::LParen) || !p.peek(2) || !is_word_kind(p.peek(2)->token_type) ||
      !word_equals(p.peek(2)->text_view(), "SYSTEM_VERSIONING"))
    return ExprPtr{};
  p.index += 2;
  ExprPtr property = TRY(parse_system_versioning_options(p));
  TRY(expect_token(p, TT::RParen));
  property->as<ast::WithSystemVersioningProperty>().with_ = make_boolean(true);
  return property;
}

}  // namespace

Result<std::vector<ExprPtr>> parse_identifier_list_in_parens(Parser& p) {
  TRY(expect_token(p, TT::LParen));
  std::vector<ExprPtr> names;
  while (auto name = try_parse_identifier_or_string(p)) {
    names.push_back(make_identifier_node(std::move(*name)));
    if (!p.consume(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  return names;
}

// UNIQUE KEY (...), DUPLICATE KEY (...) or StarRocks' PRIMARY KEY (...): the table's data model.
Result<ExprPtr> parse_data_model_key(Parser& p) {
  if (match_keyword_sequence(p, {"UNIQUE", "KEY"}))
    return ast::make_node(Kind::UniqueKeyProperty, ast::UniqueKeyProperty{TRY(parse_identifier_list_in_parens(p))});
  if (match_keyword_sequence(p, {"DUPLICATE", "KEY"}))
    return ast::make_node(Kind::DuplicateKeyProperty, ast::DuplicateKeyProperty{TRY(parse_identifier_list_in_parens(p))});
  if (p.at(TT::PrimaryKey) && p.peek_is(1, TT::Key) && p.peek_is(2, TT::LParen)) {
    p.index += 2;
    ast::PrimaryKey key;
    key.expressions = TRY(parse_identifier_list_in_parens(p));
    return ast::make_node(Kind::PrimaryKey, std::move(key));
  }
  return ExprPtr{};
}

// ROLLUP ( name [( column, ... )], ... ); nothing without the word.
Result<std::optional<ast::RollupProperty>> parse_rollup_clause(Parser& p) {
  if (!p.consume(TT::Rollup)) return std::nullopt;
  TRY(expect_token(p, TT::LParen));
  ast::RollupProperty rollup;
  for (;;) {
    ast::RollupIndex index;
    index.name = TRY(parse_identifier(p));
    if (p.consume(TT::LParen)) {
      do index.expressions.push_back(TRY(parse_identifier(p)));
      while (p.consume(TT::Comma));
      TRY(expect_token(p, TT::RParen));
    }
    rollup.expressions.push_back(std::move(index));
    if (!p.consume(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  return rollup;
}

Result<std::vector<ExprPtr>> parse_doris_table_options(Parser& p, ast::OptionalBox<ast::RollupProperty>& rollup) {
  std::vector<ExprPtr> properties;
  if (p.is(DialectType::Snowflake))
    if (auto policy = parse_row_access_policy(p)) properties.push_back(make_raw("WITH " + *policy));
  // Doris and StarRocks, each once, in their order: the data model, the distribution, the
  // rollup indexes and the PROPERTIES.
  if (p.is_any(DialectType::Doris, DialectType::StarRocks)) {
    for (PropertyReader reader : {parse_data_model_key, read_distribution})
      if (ExprPtr property = TRY(reader(p))) properties.push_back(std::move(property));
    if (auto read = TRY(parse_rollup_clause(p))) rollup = std::move(*read);
    if (ExprPtr property = TRY(read_properties(p))) properties.push_back(std::move(property));
  }
  if (ExprPtr versioning = TRY(read_create_system_versioning(p))) properties.push_back(std::move(versioning));
  return properties;
}

}  // namespace trelvane::parser
