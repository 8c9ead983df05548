// Spans, comment attachment, error texts and positions, and the parser's entry point.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "token_render.h"

namespace trelvane::tokens {
namespace {

using testing::lex;
using testing::tokens_of;
using D = DialectType;
using namespace std::string_literals;

// A Span holds start, end, line and column. The offsets are half-open, and line and column name
// the place just past the token: SELECT covers [0,6) and leaves the scanner at column 7.
TEST(Spans, ByteOffsetsLineAndColumnAfterTheToken) {
  auto tokens = tokens_of(D::Generic, "SELECT 1");
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0].span, (Span{0, 6, 1, 7}));
  EXPECT_EQ(tokens[1].span, (Span{7, 8, 1, 9}));

  // The string starts at offset 2 and its closing quote is at 6, so it ends at 7. The newline
  // inside it moves the line to 2, and y and the quote bring the column to 3.
  tokens = tokens_of(D::Generic, "a\t'x\ny'\n  b");
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[1].span, (Span{2, 7, 2, 3}));  // a string ends on the line after its newline
  EXPECT_EQ(tokens[2].span, (Span{10, 11, 3, 4}));
}

// Once the text holds a non-ASCII character, offsets count characters instead of bytes. The
// literal here takes three characters but four bytes, so its end is 10; a byte count would give
// 11.
TEST(Spans, CharacterPathCountsCharacters) {
  auto tokens = tokens_of(D::Generic, "SELECT '\u00e9'");
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[1].text, "\u00e9");
  EXPECT_EQ(tokens[1].span, (Span{7, 10, 1, 11}));

  // Ten characters, some of them multi-byte, end at column 11 like ten ASCII characters.
  tokens = tokens_of(D::Generic, "\u00e9\u00e9\u00e9 \u4e2d\u4e2d xy1");
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[2].span, (Span{7, 10, 1, 11}));
}

// No hex digit follows 0x, so the scanner gives up the hex reading and produces 0 and x as
// separate tokens. A column left over from the failed attempt would show in both spans: 0 must end
// at column 2 and x at column 3.
TEST(Spans, HexFallbackRestoresTheColumn) {
  auto tokens = tokens_of(D::SQLite, "0x y");
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0].span, (Span{0, 1, 1, 2}));
  EXPECT_EQ(tokens[1].span, (Span{1, 2, 1, 3}));
}

TEST(Spans, FailedTaggedDollarStringLeavesThePositionUnchanged) {
  auto tokens = tokens_of(D::Generic, "$x$a\n$y$");
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_EQ(tokens[0].span, (Span{0, 1, 1, 2}));
  EXPECT_EQ(tokens[1].text, "x$a");
  EXPECT_EQ(tokens[2].span, (Span{5, 6, 2, 2}));
  EXPECT_EQ(tokens[3].text, "y$");
}

// The index token picks the one token whose two comment lists are compared; the other tokens of
// the row are not looked at.
struct CommentCase {
  D dialect;
  const char* sql;
  std::size_t token;
  std::vector<std::string> comments;
  std::vector<std::string> trailing;
};

// A comment on the line of the token before it trails that token; one that starts on a later line
// leads the next token, or trails the last token when none follows. The # form of ClickHouse and
// the // form of BigQuery differ: their text is trimmed, and they trail the token before them even
// from a line of their own. Snowflake's // keeps its blanks and follows the rule for --. A line
// comment ends at "\n", so a "\r" before it stays in the text.
TEST(Comments, AttachToTheRightToken) {
  const CommentCase cases[] = {
      {D::Generic, "SELECT 1 -- c", 1, {}, {" c"}},
      {D::Generic, "SELECT 1\n-- c\nFROM t", 2, {" c"}, {}},
      {D::Generic, "-- c\nSELECT 1", 0, {" c"}, {}},
      {D::Generic, "SELECT 1 /* b */ FROM", 1, {}, {"/* b */"}},
      {D::Generic, "SELECT 1\n/* b */ FROM", 2, {"/* b */"}, {}},
      {D::Generic, "SELECT 1 -- c\r\n", 1, {}, {" c\r"}},
      {D::Generic, "SELECT 1 /* a\nb */ -- c\nFROM", 1, {}, {"/* a\nb */", " c"}},
      {D::Generic, "SELECT 1\n-- a\n-- b", 1, {}, {" a", " b"}},
      {D::Generic, "/* a /* b */ c */ x", 0, {"/* a /* b */ c */"}, {}},
      {D::ClickHouse, "SELECT 1\n#  c  \nFROM", 1, {}, {"c"}},
      {D::ClickHouse, "# first\nSELECT", 0, {"first"}, {}},
      {D::BigQuery, "SELECT 1\n// c\nFROM", 1, {}, {"c"}},
      {D::Snowflake, "SELECT 1 // c\nFROM", 1, {}, {" c"}},
      {D::Snowflake, "SELECT 1\n// c\nFROM", 2, {" c"}, {}},
      {D::Generic, "f /* c */ (x)", 1, {}, {}},
  };
  for (const auto& c : cases) {
    auto tokens = tokens_of(c.dialect, c.sql);
    // Guards the indexing below: a row that yields too few tokens fails here with its SQL text.
    ASSERT_GT(tokens.size(), c.token) << c.sql;
    EXPECT_EQ(tokens[c.token].comments, c.comments) << c.sql;
    EXPECT_EQ(tokens[c.token].trailing_comments, c.trailing) << c.sql;
  }
}

