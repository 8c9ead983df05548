// GROUP BY: the quantifier, the element list with ROLLUP, CUBE and GROUPING SETS (calls
// everywhere but HANA, whose constructs carry result options), and the WITH ROLLUP / WITH CUBE
// / WITH TOTALS tails.
#include <charconv>

#include "parser/core/comment_ownership.h"
#include "parser/expressions/expression.h"
#include "parser/core/names.h"
#include "parser/queries/select_clauses.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {
namespace {

// After GROUP BY ALL / DISTINCT these tokens mean the clause has no elements.
constexpr tokens::TokenTypeSet kEmptyListFollowers = {
    TT::RParen, TT::Semicolon, TT::Except, TT::Fetch,  TT::For,   TT::Having, TT::Intersect, TT::Limit,
    TT::Lock,   TT::Offset,    TT::Qualify, TT::Union, TT::Where, TT::Window, TT::Order,     TT::Eof,
};

// Any type other than Rollup yields a Cube, so callers must have checked for one of the two first.
ExprPtr bare_grouping_node(TT type) {
  return type == TT::Rollup ? ast::make_node(Kind::Rollup, ast::Rollup{}) : ast::make_node(Kind::Cube, ast::Cube{});
}

bool at_with_rollup_or_cube(const Parser& p) noexcept { return p.at(TT::With) && (p.peek_is(1, TT::Rollup) || p.peek_is(1, TT::Cube)); }

// WITH ROLLUP / WITH CUBE: an element without a list.
void read_with_rollup_or_cube(Parser& p, ast::GroupBy& group) {
  if (!at_with_rollup_or_cube(p)) return;
  // The node joins the ordinary keys at the end: GROUP BY a, b WITH ROLLUP gives a, b and a Rollup
  // with no expressions of its own. Its kind is read from the token after WITH, before the cursor
  // moves.
  group.expressions.push_back(bare_grouping_node(p.tokens[p.index + 1].token_type));
  p.index += 2;
}

void read_with_totals(Parser& p, ast::GroupBy& group) {
  if (p.at(TT::With) && check_next_word(p, "TOTALS")) {
    p.index += 2;
    group.totals = true;
  }
}

bool next_token_text_is_sets(const Parser& p) noexcept {
  const SourceToken* next = p.peek();
  return next && word_equals(next->text_view(), "SETS");
}

bool at_hana_grouping_construct(const Parser& p) noexcept {
  return p.is(DialectType::HANA) &&
         (p.at(TT::Cube) || p.at(TT::Rollup) || (check_word(p, "GROUPING") && check_next_word(p, "SETS")));
}

// A construct that may follow the previous element without a comma.
bool at_grouping_call(const Parser& p) noexcept {
  // Lets GROUP BY a ROLLUP(b) continue with a second element although no comma separates them.
  return p.at(TT::Cube) || p.at(TT::Rollup) || (check_word(p, "GROUPING") && next_token_text_is_sets(p));
}

// Builds a function call named CUBE or ROLLUP, not the Cube or Rollup node that the WITH tails and
// the HANA constructs use.
Result<ExprPtr> parse_cube_or_rollup_call(Parser& p) {
  const char* name = p.at(TT::Cube) ? "CUBE" : "ROLLUP";
  ++p.index;
  TRY(expect_token(p, TT::LParen));
  std::vector<ExprPtr> args = TRY(parse_argument_expressions(p, 0));
  TRY(expect_token(p, TT::RParen));
  return make_function_expr(name, std::move(args));
}

Result<ExprPtr> parse_grouping_sets_call(Parser& p) {
  // Skips GROUPING and SETS without looking at them; the caller has already matched both.
  p.index += 2;
  TRY(expect_token(p, TT::LParen));
  std::vector<ExprPtr> items = TRY(parse_grouping_sets_guarded(p));
  TRY(expect_token(p, TT::RParen));
  return make_function_expr("GROUPING SETS", std::move(items));
}

// (a, b) and () inside GROUPING SETS: a one-element list stays a tuple.
Result<ExprPtr> parse_grouping_tuple(Parser& p) {
  ++p.index;
  ast::Tuple tuple;
  // An immediate ")" leaves the tuple empty, which is how () is kept as an element of its own.
  if (!p.consume(TT::RParen)) {
    tuple.expressions = TRY(parse_argument_expressions(p, 0));
    TRY(expect_token(p, TT::RParen));
  }
  return ast::make_node(Kind::Tuple, std::move(tuple));
}

// One grouping element; `in_grouping_sets` lets a parenthesis start a tuple.
Result<ExprPtr> parse_grouping_element(Parser& p, bool in_grouping_sets) {
  // The order of these tests matters. The HANA test comes first because the later ones would
  // accept the same words and build plain calls, with no place for result options. A parenthesis
  // starts a tuple only inside GROUPING SETS; at the top level (a, b) goes to the expression
  // parser.
  if (at_hana_grouping_construct(p)) return parse_grouping_construct_guarded(p);
  if (check_word(p, "GROUPING") && next_token_text_is_sets(p)) return parse_grouping_sets_call(p);
  if (in_grouping_sets && p.at(TT::LParen)) return parse_grouping_tuple(p);
  if (p.at(TT::Cube) || p.at(TT::Rollup)) return parse_cube_or_rollup_call(p);
  return with_stack_growth([&] { return parse_ternary_expression(p); });
}

// ClickHouse names a grouping key: GROUP BY x + 1 AS k. `AS (` is no alias.
Result<ExprPtr> parse_clickhouse_element_alias(Parser& p, ExprPtr element) {
  // The element passes through unchanged unless all three conditions for an alias hold.
  if (!p.is(DialectType::ClickHouse) || !p.at(TT::As) || p.peek_is(1, TT::LParen)) return element;
  ++p.index;
  ast::Identifier alias = TRY(parse_identifier(p));
  return make_alias(std::move(element), std::move(alias));
}

Result<void> parse_group_by_elements(Parser& p, ast::GroupBy& group) {
  for (;;) {
    // A literal key keeps the comment after it, which no node holds otherwise.
    ExprPtr element = with_unheld_trailing_comments(p, TRY(parse_grouping_element(p, false)));
    group.expressions.push_back(TRY(parse_clickhouse_element_alias(p, std::move(element))));
    if (p.consume(TT::Comma)) continue;
    // Without a comma the list ends, except when another grouping call follows directly.
    if (!at_grouping_call(p)) return {};
  }
}

Result<std::vector<ExprPtr>> parse_grouping_element_list(Parser& p) {
  std::vector<ExprPtr> elements;
  do elements.push_back(TRY(parse_grouping_element(p, true)));
  while (p.consume(TT::Comma));
  return elements;
}

// --- HANA grouping constructs ---

bool is_unsigned_decimal_u64(std::string_view text) noexcept {
  // std::from_chars does not accept a leading plus, so it is removed first.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return false;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both checks are needed: 10.5 converts without an error but stops at the point, so the end
  // differs, while 18446744073709551616 is all digits and fails with an out-of-range error.
  return ec == std::errc() && end == text.data() + text.size();
}

Result<ExprPtr> parse_grouping_option_integer(Parser& p, bool sign_allowed) {
  bool negative = false;
  // A plus is consumed and dropped, and a minus is tried only when there was no plus: BEST -3
  // gives the literal -3 and BEST +3 gives 3. Where no sign is allowed, the sign token itself
  // fails the number check.
  if (sign_allowed && !p.consume(TT::Plus)) negative = p.consume(TT::Dash);
  // Called on a mismatch only, to produce the error. On a match the cursor must stay on the
  // number, whose text is read next.
  if (!p.at(TT::Number)) TRY(expect_token(p, TT::Number));
  const std::string_view text = p.current_text();
  if (!is_unsigned_decimal_u64(text)) return std::unexpected(make_parse_error(p, "Expected an integer grouping-set option"));
  ++p.index;
  return make_number_literal(negative ? "-" + std::string(text) : std::string(text));
}

// Returns whether any option was written.
Result<bool> parse_grouping_options(Parser& p, ast::GroupingOptions& options) {
  // Covers BEST and LIMIT; the other options are found again in the return expression through
  // their own fields.
  bool any = false;
  if (match_token_text(p, "BEST")) {
    options.best = TRY(parse_grouping_option_integer(p, true));
    any = true;
  }
  if (p.consume(TT::Limit)) {
    options.limit = TRY(parse_grouping_option_integer(p, false));
    // OFFSET is looked for only after a LIMIT value, so it cannot stand alone.
    if (p.consume(TT::Offset)) options.offset = TRY(parse_grouping_option_integer(p, false));
    any = true;
  }
  // The options are matched once each in this order, so WITH TOTAL before WITH SUBTOTAL leaves the
  // second one unread and the caller then fails on its missing parenthesis. Several sequences
  // start with WITH, so this relies on a partial match leaving the cursor where it was.
  options.subtotal = match_keyword_sequence(p, {"WITH", "SUBTOTAL"});
  options.balance = match_keyword_sequence(p, {"WITH", "BALANCE"});
  options.total = match_keyword_sequence(p, {"WITH", "TOTAL"});
  options.structured = match_keyword_sequence(p, {"STRUCTURED", "RESULT"});
  // OVERVIEW needs STRUCTURED RESULT before it, which is why the return expression does not have
  // to test it.
  if (options.structured) options.overview = match_keyword_sequence(p, {"WITH", "OVERVIEW"});
  if (match_token_text(p, "PREFIX")) {
    const SourceToken* prefix = TRY(expect_token(p, TT::String));
    options.prefix = make_string_literal(std::string(prefix->text_view()));
  } else {
    // PREFIX and MULTIPLE RESULTSETS are alternatives: after a prefix the second is not looked
    // for.
    options.multiple_resultsets = match_keyword_sequence(p, {"MULTIPLE", "RESULTSETS"});
  }
  // A written PREFIX counts too, so that it never drops out of the tree.
  return any || options.subtotal || options.balance || options.total || options.structured || options.prefix ||
         options.multiple_resultsets;
}

// Expects the cursor on a construct that at_hana_grouping_construct has accepted, since any other
// word would end up as GROUPING SETS. Options stand between the name and the parenthesis, as in
// ROLLUP BEST 2 (a, b).
Result<ExprPtr> parse_grouping_construct(Parser& p) {
  std::string name;
  if (match_keyword_sequence(p, {"GROUPING", "SETS"})) {
    name = "GROUPING SETS";
  } else {
    // Upper case makes the comparisons below work for rollup as well as ROLLUP.
    name = ascii_upper(TRY(advance_token(p))->text_view());
  }
  ast::GroupingOptions options;
  const bool has_options = TRY(parse_grouping_options(p, options));
  TRY(expect_token(p, TT::LParen));
  std::vector<ExprPtr> items = TRY(parse_grouping_sets_guarded(p));
  TRY(expect_token(p, TT::RParen));
  // Shared by the three node types, which all have options and expressions fields. It moves both
  // out of the enclosing function, so it may run only once; the returns below see to that.
  auto build = [&](Kind kind, auto construct) {
    if (has_options) {
      // The dialect is stored with the options, and only when some were written; otherwise the
      // options field of the construct stays as it was.
      options.source_dialect = p.options.dialect;
      construct.options = std::move(options);
    }
    construct.expressions = std::move(items);
    return ast::make_node(kind, std::move(construct));
  };
  if (name == "CUBE") return build(Kind::Cube, ast::Cube{});
  if (name == "ROLLUP") return build(Kind::Rollup, ast::Rollup{});
  return build(Kind::GroupingSets, ast::GroupingSets{});
}

// ClickHouse: WITH TOTALS / WITH ROLLUP / WITH CUBE without GROUP BY.
Result<std::optional<ast::GroupBy>> parse_clickhouse_totals(Parser& p) {
  using G = std::optional<ast::GroupBy>;
  if (!p.is(DialectType::ClickHouse) || !p.at(TT::With)) return G{};
  // Looks past WITH before moving, so a WITH that introduces anything else stays unread.
  if (!(check_next_word(p, "TOTALS") || p.peek_is(1, TT::Rollup) || p.peek_is(1, TT::Cube))) return G{};
  ++p.index;
  ast::GroupBy group;
  group.totals = match_word(p, "TOTALS");
  if (p.at(TT::Rollup) || p.at(TT::Cube)) group.expressions.push_back(bare_grouping_node(p.tokens[p.index++].token_type));
  // After WITH ROLLUP or WITH CUBE a further WITH TOTALS may follow; it is not looked for when
  // TOTALS came first.
  if (!group.totals) read_with_totals(p, group);
  return G{std::move(group)};
}

}  // namespace

