#include "parser/queries/limit_clauses.h"

#include "core/dialect_families.h"
#include "core/node_shapes.h"

#include "parser/core/comment_ownership.h"
#include "parser/expressions/expression.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {
namespace {

// "%" is PERCENT only where it cannot be the modulo operator of a following operand.
bool check_percent_word(const Parser& p) {
  if (p.at_end()) return false;
  const std::string_view text = p.current_text();
  if (word_equals(text, "PERCENT")) return true;
  if (text != "%") return false;
  const SourceToken* next = p.peek();
  if (!next) return true;
  switch (next->token_type) {
    case TT::RParen: case TT::Comma: case TT::Semicolon: case TT::Except: case TT::From: case TT::GroupBy:
    case TT::Having: case TT::Intersect: case TT::Offset: case TT::OrderBy: case TT::Union: case TT::Where:
    case TT::With:
      return true;
    default: return false;
  }
}

bool consume_percent(Parser& p) {
  if (!p.at(TT::Percent) || !check_percent_word(p)) return false;
  ++p.index;
  return true;
}

// A count, a name (bare or quoted) or a parameter (?, $1, :x, %s, %(x)s), as the writer writes them.
bool at_fetch_count_start(const Parser& p) {
  switch (p.current_type()) {
    case TT::LParen: case TT::Dash: case TT::Plus: case TT::DAt: case TT::Number: case TT::Var: case TT::QuotedIdentifier:
    case TT::Identifier:  // a name that opens with digits (Hive's 10x)
    case TT::Parameter: case TT::Colon:
    case TT::Dollar:  // a named $ parameter ($n)
      return true;
    case TT::Percent: return p.peek_is(1, TT::LParen) || (p.peek_is(1, TT::Var) && p.peek()->text_view() == "s");
    default: return false;
  }
}

// A bare number before a clause boundary (LIMIT 10, LIMIT 10 OFFSET 5) is read whole by the
// single operand, and no PERCENT follows it: that attempt would only be undone. Near the depth
// limit the attempt is still made, so that it records the same failure.
bool at_lone_count(const Parser& p) noexcept {
  if (!p.at(TT::Number) || !p.current()->comments().empty() || !p.current()->trailing_comments().empty() ||
      !depth_guard_admits(p, 8))
    return false;
  switch (p.peek() ? p.peek()->token_type : TT::Eof) {
    case TT::Eof: case TT::Comma: case TT::Offset: case TT::RParen: case TT::Semicolon: return true;
    default: return false;
  }
}

// A comment after the keyword just read stays with the value after it, written after the value,
// where it reads back.
ExprPtr with_keyword_comments(ExprPtr value, std::vector<std::string> comments) {
  return comments.empty() ? std::move(value) : make_annotated(std::move(value), std::move(comments));
}

// A comment between the count and PERCENT that no node of the count holds stays with the count.
ExprPtr with_comments_before_percent(const Parser& p, ExprPtr value) {
  std::vector<std::string> comments = p.tokens[p.index - 2].trailing_comments().items();
  drop_comments_held_by(*value, comments, p.tokens[p.index - 2]);
  return with_keyword_comments(std::move(value), std::move(comments));
}

Result<LimitValue> read_limit_percent(Parser& p) {
  // A single operand settles LIMIT 10 PERCENT, where a full expression would read 10 % ...
  const std::size_t start = p.index;
  if (!at_lone_count(p)) {
    if (auto operand = parse_unary_expression(p); operand && consume_percent(p))
      return LimitValue{with_comments_before_percent(p, std::move(*operand)), true};
    p.index = start;
  }
  ExprPtr value = TRY(parse_expression(p));
  if (!consume_percent(p)) return LimitValue{std::move(value), false};
  return LimitValue{with_comments_before_percent(p, std::move(value)), true};
}

}  // namespace

Result<LimitValue> parse_limit_percent(Parser& p) {
  std::vector<std::string> after_limit = previous_token_trailing_comments(p);
  LimitValue limit = TRY(read_limit_percent(p));
  if (p.options.dialect && kNumberRowCountDialects.contains(*p.options.dialect) && is_arithmetic_row_count(*limit.value))
    return std::unexpected(make_parse_error(p, "LIMIT takes a number here, not an expression"));
  limit.value = with_keyword_comments(std::move(limit.value), std::move(after_limit));
  return limit;
}

Result<ExprPtr> parse_offset_count(Parser& p) {
  std::vector<std::string> comments = previous_token_trailing_comments(p);
  ExprPtr value = TRY(parse_expression(p));
  // ... and one after the value that no node of it holds.
  std::vector<std::string> after_value = previous_token_trailing_comments(p);
  drop_comments_held_by(*value, after_value, *p.previous());
  comments.insert(comments.end(), after_value.begin(), after_value.end());
  return with_keyword_comments(std::move(value), std::move(comments));
}

