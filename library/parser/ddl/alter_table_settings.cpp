// ALTER TABLE actions that change settings: SET in its many forms (option lists, TAG, attributes,
// stage options, PROPERTIES, TABLE PROPERTIES, LOCATION, FILE FORMAT, name = value lists), UNSET
// and CLUSTER BY; and what follows ALTER [COLUMN] name (type, default, nullability, visibility,
// comment), shared with ALTER VIEW.
#include <algorithm>

#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/alter_table_actions.h"
#include "parser/expressions/expression.h"
#include "parser/queries/ordering.h"
#include "parser/types/data_type_forms.h"
#include "parser/types/data_types.h"

namespace trelvane::parser {
namespace {

using ColumnAction = ast::AlterColumnAction;

// name[.part]... as one text.
Result<std::string> parse_dotted_name(Parser& p) {
  // The parts are joined with dots into one string, so a.b.c stays a single name. SET TAG and
  // UNSET TAG both read names this way and so store them in the same form.
  std::string name = TRY(parse_name(p));
  while (p.consume(TT::Dot)) name += "." + TRY(parse_name(p));
  return name;
}

// One stage option value: a string, a number, or a word; none at ")", "," or "=".
ExprPtr parse_set_option_value(Parser& p) {
  // Null means that no value starts here and nothing was read. The caller must then move the
  // cursor itself or its loop would not advance.
  if (p.at_end() || p.at(TT::RParen) || p.at(TT::Comma) || p.at(TT::Eq)) return nullptr;
  const SourceToken& t = *p.current();
  if (t.token_type == TT::String || t.token_type == TT::Number) {
    ++p.index;
    const std::string text(t.text_view());
    return t.token_type == TT::String ? make_string_literal(text) : make_number_literal(text);
  }
  // A word directly before "=" is the name of an option rather than a value, so it is left unread.
  if (p.peek_is(1, TT::Eq)) return nullptr;
  ++p.index;
  return make_var(std::string(t.text_view()));
}

// Accepts word tokens, and also tokens of other types whose text is made up of ASCII letters,
// digits and underscores, so a keyword can name an option. The empty check is needed because
// all_of is true for an empty text.
bool is_option_name(const SourceToken& t) {
  if (is_word_kind(t.token_type)) return true;
  const std::string_view text = t.text_view();
  return !text.empty() && std::ranges::all_of(text, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// [=] ( NAME = value NAME = (v, ...) ... ) of SET STAGE_FILE_FORMAT and STAGE_COPY_OPTIONS.
ExprPtr parse_alter_set_options(Parser& p) {
  p.consume(TT::Eq);
  // Without an opening parenthesis the result is null, the same as for a list with no options, so
  // callers cannot tell the two apart.
  if (!p.consume(TT::LParen)) return nullptr;
  std::vector<ExprPtr> properties;
  while (!p.at_end() && !p.at(TT::RParen) && is_option_name(*p.current()) && p.peek_is(1, TT::Eq)) {
    ast::Property property;
    property.this_ = make_var(std::string(p.tokens[p.index].text_view()));
    // Steps over the name and the "=", both of which the loop condition has just checked.
    p.index += 2;
    if (p.consume(TT::LParen)) {
      std::vector<ExprPtr> values;
      while (!p.at_end() && !p.consume(TT::RParen)) {
        if (ExprPtr value = parse_set_option_value(p)) {
          values.push_back(std::move(value));
          // The comma is optional, so ('a', 'b') and ('a' 'b') both give a tuple of two string
          // literals.
          p.consume(TT::Comma);
        } else if (!p.consume(TT::Comma)) {
          ++p.index;  // a token that is no value must not stall the list
        }
      }
      property.value_ = make_tuple(std::move(values));
    } else if (ExprPtr value = parse_set_option_value(p)) {
      property.value_ = std::move(value);
    } else {
      // Reached when the value reader declines the token. Its text is kept as a word and the
      // cursor moves on; at the end of the input the last token supplies the text, so there is no
      // null to dereference.
      const SourceToken& t = *p.current_or_last();
      if (!p.at_end()) ++p.index;
      property.value_ = make_var(std::string(t.text_view()));
    }
    properties.push_back(ast::make_node(Kind::Property, std::move(property)));
  }
  p.consume(TT::RParen);
  if (properties.empty()) return nullptr;
  return make_tuple(std::move(properties));
}

// Called with the cursor on the opening parenthesis, which is skipped unchecked. An empty list is
// accepted, and so is a comma right before the closing parenthesis, since the loop tests for that
// before each item.
Result<AlterAction> parse_set_option_list(Parser& p) {
  ++p.index;
  AlterAction::SetOptions options;
  while (!p.at(TT::RParen)) {
    // These two options have readers of their own and must be tested first, because the last
    // branch hands anything else to the general expression parser.
    if (check_word(p, "SYSTEM_VERSIONING")) options.expressions.push_back(TRY(parse_system_versioning_options(p)));
    else if (check_word(p, "DATA_DELETION")) options.expressions.push_back(TRY(parse_data_deletion_option(p)));
    else options.expressions.push_back(TRY(parse_expression(p)));
    if (!p.consume(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  return AlterAction{std::move(options)};
}

// At least one name = value pair is required. A comma continues the tag list, so what follows it
// is read as another tag and not as the next ALTER TABLE action.
Result<AlterAction> parse_set_tag(Parser& p) {
  AlterAction::SetTag tag;
  do {
    std::string name = TRY(parse_dotted_name(p));
    TRY(expect_token(p, TT::Eq));
    tag.expressions.emplace_back(std::move(name), TRY(parse_guarded_value(p)));
  } while (p.consume(TT::Comma));
  return AlterAction{std::move(tag)};
}

Result<AlterAction> parse_set_properties(Parser& p) {
  AlterAction::SetProperty set;
  do {
    // A key may be quoted or bare; both end up as plain text, so the action does not record which
    // was written.
    std::string key = p.at(TT::String) ? TRY(expect_string(p)) : TRY(parse_name(p));
    TRY(expect_token(p, TT::Eq));
    // DEFAULT is taken as a token before the expression parser sees it and is stored as a plain
    // word, which keeps it apart from a string value 'DEFAULT'.
    ExprPtr value = p.consume(TT::Default) ? make_var("DEFAULT") : TRY(parse_expression(p));
    set.properties.emplace_back(std::move(key), std::move(value));
  } while (p.consume(TT::Comma));
  return AlterAction{std::move(set)};
}

// Unlike parse_set_properties, this form needs parentheses and keeps each key as an expression
// node, so a quoted key is not reduced to text. An empty pair of parentheses gives an action with
// no properties.
Result<AlterAction> parse_set_table_properties(Parser& p) {
  TRY(expect_token(p, TT::LParen));
  AlterAction::SetTableProperties set;
  while (!p.at(TT::RParen)) {
    ExprPtr key = TRY(parse_guarded_value(p));
    TRY(expect_token(p, TT::Eq));
    set.properties.emplace_back(std::move(key), TRY(parse_guarded_value(p)));
    if (!p.consume(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  return AlterAction{std::move(set)};
}

// SET followed by tokens up to the next comma, kept as text.
Result<AlterAction> raw_set_text(Parser& p) {
  // The caller has already consumed SET, so the word is put back at the front of the text.
  std::vector<TextPiece> pieces{{"SET", TT::Set}};
  while (!p.at_end() && !p.at(TT::Comma) && !p.at(TT::Semicolon)) {
    const SourceToken& t = p.tokens[p.index++];
    // Strings and quoted identifiers get their quotes back here, since the joined text has to be
    // valid SQL again.
    std::string text = t.token_type == TT::String ? single_quoted(t.text_view())
                       : t.token_type == TT::QuotedIdentifier ? render_quoted_token(p, t)
                                                              : std::string(t.text_view());
    pieces.emplace_back(std::move(text), t.token_type);
  }
  return AlterAction{AlterAction::Raw{join_tokens_as_text(pieces)}};
}

AlterAction set_attribute(std::string text) { return AlterAction{AlterAction::SetAttribute{std::move(text)}}; }

// The type is returned, but the collation is written straight into set, so callers must pass the
// same object that receives the type. A quoted collation keeps its quotes only with keep_quotes:
// COLLATE 'x' is stored as 'x' for SET DATA TYPE and as x for the plain TYPE form. A bare name is
// stored the same way in both.
Result<ast::DataType> parse_data_type_with_collation(Parser& p, ColumnAction::SetDataType& set, bool keep_quotes) {
  ast::DataType type = TRY(parse_data_type_guarded(p));
  if (p.consume(TT::Collate)) {
    if (p.at(TT::String)) {
      std::string text = TRY(consume_token_text(p));
      set.collate = keep_quotes ? single_quoted(text) : text;
    } else {
      set.collate = TRY(parse_name(p));
    }
  }
  return type;
}

}  // namespace

// The fixed forms are tested first and the general name = value list last. A new keyword form has
// to go above the "=" test, or its tokens would be kept as raw text.
Result<AlterAction> parse_alter_set_action(Parser& p) {
  ++p.index;
  if (p.at(TT::LParen)) return parse_set_option_list(p);
  if (match_token_text(p, "TAG")) return parse_set_tag(p);
  if (match_word(p, "LOGGED")) return set_attribute("LOGGED");
  if (match_word(p, "UNLOGGED")) return set_attribute("UNLOGGED");
  if (match_word(p, "WITHOUT")) return set_attribute("WITHOUT " + TRY(parse_name(p)));
  if (match_word(p, "ACCESS")) {
    if (!match_word(p, "METHOD")) return std::unexpected(make_parse_error(p, "Expected METHOD after ACCESS"));
    return set_attribute("ACCESS METHOD " + TRY(parse_name(p)));
  }
  if (match_word(p, "TABLESPACE")) return set_attribute("TABLESPACE " + TRY(parse_name(p)));
  if (match_word(p, "STAGE_FILE_FORMAT")) return AlterAction{AlterAction::SetStageFileFormat{parse_alter_set_options(p)}};
  if (match_word(p, "STAGE_COPY_OPTIONS")) return AlterAction{AlterAction::SetStageCopyOptions{parse_alter_set_options(p)}};
  if (p.consume(TT::Authorization)) {
    // ROLE is optional and is kept when written: AUTHORIZATION ROLE x and AUTHORIZATION x give
    // different attribute texts.
    const std::string role = match_word(p, "ROLE") ? "ROLE " : "";
    return set_attribute("AUTHORIZATION " + role + TRY(parse_name(p)));
  }
  if (match_word(p, "PROPERTIES")) return parse_set_properties(p);
  if (match_keyword_sequence(p, {"TABLE", "PROPERTIES"})) return parse_set_table_properties(p);
  if (match_keyword_sequence(p, {"LOCATION"})) return AlterAction{AlterAction::SetLocation{TRY(expect_string(p))}};
  if (match_keyword_sequence(p, {"FILE", "FORMAT"})) return AlterAction{AlterAction::SetFileFormat{TRY(parse_name(p))}};
  // No known form matched. A list of settings must have "=" right after its first name; anything
  // else is kept as text instead of being refused.
  if (!p.peek_is(1, TT::Eq)) return raw_set_text(p);
  AlterAction::SetProperty set;
  do {
    std::string name = TRY(parse_name(p));
    TRY(expect_token(p, TT::Eq));
    // The name and "=" are consumed before the expression is read, so a = 1 is stored as a pair
    // and not as a comparison.
    set.properties.emplace_back(std::move(name), TRY(parse_expression(p)));
  } while (p.consume(TT::Comma));
  return AlterAction{std::move(set)};
}

Result<AlterAction> parse_alter_unset_action(Parser& p) {
  ++p.index;
  if (match_token_text(p, "TAG")) {
    AlterAction::UnsetTag unset;
    do unset.names.push_back(TRY(parse_dotted_name(p)));
    while (p.consume(TT::Comma));
    return AlterAction{std::move(unset)};
  }
  const SourceToken* next = p.peek();
  // The token after the first word decides. In UNSET a, b it is a comma, so property names are
  // read below; in UNSET x y it is another word, so the whole action is kept as text. A single
  // name at the end of the input also counts as a property.
  if (!p.at_end() && next && next->token_type != TT::Comma && next->token_type != TT::Semicolon && next->token_type != TT::Eq) {
    std::vector<TextPiece> pieces{{"UNSET", TT::Var}};
    while (!p.at_end() && !p.at(TT::Comma) && !p.at(TT::Semicolon)) pieces.emplace_back(TRY(consume_token_text(p)), TT::Var);
    return AlterAction{AlterAction::Raw{join_tokens_as_text(pieces)}};
  }
  AlterAction::UnsetProperty unset;
  do unset.properties.push_back(TRY(parse_name(p)));
  while (p.consume(TT::Comma));
  return AlterAction{std::move(unset)};
}

Result<AlterAction> parse_alter_cluster_by_action(Parser& p) {
  ++p.index;
  TRY(expect_token(p, TT::By));
  // NONE has no keys to hold, so it is kept as text, which also keeps it distinct from a ClusterBy
  // action.
  if (match_word(p, "NONE")) return AlterAction{AlterAction::Raw{"CLUSTER BY NONE"}};
  TRY(expect_token(p, TT::LParen));
  AlterAction::ClusterBy cluster;
  // Each key is wrapped in an Ordered node, so a sort direction written with it stays attached.
  for (ast::Ordered& key : TRY(parse_ordered_expressions(p))) cluster.expressions.push_back(ast::make_node(Kind::Ordered, std::move(key)));
  TRY(expect_token(p, TT::RParen));
  return AlterAction{std::move(cluster)};
}

Result<ColumnAction> parse_alter_column_action(Parser& p) {
  if (p.consume(TT::Comment)) return ColumnAction{ColumnAction::Comment{TRY(expect_string(p))}};
  if (p.consume(TT::Drop)) {
    // Both tokens are checked before either is consumed, so the error below is reported at NOT
    // when NULL does not follow.
    if (p.at(TT::Not) && p.peek_is(1, TT::Null)) {
      p.index += 2;
      return ColumnAction{ColumnAction::DropNotNull{}};
    }
    if (p.consume(TT::Default)) return ColumnAction{ColumnAction::DropDefault{}};
    return std::unexpected(make_parse_error(p, "Expected NOT NULL or DEFAULT after DROP"));
  }
  if (p.consume(TT::Set)) {
    if (p.at(TT::Not) && p.peek_is(1, TT::Null)) {
      p.index += 2;
      return ColumnAction{ColumnAction::SetNotNull{}};
    }
    // BigQuery's default is an expression, as in its CREATE TABLE (RANGE<DATE> '[...)', CURRENT_DATE() + 1).
    if (p.consume(TT::Default))
      return ColumnAction{ColumnAction::SetDefault{p.is(DialectType::BigQuery) ? TRY(parse_operand_through(p, OperandLevel::BitwiseOr))
                                                                              : TRY(parse_guarded_value(p))}};
    if (match_word(p, "DATA")) {
      // TYPE may come as its own token type or as an ordinary word.
      if (!p.consume(TT::Type)) match_word(p, "TYPE");
      ColumnAction::SetDataType set;
      set.data_type = TRY(parse_data_type_with_collation(p, set, true));
      if (p.consume(TT::Using)) set.using_ = TRY(parse_expression(p));
      return ColumnAction{std::move(set)};
    }
    if (match_word(p, "VISIBLE")) return ColumnAction{ColumnAction::SetVisible{}};
    if (match_word(p, "INVISIBLE")) return ColumnAction{ColumnAction::SetInvisible{}};
    return std::unexpected(make_parse_error(p, "Expected NOT NULL, DEFAULT, VISIBLE, or INVISIBLE after SET"));
  }
  const bool type_word = p.consume(TT::Type) || match_word(p, "TYPE");
  // T-SQL names the new type alone, and a type may be a keyword there (DATE, DATETIME).
  const bool keyword_type = !type_word && p.is_any(DialectType::TSQL, DialectType::Fabric) && current_token_is_keyword(p);
  // Without the word TYPE, a new type has to start with an identifier, a quoted identifier or a
  // plain word, or with a keyword in the T-SQL dialects.
  if (!type_word && !keyword_type && !p.at(TT::Identifier) && !p.at(TT::QuotedIdentifier) && !p.at(TT::Var))
    return std::unexpected(make_parse_error(p, "Expected SET, DROP, or TYPE in ALTER COLUMN"));
  ColumnAction::SetDataType set;
  const std::size_t type_at = p.index;
  auto type = parse_data_type_with_collation(p, set, false);
  if (!type && keyword_type) {
    // A keyword was only assumed to be a type. When that fails, the cursor goes back so that the
    // error points at the keyword and names the accepted forms; for other starts the type parser's
    // own error is passed on.
    p.index = type_at;
    return std::unexpected(make_parse_error(p, "Expected SET, DROP, or TYPE in ALTER COLUMN"));
  }
  set.data_type = TRY(std::move(type));
  if (p.consume(TT::Using)) set.using_ = TRY(parse_ternary_grown(p));
  return ColumnAction{std::move(set)};
}

}  // namespace trelvane::parser