Result<ExprPtr> parse_grouping_construct_guarded(Parser& p) {
  return guarded_level(p, [&] { return parse_grouping_construct(p); });
}

// Nested GROUPING SETS come back through here, so every level of nesting passes the level guard.
Result<std::vector<ExprPtr>> parse_grouping_sets_guarded(Parser& p) {
  return guarded_level(p, [&] { return parse_grouping_element_list(p); });
}

Result<ast::GroupBy> parse_group_by(Parser& p) {
  ast::GroupBy group;
  if (p.at(TT::All) || p.at(TT::Distinct)) {
    // Three states: unset without a quantifier, true for ALL and false for DISTINCT.
    group.all = p.at(TT::All);
    ++p.index;
    // In GROUP BY ALL HAVING ... the next token shows that no keys follow, so the element parser
    // must not run.
    if (kEmptyListFollowers.contains(p.current_type())) return group;
  }
  // GROUP BY ALL WITH ROLLUP / WITH TOTALS: only the tail follows the quantifier.
  const bool bare_tail = group.all.has_value() && (at_with_rollup_or_cube(p) || (p.at(TT::With) && check_next_word(p, "TOTALS")));
  if (!bare_tail) TRY_VOID(parse_group_by_elements(p, group));
  // The tails are read in this order, so WITH ROLLUP WITH TOTALS is taken whole.
  read_with_rollup_or_cube(p, group);
  read_with_totals(p, group);
  return group;
}

Result<std::optional<ast::GroupBy>> parse_group_by_clause(Parser& p) {
  using G = std::optional<ast::GroupBy>;
  if (!p.at(TT::Group)) return parse_clickhouse_totals(p);
  // GROUP without BY gives an empty result and leaves the cursor on GROUP.
  if (!p.peek_is(1, TT::By)) return G{};
  // Copied from the GROUP token before the cursor moves on, then attached once the clause has been
  // built.
  std::vector<std::string> comments = p.current()->comments();
  p.index += 2;
  ast::GroupBy group = TRY(parse_group_by(p));
  group.comments = std::move(comments);
  return G{std::move(group)};
}

}  // namespace trelvane::parser