// A comment needs a token to hang on. With blanks and comments alone the token list is empty, and
// that is a success, not an error.
TEST(Comments, CommentsWithoutTokensAreDropped) {
  EXPECT_EQ(lex(D::Generic, ""), "");
  EXPECT_EQ(lex(D::Generic, "  -- a\n/* b */\n\t"), "");
}

struct ErrorCase {
  D dialect;
  const char* sql;
  const char* expected;  // message @line:column [start,end)
};

TEST(Errors, ExactTextsAndPositions) {
  const ErrorCase cases[] = {
      {D::Generic, "SELECT 'abc", "Unterminated string @1:12 [7,11)"},
      {D::Generic, "SELECT\n  'a\nb", "Unterminated string @3:2 [9,13)"},
      {D::MySQL, "\"abc", "Unterminated double-quoted string @1:5 [0,4)"},
      {D::Generic, "x \"\"\"abc\"\"", "Unterminated triple-quoted string @1:11 [2,10)"},
      {D::Generic, "x \"abc", "Unterminated identifier @1:7 [2,6)"},
      {D::TSQL, "[abc", "Unterminated identifier @1:5 [0,4)"},
      {D::Generic, "SELECT /*+ hint", "Unterminated hint comment @1:16 [7,15)"},
      // An unclosed comment would swallow the clauses after it: the error names its opener.
      {D::Generic, "/* never closed", "Unterminated block comment @1:1 [0,15)"},
      {D::Generic, "SELECT a FROM t\n  /* WHERE x", "Unterminated block comment @2:3 [18,28)"},
      {D::Generic, "SELECT 1 /* a /* b */ c", "Unterminated block comment @1:10 [9,23)"},
      {D::MySQL, "SELECT 1 /*!40101 + 2", "Unterminated block comment @1:10 [9,21)"},
      {D::Generic, "r'abc", "Unterminated raw string @1:6 [0,5)"},
      {D::Generic, "r'''abc''", "Unterminated raw triple-quoted string @1:10 [0,9)"},
      {D::Generic, "N'abc", "Unterminated string @1:6 [0,5)"},
      {D::MySQL, "X\"ab", "Unterminated double-quoted string @1:5 [0,4)"},
      {D::Generic, "SELECT \\", "Unexpected character: '\\' @1:9 [7,8)"},
      {D::Generic, "a\n  `", "Unterminated identifier @2:4 [4,5)"},
      {D::MySQL, "a\n  \\x", "Unexpected character: '\\' @2:4 [4,5)"},
      {D::Generic, "caf\u00e9 \u00e9'x", "Unterminated string @1:9 [6,8)"},
      {D::Generic, "\u00e9\n\u2028", "Unexpected character: '\u2028' @2:2 [2,3)"},
  };
  for (const auto& c : cases) {
    // lex returns a failure as text with "error: " in front, so one string comparison checks
    // message, position and range together.
    EXPECT_EQ(lex(c.dialect, c.sql), std::string("error: ") + c.expected) << c.sql;
  }
}

TEST(Errors, NulCharactersAreReportedNotSkipped) {
  // The length is given because a std::string built from the bare literal would stop at the NUL
  // and hold just "SELECT 1".
  const std::string sql("SELECT 1\0", 9);
  auto tokens = tokenize_sql(*builtin_tokenizer_config(D::Generic), sql);
  ASSERT_FALSE(tokens);
  // The s suffix keeps the NUL and the closing quote in the expected text; compared as a plain C
  // string, it would end at the NUL.
  EXPECT_EQ(tokens.error().message, "Unexpected character: '\0'"s);
  EXPECT_EQ(tokens.error().display(), "Tokenization error at line 1, column 10: Unexpected character: '\0'"s);
  // Inside strings and comments a NUL is ordinary text.
  EXPECT_EQ(lex(D::Generic, std::string("'a\0b' -- \0", 10)), "String(a\\0b)");
}

