#include <gtest/gtest.h>

#include <cstring>

#include "semantic/column_type_by_name.h"
#include "semantic/identifier_names.h"
#include "semantic/names.h"
#include "semantic/schema_index.h"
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

// The string of IDENTIFIER('...') read as a table name: dotted parts, double-quoted parts quoted
// with their doubled quotes undone, parts past three kept in the catalog.
TEST(TableNamedBy, ReadsTheStringAsADottedName) {
  struct Case {
    std::string_view text, parts;
    bool name_quoted;
  };
  static constexpr Case cases[] = {
      {"t", "t", false},
      {"db.s.t", "db.s.t", false},
      {"\"My Db\".s.\"T.x\"", "My Db.s.T.x", true},
      {"s.\"a\"\"b\"", "s.a\"b", true},
      {"a.b.c.d", "a.b.c.d", false},
  };
  for (const Case& c : cases) {
    const ast::TableRef table = table_named_by(c.text);
    EXPECT_EQ(table_name_parts(table), c.parts) << c.text;
    EXPECT_EQ(table.name.quoted, c.name_quoted) << c.text;
  }
  EXPECT_EQ(table_named_by("a.b.c.d").catalog->name, "a.b");
  EXPECT_TRUE(table_named_by("\"My Db\".s.t").catalog->quoted);
}

TEST(ColumnTypeByName, FindsTheFirstNameIgnoringAsciiCase) {
  const ast::DataType integer{ast::DataType::Int{}};
  const ast::DataType text{ast::DataType::Text{}};
  EXPECT_EQ(column_type_by_name("ID", {"id", "name"}, {integer, text}), integer);
  EXPECT_EQ(column_type_by_name("Name", {"id", "name", "NAME"}, {integer, text, integer}), text);
  EXPECT_EQ(column_type_by_name("id", {}, {}), std::nullopt);
  EXPECT_EQ(column_type_by_name("name", {"id", "name"}, {integer}), std::nullopt);
}

// The pieces a name's last bytes are read in must give the word a plain copy gives, at every
// length and with bytes past ASCII, or names that differ in their tails would hash alike.
TEST(NameHash, ReadsTheLastBytesAsACopyIntoAZeroedWordWould) {
  const char bytes[] = "\x01\x7f\x80\xffzA9_";
  for (std::size_t n = 0; n < 8; ++n) {
    std::uint64_t copied = 0;
    std::memcpy(&copied, bytes, n);
    EXPECT_EQ(tail_word(bytes, n), copied) << n;
  }
  using namespace std::string_view_literals;
  for (std::string_view a : {"l_orderkey"sv, "abcdefgh"sv, "x"sv})
    for (std::string_view b : {"l_orderkeZ"sv, "abcdefgi"sv, "y"sv, "x\0"sv}) EXPECT_NE(name_hash(a), name_hash(b)) << a << b;
}

}  // namespace
}  // namespace trelvane::semantic
