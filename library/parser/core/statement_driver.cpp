// The statement list, one statement under its guard level, the statement entry before the
// dispatcher, and the statements kept as raw text.
#include <algorithm>

#include "core/caret_dialects.h"
#include "parser/core/comment_ownership.h"
#include "parser/expressions/expression.h"
#include "parser/core/names.h"
#include "parser/queries/query_statements.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/statements/statements.h"
#include "traversal/children.h"

namespace trelvane::parser {
namespace {

// --- pre-parse checks ---

constexpr tokens::TokenTypeSet kCallNameTypes = {
    TT::Identifier, TT::QuotedIdentifier, TT::Var, TT::CurrentDate, TT::CurrentDateTime, TT::CurrentTime,
    TT::CurrentTimestamp, TT::CurrentUser, TT::Index, TT::Insert, TT::Left, TT::Replace, TT::Right, TT::Row, TT::If,
};

SqlError guard_error_at(GuardCode code, std::uint64_t value, std::uint64_t limit, const ast::Span& at) {
  return SqlError::parse(GuardViolation{code, value, limit}.message(), at.line, at.column, at.start, at.end);
}

SqlError token_budget_error(const Parser& p, std::uint64_t count, std::uint64_t limit) {
  if (p.tokens.empty()) return guard_error_at(GuardCode::TokenBudgetExceeded, count, limit, {});
  const std::size_t at = std::min<std::uint64_t>(limit, p.tokens.size() - 1);
  return guard_error_at(GuardCode::TokenBudgetExceeded, count, limit, p.tokens[at].span);
}

Result<void> precheck_from_statistics(const Parser& p, const tokens::TokenNestingStats& stats) {
  const ComplexityGuardOptions& g = p.options.guard;
  if (g.max_tokens && stats.token_count > *g.max_tokens) return std::unexpected(token_budget_error(p, stats.token_count, *g.max_tokens));
  const auto& parens = stats.paren_depth_spans;
  const auto& calls = stats.function_depth_spans;
  const bool call_over = g.max_function_call_depth && calls.size() > *g.max_function_call_depth;
  if (g.max_parenthesis_depth && parens.size() > *g.max_parenthesis_depth) {
    const std::uint64_t pl = *g.max_parenthesis_depth;
    // Whichever violation comes first in the text is reported; on a tie the parenthesis one.
    if (call_over && calls[*g.max_function_call_depth].start < parens[pl].start) {
      const std::uint64_t fl = *g.max_function_call_depth;
      return std::unexpected(guard_error_at(GuardCode::FunctionNestingDepthExceeded, fl + 1, fl, calls[fl]));
    }
    return std::unexpected(guard_error_at(GuardCode::NestingDepthExceeded, pl + 1, pl, parens[pl]));
  }
  if (call_over) {
    const std::uint64_t fl = *g.max_function_call_depth;
    return std::unexpected(guard_error_at(GuardCode::FunctionNestingDepthExceeded, fl + 1, fl, calls[fl]));
  }
  return {};
}

Result<void> precheck_from_tokens(const Parser& p) {
  const ComplexityGuardOptions& g = p.options.guard;
  if (g.max_tokens && p.tokens.size() > *g.max_tokens) return std::unexpected(token_budget_error(p, p.tokens.size(), *g.max_tokens));
  if ((!g.max_parenthesis_depth && !g.max_function_call_depth) || p.tokens.empty()) return {};
  std::uint64_t depth = 0, call_depth = 0;
  std::vector<bool> open_is_call;
  std::optional<TT> previous;
  for (const SourceToken& t : p.tokens) {
    switch (t.token_type) {
      case TT::LParen: {
        ++depth;
        if (g.max_parenthesis_depth && depth > *g.max_parenthesis_depth)
          return std::unexpected(guard_error_at(GuardCode::NestingDepthExceeded, depth, *g.max_parenthesis_depth, t.span));
        const bool call = previous && kCallNameTypes.contains(*previous);
        open_is_call.push_back(call);
        if (call && ++call_depth && g.max_function_call_depth && call_depth > *g.max_function_call_depth)
          return std::unexpected(guard_error_at(GuardCode::FunctionNestingDepthExceeded, call_depth, *g.max_function_call_depth, t.span));
        previous = TT::LParen;
        break;
      }
      case TT::RParen:
        if (depth) --depth;
        previous = TT::RParen;
        if (!open_is_call.empty()) {
          if (open_is_call.back() && call_depth) --call_depth;
          open_is_call.pop_back();
        }
        break;
      case TT::Space: case TT::Break: case TT::BlockComment: case TT::LineComment: break;
      default: previous = t.token_type;
    }
  }
  return {};
}

// Operators written back as calls around their operands, one call level more than was read:
// a power (** and, where it is one, ^) is written POWER(a, b) and a ClickHouse ternary IF(...).
bool written_as_call(const Parser& p, TT type) {
  if (type == TT::DStar) return true;
  if (type == TT::Caret) return in_dialects(kCaretPowerDialects, p.options.dialect);
  return type == TT::Parameter && p.is(DialectType::ClickHouse);
}

// Each ternary counts as a call around the whole list item or parenthesis group it is in; a
// power only around the powers chained to it, since an operator binding more loosely (a ** 2 +
// b ** 2) makes siblings of them. So what reads also reads once written; the extent is
// over-counted, never under.
// A regular expression match written as a call nests the match before it in its chain,
// (a ~ b <> c) ~ d, which only a looser operator (AND, OR) ends; a colon path (a:b.c) is one
// GET_PATH call, which may stand innermost (Databricks keeps the path, ClickHouse's colon is
// its ternary's).
struct CallGroup {
  bool call = false;
  std::uint64_t item_ternaries = 0, power_chain = 0, item_powers = 0, match_chain = 0, item_matches = 0, item_paths = 0,
                item_depth = 0, depth = 0;  // depth: of its finished items
  void end_item() {
    depth = std::max(depth, item_ternaries + item_powers + item_matches + item_paths + item_depth);
    item_ternaries = power_chain = item_powers = match_chain = item_matches = item_paths = item_depth = 0;
  }
  void power() { item_powers = std::max(item_powers, ++power_chain); }
  void match() { item_matches = std::max(item_matches, ++match_chain); }
};

// Operators binding more loosely than a match: they end its chain.
bool ends_match_chain(TT type) {
  switch (type) {
    case TT::And: case TT::Or: case TT::Xor: case TT::When: case TT::Then: case TT::Else: return true;
    default: return false;
  }
}

// Binary operators binding more loosely than a power: after an operand they end its chain.
bool ends_power_chain(TT type) {
  switch (type) {
    case TT::Plus: case TT::Dash: case TT::Star: case TT::Slash: case TT::Percent: case TT::Mod: case TT::Eq:
    case TT::Neq: case TT::Lt: case TT::Lte: case TT::Gt: case TT::Gte: case TT::And: case TT::Or: case TT::DPipe:
      return true;
    default: return false;
  }
}

// A token after which a binary operator is binary, not a sign.
bool ends_operand(TT type) {
  switch (type) {
    case TT::Var: case TT::Number: case TT::String: case TT::Identifier: case TT::QuotedIdentifier: case TT::RParen:
    case TT::RBracket:
      return true;
    default: return false;
  }
}

// A match where the dialect writes it as a call (REGEXP_LIKE(a, b)) rather than infix; a tilde
// after no operand is a prefix operator.
bool match_written_as_call(const Parser& p, TT type, std::optional<TT> previous) {
  switch (type) {
    case TT::Tilde:
      if (!previous || !ends_operand(*previous)) return false;
      break;
    case TT::RLike: case TT::NotRLike: case TT::IRLike: case TT::NotIRLike: break;
    default: return false;
  }
  return !p.is_any(DialectType::PostgreSQL, DialectType::DataFusion, DialectType::Exasol, DialectType::Hive,
                   DialectType::Spark, DialectType::Databricks, DialectType::SingleStore);
}

Result<void> precheck_operators_written_as_calls(const Parser& p) {
  const ComplexityGuardOptions& g = p.options.guard;
  if (!g.max_function_call_depth) return {};
  if (p.nesting_stats && !p.nesting_stats->has_call_written_operator) return {};
  // "^" and "?" are written as calls only in some dialects.
  const auto counted = [&](const SourceToken& t) {
    return tokens::kCallWrittenOperatorTypes.contains(t.token_type) &&
           ((t.token_type != TT::Caret && t.token_type != TT::Parameter) || written_as_call(p, t.token_type));
  };
  if (std::ranges::none_of(p.tokens, counted)) return {};
  std::vector<CallGroup> groups(1);
  std::optional<TT> previous;
  ast::Span last_operator;
  auto close_group = [&] {
    groups.back().end_item();
    const std::uint64_t inner = groups.back().depth + (groups.back().call ? 1 : 0);
    groups.pop_back();
    groups.back().item_depth = std::max(groups.back().item_depth, inner);
  };
  auto end_statement = [&]() -> Result<void> {
    while (groups.size() > 1) close_group();
    groups.back().end_item();
    const std::uint64_t depth = std::exchange(groups.back().depth, 0);
    if (depth > *g.max_function_call_depth)
      return std::unexpected(guard_error_at(GuardCode::FunctionNestingDepthExceeded, depth, *g.max_function_call_depth, last_operator));
    return {};
  };
  for (const SourceToken& t : p.tokens) {
    switch (t.token_type) {
      case TT::LParen:
        groups.push_back({previous && kCallNameTypes.contains(*previous)});
        break;
      case TT::DQMark:
        // a ?? b ?? c is COALESCE(COALESCE(a, b), c): each one a level.
        ++groups.back().item_ternaries;
        last_operator = t.span;
        break;
      case TT::DStar: case TT::Caret: case TT::Parameter:
        if (!written_as_call(p, t.token_type)) break;
        if (t.token_type == TT::Parameter) ++groups.back().item_ternaries;
        else groups.back().power();
        last_operator = t.span;
        break;
      case TT::Comma:
        if (groups.size() == 1) TRY_VOID(end_statement());
        groups.back().end_item();
        break;
      case TT::Semicolon:
        TRY_VOID(end_statement());
        break;
      case TT::RParen:
        if (groups.size() > 1) close_group();
        break;
      default:
        if (match_written_as_call(p, t.token_type, previous)) {
          groups.back().match();
          last_operator = t.span;
        } else if (t.token_type == TT::Colon && previous && ends_operand(*previous) &&
                   !p.is_any(DialectType::Databricks, DialectType::ClickHouse)) {
          groups.back().item_paths = 1;
        } else if (ends_match_chain(t.token_type) && previous && ends_operand(*previous)) {
          groups.back().match_chain = 0;
        }
        if (ends_power_chain(t.token_type) && previous && ends_operand(*previous)) groups.back().power_chain = 0;
        break;
    }
    if (t.token_type != TT::Space && t.token_type != TT::Break && t.token_type != TT::BlockComment &&
        t.token_type != TT::LineComment)
      previous = t.token_type;
  }
  return end_statement();
}

// --- raw statements ---

// The consumed tokens [start, end) as a Command: source text when kept, else joined texts.
template <class Join>
ExprPtr command_from_range(const Parser& p, std::size_t start, std::size_t end, Join&& join) {
  std::string text;
  if (end > start) text = p.source ? source_slice(p, p.tokens[start].span.start, p.tokens[end - 1].span.end) : join(start, end);
  return ast::make_node(Kind::Command, ast::Command{std::move(text)});
}

// To the semicolon, or to the ")" that closes a parenthesis opened before the statement: a
// statement kept as text inside (...) must leave the rest of the enclosing one to its parser.
std::size_t skip_to_statement_end(Parser& p) {
  std::size_t depth = 0;
  for (; !p.at_end() && !p.at(TT::Semicolon); ++p.index) {
    if (p.at(TT::LParen)) ++depth;
    if (p.at(TT::RParen) && depth-- == 0) break;
  }
  return p.index;
}

// ClickHouse's statement text ends at the parenthesis closing the one it is read in,
// (EXPLAIN SELECT 1) or = ALL (SHOW TABLES), which is written after it.
std::size_t skip_to_semicolon(Parser& p) {
  if (p.is(DialectType::ClickHouse)) return skip_to_statement_end(p);
  while (!p.at_end() && !p.at(TT::Semicolon)) ++p.index;
  return p.index;
}

ExprPtr raw_command_of(const Parser& p, std::size_t start, std::size_t end);

// --- ClickHouse raw fallback ---

// Whether the source text of the tokens [from, to) holds `pattern` as written over a run of
// whole tokens: a piece of a string, a quoted name or a comment never matches.
bool source_has_token_run(const Parser& p, std::string_view pattern, std::size_t from = 0,
                          std::size_t to = std::string_view::npos) {
  // A text without the pattern anywhere has no run of it: most calls end here, before the
  // slices, each of which counts characters from the text's start when it is not ASCII.
  if (!p.source || p.source->find(pattern) == std::string::npos) return false;
  to = std::min(to, p.token_count);
  for (std::size_t i = from; i < to; ++i) {
    for (std::size_t j = i; j < to && !is_quoted_kind(p.tokens[j].token_type); ++j) {
      const std::string run = source_slice(p, p.tokens[i].span.start, p.tokens[j].span.end);
      if (run.size() < pattern.size() && pattern.starts_with(run)) continue;
      if (run == pattern) return true;
      break;
    }
  }
  return false;
}

// "Expected identifier, got ..." at a token of the given type.
bool expected_identifier_at(const Parser& p, std::string_view message, TT type) {
  return message.starts_with("Expected identifier, got ") && p.current_or_last() && p.current_or_last()->token_type == type;
}

// Statement shapes ClickHouse accepts but this parser does not model: keep the statement's
// tokens [start, end) as text. Its own last token decides, not the input's: the text alone
// must read back the same way. The message is matched at its start: what follows may quote
// the input, which can hold any text.
bool clickhouse_fallback_applies(const Parser& p, std::size_t start, std::size_t end, const SqlError& error) {
  const std::string& m = error.message;
  const auto opens = [&m](std::string_view opening) { return m.starts_with(opening); };
  const TT first = p.tokens[start].token_type;
  const TT last = p.tokens[end - 1].token_type;
  if (opens("Unexpected token: Comma") && last == TT::Comma) return true;
  if (opens("Expected table name or subquery") && first == TT::Select) return true;
  if (opens("Unexpected token: Slash") && source_has_token_run(p, "*/", start, end)) return true;
  if (first == TT::With && (expected_identifier_at(p, m, TT::LParen) || opens("Unexpected end of input") ||
                            expected_identifier_at(p, m, TT::Comma)))
    return true;
  const bool statement_start = start == 0 || p.tokens[start - 1].token_type == TT::Semicolon;
  if (!statement_start || first != TT::Select) return false;
  const auto has = [&](std::string_view pattern) { return source_has_token_run(p, pattern, start, end); };
  return (opens("Expected RParen, got LParen") &&
          (has("PREWHERE (SELECT") || (has("EXCEPT ALL SELECT") && has(")(c0)")))) ||
         (opens("Expected RParen, got Var") && has("PREWHERE murmurHash3_64")) ||
         (opens("Expected SELECT or ( after (") && has("accurateCastOrNull((SELECT")) ||
         (opens("Expected RParen, got Select") && has("AS MATERIALIZED"));
}

// A WITH statement ClickHouse writes with forms this parser does not model, judged by its own
// tokens to the semicolon or the ")" closing a parenthesis opened before it: the text alone
// must be kept the same way.
bool clickhouse_with_kept_as_text(const Parser& p) {
  if (!p.source) return false;
  std::size_t end = p.index;
  for (std::size_t depth = 0; end < p.token_count && p.tokens[end].token_type != TT::Semicolon; ++end) {
    if (p.tokens[end].token_type == TT::LParen) ++depth;
    if (p.tokens[end].token_type == TT::RParen && depth-- == 0) break;
  }
  const std::uint64_t start = p.tokens[p.index].span.start;
  return source_slice(p, start, start + 5) == "WITH " &&
         (source_has_token_run(p, "::Date + (INTERVAL", p.index, end) || source_has_token_run(p, ") || (", p.index, end));
}

// HANA refuses trees that keep any statement as raw text.
bool contains_raw_statement(const ast::Expression& root) {
  std::vector<const ast::Expression*> work{&root};
  while (!work.empty()) {
    const ast::Expression* node = work.back();
    work.pop_back();
    if (node->kind() == Kind::Command || node->kind() == Kind::Raw) return true;
    traversal::collect_child_refs_with_path(*node, work);
  }
  return false;
}

class HanaStatementScope {
 public:
  explicit HanaStatementScope(Parser& p) : state_(p.is(DialectType::HANA) ? p.guard_state.get() : nullptr) {
    if (state_) outermost_ = state_->hana_statement_depth.fetch_add(1) == 0;
  }
  ~HanaStatementScope() { release(); }
  HanaStatementScope(const HanaStatementScope&) = delete;
  HanaStatementScope& operator=(const HanaStatementScope&) = delete;
  void release() {
    if (state_) state_->hana_statement_depth.fetch_sub(1);
    state_ = nullptr;
  }
  bool outermost() const noexcept { return outermost_; }