TEST(Errors, MalformedUtf8IsAClearError) {
  auto tokens = tokenize_sql(*builtin_tokenizer_config(D::Generic), "ab\n c\xff");
  ASSERT_FALSE(tokens);
  EXPECT_EQ(testing::render(tokens.error()), "Invalid UTF-8 sequence @2:4 [5,6)");
  // A lone surrogate in its three-byte form survives inside a string.
  EXPECT_EQ(lex(D::Generic, "'\xED\xA0\x80'"), "String(\xED\xA0\x80)");
}

// The pointer made here is a temporary of the calling expression, so tests that look at text
// ranges reach the buffer through the result's source member.
std::shared_ptr<const std::string> shared(std::string text) { return std::make_shared<const std::string>(std::move(text)); }

// The parser's entry ends at the NUL that terminates its text; a NUL inside the text is an error
// there, as in the other entry.
TEST(ParserTokens, NulInsideTheTextIsNoEnd) {
  // The rows place the NUL at the end of the text, right after a word, and after a minus, blank
  // and newline. In the first, std::string has its own terminator at index 9, one past the NUL at
  // index 8 that must be reported.
  const struct {
    std::string sql;
    std::string expected;
  } cases[] = {
      {std::string("SELECT 1\0", 9), "Unexpected character: '\0' @1:10 [8,9)"s},
      {std::string("a\0 b", 4), "Unexpected character: '\0' @1:3 [1,2)"s},
      {std::string("a -\n\0", 5), "Unexpected character: '\0' @2:2 [4,5)"s},
  };
  const auto& config = *builtin_tokenizer_config(D::Generic);
  for (const auto& c : cases) {
    auto parser = tokenize_for_parser(config, shared(c.sql));
    ASSERT_FALSE(parser) << testing::escaped(c.sql);
    EXPECT_EQ(testing::render(parser.error()), c.expected) << testing::escaped(c.sql);
    // The same text goes through tokenize_sql as well, so both entries must word and place the
    // error alike.
    EXPECT_EQ(lex(D::Generic, c.sql), "error: " + c.expected) << testing::escaped(c.sql);
  }
}

// The three dialects read these texts differently: # starts a comment in ClickHouse, FORMAT CSV
// starts raw data there, and double quotes make strings in MySQL. The parser's tokens are compared
// field by field with those of tokenize_sql, whose comments are plain vectors; the parser's lists
// are reached through items().
TEST(ParserTokens, SameTokensAsTokenizeSqlWithSharedRanges) {
  const char* sqls[] = {
      "SELECT a, 'it''s', 'plain', \"q\", 1_000, 0x1F, $1, $$d$$ FROM t -- c\n/* x */ WHERE a <=> b",
      "SELECT 'caf\u00e9', x -- \u00e9\n",
      "INSERT INTO t FORMAT CSV\n1,2\n\nSELECT 1",
      // Units that may open a comment but here begin tokens, after each kind of blank.
      "a\t-\tb / c\r\n#d\n- 1 -> x //y",
      // Words that stop where they may go on or join the next units.
      "a#b a#-b x#>c n#'s' N'x' x'1F' U&'a' E'\\n' r'y' b\"z\" not=1 NoT= nota=1 no= o'' o",
  };
  for (D dialect : {D::Generic, D::ClickHouse, D::MySQL}) {
    const auto& config = *builtin_tokenizer_config(dialect);
    for (const char* sql : sqls) {
      auto owned = tokenize_sql(config, sql);
      auto parser = tokenize_for_parser(config, shared(sql));
      // Each text must tokenize in each of the three dialects, so a row that is an error in one of
      // them cannot be added here.
      ASSERT_TRUE(owned && parser) << sql;
      ASSERT_EQ(owned->size(), parser->tokens.size()) << sql;
      for (std::size_t i = 0; i < owned->size(); ++i) {
        const auto& a = (*owned)[i];
        const auto& b = parser->tokens[i];
        EXPECT_EQ(a.token_type, b.token_type);
        EXPECT_EQ(a.text, token_text_str(b));
        EXPECT_EQ(a.span, b.span);
        EXPECT_EQ(a.comments, b.comments().items());
        EXPECT_EQ(a.trailing_comments, b.trailing_comments().items());
      }
    }
  }
}

