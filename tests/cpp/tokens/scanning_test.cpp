// Token kinds and texts for SQL under the built-in dialects.
#include <gtest/gtest.h>

#include <string>

#include "token_render.h"

namespace trelvane::tokens {
namespace {

using testing::lex;
using D = DialectType;

// The expected string lists each token as Kind(text), separated by blanks. Comments do not appear
// in it, so a text that is one long comment reads as "", and a failure reads as "error: " with
// message and position.
struct LexCase {
  D dialect;
  const char* sql;
  const char* expected;
};

void expect_cases(std::initializer_list<LexCase> cases) {
  for (const auto& c : cases) {
    // EXPECT lets the remaining rows run after a mismatch, and the message names the dialect
    // because the same SQL occurs under several of them.
    EXPECT_EQ(lex(c.dialect, c.sql), c.expected) << dialect_name(c.dialect) << ": " << c.sql;
  }
}

// Operators that begin alike are told apart by trying the longer form first. If <= were tried
// before <=>, a<=>b would split into Lte and Gt; likewise !~~* has to win over !~~ and !~. The row
// that ends right after !~~* checks that the match also works with no character left to look at.
TEST(Operators, LongestFormInPreferenceOrder) {
  expect_cases({
      {D::Generic, "a<=>b", "Var(a) NullsafeEq(<=>) Var(b)"},
      {D::Generic, "a<=b", "Var(a) Lte(<=) Var(b)"},
      {D::Generic, "a<->b", "Var(a) LrArrow(<->) Var(b)"},
      {D::Generic, "x!~~*y", "Var(x) NotILike(!~~*) Var(y)"},
      {D::Generic, "x!~~*", "Var(x) NotILike(!~~*)"},
      {D::Generic, "x!~~", "Var(x) NotLike(!~~)"},
      {D::Generic, "x!~y", "Var(x) NotRLike(!~) Var(y)"},
      {D::Generic, "x~~y", "Var(x) Like(~~) Var(y)"},
      {D::Generic, "x~~~y", "Var(x) Glob(~~~) Var(y)"},
      {D::Generic, "x~*y", "Var(x) IRLike(~*) Var(y)"},
      {D::Generic, "a::%b", "Var(a) DColonPercent(::%) Var(b)"},
      {D::Generic, "a::b", "Var(a) DColon(::) Var(b)"},
      {D::Generic, "a?::b", "Var(a) QDColon(?::) Var(b)"},
      {D::Generic, "a-|-b", "Var(a) Adjacent(-|-) Var(b)"},
      {D::Generic, "a->>'k'", "Var(a) DArrow(->>) String(k)"},
      {D::Generic, "a#>>b", "Var(a) DHashArrow(#>>) Var(b)"},
      {D::Generic, "a#>b", "Var(a) HashArrow(#>) Var(b)"},
      {D::Generic, "a||/b", "Var(a) DPipeSlash(||/) Var(b)"},
      {D::Generic, "a<>b a!=b a^=b", "Var(a) Neq(<>) Var(b) Var(a) Neq(!=) Var(b) Var(a) Neq(^=) Var(b)"},
      {D::Generic, "a==b", "Var(a) Eq(==) Var(b)"},
      {D::Generic, "a:=1", "Var(a) ColonEq(:=) Number(1)"},
      {D::Generic, "a .: b", "Var(a) DotColon(.:) Var(b)"},
      {D::Generic, "a<@b", "Var(a) LtAt(<@) Var(b)"},
      {D::Generic, "a ?| b ?& c ?? d", "Var(a) QMarkPipe(?|) Var(b) QMarkAmp(?&) Var(c) DQMark(\?\?) Var(d)"},
      {D::Generic, "a^@b", "Var(a) CaretAt(^@) Var(b)"},
      {D::Generic, "a |> b", "Var(a) PipeGt(|>) Var(b)"},
      {D::Generic, "@@version", "AtAt(@@) Var(version)"},
      {D::Generic, "x % y & z", "Var(x) Percent(%) Var(y) Amp(&) Var(z)"},
      {D::Generic, "?", "Parameter(?)"},
      {D::Generic, "NOT=1", "Neq(NOT=) Number(1)"},
      {D::Generic, "not =1", "Not(not) Eq(=) Number(1)"},
  });
}

// Two slashes have three readings: two Slash tokens in Generic, one Div in Vertica and DuckDB, and
// a line comment in Snowflake and BigQuery.
TEST(Operators, DoubleSlash) {
  expect_cases({
      {D::Generic, "a//b", "Var(a) Slash(/) Slash(/) Var(b)"},
      {D::Vertica, "a//b", "Var(a) Div(//) Var(b)"},
      {D::DuckDB, "a//b", "Var(a) Div(//) Var(b)"},
      {D::Snowflake, "a //b", "Var(a)"},
      {D::Snowflake, "x://y", "Var(x) Colon(:) Slash(/) Slash(/) Var(y)"},
      {D::Snowflake, "x/ \t//y", "Var(x) Slash(/) Slash(/) Slash(/) Var(y)"},
      {D::Snowflake, "//c\nSELECT", "Select(SELECT)"},
      {D::BigQuery, "a //b\n", "Var(a)"},
  });
}

// An e is taken into the number even without digits after it, so 1else becomes 1e and lse. An
// underscore joins just when a digit follows: 1_000 is one number, but 1_ and 1__0 end at the 1.
// ClickHouse and DuckDB also drop the underscores from the text.
TEST(Numbers, DecimalForms) {
  // A leading dot starts a number at the beginning of the text or after an opening parenthesis,
  // but after a name or a closing one it is a Dot token, as in a.5. In 1..5 the first dot is not
  // taken as a decimal point because another dot follows.
  expect_cases({
      {D::Generic, "1.5e-3", "Number(1.5e-3)"},
      {D::Generic, "1e", "Number(1e)"},
      {D::Generic, "1else", "Number(1e) Var(lse)"},
      {D::Generic, "1..5", "Number(1) Dot(.) Dot(.) Number(5)"},
      {D::Generic, "1.", "Number(1.)"},
      {D::Generic, "1_000", "Number(1_000)"},
      {D::Generic, "1__0", "Number(1) Var(__0)"},
      {D::Generic, "1_", "Number(1) Var(_)"},
      {D::ClickHouse, "1_000", "Number(1000)"},
      {D::DuckDB, "1_000.5", "Number(1000.5)"},
      {D::Generic, "(.5)", "LParen(() Number(.5) RParen())"},
      {D::Generic, ".5e2", "Number(.5e2)"},
      {D::Generic, "a.5", "Var(a) Dot(.) Number(5)"},
      {D::Generic, "x).5", "Var(x) RParen()) Dot(.) Number(5)"},
      {D::Generic, "1abc", "Number(1) Var(abc)"},
  });
}

// The suffix is replaced in the token text by :: and a type name, so 10L carries 10::BIGINT and
// case does not matter. It counts just when the word ends there: 10Lx as a whole becomes an
// identifier, while 10L followed by a parenthesis is still a number.
TEST(Numbers, HiveSuffixes) {
  // In Spark a sign belongs to the exponent when a digit follows directly. So 1e+2 is one number,
  // but in "1e+ 2" the 1e becomes an identifier and the plus an operator. With a decimal point the
  // fallback differs: 1.5e gives the number 1.5 and the word e.
  expect_cases({
      {D::Hive, "10L", "Number(10::BIGINT)"},
      {D::Hive, "10l", "Number(10::BIGINT)"},
      {D::Spark, "1.5BD", "Number(1.5::DECIMAL)"},
      {D::Databricks, "2S 3Y 4D 5F", "Number(2::SMALLINT) Number(3::TINYINT) Number(4::DOUBLE) Number(5::FLOAT)"},
      {D::Hive, "10Lx", "Identifier(10Lx)"},
      {D::Hive, "1BDx", "Identifier(1BDx)"},
      {D::Hive, "10L)", "Number(10::BIGINT) RParen())"},
      // An exponent without digits takes no suffix: a name, up to its last word unit.
      {D::Spark, "27ED", "Identifier(27ED)"},
      {D::Spark, "1e+2", "Number(1e+2)"},
      {D::Spark, "1e+ 2", "Identifier(1e) Plus(+) Number(2)"},
      {D::Spark, "1.5e", "Number(1.5) Var(e)"},
      {D::Generic, "10L", "Number(10) Var(L)"},
  });
}

// MySQL turns a number that runs on into letters into one Identifier, even after a decimal point
// or an exponent, where Generic splits 1abc into 1 and abc. Plain digits stay a Number, and the
// name stops before an operator, so 1a#>b has three tokens.
TEST(Numbers, DigitLeadingIdentifiers) {
  expect_cases({
      {D::MySQL, "1abc", "Identifier(1abc)"},
      {D::MySQL, "123", "Number(123)"},
      {D::MySQL, "1.5x", "Identifier(1.5x)"},
      {D::MySQL, "1e5x", "Identifier(1e5x)"},
      {D::MySQL, "1a#>b", "Identifier(1a) HashArrow(#>) Var(b)"},
  });
}

// Where hex literals exist, the token text omits the 0x, and the dialect decides between HexString
// and HexNumber. Generic and Snowflake have none, so 0x1F there is the number 0 followed by the
// word x1F. MySQL's hex floats, with a point or a p exponent, are Numbers that keep their whole
// text.
TEST(Numbers, HexLiterals) {
  // A 0x without digits has three outcomes. SQLite backs out to 0 and x, MySQL makes an
  // identifier, and TSQL and Fabric give an empty HexString when a blank, a comma or the end
  // follows. A letter such as g right after it makes TSQL back out as well.
  expect_cases({
      {D::MySQL, "0xFF", "HexString(FF)"},
      {D::SQLite, "0xff", "HexString(ff)"},
      {D::Teradata, "0x1F", "HexString(1F)"},
      {D::TSQL, "0x1F", "HexString(1F)"},
      {D::BigQuery, "0x1F", "HexNumber(1F)"},
      {D::ClickHouse, "0x1F", "HexNumber(1F)"},
      {D::ClickHouse, "0xF_F", "HexNumber(FF)"},
      {D::Generic, "0x1F", "Number(0) Var(x1F)"},
      {D::MySQL, "0x1.8p3", "Number(0x1.8p3)"},
      {D::MySQL, "0x1p-2", "Number(0x1p-2)"},
      {D::Snowflake, "0x1F", "Number(0) Var(x1F)"},
      {D::SQLite, "0x ", "Number(0) Var(x)"},
      {D::MySQL, "0x ", "Identifier(0x)"},
      {D::MySQL, "0xg", "Identifier(0xg)"},
      {D::TSQL, "0x ", "HexString()"},
      {D::TSQL, "0x", "HexString()"},
      {D::Fabric, "0x,1", "HexString() Comma(,) Number(1)"},
      {D::TSQL, "0xg", "Number(0) Var(xg)"},
  });
}

// Keyword lookup ignores case while the token keeps the spelling of the source. Several spellings
// can share a kind: minus is Except and endif is End.
TEST(Words, KeywordsKeepTheirText) {
  // A # belongs to a word, as in a#b, unless it begins #>, which must stay an operator. A $
  // continues a word but does not start one in Generic. The rows with alphabet runs repeat these
  // stops after 16 and 21 letters, so a scan that takes many characters at once must end at the
  // same places.
  expect_cases({
      {D::Generic, "select SeLeCt SELECT", "Select(select) Select(SeLeCt) Select(SELECT)"},
      {D::Generic, "regexp minus endif", "RLike(regexp) Except(minus) End(endif)"},
      {D::Generic, "GROUP ORDER proc using", "Group(GROUP) Order(ORDER) Procedure(proc) Using(using)"},
      {D::Generic, "a#b $x a$b", "Var(a#b) Dollar($) Var(x) Var(a$b)"},
      {D::Generic, "#t ##t @v", "Var(#t) Var(##t) Var(@v)"},
      {D::Generic, "a#>b", "Var(a) HashArrow(#>) Var(b)"},
      {D::Generic, "@v#>x", "Var(@v) HashArrow(#>) Var(x)"},
      {D::Generic, "_x", "Var(_x)"},
      {D::Generic, "abcdefghijklmnopqrstu#>x", "Var(abcdefghijklmnopqrstu) HashArrow(#>) Var(x)"},
      {D::Generic, "abcdefghijklmnopqrstu#b_c$d@e0123456789 x", "Var(abcdefghijklmnopqrstu#b_c$d@e0123456789) Var(x)"},
      {D::Generic, "abcdefghijklmnop.q", "Var(abcdefghijklmnop) Dot(.) Var(q)"},
  });
}

// Words up to 128 characters are looked up and longer ones are taken as Var straight away. Both
// keys are in the map, and the longer word is spelled exactly like its key, so its length alone
// explains the miss.
TEST(Words, LongWordsSkipTheLookup) {
  TokenizerConfig config = default_tokenizer_config();
  const std::string key128(128, 'K');
  const std::string key129(129, 'K');
  config.keywords.insert(key128, TokenType::Select);
  config.keywords.insert(key129, TokenType::Select);
  // The input is in lower case while the key is in capitals, so case folding must also work at the
  // full 128 characters.
  EXPECT_EQ(lex(config, std::string(128, 'k')), "Select(" + std::string(128, 'k') + ")");
  EXPECT_EQ(lex(config, key129), "Var(" + key129 + ")");
}

// The kind of SELECT comes from the map alone: with no entries it is an ordinary word.
TEST(Words, EmptyKeywordMapMakesEveryWordAVar) {
  TokenizerConfig config = default_tokenizer_config();
  config.keywords = KeywordMap{};
  EXPECT_EQ(lex(config, "SELECT x"), "Var(SELECT) Var(x)");
}

// Digits after $ make a Parameter, and $$ opens a string that runs to the next $$ or, without one,
// to the end of the text. A tagged string stores tag, NUL and body in one text, so $tag$body$tag$
// gives "tag\0body". Tags are compared with case: $TAG$ does not close $tag$, and the opener falls
// back to a Dollar token followed by a word.
TEST(Variables, DollarForms) {
  // In ClickHouse $ can start a word, so $1 and even a lone $ are Vars, yet a tagged string is
  // recognized before that. In the row "$ab$ $a$ $ab$ $a$" the first tag closes at the second
  // $ab$, which leaves the last $a$ without a partner: Dollar and the word a$.
  expect_cases({
      {D::Generic, "$1", "Parameter(1)"},
      {D::Generic, "$12a", "Parameter(12) Var(a)"},
      {D::Generic, "$$x$$", "DollarString(x)"},
      {D::Generic, "$$a$b$$", "DollarString(a$b)"},
      {D::Generic, "$$abc", "DollarString(abc)"},
      {D::Generic, "$", "Dollar($)"},
      {D::Generic, "$tag$body$tag$", "DollarString(tag\\0body)"},
      {D::Generic, "$tag$body$TAG$ x", "Dollar($) Var(tag$body$TAG$) Var(x)"},
      {D::Generic, "$x$a$y$", "Dollar($) Var(x$a$y$)"},
      {D::PostgreSQL, "$fn$ SELECT $$inner$$; $fn$", "DollarString(fn\\0 SELECT $$inner$$; )"},
      // The closing tag is the nearest one with the same text, not a longer or shorter tag.
      {D::PostgreSQL, "$a$1$a$ $a$2$a$", "DollarString(a\\01) DollarString(a\\02)"},
      {D::PostgreSQL, "$a$ $ab$ x $ab$ $a$", "DollarString(a\\0 $ab$ x $ab$ )"},
      {D::PostgreSQL, "$ab$ $a$ $ab$ $a$", "DollarString(ab\\0 $a$ ) Dollar($) Var(a$)"},
      {D::PostgreSQL, "$b$x$b$ $a$y$a$ $b$", "DollarString(b\\0x) DollarString(a\\0y) Dollar($) Var(b$)"},
      {D::ClickHouse, "$abc", "Var($abc)"},
      {D::ClickHouse, "$1", "Var($1)"},
      {D::ClickHouse, "$", "Var($)"},
      {D::ClickHouse, "$a$x$a$", "DollarString(a\\0x)"},
  });
}

// A doubled quote inside quotes stands for one. Backslashes vary: Generic keeps them, Snowflake
// and MySQL drop the backslash of an unknown escape, so \q gives q, and Athena keeps it. Three
// double quotes open a triple-quoted string in Generic, but in DuckDB they are an opening quote
// and a doubled one, which gives the identifier "a" with its quotes.
TEST(Strings, QuotesAndEscapes) {
  expect_cases({
      {D::Generic, "'it''s'", "String(it's)"},
      {D::Generic, "'a\\qb'", "String(a\\qb)"},
      {D::Generic, "\"col\"", "QuotedIdentifier(col)"},
      {D::Generic, "`a``b`", "QuotedIdentifier(a`b)"},
      {D::Generic, "\"\"\"a\"\"b\"\"\"", "TripleDoubleQuotedString(a\"\"b)"},
      {D::DuckDB, "\"\"\"a\"\"\"", "QuotedIdentifier(\"a\")"},
      {D::BigQuery, "'''a'b'''", "TripleSingleQuotedString(a'b)"},
      {D::Generic, "'''a'''", "String('a')"},
      {D::Snowflake, "'a\\qb'", "String(aqb)"},
      {D::Athena, "'a\\qb' 'a\\nb'", "String(a\\qb) String(a\\nb)"},
      // \% and \_ keep their backslash, which LIKE reads as matching the character itself.
      {D::MySQL, "'a\\qb' '\\%' '\\_' '\\x41'", "String(aqb) String(\\%) String(\\_) String(x41)"},
      {D::Spark, "'\\%' '\\_'", "String(\\%) String(\\_)"},
      {D::Snowflake, "'\\%'", "String(%)"},
      {D::Athena, "'\\x41' '\\xg'", "String(A) String(\\xg)"},
      {D::Snowflake, "'\\x41' '\\101' '\\400'", "String(A) String(A) String(400)"},
      {D::Snowflake, "'\\u00e9'", "String(\xC3\xA9)"},
      {D::Snowflake, "'\\ud800'", "String(ud800)"},
      {D::Athena, "'\\u00e9'", "String(\\u00e9)"},
      {D::Athena, "'\\xe9'", "String(\xC3\xA9)"},
      {D::MySQL, "\"a\\\"b\" \"x\"\"y\"", "String(a\"b) String(x\"y)"},
      {D::MySQL, "'\\0\\Z'", "String(\\0\x1A)"},
      {D::StarRocks, "\"s\" `i`", "String(s) QuotedIdentifier(i)"},
      {D::Hive, "\"s\" `i`", "String(s) QuotedIdentifier(i)"},
      {D::TSQL, "[a]]b]", "QuotedIdentifier(a]b)"},
      {D::SQLite, "[col]", "QuotedIdentifier(col)"},
      {D::Generic, "[col]", "LBracket([) Var(col) RBracket(])"},
      {D::BigQuery, "`a\\`b`", "QuotedIdentifier(a`b)"},
      {D::ClickHouse, "`a\\tb`", "QuotedIdentifier(a\\tb)"},
      {D::ClickHouse, "'C:\\'", "String(C:\\)"},
      {D::ClickHouse, "'a\\'b' 'c'", "String(a'b) String(c)"},
      {D::ClickHouse, "'abc", "String(abc)"},
      {D::Generic, "/*+ INDEX(t) */ SELECT", "Hint(INDEX(t)) Select(SELECT)"},
  });
}

// A prefix counts just when it is a whole word touching its quote: "u 'x'" and rr'x' are a word
// and a plain string. EscapeString keeps the prefix letter before a colon, so e and E stay
// distinct, and leaves its backslashes in place.
TEST(Strings, Prefixed) {
  // In Generic a backslash in a raw string shields the quote but stays in the text; in Spark it
  // does not, so r'a\' ends there. In r'''a''''' five quotes follow the a: the last three close
  // the string and two belong to it. An r'' without a third quote is an empty raw string, not the
  // start of a triple one.
  expect_cases({
      {D::Generic, "e'a\\'b'", "EscapeString(e:a\\'b)"},
      {D::Generic, "E'x'", "EscapeString(E:x)"},
      {D::Generic, "B'101'", "BitString(101)"},
      {D::BigQuery, "b'101'", "ByteString(101)"},
      {D::BigQuery, "b\"xy\"", "ByteString(xy)"},
      {D::Generic, "X'zz'", "HexString(zz)"},
      {D::Generic, "N'x'", "NationalString(x)"},
      {D::Generic, "N\"x\"", "Var(N) QuotedIdentifier(x)"},
      {D::MySQL, "N\"x\\ty\"", "NationalString(x\\ty)"},
      // a single-quoted national string reads its escapes as a plain string does
      {D::MySQL, "N'a\\'b\\\"c'", "NationalString(a'b\"c)"},
      {D::MySQL, "X\"4\\x41\"", "HexString(4A)"},
      {D::MySQL, "e\"x\"", "Var(e) String(x)"},
      {D::Generic, "U&'d\\0061'", "UnicodeString(d\\0061)"},
      {D::Generic, "u 'x'", "Var(u) String(x)"},
      {D::Generic, "U'x'", "Var(U) String(x)"},
      {D::Generic, "r'a''b'", "RawString(a'b)"},
      {D::Generic, "r'a\\'b'", "RawString(a\\'b)"},
      {D::Spark, "r'a\\' x", "RawString(a\\) Var(x)"},
      {D::Generic, "r'''a'''''", "RawString(a'')"},
      {D::Generic, "r\"\"\"x\"\"\"", "RawString(x)"},
      {D::Generic, "r'' x", "RawString() Var(x)"},
      {D::Generic, "r''", "RawString()"},
      {D::Generic, "rr'x'", "Var(rr) String(x)"},
  });
}

TEST(Comments, NestingPerDialect) {
  // # starts a comment in ClickHouse but is a Hash token in Generic. The -- needs no blank after
  // it, so 1--2 is the number 1 and a comment; inside quotes the same characters are ordinary
  // text.
  expect_cases({
      {D::Generic, "/* a /* b */ c */ x", "Var(x)"},
      {D::PostgreSQL, "/* a /* b */ c */ x", "Var(x)"},
      {D::Oracle, "/* a /* b */ c */ x", "Var(c) Star(*) Slash(/) Var(x)"},
      {D::Teradata, "/* a /* b */ c */ x", "Var(c) Star(*) Slash(/) Var(x)"},
      {D::StarRocks, "/* a /* b */ c */ x", "Var(c) Star(*) Slash(/) Var(x)"},
      {D::Oracle, "SELECT 1 /* a /* b */", "Select(SELECT) Number(1)"},
      {D::Generic, "# x", "Hash(#) Var(x)"},
      {D::ClickHouse, "# x\n1", "Number(1)"},
      {D::Generic, "1--2", "Number(1)"},
      {D::Generic, "'--' \"/*\"", "String(--) QuotedIdentifier(/*)"},
  });
}

// Dialects add, remove or remap keywords of the default set. QUALIFY is a keyword in Snowflake but
// a plain word in Trino, Presto and Dune, and EXEC is Execute in Generic but Command in
// PostgreSQL. Characters vary too: Teradata has no % operator and reports it as unexpected, with
// MOD as its word form.
TEST(Dialects, KeywordsAndCharacters) {
  expect_cases({
      {D::Teradata, "SEL a FROM t", "Select(SEL) Var(a) From(FROM) Var(t)"},
      {D::Teradata, "UPD DEL INS", "Update(UPD) Delete(DEL) Insert(INS)"},
      {D::Teradata, "a EQ b NE c GE d GT e LE f LT g", "Var(a) Eq(EQ) Var(b) Neq(NE) Var(c) Gte(GE) Var(d) Gt(GT) Var(e) Lte(LE) Var(f) Lt(LT) Var(g)"},
      {D::Teradata, "a MOD b", "Var(a) Mod(MOD) Var(b)"},
      {D::Teradata, "BYTEINT ST_GEOMETRY LOCKING HELP", "SmallInt(BYTEINT) Geometry(ST_GEOMETRY) Lock(LOCKING) Command(HELP)"},
      {D::Teradata, "a % b", "error: Unexpected character: '%' @1:4 [2,3)"},
      {D::Generic, "SEL", "Var(SEL)"},
      {D::Trino, "QUALIFY", "Var(QUALIFY)"},
      {D::Presto, "QUALIFY", "Var(QUALIFY)"},
      {D::Dune, "QUALIFY", "Var(QUALIFY)"},
      {D::Snowflake, "QUALIFY", "Qualify(QUALIFY)"},
      {D::MySQL, "a XOR b", "Var(a) Xor(XOR) Var(b)"},
      {D::Hive, "a DIV b MSCK REPAIR", "Var(a) Div(DIV) Var(b) Command(MSCK) Command(REPAIR)"},
      {D::PostgreSQL, "EXEC BASE_BACKUP", "Command(EXEC) Command(BASE_BACKUP)"},
      {D::Generic, "EXEC", "Execute(EXEC)"},
      {D::Redshift, "MINUS", "Except(MINUS)"},
      {D::HANA, "UNKNOWN", "Null(UNKNOWN)"},
      {D::StarRocks, "LARGEINT", "Int128(LARGEINT)"},
  });
}

// In ClickHouse, what follows INSERT ... FORMAT and a format name is data, not SQL. It becomes one
// Var up to the next blank line, so the lone quote in the first row opens no string, and normal
// scanning resumes with SELECT.
TEST(RawData, ClickHouseInsertFormat) {
  // Blanks around the data are not part of it, a blank line may contain carriage returns, and
  // empty data gives no token at all. After FORMAT Values the rest is read as SQL, and without an
  // INSERT before it FORMAT has no such effect.
  expect_cases({
      {D::ClickHouse, "INSERT INTO t FORMAT CSV\n1,'a\n2,3\n\nSELECT 1",
       "Insert(INSERT) Into(INTO) Var(t) Format(FORMAT) Var(CSV) Var(1,'a\\n2,3) Select(SELECT) Number(1)"},
      {D::ClickHouse, "INSERT INTO t FORMAT CSV\n1,2\r\n\r\r\nSELECT 1",
       "Insert(INSERT) Into(INTO) Var(t) Format(FORMAT) Var(CSV) Var(1,2) Select(SELECT) Number(1)"},
      {D::ClickHouse, "INSERT INTO t FORMAT CSV  1,2", "Insert(INSERT) Into(INTO) Var(t) Format(FORMAT) Var(CSV) Var(1,2)"},
      {D::ClickHouse, "INSERT INTO t FORMAT CSV\n\n", "Insert(INSERT) Into(INTO) Var(t) Format(FORMAT) Var(CSV)"},
      {D::ClickHouse, "INSERT INTO t FORMAT Values (1)",
       "Insert(INSERT) Into(INTO) Var(t) Format(FORMAT) Values(Values) LParen(() Number(1) RParen())"},
      {D::Generic, "INSERT INTO t FORMAT CSV 1",
       "Insert(INSERT) Into(INTO) Var(t) Format(FORMAT) Var(CSV) Number(1)"},
      {D::ClickHouse, "SELECT 1 FORMAT JSON x", "Select(SELECT) Number(1) Format(FORMAT) Var(JSON) Var(x)"},
  });
}

TEST(RawData, InsertMustBeWithinTwentyTokensOfFormat) {
  // With 19 fillers INSERT is token 0 and FORMAT token 20, just within reach. One more filler puts
  // them 21 apart, and the same data is read as two numbers.
  std::string near = "INSERT";
  for (int i = 0; i < 19; ++i) near += " a";
  std::string far = near + " a";
  EXPECT_TRUE(lex(D::ClickHouse, near + " FORMAT CSV 1 2").ends_with("Var(CSV) Var(1 2)"));
  EXPECT_TRUE(lex(D::ClickHouse, far + " FORMAT CSV 1 2").ends_with("Var(CSV) Number(1) Number(2)"));
}

TEST(RawData, DataSpanIsEmptyAtTheEndOfTheData) {
  auto tokens = testing::tokens_of(D::ClickHouse, "INSERT INTO t FORMAT TSV\nab\n\nx");
  ASSERT_EQ(tokens.size(), 7u);
  EXPECT_EQ(tokens[5].text, "ab");
  EXPECT_EQ(tokens[5].span, (Span{28, 28, 3, 1}));
}

// Unicode minus and fraction slash act as Dash and Slash and keep their own character in the text.
// No-break space, ideographic space and U+FEFF separate tokens, but U+202F is an unexpected
// character. A non-ASCII digit such as U+0663 makes a word, not a number.
TEST(NonAscii, CharacterPath) {
  // The first closing curly quote ends a string, so the second one in the it’s row opens a new
  // string, empty and unclosed. Unclosed curly strings are accepted, unlike those with a straight
  // quote. One non-ASCII character also changes how @v#>x splits: # joins the word and > stands
  // alone, where ASCII text gives @v and #>.
  expect_cases({
      {D::Generic, "café", "Var(café)"},
      {D::Generic, "sélect", "Var(sélect)"},
      {D::Generic, "a \u2212 b", "Var(a) Dash(\u2212) Var(b)"},
      {D::Generic, "a\u2044b", "Var(a) Slash(\u2044) Var(b)"},
      {D::Generic, "\u2018it\u2019s\u2019", "String(it) Var(s) String()"},
      {D::Generic, "\u2018open", "String(open)"},
      {D::Generic, "\u201Ccol\" x", "QuotedIdentifier(col) Var(x)"},
      {D::Generic, "\u201Ccol\u201D", "QuotedIdentifier(col)"},
      {D::Generic, "a\u00A0b\u3000c\uFEFFd", "Var(a) Var(b) Var(c) Var(d)"},
      {D::Generic, "a\u202Fb", "error: Unexpected character: '\u202F' @1:3 [1,2)"},
      {D::Generic, "\u00e9 @v#>x", "Var(\u00e9) Var(@v#) Gt(>) Var(x)"},
      {D::Generic, "\u0663 x", "Var(\u0663) Var(x)"},
      {D::MySQL, "1\u00e9", "Identifier(1\u00e9)"},
      {D::Generic, "'\u00e9' 'it''s'", "String(\u00e9) String(it's)"},
      {D::Generic, "SELECT '\\u00e9'", "Select(SELECT) String(\\u00e9)"},
  });
}

}  // namespace
}  // namespace trelvane::tokens