 private:
  ParserGuardState* state_;
  bool outermost_ = false;
};

Result<ExprPtr> parse_statement_inner(Parser& p);

// Text kept as written ends at its last token: the comments after that token are the
// statement's, not part of its text, wherever the statement stands (in a script, in
// parentheses, as the body of another statement).
ExprPtr with_comments_after_text(const Parser& p, ExprPtr statement) {
  if (statement->kind() != Kind::Command && statement->kind() != Kind::Raw) return statement;
  return with_unheld_trailing_comments(p, std::move(statement));
}

Result<ExprPtr> parse_statement_guarded(Parser& p) {
  auto guard = enter_depth_guard(p, 1);
  if (!guard) return std::unexpected(std::move(guard.error()));
  Result<ExprPtr> result = with_stack_growth([&] { return parse_statement_inner(p); });
  if (const DepthFailure* f = p.guard_state->failure()) return std::unexpected(depth_failure_error(*f));
  return result;
}

// --- statement entry ---

Result<ExprPtr> parse_statement_inner(Parser& p) {
  while (p.consume(TT::Semicolon)) {
  }
  if (p.at_end()) return std::unexpected(make_parse_error(p, "Unexpected end of input"));
  if (p.is(DialectType::Vertica))
    if (ExprPtr statement = TRY(try_parse_vertica_statement_prefix(p))) return statement;
  if (p.is(DialectType::ClickHouse) && p.at(TT::With) && clickhouse_with_kept_as_text(p)) {
    const std::size_t start = p.index;
    return raw_command_of(p, start, skip_to_statement_end(p));
  }
  switch (p.current_type()) {
    case TT::LParen: return parse_parenthesized_statement(p);
    case TT::From: return parse_from_first_select(p);
    case TT::Hint: return parse_hinted_statement(p);
    case TT::Select: {
      ExprPtr select = TRY(parse_select(p));
      return parse_set_operations(p, std::move(select));
    }
    case TT::With: return parse_with_statement(p);
    default: return dispatch_statement(p);
  }
}

bool starts_parenthesized_query(const Parser& p) noexcept {
  const SourceToken* next = p.peek();
  if (!next) return false;
  switch (next->token_type) {
    // (EXPLAIN x) is written (DESCRIBE x), which reads back the same way.
    case TT::Select: case TT::With: case TT::From: case TT::Pivot: case TT::Unpivot: case TT::Describe: return true;
    case TT::Var: return word_equals(next->text_view(), "EXPLAIN");
    case TT::Table: return at_table_query(p, 1);
    default: return false;
  }
}

// (...) AS name: the alias carries the comments around AS.
Result<ExprPtr> parse_alias_name_after_as(Parser& p, ExprPtr query) {
  ast::Alias alias;
  alias.pre_alias_comments = previous_token_trailing_comments(p);
  // Held by the alias, they leave the parentheses before it.
  take_comments_from_right_edge(query, alias.pre_alias_comments);
  ++p.index;
  alias.alias = TRY(parse_identifier(p));
  alias.trailing_comments = previous_token_trailing_comments(p);
  alias.this_ = std::move(query);
  return ast::make_node(Kind::Alias, std::move(alias));
}

// (...) AS (a, b): column aliases without a name.
Result<ExprPtr> parse_column_aliases_after_as(Parser& p, ExprPtr expression) {
  ast::Alias alias;
  alias.pre_alias_comments = previous_token_trailing_comments(p);
  take_comments_from_right_edge(expression, alias.pre_alias_comments);
  p.index += 2;
  do alias.column_aliases.push_back(TRY(parse_identifier(p)));
  while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  alias.alias_explicit_as = true;
  alias.alias_keyword = "AS";
  alias.trailing_comments = previous_token_trailing_comments(p);
  alias.this_ = std::move(expression);
  return ast::make_node(Kind::Alias, std::move(alias));
}

// The comments read at the tokens from `first` up to `end`.
std::span<const SourceComment> comments_between(const std::vector<SourceComment>& read, std::size_t first, std::size_t end) {
  const auto by_token = [](const SourceComment& c, std::size_t token) { return c.token < token; };
  const auto from = std::lower_bound(read.begin(), read.end(), first, by_token);
  const auto to = std::lower_bound(from, read.end(), end, by_token);
  return {from, to};
}

}  // namespace

Result<void> parse_all_guard_precheck(Parser& p) {
  if (p.precheck_done) return {};
  if (p.token_after_end) {
    const ast::Span& s = p.token_after_end->second;
    return std::unexpected(SqlError::parse(
        "Unexpected token after end of input: " + std::string(tokens::token_type_name(p.token_after_end->first)), s.line,
        s.column, s.start, s.end));
  }
  TRY_VOID(p.nesting_stats ? precheck_from_statistics(p, *p.nesting_stats) : precheck_from_tokens(p));
  TRY_VOID(precheck_operators_written_as_calls(p));
  p.precheck_done = true;
  return {};
}

Result<std::vector<ExprPtr>> parse_all_statements(Parser& p) {
  TRY_VOID(parse_all_guard_precheck(p));
  const std::uint64_t built_before = ast::nodes_built;
  std::vector<ExprPtr> statements;
  // Taken before any reader moves a comment: two comments of one text are told apart by count.
  const std::vector<SourceComment> read = comments_as_read(p);
  while (!p.at_end()) {
    const std::size_t start = p.index;
    std::size_t first = start;
    while (first < p.token_count && p.tokens[first].token_type == TT::Semicolon) ++first;
    // A comment's own ";" ends the text: no statement (";" alone is still none to read).
    if (first >= p.token_count && std::any_of(p.tokens.begin() + start, p.tokens.begin() + first, [](const SourceToken& t) {
          return !t.comments().empty() || !t.trailing_comments().empty();
        }))
      break;
    // T-SQL's GO on its own line separates the statements around it as a ";" would.
    const bool separator = first < p.token_count && [&] {
      const std::size_t at = p.index;
      p.index = first;
      const bool on_its_line = at_tsql_batch_separator_line(p);
      p.index = at;
      return on_its_line;
    }();
    ExprPtr statement = TRY(parse_statement(p));
    if (!own_lists_hold_all(p, first, comments_between(read, start, p.index), *statement)) {
      if (move_unheld_statement_comments(p, first, comments_between(read, first, p.token_count), *statement)) {
        statement = ExprPtr{};  // freed before the second reading builds its own
        p.index = start;
        p.kept_readings.reset();  // the tokens hold other comments now
        statement = TRY(parse_statement(p));
      }
      statement = with_unheld_closing_comments(p, start, comments_between(read, start, p.index), std::move(statement));
    }
    if (p.at(TT::Semicolon) && !p.current()->comments().empty()) statement = make_annotated(std::move(statement), p.current()->comments());
    if (p.is(DialectType::ClickHouse)) {
      if (check_word(p, "PARALLEL") && p.peek_is(1, TT::With)) {
        p.index += 2;
        statements.push_back(std::move(statement));
        continue;
      }
    }
    // Text after a statement's end is an error in every dialect, never skipped; T-SQL's batch
    // separator on a line of its own is the next statement.
    if (!p.at_end() && !p.at(TT::Semicolon) && !separator && !at_tsql_batch_separator_line(p))
      return std::unexpected(make_parse_error(p, "Invalid expression / Unexpected token"));
    while (p.consume(TT::Semicolon)) {
    }
    statements.push_back(std::move(statement));
  }
  TRY_VOID(check_ast_limits_after_parse(statements, p.options.guard, ast::nodes_built - built_before));
  return statements;
}

Result<ExprPtr> parse_statement(Parser& p) {
  TRY_VOID(parse_all_guard_precheck(p));
  if (p.tokens.empty()) return std::unexpected(SqlError::parse("Unexpected end of input"));
  const std::size_t start = p.index;
  HanaStatementScope hana(p);
  Result<ExprPtr> result = parse_statement_guarded(p);
  hana.release();
  if (result) {
    if (hana.outermost() && contains_raw_statement(**result))
      return std::unexpected(make_parse_error(p, "HANA syntax requires structured parsing; raw statement fallback is not supported"));
    return with_comments_after_text(p, std::move(*result));
  }
  const SqlError& error = result.error();
  if (is_guard_error(error) || p.guard_state->failure()) return result;
  if (p.is(DialectType::ClickHouse)) {
    // The statement's text starts after the semicolons before it; the error's position is
    // looked at before the cursor moves to the text's end.
    const std::size_t failed_at = p.index;
    for (p.index = start; !p.at_end() && p.at(TT::Semicolon);) ++p.index;
    const std::size_t from = p.index;
    const std::size_t end = skip_to_statement_end(p);
    const bool closed_by_paren = p.at(TT::RParen);
    p.index = failed_at;
    // Text kept inside parentheses must end at their own ")": where the input ends first, the
    // parser would close them itself, and the text written back with that ")" reads as
    // another tree.
    const bool nested = start > 0 && p.tokens[start - 1].token_type != TT::Semicolon;
    if (from < end && clickhouse_fallback_applies(p, from, end, error) && (!nested || closed_by_paren)) {
      p.index = end;
      return with_comments_after_text(p, raw_command_of(p, from, end));
    }
  }
  return result;
}

namespace {

// The query of a statement's parentheses, just closed, keeps the comments after ")".
ExprPtr closed_subquery(const Parser& p, ExprPtr inner) {
  ExprPtr query = make_subquery(std::move(inner));
  query->as<ast::Subquery>().trailing_comments = previous_token_trailing_comments(p);
  return query;
}

Result<ExprPtr> parse_nested_parenthesized_query(Parser& p) {
  ++p.index;
  ExprPtr inner = TRY(parse_statement(p));
  inner = TRY(parse_set_operations(p, std::move(inner)));
  TRY(expect_token(p, TT::RParen));
  ExprPtr query = TRY(parse_set_operations(p, closed_subquery(p, std::move(inner))));
  if (!p.at(TT::As)) return parse_query_tail_clauses(p, std::move(query));
  return parse_alias_name_after_as(p, std::move(query));
}

// Counts a statement opening with "((" as being read while it lives.
class NestedReading {
 public:
  explicit NestedReading(Parser& p) noexcept : p_(p) { ++p_.nested_readings_open; }
  ~NestedReading() { --p_.nested_readings_open; }
  NestedReading(const NestedReading&) = delete;
  NestedReading& operator=(const NestedReading&) = delete;

