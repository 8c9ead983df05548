// The SQL/JSON function family: paths, behaviour clauses, key-value pairs, aggregates and
// JSON_TABLE column lists.
#include <gtest/gtest.h>

#include "parse_cases.h"

namespace trelvane::parser::testing {
namespace {

// Runs calls of the SQL/JSON functions through the parser and compares the printed tree, or the
// error message, with an exact string. Each row gives a dialect, the SQL and the expected text,
// and the test bodies only pass their table to expect_cases. Several calls appear under both the
// generic dialect and HANA with different results, so a change to one reading has to be checked
// against the other. Printed attributes come in alphabetical order, not in the order the clauses
// were written. No test uses anything another one leaves behind.
TEST(JsonFunctions, ValueAndQuery) {
  // The column in an error is the one just after the token it names: in JSON_VALUE(doc, '$.a'
  // RETURNING INT DEFAULT ...) the word DEFAULT fills columns 37 to 43, so the message says 44.
  // The generic JSON_VALUE takes RETURNING but no behaviour clause, and a missing path becomes
  // '$'. A call whose arguments do not fit the special form falls back to a plain function node,
  // as TO_JSON(x, y) and JSON_EXTRACT with two paths show.
  static constexpr ParseCase cases[] = {
      {G, "JSON_VALUE(doc)", "json_value(doc, path='$')"},
      {G, "JSON_VALUE(doc, '$.a' RETURNING INT DEFAULT 0 ON EMPTY ERROR ON ERROR)", "Parse error at line 1, column 44: Expected RParen, got Default ('DEFAULT') near ['$.a' RETURNING INT DEFAULT 0 ON EMPTY]"},
      {G, "JSON_VALUE(doc, '$.a' DEFAULT 'x' ON EMPTY)", "Parse error at line 1, column 30: Expected RParen, got Default ('DEFAULT') near [doc, '$.a' DEFAULT 'x' ON EMPTY]"},
      {G, "JSON_EXTRACT(doc, '$.a', '$.b')", "function([doc, '$.a', '$.b'], name=JSON_EXTRACT)"},
      {G, "JSON_QUERY(doc, '$.a' WITH WRAPPER KEEP QUOTES NULL ON ERROR RETURNING VARCHAR)", "json_query(doc, on_error=NULL ON ERROR, path='$.a', quotes_option=KEEP QUOTES, returning={data_type=var_char}, wrapper_option=WITH WRAPPER)"},
      {G, "JSON_QUERY(doc, '$.a' WITH CONDITIONAL ARRAY WRAPPER OMIT QUOTES ON SCALAR STRING)", "json_query(doc, on_scalar_string=true, path='$.a', quotes_option=OMIT QUOTES, wrapper_option=WITH CONDITIONAL ARRAY WRAPPER)"},
      {G, "JSON_QUERY(doc, '$.a' EMPTY ARRAY ON ERROR)", "Parse error at line 1, column 28: Expected RParen, got Var ('EMPTY') near [doc, '$.a' EMPTY ARRAY ON ERROR]"},
      {G, "JSON_QUERY(doc, '$.a' NULL ON EMPTY)", "Parse error at line 1, column 27: Expected RParen, got Null ('NULL') near [doc, '$.a' NULL ON EMPTY)]"},
      {G, "JSON_QUERY(doc, '$.a' DEFAULT 0 ON EMPTY)", "Parse error at line 1, column 30: Expected RParen, got Default ('DEFAULT') near [doc, '$.a' DEFAULT 0 ON EMPTY]"},
      {G, "JSON_QUERY(doc, '$.a' NULL ON ERROR ERROR ON ERROR)", "json_query(doc, on_error=ERROR ON ERROR, path='$.a')"},
      {G, "JSON_QUERY(doc, '$.a' WITH ARRAY x)", "Parse error at line 1, column 27: Expected RParen, got With ('WITH') near [doc, '$.a' WITH ARRAY x)]"},
      {G, "JSON_EXISTS(doc, '$.a' TRUE ON ERROR)", "Parse error at line 1, column 28: Expected RParen, got True ('TRUE') near [doc, '$.a' TRUE ON ERROR)]"},
      {G, "TO_JSON(x)", "to_json(x)"},
      {G, "TO_JSON(x, y)", "function([x, y], name=TO_JSON)"},
      // Exasol names the rows a JSON_EXTRACT of several paths emits.
      {DialectType::Exasol, "JSON_EXTRACT(doc, '$.a', '$.b') EMITS (a INT, b VARCHAR(10))",
       "function_emits(function([doc, '$.a', '$.b'], name=JSON_EXTRACT), emits=schema([column_def(data_type={data_type=int}, name=a), column_def(data_type={data_type=var_char, length=10}, name=b)]))"},
      {DialectType::Exasol, "JSON_EXTRACT(doc, '$.a', '$.b') EMITS", "Parse error at line 1, column 38: Expected a column list after EMITS"},
  };
  // In the generic JSON_QUERY a phrase counts only as a whole. NULL ON EMPTY fails at NULL and
  // WITH ARRAY x fails at WITH, because neither word is consumed when the rest does not match. A
  // repeated ON ERROR clause is accepted and the last one wins, so NULL ON ERROR ERROR ON ERROR
  // leaves only ERROR ON ERROR.
  expect_cases(cases);
}

TEST(JsonFunctions, ObjectsAndArrays) {
  // JSON_OBJECT reads pairs as k : v, as k, v or with KEY, and all of them end up as the same
  // two-element entries. IS separates a pair only after KEY: KEY 'c' IS 3 is read, while 'c' IS 3
  // fails just past IS at column 19. A lone NULL means the same as NULL ON NULL. The star sets a
  // flag instead of adding a pair, and an empty call is valid.
  static constexpr ParseCase cases[] = {
      {G, "JSON_OBJECT('a' : 1, KEY 'b' VALUE 2, KEY 'c' IS 3)", "json_object(pairs=[['a', 1], ['b', 2], ['c', 3]])"},
      {G, "JSON_OBJECT('a', 1, 'b', 2)", "json_object(pairs=[['a', 1], ['b', 2]])"},
      {G, "JSON_OBJECT('c' IS 3)", "Parse error at line 1, column 19: Expected value expression in JSON_OBJECT"},
      {G, "JSON_OBJECT(*)", "json_object(star=true)"},
      {G, "JSON_OBJECT()", "json_object()"},
      {G, "JSON_OBJECT(k : v ABSENT ON NULL WITH UNIQUE KEYS RETURNING JSON FORMAT JSON ENCODING UTF8)", "json_object(encoding=UTF8, format_json=true, null_handling=AbsentOnNull, pairs=[[k, v]], returning_type=data_type(json), with_unique_keys=true)"},
      {G, "JSON_OBJECT(k : v NULL)", "json_object(null_handling=NullOnNull, pairs=[[k, v]])"},
      {G, "JSON_ARRAY(1, 'x' FORMAT JSON NULL ON NULL STRICT)", "j_s_o_n_array([1, j_s_o_n_format('x')], null_handling=var(NULL ON NULL), strict=TRUE)"},
      {G, "JSON_ARRAY()", "j_s_o_n_array()"},
      {G, "JSON_ARRAYAGG(x ORDER y DESC)", "j_s_o_n_array_agg(x, order=order_by([{y, desc=true}]))"},
      {G, "JSON_ARRAYAGG(x ORDER BY y ABSENT ON NULL RETURNING JSON)", "j_s_o_n_array_agg(x, null_handling=var(ABSENT ON NULL), order=order_by([{y}]), return_type=data_type(data_type=json))"},
      {G, "JSON_OBJECTAGG(KEY k VALUE v WITHOUT UNIQUE KEYS)", "j_s_o_n_object_agg([j_s_o_n_key_value(k, v)], unique_keys=FALSE)"},
      {G, "JSON_OBJECTAGG(k : v)", "j_s_o_n_object_agg([j_s_o_n_key_value(k, v)])"},
      {G, "JSON_OBJECTAGG(t.k, v FORMAT JSON NULL ON NULL WITH UNIQUE)", "j_s_o_n_object_agg([j_s_o_n_key_value(t.k, j_s_o_n_format(v))], null_handling=var(NULL ON NULL), unique_keys=TRUE)"},
  };
  // The array and aggregate forms keep null handling as a var holding the clause's words, where
  // JSON_OBJECT holds a value such as AbsentOnNull. For JSON_OBJECTAGG, unique_keys has three
  // states: TRUE, FALSE for WITHOUT UNIQUE KEYS, and absent when nothing was written. KEYS may be
  // left out, and so may BY in the ORDER of JSON_ARRAYAGG.
  expect_cases(cases);
}

TEST(JsonFunctions, TableColumns) {
  // Outside HANA a column carries options and source_dialect only when it has a behaviour clause
  // of its own, and source_dialect then names the dialect that parsed it, generic or mysql here. A
  // clause before COLUMNS belongs to the whole table and is stored as empty_handling. An empty
  // column list gives an empty schema, which differs from JSON_TABLE(doc), where there is no
  // schema. A NESTED entry has no name, only a path and an inner schema.
  static constexpr ParseCase cases[] = {
      {G, "JSON_TABLE(doc)", "j_s_o_n_table(doc)"},
      {G, "JSON_TABLE(doc, '$[*]' ERROR ON EMPTY COLUMNS (a INT PATH '$.a'))", "j_s_o_n_table(doc, empty_handling=var(ERROR ON EMPTY), path='$[*]', schema=j_s_o_n_schema([j_s_o_n_column_def(a, kind=INT, path='$.a')]))"},
      {G, "JSON_TABLE(doc, '$' COLUMNS (id FOR ORDINALITY, a VARCHAR(100) PATH '$.a', NESTED PATH '$.b[*]' COLUMNS (b TEXT)))", "j_s_o_n_table(doc, path='$', schema=j_s_o_n_schema([j_s_o_n_column_def(id, ordinality=TRUE), j_s_o_n_column_def(a, kind=VARCHAR(100), path='$.a'), j_s_o_n_column_def(nested_schema=j_s_o_n_schema([j_s_o_n_column_def(b, kind=TEXT)]), path='$.b[*]')]))"},
      {G, "JSON_TABLE(doc, '$' COLUMNS (a INT EXISTS PATH '$.a'))", "Parse error at line 1, column 42: Expected RParen, got Exists ('EXISTS') near [(a INT EXISTS PATH '$.a')]"},
      {G, "JSON_TABLE(doc, '$' COLUMNS (a INT PATH '$.a' DEFAULT 0 ON EMPTY NULL ON ERROR))", "j_s_o_n_table(doc, path='$', schema=j_s_o_n_schema([j_s_o_n_column_def(a, kind=INT, options={on_empty={kind=DEFAULT, value=0}, on_error={kind=NULL}}, path='$.a', source_dialect=generic)]))"},
      {G, "JSON_TABLE(doc, '$' COLUMNS (a INT PATH '$.a' NULL ON EMPTY NULL ON EMPTY))", "Parse error at line 1, column 75: Duplicate JSON behavior clause"},
      {G, "JSON_TABLE(doc, '$' COLUMNS (a INT PATH '$.a' ERROR ON NOTHING))", "Parse error at line 1, column 63: Expected EMPTY or ERROR after ON"},
      {G, "JSON_TABLE(doc, '$' COLUMNS ())", "j_s_o_n_table(doc, path='$', schema=j_s_o_n_schema())"},
      {MY, "SELECT * FROM JSON_TABLE(doc, '$' COLUMNS (a INT PATH '$.a', NESTED PATH, b INT))", "Parse error at line 1, column 74: Expected a path or COLUMNS after NESTED in JSON_TABLE"},
      {G, "JSON_TABLE(doc, '$' COLUMNS (a INT,))", "j_s_o_n_table(doc, path='$', schema=j_s_o_n_schema([j_s_o_n_column_def(a, kind=INT)]))"},
      {MY, "SELECT * FROM JSON_TABLE(doc, '$[*]' COLUMNS (a INT PATH '$.a')) AS jt", "select([star()], from={[alias(j_s_o_n_table(doc, path='$[*]', schema=j_s_o_n_schema([j_s_o_n_column_def(a, kind=INT, path='$.a')])), alias=jt, alias_explicit_as=true, alias_keyword=AS)]})"},
      {MY, "SELECT * FROM JSON_TABLE(doc, '$[*]' COLUMNS (a INT PATH '$.a' DEFAULT '0' ON EMPTY ERROR ON ERROR)) AS jt", "select([star()], from={[alias(j_s_o_n_table(doc, path='$[*]', schema=j_s_o_n_schema([j_s_o_n_column_def(a, kind=INT, options={on_empty={kind=DEFAULT, value='0'}, on_error={kind=ERROR}}, path='$.a', source_dialect=mysql)])), alias=jt, alias_explicit_as=true, alias_keyword=AS)]})"},
      {ORA, "SELECT * FROM JSON_TABLE(doc, '$[*]' COLUMNS (a NUMBER PATH '$.a', b FORMAT JSON PATH '$.b'))", "select([star()], from={[j_s_o_n_table(doc, path='$[*]', schema=j_s_o_n_schema([j_s_o_n_column_def(a, kind=NUMBER, path='$.a'), j_s_o_n_column_def(b, format_json=true, path='$.b')]))]})"},
  };
  // Unlike the generic JSON_QUERY, a JSON_TABLE column refuses a second clause for the same event.
  // The duplicate is noticed once the clause has been read, so column 75 lies just past the
  // closing parenthesis that follows it, not at the repeated NULL. EXISTS is not read after a
  // column type, but a trailing comma in the list is.
  expect_cases(cases);
}

// HANA reads JSON_VALUE, JSON_QUERY and JSON_TABLE with the full behaviour clauses.
TEST(JsonFunctions, BehaviourClauses) {
  // HANA nodes hold the clauses in one options map and carry source_dialect=hana; JSON_TABLE
  // columns have the map even when it is empty. Once a clause has started, the parser is committed
  // to it: WITH ARRAY x fails at x with Expected WRAPPER (column 35), where the generic reading
  // stops at WITH (column 27). The wrapper value omits the word WRAPPER, so WITH WRAPPER is kept
  // as WITH.
  static constexpr ParseCase cases[] = {
      {HANA, "JSON_VALUE(doc, '$.a' RETURNING INT DEFAULT 0 ON EMPTY ERROR ON ERROR)", "j_s_o_n_value(doc, options={on_empty={kind=DEFAULT, value=0}, on_error={kind=ERROR}}, path='$.a', returning=data_type(data_type=hana, hana_type={name=INT}), source_dialect=hana)"},
      {HANA, "JSON_VALUE(doc, '$.a' DEFAULT 'x' ON EMPTY)", "j_s_o_n_value(doc, options={on_empty={kind=DEFAULT, value='x'}}, path='$.a', source_dialect=hana)"},
      {HANA, "JSON_VALUE(doc, '$.a' EMPTY ARRAY ON ERROR)", "Parse error at line 1, column 28: Expected RParen, got Var ('EMPTY') near [doc, '$.a' EMPTY ARRAY ON ERROR]"},
      {HANA, "JSON_QUERY(doc, '$.a' WITH CONDITIONAL ARRAY WRAPPER EMPTY ARRAY ON ERROR)", "json_query(doc, options={on_error={kind=EMPTY ARRAY}, wrapper=WITH CONDITIONAL ARRAY}, path='$.a', source_dialect=hana)"},
      {HANA, "JSON_QUERY(doc, '$.a' EMPTY OBJECT ON EMPTY)", "json_query(doc, options={on_empty={kind=EMPTY OBJECT}}, path='$.a', source_dialect=hana)"},
      {HANA, "JSON_QUERY(doc, '$.a' EMPTY x ON EMPTY)", "Parse error at line 1, column 30: Expected ARRAY or OBJECT"},
      {HANA, "JSON_QUERY(doc, '$.a' DEFAULT 0 ON EMPTY)", "Parse error at line 1, column 32: JSON_QUERY has no DEFAULT behavior"},
      {HANA, "JSON_QUERY(doc, '$.a' NULL ON ERROR ERROR ON ERROR)", "Parse error at line 1, column 52: Duplicate JSON behavior clause"},
      {HANA, "JSON_QUERY(doc, '$.a' NULL ON x)", "Parse error at line 1, column 32: Expected EMPTY or ERROR after ON"},
      {HANA, "JSON_QUERY(doc, '$.a' WITH ARRAY x)", "Parse error at line 1, column 35: Expected WRAPPER"},
      {HANA, "JSON_QUERY(doc, '$.a' WITH", "Parse error at line 1, column 27: Expected WRAPPER"},
      {HANA, "JSON_TABLE(doc, '$' COLUMNS (id FOR ORDINALITY, a INT PATH '$.a' DEFAULT 0 ON EMPTY, b NVARCHAR(10) FORMAT JSON ENCODING utf8 PATH '$.b' WITH WRAPPER EMPTY ARRAY ON ERROR, NESTED PATH '$.c[*]' COLUMNS (c INT PATH '$.c')))", "j_s_o_n_table(doc, path='$', schema=j_s_o_n_schema([j_s_o_n_column_def(id, options={}, ordinality=TRUE, source_dialect=hana), j_s_o_n_column_def(a, data_type={data_type=hana, hana_type={name=INT}}, options={on_empty={kind=DEFAULT, value=0}}, path='$.a', source_dialect=hana), j_s_o_n_column_def(b, data_type={data_type=hana, hana_type={name=NVARCHAR, parameters=[10]}}, encoding=UTF8, format_json=true, options={on_error={kind=EMPTY ARRAY}, wrapper=WITH}, path='$.b', source_dialect=hana), j_s_o_n_column_def(nested_schema=j_s_o_n_schema([j_s_o_n_column_def(c, data_type={data_type=hana, hana_type={name=INT}}, options={}, path='$.c', source_dialect=hana)]), options={}, path='$.c[*]', source_dialect=hana)]), source_dialect=hana)"},
      {HANA, "JSON_TABLE(doc, '$' COLUMNS (a INT))", "Parse error at line 1, column 36: Expected PATH in JSON_TABLE column"},
      {HANA, "JSON_TABLE(doc, '$' COLUMNS (a INT FORMAT JSON ENCODING latin1 PATH '$.a'))", "Parse error at line 1, column 63: Expected UTF8, UTF16, or UTF32"},
      {HANA, "JSON_TABLE(doc, '$' (a INT PATH '$.a'))", "Parse error at line 1, column 22: Expected COLUMNS in JSON_TABLE"},
  };
  // HANA is stricter about JSON_TABLE than the generic reading: COLUMNS must follow the path, and
  // a typed column needs PATH, so (a INT) fails here although the generic dialect accepts such a
  // column. Types are kept as HANA types with their parameters, and the encoding is matched
  // without regard to case and stored in capitals.
  expect_cases(cases);
}

}  // namespace
}  // namespace trelvane::parser::testing
