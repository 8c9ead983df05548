// Joins after the FROM items: the join-kind words with their hints, the joined source, its
// MATCH_CONDITION and ON/USING condition, and conditions written after later joins.
#include "parser/core/comment_ownership.h"
#include "parser/expressions/expression.h"
#include "parser/core/name_index.h"
#include "parser/core/names.h"
#include "parser/queries/query_clauses.h"
#include "parser/queries/set_operations.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {
namespace {

// What the words before JOIN said. While join_follows is true, JOIN itself is still unread and
// parse_one_join must consume it; comma, APPLY and STRAIGHT_JOIN set it to false because the
// joined source comes next.
struct JoinPrefix {
  ast::JoinKind kind = ast::JoinKind::Inner;
  bool join_follows = true;
  bool use_inner_keyword = false;
  bool use_outer_keyword = false;
  std::optional<std::string> join_hint;
};

// Most joins have no hint: the word after the join words is turned away by its first letter
// and length.
constexpr NameIndex kJoinHints(std::to_array<std::string_view>({"LOOP", "HASH", "REMOTE"}));

std::optional<std::string> parse_join_hint(Parser& p) {
  if (is_word_kind(p.current_type()))
    if (const std::string_view* hint = kJoinHints.find(p.current_text(), NameCase::AnyAscii)) {
      ++p.index;
      return std::string(*hint);
    }
  // MERGE has a token type of its own, so it is tested apart from the name table, and counts as a
  // hint only directly before JOIN.
  if (p.at(TT::Merge) && p.peek_is(1, TT::Join)) {
    ++p.index;
    return "MERGE";
  }
  return std::nullopt;
}

bool at_set_operation_token(const Parser& p, std::size_t offset) noexcept {
  return p.peek_is(offset, TT::Except) || p.peek_is(offset, TT::Intersect) || p.peek_is(offset, TT::Union);
}

// FULL UNION, LEFT INNER EXCEPT and INNER INTERSECT modify set operations in every dialect.
bool at_set_operation_modifier(const Parser& p) noexcept {
  const TT t = p.current_type();
  // INNER needs the set operator right after it, while FULL, LEFT and RIGHT may have INNER in
  // between, hence the second lookahead at offset 2.
  if (t == TT::Inner) return at_set_operation_token(p, 1);
  if (t != TT::Full && t != TT::Left && t != TT::Right) return false;
  return at_set_operation_token(p, 1) || (p.peek_is(1, TT::Inner) && at_set_operation_token(p, 2));
}

// Reads an optional GLOBAL, then at most one strictness word and one direction in either order.
// ANY LEFT JOIN and LEFT ANY JOIN both give kind Left with hint ANY. If the words do not lead to a
// join, the cursor goes back to where it started and the general path in parse_join_kind gets its
// turn.
std::optional<JoinPrefix> parse_clickhouse_join_kind(Parser& p) {
  const std::size_t start = p.index;
  const bool global = match_word(p, "GLOBAL");
  std::optional<std::string> strictness;
  std::optional<TT> direction;
  JoinPrefix prefix;
  for (;;) {
    if (!strictness && (p.at(TT::All) || p.at(TT::Anti) || p.at(TT::Any) || p.at(TT::AsOf) || p.at(TT::Semi))) {
      strictness = ascii_upper(p.tokens[p.index++].text_view());
      continue;
    }
    // After a direction the loop comes round once more, so a strictness word can still follow it;
    // a second direction stops here.
    if (direction) break;
    if (p.consume(TT::Full)) {
      direction = TT::Full;
      prefix.use_outer_keyword = p.consume(TT::Outer);
    } else if (p.consume(TT::Inner)) {
      direction = TT::Inner;
      prefix.use_inner_keyword = true;
    } else if (p.at(TT::Left) || p.at(TT::Right)) {
      direction = p.tokens[p.index++].token_type;
      prefix.use_outer_keyword = p.consume(TT::Outer);
      prefix.use_inner_keyword = p.consume(TT::Inner);
    } else {
      break;
    }
  }
  // ARRAY JOIN starts from a fresh prefix: of the words read so far, LEFT alone has an effect, and
  // it selects LeftArray. The cursor stops on JOIN, as join_follows promises.
  if (check_word(p, "ARRAY") && p.peek_is(1, TT::Join)) {
    ++p.index;
    JoinPrefix array;
    array.kind = direction == TT::Left ? ast::JoinKind::LeftArray : ast::JoinKind::Array;
    return array;
  }
  if (check_word(p, "PASTE") && p.peek_is(1, TT::Join)) {
    ++p.index;
    JoinPrefix paste;
    paste.kind = ast::JoinKind::Paste;
    return paste;
  }
  // A plain JOIN with no word before it is left to the general path.
  if ((direction || global || strictness) && p.at(TT::Join)) {
    // Strictness does not change the kind: LEFT SEMI JOIN is Left with hint SEMI here, not
    // LeftSemi, and ANY JOIN without a direction is Inner.
    prefix.kind = !direction || *direction == TT::Inner ? ast::JoinKind::Inner
                  : *direction == TT::Left             ? ast::JoinKind::Left
                  : *direction == TT::Right            ? ast::JoinKind::Right
                                                       : ast::JoinKind::Full;
    // The hint has a fixed word order whatever the input order was: GLOBAL LEFT ANY JOIN gives
    // "GLOBAL ANY".
    std::string hint;
    if (global) hint = "GLOBAL";
    if (strictness) hint += (hint.empty() ? "" : " ") + *strictness;
    if (!hint.empty()) prefix.join_hint = std::move(hint);
    return prefix;
  }
  p.index = start;
  return std::nullopt;
}

// LEFT/RIGHT [OUTER] [INNER] hint [SEMI | ANTI | LATERAL].
JoinPrefix parse_directional_join(Parser& p, bool left) {
  JoinPrefix prefix;
  prefix.use_outer_keyword = p.consume(TT::Outer);
  prefix.use_inner_keyword = p.consume(TT::Inner);
  prefix.join_hint = parse_join_hint(p);
  using K = ast::JoinKind;
  if (p.consume(TT::Semi)) {
    prefix.kind = left ? K::LeftSemi : K::RightSemi;
  } else if (p.consume(TT::Anti)) {
    // LATERAL is accepted after LEFT alone. After RIGHT it stays unread, and parse_one_join then
    // fails where it expects JOIN.
    prefix.kind = left ? K::LeftAnti : K::RightAnti;
  } else if (left && p.consume(TT::Lateral)) {
    prefix.kind = K::LeftLateral;
  } else {
    prefix.kind = left ? K::Left : K::Right;
  }
  return prefix;
}

// NATURAL and ASOF: only the first following word is examined.
JoinPrefix parse_natural_or_asof_join(Parser& p, bool natural) {
  using K = ast::JoinKind;
  JoinPrefix prefix;
  prefix.kind = natural ? K::Natural : K::AsOf;
  if (p.consume(TT::Inner)) {
    prefix.use_inner_keyword = true;
  } else if (natural && p.is(DialectType::ClickHouse) && p.consume(TT::Cross)) {
  } else if (p.consume(TT::Left)) {
    prefix.kind = natural ? K::NaturalLeft : K::AsOfLeft;
    prefix.use_outer_keyword = p.consume(TT::Outer);
  } else if (p.consume(TT::Right)) {
    prefix.kind = natural ? K::NaturalRight : K::AsOfRight;
    prefix.use_outer_keyword = p.consume(TT::Outer);
  } else if (natural && p.consume(TT::Full)) {
    prefix.kind = K::NaturalFull;
    prefix.use_outer_keyword = p.consume(TT::Outer);
  }
  return prefix;
}

// Decides whether a join starts at the cursor. An absent result leaves the cursor unmoved, so the
// caller can go on with whatever is there. Otherwise the join words are consumed, up to but not
// including JOIN or DIRECTED.
std::optional<JoinPrefix> parse_join_kind(Parser& p) {
  if (p.is(DialectType::ClickHouse))
    if (auto prefix = parse_clickhouse_join_kind(p)) return prefix;
  // Both set operation tests must come before the switch, which would otherwise take the FULL of
  // FULL UNION as a join word and fail later for want of JOIN.
  if (at_bigquery_outer_set_operation(p)) return std::nullopt;
  if (at_set_operation_modifier(p)) return std::nullopt;
  using K = ast::JoinKind;
  JoinPrefix prefix;
  switch (p.current_type()) {
    // Nothing is consumed for a bare JOIN; the default prefix already means an inner join with
    // JOIN still to read.
    case TT::Join: return prefix;
    case TT::Inner:
      ++p.index;
      prefix.use_inner_keyword = true;
      prefix.join_hint = parse_join_hint(p);
      return prefix;
    case TT::Left: ++p.index; return parse_directional_join(p, true);
    case TT::Right: ++p.index; return parse_directional_join(p, false);
    case TT::Full:
      ++p.index;
      prefix.kind = K::Full;
      prefix.use_outer_keyword = p.consume(TT::Outer);
      prefix.join_hint = parse_join_hint(p);
      return prefix;
    case TT::Outer:
      ++p.index;
      prefix.use_outer_keyword = true;
      // APPLY takes the place of JOIN, so join_follows is cleared for it and kept for OUTER JOIN.
      // CROSS below works the same way.
      prefix.kind = p.consume(TT::Apply) ? K::OuterApply : K::Outer;
      prefix.join_follows = prefix.kind == K::Outer;
      return prefix;
    case TT::Cross:
      ++p.index;
      prefix.kind = p.consume(TT::Apply) ? K::CrossApply : K::Cross;
      prefix.join_follows = prefix.kind == K::Cross;
      return prefix;
    case TT::Natural: ++p.index; return parse_natural_or_asof_join(p, true);
    case TT::AsOf: ++p.index; return parse_natural_or_asof_join(p, false);
    case TT::Semi: ++p.index; prefix.kind = K::Semi; return prefix;
    case TT::Anti: ++p.index; prefix.kind = K::Anti; return prefix;
    case TT::Lateral:
      // LATERAL VIEW is not a join; parse_lateral_views reads it.
      if (p.peek_is(1, TT::View)) return std::nullopt;
      ++p.index;
      prefix.kind = K::Lateral;
      return prefix;
    case TT::StraightJoin:
      ++p.index;
      prefix.kind = K::Straight;
      prefix.join_follows = false;
      return prefix;
    // A comma between FROM items is a join too: in FROM a, b the second item becomes an Implicit
    // join.
    case TT::Comma:
      ++p.index;
      prefix.kind = K::Implicit;
      prefix.join_follows = false;
      return prefix;
    default: break;
  }
  // DIRECTED stays unread, since parse_one_join consumes it and sets the flag.
  if (at_directed_join(p)) return prefix;
  if (check_word(p, "POSITIONAL") && p.peek_is(1, TT::Join)) {
    ++p.index;
    prefix.kind = K::Positional;
    return prefix;
  }
  return std::nullopt;
}

// Keeps one identifier for each listed column, the last name written for it: t.c gives c, and in
// ClickHouse c AS d gives d. The earlier names are parsed and dropped.
Result<std::vector<ast::Identifier>> parse_using_column_list(Parser& p) {
  std::vector<ast::Identifier> names;
  do {
    if (p.is(DialectType::ClickHouse) && p.at(TT::Star)) {
      ast::Identifier star = identifier_from_token(p.tokens[p.index++], false);
      names.push_back(std::move(star));
      // In a do-while, continue still evaluates the loop condition, so a comma after the star is
      // consumed as usual.
      continue;
    }
    // Two positions are kept: comments are gathered from the first token of the name, while
    // quoting and span come from the token of the part that survives.
    const std::size_t first = p.index;
    std::size_t last = first;
    std::string name = TRY(parse_name_unreserved(p));
    while (p.consume(TT::Dot)) {
      last = p.index;
      name = TRY(parse_name_unreserved(p));
    }
    if (p.is(DialectType::ClickHouse) && p.consume(TT::As)) {
      last = p.index;
      name = TRY(parse_name_unreserved(p));
    }
    ast::Identifier id = make_identifier(std::move(name));
    id.quoted = p.tokens[last].token_type == TT::QuotedIdentifier;
    id.span = p.tokens[last].span;
    if (p.text_has_comments) id.trailing_comments = comments_of_name_from(p, first);
    names.push_back(std::move(id));
  } while (p.consume(TT::Comma));
  return names;
}

// ARRAY JOIN takes expressions with optional aliases. A single one is returned as it is, several
// become a Tuple, and an empty list before the end, a closing parenthesis or a semicolon becomes
// an empty Tuple.
Result<ExprPtr> parse_array_join_list(Parser& p) {
  std::vector<ExprPtr> items;
  if (!(p.at_end() || p.at(TT::RParen) || p.at(TT::Semicolon))) {
    do {
      ExprPtr item = TRY(parse_ternary_grown(p));
      if (p.consume(TT::As)) item = make_alias(std::move(item), TRY(parse_identifier_unreserved(p)));
      items.push_back(std::move(item));
    } while (p.consume(TT::Comma));
  }
  if (items.size() == 1) return std::move(items.front());
  return ast::make_node(Kind::Tuple, ast::Tuple{std::move(items)});
}

// The parentheses are optional. allow_empty matters for USING () alone: parse_one_join refuses it
// and attach_deferred_conditions accepts it.
Result<std::vector<ast::Identifier>> parse_using_clause(Parser& p, bool allow_empty) {
  const bool parenthesized = p.consume(TT::LParen);
  std::vector<ast::Identifier> names;
  if (!(allow_empty && parenthesized && p.at(TT::RParen))) names = TRY(parse_using_column_list(p));
  if (parenthesized) TRY(expect_token(p, TT::RParen));
  return names;
}

// The comments before the join words and after each of them.
std::vector<std::string> join_word_comments(const Parser& p, std::size_t start) {
  std::vector<std::string> comments = p.tokens[start].comments().items();
  for (std::size_t i = start; i < p.index; ++i)
    comments.insert(comments.end(), p.tokens[i].trailing_comments().begin(), p.tokens[i].trailing_comments().end());
  return comments;
}

// Fills `join` where it stays, in the list: a join record is large, and each move of it is a
// copy of its fields and a destructor walk.
Result<void> parse_one_join(Parser& p, const JoinPrefix& prefix, std::size_t start, ast::Join& join) {
  join.kind = prefix.kind;
  join.use_inner_keyword = prefix.use_inner_keyword;
  join.use_outer_keyword = prefix.use_outer_keyword;
  join.join_hint = prefix.join_hint;
  if (p.text_has_comments) join.comments = join_word_comments(p, start);
  if (prefix.join_follows) {
    // After other join words, as in LEFT DIRECTED JOIN, the word is accepted in any dialect; the
    // dialect limit in at_directed_join applies where DIRECTED comes first.
    join.directed = match_word(p, "DIRECTED");
    TRY(expect_token(p, TT::Join));
  }
  using K = ast::JoinKind;
  if (prefix.kind == K::Array || prefix.kind == K::LeftArray) {
    join.this_ = TRY(parse_array_join_list(p));
  } else {
    join.this_ = TRY(parse_commented_table_source(p));
  }
  // A ClickHouse ASOF JOIN arrives as kind Inner with an ASOF hint, so the alias rule below does
  // not apply to it.
  const bool asof = prefix.kind == K::AsOf || prefix.kind == K::AsOfLeft || prefix.kind == K::AsOfRight;
  if (asof && (p.at(TT::Limit) || p.at(TT::Offset)) && p.peek() && word_equals(p.peek()->text_view(), "MATCH_CONDITION")) {
    // LIMIT or OFFSET right before MATCH_CONDITION is the table's alias.
    join.this_ = make_alias(std::move(join.this_), make_identifier(std::string(p.tokens[p.index++].text_view())));
  }
  if (match_word(p, "MATCH_CONDITION")) {
    TRY(expect_token(p, TT::LParen));
    join.match_condition = TRY(parse_ternary_grown(p));
    TRY(expect_token(p, TT::RParen));
  }
  // Having neither ON nor USING is no error here. The condition may follow a later join, and
  // attach_deferred_conditions looks for it once the run of joins ends.
  if (p.consume(TT::On)) {
    join.on = TRY(parse_ternary_grown(p));
  } else if (p.consume(TT::Using)) {
    join.using_ = TRY(parse_using_clause(p, false));
    // PostgreSQL's JOIN ... USING (c) AS j names the merged columns: the tree has no place for it.
    if (p.is(DialectType::PostgreSQL) && p.at(TT::As))
      return std::unexpected(make_parse_error(p, "An alias of the columns of JOIN ... USING is not supported"));
  }
  return {};
}

// Conditions written after later joins (a JOIN b JOIN c ON p ON q) go to the innermost
// pending join first.
Result<void> attach_deferred_conditions(Parser& p, std::vector<ast::Join>& joins, std::size_t run_start) {
  // Indexes of this run's joins that still lack a condition, walked from the last back. In JOIN b
  // JOIN c JOIN d ON p ON q ON r, d took p while it was parsed, pending holds b and c, then c gets
  // q and b gets r.
  std::vector<std::size_t> pending;
  for (std::size_t i = run_start; i < joins.size(); ++i)
    if (!joins[i].on && joins[i].using_.empty()) pending.push_back(i);
  for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
    ast::Join& join = joins[*it];
    if (p.consume(TT::On)) {
      join.on = TRY(parse_ternary_grown(p));
    } else if (p.consume(TT::Using)) {
      join.using_ = TRY(parse_using_clause(p, true));
    } else {
      // The first token that is neither ON nor USING ends the walk, and the joins still pending
      // simply keep no condition.
      break;
    }
    join.deferred_condition = true;
  }
  return {};
}

}  // namespace

