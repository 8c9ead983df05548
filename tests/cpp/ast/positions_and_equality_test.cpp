// Trees keep source positions compactly yet exactly, and compare without them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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
  const Span spans[] = {
      {0, 0, 0, 0},
      {1, 2, 3, 4},
      {0xFFFFFFFD, 0xFFFFFFFD, 0xFFFFFFFD, 0xFFFFFFFD},  // the largest values kept in 32 bits
      {0xFFFFFFFE, 0xFFFFFFFF, 1, 2},                     // the first ones that are not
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

}  // namespace
}  // namespace trelvane::ast
