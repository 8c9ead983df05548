// XMLTABLE (namespace declarations, row path, PASSING arguments, column definitions) and
// XMLELEMENT (the element name, then the content).
#include "parser/functions/xml_functions.h"

#include "core/compound_builders.h"
#include "parser/core/clause_readers.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl.h"
#include "parser/expressions/expression.h"

namespace trelvane::parser {
namespace {

// Wraps a list as one Tuple node, the shape in which both the namespace declarations and the
// PASSING arguments are stored in the XMLTable node.
ExprPtr make_tuple(std::vector<ExprPtr> elements) {
  ast::Tuple t;
  t.expressions = std::move(elements);
  return ast::make_node(Kind::Tuple, std::move(t));
}

// The keyword AS or ALIAS as written.
std::string keyword_text(const Parser& p, const SourceToken& t) {
  // With a source at hand the spelling is cut from it by the token's span; otherwise the token's
  // own text stands in.
  if (p.source) return source_slice(p, t.span.start, t.span.end);
  return std::string(t.text_view());
}

// After a URI: [AS|ALIAS] prefix, or AS (names) for a column list without a prefix.
Result<ExprPtr> parse_namespace_prefix(Parser& p, ExprPtr uri) {
  std::optional<std::string> keyword;
  if (p.at(TT::Alias) || p.at(TT::As)) {
    keyword = keyword_text(p, p.tokens[p.index++]);
    if (p.consume(TT::LParen)) {
      std::vector<ast::Identifier> names;
      while (auto name = try_parse_identifier_or_string(p)) {
        names.push_back(std::move(*name));
        if (!p.consume(TT::Comma)) break;
      }
      p.consume(TT::RParen);
      if (!names.empty()) {
        ast::Alias alias;
        alias.this_ = std::move(uri);
        alias.column_aliases = std::move(names);
        alias.alias_explicit_as = true;
        alias.alias_keyword = std::move(keyword);
        return ast::make_node(Kind::Alias, std::move(alias));
      }
    }
  }
  auto prefix = try_parse_identifier_or_string(p);
  // A URI with no name after it comes back as it is, without an Alias node around it.
  if (!prefix) return uri;
  ast::Alias alias;
  alias.this_ = std::move(uri);
  alias.alias = std::move(*prefix);
  // The flag is true for AS and ALIAS alike, and the keyword field tells them apart: 'u' AS p
  // gives true with "AS", while 'u' p gives false with no keyword.
  alias.alias_explicit_as = keyword.has_value();
  alias.alias_keyword = std::move(keyword);
  return ast::make_node(Kind::Alias, std::move(alias));
}

// The declarations inside XMLNAMESPACES( ... ): DEFAULT 'uri' or 'uri' [AS prefix].
Result<std::vector<ExprPtr>> parse_namespace_declarations(Parser& p) {
  std::vector<ExprPtr> declarations;
  do {
    if (match_token_text(p, "DEFAULT")) {
      if (ExprPtr uri = try_parse_string_literal(p)) declarations.push_back(std::move(uri));
    } else if (ExprPtr uri = try_parse_string_literal(p)) {
      declarations.push_back(TRY(parse_namespace_prefix(p, std::move(uri))));
    }
  } while (p.consume(TT::Comma));
  return declarations;
}

// Tested before each argument, so that RETURNING or COLUMNS right after PASSING or after a comma
// ends the list instead of being tried as an expression.
bool at_passing_end(const Parser& p) {
  return p.at_end() || p.at(TT::RParen) || check_token_text(p, "RETURNING") || check_token_text(p, "COLUMNS");
}

Result<ExprPtr> parse_passing_arguments(Parser& p) {
  match_keyword_sequence(p, {"BY", "VALUE"});
  std::vector<ExprPtr> arguments;
  while (!at_passing_end(p)) {
    ExprPtr argument = TRY(guarded_level(p, [&] { return try_parse_ternary_expression(p); }));
    // A parse error has already left through TRY; a null argument only means that no expression
    // starts here, and it ends the list.
    if (!argument) break;
    arguments.push_back(std::move(argument));
    if (!p.consume(TT::Comma)) break;
  }
  // An empty list gives null rather than an empty tuple, so the passing field stays unset.
  if (arguments.empty()) return ExprPtr{};
  return make_tuple(std::move(arguments));
}

// COLUMNS def, def ...: stray commas are skipped; a definition that reads nothing ends the list.
Result<std::vector<ExprPtr>> parse_xml_columns(Parser& p) {
  std::vector<ExprPtr> columns;
  while (true) {
    // With COLUMNS , a INT,, b INT this loop drops the leading comma and later both middle ones,
    // leaving two columns.
    while (p.consume(TT::Comma)) {
    }
    if (p.at_end() || p.at(TT::RParen)) break;
    ExprPtr column = TRY(parse_column_def(p));
    if (!column) break;
    columns.push_back(std::move(column));
    // The comma is only looked at here; the skipping loop at the top consumes it on the next
    // round.
    if (!p.at(TT::Comma)) break;
  }
  return columns;
}

}  // namespace

// The clauses are tried once each in a fixed order. On the null return the cursor is not put back:
// it may already stand past the namespace declarations, so a caller that wants to try another
// reading has to restore the index itself.
Result<ExprPtr> parse_xmltable(Parser& p) {
  ast::XMLTable table;
  if (check_token_text(p, "XMLNAMESPACES") && p.peek_is(1, TT::LParen)) {
    p.index += 2;
    std::vector<ExprPtr> declarations = TRY(parse_namespace_declarations(p));
    // The closing parenthesis and the comma are taken only as a pair. Without the comma the cursor
    // stays on ")", and the row path is looked for there.
    if (p.at(TT::RParen) && p.peek_is(1, TT::Comma)) p.index += 2;
    if (!declarations.empty()) table.namespaces = make_tuple(std::move(declarations));
  }
  table.this_ = try_parse_string_literal(p);
  if (!table.this_) return ExprPtr{};
  if (match_token_text(p, "PASSING")) table.passing = TRY(parse_passing_arguments(p));
  if (match_keyword_sequence(p, {"RETURNING", "SEQUENCE", "BY", "REF"})) table.by_ref = make_boolean(true);
  if (match_token_text(p, "COLUMNS")) table.columns = TRY(parse_xml_columns(p));
  return ast::make_node(Kind::XMLTable, std::move(table));
}

Result<ExprPtr> parse_xmlelement_arguments(Parser& p) {
  ast::XMLElement element;
  if (match_token_text(p, "EVALNAME")) {
    element.this_ = TRY(parse_bitwise_expression(p));
    element.evalname = make_boolean(true);
  } else {
    // NAME is optional and not recorded, so NAME foo and a bare foo build the same node.
    match_token_text(p, "NAME");
    if (auto name = try_parse_identifier_or_string(p)) element.this_ = ast::make_node(Kind::Identifier, std::move(*name));
  }
  if (p.consume(TT::Comma)) element.expressions = TRY(parse_argument_expressions(p, 0));
  // The name is checked after the content has been read, so a null return can leave the cursor
  // beyond the content.
  if (!element.this_) return ExprPtr{};
  return ast::make_node(Kind::XMLElement, std::move(element));
}

}  // namespace trelvane::parser
