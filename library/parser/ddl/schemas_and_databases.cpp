// CREATE SCHEMA (clone, time travel, AUTHORIZATION, WITH properties, DEFAULT COLLATE) and CREATE
// DATABASE (clone, time travel, ON CLUSTER and the PostgreSQL options).
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"
#include "parser/expressions/expression.h"
#include "parser/types/data_type_forms.h"

namespace trelvane::parser {
namespace {

// a.b.c as its parts; keywords are no names here.
Result<std::vector<ast::Identifier>> parse_schema_name(Parser& p) {
  std::vector<ast::Identifier> parts;
  do parts.push_back(TRY(parse_identifier_strict(p)));
  while (p.consume(TT::Dot));
  return parts;
}

// AT|BEFORE ( ... ) as text; nothing when neither keyword stands here.
Result<ExprPtr> parse_at_clause(Parser& p) {
  if (!check_word(p, "AT") && !p.at(TT::Before)) return ExprPtr{};
  std::string keyword = ascii_upper(p.tokens[p.index++].text_view());
  return make_raw(TRY(capture_time_travel_clause(p, std::move(keyword))));
}

Result<ExprPtr> parse_schema_property(Parser& p) {
  ast::Property property;
  if (p.at(TT::String)) property.this_ = make_string_literal(TRY(expect_string(p)));
  else property.this_ = make_identifier_node(TRY(parse_spanned_identifier(p, parse_name)));
  TRY(expect_token(p, TT::Eq));
  property.value_ = TRY(parse_ternary_grown(p));
  return ast::make_node(Kind::Property, std::move(property));
}

// A database option value: a string without its quotes, or a name.
Result<std::string> parse_option_text(Parser& p) {
  p.consume(TT::Eq);
  if (p.at(TT::String)) return std::string(p.tokens[p.index++].text_view());
  return expect_name_text(p);
}

using Option = ast::DatabaseOption;

Result<std::optional<Option>> parse_database_option(Parser& p) {
  if (match_word(p, "OWNER") || p.at(TT::Eq)) {
    p.consume(TT::Eq);
    return Option{Option::Owner{make_identifier(TRY(expect_name_text(p)))}};
  }
  if (match_word(p, "TEMPLATE")) {
    p.consume(TT::Eq);
    return Option{Option::Template{make_identifier(TRY(expect_name_text(p)))}};
  }
  if (match_word(p, "ENCODING")) return Option{Option::Encoding{TRY(parse_option_text(p))}};
  if (match_word(p, "CHARACTER")) {
    p.consume(TT::Set);
    return Option{Option::CharacterSet{TRY(parse_option_text(p))}};
  }
  if (p.consume(TT::Collate) || match_word(p, "COLLATE")) return Option{Option::Collate{TRY(parse_option_text(p))}};
  if (match_word(p, "LOCATION")) return Option{Option::Location{TRY(parse_option_text(p))}};
  return std::nullopt;
}

}  // namespace

Result<ExprPtr> parse_create_schema(Parser& p, std::vector<std::string> leading_comments) {
  TRY(expect_token(p, TT::Schema));
  ast::CreateSchema schema;
  schema.if_not_exists = match_if_not_exists(p);
  schema.name = TRY(parse_schema_name(p));
  if (match_word(p, "CLONE")) schema.clone_from = TRY(parse_schema_name(p));
  schema.at_clause = TRY(parse_at_clause(p));
  if (p.consume(TT::Authorization)) schema.authorization = TRY(parse_spanned_identifier(p, expect_name_text));
  if (p.consume(TT::With)) {
    TRY(expect_token(p, TT::LParen));
    do schema.properties.push_back(TRY(parse_schema_property(p)));
    while (p.consume(TT::Comma));
    TRY(expect_token(p, TT::RParen));
  }
  // DEFAULT COLLATE [=] x: the collation property is written with "=" outside BigQuery.
  if (p.consume(TT::Default) && p.consume(TT::Collate)) {
    p.consume(TT::Eq);
    schema.properties.push_back(ast::make_node(Kind::CollateProperty, ast::CollateProperty{TRY(parse_guarded_value(p)), make_boolean(true)}));
  }
  schema.leading_comments = std::move(leading_comments);
  return ast::make_node(Kind::CreateSchema, std::move(schema));
}

Result<ExprPtr> parse_create_database(Parser& p) {
  TRY(expect_token(p, TT::Database));
  ast::CreateDatabase database;
  database.if_not_exists = match_if_not_exists(p);
  database.name = TRY(parse_spanned_identifier(p, expect_name_text));
  if (match_word(p, "CLONE")) database.clone_from = TRY(parse_identifier_unreserved(p));
  database.at_clause = TRY(parse_at_clause(p));
  // The record has no place for ON CLUSTER, which makes the database on every node.
  if (TRY(parse_on_cluster(p))) p.skipped_text = true;
  while (auto option = TRY(parse_database_option(p))) database.options.push_back(std::move(*option));
  return ast::make_node(Kind::CreateDatabase, std::move(database));
}

}  // namespace trelvane::parser
