/*
 * Checks the mapping between dialect names and DialectType in both directions. Text goes to the
 * enum through parse_dialect_name, which reports a miss as an error quoting the input, or through
 * find_dialect_name, whose miss is just an empty result. The enum goes back to text through
 * dialect_name and its companions, and the last test joins the two directions.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "core/dialect_type.h"

namespace trelvane {
namespace {

struct NameCase {
  const char* name;
  DialectType expected;
};

TEST(DialectNames, AcceptedNamesInAnyAsciiCase) {
  // The empty name is accepted and means Generic; it is not an error.
  const NameCase cases[] = {
      {"", DialectType::Generic},
      {"POSTGRES", DialectType::PostgreSQL},
      {"Postgres", DialectType::PostgreSQL},
      {"PostgreSQL", DialectType::PostgreSQL},
      {"MSSQL", DialectType::TSQL},
      {"SqlServer", DialectType::TSQL},
      {"TSQL", DialectType::TSQL},
      {"ARROW_DATAFUSION", DialectType::DataFusion},
      {"Arrow-DataFusion", DialectType::DataFusion},
      {"SAP_HANA", DialectType::HANA},
      {"SapHana", DialectType::HANA},
      {"spark2", DialectType::Spark},
      {"memsql", DialectType::SingleStore},
      {"cockroach", DialectType::CockroachDB},
  };
  for (const auto& c : cases) {
    auto parsed = parse_dialect_name(c.name);
    ASSERT_TRUE(parsed) << c.name;
    EXPECT_EQ(*parsed, c.expected) << c.name;
  }
}

TEST(DialectNames, NearMissesAreUnknownWithTheNameAsGiven) {
  // Separators count: SAP_HANA is accepted but sap-hana is not, and surrounding whitespace is not
  // trimmed.
  const char* names[] = {"postgre", "pgsql", "spark3", "t-sql", "ms-sql", "sql server", "sap-hana",
                         " mysql",  "mysql ", " ",     "MYSQL\n"};
  for (const char* name : names) {
    auto parsed = parse_dialect_name(name);
    ASSERT_FALSE(parsed) << name;
    EXPECT_EQ(parsed.error().kind, ErrorKind::Parse);
    EXPECT_EQ(parsed.error().message, std::string("Unknown dialect: ") + name);
  }
  // Two spaces follow the last colon: one ends the fixed prefix, the other belongs to the name.
  EXPECT_EQ(parse_dialect_name(" mysql").error().display(), "Parse error at line 0, column 0: Unknown dialect:  mysql");
}

TEST(DialectNames, OnlyAsciiLettersFold) {
  // A full-width M and a dotted capital I are not folded to ASCII.
  EXPECT_FALSE(find_dialect_name("\xEF\xBC\xADysql"));
  EXPECT_FALSE(find_dialect_name("h\xC4\xB0ve"));
  // The explicit length 6 keeps the NUL in the view, so a match that stopped at the terminator
  // would fail here.
  EXPECT_FALSE(find_dialect_name(std::string_view("mysql\0", 6)));
  // Longer than every accepted name.
  EXPECT_FALSE(find_dialect_name(std::string(64, 'a')));
}

TEST(DialectNames, EveryCanonicalNameRoundTrips) {
  // The cast needs enumerators that run from 0 to kDialectCount - 1 without gaps.
  for (std::size_t i = 0; i < kDialectCount; ++i) {
    auto d = static_cast<DialectType>(i);
    std::string upper;
    // toupper is undefined for negative values, hence the detour through unsigned char.
    for (char c : dialect_name(d)) upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    EXPECT_EQ(find_dialect_name(dialect_name(d)), d);
    EXPECT_EQ(find_dialect_name(upper), d);
  }
  // Formatting never yields an alias.
  EXPECT_EQ(dialect_name(*find_dialect_name("postgres")), "postgresql");
  EXPECT_EQ(dialect_name(*find_dialect_name("mssql")), "tsql");
  EXPECT_EQ(dialect_name_string(DialectType::TSQL), "tsql");
  EXPECT_EQ(dialect_variant_name(DialectType::TSQL), "TSQL");
  EXPECT_EQ(dialect_variant_name(DialectType::HANA), "HANA");
}

}  // namespace
}  // namespace trelvane
