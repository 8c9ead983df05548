// Transpile speed: the 22 TPC-H queries and the 43 ClickBench queries of the shared corpus
// (Spark dialect) carried to each target dialect, in microseconds per query, beside parsing
// alone and parsing then generating for the same target, all measured in the same run and in
// the thread's processor time. The target is a transpile within twice the cost of parse +
// generate, for every target. Beside the times, the tree walks one transpile runs and the
// nodes they reach, per statement, over TPC-H, TPC-DS and ClickBench.
//
//   transpile_bench [iterations] [target ...] [--corpus tpch|clickbench]   (every dialect and
//                                                                           both corpora by default)
//
// bench/transpile_instructions.py gives the same ratios by instruction count, which the load
// of a shared machine does not move.
//
//   transpile_bench [...] --after-transpile   parsing and generating alone, and each right after
//                                             a transpile of the same query: what the transform's
//                                             code and data leave of the caches shows as time
//   transpile_bench [...] --query N           the corpus's N-th query alone (for a profile of one)
#include <algorithm>
#include <chrono>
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
#include "traversal/walks.h"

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

struct Corpus {
  const char* name;
  std::string key;  // as --corpus names it
  std::vector<std::string> queries;
};

// The walks and the nodes they reach, per statement, of transpiling every query once.
struct WalksPerStatement {
  double walks = 0;
  double nodes = 0;
};
WalksPerStatement walks_per_statement(const std::vector<std::string>& queries, const Dialect& read, const Dialect& write,
                                      const transpile::TranspileOptions& options) {
  const traversal::WalkCounts before = traversal::thread_walk_counts();
  std::size_t statements = 0;
  for (const std::string& sql : queries)
    if (auto trees = parse_sql_with_guard(read, sql, options.complexity_guard)) statements += trees->size();
  const traversal::WalkCounts parsed = traversal::thread_walk_counts();
  for (const std::string& sql : queries) (void)transpile::transpile_sql(sql, read, write, options);
  const traversal::WalkCounts after = traversal::thread_walk_counts();
  // Parsing walks no tree today; whatever it walks is taken out all the same.
  const auto walks = static_cast<double>((after.walks - parsed.walks) - (parsed.walks - before.walks));
  const auto nodes = static_cast<double>((after.nodes - parsed.nodes) - (parsed.nodes - before.nodes));
  const auto count = static_cast<double>(std::max<std::size_t>(statements, 1));
  return {walks / count, nodes / count};
}

struct Arguments {
  int iterations = 20;
  std::vector<DialectType> targets;
  std::string corpus;
  int query = -1;  // every query
  bool after_transpile = false;
};

Arguments arguments_of(int argc, char** argv) {
  Arguments given;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--corpus" && i + 1 < argc) {
      given.corpus = argv[++i];
    } else if (word == "--query" && i + 1 < argc) {
      given.query = std::atoi(argv[++i]);
    } else if (word == "--after-transpile") {
      given.after_transpile = true;
    } else if (i == 1 && std::atoi(argv[i]) > 0) {
      given.iterations = std::atoi(argv[i]);
    } else if (auto target = find_dialect_name(word)) {
      given.targets.push_back(*target);
    } else {
      std::fprintf(stderr, "unknown dialect: %s\n", argv[i]);
      std::exit(2);
    }
  }
  if (given.targets.empty())
    for (std::size_t d = 0; d < kDialectCount; ++d) given.targets.push_back(static_cast<DialectType>(d));
  return given;
}

// The times of one corpus for every target; the highest ratio.
double time_corpus(const Corpus& corpus, const Arguments& given, const Dialect& spark,
                   const transpile::TranspileOptions& options) {
  const std::vector<std::string>& queries = corpus.queries;
  const int iterations = given.iterations;
  const double parse = microseconds_per_query(queries, iterations, [&](const std::string& sql) {
    return parse_sql_with_guard(spark, sql, options.complexity_guard).has_value();
  });
  std::printf("%s (%zu queries, Spark SQL), microseconds per query; walks and nodes per statement\n", corpus.name,
              queries.size());
  std::printf("%-12s %8s %16s %12s %8s %8s %8s %8s\n", "target", "parse", "parse+generate", "transpile", "ratio", "refused",
              "walks", "nodes");
  double worst = 0;
  for (DialectType target : given.targets) {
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
    const WalksPerStatement walked = walks_per_statement(queries, spark, write, options);
    std::printf("%-12s %8.1f %16.1f %12.1f %7.2fx %8d %8.1f %8.0f\n", std::string(dialect_name(target)).c_str(), parse,
                generate, carried, carried / generate, refused, walked.walks, walked.nodes);
    std::fflush(stdout);
    worst = std::max(worst, carried / generate);
  }
  std::printf("highest ratio %.2fx\n\n", worst);
  return worst;
}

