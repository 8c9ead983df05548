// The operator levels: ternary and assignment, the boolean chain, NOT, and the arithmetic and
// bitwise levels down to the unary prefixes.
#include <algorithm>
#include <limits>

#include "core/bitwise_levels.h"
#include "core/caret_dialects.h"
#include "parser/core/comment_ownership.h"
#include "parser/expressions/expression.h"
#include "parser/expressions/postgres_operators.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {
namespace {

bool has_comments(const ast::BinaryOp& op) noexcept {
  return !op.left_comments.empty() || !op.operator_comments.empty() || !op.trailing_comments.empty();
}

// Whether comments stand around the current AND/OR: after the token before it, or on it.
bool operator_has_comments(const Parser& p) noexcept {
  if (!p.text_has_comments) return false;
  const SourceToken* before = p.previous();
  const SourceToken& op = p.tokens[p.index];
  return (before && !before->trailing_comments().empty()) || !op.comments().empty() || !op.trailing_comments().empty();
}

// Block comments before the current AND/OR stay before it, line comments before it and every
// comment after it go after it. The writer writes a line comment as a block one after the
// operator, where it reads back in the same place. A comment before the operator that the left
// operand's last node copied moves to the operator.
void place_operator_comments(const Parser& p, ast::BinaryOp& node, ExprPtr& left) {
  std::vector<std::string> gathered = previous_token_trailing_comments(p);
  take_comments_from_right_edge(left, gathered);
  const SourceToken& op = p.tokens[p.index];
  gathered.insert(gathered.end(), op.comments().begin(), op.comments().end());
  for (std::string& c : gathered) {
    if (is_blank_text(c)) continue;
    (c.starts_with("/*") ? node.left_comments : node.operator_comments).push_back(std::move(c));
  }
  for (const std::string& c : op.trailing_comments())
    if (!is_blank_text(c)) node.operator_comments.push_back(c);
}

// rebalance_boolean_chain; `may_hold_comments` false spares the comment tests of a text without any.
ExprPtr rebalance_chain(ExprPtr expression, bool is_and, bool may_hold_comments);

class SpeculationScope {
 public:
  explicit SpeculationScope(Parser& p) : p_(p) { ++p_.speculation; }
  ~SpeculationScope() { --p_.speculation; }
  SpeculationScope(const SpeculationScope&) = delete;
  SpeculationScope& operator=(const SpeculationScope&) = delete;

