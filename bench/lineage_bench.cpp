// Lineage against parsing, in one run: for each TPC-H query, the best time of parsing it and
// of tracing every one of its output columns (all columns together), and their ratio; then the
// lineage of one column through chains of CTEs of growing length (each CTE's two columns read
// both of the one before, 2^n paths), in microseconds per level: equal figures down the column
// mean linear growth.
//
//   lineage_bench [rounds]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lineage/lineage.h"
#include "parser/core/parse_entry.h"

namespace {

using namespace trelvane;
using namespace trelvane::lineage;
using Clock = std::chrono::steady_clock;

template <class F>
double best_us(int rounds, F&& f) {
  double best = 1e300;
  for (int r = 0; r < rounds; ++r) {
    const auto start = Clock::now();
    f();
    best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  return best;
}

ast::ExprPtr parse_or_exit(const std::string& sql, DialectType dialect) {
  auto parsed = parse_one_statement(sql, dialect, std::nullopt);
  if (!parsed) {
    std::fprintf(stderr, "does not parse: %s\n", parsed.error().display().c_str());
    std::exit(1);
  }
  return std::move(*parsed);
}

// Traces every output column by ordinal; the number traced.
std::size_t trace_all(const ast::Expression& statement, std::size_t columns, DialectType dialect) {
  std::size_t traced = 0;
  for (std::size_t i = 0; i < columns; ++i) traced += build_lineage_at(i, statement, dialect).has_value();
  return traced;
}

std::string chained_ctes(int levels) {
  std::string sql = "WITH c0 AS (SELECT a, b FROM t)";
  for (int k = 1; k <= levels; ++k)
    sql += ", c" + std::to_string(k) + " AS (SELECT a + b AS a, a + b AS b FROM c" + std::to_string(k - 1) + ")";
  return sql + " SELECT a FROM c" + std::to_string(levels);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 50;
  const DialectType spark = DialectType::Spark;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(TRELVANE_CORPUS_DIR "/tpch")) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::printf("%-8s %8s %10s %12s %7s\n", "query", "columns", "parse us", "lineage us", "ratio");
  double worst = 0;
  for (const auto& file : files) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string sql = text.str();
    ast::ExprPtr statement = parse_or_exit(sql, spark);
    auto prepared = prepare_lineage_statement(*statement, nullptr);
    const std::size_t columns = prepared ? list_output_columns(*prepared->query, spark)->columns.size() : 0;
    const double parse = best_us(rounds, [&] { parse_or_exit(sql, spark); });
    std::size_t traced = 0;
    const double lineage = best_us(rounds, [&] { traced = trace_all(*statement, columns, spark); });
    worst = std::max(worst, lineage / parse);
    std::printf("%-8s %4zu/%-3zu %10.1f %12.1f %7.2f\n", file.stem().c_str(), traced, columns, parse, lineage,
                lineage / parse);
  }
  std::printf("worst ratio %.2f (target: at most 5)\n\n", worst);
  std::printf("%-8s %12s %14s\n", "levels", "lineage us", "us per level");
  for (int levels : {8, 16, 32, 60}) {
    ast::ExprPtr statement = parse_or_exit(chained_ctes(levels), DialectType::Generic);
    const double us = best_us(rounds, [&] { static_cast<void>(build_lineage("a", *statement, DialectType::Generic)); });
    std::printf("%-8d %12.1f %14.2f\n", levels, us, us / levels);
  }
  return 0;
}
