// The postfix operators after an operand: subscripts, slices and constructors in brackets,
// field access and method calls after a dot, the cast operators, the JSON arrows and cast, the
// suffixes of a finished operand (join mark, "!", FORMAT) and the colon path into
// semi-structured values.
#include <gtest/gtest.h>

#include "parse_cases.h"
#include "tree_only_cases.h"

namespace trelvane::parser::testing {
namespace {

constexpr DialectType MZ = DialectType::Materialize;
constexpr DialectType S2 = DialectType::SingleStore;

TEST(PostfixOperators, BracketsAfterAnOperand) {
  static constexpr ParseCase cases[] = {
      {PG, "x[1][2]", "subscript(subscript(x, index=1), index=2)"},
      {PG, "x[2:5]", "array_slice(x, end=5, start=2)"},
      {PG, "x[:2]", "array_slice(x, end=2)"},
      // Inside brackets a:b is a slice, never a colon path.
      {PG, "x[a:b]", "array_slice(x, end=b, start=a)"},
      {DUCK, "x[:-:2]", "subscript(x, index=slice(step=2))"},
      {DUCK, "x[-:]", "array_slice(x, start=neg(1))"},
      {PG, "x[1:2:3]", "subscript(x, index=slice(1, 2, step=3))"},
      {VE, "x[1]", "vertica(x, indices=[1], kind=array_access)"},
      {VE, "x[1:2]", "vertica(x, end=2, kind=array_slice, start=1)"},
      {VE, "x[1:2:3]", "Parse error at line 1, column 9: Vertica array slices do not support a step"},
      {PG, "ARRAY[1, 2]", "array_func([1, 2])"},
      {DUCK, "SELECT list[]", "select([array_func(use_list_keyword=true)])"},
      {DUCK, "MAP[k, v]", "function([k, v], name=MAP, use_bracket_syntax=true)"},
      {DUCK, "MAP[k, v, w]", "Parse error at line 1, column 10: Expected RBracket, got Comma (',') near [k, v, w]]"},
      {MZ, "MAP['a' => 1, 'b' => 2]", "to_map(struct(fields=[[null, property_e_q('a', 1)], [null, property_e_q('b', 2)]]))"},
      {MZ, "MAP[]", "to_map(struct())"},
      {CH, "map[1]", "subscript(map, index=1)"},
      {CH, "x[]", "j_s_o_n_cast(x, to={data_type=array, element_type=data_type(json)})"},
      {CH, "x[][]", "j_s_o_n_cast(x, to={data_type=array, element_type={data_type=array, element_type=data_type(json)}})"},
      {PG, "x[1", "Parse error at line 1, column 4: Expected RBracket, got end of input ('') near [x[1]"},
  };
  expect_cases(cases);
  static constexpr ParseCase reshaped[] = {
      {PG, "x[]", "subscript(x, index=NULL)"},
      {PG, "t.array[1]", "subscript(t.array, index=1)"},  // a qualified name is no constructor
  };
  expect_trees(reshaped);
}

TEST(PostfixOperators, DotAfterAnOperand) {
  static constexpr ParseCase cases[] = {
      {G, "F(x).col", "dot(function([x], name=F), field=col)"},
      {G, "F(x).\"Col\"", "dot(function([x], name=F), field=\"Col\")"},
      {G, "F(x).select", "dot(function([x], name=F), field=select)"},
      {G, "F(x).1", "dot(function([x], name=F), field=1)"},
      {G, "F(x).g(1, 2)", "method_call(function([x], name=F), [1, 2], method=g)"},
      {BQ, "SAFE.divide(a, b)", "function([a, b], name=SAFE.divide)"},
      {G, "(t).*", "dot(paren(t), field=*)"},
      {CH, "f(x).-1", "dot(function([x], name=f), field=-1)"},
      {CH, "f(x).^a", "dot(function([x], name=f), field=^a)"},
      // A quoted name before "(" is a method, as the writer quotes a method name that needs it.
      {G, "F(x).\"g\"(1)", "method_call(function([x], name=F), [1], method=\"g\")"},
      {G, "F(x).", "Parse error at line 1, column 6: Expected field name after dot"},
      {G, "F(x).(1)", "Parse error at line 1, column 7: Expected field name after dot"},
      // Written back as 10.x the field would read as part of the number.
      {G, "SELECT a LIMIT 10 . PERCENT", "Parse error at line 1, column 20: A number has no fields; unexpected dot"},
      {CH, "SELECT 1 . x", "Parse error at line 1, column 11: A number has no fields; unexpected dot"},
  };
  expect_cases(cases);
}

TEST(PostfixOperators, CastOperators) {
  static constexpr ParseCase cases[] = {
      {S2, "x :> INT", "cast(x, to={data_type=int})"},
      {S2, "x !:> INT", "try_cast(x, to={data_type=int})"},
      {S2, "doc::a::$b", "function([function([doc, 'a'], name=JSON_EXTRACT_JSON), 'b'], name=JSON_EXTRACT_STRING)"},
      {S2, "doc::%1", "function([doc, '1'], name=JSON_EXTRACT_DOUBLE)"},
      {S2, "doc::$\"k\"", "Parse error at line 1, column 10: Expected identifier or number after ::$ in JSON path"},
      {CH, "x.:Int64", "j_s_o_n_cast(x, to={data_type=custom, name=Int64})"},
      // A quoted type is read on its own.
      {CH, "x.:\"Array(String)\"", "j_s_o_n_cast(x, to={data_type=array, element_type={data_type=custom, name=String}})"},
      {PG, "name COLLATE \"de_DE\"", "collation(name, collation=de_DE, double_quoted=true)"},
  };
  expect_cases(cases);
  static constexpr ParseCase reshaped[] = {
      {PG, "x::INT::TEXT", "cast(cast(x, double_colon_syntax=true, to={data_type=int}), double_colon_syntax=true, to=data_type(text))"},
      {DUCK, "x ?:: INT", "try_cast(x, double_colon_syntax=true, to={data_type=int})"},
      {VE, "x::!INT", "vertica(x, kind=safe_cast, to={data_type=big_int})"},
      // Outside SingleStore ::$ casts like ::.
      {PG, "x::$INT", "cast(x, double_colon_syntax=true, to={data_type=int})"},
  };
  expect_trees(reshaped);
}

TEST(PostfixOperators, JsonArrows) {
  static constexpr ParseCase cases[] = {
      {PG, "x -> 'a'", "json_extract(x, arrow_syntax=true, path='a')"},
      {PG, "x ->> 'a'", "json_extract_scalar(x, arrow_syntax=true, path='a')"},
      {PG, "x #> '{a,b}'", "json_extract_path(x, paths=['{a,b}'])"},
      {PG, "x #>> '{a}'", "json_extract_scalar(x, hash_arrow_syntax=true, path='{a}')"},
      {PG, "x -> -1", "json_extract(x, arrow_syntax=true, path=neg(1))"},
      {PG, "x -> (k)", "json_extract(x, arrow_syntax=true, path=paren(k))"},
      {PG, "x -> [1, 2,]", "json_extract(x, arrow_syntax=true, path=array_func([1, 2], bracket_notation=true))"},
      {PG, "x -> t.k", "json_extract(x, arrow_syntax=true, path=t.k)"},
      {PG, "x -> 'a' ->> 'b'", "json_extract_scalar(json_extract(x, arrow_syntax=true, path='a'), arrow_syntax=true, path='b')"},
      {PG, "x -> ,", "Parse error at line 1, column 7: Unexpected token in JSON path: Comma"},
      {CH, "x -> 1", "lambda(body=1, parameters=[x])"},
  };
  expect_cases(cases);
}

TEST(PostfixOperators, SuffixesOfAFinishedOperand) {
  static constexpr ParseCase cases[] = {
      {ORA, "a.b(+) = c", "eq(a.b(+), c)"},
      // The mark belongs to columns only; after anything else it is not read.
      {ORA, "(a)(+)", "Parse error at line 1, column 5: Invalid expression / Unexpected token"},
      {VE, "5!", "function([5], name=FACTORIAL)"},
      // Two "!" are the model attribute operator, whose right side then starts at a "!".
      {VE, "5!!", "Parse error at line 1, column 4: Unexpected token: Exclamation"},
      {ORA, "m!attr", "model_attribute(m, attr)"},
      {TD, "d (FORMAT 'YYYY-MM-DD')", "format_phrase(d, format=YYYY-MM-DD)"},
      {TD, "d (FORMAT x)", "Parse error at line 1, column 12: Expected string, got Var"},
      // A cast is finished like any operand.
      {G, "CAST(x AS INT).a", "dot(cast(x, to={data_type=int}), field=a)"},
      // (PostgreSQL subscripts a cast's result only in parentheses, and its writer adds them.)
      {DialectType::DuckDB, "CAST(x AS INT[])[1]", "subscript(cast(x, to={data_type=array, element_type={data_type=int}}), index=1)"},
      {G, "TRY_CAST(x AS INT)[1]", "subscript(try_cast(x, to={data_type=int}), index=1)"},
      {BQ, "SAFE_CAST(x AS STRING)[0]", "subscript(safe_cast(x, to={data_type=string}), index=0)"},
  };
  expect_cases(cases);
}

TEST(ColonJsonPath, PathsIntoSemiStructuredValues) {
  static constexpr ParseCase cases[] = {
      {SF, "SELECT src:a.b FROM t", "select([j_s_o_n_extract(src, 'a.b', variant_extract=TRUE)], from={[table(name=t)]})"},
      {SF, "src:a:b", "j_s_o_n_extract(src, 'a.b', variant_extract=TRUE)"},
      {SF, "src:a[0].c", "j_s_o_n_extract(src, 'a[0].c', variant_extract=TRUE)"},
      {SF, "src:a['x y']", "j_s_o_n_extract(src, 'a[\"x y\"]', variant_extract=TRUE)"},
      {SF, "src:a['x']", "j_s_o_n_extract(src, 'a.x', variant_extract=TRUE)"},
      {DialectType::Databricks, "col:a['x']", "j_s_o_n_extract(col, 'a[\"x\"]', variant_extract=TRUE)"},
      // A key holding the path's own . [ ] stays one key in brackets (plain, x.y named two keys),
      // and the Databricks writer keeps the dot inside the bracket (Snowflake's below).
      {DialectType::Databricks, "col:a.b['c.d'][0].e", "j_s_o_n_extract(col, 'a.b[\"c.d\"][0].e', variant_extract=TRUE)"},
      {DialectType::Databricks, "col:['x . y']", "j_s_o_n_extract(col, '[\"x . y\"]', variant_extract=TRUE)"},
      {SF, "src:\"k\"", "j_s_o_n_extract(src, 'k', variant_extract=TRUE)"},
      {SF, "src:\"a b\"", "j_s_o_n_extract(src, '[\"a b\"]', variant_extract=TRUE)"},
      {G, "src:\"k\"", "j_s_o_n_extract(src, '[\"k\"]', variant_extract=TRUE)"},
      {SF, "src:a[*]", "j_s_o_n_extract(src, 'a[*]', variant_extract=TRUE)"},
      {SF, "src:[0]", "j_s_o_n_extract(src, '[0]', variant_extract=TRUE)"},
      {SF, "src:a::INT", "cast(j_s_o_n_extract(src, 'a', variant_extract=TRUE), double_colon_syntax=true, to={data_type=int})"},
      {SF, "src:a[t.k].b",
       "j_s_o_n_extract(subscript(j_s_o_n_extract(src, 'a', variant_extract=TRUE), index=t.k), 'b', variant_extract=TRUE)"},
      {SF, "$1:a", "j_s_o_n_extract(parameter(index=1, style=Dollar), 'a', variant_extract=TRUE)"},
      // A literal takes no path.
      {SF, "1:2", "Parse error at line 1, column 3: Invalid expression / Unexpected token"},
      {SF, "src:a.", "Parse error at line 1, column 7: Expected identifier after . in JSON path"},
      {SF, "src:a[1", "Parse error at line 1, column 8: Expected RBracket, got end of input ('') near [a[1]"},
  };
  expect_cases(cases);
  static constexpr ParseCase reshaped[] = {
      // Snowflake writes its paths with GET_PATH, read back as that call.
      {SF, "src:a['x.y']", "j_s_o_n_extract(src, 'a[\"x.y\"]', variant_extract=TRUE)"},
      {SF, "src:a['x[0]']", "j_s_o_n_extract(src, 'a[\"x[0]\"]', variant_extract=TRUE)"},
      {SF, "src:\"x.y\"", "j_s_o_n_extract(src, '[\"x.y\"]', variant_extract=TRUE)"},
      // DuckDB has no colon path: name: expr stays its alias form.
      {DUCK, "SELECT x: 1 + 2", "select([alias(add(1, 2), alias=x)])"},
  };
  expect_trees(reshaped);
}

}  // namespace
}  // namespace trelvane::parser::testing
