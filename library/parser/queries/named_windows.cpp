// WINDOW w AS (...), w2 AS (w ORDER BY ...): named window definitions of a SELECT.
#include "parser/expressions/expression.h"
#include "parser/core/comment_ownership.h"
#include "parser/core/names.h"
#include "parser/queries/ordering.h"
#include "parser/queries/select_clauses.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {
namespace {

// A name right before ")" or a clause of the specification is the base window.
bool at_base_window_name(const Parser& p) noexcept {
  if (p.at_end() || !is_name_kind(p.current_type())) return false;
  const SourceToken* next = p.peek();
  if (!next) return true;
  switch (next->token_type) {
    case TT::RParen: case TT::Comma: case TT::Partition: case TT::Range: case TT::Rows: case TT::Groups: case TT::Order:
      return true;
    default: return false;
  }
}

Result<ast::Over> parse_named_window_spec(Parser& p) {
  ast::Over spec;
  if (at_base_window_name(p)) spec.window_name = TRY(parse_spanned_identifier(p, expect_name_text));
  if (p.at(TT::Partition) && p.peek_is(1, TT::By)) {
    p.index += 2;
    spec.partition_by = TRY(parse_argument_expressions(p, 0));
  }
  if (p.at(TT::Order) && p.peek_is(1, TT::By)) {
    p.index += 2;
    spec.order_by = TRY(parse_order_by_items(p, false)).expressions;
  }
  spec.frame = TRY(parse_window_frame(p));
  return spec;
}

Result<ast::NamedWindow> parse_named_window(Parser& p) {
  ast::NamedWindow window;
  const std::size_t first = p.index;
  window.name = TRY(parse_spanned_identifier(p, expect_name_text));
  // The name keeps the comments around it and AS: the list is written name AS (...).
  window.name.trailing_comments = comments_of_name_from(p, first);
  TRY(expect_token(p, TT::As));
  const SourceToken& as = p.tokens[p.index - 1];
  window.name.trailing_comments.insert(window.name.trailing_comments.end(), as.comments().begin(), as.comments().end());
  window.name.trailing_comments.insert(window.name.trailing_comments.end(), as.trailing_comments().begin(),
                                       as.trailing_comments().end());
  TRY(expect_token(p, TT::LParen));
  window.spec = TRY(parse_named_window_spec(p));
  TRY(expect_token(p, TT::RParen));
  return window;
}

}  // namespace

Result<std::vector<ast::NamedWindow>> parse_named_windows(Parser& p) {
  std::vector<ast::NamedWindow> windows;
  do windows.push_back(TRY(parse_named_window(p)));
  while (p.consume(TT::Comma));
  return windows;
}

}  // namespace trelvane::parser
