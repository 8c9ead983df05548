// Token type names and sets, the keyword map, the per-dialect settings and the text helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "token_render.h"
#include "tokens/token_text.h"

namespace trelvane::tokens {
namespace {

using D = DialectType;
using enum TokenType;

// A snake name starts a new piece at each capital letter, so LParen gives L_PAREN and IRLike gives
// I_R_LIKE. Digits stay with the piece before them, so UInt128 gives U_INT128 and Int4MultiRange
// gives INT4_MULTI_RANGE.
TEST(TokenTypeNames, DisplayAndSnakeNames) {
  const std::pair<TokenType, const char*> cases[] = {
      {LParen, "L_PAREN"},          {RParen, "R_PAREN"},     {DColonQMark, "D_COLON_Q_MARK"},
      {NullsafeEq, "NULLSAFE_EQ"},  {JsonB, "JSON_B"},       {HStore, "H_STORE"},
      {IRLike, "I_R_LIKE"},         {QDColon, "Q_D_COLON"},  {UInt128, "U_INT128"},
      {Int128, "INT128"},           {DateTime2, "DATE_TIME2"}, {Int4MultiRange, "INT4_MULTI_RANGE"},
      {Int4Range, "INT4_RANGE"},    {DateTime64, "DATE_TIME64"}, {Ipv4, "IPV4"},
      {Ipv6, "IPV6"},               {Enum16, "ENUM16"},      {Authorization, "AUTHORIZATION"},
      {Restart, "RESTART"},         {Eof, "EOF"},            {HllSketch, "HLL_SKETCH"},
  };
  for (auto [type, snake] : cases) EXPECT_EQ(token_type_snake_name(type), snake);
  EXPECT_EQ(token_type_name(LParen), "LParen");
  EXPECT_EQ(token_type_name(Eof), "Eof");
  // These pin the numeric values themselves, so a change that renumbers the enumeration fails here
  // even when the names still match.
  EXPECT_EQ(static_cast<int>(Eof), 533);
  EXPECT_EQ(static_cast<int>(Restart), 532);
  EXPECT_EQ(static_cast<int>(Except), 283);
  EXPECT_EQ(static_cast<int>(Order), 495);
}

// Splitting a snake name at "_" and capitalising each piece gives back the display name.
TEST(TokenTypeNames, SnakeNamesInvertToDisplayNames) {
  // Casting each index back to a TokenType relies on the enumerators being numbered from 0 without
  // gaps up to kTokenTypeCount.
  for (std::size_t k = 0; k < kTokenTypeCount; ++k) {
    const auto type = static_cast<TokenType>(k);
    std::string camel;
    bool start = true;
    for (char c : token_type_snake_name(type)) {
      if (c == '_') {
        start = true;
        continue;
      }
      // The first character of a piece is kept and the rest are lowered; digits pass through
      // unchanged. INT4_RANGE becomes "Int4", then the underscore sets start again and "Range"
      // follows, giving Int4Range. The cast to unsigned char is needed because std::tolower is
      // undefined for negative values other than EOF.
      camel.push_back(start ? c : static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
      start = false;
    }
    EXPECT_EQ(camel, token_type_name(type)) << k;
  }
}

TEST(TokenTypeSets, KeywordKinds) {
  EXPECT_FALSE(is_keyword_type(Gte));
  EXPECT_TRUE(is_keyword_type(Not));
  EXPECT_TRUE(is_keyword_type(Restart));
  EXPECT_FALSE(is_keyword_type(Eof));
  // These types are spelled like words, yet the predicate answers false for them, so it can't be
  // used to ask whether a token was written as a word.
  for (TokenType t : {Using, Leading, Trailing, Both, CurrentDate, UtcTimestamp, LocalTime, SysTimestamp}) {
    EXPECT_FALSE(is_keyword_type(t)) << token_type_name(t);
  }
  std::size_t count = 0;
  // Each true adds 1 to the count. The total catches a type that enters or leaves the keyword
  // range without being among the samples above.
  for (std::size_t k = 0; k < kTokenTypeCount; ++k) count += is_keyword_type(static_cast<TokenType>(k));
  EXPECT_EQ(count, 261u);
}

TEST(TokenTypeSets, TypeAndNiladicSets) {
  EXPECT_EQ(type_token_set().size(), 128u);
  EXPECT_EQ(niladic_token_set().size(), 15u);
  EXPECT_TRUE(niladic_token_set().contains(SessionUser));
  EXPECT_TRUE(niladic_token_set().contains(LocalTime));
  // LocalTime and Time look alike but belong to opposite sets: LocalTime is only niladic and Time
  // is only a type. Code that chooses between the two sets depends on this split.
  EXPECT_FALSE(type_token_set().contains(LocalTime));
  EXPECT_TRUE(type_token_set().contains(Time));
  EXPECT_FALSE(niladic_token_set().contains(Time));
  for (TokenType t : {Null, Interval, Array, List, Map, Range, File, Struct, PseudoType, ObjectIdentifier}) {
    EXPECT_TRUE(type_token_set().contains(t)) << token_type_name(t);
  }
}

TEST(KeywordMap, DefaultEntries) {
  const KeywordMap& map = default_keyword_map();
  EXPECT_EQ(map.size(), 240u);
  const std::pair<const char*, TokenType> cases[] = {
      {"SELECT", Select},      {"STRAIGHT_JOIN", StraightJoin}, {"MINUS", Except},   {"ENDIF", End},
      {"REGEXP", RLike},       {"TEMP", Temporary},             {"PRIMARY", PrimaryKey}, {"FOREIGN", ForeignKey},
      {"AUTO_INCREMENT", AutoIncrement}, {"PROC", Procedure},   {"EXEC", Execute},   {"GROUP", Group},
      {"ORDER", Order},        {"FIRST", First},                {"DATETIME", DateTime}, {"NOTNULL", NotNull},
      {"SERDEPROPERTIES", SerdeProperties}, {"MATCH_RECOGNIZE", MatchRecognize},
  };
  // Several spellings can share one type, as MINUS does with Except and TEMP with Temporary, so a
  // type does not lead back to a single key.
  for (auto [key, type] : cases) EXPECT_EQ(map.find(key), type) << key;
  // The plain find is exact and the keys are upper case, so a lower-case word misses. Source text
  // in any case goes through find_word instead.
  EXPECT_FALSE(map.find("select"));
  EXPECT_FALSE(map.find("CURRENT_DATE"));
}

TEST(KeywordMap, InsertReplacesAndEraseRemoves) {
  // default_keyword_map hands out a const reference, so the edits need a map of their own.
  KeywordMap map = default_keyword_map();
  map.insert("EXEC", Command);
  map.insert("NEW_WORD", Var);
  map.erase("QUALIFY");
  map.erase("ABSENT");
  EXPECT_EQ(map.find("EXEC"), Command);
  EXPECT_EQ(map.find("NEW_WORD"), Var);
  EXPECT_FALSE(map.find("QUALIFY"));
  // From 240 entries, replacing EXEC adds none and NEW_WORD adds one, giving 241. The two erase
  // calls together remove just one, because erasing a key that is not there changes nothing, so
  // the size is 240 again.
  EXPECT_EQ(map.size(), 240u);
  EXPECT_EQ(map.find("SELECT"), Select);
}

// Words as written, at the length limits: none is empty, and the longest keys (15 bytes) are
// still looked up while a longer word never is.
TEST(KeywordMap, WordsAtTheLengthLimits) {
  const KeywordMap& map = default_keyword_map();
  const std::pair<const char*, std::optional<TokenType>> cases[] = {
      {"", std::nullopt},
      {"serdeProperties", SerdeProperties},
      {"Match_Recognize", MatchRecognize},
      {"serdepropertiesx", std::nullopt},
      {"on", On},
      {"o", std::nullopt},
  };
  // find_word ignores case, so "serdeProperties" finds its upper-case key. "serdepropertiesx" has
  // 16 bytes and its first 15 spell a key, so a lookup that cut the word to the limit would
  // wrongly match. "o" likewise must not match as a prefix of "on".
  for (auto [word, type] : cases) EXPECT_EQ(map.find_word(word), type) << word;
  // A map without entries must also answer with nothing, both for the empty word and for a normal
  // one.
  EXPECT_EQ(KeywordMap{}.find_word(""), std::nullopt);
  EXPECT_EQ(KeywordMap{}.find_word("select"), std::nullopt);
}

// Flags and maps that differ per dialect, as one row per dialect.
std::string settings_row(const TokenizerConfig& c) {
  // The row has fixed columns: 15 flags, 3 identifier quotes, 4 string quotes, the escape and
  // comment group, then two sizes. Adding or moving a flag call shifts the columns and means
  // editing every expected row below.
  std::string row;
  // A setting that is off still writes a dot, so a character's position always stands for the same
  // setting.
  auto flag = [&](bool on, char letter) { row.push_back(on ? letter : '.'); };
  flag(c.identifier_escapes, 'i');
  flag(c.nested_comments, 'n');
  flag(c.b_prefix_bytes, 'b');
  flag(c.identifiers_can_start_with_digit, 'd');
  flag(c.hex_number_literals, 'h');
  flag(c.hex_literal_is_number, 'H');
  flag(c.empty_hex_literal, 'e');
  flag(c.raw_string_backslash_quote, 'r');
  flag(c.hash_comments, '#');
  flag(c.dollar_variables, '$');
  flag(c.format_raw_data, 'f');
  flag(c.strip_number_underscores, '_');
  flag(c.backslash_quote_lookahead, 'l');
  flag(c.allow_unterminated_strings, 'u');
  flag(c.double_slash_div, '/');
  row += ' ';
  flag(c.identifier_quotes.contains(U'"'), '"');
  flag(c.identifier_quotes.contains(U'`'), '`');
  flag(c.identifier_quotes.contains(U'['), '[');
  row += ' ';
  flag(c.quotes.contains("\""), '"');
  flag(c.quotes.contains("\"\"\""), 'T');
  flag(c.quotes.contains("'''"), 't');
  flag(c.quotes.contains("$$"), '$');
  row += ' ';
  flag(std::ranges::find(c.string_escapes, U'\\') != c.string_escapes.end(), '\\');
  // This is a count and can take more than one digit. Snowflake's group reads as a backslash
  // escape, 18 follow characters, "//" comments and the "%" token, while MySQL's has 8 follow
  // characters and a dot for "//".
  row += std::to_string(c.escape_follow_chars.size());
  flag(c.comments.contains("//"), '/');
  flag(c.single_tokens.contains(U'%'), '%');
  // Both numbers are sizes: they show how many keywords and numeric literals a dialect has, not
  // which ones.
  row += ' ' + std::to_string(c.keywords.size()) + ' ' + std::to_string(c.numeric_literals.size());
  return row;
}

TEST(DialectSettings, PerDialectValues) {
  const std::pair<D, const char*> rows[] = {
      {D::Generic, ".n.....r....... \"`. .T.. .0.% 240 0"},
      {D::PostgreSQL, ".n.....r....... \"`. .T.$ .0.% 246 0"},
      {D::MySQL, ".n.dh..r....... .`. \"T.. \\8.% 241 0"},
      {D::BigQuery, "inb.hH.r#...... .`. \"Tt. \\0.% 240 0"},
      {D::Snowflake, ".......r....... \"`. .T.$ \\18/% 240 0"},
      {D::DuckDB, ".n.....r..._../ \"`. .... .0.% 240 0"},
      {D::SQLite, "....h..r....... \"`[ .T.. .0.% 240 0"},
      {D::Hive, ".n.d...r....... .`. \"T.. \\0.% 243 6"},
      {D::Spark, ".n.d........... .`. \"T.. \\0.% 243 6"},
      {D::Trino, ".......r....... \"`. .T.. .0.% 239 0"},
      {D::Presto, ".......r....... \"`. .T.. .0.% 239 0"},
      {D::Redshift, ".......r....... \"`. .T.. \\0.% 240 0"},
      {D::TSQL, ".n..h.er....... \"`[ .T.. .0.% 240 0"},
      {D::Oracle, ".......r....... \"`. .T.. .0.% 240 0"},
      {D::ClickHouse, "in.dhH.r#$f_lu. \"`. .T.. \\0.% 240 0"},
      {D::Databricks, ".n.d........... .`. \"T.. \\0.% 243 6"},
      {D::Athena, ".......r....... \"`. .T.. \\0.% 240 0"},
      {D::Teradata, "....h..r....... \"`. .T.. .0.. 256 0"},
      {D::Doris, ".......r....... \"`. .T.. .0.% 241 0"},
      {D::StarRocks, ".......r....... .`. \"T.. .0.% 242 0"},
      {D::Materialize, ".n.....r....... \"`. .T.. .0.% 240 0"},
      {D::SingleStore, ".......r....... \"`. .T.. \\0.% 241 0"},
      {D::TiDB, ".......r....... \"`. .T.. \\0.% 241 0"},
      {D::Drill, ".n.....r....... \"`. .T.. \\0.% 240 0"},
      {D::Tableau, ".n.....r....... \"`[ .T.. .0.% 240 0"},
      {D::Dune, ".......r....... \"`. .T.. .0.% 239 0"},
      {D::Fabric, ".n..h.er....... \"`[ .T.. .0.% 240 0"},
      {D::Exasol, ".n.....r....... \"`[ .T.. .0.% 240 0"},
      {D::DataFusion, ".n.....r....... \"`. .T.. .0.% 240 0"},
      {D::HANA, ".......r....... \"`. .T.. .0.% 241 0"},
      {D::Vertica, ".......r....../ \"`. .T.. .0.% 240 0"},
  };
  for (auto [dialect, expected] : rows) {
    // One string comparison covers all the settings in the row. On failure both rows are printed,
    // and the first column that differs tells which setting changed.
    EXPECT_EQ(settings_row(*builtin_tokenizer_config(dialect)), expected) << dialect_name(dialect);
  }
}

TEST(DialectSettings, SharedOncePerDialect) {
  EXPECT_EQ(builtin_tokenizer_config(D::MySQL), builtin_tokenizer_config(D::MySQL));
  // Spark and Databricks have equal rows in the table above, so this compares the identity of the
  // configurations and not their contents. Each dialect keeps its own object, and asking twice for
  // MySQL gives the same one.
  EXPECT_NE(builtin_tokenizer_config(D::Spark), builtin_tokenizer_config(D::Databricks));
  // Changing a fresh copy leaves the defaults alone.
  TokenizerConfig copy = default_tokenizer_config();
  // This replaces the entry in the copy's keyword map. If copies shared one map, the lookup below
  // would return Var.
  copy.keywords.insert("SELECT", Var);
  EXPECT_EQ(default_tokenizer_config().keywords.find("SELECT"), Select);
}

TEST(TextHelpers, DollarTagAndBinaryDigits) {
  using P = std::pair<std::optional<std::string>, std::string>;
  // The length is passed because a string built from the bare literal would stop at the NUL. Of
  // the 8 bytes, 3 are the tag, 1 is the separator and 4 are the body.
  EXPECT_EQ(split_dollar_string_tag(std::string("tag\0body", 8)), (P{"tag", "body"}));
  EXPECT_EQ(split_dollar_string_tag("body"), (P{std::nullopt, "body"}));
  // A NUL at the very start means an empty tag, which is a different result from the missing tag
  // of text without a NUL.
  EXPECT_EQ(split_dollar_string_tag(std::string("\0x", 2)), (P{"", "x"}));
  // The digits split into 00000001 and 11111111, giving 01 and ff; the leading zero is kept and
  // the letters are lower case.
  EXPECT_EQ(binary_digits_to_hex("0000000111111111", 8), "01ff");
  EXPECT_EQ(binary_digits_to_hex("", 8), "");
  EXPECT_TRUE(follow_chars_include_u({U'x', U'u'}));
  EXPECT_FALSE(follow_chars_include_u({}));
  // Offsets count bytes. The accented letter takes two bytes in UTF-8, at offsets 3 and 4, so the
  // slice from 3 to 5 holds all of it, while a start at 4 falls inside the character and throws.
  EXPECT_EQ(copy_source_slice("caf\u00e9", 3, 5), "\u00e9");
  EXPECT_THROW(copy_source_slice("caf\u00e9", 4, 5), std::logic_error);
}

}  // namespace
}  // namespace trelvane::tokens
