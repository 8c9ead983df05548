// The walks the checks use must meet the same nodes, in the same order, as the general walks,
// from every node of real queries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/guard.h"
#include "dialects/dialect.h"
#include "parser/core/parse_entry.h"
#include "semantic/level_walk.h"
#include "traversal/children.h"
#include "traversal/walks.h"

namespace trelvane::semantic {
namespace {

namespace fs = std::filesystem;

// Drains the walk and keeps the node addresses, so comparing two results compares identity and
// order: equal-looking nodes at different places in the tree do not match.
template <class Walk>
std::vector<const ast::Expression*> nodes_of(Walk walk) {
  std::vector<const ast::Expression*> out;
  while (const ast::Expression* node = walk.next()) out.push_back(node);
  return out;
}

TEST(LevelWalk, MeetsWhatTheInScopeWalkMeetsFromEveryNodeOfTheCorpus) {
  const fs::path root = TRELVANE_CORPUS_DIR;
  if (!fs::exists(root)) GTEST_SKIP() << "no corpus on this machine";
  std::size_t starts = 0;
  for (const char* folder : {"tpch", "tpcds"}) {
    for (const auto& entry : fs::directory_iterator(root / folder)) {
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      auto statements = parse_sql_with_guard(builtin_dialect(DialectType::Spark), text.str(),
                                             default_guard_options_for(DialectType::Spark));
      // Text that does not parse under the guard is passed over without a failure, so a run of
      // unparsed files shows only in the count at the end.
      if (!statements) continue;
      for (const ast::ExprPtr& statement : *statements) {
        ASSERT_EQ(nodes_of(TreeWalk(*statement)), nodes_of(traversal::PreOrderWalk(*statement))) << entry.path();
        traversal::PreOrderWalk every(*statement);
        // Each node of the statement serves as a start, so the walks are also compared from inside
        // expressions and nested queries.
        while (const ast::Expression* start = every.next()) {
          ++starts;
          ASSERT_EQ(nodes_of(LevelWalk(*start)), nodes_of(traversal::ScopeWalk(*start)))
              << entry.path() << " from a " << start->kind_name();
          // This compares one step down only, so a mismatch names the very node whose children
          // differ.
          std::vector<const ast::Expression*> fast, general;
          push_children(*start, fast);
          traversal::push_child_refs(*start, general);
          ASSERT_EQ(fast, general) << entry.path() << " at a " << start->kind_name();
        }
      }
    }
  }
  // An existing corpus that yields too few nodes fails here, while a missing one was skipped
  // above.
  EXPECT_GT(starts, 10000u);
}

}  // namespace
}  // namespace trelvane::semantic
