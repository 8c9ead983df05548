// Typed literals, the operands that begin with a prefix (@ for the absolute value, PRIOR),
// and the bracket and brace collection literals of argument positions.
#include <gtest/gtest.h>

#include "parse_cases.h"
#include "parser/expressions/bracket_literals.h"
#include "tokens/tokenizer_config.h"
#include "tree_only_cases.h"

namespace trelvane::parser::testing {
namespace {

// Checks how the parser decides whether a word or sign opens a special operand or is an ordinary
// name. The tests for @, PRIOR and typed literals parse whole SELECT statements and compare tree
// text, with some rows going through expect_trees instead of expect_cases. The collection tests
// call the literal reader directly through a helper, which also reports the token where reading
// stopped. The same words give different trees, or an error, in different dialects, so the dialect
// of a row matters as much as its SQL.
TEST(PrefixOperand, AbsoluteValue) {
  // Spacing changes the reach of @ in PostgreSQL. Detached, it takes the whole arithmetic
  // expression, so @ a + 1 * 2 is abs(add(a, mul(1, 2))); attached, @x + 1 is add(abs(x), 1).
  // BigQuery reads the attached form as a parameter.
  static constexpr ParseCase cases[] = {
      {PG, "SELECT @ -5", "select([abs(neg(5))])"},
      {PG, "SELECT @ (a + b)", "select([abs(paren(add(a, b)))])"},
      // The operand takes arithmetic but stops before a comparison.
      {PG, "SELECT @ a + 1 * 2", "select([abs(add(a, mul(1, 2)))])"},
      {PG, "SELECT @ a = b", "select([eq(abs(a), b)])"},
      {G, "SELECT @ (x)", "select([abs(paren(x))])"},
      {G, "SELECT @ -x", "select([abs(neg(x))])"},
      {BQ, "SELECT @param", "select([parameter(name=param, style=At)])"},
      {PG, "SELECT @x + 1", "select([add(abs(x), 1)])"},
      {DUCK, "SELECT @x = 1", "select([eq(abs(x), 1)])"},
  };
  expect_cases(cases);
  // In the generic dialect @ before a bare name is a parameter even with a space between them;
  // only a parenthesis or a sign after it gave abs in the rows above.
  static constexpr ParseCase reshaped[] = {
      {G, "SELECT @ x", "select([parameter(name=x, style=At)])"},
  };
  expect_trees(reshaped);
}

TEST(PrefixOperand, OraclePrior) {
  // PRIOR is an operator only when an operand follows. Before a comma, AS or the end of input it
  // is a column name. As an operator it binds tighter than the comparison, so PRIOR emp_id =
  // mgr_id is eq(prior(emp_id), mgr_id).
  static constexpr ParseCase cases[] = {
      {ORA, "SELECT a FROM t CONNECT BY PRIOR emp_id = mgr_id",
       "select([a], connect={connect=eq(prior(emp_id), mgr_id)}, from={[table(name=t)]})"},
      {ORA, "SELECT F(PRIOR, x)", "select([function([PRIOR, x], name=F)])"},
      {ORA, "SELECT PRIOR AS p", "select([alias(PRIOR, alias=p, alias_explicit_as=true)])"},
      {ORA, "SELECT PRIOR", "select([PRIOR])"},
  };
  expect_cases(cases);
  static constexpr ParseCase reshaped[] = {
      {PG, "SELECT PRIOR x", "select([alias(PRIOR, alias=x)])"},
  };
  expect_trees(reshaped);
}

TEST(TypedLiteral, TypeWordsBeforeStrings) {
  // Where a dialect does not know the type word, the word is read as an expression and the string
  // after it is left over: PostgreSQL fails on UINT8 '5' at column 17, just past the string. POINT
  // before a parenthesis stays a function call.
  static constexpr ParseCase cases[] = {
      {PG, "SELECT inet '10.1.2.3'", "select([cast('10.1.2.3', to={data_type=custom, name=INET})])"},
      {PG, "SELECT POINT (1, 2)", "select([function([1, 2], name=POINT)])"},
      {DUCK, "SELECT UINT8 '5'", "select([cast('5', to=data_type(uint8))])"},
      {PG, "SELECT UINT8 '5'", "Parse error at line 1, column 17: Invalid expression / Unexpected token"},
      // DOUBLE and REAL type a string where the dialect reads them so; PostgreSQL has no DOUBLE.
      {DialectType::Trino, "SELECT DOUBLE '2.5' + REAL '1e0'",
       "select([add(cast('2.5', to={data_type=double}), cast('1e0', to={data_type=float, real_spelling=true}))])"},
      {DialectType::Athena, "SELECT real '2.5'", "select([cast('2.5', to={data_type=float, real_spelling=true})])"},
      {DUCK, "SELECT DOUBLE '2.5'", "select([cast('2.5', to={data_type=double})])"},
      {PG, "SELECT REAL '2.5'", "select([cast('2.5', to={data_type=float, real_spelling=true})])"},
      {PG, "SELECT DOUBLE '2.5'", "Parse error at line 1, column 20: Invalid expression / Unexpected token"},
  };
  expect_cases(cases);
  // The typed literal is complete before a following :: applies, hence the cast inside a cast for
  // INET 'x'::TEXT.
  static constexpr ParseCase reshaped[] = {
      {SP, "SELECT json '{\"a\":1}'", "select([parse_json('{\"a\":1}')])"},
      // PostgreSQL's JSONB '[]' is its binary JSON, which the name tells the writer.
      {PG, "SELECT JSONB '[]'", "select([parse_json('[]', original_name=JSONB)])"},
      {DUCK, "SELECT JSONB '[]'", "select([parse_json('[]')])"},
      {PG, "SELECT INET 'x'::TEXT",
       "select([cast(cast('x', to={data_type=custom, name=INET}), double_colon_syntax=true, to=data_type(text))])"},
      // The literal's type is the one CAST(x AS word) reads, so that the cast reads back.
      {VE, "SELECT UUID 'a'", "select([cast('a', to=data_type(uuid))])"},
      {CH, "SELECT POLYGON 'a'", "select([cast('a', to={data_type=geometry, subtype=POLYGON})])"},
  };
  expect_trees(reshaped);
}

TEST(TypedLiteral, GenericTypeNamesBeforeLiterals) {
  // The generic dialect also lets a type word stand before a number, which Spark refuses. DATE
  // makes a date literal, not a cast.
  static constexpr ParseCase cases[] = {
      {G, "SELECT INT 5", "select([cast(5, to={data_type=int})])"},
      {G, "SELECT REAL 1.5", "select([cast(1.5, to={data_type=float, real_spelling=true})])"},
      {G, "SELECT STRING 'x'", "select([cast('x', to=data_type(text))])"},
      {G, "SELECT VARCHAR 'a'", "select([cast('a', to={data_type=var_char})])"},
      {G, "SELECT UINT16 7", "select([cast(7, to=data_type(uint16))])"},
      {G, "SELECT DATE '2020-01-01'", "select([date'2020-01-01'])"},
      {SP, "SELECT INT 5", "Parse error at line 1, column 13: Invalid expression / Unexpected token"},
  };
  expect_cases(cases);
  static constexpr ParseCase reshaped[] = {
      {G, "SELECT INTEGER '5'", "select([cast('5', to={data_type=int, integer_spelling=true})])"},
  };
  expect_trees(reshaped);
}

// The literal read from the text, then the rest of the tokens as the cursor left them.
std::string collection_literal(std::string_view sql) {
  // The text is copied into a shared string, so the source given to the tokenizer does not depend
  // on the caller's view.
  auto source = std::make_shared<const std::string>(sql);
  auto tokens = tokens::tokenize_for_parser(*tokens::builtin_tokenizer_config(DUCK), source);
  Parser p = new_parser(std::move(*tokens), ParserOptions{{}, false, DUCK});
  auto literal = parse_bracket_or_brace_literal(p);
  // Two results must be told apart: an error, and a success that holds no literal because the text
  // does not start with a bracket or brace.
  if (!literal) return literal.error().display();
  // This is read after the parse, so it shows how far the literal reached: [a, f(b)] + 1 gives "at
  // +", and a fully consumed text adds nothing.
  const std::string rest = p.at_end() ? "" : " | at " + std::string(p.current_text());
  return (*literal ? tree_text(**literal) : "none") + rest;
}

TEST(CollectionLiteral, ListsStructsAndTrailingCommas) {
  // Values in braces without a key become fields with a null key, so {1, 2, } gives [null, 1] and
  // [null, 2].
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"[]", "array()"},
      {"{}", "struct()"},
      {"[1, 2, ]", "array([1, 2])"},
      {"{1, 2, }", "struct(fields=[[null, 1], [null, 2]])"},
      {"[a, f(b)] + 1", "array([a, function([b], name=f)]) | at +"},
      {"[1 2]", "Parse error at line 1, column 5: Expected RBracket, got Number ('2') near [[1 2]]"},
      {"x", "none | at x"},
  };
  for (const auto& [sql, expected] : cases) EXPECT_EQ(collection_literal(sql), expected) << sql;
}