 private:
  Parser& p_;
};

// try_parse_ternary_expression under one guarded level.
Result<ExprPtr> parse_expression_item_guarded(Parser& p) {
  return guarded_level(p, [&] { return try_parse_ternary_expression(p); });
}

ExprPtr make_if(ExprPtr condition, ExprPtr then_value, ExprPtr else_value) {
  ast::IfFunc f;
  f.condition = std::move(condition);
  f.true_value = std::move(then_value);
  f.false_value = std::move(else_value);
  return ast::make_node(Kind::IfFunc, std::move(f));
}

SqlError ternary_error(const Parser& p) { return make_parse_error(p, "Expected true expression after ? in ClickHouse ternary"); }

// ClickHouse `cond ? a : b`; the branches come from `branch`.
template <class Branch>
Result<ExprPtr> parse_clickhouse_ternary(Parser& p, ExprPtr condition, Branch&& branch) {
  if (!p.is(DialectType::ClickHouse) || !p.at(TT::Parameter)) return condition;
  ++p.index;
  if (p.at(TT::Colon)) return std::unexpected(ternary_error(p));
  ExprPtr then_value = TRY(branch(true));
  ExprPtr else_value;
  if (p.consume(TT::Colon)) else_value = TRY(branch(false));
  // The comments after the last branch end the whole ternary, which is written as one node
  // (CASE ... END): they follow it, once.
  ExprPtr& last = else_value ? else_value : then_value;
  std::vector<std::string> after = last ? comments_held_on_right_edge(*last) : std::vector<std::string>{};
  take_comments_from_right_edge(last, after);
  if (!else_value) else_value = make_null();
  ExprPtr ternary = make_if(std::move(condition), std::move(then_value), std::move(else_value));
  return after.empty() ? std::move(ternary) : make_annotated(std::move(ternary), std::move(after));
}

// --- arithmetic levels ---

Result<ExprPtr> continue_operand(Parser& p, ExprPtr e, OperandLevel last, std::size_t start);

Result<ExprPtr> parse_commented_binary(Parser& p, Kind kind, ExprPtr left, OperandLevel right_level);

// MySQL's ^ at the power level: its operands are unary ones, the chain left-associative.
Result<ExprPtr> parse_tight_xor_operators(Parser& p, ExprPtr left) {
  while (p.at(TT::Caret))
    left = TRY(parse_commented_binary(p, Kind::BitwiseXor, std::move(left), OperandLevel::Unary));
  return left;
}

// The level on which the dialect reads ||.
OperandLevel concat_operand_level(const Parser& p) noexcept {
  switch (concat_level(p.options.dialect)) {
    case ConcatLevel::WithSums: return OperandLevel::Additive;
    case ConcatLevel::BelowSums: return OperandLevel::Shift;
    case ConcatLevel::AboveProducts: return OperandLevel::Power;
  }
  return OperandLevel::Additive;
}

bool at_concat_of_level(const Parser& p, OperandLevel level) noexcept {
  return p.at(TT::DPipe) && !p.is_any(DialectType::MySQL, DialectType::Solr) && concat_operand_level(p) == level;
}

Result<ExprPtr> parse_power_operators(Parser& p, ExprPtr left) {
  if (in_dialects(kTightCaretDialects, p.options.dialect) && p.at(TT::Caret))
    return parse_tight_xor_operators(p, std::move(left));
  for (;;) {
    if (at_concat_of_level(p, OperandLevel::Power)) {
      left = TRY(parse_commented_binary(p, Kind::Concat, std::move(left), OperandLevel::Unary));
      continue;
    }
    std::optional<std::string> original_name;
    if (p.at(TT::DStar)) {
      original_name = "**";
    } else if (!(p.at(TT::Caret) && in_dialects(kCaretPowerDialects, p.options.dialect))) {
      return left;
    }
    ++p.index;
    ast::BinaryFunc f;
    f.this_ = std::move(left);
    f.expression = TRY(parse_unary_expression(p));
    f.original_name = std::move(original_name);
    left = ast::make_node(Kind::Power, std::move(f));
  }
}

// An arithmetic operator at the current token: the node keeps the comments before and after
// the operator and after its right side, which no operand of it holds.
Result<ExprPtr> parse_commented_binary(Parser& p, Kind kind, ExprPtr left, OperandLevel right_level) {
  ExprPtr node = ast::emplace_node<ast::BinaryOp>(kind);
  ast::BinaryOp& op = node->as<ast::BinaryOp>();
  // Most operators have no comments: the node's empty lists are left as they are.
  if (std::vector<std::string> before = previous_token_trailing_comments(p); !before.empty()) {
    drop_comments_held_by(*left, before, *p.previous());
    op.left_comments = std::move(before);
  }
  const SourceToken& operator_token = p.tokens[p.index++];
  op.right = TRY(parse_operand_through(p, right_level));
  if (!operator_token.trailing_comments().empty()) op.operator_comments = operator_token.trailing_comments().items();
  if (std::vector<std::string> after = previous_token_trailing_comments(p); !after.empty()) {
    drop_comments_held_by(*op.right, after, *p.previous());
    op.trailing_comments = std::move(after);
  }
  op.left = std::move(left);
  return node;
}

// DIV written as a word right before the end of an item is a name, not the operator.
bool div_word_is_name(const Parser& p) noexcept {
  if (!p.at(TT::Var)) return false;
  const SourceToken* next = p.peek();
  if (!next) return true;
  switch (next->token_type) {
    case TT::RParen: case TT::Comma: case TT::Semicolon: case TT::From: case TT::Where: case TT::Eof: return true;
    default: return false;
  }
}

// `mod_operators` false: the word MOD and the Mod token end the level instead.
Result<ExprPtr> parse_multiplicative_operators(Parser& p, ExprPtr left, bool mod_operators = true) {
  for (;;) {
    Kind kind;
    if (p.at(TT::Star)) {
      kind = Kind::Mul;
    } else if (p.at(TT::Slash)) {
      kind = Kind::Div;
    } else if (at_percent_sign(p) || (mod_operators && (check_word(p, "MOD") || p.at(TT::Mod)))) {
      kind = Kind::Mod;
    } else if (check_word(p, "DIV") || p.at(TT::Div)) {
      if (div_word_is_name(p)) return left;
      kind = Kind::IntDiv;
    } else {
      return left;
    }
    if (kind != Kind::IntDiv) {
      left = TRY(parse_commented_binary(p, kind, std::move(left), OperandLevel::Power));
      continue;
    }
    ++p.index;
    ast::BinaryFunc f;
    f.this_ = std::move(left);
    f.expression = TRY(parse_operand_through(p, OperandLevel::Power));
    left = ast::make_node(kind, std::move(f));
  }
}

Result<ExprPtr> parse_at_time_zone(Parser& p, ExprPtr left) {
  while (check_word(p, "AT") && (p.peek_is(1, TT::Local) || p.peek_is(1, TT::Time))) {
    const bool local = p.peek_is(1, TT::Local);
    p.index += 2;
    ast::AtTimeZone node;
    node.this_ = std::move(left);
    if (local) {
      node.zone = ast::make_node(Kind::Identifier, make_identifier("LOCAL"));
    } else {
      if (!check_word(p, "ZONE")) return std::unexpected(make_parse_error(p, "Expected ZONE after AT TIME"));
      ++p.index;
      node.zone = TRY(parse_unary_expression(p));
    }
    left = ast::make_node(Kind::AtTimeZone, std::move(node));
  }
  return left;
}

// The exclusive or's token: # where ^ is a power or the exclusive or is written so.
TT xor_token(const Parser& p) noexcept { return in_dialects(kHashXorDialects, p.options.dialect) ? TT::Hash : TT::Caret; }

// The level on which a dialect that reads & and | with other operators reads them: with
// the shifts or with + and -.
std::optional<OperandLevel> shared_bitwise_level(const Parser& p) noexcept {
  switch (bitwise_levels(p.options.dialect)) {
    case BitwiseLevels::Stepped: return std::nullopt;
    case BitwiseLevels::OneBelowSums: return OperandLevel::Shift;
    case BitwiseLevels::WithSums: return OperandLevel::Additive;
  }
  return std::nullopt;
}

// The &, | or exclusive or at the cursor, where the dialect reads them on the level `level`
// rather than on levels of their own.
std::optional<Kind> shared_level_bitwise_at(const Parser& p, OperandLevel level) {
  const TT t = p.current_type();
  if (t != TT::Amp && t != TT::Pipe && t != TT::Hash && t != TT::Caret) return std::nullopt;
  if (shared_bitwise_level(p) != level || (t != TT::Amp && t != TT::Pipe && t != xor_token(p))) return std::nullopt;
  if (may_start_binary_operator_run(p) && binary_operator_run_at(p)) return std::nullopt;  // |&> is none of them
  return t == TT::Amp ? Kind::BitwiseAnd : t == TT::Pipe ? Kind::BitwiseOr : Kind::BitwiseXor;
}

Result<ExprPtr> parse_additive_operators(Parser& p, ExprPtr left) {
  for (;;) {
    if (const auto bitwise = shared_level_bitwise_at(p, OperandLevel::Additive)) {
      left = TRY(parse_commented_binary(p, *bitwise, std::move(left), OperandLevel::AtTimeZone));
      continue;
    }
    Kind kind;
    if (p.at(TT::Dash)) {
      kind = Kind::Sub;
    } else if (p.at(TT::Plus)) {
      kind = Kind::Add;
    } else if (at_concat_of_level(p, OperandLevel::Additive)) {
      kind = Kind::Concat;
    } else if (p.at(TT::DQMark)) {
      kind = Kind::Coalesce;
    } else {
      return left;
    }
    if (kind == Kind::Coalesce) {
      ++p.index;
      ExprPtr right = TRY(parse_operand_through(p, OperandLevel::AtTimeZone));
      ast::VarArgFunc f;
      f.expressions.push_back(std::move(left));
      f.expressions.push_back(std::move(right));
      left = ast::make_node(kind, std::move(f));
      continue;
    }
    left = TRY(parse_commented_binary(p, kind, std::move(left), OperandLevel::AtTimeZone));
  }
}

Result<ExprPtr> parse_shift_operators(Parser& p, ExprPtr left, std::size_t start) {
  for (;;) {
    if (const auto bitwise = shared_level_bitwise_at(p, OperandLevel::Shift)) {
      left = TRY(parse_commented_binary(p, *bitwise, std::move(left), OperandLevel::Additive));
    } else if (at_concat_of_level(p, OperandLevel::Shift)) {
      left = TRY(parse_commented_binary(p, Kind::Concat, std::move(left), OperandLevel::Additive));
    } else if (p.at(TT::GtGt)) {
      left = TRY(parse_commented_binary(p, Kind::BitwiseRightShift, std::move(left), OperandLevel::Additive));
    } else if (p.at(TT::LtLt) && p.is(DialectType::PostgreSQL) && p.peek_is(1, TT::DArrow)) {
      // PostgreSQL <<->> is a distance operator the tree does not model; keep its text.
      p.index += 2;
      TRY(parse_operand_through(p, OperandLevel::Additive));
      left = ast::make_node(Kind::Raw, ast::Raw{join_token_texts(p, start, p.index)});
    } else if (p.at(TT::LtLt)) {
      left = TRY(parse_commented_binary(p, Kind::BitwiseLeftShift, std::move(left), OperandLevel::Additive));
    } else {
      return left;
    }
  }
}

// Bitwise AND, XOR and OR: one token each, right operands through the level below.
Result<ExprPtr> parse_simple_binary_level(Parser& p, ExprPtr left, TT token, Kind kind, OperandLevel right_level) {
  while (p.at(token)) left = TRY(parse_commented_binary(p, kind, std::move(left), right_level));
  return left;
}

// The tokens on which each level can act, by OperandLevel; words stand for MOD, DIV and AT.
struct LevelTokens {
  tokens::TokenTypeSet tokens;
  bool words = false;
};
constexpr LevelTokens kLevelTokens[] = {
    {},                                                              // Unary
    {{TT::DStar, TT::Caret}},                                        // Power
    {{TT::Star, TT::Slash, TT::Percent, TT::Mod, TT::Div}, true},    // Multiplicative
    {{}, true},                                                      // AtTimeZone
    {{TT::Dash, TT::Plus, TT::DPipe, TT::DQMark}},                   // Additive
    {{TT::GtGt, TT::LtLt}},                                          // Shift
    {{TT::Amp}},                                                     // BitwiseAnd
    {{TT::Hash, TT::Caret}},                                         // BitwiseXor
    {{TT::Pipe}},                                                    // BitwiseOr
};
static_assert(std::size(kLevelTokens) == static_cast<std::size_t>(OperandLevel::BitwiseOr) + 1);

// Any level's tokens: whatever else follows an operand ends it without walking the levels.
constexpr tokens::TokenTypeSet kOperandContinuations = [] {
  tokens::TokenTypeSet all;
  for (std::size_t i = 0; i < tokens::kTokenTypeCount; ++i)
    for (const LevelTokens& l : kLevelTokens)
      if (l.tokens.contains(static_cast<TT>(i))) all.insert(static_cast<TT>(i));
  return all;
}();

// The words on which a level acts (MOD, DIV, AT). Any other word after an operand, most
// often an alias, passes no level, so it is turned away here rather than level by level.
bool at_operand_level_word(const Parser& p) noexcept {
  return check_word(p, "MOD") || check_word(p, "DIV") || check_word(p, "AT");
}

// Whether the current token may begin an operator of the arithmetic and bitwise levels.
[[gnu::always_inline]] inline bool may_continue_operand(const Parser& p) noexcept {
  const TT t = p.current_type();
  return kOperandContinuations.contains(t) || (is_word_kind(t) && at_operand_level_word(p));
}

bool level_may_act(const Parser& p, int level, TT t) noexcept {
  const LevelTokens& l = kLevelTokens[level];
  if (l.tokens.contains(t) || (l.words && is_word_kind(t))) return true;
  static constexpr tokens::TokenTypeSet kBitwise{TT::Amp, TT::Pipe, TT::Hash, TT::Caret};
  if (t == TT::DPipe) return concat_operand_level(p) == static_cast<OperandLevel>(level);
  return kBitwise.contains(t) && shared_bitwise_level(p) == static_cast<OperandLevel>(level);
}

Result<ExprPtr> continue_operand(Parser& p, ExprPtr e, OperandLevel last, std::size_t start) {
  using L = OperandLevel;
  for (int level = static_cast<int>(L::Power); level <= static_cast<int>(last); ++level) {
    // Past its last operator the operand usually meets a comma or a keyword: no level is left
    // that could act on it. A level that cannot act on the current token is skipped.
    if (!may_continue_operand(p)) return e;
    if (!level_may_act(p, level, p.current_type())) continue;
    switch (static_cast<L>(level)) {
      case L::Unary: break;
      case L::Power: e = TRY(parse_power_operators(p, std::move(e))); break;
      case L::Multiplicative: e = TRY(parse_multiplicative_operators(p, std::move(e))); break;
      case L::AtTimeZone: e = TRY(parse_at_time_zone(p, std::move(e))); break;
      case L::Additive: e = TRY(parse_additive_operators(p, std::move(e))); break;
      case L::Shift:
        // <<| and <<= are operators of the predicate level, not shifts.
        if (may_start_binary_operator_run(p) && binary_operator_run_at(p)) return e;
        e = TRY(parse_shift_operators(p, std::move(e), start));
        break;
      case L::BitwiseAnd: e = TRY(parse_simple_binary_level(p, std::move(e), TT::Amp, Kind::BitwiseAnd, L::Shift)); break;
      case L::BitwiseXor: {
        e = TRY(parse_simple_binary_level(p, std::move(e), xor_token(p), Kind::BitwiseXor, L::BitwiseAnd));
        break;
      }
      case L::BitwiseOr:
        if (may_start_binary_operator_run(p) && binary_operator_run_at(p)) return e;  // |&> is no bitwise OR
        e = TRY(parse_simple_binary_level(p, std::move(e), TT::Pipe, Kind::BitwiseOr, L::BitwiseXor));
        break;
    }
  }
  return e;
}

}  // namespace

