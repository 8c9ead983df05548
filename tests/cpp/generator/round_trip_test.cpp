// SQL text -> tree -> SQL text -> tree over a table of cases with their exact text, and over
// every statement of the shared corpus in its own dialect. The parser's case tables run the
// same round trip.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "dialects/dialect.h"
#include "parser/round_trip.h"

namespace trelvane {
namespace {

using D = DialectType;
using parser::testing::round_trip;
using parser::testing::RoundTrip;
namespace fs = std::filesystem;

struct Case {
  D dialect;
  std::string_view input;
  std::string_view expected;  // for the same dialect
};

constexpr Case kCases[] = {
    {D::PostgreSQL, "SELECT a, b FROM t WHERE x = 1", "SELECT a, b FROM t WHERE x = 1"},
    {D::PostgreSQL, "select \"select\" from t", "SELECT \"select\" FROM t"},
    {D::Snowflake, "SELECT \"select\" FROM t", "SELECT \"select\" FROM t"},
    {D::PostgreSQL, "SELECT (a + b) * c, a + (b + c) FROM t", "SELECT (a + b) * c, a + (b + c) FROM t"},
    {D::PostgreSQL, "SELECT a || b || c FROM t", "SELECT a || b || c FROM t"},
    {D::PostgreSQL, "SELECT 'it''s'", "SELECT 'it''s'"},
    {D::BigQuery, "SELECT 'it\\'s'", "SELECT 'it\\'s'"},
    {D::PostgreSQL, "SELECT a FROM t JOIN u ON t.x = u.x", "SELECT a FROM t JOIN u ON t.x = u.x"},
    {D::PostgreSQL, "SELECT DISTINCT a FROM t WHERE b = 'x' ORDER BY a LIMIT 10",
     "SELECT DISTINCT a FROM t WHERE b = 'x' ORDER BY a LIMIT 10"},
    {D::TSQL, "SELECT a FROM t ORDER BY a OFFSET 5 ROWS FETCH NEXT 10 ROWS ONLY",
     "SELECT a FROM t ORDER BY a OFFSET 5 ROWS FETCH NEXT 10 ROWS ONLY"},
    {D::Oracle, "SELECT a FROM t FETCH FIRST 10 ROWS ONLY", "SELECT a FROM t FETCH FIRST 10 ROWS ONLY"},
    {D::PostgreSQL, "SELECT ARRAY[1, 2]", "SELECT ARRAY[1, 2]"},
    {D::DuckDB, "SELECT [1, 2]", "SELECT [1, 2]"},
    {D::PostgreSQL, "SELECT a FROM t EXCEPT SELECT a FROM u", "SELECT a FROM t EXCEPT SELECT a FROM u"},
    {D::PostgreSQL, "WITH c AS (SELECT 1) SELECT * FROM c", "WITH c AS (SELECT 1) SELECT * FROM c"},
    {D::PostgreSQL, "SELECT COUNT(*) FROM t GROUP BY a HAVING COUNT(*) > 1",
     "SELECT COUNT(*) FROM t GROUP BY a HAVING COUNT(*) > 1"},
    {D::PostgreSQL, "SELECT CASE WHEN a = 1 THEN 'x' ELSE 'y' END FROM t",
     "SELECT CASE WHEN a = 1 THEN 'x' ELSE 'y' END FROM t"},
    {D::PostgreSQL, "SELECT x FROM t WHERE x IN (1, 2) AND y BETWEEN 1 AND 2 AND z IS NOT NULL",
     "SELECT x FROM t WHERE x IN (1, 2) AND y BETWEEN 1 AND 2 AND z IS NOT NULL"},
    {D::PostgreSQL, "SELECT SUM(x) OVER (PARTITION BY a ORDER BY b) FROM t",
     "SELECT SUM(x) OVER (PARTITION BY a ORDER BY b) FROM t"},
    {D::Oracle, "SELECT /*+ FULL(t) INDEX(t idx_a) */ a FROM t", "SELECT /*+ FULL(t) INDEX(t idx_a) */ a FROM t"},
    {D::Spark, "SELECT /*+ REPARTITION(3), COALESCE(2) */ a FROM t", "SELECT /*+ REPARTITION(3), COALESCE(2) */ a FROM t"},
    {D::Generic, "SELECT * FROM a JOIN b JOIN c JOIN e ON pe ON p ON q JOIN d ON r",
     "SELECT * FROM a JOIN b JOIN c JOIN e ON pe ON p ON q JOIN d ON r"},
    {D::Hive, "SELECT a FROM t LATERAL VIEW OUTER EXPLODE(arr) t AS x", "SELECT a FROM t LATERAL VIEW OUTER EXPLODE(arr) t AS x"},
    {D::Vertica, "SELECT a FROM t TIMESERIES slice AS '1 minute' OVER (PARTITION BY a ORDER BY b)",
     "SELECT a FROM t TIMESERIES slice AS '1 minute' OVER (PARTITION BY a ORDER BY b)"},
};

TEST(RoundTrip, CaseTable) {
  for (const Case& c : kCases) {
    const RoundTrip out = round_trip(c.input, c.dialect);
    EXPECT_TRUE(out.parsed && !out.unwritten) << c.input;
    EXPECT_EQ(out.problem, "") << c.input;
    EXPECT_EQ(out.generated, c.expected) << dialect_name(c.dialect);
  }
}

// Statements of a corpus file: ';'-separated, or one per line for ClickBench.
std::vector<std::string> statements_of(const fs::path& file, bool one_per_line) {
  std::ifstream in(file);
  std::vector<std::string> out;
  std::string item;
  if (one_per_line) {
    while (std::getline(in, item))
      if (!item.empty()) out.push_back(item);
    return out;
  }
  std::stringstream text;
  text << in.rdbuf();
  while (std::getline(text, item, ';'))
    if (item.find_first_not_of(" \t\r\n") != std::string::npos) out.push_back(item);
  return out;
}

std::optional<D> corpus_dialect(const std::string& folder) {
  auto d = resolve_dialect(folder == "mssql" ? "tsql" : folder);
  return d ? std::optional<D>(d->dialect_type) : std::nullopt;
}

// Every statement of the corpus, read in its own dialect, is written back without an
// "unsupported" comment and holds still as text and tree from the first written text on.
TEST(RoundTrip, Corpus) {
  const fs::path root = TRELVANE_CORPUS_DIR;
  if (!fs::exists(root)) GTEST_SKIP() << "no corpus on this machine";
  std::size_t total = 0, systems = 0;
  auto check = [&](const fs::path& file, D dialect, bool one_per_line) {
    for (const std::string& sql : statements_of(file, one_per_line)) {
      ++total;
      const RoundTrip out = round_trip(sql, dialect);
      EXPECT_TRUE(out.parsed) << file << " [" << dialect_name(dialect) << "] does not parse\n" << sql;
      if (!out.parsed) continue;
      EXPECT_EQ(out.unwritten, 0u) << file << " [" << dialect_name(dialect) << "]\n" << sql;
      // Every construct of real queries has a writer: nothing is commented out as unsupported.
      EXPECT_EQ(out.generated.find("unsupported"), std::string::npos)
          << file << " [" << dialect_name(dialect) << "]\n" << sql << "\n=> " << out.generated;
      // The first pass may normalise (line comments become block comments, keyword case);
      // from the normalised text on, text and tree must hold still.
      const bool normalised = out.problem.starts_with("trees differ");
      const std::string problem = normalised ? round_trip(out.generated, dialect).problem : out.problem;
      EXPECT_EQ(problem, "") << file << " [" << dialect_name(dialect) << "]\n" << sql << "\n=> " << out.generated;
    }
  };
  // TPC-H and TPC-DS are written in Spark SQL.
  for (const char* folder : {"tpch", "tpcds"})
    for (const auto& entry : fs::directory_iterator(root / folder)) check(entry.path(), D::Spark, false);
  for (const auto& entry : fs::directory_iterator(root / "clickbench")) {
    const auto dialect = corpus_dialect(entry.path().filename().string());
    ASSERT_TRUE(dialect) << "no dialect for the ClickBench system " << entry.path().filename();
    ASSERT_TRUE(fs::exists(entry.path() / "queries.sql")) << entry.path();
    ++systems;
    check(entry.path() / "queries.sql", *dialect, true);
    if (fs::exists(entry.path() / "create.sql")) check(entry.path() / "create.sql", *dialect, false);
  }
  EXPECT_EQ(systems, 24u);
  std::cout << "[ round trip ] " << total << " corpus statements of " << systems << " ClickBench systems, TPC-H and TPC-DS\n";
}

}  // namespace
}  // namespace trelvane
