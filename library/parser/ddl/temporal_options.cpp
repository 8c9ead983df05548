// T-SQL temporal table options of CREATE TABLE ... WITH ( ... ) and ALTER TABLE ... SET ( ... ):
// SYSTEM_VERSIONING with its history table, consistency check and retention, and DATA_DELETION
// with its filter column and retention.
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"

namespace trelvane::parser {
namespace {

// ( option = value, ... ): each option has a reader; any other is refused where it stands.
template <class ReadOption>
Result<void> parse_sub_options(Parser& p, ReadOption&& read_option) {
  for (;;) {
    ++p.index;  // "(" the first time, "," after that
    if (p.at(TT::RParen)) break;
    if (!TRY(read_option())) return std::unexpected(make_parse_error(p, "Expected a temporal table option"));
    if (!p.at(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  return {};
}

// ON or OFF, as the word: a name there would be quoted where ON is reserved.
Result<ExprPtr> parse_on_or_off(Parser& p) {
  if (p.consume(TT::On) || match_word(p, "ON")) return make_var("ON");
  if (match_word(p, "OFF")) return make_var("OFF");
  return std::unexpected(make_parse_error(p, "Expected ON or OFF"));
}

Result<bool> read_valued_option(Parser& p, std::string_view word) {
  if (!match_word(p, word)) return false;
  TRY(expect_token(p, TT::Eq));
  return true;
}

}  // namespace

Result<ExprPtr> parse_retention_period(Parser& p) {
  std::string text;
  if (p.at(TT::Number)) text = std::string(p.tokens[p.index++].text_view()) + " ";
  if (!p.at_end()) text += p.tokens[p.index++].text_view();
  return make_var(std::move(text));
}

Result<ExprPtr> parse_system_versioning_options(Parser& p) {
  ++p.index;
  TRY(expect_token(p, TT::Eq));
  ast::WithSystemVersioningProperty property;
  if (match_word(p, "OFF")) return ast::make_node(Kind::WithSystemVersioningProperty, std::move(property));
  if (!p.consume(TT::On) && !match_word(p, "ON"))
    return std::unexpected(make_parse_error(p, "Expected ON or OFF after SYSTEM_VERSIONING="));
  property.on = make_boolean(true);
  if (p.at(TT::LParen)) {
    TRY_VOID(parse_sub_options(p, [&]() -> Result<bool> {
      if (TRY(read_valued_option(p, "HISTORY_TABLE"))) property.this_ = make_table_node(TRY(parse_table_ref(p)));
      else if (TRY(read_valued_option(p, "DATA_CONSISTENCY_CHECK")))
        property.data_consistency = TRY(parse_on_or_off(p));
      else if (TRY(read_valued_option(p, "HISTORY_RETENTION_PERIOD"))) property.retention_period = TRY(parse_retention_period(p));
      else return false;
      return true;
    }));
  }
  return ast::make_node(Kind::WithSystemVersioningProperty, std::move(property));
}

Result<ExprPtr> parse_data_deletion_option(Parser& p) {
  ++p.index;
  TRY(expect_token(p, TT::Eq));
  ast::DataDeletionProperty property;
  const bool on = p.consume(TT::On) || match_word(p, "ON");
  if (!on) match_word(p, "OFF");
  property.on = make_boolean(on);
  if (p.at(TT::LParen)) {
    TRY_VOID(parse_sub_options(p, [&]() -> Result<bool> {
      if (TRY(read_valued_option(p, "FILTER_COLUMN"))) {
        ast::Column column;
        column.name = make_identifier(TRY(parse_name(p)));
        property.filter_column = ast::make_node(Kind::Column, std::move(column));
      } else if (TRY(read_valued_option(p, "RETENTION_PERIOD"))) {
        property.retention_period = TRY(parse_retention_period(p));
      } else {
        return false;
      }
      return true;
    }));
  }
  return ast::make_node(Kind::DataDeletionProperty, std::move(property));
}

}  // namespace trelvane::parser
