#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "core/stable_sort.h"

namespace trelvane {
namespace {

// Items sorted by key keep the order they came in among equal keys, on both sides of the size
// past which positions are sorted on the heap, and items that can only be moved are moved whole.
TEST(StableSort, EqualKeysKeepTheirOrderAndEveryItemArrives) {
  for (std::size_t n : {0, 1, 2, 5, 32, 33, 100, 1000}) {
    std::mt19937 random(static_cast<unsigned>(n));
    std::vector<std::pair<int, std::unique_ptr<std::size_t>>> items;
    for (std::size_t i = 0; i < n; ++i) items.emplace_back(static_cast<int>(random() % 7), std::make_unique<std::size_t>(i));
    std::vector<std::pair<int, std::size_t>> expected;
    for (int key = 0; key < 7; ++key)
      for (const auto& [item_key, position] : items)
        if (item_key == key) expected.emplace_back(key, *position);
    stable_sort_items(items, {}, [](const auto& item) { return item.first; });
    std::vector<std::pair<int, std::size_t>> got;
    for (const auto& [key, position] : items) got.emplace_back(key, *position);
    EXPECT_EQ(got, expected) << n;
  }
}

TEST(StableSort, TakesAnOrderOfItsOwn) {
  std::vector<int> items{1, 3, 2, 3, 1};
  stable_sort_items(items, std::ranges::greater{});
  EXPECT_EQ(items, (std::vector<int>{3, 3, 2, 1, 1}));
}

}  // namespace
}  // namespace trelvane
