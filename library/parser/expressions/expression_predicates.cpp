// The comparison and predicate level: one loop over the left operand that tries the
// comparisons, LIKE family, IN, BETWEEN and IS in a fixed order.
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "parser/core/clause_readers.h"
#include "parser/core/comment_ownership.h"
#include "parser/expressions/infix_operators.h"
#include "parser/expressions/postgres_operators.h"
#include "parser/functions/hana_vertica_functions.h"
#include "parser/expressions/expression.h"
#include "parser/core/names.h"
#include "parser/expressions/case_cast.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/queries/query_statements.h"
#include "parser/types/data_types.h"

namespace trelvane::parser {
namespace {

Result<ExprPtr> parse_bitwise_operand(Parser& p) { return parse_operand_through(p, OperandLevel::BitwiseOr); }

// --- comparisons ---

struct Comparison {
  TT token;
  Kind kind;
  std::optional<ast::QuantifiedOp> quantified;
};

constexpr Comparison kComparisons[] = {
    {TT::Lt, Kind::Lt, ast::QuantifiedOp::Lt},    {TT::Lte, Kind::Lte, ast::QuantifiedOp::Lte},
    {TT::Gt, Kind::Gt, ast::QuantifiedOp::Gt},    {TT::Gte, Kind::Gte, ast::QuantifiedOp::Gte},
    {TT::Eq, Kind::Eq, ast::QuantifiedOp::Eq},    {TT::Neq, Kind::Neq, ast::QuantifiedOp::Neq},
    {TT::NullsafeEq, Kind::NullSafeEq, std::nullopt},
};

// Entry t: 1 + the index in kComparisons of the comparison of token kind t, 0 for none. Every
// predicate operator asks, so the answer is one load rather than a walk of the list.
constexpr auto kComparisonSlots = [] {
  std::array<std::uint8_t, tokens::kTokenTypeCount> slots{};
  for (std::size_t i = 0; i < std::size(kComparisons); ++i)
    slots[static_cast<std::size_t>(kComparisons[i].token)] = static_cast<std::uint8_t>(i + 1);
  return slots;
}();

const Comparison* comparison_at(const Parser& p) noexcept {
  if (p.at_end()) return nullptr;
  const std::uint8_t slot = kComparisonSlots[static_cast<std::size_t>(p.current_type())];
  return slot ? &kComparisons[slot - 1] : nullptr;
}

// In ClickHouse a word that could open a statement but is followed by ")", "." or an operator
// (ALL(SHOW), ANY(DESCRIBE + 1)) is a column, as ALL(x) reads, not statement text.
bool clickhouse_quantified_name(const Parser& p) noexcept {
  if (!p.is(DialectType::ClickHouse) || p.at(TT::Select) || p.at(TT::With) || p.at(TT::Values) || p.at(TT::From))
    return false;
  if (!is_word_kind(p.current_type()) && !current_token_is_keyword(p)) return false;
  switch (p.peek() ? p.peek()->token_type : TT::Eof) {
    case TT::RParen: case TT::Dot: case TT::Plus: case TT::Dash: case TT::Slash: case TT::Percent:
    case TT::Eq: case TT::Neq: case TT::Lt: case TT::Lte: case TT::Gt: case TT::Gte: case TT::DPipe:
      return true;
    default: return false;
  }
}

// The statement of ALL (...), read once at its position (see Parser::KeptReadings);
// comments waiting for a node make its reading depend on where it is read.
Result<ExprPtr> parse_quantified_statement(Parser& p) {
  const std::size_t start = p.index;
  if (!p.pending_comments.empty()) return parse_statement(p);
  if (p.kept_readings)
    if (const auto kept = p.kept_readings->quantified.find(start); kept != p.kept_readings->quantified.end()) {
      p.index = kept->second.end;
      return ExprPtr(kept->second.tree);
    }
  ExprPtr statement = TRY(parse_statement(p));
  // Read again only by the second reading of a statement opening with "((" around it.
  if (!p.pending_comments.empty() || p.nested_readings_open == 0) return statement;
  auto& readings = p.readings_kept().quantified;
  readings.erase(readings.upper_bound(start), readings.lower_bound(p.index));
  readings.insert_or_assign(start, Parser::KeptReadings::Quantified{p.index, statement});
  return statement;
}

Result<ExprPtr> parse_comparison_with_comments(Parser& p, ExprPtr left, const Comparison& cmp) {
  // A comment before the operator that no node of the left operand keeps (one after a literal)
  // stays before the operator.
  std::vector<std::string> left_comments = previous_token_trailing_comments(p);
  if (!left_comments.empty()) drop_comments_held_by(*left, left_comments, *p.previous());
  ++p.index;
  if (cmp.quantified && (p.at(TT::All) || p.at(TT::Any) || p.at(TT::Some))) {
    const std::vector<std::string> after = p.tokens[p.index - 1].trailing_comments();
    left_comments.insert(left_comments.end(), after.begin(), after.end());
    const TT quantifier = p.tokens[p.index++].token_type;
    TRY(expect_token(p, TT::LParen));
    ExprPtr statement = clickhouse_quantified_name(p) ? TRY(parse_expression(p)) : TRY(parse_quantified_statement(p));
    TRY(expect_token(p, TT::RParen));
    // The quantifier's parentheses around a query, or around a query already in parentheses,
    // are a Subquery of their own, so each level is written back.
    const Kind k = statement->kind();
    const bool query = k == Kind::Select || k == Kind::Union || k == Kind::Intersect || k == Kind::Except;
    if (query || k == Kind::Subquery) statement = make_subquery(std::move(statement));
    ast::QuantifiedExpr q;
    // The quantified form keeps no comment of its own: the left operand carries it.
    q.this_ = left_comments.empty() ? std::move(left) : make_annotated(std::move(left), std::move(left_comments));
    q.subquery = std::move(statement);
    q.op = *cmp.quantified;
    return ast::make_node(quantifier == TT::All ? Kind::All : Kind::Any, std::move(q));
  }
  // A comment after the operator, or before the right operand's first token, is written after
  // the operator, where it reads back.
  // Most operators have none: an empty list is not copied.
  std::vector<std::string> operator_comments;
  if (const auto after = p.tokens[p.index - 1].trailing_comments(); !after.empty()) operator_comments = after.items();
  if (!p.at_end() && !p.current()->comments().empty()) {
    const auto before_right = p.current()->comments();
    operator_comments.insert(operator_comments.end(), before_right.begin(), before_right.end());
  }
  ExprPtr right = TRY(parse_bitwise_operand(p));
  ExprPtr node = ast::emplace_node<ast::BinaryOp>(cmp.kind);
  ast::BinaryOp& op = node->as<ast::BinaryOp>();
  op.left = std::move(left);
  op.right = std::move(right);
  // Most comparisons have no comments: the node's empty lists are left as they are.
  if (!left_comments.empty()) op.left_comments = std::move(left_comments);
  if (!operator_comments.empty()) op.operator_comments = std::move(operator_comments);
  if (std::vector<std::string> after = previous_token_trailing_comments(p); !after.empty()) {
    drop_comments_held_by(*op.right, after, *p.previous());
    op.trailing_comments = std::move(after);
  }
  return node;
}

// Whether the comparison at the cursor has a comment to place (before or after its operator,
// or before its right operand) or a quantifier after its operator.
bool comparison_needs_placing(const Parser& p, const Comparison& cmp) noexcept {
  const SourceToken* next = p.peek();
  if (p.text_has_comments) {
    if (previous_token_has_trailing_comments(p) || !p.tokens[p.index].trailing_comments().empty()) return true;
    if (next && !next->comments().empty()) return true;
  }
  if (!next || !cmp.quantified) return false;
  const TT t = next->token_type;
  return t == TT::All || t == TT::Any || t == TT::Some;
}

// The common comparison builds no comment list; the node is the same.
Result<ExprPtr> parse_comparison(Parser& p, ExprPtr left, const Comparison& cmp) {
  if (comparison_needs_placing(p, cmp)) return parse_comparison_with_comments(p, std::move(left), cmp);
  ++p.index;
  ExprPtr right = TRY(parse_bitwise_operand(p));
  ExprPtr node = make_binary(cmp.kind, std::move(left), std::move(right));
  if (previous_token_has_trailing_comments(p)) {
    ast::BinaryOp& op = node->as<ast::BinaryOp>();
    std::vector<std::string> after = p.previous()->trailing_comments().items();
    drop_comments_held_by(*op.right, after, *p.previous());
    op.trailing_comments = std::move(after);
  }
  return node;
}

// --- pattern predicates ---

ExprPtr soundex_call(ExprPtr operand) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(operand));
  return call_taking_right_edge_comments("SOUNDEX", std::move(args));
}

