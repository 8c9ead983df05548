/*
 * Runs a table of texts through integer_text_within and compares each result with the integer, or
 * the absence of one, that its row expects.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "normalization/integer_text.h"

namespace trelvane::normalization {
namespace {

struct Case {
  std::string_view text;
  int bits;
  // When false, a fraction leaves the text unread, as with 1.5; when true, -2.5 gives -3 and 2.49
  // gives 2.
  bool rounds;
  // Empty when no integer is expected. The range applies to the rounded value: in 32 bits
  // 2147483647.5 would become 2147483648 and is refused, while -2147483647.5 lands on -2147483648
  // and is kept.
  std::optional<std::int64_t> value;
};

// The ends of both ranges, a tie rounded away from zero, and the texts no integer reads.
constexpr Case kCases[] = {
    {"-2147483648", 32, false, -2147483648LL},
    {"2147483647", 32, false, 2147483647},
    {"2147483648", 32, false, std::nullopt},
    {"-2147483649", 32, false, std::nullopt},
    {"+7", 32, false, 7},
    {"123456789012345678", 64, false, 123456789012345678LL},
    {"1234567890123456789", 64, false, std::nullopt},
    {"1.5", 32, false, std::nullopt},
    {"-2.5", 32, true, -3},
    {"2.49", 32, true, 2},
    {".5", 32, true, 1},
    {"5.", 32, true, 5},
    {"2147483647.5", 32, true, std::nullopt},
    {"-2147483647.5", 32, true, -2147483648LL},
    {"999999999999999999.5", 64, true, 1000000000000000000LL},
    {"", 32, true, std::nullopt},
    {".", 32, true, std::nullopt},
    {"-", 64, false, std::nullopt},
    {" 1", 32, false, std::nullopt},
    {"1e3", 64, true, std::nullopt},
    {"1.2.3", 64, true, std::nullopt},
};

TEST(IntegerTextWithin, ReadsIntegersWithinTheRangeAndRoundsTiesAway) {
  for (const Case& c : kCases)
    EXPECT_EQ(integer_text_within(c.text, c.bits, c.rounds), c.value) << c.text << " in " << c.bits << " bits";
}

}  // namespace
}  // namespace trelvane::normalization
