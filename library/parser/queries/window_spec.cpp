// The window after OVER and its frame: OVER name, or OVER ([base] [PARTITION BY ...]
// [ORDER BY ...] [frame]).
#include "parser/expressions/expression.h"
#include "parser/core/names.h"
#include "parser/queries/ordering.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {
namespace {

// Tokens that may follow a base window name inside the parentheses.
bool ends_base_window_name(TT type) noexcept {
  // The listed tokens are ")" and the openers of the clauses that parse_window_specification reads
  // next. Distribute and Sort stand here because the partition and ordering readers accept them
  // beside Partition and Order. A clause opener left out of this list would make a base name in
  // front of it be given back.
  switch (type) {
    case TT::RParen: case TT::Distribute: case TT::Partition: case TT::Sort: case TT::Order: case TT::Rows:
    case TT::Range: case TT::Groups:
      return true;
    default:
      return false;
  }
}

bool is_base_window_name_candidate(const Parser& p) noexcept {
  // Quoted too: a keyword named so is written quoted (OVER ("FULL" ORDER BY x)).
  if (p.at(TT::Identifier) || p.at(TT::Var) || p.at(TT::QuotedIdentifier)) return true;
  // Clause openers are keywords too, so they are ruled out here: in OVER (ORDER BY x) the word
  // ORDER must stay for parse_window_ordering and not become a window name.
  return current_token_is_keyword(p) && !ends_base_window_name(p.current_type());
}

// OVER (w ORDER BY x) names a base window; in OVER (x + 1) the word is given back.
std::optional<ast::Identifier> parse_base_window_name(Parser& p) {
  if (!is_base_window_name_candidate(p)) return std::nullopt;
  const std::size_t start = p.index;
  ast::Identifier name = identifier_from_token(p.tokens[p.index++]);
  name.trailing_comments.clear();
  // One token of lookahead decides. In (w ORDER BY x) the token after w is ORDER, so w is kept; in
  // (x + 1) it is +, so the cursor goes back to x and the caller's check for ")" reports the
  // error.
  if (!p.at_end() && ends_base_window_name(p.current_type())) return name;
  p.index = start;
  return std::nullopt;
}

Result<std::vector<ExprPtr>> parse_window_partition(Parser& p) {
  // PARTITION BEST has no BY, so the general branch below would not take it. It is returned as a
  // list with a single marker node, which lets it travel in partition_by like ordinary
  // expressions.
  if (p.is(DialectType::Vertica) && match_keyword_sequence(p, {"PARTITION", "BEST"})) {
    std::vector<ExprPtr> best;
    best.push_back(ast::make_node(Kind::Vertica, ast::VerticaExpression{ast::VerticaExpression::PartitionBest{}}));
    return best;
  }
  // Nothing is consumed unless BY follows. A lone PARTITION yields the empty list, and the caller
  // then fails on it when it expects ")".
  if ((p.at(TT::Partition) || p.at(TT::Distribute)) && p.peek_is(1, TT::By)) {
    p.index += 2;
    return parse_argument_expressions(p, 0);
  }
  return std::vector<ExprPtr>{};
}

Result<std::vector<ast::Ordered>> parse_window_ordering(Parser& p) {
  if (!(p.at(TT::Order) || p.at(TT::Sort)) || !p.peek_is(1, TT::By)) return std::vector<ast::Ordered>{};
  p.index += 2;
  return parse_window_order_items(p);
}

// After PRECEDING or FOLLOWING written first: one operand, or nothing before ")" and ",".
Result<ExprPtr> parse_keyword_first_bound_value(Parser& p) {
  // A null expression here is a success, and parse_keyword_first_bound turns it into the bare
  // variant of the bound.
  if (p.at(TT::RParen) || p.at(TT::Comma)) return ExprPtr{};
  return guarded_level(p, [&] { return parse_literal_or_parameter(p); });
}

using Bound = std::pair<ast::WindowFrameBound, std::optional<std::string>>;

// Needs a current token, which callers make sure of first. The text is kept as written, without
// changing its case, and the cursor moves past it.
std::string consumed_text(Parser& p) { return std::string(p.tokens[p.index++].text_view()); }

// Expects UNBOUNDED to be consumed already. The string in the pair is the side word as the source
// spells it.
Result<Bound> parse_unbounded_bound(Parser& p) {
  if (p.at(TT::Preceding)) return Bound{{ast::WindowFrameBound::UnboundedPreceding{}}, consumed_text(p)};
  if (p.at(TT::Following)) return Bound{{ast::WindowFrameBound::UnboundedFollowing{}}, consumed_text(p)};
  return std::unexpected(make_parse_error(p, "Expected PRECEDING or FOLLOWING after UNBOUNDED"));
}

Result<Bound> parse_keyword_first_bound(Parser& p, bool preceding) {
  std::string side = consumed_text(p);
  ExprPtr value = TRY(parse_keyword_first_bound_value(p));
  using B = ast::WindowFrameBound;
  // PRECEDING directly before ")" gives BarePreceding, while PRECEDING 5 gives Preceding holding
  // 5. The side text is stored in both cases.
  if (!value) return Bound{preceding ? B{B::BarePreceding{}} : B{B::BareFollowing{}}, std::move(side)};
  return Bound{preceding ? B{B::Preceding{std::move(value)}} : B{B::Following{std::move(value)}}, std::move(side)};
}

// value PRECEDING, value FOLLOWING, or a bare value; the value stops at the additive level.
Result<Bound> parse_value_bound(Parser& p) {
  // Stopping at the additive level leaves AND unread. In BETWEEN 1 + 2 PRECEDING AND x the value
  // is 1 + 2, and AND stays for parse_window_frame to expect.
  ExprPtr value = TRY(parse_operand_through(p, OperandLevel::Additive));
  using B = ast::WindowFrameBound;
  if (p.at(TT::Preceding)) return Bound{{B::Preceding{std::move(value)}}, consumed_text(p)};
  if (p.at(TT::Following)) return Bound{{B::Following{std::move(value)}}, consumed_text(p)};
  // No side word was written, so the text is empty as an optional, not an empty string.
  return Bound{{B::Value{std::move(value)}}, std::nullopt};
}

Result<Bound> parse_window_frame_bound(Parser& p) {
  if (p.consume(TT::Unbounded)) return parse_unbounded_bound(p);
  if (p.consume(TT::Current)) {
    TRY(expect_token(p, TT::Row));
    return Bound{{ast::WindowFrameBound::CurrentRow{}}, std::nullopt};
  }
  // The side word is only looked at, not consumed, because parse_keyword_first_bound still has to
  // record its text.
  if (p.at(TT::Preceding)) return parse_keyword_first_bound(p, true);
  if (p.at(TT::Following)) return parse_keyword_first_bound(p, false);
  return parse_value_bound(p);
}

Result<std::optional<ast::WindowFrameExclude>> parse_frame_exclude(Parser& p) {
  using E = ast::WindowFrameExclude;
  // Without EXCLUDE this succeeds with no value. Once the word is consumed there is no way back,
  // so an unknown continuation is an error.
  if (!p.consume(TT::Exclude)) return std::nullopt;
  if (p.consume(TT::Ties)) return E::Ties;
  if (p.consume(TT::Group)) return E::Group;
  if (p.consume(TT::No)) {
    TRY(expect_token(p, TT::Others));
    return E::NoOthers;
  }
  if (p.consume(TT::Current)) {
    TRY(expect_token(p, TT::Row));
    return E::CurrentRow;
  }
  return std::unexpected(make_parse_error(p, "Expected CURRENT ROW, GROUP, TIES, or NO OTHERS after EXCLUDE"));
}

std::optional<ast::WindowFrameKind> frame_kind(TT type) noexcept {
  switch (type) {
    case TT::Rows: return ast::WindowFrameKind::Rows;
    case TT::Range: return ast::WindowFrameKind::Range;
    case TT::Groups: return ast::WindowFrameKind::Groups;
    default: return std::nullopt;
  }
}

}  // namespace