Result<ExprPtr> parse_sounds_like_rest(Parser& p, ExprPtr left) {
  ExprPtr right = TRY(parse_bitwise_operand(p));
  return make_binary(Kind::Eq, soundex_call(std::move(left)), soundex_call(std::move(right)));
}

// The operand read by `read` after the words from the token at `first` to the cursor (LIKE,
// NOT ILIKE, SIMILAR TO, ESCAPE), which build no node: it keeps their comments, and a literal
// operand the comment after it, written after it.
template <class Read>
Result<ExprPtr> read_operand_after_words(Parser& p, std::size_t first, Read&& read) {
  if (!p.text_has_comments) return read();
  std::vector<std::string> comments;
  for (std::size_t i = first; i < p.index; ++i) {
    const SourceToken& word = p.tokens[i];
    if (i > first) comments.insert(comments.end(), word.comments().begin(), word.comments().end());
    comments.insert(comments.end(), word.trailing_comments().begin(), word.trailing_comments().end());
  }
  if (!p.at_end()) comments.insert(comments.end(), p.current()->comments().begin(), p.current()->comments().end());
  ExprPtr operand = TRY(read());
  std::vector<std::string> after = previous_token_trailing_comments(p);
  drop_comments_held_by(*operand, after, *p.previous());
  comments.insert(comments.end(), after.begin(), after.end());
  return comments.empty() ? std::move(operand) : make_annotated(std::move(operand), std::move(comments));
}