// Multiplicative (no MOD), additive and bitwise OR over an operand already read; the other
// levels' operators after it are left to the caller's ladder.
Result<ExprPtr> continue_arithmetic_expression(Parser& p, ExprPtr left) {
  left = TRY(parse_multiplicative_operators(p, std::move(left), false));
  left = TRY(parse_additive_operators(p, std::move(left)));
  return parse_simple_binary_level(p, std::move(left), TT::Pipe, Kind::BitwiseOr, OperandLevel::BitwiseXor);
}

namespace {

// An operand and its predicates, with the comments on its first token, which the predicate
// level places: after NOT, or when that token carries comments.
[[gnu::noinline]] Result<ExprPtr> parse_operand_with_predicates(Parser& p) {
  std::vector<std::string> comments = current_token_comments(p);
  ExprPtr e = TRY(parse_operand_through(p, OperandLevel::BitwiseOr));
  return parse_predicate_operators(p, std::move(e), std::move(comments));
}

// Whether tokens [start, end) hold a parameter such as $a$, which kept as text reads as the
// opening of a dollar-quoted string once any later text holds $a$ too.
bool holds_dollar_tag_parameter(const Parser& p, std::size_t start, std::size_t end) {
  for (std::size_t i = start; i + 1 < end; ++i)
    if (p.tokens[i].token_type == TT::Dollar && p.tokens[i + 1].text_view().ends_with('$')) return true;
  return false;
}

// Whether a comment stands between tokens [start, end), which text joined from the tokens drops.
bool holds_inner_comments(const Parser& p, std::size_t start, std::size_t end) {
  for (std::size_t i = start; i + 1 < end; ++i)
    if (!p.tokens[i].trailing_comments().empty() || !p.tokens[i + 1].comments().empty()) return true;
  return false;
}

// A run of NOTs before an operator expression; each counts one depth level, tested while the
// NOT is current so that a failure points at it.
Result<ExprPtr> parse_negated_operator_expression(Parser& p) {
  std::vector<std::size_t> positions;
  while (p.at(TT::Not)) {
    TRY(enter_depth_guard(p, positions.size() + 1));
    positions.push_back(p.index++);
  }
  DepthGuard levels = TRY(enter_depth_guard(p, positions.size()));
  carry_trailing_comments_forward(p, positions);
  ExprPtr e = TRY(parse_operand_with_predicates(p));
  for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
    // Outside T-SQL and ClickHouse, which write NOT LIKE as a prefix, NOT LIKE written apart is
    // kept as written; NOT before LIKE ANY or ALL negates the whole test, as Snowflake reads it.
    const bool keep_text = !p.is_any(DialectType::TSQL, DialectType::Fabric, DialectType::ClickHouse) &&
                           (e->kind() == Kind::Like || e->kind() == Kind::ILike) && !e->as<ast::LikeOp>().quantifier &&
                           !holds_dollar_tag_parameter(p, *it, p.index) && !holds_inner_comments(p, *it, p.index);
    e = keep_text ? ast::make_node(Kind::Raw, ast::Raw{join_token_texts(p, *it, p.index)}) : make_unary(Kind::Not, std::move(e));
  }
  return e;
}

