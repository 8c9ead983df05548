// Trees keep source positions and rarely set clauses compactly yet exactly, and compare
// without positions.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "ast/interchange.h"
#include "ast/interchange_reader.h"
#include "parser/core/parse_entry.h"
#include "tree_builders.h"

namespace trelvane::ast {
namespace {

using namespace testing;

ExprPtr identifier_at(Span span) {
  Identifier id = ident("x");
  id.span = span;
  return make_node(Kind::Identifier, std::move(id));
}

TEST(OptionalSpan, PositionsOfAnySizeWriteAndReadBackExactly) {
  constexpr std::uint64_t kHuge = std::uint64_t{1} << 40;
  constexpr std::uint64_t kStarts = std::uint64_t{1} << 28;
  const Span spans[] = {
      {0, 0, 0, 0},
      {1, 2, 3, 4},
      {kStarts - 256, kStarts - 1, 65535, 1023},  // the largest packed with many lines
      {kStarts - 1, kStarts - 1, 255, 262143},    // and with long lines
      {kStarts, kStarts + 1, 1, 2},               // the first ones kept whole
      {10, 266, 1, 2},
      {10, 20, 256, 1024},
      {10, 20, 65536, 1},
      {10, 20, 1, 262144},
      {20, 10, 1, 2},  // an end before the start reads back as it was set
      {0xFFFFFFFE, 0xFFFFFFFF, 1, 2},
      {kHuge, kHuge + 5, kHuge / 80, 17},
  };
  for (const Span& span : spans) {
    SCOPED_TRACE(span.start);
    ExprPtr node = identifier_at(span);
    const OptionalSpan& stored = node->as<Identifier>().span;
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, span);
    EXPECT_EQ(stored->end, span.end);
    ExprPtr copy = node;
    EXPECT_EQ(*copy->as<Identifier>().span, span);
    const InterchangeValue written = encode_expression(*node);
    auto read = read_expression(written);
    ASSERT_TRUE(read);
    EXPECT_EQ(*(*read)->as<Identifier>().span, span);
    EXPECT_EQ(compact_text(encode_expression(**read)), compact_text(written));
  }
}

// A name's text is kept in place up to 15 bytes and in a block beyond; either way it reads,
// changes, compares and writes out as the std::string it stands for.
TEST(NameText, NamesOfAnyLengthReadChangeAndWriteBackExactly) {
  std::vector<std::string> texts = {"", std::string(15, 'x'), std::string(16, 'y'), std::string(300, 'z'),
                                    std::string("nul\0inside", 10)};
  // Every in-place length with bytes all different: a short text is copied in overlapping pieces.
  const std::string letters = "abcdefghijklmnop";
  for (std::size_t n = 1; n <= letters.size(); ++n) texts.push_back(letters.substr(0, n));
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    NameText name(text);
    EXPECT_EQ(name.size(), text.size());
    EXPECT_EQ(std::string(name), text);
    EXPECT_EQ(name.c_str()[text.size()], '\0');
    NameText copy = name;
    NameText moved = std::move(copy);
    EXPECT_EQ(moved, text);
    EXPECT_TRUE(copy.empty());
    moved += "_tail";
    EXPECT_EQ(moved, text + "_tail");
    EXPECT_EQ(name <=> moved, std::strong_ordering::less);
    moved.resize(text.size());
    EXPECT_EQ(moved, name);
    // Assigned a piece of its own text, and a short text over a long one.
    NameText self(text);
    self = self.view().substr(text.size() / 3);
    EXPECT_EQ(self, text.substr(text.size() / 3));
    NameText over(std::string(40, 'w'));
    over = std::string_view(text).substr(0, 15);
    EXPECT_EQ(over, text.substr(0, 15));
    EXPECT_EQ(over.c_str()[over.size()], '\0');
    Identifier id = ident("x");
    id.name = text;
    const InterchangeValue written = encode_expression(*make_node(Kind::Identifier, id));
    auto read = read_expression(written);
    ASSERT_TRUE(read);
    EXPECT_EQ((*read)->as<Identifier>().name, text);
  }
}

TEST(OptionalSpan, WritingThroughTheArrowStoresTheRange) {
  OptionalSpan span = Span{1, 2, 3, 4};
  span->start = std::uint64_t{1} << 33;
  EXPECT_EQ(*span, (Span{std::uint64_t{1} << 33, 2, 3, 4}));
  span->start = 0;
  EXPECT_EQ(*span, (Span{0, 2, 3, 4}));
  span.reset();
  EXPECT_FALSE(span);
  EXPECT_EQ(std::optional<Span>(span), std::nullopt);
}