Result<ExprPtr> parse_operand_after_words(Parser& p, std::size_t first) {
  return read_operand_after_words(p, first, [&] { return parse_bitwise_operand(p); });
}

Result<ExprPtr> parse_regexp_like_rest(Parser& p, ExprPtr left) {
  ast::RegexpFunc f;
  f.this_ = std::move(left);
  f.pattern = TRY(parse_operand_after_words(p, p.index - 1));
  return ast::make_node(Kind::RegexpLike, std::move(f));
}

Result<ExprPtr> parse_tilde_match_rest(Parser& p, ExprPtr left) {
  ExprPtr pattern = TRY(parse_operand_after_words(p, p.index - 1));
  return make_regexp_match(p, std::move(left), std::move(pattern), false);
}

Result<ExprPtr> parse_escape_operand(Parser& p) {
  if (!p.consume(TT::Escape)) return ExprPtr{};
  return read_operand_after_words(p, p.index - 1, [&] { return guarded_level(p, [&] { return parse_literal_or_parameter(p); }); });
}

// After LIKE or ILIKE (the words from the token at `first`): an optional quantifier, the
// pattern and an optional ESCAPE.
Result<ExprPtr> parse_like_rest(Parser& p, ExprPtr left, Kind kind, bool read_quantifier, std::size_t first) {
  ast::LikeOp op;
  if (read_quantifier) {
    if (p.at(TT::All)) op.quantifier = "ALL";
    if (p.at(TT::Any)) op.quantifier = "ANY";
    if (p.at(TT::Some)) op.quantifier = "SOME";
    if (op.quantifier) ++p.index;
  }
  op.right = TRY(parse_operand_after_words(p, first));
  op.escape = TRY(parse_escape_operand(p));
  op.left = std::move(left);
  return ast::make_node(kind, std::move(op));
}

Result<ExprPtr> parse_similar_to_rest(Parser& p, ExprPtr left, bool negated, std::size_t first) {
  ast::SimilarToExpr s;
  s.pattern = TRY(parse_operand_after_words(p, first));
  s.escape = TRY(parse_escape_operand(p));
  s.this_ = std::move(left);
  s.not_ = negated;
  return ast::make_node(Kind::SimilarTo, std::move(s));
}

bool at_similar_to(const Parser& p) noexcept { return check_word(p, "SIMILAR") && p.peek_is(1, TT::To); }
bool at_sounds_like(const Parser& p) noexcept { return check_word(p, "SOUNDS") && p.peek_is(1, TT::Like); }

// Drill's writer spells ILIKE as the quoted word `ILIKE`. Before an operand it is the operator;
// where an expression ends after it (a `ILIKE` FROM t) it stays the alias it was.
bool at_quoted_ilike(const Parser& p) noexcept {
  return p.is(DialectType::Drill) && p.at(TT::QuotedIdentifier) && p.current_text() == "ILIKE" &&
         !next_token_ends_expression(p);
}

bool at_like(const Parser& p) noexcept { return p.at(TT::ILike) || p.at(TT::Like) || at_quoted_ilike(p); }

// --- BETWEEN and IN ---

// A bound keeps the comments around BETWEEN or AND, which build no node, and a literal bound
// the comment after it.
Result<ExprPtr> parse_between_bound(Parser& p) {
  if (!p.text_has_comments) return parse_bitwise_operand(p);
  std::vector<std::string> before = previous_token_trailing_comments(p);
  if (!p.at_end()) before.insert(before.end(), p.current()->comments().begin(), p.current()->comments().end());
  ExprPtr bound = with_unheld_trailing_comments(p, TRY(parse_bitwise_operand(p)));
  return before.empty() ? std::move(bound) : make_annotated(std::move(bound), std::move(before));
}

Result<ExprPtr> parse_between_rest(Parser& p, ExprPtr left, bool negated) {
  ast::Between b;
  if (match_token_text(p, "SYMMETRIC")) {
    b.symmetric = true;
  } else if (match_token_text(p, "ASYMMETRIC")) {
    b.symmetric = false;
  }
  b.low = TRY(parse_between_bound(p));
  TRY(expect_token(p, TT::And));
  b.high = TRY(parse_between_bound(p));
  b.this_ = std::move(left);
  b.not_ = negated;
  return ast::make_node(Kind::Between, std::move(b));
}

