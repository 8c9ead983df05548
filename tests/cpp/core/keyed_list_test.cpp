#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/keyed_list.h"

namespace trelvane {
namespace {

using List = KeyedList<std::string, int, 4>;

std::vector<std::string> keys_in_order(const List& list) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : list) keys.push_back(key);
  return keys;
}

// Sizes below, at and past the point where the hash index is built: every key is found with
// its latest value, in the order first put, and a key never put is not found.
TEST(KeyedList, FindsEveryKeyAcrossTheIndexThreshold) {
  for (int count : {0, 1, 4, 5, 6, 20}) {
    SCOPED_TRACE(count);
    List list;
    std::vector<std::string> expected;
    for (int i = 0; i < count; ++i) {
      list.put("k" + std::to_string(i), i);
      expected.push_back("k" + std::to_string(i));
    }
    for (int i = 0; i < count; i += 2) list.put("k" + std::to_string(i), 100 + i);
    EXPECT_EQ(list.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(keys_in_order(list), expected);
    for (int i = 0; i < count; ++i) {
      const int* value = list.find("k" + std::to_string(i));
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(*value, i % 2 == 0 ? 100 + i : i);
    }
    EXPECT_EQ(list.find("missing"), nullptr);
  }
}

// A copy (a LATERAL item's view of the sources so far) has an index of its own: what is put
// into one afterwards is never found through the other.
TEST(KeyedList, CopiesAndMovesKeepTheirOwnIndex) {
  for (int count : {3, 8}) {
    SCOPED_TRACE(count);
    List original;
    for (int i = 0; i < count; ++i) original.put("k" + std::to_string(i), i);
    List copy = original;
    copy.put("extra", 1);
    copy.put("k0", 50);
    EXPECT_EQ(original.find("extra"), nullptr);
    EXPECT_EQ(*original.find("k0"), 0);
    EXPECT_EQ(*copy.find("k0"), 50);
    List assigned;
    assigned.put("old", 1);
    assigned = copy;
    EXPECT_EQ(assigned.find("old"), nullptr);
    EXPECT_EQ(*assigned.find("extra"), 1);
    List moved = std::move(assigned);
    EXPECT_EQ(*moved.find("extra"), 1);
    EXPECT_EQ(*moved.find("k" + std::to_string(count - 1)), count - 1);
  }
}

}  // namespace
}  // namespace trelvane