// Walks and nodes per statement of every corpus, for every target.
void count_walks(const std::vector<Corpus>& corpora, const Arguments& given, const Dialect& spark,
                 const transpile::TranspileOptions& options) {
  std::printf("walks / nodes per statement (Spark SQL into each target)\n%-12s", "target");
  for (const Corpus& corpus : corpora) std::printf(" %18s", corpus.name);
  std::printf("\n");
  for (DialectType target : given.targets) {
    const Dialect write = builtin_dialect(target);
    std::printf("%-12s", std::string(dialect_name(target)).c_str());
    for (const Corpus& corpus : corpora) {
      const WalksPerStatement walked = walks_per_statement(corpus.queries, spark, write, options);
      std::printf(" %7.1f / %8.0f", walked.walks, walked.nodes);
    }
    std::printf("\n");
  }
}

// Microseconds per query of parsing and of generating the trees parsed, each timed alone, the
// best of many rounds; `before_each` runs untimed before each query's parse.
struct ParseAndGenerate {
  double parse = 1e300;
  double generate = 1e300;
};
template <class Before>
ParseAndGenerate parse_and_generate_apart(const std::vector<std::string>& queries, int iterations, const Dialect& read,
                                          const Dialect& write, const transpile::TranspileOptions& options,
                                          Before&& before_each) {
  using Clock = std::chrono::steady_clock;
  constexpr int kRounds = 15;
  ParseAndGenerate best;
  for (int round = 0; round < kRounds; ++round) {
    Clock::duration parse{}, generate{};
    for (int i = 0; i < iterations; ++i)
      for (const std::string& sql : queries) {
        before_each(sql);
        const auto start = Clock::now();
        auto trees = parse_sql_with_guard(read, sql, options.complexity_guard);
        const auto parsed = Clock::now();
        if (trees)
          for (const ast::ExprPtr& tree : *trees) (void)generate_with_dialect(write, *tree);
        generate += Clock::now() - parsed;
        parse += parsed - start;
      }
    const double count = static_cast<double>(iterations) * static_cast<double>(queries.size());
    best.parse = std::min(best.parse, std::chrono::duration<double, std::micro>(parse).count() / count);
    best.generate = std::min(best.generate, std::chrono::duration<double, std::micro>(generate).count() / count);
  }
  return best;
}

// Parsing and generating alone, beside the same right after a transpile of the query: the
// transpile's own parse and generate take the same instructions, but run among the transform's.
void time_after_transpile(const Corpus& corpus, const Arguments& given, const Dialect& spark,
                          const transpile::TranspileOptions& options) {
  std::printf("%s, microseconds per query: parse and generate alone, and right after a transpile\n", corpus.name);
  std::printf("%-12s %8s %9s %16s %16s\n", "target", "parse", "generate", "parse after", "generate after");
  for (DialectType target : given.targets) {
    const Dialect write = builtin_dialect(target);
    const ParseAndGenerate alone =
        parse_and_generate_apart(corpus.queries, given.iterations, spark, write, options, [](const std::string&) {});
    const ParseAndGenerate after = parse_and_generate_apart(
        corpus.queries, given.iterations, spark, write, options,
        [&](const std::string& sql) { (void)transpile::transpile_sql(sql, spark, write, options); });
    std::printf("%-12s %8.1f %9.1f %16.1f %16.1f\n", std::string(dialect_name(target)).c_str(), alone.parse,
                alone.generate, after.parse, after.generate);
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const Arguments given = arguments_of(argc, argv);
  const Dialect spark = builtin_dialect(DialectType::Spark);
  const transpile::TranspileOptions options;
  std::vector<Corpus> timed{{"TPC-H", "tpch", bench::tpch_queries()},
                            {"ClickBench", "clickbench", bench::clickbench_queries("spark")}};
  if (given.query >= 0)
    for (Corpus& corpus : timed)
      corpus.queries = {corpus.queries[static_cast<std::size_t>(given.query) % corpus.queries.size()]};
  const bool one = !given.corpus.empty();
  if (given.after_transpile) {
    for (const Corpus& corpus : timed)
      if (!one || given.corpus == corpus.key) time_after_transpile(corpus, given, spark, options);
    return 0;
  }
  const std::vector<Corpus> counted{timed[0], {"TPC-DS", "tpcds", bench::corpus_queries("tpcds")}, timed[1]};
  double worst = 0;
  for (const Corpus& corpus : timed)
    if (!one || given.corpus == corpus.key)
      worst = std::max(worst, time_corpus(corpus, given, spark, options));
  if (!one) count_walks(counted, given, spark, options);
  std::printf("highest ratio %.2fx\n", worst);
  return 0;
}