TEST(CollectionLiteral, SlicesAndComprehensions) {
  // A missing lower bound leaves no mark in the printed tree: slice(3) from [:3] holds an end, not
  // a start. An end after a bare colon does not take arithmetic, so [: a + 1] stops at the plus. A
  // comprehension replaces the array node, and the second name after FOR becomes its position.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"[:3]", "array([slice(3)])"},
      // "-" before the step is the list's end, either way the step goes: no bound.
      {"[:-:2]", "array([slice(step=2)])"},
      {"[:]", "array([slice()])"},
      {"[1:2:3]", "array([slice(1, 2, step=3)])"},
      {"[: a + 1]", "Parse error at line 1, column 7: Expected RBracket, got Plus ('+') near [[: a + 1]]"},
      {"[x * 2 FOR x IN list]", "comprehension(mul(x, 2), x, iterator=list)"},
      {"[v FOR v, i IN list IF i > 1]", "comprehension(v, v, condition=gt(i, 1), iterator=list, position=i)"},
      {"[x FOR x list]", "Parse error at line 1, column 14: Expected IN in comprehension"},
  };
  for (const auto& [sql, expected] : cases) EXPECT_EQ(collection_literal(sql), expected) << sql;
}

}  // namespace
}  // namespace trelvane::parser::testing