// --- unary prefixes ---

// NOT where an operand stands (a || NOT b, a = NOT b) negates what follows it up to the next AND
// or OR, as PostgreSQL, DuckDB and SQLite read it. Before what no operand begins with (a closer,
// a predicate, an operator, a dot: NOT.*, a - NOT LIKE 2) it stays the name it is read as there.
bool at_operand_negation(const Parser& p) noexcept {
  static constexpr tokens::TokenTypeSet kNoOperandStart = {TT::Dot,  TT::Star, TT::Slash, TT::Percent,
                                                           TT::DPipe, TT::And, TT::Or,    TT::Eof};
  const SourceToken* next = p.at(TT::Not) ? p.peek(1) : nullptr;
  if (!next) return false;
  const TT t = next->token_type;
  return t == TT::Not || !(kExpressionClosers.contains(t) || kPredicateOrRunTokens.contains(t) || kNoOperandStart.contains(t));
}

[[gnu::always_inline]] inline bool at_prefix_operator(const Parser& p) noexcept {
  switch (p.current_type()) {
    case TT::Dash: case TT::Plus: case TT::Tilde: case TT::PipeSlash: case TT::DPipeSlash: return true;
    case TT::Not: return p.is(DialectType::ClickHouse);
    case TT::DAt: return p.is(DialectType::Vertica) || (reads_operator_runs(p) && at_prefix_operator_run(p));
    case TT::AtAt: case TT::Hash: case TT::Operator: return reads_operator_runs(p) && at_prefix_operator_run(p);
    // Vertica's !! x is a factorial; PostgreSQL's the negation of a text search query.
    case TT::Exclamation:
      return (p.is(DialectType::Vertica) && p.peek_is(1, TT::Exclamation)) ||
             (reads_operator_runs(p) && at_prefix_operator_run(p));
    default: return false;
  }
}

