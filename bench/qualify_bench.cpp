// Qualification against the TPC-H schema beside parsing, in the same run: microseconds for the
// 22 TPC-H queries of the shared corpus (Spark dialect) parsed, and for the same trees
// qualified as analysis qualifies them (tables, then sources for every column, stars listed,
// aliases replaced). Qualification works on copies of the parsed trees, made outside the timing.
// Target: qualifying takes at most twice as long as parsing.
//
//   qualify_bench [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "corpus_queries.h"
#include "optimizer/qualify_columns.h"
#include "optimizer/qualify_for_analysis.h"
#include "optimizer/schema_lookup.h"
#include "parser/core/parse_entry.h"
#include "semantic/schema_index.h"
#include "tpch_schema.h"

namespace {

using namespace trelvane;
using Clock = std::chrono::steady_clock;

std::vector<ast::ExprPtr> parse_all(const std::vector<std::string>& queries) {
  std::vector<ast::ExprPtr> trees;
  for (const std::string& q : queries) {
    auto parsed = parse_one_statement(q, DialectType::Spark);
    if (!parsed) {
      std::fprintf(stderr, "a query does not parse: %s\n", parsed.error().display().c_str());
      std::exit(1);
    }
    trees.push_back(std::move(*parsed));
  }
  return trees;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
  const std::vector<std::string> queries = bench::tpch_queries();
  if (queries.empty()) {
    std::printf("TPC-H: no corpus beside the repository\n");
    return 0;
  }
  semantic::SchemaIndex index = semantic::build_schema_index(test::tpch_schema(), DialectType::Spark);
  const optimizer::SchemaIndexLookup schema(index);
  const std::vector<ast::ExprPtr> parsed = parse_all(queries);
  constexpr optimizer::QualifyColumnsOptions kColumns{.replace_alias_references = true, .expand_wildcards = true,
                                                      .allow_unresolved = true};
  // The best time of one pass over copies of the parsed trees.
  auto best_qualify = [&](auto&& qualify) {
    double best = 1e300;
    for (int round = 0; round < rounds; ++round) {
      std::vector<ast::ExprPtr> copies = parsed;
      const auto start = Clock::now();
      for (ast::ExprPtr& tree : copies) {
        optimizer::QualifyResult result = qualify(std::move(tree));
        if (!result) {
          std::fprintf(stderr, "a query does not qualify: %s\n", result.error().display().c_str());
          std::exit(1);
        }
        tree = std::move(*result);
      }
      best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    return best;
  };
  double parse_best = 1e300;
  for (int round = 0; round < rounds; ++round) {
    const auto start = Clock::now();
    std::vector<ast::ExprPtr> trees = parse_all(queries);
    parse_best = std::min(parse_best, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  const double columns = best_qualify([&](ast::ExprPtr tree) { return optimizer::qualify_columns(std::move(tree), schema, kColumns); });
  const double both = best_qualify([&](ast::ExprPtr tree) { return optimizer::qualify_for_analysis(std::move(tree), schema); });
  std::printf("%-48s %8.1f us  (the 22 queries, Spark)\n", "TPC-H parse", parse_best);
  std::printf("%-48s %8.1f us  (%.2fx parse)\n", "TPC-H qualify columns (TPC-H schema)", columns, columns / parse_best);
  std::printf("%-48s %8.1f us  (%.2fx parse; target <= 2x)\n", "TPC-H qualify tables and columns (TPC-H schema)", both,
              both / parse_best);
  return 0;
}
