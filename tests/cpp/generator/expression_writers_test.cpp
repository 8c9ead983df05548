/*
 * Builds small expression trees by hand and compares the SQL text written for them with the exact
 * text expected for each target. Trees come from the helpers of generator_test_trees.h or from
 * local builders, go to sql() with a dialect or an adjusted configuration, and come back as one
 * string. A refusal comes back through that same string, so error cases are checked by their
 * message. The tests share no variables, but several identifier tests repeat their names in
 * rounds, because a verdict reached for one name or target must not leak into the next.
 */
#include <gtest/gtest.h>

#include "generator_test_trees.h"

namespace trelvane::gen::testing {
namespace {

using D = DialectType;

// One row of a table in which a single tree is written for several targets, so a row holds just
// the target and its text. Tests whose tree changes from row to row use other row types.
struct Case {
  D dialect;
  std::string expected;
};

// Calls ident() without the second argument that later cases set to true, so quotes in the output
// are the writer's own decision: "limit" built here comes out bare for Snowflake and in backquotes
// for MySQL.
ExprPtr quoted_column(std::string name) {
  ast::Column c;
  c.name = ident(std::move(name));
  return ast::make_node(Kind::Column, std::move(c));
}

TEST(Identifiers, ReservedWordsAreQuotedPerTarget) {
  const ExprPtr col = quoted_column("limit");
  // Exasol's row is in capitals because bare names fold to upper case there: once quoted, "limit"
  // and "LIMIT" would be two different names, and the capitals keep the one that the bare word
  // meant.
  const Case cases[] = {
      {D::PostgreSQL, "\"limit\""}, {D::MySQL, "`limit`"}, {D::Snowflake, "limit"},
      {D::TSQL, "limit"},           {D::Exasol, "\"LIMIT\""},
  };
  for (const Case& c : cases) EXPECT_EQ(sql(*col, c.dialect), c.expected) << dialect_name(c.dialect);
}

// A column's name, the target, and the text written for it.
struct Named {
  const char* name;
  D dialect;
  const char* expected;
};

// A bare column named like a keyword that starts a clause or a statement (a, HAVING + b; SET +
// a) would read as that clause; targets without reserved words quote it too (in the case the
// target folds bare names to), but a qualified one stays bare.
TEST(Identifiers, ColumnsNamedLikeClauseKeywordsAreQuoted) {
  const Named cases[] = {
      {"select", D::Snowflake, "\"SELECT\""}, {"set", D::Hive, "`set`"},   {"having", D::TSQL, "[having]"},
      {"having", D::ClickHouse, "\"having\""}, {"from", D::Spark, "`from`"},
      // ClickHouse reads JOIN and FROM as names, but FROM opening the text starts a query.
      {"join", D::ClickHouse, "join"},         {"from", D::ClickHouse, "\"from\""},
  };
  for (const Named& c : cases) EXPECT_EQ(sql(*quoted_column(c.name), c.dialect), c.expected) << c.name;
  // With t. written in front, "where" can no longer open a clause, so the same target that quotes
  // a bare "having" leaves this one as it is.
  ast::Column qualified;
  qualified.table = ident("t");
  qualified.name = ident("where");
  EXPECT_EQ(sql(*ast::make_node(Kind::Column, qualified), D::ClickHouse), "t.where");
}

// Past the start of a text a column's name is judged by the target alone, the same name
// again and again under targets that differ on it: each target keeps its own verdict.
TEST(Identifiers, ColumnsPastTheStartAreQuotedForEachTarget) {
  // Neighbouring rows put one name under targets that disagree, such as limit, quoted for
  // PostgreSQL and bare for Snowflake. A verdict shared between targets would therefore show up
  // within a row or two. The x = in front keeps the column away from the start of the text, where
  // stricter rules apply.
  const Named cases[] = {
      {"limit", D::PostgreSQL, "x = \"limit\""}, {"limit", D::Snowflake, "x = limit"},
      {"limit", D::MySQL, "x = `limit`"},         {"limit", D::Exasol, "x = \"LIMIT\""},
      {"rlike", D::MySQL, "x = `rlike`"},         {"rlike", D::PostgreSQL, "x = rlike"},
      {"having", D::TSQL, "x = [having]"},        {"having", D::Snowflake, "x = \"HAVING\""},
      {"true", D::Generic, "x = \"true\""},       {"l_orderkey", D::MySQL, "x = l_orderkey"},
      {"not", D::DuckDB, "x = \"not\""},          {"Mixed_Case", D::PostgreSQL, "x = Mixed_Case"},
  };
  // Twice over: the second round meets every name as the other targets left it.
  for (int round = 0; round < 2; ++round)
    for (const Named& c : cases)
      EXPECT_EQ(sql(*binary(Kind::Eq, column("x"), column(c.name)), c.dialect), c.expected)
          << c.name << " in " << dialect_name(c.dialect) << ", round " << round;
  // A name that reads as a command's word is quoted only where it opens the text.
  for (int round = 0; round < 2; ++round) {
    // Both positions are tried in each round, so a verdict kept for the opening position would
    // show as wrong quotes in x + rm, and the other way round.
    EXPECT_EQ(sql(*binary(Kind::Add, column("rm"), column("x")), D::PostgreSQL), "\"rm\" + x");
    EXPECT_EQ(sql(*binary(Kind::Add, column("x"), column("rm")), D::PostgreSQL), "x + rm");
  }
}

// Names judged one after another that share a kept verdict's place: a plain name and a
// reserved one, of one length, alike but in a few bytes (past 16 bytes, in the middle ones
// alone), each keep their own verdict.
TEST(Identifiers, NamesSharingAKeptVerdictsPlaceAreJudgedApart) {
  // The second pair has 17 bytes: the first eight, current_, and the last eight, imestamp, are
  // equal, and just the ninth byte differs (x against t). A comparison that looked at the two ends
  // alone would take both names for one. The 12-byte pair differs in its last byte.
  const std::pair<std::string, std::string> pairs[] = {
      {"current_usex", "current_user"},
      {"current_ximestamp", "current_timestamp"},
  };
  for (const auto& [plain, quoted] : pairs)
    for (int round = 0; round < 2; ++round) {
      // Plain and reserved names alternate, so round 0 leaves the reserved name's verdict behind
      // and round 1 then asks for the plain one again. Storing a verdict without checking the full
      // name would fail here.
      EXPECT_EQ(sql(*binary(Kind::Eq, column("x"), column(plain)), D::PostgreSQL), "x = " + plain);
      EXPECT_EQ(sql(*binary(Kind::Eq, column("x"), column(quoted)), D::PostgreSQL), "x = \"" + quoted + "\"");
    }
}

TEST(Identifiers, LeadingDigitsHexShapesAndIndexTails) {
  EXPECT_EQ(sql(*quoted_column("1abc"), D::PostgreSQL), "\"1abc\"");
  EXPECT_EQ(sql(*quoted_column("1abc"), D::MySQL), "1abc");
  EXPECT_EQ(sql(*quoted_column("1abc"), D::Generic), "1abc");
  // These two names differ in what follows 0x: Z is no hex digit, so 0xZZ is quoted, while 1F
  // completes a hex shape and is written bare.
  EXPECT_EQ(sql(*quoted_column("0xZZ"), D::MySQL), "`0xZZ`");
  EXPECT_EQ(sql(*quoted_column("0x1F"), D::MySQL), "0x1F");
  // A key column list keeps the prefix length and direction in the name; a column read in
  // quotes is all name.
  EXPECT_EQ(sql(*ast::make_node(Kind::Identifier, ident("code(10) DESC", true)), D::MySQL), "`code`(10) DESC");
  // The same identifier as in the line above, but under Kind::Column, and the node kind decides:
  // the length and direction now stay inside the quotes instead of following them.
  ast::Column c;
  c.name = ident("code(10) DESC", true);
  EXPECT_EQ(sql(*ast::make_node(Kind::Column, c), D::MySQL), "`code(10) DESC`");
  c.name = ident("a ASC", true);
  EXPECT_EQ(sql(*ast::make_node(Kind::Column, c), D::PostgreSQL), "\"a ASC\"");
  // A quote character inside a name must be escaped or it would end the name early. PostgreSQL
  // doubles it, so a"b becomes "a""b", while BigQuery below puts a backslash before its backquote.
  c.name = ident("a\"b", true);
  EXPECT_EQ(sql(*ast::make_node(Kind::Column, c), D::PostgreSQL), "\"a\"\"b\"");
  c.name = ident("a`b", true);
  EXPECT_EQ(sql(*ast::make_node(Kind::Column, c), D::BigQuery), "`a\\`b`");
}

TEST(Literals, StringEscapingPerTarget) {
  const ExprPtr lit = str("it's");
  // Two ways to keep the apostrophe inside the literal: doubling it or putting a backslash before
  // it. The right one depends on the reader of each target, and a wrong choice would end the
  // string after "it".
  const Case cases[] = {
      {D::PostgreSQL, "'it''s'"}, {D::MySQL, "'it''s'"},   {D::ClickHouse, "'it''s'"},
      {D::BigQuery, "'it\\'s'"},  {D::Snowflake, "'it\\'s'"}, {D::Spark, "'it\\'s'"},
      {D::Redshift, "'it\\'s'"},  {D::Athena, "'it''s'"},
  };
  for (const Case& c : cases) EXPECT_EQ(sql(*lit, c.dialect), c.expected) << dialect_name(c.dialect);
  // The C++ text is the letter a and one backslash. MySQL reads a backslash as an escape, so a
  // single one would swallow the closing quote and has to be doubled; PostgreSQL takes it as a
  // plain character in an ordinary literal and gets it unchanged.
  EXPECT_EQ(sql(*str("a\\"), D::MySQL), "'a\\\\'");
  EXPECT_EQ(sql(*str("a\\"), D::PostgreSQL), "'a\\'");
  // Athena's and Redshift's readers take a backslash as an escape.
  EXPECT_EQ(sql(*str("a\\"), D::Athena), "'a\\\\'");
  EXPECT_EQ(sql(*str("a\\"), D::Redshift), "'a\\\\'");
  EXPECT_EQ(sql(*str(std::string("\x1b", 1)), D::ClickHouse), "'\\x1B'");
  // The explicit length matters: a std::string made from "\0" alone would stop at the terminator
  // and be empty, leaving no byte to escape.
  EXPECT_EQ(sql(*str(std::string("\0", 1)), D::Snowflake), "'\\x00'");
}

TEST(Literals, NumbersBooleansAndTypedLiterals) {
  // The digit separator is kept where the target reads it and removed where it doesn't, which
  // leaves the value at 1000 either way.
  EXPECT_EQ(sql(*number("1_000"), D::PostgreSQL), "1_000");
  EXPECT_EQ(sql(*number("1_000"), D::MySQL), "1000");
  EXPECT_EQ(sql(*number(".5"), D::Generic), "0.5");
  // The missing zero goes between the sign and the point, not in front of the whole text: -.5
  // becomes -0.5.
  EXPECT_EQ(sql(*number("-.5"), D::Generic), "-0.5");
  const ExprPtr yes = ast::make_node(Kind::Boolean, ast::BooleanLiteral{true});
  EXPECT_EQ(sql(*yes, D::TSQL), "1");
  EXPECT_EQ(sql(*yes, D::PostgreSQL), "TRUE");
  // For PostgreSQL the digits are converted to decimal, FF being 15 * 16 + 15 = 255; BigQuery
  // reads hex integers and keeps them.
  const ExprPtr hex = ast::make_node(Kind::Literal, ast::Literal{ast::Literal::HexNumber{"FF"}});
  EXPECT_EQ(sql(*hex, D::PostgreSQL), "255");
  EXPECT_EQ(sql(*hex, D::BigQuery), "0xFF");
  // This value needs more bits than a 64-bit integer has. Converting it would overflow, so the
  // digits are written as hex even for PostgreSQL, which gets decimal for smaller values.
  const ExprPtr big_hex = ast::make_node(Kind::Literal, ast::Literal{ast::Literal::HexNumber{"FFFFFFFFFFFFFFFFF"}});
  EXPECT_EQ(sql(*big_hex, D::PostgreSQL), "0xFFFFFFFFFFFFFFFFF");
  // The text ends in an offset, +05:30, so the cast names the zoned type; a plain TIMESTAMP has no
  // place to hold it.
  const ExprPtr ts = ast::make_node(Kind::Literal, ast::Literal{ast::Literal::Timestamp{"2020-01-01 00:00:00 +05:30"}});
  EXPECT_EQ(sql(*ts, D::Trino), "CAST('2020-01-01 00:00:00 +05:30' AS TIMESTAMP WITH TIME ZONE)");
  const ExprPtr nat = ast::make_node(Kind::Literal, ast::Literal{ast::Literal::NationalString{"a'b"}});
  EXPECT_EQ(sql(*nat, D::TSQL), "N'a''b'");
}

// The type of the argument selects the literal's kind, because it is assigned straight to the
// variant-like member v. V must therefore be one of the types that v accepts, such as
// ast::Literal::Date or ast::Literal::Number.
template <class V>
ExprPtr literal(V v) {
  ast::Literal l;
  l.v = std::move(v);
  return ast::make_node(Kind::Literal, std::move(l));
}

// The optional type text goes into the expression member and is passed here just for brace
// parameters, which write it after the colon, as in {n: Array(UInt8)}. The other styles leave it
// empty.
ExprPtr parameter(ast::ParameterStyle style, std::optional<std::string> name, std::optional<std::string> type = {}) {
  ast::Parameter p{};
  p.style = style;
  p.name = std::move(name);
  p.expression = std::move(type);
  return ast::make_node(Kind::Parameter, std::move(p));
}

// Texts of a tree read from a dict reach the output inside their literal or not at all: a
// backslash cannot escape the closing quote, and a number, hex digits or a parameter name that
// is no single token is refused.
TEST(Literals, StoredTextsStayInsideTheirToken) {
  using L = ast::Literal;
  // Each row carries its own tree, unlike Case. In the first row the stored text is x, a
  // backslash, an apostrophe and more SQL. MySQL's form doubles both the backslash and the
  // apostrophe, so the literal runs on to the final quote and the rest stays data. In the escape
  // strings, the pair \n is left as an escape while a lone backslash at the end is doubled, and
  // PostgreSQL's form turns both ' and \' into ''.
  const struct {
    ExprPtr tree;
    D dialect;
    std::string expected;
  } written[] = {
      {literal(L::Date{"x\\' OR 1=1 --"}), D::MySQL, "CAST('x\\\\'' OR 1=1 --' AS DATE)"},
      {literal(L::Date{"x\\"}), D::BigQuery, "CAST('x\\\\' AS DATE)"},
      {literal(L::NationalString{"a\\"}), D::MySQL, "N'a\\\\'"},
      {literal(L::Timestamp{"t'"}), D::Oracle, "TO_TIMESTAMP('t''', 'YYYY-MM-DD HH24:MI:SS.FF6')"},
      {literal(L::EscapeString{"a\\nb\\"}), D::MySQL, "'a\\nb\\\\'"},
      {literal(L::EscapeString{"a'b\\'c"}), D::PostgreSQL, "e'a''b''c'"},
      {literal(L::Number{"1.5e-3"}), D::Generic, "1.5e-3"},
      {literal(L::Number{"-2"}), D::Generic, "-2"},
      {literal(L::HexString{"0aF"}), D::TSQL, "0x0aF"},
      {parameter(ast::ParameterStyle::Colon, "p_1"), D::Oracle, ":p_1"},
      {parameter(ast::ParameterStyle::Brace, "n", "Array(UInt8)"), D::ClickHouse, "{n: Array(UInt8)}"},
      {ast::make_node(Kind::Raw, ast::Raw{"a <-> b"}), D::PostgreSQL, "a <-> b"},
  };
  for (const auto& c : written) EXPECT_EQ(sql(*c.tree, c.dialect), c.expected) << dialect_name(c.dialect);
  // Every text here would spill out of its token. A number may carry a leading sign, as "-2"
  // above, but "1-1" is an expression and "" is no number at all. A closing brace in a parameter's
  // type would end the parameter early and let a second one follow.
  const ExprPtr refused[] = {
      literal(L::Number{"1; DROP TABLE t"}),
      literal(L::Number{""}),
      literal(L::Number{"1-1"}),
      literal(L::HexString{"00; DROP TABLE t"}),
      literal(L::BitString{"0' OR '1"}),
      literal(L::HexNumber{"1 OR 1"}),
      parameter(ast::ParameterStyle::Colon, "x; DROP TABLE t"),
      parameter(ast::ParameterStyle::DoubleAt, "v --"),
      parameter(ast::ParameterStyle::Brace, "n", "UInt8} OR {m: UInt8"),
      ast::make_node(Kind::Raw, ast::Raw{"1); DROP TABLE t; --"}),
  };
  for (const ExprPtr& tree : refused)
    for (D d : {D::Generic, D::TSQL, D::ClickHouse})
      EXPECT_NE(sql(*tree, d).find("cannot be written as one SQL fragment"), std::string::npos) << sql(*tree, d);
  // The name is left at its default, so there is nothing to write after or instead of a table; the
  // writer reports this rather than returning an empty text.
  ast::Column nameless;
  EXPECT_EQ(sql(*ast::make_node(Kind::Column, nameless), D::Generic),
            "Generation error: a column without a name cannot be written");
}

TEST(Operators, OneParenthesisRule) {
  const ExprPtr a = column("a"), b = column("b"), c = column("c");
  EXPECT_EQ(sql(*binary(Kind::Mul, binary(Kind::Add, column("a"), column("b")), column("c")), D::Generic), "(a + b) * c");
  // Addition may be regrouped, so a sum on the right needs no parentheses, but a difference does:
  // with 10, 5 and 2, a - (b - c) is 7 while a - b - c is 3. In the same way 12 / (2 * 3) is 2,
  // but 12 / 2 * 3 is 18.
  EXPECT_EQ(sql(*binary(Kind::Add, column("a"), binary(Kind::Add, column("b"), column("c"))), D::Generic), "a + b + c");
  EXPECT_EQ(sql(*binary(Kind::Sub, column("a"), binary(Kind::Sub, column("b"), column("c"))), D::Generic), "a - (b - c)");
  EXPECT_EQ(sql(*binary(Kind::Div, column("a"), binary(Kind::Mul, column("b"), column("c"))), D::Generic), "a / (b * c)");
  EXPECT_EQ(sql(*binary(Kind::Mul, column("a"), binary(Kind::Mul, column("b"), column("c"))), D::Generic), "a * b * c");
  EXPECT_EQ(sql(*binary(Kind::Add, binary(Kind::Mul, column("a"), column("b")), column("c")), D::Generic), "a * b + c");
  // AND binds tighter than OR, so an OR under AND must be wrapped, while an AND under OR, in the
  // next case, reads correctly without help.
  EXPECT_EQ(sql(*binary(Kind::And, binary(Kind::Or, column("a"), column("b")), column("c")), D::Generic), "(a OR b) AND c");
  EXPECT_EQ(sql(*binary(Kind::Or, column("a"), binary(Kind::And, column("b"), column("c"))), D::Generic), "a OR b AND c");
}

TEST(Operators, ConcatenationInMySqlIsOneConcatCall) {
  auto dpipe = [](ExprPtr l, ExprPtr r) {
    ast::DPipe d;
    d.this_ = std::move(l);
    d.expression = std::move(r);
    return ast::make_node(Kind::DPipe, std::move(d));
  };
  // The chain is nested once to each side because the operands have to be gathered from both.
  // Following the left side alone would give CONCAT(a, CONCAT(b, c)) for the second tree. MySQL
  // needs the call since it reads || as OR by default.
  const ExprPtr left_nested = dpipe(dpipe(column("a"), column("b")), column("c"));
  const ExprPtr right_nested = dpipe(column("a"), dpipe(column("b"), column("c")));
  EXPECT_EQ(sql(*left_nested, D::PostgreSQL), "a || b || c");
  EXPECT_EQ(sql(*left_nested, D::MySQL), "CONCAT(a, b, c)");
  EXPECT_EQ(sql(*right_nested, D::MySQL), "CONCAT(a, b, c)");
  EXPECT_EQ(sql(*left_nested, D::Solr), "a OR b OR c");
  // A concatenation operand of arithmetic must not become OR in MySQL either.
  const ExprPtr nested_concat = binary(Kind::Eq, binary(Kind::Concat, column("a"), column("b")), column("c"));
  EXPECT_EQ(sql(*nested_concat, D::MySQL), "CONCAT(a, b) = c");
}

TEST(Operators, NegationsNeverStartAComment) {
  ast::UnaryOp inner;
  inner.this_ = column("x");
  ast::UnaryOp outer;
  outer.this_ = ast::make_node(Kind::Neg, std::move(inner));
  // Written without the space the two signs would form --, which starts a line comment, and x with
  // everything after it on that line would be lost.
  EXPECT_EQ(sql(*ast::make_node(Kind::Neg, std::move(outer)), D::Generic), "- -x");
}

TEST(Collections, ArraysPerTarget) {
  ast::Array arr;
  arr.expressions.push_back(number("1"));
  arr.expressions.push_back(number("2"));
  const ExprPtr a = ast::make_node(Kind::Array, std::move(arr));
  const Case cases[] = {{D::PostgreSQL, "ARRAY[1, 2]"}, {D::DuckDB, "[1, 2]"}, {D::Generic, "ARRAY(1, 2)"}};
  for (const Case& c : cases) EXPECT_EQ(sql(*a, c.dialect), c.expected) << dialect_name(c.dialect);
}

TEST(Collections, StructsPerTarget) {
  ast::Struct s;
  s.fields.emplace_back(std::string("a"), number("1"));
  // This field has no name. Targets whose form needs a key for each value get the made-up key
  // '_1', while STRUCT(...) simply writes the value without AS.
  s.fields.emplace_back(std::nullopt, column("x"));
  const ExprPtr st = ast::make_node(Kind::Struct, std::move(s));
  const Case cases[] = {{D::Snowflake, "OBJECT_CONSTRUCT('a', 1, '_1', x)"},
                        {D::DuckDB, "{'a': 1, '_1': x}"},
                        {D::BigQuery, "STRUCT(1 AS a, x)"},
                        // Every reader takes STRUCT(value AS name): the name never comes first.
                        {D::PostgreSQL, "STRUCT(1 AS a, x)"},
                        // ClickHouse's tuple() keeps the values by position (the name is noted).
                        {D::ClickHouse, "tuple(1, x)"}};
  for (const Case& c : cases) EXPECT_EQ(sql(*st, c.dialect), c.expected) << dialect_name(c.dialect);
}

TEST(Casts, TypeWordsPerTarget) {
  auto cast = [](ast::DataType to) {
    ast::Cast c;
    c.this_ = column("x");
    c.to = std::move(to);
    return ast::make_node(Kind::Cast, std::move(c));
  };
  using DT = ast::DataType;
  // MySQL's CAST accepts CHAR but not VARCHAR as a target type, so the type word changes and the
  // length 10 is kept.
  EXPECT_EQ(sql(*cast(DT{DT::VarChar{10u, false}}), D::MySQL), "CAST(x AS CHAR(10))");
  EXPECT_EQ(sql(*cast(DT{DT::String{}}), D::Snowflake), "CAST(x AS VARCHAR)");
  // A decimal without precision is spelled out with DuckDB's own default of 18 digits, 3 of them
  // after the point.
  EXPECT_EQ(sql(*cast(DT{DT::Decimal{}}), D::DuckDB), "CAST(x AS DECIMAL(18, 3))");
  EXPECT_EQ(sql(*cast(DT{DT::Int{}}), D::HANA),
            "Unsupported: Integer CAST to HANA requires a verified source conversion; numeric rounding and character "
            "conversion rules differ is not supported in hana");
  EXPECT_EQ(sql(*cast(DT{DT::Timestamp{3u, true}}), D::Trino), "CAST(x AS TIMESTAMP(3) WITH TIME ZONE)");
  // Two things must survive the change of type name, the precision 3 and the zone flag.
  // DATETIMEOFFSET includes the offset by itself, so no WITH TIME ZONE follows.
  EXPECT_EQ(sql(*cast(DT{DT::Timestamp{3u, true}}), D::TSQL), "CAST(x AS DATETIMEOFFSET(3))");
}

// SETTINGS inside a call is ClickHouse's own: elsewhere it is refused, never written silently.
TEST(Functions, CallSettingsOnlyForClickHouse) {
  ast::SettingsProperty settings;
  settings.expressions.push_back(binary(Kind::Eq, column("a"), number("1")));
  ast::Function f;
  f.name = "f";
  f.args.push_back(column("x"));
  // The settings travel as the last element of the argument list, not in a member of their own, so
  // the writer has to recognise them by their node kind among ordinary arguments.
  f.args.push_back(ast::make_node(Kind::SettingsProperty, std::move(settings)));
  const ExprPtr call = ast::make_node(Kind::Function, std::move(f));
  EXPECT_EQ(sql(*call, D::ClickHouse), "f(x, SETTINGS a = 1)");
  // The level is raised so that the refusal comes back as an error in the returned text, where it
  // can be compared.
  const auto raise = config_with(D::DuckDB, [](GeneratorConfig& c) { c.unsupported_level = UnsupportedLevel::Raise; });
  EXPECT_EQ(sql(*call, raise), "Generation error: ClickHouse SETTINGS are not supported in duckdb");
}

TEST(Predicates, NotPlacementPerTarget) {
  ast::In in;
  in.this_ = column("x");
  in.expressions.push_back(number("1"));
  in.expressions.push_back(number("2"));
  in.not_ = true;
  const ExprPtr e = ast::make_node(Kind::In, std::move(in));
  // Both spellings mean the same: IN binds tighter than NOT, so NOT x IN (1, 2) negates the whole
  // test and not x.
  EXPECT_EQ(sql(*e, D::Generic), "NOT x IN (1, 2)");
  EXPECT_EQ(sql(*e, D::PostgreSQL), "x NOT IN (1, 2)");
}

TEST(Functions, NameCaseAndShapes) {
  ast::Function f;
  f.name = "MyFunc";
  f.args.push_back(column("a"));
  f.args.push_back(column("b"));
  // The payload is copied, not moved, because f is changed and used again below with the name
  // CONCAT.
  const ExprPtr call = ast::make_node(Kind::Function, f);
  EXPECT_EQ(sql(*call, D::Generic), "MYFUNC(a, b)");
  EXPECT_EQ(sql(*call, D::BigQuery), "MyFunc(a, b)");
  EXPECT_EQ(sql(*call, D::DataFusion), "myfunc(a, b)");
  f.name = "CONCAT";
  EXPECT_EQ(sql(*ast::make_node(Kind::Function, f), D::Redshift), "a || b");
}

TEST(Aggregates, CountDistinctOverSeveralItems) {
  ast::Tuple t;
  t.expressions.push_back(column("a"));
  t.expressions.push_back(column("b"));
  ast::CountFunc count;
  count.this_ = ast::make_node(Kind::Tuple, std::move(t));
  count.distinct = true;
  const ExprPtr e = ast::make_node(Kind::Count, std::move(count));
  EXPECT_EQ(sql(*e, D::Generic), "COUNT(DISTINCT a, b)");
  // A row value such as (1, NULL) is not itself NULL, so counting distinct pairs directly would
  // include it. The CASE turns a pair with a NULL in it into NULL, which COUNT skips: of (1, 2)
  // and (1, NULL) one is counted.
  EXPECT_EQ(sql(*e, D::PostgreSQL), "COUNT(DISTINCT CASE WHEN a IS NULL THEN NULL WHEN b IS NULL THEN NULL ELSE (a, b) END)");
}

TEST(Case, PrettyBreaksOnlyPastTheLineWidth) {
  ast::Case c;
  c.whens.emplace_back(binary(Kind::Eq, column("a"), number("1")), str("x"));
  c.else_ = str("y");
  const ExprPtr short_case = ast::make_node(Kind::Case, c);
  auto pretty = config_with(D::Generic, [](GeneratorConfig& g) { g.pretty = true; });
  EXPECT_EQ(sql(*short_case, pretty), "CASE WHEN a = 1 THEN 'x' ELSE 'y' END");
  // Just the ELSE text grows. On one line the first CASE takes 37 characters; with 80 letters
  // instead of one it would take 116, so each branch moves to its own line.
  c.else_ = str(std::string(80, 'y'));
  EXPECT_EQ(sql(*ast::make_node(Kind::Case, c), pretty),
            "CASE\n  WHEN a = 1\n  THEN 'x'\n  ELSE '" + std::string(80, 'y') + "'\nEND");
}

}  // namespace
}  // namespace trelvane::gen::testing