// Text that appears in the source unbroken can be a view into it, even without its quotes: 'abc'
// gives the three bytes from offset 8. The value a'b of 'a''b' is nowhere in the source as it
// stands, so token 3 has to own its text.
TEST(ParserTokens, PlainTextsAreRangesOfTheSharedSource) {
  auto result = tokenize_for_parser(*builtin_tokenizer_config(D::Generic), shared("SELECT 'abc', 'a''b', 42, x <= y"));
  ASSERT_TRUE(result);
  const auto& tokens = result->tokens;
  const char* base = result->source->data();
  // Compares addresses, not contents, since an equal copy elsewhere would pass a text comparison.
  // Both ends of the view must lie within the buffer held by the result.
  auto inside_source = [&](const SourceToken& t) {
    const auto view = t.text_view();
    return t.text.is_shared_range() && view.data() >= base && view.data() + view.size() <= base + result->source->size();
  };
  ASSERT_EQ(tokens.size(), 10u);
  for (std::size_t i : {0u, 1u, 2u, 5u, 6u, 7u, 8u, 9u}) EXPECT_TRUE(inside_source(tokens[i])) << i;
  EXPECT_FALSE(tokens[3].text.is_shared_range());  // the doubled quote makes it owned
  EXPECT_EQ(token_text_str(tokens[1]), "abc");

  // One non-ASCII character decides for the whole text: even the token SELECT, plain ASCII by
  // itself, owns its text here.
  auto chars = tokenize_for_parser(*builtin_tokenizer_config(D::Generic), shared("SELECT caf\u00e9"));
  ASSERT_TRUE(chars);
  for (const auto& t : chars->tokens) EXPECT_FALSE(t.text.is_shared_range());
}

// A token keeps a 30-bit text size; longer texts go to a heap record and keep their range.
TEST(ParserTokens, TextsOfAGibibyteAndMoreKeepTheirRange) {
  // This is 1,073,741,827, four more than the largest 30-bit value. A size cut to 30 bits would
  // come out as 3, which same_range would catch.
  constexpr std::size_t kSize = (std::size_t{1} << 30) + 3;
  // Plain new leaves the chars uninitialized. std::make_unique<char[]> would zero them and so
  // write to the whole gibibyte.
  const std::unique_ptr<char[]> buffer(new char[kSize]);  // never touched: only address space
  const std::string_view piece(buffer.get(), kSize);
  // Looks at pointer and size alone; comparing the views with == could read the uninitialized
  // bytes.
  auto same_range = [&](const TokenText& t) { return t.view().data() == piece.data() && t.view().size() == kSize; };
  const TokenText text = TokenText::shared_range(piece);
  EXPECT_TRUE(text.is_shared_range());
  EXPECT_TRUE(same_range(text));
  // Copying must keep the reference to the buffer, not duplicate a gibibyte of text.
  TokenText copy = text;
  EXPECT_TRUE(copy.is_shared_range());
  EXPECT_TRUE(same_range(copy));
  TokenText moved = std::move(copy);
  EXPECT_TRUE(same_range(moved));
  // After the move the source must be empty, so that the two objects do not both refer to the long
  // range.
  EXPECT_TRUE(copy.view().empty());
  // Assigning over a text with a heap record must replace the view and clear the shared-range
  // state too.
  moved = TokenText::owned("x");
  EXPECT_EQ(moved.view(), "x");
  EXPECT_FALSE(moved.is_shared_range());
}

