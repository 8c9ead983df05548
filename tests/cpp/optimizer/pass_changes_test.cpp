// How many corpus queries each pass changes on its own: the engine tests run the whole
// pipeline, and this count says which passes their evidence covers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "optimizer/pipeline.h"
#include "parser/core/parse_entry.h"

namespace trelvane::optimizer {
namespace {

std::vector<std::string> corpus_queries() {
  std::vector<std::string> queries;
  for (const char* folder : {"tpch", "tpcds"}) {
    const std::filesystem::path dir = std::filesystem::path(TRELVANE_CORPUS_DIR) / folder;
    // A missing folder adds nothing, so the list is empty only when neither folder holds a .sql
    // file, and the test below then skips.
    if (!std::filesystem::exists(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.path().extension() != ".sql") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      queries.push_back(text.str());
    }
  }
  return queries;
}

TEST(OptimizerPasses, EachRewritingPassChangesSomeCorpusQuery) {
  const std::vector<std::string> queries = corpus_queries();
  if (queries.empty()) GTEST_SKIP() << "the corpus is not beside the repository";
  OptimizeOptions options;
  options.dialect = DialectType::Spark;
  // Slots are indexed by the pass's enum value, not its place in the list, so each value in
  // DEFAULT_PASSES must stay below the list's length.
  std::array<std::size_t, std::size(DEFAULT_PASSES)> changed{};
  for (const std::string& sql : queries) {
    auto parsed = parse_one_statement(sql, DialectType::Spark);
    // One query that does not parse ends the test here, before any count is printed.
    ASSERT_TRUE(parsed);
    for (OptimizerPass pass : DEFAULT_PASSES) {
      // Each pass runs alone on the query as parsed, so a rewrite that needs another pass's output
      // first is not counted.
      const OptimizerPass list[] = {pass};
      ast::ExprPtr copy = ast::ExprPtr(*parsed);
      // Adds at most one per query, however much the pass rewrites; *parsed must still hold the
      // original tree here and for the next pass.
      if (!(*optimize_expression(std::move(copy), options, list) == **parsed)) ++changed[static_cast<std::size_t>(pass)];
    }
  }
  for (std::size_t id = 0; id < changed.size(); ++id)
    std::cout << "pass " << id << " changes " << changed[id] << " of " << queries.size() << " queries\n";
  // Without a schema, qualification changes nothing; annotation fills types only.
  EXPECT_EQ(changed[static_cast<std::size_t>(OptimizerPass::Qualify)], 0u);
  // Passes outside this list, Qualify aside, are only printed and may count zero.
  for (OptimizerPass pass : {OptimizerPass::OptimizeJoins, OptimizerPass::EliminateSubqueries,
                             OptimizerPass::MergeSubqueries, OptimizerPass::Canonicalize})
    EXPECT_GT(changed[static_cast<std::size_t>(pass)], 0u) << static_cast<int>(pass);
}

}  // namespace
}  // namespace trelvane::optimizer