// The right side of IN; only the operand written without parentheses differs between the
// positive form (a bitwise-level operand) and NOT IN (a single operand).
Result<ExprPtr> parse_in_rest(Parser& p, ExprPtr left, bool negated, bool global) {
  ast::In in;
  if (check_word(p, "UNNEST")) {
    ++p.index;
    TRY(expect_token(p, TT::LParen));
    in.unnest = TRY(guarded_level(p, [&] { return parse_expression(p); }));
    TRY(expect_token(p, TT::RParen));
  } else if (!p.at(TT::LParen)) {
    ExprPtr operand = negated ? TRY(guarded_level(p, [&] { return parse_literal_or_parameter(p); })) : TRY(parse_bitwise_operand(p));
    in.expressions.push_back(std::move(operand));
    in.is_field = true;
  } else {
    // The comments after IN and around "(" go to the first item.
    carry_trailing_comments_forward(p, p.index - 1);
    ++p.index;
    carry_comments_forward(p);
    if (p.consume(TT::RParen)) {
      carry_comments_out_of_empty_parentheses(p);
    } else if (p.at(TT::Select) || p.at(TT::With) || at_table_query(p)) {
      in.query = TRY(parse_statement(p));
      TRY(expect_token(p, TT::RParen));
    } else {
      in.expressions = TRY(guarded_level(p, [&] { return parse_argument_expressions(p, 0); }));
      TRY(expect_token(p, TT::RParen));
    }
  }
  in.this_ = std::move(left);
  in.not_ = negated;
  in.global = global;
  ExprPtr test = ast::make_node(Kind::In, std::move(in));
  // PostgreSQL's :: after the list casts the whole test: x IN (1, 2)::text.
  while (p.at(TT::DColon) && p.options.dialect && kPostgresDescendants.contains(*p.options.dialect))
    test = TRY(parse_double_colon_cast(p, std::move(test)));
  return test;
}

// --- IS ---

constexpr std::string_view kNormalForms[] = {"NFC", "NFD", "NFKC", "NFKD"};

// PostgreSQL's x IS [NOT] [NFC | NFD | NFKC | NFKD] NORMALIZED.
bool at_normalized_test(const Parser& p) noexcept {
  if (!p.is(DialectType::PostgreSQL)) return false;
  if (check_word(p, "NORMALIZED")) return true;
  const SourceToken* next = p.peek();
  return std::ranges::any_of(kNormalForms, [&](std::string_view form) { return check_word(p, form); }) && next &&
         is_word_kind(next->token_type) && word_equals(next->text_view(), "NORMALIZED");
}

// The test is PostgreSQL's IS_NORMALIZED(x[, form]).
ExprPtr parse_normalized_test(Parser& p, ExprPtr left, bool negated) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(left));
  if (!check_word(p, "NORMALIZED")) args.push_back(make_string_literal(ascii_upper(p.tokens[p.index++].text_view())));
  ++p.index;
  ExprPtr test = make_function_expr("IS_NORMALIZED", std::move(args));
  return negated ? make_unary(Kind::Not, std::move(test)) : std::move(test);
}

ExprPtr make_is_null(ExprPtr left, bool negated, bool postfix_form) {
  ast::IsNull n;
  n.this_ = std::move(left);
  n.not_ = negated;
  n.postfix_form = postfix_form;
  return ast::make_node(Kind::IsNull, std::move(n));
}

// SQLite's IS takes any operand, binding tighter than IS: x IS NULL || y is x IS (NULL || y).
bool null_opens_an_operand(const Parser& p) noexcept {
  if (!p.is(DialectType::SQLite)) return false;
  const SourceToken* next = p.peek();
  if (!next) return false;
  switch (next->token_type) {
    case TT::DPipe: case TT::Star: case TT::Slash: case TT::Percent: case TT::Plus: case TT::Dash: case TT::Amp:
    case TT::Pipe: case TT::LtLt: case TT::GtGt: return true;
    default: return false;
  }
}

// PostgreSQL's and DuckDB's :: after a postfix test casts the test: x IS NULL::text.
Result<ExprPtr> cast_test(Parser& p, ExprPtr test) {
  while (p.at(TT::DColon) && p.options.dialect &&
         (kPostgresDescendants.contains(*p.options.dialect) || *p.options.dialect == DialectType::DuckDB))
    test = TRY(parse_double_colon_cast(p, std::move(test)));
  return test;
}

