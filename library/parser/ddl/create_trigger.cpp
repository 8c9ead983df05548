// CREATE [CONSTRAINT] TRIGGER in the standard shape (name, timing, events, ON table, options,
// EXECUTE FUNCTION or a BEGIN ... END block); a trigger in another shape is kept as raw text.
#include "parser/core/comment_ownership.h"
#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"
#include "parser/expressions/expression.h"

namespace trelvane::parser {
namespace {

using Event = ast::TriggerEvent;

// The tokens [from, to) of a part that keeps comments of its own: the WHEN condition and the
// function's arguments as expressions (all of them), a block's text from BEGIN (all but those
// before BEGIN), a table's name (those before its first token and after its last).
struct HeldPart {
  enum class Keeps { All, Text, Trailing };
  std::size_t from;
  std::size_t to;
  Keeps keeps;
};

// The trigger's words and names keep no comment: the statement keeps those around them,
// written after it.
ExprPtr with_comments_outside(const Parser& p, std::size_t first, const std::vector<HeldPart>& held, ExprPtr trigger) {
  if (!p.text_has_comments) return trigger;
  std::vector<std::string> comments;
  for (std::size_t i = first; i < p.index; ++i) {
    const auto part = std::ranges::find_if(held, [&](const HeldPart& h) { return i >= h.from && i < h.to; });
    const SourceToken& t = p.tokens[i];
    const HeldPart::Keeps keeps = part == held.end() ? HeldPart::Keeps::Trailing : part->keeps;
    const bool last = part == held.end() || i + 1 == part->to;
    const bool first_of_part = part != held.end() && i == part->from;
    if ((keeps == HeldPart::Keeps::Trailing && !first_of_part) || (keeps == HeldPart::Keeps::Text && first_of_part))
      comments.insert(comments.end(), t.comments().begin(), t.comments().end());
    if (part == held.end() || (keeps == HeldPart::Keeps::Trailing && !last))
      comments.insert(comments.end(), t.trailing_comments().begin(), t.trailing_comments().end());
  }
  return comments.empty() ? trigger : make_annotated(std::move(trigger), std::move(comments));
}

// The AS before a T-SQL trigger's body: the first one not of WITH EXECUTE AS.
std::optional<std::size_t> tsql_body_as(const Parser& p, std::size_t from) {
  for (std::size_t i = from; i < p.token_count && p.tokens[i].token_type != TT::Eof; ++i)
    if (p.tokens[i].token_type == TT::As && !(i > 0 && p.tokens[i - 1].token_type == TT::Execute)) return i;
  return std::nullopt;
}

// A T-SQL trigger's body without BEGIN ... END runs to the end of the batch, its ";"s its own.
ExprPtr raw_trigger(Parser& p, std::size_t statement_start) {
  const std::size_t after_name = p.index;
  p.index = statement_start;
  if (p.is_any(DialectType::TSQL, DialectType::Fabric))
    if (const auto as = tsql_body_as(p, after_name); as && *as + 1 < p.token_count && p.tokens[*as + 1].token_type != TT::Begin)
      return collect_raw_batch_statement(p, statement_start);
  return collect_raw_block_statement(p, statement_start);
}

std::optional<ast::TriggerTiming> parse_timing(Parser& p) {
  if (p.consume(TT::After)) return ast::TriggerTiming::After;
  if (p.consume(TT::Before)) return ast::TriggerTiming::Before;
  if (p.at(TT::Instead)) return ast::TriggerTiming::InsteadOf;
  return std::nullopt;
}

Result<std::vector<Event>> parse_events(Parser& p) {
  std::vector<Event> events;
  for (;;) {
    if (p.consume(TT::Delete)) events.push_back(Event{Event::Delete{}});
    else if (p.consume(TT::Insert)) events.push_back(Event{Event::Insert{}});
    else if (p.consume(TT::Truncate)) events.push_back(Event{Event::Truncate{}});
    else if (p.consume(TT::Update)) {
      Event::Update update;
      if (p.consume(TT::Of)) {
        std::vector<ast::Identifier> columns;
        do columns.push_back(TRY(parse_spanned_identifier(p, expect_name_text)));
        while (p.consume(TT::Comma));
        update.value = std::move(columns);
      }
      events.push_back(Event{std::move(update)});
    } else {
      return events;
    }
    p.consume(TT::Or);
  }
}

Result<ast::TriggerReferencing> parse_referencing(Parser& p) {
  ast::TriggerReferencing referencing;
  while (p.at(TT::Old) || p.at(TT::New)) {
    const bool old = p.tokens[p.index++].token_type == TT::Old;
    const bool table = p.consume(TT::Table);
    if (!table) p.consume(TT::Row);
    p.consume(TT::As);
    ast::Identifier name = TRY(parse_spanned_identifier(p, expect_name_text));
    auto& slot = old ? (table ? referencing.old_table : referencing.old_row) : (table ? referencing.new_table : referencing.new_row);
    slot = std::move(name);
  }
  return referencing;
}

// The text of the block from just after BEGIN to its END: the comments before its first
// statement stay in it.
std::string block_text_after_begin(const Parser& p, std::size_t begin, std::size_t end) {
  if (!p.source || end <= begin + 1) return block_body_text(p, begin + 1, end);
  const bool closed = end < p.token_count && p.tokens[end].token_type != TT::Eof;
  const std::uint64_t stop = closed ? p.tokens[end].span.start : p.tokens[end - 1].span.end;
  return trim_white_space(source_slice(p, p.tokens[begin].span.end, stop));
}

Result<ast::TriggerBody> parse_trigger_body(Parser& p, std::vector<HeldPart>& held) {
  if (p.at(TT::Begin)) {
    const std::size_t begin = p.index++;
    const std::size_t end = block_closing_end(p, p.index);
    held.push_back({begin, end, HeldPart::Keeps::Text});
    p.index = end;
    p.consume(TT::End);
    return ast::TriggerBody{ast::TriggerBody::Block{block_text_after_begin(p, begin, end)}};
  }
  if (!p.consume(TT::Execute)) return std::unexpected(make_parse_error(p, "Expected EXECUTE or BEGIN in trigger body"));
  p.consume(TT::Function);
  p.consume(TT::Procedure);
  ast::TriggerBody::Execute execute;
  const std::size_t function = p.index;
  execute.function = TRY(parse_table_ref(p));
  held.push_back({function, p.index, HeldPart::Keeps::Trailing});
  TRY(expect_token(p, TT::LParen));
  const std::size_t args = p.index;
  if (!p.at(TT::RParen)) {
    do execute.args.push_back(with_unheld_trailing_comments(p, TRY(parse_expression(p))));
    while (p.consume(TT::Comma));
  }
  held.push_back({args, p.index, HeldPart::Keeps::All});
  TRY(expect_token(p, TT::RParen));
  return ast::TriggerBody{std::move(execute)};
}

}  // namespace

Result<ExprPtr> parse_create_trigger(Parser& p, bool or_replace, bool or_alter, bool constraint, std::size_t statement_start) {
  TRY(expect_token(p, TT::Trigger));
  ast::CreateTrigger trigger;
  trigger.or_replace = or_replace;
  trigger.or_alter = or_alter;
  trigger.constraint = constraint;
  trigger.name = TRY(parse_identifier_strict(p));
  if (p.at_end() || (!constraint && p.at(TT::On))) return raw_trigger(p, statement_start);
  auto timing = parse_timing(p);
  if (!timing) return raw_trigger(p, statement_start);
  if (*timing == ast::TriggerTiming::InsteadOf) {
    ++p.index;
    TRY(expect_token(p, TT::Of));
  }
  trigger.timing = *timing;
  trigger.events = TRY(parse_events(p));
  TRY(expect_token(p, TT::On));
  std::vector<HeldPart> held;
  const std::size_t table = p.index;
  trigger.table = TRY(parse_table_ref(p));
  held.push_back({table, p.index, HeldPart::Keeps::Trailing});
  if (constraint) {
    if (match_word(p, "DEFERRABLE")) trigger.deferrable = true;
    else if (p.at(TT::Not) && check_next_word(p, "DEFERRABLE")) {
      p.index += 2;
      trigger.deferrable = false;
    }
    if (match_word(p, "INITIALLY")) {
      if (match_word(p, "DEFERRED")) trigger.initially_deferred = true;
      else if (match_word(p, "IMMEDIATE")) trigger.initially_deferred = false;
    }
  } else if (p.consume(TT::Referencing)) {
    trigger.referencing = TRY(parse_referencing(p));
  }
  if (p.consume(TT::For)) {
    p.consume(TT::Each);
    if (p.consume(TT::Statement)) trigger.for_each = ast::TriggerForEach::Statement;
    else {
      p.consume(TT::Row);
      trigger.for_each = ast::TriggerForEach::Row;
    }
  }
  if (p.consume(TT::When)) {
    trigger.when_paren = p.consume(TT::LParen);
    const std::size_t condition = p.index;
    trigger.when = with_unheld_trailing_comments(p, TRY(parse_expression(p)));
    held.push_back({condition, p.index, HeldPart::Keeps::All});
    if (trigger.when_paren) TRY(expect_token(p, TT::RParen));
  }
  trigger.body = TRY(parse_trigger_body(p, held));
  return with_comments_outside(p, statement_start, held, ast::make_node(Kind::CreateTrigger, std::move(trigger)));
}

}  // namespace trelvane::parser
