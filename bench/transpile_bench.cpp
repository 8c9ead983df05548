// Transpile speed: the 22 TPC-H queries of the shared corpus (Spark dialect) carried to every
// other dialect, in microseconds per query, beside parsing alone and parsing then generating
// for the same target, all measured in the same run. The target is a transpile within twice
// the cost of parse + generate.
//
//   transpile_bench [iterations] [target ...]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialects/dialect.h"
#include "generator/core/generate_entries.h"
#include "parser/core/parse_entry.h"
#include "transpile/transpile.h"

namespace {

using namespace trelvane;
using Clock = std::chrono::steady_clock;

std::vector<std::string> tpch_queries() {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TRELVANE_CORPUS_DIR) + "/tpch"))
    if (entry.path().extension() == ".sql") paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> queries;
  for (const auto& path : paths) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    queries.push_back(text.str());
  }
  return queries;
}

// Microseconds per query: the best of many short rounds over the whole set, since other work
// on the machine only ever adds time.
template <class Work>
double microseconds_per_query(const std::vector<std::string>& queries, int iterations, Work&& work) {
  constexpr int kRounds = 15;
  double best = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = Clock::now();
    for (int i = 0; i < iterations; ++i)
      for (const std::string& sql : queries)
        if (!work(sql)) {
          std::fprintf(stderr, "failed on:\n%s\n", sql.c_str());
          std::exit(1);
        }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    best = std::min(best, us / (static_cast<double>(iterations) * static_cast<double>(queries.size())));
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const std::vector<std::string> queries = tpch_queries();
  const Dialect spark = builtin_dialect(DialectType::Spark);
  const transpile::TranspileOptions options;
  const double parse = microseconds_per_query(queries, iterations, [&](const std::string& sql) {
    return parse_sql_with_guard(spark, sql, options.complexity_guard).has_value();
  });
  std::printf("TPC-H (22 queries, Spark SQL), microseconds per query\n");
  std::printf("%-10s %10s %16s %12s %8s %8s\n", "target", "parse", "parse+generate", "transpile", "ratio", "refused");
  std::vector<DialectType> targets;
  for (int i = 2; i < argc; ++i)
    if (auto dialect = resolve_dialect(argv[i])) targets.push_back(dialect->dialect_type);
  if (argc <= 2)
    for (std::size_t i = 1; i < kDialectCount; ++i)
      if (static_cast<DialectType>(i) != DialectType::Spark) targets.push_back(static_cast<DialectType>(i));
  for (DialectType target : targets) {
    const Dialect write = builtin_dialect(target);
    const double generate = microseconds_per_query(queries, iterations, [&](const std::string& sql) {
      auto trees = parse_sql_with_guard(spark, sql, options.complexity_guard);
      if (!trees) return false;
      for (const ast::ExprPtr& tree : *trees) (void)generate_with_dialect(write, *tree);
      return true;
    });
    // A refusal (the target cannot express the query faithfully) is an answer too.
    int refused = 0;
    for (const std::string& sql : queries) refused += !transpile::transpile_sql(sql, spark, write, options);
    const double carried = microseconds_per_query(queries, iterations, [&](const std::string& sql) {
      (void)transpile::transpile_sql(sql, spark, write, options);
      return true;
    });
    std::printf("%-10s %10.1f %16.1f %12.1f %7.2fx %8d\n", std::string(dialect_name(target)).c_str(), parse, generate,
                carried, carried / generate, refused);
  }
  return 0;
}