Result<ExprPtr> parse_is_rest(Parser& p, ExprPtr left) {
  const std::size_t is_at = p.index++;
  const bool negated = p.consume(TT::Not);
  if (p.at(TT::Null) && null_opens_an_operand(p)) {
    ExprPtr is = make_binary(Kind::Is, std::move(left), TRY(parse_operand_after_words(p, is_at)));
    return negated ? make_unary(Kind::Not, std::move(is)) : std::move(is);
  }
  switch (p.current_type()) {
    case TT::Distinct: {
      ++p.index;
      TRY(expect_token(p, TT::From));
      ExprPtr right = TRY(parse_operand_after_words(p, is_at));
      return make_binary(negated ? Kind::NullSafeEq : Kind::NullSafeNeq, std::move(left), std::move(right));
    }
    case TT::True:
    case TT::False: {
      const Kind kind = p.at(TT::True) ? Kind::IsTrue : Kind::IsFalse;
      ++p.index;
      ast::IsTrueFalse t;
      t.this_ = std::move(left);
      t.not_ = negated;
      return cast_test(p, ast::make_node(kind, std::move(t)));
    }
    case TT::Null:
      ++p.index;
      // ClickHouse casts the test itself: x IS NULL::UInt8.
      if (p.is(DialectType::ClickHouse) && p.consume(TT::DColon)) {
        ast::Cast cast;
        cast.to = TRY(parse_cast_target_type_guarded(p));
        cast.this_ = make_is_null(std::move(left), negated, false);
        cast.double_colon_syntax = true;
        return ast::make_node(Kind::Cast, std::move(cast));
      }
      return cast_test(p, make_is_null(std::move(left), negated, false));
    default: break;
  }
  if (match_word(p, "UNKNOWN")) return make_is_null(std::move(left), negated, false);
  if (at_normalized_test(p)) return parse_normalized_test(p, std::move(left), negated);
  if (match_any_keyword_text(p, {"JSON"})) {
    ast::IsJson j;
    for (std::string_view type : {"VALUE", "SCALAR", "OBJECT", "ARRAY"}) {
      if (match_any_keyword_text(p, {type})) {
        j.json_type = std::string(type);
        break;
      }
    }
    if (match_keyword_sequence(p, {"WITH", "UNIQUE", "KEYS"})) {
      j.unique_keys = ast::JsonUniqueKeys::With;
    } else if (match_keyword_sequence(p, {"WITHOUT", "UNIQUE", "KEYS"})) {
      j.unique_keys = ast::JsonUniqueKeys::Without;
    } else if (match_keyword_sequence(p, {"UNIQUE", "KEYS"})) {
      j.unique_keys = ast::JsonUniqueKeys::Shorthand;
    }
    j.this_ = std::move(left);
    j.negated = negated;
    return ast::make_node(Kind::IsJson, std::move(j));
  }
  // SQLite's IS compares like =: its right side is any operand (x IS NOT -1, x IS y + 1).
  ExprPtr right = TRY(parse_operand_after_words(p, is_at));
  ExprPtr is = make_binary(Kind::Is, std::move(left), std::move(right));
  return negated ? make_unary(Kind::Not, std::move(is)) : std::move(is);
}

// --- NOT-prefixed predicates ---

// A null result: no negated form followed; the NOT is left for the caller, so that text it
// opens is read by the clause after the operand or reported, never dropped.
Result<ExprPtr> parse_not_predicate(Parser& p, ExprPtr& left, bool global) {
  const std::size_t not_at = p.index++;
  // NOT builds no node of its own here: the operand after BETWEEN or IN keeps its comments.
  if (p.consume(TT::Between)) {
    carry_trailing_comments_forward(p, not_at);
    return parse_between_rest(p, std::move(left), true);
  }
  if (p.consume(TT::In)) {
    carry_trailing_comments_forward(p, not_at);
    return parse_in_rest(p, std::move(left), true, global);
  }
  if (at_sounds_like(p)) {
    p.index += 2;
    return make_unary(Kind::Not, TRY(parse_sounds_like_rest(p, std::move(left))));
  }
  if (at_like(p)) {
    const Kind kind = p.at(TT::Like) ? Kind::Like : Kind::ILike;
    ++p.index;
    ExprPtr like = TRY(parse_like_rest(p, std::move(left), kind, true, not_at));
    // a NOT LIKE ANY (p, q) holds where some pattern does not match: NOT (a LIKE ALL (p, q)).
    if (auto& quantifier = like->as<ast::LikeOp>().quantifier)
      quantifier = ascii_iequals(*quantifier, "ALL") ? "ANY" : "ALL";
    return make_unary(Kind::Not, std::move(like));
  }
  if (at_similar_to(p)) {
    p.index += 2;
    return parse_similar_to_rest(p, std::move(left), true, not_at);
  }
  if (p.consume(TT::Null)) return make_unary(Kind::Not, make_binary(Kind::Is, std::move(left), make_null()));
  if (p.consume(TT::RLike)) {
    carry_trailing_comments_forward(p, not_at);
    return make_unary(Kind::Not, TRY(parse_regexp_like_rest(p, std::move(left))));
  }
  p.index = not_at;
  return ExprPtr{};
}

// --- the single predicate of a FOR loop ---

// A bitwise-level operand, or null when none starts here (nothing consumed).
Result<ExprPtr> try_parse_bitwise_operand(Parser& p) {
  const std::size_t start = p.index;
  Result<ExprPtr> operand = parse_bitwise_operand(p);
  if (!operand && p.index == start && !is_guard_error(operand.error())) return ExprPtr{};
  return operand;
}

Result<ExprPtr> require_operand(Parser& p, std::string_view message) {
  ExprPtr operand = TRY(try_parse_bitwise_operand(p));
  if (!operand) return std::unexpected(make_parse_error(p, std::string(message)));
  return operand;
}

ExprPtr negated_if(bool negated, ExprPtr node) { return negated ? make_unary(Kind::Not, std::move(node)) : std::move(node); }

