#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "core/name_slots.h"

namespace trelvane {
namespace {

constexpr std::array<std::string_view, 6> kNames{"COUNT", "SUM", "count", "DATE_ADD", "X", "Sum"};
constexpr std::string_view name_of(std::uint16_t row) { return kNames[row]; }

// Few slots for the names, so that probing past taken slots is exercised.
constexpr NameSlots<8> kSlots = [] {
  NameSlots<8> slots;
  for (std::uint16_t row = 0; row < kNames.size(); ++row) slots.add(row, name_of);
  return slots;
}();

// A name is found in any ASCII case, as the first row added under it; an absent one is not.
TEST(NameSlots, FindsTheFirstRowOfANameInAnyCase) {
  struct Case {
    std::string_view name;
    std::uint16_t row;
  };
  constexpr std::uint16_t kNone = NameSlots<8>::kEmpty;
  const Case cases[] = {
      {"COUNT", 0}, {"Count", 0}, {"sum", 1}, {"date_add", 3}, {"x", 4},
      {"DATE_ADDS", kNone}, {"", kNone}, {"COUN", kNone}, {"Ä", kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(kSlots.find(c.name, name_of), c.row) << c.name;
  static_assert(kSlots.find("sUm", name_of) == 1);
}

// The last free slot is never taken, so that a search always ends at an empty one.
TEST(NameSlots, RefusesMoreNamesThanItsSlotsHold) {
  constexpr std::array<std::string_view, 4> names{"A", "B", "C", "D"};
  auto of = [&](std::uint16_t row) { return names[row]; };
  NameSlots<4> slots;
  for (std::uint16_t row = 0; row < 3; ++row) slots.add(row, of);
  EXPECT_ANY_THROW(slots.add(3, of));
  EXPECT_EQ(slots.find("b", of), 1);
  EXPECT_EQ(slots.find("d", of), NameSlots<4>::kEmpty);
}

}  // namespace
}  // namespace trelvane