Result<std::optional<ast::WindowFrame>> parse_window_frame(Parser& p) {
  const auto kind = frame_kind(p.current_type());
  // No frame word means no frame, which is not an error; the cursor has not moved.
  if (!kind) return std::nullopt;
  ast::WindowFrame frame;
  frame.kind = *kind;
  frame.kind_text = consumed_text(p);
  if (p.consume(TT::Between)) {
    std::tie(frame.start, frame.start_side_text) = TRY(parse_window_frame_bound(p));
    TRY(expect_token(p, TT::And));
    Bound end = TRY(parse_window_frame_bound(p));
    frame.end = std::move(end.first);
    frame.end_side_text = std::move(end.second);
  } else {
    // The short form sets the start alone: ROWS 5 PRECEDING stores Preceding holding 5 as start
    // and leaves end untouched.
    std::tie(frame.start, frame.start_side_text) = TRY(parse_window_frame_bound(p));
  }
  frame.exclude = TRY(parse_frame_exclude(p));
  return frame;
}

Result<ast::Over> parse_window_specification(Parser& p) {
  ast::Over over;
  // window_name serves both forms: here it is the window being used, inside parentheses it is the
  // base that the other clauses extend.
  if (!p.at(TT::LParen)) {
    over.window_name = TRY(parse_spanned_identifier(p, parse_name));
    return over;
  }
  ++p.index;
  // The readers run in the fixed order of the grammar, and each returns empty without moving when
  // its clause is absent, so OVER () gives an empty Over. A clause out of order, such as PARTITION
  // BY after ORDER BY, is left unread and fails at the ")" check.
  over.window_name = parse_base_window_name(p);
  over.partition_by = TRY(parse_window_partition(p));
  over.order_by = TRY(parse_window_ordering(p));
  over.frame = TRY(parse_window_frame(p));
  TRY(expect_token(p, TT::RParen));
  return over;
}

}  // namespace trelvane::parser