Result<ExprPtr> parse_simple_between(Parser& p, ExprPtr left, bool negated) {
  ast::Between b;
  if (match_word(p, "SYMMETRIC")) {
    b.symmetric = true;
  } else if (match_word(p, "ASYMMETRIC")) {
    b.symmetric = false;
  }
  b.low = TRY(require_operand(p, "Expected low expression after BETWEEN"));
  if (!p.consume(TT::And)) return std::unexpected(make_parse_error(p, "Expected AND in BETWEEN expression"));
  b.high = TRY(require_operand(p, "Expected high expression after AND in BETWEEN"));
  b.this_ = std::move(left);
  b.not_ = negated;
  return ast::make_node(Kind::Between, std::move(b));
}

Result<ExprPtr> parse_simple_like(Parser& p, ExprPtr left, Kind kind) {
  ast::LikeOp op;
  op.right = TRY(require_operand(p, kind == Kind::Like ? "Expected expression after LIKE" : "Expected expression after ILIKE"));
  if (p.consume(TT::Escape)) {
    if (ExprPtr literal = try_parse_string_literal(p)) {
      op.escape = std::move(literal);
    } else if (p.at(TT::Null) || p.at(TT::Unknown)) {
      ++p.index;
      op.escape = make_null();
    } else {
      // An ESCAPE with no escape character would vanish from the text.
      return std::unexpected(make_parse_error(p, "Expected a string after ESCAPE"));
    }
  }
  op.left = std::move(left);
  return ast::make_node(kind, std::move(op));
}

Result<ExprPtr> parse_simple_in(Parser& p, ExprPtr left, bool negated) {
  ast::In in;
  if (match_word(p, "UNNEST")) {
    TRY(expect_token(p, TT::LParen));
    in.unnest = TRY(guarded_level(p, [&] { return parse_expression(p); }));
    TRY(expect_token(p, TT::RParen));
  } else if (!p.consume(TT::LParen)) {
    Result<ExprPtr> operand = guarded_level(p, [&] { return parse_literal_or_parameter(p); });
    if (!operand) {
      if (is_guard_error(operand.error())) return operand;
      return std::unexpected(make_parse_error(p, "Expected expression or parenthesized list after IN"));
    }
    in.expressions.push_back(std::move(*operand));
    in.is_field = true;
  } else if (p.at(TT::Select)) {
    ExprPtr select = TRY(parse_select(p));
    in.query = TRY(parse_set_operations(p, std::move(select)));
    TRY(expect_token(p, TT::RParen));
  } else {
    if (p.at(TT::RParen)) return std::unexpected(make_parse_error(p, "Expected expression list after IN"));
    in.expressions = TRY(parse_argument_expressions(p, 0));
    TRY(expect_token(p, TT::RParen));
  }
  in.this_ = std::move(left);
  in.not_ = negated;
  return ast::make_node(Kind::In, std::move(in));
}

// IS [NOT] followed by NULL, TRUE, FALSE, JSON or DISTINCT FROM; the comparison level's IS
// reader builds the node, the cursor on IS.
Result<ExprPtr> parse_simple_is(Parser& p, ExprPtr left) {
  const std::size_t test = p.index + (p.peek_is(1, TT::Not) ? 2 : 1);
  const SourceToken* t = test < p.token_count ? &p.tokens[test] : nullptr;
  const bool known = t && (t->token_type == TT::Null || t->token_type == TT::True || t->token_type == TT::False ||
                           (t->token_type == TT::Distinct && test + 1 < p.token_count && p.tokens[test + 1].token_type == TT::From) ||
                           (!is_quoted_kind(t->token_type) && word_equals(t->text_view(), "JSON")));
  if (!known) {
    p.index = test;
    return std::unexpected(make_parse_error(p, "Expected NULL, TRUE, FALSE, JSON, or DISTINCT FROM after IS"));
  }
  return parse_is_rest(p, std::move(left));
}

// --- the frame ---

// Tokens before which an operand's leading comments stay on the operand.
constexpr tokens::TokenTypeSet kCommentKeepers = {
    TT::Lt, TT::Lte, TT::Gt, TT::Gte, TT::Not, TT::Eq, TT::Neq, TT::Between, TT::ILike, TT::In, TT::Is, TT::Like, TT::RLike, TT::SimilarTo,
};

// The comments by reference: nearly every operand has none, and a moved copy would be one more
// list to destroy.
ExprPtr attach_leading_comments(Parser& p, ExprPtr left, std::vector<std::string>& comments) {
  if (comments.empty()) return left;
  if (!kCommentKeepers.contains(p.current_type()) || p.at_end()) {
    // Those of an earlier operand (a AND b) may wait there still.
    p.pending_comments.insert(p.pending_comments.end(), comments.begin(), comments.end());
    return left;
  }
  if (left->kind() == Kind::Column) {
    auto& c = left->as<ast::Column>().trailing_comments;
    c.insert(c.end(), comments.begin(), comments.end());
    return left;
  }
  if (left->kind() == Kind::Identifier) {
    auto& c = left->as<ast::Identifier>().trailing_comments;
    c.insert(c.end(), comments.begin(), comments.end());
    return left;
  }
  return make_annotated(std::move(left), std::move(comments));
}

