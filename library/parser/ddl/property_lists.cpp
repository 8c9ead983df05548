// The parenthesized name = value lists of tables, columns and indexes: as text pairs (WITH (...)),
// as Property nodes (TAG (...)) and as BigQuery OPTIONS (...).
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"
#include "parser/expressions/expression.h"

namespace trelvane::parser {
namespace {

// String literals are quoted again, so that a string 'a' and a name a stay distinct in the text.
std::string token_value_text(const Parser& p, const SourceToken& t) {
  return is_string_literal_kind(t.token_type) ? single_quoted(t.text_view()) : name_token_text(p, t);
}

Result<std::string> name_text(Parser& p) {
  if (p.at(TT::QuotedIdentifier)) return name_token_text(p, p.tokens[p.index++]);
  return parse_name(p);
}

// ( tokens ) as text: a blank before every token but punctuation and after "(".
Result<std::string> parenthesized_group_text(Parser& p) {
  // The caller has seen the "(", so it is skipped untested, and depth starts at 1 to count it.
  std::string text = "(";
  ++p.index;
  int depth = 1;
  std::optional<TT> previous = TT::LParen;
  while (!p.at_end()) {
    const TT t = p.current_type();
    // Only the ")" matching the first "(" stops the loop. It is left for expect_token, which also
    // reports the group as unclosed if the tokens run out.
    if (t == TT::RParen && depth == 1) break;
    if (t == TT::LParen) ++depth;
    if (t == TT::RParen) --depth;
    const bool punctuation = t == TT::LParen || t == TT::RParen || t == TT::Comma;
    // With plain names, (a b, c(d)) comes out unchanged: b and c get a blank, a and d follow "(",
    // and the comma and parentheses never get one.
    if (!punctuation && previous != TT::LParen && previous != TT::RParen) text += ' ';
    text += token_value_text(p, p.tokens[p.index++]);
    previous = t;
  }
  TRY(expect_token(p, TT::RParen));
  return text + ")";
}

// ARRAY[ 'a', name, ... ].
Result<std::string> array_value_text(Parser& p) {
  std::string text = std::string(p.tokens[p.index].text_view()) + "[";
  // The caller has checked both ARRAY and "[", so two tokens are skipped; the word keeps its
  // written spelling.
  p.index += 2;
  bool first = true;
  while (!p.at_end() && !p.at(TT::RBracket)) {
    if (!first) {
      // Neither a missing comma nor an unsuitable token is reported here; the loop stops and the
      // test for "]" decides.
      if (!p.consume(TT::Comma)) break;
      text += ", ";
    }
    const TT t = p.current_type();
    if (t != TT::String && !is_name_kind(t)) break;
    text += token_value_text(p, p.tokens[p.index++]);
    first = false;
  }
  TRY(expect_token(p, TT::RBracket));
  return text + "]";
}

Result<std::string> property_value_text(Parser& p) {
  if (p.at(TT::LParen)) return parenthesized_group_text(p);
  if (!p.at_end() && is_string_literal_kind(p.current_type())) return token_value_text(p, p.tokens[p.index++]);
  // Without "[" directly after it, ARRAY falls through to name_text and is an ordinary name.
  if (check_word(p, "ARRAY") && p.peek_is(1, TT::LBracket)) return array_value_text(p);
  if (p.at(TT::Number)) return std::string(p.tokens[p.index++].text_view());
  // LOCATION=@s/p, as the option pairs of an external table read it and WITH (...) writes it.
  if (p.at(TT::Var) && p.current_text().starts_with('@')) {
    std::string value(p.tokens[p.index++].text_view());
    read_stage_path(p, value);
    return value;
  }
  return name_text(p);
}

}  // namespace

Result<TextPairs> parse_property_text_pairs(Parser& p) {
  TRY(expect_token(p, TT::LParen));
  TextPairs pairs;
  // An empty list gives no pairs, and since ")" is tested again after each comma, a trailing comma
  // is accepted.
  while (!p.at(TT::RParen)) {
    std::string name = TRY(name_text(p));
    // The key is two words before the "=", so they are folded into one name. Without this the test
    // for "=" would fail at BY.
    if (word_equals(name, "PARTITIONED") && p.consume(TT::By)) name = "PARTITIONED_BY";
    TRY(expect_token(p, TT::Eq));
    pairs.emplace_back(std::move(name), TRY(property_value_text(p)));
    if (!p.consume(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  return pairs;
}

Result<std::vector<ExprPtr>> parse_key_value_properties(Parser& p) {
  TRY(expect_token(p, TT::LParen));
  std::vector<ExprPtr> properties;
  // Unlike the text pairs above, this list needs at least one property, and another one after
  // every comma.
  do {
    ast::Property property;
    property.this_ = make_identifier_node(make_identifier(TRY(parse_name(p))));
    TRY(expect_token(p, TT::Eq));
    property.value_ = TRY(parse_guarded_value(p));
    properties.push_back(ast::make_node(Kind::Property, std::move(property)));
  } while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  return properties;
}

Result<ExprPtr> parse_table_options_clause(Parser& p) {
  // Without the word OPTIONS the result is a null pointer, not an error, so the clause is optional
  // for callers.
  if (!match_word(p, "OPTIONS")) return ExprPtr{};
  std::vector<ExprPtr> items = TRY(parse_parenthesized_expressions(p));
  ast::OptionsProperty options;
  for (const ExprPtr& item : items) {
    const auto* eq = item->kind() == Kind::Eq ? &item->as<ast::BinaryOp>() : nullptr;
    std::optional<ast::Identifier> key;
    // A key may arrive as a variable, an identifier or a column without a table: a = 1 yields key
    // a, while t.a = 1 yields none.
    if (eq && eq->left->kind() == Kind::Var) key = make_identifier(eq->left->as<ast::Var>().this_);
    else if (eq && eq->left->kind() == Kind::Identifier) key = eq->left->as<ast::Identifier>();
    else if (eq && eq->left->kind() == Kind::Column && !eq->left->as<ast::Column>().table) key = eq->left->as<ast::Column>().name;
    // One item without a usable key turns the whole list into plain Properties, in written order,
    // and the entries gathered so far are dropped. Moving items inside the loop over it is allowed
    // only because the method returns at once.
    if (!key) return ast::make_node(Kind::Properties, ast::Properties{std::move(items)});
    options.entries.push_back(ast::OptionEntry{std::move(*key), eq->right});
  }
  return ast::make_node(Kind::OptionsProperty, std::move(options));
}

}  // namespace trelvane::parser
