#include <gtest/gtest.h>

#include "ast/tree_builders.h"
#include "core/node_builders.h"
#include "dialects/tsql/tsql.h"
#include "parser/core/parse_entry.h"
#include "traversal/rewrite_walk.h"
#include "traversal/walks.h"

namespace trelvane {
namespace {

using namespace ast;
using namespace ast::testing;
using namespace dialects::tsql;

TEST(TsqlFormatModels, ParsingMapsLongestElementsAndCopiesTheRest) {
  const std::pair<const char*, const char*> cases[] = {
      {"YYYY-MM-DD HH24:MI:SS", "%Y-%m-%d %H:%M:%S"},
      {"Mon DD", "Mon %d"},  // Mon is no parse element
      {"Month", "Month"},
      {"HH:MI", "HH:%M"},  // a bare HH neither
      {"FMDD.FMMM.YYYY", "%-d.%-m.%Y"},
      {"", ""},
  };
  for (auto [model, expected] : cases) EXPECT_EQ(format_model_to_strftime(model), expected) << model;
}

// The TimeToStr format TO_CHAR(d, model) converts to, or none when the call is kept.
std::optional<std::string> to_char_format(const char* model, ExprPtr value = column("d")) {
  ExprPtr out = to_char_with_format(std::move(value), make_string_literal(model));
  if (out->kind() != Kind::TimeToStr) return std::nullopt;
  return out->as<TimeToStr>().format;
}

// Literal text stays as strftime reads it (a percent doubled); FORMAT's escapes come when written.
TEST(TsqlFormatModels, FormattingKeepsLiteralTextForStrftime) {
  EXPECT_EQ(to_char_format("HH24:MI:SS"), "%H:%M:%S");
  EXPECT_EQ(to_char_format("HH:MI"), "%I:%M");
  EXPECT_EQ(to_char_format("DD \"de\" YYYY"), "%d de %Y");
  EXPECT_EQ(to_char_format("YYYY\\MM \"%\""), "%Y\\%m %%");
  EXPECT_EQ(to_char_format("FMMonth DD, YYYY"), "%B %d, %Y");
}

TEST(TsqlFormatModels, EnglishNamesSetTheCulture) {
  ExprPtr named = to_char_with_format(column("d"), make_string_literal("Dy, DD Mon YYYY"));
  ASSERT_EQ(named->kind(), Kind::TimeToStr);
  EXPECT_EQ(named->as<TimeToStr>().format, "%a, %d %b %Y");
  EXPECT_TRUE(named->as<TimeToStr>().culture);
  ExprPtr plain = to_char_with_format(column("d"), make_string_literal("TMDy"));
  ASSERT_EQ(plain->kind(), Kind::TimeToStr);
  EXPECT_FALSE(plain->as<TimeToStr>().culture);
}

TEST(TsqlFormatModels, UnrenderableFormatsKeepTheCall) {
  for (const char* model : {"Month", "DDth", "AM", "WW", "FXYYYY", "999", "YYYY\""})
    EXPECT_FALSE(to_char_format(model)) << model;
  EXPECT_FALSE(to_char_format("YYYY", number("1.5")));
  ExprPtr kept = to_char_with_format(column("d"), column("f"));
  ASSERT_EQ(kept->kind(), Kind::Function);
  EXPECT_EQ(kept->as<Function>().name, "TO_CHAR");
  EXPECT_EQ(kept->as<Function>().args.size(), 2u);
}

using Parts = std::pair<std::uint64_t, std::uint64_t>;

TEST(TsqlBuilders, SecondsLiteralParts) {
  auto parts = [](const char* text) -> std::optional<Parts> {
    auto p = seconds_literal_parts(*number(text));
    if (!p) return std::nullopt;
    return std::pair(p->whole, p->micros);
  };
  EXPECT_EQ(parts("1.5"), Parts(1, 500000));
  EXPECT_EQ(parts("0.0000004"), Parts(0, 0));
  EXPECT_EQ(parts("1e3"), Parts(1000, 0));
  EXPECT_EQ(parts("-0.0"), Parts(0, 0));
  EXPECT_FALSE(parts("1e13"));
  EXPECT_FALSE(parts("-1"));
  EXPECT_FALSE(parts("abc"));
}

TEST(TsqlDataTypes, SplitTypeParameters) {
  TypeParameters numeric = split_type_parameters("NUMERIC(10, 2)");
  EXPECT_EQ(numeric.base, "NUMERIC");
  EXPECT_EQ(numeric.first, 10u);
  EXPECT_EQ(numeric.second, 2u);
  TypeParameters named = split_type_parameters("BPCHAR(x)");
  EXPECT_EQ(named.base, "BPCHAR");
  EXPECT_FALSE(named.first);
  EXPECT_EQ(split_type_parameters("BPCHAR (5)").base, "BPCHAR ");
  EXPECT_FALSE(split_type_parameters("VARCHAR(4294967296)").first);
  EXPECT_FALSE(split_type_parameters("CHAR(5").first);
}

// A COUNT rewritten as COUNT_BIG keeps the census of its tree current, without a count of the
// tree again: the call stands where the count stood and a star built for it where the
// count's children would be, in the order a fresh count lists them.
TEST(TsqlCountBig, CountsRewrittenKeepTheCensusOfTheirTree) {
  for (const char* sql : {"SELECT COUNT(*), a + b FROM t", "SELECT COUNT(x) FROM t WHERE y = 1",
                          "SELECT a, f(b, c) FROM t GROUP BY a HAVING COUNT(*) > 1 AND COUNT(DISTINCT b) < 9",
                          "SELECT (SELECT COUNT(*) FROM u WHERE u.k = t.k), g(x, y) FROM t",
                          "SELECT COUNT(*) FROM t UNION ALL SELECT COUNT(*) + 1 FROM v"}) {
    auto tree = parse_one_statement(sql, DialectType::Generic);
    ASSERT_TRUE(tree) << sql;
    ASSERT_TRUE(traversal::tree_may_hold(**tree, KindSet{Kind::Count})) << sql;
    const CountsAsCountBig counting(true);
    auto walked = traversal::walk(std::move(*tree), KindSet{Kind::Count},
                                  [](ExprPtr n) -> Result<ExprPtr> { return count_as_count_big(std::move(n)); });
    ASSERT_TRUE(walked) << sql;
    const std::uint64_t walks_before = traversal::thread_walk_counts().walks;
    traversal::TreeCensus kept = traversal::take_census(**walked);
    EXPECT_EQ(traversal::thread_walk_counts().walks, walks_before) << sql;
    const std::vector<const Expression*> kept_nodes = kept.nodes;
    const KindSet kept_kinds = kept.kinds;
    traversal::keep_census(std::move(kept));
    // A node built and freed leaves the census behind: the next one is counted afresh.
    { const ExprPtr passing = column("p"); }
    traversal::TreeCensus fresh = traversal::take_census(**walked);
    EXPECT_EQ(fresh.nodes, kept_nodes) << sql;
    for (const Expression* node : fresh.nodes) EXPECT_TRUE(kept_kinds.contains(node->kind())) << sql;
    EXPECT_FALSE(fresh.kinds.contains(Kind::Count)) << sql;
  }
}

}  // namespace
}  // namespace trelvane