// Equality is structural: spacing moves every position, but the trees stay equal; any
// difference in names, quoting, comments or literal text still tells them apart.
TEST(StructuralEquality, IgnoresPositionsOnly) {
  auto tree = [](const char* sql) {
    auto statements = parse_sql(sql, DialectType::Generic);
    EXPECT_TRUE(statements) << sql;
    return statements ? std::move(statements->front()) : ExprPtr();
  };
  const ExprPtr base = tree("SELECT a, t.b AS c FROM s.t WHERE x = 'v'");
  EXPECT_TRUE(*base == *tree("SELECT  a ,\n t . b  AS  c  FROM  s . t  WHERE  x='v'"));
  const char* different[] = {
      "SELECT a, t.b AS d FROM s.t WHERE x = 'v'",
      "SELECT \"a\", t.b AS c FROM s.t WHERE x = 'v'",
      "SELECT a /* note */, t.b AS c FROM s.t WHERE x = 'v'",
      "SELECT a, t.b AS c FROM s.t WHERE x = 'w'",
      "SELECT a, u.b AS c FROM s.t WHERE x = 'v'",
  };
  for (const char* sql : different) EXPECT_FALSE(*base == *tree(sql)) << sql;
}

// A query's rarely set clauses (texts, lists and records held out of line) read back, copy and
// compare as wholly as the clauses held in place.
TEST(OutOfLineClauses, ReadBackCopyAndCompareWhole) {
  struct Case {
    DialectType dialect;
    const char* sql;
  };
  const Case cases[] = {
      {DialectType::PostgreSQL, "SELECT DISTINCT ON (a) a FROM t WINDOW w AS (PARTITION BY a)"},
      {DialectType::Spark, "SELECT a FROM t DISTRIBUTE BY a SORT BY a"},
      {DialectType::Spark, "SELECT a FROM t CLUSTER BY a"},
      {DialectType::ClickHouse, "SELECT a FROM t LIMIT 1 BY a SETTINGS max_threads = 1"},
      {DialectType::Snowflake, "SELECT a FROM t QUALIFY ROW_NUMBER() OVER (ORDER BY a) = 1"},
      {DialectType::TSQL, "SELECT TOP 1 a FROM t OPTION (RECOMPILE)"},
      {DialectType::TSQL, "SELECT a FROM t WITH (NOLOCK) FOR XML AUTO"},
      {DialectType::MySQL, "SELECT a FROM t PARTITION (p0, p1) FOR UPDATE"},
      {DialectType::Spark, "SELECT x FROM t LATERAL VIEW EXPLODE(a) v AS x, y"},
      {DialectType::PostgreSQL, "SELECT * FROM t AS u (a, b) JOIN (SELECT 1) AS s (c) ON u.a = s.c"},
      {DialectType::BigQuery, R"(SELECT """it's""", '''q''' FROM t)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    auto statements = parse_sql(c.sql, c.dialect);
    ASSERT_TRUE(statements);
    const ExprPtr& tree = statements->front();
    const InterchangeValue written = encode_expression(*tree);
    auto read = read_expression(written);
    ASSERT_TRUE(read);
    EXPECT_TRUE(**read == *tree);
    EXPECT_EQ(compact_text(encode_expression(**read)), compact_text(written));
    ExprPtr copy = tree;
    ASSERT_TRUE(copy == tree);
    copy->as<Select>().exclude.emplace().push_back(column("z"));
    EXPECT_FALSE(copy == tree);
    EXPECT_FALSE(tree->as<Select>().exclude.has_value());
  }
}

TEST(OutOfLineClauses, TextClausesCompareAndAssignLikeOptionals) {
  Select s;
  EXPECT_TRUE(s.kind == std::nullopt);
  s.kind = "ALL";
  EXPECT_TRUE(s.kind == "ALL");
  EXPECT_FALSE(s.kind == "DISTINCT");
  Select t = s;
  t.kind = std::optional<std::string>("DISTINCT");
  EXPECT_EQ(*s.kind, "ALL");
  EXPECT_EQ(t.kind.to_optional(), "DISTINCT");
  t.kind.reset();
  EXPECT_FALSE(s == t);
  EXPECT_EQ(t.kind.value_or("none"), "none");
}

// A copy into a temporary optional, which views into the value would outlive, is asked for by name.
static_assert(!std::is_convertible_v<const OptionalBox<std::string>&, std::optional<std::string>>);

TEST(OutOfLineLists, EditsOnAnEmptyListActAsOnAVector) {
  ListBox<std::string> list;
  EXPECT_TRUE(list.begin() == list.end());
  list.insert(list.begin(), "b");
  list.insert(list.begin(), "a");
  EXPECT_EQ(list.items(), (std::vector<std::string>{"a", "b"}));
  ListBox<std::string> copy = list;
  EXPECT_EQ(erase_if(list, [](const std::string&) { return true; }), 2u);
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(list == std::vector<std::string>{});
  EXPECT_EQ(copy.size(), 2u);
  list.resize(1);
  EXPECT_EQ(list.items(), std::vector<std::string>{""});
  list.resize(0);
  list.push_back("c");
  EXPECT_EQ(list.take(), std::vector<std::string>{"c"});
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(list == copy);
}

}  // namespace
}  // namespace trelvane::ast