Result<ExprPtr> parse_vertica_interpolate(Parser& p, ExprPtr left) {
  ast::VerticaExpression::Interpolate node;
  if (match_keyword_sequence(p, {"PREVIOUS"})) {
    node.previous = true;
  } else if (!match_keyword_sequence(p, {"NEXT"})) {
    return std::unexpected(make_parse_error(p, "Expected PREVIOUS or NEXT after INTERPOLATE"));
  }
  if (!match_keyword_sequence(p, {"VALUE"})) return std::unexpected(make_parse_error(p, "Expected VALUE after INTERPOLATE direction"));
  node.right = TRY(parse_bitwise_operand(p));
  node.left = std::move(left);
  return ast::make_node(Kind::Vertica, ast::VerticaExpression{std::move(node)});
}

bool at_hana_like_regexpr(const Parser& p) noexcept {
  if (!p.is(DialectType::HANA)) return false;
  const SourceToken* t = p.current_or_last();
  if (t && word_equals(t->text_view(), "LIKE_REGEXPR")) return true;
  return p.at(TT::Not) && check_next_word(p, "LIKE_REGEXPR");
}

// SQLite reads NOT IN as NOT over IN and parenthesises it before a further predicate.
ExprPtr sqlite_not_in(const Parser& p, ExprPtr node) {
  if (node->kind() == Kind::In && node->as<ast::In>().not_) {
    node->as<ast::In>().not_ = false;
    node = make_unary(Kind::Not, std::move(node));
  }
  if (node->kind() != Kind::Not || node->as<ast::UnaryOp>().this_->kind() != Kind::In) return node;
  const SourceToken* t = p.current_or_last();
  switch (t ? t->token_type : TT::Eof) {
    case TT::Not: case TT::Between: case TT::Glob: case TT::ILike: case TT::In: case TT::Is: case TT::Like:
    case TT::Match: case TT::RLike: {
      ast::Paren paren;
      paren.this_ = std::move(node);
      return ast::make_node(Kind::Paren, std::move(paren));
    }
    default: return node;
  }
}

// The comparisons, the pattern predicates and the infix operators; null when none is here,
// `left` then untouched.
Result<ExprPtr> parse_operator_predicate(Parser& p, ExprPtr& left) {
  // An operator run such as <^ or ~= begins with a comparison's or a match's token (the others
  // reach parse_infix_operator, which reads runs first).
  if (const Comparison* cmp = comparison_at(p)) {
    if (may_start_binary_operator_run(p) && binary_operator_run_at(p)) return parse_infix_operator(p, left);
    return parse_comparison(p, std::move(left), *cmp);
  }
  if (p.at(TT::Tilde) && may_start_binary_operator_run(p) && binary_operator_run_at(p)) return parse_infix_operator(p, left);
  if (at_sounds_like(p)) {
    p.index += 2;
    return parse_sounds_like_rest(p, std::move(left));
  }
  if (at_like(p)) {
    const Kind kind = p.at(TT::Like) ? Kind::Like : Kind::ILike;
    ++p.index;
    return parse_like_rest(p, std::move(left), kind, true, p.index - 1);
  }
  if (at_similar_to(p)) {
    p.index += 2;
    return parse_similar_to_rest(p, std::move(left), false, p.index - 2);
  }
  if (p.at(TT::Tilde)) {
    ++p.index;
    return parse_tilde_match_rest(p, std::move(left));
  }
  if (p.at(TT::RLike) || (p.is(DialectType::Exasol) && check_word(p, "REGEXP_LIKE"))) {
    ++p.index;
    return parse_regexp_like_rest(p, std::move(left));
  }
  if (p.at(TT::Glob) || (p.at(TT::Match) && !p.is(DialectType::Vertica))) {  // Vertica's MATCH is a clause
    const Kind kind = p.at(TT::Glob) ? Kind::Glob : Kind::Match;
    ++p.index;
    ExprPtr right = TRY(parse_bitwise_operand(p));
    return make_binary(kind, std::move(left), std::move(right));
  }
  if (p.at_end()) return ExprPtr{};
  return parse_infix_operator(p, left);
}

}  // namespace

void flip_negated_quantifier(ast::Expression& pattern) {
  if (!is_quantifier_call(pattern)) return;
  auto& quantifier = pattern.as<ast::Function>();
  quantifier.name = ascii_iequals(quantifier.name, "ALL") ? "ANY" : "ALL";
}

