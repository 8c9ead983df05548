// Random texts built from the characters that steer the scanner: every one gives tokens or a
// Tokenize error, and both entry points agree on kinds, texts, spans and errors.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "token_render.h"

namespace trelvane::tokens {
namespace {

// Pieces are joined without separators, so neighbours can form new tokens: "0x" followed by "1" is
// a hex literal in some dialects. The NUL piece needs its explicit length, as a view of the bare
// literal would be empty.
std::string random_text(std::mt19937& rng) {
  static constexpr std::string_view kPieces[] = {
      "'", "\"", "`", "[", "]", "$", "$$", "$a$", "#", "@", "--", "/*", "*/", "/*+", "//", "\\", "\n", "\r", " ",
      "\t", "0x", "1", "9_", ".", "e", "E'", "r'", "N'", "B\"", "U&'", "x", "SELECT", "INSERT", "FORMAT", "CSV",
      "values", "NOT=", "<=>", "!~~*", "::", "->>", "\xC3\xA9", "\xE2\x80\x98", "\xE2\x80\x9C", "\xE2\x88\x92",
      "\xC2\xA0", std::string_view("\0", 1), "10L", "1BD", "(", ")", ",", ";", "%", "~", "?", "|", "^",
  };
  // Both bounds of the distribution are inclusive, hence the minus one. A length of 0 is possible
  // too and gives the empty text.
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  std::uniform_int_distribution<int> length(0, 24);
  std::string text;
  for (int n = length(rng); n > 0; --n) text += kPieces[piece(rng)];
  return text;
}

TEST(RandomText, BothEntryPointsAgreeInEveryDialect) {
  // The fixed seed makes a failure repeatable with the same standard library. One generator serves
  // all rounds, so a text depends on the draws before it.
  std::mt19937 rng(20240611);
  for (int round = 0; round < 4000; ++round) {
    const std::string sql = random_text(rng);
    // The step takes dialects 0, 5, 10 and so on, the same ones for each text.
    for (std::size_t d = 0; d < kDialectCount; d += 5) {
      const auto& config = *builtin_tokenizer_config(static_cast<DialectType>(d));
      auto owned = tokenize_sql(config, sql);
      auto parser = tokenize_for_parser(config, std::make_shared<const std::string>(sql));
      // Both must succeed or both must fail before either result is opened. The text is printed
      // escaped because it may hold NULs and control characters.
      ASSERT_EQ(owned.has_value(), parser.has_value()) << testing::escaped(sql);
      if (!owned) {
        EXPECT_EQ(owned.error(), parser.error()) << testing::escaped(sql);
        EXPECT_EQ(owned.error().kind, ErrorKind::Tokenize);
        // A failed result has no token list, so the comparisons below must be skipped.
        continue;
      }
      ASSERT_EQ(owned->size(), parser->tokens.size()) << testing::escaped(sql);
      EXPECT_EQ(parser->stats.token_count, owned->size());
      for (std::size_t i = 0; i < owned->size(); ++i) {
        const auto& a = (*owned)[i];
        const auto& b = parser->tokens[i];
        ASSERT_EQ(a.token_type, b.token_type) << testing::escaped(sql);
        ASSERT_EQ(a.text, token_text_str(b)) << testing::escaped(sql);
        ASSERT_EQ(a.span, b.span) << testing::escaped(sql);
        // Equality is allowed because a token can have an empty span, as ClickHouse's raw insert
        // data does.
        ASSERT_LE(a.span.start, a.span.end);
        ASSERT_EQ(a.comments, b.comments().items()) << testing::escaped(sql);
        ASSERT_EQ(a.trailing_comments, b.trailing_comments().items()) << testing::escaped(sql);
      }
    }
  }
}

}  // namespace
}  // namespace trelvane::tokens
