// The data-type grammar through the whole-text entry, the :: target grammar, and the round trip
// of each type through the generator in its own dialect.
#include <gtest/gtest.h>

#include "dialects/dialect.h"
#include "generator/core/generate_entries.h"
#include "parse_cases.h"

namespace trelvane::parser::testing {
namespace {

// Gives one string for either outcome, the tree or the error's display text, so a single expected
// column can hold both and a row that should fail needs no table of its own.
std::string type_text(std::string_view sql, DialectType dialect) {
  auto type = parse_data_type(sql, dialect);
  // Has to come before the dereference below, since a failed parse holds an error and no type.
  if (!type) return type.error().display();
  // tree_text is given a node, so the bare type is wrapped in a DataType node first. That wrapper
  // prints as the outer data_type(...) of the expected texts, around the fields of the type
  // itself. The type can be moved because the local result is not read again.
  return tree_text(*ast::make_node(ast::Kind::DataType, std::move(*type)));
}

// Checks the shape only. The round-trip helpers below take the same tables, so a row added for its
// shape is also written and read back wherever its table is passed to them.
void expect_type_cases(std::span<const ParseCase> cases) {
  // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it; the row is
  // streamed into the message to tell which one failed.
  for (const ParseCase& c : cases) EXPECT_EQ(type_text(c.sql, c.dialect), c.expected) << c;
}

// parse_data_type, write in the same dialect, parse again: equal types.
void expect_type_round_trips(std::span<const ParseCase> cases) {
  // Works on type values, not printed trees. The expected text of a row serves here only to tell
  // whether the row should parse at all.
  for (const ParseCase& c : cases) {
    // A row that expects an error has no type to write. The test is on the start of the text, so
    // an error row whose message began in another way would go on to the parse below and fail
    // there.
    if (c.expected.starts_with("Parse error") || c.expected.starts_with("Unexpected")) continue;
    auto first = parse_data_type(c.sql, c.dialect);
    // Fatal because the next line dereferences the result. ASSERT_TRUE returns from this helper,
    // which is why the helper returns void, and the remaining rows of the table are then not
    // checked.
    ASSERT_TRUE(first) << c;
    // The type is passed without a move, since it is needed again for the comparison at the end of
    // the loop. The dialect that writes must be the one that read the row: a spelling of one
    // dialect may be an error or another type in the next.
    auto text = generate_with_dialect(builtin_dialect(c.dialect), *ast::make_node(ast::Kind::DataType, *first));
    ASSERT_TRUE(text) << c << ": " << text.error().display();
    // Reads the generated text, not the row's, so a type written in a form its own dialect cannot
    // read fails here, with both spellings in the message.
    auto second = parse_data_type(*text, c.dialect);
    ASSERT_TRUE(second) << c << " -> " << *text << ": " << second.error().display();
    // Equality is between the two types, so the spelling may change on the way: HANA's DEC(10,2)
    // is stored under the name DECIMAL, and that is fine as long as name and parameters come back
    // the same.
    EXPECT_EQ(*second, *first) << c << " -> " << *text;
  }
}

// CAST(x AS <type>) through parse, generate and parse again.
void expect_cast_round_trips(std::span<const ParseCase> cases) {
  // The whole-text entry ends a type at the end of the input. Inside CAST the type has to end at
  // the closing parenthesis with more SQL after it, so the same rows exercise a different stopping
  // point.
  for (const ParseCase& c : cases) {
    // Error rows are left out for the same reason as in the helper above: there is no type for the
    // statement to carry.
    if (c.expected.starts_with("Parse error") || c.expected.starts_with("Unexpected")) continue;
    // For the row ARRAY<INT> this gives SELECT CAST(x AS ARRAY<INT>) FROM t. The row's text is
    // pasted in unchanged, so it must be a bare type: a row such as INT; with its semicolon would
    // break the statement, and belongs in a table that is not passed here.
    const std::string sql = "SELECT CAST(x AS " + std::string(c.sql) + ") FROM t";
    // An empty answer means the round trip held. Comparing with the empty string, rather than
    // testing a flag, makes gtest print the problem itself, and the loop goes on to the next row.
    EXPECT_EQ(round_trip_problem(sql, c.dialect), "") << dialect_name(c.dialect) << ": " << sql;
  }
}

// At namespace scope because three tests share it. Angle brackets and parentheses give the same
// array, but for STRUCT and ROW the parenthesised form sets nested=true. In ARRAY<ARRAY<INT>> the
// last two characters close two types, so they must not be taken as one shift operator. A bound
// after a type wraps it once more: ARRAY<ARRAY<INT>[3]> is an array of three-element arrays of
// arrays of int. A bare ARRAY or MAP is only a custom name, and MAP in square brackets wants an
// arrow, not a comma.
constexpr ParseCase kCompositeCases[] = {
    {G, "ARRAY<INT>", "data_type(data_type=array, element_type={data_type=int})"},
    {G, "ARRAY(INT)", "data_type(data_type=array, element_type={data_type=int})"},
    {G, "ARRAY<ARRAY<INT>>", "data_type(data_type=array, element_type={data_type=array, element_type={data_type=int}})"},
    {G, "ARRAY(ARRAY<INT>)", "data_type(data_type=array, element_type={data_type=array, element_type={data_type=int}})"},
    {G, "ARRAY<array(INT)>", "data_type(data_type=array, element_type={data_type=array, element_type={data_type=int}})"},
    {PG, "ARRAY<ARRAY<INT>[3]>", "data_type(data_type=array, element_type={data_type=array, dimension=3, element_type={data_type=array, element_type={data_type=int}}})"},
    {G, "ARRAY", "data_type(data_type=custom, name=ARRAY)"},
    {BQ, "ARRAY<STRUCT<a INT64, b STRING>>", "data_type(data_type=array, element_type={data_type=struct, fields=[{data_type={data_type=custom, name=INT64}, name=a}, {data_type={data_type=string}, name=b}]})"},
    {SP, "MAP<INT, STRING>", "data_type(data_type=map, key_type={data_type=int}, value_type={data_type=string})"},
    {SP, "STRUCT<a INT, b ARRAY<STRING>>", "data_type(data_type=struct, fields=[{data_type={data_type=int}, name=a}, {data_type={data_type=array, element_type={data_type=string}}, name=b}])"},
    {SP, "STRUCT<a: INT>", "data_type(data_type=struct, fields=[{data_type={data_type=int}, name=a}])"},
    {DialectType::Hive, "MAP<STRING, ARRAY<INT>>", "data_type(data_type=map, key_type={data_type=string}, value_type={data_type=array, element_type={data_type=int}})"},
    {DialectType::Databricks, "STRUCT<a INT COMMENT 'x'>", "data_type(data_type=struct, fields=[{comment=x, data_type={data_type=int}, name=a}])"},
    {CH, "Array(Nullable(String))", "data_type(data_type=array, element_type={data_type=nullable, inner={data_type=custom, name=String}})"},
    {CH, "Map(String, UInt64)", "data_type(data_type=map, key_type={data_type=custom, name=String}, value_type=data_type(uint64))"},
    {G, "MAP(VARCHAR, INT)", "data_type(data_type=map, key_type={data_type=var_char}, value_type={data_type=int})"},
    {G, "MAP[TEXT => INT]", "data_type(data_type=map, key_type=data_type(text), value_type={data_type=int})"},
    {G, "MAP[TEXT, INT]", "Parse error at line 1, column 10: Expected FArrow, got Comma (',') near [MAP[TEXT, INT]]"},
    {G, "MAP", "data_type(data_type=custom, name=MAP)"},
    {G, "ROW(a INT, b TEXT)", "data_type(data_type=struct, fields=[{data_type={data_type=int}, name=a}, {data_type=data_type(text), name=b}], nested=true)"},
    {G, "ROW()", "data_type(data_type=struct, nested=true)"},
    {G, "STRUCT()", "data_type(data_type=struct, nested=true)"},
    {G, "STRUCT(a INT)", "data_type(data_type=struct, fields=[{data_type={data_type=int}, name=a}], nested=true)"},
    {DialectType::Trino, "ROW(a INTEGER, b ARRAY(VARCHAR))", "data_type(data_type=struct, fields=[{data_type={data_type=int, integer_spelling=true}, name=a}, {data_type={data_type=array, element_type={data_type=var_char}}, name=b}], nested=true)"},
    {G, "ARRAY<INT", "Parse error at line 1, column 10: Expected Gt, got end of input"},
};

// The one test of the three in which the two error rows, the unclosed ARRAY<INT and MAP[TEXT,
// INT], are checked.
TEST(DataTypeComposite, Shapes) { expect_type_cases(kCompositeCases); }
// The nested flag is part of the compared type, so a struct read with parentheses has to be
// written in a form that sets it again.
TEST(DataTypeComposite, RoundTrip) { expect_type_round_trips(kCompositeCases); }
// Types that end in > or ) stand directly before the parenthesis of CAST here, so a type that
// consumed one closer too many would break the statement.
TEST(DataTypeComposite, CastRoundTrip) { expect_cast_round_trips(kCompositeCases); }

// Postfix bounds wrap from left to right: INT[3][4] has 3 on the inner array and 4 on the outer.
// ENUM assignments run parallel to the values, with null where none was written: 'a' = 1, 'b' =
// -2, 'c' gives [1, -2, null]. A refused bound is reported at the bound, so INT[3] under SP fails
// at column 6, just past the 3. A refused composite is reported once it has been read: STRUCT<x
// INT, y TEXT> is 21 characters long and fails at column 22.
constexpr ParseCase kFormCases[] = {
    {G, "POINT SRID 4326", "data_type(data_type=geometry, srid=4326, subtype=POINT)"},
    {G, "GEOMETRY(point, 4326)", "data_type(data_type=geometry, srid=4326, subtype=POINT)"},
    {G, "GEOMETRY(4326)", "data_type(data_type=geometry, srid=4326)"},
    {G, "GEOGRAPHY", "data_type(data_type=geography)"},
    {G, "INTERVAL DAY TO SECOND", "data_type(data_type=interval, to=SECOND, unit=DAY)"},
    {G, "INTERVAL year", "data_type(data_type=interval, unit=YEAR)"},
    {G, "SET('a', 'b')", "data_type(data_type=set, values=[a, b])"},
    {G, "ENUM('a' = 1, 'b' = -2, 'c')", "data_type(assignments=[1, -2, null], data_type=enum, values=[a, b, c])"},
    {G, "ENUM()", "data_type(data_type=enum)"},
    {CH, "Enum8(NULL)", "data_type(data_type=custom, name=Enum8(NULL))"},
    {CH, "ENUM(NULL)", "data_type(assignments=[null], data_type=enum, values=[NULL])"},
    {G, "ENUM(1)", "Parse error at line 1, column 7: Expected string, got Number"},
    {DUCK, "UNION(a INT, b TEXT)", "data_type(data_type=union, fields=[[a, {data_type=int}], [b, data_type(text)]])"},
    {G, "VECTOR(3, F32)", "data_type(data_type=vector, dimension=3, element_type={data_type=float})"},
    {G, "VECTOR(3)", "data_type(data_type=vector, dimension=3)"},
    {G, "VECTOR(FLOAT, 3)", "data_type(data_type=vector, dimension=3, element_type={data_type=float})"},
    {G, "VECTOR(FLOAT 3)", "Parse error at line 1, column 15: Expected Comma, got Number ('3') near [VECTOR(FLOAT 3)]"},
    // Oracle's dimension and format, either one * (open); its INT8 is an 8-bit format.
    {DialectType::Oracle, "VECTOR(3, INT8)", "data_type(data_type=vector, dimension=3, element_type={data_type=tiny_int})"},
    {DialectType::Oracle, "VECTOR(*, FLOAT64)", "data_type(data_type=vector, element_type={data_type=double})"},
    {DialectType::Oracle, "VECTOR(3, *)", "data_type(data_type=vector, dimension=3)"},
    {DialectType::Oracle, "VECTOR", "data_type(data_type=vector)"},
    {G, "VECTOR", "data_type(data_type=vector)"},
    {DialectType::Oracle, "VECTOR(5, FLOAT32, SPARSE)", "data_type(data_type=vector, dimension=5, element_type={data_type=float}, sparse=true)"},
    {DialectType::Oracle, "VECTOR(*, *, DENSE)", "data_type(data_type=vector)"},
    {DialectType::Oracle, "VECTOR(3, INT8, LOOSE)", "Parse error at line 1, column 22: Expected DENSE or SPARSE in VECTOR"},
    {DialectType::TSQL, "VECTOR(3, float32, SPARSE)", "Parse error at line 1, column 19: Expected RParen, got Comma (',') near [3, float32, SPARSE)]"},
    {G, "VECTOR(DOUBLE, *)", "data_type(data_type=vector, element_type={data_type=double})"},
    {DialectType::TSQL, "VECTOR(3, float16)", "data_type(data_type=vector, dimension=3, element_type={data_type=custom, name=FLOAT16})"},
    {DialectType::Snowflake, "VECTOR(INT, 3)", "data_type(data_type=vector, dimension=3, element_type={data_type=int})"},
    {DialectType::Snowflake, "OBJECT(a INT NOT NULL, b VARCHAR) RENAME FIELDS", "data_type(data_type=object, fields=[[a, {data_type=int}, true], [b, {data_type=var_char}, false]], modifier=RENAME FIELDS)"},
    {DialectType::Snowflake, "OBJECT(\"a b\" INT)", "data_type(data_type=object, fields=[[\"a b\", {data_type=int}, false]])"},
    {CH, "OBJECT('json')", "data_type(data_type=custom, name=Object('json'))"},
    {CH, "Nullable(String)", "data_type(data_type=nullable, inner={data_type=custom, name=String})"},
    {G, "NULLABLE", "Parse error at line 1, column 9: Expected LParen, got end of input ('') near [NULLABLE]"},
    {CH, "Time('UTC')", "data_type(data_type=custom, name=Time('UTC'))"},
    {CH, "JSON(max_dynamic_paths = 10, skip a.b)", "data_type(data_type=custom, name=JSON(max_dynamic_paths = 10, SKIP a.b))"},
    {CH, "LowCardinality(String)", "data_type(data_type=custom, name=LOWCARDINALITY(String))"},
    {CH, "DateTime64(3, 'UTC')", "data_type(data_type=custom, name=DateTime64(3, 'UTC'))"},
    {CH, "Decimal(10, 2)", "data_type(data_type=decimal, precision=10, scale=2)"},
    {CH, "VARCHAR(10)", "data_type(data_type=custom, name=String)"},
    {DialectType::Materialize, "INT LIST LIST", "data_type(data_type=list, element_type={data_type=list, element_type={data_type=int}})"},
    {PG, "INT[3][4]", "data_type(data_type=array, dimension=4, element_type={data_type=array, dimension=3, element_type={data_type=int}})"},
    {PG, "INT ARRAY[5]", "data_type(data_type=array, dimension=5, element_type={data_type=int})"},
    {G, "INT[3", "Parse error at line 1, column 6: Expected RBracket, got end of input ('') near [INT[3]"},
    // Where arrays hold no bound, a bound read would be written away: refused.
    {SP, "INT[]", "data_type(data_type=array, element_type={data_type=int})"},
    {SP, "INT[3]", "Parse error at line 1, column 6: An array type's bound is not supported in spark"},
    {SP, "INT ARRAY[5]", "Parse error at line 1, column 12: An array type's bound is not supported in spark"},
    // Where there are no composite types, one read would be written as JSON or text.
    {MY, "INT[]", "Parse error at line 1, column 6: Array, struct and map types are not supported in mysql"},
    {DialectType::TiDB, "INT[]", "Parse error at line 1, column 6: Array, struct and map types are not supported in tidb"},
    {DialectType::SingleStore, "INT[]", "Parse error at line 1, column 6: Array, struct and map types are not supported in singlestore"},
    {SR, "ARRAY<INT>", "data_type(data_type=array, element_type={data_type=int})"},
    {DialectType::SQLite, "STRUCT<x INT, y TEXT>", "Parse error at line 1, column 22: Array, struct and map types are not supported in sqlite"},
    {ORA, "MAP<TEXT, INT>", "Parse error at line 1, column 15: Array, struct and map types are not supported in oracle"},
    {G, "VARCHAR(10) COLLATE utf8", "data_type(data_type=custom, name=VARCHAR(10) COLLATE utf8)"},
    {SP, "VARCHAR(10) COLLATE 'UTF8_BINARY'", "data_type(data_type=custom, name=STRING COLLATE 'UTF8_BINARY')"},
    {DialectType::Vertica, "INT", "data_type(data_type=big_int)"},
    {DialectType::Vertica, "NUMERIC", "data_type(data_type=decimal, precision=37, scale=15)"},
    {G, "NATIONAL CHARACTER VARYING(20)", "data_type(data_type=var_char, length=20)"},
    {DialectType::TSQL, "NATIONAL CHAR(5)", "data_type(data_type=custom, name=NCHAR(5))"},
    {DialectType::StarRocks, "LARGEINT", "data_type(data_type=int128)"},
};

// VECTOR takes its dimension and element type in either order under G, and both orders must fill
// the same two fields: VECTOR(3, F32) and VECTOR(FLOAT, 3) have the same expected text. A * leaves
// its field out.
TEST(DataTypeForms, Shapes) { expect_type_cases(kFormCases); }
// Types kept as a custom name, such as Enum8(NULL) or an unsized CH type, are compared by that
// stored text, so a change of spacing or letter case in it between the two parses would show up
// here.
TEST(DataTypeForms, RoundTrip) { expect_type_round_trips(kFormCases); }
// Several rows end in bare words, such as INTERVAL DAY TO SECOND or the OBJECT row with RENAME
// FIELDS. Inside CAST these optional tails must be read as part of the type and must stop at the
// parenthesis.
TEST(DataTypeForms, CastRoundTrip) { expect_cast_round_trips(kFormCases); }

// Parameters are checked after the closing parenthesis has been read, so the column lies past it:
// FLOAT(54) is 9 characters long and fails at column 10. The NVARCHAR rows sit on either side of
// the limit, 5000 accepted and 5001 refused. DECIMAL(5,6) fails because the scale exceeds the
// precision. A parameter must be a whole number, which rules out 1.5, and 99999999999 is refused
// with the same message. DAYDATE becomes the common date type, while SECONDDATE keeps a HANA
// record.
constexpr ParseCase kHanaCases[] = {
    {HANA, "DEC(10,2)", "data_type(data_type=hana, hana_type={name=DECIMAL, parameters=[10, 2]})"},
    {HANA, "DECIMAL(5,6)", "Parse error at line 1, column 13: Invalid HANA DECIMAL type parameters"},
    {HANA, "FLOAT(54)", "Parse error at line 1, column 10: Invalid HANA FLOAT type parameters"},
    {HANA, "NVARCHAR(5000)", "data_type(data_type=hana, hana_type={name=NVARCHAR, parameters=[5000]})"},
    {HANA, "NVARCHAR(5001)", "Parse error at line 1, column 15: Invalid HANA NVARCHAR type parameters"},
    {HANA, "INT(5)", "Parse error at line 1, column 7: Invalid HANA INT type parameters"},
    {HANA, "DAYDATE", "data_type(data_type=date)"},
    {HANA, "VARCHAR(1.5)", "Parse error at line 1, column 13: Expected a non-negative integer HANA type parameter"},
    {HANA, "VARCHAR(99999999999)", "Parse error at line 1, column 21: Expected a non-negative integer HANA type parameter"},
    {HANA, "VARCHAR()", "Parse error at line 1, column 10: Expected Number, got RParen (')') near [VARCHAR()]"},
    {HANA, "SECONDDATE", "data_type(data_type=hana, hana_type={name=SECONDDATE})"},
    {HANA, "ALPHANUM(127)", "data_type(data_type=hana, hana_type={name=ALPHANUM, parameters=[127]})"},
};

// Seven of the twelve rows expect an error, so most of the table is checked only in this test.
TEST(DataTypeHana, CheckedParameters) { expect_type_cases(kHanaCases); }
// The five accepted rows run here. DAYDATE is the one without a HANA record: it is written from
// the common date type and must read back as date.
TEST(DataTypeHana, RoundTrip) { expect_type_round_trips(kHanaCases); }
// The same five accepted types as the target of CAST, where the checked HANA parameters end at
// their own parenthesis and the cast at the next one.
TEST(DataTypeHana, CastRoundTrip) { expect_cast_round_trips(kHanaCases); }


// NUMBER(*) equals a bare NUMBER, and NUMBER(*, 2) sets a scale without a precision. The scale may
// be negative, from -84 to 127, but the precision may not. A scale of 128 fails the range check,
// while 3000000000, more than a signed 32-bit integer holds, gets the separate out-of-range
// message. VARCHAR2 accepts CHAR or BYTE after its length and NVARCHAR2 neither. The last row is
// the contrast: under G the same NUMBER(10, 2) is just a custom name with no range behind it.
constexpr ParseCase kOracleCases[] = {
    {ORA, "NUMBER", "data_type(data_type=oracle, oracle_type={oracle_data_type=number})"},
    {ORA, "NUMBER(*)", "data_type(data_type=oracle, oracle_type={oracle_data_type=number})"},
    {ORA, "NUMBER(*, 2)", "data_type(data_type=oracle, oracle_type={oracle_data_type=number, scale=2})"},
    {ORA, "NUMBER(10, -2)", "data_type(data_type=oracle, oracle_type={oracle_data_type=number, precision=10, scale=-2})"},
    {ORA, "NUMBER(39)", "Parse error at line 1, column 11: Oracle NUMBER precision must be between 1 and 38"},
    {ORA, "NUMBER(0)", "Parse error at line 1, column 10: Oracle NUMBER precision must be between 1 and 38"},
    {ORA, "NUMBER(5, 128)", "Parse error at line 1, column 15: Oracle NUMBER scale must be between -84 and 127"},
    {ORA, "NUMBER(5, 3000000000)", "Parse error at line 1, column 22: Oracle NUMBER scale is out of range"},
    {ORA, "NUMBER(-5)", "Parse error at line 1, column 11: Oracle NUMBER precision must be non-negative"},
    {ORA, "FLOAT(126)", "data_type(data_type=oracle, oracle_type={oracle_data_type=float, precision=126})"},
    {ORA, "FLOAT(127)", "Parse error at line 1, column 11: Oracle FLOAT precision must be between 1 and 126"},
    {ORA, "RAW(0)", "Parse error at line 1, column 7: Oracle RAW length must be between 1 and 4294967295"},
    {ORA, "RAW", "data_type(data_type=oracle, oracle_type={oracle_data_type=raw})"},
    {ORA, "VARCHAR2(20 CHAR)", "data_type(data_type=oracle, oracle_type={kind=var_char, length=20, oracle_data_type=character, semantics=char})"},
    {ORA, "VARCHAR2(20 BYTE)", "data_type(data_type=oracle, oracle_type={kind=var_char, length=20, oracle_data_type=character, semantics=byte})"},
    {ORA, "NVARCHAR2(20 CHAR)", "Parse error at line 1, column 18: Expected RParen, got Var ('CHAR') near [NVARCHAR2(20 CHAR)]"},
    {ORA, "TIMESTAMP(6) WITH LOCAL TIME ZONE", "data_type(data_type=oracle, oracle_type={oracle_data_type=timestamp, precision=6, timezone=with_local_time_zone})"},
    {ORA, "TIMESTAMP WITH TIME ZONE", "data_type(data_type=oracle, oracle_type={oracle_data_type=timestamp, timezone=with_time_zone})"},
    {ORA, "TIMESTAMP WITHOUT TIME ZONE", "data_type(data_type=oracle, oracle_type={oracle_data_type=timestamp, timezone=none})"},
    {ORA, "TIMESTAMP WITH ZONE", "Parse error at line 1, column 20: Expected TIME ZONE"},
    {ORA, "TIMESTAMP(10)", "Parse error at line 1, column 14: Oracle TIMESTAMP precision must be between 0 and 9"},
    {ORA, "INTERVAL YEAR(2) TO MONTH", "data_type(data_type=oracle, oracle_type={oracle_data_type=interval_year_to_month, year_precision=2})"},
    {ORA, "INTERVAL DAY(3) TO SECOND(6)", "data_type(data_type=oracle, oracle_type={day_precision=3, fractional_seconds_precision=6, oracle_data_type=interval_day_to_second})"},
    {ORA, "INTERVAL YEAR TO DAY", "Parse error at line 1, column 17: Expected TO MONTH"},
    {ORA, "LONG RAW", "data_type(data_type=oracle, oracle_type={oracle_data_type=long, raw=true})"},
    {ORA, "DATE", "data_type(data_type=oracle, oracle_type={oracle_data_type=date})"},
    {ORA, "CLOB", "data_type(data_type=oracle, oracle_type={oracle_data_type=clob})"},
    {G, "NUMBER(10, 2)", "data_type(data_type=custom, name=NUMBER(10, 2))"},
};

// Limits are tested from both sides where it matters: FLOAT(126) passes and FLOAT(127) fails, and
// NUMBER is refused at 0 and at 39 for a range of 1 to 38.
TEST(DataTypeOracle, CheckedRanges) { expect_type_cases(kOracleCases); }
// An absent precision and a given one are different types, so a NUMBER(*, 2) written without its
// star, as NUMBER(2), would come back with precision 2 and fail here.
TEST(DataTypeOracle, RoundTrip) { expect_type_round_trips(kOracleCases); }
// Time zone and interval types carry several words and inner parentheses, as in INTERVAL DAY(3) TO
// SECOND(6), and all of it has to be read before the cast closes.
TEST(DataTypeOracle, CastRoundTrip) { expect_cast_round_trips(kOracleCases); }


// A collection bound counts elements inside the brackets and bytes in parentheses after them;
// giving both, or zero for either, is an error. A missing NUMERIC scale becomes 15, and the scale
// may not exceed the precision: NUMERIC(20) is (20, 15), but NUMERIC(10) would be (10, 15) and is
// refused. NUMERIC(1024, 1024) shows that the two may be equal. Only the bracket form makes a
// Vertica collection; ARRAY<INT> gives the common array. Under G, brackets after ARRAY are read as
// a bound, so a type name there is an error.
constexpr ParseCase kVerticaCases[] = {
    {VE, "ARRAY[INT]", "data_type(data_type=vertica, vertica_type={element_type={data_type=big_int}, kind=array})"},
    {VE, "ARRAY[INT, 10]", "data_type(data_type=vertica, vertica_type={bound={kind=elements, value=10}, element_type={data_type=big_int}, kind=array})"},
    {VE, "ARRAY[INT](100)", "data_type(data_type=vertica, vertica_type={bound={kind=bytes, value=100}, element_type={data_type=big_int}, kind=array})"},
    {VE, "ARRAY[INT, 10](100)", "Parse error at line 1, column 20: Specify either an element bound or a positive byte size"},
    {VE, "ARRAY[INT](0)", "Parse error at line 1, column 14: Specify either an element bound or a positive byte size"},
    {VE, "ARRAY[INT, 0]", "Parse error at line 1, column 14: Collection bound must be positive"},
    {VE, "ARRAY[INT, x]", "Parse error at line 1, column 14: Invalid collection bound"},
    {VE, "SET[VARCHAR]", "data_type(data_type=vertica, vertica_type={element_type={data_type=var_char}, kind=set})"},
    {VE, "ARRAY<INT>", "data_type(data_type=array, element_type={data_type=big_int})"},
    {VE, "ROW(a INT, b VARCHAR)", "data_type(data_type=vertica, vertica_type={fields=[{data_type={data_type=big_int}, name=a}, {data_type={data_type=var_char}, name=b}], kind=row})"},
    {VE, "ROW(\"a\"\"b\" INT)", "data_type(data_type=vertica, vertica_type={fields=[{data_type={data_type=big_int}, name=\"a\"\"b\"}], kind=row})"},
    {VE, "ROW()", "Parse error at line 1, column 6: Expected identifier, got RParen"},
    {VE, "NUMERIC", "data_type(data_type=decimal, precision=37, scale=15)"},
    {VE, "NUMBER", "data_type(data_type=decimal, precision=38, scale=0)"},
    {VE, "MONEY", "data_type(data_type=decimal, precision=18, scale=4)"},
    {VE, "NUMERIC(10)", "Parse error at line 1, column 12: Invalid Vertica numeric precision or scale"},
    {VE, "NUMERIC(20)", "data_type(data_type=decimal, precision=20, scale=15)"},
    {VE, "NUMERIC(1025, 0)", "Parse error at line 1, column 17: Invalid Vertica numeric precision or scale"},
    {VE, "NUMERIC(1024, 1024)", "data_type(data_type=decimal, precision=1024, scale=1024)"},
    {VE, "LONG VARBINARY(1000)", "data_type(data_type=vertica, vertica_type={kind=long_var_binary, length=1000})"},
    {VE, "LONG VARBINARY", "data_type(data_type=vertica, vertica_type={kind=long_var_binary})"},
    {VE, "INTERVAL DAY TO SECOND", "data_type(data_type=vertica, vertica_type={end_unit=SECOND, kind=interval, unit=DAY})"},
    {VE, "INTERVAL(3) HOUR(2) TO SECOND(4)", "data_type(data_type=vertica, vertica_type={end_unit=SECOND(4), kind=interval, precision=3, unit=HOUR(2)})"},
    {VE, "INTERVALYM YEAR TO MONTH", "data_type(data_type=vertica, vertica_type={end_unit=MONTH, kind=interval, unit=YEAR, year_month=true})"},
    {VE, "INTERVAL(7)", "Parse error at line 1, column 12: Interval precision must be between 0 and 6"},
    {VE, "INTERVAL DAY TO DAY", "Parse error at line 1, column 20: Invalid interval end unit"},
    {VE, "INTERVAL", "data_type(data_type=vertica, vertica_type={kind=interval})"},
    {G, "ARRAY[INT]", "Parse error at line 1, column 10: Expected RBracket, got Var ('INT') near [ARRAY[INT]]"},
};

// The element types show that INT is big_int in this dialect, inside collections and rows as well
// as alone.
TEST(DataTypeVertica, Shapes) { expect_type_cases(kVerticaCases); }
// Defaults filled in while reading are part of the type: NUMERIC, NUMBER and MONEY come out with
// different precisions and scales, and the second parse must arrive at the same pair.
TEST(DataTypeVertica, RoundTrip) { expect_type_round_trips(kVerticaCases); }
// A bare INTERVAL is followed directly by the parenthesis of CAST here, so the optional precision
// and units must be truly optional.
TEST(DataTypeVertica, CastRoundTrip) { expect_cast_round_trips(kVerticaCases); }

// The type before COLLATE is kept as fixed text; types without a spelling use their diagnostic text.
TEST(DataTypeCollation, TypeTextBeforeCollate) {
  // The text is rebuilt from the parsed type, not copied from the input: TIMESTAMP(3) WITH TIME
  // ZONE becomes TIMESTAMPTZ(3), and STRUCT(a INT, b TEXT) gets angle brackets. Quotes inside enum
  // values have to be doubled again, or the kept text would no longer be valid SQL. The collation
  // may be a dotted name. Under Oracle this entry does not accept COLLATE after NUMBER, though the
  // :: grammar in CastTargetGrammar does.
  static constexpr ParseCase cases[] = {
      {G, "TIMESTAMP(3) WITH TIME ZONE COLLATE c", "data_type(data_type=custom, name=TIMESTAMPTZ(3) COLLATE c)"},
      {G, "ARRAY<VARCHAR(10)> COLLATE c", "data_type(data_type=custom, name=ARRAY(VARCHAR(10)) COLLATE c)"},
      {G, "INTEGER(11) COLLATE c", "data_type(data_type=custom, name=INTEGER(11) COLLATE c)"},
      {G, "BIT(8) COLLATE c", "data_type(data_type=custom, name=BIT(8) COLLATE c)"},
      {G, "INTERVAL COLLATE c", "data_type(data_type=custom, name=INTERVAL COLLATE c)"},
      // Composite types keep SQL text too, never a dump of their record.
      {MY, "ENUM('a', 'it''s') COLLATE c", "data_type(data_type=custom, name=ENUM('a', 'it''s') COLLATE c)"},
      {DUCK, "MAP(INT, TEXT) COLLATE c", "data_type(data_type=custom, name=MAP(INT, TEXT) COLLATE c)"},
      {DUCK, "STRUCT(a INT, b TEXT) COLLATE c", "data_type(data_type=custom, name=STRUCT<a INT, b TEXT> COLLATE c)"},
      {G, "DECIMAL COLLATE a.b", "data_type(data_type=custom, name=DECIMAL COLLATE a.b)"},
      {DialectType::Oracle, "NUMBER(*, -2) COLLATE c", "Parse error at line 1, column 22: Unexpected token after data type: COLLATE"},
      {HANA, "DECIMAL(10, 2) COLLATE c", "data_type(data_type=custom, name=DECIMAL(10, 2) COLLATE c)"},
  };
  expect_type_cases(cases);
}

// The entry must use up its whole input. A closing semicolon is allowed, but anything else left
// over is an error that names the extra token.
TEST(DataTypeStatement, WholeTextIsOneType) {
  static constexpr ParseCase cases[] = {
      {G, "INT;", "data_type(data_type=int)"},
      {G, "INT x", "Parse error at line 1, column 6: Unexpected token after data type: x"},
      {G, "INT 'x'", "Parse error at line 1, column 8: Unexpected token after data type: 'x'"},
      {G, "", "Parse error at line 0, column 0: Unexpected end of input"},
      {G, "my.custom.type", "data_type(data_type=custom, name=my.custom.type)"},
  };
  expect_type_cases(cases);
}

// A recursive parser uses stack for each nested type, so the depth limit has to stop it with an
// ordinary error before the stack runs out.
TEST(DataTypeStatement, DeepNestingFailsInTheGuard) {
  std::string sql;
  // 2000 levels, well over the limit of 1024 set below, so the exact number of guarded steps per
  // level does not matter as long as there is at least one.
  for (int i = 0; i < 2000; ++i) sql += "ARRAY<";
  sql += "INT";
  // As many closers as openers, so the text is well formed and depth is the only reason to refuse
  // it. With fewer, a plain syntax error could be the cause instead.
  for (int i = 0; i < 2000; ++i) sql += ">";
  ComplexityGuardOptions options;
  // Set here rather than left to the default, so that a changed default cannot turn this test
  // around. Raising it to 2000 or more means raising the loop counts too.
  options.max_parser_depth = 1024;
  auto type = parse_data_type(sql, G, options);
  // Fatal, because the next line reads the error, which exists only if the parse failed.
  ASSERT_FALSE(type);
  // Looks for the guard's code anywhere in the message, so the words around it may change but a
  // different kind of error does not pass.
  EXPECT_NE(type.error().display().find("E_GUARD_PARSER_DEPTH_EXCEEDED"), std::string::npos) << type.error().display();
}

// A type after :: is followed by the rest of an expression, so here the grammar decides where the
// type ends, and what it leaves is parsed as SQL: after x::TEXT the (5) is not part of the type
// and becomes an unexpected token.
TEST(CastTargetGrammar, DiffersFromColumnTypes) {
  // An unquoted custom name is put in upper case, a dotted one is kept as written, and a quoted
  // one keeps its quotes unless it names a built-in type, so "int" is int. Some rows differ from
  // the tables above on purpose: String inside CH's Nullable is the string type here but a custom
  // name there. In x::ARRAY[1] under PG, ARRAY is itself the element name and [1] the bound.
  static constexpr ParseCase cases[] = {
      {G, "x::INTEGER", "select([cast(x, double_colon_syntax=true, to={data_type=int, integer_spelling=true})])"},
      {G, "x::INT(11)", "select([cast(x, double_colon_syntax=true, to={data_type=int, length=11})])"},
      // STRING is the STRING of CAST(x AS STRING), which CockroachDB and Spark write as it is.
      {G, "x::STRING", "select([cast(x, double_colon_syntax=true, to={data_type=string})])"},
      {G, "x::mytype", "select([cast(x, double_colon_syntax=true, to={data_type=custom, name=MYTYPE})])"},
      {G, "x::my.type", "select([cast(x, double_colon_syntax=true, to={data_type=custom, name=my.type})])"},
      {G, "x::\"int\"", "select([cast(x, double_colon_syntax=true, to={data_type=int})])"},
      {G, "x::\"mytype\"", "select([cast(x, double_colon_syntax=true, to={data_type=custom, name=\"mytype\"})])"},
      {PG, "x::INT[]", "select([cast(x, double_colon_syntax=true, to={data_type=array, element_type={data_type=int}})])"},
      {G, "x::NCHAR(3)", "select([cast(x, double_colon_syntax=true, to={data_type=custom, name=NCHAR(3)})])"},
      {G, "x::CHAR VARYING(5)", "select([cast(x, double_colon_syntax=true, to={data_type=var_char, length=5})])"},
      {G, "x::MAP(VARCHAR, INT)", "select([cast(x, double_colon_syntax=true, to={data_type=map, key_type={data_type=var_char}, value_type={data_type=int}})])"},
      {G, "x::ARRAY(INT)", "select([cast(x, double_colon_syntax=true, to={data_type=array, element_type={data_type=int}})])"},
      {PG, "x::ARRAY[1]", "select([cast(x, double_colon_syntax=true, to={data_type=array, dimension=1, element_type={data_type=custom, name=ARRAY}})])"},
      {CH, "x::LowCardinality(String)", "select([cast(x, double_colon_syntax=true, to={data_type=custom, name=LOWCARDINALITY(String)})])"},
      {CH, "x::Nullable(String)", "select([cast(x, double_colon_syntax=true, to={data_type=nullable, inner={data_type=string}})])"},
      {G, "x::SIGNED", "select([cast(x, double_colon_syntax=true, to={data_type=custom, name=SIGNED})])"},
      {G, "x::INTERVAL DAY TO SECOND", "select([cast(x, double_colon_syntax=true, to={data_type=interval, to=SECOND, unit=DAY})])"},
      {G, "x::TEXT(5)", "Parse error at line 1, column 16: Invalid expression / Unexpected token"},
      {DialectType::Oracle, "x::NUMBER(*, -2) COLLATE c", "select([cast(x, double_colon_syntax=true, to={data_type=custom, name=NUMBER(*, -2) COLLATE c})])"},
      {G, "x::INT()", "Parse error at line 1, column 16: Expected number"},
  };
  // The rows hold only the expression, and the statement is built here, so the columns in the
  // expected errors count the seven characters of the prefix: the parenthesis in x::TEXT(5) is
  // character 8 of the row, 15 of the statement, and is reported as 16.
  for (const ParseCase& c : cases) EXPECT_EQ(parse_text(std::string("SELECT ") + std::string(c.sql), c.dialect), c.expected) << c;
}

}  // namespace
}  // namespace trelvane::parser::testing
