// Transpile speed: the 22 TPC-H queries of the shared corpus (Spark dialect) carried to each
// target dialect, in microseconds per query, beside parsing alone and parsing then generating
// for the same target, all measured in the same run and in the thread's processor time. The
// target is a transpile within twice the cost of parse + generate, for every target.
//
//   transpile_bench [iterations] [target ...]     (every dialect when no target is named)
//
// bench/transpile_instructions.py gives the same ratios by instruction count, which the load
// of a shared machine does not move.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "corpus_queries.h"
#include "dialects/dialect.h"
#include "generator/core/generate_entries.h"
#include "parser/core/parse_entry.h"
#include "transpile/transpile.h"

namespace {

using namespace trelvane;

// The processor time of this thread: on a shared machine the wall clock also counts the time
// other work holds the processor.
double thread_microseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Microseconds per query: the best of many short rounds over the whole set, since other work
// on the machine only ever adds time (through caches and shared cores, even to this thread's).
template <class Work>
double microseconds_per_query(const std::vector<std::string>& queries, int iterations, Work&& work) {
  constexpr int kRounds = 15;
  double best = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    const double start = thread_microseconds();
    for (int i = 0; i < iterations; ++i)
      for (const std::string& sql : queries)
        if (!work(sql)) {
          std::fprintf(stderr, "failed on:\n%s\n", sql.c_str());
          std::exit(1);
        }
    const double us = thread_microseconds() - start;
    best = std::min(best, us / (static_cast<double>(iterations) * static_cast<double>(queries.size())));
  }
  return best;
}

std::vector<DialectType> targets_named(int argc, char** argv) {
  std::vector<DialectType> targets;
  for (int i = 2; i < argc; ++i) {
    auto target = find_dialect_name(argv[i]);
    if (!target) {
      std::fprintf(stderr, "unknown dialect: %s\n", argv[i]);
      std::exit(2);
    }
    targets.push_back(*target);
  }
  if (targets.empty())
    for (std::size_t d = 0; d < kDialectCount; ++d) targets.push_back(static_cast<DialectType>(d));
  return targets;
}

}  // namespace

int main(int argc, char** argv) {
  const int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const std::vector<DialectType> targets = targets_named(argc, argv);
  const std::vector<std::string> queries = bench::tpch_queries();
  const Dialect spark = builtin_dialect(DialectType::Spark);
  const transpile::TranspileOptions options;
  const double parse = microseconds_per_query(queries, iterations, [&](const std::string& sql) {
    return parse_sql_with_guard(spark, sql, options.complexity_guard).has_value();
  });
  std::printf("TPC-H (22 queries, Spark SQL), microseconds per query\n");
  std::printf("%-12s %8s %16s %12s %8s %8s\n", "target", "parse", "parse+generate", "transpile", "ratio", "refused");
  double worst = 0;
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
    std::printf("%-12s %8.1f %16.1f %12.1f %7.2fx %8d\n", std::string(dialect_name(target)).c_str(), parse, generate,
                carried, carried / generate, refused);
    std::fflush(stdout);
    worst = std::max(worst, carried / generate);
  }
  std::printf("highest ratio %.2fx\n", worst);
  return 0;
}
