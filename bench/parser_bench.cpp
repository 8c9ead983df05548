// Parse speed: microseconds per parse of a 1 KB analytic SELECT (joins, a WHERE chain,
// aggregates, IN lists, BETWEEN, LIKE) and of simple one-line statements, text to trees,
// with the default limits, and beside it the part of that spent tokenizing. The Python figure
// comes from bench/parse_one_bench.py. Last, the 22 TPC-H queries of the shared corpus (Spark
// dialect) as one set, and the ClickBench table definitions (create.sql) of every system, each
// in its own dialect, as one DDL set.
//
//   parser_bench [iterations]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "parser/core/parse_entry.h"
#include "tokens/tokenizer.h"

namespace {

using namespace trelvane;
using Clock = std::chrono::steady_clock;

const char* const kAnalytic =
    "SELECT o.o_orderkey, o.o_orderdate, c.c_name AS customer, SUM(l.l_extendedprice * (1 - l.l_discount)) AS revenue, "
    "COUNT(DISTINCT l.l_partkey) AS parts, AVG(l.l_quantity) AS avg_qty, MAX(l.l_shipdate) latest, "
    "MIN(l.l_commitdate) earliest, coalesce_like(l.l_comment, 'none') AS note, o.o_totalprice / 100 * 3 + 7 AS scaled "
    "FROM orders AS o JOIN customer AS c ON c.c_custkey = o.o_custkey LEFT OUTER JOIN lineitem AS l "
    "ON l.l_orderkey = o.o_orderkey AND l.l_returnflag <> 'R' JOIN nation n ON n.n_nationkey = c.c_nationkey "
    "JOIN region r USING (r_regionkey) WHERE o.o_orderdate BETWEEN DATE '1995-01-01' AND DATE '1996-12-31' "
    "AND c.c_mktsegment IN ('BUILDING', 'AUTOMOBILE', 'MACHINERY', 'HOUSEHOLD', 'FURNITURE') "
    "AND (l.l_shipmode = 'AIR' OR l.l_shipmode = 'AIR REG' OR l.l_shipmode = 'TRUCK') AND n.n_name LIKE 'UNITED%' "
    "AND r.r_name NOT IN ('ASIA', 'EUROPE') AND l.l_quantity >= 5 AND l.l_quantity <= 50 AND o.o_orderpriority IS NOT NULL "
    "AND l.l_discount BETWEEN 0.05 AND 0.07 AND o.o_comment NOT LIKE '%special%requests%' AND c.c_acctbal > 0 "
    "HAVING SUM(l.l_extendedprice) > 100000";

// Window functions, call suffixes and ORDER BY items of a ranking report.
const char* const kWindowed =
    "SELECT l_orderkey, ROW_NUMBER() OVER (PARTITION BY l_suppkey ORDER BY l_shipdate DESC NULLS LAST) AS rn, "
    "COUNT(DISTINCT l_partkey) FILTER (WHERE l_quantity > 0) OVER (PARTITION BY l_suppkey) AS parts, "
    "SUM(l_extendedprice) OVER (ORDER BY l_shipdate ROWS BETWEEN 6 PRECEDING AND CURRENT ROW) AS week, "
    "LAG(l_extendedprice, 1, 0) OVER (PARTITION BY l_suppkey ORDER BY l_shipdate) AS previous "
    "FROM lineitem ORDER BY l_suppkey, rn DESC NULLS FIRST";

// TPC-H Q15 style: CTEs, a scalar subquery and a set-operation chain with a trailing ORDER BY
// and LIMIT that move onto the chain.
const char* const kCteSetOperations =
    "WITH revenue (supplier_no, total_revenue) AS (SELECT l_suppkey, SUM(l_extendedprice * (1 - l_discount)) "
    "FROM lineitem WHERE l_shipdate >= DATE '1996-01-01' AND l_shipdate < DATE '1996-04-01' GROUP BY l_suppkey), "
    "top_supplier AS (SELECT MAX(total_revenue) AS max_revenue FROM revenue) "
    "SELECT s_suppkey, s_name, total_revenue FROM supplier JOIN revenue ON s_suppkey = supplier_no "
    "WHERE total_revenue = (SELECT max_revenue FROM top_supplier) "
    "UNION ALL SELECT s_suppkey, s_name, 0 FROM supplier WHERE s_comment LIKE '%Customer%Complaints%' "
    "EXCEPT SELECT s_suppkey, s_name, 0 FROM supplier WHERE s_acctbal < 0 ORDER BY s_suppkey LIMIT 100";

const char* const kSimple[] = {
    "SELECT 1",
    "SELECT a, b FROM t",
    "SELECT a FROM t WHERE b = 1",
    "SELECT * FROM t AS x JOIN u ON x.id = u.id",
};

// The best of many short rounds: other work on the machine only ever adds time, and a short
// round is more likely to run undisturbed than a long one.
template <class F>
double best_microseconds(int iterations, F&& call) {
  constexpr int kRounds = 25;
  const int per_round = std::max(iterations / 5, 1);
  for (int i = 0; i < iterations / 10; ++i) call();
  double best = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = Clock::now();
    for (int i = 0; i < per_round; ++i) call();
    best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - start).count() / per_round);
  }
  return best;
}

