// Hive's LATERAL VIEW [OUTER] generator [table alias] [AS column aliases], repeated.
#include "parser/core/comment_ownership.h"
#include "parser/expressions/expression.h"
#include "parser/core/names.h"
#include "parser/queries/select_clauses.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {
namespace {

Result<ast::Identifier> parse_column_alias(Parser& p) { return parse_spanned_identifier(p, parse_name); }

// After a comma a clause keyword ends the bare list (the comma stays consumed).
bool bare_alias_list_ends(const Parser& p) noexcept {
  if (p.at_end()) return true;
  switch (p.current_type()) {
    case TT::Limit: case TT::Where: case TT::Group: case TT::Order: case TT::Having: case TT::Lateral: return true;
    default: return !is_name_kind(p.current_type()) && !current_token_is_keyword(p);
  }
}

Result<std::vector<ast::Identifier>> parse_column_aliases(Parser& p) {
  std::vector<ast::Identifier> aliases;
  if (p.at(TT::LParen)) {
    do {
      ++p.index;
      aliases.push_back(TRY(parse_column_alias(p)));
    } while (p.at(TT::Comma));
    TRY(expect_token(p, TT::RParen));
    return aliases;
  }
  for (;;) {
    aliases.push_back(TRY(parse_column_alias(p)));
    if (!p.consume(TT::Comma) || bare_alias_list_ends(p)) return aliases;
  }
}

// The words and names after the generator build no node that keeps comments: the generator
// keeps those after them, written after it.
void keep_comments_of_view(const Parser& p, std::size_t generator_end, ast::LateralView& view) {
  if (!p.text_has_comments || !view.this_) return;
  std::vector<std::string> comments;
  for (std::size_t i = generator_end - 1; i < p.index; ++i) {
    const auto& held = p.tokens[i].trailing_comments();
    comments.insert(comments.end(), held.begin(), held.end());
  }
  drop_comments_held_by(*view.this_, comments);
  if (!comments.empty()) view.this_ = make_annotated(std::move(view.this_), std::move(comments));
}

Result<ast::LateralView> parse_lateral_view(Parser& p) {
  p.index += 2;
  ast::LateralView view;
  view.outer = p.consume(TT::Outer);
  view.this_ = TRY(parse_guarded_operand(p));
  const std::size_t generator_end = p.index;
  if (p.at(TT::Var) || p.at(TT::QuotedIdentifier)) view.table_alias = TRY(parse_spanned_identifier(p, expect_name_text));
  if (p.consume(TT::As)) view.column_aliases = TRY(parse_column_aliases(p));
  keep_comments_of_view(p, generator_end, view);
  return view;
}

}  // namespace

Result<std::vector<ast::LateralView>> parse_lateral_views(Parser& p) {
  std::vector<ast::LateralView> views;
  while (p.at(TT::Lateral) && p.peek_is(1, TT::View)) views.push_back(TRY(parse_lateral_view(p)));
  return views;
}

}  // namespace trelvane::parser