bool at_directed_join(const Parser& p) noexcept {
  return p.is_any(DialectType::Snowflake, DialectType::Generic) && check_word(p, "DIRECTED") && p.peek_is(1, TT::Join);
}

// Narrower than parse_join_kind: comma, LATERAL, SEMI, ANTI, ASOF and STRAIGHT_JOIN do not count
// by themselves. It can also say yes where parse_join_kind says no, as for LEFT UNION, so callers
// must not assume that a join will parse.
bool at_join_keyword(const Parser& p) noexcept {
  if (at_bigquery_outer_set_operation(p)) return false;
  if (at_directed_join(p)) return true;
  switch (p.current_type()) {
    case TT::Cross: case TT::Full: case TT::Inner: case TT::Join: case TT::Left: case TT::Natural: case TT::Outer:
    case TT::Right:
      return !p.at_end();
    default: break;
  }
  return p.is(DialectType::ClickHouse) &&
         (check_word(p, "ARRAY") || check_word(p, "GLOBAL") || p.at(TT::All) || p.at(TT::Any) || check_word(p, "PASTE"));
}

// Reads joins in runs. A run ends where no join starts, the deferred conditions are handed out,
// and a join keyword after them opens the next group. In a JOIN b JOIN c ON p ON q JOIN d ON r, b
// and c get nesting_group 0 and d gets 1; with each condition next to its join, all stay in group
// 0.
Result<std::vector<ast::Join>> parse_joins(Parser& p) {
  std::vector<ast::Join> joins;
  for (std::uint64_t group = 0;; ++group) {
    const std::size_t run_start = joins.size();
    for (;;) {
      // Remembered before the join words are consumed, so that parse_one_join can collect their
      // comments.
      const std::size_t start = p.index;
      const std::optional<JoinPrefix> prefix = parse_join_kind(p);
      if (!prefix) break;
      // Room for a few joins at once: each regrowth moves every record made so far.
      if (joins.empty()) joins.reserve(4);
      // The reference holds until the next emplace_back, which may move the records, so it must
      // not outlive this iteration.
      ast::Join& join = joins.emplace_back();
      join.nesting_group = group;
      TRY_VOID(parse_one_join(p, *prefix, start, join));
    }
    TRY_VOID(attach_deferred_conditions(p, joins, run_start));
    // The size test also guarantees an end: when at_join_keyword accepts words that
    // parse_join_kind refuses, the next round adds nothing and returns.
    if (joins.size() == run_start || !at_join_keyword(p)) return joins;
  }
}

}  // namespace trelvane::parser