 private:
  Parser& p_;
};

Result<ExprPtr> parse_parenthesized_expression_statement(Parser& p) {
  ExprPtr expression = TRY(parse_expression(p));
  // A tuple holds no comment of its own: the one after its ")" stays with the statement.
  if (!p.at(TT::As)) return with_unheld_trailing_comments(p, std::move(expression));
  if (p.peek_is(1, TT::LParen)) return parse_column_aliases_after_as(p, std::move(expression));
  return parse_alias_name_after_as(p, std::move(expression));
}

bool statement_goes_on(const Parser& p) noexcept {
  return !(p.at_end() || p.at(TT::Eof) || p.at(TT::Semicolon) || p.at(TT::RParen));
}

}  // namespace

Result<ExprPtr> parse_parenthesized_statement(Parser& p) {
  if (starts_parenthesized_query(p)) {
    ++p.index;
    ExprPtr inner = TRY(parse_statement(p));
    TRY(expect_token(p, TT::RParen));
    ExprPtr query = TRY(parse_set_operations(p, closed_subquery(p, std::move(inner))));
    return parse_query_tail_clauses(p, std::move(query));
  }
  if (!p.peek_is(1, TT::LParen)) return parse_parenthesized_expression_statement(p);
  // "((" opens nested queries, unless that reading fails or stops where an expression goes
  // on: ((a)) + b is an expression.
  const std::size_t start = p.index;
  if (p.kept_readings)
    if (const auto failed = p.kept_readings->failed_nested.find(start); failed != p.kept_readings->failed_nested.end()) {
      p.index = failed->second.end;
      return std::unexpected(failed->second.error);
    }
  const NestedReading open(p);
  Result<ExprPtr> query = parse_nested_parenthesized_query(p);
  if (query && !statement_goes_on(p)) return query;
  const std::size_t after_query = p.index;
  p.index = start;
  Result<ExprPtr> expression = parse_parenthesized_expression_statement(p);
  if (expression && !statement_goes_on(p)) return expression;
  p.index = after_query;
  if (!query) p.readings_kept().failed_nested.emplace(start, Parser::KeptReadings::Failed{after_query, query.error()});
  return query;
}

Result<ExprPtr> parse_hinted_statement(Parser& p) {
  const SourceToken& hint = p.tokens[p.index++];
  std::string text = "/* + " + trim_white_space(std::string(hint.text_view())) + " */";
  ExprPtr statement = TRY(parse_statement(p));
  ast::CommentList* comments = nullptr;
  switch (statement->kind()) {
    case Kind::Select: comments = &statement->as<ast::Select>().leading_comments; break;
    case Kind::Insert: comments = &statement->as<ast::Insert>().leading_comments; break;
    case Kind::Update: comments = &statement->as<ast::Update>().leading_comments; break;
    case Kind::Delete: comments = &statement->as<ast::Delete>().leading_comments; break;
    case Kind::CreateTable: comments = &statement->as<ast::CreateTable>().leading_comments; break;
    default: break;
  }
  if (comments) comments->insert(comments->begin(), std::move(text));
  return statement;
}

namespace {

ExprPtr raw_command_of(const Parser& p, std::size_t start, std::size_t end) {
  std::string text;
  if (end > start && p.source) {
    const std::uint64_t from = p.tokens[start].span.start;
    const std::uint64_t to = p.tokens[end - 1].span.end;
    text = trim_white_space(source_slice(p, from, to));
  } else {
    for (std::size_t i = start; i < end; ++i) {
      if (i > start) text += ' ';
      text += render_quoted_token(p, p.tokens[i]);
    }
  }
  return ast::make_node(Kind::Command, ast::Command{std::move(text)});
}

}  // namespace

ExprPtr collect_raw_statement(Parser& p, std::size_t start) {
  const std::size_t end = skip_to_semicolon(p);
  return raw_command_of(p, start, end);
}

ExprPtr collect_raw_block_statement(Parser& p, std::size_t start) {
  p.index = statement_end_over_blocks(p, p.index);
  return raw_command_of(p, start, p.index);
}

ExprPtr collect_raw_batch_statement(Parser& p, std::size_t start) {
  std::size_t end = p.token_count;
  while (end > start && (p.tokens[end - 1].token_type == TT::Eof || p.tokens[end - 1].token_type == TT::Semicolon)) --end;
  p.index = end;
  return raw_command_of(p, start, end);
}

namespace {

bool word_at(const Parser& p, std::size_t i, std::string_view word) noexcept {
  return i < p.token_count && word_equals(p.tokens[i].text_view(), word);
}

// A BEGIN that opens a block: BEGIN TRAN[SACTION], WORK and DISTRIBUTED start a transaction.
bool opens_block(const Parser& p, std::size_t i) noexcept {
  return p.tokens[i].token_type == TT::Begin && !word_at(p, i + 1, "TRAN") && !word_at(p, i + 1, "TRANSACTION") &&
         !word_at(p, i + 1, "DISTRIBUTED") && !word_at(p, i + 1, "WORK");
}

}  // namespace

std::size_t block_closing_end(const Parser& p, std::size_t first) {
  // T-SQL has no END IF: there IF after an END starts the next statement.
  const bool control_ends = !p.is_any(DialectType::TSQL, DialectType::Fabric);
  std::size_t depth = 1;
  std::size_t i = first;
  for (; i < p.token_count && p.tokens[i].token_type != TT::Eof; ++i) {
    const TT type = p.tokens[i].token_type;
    if (opens_block(p, i) || type == TT::Case) {
      ++depth;
    } else if (type == TT::End) {
      if (control_ends && (word_at(p, i + 1, "IF") || word_at(p, i + 1, "LOOP") || word_at(p, i + 1, "WHILE") ||
                           word_at(p, i + 1, "REPEAT") || word_at(p, i + 1, "FOR"))) {
        ++i;
        continue;
      }
      if (--depth == 0) return i;
      // END CASE, END TRY and END CATCH: the word names the block that closed.
      if (word_at(p, i + 1, "CASE") || word_at(p, i + 1, "TRY") || word_at(p, i + 1, "CATCH")) ++i;
    }
  }
  return std::min(i, p.token_count);
}

std::size_t statement_end_over_blocks(const Parser& p, std::size_t from) {
  const auto at_end = [&](std::size_t i) { return i >= p.token_count || p.tokens[i].token_type == TT::Eof; };
  const auto semicolon_from = [&](std::size_t i) {
    while (!at_end(i) && p.tokens[i].token_type != TT::Semicolon) ++i;
    return std::min(i, p.token_count);
  };
  std::size_t i = from;
  for (; !at_end(i) && p.tokens[i].token_type != TT::Semicolon; ++i) {
    if (!opens_block(p, i)) continue;
    i = block_closing_end(p, i + 1);
    // A BEGIN that no END closes opens no block: the statement ends at its first ";".
    if (at_end(i)) return semicolon_from(from);
  }
  return std::min(i, p.token_count);
}

bool has_block_statements(const Parser& p) noexcept {
  return p.is_any(DialectType::TSQL, DialectType::Fabric, DialectType::BigQuery, DialectType::Snowflake,
                  DialectType::Oracle, DialectType::Databricks);
}

ExprPtr parse_raw_command(Parser& p) {
  const std::size_t start = p.index;
  std::size_t depth = 0;
  for (; !p.at_end() && !(depth == 0 && (p.at(TT::Semicolon) || p.at(TT::RParen))); ++p.index) {
    if (p.at(TT::LParen)) ++depth;
    else if (p.at(TT::RParen)) --depth;
  }
  return raw_command_of(p, start, p.index);
}

ExprPtr collect_command_until_semicolon(Parser& p) {
  const std::size_t start = p.index;
  const std::size_t end = skip_to_semicolon(p);
  return command_from_range(p, start, end, [&](std::size_t s, std::size_t e) { return join_token_texts(p, s, e); });
}

ExprPtr collect_command_joined_by_spaces(Parser& p) {
  const std::size_t start = p.index;
  const std::size_t end = skip_to_semicolon(p);
  return command_from_range(p, start, end, [&](std::size_t s, std::size_t e) {
    std::string text;
    for (std::size_t i = s; i < e; ++i) {
      if (i > s) text += ' ';
      const SourceToken& t = p.tokens[i];
      text += t.token_type == TT::String ? render_quoted_token(p, t) : std::string(t.text_view());
    }
    return text;
  });
}

}  // namespace trelvane::parser
