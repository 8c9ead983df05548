// CREATE of views, functions, procedures, sequences, types, tasks, databases, schemas,
// domains, synonyms, triggers and indexes; ALTER SEQUENCE; DROP of every object kind and
// UNDROP.
#include <gtest/gtest.h>

#include "ddl_cases.h"

namespace trelvane::parser::testing {
namespace {

// Covers where each view clause may stand and which spellings the tree must tell apart. SQL
// SECURITY is accepted before VIEW or after the name, and security_after_name marks the second
// place; security_sql_style separates the SQL SECURITY wording from a bare SECURITY. A clause may
// be given once: the second COMMENT, and an SQL SECURITY after the name when one already stood
// before VIEW, are refused at the repeated clause. A view without AS is still a view, printed with
// query=NULL.
TEST(CreateView, QueryColumnsAndClauses) {
  // A row holds a dialect tag, a statement and the expected text, which is a printed tree,
  // command(...) for a statement kept as text, or an error message. Named fields print in
  // alphabetical order after the positional ones, and an unset flag is left out. An error column
  // lies one past the end of the token that stopped the reader: in the row with both COMMENT and
  // OPTIONS on a column, OPTIONS fills columns 30 to 36 and the message says 37. Moving any
  // earlier character of the SQL therefore changes the expected number.
  static constexpr ParseCase cases[] = {
      {G, "CREATE VIEW v AS SELECT 1",
       "create_view(name={name=v}, query=select([1]))"},
      {G, "CREATE VIEW v AS (SELECT 1)",
       "create_view(name={name=v}, query=select([1]), query_parenthesized=true)"},
      {G, "CREATE VIEW v AS WITH c AS (SELECT 1) SELECT * FROM c",
       "create_view(name={name=v}, query=select([star()], from={[table(name=c)]}, with={ctes=[{select([1]), alias=c, alias_first=true}]}))"},
      {G, "CREATE VIEW v",
       "create_view(name={name=v}, query=NULL)"},
      {G, "CREATE MATERIALIZED VIEW v AS SELECT 1",
       "create_view(materialized=true, name={name=v}, query=select([1]))"},
      {SF, "CREATE OR REPLACE SECURE VIEW v AS SELECT 1",
       "create_view(name={name=v}, or_replace=true, query=select([1]), secure=true)"},
      // Snowflake's own order puts SECURE first.
      {SF, "CREATE OR REPLACE SECURE MATERIALIZED VIEW v AS SELECT 1",
       "create_view(materialized=true, name={name=v}, or_replace=true, query=select([1]), secure=true)"},
      {SF, "CREATE SECURE TEMPORARY VIEW v AS SELECT 1",
       "create_view(name={name=v}, query=select([1]), secure=true, temporary=true)"},
      {BQ, "CREATE VIEW v (a COMMENT 'x', b OPTIONS (description = 'y')) AS SELECT 1, 2",
       "create_view(columns=[{comment=x, name=a}, {name=b, options=[eq(description, 'y')]}], name={name=v}, query=select([1, 2]))"},
      {CH, "CREATE MATERIALIZED VIEW mv TO t (a Int32 NOT NULL) AS SELECT 1",
       "create_view(materialized=true, name={name=mv}, query=select([1]), schema={[raw(sql=a Int32 NOT NULL)]}, to_table={name=t})"},
      {CH, "CREATE MATERIALIZED VIEW mv TO t (a Int32) AS SELECT 1",
       "create_view(materialized=true, name={name=mv}, query=select([1]), schema={[column_def(data_type={data_type=custom, name=Int32}, name=a)]}, to_table={name=t})"},
      {PG, "CREATE MATERIALIZED VIEW mv (a, b) AS SELECT 1, 2",
       "create_view(materialized=true, name={name=mv}, query=select([1, 2]), schema={[column_def(data_type=data_type(unknown), name=a), column_def(data_type=data_type(unknown), name=b)]})"},
      {MY, "CREATE VIEW v SQL SECURITY DEFINER AS SELECT 1",
       "create_view(name={name=v}, query=select([1]), security=Definer, security_after_name=true, security_sql_style=true)"},
      // OR REPLACE is written back before ALGORITHM, where MySQL reads it.
      {MY, "CREATE OR REPLACE ALGORITHM=MERGE DEFINER='u'@'h' SQL SECURITY INVOKER VIEW v AS SELECT 1",
       "create_view(algorithm=MERGE, definer='u'@'h', name={name=v}, or_replace=true, query=select([1]), security=Invoker, security_sql_style=true)"},
      {MY, "CREATE SQL SECURITY INVOKER VIEW v AS SELECT 1",
       "create_view(name={name=v}, query=select([1]), security=Invoker, security_sql_style=true)"},
      {BQ, "CREATE VIEW v SECURITY INVOKER AS SELECT 1",
       "create_view(name={name=v}, query=select([1]), security=Invoker)"},
      {SF, "CREATE VIEW v COMMENT = 'x' AS SELECT 1",
       "create_view(comment=x, name={name=v}, query=select([1]))"},
      {SF, "CREATE VIEW v TAG (a = 'x', b) AS SELECT 1",
       "create_view(name={name=v}, query=select([1]), tags=[[a, x], [b, ]])"},
      {SF, "CREATE VIEW v WITH ROW ACCESS POLICY p ON (a, b) TAG (t = 'v') AS SELECT 1",
       "create_view(name={name=v}, query=select([1]), row_access_policy=ROW ACCESS POLICY p ON (a, b), tags=[[t, v]])"},
      {ORA, "CREATE MATERIALIZED VIEW mv BUILD deferred AS SELECT 1",
       "create_view(build=DEFERRED, materialized=true, name={name=mv}, query=select([1]))"},
      {ORA, "CREATE MATERIALIZED VIEW mv BUILD my_mode AS SELECT 1",
       "create_view(build=MY_MODE, materialized=true, name={name=mv}, query=select([1]))"},
      {SR, "CREATE MATERIALIZED VIEW mv AUTO REFRESH YES AS SELECT 1",
       "create_view(auto_refresh=true, materialized=true, name={name=mv}, query=select([1]))"},
      // A ClickHouse refresh schedule has no place in the tree: the statement is kept whole.
      {CH, "CREATE MATERIALIZED VIEW mv REFRESH EVERY 1 HOUR APPEND TO t AS SELECT 1",
       "command(CREATE MATERIALIZED VIEW mv REFRESH EVERY 1 HOUR APPEND TO t AS SELECT 1)"},
      {CH, "CREATE VIEW v UUID 'abc' AS SELECT 1",
       "command(CREATE VIEW v UUID 'abc' AS SELECT 1)"},
      {TD, "CREATE VIEW v AS LOCKING ROW FOR ACCESS SELECT 1",
       "create_view(locking_access=ACCESS, locking_mode=ROW, name={name=v}, query=select([1]))"},
      {BQ, "CREATE VIEW v (b COMMENT 'y' OPTIONS (description = 'y')) AS SELECT 1",
       "Parse error at line 1, column 37: Expected RParen, got Var ('OPTIONS') near [b COMMENT 'y' OPTIONS (description =]"},
      {SF, "CREATE VIEW v COMMENT 'x' COMMENT 'y' AS SELECT 1",
       "Parse error at line 1, column 34: Invalid expression / Unexpected token"},
      {MY, "CREATE SQL SECURITY INVOKER VIEW v SQL SECURITY DEFINER AS SELECT 1",
       "Parse error at line 1, column 39: Invalid expression / Unexpected token"},
  };
  // The printed trees are compared as text, so a new or renamed field in a record shows up here in
  // each row that sets it. A form that the writer gives back in a different shape belongs in a
  // table passed to expect_trees, as TreesOfFormsTheWriterChanges does.
  expect_cases(cases);
}

// The columns of a schema list (a materialized view's, XMLTABLE's) keep what they hold when
// written back; a word such a column has no place for keeps the statement as written.
TEST(SchemaLists, ColumnsKeepTheirClauses) {
  // A DEFAULT is stored twice, as an entry of constraints and in the default field, so code that
  // edits one must keep the other in step. In the XMLTABLE row the default stops after 0, which
  // leaves NOT NULL as an entry of its own; if the expression reader took both, the column would
  // lose its constraint. CODEC and MATERIALIZED have fields of their own, while COMMENT and
  // REFERENCES turn the whole statement into a command in these lists.
  static constexpr ParseCase cases[] = {
      {CH, "CREATE MATERIALIZED VIEW mv (a UInt8 DEFAULT 1, b String CODEC(LZ4), c UInt8 EPHEMERAL, d UInt8 MATERIALIZED a + 1) ENGINE = Memory AS SELECT 1",
       "create_view(materialized=true, name={name=mv}, query=select([1]), schema={[column_def(constraints=[{Default=1}], data_type=data_type(uint8), default=1, name=a), column_def(codec=LZ4, data_type={data_type=custom, name=String}, name=b), column_def(data_type=data_type(uint8), name=c), column_def(data_type=data_type(uint8), materialized_expr=add(a, 1), name=d)]}, table_properties=[engine_property(Memory)])"},
      {CH, "CREATE MATERIALIZED VIEW mv (a UInt8 COMMENT 'x') ENGINE = Memory AS SELECT 1",
       "command(CREATE MATERIALIZED VIEW mv (a UInt8 COMMENT 'x') ENGINE = Memory AS SELECT 1)"},
      {PG, "CREATE MATERIALIZED VIEW mv (a INT REFERENCES t (id)) AS SELECT 1",
       "command(CREATE MATERIALIZED VIEW mv (a INT REFERENCES t (id)) AS SELECT 1)"},
      // DEFAULT 0 NOT NULL is a default and a NOT NULL, not a test of the value.
      {PG, "SELECT * FROM XMLTABLE('/x' PASSING y COLUMNS a INT PATH 'a' DEFAULT 0 NOT NULL) AS t",
       "select([star()], from={[alias(x_m_l_table('/x', columns=[column_def(constraint_order=[Path, NotNull], constraints=[{Path='a'}, {Default=0}, NotNull], data_type={data_type=int}, default=0, name=a)], passing=tuple([y])), alias=t, alias_explicit_as=true, alias_keyword=AS)]})"},
  };
  expect_cases(cases);
}

// A schema name is a flat list of parts, so a.b gives [a, b], unlike the name records of views and
// sequences. AT and BEFORE clauses are stored as raw text with the doubled quote of 'it''s'
// intact, and they are accepted with or without CLONE. The clause order matters: DEFAULT COLLATE
// may follow the WITH list, but a WITH after DEFAULT COLLATE is left over and refused at column
// 42.
TEST(CreateSchema, NamesCloneTimeTravelAndProperties) {
  // WITH needs a parenthesised list with at least one entry: () fails at the closing parenthesis,
  // where a key was expected. A key may be quoted or bare, and its value is a full expression, so
  // k2 = x + 1 yields add(x, 1). IF NOT without EXISTS is not taken as the guard, and IF is then
  // refused as a name; a keyword such as TABLE is refused as a name too, both after SCHEMA and
  // after AUTHORIZATION.
  static constexpr ParseCase cases[] = {
      {G, "CREATE SCHEMA IF NOT EXISTS a.b",
       "create_schema(if_not_exists=true, name=[a, b])"},
      {G, "CREATE SCHEMA IF NOT s",
       "Parse error at line 1, column 17: Expected identifier, got If"},
      {G, "CREATE SCHEMA table",
       "Parse error at line 1, column 20: Expected identifier, got Table"},
      {SF, "CREATE SCHEMA s AT (TIMESTAMP => x)",
       "create_schema(at_clause=raw(sql=AT (TIMESTAMP => x)), name=[s])"},
      {SF, "CREATE SCHEMA s CLONE t BEFORE (STATEMENT => 'it''s')",
       "create_schema(at_clause=raw(sql=BEFORE (STATEMENT => 'it''s')), clone_from=[t], name=[s])"},
      {SF, "CREATE SCHEMA s CLONE t AT (OFFSET => -60",
       "create_schema(at_clause=raw(sql=AT (OFFSET => -60)), clone_from=[t], name=[s])"},
      {G, "CREATE SCHEMA s WITH ('k' = 1, k2 = x + 1)",
       "create_schema(name=[s], properties=[property('k', value=1), property(k2, value=add(x, 1))])"},
      {G, "CREATE SCHEMA s WITH ()",
       "Parse error at line 1, column 24: Expected identifier, got RParen"},
      {G, "CREATE SCHEMA s WITH a = 1",
       "Parse error at line 1, column 23: Expected LParen, got Var ('a') near [SCHEMA s WITH a = 1]"},
      {G, "CREATE SCHEMA s WITH (a = 1) DEFAULT COLLATE 'de_DE'",
       "create_schema(name=[s], properties=[property(a, value=1), collate_property('de_DE', default=TRUE)])"},
      {G, "CREATE SCHEMA s DEFAULT COLLATE 'de' WITH (a = 1)",
       "Parse error at line 1, column 42: Invalid expression / Unexpected token"},
      {G, "CREATE SCHEMA s AUTHORIZATION TABLE",
       "Parse error at line 1, column 36: Expected identifier, got Table"},
  };
  expect_cases(cases);
}

// Here the tag statement is kept as raw(...) rather than command(...), so code that looks for
// statements held as text must handle both shapes. A two-part synonym target splits into schema
// and name: db.t gives schema=db and name=t. The domain rows cover the refusals; the accepted
// domains are in FormsWrittenBack, where they appear as create_type records.
TEST(CreateObjects, TagsSynonymsSchemasAndDomains) {
  // CREATE DOMAIN IF EXISTS d shows how a failed guard is read: the words do not form IF NOT
  // EXISTS, so IF becomes the domain's name and EXISTS is met where AS must stand, ending at
  // column 23 and reported as 24. A schema refuses IF at the same point, so the two messages
  // differ. NOT is taken only together with NULL, which is why NOT 5 is reported at NOT and not at
  // 5. After CONSTRAINT and a name only CHECK is accepted.
  static constexpr ParseCase cases[] = {
      {SF, "CREATE OR REPLACE TAG cost_center COMMENT = 'x'",
       "raw(sql=CREATE OR REPLACE TAG cost_center COMMENT = 'x')"},
      {TSQL, "CREATE SYNONYM s FOR db.t",
       "create_synonym(name={name=s}, target={name=t, schema=db})"},
      {PG, "CREATE SCHEMA IF NOT EXISTS s AUTHORIZATION bob",
       "create_schema(authorization=bob, if_not_exists=true, name=[s])"},
      {SF, "CREATE SCHEMA s CLONE t AT (TIMESTAMP => '2020-01-01')",
       "create_schema(at_clause=raw(sql=AT (TIMESTAMP => '2020-01-01')), clone_from=[t], name=[s])"},
      {PG, "CREATE DOMAIN IF EXISTS d AS TEXT",
       "Parse error at line 1, column 24: Expected As, got Exists ('EXISTS') near [CREATE DOMAIN IF EXISTS d AS TEXT]"},
      {PG, "CREATE DOMAIN d INT",
       "Parse error at line 1, column 20: Expected As, got Var ('INT') near [CREATE DOMAIN d INT]"},
      {PG, "CREATE DOMAIN d AS INT NOT 5",
       "Parse error at line 1, column 27: Invalid expression / Unexpected token"},
      {PG, "CREATE DOMAIN d AS INT CONSTRAINT c NOT NULL",
       "Parse error at line 1, column 40: Expected Check, got Not ('NOT') near [INT CONSTRAINT c NOT NULL]"},
  };
  expect_cases(cases);
}

// property_order keeps the order in which clauses were written, so AS before LANGUAGE and LANGUAGE
// before AS give different lists. LANGUAGE ahead of RETURNS is marked by language_first instead
// and gets no entry. Repeated clauses share one entry: three SET clauses give one Set with three
// set_options, and a second LANGUAGE replaces the first value while the list holds Language once.
// EXTERNAL bodies add no entry. has_parens separates f from f(), which otherwise print alike.
TEST(CreateFunction, SignatureReturnsAndClauses) {
  // A simple result type in the PG and TSQL rows is kept by name as spelled, int or INT, whereas
  // VARCHAR(10) and INT[] become structured types. TABLE results are held as text in
  // returns_table_body. A block body is the text between the outer BEGIN and its matching END, so
  // nested openers must be counted: BEGIN BEGIN x END END yields BEGIN x END. CASE also opens a
  // level. BEGIN TRAN does not; if it did, the one END in that row would close it and remain
  // inside the body.
  static constexpr ParseCase cases[] = {
      {PG, "CREATE OR REPLACE FUNCTION s.f(a INT, b VARCHAR(10) DEFAULT 'x') RETURNS INT AS $$ SELECT 1 $$ LANGUAGE sql",
       "create_function(body={DollarQuoted={content= SELECT 1 }}, has_parens=true, language=sql, name={name=f, schema=s}, or_replace=true, parameters=[{data_type={data_type=int}, name=a}, {data_type={data_type=var_char, length=10}, default='x', name=b}], property_order=[As, Language], return_type={data_type=custom, name=INT})"},
      {PG, "CREATE FUNCTION f RETURNS int AS 'x'",
       "create_function(body={StringLiteral=x}, name={name=f}, property_order=[As], return_type={data_type=custom, name=int})"},
      {PG, "CREATE FUNCTION f() RETURNS VARCHAR(10) AS 'x'",
       "create_function(body={StringLiteral=x}, has_parens=true, name={name=f}, property_order=[As], return_type={data_type=var_char, length=10})"},
      {PG, "CREATE FUNCTION f() RETURNS INT[] AS 'x'",
       "create_function(body={StringLiteral=x}, has_parens=true, name={name=f}, property_order=[As], return_type={data_type=array, element_type={data_type=int}})"},
      {PG, "CREATE FUNCTION f() LANGUAGE SQL RETURNS INT AS 'x'",
       "create_function(body={StringLiteral=x}, has_parens=true, language=SQL, language_first=true, name={name=f}, property_order=[As], return_type={data_type=custom, name=INT})"},
      {PG, "CREATE FUNCTION f() RETURNS INT LANGUAGE SQL AS 'x'",
       "create_function(body={StringLiteral=x}, has_parens=true, language=SQL, name={name=f}, property_order=[Language, As], return_type={data_type=custom, name=INT})"},
      {PG, "CREATE FUNCTION f() RETURNS TABLE (a INT, b VARCHAR(10)) AS 'x'",
       "create_function(body={StringLiteral=x}, has_parens=true, name={name=f}, property_order=[As], returns_table_body=TABLE (a INT, b VARCHAR(10)))"},
      {BQ, "CREATE TABLE FUNCTION f() RETURNS TABLE <a INT64> AS SELECT 1",
       "create_function(body={Expression=select([1])}, has_parens=true, is_table_function=true, name={name=f}, property_order=[As], returns_table_body=TABLE <a INT64>)"},
      {TSQL, "CREATE FUNCTION f() RETURNS @t TABLE (id INT, name NVARCHAR(50)) AS BEGIN RETURN END",
       "create_function(body={Block=RETURN}, has_parens=true, name={name=f}, property_order=[As], return_type={data_type=custom, name=TABLE}, returns_table_body=@t TABLE (id INT, name NVARCHAR(50)))"},
      // The variable of a scalar result has no place in the record: the statement is kept whole.
      {TSQL, "CREATE FUNCTION f() RETURNS @v INT AS BEGIN RETURN 1 END",
       "command(CREATE FUNCTION f() RETURNS @v INT AS BEGIN RETURN 1 END)"},
      {PG, "CREATE FUNCTION f() RETURNS INT EXTERNAL NAME 'lib.fn'",
       "create_function(body={External=lib.fn}, has_parens=true, name={name=f}, return_type={data_type=custom, name=INT})"},
      {PG, "CREATE FUNCTION f() RETURNS INT EXTERNAL lib_fn",
       "create_function(body={External=lib_fn}, has_parens=true, name={name=f}, return_type={data_type=custom, name=INT})"},
      {PG, "CREATE FUNCTION f() RETURNS INT SET search_path = public SET x TO 'a' SET y FROM CURRENT AS 'x'",
       "create_function(body={StringLiteral=x}, has_parens=true, name={name=f}, property_order=[Set, As], return_type={data_type=custom, name=INT}, set_options=[{name=search_path, value={Value={value=public}}}, {name=x, value={Value={use_to=true, value='a'}}}, {name=y, value=FromCurrent}])"},
      {TSQL, "CREATE FUNCTION f() RETURNS INT AS BEGIN BEGIN x END END",
       "create_function(body={Block=BEGIN x END}, has_parens=true, name={name=f}, property_order=[As], return_type={data_type=custom, name=INT})"},
      {TSQL, "CREATE FUNCTION f() RETURNS INT AS BEGIN x",
       "create_function(body={Block=x}, has_parens=true, name={name=f}, property_order=[As], return_type={data_type=custom, name=INT})"},
      // The body keeps its text as written: quotes, comments, CASE ... END, TRY and CATCH blocks,
      // and a T-SQL IF after an END (T-SQL has no END IF).
      {TSQL, "CREATE FUNCTION f() RETURNS INT AS BEGIN RETURN CASE WHEN 1=1 THEN 'a b' END; /* c */ END",
       "create_function(body={Block=RETURN CASE WHEN 1=1 THEN 'a b' END; /* c */}, has_parens=true, name={name=f}, property_order=[As], return_type={data_type=custom, name=INT})"},
      {TSQL, "CREATE FUNCTION f() RETURNS INT AS BEGIN BEGIN TRY RETURN 1; END TRY BEGIN CATCH RETURN 0; END CATCH RETURN 3 END",
       "create_function(body={Block=BEGIN TRY RETURN 1; END TRY BEGIN CATCH RETURN 0; END CATCH RETURN 3}, has_parens=true, name={name=f}, property_order=[As], return_type={data_type=custom, name=INT})"},
      {TSQL, "CREATE FUNCTION f() RETURNS INT AS BEGIN IF 1=1 BEGIN RETURN 1 END IF 2=2 RETURN 2 RETURN [x y] END",
       "create_function(body={Block=IF 1=1 BEGIN RETURN 1 END IF 2=2 RETURN 2 RETURN [x y]}, has_parens=true, name={name=f}, property_order=[As], return_type={data_type=custom, name=INT})"},
      {TSQL, "CREATE FUNCTION f() RETURNS INT AS BEGIN BEGIN TRAN; RETURN 1 END",
       "create_function(body={Block=BEGIN TRAN; RETURN 1}, has_parens=true, name={name=f}, property_order=[As], return_type={data_type=custom, name=INT})"},
      {PG, "CREATE FUNCTION f() RETURNS INT LANGUAGE a LANGUAGE b AS 'x'",
       "create_function(body={StringLiteral=x}, has_parens=true, language=b, name={name=f}, property_order=[Language, As], return_type={data_type=custom, name=INT})"},
      {SF, "CREATE FUNCTION f() RETURNS INT LANGUAGE PYTHON PACKAGES = ('numpy', 'pandas') AS 'x'",
       "create_function(body={StringLiteral=x}, has_parens=true, language=PYTHON, name={name=f}, packages=[numpy, pandas], property_order=[Language, Packages, As], return_type={data_type=custom, name=INT})"},
      {BQ, "CREATE TEMPORARY FUNCTION f(x INT64) AS (x + 1)",
       "create_function(body={Expression=paren(add(x, 1))}, has_parens=true, name={name=f}, parameters=[{data_type={data_type=custom, name=INT64}, name=x}], property_order=[As], temporary=true)"},
      {BQ, "CREATE TABLE FUNCTION f() RETURNS TABLE <a INT64 AS SELECT 1",
       "Parse error at line 1, column 52: Expected > after TABLE column definitions"},
      {PG, "CREATE FUNCTION f() RETURNS INT SET z FROM NOW AS 'x'",
       "Parse error at line 1, column 47: Expected CURRENT after FROM in SET option"},
      {PG, "CREATE FUNCTION f() RETURNS INT SET z 1 AS 'x'",
       "Parse error at line 1, column 40: Expected = or TO after SET key"},
  };
  // The three refused rows pin where each inner reader stops. With the closing > absent, the
  // column list ends at AS, reported at column 52. SET accepts = or TO before a value, or FROM
  // followed by CURRENT, and nothing else: FROM NOW is refused at NOW, and z 1 at the 1.
  expect_cases(cases);
}

// A parameter can be a name with a type, a type alone, or a mode followed by either, and the
// reader must look ahead to tell them apart. OUT INT is a mode and an unnamed type, while input
// INT is a name and a type because the whole word must match a mode. mode_text keeps the spelling,
// so in out is InOut with the text IN out. DATE alone is refused because that token is not an
// identifier, but after IN it is read as a type.
TEST(CreateProcedure, ParametersAndBodies) {
  // The body's shape depends on the dialect. In the TSQL row, BEGIN after AS is parsed into a list
  // of statement trees. In the MY rows the body starts without AS and is kept as a RawBlock that
  // includes its own BEGIN and END, unlike the Block of a function, which leaves them out. END IF
  // must not be taken for the end of the block: in BEGIN IF x THEN SELECT 1; END IF; END only the
  // last END closes BEGIN. The PG row refuses a BEGIN that has no AS before it.
  static constexpr ParseCase cases[] = {
      {PG, "CREATE PROCEDURE p(IN a INT, OUT b INT, INOUT c INT, VARIADIC d INT[]) AS 'x'",
       "create_procedure(body={StringLiteral=x}, name={name=p}, parameters=[{data_type={data_type=int}, mode=In, mode_text=IN, name=a}, {data_type={data_type=int}, mode=Out, mode_text=OUT, name=b}, {data_type={data_type=int}, mode=InOut, mode_text=INOUT, name=c}, {data_type={data_type=array, element_type={data_type=int}}, mode=Variadic, mode_text=VARIADIC, name=d}])"},
      {PG, "CREATE PROCEDURE p(in out a INT) AS 'x'",
       "create_procedure(body={StringLiteral=x}, name={name=p}, parameters=[{data_type={data_type=int}, mode=InOut, mode_text=IN out, name=a}])"},
      {PG, "CREATE PROCEDURE p(INT, VARCHAR) AS 'x'",
       "create_procedure(body={StringLiteral=x}, name={name=p}, parameters=[{data_type={data_type=custom, name=INT}}, {data_type={data_type=custom, name=VARCHAR}}])"},
      {PG, "CREATE PROCEDURE p(OUT INT) AS 'x'",
       "create_procedure(body={StringLiteral=x}, name={name=p}, parameters=[{data_type={data_type=int}, mode=Out, mode_text=OUT}])"},
      {PG, "CREATE PROCEDURE p(x INT = 5, y INT DEFAULT 5) AS 'x'",
       "create_procedure(body={StringLiteral=x}, name={name=p}, parameters=[{data_type={data_type=int}, default=5, name=x}, {data_type={data_type=int}, default=5, name=y}])"},
      {PG, "CREATE PROCEDURE p(input INT) AS 'x'",
       "create_procedure(body={StringLiteral=x}, name={name=p}, parameters=[{data_type={data_type=int}, name=input}])"},
      {PG, "CREATE PROCEDURE p(IN DATE) AS 'x'",
       "create_procedure(body={StringLiteral=x}, name={name=p}, parameters=[{data_type=data_type(date), mode=In, mode_text=IN}])"},
      {PG, "CREATE PROCEDURE p() AS 'x'",
       "create_procedure(body={StringLiteral=x}, name={name=p})"},
      {TSQL, "CREATE PROC p AS SELECT 1",
       "create_procedure(body={Expression=select([1])}, name={name=p}, use_proc_keyword=true)"},
      {TSQL, "CREATE PROCEDURE p @a INTEGER = 1, @b VARCHAR(10) AS BEGIN SELECT 1; SELECT 2; END",
       "create_procedure(body={Statements=[select([1]), select([2])]}, name={name=p}, parameters=[{data_type={data_type=int, integer_spelling=true}, default=1, name=@a}, {data_type={data_type=var_char, length=10}, name=@b}])"},
      {TSQL, "CREATE PROCEDURE p EXECUTE AS owner AS SELECT 1",
       "create_procedure(body={Expression=select([1])}, execute_as=OWNER, name={name=p})"},
      {TSQL, "CREATE PROCEDURE p WITH RECOMPILE, EXECUTE AS 'dbo' AS SELECT 1",
       "create_procedure(body={Expression=select([1])}, name={name=p}, with_options=[RECOMPILE, EXECUTE AS 'dbo'])"},
      {SF, "CREATE PROCEDURE p() RETURNS VARCHAR NOT NULL LANGUAGE SQL AS 'x'",
       "create_procedure(body={StringLiteral=x}, language=SQL, name={name=p}, return_type={data_type=var_char})"},
      {MY, "CREATE PROCEDURE p() BEGIN IF x THEN SELECT 1; END IF; END",
       "create_procedure(body={RawBlock=BEGIN IF x THEN SELECT 1; END IF; END}, name={name=p})"},
      // A CASE inside a block closes with its own END; END CASE, END WHILE and END LOOP close
      // their statements.
      {MY, "CREATE PROCEDURE p() BEGIN SET @x = CASE WHEN 1 THEN 'a b' END; CASE @x WHEN 1 THEN SELECT 1; END CASE; "
           "WHILE 1 DO SELECT 1; END WHILE; END",
       "create_procedure(body={RawBlock=BEGIN SET @x = CASE WHEN 1 THEN 'a b' END; CASE @x WHEN 1 THEN SELECT 1; END CASE; "
       "WHILE 1 DO SELECT 1; END WHILE; END}, name={name=p})"},
      {PG, "CREATE PROCEDURE p(DATE) AS 'x'",
       "Parse error at line 1, column 24: Expected identifier, got Date"},
      {TSQL, "CREATE PROCEDURE p EXECUTE AS 'dbo' AS SELECT 1",
       "Parse error at line 1, column 36: Invalid expression / Unexpected token"},
      {PG, "CREATE PROCEDURE p() BEGIN IF x THEN SELECT 1; END IF; END",
       "Parse error at line 1, column 27: Invalid expression / Unexpected token"},
  };
  // Two forms of EXECUTE AS meet in this table. As a clause of its own it takes a word, which is
  // stored in upper case, so owner becomes OWNER; a string there is refused at column 36. Inside a
  // WITH list the whole option is stored as text, and there the string 'dbo' is accepted with its
  // quotes kept.
  expect_cases(cases);
}

// property_order records the spelling as well as the position: NO CACHE gives NoCache, while
// NOCACHE gives NoCacheWord, so each can be written back as it came. A NO MINVALUE is stored as
// minvalue=None under a Minvalue entry, but NOMINVALUE has an entry of its own. The AS type is
// kept in as_type without an entry. In the ALTER rows the printed trees carry no property_order.
TEST(Sequences, CreateAndAlterOptions) {
  // The options do not share one syntax. INCREMENT = 5 and START = 1 are accepted, but MINVALUE
  // must be followed directly by its number. A comma between options is taken in CREATE and
  // refused in ALTER, at column 27. The last row tests the integer range: the digits are read
  // without their sign, and 9223372036854775808 is one more than the largest std::int64_t, so the
  // value is refused before the minus could bring it into range.
  static constexpr ParseCase cases[] = {
      {PG, "CREATE SEQUENCE s",
       "create_sequence(name={name=s})"},
      {PG, "CREATE SEQUENCE s START WITH 10 INCREMENT BY -2",
       "create_sequence(increment=-2, name={name=s}, property_order=[Start, Increment], start=10)"},
      {PG, "CREATE SEQUENCE s INCREMENT = 5 START = 1",
       "create_sequence(increment=5, name={name=s}, property_order=[Increment, Start], start=1)"},
      {ORA, "CREATE SEQUENCE s NOCACHE NOCYCLE NOORDER",
       "create_sequence(name={name=s}, property_order=[NoCacheWord, NoCycleWord, NoOrder])"},
      {PG, "CREATE SEQUENCE s NO CACHE NO CYCLE",
       "create_sequence(name={name=s}, property_order=[NoCache, NoCycle])"},
      {PG, "CREATE SEQUENCE s NO MINVALUE NOMINVALUE",
       "create_sequence(minvalue=None, name={name=s}, property_order=[Minvalue, NoMinvalueWord])"},
      {PG, "CREATE SEQUENCE s CACHE 20, CYCLE",
       "create_sequence(cache=20, cycle=true, name={name=s}, property_order=[Cache, Cycle])"},
      {ORA, "CREATE SEQUENCE s SCALE",
       "create_sequence(name={name=s}, property_order=[Scale])"},
      {ORA, "CREATE SEQUENCE s SCALE EXTEND",
       "create_sequence(name={name=s}, property_order=[Scale], scale_modifier=EXTEND)"},
      {PG, "CREATE TEMPORARY SEQUENCE IF NOT EXISTS s AS BIGINT MAXVALUE 100",
       "create_sequence(as_type={data_type=big_int}, if_not_exists=true, maxvalue={Value=100}, name={name=s}, property_order=[Maxvalue], temporary=true)"},
      {PG, "ALTER SEQUENCE s RESTART WITH 5",
       "alter_sequence(name={name=s}, restart=5)"},
      {PG, "ALTER SEQUENCE s RESTART -5",
       "alter_sequence(name={name=s}, restart=-5)"},
      {PG, "ALTER SEQUENCE s RESTART CACHE 10",
       "alter_sequence(cache=10, name={name=s})"},
      {PG, "CREATE SEQUENCE s MINVALUE = 5",
       "Parse error at line 1, column 29: Expected Number, got Eq ('=') near [SEQUENCE s MINVALUE = 5]"},
      {PG, "ALTER SEQUENCE s CACHE 20, CYCLE",
       "Parse error at line 1, column 27: Invalid expression / Unexpected token"},
      {PG, "CREATE SEQUENCE s NO FOO",
       "Parse error at line 1, column 25: Invalid expression / Unexpected token"},
      {PG, "CREATE SEQUENCE s START WITH -9223372036854775808",
       "Parse error at line 1, column 50: Invalid integer: 9223372036854775808"},
  };
  // RESTART CACHE 10 prints exactly as a statement without RESTART would, because the record's
  // present-but-empty state has no printed form. The test ThreeStateFieldsKeepTheirMiddleState
  // checks that state on the record itself, as it does for SCALE without a modifier.
  expect_cases(cases);
}

// A type's definition holds one alternative: Base for a bare CREATE TYPE, or Enum, Composite or
// Range after AS. A range's subtype is stored alike whether written SUBTYPE = float8 or just
// float8. A collation on a composite attribute stays inside the type's name, so TEXT COLLATE c is
// one string. Database options form a list in written order, and a quoted owner loses its quotes.
// A task's options are stored as one piece of text that runs up to AS, so a task without AS is
// refused at the end of the input.
TEST(CreateObjects, TypesTasksDatabasesAndTriggers) {
  // An UPDATE event prints as {Update=[a, b]} with a column list and as {} without one, so {} in
  // events is an event, not an empty list. A trigger's Block leaves out BEGIN and END but keeps
  // the last semicolon, as in SELECT 1; for the LITE row. when_paren tells WHEN (x > 1) from WHEN
  // x > 1, whose conditions are the same tree.
  static constexpr ParseCase cases[] = {
      {PG, "CREATE TYPE t",
       "create_type(definition={Base={}}, name={name=t})"},
      {PG, "CREATE TYPE t AS ENUM ('a', 'b')",
       "create_type(definition={Enum=[a, b]}, name={name=t})"},
      {PG, "CREATE TYPE t AS (a INT, b TEXT COLLATE c)",
       "create_type(definition={Composite=[{data_type={data_type=int}, name=a}, {data_type={data_type=custom, name=TEXT COLLATE c}, name=b}]}, name={name=t})"},
      {PG, "CREATE TYPE t AS RANGE (SUBTYPE = float8, SUBTYPE_DIFF = float8mi)",
       "create_type(definition={Range={subtype={data_type=custom, name=float8}, subtype_diff=float8mi}}, name={name=t})"},
      {PG, "CREATE TYPE t AS RANGE (float8)",
       "create_type(definition={Range={subtype={data_type=custom, name=float8}}}, name={name=t})"},
      {PG, "CREATE DATABASE d OWNER = bob ENCODING 'UTF8' CHARACTER SET = 'utf8' LOCATION '/x'",
       "create_database(name=d, options=[{Owner=bob}, {Encoding=UTF8}, {CharacterSet=utf8}, {Location=/x}])"},
      {PG, "CREATE DATABASE d OWNER \"Bob\"",
       "create_database(name=d, options=[{Owner=Bob}])"},
      // The database record has no place for ON CLUSTER.
      {CH, "CREATE DATABASE d ON CLUSTER c",
       "command(CREATE DATABASE d ON CLUSTER c)"},
      {CH, "CREATE DATABASE d",
       "create_database(name=d)"},
      {SF, "CREATE TASK t WAREHOUSE = wh SCHEDULE = '5 MINUTE' AS SELECT 1",
       "create_task(body=select([1]), name=t, properties=WAREHOUSE = wh SCHEDULE = '5 MINUTE')"},
      {PG, "CREATE TRIGGER t BEFORE INSERT OR UPDATE OF a, b ON s.tab FOR EACH ROW EXECUTE FUNCTION f()",
       "create_trigger(body={Execute={function={name=f}}}, events=[Insert, {Update=[a, b]}], for_each=Row, name=t, table={name=tab, schema=s}, timing=Before)"},
      {PG, "CREATE TRIGGER t AFTER DELETE ON tab FOR EACH STATEMENT EXECUTE PROCEDURE p(1, 'x')",
       "create_trigger(body={Execute={[1, 'x'], function={name=p}}}, events=[Delete], for_each=Statement, name=t, table={name=tab}, timing=After)"},
      {LITE, "CREATE TRIGGER t INSTEAD OF UPDATE ON v BEGIN UPDATE x SET y = 1; END",
       "create_trigger(body={Block=UPDATE x SET y = 1;}, events=[{}], name=t, table={name=v}, timing=InsteadOf)"},
      {TSQL, "CREATE TRIGGER t ON tab AFTER INSERT AS SELECT 1",
       "command(CREATE TRIGGER t ON tab AFTER INSERT AS SELECT 1)"},
      {PG, "CREATE CONSTRAINT TRIGGER t AFTER INSERT ON tab NOT DEFERRABLE INITIALLY IMMEDIATE FOR EACH ROW EXECUTE FUNCTION f()",
       "create_trigger(body={Execute={function={name=f}}}, constraint=true, events=[Insert], for_each=Row, name=t, table={name=tab}, timing=After)"},
      {PG, "CREATE TRIGGER t AFTER INSERT ON tab REFERENCING OLD TABLE AS o NEW ROW AS n FOR EACH ROW EXECUTE FUNCTION f()",
       "create_trigger(body={Execute={function={name=f}}}, events=[Insert], for_each=Row, name=t, referencing={new_row=n, old_table=o}, table={name=tab}, timing=After)"},
      {PG, "CREATE TRIGGER t AFTER INSERT ON tab FOR EACH ROW WHEN (x > 1) EXECUTE FUNCTION f()",
       "create_trigger(body={Execute={function={name=f}}}, events=[Insert], for_each=Row, name=t, table={name=tab}, timing=After, when=gt(x, 1), when_paren=true)"},
      {LITE, "CREATE TRIGGER t AFTER INSERT ON tab WHEN x > 1 BEGIN SELECT 1; END",
       "create_trigger(body={Block=SELECT 1;}, events=[Insert], name=t, table={name=tab}, timing=After, when=gt(x, 1))"},
      {MY, "CREATE TRIGGER t BEFORE INSERT ON tab FOR EACH ROW BEGIN IF NEW.a > 0 THEN SET NEW.b = CASE WHEN 1 THEN 2 END; END IF; END",
       "create_trigger(body={Block=IF NEW.a > 0 THEN SET NEW.b = CASE WHEN 1 THEN 2 END; END IF;}, events=[Insert], for_each=Row, name=t, table={name=tab}, timing=Before)"},
      {PG, "CREATE TYPE t AS FOO",
       "Parse error at line 1, column 21: Expected ENUM, composite type definition, or RANGE after AS"},
      {SF, "CREATE TASK t WAREHOUSE = wh",
       "Parse error at line 1, column 29: Expected AS keyword in CREATE TASK"},
      {PG, "CREATE TRIGGER t AFTER INSERT ON tab NOT DEFERRABLE INITIALLY IMMEDIATE FOR EACH ROW EXECUTE FUNCTION f()",
       "Parse error at line 1, column 41: Expected EXECUTE or BEGIN in trigger body"},
  };
  // NOT DEFERRABLE INITIALLY IMMEDIATE is read only after CREATE CONSTRAINT TRIGGER. It states
  // PostgreSQL's defaults, and the tree has no field for it. On a plain trigger the same words are
  // met where the body should begin, so the message asks for EXECUTE or BEGIN and points just past
  // NOT, at column 41.
  expect_cases(cases);
}

// Keys are held in one of two lists. If each key is a plain column name they go to columns; once
// one key has a direction, an operator class, a prefix length, an expression or a qualified name,
// all of them go to key_parts. So (a, b) gives two columns, while (a(10), b) gives two key_parts,
// the second with nothing but its name. Code that reads index keys must look at both. INCLUDE
// columns are kept apart in include_columns.
TEST(CreateIndex, FormsAndDialects) {
  // For PG a bare function call such as my_fn(b) is a valid key, but a + b and a::text must be
  // parenthesised, and the error points just past the key's first token. The same text with a
  // bracket means something else for MY: a(10) is a column with a prefix length. An index without
  // a name stores an empty name, which is printed as name= and must not be written back as an
  // identifier.
  static constexpr ParseCase cases[] = {
      // Hive's index is written ON TABLE t, and read so.
      {HIVE, "CREATE INDEX ix ON TABLE t (a)",
       "create_index(columns=[{column=a}], name=ix, table={name=t})"},
      {PG, "CREATE UNIQUE INDEX CONCURRENTLY IF NOT EXISTS ix ON t USING btree (a DESC NULLS LAST, my_fn(b) text_pattern_ops) INCLUDE (c) WITH (fillfactor = 70) WHERE d > 0",
       "create_index(concurrently=true, if_not_exists=true, include_columns=[c], key_parts=[{a, desc=true}, {function([b], name=my_fn), opclass=text_pattern_ops}], name=ix, table={name=t}, unique=true, using=btree, where_clause=gt(d, 0), with_options=[[fillfactor, 70]])"},
      // An expression key keeps its text as written, not a placeholder; PostgreSQL reads one only
      // in its own parentheses.
      {DUCK, "CREATE INDEX ix ON t (a + b)",
       "create_index(key_parts=[{add(a, b)}], name=ix, table={name=t})"},
      {PG, "CREATE INDEX ix ON t (a + b)", "Parse error at line 1, column 24: An index expression must stand in parentheses"},
      {PG, "CREATE INDEX ix ON t (a::text)", "Parse error at line 1, column 24: An index expression must stand in parentheses"},
      {PG, "CREATE INDEX ix ON t ((lower(a)), (a || b) DESC)",
       "create_index(key_parts=[{paren(lower(a))}, {paren(concat(a, b)), desc=true}], name=ix, table={name=t})"},
      {PG, "CREATE INDEX ix ON t (t.a)",
       "create_index(key_parts=[{t.a}], name=ix, table={name=t})"},
      {PG, "CREATE INDEX IF NOT EXISTS ON t (a)",
       "create_index(columns=[{column=a}], if_not_exists=true, name=, table={name=t})"},
      {TSQL, "CREATE CLUSTERED COLUMNSTORE INDEX cci ON t",
       "create_index(clustered=CLUSTERED COLUMNSTORE, name=cci, table={name=t})"},
      {TSQL, "CREATE COLUMNSTORE INDEX ix ON t (a)",
       "create_index(clustered=NONCLUSTERED COLUMNSTORE, columns=[{column=a}], name=ix, table={name=t})"},
      {TSQL, "CREATE UNIQUE COLUMNSTORE INDEX ix ON t",
       "create_index(clustered=COLUMNSTORE, name=ix, table={name=t}, unique=true)"},
      {TSQL, "CREATE UNIQUE NONCLUSTERED COLUMNSTORE INDEX i ON t (c)",
       "create_index(clustered=NONCLUSTERED COLUMNSTORE, columns=[{column=c}], name=i, table={name=t}, unique=true)"},
      {TSQL, "CREATE NONCLUSTERED INDEX ix ON t (a) ON ps(b)",
       "create_index(clustered=NONCLUSTERED, columns=[{column=a}], name=ix, on_filegroup=ps(b), table={name=t})"},
      {TSQL, "CREATE NONCLUSTERED INDEX ix ON t (a) ON [fg]",
       "create_index(clustered=NONCLUSTERED, columns=[{column=a}], name=ix, on_filegroup=fg, table={name=t})"},
      {MY, "CREATE INDEX ix ON t (a, b)",
       "create_index(columns=[{column=a}, {column=b}], name=ix, table={name=t})"},
      {MY, "CREATE INDEX ix ON t (a(10), b)",
       "create_index(key_parts=[{a, prefix_length=10}, {b}], name=ix, table={name=t})"},
      {CH, "CREATE INDEX ix ON t expr TYPE minmax GRANULARITY 1",
       "command(CREATE INDEX ix ON t expr TYPE minmax GRANULARITY 1)"},
      // PostgreSQL names an index the statement leaves unnamed; MySQL needs the name.
      {PG, "CREATE INDEX ON t (a)", "create_index(columns=[{column=a}], name=, table={name=t})"},
      {MY, "CREATE INDEX ON t (a)", "Parse error at line 1, column 16: Expected identifier, got On"},
  };
  // For TSQL, clustered holds the index kind as text. COLUMNSTORE with a column list and no other
  // word becomes NONCLUSTERED COLUMNSTORE, while the UNIQUE row without a list stays COLUMNSTORE.
  // The ON target after the key list is text as well: ps(b) keeps its argument, and [fg] is stored
  // as fg without its brackets.
  expect_cases(cases);
}

// DROP TABLE takes several names and stores them in names, even when there is just one, while the
// other drop records hold a single name. CASCADE CONSTRAINTS is a flag apart from CASCADE. For
// tables RESTRICT is recorded, unlike in the schema, type and function rows. SYNC has a field in
// the table and database records but not in the view's, so DROP VIEW v SYNC becomes a command; the
// PG rows refuse the word as left over.
TEST(Drop, EveryObjectKindAndUndrop) {
  // DROP FUNCTION f and DROP FUNCTION f() give the same tree, so the printed text does not tell
  // them apart. Parameters in a drop are types alone. Triggers and schemas store their name as
  // plain text, while sequences, types and indexes use a name record that can carry a schema, as
  // s.ix does. In DROP SEQUENCE IF s the guard is incomplete, so IF is read as the sequence's name
  // and s is left over, reported at column 19.
  static constexpr ParseCase cases[] = {
      {PG, "DROP TABLE IF EXISTS a, s.b CASCADE",
       "drop_table(cascade=true, if_exists=true, names=[{name=a}, {name=b, schema=s}])"},
      {ORA, "DROP TABLE t CASCADE CONSTRAINTS PURGE",
       "drop_table(cascade_constraints=true, names=[{name=t}], purge=true)"},
      {PG, "DROP TABLE t RESTRICT",
       "drop_table(names=[{name=t}], restrict=true)"},
      // ClickHouse words the records cannot hold (TEMPORARY, IF EMPTY, ON CLUSTER) narrow or widen
      // what is dropped: such a DROP is kept as written. NO DELAY is SYNC.
      {CH, "DROP TABLE IF EMPTY t ON CLUSTER c SYNC",
       "command(DROP TABLE IF EMPTY t ON CLUSTER c SYNC)"},
      {CH, "DROP TEMPORARY TABLE t",
       "command(DROP TEMPORARY TABLE t)"},
      {CH, "DROP TABLE IF EXISTS t SYNC",
       "drop_table(if_exists=true, names=[{name=t}], sync=true)"},
      {CH, "DROP TABLE t NO DELAY",
       "drop_table(names=[{name=t}], sync=true)"},
      {SF, "/* c */ DROP ICEBERG TABLE t",
       "drop_table(iceberg=true, leading_comments=[/* c */], names=[{name=t}])"},
      {PG, "DROP SCHEMA IF EXISTS s CASCADE",
       "drop_schema(cascade=true, if_exists=true, name=s)"},
      // RESTRICT is what a record without CASCADE means, except in Snowflake, whose drops
      // cascade by default; DROP DOMAIN, which the type record would write as DROP TYPE, is
      // kept as written.
      {PG, "DROP SCHEMA s RESTRICT",
       "drop_schema(name=s)"},
      {PG, "DROP TYPE t RESTRICT",
       "drop_type(name={name=t})"},
      {PG, "DROP FUNCTION f(INT) RESTRICT",
       "drop_function(name={name=f}, parameters=[{data_type=int}])"},
      {SF, "DROP SCHEMA s RESTRICT",
       "command(DROP SCHEMA s RESTRICT)"},
      {PG, "DROP DOMAIN IF EXISTS d CASCADE",
       "command(DROP DOMAIN IF EXISTS d CASCADE)"},
      {PG, "DROP FUNCTION f",
       "drop_function(name={name=f})"},
      {PG, "DROP FUNCTION f()",
       "drop_function(name={name=f})"},
      {PG, "DROP FUNCTION IF EXISTS f(INT, TEXT)",
       "drop_function(if_exists=true, name={name=f}, parameters=[{data_type=int}, data_type(text)])"},
      {PG, "DROP PROCEDURE IF EXISTS p(INT) CASCADE",
       "drop_procedure(cascade=true, if_exists=true, name={name=p}, parameters=[{data_type=int}])"},
      {PG, "DROP TRIGGER IF EXISTS tr ON t",
       "drop_trigger(if_exists=true, name=tr, table={name=t})"},
      {PG, "DROP MATERIALIZED VIEW mv",
       "drop_view(materialized=true, name={name=mv})"},
      {CH, "DROP VIEW v ON CLUSTER c SYNC",
       "command(DROP VIEW v ON CLUSTER c SYNC)"},
      {CH, "DROP DATABASE IF EMPTY db",
       "command(DROP DATABASE IF EMPTY db)"},
      {CH, "DROP VIEW v SYNC",
       "command(DROP VIEW v SYNC)"},
      {CH, "DROP DATABASE db SYNC",
       "drop_database(name=db, sync=true)"},
      {PG, "DROP SEQUENCE s",
       "drop_sequence(name={name=s})"},
      {PG, "DROP TYPE t",
       "drop_type(name={name=t})"},
      {PG, "DROP INDEX CONCURRENTLY IF EXISTS s.ix ON t",
       "drop_index(concurrently=true, if_exists=true, name={name=ix, schema=s}, table={name=t})"},
      {SF, "UNDROP SCHEMA s",
       "undrop(kind=SCHEMA, name={name=s})"},
      {SF, "UNDROP TABLE t",
       "undrop(kind=TABLE, name={name=t})"},
      {PG, "DROP TABLE t SYNC",
       "Parse error at line 1, column 18: Invalid expression / Unexpected token"},
      {PG, "DROP DATABASE db SYNC",
       "Parse error at line 1, column 22: Invalid expression / Unexpected token"},
      {PG, "DROP SEQUENCE IF s",
       "Parse error at line 1, column 19: Invalid expression / Unexpected token"},
  };
  expect_cases(cases);
}

// Words read before or inside an object that its record has no place for keep the statement
// whole as written; the same prefixes before an object that keeps them stay in the tree.
TEST(DdlKeptWhole, WordsWithoutAPlaceInTheRecord) {
  // In the command rows the expected text is the statement itself, character for character, so a
  // change in spacing or letter case on this path fails here. The fallback loses no word, at the
  // price of a tree that cannot be inspected. OR REPLACE shows that the decision is made per
  // object: a type cannot hold it and becomes a command, while a sequence has or_replace and stays
  // a tree. The ALTER TABLE rows keep only the action as Raw, so the table's name can still be
  // read.
  static constexpr ParseCase cases[] = {
      {PG, "CREATE OR REPLACE TYPE t AS ENUM ('a')",
       "command(CREATE OR REPLACE TYPE t AS ENUM ('a'))"},
      {PG, "CREATE TEMPORARY INDEX ix ON t (a)",
       "command(CREATE TEMPORARY INDEX ix ON t (a))"},
      {PG, "CREATE OR REPLACE TEMPORARY SEQUENCE s",
       "create_sequence(name={name=s}, or_replace=true, temporary=true)"},
      {PG, "CREATE VIEW v SQL SECURITY AS SELECT 1",
       "command(CREATE VIEW v SQL SECURITY AS SELECT 1)"},
      {PG, "CREATE FUNCTION f() RETURNS INT SECURITY AS 'x'",
       "command(CREATE FUNCTION f() RETURNS INT SECURITY AS 'x')"},
      // PostgreSQL clauses the records lack, and drops of several objects.
      {PG, "CREATE MATERIALIZED VIEW mv AS SELECT 1 WITH NO DATA",
       "command(CREATE MATERIALIZED VIEW mv AS SELECT 1 WITH NO DATA)"},
      {PG, "CREATE VIEW v AS SELECT * FROM t WITH LOCAL CHECK OPTION",
       "command(CREATE VIEW v AS SELECT * FROM t WITH LOCAL CHECK OPTION)"},
      {PG, "CREATE TABLE t (a int) USING heap",
       "command(CREATE TABLE t (a int) USING heap)"},
      {PG, "DROP VIEW IF EXISTS v, w",
       "command(DROP VIEW IF EXISTS v, w)"},
      {PG, "CREATE UNIQUE INDEX i ON ONLY t (a) NULLS NOT DISTINCT TABLESPACE s",
       "command(CREATE UNIQUE INDEX i ON ONLY t (a) NULLS NOT DISTINCT TABLESPACE s)"},
      {PG, "ALTER TABLE t OWNER TO bob",
       "alter_table(actions=[{Raw={sql=OWNER TO bob}}], name={name=t})"},
      {PG, "ALTER TABLE t VALIDATE CONSTRAINT c",
       "alter_table(actions=[{Raw={sql=VALIDATE CONSTRAINT c}}], name={name=t})"},
      {CH, "CREATE INDEX IF NOT EXISTS ix ON t expr TYPE minmax GRANULARITY 1",
       "command(CREATE INDEX IF NOT EXISTS ix ON t expr TYPE minmax GRANULARITY 1)"},
      {CH, "CREATE OR REPLACE TABLE db.t ON CLUSTER c EMPTY AS SELECT 1",
       "command(CREATE OR REPLACE TABLE db.t ON CLUSTER c EMPTY AS SELECT 1)"},
      // A MySQL DEFINER ends at the object word; only a view records it.
      {MY, "CREATE DEFINER = `root`@`localhost` TRIGGER tr BEFORE INSERT ON t FOR EACH ROW BEGIN SET NEW.a = 1; END",
       "command(CREATE DEFINER = `root`@`localhost` TRIGGER tr BEFORE INSERT ON t FOR EACH ROW BEGIN SET NEW.a = 1; END)"},
      {MY, "CREATE DEFINER = CURRENT_USER EVENT e ON SCHEDULE EVERY 1 DAY DO SELECT 1",
       "command(CREATE DEFINER = CURRENT_USER EVENT e ON SCHEDULE EVERY 1 DAY DO SELECT 1)"},
      // An object kept as text keeps every prefix word, not only those its text can name.
      {SF, "CREATE SECURE WAREHOUSE w",
       "command(CREATE SECURE WAREHOUSE w)"},
      {DBX, "CREATE TEMPORARY STREAMING TABLE t AS SELECT 1",
       "command(CREATE TEMPORARY STREAMING TABLE t AS SELECT 1)"},
  };
  // SECURITY with no DEFINER or INVOKER after it is kept as text rather than refused, both on a
  // view and on a function. DROP VIEW v, w also ends here because the view record holds one name,
  // where DROP TABLE has a list. When a record gains a field for one of these words, its row must
  // change from command(...) to the new tree.
  expect_cases(cases);
}

// Dialect clauses that no DDL reader takes fail where the reader stops, with the message of
// the step that meets them; none is skipped.
TEST(DdlOutsideTheGrammar, FailsWhereTheReaderStops) {
  // Two kinds of message occur. A step that needs a certain token names it and what it got, with
  // the nearby source text in brackets; tokens left after a statement has been read give Invalid
  // expression / Unexpected token. So the order of clauses decides the outcome: an index accepts
  // WITH before WHERE, as CreateIndex shows, but a WITH after WHERE is left over and refused at
  // column 42.
  static constexpr ParseCase cases[] = {
      {MY, "ALTER TABLE t ENGINE = InnoDB",
       "Parse error at line 1, column 21: Expected ADD, DROP, RENAME, ALTER, SET, UNSET, SWAP, CLUSTER, or REPLACE in ALTER TABLE, got Var"},
      {PG, "ALTER TABLE t ALTER COLUMN c SET NULL",
       "Parse error at line 1, column 38: Expected NOT NULL, DEFAULT, VISIBLE, or INVISIBLE after SET"},
      // RETURNS SETOF reads SETOF as the result type's name and stops before INT.
      {PG, "CREATE FUNCTION f(a INT) RETURNS SETOF INT STRICT SECURITY DEFINER LANGUAGE sql AS 'select 1'",
       "Parse error at line 1, column 43: Invalid expression / Unexpected token"},
      {SF, "CREATE FUNCTION f() RETURNS INT NOT NULL AS '1'",
       "Parse error at line 1, column 41: Invalid expression / Unexpected token"},
      {MY, "CREATE INDEX ix USING BTREE ON t (a)",
       "Parse error at line 1, column 22: Expected On, got Using ('USING') near [CREATE INDEX ix USING BTREE ON t]"},
      {TSQL, "CREATE INDEX ix ON t (a) WHERE a > 1 WITH (FILLFACTOR = 80)",
       "Parse error at line 1, column 42: Invalid expression / Unexpected token"},
      {DORIS, "CREATE TABLE t (k INT, v INT SUM) AGGREGATE KEY (k)",
       "Parse error at line 1, column 33: Expected RParen, got Var ('SUM') near [, v INT SUM) AGGREGATE KEY]"},
      {SF, "CREATE TABLE t (a INT) WITH TAG (x = 'z')",
       "Parse error at line 1, column 32: Expected LParen, got Var ('TAG') near [INT) WITH TAG (x =]"},
      {BQ, "CREATE SCHEMA s OPTIONS (location = 'us')",
       "Parse error at line 1, column 24: Invalid expression / Unexpected token"},
      {DBX, "CREATE SCHEMA s COMMENT 'x'",
       "Parse error at line 1, column 24: Invalid expression / Unexpected token"},
      {HIVE, "CREATE TABLE t (a INT) STORED BY 'x.Handler' WITH SERDEPROPERTIES ('a' = 'b')",
       "Parse error at line 1, column 50: Invalid expression / Unexpected token"},
      {CH, "CREATE DATABASE d ENGINE = Atomic",
       "Parse error at line 1, column 25: Invalid expression / Unexpected token"},
      {PG, "CREATE TABLE t (a INT UNIQUE DEFERRABLE INITIALLY DEFERRED)",
       "Parse error at line 1, column 50: Expected RParen, got Var ('INITIALLY') near [INT UNIQUE DEFERRABLE INITIALLY DEFERRED)]"},
  };
  // A refusal can come after part of a clause has been read. In UNIQUE DEFERRABLE INITIALLY
  // DEFERRED the column takes DEFERRABLE, then expects a comma or the closing parenthesis and
  // stops at INITIALLY, which ends at column 49. Likewise STORED BY with its handler is read
  // before WITH is refused. If a reader learns one of these clauses, the row no longer fails and
  // belongs with the trees of its object.
  expect_cases(cases);
}

// A domain has no record of its own: it is a create_type whose definition is Domain. Its NOT NULL
// is stored as an unnamed check, is_null(VALUE, not=true), in the same list as the written CHECK
// constraints. The first row therefore has three constraints from one NOT NULL and two CHECKs, in
// written order, with only the last one named pos. The writer has to recognise both the Domain
// definition and that check to give back the original words.
TEST(CreateObjectsWriter, FormsWrittenBack) {
  // The end of a DEFAULT is the delicate point. DEFAULT 0 NOT NULL stops at 0 and leaves a
  // constraint, while DEFAULT x IS NOT NULL takes the whole test as the default, so IS decides. In
  // the MY functions int and INT both become data_type=int, where the PG rows of CreateFunction
  // keep a custom name. NOT DETERMINISTIC is visible only through the Determinism entry of
  // property_order, since no deterministic field is printed.
  static constexpr ParseCase cases[] = {
      // A domain is written CREATE DOMAIN, its NOT NULL as NOT NULL.
      {PG, "CREATE DOMAIN d AS INT DEFAULT 0 NOT NULL CHECK (VALUE > 0) CONSTRAINT pos CHECK (VALUE < 10)",
       "create_type(definition={Domain={base_type={data_type=int}, constraints=[{check=is_null(VALUE, not=true)}, {check=gt(VALUE, 0)}, {check=lt(VALUE, 10), name=pos}], default=0}}, name={name=d})"},
      {PG, "CREATE DOMAIN d AS INT",
       "create_type(definition={Domain={base_type={data_type=int}}}, name={name=d})"},
      {PG, "CREATE DOMAIN IF NOT EXISTS d AS TEXT",
       "create_type(definition={Domain={base_type=data_type(text)}}, if_not_exists=true, name={name=d})"},
      {PG, "CREATE DOMAIN d AS BOOLEAN DEFAULT x IS NOT NULL",
       "create_type(definition={Domain={base_type=data_type(boolean), default=is_null(x, not=true)}}, name={name=d})"},
      {MY, "CREATE FUNCTION f RETURNS int RETURN 1",
       "create_function(body={Return=1}, name={name=f}, return_type={data_type=int})"},
      {MY, "CREATE FUNCTION f() RETURNS INT NOT DETERMINISTIC RETURN 1",
       "create_function(body={Return=1}, has_parens=true, name={name=f}, property_order=[Determinism], return_type={data_type=int})"},
  };
  expect_cases(cases);
}

// These statements parse to a tree whose written form is equivalent but not the same text, so they
// are kept apart from the tables given to expect_cases. The tree may still hold what the writer
// leaves out, so a missing word in the output does not mean that the parser dropped it.
TEST(CreateObjectsWriter, TreesOfFormsTheWriterChanges) {
  // The rows differ in what survives parsing. The first DEFAULT is gone from the tree, where only
  // default=2 remains. STRICT stays as strict=true even though CALLED ON NULL INPUT follows, and
  // the two clauses show as one NullInput entry. An OPTIONS word without a list leaves only its
  // entry in property_order. For the sequence, owned_by_none and the later owner are both set, and
  // OwnedBy is listed twice, so the writer must not emit one clause for each entry.
  static constexpr ParseCase cases[] = {
      // Forms written back in an equivalent shape: after each row, what changes.
      // the first DEFAULT, which the second replaces, is not written.
      {PG, "CREATE DOMAIN d AS INT DEFAULT 1 DEFAULT 2",
       "create_type(definition={Domain={base_type={data_type=int}, default=2}}, name={name=d})"},
      // STRICT, which CALLED ON NULL INPUT contradicts, is not written.
      {PG, "CREATE FUNCTION f() RETURNS INT IMMUTABLE STRICT CALLED ON NULL INPUT AS 'x'",
       "create_function(body={StringLiteral=x}, deterministic=true, has_parens=true, name={name=f}, property_order=[Determinism, NullInput, As], return_type={data_type=custom, name=INT}, strict=true)"},
      // an OPTIONS word without a list is not written.
      {BQ, "CREATE FUNCTION f() RETURNS INT64 OPTIONS AS 'x'",
       "create_function(body={StringLiteral=x}, has_parens=true, name={name=f}, property_order=[Options, As], return_type={data_type=custom, name=INT64})"},
      // OWNED BY NONE, the default, is not written; the owner after it is written once.
      {PG, "CREATE SEQUENCE s OWNED BY NONE OWNED BY t.c",
       "create_sequence(name={name=s}, owned_by={name=c, schema=t}, owned_by_none=true, property_order=[OwnedBy, OwnedBy])"},
  };
  expect_trees(cases);
  // The index picks the OWNED BY row by position, so a row added before it, or a new order, makes
  // this line test another statement. The dialect is given again by hand and must match the one in
  // that row. The exact output is checked because the tree lists OwnedBy twice and a single OWNED
  // BY t.c is expected.
  EXPECT_EQ(round_trip(cases[3].sql, PG).generated, "CREATE SEQUENCE s OWNED BY t.c");
}

// These fields are optionals with three meaningful states: option not written, written without a
// value, and written with a value. For restart the outer optional says whether RESTART was present
// and the inner one holds its number; scale_modifier uses an empty string for the middle state.
// Collapsing either to two states would make ALTER SEQUENCE s RESTART look like a statement with
// no RESTART at all.
TEST(Sequences, ThreeStateFieldsKeepTheirMiddleState) {
  // RESTART without a value and SCALE without a modifier are present but empty, which the tree
  // text cannot show.
  auto alter = [](std::string_view sql) { return std::move(**parse_one_statement(sql, PG)).as<ast::AlterSequence>(); };
  // Another option is given so that the statement is valid while RESTART stays absent, which
  // leaves the outer optional empty.
  EXPECT_FALSE(alter("ALTER SEQUENCE s CACHE 10").restart.has_value());
  // This has to be an ASSERT: it leaves the test when the outer optional is empty, and the next
  // check goes through that optional with an arrow, which is undefined behaviour on an empty one.
  ASSERT_TRUE(alter("ALTER SEQUENCE s RESTART").restart.has_value());
  // The outer optional is set and the inner one is empty, meaning RESTART with no number. The
  // helper parses the text again on each call, so this is a fresh record that equals the one just
  // checked only because the SQL is the same.
  EXPECT_FALSE(alter("ALTER SEQUENCE s RESTART").restart->has_value());
  // Comparing with a nested optional checks both levels at once: RESTART was written and its
  // number is 5.
  EXPECT_EQ(alter("ALTER SEQUENCE s RESTART WITH 5").restart, std::optional<std::optional<std::int64_t>>(5));
  // The parse result is dereferenced without a test, so the SQL passed in must parse, and as
  // CreateSequence. The auto return type yields the field by value, so nothing refers to the
  // temporary statement after the call. The dialect here is ORA, the same one that the SCALE rows
  // of CreateAndAlterOptions use.
  auto scale = [](std::string_view sql) { return std::move(**parse_one_statement(sql, ORA)).as<ast::CreateSequence>().scale_modifier; };
  // An empty string, not an absent value, is what tells the writer that SCALE stood without a word
  // such as EXTEND.
  EXPECT_EQ(scale("CREATE SEQUENCE s SCALE"), std::optional<std::string>(""));
  // NOSCALE leaves the modifier unset, so this field alone cannot tell it from a sequence that
  // does not mention scaling.
  EXPECT_EQ(scale("CREATE SEQUENCE s NOSCALE"), std::nullopt);
}

}  // namespace
}  // namespace trelvane::parser::testing
