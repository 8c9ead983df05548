// ORDER BY items in a query, the plain ordered expressions inside calls, and WITH FILL.
#include <gtest/gtest.h>

#include "parse_cases.h"
#include "parser/queries/ordering.h"
#include "tokens/tokenizer.h"
#include "tokens/tokenizer_config.h"

namespace trelvane::parser::testing {
namespace {

// Checks how sort items are read in three settings: a query's ORDER BY, ordered arguments inside
// calls, and a reader that returns one item at a time. The tables compare printed trees or error
// messages. Printed trees leave out settings that are false or absent, so the tests that must tell
// these apart search the statement's JSON instead. The last tests call the single-item reader
// directly and also check the token index it stops at, since its callers depend on that position
// to continue.
constexpr ParseCase kDirectionAndNulls[] = {
    {G, "SELECT a FROM t ORDER BY a, b DESC NULLS FIRST",
     "select([a], from={[table(name=t)]}, order_by={[{a}, {b, desc=true, nulls_first=true}]})"},
    {G, "SELECT a ORDER BY a ASC", "select([a], order_by={[{a, explicit_asc=true}]})"},
    {G, "SELECT a ORDER BY a, b,", "select([a], order_by={[{a}, {b}]})"},
    {ORA, "SELECT a FROM t ORDER SIBLINGS BY a", "select([a], from={[table(name=t)]}, order_by={[{a}], siblings=true})"},
    {G, "SELECT a FROM t ORDER BY a LIMIT 1", "select([a], from={[table(name=t)]}, limit={1}, order_by={[{a}]})"},
    // DESC ASC: only one direction is read; ASC is left over.
    {G, "SELECT a ORDER BY a DESC ASC", "Parse error at line 1, column 29: Invalid expression / Unexpected token"},
    {G, "SELECT a ORDER BY a NULLS", "Parse error at line 1, column 26: Expected FIRST, LAST or AUTO after NULLS"},
    {G, "SELECT a ORDER BY a NULLS x", "Parse error at line 1, column 28: Expected FIRST, LAST or AUTO after NULLS"},
    {PG, "SELECT a ORDER BY a NULLS AUTO", "Parse error at line 1, column 31: Expected FIRST, LAST or AUTO after NULLS"},
};

TEST(OrderByItems, DirectionNullsAndTrailingComma) {
  expect_cases(kDirectionAndNulls);
  // NULLS AUTO is accepted for Vertica, while the same text under PostgreSQL is an error in the
  // table above. A trailing comma is also allowed before a semicolon, and the next statement is
  // still parsed.
  static constexpr ParseCase kNotRoundTripped[] = {
      // The writer keeps NULLS AUTO for windows only.
      {VE, "SELECT a ORDER BY a NULLS AUTO", "select([a], order_by={[{a, nulls_auto=true}]})"},
      {G, "SELECT a ORDER BY a, b,; SELECT 1", "select([a], order_by={[{a}, {b}]}) ; select([1])"},
  };
  expect_cases(kNotRoundTripped);
}

TEST(OrderByItems, NullsLastIsFalseAndBareItemsLeaveItAbsent) {
  // NULLS LAST prints nothing in the tree text, just like an item without any NULLS clause. Only
  // the JSON shows the difference: false when LAST was written, null when nothing was.
  EXPECT_NE(statement_json("SELECT a ORDER BY x ASC NULLS LAST").find(R"("explicit_asc":true,"nulls_first":false)"),
            std::string::npos);
  const std::string bare = statement_json("SELECT a ORDER BY x");
  // The searched text spans neighbouring fields, so it also depends on their order in the JSON.
  // The whole JSON is printed on failure.
  EXPECT_NE(bare.find(R"("desc":false,"explicit_asc":false,"nulls_first":null,)"), std::string::npos) << bare;
}

TEST(OrderByItems, ClauseCommentsAndMissingItem) {
  // The comment keeps the space after its dashes.
  EXPECT_NE(statement_json("SELECT a FROM t\n-- sorted\nORDER BY a").find(R"("comments":[" sorted"])"), std::string::npos);
  // With no token left after BY, the message names BY itself, at the column just past the end of
  // the text.
  EXPECT_EQ(parse_text("SELECT a ORDER BY"), "Parse error at line 1, column 18: Unexpected token: By");
}

// COLLATE turns the ClickHouse key into raw SQL text, while the direction written before it stays
// a separate setting. In DuckDB a bare, unquoted all that is the only item becomes var(ALL).
// Quoted, qualified or followed by another item it is a column, and PostgreSQL reads it as a
// column too.
constexpr ParseCase kDialectForms[] = {
    {CH, "SELECT a ORDER BY x AS y", "select([a], order_by={[{alias(x, alias=y)}]})"},
    {CH, "SELECT a ORDER BY s DESC COLLATE 'de'", "select([a], order_by={[{raw(sql=s COLLATE 'de'), desc=true}]})"},
    {CH, "SELECT a ORDER BY s ASC COLLATE 'it''s'", "select([a], order_by={[{raw(sql=s COLLATE 'it''s'), explicit_asc=true}]})"},
    {CH, "SELECT a ORDER BY s DESC COLLATE tr NULLS LAST", "select([a], order_by={[{raw(sql=s COLLATE tr), desc=true}]})"},
    {DUCK, "SELECT a ORDER BY all DESC", "select([a], order_by={[{var(ALL), desc=true}]})"},
    {DUCK, "SELECT a ORDER BY \"all\" DESC", "select([a], order_by={[{\"all\", desc=true}]})"},
    {DUCK, "SELECT a ORDER BY t.all", "select([a], order_by={[{t.all}]})"},
    {DUCK, "SELECT a ORDER BY all, b", "select([a], order_by={[{all}, {b}]})"},
    {PG, "SELECT a ORDER BY all", "select([a], order_by={[{all}]})"},
    // AS outside ClickHouse and COLLATE outside it are not read by the item list.
    {G, "SELECT a ORDER BY x AS y", "Parse error at line 1, column 23: Invalid expression / Unexpected token"},
    {CH, "SELECT a ORDER BY s DESC COLLATE (", "Parse error at line 1, column 35: Expected collation after COLLATE"},
    {CH, "SELECT a ORDER BY s DESC COLLATE", "Parse error at line 1, column 33: Unexpected end of input"},
};

TEST(OrderByItems, ClickHouseAliasCollationAndOrderByAll) { expect_cases(kDialectForms); }

TEST(OrderByItems, ClickHouseCollationKeepsAnyKeyAsWritten) {
  // A key that is not a plain name keeps its SQL text before COLLATE, never a dump of the node.
  EXPECT_EQ(parse_text("SELECT a ORDER BY lower(s) DESC COLLATE 'de'", CH),
            "select([a], order_by={[{raw(sql=lower(s) COLLATE 'de'), desc=true}]})");
  // Without COLLATE the alias would be a node of its own, as in the table above; here it is folded
  // into the raw text.
  EXPECT_EQ(parse_text("SELECT a ORDER BY x AS y COLLATE tr", CH), "select([a], order_by={[{raw(sql=x AS y COLLATE tr)}]})");
}

// INTERPOLATE holds the bare expression when its list has one entry and a tuple otherwise. Empty
// parentheses and no parentheses both give an empty tuple. Inside the list the name comes first,
// so x AS x + 1 is alias(add(x, 1), alias=x). Since the order is fixed, STEP 1 TO 10 leaves TO
// unread and fails there.
constexpr ParseCase kWithFill[] = {
    {G, "SELECT a ORDER BY d WITH FILL FROM 1 TO 10 STEP 1", "select([a], order_by={[{d, with_fill={from_=1, step=1, to=10}}]})"},
    {G, "SELECT a ORDER BY d WITH FILL", "select([a], order_by={[{d, with_fill={}}]})"},
    {CH, "SELECT a ORDER BY d WITH FILL STALENESS 3 INTERPOLATE (x)", "select([a], order_by={[{d, with_fill={interpolate=x, staleness=3}}]})"},
    {CH, "SELECT a ORDER BY d WITH FILL INTERPOLATE (x AS x + 1, y)",
     "select([a], order_by={[{d, with_fill={interpolate=tuple([alias(add(x, 1), alias=x), y])}}]})"},
    {CH, "SELECT a ORDER BY d WITH FILL INTERPOLATE ()", "select([a], order_by={[{d, with_fill={interpolate=tuple()}}]})"},
    {CH, "SELECT a ORDER BY d WITH FILL INTERPOLATE (x,)", "select([a], order_by={[{d, with_fill={interpolate=x}}]})"},
    {CH, "SELECT a ORDER BY d WITH FILL INTERPOLATE LIMIT 1", "select([a], limit={1}, order_by={[{d, with_fill={interpolate=tuple()}}]})"},
    // Bounds stop at the OR level, and the parts come only in their fixed order.
    {G, "SELECT a ORDER BY d WITH FILL TO 1 OR 2", "select([a], order_by={[{d, with_fill={to=or(1, 2)}}]})"},
    {G, "SELECT a ORDER BY d WITH FILL STEP 1 TO 10", "Parse error at line 1, column 40: Invalid expression / Unexpected token"},
    {G, "SELECT a ORDER BY d WITH FILL INTERPOLATE (x", "Parse error at line 1, column 45: Expected RParen, got end of input ('') near [INTERPOLATE (x]"},
};

TEST(OrderByItems, WithFillAndInterpolate) {
  expect_cases(kWithFill);
}

// The list inside a call is stricter than a query's: after a trailing comma another item is
// required, so a,) is an error here although a query accepts a, b, at its end.
constexpr ParseCase kOrderedInsideCalls[] = {
    {G, "SELECT ARRAY_AGG(x ORDER BY a, b NULLS FIRST)", "select([array_agg(x, name=ARRAY_AGG, order_by=[{a}, {b, nulls_first=true}])])"},
    {G, "SELECT STRING_AGG(x, ',' ORDER BY y DESC NULLS LAST)", "select([string_agg(x, order_by=[{y, desc=true}], separator=',')])"},
    {VE, "SELECT ARRAY_AGG(x ORDER BY a NULLS AUTO)", "select([array_agg(x, name=ARRAY_AGG, order_by=[{a, nulls_auto=true}])])"},
    {G, "SELECT ARRAY_AGG(x ORDER BY a,)", "Parse error at line 1, column 32: Unexpected token: RParen"},
    {G, "SELECT ARRAY_AGG(x ORDER BY a NULLS AUTO)", "Parse error at line 1, column 41: Expected FIRST, LAST or AUTO after NULLS"},
    // WITH FILL belongs to a query's ORDER BY only.
    {G, "SELECT ARRAY_AGG(x ORDER BY a WITH FILL)", "Parse error at line 1, column 35: Expected RParen, got With ('WITH') near [ORDER BY a WITH FILL)]"},
};

TEST(OrderedExpressions, InsideAggregates) {
  expect_cases(kOrderedInsideCalls);
}

// The single-item reader that callers loop over themselves.
struct WithFillItem {
  std::string item;  // the item's interchange text, "none" for no item, or the error
  // Counts tokens, not characters.
  std::size_t cursor;
};

WithFillItem read_item_with_fill(std::string_view sql, DialectType dialect = G) {
  auto source = std::make_shared<const std::string>(sql);
  auto tokens = tokens::tokenize_for_parser(*tokens::builtin_tokenizer_config(dialect), source);
  Parser p = new_parser(std::move(*tokens), ParserOptions{{}, false, dialect});
  auto item = parse_ordered_item_with_fill(p);
  // The index is returned with an error as well, so every outcome tells where reading stopped.
  if (!item) return {item.error().display(), p.index};
  // No item is a normal result, separate from an error; it lets a caller end its loop.
  if (!*item) return {"none", p.index};
  // The item is wrapped in an order_by node because tree_text is given a whole node, which is why
  // expected texts start with order_by.
  ast::OrderBy holder;
  holder.expressions.push_back(std::move(**item));
  return {tree_text(*ast::make_node(Kind::OrderBy, std::move(holder))), p.index};
}

TEST(OrderedItemWithFill, OneItemNoItemAndErrors) {
  // Counting from zero, d is token 0, the closing parenthesis of INTERPOLATE is 13 and the comma
  // before e is 14. The comma between x and y belongs to the INTERPOLATE list and does not end the
  // item.
  auto item = read_item_with_fill("d DESC NULLS LAST WITH FILL TO 5 INTERPOLATE (x, y), e");
  EXPECT_EQ(item.item, "order_by([{d, desc=true, with_fill={interpolate=tuple([x, y]), to=5}}])");
  EXPECT_EQ(item.cursor, 14u);  // on the comma: the caller loops
  item = read_item_with_fill(") x");
  EXPECT_EQ(item.item, "none");
  // Nothing may be consumed when there is no item, so the caller still finds the parenthesis.
  EXPECT_EQ(item.cursor, 0u);
  // NULLS without FIRST or LAST is left alone here.
  EXPECT_EQ(read_item_with_fill("d NULLS AUTO", DialectType::Vertica).cursor, 1u);
  // Once FROM has been read its bound is required, so the parenthesis is now an error and not a
  // sign that there is no item.
  EXPECT_EQ(read_item_with_fill("d WITH FILL FROM )").item, "Parse error at line 1, column 19: Unexpected token: RParen");
}

}  // namespace
}  // namespace trelvane::parser::testing
