// Expressions parsed as expression statements: precedence, predicates, operands, calls.
#include <gtest/gtest.h>

#include "parse_cases.h"
#include "parser/expressions/expression.h"

namespace trelvane::parser::testing {
namespace {

// Rows pair a dialect and an SQL text with the expected tree text, or with the expected parse
// error where the input must be refused. The tables go to expect_cases; the remaining tests call
// parse_text, the parse functions or the tree builders directly and compare one result at a time.
// Reported columns count from 1 and lie one past the end of the token the parser had reached: in
// `a = ANY b` the b sits in column 9 and the error says 10. A change in precedence, node choice or
// error position therefore shows up as a plain text difference.
TEST(ExpressionParser, BooleanChainsAreBalancedAndBindInOrder) {
  // Neighbouring operands of one AND or OR chain are paired level by level, and an odd last one is
  // carried up. Five operands a to e become (a, b), (c, d), e, then ((a, b), (c, d)), e. An AND
  // group inside an OR chain counts as a single operand, so `a OR b AND c OR d OR e` has four
  // operands and splits two and two. The XOR rows with AND on either side show XOR binding looser
  // than AND, and || is OR in MySQL but concatenation in PostgreSQL.
  static constexpr ParseCase cases[] = {
      {G, "a OR b OR c OR d", "or(or(a, b), or(c, d))"},
      {G, "a OR b", "or(a, b)"},
      {G, "a AND b AND c", "and(and(a, b), c)"},
      {G, "a AND b AND c AND d AND e", "and(and(and(a, b), and(c, d)), e)"},
      {G, "a OR b AND c OR d OR e", "or(or(a, and(b, c)), or(d, e))"},
      {MY, "a XOR b AND c", "xor(a, and(b, c))"},
      {MY, "a AND b XOR c", "xor(and(a, b), c)"},
      {MY, "a XOR b XOR c", "xor(xor(a, b), c)"},
      {MY, "a || b", "or(a, b)"},
      {PG, "a || b", "concat(a, b)"},
      {G, "a = 1 AND b", "and(eq(a, 1), b)"},
      {G, "a := 1", "property_e_q(a, 1)"},
      {G, "a := b := c", "property_e_q(property_e_q(a, b), c)"},
  };
  expect_cases(cases);
}

// Four operands would normally pair up as and(and(a, b), and(c, d)), so the left-deep result shows
// that the comment stopped the rebalancing. Pairing anew would leave no AND node that matches the
// one the comment was written on.
TEST(ExpressionParser, CommentedChainKeepsItsParsedShape) {
  // A comment on one AND keeps the whole chain left-deep; the column before it loses it.
  EXPECT_EQ(parse_text("a AND b /* x */ AND c AND d"),
            "and(and(and(a, b), c, left_comments=[/* x */]), d)");
  // The comment's position decides the field: written before AND it lands in left_comments,
  // written after AND it lands in operator_comments. The line comment is stored without its dashes
  // but with its leading space, while the block comment above keeps its delimiters.
  EXPECT_EQ(parse_text("a AND -- note\n b"), "and(a, b, operator_comments=[ note])");
}

// These trees are built by hand because parsing plain text would not give this nesting. The
// function takes ownership of the tree it is given and returns the reshaped one, so the moved-from
// pointers are not used again.
TEST(ExpressionParser, ChainsWithChainNodesOnTheRightAreBalancedInSourceOrder) {
  // The boolean level builds left-deep chains; other builders may nest a chain on a right side.
  ExprPtr right_deep = make_column("e");
  // The names run backwards because each pass puts the tree so far on the right: first d AND e,
  // then c AND (d AND e), ending with a outermost. Read left to right the operands are still a, b,
  // c, d, e.
  for (const char* name : {"d", "c", "b", "a"}) right_deep = make_binary(Kind::And, make_column(name), std::move(right_deep));
  EXPECT_EQ(tree_text(*rebalance_boolean_chain(std::move(right_deep), true)), "and(and(and(a, b), and(c, d)), e)");
  // An OR inside an AND chain is one operand of it.
  ExprPtr mixed = make_binary(Kind::And, make_binary(Kind::And, make_column("a"), make_column("b")),
                              make_binary(Kind::And, make_column("c"), make_binary(Kind::Or, make_column("d"), make_column("e"))));
  // Flattening gives four operands, a, b, c and or(d, e), which pair two and two. Breaking the OR
  // open would yield five operands and change the meaning of the condition.
  EXPECT_EQ(tree_text(*rebalance_boolean_chain(std::move(mixed), true)), "and(and(a, b), and(c, or(d, e)))");
}

// NOT takes in a whole comparison or LIKE, but stops before AND: `NOT a AND b` negates a alone.
// Repeated NOTs nest, one node per word.
TEST(ExpressionParser, NotPrefix) {
  // In PostgreSQL a prefix NOT over LIKE or ILIKE is kept as raw source text instead of a tree,
  // while T-SQL gets ordinary nodes for the same input. With two NOTs just the inner one goes into
  // the raw text; the outer one is still a normal not node around it.
  static constexpr ParseCase cases[] = {
      {G, "NOT a = b", "not(eq(a, b))"},
      // ClickHouse binds NOT looser than a comparison too, and writes NOT LIKE as a prefix.
      {CH, "NOT a = b", "not(eq(a, b))"},
      {CH, "NOT a LIKE b", "not(like(a, b))"},
      {G, "NOT a AND b", "and(not(a), b)"},
      {G, "NOT NOT x", "not(not(x))"},
      {PG, "NOT a LIKE 'x%'", "raw(sql=NOT a LIKE 'x%')"},
      {PG, "NOT a ILIKE 'x%'", "raw(sql=NOT a ILIKE 'x%')"},
      {DialectType::TSQL, "NOT a LIKE 'x%'", "not(like(a, 'x%'))"},
      {PG, "NOT NOT a LIKE 'x'", "not(raw(sql=NOT a LIKE 'x'))"},
  };
  expect_cases(cases);
}

// Unary minus binds tighter than **, so `- x ** 2` squares the negated x. The ** operator groups
// to the left: `2 ** 3 ** 2` is (2 ** 3) ** 2, which is 64, where grouping to the right would give
// 512. Unary plus leaves no node behind. Shifts bind looser than addition, so `a << 1 + 2` shifts
// by 3.
TEST(ExpressionParser, ArithmeticBitwiseAndUnaryLevels) {
  // The same symbol can yield different nodes: ^ is a power in PostgreSQL and DuckDB but a bitwise
  // XOR in MySQL. The <<->> operator turns the entire expression into raw text, including the `x
  // +` already read before it. AT TIME ZONE attaches to the operand next to it, so in `a + b AT
  // TIME ZONE 'x'` it applies to b and not to the sum.
  static constexpr ParseCase cases[] = {
      {G, "- - x", "neg(neg(x))"},
      {G, "+ x", "x"},
      {G, "- x ** 2", "power(neg(x), 2, original_name=**)"},
      {G, "2 ** 3 ** 2", "power(power(2, 3, original_name=**), 2, original_name=**)"},
      {PG, "2 ^ 3", "power(2, 3)"},
      {DUCK, "2 ^ 3", "power(2, 3)"},
      {MY, "2 ^ 3", "bitwise_xor(2, 3)"},
      {PG, "a # b", "bitwise_xor(a, b)"},
      {DialectType::Vertica, "@ - x", "abs(neg(x))"},
      {DialectType::Vertica, "!! 5", "function([5], name=FACTORIAL)"},
      {CH, "- NOT x", "neg(not(x))"},
      {G, "|/ x", "sqrt(x, original_name=|/)"},
      {G, "a + b * c", "add(a, mul(b, c))"},
      {G, "a << 1 + 2", "bitwise_left_shift(a, add(1, 2))"},
      {G, "a | b & c", "bitwise_or(a, bitwise_and(b, c))"},
      {PG, "a || b || c", "concat(concat(a, b), c)"},
      {G, "a ?? b ?? c", "coalesce([coalesce([a, b]), c])"},
      {PG, "a <<->> b", "raw(sql=a <<->> b)"},
      {PG, "x + a <<->> b", "raw(sql=x + a <<->> b)"},
      {G, "a * b / c % d", "mod(div(mul(a, b), c), d)"},
      {G, "a MOD 3", "mod(a, 3)"},
      {G, "a DIV 2", "int_div(a, 2)"},
      {G, "ts AT TIME ZONE 'UTC'", "at_time_zone(ts, zone='UTC')"},
      {G, "ts at local", "at_time_zone(ts, zone=LOCAL)"},
      {G, "a + b AT TIME ZONE 'x'", "add(a, at_time_zone(b, zone='x'))"},
      {G, "ts AT TIME 'x'", "Parse error at line 1, column 15: Expected ZONE after AT TIME"},
  };
  expect_cases(cases);
}

// DIV is an operator when an operand follows, as in `a DIV 2`. Here FROM follows, so the word has
// to be read as the alias of x; taking it as an operator would make the query fail for want of a
// right side.
TEST(ExpressionParser, DivWordBeforeTheEndOfAnItemIsAName) {
  EXPECT_EQ(parse_text("SELECT x div FROM t"), "select([alias(x, alias=div)], from={[table(name=t)]})");
}

// Equality, ordering and IS NULL share one level and group to the left, so in `a < b >= c IS NULL`
// the test for null covers the whole chain before it. SOME gives the same node as ANY, which means
// the spelling is not kept in the tree.
TEST(ExpressionParser, ComparisonsAndQuantifiedComparisons) {
  // A quantified comparison stores its operator in op and needs parentheses after the quantifier,
  // whether they hold a query or a plain expression such as b. A comment after the right operand
  // stays on that operand and not on the comparison.
  static constexpr ParseCase cases[] = {
      {G, "a < b < c", "lt(lt(a, b), c)"},
      {G, "a = b <> c", "neq(eq(a, b), c)"},
      {G, "a < b >= c IS NULL", "is_null(gte(lt(a, b), c))"},
      {G, "a = ANY (SELECT x FROM t)", "any(a, op=Eq, subquery=subquery(select([x], from={[table(name=t)]})))"},
      {G, "a = SOME (SELECT x FROM t)", "any(a, op=Eq, subquery=subquery(select([x], from={[table(name=t)]})))"},
      // the quantifier's own parentheses are a level of their own around a parenthesized query
      {G, "a = ANY ((SELECT x))", "any(a, op=Eq, subquery=subquery(subquery(select([x]))))"},
      {G, "a >= ALL (b)", "all(a, op=Gte, subquery=b)"},
      {G, "a = ANY b", "Parse error at line 1, column 10: Expected LParen, got Var ('b') near [a = ANY b]"},
      {G, "a = b /* c */", "eq(a, column(name=b, trailing_comments=[/* c */]))"},
      {G, "a =", "Parse error at line 1, column 4: Unexpected token: Eq"},
  };
  expect_cases(cases);
}

// Negation is recorded in two ways. BETWEEN, IN and SIMILAR TO carry not=true on their own node,
// while LIKE, ILIKE, RLIKE, SOUNDS LIKE and NOT NULL are wrapped in a not node. SQLite wraps IN as
// well, and adds a paren when IS NULL follows, so that the null test applies to the negated result
// and not to the bare IN. Code that looks for negated predicates has to handle both forms.
TEST(ExpressionParser, NegatedPredicates) {
  // An infix NOT swaps ANY and ALL when it moves outside. Take x = 'abc' with patterns 'a%' and
  // 'b%': `x NOT LIKE ANY` is true because 'b%' does not match, and not(LIKE ALL) is true as well,
  // whereas not(LIKE ANY) would be false. The prefix form `NOT x LIKE ANY` already negates the
  // whole test, so its quantifier stays. BETWEEN SYMMETRIC keeps the bounds as written, low=10 and
  // high=1, without sorting them.
  static constexpr ParseCase cases[] = {
      {G, "x NOT BETWEEN 1 AND 10", "between(x, high=10, low=1, not=true)"},
      {G, "x NOT BETWEEN SYMMETRIC 10 AND 1", "between(x, high=1, low=10, not=true, symmetric=true)"},
      {G, "x NOT BETWEEN 1 OR 2",
       "Parse error at line 1, column 19: Expected And, got Or ('OR') near [NOT BETWEEN 1 OR 2]"},
      {G, "x NOT IN (1, 2)", "in(x, [1, 2], not=true)"},
      {G, "x NOT IN ()", "in(x, not=true)"},
      {G, "x NOT IN (SELECT a FROM t)", "in(x, not=true, query=select([a], from={[table(name=t)]}))"},
      {G, "x NOT IN UNNEST(arr)", "in(x, not=true, unnest=arr)"},
      {G, "x NOT IN y", "in(x, [y], is_field=true, not=true)"},
      {G, "x NOT IN y + 1", "Parse error at line 1, column 13: Invalid expression / Unexpected token"},
      // Some pattern does not match: the negation of LIKE ALL.
      {G, "x NOT LIKE ANY ('a%', 'b%')", "not(like(x, tuple(['a%', 'b%']), quantifier=ALL))"},
      {G, "x NOT ILIKE ALL ('a%', 'b%')", "not(i_like(x, tuple(['a%', 'b%']), quantifier=ANY))"},
      {G, "NOT x LIKE ANY ('a%', 'b%')", "not(like(x, tuple(['a%', 'b%']), quantifier=ANY))"},
      {G, "x NOT ILIKE 'a!%' ESCAPE '!'", "not(i_like(x, 'a!%', escape='!'))"},
      {G, "x NOT SIMILAR TO 'a%'", "similar_to(x, not=true, pattern='a%')"},
      {G, "x NOT NULL", "not(is(x, NULL))"},
      {G, "x NOT RLIKE 'a'", "not(regexp_like(x, pattern='a'))"},
      {MY, "name NOT SOUNDS LIKE 'x'", "not(eq(function([name], name=SOUNDEX), function(['x'], name=SOUNDEX)))"},
      // NOT with no predicate after it is left unread, so the text it opens is reported.
      {G, "x NOT GLOB 'a'", "Parse error at line 1, column 6: Invalid expression / Unexpected token"},
      {G, "x NOT", "Parse error at line 1, column 6: Invalid expression / Unexpected token"},
      {CH, "x GLOBAL NOT IN (1)", "in(x, [1], global=true, not=true)"},
      {DialectType::SQLite, "a NOT IN (1, 2)", "not(in(a, [1, 2]))"},
      {DialectType::SQLite, "a NOT IN (1, 2) IS NULL", "is_null(paren(not(in(a, [1, 2]))))"},
  };
  expect_cases(cases);
}

// The first AND after BETWEEN separates the bounds and the next one is a boolean operator, which
// is why `a BETWEEN 1 AND 2 AND b = 3` splits after the 2. The bounds may hold arithmetic but not
// a comparison: in `a BETWEEN 1 AND 2 = c` the equality compares the finished BETWEEN with c.
TEST(ExpressionParser, InBetweenAndIs) {
  // A query directly inside the IN parentheses goes to the query field, but with a second pair
  // around it the query becomes one item of a value list. A bare name after IN sets is_field and
  // ends there, leaving `= y` to the outer comparison. IS UNKNOWN becomes is_null, and IS NOT
  // DISTINCT FROM turns into null_safe_eq with no not flag, since the two negations cancel. IS
  // JSON spells its negation as negated, unlike the not field of its neighbours.
  static constexpr ParseCase cases[] = {
      {G, "x IN ()", "in(x)"},
      {G, "x IN (1, 2, 3)", "in(x, [1, 2, 3])"},
      {G, "x IN (SELECT a FROM t)", "in(x, query=select([a], from={[table(name=t)]}))"},
      {G, "x IN ((SELECT a FROM t))", "in(x, [subquery(select([a], from={[table(name=t)]}))])"},
      {G, "x IN arr = y", "eq(in(x, [arr], is_field=true), y)"},
      {G, "x IN UNNEST(arr)", "in(x, unnest=arr)"},
      {G, "x IN unnest", "Parse error at line 1, column 12: Expected LParen, got end of input ('') near [x IN unnest]"},
      {CH, "x GLOBAL IN (1, 2)", "in(x, [1, 2], global=true)"},
      {CH, "x IN (a AS b + 1)", "in(x, [add(alias(a, alias=b), 1)])"},
      {G, "x IN (a => 1, b := 2)",
       "in(x, [named_argument(name=a, separator=DArrow, value=1), named_argument(name=b, separator=ColonEq, value=2)])"},
      {G, "a BETWEEN 1 AND 2 AND b = 3", "and(between(a, high=2, low=1), eq(b, 3))"},
      {G, "a BETWEEN 1 AND 2 = c", "eq(between(a, high=2, low=1), c)"},
      {G, "a BETWEEN x + 1 AND y * 2", "between(a, high=mul(y, 2), low=add(x, 1))"},
      {G, "x IS NOT NULL", "is_null(x, not=true)"},
      {PG, "x NOTNULL", "is_null(x, not=true, postfix_form=true)"},
      {G, "x IS UNKNOWN", "is_null(x)"},
      {G, "x IS NOT DISTINCT FROM y", "null_safe_eq(x, y)"},
      {G, "x IS DISTINCT FROM y", "null_safe_neq(x, y)"},
      {G, "x IS TRUE", "is_true(x)"},
      {G, "x IS NOT FALSE", "is_false(x, not=true)"},
      {G, "x IS JSON OBJECT WITH UNIQUE KEYS", "is_json(x, json_type=OBJECT, unique_keys=With)"},
      {G, "x is json array", "is_json(x, json_type=ARRAY)"},
      {G, "x IS JSON UNIQUE KEYS", "is_json(x, unique_keys=Shorthand)"},
      {G, "x IS NOT JSON", "is_json(x, negated=true)"},
      {G, "x IS 5", "is(x, 5)"},
      {G, "x IS NOT 'a'", "not(is(x, 'a'))"},
      {G, "x IS NULL = FALSE", "eq(is_null(x), FALSE)"},
  };
  expect_cases(cases);
}

// With no operand between it and the closing parenthesis, IS is left unread instead of starting a
// predicate. The complaint therefore comes from the check for the closing parenthesis, which finds
// IS in its place.
TEST(ExpressionParser, IsBeforeTheEndOfAnExpressionIsNotConsumed) {
  EXPECT_EQ(parse_text("SELECT (x IS)"),
            "Parse error at line 1, column 13: Expected RParen, got Is ('IS') near [SELECT (x IS)]");
}

// The pattern takes in operators that bind tighter than LIKE, so in PostgreSQL `a || '%'` is one
// pattern, while a following = compares the result of the LIKE. Patterns after SOME are gathered
// into a tuple, with the word kept in quantifier.
TEST(ExpressionParser, LikeFamilyAndPatternPredicates) {
  // Several spellings share a node: RLIKE, the PostgreSQL ~ and the Exasol REGEXP_LIKE all give
  // regexp_like. SOUNDS LIKE has no node of its own and becomes an equality between two SOUNDEX
  // calls, one per side.
  static constexpr ParseCase cases[] = {
      {G, "x LIKE 'a%'", "like(x, 'a%')"},
      {G, "x LIKE 'a!%' ESCAPE '!'", "like(x, 'a!%', escape='!')"},
      {G, "x ILIKE SOME (a, b)", "i_like(x, tuple([a, b]), quantifier=SOME)"},
      {PG, "x LIKE a || '%'", "like(x, concat(a, '%'))"},
      {G, "x LIKE 'a' = TRUE", "eq(like(x, 'a'), TRUE)"},
      {G, "x SIMILAR TO 'a|b' ESCAPE '#'", "similar_to(x, escape='#', pattern='a|b')"},
      {MY, "name SOUNDS LIKE 'Robert'", "eq(function([name], name=SOUNDEX), function(['Robert'], name=SOUNDEX))"},
      {G, "x RLIKE '^a'", "regexp_like(x, pattern='^a')"},
      {PG, "x ~ '^a'", "regexp_like(x, pattern='^a')"},
      {G, "a GLOB 'x*' = 1", "eq(glob(a, 'x*'), 1)"},
      {DialectType::Exasol, "x REGEXP_LIKE 'a.*'", "regexp_like(x, pattern='a.*')"},
  };
  expect_cases(cases);
}

// INTERPOLATE needs a direction word and then VALUE, checked in that order. Each error row breaks
// one of the two steps, and the message names the word that was due at that point.
TEST(ExpressionParser, VerticaInterpolate) {
  static constexpr ParseCase cases[] = {
      {DialectType::Vertica, "a INTERPOLATE PREVIOUS VALUE b", "vertica(a, b, kind=interpolate, previous=true)"},
      {DialectType::Vertica, "a INTERPOLATE LAST",
       "Parse error at line 1, column 19: Expected PREVIOUS or NEXT after INTERPOLATE"},
      {DialectType::Vertica, "a INTERPOLATE NEXT b",
       "Parse error at line 1, column 21: Expected VALUE after INTERPOLATE direction"},
  };
  expect_cases(cases);
}

// A number after : or $ is stored as an index and a word as a name, but inside ${...} even 1 is a
// name. Indexes must fit in 32 bits: 4294967296 is 2 to the power 32, one more than the largest
// value, and is refused with an error instead of being cut down.
TEST(ExpressionParser, ParametersAndPlaceholders) {
  // `%(id)` and `%(id)s` give the same tree, so the closing s is optional there, while the short
  // form accepts a lower-case s and refuses `%S`. Keywords can serve as names after @ in BigQuery
  // and after $ in DuckDB, but the generic dialect rejects `$select`. Quoted names after @ record
  // which quote was used, as string_quoted or quoted.
  static constexpr ParseCase cases[] = {
      {BQ, "@p", "parameter(name=p, style=At)"},
      {BQ, "@select", "parameter(name=select, style=At)"},
      {BQ, "@1a", "Parse error at line 1, column 4: Invalid BigQuery parameter name"},
      {BQ, "@,", "Parse error at line 1, column 3: Expected parameter name after @"},
      {G, "%s", "parameter(style=Percent)"},
      {G, "%(id)", "parameter(name=id, style=Percent)"},
      {G, "%(id)s", "parameter(name=id, style=Percent)"},
      {G, "%S", "Parse error at line 1, column 3: Expected 's' or '(' after % for parameter"},
      {G, ":1", "parameter(index=1, style=Colon)"},
      {G, ":\"x\"", "parameter(name=x, style=Colon)"},
      {G, ":4294967296", "Parse error at line 1, column 12: Invalid colon parameter: :4294967296"},
      {G, ":", "Parse error at line 1, column 2: Expected parameter name after :"},
      {G, "@'a b'", "parameter(name=a b, string_quoted=true, style=At)"},
      {G, "@\"a\"", "parameter(name=a, quoted=true, style=At)"},
      {G, "@@a.b", "parameter(name=a.b, style=DoubleAt)"},
      {G, "@@a. ,", "Parse error at line 1, column 7: Invalid expression / Unexpected token"},
      {G, "$1", "parameter(index=1, style=Dollar)"},
      {G, "$ 1", "parameter(index=1, style=Dollar)"},
      // Past 32 bits it is refused as :4294967296 is: a placeholder would be written ?.
      {G, "$99999999999", "Parse error at line 1, column 13: Invalid dollar parameter: $99999999999"},
      {G, "${a}", "parameter(name=a, style=DollarBrace)"},
      {G, "${a:b}", "parameter(b, name=a, style=DollarBrace)"},
      {G, "${1}", "parameter(name=1, style=DollarBrace)"},
      {G, "${1.5}", "Parse error at line 1, column 6: Expected identifier after ${"},
      {DUCK, "$select", "parameter(name=select, style=Dollar)"},
      {G, "$select", "Parse error at line 1, column 8: Expected number or identifier after $"},
      {G, "?", "placeholder()"},
  };
  expect_cases(cases);
}

// Adjacent string literals are joined into one CONCAT call holding all the pieces, not nested
// pairs. Spacing matters for Teradata hex: `0x1F` is a literal, while `0 x1F` is the number 0 with
// the alias x1F.
TEST(ExpressionParser, LiteralTokens) {
  // Vertica binary values are stored as whole bytes in lower-case hex, padded on the left: B'101'
  // is 5 and becomes 05, and the three digits of X'ABC' become 0abc. A digit outside the base is
  // an error. An empty SET[] has no values field at all, so readers of that node must cope with
  // its absence.
  static constexpr ParseCase cases[] = {
      {G, "'a' 'b' 'c'", "function(['a', 'b', 'c'], name=CONCAT)"},
      {G, "'a' -- note\n", "annotated('a', trailing_comments=[ note])"},
      {DialectType::Teradata, "0x1F", "hex_string'1F'"},
      {DialectType::Teradata, "0 x1F", "alias(0, alias=x1F)"},
      {DialectType::Vertica, "SELECT B'101', X'ABC'", "select([vertica(hex=05, kind=binary), vertica(hex=0abc, kind=binary)])"},
      {DialectType::Vertica, "SELECT B'12'", "Parse error at line 1, column 13: Invalid binary literal"},
      {DialectType::Vertica, "SELECT X'0G'", "Parse error at line 1, column 13: Invalid hexadecimal literal"},
      {DialectType::Vertica, "SELECT SET[1, 2], SET[]", "select([vertica(kind=set, values=[1, 2]), vertica(kind=set)])"},
      {PG, "U&'x' UESCAPE '!'", "unicode_string('x', escape='!')"},
      {G, "DATE '2024-01-31'", "date'2024-01-31'"},
      {G, "TIMESTAMP_TZ 'x'", "cast('x', to={data_type=timestamp, timezone=true})"},
      {PG, "TIMESTAMPTZ(3) '2024-01-31'", "cast('2024-01-31', to={data_type=timestamp, precision=3, timezone=true})"},
      {G, "TRUE AND NULL", "and(TRUE, NULL)"},
  };
  expect_cases(cases);
}

// The same text gives a date literal when it is parsed with the generic dialect in the table
// above. Here parse_generic_sql yields a cast to date instead, so the two entry points are not
// interchangeable.
TEST(ExpressionParser, DateWithoutDialectIsACast) {
  auto statements = parse_generic_sql("DATE '2024-01-31'");
  // This has to stop the test on failure, because the next line dereferences the result.
  ASSERT_TRUE(statements);
  EXPECT_EQ(tree_text(*statements->front()), "cast('2024-01-31', to=data_type(date))");
}

// Words such as EXISTS, DATE, TIME and INTERVAL are decided by what follows them. With a comma or
// FROM next, date, time and interval are plain column names.
TEST(ExpressionParser, KeywordLedOperands) {
  // EXISTS around a query is the predicate, and extra parentheses show up as a subquery node. Any
  // other first argument makes it the array function, which needs a second argument, so
  // `EXISTS(a)` fails where the comma was due.
  static constexpr ParseCase cases[] = {
      {G, "EXISTS (SELECT 1)", "exists(select([1]))"},
      {G, "EXISTS ((SELECT 1))", "exists(subquery(select([1])))"},
      {G, "EXISTS(arr, x -> x > 1)", "function([arr, lambda(body=gt(x, 1), parameters=[x])], name=EXISTS)"},
      {G, "EXISTS(a)", "Parse error at line 1, column 10: Expected Comma, got RParen (')') near [EXISTS(a)]"},
      {G, "SELECT date, time FROM t", "select([date, time], from={[table(name=t)]})"},
      {G, "ROW(1, 2)", "function([1, 2], name=ROW)"},
      {G, "ROW()", "function(name=ROW)"},
      {G, "SELECT interval, 1", "select([interval, 1])"},
  };
  expect_cases(cases);
}

// A call to an unknown function stays a plain function node until something marks it as an
// aggregate: FILTER or IGNORE NULLS after the parentheses does so, as does a name the dialect
// knows, like PRODUCT in DuckDB but not in PostgreSQL.
TEST(ExpressionParser, NamesCallsAndQualifiedNames) {
  // `a.b(+)` is a column with a join marker, whereas `a.b(+x)` is a method call whose unary plus
  // disappears. Arguments may carry an alias in ClickHouse, with or without AS and even with a
  // keyword as the name, while the generic dialect stops at AS. Empty or trailing arguments are
  // refused in both. The ClickHouse field forms `t.^a` and `t.-1` keep their sign inside the field
  // text.
  static constexpr ParseCase cases[] = {
      {G, "f()", "function(name=f)"},
      {G, "f(DISTINCT x)", "function([x], distinct=true, name=f)"},
      {G, "f(*, x)", "function([star(), x], name=f)"},
      {G, "f(* EXCLUDE (a))", "function([star(except=[a])], name=f)"},
      {G, "f(a, , b)", "Parse error at line 1, column 7: Unexpected token: Comma"},
      {G, "f(a,)", "Parse error at line 1, column 6: Unexpected token: RParen"},
      {G, "f(x -> x + 1)", "function([lambda(body=add(x, 1), parameters=[x])], name=f)"},
      {G, "f(x => 1)", "function([named_argument(name=x, separator=DArrow, value=1)], name=f)"},
      {G, "f(x AS y)", "Parse error at line 1, column 7: Expected RParen, got As ('AS') near [f(x AS y)]"},
      {CH, "f(x AS SELECT)", "function([alias(x, alias=SELECT)], name=f)"},
      {CH, "f(x y)", "function([alias(x, alias=y)], name=f)"},
      {CH, "f(a, b,)", "Parse error at line 1, column 9: Unexpected token: RParen"},
      {G, "f('a' /* c */)", "function([annotated('a', trailing_comments=[/* c */])], name=f)"},
      {G, "f(a /* c */)", "function([column(name=a, trailing_comments=[/* c */])], name=f)"},
      {CH, "bitAnd(bitOr(a, b), c)", "function([function([a, b], name=bitOr), c], name=bitAnd)"},
      {CH, "bitAnd()", "function(name=bitAnd)"},
      {G, "a.b(+)", "a.b(+)"},
      {G, "a.b(+x)", "method_call(a, [x], method=b)"},
      {G, "a.b()", "method_call(a, method=b)"},
      {BQ, "SAFE.f(1)", "function([1], name=SAFE.f)"},
      {G, "t.1", "dot(t, field=1)"},
      {CH, "t.^a", "dot(t, field=^a)"},
      {CH, "t.-1", "dot(t, field=-1)"},
      {G, "t.^a", "Parse error at line 1, column 4: Expected identifier, got Caret"},
      {G, "t.* EXCLUDE (x)", "star(except=[x], table=t)"},
      {DialectType::Oracle, "rownum", "pseudocolumn(kind=Rownum)"},
      {G, "x -> x + 1", "lambda(body=add(x, 1), parameters=[x])"},
      {PG, "CURRENT_DATE", "function(name=CURRENT_DATE, no_parens=true)"},
      {G, "NOW()", "function(name=NOW)"},
      {G, "udf(x) FILTER (WHERE y > 0)", "aggregate_function([x], filter=gt(y, 0), name=udf)"},
      {G, "udf(x) IGNORE NULLS", "aggregate_function([x], ignore_nulls=true, name=udf)"},
      {DUCK, "PRODUCT(x)", "aggregate_function([x], name=PRODUCT)"},
      {PG, "PRODUCT(x)", "function([x], name=PRODUCT)"},
      {G, ",", "Parse error at line 1, column 2: Unexpected token: Comma"},
  };
  expect_cases(cases);
}

// The number of arguments helps choose the node: one gives the dedicated sum or count, while
// `SUM(a, b)` and `COUNT(a, b)` fall back to a plain function. With DISTINCT, the several
// arguments of COUNT are packed into a tuple instead. An empty SUM is an error in the generic
// dialect but a plain call in ClickHouse. The name field keeps the case in which the function was
// written.
TEST(ExpressionParser, AggregateFamily) {
  // `FIRST(x, TRUE)` is read as IGNORE NULLS, but FALSE is not folded in and leaves an ordinary
  // two-argument call. In having_max the second value is true for MAX. GROUP_CONCAT with several
  // values wraps them in a CONCAT. LISTAGG parameters are matched without regard to case, so
  // 'truncate' is accepted and FOO is reported as foo; the column of that error lies past the
  // value because the value is read before the name is rejected.
  static constexpr ParseCase cases[] = {
      {G, "SUM(x)", "sum(x, name=SUM)"},
      {G, "sum(x)", "sum(x, name=sum)"},
      {G, "SUM()", "Parse error at line 1, column 6: SUM cannot have zero arguments"},
      {G, "SUM(DISTINCT)", "Parse error at line 1, column 14: SUM cannot have zero arguments"},
      {G, "MODE()", "mode(NULL, name=MODE)"},
      {CH, "SUM()", "function(name=SUM)"},
      {G, "SUM(a, b)", "function([a, b], name=SUM)"},
      {DUCK, "MAX(x, 3)", "aggregate_function([x, 3], name=MAX)"},
      {G, "FIRST(x, TRUE)", "first(x, ignore_nulls=true, name=FIRST)"},
      {G, "FIRST(x, FALSE)", "function([x, FALSE], name=FIRST)"},
      {G, "ARRAY_AGG(x IGNORE NULLS LIMIT 10)", "array_agg(x, ignore_nulls=true, limit=10, name=ARRAY_AGG)"},
      {G, "ARRAY_AGG(x LIMIT 1, 2)", "array_agg(x, limit=tuple([1, 2]), name=ARRAY_AGG)"},
      {G, "MAX(x HAVING MAX y)", "max(x, having_max=[y, true], name=MAX)"},
      {G, "MAX(x HAVING y)", "Parse error at line 1, column 15: Expected MAX or MIN after HAVING in aggregate"},
      {G, "COUNT(*)", "count(original_name=COUNT, star=true)"},
      {G, "COUNT(DISTINCT a, b)", "count(tuple([a, b]), distinct=true, original_name=COUNT)"},
      {G, "COUNT(a, b)", "function([a, b], name=COUNT)"},
      {CH, "COUNT(x AS y)", "count(alias(x, alias=y), original_name=COUNT)"},
      {G, "STRING_AGG(x, ',')", "string_agg(x, separator=',')"},
      {MY, "GROUP_CONCAT(a, b SEPARATOR '-')", "group_concat(function([a, b], name=CONCAT), separator='-')"},
      {G, "LISTAGG(x, ',' ON OVERFLOW ERROR)", "list_agg(x, on_overflow=Error, separator=',')"},
      {DialectType::Vertica, "LISTAGG(x USING PARAMETERS max_length = 800, on_overflow = 'truncate')",
       "list_agg(x, max_length=800, on_overflow={Truncate={}}, source_dialect=vertica)"},
      {DialectType::Vertica, "LISTAGG(x USING PARAMETERS on_overflow = 'cut')",
       "Parse error at line 1, column 48: LISTAGG on_overflow must be 'ERROR' or 'TRUNCATE'"},
      {DialectType::Vertica, "LISTAGG(x USING PARAMETERS FOO = 1)", "Parse error at line 1, column 36: Unknown LISTAGG parameter: foo"},
      {G, "SELECT LIST(x)", "select([function([x], name=LIST)])"},
      {DUCK, "SELECT LIST(x)", "select([aggregate_function([x], name=LIST)])"},
      {G, "ARRAY(SELECT 1)", "function([select([1])], name=ARRAY)"},
  };
  expect_cases(cases);
}

// Optional flags that a short tree text would hide.
TEST(ExpressionParser, NullTreatmentAndOverflowFlags) {
  // Reads one field from the encoded tree, taking the first entry of the encoded object and
  // looking the field up in its value. This exposes flags that are explicitly false or null.
  auto flag_of = [](std::string_view sql, std::string_view field) {
    auto statements = parse_sql(sql, DialectType::Generic);
    // A fatal ASSERT_TRUE would not compile here, since it returns without a value and the lambda
    // returns one. The check records the failure and carries on, so the next line tests the result
    // again before it dereferences it.
    EXPECT_TRUE(statements) << sql;
    return statements ? ast::encode_expression(*statements->front()).begin().value().at(field) : ast::InterchangeValue();
  };
  // RESPECT NULLS is stored as an explicit false, both after the call and inside its parentheses,
  // which keeps it distinct from a call that says nothing about nulls.
  EXPECT_EQ(flag_of("ARRAY_AGG(x) RESPECT NULLS", "ignore_nulls"), false);
  EXPECT_EQ(flag_of("ARRAY_AGG(x RESPECT NULLS)", "ignore_nulls"), false);
  // A trailing IGNORE NULLS after one written inside is left for the caller.
  EXPECT_EQ(parse_text("ARRAY_AGG(x RESPECT NULLS) IGNORE NULLS"),
            "Parse error at line 1, column 34: Invalid expression / Unexpected token");
  // WITHOUT COUNT stores with_count as false. The next check leaves out both options and gets a
  // null filler with with_count true, so counting is the default.
  EXPECT_EQ(flag_of("LISTAGG(x, ',' ON OVERFLOW TRUNCATE '...' WITHOUT COUNT)", "on_overflow"),
            ast::InterchangeValue::parse(R"({"Truncate":{"filler":{"literal":{"literal_type":"string","value":"..."}},"with_count":false}})"));
  EXPECT_EQ(flag_of("LISTAGG(x ON OVERFLOW TRUNCATE)", "on_overflow"),
            ast::InterchangeValue::parse(R"({"Truncate":{"filler":null,"with_count":true}})"));
}

// A single expression in parentheses is a paren, while a comma makes a tuple, even a trailing one
// as in `(a,)`. An arrow after the closing parenthesis changes the reading once more: the items
// become lambda parameters, and `()` goes from an empty tuple to a lambda with no parameters.
TEST(ExpressionParser, ParenthesizedForms) {
  // Lambda parameters must be plain names. When a list such as `(a + 1, b)` comes before the
  // arrow, the whole text is kept raw, but a single item that is not a name, as in `(1) -> x`, is
  // an error. Comments after the opening and the closing parenthesis are both collected on the
  // paren node, in source order.
  static constexpr ParseCase cases[] = {
      {G, "(1 + 2) * 3", "mul(paren(add(1, 2)), 3)"},
      {G, "SELECT ()", "select([tuple()])"},
      {G, "SELECT () -> 1", "select([lambda(body=1)])"},
      {G, "SELECT (a, b)", "select([tuple([a, b])])"},
      {G, "SELECT (a,)", "select([tuple([a])])"},
      {G, "SELECT (a, b,)", "select([tuple([a, b])])"},
      {G, "SELECT (a AS x, b)", "select([tuple([alias(a, alias=x), b])])"},
      {G, "SELECT (a, b) -> a + b", "select([lambda(body=add(a, b), parameters=[a, b])])"},
      {G, "SELECT (a + 1, b) -> b", "select([raw(sql=(a + 1, b) -> b)])"},
      {G, "SELECT (x) -> x + 1", "select([lambda(body=add(x, 1), parameters=[x])])"},
      {G, "SELECT (1) -> x", "Parse error at line 1, column 16: Expected identifier as lambda parameter"},
      {CH, "SELECT (x -> x + 1)", "select([paren(lambda(body=add(x, 1), parameters=[x]))])"},
      {CH, "SELECT (x, y) -> x + y", "select([lambda(body=add(x, y), parameters=[x, y])])"},
      {G, "SELECT (a, b) AS t", "select([alias(tuple([a, b]), alias=t)])"},
      {G, "SELECT (SELECT 1)", "select([subquery(select([1]))])"},
      {G, "SELECT ((1))", "select([paren(paren(1))])"},
      {G, "SELECT (/* o */ a) /* c */", "select([paren(a, trailing_comments=[/* o */, /* c */])])"},
  };
  expect_cases(cases);
}

}  // namespace
}  // namespace trelvane::parser::testing