TEST(ParserTokens, NestingStatistics) {
  auto stats_of = [](std::string_view sql) {
    // EXPECT_TRUE is used because the ASSERT macros return without a value and cannot stand in a
    // lambda that returns one. A failure therefore yields empty statistics and the test goes on.
    auto result = tokenize_for_parser(*builtin_tokenizer_config(D::Generic), shared(std::string(sql)));
    EXPECT_TRUE(result);
    return result ? result->stats : TokenNestingStats{};
  };
  // Entry i of a span list is the parenthesis that took the depth to i + 1. The second
  // parenthesis, at offset 4, is entry 1 of paren_depth_spans; function_depth_spans has just the
  // one at offset 2, which follows f. Both depths are back at zero once the text is closed.
  auto stats = stats_of("f ( ( 1 ) )");
  EXPECT_EQ(stats.token_count, 6u);
  ASSERT_EQ(stats.paren_depth_spans.size(), 2u);
  EXPECT_EQ(stats.paren_depth_spans[1], (Span{4, 5, 1, 6}));
  ASSERT_EQ(stats.function_depth_spans.size(), 1u);
  EXPECT_EQ(stats.function_depth_spans[0], (Span{2, 3, 1, 4}));
  EXPECT_EQ(stats.paren_depth, 0u);
  EXPECT_EQ(stats.function_depth, 0u);
  EXPECT_TRUE(stats.open_paren_kinds.empty());

  // Closers with nothing open leave the depth at zero instead of wrapping below it.
  stats = stats_of(") )");
  EXPECT_EQ(stats.paren_depth, 0u);
  EXPECT_TRUE(stats.paren_depth_spans.empty());

  // Whether a parenthesis counts as a call depends on the token before it: COUNT and LEFT count,
  // CAST does not, and a comment in between changes nothing. In the last row g lies inside LEFT,
  // so the function depth reaches two.
  EXPECT_EQ(stats_of("COUNT(x)").function_depth_spans.size(), 1u);
  EXPECT_EQ(stats_of("CAST(x AS INT)").function_depth_spans.size(), 0u);
  EXPECT_EQ(stats_of("CURRENT_SCHEMA(x)").function_depth_spans.size(), 1u);  // a Var in the default map
  EXPECT_EQ(stats_of("f /* c */ (x)").function_depth_spans.size(), 1u);
  EXPECT_EQ(stats_of("LEFT(a, g(b))").function_depth_spans.size(), 2u);
}

// The parser's comment passes look only between the first and last token the tokenizer
// records as commented: every way a comment reaches a token must be recorded.
TEST(ParserTokens, CommentedTokensAreRecorded) {
  // With this as first and 0 as last, no index satisfies both bounds, so the range is empty and
  // the loop below rejects every token marked as commented.
  constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();
  // Both bounds are token indices and inclusive. In the last row the tokens are SELECT, a, the
  // comma, b, FROM and t: a leads token 0 and c trails token 5.
  struct Case {
    std::string_view sql;
    std::uint64_t first, last;
  } cases[] = {
      {"SELECT a FROM t", kNone, 0},
      {"-- c\nSELECT a FROM t", 0, 0},                  // before the first token
      {"SELECT a /* c */ FROM t", 1, 1},                // after a token on its line
      {"SELECT a\n/* c */ FROM t", 2, 2},              // before a token
      {"SELECT a FROM t\n-- c", 3, 3},                 // after the last token, on a line of its own
      {"/* a */ SELECT a, /* b */\n b FROM t -- c", 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sql));
    auto result = tokenize_for_parser(*builtin_tokenizer_config(D::Generic), shared(std::string(c.sql)));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->stats.first_commented_token, c.first);
    EXPECT_EQ(result->stats.last_commented_token, c.last);
    for (std::size_t i = 0; i < result->tokens.size(); ++i)
      if (result->tokens[i].may_have_comments()) {
        // The check goes one way: a token with comments must lie in the range, while tokens inside
        // it may have none.
        EXPECT_TRUE(i >= c.first && i <= c.last) << i;
      }
  }
}

TEST(ParserTokens, BudgetKeepsOnlyWhatTheGuardReads) {
  const std::string sql = "SELECT " + std::string(2000, '(') + "1" + std::string(2000, ')') + " 'open";
  // Lists may hold one entry more than their limit, which shows that it was passed and where: 10
  // tokens leave 11 stored, and a paren depth of 5 leaves 6 spans. Scanning itself goes on to the
  // end of the text, so token_count stays complete and the open quote after some 4000 tokens is
  // still reported.
  TokenizeLimits limits{.max_tokens = 10, .max_paren_depth = 5, .max_function_depth = 0};
  auto bounded = tokenize_for_parser(*builtin_tokenizer_config(D::Generic), shared(sql), limits);
  // The error after the budget is still found.
  ASSERT_FALSE(bounded);
  EXPECT_EQ(bounded.error().message, "Unterminated string");

  const std::string ok = "SELECT " + std::string(2000, '(') + "1" + std::string(2000, ')') + " -- c";
  bounded = tokenize_for_parser(*builtin_tokenizer_config(D::Generic), shared(ok), limits);
  auto full = tokenize_for_parser(*builtin_tokenizer_config(D::Generic), shared(ok));
  ASSERT_TRUE(bounded && full);
  EXPECT_EQ(bounded->tokens.size(), 11u);
  EXPECT_EQ(bounded->stats.token_count, full->stats.token_count);
  EXPECT_EQ(bounded->stats.paren_depth_spans.size(), 6u);
  EXPECT_EQ(bounded->stats.paren_depth_spans[5], full->stats.paren_depth_spans[5]);
  EXPECT_EQ(full->stats.paren_depth_spans.size(), 2000u);
  for (std::size_t i = 0; i < 11; ++i) EXPECT_EQ(bounded->tokens[i].span, full->tokens[i].span);
}

