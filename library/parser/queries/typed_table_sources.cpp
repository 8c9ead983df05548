// FROM items that declare their output columns with data types: OPENJSON(...) WITH (...) and
// the typed alias `AS name (col type, ...)` of ROWS FROM and its calls.
#include "parser/queries/table_factor.h"

#include <algorithm>

#include "parser/core/clause_readers.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/types/data_types.h"

namespace trelvane::parser {
namespace {

// Reads one entry of the WITH list in a fixed order: name, type, then an optional path string and
// an optional AS JSON. For `total INT '$.sum'` the column reference is total, the type INT and the
// path '$.sum', while as_json stays null.
Result<ExprPtr> parse_openjson_column(Parser& p) {
  ast::OpenJSONColumnDef column;
  column.this_ = make_column(TRY(parse_identifier(p)));
  column.data_type = TRY(parse_data_type_guarded(p));
  column.path = try_parse_string_literal(p);
  if (p.consume(TT::As)) {
    if (!match_word(p, "JSON")) return std::unexpected(make_parse_error(p, "Expected JSON after AS in an OPENJSON column"));
    column.as_json = ast::make_node(Kind::Boolean, ast::BooleanLiteral{true});
  }
  return ast::make_node(Kind::OpenJSONColumnDef, std::move(column));
}

// parse_semantic_view picks the section to fill by the same three words, so a new section word has
// to be added in both places.
bool at_semantic_view_section(const Parser& p) noexcept {
  return check_word(p, "METRICS") || check_word(p, "DIMENSIONS") || check_word(p, "FACTS");
}

Result<ExprPtr> parse_semantic_view_item(Parser& p) {
  const std::size_t start = p.index;
  Result<ExprPtr> item = try_parse_expression(p);
  // A guard error goes up unchanged; other failures, and an empty result, get the message below.
  if (!item && is_guard_error(item.error())) return item;
  if (!item || !*item) {
    // Keeps the cursor from standing before the item's first token when the error is made,
    // wherever the failed attempt left it.
    p.index = std::max(p.index, start);
    return std::unexpected(make_parse_error(p, "Expected expression in SEMANTIC_VIEW clause"));
  }
  if (!p.consume(TT::As)) return item;
  ast::Alias alias;
  alias.this_ = std::move(*item);
  alias.alias = TRY(parse_identifier(p));
  return ast::make_node(Kind::Alias, std::move(alias));
}

// Items separated by commas; a comma before the next section word, WHERE or ")" is allowed.
Result<ExprPtr> parse_semantic_view_list(Parser& p) {
  ast::Tuple items;
  items.expressions.push_back(TRY(parse_semantic_view_item(p)));
  while (p.consume(TT::Comma)) {
    // The comma is already consumed here. Stopping leaves the section word, WHERE or ")" for
    // parse_semantic_view, so `METRICS a, b, DIMENSIONS c` gives two metrics and then a new
    // section.
    if (at_semantic_view_section(p) || p.at(TT::RParen) || p.at(TT::Where)) break;
    items.expressions.push_back(TRY(parse_semantic_view_item(p)));
  }
  return ast::make_node(Kind::Tuple, std::move(items));
}

}  // namespace

// Reads the operand, then the sections in whatever order they come, then WHERE. The closing ")" is
// left for the caller, unlike in parse_openjson, which consumes its own.
Result<ExprPtr> parse_semantic_view(Parser& p) {
  ast::SemanticView view;
  view.this_ = TRY(with_stack_growth([&] { return parse_guarded_operand(p); }));
  while (!p.at_end() && !p.at(TT::RParen)) {
    // Two levels of null matter here: a null `section` means that no section word is at the
    // cursor, while a null `*section` means that this section has not been filled yet.
    ExprPtr* section = check_word(p, "METRICS")      ? &view.metrics
                       : check_word(p, "DIMENSIONS") ? &view.dimensions
                       : check_word(p, "FACTS")      ? &view.facts
                                                     : nullptr;
    if (section) {
      // A section given twice would lose its first list: refused.
      if (*section) return std::unexpected(make_parse_error(p, ascii_upper(p.current()->text_view()) + " given twice in SEMANTIC_VIEW"));
      ++p.index;
      *section = TRY(parse_semantic_view_list(p));
      continue;
    }
    // WHERE comes last: the loop ends after it, and also on a token that opens no section, so a
    // section word after WHERE is not read here.
    if (p.consume(TT::Where)) view.where_ = TRY(with_stack_growth([&] { return parse_ternary_expression(p); }));
    break;
  }
  return ast::make_node(Kind::SemanticView, std::move(view));
}

// Expects the cursor just after the opening "(", and consumes the matching ")" before it looks for
// WITH.
Result<ExprPtr> parse_openjson(Parser& p) {
  ast::OpenJSON open;
  open.this_ = TRY(with_stack_growth([&] { return parse_ternary_expression(p); }));
  if (!open.this_) return std::unexpected(make_parse_error(p, "Expected a JSON expression in OPENJSON"));
  if (p.consume(TT::Comma)) {
    open.path = try_parse_string_literal(p);
    if (!open.path) return std::unexpected(make_parse_error(p, "Expected a path string after the comma in OPENJSON"));
  }
  TRY(expect_token(p, TT::RParen));
  // Both tokens are tested before either is consumed, so a WITH that is not followed by "(" stays
  // in place for the caller.
  if (!p.at(TT::With) || !p.peek_is(1, TT::LParen)) return ast::make_node(Kind::OpenJSON, std::move(open));
  p.index += 2;
  if (p.at(TT::RParen)) return std::unexpected(make_parse_error(p, "Expected a column definition in OPENJSON WITH"));
  while (!p.at(TT::RParen)) {
    open.expressions.push_back(TRY(parse_openjson_column(p)));
    // The loop tests for ")" again after a comma, so `(a INT,)` yields one column, although a list
    // with no column at all was refused above.
    if (!p.consume(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  return ast::make_node(Kind::OpenJSON, std::move(open));
}

// Expects the cursor after AS. The name and the column list are each optional in the code: `t`
// alone gives an alias without columns, and `(a INT)` gives columns without a name.
Result<ExprPtr> parse_typed_table_alias(Parser& p) {
  ast::TableAlias alias;
  // PostgreSQL also writes a bare column definition list inside ROWS FROM: f() AS (a INT).
  if (!p.at(TT::LParen)) alias.this_ = ast::make_node(Kind::Identifier, TRY(parse_identifier(p)));
  if (p.consume(TT::LParen)) {
    while (!p.at(TT::RParen)) {
      ast::ColumnDef column;
      column.name = TRY(parse_identifier(p));
      // A plain column alias list, as after a whole ROWS FROM: AS t(a, b).
      if (p.at(TT::Comma) || p.at(TT::RParen)) {
        // The token after the name decides the node, entry by entry: `t(a, b INT)` gives an
        // Identifier for a and a ColumnDef for b, so readers of alias.columns must handle both
        // kinds.
        alias.columns.push_back(ast::make_node(Kind::Identifier, std::move(column.name)));
        if (!p.consume(TT::Comma)) break;
        continue;
      }
      column.data_type = TRY(parse_data_type_guarded(p));
      alias.columns.push_back(ast::make_node(Kind::ColumnDef, std::move(column)));
      if (!p.consume(TT::Comma)) break;
    }
    TRY(expect_token(p, TT::RParen));
  }
  return ast::make_node(Kind::TableAlias, std::move(alias));
}

}  // namespace trelvane::parser