ExprPtr make_regexp_match(const Parser& p, ExprPtr left, ExprPtr right, bool negated) {
  if (negated) flip_negated_quantifier(*right);
  ExprPtr match;
  if (p.is(DialectType::DuckDB)) {
    std::vector<ExprPtr> args;
    args.push_back(std::move(left));
    args.push_back(std::move(right));
    match = call_taking_right_edge_comments("REGEXP_MATCHES", std::move(args));
  } else {
    ast::RegexpFunc f;
    f.this_ = std::move(left);
    f.pattern = std::move(right);
    match = ast::make_node(Kind::RegexpLike, std::move(f));
  }
  return negated ? make_unary(Kind::Not, std::move(match)) : std::move(match);
}

// The words that open a predicate: a literal before one keeps the comment after it, which no
// node holds otherwise (the comparisons keep it themselves).
constexpr tokens::TokenTypeSet kKeywordPredicates = {
    TT::In, TT::Not, TT::Between, TT::Is, TT::IsNull, TT::NotNull, TT::Like, TT::ILike, TT::NotLike, TT::NotILike,
    TT::Glob, TT::RLike, TT::Match,
};

Result<ExprPtr> parse_predicate_operators(Parser& p, ExprPtr left, std::vector<std::string> leading_comments) {
  if (p.is(DialectType::Vertica) && match_keyword_sequence(p, {"INTERPOLATE"})) return parse_vertica_interpolate(p, std::move(left));
  left = attach_leading_comments(p, std::move(left), leading_comments);
  for (;;) {
    if (!may_continue_predicate(p)) return left;
    bool global = false;
    if (p.is(DialectType::ClickHouse) && check_word(p, "GLOBAL") && (p.peek_is(1, TT::In) || p.peek_is(1, TT::Not))) {
      ++p.index;
      global = true;
    }
    if (at_hana_like_regexpr(p)) {
      const bool negated = p.consume(TT::Not);
      if (!p.at_end()) ++p.index;  // LIKE_REGEXPR
      left = TRY(parse_hana_regexpr_function(p, "LIKE_REGEXPR", std::move(left)));
      if (auto* f = left->try_as<ast::RegexpFunc>(); f && f->options) left->as<ast::RegexpFunc>().options->negated = negated;
      continue;
    }
    // A text without comments has none to keep.
    if (p.text_has_comments && kKeywordPredicates.contains(p.current_type()))
      left = with_unheld_trailing_comments(p, std::move(left));
    ExprPtr node;
    // The predicates that a keyword opens come first: none of the word and pattern tests
    // below acts on their tokens.
    switch (p.current_type()) {
      case TT::Not:
        node = TRY(parse_not_predicate(p, left, global));
        if (!node) return left;
        break;
      case TT::Between:
        ++p.index;
        node = TRY(parse_between_rest(p, std::move(left), false));
        break;
      case TT::In:
        ++p.index;
        node = TRY(parse_in_rest(p, std::move(left), false, global));
        break;
      case TT::Is:
        if (next_token_ends_expression(p)) return left;
        node = TRY(parse_is_rest(p, std::move(left)));
        break;
      case TT::IsNull:
      case TT::NotNull: {
        const bool negated = p.at(TT::NotNull);
        ++p.index;
        node = make_is_null(std::move(left), negated, true);
        break;
      }
      case TT::NotLike:
      case TT::NotILike: {
        const Kind kind = p.at(TT::NotLike) ? Kind::Like : Kind::ILike;
        ++p.index;
        node = make_unary(Kind::Not, TRY(parse_like_rest(p, std::move(left), kind, false, p.index - 1)));
        break;
      }
      default:
        node = TRY(parse_operator_predicate(p, left));
        if (!node) return left;
    }
    left = p.is(DialectType::SQLite) ? sqlite_not_in(p, std::move(node)) : std::move(node);
  }
}

Result<ExprPtr> parse_simple_predicate(Parser& p) {
  ExprPtr left = TRY(try_parse_bitwise_operand(p));
  if (!left || p.at_end()) return left;
  const std::size_t not_at = p.index;
  const bool negated = p.consume(TT::Not);
  if (p.at_end()) return std::unexpected(make_parse_error_at(p, not_at, "Expected a predicate after NOT"));
  switch (p.current_type()) {
    case TT::Between: ++p.index; return parse_simple_between(p, std::move(left), negated);
    case TT::Like: ++p.index; return negated_if(negated, TRY(parse_simple_like(p, std::move(left), Kind::Like)));
    case TT::ILike: ++p.index; return negated_if(negated, TRY(parse_simple_like(p, std::move(left), Kind::ILike)));
    case TT::In: ++p.index; return parse_simple_in(p, std::move(left), negated);
    case TT::Is:
      // NOT before IS would have no place in the tree.
      if (negated) return std::unexpected(make_parse_error_at(p, not_at, "Expected a predicate after NOT"));
      return parse_simple_is(p, std::move(left));
    case TT::Null:
      if (!negated) break;
      ++p.index;
      return make_is_null(std::move(left), true, false);
    default: break;
  }
  if (negated) return std::unexpected(make_parse_error_at(p, not_at, "Expected a predicate after NOT"));
  return left;
}

}  // namespace trelvane::parser