TEST(ParserTokens, NestingPastTheBudgetFollowsTheDroppedTokens) {
  // Whether a parenthesis opens a call depends on the token before it, which past the budget is
  // no longer stored.
  for (std::string_view sql : {"SELECT f(g(1), (2), h((3)))", "SELECT a, f(x, (y, g(", "SELECT (f)(1) + COUNT(((x"}) {
    auto full = tokenize_for_parser(*builtin_tokenizer_config(D::Generic), shared(std::string(sql)));
    ASSERT_TRUE(full);
    // The sweep moves the cut token by token through each text. In the first one, a budget of 2
    // leaves g, the token at index 3, unstored, yet the parenthesis after it must still count as a
    // call.
    for (std::uint64_t budget = 0; budget < 12; ++budget) {
      SCOPED_TRACE(std::string(sql) + " / " + std::to_string(budget));
      // The depth limits are left empty so that the bounded run lists the same depth spans as the
      // full one; just the token storage differs.
      TokenizeLimits limits{.max_tokens = budget, .max_paren_depth = {}, .max_function_depth = {}};
      auto bounded = tokenize_for_parser(*builtin_tokenizer_config(D::Generic), shared(std::string(sql)), limits);
      ASSERT_TRUE(bounded);
      EXPECT_EQ(bounded->stats.paren_depth_spans, full->stats.paren_depth_spans);
      EXPECT_EQ(bounded->stats.function_depth_spans, full->stats.function_depth_spans);
      // The second and third texts end with parentheses still open, so the record of open kinds is
      // compared with something in it as well.
      EXPECT_EQ(bounded->stats.open_paren_kinds, full->stats.open_paren_kinds);
      EXPECT_EQ(bounded->stats.function_depth, full->stats.function_depth);
    }
  }
}

TEST(ParserTokens, RawDataRuleSurvivesTheBudget) {
  // The INSERT ... FORMAT context lies past the budget; the unterminated quote in the data must
  // still be read as raw data, not as a string.
  const std::string sql = "SELECT 1, 2, 3; INSERT INTO t FORMAT CSV\n'x\n";
  // INSERT is token 7 and FORMAT token 10, both well past this budget.
  TokenizeLimits limits{.max_tokens = 2, .max_paren_depth = {}, .max_function_depth = {}};
  auto bounded = tokenize_for_parser(*builtin_tokenizer_config(D::ClickHouse), shared(sql), limits);
  auto full = tokenize_for_parser(*builtin_tokenizer_config(D::ClickHouse), shared(sql));
  ASSERT_TRUE(bounded && full);
  EXPECT_EQ(bounded->stats.token_count, full->stats.token_count);
  // The quote kept in the text is the proof of raw data: ClickHouse accepts an unclosed string, so
  // a misread would succeed too, but with the text x.
  EXPECT_EQ(token_text_str(full->tokens.back()), "'x");
}

// Sixteen mebibytes of one character would expose recursion per character or a rescan of the rest
// at each step, as a stack overflow or a run that does not end. Tokens and a Tokenize error are
// both accepted outcomes; the token bound is max_tokens plus one.
TEST(Robustness, LongRunsOfOneCharacter) {
  const std::size_t n = std::size_t{16} << 20;
  const auto& config = *builtin_tokenizer_config(D::Generic);
  for (char c : {'a', '(', ' ', '-', '\'', '$', '#', '@', '\\', '\0', '9', '.'}) {
    auto result = tokenize_for_parser(config, shared(std::string(n, c)), TokenizeLimits{.max_tokens = 1000000, .max_paren_depth = 512, .max_function_depth = 64});
    if (result) {
      EXPECT_LE(result->tokens.size(), 1000001u) << int(c);
    } else {
      EXPECT_EQ(result.error().kind, ErrorKind::Tokenize) << int(c);
    }
  }
}

}  // namespace
}  // namespace trelvane::tokens