double tokenize_microseconds(int iterations, const char* sql) {
  const auto config = tokens::builtin_tokenizer_config(DialectType::Generic);
  return best_microseconds(iterations, [&] {
    if (!tokens::tokenize_for_parser(*config, std::make_shared<const std::string>(sql))) std::exit(1);
  });
}

void report(const char* label, std::size_t bytes, int iterations, const char* sql, double target) {
  auto once = [&] {
    auto statements = parse_sql(sql, DialectType::Generic);
    if (!statements) {
      std::fprintf(stderr, "%s: %s\n", label, statements.error().display().c_str());
      std::exit(1);
    }
  };
  const double us = best_microseconds(iterations, once);
  const double tokenizing = tokenize_microseconds(iterations, sql);
  std::printf("%-48s %5zu B %8.2f us/parse  (target < %.0f us; tokenizing %.2f us)\n", label, bytes, us, target,
              tokenizing);
}

std::vector<std::string> tpch_queries() {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path folder = std::filesystem::path(TRELVANE_CORPUS_DIR) / "tpch";
  if (!std::filesystem::exists(folder)) return {};
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<std::string> out;
  for (const auto& file : files) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    out.push_back(text.str());
  }
  return out;
}

void report_tpch(int iterations) {
  const std::vector<std::string> queries = tpch_queries();
  if (queries.empty()) {
    std::printf("TPC-H set: no corpus beside the repository\n");
    return;
  }
  std::size_t bytes = 0;
  for (const std::string& q : queries) bytes += q.size();
  const double us = best_microseconds(iterations, [&] {
    for (const std::string& q : queries)
      if (!parse_sql(q, DialectType::Spark)) {
        std::fprintf(stderr, "TPC-H query does not parse:\n%s\n", q.c_str());
        std::exit(1);
      }
  });
  std::printf("TPC-H set (%zu queries, Spark) %10zu B %8.2f us/set  %6.2f us/query  %6.1f MB/s\n", queries.size(),
              bytes, us, us / static_cast<double>(queries.size()), static_cast<double>(bytes) / us);
}

struct DdlFile {
  std::string text;
  DialectType dialect;
};

// The create.sql files that parse whole in their system's dialect (the folder name, mssql for
// T-SQL); those with a statement the parser does not read yet are counted and left out.
std::vector<DdlFile> clickbench_ddl(std::size_t& skipped) {
  std::vector<std::filesystem::path> folders;
  const std::filesystem::path root = std::filesystem::path(TRELVANE_CORPUS_DIR) / "clickbench";
  if (!std::filesystem::exists(root)) return {};
  for (const auto& entry : std::filesystem::directory_iterator(root))
    if (std::filesystem::exists(entry.path() / "create.sql")) folders.push_back(entry.path());
  std::sort(folders.begin(), folders.end());
  std::vector<DdlFile> out;
  for (const auto& folder : folders) {
    const std::string system = folder.filename().string();
    const auto dialect = system == "mssql" ? std::optional(DialectType::TSQL) : find_dialect_name(system);
    std::ifstream in(folder / "create.sql");
    std::stringstream text;
    text << in.rdbuf();
    if (!dialect || !parse_sql(text.str(), *dialect)) {
      ++skipped;
      continue;
    }
    out.push_back({text.str(), *dialect});
  }
  return out;
}

void report_clickbench_ddl(int iterations) {
  std::size_t skipped = 0;
  const std::vector<DdlFile> files = clickbench_ddl(skipped);
  if (files.empty()) {
    std::printf("ClickBench DDL set: no corpus beside the repository\n");
    return;
  }
  std::size_t bytes = 0;
  for (const DdlFile& f : files) bytes += f.text.size();
  const double us = best_microseconds(iterations, [&] {
    for (const DdlFile& f : files)
      if (!parse_sql(f.text, f.dialect)) std::exit(1);
  });
  std::printf("ClickBench DDL set (%zu create.sql, %zu left out) %7zu B %8.2f us/set  %6.2f us/file  %6.1f MB/s\n",
              files.size(), skipped, bytes, us, us / static_cast<double>(files.size()), static_cast<double>(bytes) / us);
}

}  // namespace

int main(int argc, char** argv) {
  const int iterations = argc > 1 ? std::atoi(argv[1]) : 20000;
  report("1 KB analytic SELECT", std::string(kAnalytic).size(), iterations / 4, kAnalytic, 20);
  report("windowed ranking SELECT", std::string(kWindowed).size(), iterations / 4, kWindowed, 20);
  report("CTEs with a set-operation chain", std::string(kCteSetOperations).size(), iterations / 4, kCteSetOperations, 20);
  for (const char* sql : kSimple) report(sql, std::string(sql).size(), iterations, sql, 2);
  report_tpch(std::max(iterations / 100, 10));
  report_clickbench_ddl(std::max(iterations / 100, 10));
  return 0;
}
