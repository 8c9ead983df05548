// Generic calls rewritten per target: calls read from HANA, STRUCT constructors, and the
// date-unit rules of Redshift, T-SQL and Dremio.
#include <gtest/gtest.h>

#include "generator/functions/date_parts.h"
#include "generator_test_trees.h"

namespace trelvane::gen::testing {
namespace {

using D = DialectType;

// Source is left empty unless given, so one helper builds both calls read from HANA and calls with
// no stated origin.
ExprPtr call(std::string name, std::vector<ExprPtr> args, std::optional<D> source = std::nullopt, bool quoted = false) {
  ast::Function f;
  f.name = std::move(name);
  f.args = std::move(args);
  f.source_dialect = source;
  f.quoted = quoted;
  return ast::make_node(Kind::Function, std::move(f));
}

// The comma fold moves the arguments in from left to right, so they keep their call order. A
// braced initializer list would copy each node instead.
template <class... A>
std::vector<ExprPtr> args(A... a) {
  std::vector<ExprPtr> out;
  (out.push_back(std::move(a)), ...);
  return out;
}

ExprPtr hana(std::string name, std::vector<ExprPtr> a) { return call(std::move(name), std::move(a), D::HANA); }

// The text expected in place of SQL. Pass the name in upper case even when the call is built in
// lower case, because the message reports it that way.
std::string refusal(const std::string& name, const std::string& dialect) {
  return "Unsupported: HANA " + name + ": no verified mapping for these arguments is not supported in " + dialect;
}

TEST(HanaSourceCalls, LocateAndSubstringWithLiteralBounds) {
  EXPECT_EQ(sql(*hana("LOCATE", args(str("abc"), str("b"))), D::PostgreSQL), "STRPOS('abc', 'b')");
  // A start of 2 is handled by searching the tail 'bc', where 'b' is at 1, then adding 1 to get
  // its position 2 in 'abc'. Without the CASE, a miss would give 0 + 1 = 1 and look like a match.
  EXPECT_EQ(sql(*hana("LOCATE", args(str("abc"), str("b"), number("2"))), D::PostgreSQL),
            "CASE WHEN STRPOS(SUBSTR('abc', 2), 'b') = 0 THEN 0 ELSE STRPOS(SUBSTR('abc', 2), 'b') + 1 END");
  // The fourth argument asks for the second occurrence, which Trino's STRPOS takes directly. The
  // PostgreSQL form has no such argument, so the same call is refused there.
  EXPECT_EQ(sql(*hana("LOCATE", args(str("abc"), str("b"), number("1"), number("2"))), D::Trino), "STRPOS('abc', 'b', 2)");
  EXPECT_EQ(sql(*hana("LOCATE", args(str("abc"), str("b"), number("1"), number("2"))), D::PostgreSQL),
            refusal("LOCATE", "postgresql"));
  EXPECT_EQ(sql(*hana("locate", args(column("c"), str("b"))), D::PostgreSQL), refusal("LOCATE", "postgresql"));
  EXPECT_EQ(sql(*hana("LOCATE", args(str("abc"), str(""), number("2"))), D::DuckDB), refusal("LOCATE", "duckdb"));
  // The length 0 - 1 equals -1 but is an expression, not a literal bound, so it is refused.
  EXPECT_EQ(sql(*hana("SUBSTRING", args(str("abc"), number("0"), binary(Kind::Sub, number("0"), number("1")))), D::DuckDB),
            refusal("SUBSTRING", "duckdb"));
  // A minus sign over a literal does count as a literal bound. The start 0 is then written as 1
  // and the length -1 as 0.
  ast::UnaryOp minus_one;
  minus_one.this_ = number("1");
  EXPECT_EQ(sql(*hana("SUBSTRING", args(str("abc"), number("0"), ast::make_node(Kind::Neg, minus_one))), D::DuckDB),
            "SUBSTRING('abc', 1, 0)");
}

TEST(HanaSourceCalls, CoalesceDecimalFormatsAndUtcNow) {
  EXPECT_EQ(sql(*hana("IFNULL", args(column("a"), column("b"))), default_generator_config()), "COALESCE(a, b)");
  EXPECT_EQ(sql(*hana("IFNULL", args(column("a"))), D::PostgreSQL), refusal("IFNULL", "postgresql"));
  // TRUNCATE comes before the cast because a Trino cast to DECIMAL rounds: 1.259 at scale 2 would
  // become 1.26 instead of 1.25.
  EXPECT_EQ(sql(*hana("TO_DECIMAL", args(number("1.25"), number("10"), number("2"))), D::Trino),
            "CAST(TRUNCATE(1.25, 2) AS DECIMAL(10, 2))");
  EXPECT_EQ(sql(*hana("TO_DECIMAL", args(column("x"), number("10"), number("2"))), D::Trino),
            "Unsupported: HANA TO_DECIMAL: no verified mapping for these arguments is not supported in trino");
  // The format is translated to strptime codes. STRPTIME returns a timestamp in DuckDB, so the
  // outer cast is needed to get a date.
  EXPECT_EQ(sql(*hana("TO_DATE", args(column("s"), str("YYYY-MM-DD"))), D::DuckDB), "CAST(STRPTIME(s, '%Y-%m-%d') AS DATE)");
  EXPECT_EQ(sql(*hana("TO_TIMESTAMP", args(column("s"), str("YYYY"))), D::DuckDB), refusal("TO_TIMESTAMP", "duckdb"));
  EXPECT_EQ(sql(*hana("TO_VARCHAR", args(column("c"), str("YYYY"))), D::DuckDB), refusal("TO_VARCHAR", "duckdb"));
  // A bare column carries no type in the tree, so TO_VARCHAR with a format is refused above. This
  // cast states the type, and 'YYYY' can then be written as '%Y'.
  ast::Cast as_date;
  as_date.this_ = column("c");
  as_date.to.v = ast::DataType::Date{};
  EXPECT_EQ(sql(*hana("TO_VARCHAR", args(ast::make_node(Kind::Cast, as_date), str("YYYY"))), D::Trino),
            "DATE_FORMAT(CAST(c AS DATE), '%Y')");
  EXPECT_EQ(sql(*hana("CURRENT_UTCTIME", {}), D::Trino), "CAST(CURRENT_TIMESTAMP AT TIME ZONE 'UTC' AS TIME(0))");
  // The precision 6 is needed twice: CURRENT_TIMESTAMP alone has three fractional digits in Trino,
  // and the cast sets the digits of the result. Converting to UTC first means the cast drops the
  // zone but keeps the UTC clock time.
  EXPECT_EQ(sql(*hana("CURRENT_UTCTIMESTAMP", args(number("6"))), D::Trino),
            "CAST(CURRENT_TIMESTAMP(6) AT TIME ZONE 'UTC' AS TIMESTAMP(6))");
  EXPECT_EQ(sql(*hana("CURRENT_UTCTIME", {}), D::PostgreSQL), refusal("CURRENT_UTCTIME", "postgresql"));
  EXPECT_EQ(sql(*hana("CURRENT_UTCTIMESTAMP", args(number("8"))), D::Trino), refusal("CURRENT_UTCTIMESTAMP", "trino"));
}

TEST(HanaSourceCalls, QuotedNamesPassUnknownNamesAreRefused) {
  // A quoted name passes with its case and quotes kept, while the same name unquoted is refused
  // below.
  EXPECT_EQ(sql(*call("MyFunc", args(number("1")), D::HANA, true), D::PostgreSQL), "\"MyFunc\"(1)");
  EXPECT_EQ(sql(*hana("myfunc", args(number("1"))), D::PostgreSQL), refusal("MYFUNC", "postgresql"));
  // The generic target refuses LOCATE although it accepts IFNULL, so a HANA source is checked even
  // without a specific target.
  EXPECT_EQ(sql(*hana("LOCATE", args(str("abc"), str("b"))), default_generator_config()), refusal("LOCATE", "generic"));
  // With HANA as both source and target nothing needs mapping, so an unknown name is written as it
  // stands.
  EXPECT_EQ(sql(*hana("MYFUNC", args(number("1"))), D::HANA), "MYFUNC(1)");
}

// Wraps a value as in `1 AS a`. The STRUCT rules take the field name from this alias.
ExprPtr named(ExprPtr value, std::string name) {
  ast::Alias a;
  a.this_ = std::move(value);
  a.alias = ident(std::move(name));
  return ast::make_node(Kind::Alias, std::move(a));
}

TEST(StructCalls, RecordConstructorPerTarget) {
  const auto named_fields = [] {
    return call("STRUCT", args(named(number("1"), "a"), named(number("1.5"), "b"), named(str("x"), "c"),
                               named(ast::make_node(Kind::Boolean, ast::BooleanLiteral{true}), "d")));
  };
  // A Trino ROW constructor cannot name its fields, so the cast supplies the names and needs a
  // type for each. The four literal kinds show the types chosen: 1 gives INTEGER and 1.5 gives
  // DOUBLE.
  EXPECT_EQ(sql(*named_fields(), D::Trino),
            "CAST(ROW(1, 1.5, 'x', TRUE) AS ROW(a INTEGER, b DOUBLE, c VARCHAR, d BOOLEAN))");
  // The second field has no alias, so its key is generated: the value 2 is stored under '_1'.
  EXPECT_EQ(sql(*call("STRUCT", args(named(number("1"), "a"), number("2"))), D::Snowflake),
            "OBJECT_CONSTRUCT('a', 1, '_1', 2)");
  EXPECT_EQ(sql(*call("STRUCT", args(named(number("1"), "a"), number("2"))), D::DuckDB), "{'a': 1, '_1': 2}");
  // The field name becomes a string key here, so its single quote must be doubled.
  EXPECT_EQ(sql(*call("STRUCT", args(named(number("1"), "it's"))), D::DuckDB), "{'it''s': 1}");
  EXPECT_EQ(sql(*call("STRUCT", {}), D::DuckDB), "{}");
  // Presto gets a positional ROW, so the alias a does not appear in the output.
  EXPECT_EQ(sql(*call("STRUCT", args(named(number("1"), "a"), number("2"))), D::Presto), "ROW(1, 2)");
  EXPECT_EQ(sql(*call("STRUCT", args(named(number("1"), "a"))), D::PostgreSQL), "ROW(1)");
  EXPECT_EQ(sql(*call("STRUCT", args(named(number("1"), "a"))), D::BigQuery), "STRUCT(1 AS a)");
}

TEST(DateUnitRules, RedshiftTsqlAndDremio) {
  EXPECT_EQ(sql(*call("DATE_DIFF", args(str("d"), column("a"), column("b"))), D::Redshift), "DATEDIFF(DAY, a, b)");
  // The unit may arrive as a string or as a bare word parsed as a column. Both become a plain
  // keyword here, whereas Redshift's DATE_TRUNC below keeps its unit a quoted string.
  EXPECT_EQ(sql(*call("dateadd", args(column("month"), number("1"), column("b"))), D::Redshift), "DATEADD(MONTH, 1, b)");
  EXPECT_EQ(sql(*call("DATE_TRUNC", args(str("mm"), column("b"))), D::Redshift), "DATE_TRUNC('MONTH', b)");
  EXPECT_EQ(sql(*call("DATE_PART", args(str("day"), column("x"))), D::TSQL), "DATEPART(day, x)");
  // T-SQL has no epoch part, so microseconds since 1970 are counted and divided: 1500000 gives
  // 1.5. DATEDIFF_BIG is needed because a 32-bit count of microseconds overflows after about 36
  // minutes.
  EXPECT_EQ(sql(*call("DATEPART", args(str("epoch"), column("x"))), D::Fabric),
            "(DATEDIFF_BIG(MICROSECOND, CAST('1970-01-01' AS DATETIME2), x) / 1000000.0)");
  // Adding @@DATEFIRST cancels the session's first weekday. With 7, Monday is weekday 2 and (2 + 7
  // - 2) % 7 + 1 = 1; with 1, Monday is weekday 1 and the result is again 1.
  EXPECT_EQ(sql(*call("DATEPART", args(str("isodow"), column("x"))), D::TSQL),
            "(((DATEPART(WEEKDAY, x) + @@DATEFIRST - 2) % 7) + 1)");
  EXPECT_EQ(sql(*call("DATE_TRUNC", args(str("day"), column("x"))), D::TSQL), "DATETRUNC(DAY, x)");
  // A unit that is neither a string nor a plain name is written as an expression, with no unit
  // lookup.
  EXPECT_EQ(sql(*call("DATE_TRUNC", args(binary(Kind::Add, column("u"), column("v")), column("x"))), D::TSQL),
            "DATETRUNC(u + v, x)");
  auto immediate = config_with(D::TSQL, [](GeneratorConfig& c) { c.unsupported_level = UnsupportedLevel::Immediate; });
  EXPECT_EQ(sql(*call("DATEPART", args(str("decade"), column("x"))), immediate),
            "Generation error: DATEPART DECADE is not supported by T-SQL/Fabric");
  // The error names the function being written, DATETRUNC, not the DATE_TRUNC that was read.
  EXPECT_EQ(sql(*call("DATE_TRUNC", args(str("dow"), column("x"))), immediate),
            "Generation error: DATETRUNC DOW is not supported by T-SQL/Fabric");
  ExprPtr date = ast::make_node(Kind::Literal, ast::Literal{ast::Literal::Date{"2024-01-05"}});
  EXPECT_EQ(sql(*call("DATE_PART", args(column("year"), std::move(date))), D::Dremio),
            "EXTRACT(YEAR FROM CAST('2024-01-05' AS DATE))");
}

TEST(DateUnitNames, TsqlPartsAndCanonicalNames) {
  using V = TsqlDatePart::Variant;
  struct Row {
    std::string_view text;
    V variant;
    std::string_view part;
  };
  // Spaces are trimmed before the lookup, and the word day keeps the case it came in. Note that
  // "y" means DAYOFYEAR, not YEAR.
  const Row rows[] = {{" dd ", V::Named, "DAY"}, {"day", V::Named, "day"}, {"Day", V::Named, "Day"},
                      {"y", V::Named, "DAYOFYEAR"}, {"m", V::Named, "MONTH"}, {"epoch_seconds", V::Epoch, ""},
                      {"isodow", V::IsoDayOfWeek, ""}, {"", V::Unsupported, ""}, {"decade", V::Unsupported, "DECADE"}};
  for (const Row& r : rows) {
    const TsqlDatePart p = map_tsql_date_part(r.text);
    // The streamed text names the failing row, since the loop carries on after a mismatch.
    EXPECT_EQ(p.variant, r.variant) << r.text;
    EXPECT_EQ(p.text, r.part) << r.text;
  }
  EXPECT_EQ(map_tsql_trunc_unit("day").text, "DAY");
  EXPECT_EQ(map_tsql_trunc_unit("dow").variant, V::Unsupported);
  EXPECT_EQ(map_tsql_trunc_unit("iso_week").text, "ISO_WEEK");
  // Here "m" is MINUTE, while the T-SQL lookup above reads it as MONTH, so the two cannot replace
  // each other. This one also keeps leading spaces and only upper-cases "dd".
  EXPECT_EQ(canonical_unit_name("m"), "MINUTE");
  EXPECT_EQ(canonical_unit_name("Months"), "MONTH");
  EXPECT_EQ(canonical_unit_name("dd"), "DD");
  EXPECT_EQ(canonical_unit_name(" day"), " DAY");
}

TEST(CallRulesAndNames, KeywordAndFunctionNameCase) {
  auto lower = config_with(D::Trino, [](GeneratorConfig& c) { c.uppercase_keywords = false; });
  EXPECT_EQ(sql(*call("substring", args(column("x"), number("1"))), lower), "substr(x, 1)");
  auto lower_redshift = config_with(D::Redshift, [](GeneratorConfig& c) { c.uppercase_keywords = false; });
  // The unit keyword follows the keyword case too, not only the function name.
  EXPECT_EQ(sql(*call("DATE_DIFF", args(str("d"), column("a"), column("b"))), lower_redshift), "datediff(day, a, b)");
  // A generic call's own name follows the function-name case, not the keyword case.
  auto lower_names = config_with(D::PostgreSQL, [](GeneratorConfig& c) { c.function_name_case = FunctionNameCase::Lower; });
  EXPECT_EQ(sql(*call("My_Udf", args(column("x"))), lower_names), "my_udf(x)");
  EXPECT_EQ(sql(*call("My_Udf", args(column("x"))), D::BigQuery), "My_Udf(x)");
  // Names longer than any rule's are generic calls.
  const std::string long_name(40, 'F');
  EXPECT_EQ(sql(*call(long_name, args(column("x"))), D::PostgreSQL), long_name + "(x)");
  // A call-shape name keeps its mixed case with upper-case keywords and is lower-cased without.
  const ExprPtr ends = ast::make_node(Kind::EndsWith, ast::BinaryFunc{column("a"), column("b"), std::nullopt, {}});
  EXPECT_EQ(sql(*ends, D::ClickHouse), "endsWith(a, b)");
  auto lower_clickhouse = config_with(D::ClickHouse, [](GeneratorConfig& c) { c.uppercase_keywords = false; });
  EXPECT_EQ(sql(*ends, lower_clickhouse), "endswith(a, b)");
}

}  // namespace
}  // namespace trelvane::gen::testing
