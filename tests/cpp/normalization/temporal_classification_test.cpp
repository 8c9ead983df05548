/*
 * Checks how timestamp texts, sub-second part names, cast expressions and time types are
 * classified. Expected timestamp types come from one helper, which returns them as optionals so
 * that they compare directly with results that may be empty.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "normalization/temporal/classification.h"

namespace trelvane::normalization::temporal {
namespace {

using ast::DataType;

std::optional<DataType> timestamp(std::uint32_t precision, bool zone) {
  return DataType{DataType::Timestamp{precision, zone}};
}

TEST(TimestampTextType, ReadsPrecisionAndZoneFromTheText) {
  struct Case {
    std::string text;
    // The precision is the number of fraction digits, so .123456 gives 6 and no fraction gives 0;
    // a trailing UTC or +05:30 sets the zone. Outer spaces are ignored, but a lowercase t, the
    // year 0000, a one-digit month, a dot without digits or a bare date gives no type.
    std::optional<DataType> type;
  };
  const Case cases[] = {
      {"2024-01-02 03:04:05", timestamp(0, false)},
      {"2024-01-02T03:04:05.123456", timestamp(6, false)},
      {"2024-01-02 03:04:05.12 UTC", timestamp(2, true)},
      {"2024-01-02 03:04:05+05:30", timestamp(0, true)},
      {"  2024-01-02 03:04:05   ", timestamp(0, false)},
      {"2024-01-02 03:04:05.123456789", timestamp(9, false)},
      {"2024-01-02t03:04:05", std::nullopt},
      {"0000-01-02 03:04:05", std::nullopt},
      {"2024-1-02 03:04:05", std::nullopt},
      {"2024-01-02 03:04:05.", std::nullopt},
      {"2024-01-02", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(timestamp_text_type(c.text), c.type) << c.text;
}

TEST(SubSecondExtract, NamesTheSubSecondPartsOnly) {
  EXPECT_EQ(sub_second_part_from_name(" msecs "), SubsecondPart::Millisecond);
  EXPECT_EQ(sub_second_part_from_name("us"), SubsecondPart::Microsecond);
  EXPECT_EQ(sub_second_part_from_name("epoch_seconds"), SubsecondPart::Epoch);
  EXPECT_EQ(sub_second_part_from_name("minute"), std::nullopt);
  EXPECT_EQ(sub_second_part_from_name(""), std::nullopt);

  // The part is read from the first argument, here a string literal; the second is the value it is
  // taken from.
  std::vector<ast::ExprPtr> args;
  args.push_back(make_string_literal("ms"));
  args.push_back(make_column("x"));
  const ast::ExprPtr datepart = make_function_expr("date_part", std::move(args));
  const auto extracted = sub_second_extract(*datepart);
  ASSERT_TRUE(extracted);
  EXPECT_EQ(extracted->part, SubsecondPart::Millisecond);

  // DATEPART(t.second, x): a qualified column names no part.
  std::vector<ast::ExprPtr> qualified;
  qualified.push_back(make_qualified_column("t", "second"));
  qualified.push_back(make_column("x"));
  EXPECT_FALSE(is_sub_second_extract(*make_function_expr("DATEPART", std::move(qualified))));
}

TEST(TemporalDataType, CastsWithoutPrecisionCountAsMilliseconds) {
  const ast::ExprPtr plain = make_cast(make_column("x"), DataType{DataType::Timestamp{}});
  // A cast that states no precision gives 3, unlike a text without a fraction, which gives 0.
  EXPECT_EQ(temporal_data_type_of(*plain), timestamp(3, false));
  const ast::ExprPtr six = make_cast(make_column("x"), DataType{DataType::Timestamp{6, true}});
  // Parentheses do not hide the cast: its precision 6 and its zone come through. A bare column,
  // below, has no type to read.
  EXPECT_EQ(temporal_data_type_of(*make_paren(copy_node(*six))), timestamp(6, true));
  EXPECT_EQ(temporal_data_type_of(*make_column("x")), std::nullopt);
}

TEST(TimeDataType, MatchesTimeAndItsCustomSpellings) {
  // The custom name may carry a precision, but starting with "time" is not enough, as the two
  // names below show.
  EXPECT_TRUE(is_time_data_type(DataType{DataType::Custom{"time(3)"}}));
  EXPECT_FALSE(is_time_data_type(DataType{DataType::Custom{"times"}}));
  EXPECT_FALSE(is_time_data_type(DataType{DataType::Custom{"timestamp"}}));
}

}  // namespace
}  // namespace trelvane::normalization::temporal