ExprPtr apply_prefix_operators(ExprPtr operand, const std::vector<TT>& prefixes) {
  for (auto it = prefixes.rbegin(); it != prefixes.rend(); ++it) {
    switch (*it) {
      case TT::Dash: operand = make_unary(Kind::Neg, std::move(operand)); break;
      case TT::Not: operand = make_unary(Kind::Not, std::move(operand)); break;
      case TT::Tilde: operand = make_unary(Kind::BitwiseNot, std::move(operand)); break;
      case TT::PipeSlash:
      case TT::DPipeSlash:
      case TT::DAt: {
        ast::UnaryFunc f;
        f.this_ = std::move(operand);
        if (*it == TT::PipeSlash) f.original_name = "|/";
        if (*it == TT::DPipeSlash) f.original_name = "||/";
        operand = ast::make_node(*it == TT::DAt ? Kind::Abs : *it == TT::PipeSlash ? Kind::Sqrt : Kind::Cbrt, std::move(f));
        break;
      }
      case TT::Exclamation: {
        std::vector<ExprPtr> args;
        args.push_back(std::move(operand));
        operand = make_function_expr("FACTORIAL", std::move(args));
        break;
      }
      default: break;  // Plus leaves the operand as it is
    }
  }
  return operand;
}

// The levels every operand passes, forced inline into their entries below: as calls of their
// own each would add a frame and a move of the result to every operand.

// Whether a prefix takes an operand through + and - rather than a unary one.
bool prefix_takes_sums(const Parser& p, TT prefix) noexcept {
  return (prefix == TT::Tilde || prefix == TT::PipeSlash || prefix == TT::DPipeSlash) &&
         in_dialects(kLooseTildeDialects, p.options.dialect);
}

[[gnu::noinline]] Result<ExprPtr> parse_prefixed_operand(Parser& p) {
  // A named prefix operator (@@, @-@, OPERATOR(...)) takes the rest as its operand.
  auto named = [&] { return reads_operator_runs(p) && at_prefix_operator_run(p); };
  std::vector<TT> prefixes;
  bool sums = false;
  while (!sums && at_prefix_operator(p) && !named() && !at_signed_number_cast(p)) {
    TRY(enter_depth_guard(p, prefixes.size() + 1));
    prefixes.push_back(p.current_type());
    sums = prefix_takes_sums(p, prefixes.back());
    p.index += p.at(TT::Exclamation) ? 2 : 1;
  }
  DepthGuard levels = TRY(enter_depth_guard(p, prefixes.size()));
  ExprPtr operand = sums      ? TRY(guarded_level(p, [&] { return parse_operand_through(p, OperandLevel::Additive); }))
                    : named() ? TRY(parse_prefix_operator(p))
                    : at_signed_number_cast(p) ? TRY(parse_signed_number_cast(p))
                    : at_operand_negation(p) ? TRY(parse_negated_operator_expression(p))
                              : TRY(parse_unary_operand(p));
  return apply_prefix_operators(std::move(operand), prefixes);
}

[[gnu::always_inline]] inline Result<ExprPtr> unary_level(Parser& p) {
  if (at_prefix_operator(p)) return parse_prefixed_operand(p);
  if (at_operand_negation(p)) return parse_negated_operator_expression(p);
  // Tested even without prefixes, so that after a recorded failure every operand stops here.
  if (const DepthFailure* f = p.guard_state->failure()) return std::unexpected(depth_failure_error(*f));
  return parse_unary_operand(p);
}

