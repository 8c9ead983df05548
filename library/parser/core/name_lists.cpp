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
    id.trailing_comments = last->trailing_comments();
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
