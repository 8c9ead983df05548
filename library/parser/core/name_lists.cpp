#include "parser/core/name_lists.h"

#include "parser/core/names.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {
namespace {

Result<ast::Identifier> parse_list_name(Parser& p) {
  const SourceToken* first = p.current_or_last();
  const bool quoted = p.at(TT::QuotedIdentifier);
  const std::uint64_t start = first ? first->span.start : 0;
  ast::Identifier id;
  id.name = TRY(parse_name_unreserved(p));
  if (p.is(DialectType::ClickHouse)) {
    // Nested column paths such as n.a are one name.
    while (p.consume(TT::Dot)) id.name += "." + TRY(parse_identifier(p)).name;
  }
  id.quoted = quoted;
  if (const SourceToken* last = p.previous()) {
    // The comments before the name (after "(" or a comma) are written after it too.
    if (first) id.trailing_comments = first->comments().items();
    id.trailing_comments.insert(id.trailing_comments.end(), last->trailing_comments().begin(), last->trailing_comments().end());
    id.span = ast::Span{start, last->span.end, last->span.line, last->span.column};
  }
  return id;
}

}  // namespace

Result<std::vector<ast::Identifier>> parse_qualified_name_parts(Parser& p) {
  std::vector<ast::Identifier> names;
  for (;;) {
    names.push_back(TRY(parse_list_name(p)));
    if (!p.consume(TT::Comma)) return names;
    if (p.is(DialectType::ClickHouse) && p.at(TT::RParen)) return names;
  }
}

}  // namespace trelvane::parser
