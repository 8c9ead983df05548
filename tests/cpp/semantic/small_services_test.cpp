#include <gtest/gtest.h>

#include "semantic/column_type_by_name.h"
#include "semantic/u32_list.h"

namespace trelvane::semantic {
namespace {

TEST(ParseU32List, ReadsEveryPieceOrNothing) {
  using List = std::vector<std::uint32_t>;
  EXPECT_EQ(parse_u32_list("2024-01-15", '-'), List({2024, 1, 15}));
  EXPECT_EQ(parse_u32_list("+7", '-'), List({7}));
  EXPECT_EQ(parse_u32_list("12:30:00", ':'), List({12, 30, 0}));
  EXPECT_EQ(parse_u32_list("4294967295", '-'), List({4294967295u}));
  for (const char* bad : {"2024--15", "4294967296", "", "+", "-1", "1-", "1 -2", "1.5", "a"})
    EXPECT_FALSE(parse_u32_list(bad, '-')) << bad;
}

TEST(ColumnTypeByName, FindsTheFirstNameIgnoringAsciiCase) {
  const ast::DataType integer{ast::DataType::Int{}};
  const ast::DataType text{ast::DataType::Text{}};
  EXPECT_EQ(column_type_by_name("ID", {"id", "name"}, {integer, text}), integer);
  EXPECT_EQ(column_type_by_name("Name", {"id", "name", "NAME"}, {integer, text, integer}), text);
  EXPECT_EQ(column_type_by_name("id", {}, {}), std::nullopt);
  EXPECT_EQ(column_type_by_name("name", {"id", "name"}, {integer}), std::nullopt);
}

}  // namespace
}  // namespace trelvane::semantic