Result<ast::Fetch> parse_fetch_clause(Parser& p, std::vector<std::string> before) {
  ast::Fetch fetch;
  // Comments after FETCH and after its direction stay with the count too.
  const std::vector<std::string> after_fetch = previous_token_trailing_comments(p);
  before.insert(before.end(), after_fetch.begin(), after_fetch.end());
  const std::size_t direction_at = p.index;
  if (p.consume(TT::Next)) {
    fetch.direction = "NEXT";
  } else {
    p.consume(TT::First);
    fetch.direction = "FIRST";
  }
  if (p.index != direction_at) {
    const std::vector<std::string> after_direction = previous_token_trailing_comments(p);
    before.insert(before.end(), after_direction.begin(), after_direction.end());
  }
  if (at_fetch_count_start(p)) {
    fetch.count = TRY(parse_unary_expression(p));
    // A comment after the count stays with it.
    std::vector<std::string> after = previous_token_trailing_comments(p);
    drop_comments_held_by(*fetch.count, after, *p.previous());
    before.insert(before.end(), after.begin(), after.end());
  }
  const std::size_t words_at = p.index;
  fetch.percent = p.consume(TT::Percent);
  fetch.rows = p.consume(TT::Row) || p.consume(TT::Rows);
  p.consume(TT::Only);
  if (p.at(TT::With) && p.peek_is(1, TT::Ties)) {
    p.index += 2;
    fetch.with_ties = true;
  }
  // The words after the count build no node: the comments among and after them stay with it.
  for (std::size_t i = words_at; i < p.index; ++i) {
    before.insert(before.end(), p.tokens[i].comments().begin(), p.tokens[i].comments().end());
    before.insert(before.end(), p.tokens[i].trailing_comments().begin(), p.tokens[i].trailing_comments().end());
  }
  if (before.empty()) return fetch;
  // Without a count the clause itself holds them, written after it.
  if (fetch.count)
    fetch.count = make_annotated(std::move(fetch.count), std::move(before));
  else
    fetch.comments = std::move(before);
  return fetch;
}

namespace {

Result<void> parse_group_fetch(Parser& p, LimitOffsetFetch& group) {
  ++p.index;
  if (group.limit || group.fetch) return std::unexpected(make_parse_error(p, "Multiple LIMIT/FETCH clauses in the same query"));
  group.fetch = TRY(parse_fetch_clause(p));
  return {};
}

Result<void> parse_group_offset(Parser& p, LimitOffsetFetch& group) {
  ++p.index;
  if (group.offset) return std::unexpected(make_parse_error(p, "Multiple OFFSET clauses in the same query"));
  ast::Offset offset;
  offset.this_ = TRY(parse_offset_count(p));
  if (p.consume(TT::Row) || p.consume(TT::Rows)) offset.rows = true;
  group.offset = std::move(offset);
  return {};
}

// LIMIT v, or MySQL's LIMIT offset, count.
Result<void> parse_group_limit(Parser& p, LimitOffsetFetch& group) {
  if (group.limit || group.fetch) return std::unexpected(make_parse_error(p, "Multiple LIMIT/FETCH clauses in the same query"));
  std::vector<std::string> comments = p.current()->comments();
  ++p.index;
  LimitValue value = TRY(parse_limit_percent(p));
  if (p.consume(TT::Comma)) {
    if (group.offset || value.percent) return std::unexpected(make_parse_error(p, "Invalid LIMIT offset/count combination"));
    group.offset = ast::Offset{std::move(value.value), std::nullopt};
    value.value = TRY(parse_expression(p));
  }
  // The writer puts the clause's comments after its value, where they are read back.
  std::vector<std::string> after_value = previous_token_trailing_comments(p);
  drop_comments_held_by(*value.value, after_value, *p.previous());
  comments.insert(comments.end(), after_value.begin(), after_value.end());
  group.limit = ast::Limit{std::move(value.value), value.percent, std::move(comments)};
  return {};
}

}  // namespace

Result<LimitOffsetFetch> parse_limit_offset_fetch(Parser& p) {
  LimitOffsetFetch group;
  for (;;) {
    switch (p.current_type()) {
      case TT::Fetch: TRY_VOID(parse_group_fetch(p, group)); break;
      case TT::Offset: TRY_VOID(parse_group_offset(p, group)); break;
      case TT::Limit: TRY_VOID(parse_group_limit(p, group)); break;
      default: return group;
    }
  }
}

}  // namespace trelvane::parser
