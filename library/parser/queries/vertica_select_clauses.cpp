// Vertica's event-series clauses of a SELECT: TIMESERIES slice AS 'interval' OVER (...) and
// MATCH (... DEFINE events PATTERN name AS (pattern)), whose pattern is read into a tree.
#include <unordered_set>

#include "core/kind_set.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/queries/ordering.h"
#include "parser/queries/select_clauses.h"
#include "parser/types/data_type_forms.h"
#include "core/text_case.h"
#include "traversal/children.h"

namespace trelvane::parser {
namespace {

using EventSet = std::unordered_set<std::string>;
constexpr std::size_t kMaxMatchEvents = 52;

// Aggregates, windows and subqueries: what a DEFINE condition may not hold.
bool refused_in_define(Kind k) {
  return k == Kind::Select || k == Kind::Subquery || k == Kind::WindowFunction || kAggregateKinds.contains(k);
}

// Tests the condition itself and everything below it. The walk uses its own stack instead of
// recursion, so a deeply nested condition does not use up the call stack. The pointers on it own
// nothing and are valid only while the condition lives.
bool holds_refused_kind(const ast::Expression& condition) {
  std::vector<const ast::Expression*> stack{&condition};
  while (!stack.empty()) {
    const ast::Expression* node = stack.back();
    stack.pop_back();
    if (refused_in_define(node->kind())) return true;
    traversal::push_child_refs(*node, stack);
  }
  return false;
}

bool at_quantifier_text(std::string_view text) noexcept { return text == "*" || text == "+" || text == "?" || text == "??"; }

// Declared ahead because the readers are mutually recursive: an item that opens a group calls
// this, which calls parse_match_pattern, which reads items again.
Result<ast::VerticaPattern> parse_match_pattern_guarded(Parser& p, const EventSet& events);

// Reads a group or an event name, then at most one quantifier. With a quantifier the item is
// wrapped in a Repeat node; without one it is returned bare.
Result<ast::VerticaPattern> parse_match_pattern_item(Parser& p, const EventSet& events) {
  ast::VerticaPattern primary;
  if (p.consume(TT::LParen)) {
    primary.v = ast::VerticaPattern::Group{TRY(parse_match_pattern_guarded(p, events))};
    TRY(expect_token(p, TT::RParen));
  } else {
    ast::Identifier name = TRY(parse_identifier(p));
    // Must fold case in the same way as the insertion in DEFINE: an event defined as Entry is
    // found by `entry` in the pattern. The tree keeps the spelling used in the pattern.
    if (!events.contains(ascii_lowercase(name.name)))
      return std::unexpected(make_parse_error(p, "Pattern references an undefined MATCH event"));
    primary.v = ast::VerticaPattern::Event{std::move(name)};
  }
  if (p.at_end() || !at_quantifier_text(p.current_text())) return primary;
  std::string quantifier(p.tokens[p.index++].text_view());
  if (quantifier.size() == 1 && !p.at_end() && (p.current_text() == "?" || p.current_text() == "+"))
    quantifier += p.tokens[p.index++].text_view();
  ast::VerticaPattern repeat;
  repeat.v = ast::VerticaPattern::Repeat{std::move(primary), std::move(quantifier)};
  return repeat;
}

// Sequences bind tighter than "|": `A B* | C` becomes an Alternative of Sequence(A, Repeat(B,
// "*")) and C. A sequence or alternative of one element is unwrapped, so `A` alone is just an
// Event. The closing ")" is left for the caller.
Result<ast::VerticaPattern> parse_match_pattern(Parser& p, const EventSet& events) {
  std::vector<ast::Box<ast::VerticaPattern>> alternatives;
  for (;;) {
    std::vector<ast::Box<ast::VerticaPattern>> items;
    while (!p.at_end() && !p.at(TT::Eof) && !p.at(TT::RParen) && p.current_text() != "|")
      items.emplace_back(TRY(parse_match_pattern_item(p, events)));
    // Catches an empty group `()` as well as a branch with nothing in it: in `A |)` the second
    // round of the loop starts at ")" and collects no items.
    if (items.empty()) return std::unexpected(make_parse_error(p, "Empty MATCH pattern"));
    if (items.size() == 1) {
      alternatives.push_back(std::move(items.front()));
    } else {
      ast::VerticaPattern sequence;
      sequence.v = ast::VerticaPattern::Sequence{std::move(items)};
      alternatives.emplace_back(std::move(sequence));
    }
    if (p.at_end() || p.current_text() != "|") break;
    ++p.index;
  }
  if (alternatives.size() == 1) return std::move(*alternatives.front());
  ast::VerticaPattern alternative;
  alternative.v = ast::VerticaPattern::Alternative{std::move(alternatives)};
  return alternative;
}

// The outer pattern and each nested group enter through here, so every level of parentheses passes
// both guarded_level and with_stack_growth. Calling parse_match_pattern directly from the item
// reader would bypass them.
Result<ast::VerticaPattern> parse_match_pattern_guarded(Parser& p, const EventSet& events) {
  return guarded_level(p, [&] { return with_stack_growth([&] { return parse_match_pattern(p, events); }); });
}

}  // namespace

// An empty optional means another dialect or no TIMESERIES here. Once the keyword has matched, a
// missing part is an error.
Result<std::optional<ast::VerticaTimeseries>> parse_vertica_timeseries(Parser& p) {
  if (!p.is(DialectType::Vertica) || !match_keyword_sequence(p, {"TIMESERIES"})) return std::nullopt;
  ast::VerticaTimeseries series;
  series.alias = TRY(parse_identifier(p));
  TRY(expect_token(p, TT::As));
  series.interval = make_string_literal(TRY(expect_string(p)));
  TRY(expect_token(p, TT::Over));
  series.over = TRY(parse_window_specification(p));
  // The general window reader accepts more than this clause does, so its result is narrowed
  // afterwards. `ORDER BY a, b` fails with a size of 2, and a missing ORDER BY fails with 0.
  // PARTITION BY is not restricted here.
  if (series.over.window_name || series.over.order_by.size() != 1 || series.over.frame)
    return std::unexpected(make_parse_error(p, "TIMESERIES requires one ORDER BY expression and no frame"));
  return series;
}

// The parts are read in one fixed order: optional PARTITION BY, ORDER BY, DEFINE, PATTERN,
// optional ROWS MATCH. DEFINE has to be complete before PATTERN is read, because the pattern
// reader checks each event name against the set collected from it.
Result<std::optional<ast::VerticaMatch>> parse_vertica_match_clause(Parser& p) {
  if (!p.is(DialectType::Vertica) || !match_keyword_sequence(p, {"MATCH"})) return std::nullopt;
  TRY(expect_token(p, TT::LParen));
  ast::VerticaMatch match;
  if (match_keyword_sequence(p, {"PARTITION", "BY"})) match.partition_by = TRY(parse_argument_expressions(p, 0));
  if (!match_keyword_sequence(p, {"ORDER", "BY"})) return std::unexpected(make_parse_error(p, "MATCH requires ORDER BY"));
  match.order_by = TRY(parse_ordered_expressions(p));
  if (!match_keyword_sequence(p, {"DEFINE"})) return std::unexpected(make_parse_error(p, "MATCH requires DEFINE"));
  EventSet events;
  do {
    ast::VerticaParameter event;
    event.name = TRY(parse_identifier(p));
    // The insertion is also the duplicate test. Names are folded first, so `Entry` and `entry`
    // count as the same event.
    if (!events.insert(ascii_lowercase(event.name.name)).second)
      return std::unexpected(make_parse_error(p, "Duplicate MATCH event"));
    TRY(expect_token(p, TT::As));
    event.value_ = TRY(with_stack_growth([&] { return parse_ternary_expression(p); }));
    if (event.value_ && holds_refused_kind(*event.value_))
      return std::unexpected(make_parse_error(p, "MATCH DEFINE cannot contain aggregates, windows or subqueries"));
    match.definitions.push_back(std::move(event));
  } while (p.consume(TT::Comma));
  // Checked after the whole list is read: 52 definitions pass and 53 are refused.
  if (match.definitions.size() > kMaxMatchEvents)
    return std::unexpected(make_parse_error(p, "MATCH supports at most 52 events"));
  if (!match_keyword_sequence(p, {"PATTERN"})) return std::unexpected(make_parse_error(p, "MATCH requires PATTERN"));
  match.name = TRY(parse_identifier(p));
  TRY(expect_token(p, TT::As));
  TRY(expect_token(p, TT::LParen));
  match.pattern = TRY(parse_match_pattern_guarded(p, events));
  TRY(expect_token(p, TT::RParen));
  // Optional, but once ROWS MATCH is read one of the two endings must follow. Without it
  // first_event keeps its initial value.
  if (match_keyword_sequence(p, {"ROWS", "MATCH"})) {
    if (match_keyword_sequence(p, {"FIRST", "EVENT"})) match.first_event = true;
    else if (match_keyword_sequence(p, {"ALL", "EVENTS"})) match.first_event = false;
    else return std::unexpected(make_parse_error(p, "Expected FIRST EVENT or ALL EVENTS"));
  }
  TRY(expect_token(p, TT::RParen));
  return match;
}

}  // namespace trelvane::parser
