#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <unistd.h>

#include "ast/node_memory.h"
#include "tree_builders.h"

namespace trelvane::ast {
namespace {

using namespace testing;

ExprPtr or_chain(int terms) {
  ExprPtr tree = column("a");
  for (int i = 1; i < terms; ++i) tree = binary(Kind::Or, std::move(tree), column("a"));
  return tree;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

std::size_t resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

TEST(NodeMemory, BlocksOfEverySizeAreDisjointAndAligned) {
  struct Held {
    unsigned char* at;
    std::size_t bytes;
  };
  std::vector<Held> held;
  for (int round = 0; round < 3; ++round)
    for (std::size_t bytes : {1, 8, 16, 17, 120, 832, 4095, 4096, 4097, 70000}) {
      auto* at = static_cast<unsigned char*>(node_memory::allocate(bytes));
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(at) % node_memory::kAlignment, 0u) << bytes;
      std::memset(at, static_cast<int>(held.size() & 0xFF), bytes);
      held.push_back({at, bytes});
    }
  for (std::size_t i = 0; i < held.size(); ++i) {
    for (std::size_t b = 0; b < held[i].bytes; ++b)
      ASSERT_EQ(held[i].at[b], static_cast<unsigned char>(i & 0xFF)) << "block " << i << " byte " << b;
    node_memory::release(held[i].at, held[i].bytes);
  }
}

TEST(NodeMemory, TreesOutliveTheThreadThatBuiltThem) {
  ExprPtr built_there;
  std::thread worker([&] { built_there = or_chain(20000); });
  worker.join();
  ExprPtr built_here = or_chain(20000);
  EXPECT_TRUE(built_there == built_here);
  built_there = nullptr;
  // Blocks freed here are cut again for the next tree.
  EXPECT_TRUE(or_chain(20000) == built_here);
}

TEST(NodeMemory, FreedTreesGiveTheirMemoryBack) {
  const std::size_t before = resident_bytes();
  {
    std::vector<ExprPtr> trees;
    for (int i = 0; i < 40; ++i) trees.push_back(or_chain(20000));  // about 150 MB of nodes
  }
  // What stays is the thread's cache of freed blocks (a few MB), not the trees.
  EXPECT_LT(resident_bytes(), before + (std::size_t{32} << 20));
}

// Trees larger than a thread keeps, freed by another thread than built them: their slabs come
// back whole, are kept, and are cut again for the next trees, which must come out intact while
// the old ones are still being freed.
TEST(NodeMemory, SlabsFreedElsewhereAreCutAgainIntact) {
  const ExprPtr expected = or_chain(30000);
  for (int round = 0; round < 4; ++round) {
    std::vector<ExprPtr> built;
    std::thread builder([&] {
      for (int i = 0; i < 6; ++i) built.push_back(or_chain(30000));
    });
    builder.join();
    std::vector<ExprPtr> more;
    std::thread freer([&] { built.clear(); });
    for (int i = 0; i < 3; ++i) more.push_back(or_chain(30000));
    freer.join();
    for (const ExprPtr& tree : more) ASSERT_TRUE(tree == expected) << "round " << round;
  }
}

// Freeing destroys some literals' values apart from the rest: each alternative's text must
// still go back, long texts included (a leak of 4 KB per literal shows within a few rounds).
TEST(NodeMemory, FreedLiteralsGiveTheirTextBack) {
  // The texts are heap memory, which AddressSanitizer keeps in quarantine after it is freed.
  if (kAddressSanitizer) GTEST_SKIP() << "freed heap memory stays resident under AddressSanitizer";
  const std::string text(4096, 'x');
  const std::vector<std::pair<const char*, Literal (*)(const std::string&)>> alternatives = {
      {"string", [](const std::string& t) { return Literal{Literal::String{t}}; }},
      {"number", [](const std::string& t) { return Literal{Literal::Number{t}}; }},
      {"hex string", [](const std::string& t) { return Literal{Literal::HexString{t}}; }},
      {"date", [](const std::string& t) { return Literal{Literal::Date{t}}; }},
      {"triple-quoted", [](const std::string& t) { return Literal{Literal::TripleQuotedString{std::tuple{t, t}}}; }},
  };
  for (const auto& [name, make] : alternatives) {
    const std::size_t before = resident_bytes();
    for (int round = 0; round < 8; ++round) {
      std::vector<ExprPtr> literals;
      for (int i = 0; i < 2000; ++i) literals.push_back(make_node(Kind::Literal, make(text)));
    }
    EXPECT_LT(resident_bytes(), before + (std::size_t{32} << 20)) << name;
  }
}

}  // namespace
}  // namespace trelvane::ast