// simple_operand_end at the cursor when a caller has it already; kEndNotKnown when not.
constexpr std::size_t kEndNotKnown = std::numeric_limits<std::size_t>::max();

// Each keeps one result object and replaces it only when a level acts, so that an operand
// passes the levels without being moved out and back in.
[[gnu::always_inline]] inline Result<ExprPtr> operand_through(Parser& p, OperandLevel last,
                                                              std::size_t known_end = kEndNotKnown) {
  const std::size_t start = p.index;
  const std::size_t simple_end = known_end == kEndNotKnown ? simple_operand_end(p) : known_end;
  Result<ExprPtr> e = simple_end ? parse_simple_operand(p, simple_end) : unary_level(p);
  if (e && last != OperandLevel::Unary && may_continue_operand(p)) e = continue_operand(p, std::move(*e), last, start);
  return e;
}


[[gnu::always_inline]] inline Result<ExprPtr> operator_expression(Parser& p, std::size_t known_end = kEndNotKnown) {
  // ClickHouse too binds NOT looser than the comparisons: NOT a = b is NOT (a = b). Its NOT
  // stays a prefix where an operand is read (-NOT a, a = NOT b).
  if (p.at(TT::Not)) return parse_negated_operator_expression(p);
  if (!p.at_end() && !p.current()->comments().empty()) return parse_operand_with_predicates(p);
  Result<ExprPtr> e = operand_through(p, OperandLevel::BitwiseOr, known_end);
  if (e && may_continue_predicate(p)) e = parse_predicate_operators(p, std::move(*e), {});
  return e;
}

// The right operand of AND; of OR, with the AND and XOR levels below it.
[[gnu::always_inline]] inline Result<ExprPtr> parse_boolean_right(Parser& p, bool is_and) {
  ExprPtr right = TRY(operator_expression(p));
  if (is_and) return right;
  right = TRY(parse_and_operators(p, std::move(right)));
  return parse_xor_operators(p, std::move(right));
}

// The same where comments may wait. Those still waiting are the left operand's first token's:
// the reader around the chain places them, the right operand only its own.
Result<ExprPtr> parse_boolean_right_placing_comments(Parser& p, bool is_and) {
  std::vector<std::string> waiting = std::exchange(p.pending_comments, {});
  ExprPtr right = TRY(parse_boolean_right(p, is_and));
  if (!p.pending_comments.empty()) right = make_annotated(std::move(right), std::exchange(p.pending_comments, {}));
  p.pending_comments = std::move(waiting);
  return right;
}

// The AND and OR levels share one loop; they differ in the token, the node and the right
// operand's levels.
Result<ExprPtr> parse_boolean_level(Parser& p, ExprPtr left, bool is_and) {
  const Kind kind = is_and ? Kind::And : Kind::Or;
  auto at_operator = [&] {
    if (is_and) return p.at(TT::And);
    return p.at(TT::Or) || (p.at(TT::DPipe) && p.is_any(DialectType::MySQL, DialectType::Solr));
  };
  while (at_operator()) {
    ExprPtr node = ast::emplace_node<ast::BinaryOp>(kind);
    ast::BinaryOp& op = node->as<ast::BinaryOp>();
    if (operator_has_comments(p)) place_operator_comments(p, op, left);
    ++p.index;
    // A text without comments has none waiting.
    ExprPtr right = p.text_has_comments ? TRY(parse_boolean_right_placing_comments(p, is_and))
                                        : TRY(parse_boolean_right(p, is_and));
    op.left = std::move(left);
    op.right = std::move(right);
    left = std::move(node);
  }
  return rebalance_chain(std::move(left), is_and, p.text_has_comments);
}

// The tokens that continue one of the AND, XOR and OR levels.
constexpr tokens::TokenTypeSet kBooleanOperators = {TT::And, TT::Or, TT::Xor, TT::DPipe};

// The boolean chain: operator expression, then AND, XOR and OR. Inlined: every operand passes.
Result<ExprPtr> parse_boolean_levels(Parser& p, ExprPtr e) {
  e = TRY(parse_and_operators(p, std::move(e)));
  e = TRY(parse_xor_operators(p, std::move(e)));
  return parse_or_operators(p, std::move(e));
}

[[gnu::always_inline]] inline Result<ExprPtr> parse_boolean_chain(Parser& p, std::size_t known_end = kEndNotKnown) {
  Result<ExprPtr> e = operator_expression(p, known_end);
  // Most operands end at a comma, AS or FROM: the boolean levels would only pass them back.
  // An AND or OR node still goes through them, since they rebalance it.
  if (e && (kBooleanOperators.contains(p.current_type()) || (*e)->kind() == Kind::And || (*e)->kind() == Kind::Or))
    e = parse_boolean_levels(p, std::move(*e));
  return e;
}

}  // namespace

// --- entries ---

Result<ExprPtr> parse_expression(Parser& p) {
  return with_stack_growth([&] { return parse_ternary_expression(p); });
}

