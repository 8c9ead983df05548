// The common type of two data types per dialect, DuckDB's mixed-sign integer rule, and the
// output columns of queries as set-operation typing sees them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/guard.h"
#include "dialects/dialect.h"
#include "optimizer/annotate_types.h"
#include "optimizer/integer_coercion.h"
#include "optimizer/set_operation_types.h"
#include "optimizer/type_unification.h"
#include "parser/core/parse_entry.h"
#include "semantic/u32_list.h"

namespace trelvane::optimizer {
namespace {

using DT = ast::DataType;
using D = DialectType;

// Reads a type's text in the given dialect. A text that does not parse is reported with its
// spelling, but the test goes on with Unknown in its place, so one bad row does not hide the
// results of the others.
DT type(std::string_view text, D dialect = D::Generic) {
  auto parsed = parse_data_type(text, dialect, std::nullopt);
  EXPECT_TRUE(parsed) << text;
  return parsed ? *parsed : DT{DT::Unknown{}};
}

// One call of coerce_mixed_integer_types: the two types, its widening flag and the result. An
// empty expected value means that the function declines the pair, as it does for two signed
// integers or an integer with a DOUBLE.
struct MixedCase {
  DT a, b;
  bool widen;
  std::optional<DT> expected;
};

// Without the flag a signed and an unsigned type meet in a signed type that holds both ranges:
// TINYINT with UInt8 needs -128 to 255, so SMALLINT. BIGINT already covers UInt32 and stays, while
// BIGINT with UInt64 moves up to Int128. No integer type here is wide enough for UInt128 with a
// signed one, so DOUBLE results. With the flag the result can go further than the ranges need: the
// same TINYINT and UInt8 give BIGINT, and BOOLEAN with UInt64 gives Int128 instead of UInt64.
TEST(MixedIntegerCoercion, WidensTheUnsignedSideAsDuckDbDoes) {
  const MixedCase cases[] = {
      {DT{DT::UInt8{}}, DT{DT::UInt16{}}, false, DT{DT::UInt16{}}},
      {DT{DT::TinyInt{}}, DT{DT::UInt8{}}, false, DT{DT::SmallInt{}}},
      {DT{DT::TinyInt{}}, DT{DT::UInt8{}}, true, DT{DT::BigInt{}}},
      {DT{DT::BigInt{}}, DT{DT::UInt32{}}, false, DT{DT::BigInt{}}},
      {DT{DT::Int{}}, DT{DT::UInt32{}}, false, DT{DT::BigInt{}}},
      {DT{DT::BigInt{}}, DT{DT::UInt64{}}, false, DT{DT::Int128{}}},
      {DT{DT::Int128{}}, DT{DT::UInt128{}}, false, DT{DT::Double{}}},
      {DT{DT::TinyInt{}}, DT{DT::UInt128{}}, false, DT{DT::Double{}}},
      {DT{DT::Boolean{}}, DT{DT::UInt64{}}, false, DT{DT::UInt64{}}},
      {DT{DT::Boolean{}}, DT{DT::UInt64{}}, true, DT{DT::Int128{}}},
      {DT{DT::Boolean{}}, DT{DT::UInt128{}}, true, DT{DT::Double{}}},
      {DT{DT::Int{}}, DT{DT::BigInt{}}, false, std::nullopt},
      {DT{DT::Int{}}, DT{DT::Double{}}, false, std::nullopt},
  };
  for (const MixedCase& c : cases) EXPECT_EQ(coerce_mixed_integer_types(c.a, c.b, c.widen), c.expected);
}

// The types are kept as text because the same spelling can be read differently in each dialect;
// both sides and the expected type are parsed with the row's own dialect.
struct CommonCase {
  D dialect;
  std::string left, right;
  std::optional<std::string> expected;  // parsed in the same dialect; none: no common type
};

// Some rows follow from digit counts. Trino's INT needs 10 digits before the point and DECIMAL(2,
// 1) one after it, so the result is DECIMAL(11, 1). DuckDB's DECIMAL(38, 10) with DECIMAL(38, 0)
// would need 38 + 10 = 48 digits, over its limit of 38, and the scale is given up; MySQL's pair
// would need 60 + 30 = 90 and has no common type. Struct fields are matched by name without regard
// to case, keep the left side's spelling, and fields found only on the right are added at the end.
TEST(CommonSupertype, FollowsEachDialectFamilysRules) {
  const CommonCase cases[] = {
      {D::ClickHouse, "BIGINT", "UInt64", std::nullopt},
      {D::ClickHouse, "INT", "UInt32", "BIGINT"},
      {D::ClickHouse, "UInt64", "Int128", "Int128"},
      {D::ClickHouse, "Int32", "INT", "INT"},
      {D::MySQL, "DECIMAL(60, 10)", "BIGINT", "DECIMAL(60, 10)"},
      {D::MySQL, "DECIMAL(60, 30)", "DECIMAL(60, 0)", std::nullopt},
      {D::DuckDB, "DECIMAL(38, 10)", "DECIMAL(38, 0)", "DECIMAL(38, 0)"},
      {D::DuckDB, "STRUCT(a INT, b INT)", "STRUCT(B BIGINT, c TEXT)", "STRUCT(a INT, b BIGINT, c TEXT)"},
      {D::PostgreSQL, "FLOAT(10)", "FLOAT(40)", "DOUBLE PRECISION"},
      {D::SQLite, "INT", "BIGINT", std::nullopt},
      {D::SQLite, "TEXT", "TEXT", "TEXT"},
      {D::Teradata, "INT", "DECIMAL(10, 2)", "INT"},
      {D::PostgreSQL, "VARCHAR(10)", "TEXT", "TEXT"},
      {D::PostgreSQL, "DATE", "TIMESTAMP", "TIMESTAMP"},
      {D::Trino, "CHAR(3)", "CHAR(5)", "CHAR(5)"},
      {D::Trino, "INT", "DECIMAL(2, 1)", "DECIMAL(11, 1)"},
      {D::MySQL, "VARCHAR(10)", "CHAR(20)", "VARCHAR(20)"},
      {D::MySQL, "VARCHAR(10)", "TEXT", "VARCHAR"},
      {D::MySQL, "TEXT", "INT", "VARCHAR"},
      {D::MySQL, "BOOLEAN", "INT", "INT"},
      {D::TSQL, "BINARY(4)", "BINARY(8)", "BINARY(8)"},
      {D::TSQL, "BINARY(4)", "VARBINARY(10)", "VARBINARY(10)"},
      {D::Presto, "ARRAY(INT)", "ARRAY(BIGINT)", "ARRAY(BIGINT)"},
      {D::BigQuery, "DATE", "TIMESTAMP", std::nullopt},
      {D::Snowflake, "DOUBLE", "FLOAT", "FLOAT"},
  };
  for (const CommonCase& c : cases) {
    // The final 1 is the nesting depth at which the comparison starts; a depth past the limit
    // yields no common type.
    const auto common = common_supertype(type(c.left, c.dialect), type(c.right, c.dialect), c.dialect, 1);
    const std::optional<DT> expected = c.expected ? std::optional<DT>(type(*c.expected, c.dialect)) : std::nullopt;
    // The expected text is read back in canonical form, as the rules compare.
    const auto canonical = expected ? std::optional<DT>(canonical_type_for_dialect(*expected, c.dialect)) : std::nullopt;
    // Either form of the expected type passes, since a rule may return the type as parsed or in
    // canonical form. For a row that expects none, both are empty, so only an empty result passes.
    EXPECT_TRUE(common == expected || common == canonical)
        << dialect_name(c.dialect) << ": " << c.left << " with " << c.right;
  }
}

// The operands are built directly instead of parsed, so the checks reach exact type nodes, such as
// Oracle's own types or arrays with a given dimension.
TEST(CommonSupertype, BuildsTheTypesNoTextSpells) {
  // BigQuery compares by canonical forms: FLOAT64 with INT64 is FLOAT64.
  EXPECT_EQ(common_supertype(DT{DT::Float{}}, DT{DT::Int{}}, D::BigQuery, 1), DT{DT::Double{}});
  // The largest UInt64, 18446744073709551615, has 20 digits, hence DECIMAL(20, 0). The expected
  // value stands in extra parentheses because the macro would otherwise split it at the comma
  // inside the braces.
  EXPECT_EQ(common_supertype(DT{DT::UInt64{}}, DT{DT::TinyInt{}}, D::DataFusion, 1),
            (DT{DT::Decimal{.precision = 20, .scale = 0}}));
  const DT blob{DT::Blob{}};
  EXPECT_EQ(common_supertype(DT{DT::Binary{.length = 4}}, blob, D::TSQL, 1), DT{DT::VarBinary{}});
  using O = ast::OracleDataType;
  const DT char10{DT::Oracle{O{O::Character{.kind = ast::OracleCharacterKind::Char, .length = 10, .semantics = {}}}}};
  const DT char20{DT::Oracle{O{O::Character{.kind = ast::OracleCharacterKind::Char, .length = 20, .semantics = {}}}}};
  const DT varchar20{DT::Oracle{O{O::Character{.kind = ast::OracleCharacterKind::VarChar, .length = 20, .semantics = {}}}}};
  // Two CHARs of unequal length meet in a VARCHAR of the longer length, not in a CHAR.
  EXPECT_EQ(common_supertype(char10, char20, D::Oracle, 1), varchar20);
  EXPECT_EQ(common_supertype(DT{DT::Double{}}, DT{DT::Int{}}, D::Oracle, 1), (DT{DT::Oracle{O{O::BinaryDouble{}}}}));
  const DT array3{DT::Array{.element_type = DT{DT::Int{}}, .dimension = 3}};
  const DT bigarray3{DT::Array{.element_type = DT{DT::BigInt{}}, .dimension = 3}};
  const DT bigarray4{DT::Array{.element_type = DT{DT::BigInt{}}, .dimension = 4}};
  EXPECT_EQ(common_supertype(array3, bigarray3, D::Presto, 1), bigarray3);
  // Equal dimensions are kept, but 3 against 4 leaves the array without one; the element type is
  // still widened to BIGINT.
  EXPECT_EQ(common_supertype(array3, bigarray4, D::Presto, 1), (DT{DT::Array{.element_type = DT{DT::BigInt{}}}}));
  // Nothing has a common type with a type holding Unknown, nor past the nesting limit.
  EXPECT_EQ(common_supertype(DT{DT::Int{}}, DT{DT::Unknown{}}, D::Generic, 1), std::nullopt);
  // Even two equal types have no common type at depth 65, so the limit is checked before equality
  // can decide.
  EXPECT_EQ(common_supertype(DT{DT::Int{}}, DT{DT::Int{}}, D::Generic, 65), std::nullopt);
}

// Dates need a real calendar day and two-digit parts: 2024 is a leap year, 2023 is not. Times take
// at most six digits after the point, and none at all is accepted. In number lists leading zeros
// and a plus sign are read away, but one empty piece or a value past 4294967295 fails the whole
// list.
TEST(SetOperationTexts, ReadDatesTimesAndNumberLists) {
  EXPECT_TRUE(is_valid_date_text("2024-02-29"));
  EXPECT_FALSE(is_valid_date_text("2023-02-29"));
  EXPECT_FALSE(is_valid_date_text("2024-2-29"));
  EXPECT_TRUE(is_valid_time_text("23:59:59.123456"));
  EXPECT_TRUE(is_valid_time_text("12:00:00."));
  EXPECT_FALSE(is_valid_time_text("24:00:00"));
  EXPECT_FALSE(is_valid_time_text("12:00:00.1234567"));
  EXPECT_EQ(semantic::parse_u32_list("2024-01-15", '-'), (std::vector<std::uint32_t>{2024, 1, 15}));
  EXPECT_EQ(semantic::parse_u32_list("2024--15", '-'), std::nullopt);
  EXPECT_EQ(semantic::parse_u32_list("+7", '-'), (std::vector<std::uint32_t>{7}));
  EXPECT_EQ(semantic::parse_u32_list("4294967296", '-'), std::nullopt);
}

}  // namespace
}  // namespace trelvane::optimizer

