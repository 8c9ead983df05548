// CREATE [CONSTRAINT] TRIGGER in the standard shape (name, timing, events, ON table, options,
// EXECUTE FUNCTION or a BEGIN ... END block); a trigger in another shape is kept as raw text.
#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"
#include "parser/expressions/expression.h"

namespace trelvane::parser {
namespace {

using Event = ast::TriggerEvent;

ExprPtr raw_trigger(Parser& p, std::size_t statement_start) {
  p.index = statement_start;
  return collect_raw_statement(p, statement_start);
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

Result<ast::TriggerBody> parse_trigger_body(Parser& p) {
  if (p.consume(TT::Begin)) {
    const std::size_t first = p.index;
    const std::size_t end = block_closing_end(p, first);
    p.index = end;
    p.consume(TT::End);
    return ast::TriggerBody{ast::TriggerBody::Block{block_body_text(p, first, end)}};
  }
  if (!p.consume(TT::Execute)) return std::unexpected(make_parse_error(p, "Expected EXECUTE or BEGIN in trigger body"));
  p.consume(TT::Function);
  p.consume(TT::Procedure);
  ast::TriggerBody::Execute execute;
  execute.function = TRY(parse_table_ref(p));
  TRY(expect_token(p, TT::LParen));
  if (!p.at(TT::RParen)) {
    do execute.args.push_back(TRY(parse_expression(p)));
    while (p.consume(TT::Comma));
  }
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
  trigger.table = TRY(parse_table_ref(p));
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
    trigger.when = TRY(parse_expression(p));
    if (trigger.when_paren) TRY(expect_token(p, TT::RParen));
  }
  trigger.body = TRY(parse_trigger_body(p));
  return ast::make_node(Kind::CreateTrigger, std::move(trigger));
}

}  // namespace trelvane::parser
