/*
 * Checks the rewriting of type names into built-in types by building a type, passing it through
 * one function and comparing the result. Many inputs are custom types, which hold their spelling
 * as text, so the functions must read names and arguments out of strings. The expected values are
 * complete types, so length, precision and flags count as well as the kind. Several cases pin
 * input that is to come back unchanged because its text does not fit the expected form.
 */
#include <gtest/gtest.h>

#include <string>

#include "normalization/types/float_casts.h"
#include "normalization/types/type_names.h"

namespace trelvane::normalization::types {
namespace {

using ast::DataType;
using D = DialectType;

DataType custom(std::string name) { return DataType{DataType::Custom{std::move(name)}}; }
DataType decimal(std::optional<std::uint32_t> p, std::optional<std::uint32_t> s) { return DataType{DataType::Decimal{p, s}}; }

TEST(TsqlTypeNames, MapOntoBuiltInTypes) {
  struct Case {
    DataType from;
    D target;
    DataType to;
  };
  // A FLOAT of up to 24 binary digits fits a single-precision number, so 24 gives Float and 25
  // gives Double; with no precision the third field decides. T-SQL's TINYINT runs from 0 to 255,
  // which a signed byte cannot hold, hence UInt8 for DuckDB and SmallInt for Spark. An unreadable
  // argument of numeric is dropped on its own, as numeric(10,x) keeps the 10, while a missing
  // closing parenthesis leaves the whole text alone.
  const Case cases[] = {
      {DataType{DataType::Float{24, std::nullopt, false}}, D::PostgreSQL, DataType{DataType::Float{}}},
      {DataType{DataType::Float{25, std::nullopt, false}}, D::PostgreSQL, DataType{DataType::Double{}}},
      {DataType{DataType::Float{}}, D::PostgreSQL, DataType{DataType::Double{}}},
      {DataType{DataType::Float{std::nullopt, std::nullopt, true}}, D::PostgreSQL, DataType{DataType::Float{}}},
      {DataType{DataType::TinyInt{}}, D::PostgreSQL, DataType{DataType::TinyInt{}}},
      {DataType{DataType::TinyInt{}}, D::DuckDB, DataType{DataType::UInt8{}}},
      {DataType{DataType::TinyInt{}}, D::Spark, DataType{DataType::SmallInt{}}},
      {custom("MONEY"), D::PostgreSQL, decimal(19, 4)},
      {custom("SmallMoney"), D::PostgreSQL, decimal(10, 4)},
      {custom("DateTimeOffset"), D::Spark, DataType{DataType::Timestamp{}}},
      // Seven digits of the second by default, six kept at most.
      {custom("datetimeoffset"), D::PostgreSQL, DataType{DataType::Timestamp{6, true}}},
      {custom("DATETIMEOFFSET(3)"), D::Trino, DataType{DataType::Timestamp{3, true}}},
      {custom("datetimeoffset(x)"), D::PostgreSQL, custom("datetimeoffset(x)")},
      // The target's UUID type (its writer spells a text where it has none); BIT is a boolean.
      {custom("uniqueidentifier"), D::PostgreSQL, DataType{DataType::Uuid{}}},
      {DataType{DataType::Bit{}}, D::PostgreSQL, DataType{DataType::Boolean{}}},
      {custom("numeric(10, 2)"), D::PostgreSQL, decimal(10, 2)},
      {custom("numeric(10,x)"), D::PostgreSQL, decimal(10, std::nullopt)},
      {custom("numeric(x)"), D::PostgreSQL, decimal(std::nullopt, std::nullopt)},
      {custom("numeric("), D::PostgreSQL, custom("numeric(")},
      {custom("numericx"), D::PostgreSQL, custom("numericx")},
      {custom("time(7)"), D::TSQL, custom("time(7)")},
      {custom("time(7)"), D::Databricks, DataType{DataType::Timestamp{}}},
  };
  for (const Case& c : cases) EXPECT_EQ(normalize_tsql_type_name(c.from, c.target), c.to);
}

// The unit after the number is dropped, so 100 CHAR and a plain 100 give the same VarChar, and
// without parentheses no length is set. MAX is not a number, so that name stays custom.
TEST(Varchar2, KeepsTheLengthOnly) {
  EXPECT_EQ(varchar2_to_varchar(custom("VARCHAR2(100 CHAR)")), (DataType{DataType::VarChar{100, false}}));
  EXPECT_EQ(varchar2_to_varchar(custom("NVARCHAR2(100)")), (DataType{DataType::VarChar{100, false}}));
  EXPECT_EQ(varchar2_to_varchar(custom("VARCHAR2")), DataType{DataType::VarChar{}});
  EXPECT_EQ(varchar2_to_varchar(custom("NVARCHAR2")), DataType{DataType::VarChar{}});
  EXPECT_EQ(varchar2_to_varchar(custom("VARCHAR2(MAX)")), custom("VARCHAR2(MAX)"));
}

TEST(CharTypes, BecomeStringInsideStructsButNotArrays) {
  DataType record{DataType::Struct{}};
  // A reference into record, so the fields pushed below become part of the type under test.
  auto& fields = std::get<DataType::Struct>(record.v).fields;
  fields.push_back(ast::StructField{"a", DataType{DataType::VarChar{3, true}}});
  fields.push_back(ast::StructField{"b", DataType{DataType::Int{}}});
  ASSERT_TRUE(contains_char_type(record));
  const DataType converted = char_types_to_string(record);
  EXPECT_EQ(std::get<DataType::Struct>(converted.v).fields[0].data_type, custom("STRING"));
  EXPECT_EQ(std::get<DataType::Struct>(converted.v).fields[1].data_type, DataType{DataType::Int{}});
  const DataType array{DataType::Array{DataType{DataType::VarChar{}}}};
  EXPECT_FALSE(contains_char_type(array));
  EXPECT_EQ(char_types_to_string(array), array);
}

TEST(FloatTypes, CountOnlyFloatingSpellings) {
  EXPECT_TRUE(is_float_type(custom("double precision")));
  EXPECT_TRUE(is_float_type(custom("Float4")));
  // Only certain spellings count: the custom text DOUBLE does not, although double precision does.
  EXPECT_FALSE(is_float_type(custom("DOUBLE")));
  EXPECT_FALSE(is_float_type(custom("")));
}

}  // namespace
}  // namespace trelvane::normalization::types
