// Parse speed: microseconds per parse of a 1 KB analytic SELECT (joins, a WHERE chain,
// aggregates, IN lists, BETWEEN, LIKE) and of simple one-line statements, text to trees,
// with the default limits, and beside it the part of that spent tokenizing. The Python figure
// comes from bench/parse_one_bench.py. Last, the 22 TPC-H queries of the shared corpus (Spark
// dialect) and the 43 ClickBench queries (PostgreSQL) as sets, the ClickBench table definitions
// (create.sql) of every system, each in its own dialect, as one DDL set, and the resident memory that
// trees of the TPC-DS statements take per byte of SQL (bench/tree_bench.py gives the Python
// figures beside these).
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

#include <unistd.h>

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

std::string file_text(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The files of a corpus folder in name order, one text each.
std::vector<std::string> corpus_files(const char* folder_name) {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path folder = std::filesystem::path(TRELVANE_CORPUS_DIR) / folder_name;
  if (!std::filesystem::exists(folder)) return {};
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<std::string> out;
  for (const auto& file : files) out.push_back(file_text(file));
  return out;
}

std::vector<std::string> clickbench_queries() {
  const std::filesystem::path file = std::filesystem::path(TRELVANE_CORPUS_DIR) / "clickbench/postgresql/queries.sql";
  if (!std::filesystem::exists(file)) return {};
  std::vector<std::string> out;
  std::istringstream lines(file_text(file));
  for (std::string line; std::getline(lines, line);)
    if (line.find_first_not_of(" \t\r") != std::string::npos) out.push_back(line);
  return out;
}

void report_set(const char* label, const std::vector<std::string>& queries, DialectType dialect, int iterations) {
  if (queries.empty()) {
    std::printf("%s: no corpus beside the repository\n", label);
    return;
  }
  std::size_t bytes = 0;
  for (const std::string& q : queries) bytes += q.size();
  const double us = best_microseconds(iterations, [&] {
    for (const std::string& q : queries)
      if (!parse_sql(q, dialect)) {
        std::fprintf(stderr, "%s: a query does not parse:\n%s\n", label, q.c_str());
        std::exit(1);
      }
  });
  std::printf("%-34s %8zu B %8.2f us/set  %6.2f us/query  %6.1f MB/s\n", label, bytes, us,
              us / static_cast<double>(queries.size()), static_cast<double>(bytes) / us);
}

// The ClickBench create.sql files, each in its system's dialect (the folder name, mssql for
// T-SQL), as one set; every file must parse whole.
void report_clickbench_ddl(int iterations) {
  struct DdlFile {
    std::string text;
    DialectType dialect;
  };
  std::vector<std::filesystem::path> folders;
  const std::filesystem::path root = std::filesystem::path(TRELVANE_CORPUS_DIR) / "clickbench";
  if (std::filesystem::exists(root))
    for (const auto& entry : std::filesystem::directory_iterator(root))
      if (std::filesystem::exists(entry.path() / "create.sql")) folders.push_back(entry.path());
  std::sort(folders.begin(), folders.end());
  std::vector<DdlFile> files;
  for (const auto& folder : folders) {
    const std::string system = folder.filename().string();
    const auto dialect = system == "mssql" ? std::optional(DialectType::TSQL) : find_dialect_name(system);
    if (!dialect) continue;
    std::string text = file_text(folder / "create.sql");
    if (auto parsed = parse_sql(text, *dialect); !parsed) {
      std::fprintf(stderr, "ClickBench DDL: %s does not parse: %s\n", system.c_str(), parsed.error().display().c_str());
      std::exit(1);
    }
    files.push_back({std::move(text), *dialect});
  }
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
  const std::string label = "ClickBench DDL set (" + std::to_string(files.size()) + " files)";
  std::printf("%-34s %8zu B %8.2f us/set  %6.2f us/file   %6.1f MB/s\n", label.c_str(), bytes, us,
              us / static_cast<double>(files.size()), static_cast<double>(bytes) / us);
}

std::size_t resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Resident memory growth while the TPC-DS statements that parse, parsed again and again to
// about 50 MB of SQL, are all held as trees, per byte of that SQL.
void report_tree_memory() {
  std::vector<std::string> statements;
  for (const std::string& file : corpus_files("tpcds")) {
    std::size_t from = 0;
    while (from < file.size()) {
      std::size_t to = std::min(file.find(';', from), file.size());
      std::string statement = file.substr(from, to - from);
      from = to + 1;
      if (statement.find_first_not_of(" \t\r\n") != std::string::npos && parse_sql(statement, DialectType::Spark))
        statements.push_back(std::move(statement));
    }
  }
  if (statements.empty()) {
    std::printf("tree memory: no corpus beside the repository\n");
    return;
  }
  std::size_t size = 0;
  for (const std::string& s : statements) size += s.size();
  const std::size_t rounds = std::max<std::size_t>(1, 50'000'000 / size);
  std::vector<std::vector<ast::ExprPtr>> held;
  held.reserve(rounds * statements.size());
  const std::size_t before = resident_bytes();
  for (std::size_t round = 0; round < rounds; ++round)
    for (const std::string& s : statements) held.push_back(std::move(*parse_sql(s, DialectType::Spark)));
  const double grown = static_cast<double>(resident_bytes() - before);
  const double total = static_cast<double>(rounds * size);
  std::printf("tree memory (TPC-DS, %zu statements, %.1f MB of SQL held as trees) %6.2f B/B  %6.1f KB/statement\n",
              statements.size(), total / 1e6, grown / total, grown / static_cast<double>(held.size()) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  const int iterations = argc > 1 ? std::atoi(argv[1]) : 20000;
  report("1 KB analytic SELECT", std::string(kAnalytic).size(), iterations / 4, kAnalytic, 20);
  report("windowed ranking SELECT", std::string(kWindowed).size(), iterations / 4, kWindowed, 20);
  report("CTEs with a set-operation chain", std::string(kCteSetOperations).size(), iterations / 4, kCteSetOperations, 20);
  for (const char* sql : kSimple) report(sql, std::string(sql).size(), iterations, sql, 2);
  report_set("TPC-H set (22 queries, Spark)", corpus_files("tpch"), DialectType::Spark, std::max(iterations / 100, 10));
  report_set("ClickBench set (43 queries, PostgreSQL)", clickbench_queries(), DialectType::PostgreSQL,
             std::max(iterations / 100, 10));
  report_clickbench_ddl(std::max(iterations / 100, 10));
  report_tree_memory();
  return 0;
}