namespace {

// A branch of a ClickHouse ternary read after a boolean chain, itself a ternary perhaps:
// a ? b : c ? d : e is a ? b : (c ? d : e), and a ? b ? c : d : e is a ? (b ? c : d) : e.
Result<ExprPtr> parse_ternary_branch(Parser& p) {
  return guarded_level(p, [&]() -> Result<ExprPtr> {
    ExprPtr branch = TRY(parse_boolean_chain(p));
    return parse_clickhouse_ternary(p, std::move(branch), [&](bool) { return parse_ternary_branch(p); });
  });
}

// The assignments and the ClickHouse forms after a first boolean chain.
Result<ExprPtr> parse_ternary_rest(Parser& p, ExprPtr left) {
  while (p.consume(TT::ColonEq)) {
    ExprPtr right = TRY(parse_boolean_chain(p));
    left = make_binary(Kind::PropertyEQ, std::move(left), std::move(right));
  }
  if (!p.is(DialectType::ClickHouse)) return left;
  left = TRY(parse_clickhouse_ternary(p, std::move(left), [&](bool) { return parse_ternary_branch(p); }));
  while (p.at(TT::Apply) && p.peek_is(1, TT::LParen)) {
    p.index += 2;
    ast::Apply apply;
    apply.this_ = std::move(left);
    apply.expression = TRY(guarded_level(p, [&] { return parse_ternary_expression(p); }));
    TRY(expect_token(p, TT::RParen));
    left = ast::make_node(Kind::Apply, std::move(apply));
  }
  return left;
}

// A simple operand that a closing token follows is the whole expression; ClickHouse reads more
// after any operand, and a commented first token goes through the levels that place comments.
bool simple_operand_closes(const Parser& p, std::size_t end) noexcept {
  return end && (end >= p.token_count || kExpressionClosers.contains(p.tokens[end].token_type)) &&
         !p.is(DialectType::ClickHouse) && p.current()->comments().empty();
}

// The levels from the ternary down; out of line, so that the simple operand's way below
// sets up none of their large frame.
[[gnu::noinline]] Result<ExprPtr> parse_ternary_levels(Parser& p, std::size_t end) {
  Result<ExprPtr> left = parse_boolean_chain(p, end);
  if (left && (p.at(TT::ColonEq) || p.is(DialectType::ClickHouse))) left = parse_ternary_rest(p, std::move(*left));
  return left;
}

// `end`: simple_operand_end at the cursor.
Result<ExprPtr> parse_ternary_leaving_comments(Parser& p, std::size_t end) {
  if (simple_operand_closes(p, end)) return parse_simple_operand(p, end);
  return parse_ternary_levels(p, end);
}

}  // namespace

Result<ExprPtr> parse_ternary_expression(Parser& p) {
  return keeping_pending_comments(p, [&] { return parse_ternary_leaving_comments(p, simple_operand_end(p)); });
}

Result<ExprPtr> parse_ternary_expression_from(Parser& p, std::size_t simple_end) {
  return keeping_pending_comments(p, [&] { return parse_ternary_leaving_comments(p, simple_end); });
}

Result<ExprPtr> parse_aliasable_item(Parser& p) {
  return with_stack_growth([&] { return parse_ternary_leaving_comments(p, simple_operand_end(p)); });
}

Result<ExprPtr> try_parse_expression(Parser& p) {
  Result<ExprPtr> result = [&] {
    SpeculationScope scope(p);
    return parse_boolean_chain(p);
  }();
  if (!result && !is_guard_error(result.error())) return ExprPtr{};
  return result;
}

Result<ExprPtr> parse_bitwise_expression(Parser& p) {
  const std::size_t start = p.index;
  // No speculation scope: an error after consumed tokens is reported with its full context.
  Result<ExprPtr> result = parse_operand_through(p, OperandLevel::BitwiseOr);
  if (!result && p.index == start && !is_guard_error(result.error())) return ExprPtr{};
  return result;
}

Result<ExprPtr> try_parse_ternary_expression(Parser& p) {
  ExprPtr left = TRY(keeping_pending_comments(p, [&] { return try_parse_expression(p); }));
  while (p.consume(TT::ColonEq)) {
    if (!left) return left;
    ExprPtr right = TRY(parse_expression_item_guarded(p));
    if (!right) break;
    left = make_binary(Kind::PropertyEQ, std::move(left), std::move(right));
  }
  if (!left || !p.is(DialectType::ClickHouse)) return left;
  return parse_clickhouse_ternary(p, std::move(left), [&](bool is_then) -> Result<ExprPtr> {
    ExprPtr branch = TRY(parse_expression_item_guarded(p));
    if (!branch && is_then) return std::unexpected(ternary_error(p));
    return branch;
  });
}

Result<ExprPtr> parse_operator_expression(Parser& p) { return operator_expression(p); }

Result<ExprPtr> parse_or_operators(Parser& p, ExprPtr left) { return parse_boolean_level(p, std::move(left), false); }
Result<ExprPtr> parse_and_operators(Parser& p, ExprPtr left) { return parse_boolean_level(p, std::move(left), true); }

Result<ExprPtr> parse_xor_operators(Parser& p, ExprPtr left) {
  while (p.consume(TT::Xor)) {
    ExprPtr right = TRY(parse_operator_expression(p));
    right = TRY(parse_and_operators(p, std::move(right)));
    ast::Xor x;
    x.this_ = std::move(left);
    x.expression = std::move(right);
    left = ast::make_node(Kind::Xor, std::move(x));
  }
  return left;
}

