// Primary operands led by a bracket, a brace or a word, and the infix operators of the predicate
// level that take a bitwise-level right operand.
#include <gtest/gtest.h>

#include "parse_cases.h"
#include "tree_only_cases.h"

namespace trelvane::parser::testing {
namespace {

// Checks how the parser reads an operand that starts with a bracket, brace or word, and the infix
// operators that sit at the predicate level. Each row gives a dialect, a source text and the
// expected tree or parse error. Most tests first send a table mixing trees and errors to
// expect_cases, then a second table, holding trees only, to expect_trees. The tables are constant
// and local to their test, so no test depends on another having run. Many rows come in near pairs,
// where the next token or the dialect alone changes the reading, so a change to one row's rule
// should be checked against its neighbours.
constexpr DialectType RS = DialectType::Redshift;

// A bracket with no operand before it opens a literal, while one right after a finished literal is
// a subscript. So [[1, 2], [3]] holds two arrays, but [[1, 2][2]] holds one element: the array [1,
// 2] subscripted with 2. FOR after the first element turns the whole bracket into a comprehension,
// which replaces the array node instead of being wrapped in it.
TEST(ArrayLiterals, NestingAndComprehensions) {
  // An error's column is the one just past the offending token. In "[x FOR x arr]" the word arr
  // fills columns 10 to 12, so the missing IN is reported at 13. At end of input it is one past
  // the text: "[1, 2" has five characters and reports 6. One trailing comma is accepted and adds
  // no element. FOR is accepted only after a single element, so "[x, y FOR y IN arr]" stops at FOR
  // and asks for the closing bracket.
  static constexpr ParseCase cases[] = {
      {DUCK, "[]", "array_func(bracket_notation=true)"},
      {DUCK, "[1, 2,]", "array_func([1, 2], bracket_notation=true)"},
      {DUCK, "[[1, 2], [3]]", "array_func([array_func([1, 2], bracket_notation=true), array_func([3], bracket_notation=true)], bracket_notation=true)"},
      {DUCK, "[[1, 2][2]]", "array_func([subscript(array_func([1, 2], bracket_notation=true), index=2)], bracket_notation=true)"},
      {DUCK, "[x FOR x IN arr]", "comprehension(x, x, iterator=arr)"},
      {DUCK, "[[x FOR x IN arr]]", "array_func([comprehension(x, x, iterator=arr)], bracket_notation=true)"},
      {DUCK, "[x FOR x, i IN arr IF i > 1]", "comprehension(x, x, condition=gt(i, 1), iterator=arr, position=i)"},
      {DUCK, "[x, y FOR y IN arr]", "Parse error at line 1, column 10: Expected RBracket, got For ('FOR') near [x, y FOR y IN arr]"},
      {DUCK, "[x FOR x arr]", "Parse error at line 1, column 13: Expected IN in comprehension"},
      {CH, "[1 AS a, 2]", "array_func([alias(1, alias=a), 2], bracket_notation=true)"},
      {CH, "[1 AS]", "Parse error at line 1, column 6: Expected RBracket, got As ('AS') near [[1 AS]]"},
      {DUCK, "[1, 2", "Parse error at line 1, column 6: Expected RBracket, got end of input ('') near [1, 2]"},
  };
  expect_cases(cases);
}

// What follows the opening brace selects the form: a star or a qualified star gives a wildcard, fn
// a function call, and d, t or ts before a string a date or time escape. A key with a colon gives
// a map in DuckDB but a query parameter in ClickHouse, where the word before the colon is the
// parameter's name and what follows is its type.
TEST(BraceForms, MapsEscapesAndWildcards) {
  // The parameter type may nest parentheses and contain commas, so the reader has to balance them:
  // in {m:Map(String, Array(UInt8))} the first closing parenthesis ends only the inner Array. The
  // ClickHouse row {d:Decimal(10, 2)} also shows that a parameter may be called d, since a colon
  // and not a string follows it. An empty {} is a map with neither keys nor values.
  static constexpr ParseCase cases[] = {
      {DUCK, "{}", "map_func(curly_brace_syntax=true)"},
      {DUCK, "{'a': 1, 'b': 2,}", "map_func(curly_brace_syntax=true, keys=['a', 'b'], values=[1, 2])"},
      {G, "{fn NOW()}", "function(name=NOW)"},
      {SF, "{*}", "braced_wildcard(star={})"},
      {SF, "{* EXCLUDE (a)}", "braced_wildcard(star={except=[a]})"},
      {SF, "{* ILIKE 'a%'}", "braced_wildcard(i_like={star(), 'a%'})"},
      {SF, "{t.*}", "braced_wildcard(star={table=t})"},
      {CH, "{id:UInt32}", "parameter(UInt32, name=id, style=Brace)"},
      {CH, "{d:Decimal(10, 2)}", "parameter(Decimal(10, 2), name=d, style=Brace)"},
      {CH, "{m:Map(String, Array(UInt8))}", "parameter(Map(String, Array(UInt8)), name=m, style=Brace)"},
      {CH, "{id}", "Parse error at line 1, column 5: Expected Colon, got RBrace ('}') near [{id}]"},
      {CH, "{id:}", "Parse error at line 1, column 6: Expected } in ClickHouse query parameter"},
      {DUCK, "{'a' 1}", "Parse error at line 1, column 7: Expected Colon, got Number ('1') near [{'a' 1}]"},
  };
  expect_cases(cases);
  // The escapes leave no trace of their braces in the tree: {d '2024-01-31'} becomes the same kind
  // of node as a call to date, and {fn UCASE(name)} becomes a plain function. The escape word is
  // matched without regard to case, as {T '10:00'} shows.
  static constexpr ParseCase reshaped[] = {
      {G, "{d '2024-01-31'}", "date('2024-01-31')"},
      {G, "{T '10:00'}", "time('10:00')"},
      {G, "{ts '2024-01-31 10:00'}", "timestamp('2024-01-31 10:00')"},
      {G, "{fn UCASE(name)}", "function([name], name=UCASE)"},
  };
  expect_trees(reshaped);
}

// A generic type is an operand by itself, and becomes a constructor only when a bracket or
// parenthesis follows. The values are then collected into an array or struct that is cast to the
// written type, so ARRAY<INT64>[1, 2] and ARRAY<INT64>(1, 2) give one and the same tree. The
// element type survives only in the cast's target.
TEST(TypeConstructors, GenericTypesAndMapKeyword) {
  // ARRAY<INT64>[] must be an empty array cast to the type, not a subscript without an index. With
  // the MAP keyword the braces build the same map node as without it, and with_map_keyword records
  // the difference. A key ends before a binary operator, so in MAP {1 + 1: 2} the key is 1 and the
  // plus sign is reported where the colon was due.
  static constexpr ParseCase cases[] = {
      {BQ, "ARRAY<INT64>", "data_type(data_type=array, element_type={data_type=custom, name=INT64})"},
      {BQ, "ARRAY<INT64>[1, 2]", "cast(array([1, 2]), to={data_type=array, element_type={data_type=custom, name=INT64}})"},
      {BQ, "ARRAY<INT64>(1, 2)", "cast(array([1, 2]), to={data_type=array, element_type={data_type=custom, name=INT64}})"},
      {BQ, "ARRAY<INT64>[]", "cast(array(), to={data_type=array, element_type={data_type=custom, name=INT64}})"},
      {DUCK, "MAP {'a': 1, 'b': 2,}", "map_func(curly_brace_syntax=true, keys=['a', 'b'], values=[1, 2], with_map_keyword=true)"},
      {DUCK, "MAP {}", "map_func(curly_brace_syntax=true, with_map_keyword=true)"},
      {DUCK, "MAP {1 + 1: 2}", "Parse error at line 1, column 9: Expected Colon, got Plus ('+') near [MAP {1 + 1: 2]"},
  };
  expect_cases(cases);
  // Field names come from the type alone: each value is stored with a null name, and 1 AS a stays
  // an alias inside its value and does not name the field.
  static constexpr ParseCase reshaped[] = {
      {BQ, "STRUCT<a INT64, b STRING>(1, 'x')", "cast(struct(fields=[[null, 1], [null, 'x']]), to={data_type=struct, fields=[{data_type={data_type=custom, name=INT64}, name=a}, {data_type={data_type=string}, name=b}]})"},
      {BQ, "STRUCT<a INT64>(1 AS a)", "cast(struct(fields=[[null, alias(1, alias=a)]]), to={data_type=struct, fields=[{data_type={data_type=custom, name=INT64}, name=a}]})"},
  };
  expect_trees(reshaped);
}

// These words are special in certain dialects and positions only. A dot after the word makes it a
// plain qualifier, so in HANA sysuuid is a reserved expression but SYSUUID.x is a column.
// APPROXIMATE in Redshift has no such fallback before FROM: it expects a call to follow and
// reports FROM as unexpected.
TEST(LeadingWordForms, DialectPrefixes) {
  // Operand width differs by prefix. VARIADIC takes a full expression, so arr || other is
  // concatenated inside it, whereas PRIOR takes just the column and leaves the = outside: PRIOR a
  // = b compares prior(a) with b. The HANA precision range includes both ends, 0 and 7, so 8 is
  // refused. APPROXIMATE COUNT(DISTINCT x) turns into a dedicated approx_distinct node, while the
  // percentile calls keep the prefix as part of the function name.
  static constexpr ParseCase cases[] = {
      {HANA, "SELECT CURRENT_TIMESTAMP(3) FROM t", "select([function([3], name=CURRENT_TIMESTAMP, source_dialect=hana)], from={[table(name=t)]})"},
      {HANA, "SELECT CURRENT_TIMESTAMP(8) FROM t", "Parse error at line 1, column 28: HANA timestamp precision must be between 0 and 7"},
      // Where CURRENT_TIMESTAMP takes no precision, one read would be written away.
      {HIVE, "SELECT CURRENT_TIMESTAMP(0) FROM t", "Parse error at line 1, column 33: CURRENT_TIMESTAMP takes no argument in hive"},
      {TSQL, "SELECT CURRENT_TIMESTAMP(3)", "Parse error at line 1, column 28: CURRENT_TIMESTAMP takes no argument in tsql"},
      // A date has no precision: an argument of CURRENT_DATE would be dropped too.
      {DUCK, "SELECT CURRENT_DATE(a)", "Parse error at line 1, column 23: CURRENT_DATE takes no argument in duckdb"},
      {ORA, "SELECT CURRENT_DATE(a)", "Parse error at line 1, column 23: CURRENT_DATE takes no argument in oracle"},
      {SF, "SELECT CURRENT_DATE(a)", "Parse error at line 1, column 23: CURRENT_DATE takes no argument in snowflake"},
      {SF, "SELECT CURRENT_TIMESTAMP(3)", "select([function([3], name=CURRENT_TIMESTAMP)])"},
      // No dialect reads a star there: a writer would give it to one that refuses it.
      {MY, "SELECT CURRENT_TIMESTAMP(*)", "Parse error at line 1, column 28: CURRENT_TIMESTAMP takes no * argument"},
      {PG, "SELECT CURRENT_DATE(*)", "Parse error at line 1, column 23: CURRENT_DATE takes no * argument"},
      {HANA, "SELECT CURRENT_DATE() FROM t", "Parse error at line 1, column 22: This HANA reserved expression does not take parentheses"},
      {HANA, "SELECT sysuuid FROM t", "select([function(name=SYSUUID, no_parens=true, source_dialect=hana)], from={[table(name=t)]})"},
      {HANA, "SELECT SYSUUID.x FROM t", "select([SYSUUID.x], from={[table(name=t)]})"},
      {RS, "APPROXIMATE percentile_cont(0.5) WITHIN GROUP (ORDER BY x)", "within_group(function([0.5], name=APPROXIMATE PERCENTILE_CONT), order_by=[{x}])"},
      {RS, "APPROXIMATE PERCENTILE_DISC(0.5)", "function([0.5], name=APPROXIMATE PERCENTILE_DISC)"},
      {RS, "APPROXIMATE COUNT(DISTINCT x)", "approx_distinct(x, name=APPROX_DISTINCT)"},
      {RS, "SELECT APPROXIMATE FROM t", "Parse error at line 1, column 24: Unexpected token: From"},
      {MY, "SELECT _utf8mb4'abc'", "select([introducer(_utf8mb4, 'abc')])"},
      {PG, "SELECT F(VARIADIC arr || other)", "select([function([variadic(concat(arr, other))], name=F)])"},
      {ORA, "SELECT CONNECT_BY_ROOT a FROM t CONNECT BY PRIOR a = b", "select([connect_by_root(a)], connect={connect=eq(prior(a), b)}, from={[table(name=t)]})"},
      {ORA, "SELECT CONNECT_BY_ROOT t.c FROM t CONNECT BY PRIOR a = b", "select([connect_by_root(t.c)], connect={connect=eq(prior(a), b)}, from={[table(name=t)]})"},
      {ORA, "SELECT CONNECT_BY_ROOT (a + 1) FROM t CONNECT BY PRIOR a = b", "select([connect_by_root(add(a, 1))], connect={connect=eq(prior(a), b)}, from={[table(name=t)]})"},
      {ORA, "SELECT CONNECT_BY_ROOT, x FROM t", "Parse error at line 1, column 24: Expected expression or column after CONNECT_BY_ROOT"},
  };
  expect_cases(cases);
  // An underscore word before a string is a character set introducer only if the word is a known
  // set. _utf8mb4'abc' is one; _foo'abc' is a column _foo whose alias is the string, stored as a
  // quoted name.
  static constexpr ParseCase reshaped[] = {
      {MY, "SELECT _foo'abc'", "select([alias(_foo, alias=\"abc\")])"},
      {ORA, "SELECT CONNECT_BY_ROOT (a + 1) FROM t CONNECT BY PRIOR a = b", "select([connect_by_root(add(a, 1))], connect={connect=eq(prior(a), b)}, from={[table(name=t)]})"},
  };
  expect_trees(reshaped);
}

// Keywords can still serve as columns, qualifiers or functions, and the following token settles
// it: a dot makes a qualifier, as in case.id; a parenthesis makes a call, as in RLIKE(a, 'x'); a
// string after a type name makes a cast. In ClickHouse even from is a column when a comma or a dot
// follows, and the later FROM still opens the clause.
TEST(KeywordOperands, CastsQualifiersCallsAndColumns) {
  // CURRENT_DATE and CURRENT_DATE() are kept apart by no_parens, so the written form can be told
  // from the tree. A sequence name of one or two parts is an ordinary column reference, but a
  // third part nests dot nodes: db.s.seq is field s of db, then field seq. A quoted string is
  // accepted there and becomes a quoted name. NEXT without VALUE FOR remains an ordinary function
  // name.
  static constexpr ParseCase cases[] = {
      {MY, "BINARY 'abc'", "cast('abc', to={data_type=binary})"},
      {MY, "binary x", "cast(x, to={data_type=binary})"},
      {G, "SELECT case.id FROM t", "select([case.id], from={[table(name=t)]})"},
      {G, "SELECT top.* FROM t", "select([star(table=top)], from={[table(name=t)]})"},
      {ORA, "SELECT left.x (+) FROM t", "select([left.x(+)], from={[table(name=t)]})"},
      {G, "RLIKE(a, 'x')", "function([a, 'x'], name=RLIKE)"},
      {CH, "SELECT except(a)", "select([function([a], name=except)])"},
      {G, "SELECT CURRENT_DATE", "select([function(name=CURRENT_DATE, no_parens=true)])"},
      {G, "SELECT CURRENT_DATE()", "select([function(name=CURRENT_DATE)])"},
      {SF, "SELECT CURRENT_TIME(3)", "select([function([3], name=CURRENT_TIME)])"},  // a plain word in Snowflake
      {G, "SELECT numeric '1.5', \"DECIMAL\" '2', BIGNUMERIC '3'", "select([cast('1.5', to={data_type=decimal}), cast('2', to={data_type=decimal}), cast('3', to={data_type=decimal})])"},
      {G, "SELECT NEXT(x)", "select([function([x], name=NEXT)])"},
      {G, "SELECT NEXT VALUE FOR seq", "select([next_value_for(seq)])"},
      {G, "SELECT NEXT VALUE FOR s.seq", "select([next_value_for(s.seq)])"},
      {G, "SELECT NEXT VALUE FOR db.s.seq", "select([next_value_for(dot(dot(db, field=s), field=seq))])"},
      {G, "SELECT NEXT VALUE FOR 'seq'", "select([next_value_for(\"seq\")])"},
      {G, "SELECT NEXT VALUE FOR seq OVER (ORDER BY x)", "select([next_value_for(seq, order=order_by([{x}]))])"},
      {G, "SELECT NEXT VALUE FOR , 1", "Parse error at line 1, column 24: Expected sequence name after NEXT VALUE FOR"},
      {CH, "SELECT from, x FROM t", "select([from, x], from={[table(name=t)]})"},
      {CH, "SELECT from.a FROM t", "select([from.a], from={[table(name=t)]})"},
      {G, "SELECT 1 + null", "select([add(1, NULL)])"},
  };
  expect_cases(cases);
  // binary(3) is a call, though binary before any other operand casts it, so the parenthesis has
  // to be tested before the cast form is chosen. In the generic dialect a question mark is a
  // placeholder and can itself be cast.
  static constexpr ParseCase reshaped[] = {
      {G, "SELECT insert(s, 1, 2, 'y')", "select([function([s, 1, 2, 'y'], name=insert)])"},
      {MY, "binary(3)", "function([3], name=binary)"},
      {G, "?::INT", "cast(placeholder(), double_colon_syntax=true, to={data_type=int})"},
  };
  expect_trees(reshaped);
}

// The parser has to look beyond the precision before it can choose. TIMESTAMP(3) followed by a
// string is a cast to a type of precision 3, but followed by a comma it is a call with the
// argument 3. Without a precision or zone, the keyword and string form a timestamp literal and no
// cast.
TEST(TimestampKeywords, LiteralsCastsTypesCallsAndColumns) {
  // WITH TIME ZONE sets timezone=true on the timestamp type, while WITH LOCAL TIME ZONE yields a
  // custom type whose precision is part of its name, TIMESTAMPLTZ(3). When neither a string, a
  // parenthesis nor a zone follows, the word is a column, as in timestamp + 1.
  static constexpr ParseCase cases[] = {
      {G, "TIMESTAMP '2020-01-01 00:00:00'", "timestamp'2020-01-01 00:00:00'"},
      {G, "TIMESTAMP(3) '2020-01-01'", "cast('2020-01-01', to={data_type=timestamp, precision=3})"},
      {PG, "TIMESTAMP(3) WITH TIME ZONE '2020-01-01'", "cast('2020-01-01', to={data_type=timestamp, precision=3, timezone=true})"},
      {G, "TIMESTAMP(3) WITH LOCAL TIME ZONE '2020-01-01'", "cast('2020-01-01', to={data_type=custom, name=TIMESTAMPLTZ(3)})"},
      {G, "SELECT TIMESTAMP(3), 1", "select([function([3], name=TIMESTAMP), 1])"},
      {G, "TIMESTAMP(col)", "function([col], name=TIMESTAMP)"},
      {G, "TIMESTAMP(3 WITH TIME ZONE '2020'", "Parse error at line 1, column 17: Expected RParen, got With ('WITH') near [TIMESTAMP(3 WITH TIME ZONE '2020']"},
      {G, "SELECT timestamp + 1", "select([add(timestamp, 1)])"},
      {G, "DATETIME '2020-01-01 10:00'", "datetime'2020-01-01 10:00'"},
      {G, "DATETIME(x)", "function([x], name=DATETIME)"},
      {G, "SELECT DATETIME", "select([DATETIME])"},
  };
  expect_cases(cases);
  // A zone phrase without a string makes the operand a bare type. WITHOUT TIME ZONE adds nothing
  // to the plain timestamp type, and WITHOUT alone is accepted with the same result.
  static constexpr ParseCase reshaped[] = {
      {G, "SELECT TIMESTAMP WITH LOCAL TIME ZONE", "select([data_type(data_type=custom, name=TIMESTAMPLTZ)])"},
      {G, "SELECT TIMESTAMP WITHOUT TIME ZONE", "select([data_type(data_type=timestamp)])"},
      {G, "SELECT TIMESTAMP WITHOUT", "select([data_type(data_type=timestamp)])"},
  };
  expect_trees(reshaped);
}

// Parameters are names separated by commas, up to a colon that starts the body; colon=true in the
// tree separates this form from the arrow form. At least one name is required, and a number does
// not count as one. A comma directly before the colon is accepted, and a quoted parameter keeps
// its quotes.
TEST(Lambdas, KeywordForm) {
  static constexpr ParseCase cases[] = {
      {SF, "LAMBDA x : x + 1", "lambda(body=add(x, 1), colon=true, parameters=[x])"},
      {SF, "LAMBDA a, b : a * b", "lambda(body=mul(a, b), colon=true, parameters=[a, b])"},
      {SF, "LAMBDA \"A\" : 1", "lambda(body=1, colon=true, parameters=[\"A\"])"},
      {SF, "LAMBDA : 1", "Parse error at line 1, column 9: LAMBDA requires at least one parameter"},
      {SF, "LAMBDA 1", "Parse error at line 1, column 9: LAMBDA requires at least one parameter"},
      {SF, "LAMBDA x x", "Parse error at line 1, column 11: Expected ':' after LAMBDA parameters"},
      {SF, "LAMBDA a, : 1", "lambda(body=1, colon=true, parameters=[a])"},
  };
  expect_cases(cases);
}

// These operators bind tighter than = and looser than bitwise ones. Thus x @> y = TRUE compares
// the containment result with TRUE, while x <@ y | z takes y | z whole as its right side. Chains
// group to the left: a @> b @> c applies the second operator to the result of the first.
TEST(InfixOperators, PostgresOperatorsOverlapsAndMemberOf) {
  // Negated matches have no node of their own: !~ and !~* wrap the positive match in not.
  // original_name is kept where the node alone would not show the operator, as with @? and ?,
  // which share one node. Blanks are allowed around the dot after a schema, so s . === is stored
  // as s.===, but not within the operator. In MySQL, member after an operand commits to MEMBER OF,
  // so it cannot be an alias there, and the parentheses hold exactly one expression.
  static constexpr ParseCase cases[] = {
      {PG, "a @@ b", "ts_match(a, b)"},
      {PG, "a @? '$.x'", "j_s_o_n_b_contains(a, '$.x', original_name=@?)"},
      {PG, "x @> y = TRUE", "eq(array_contains_all(x, y), TRUE)"},
      {PG, "x <@ y | z", "array_contained_by(x, bitwise_or(y, z))"},
      {PG, "a @> b @> c", "array_contains_all(array_contains_all(a, b), c)"},
      {PG, "a && b", "array_overlaps(a, b)"},
      {PG, "a ? 'k'", "j_s_o_n_b_contains(a, 'k', original_name=?)"},
      {PG, "a ?& b", "j_s_o_n_b_contains_all_top_keys(a, b)"},
      {PG, "a #- '{x}'", "j_s_o_n_b_delete_at_path(a, '{x}')"},
      {PG, "a -|- b", "adjacent(a, b)"},
      {PG, "a ~* 'x'", "regexp_i_like(a, 'x')"},
      {PG, "a !~ 'x'", "not(regexp_like(a, pattern='x'))"},
      {PG, "a !~* 'x'", "not(regexp_i_like(a, 'x'))"},
      {PG, "a <-> b", "euclidean_distance(a, b)"},
      {PG, "a OPERATOR(pg_catalog.+) b", "operator(a, b, operator=pg_catalog.+)"},
      {PG, "a OPERATOR(s . ===) b", "operator(a, b, operator=s.===)"},
      {PG, "a OPERATOR(@-) b", "operator(a, b, operator=@-)"},
      // An operator's name is one run of characters: no blank inside it, none missing.
      {PG, "a OPERATOR(== =) b", "Parse error at line 1, column 16: Expected RParen, got Eq ('=') near [OPERATOR(== =) b]"},
      {PG, "a OPERATOR(x y) b", "Parse error at line 1, column 13: Expected an operator name"},
      {PG, "a OPERATOR() b", "Parse error at line 1, column 13: Expected an operator name"},
      {PG, "a OPERATOR(+ b", "Parse error at line 1, column 15: Expected RParen, got Var ('b') near [OPERATOR(+ b]"},
      {PG, "(a, b) OVERLAPS (c, d)", "overlaps(tuple([a, b]), tuple([c, d]))"},
      {PG, "x OVERLAPS y = z", "eq(overlaps(x, y), z)"},
      {MY, "x MEMBER OF ('[1,2]')", "member_of(x, '[1,2]')"},
      {MY, "x member of ('[1,2]')", "member_of(x, '[1,2]')"},
      {MY, "x MEMBER OF (a, b)", "Parse error at line 1, column 16: Expected RParen, got Comma (',') near [OF (a, b)]"},
      {MY, "SELECT a member FROM t", "Parse error at line 1, column 21: Expected Of, got From ('FROM') near [SELECT a member FROM t]"},
  };
  expect_cases(cases);
  // OVERLAPS in the generic dialect is an operator only if an operand can follow; before FROM it
  // falls back to being the alias of a.
  static constexpr ParseCase reshaped[] = {
      {PG, "a ^@ 'x'", "starts_with(a, 'x', original_name=^@)"},
      {G, "SELECT a OVERLAPS FROM t", "select([alias(a, alias=OVERLAPS)], from={[table(name=t)]})"},
  };
  expect_trees(reshaped);
}

// PostgreSQL's geometric and network operators are runs of operator characters that the
// tokenizer splits; written without blanks, each run is one operator of the predicate level, or
// a prefix, kept by name.
TEST(InfixOperators, PostgresOperatorRuns) {
  // Longer runs must be tried before their prefixes, or a <<| b would be read as a shift followed
  // by a stray bar. Adjacency matters too: in a << b | c the operators are apart and keep their
  // own meanings. As an infix, a run takes b + 1 whole as its right operand, but as a prefix it
  // binds tighter than the plus, so @-@ p + 1 adds 1 to the operator's result. MySQL still reads
  // @@a as a system variable parameter.
  static constexpr ParseCase cases[] = {
      {PG, "a ## b", "operator(a, b, operator=##)"},
      {PG, "a <<| b + 1", "operator(a, add(b, 1), operator=<<|)"},
      {PG, "a |>> b", "operator(a, b, operator=|>>)"},
      {PG, "a &<| b", "operator(a, b, operator=&<|)"},
      {PG, "a |&> b", "operator(a, b, operator=|&>)"},
      {PG, "a <^ b", "operator(a, b, operator=<^)"},
      {PG, "a >^ b", "operator(a, b, operator=>^)"},
      {PG, "a ?# b", "operator(a, b, operator=?#)"},
      {PG, "a ?-| b", "operator(a, b, operator=?-|)"},
      {PG, "a ?|| b", "operator(a, b, operator=?||)"},
      {PG, "a ?- b", "operator(a, b, operator=?-)"},
      {PG, "a ~= b = TRUE", "eq(operator(a, b, operator=~=), TRUE)"},
      {DialectType::CockroachDB, "ip <<= net", "operator(ip, net, operator=<<=)"},
      {PG, "n >>= m", "operator(n, m, operator=>>=)"},
      {PG, "@-@ p + 1", "add(operator(p, operator=@-@), 1)"},
      {PG, "@@ b", "operator(b, operator=@@)"},
      {PG, "# c", "operator(c, operator=#)"},
      {PG, "OPERATOR(pg_catalog.-) 1", "operator(1, operator=pg_catalog.-)"},
      // The shorter operators keep their meaning, and so do runs with blanks inside.
      {PG, "a << b | c", "bitwise_or(bitwise_left_shift(a, b), c)"},
      {PG, "a < b", "lt(a, b)"},
      {PG, "@ - @ a", "abs(neg(abs(a)))"},
      {G, "a < ^b", "Parse error at line 1, column 6: Unexpected token: Caret"},
      {MY, "@@a", "parameter(name=a, style=DoubleAt)"},
  };
  expect_cases(cases);
}

// IF has a call form with parentheses and a keyword form with THEN. The call form needs two or
// three arguments, and only it records original_name.
TEST(IfOperand, ConditionBranchesAndProceduralIf) {
  // Once THEN or ELSE has been read, an expression must follow; the parser does not go back and
  // treat IF as a name. In the T-SQL row the parentheses hold one argument, x = 1, so the count
  // fails, and the error is placed at PRINT, the token after the closing parenthesis.
  static constexpr ParseCase cases[] = {
      {PG, "SELECT IF(a, b, c)", "select([if_func(condition=a, false_value=c, original_name=IF, true_value=b)])"},
      {PG, "SELECT IF x THEN", "Parse error at line 1, column 17: Expected expression after THEN"},
      {PG, "SELECT IF x THEN 1 ELSE", "Parse error at line 1, column 24: Expected expression after ELSE"},
      // In an operand IF( is a call: the statement is read only where a statement starts.
      {TSQL, "SELECT IF (x = 1) PRINT 'a'", "Parse error at line 1, column 24: IF function requires 2 or 3 arguments"},
  };
  expect_cases(cases);
  // THEN is what commits to the keyword form. Without it the parser returns to reading IF as a
  // column, so in IF x the x is its alias. Both ELSE and END may be left out, and a missing ELSE
  // leaves false_value unset.
  static constexpr ParseCase reshaped[] = {
      {PG, "SELECT IF x THEN 1 ELSE 2 END", "select([if_func(condition=x, false_value=2, true_value=1)])"},
      {PG, "SELECT IF x THEN 1", "select([if_func(condition=x, true_value=1)])"},
      {PG, "SELECT IF x", "select([alias(IF, alias=x)])"},
      {PG, "SELECT if", "select([if])"},
      {TSQL, "SELECT IF x THEN 1 END", "select([if_func(condition=x, true_value=1)])"},
      // Written back as IIF, T-SQL's own name.
      {TSQL, "SELECT IF(a, b, c) FROM t", "select([if_func(condition=a, false_value=c, original_name=IF, true_value=b)], from={[table(name=t)]})"},
  };
  expect_trees(reshaped);
}

// In Vertica a numeric type name before a string is a cast with that type's default precision and
// scale: 37 and 15 for NUMERIC, 18 and 4 for MONEY, 38 and 0 for NUMBER.
TEST(VerticaOperands, TypedLiteralsAndIntervals) {
  // An interval over a string becomes a vertica node, with the first unit in unit and the one
  // after TO in end_unit. Without a precision, a value that is not a string falls back to the
  // general interval node, as in INTERVAL 5; with one, a string is mandatory. The precision may be
  // 0 to 6, and 7 is reported only after the closing parenthesis, at the string that follows.
  static constexpr ParseCase cases[] = {
      {VE, "NUMERIC '1.5'", "cast('1.5', to={data_type=decimal, precision=37, scale=15})"},
      {VE, "MONEY '12'", "cast('12', to={data_type=decimal, precision=18, scale=4})"},
      {VE, "INTERVAL '1 day'", "vertica('1 day', kind=interval)"},
      {VE, "INTERVAL '1' DAY TO SECOND", "vertica('1', end_unit=SECOND, kind=interval, unit=DAY)"},
      {VE, "INTERVALYM(2) '1-2' YEAR TO MONTH", "vertica('1-2', end_unit=MONTH, kind=interval, precision=2, unit=YEAR, year_month=true)"},
      {VE, "INTERVAL(6) '1' SECOND", "vertica('1', kind=interval, precision=6, unit=SECOND)"},
      {VE, "INTERVAL(7) '1'", "Parse error at line 1, column 16: Interval precision must be between 0 and 6"},
      {VE, "INTERVAL 5", "interval(5)"},
      {VE, "INTERVAL(2) 5", "Parse error at line 1, column 14: Expected string, got Number"},
  };
  expect_cases(cases);
  // The typed literal is complete before the postfix cast applies, so the tree has two casts with
  // the literal's own inside. INT maps to big_int in this dialect.
  static constexpr ParseCase reshaped[] = {
      {VE, "NUMBER 'x'::INT", "cast(cast('x', to={data_type=decimal, precision=38, scale=0}), double_colon_syntax=true, to={data_type=big_int})"},
  };
  expect_trees(reshaped);
}

}  // namespace
}  // namespace trelvane::parser::testing