namespace trelvane::optimizer {
namespace {

// The text must parse and hold at least one statement, because the check on the parse does not
// stop the function. Only the first statement is kept; it is moved out of the list, so the caller
// owns the tree.
ast::ExprPtr annotated(std::string_view sql, D dialect) {
  auto statements = parse_sql_with_guard(builtin_dialect(dialect), sql, default_guard_options());
  EXPECT_TRUE(statements);
  ast::ExprPtr tree = std::move(statements->front());
  annotate_types_in_tree(*tree, nullptr, dialect);
  return tree;
}

TEST(QueryOutputColumnTypes, KeepsACastTypeBothBranchesShareInCanonicalForm) {
  ast::ExprPtr tree = annotated("SELECT CAST(1 AS INT) AS a UNION ALL SELECT CAST(2 AS BIGINT)", D::BigQuery);
  SetOperationTypeContext context{D::BigQuery};
  const std::vector<OutputColumnType> columns = query_output_column_types(context, *tree, 0);
  // The size is asserted, not just expected, because the lines below index into the result.
  ASSERT_EQ(columns.size(), 1u);
  EXPECT_EQ(columns[0].name, "a");
  // INT and BIGINT differ as written but are both INT64 in BigQuery. The column's type is that
  // shared canonical form, while cast_type keeps the INT written in the first branch.
  EXPECT_EQ(columns[0].info.type, DT{DT::Custom{"INT64"}});
  EXPECT_EQ(columns[0].cast_type, DT{DT::Int{}});
  // The branches' columns are kept by node: asking again computes nothing new.
  const std::size_t kept = context.columns.size();
  // The result is dropped on purpose; the call matters only for whether it adds entries to the
  // context.
  query_output_column_types(context, *tree, 0);
  EXPECT_EQ(context.columns.size(), kept);
}

TEST(QueryOutputColumnTypes, NamesDerivedColumnsByTheirAliasesAsWritten) {
  ast::ExprPtr tree = annotated("SELECT * FROM (SELECT 1, 'a', 2.5) AS d(\"X\", y)", D::PostgreSQL);
  // This refers to a node inside the tree, so the tree must stay alive while it is used.
  const ast::Expression& derived = *tree->as<ast::Select>().from->expressions.front();
  SetOperationTypeContext context{D::PostgreSQL};
  const std::vector<OutputColumnType> columns = query_output_column_types(context, derived, 0);
  ASSERT_EQ(columns.size(), 3u);
  EXPECT_EQ(columns[0].name, "\"X\"");
  EXPECT_EQ(columns[1].name, "y");
  EXPECT_EQ(columns[1].info.kind, ColumnTypeInfo::Kind::TextLiteral);
  // Two aliases cover three columns, so the third has an empty name.
  EXPECT_EQ(columns[2].name, "");
  // PostgreSQL reads a number with a point as a decimal of no given precision.
  EXPECT_EQ(columns[2].info.type, DT{DT::Decimal{}});
}

}  // namespace
}  // namespace trelvane::optimizer