namespace {

// How a chain of one boolean kind is shaped.
struct ChainSurvey {
  bool commented = false;  // a chain node carries comments: the chain keeps its shape
  bool left_deep = true;   // as the boolean level builds it: no chain node on a right side
  std::size_t operands = 0;
};

// `may_hold_comments` false: the text held no comment, so no chain node holds one.
ChainSurvey survey_chain(const ast::Expression* root, Kind kind, bool may_hold_comments) {
  ChainSurvey s;
  // The left edge first: the common chain is settled there without a stack.
  const ast::Expression* node = root;
  for (; node->kind() == kind; node = node->as<ast::BinaryOp>().left.get()) {
    const auto& op = node->as<ast::BinaryOp>();
    if (may_hold_comments && has_comments(op)) return {true, false, 0};
    if (op.right->kind() == kind) s.left_deep = false;
    ++s.operands;
  }
  ++s.operands;
  if (s.left_deep) return s;
  s.operands = 0;
  std::vector<const ast::Expression*> work{root};
  while (!work.empty()) {
    const ast::Expression* n = work.back();
    work.pop_back();
    if (n->kind() != kind) {
      ++s.operands;
      continue;
    }
    const auto& op = n->as<ast::BinaryOp>();
    if (may_hold_comments && has_comments(op)) return {true, false, 0};
    work.push_back(op.right.get());
    work.push_back(op.left.get());
  }
  return s;
}

// The operands in source order, then the emptied chain nodes, top first: one list serves both.
std::vector<ExprPtr> take_chain_apart(ExprPtr root, Kind kind, const ChainSurvey& s) {
  std::vector<ExprPtr> parts(2 * s.operands - 1);
  std::size_t link = s.operands;
  if (s.left_deep) {
    // Right operands come off the left edge from the last one back.
    std::size_t i = s.operands;
    while (root->kind() == kind) {
      auto& op = root->as<ast::BinaryOp>();
      parts[--i] = std::move(op.right);
      ExprPtr left = std::move(op.left);
      parts[link++] = std::move(root);
      root = std::move(left);
    }
    parts[0] = std::move(root);
    return parts;
  }
  std::size_t operand = 0;
  std::vector<ExprPtr> pending;
  pending.push_back(std::move(root));
  while (!pending.empty()) {
    ExprPtr node = std::move(pending.back());
    pending.pop_back();
    if (node->kind() != kind) {
      parts[operand++] = std::move(node);
      continue;
    }
    auto& op = node->as<ast::BinaryOp>();
    pending.push_back(std::move(op.right));
    pending.push_back(std::move(op.left));
    parts[link++] = std::move(node);
  }
  return parts;
}

ExprPtr rebalance_chain(ExprPtr expression, bool is_and, bool may_hold_comments) {
  const Kind kind = is_and ? Kind::And : Kind::Or;
  if (!expression || expression->kind() != kind) return expression;
  const ChainSurvey survey = survey_chain(expression.get(), kind, may_hold_comments);
  if (survey.commented || survey.operands < 3) return expression;
  // The emptied chain nodes (one fewer than the operands, as many as a balanced tree needs)
  // are reused for the rebuild, the lowest first.
  std::vector<ExprPtr> parts = take_chain_apart(std::move(expression), kind, survey);
  std::size_t count = survey.operands;  // the operands still to pair, at the front
  std::size_t next_link = parts.size();
  // Pair neighbours round by round, in place.
  while (count > 1) {
    const std::size_t pairs = count / 2;
    for (std::size_t i = 0; i < pairs; ++i) {
      ExprPtr link = std::move(parts[--next_link]);
      auto& op = link->as<ast::BinaryOp>();
      op.left = std::move(parts[2 * i]);
      op.right = std::move(parts[2 * i + 1]);
      parts[i] = std::move(link);
    }
    if (count % 2) parts[pairs] = std::move(parts[count - 1]);
    count = (count + 1) / 2;
  }
  return std::move(parts.front());
}

}  // namespace

ExprPtr rebalance_boolean_chain(ExprPtr expression, bool is_and) {
  return rebalance_chain(std::move(expression), is_and, true);
}

Result<ExprPtr> parse_operand_through(Parser& p, OperandLevel last) { return operand_through(p, last); }

Result<ExprPtr> parse_unary_expression(Parser& p) { return unary_level(p); }

// --- node builders ---

// Operator nodes are the most common kinds: they are filled in place, not built and moved.
ExprPtr make_binary(Kind kind, ExprPtr left, ExprPtr right) {
  ExprPtr node = ast::emplace_node<ast::BinaryOp>(kind);
  ast::BinaryOp& op = node->as<ast::BinaryOp>();
  op.left = std::move(left);
  op.right = std::move(right);
  return node;
}

ExprPtr make_unary(Kind kind, ExprPtr operand) {
  ExprPtr node = ast::emplace_node<ast::UnaryOp>(kind);
  node->as<ast::UnaryOp>().this_ = std::move(operand);
  return node;
}

ExprPtr make_number_literal(std::string text) { return ast::make_node(Kind::Literal, ast::Literal{ast::Literal::Number{std::move(text)}}); }

ExprPtr make_annotated(ExprPtr expression, std::vector<std::string> comments) {
  ast::Annotated a;
  a.this_ = std::move(expression);
  a.trailing_comments = std::move(comments);
  return ast::make_node(Kind::Annotated, std::move(a));
}

ExprPtr make_alias(ExprPtr expression, ast::Identifier alias) {
  ast::Alias a;
  a.this_ = std::move(expression);
  a.alias = std::move(alias);
  return ast::make_node(Kind::Alias, std::move(a));
}

ExprPtr make_subquery(ExprPtr statement) {
  ast::Subquery s;
  s.this_ = std::move(statement);
  return ast::make_node(Kind::Subquery, std::move(s));
}

ExprPtr make_null() { return ast::make_node(Kind::Null, ast::Null{}); }

}  // namespace trelvane::parser
