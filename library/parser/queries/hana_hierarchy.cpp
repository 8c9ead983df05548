/*
 * Reads the argument list of a HANA hierarchy call into one Hierarchy node, from just past the
 * opening parenthesis through the closing one. The source is mandatory; the clauses after it are
 * optional and tested once, in a fixed order, so one written out of order stays unread and the
 * closing parenthesis is then not found. Clauses that exclude one another are rejected after
 * reading, when it is known which were present. A failing step returns its error at once through
 * TRY, and the partly filled node is dropped.
 */
#include "parser/queries/hana_hierarchy.h"

#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/queries/ordering.h"

namespace trelvane::parser {
namespace {

Result<ExprPtr> parse_hierarchy_source(Parser& p) {
  if (!match_token_text(p, "SOURCE")) return std::unexpected(make_parse_error(p, "Expected SOURCE in HANA hierarchy"));
  // Without a parenthesis the source is a table reference. With one it is a whole statement, kept
  // inside a Paren node.
  if (!p.consume(TT::LParen)) return ast::make_node(Kind::Table, TRY(parse_table_ref(p)));
  ExprPtr statement = TRY(parse_statement(p));
  TRY(expect_token(p, TT::RParen));
  return ast::make_node(Kind::Paren, ast::Paren{std::move(statement), {}});
}

// One of `words` after the clause word, upper-cased; absent when none follows.
std::optional<std::string> parse_handling_word(Parser& p, std::initializer_list<std::string_view> words) {
  // Take the token before matching: a match moves the cursor past the word whose text is returned.
  const SourceToken* t = p.current();
  if (!match_any_keyword_text(p, words)) return std::nullopt;
  return ascii_upper(t->text_view());
}

}  // namespace

Result<ExprPtr> parse_hana_hierarchy(Parser& p, std::string_view upper) {
  ast::Hierarchy h;
  h.source_dialect = p.options.dialect;
  h.name = std::string(upper);
  h.source = TRY(parse_hierarchy_source(p));
  if (match_token_text(p, "START")) {
    TRY(expect_token(p, TT::Where));
    h.start = TRY(parse_ternary_grown(p));
  }
  if (match_token_text(p, "SIBLING")) {
    TRY(expect_token(p, TT::Order));
    TRY(expect_token(p, TT::By));
    h.siblings = TRY(parse_ordered_expressions(p));
  }
  if (match_token_text(p, "DEPTH")) h.depth = TRY(parse_guarded_operand(p));
  if (match_token_text(p, "MULTIPARENT")) {
    if (match_token_text(p, "ERROR")) {
      h.multiparent = "ERROR";
    } else if (match_keyword_sequence(p, {"LEAVES", "ONLY"})) {
      h.multiparent = "LEAVES ONLY";
    } else {
      // A bare MULTIPARENT is stored as a set but empty value, so the HIERARCHY_SPANTREE check
      // below still sees the clause.
      h.multiparent = "";
    }
  }
  if (match_token_text(p, "ORPHAN")) {
    h.orphan = parse_handling_word(p, {"IGNORE", "ERROR", "ADOPT", "ROOT"});
    if (!h.orphan) return std::unexpected(make_parse_error(p, "Expected HANA ORPHAN handling"));
  }
  if (match_token_text(p, "CYCLE")) {
    h.cycle = parse_handling_word(p, {"BREAKUP", "ERROR"});
    if (!h.cycle) return std::unexpected(make_parse_error(p, "Expected HANA CYCLE handling"));
  }
  if (match_token_text(p, "CACHE")) {
    h.cache = match_token_text(p, "FORCE") ? "CACHE FORCE" : "CACHE";
  } else if (match_keyword_sequence(p, {"NO", "CACHE"})) {
    h.cache = "NO CACHE";
  }
  if (h.depth && h.orphan) return std::unexpected(make_parse_error(p, "HANA DEPTH and ORPHAN cannot be combined"));
  if (upper == "HIERARCHY_SPANTREE" && (h.multiparent || h.orphan || h.cycle))
    return std::unexpected(make_parse_error(p, "HIERARCHY_SPANTREE has no MULTIPARENT, ORPHAN, or CYCLE clauses"));
  TRY(expect_token(p, TT::RParen));
  return ast::make_node(Kind::Hierarchy, std::move(h));
}

}  // namespace trelvane::parser
