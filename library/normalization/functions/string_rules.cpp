// String calls whose names, argument orders or semantics differ: positions (LOCATE, STRPOS),
// lengths and substrings (LEN, LEFT, RIGHT), characters, pattern tests (LIKE, ILIKE, RLIKE,
// REGEXP_LIKE), XOR, hex, UUID, and numeric truncation (TRUNC, TRUNCATE).
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "core/compound_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/transform_rules.h"
#include "normalization/functions/builders.h"
#include "traversal/walks.h"
#include "normalization/functions/regexp_references.h"
#include "normalization/functions/call_rules.h"
#include "normalization/functions/date_arithmetic.h"
#include "normalization/dateadd_arithmetic.h"
#include "normalization/functions/scalar_actions.h"
#include "core/kind_set.h"
#include "core/names.h"
#include "core/stack_growth.h"
#include "normalization/numeric_class.h"
#include "normalization/substring_starts.h"
#include "normalization/operators/operator_builders.h"
#include "normalization/types/duckdb_decimal_widths.h"

namespace trelvane::normalization::functions {
namespace {

using namespace ast;


// ---- positions ---------------------------------------------------------------------------

// LOCATE(sub, s, p) where the target's search has no start: search the suffix from p, keep
// a miss 0 and shift a hit back to a position in the whole string.
ExprPtr suffix_search_hit(Call& c) {
  return fn("STRPOS", fn("SUBSTRING", c.copy(2), c.copy(3)), c.copy(1));
}
Result<ExprPtr> locate_case(Call& c) {
  ExprPtr shifted = bin(Kind::Sub, bin(Kind::Add, suffix_search_hit(c), c.copy(3)), num(1));
  return case_when(bin(Kind::Eq, suffix_search_hit(c), num(0)), num(0), std::move(shifted));
}
Result<ExprPtr> locate_if(Call& c) {
  ExprPtr shifted = bin(Kind::Sub, bin(Kind::Add, suffix_search_hit(c), c.copy(3)), num(1));
  return fn("IF", bin(Kind::Eq, suffix_search_hit(c), num(0)), num(0), std::move(shifted));
}
// CHARINDEX(sub, s[, start]) of T-SQL and Snowflake: the search of STR_POSITION(s, sub[, start])
// written for the target. T-SQL searches from the first character for a start before it, and
// finds '' nowhere (0) where the targets find it at the start.
Result<ExprPtr> charindex_as_position(Call& c) {
  const bool tsql = c.source() == D::TSQL || c.source() == D::Fabric;
  // A cast, not a bare 0, which ORDER BY and GROUP BY would read as a column's position. An
  // aggregate searched stays in the query, whose rows it folds into one.
  if (const auto sub = plain_string_text(c.arg(1)); tsql && sub && sub->empty()) {
    ExprPtr zero = make_cast(num(0), DataType{DataType::Int{}});
    if (!traversal::any_node_of(*c.arg(2), kAggregateKinds, [](const Expression&) { return true; })) return zero;
    UnaryFunc length;
    length.this_ = c.take(2);
    return fn("COALESCE", bin(Kind::Mul, make_node(Kind::Length, std::move(length)), num(0)), std::move(zero));
  }
  std::vector<ExprPtr> args;
  args.push_back(c.take(2));
  args.push_back(c.take(1));
  if (c.n() == 3) {
    ExprPtr start = c.take(3);
    if (tsql) search_start_held_at_first(start);
    if (start) args.push_back(std::move(start));
  }
  return execute_scalar_action(kTranslateStrPosition, fn_list("STR_POSITION", std::move(args)), c.context);
}
bool two_or_three(const Call& c) { return c.n() == 2 || c.n() == 3; }

Result<ExprPtr> strpos_occurrence(Call& c) { return fn("INSTR", c.take(1), c.take(2), num(1), c.take(3)); }

// ---- lengths and substrings --------------------------------------------------------------

Result<ExprPtr> len_kept_for_tsql(Call& c) { return keep_call(c); }
// ClickHouse's lengthUTF8 counts characters: the common LENGTH of characters elsewhere.
bool clickhouse_character_count(const Call& c) {
  return c.n() == 1 && c.source() == D::ClickHouse && c.target() != D::ClickHouse;
}
Result<ExprPtr> character_length(Call& c) {
  UnaryFunc length;
  length.this_ = c.take(1);
  return make_node(Kind::Length, std::move(length));
}
Result<ExprPtr> length_of_varchar(Call& c) {
  ExprPtr x = c.take(1);
  if (!is_plain_string(x.get())) x = cast_to(std::move(x), DataType{DataType::VarChar{}});
  return fn("LENGTH", std::move(x));
}
Result<ExprPtr> length_call(Call& c) { return fn("LENGTH", c.take(1)); }
// T-SQL's LEN does not count trailing blanks.
bool tsql_source_single(const Call& c) { return c.n() == 1 && (c.source() == D::TSQL || c.source() == D::Fabric); }
Result<ExprPtr> length_without_trailing_blanks(Call& c) { return fn("LENGTH", fn("RTRIM", c.take(1))); }
// DATALENGTH counts bytes, two a character of an NVARCHAR: only a plain text literal is known
// to be of one byte a character.
Result<ExprPtr> byte_length(Call& c) {
  if (!is_plain_string(c.arg(1))) return unkept(c.context, "DATALENGTH of a value of unknown type", std::move(c.node));
  if (c.target() == D::SQLite) return fn("LENGTH", cast_to(c.take(1), DataType{DataType::Blob{}}));
  if (c.target() == D::DuckDB) return make_duckdb_typed_length(*c.arg(1), "STRLEN");
  return fn("OCTET_LENGTH", c.take(1));
}

Result<ExprPtr> left_as_substring(Call& c) { return fn("SUBSTRING", c.take(1), num(1), c.take(2)); }
// RIGHT as the SUBSTRING from its count's place from the end; a count past the text's length
// keeps the text whole, where that start, below 1, would count from the end again (SQLite's and
// Trino's SUBSTRING do).
Result<ExprPtr> right_as_substring(Call& c) {
  ExprPtr start = bin(Kind::Sub, fn("LENGTH", c.copy(1)), make_paren(bin(Kind::Sub, c.copy(2), num(1))));
  CaseBranches whole;
  whole.emplace_back(bin(Kind::Lt, fn("LENGTH", c.copy(1)), c.take(2)), c.copy(1));
  return make_case(std::move(whole), fn("SUBSTRING", c.take(1), std::move(start)));
}
// PostgreSQL's and DuckDB's LEFT and RIGHT of a negative count drop that many characters.
bool count_not_dropping(const Call& c) {
  if (c.n() != 2) return false;
  if (!DialectSet{D::PostgreSQL, D::Redshift, D::DuckDB}.contains(c.source())) return true;
  auto count = integer_value(c.arg(2));
  return count && *count >= 0;
}
// A literal negative count drops that many characters: from the end for LEFT, from the start
// for RIGHT. A length past the text gives '' on both targets.
bool literal_count_dropping(const Call& c) {
  if (c.n() != 2 || !DialectSet{D::PostgreSQL, D::Redshift, D::DuckDB}.contains(c.source())) return false;
  auto count = integer_value(c.arg(2));
  return count && *count < 0;
}
Result<ExprPtr> left_dropping(Call& c) {
  const std::int64_t dropped = -*integer_value(c.arg(2));
  ExprPtr length = fn(c.target() == D::MySQL ? "CHAR_LENGTH" : "LENGTH", c.copy(1));
  return fn("SUBSTRING", c.take(1), num(1), bin(Kind::Sub, std::move(length), num(dropped)));
}
Result<ExprPtr> right_dropping(Call& c) {
  const std::int64_t dropped = -*integer_value(c.arg(2));
  return fn("SUBSTRING", c.take(1), num(dropped + 1));
}
// A negative count gives '' in MySQL and Spark's family, and drops that many characters from
// the other end in PostgreSQL's family and DuckDB: between the two, a count that may be
// negative is held at 0, or read as the length less the dropped characters (still negative,
// so '', where more are dropped than there are). A NULL count stays NULL.
constexpr DialectSet kEmptyOnNegativeCount{D::MySQL, D::Spark, D::Databricks, D::Hive};
constexpr DialectSet kDropsOnNegativeCount{D::PostgreSQL, D::Redshift, D::DuckDB};
bool may_be_negative(const ast::Expression* count) {
  auto value = integer_value(count);
  return !value || *value < 0;
}
bool count_to_hold(const Call& c) {
  return c.n() == 2 && kEmptyOnNegativeCount.contains(c.source()) && may_be_negative(c.arg(2));
}
bool count_to_drop(const Call& c) {
  return c.n() == 2 && kDropsOnNegativeCount.contains(c.source()) && may_be_negative(c.arg(2));
}
ExprPtr held_at_zero(ExprPtr count) {
  if (integer_value(count.get())) return num(0);
  ExprPtr negative = bin(Kind::Lt, copy_node(*count), num(0));
  return case_when(std::move(negative), num(0), std::move(count));
}
ExprPtr dropped_count(Call& c) {
  ExprPtr length = fn(c.target() == D::MySQL ? "CHAR_LENGTH" : "LENGTH", c.copy(1));
  ExprPtr count = c.take(2);
  if (auto value = integer_value(count.get())) return bin(Kind::Sub, std::move(length), num(-*value));
  ExprPtr less = bin(Kind::Add, std::move(length), copy_node(*count));
  ExprPtr negative = bin(Kind::Lt, copy_node(*count), num(0));
  return case_when(std::move(negative), std::move(less), std::move(count));
}
Result<ExprPtr> count_held(Call& c) { return fn(c.function().name, c.take(1), held_at_zero(c.take(2))); }
Result<ExprPtr> count_dropped(Call& c) {
  ExprPtr count = dropped_count(c);
  return fn(c.function().name, c.take(1), std::move(count));
}
Result<ExprPtr> left_substring_dropped(Call& c) {
  c.args()[1] = dropped_count(c);
  return left_as_substring(c);
}
Result<ExprPtr> right_substring_dropped(Call& c) {
  c.args()[1] = dropped_count(c);
  return right_as_substring(c);
}
bool tsql_source_pair(const Call& c) { return c.n() == 2 && (c.source() == D::TSQL || c.source() == D::Fabric); }
Result<ExprPtr> left_of_varchar(Call& c) { return fn("LEFT", cast_to(c.take(1), DataType{DataType::VarChar{}}), c.take(2)); }
Result<ExprPtr> right_of_varchar(Call& c) { return fn("RIGHT", cast_to(c.take(1), DataType{DataType::VarChar{}}), c.take(2)); }

Result<ExprPtr> chr_call(Call& c) { return fn("CHR", c.take(1)); }
Result<ExprPtr> newid_call(Call&) { return fn("NEWID"); }

// T-SQL's NCHAR(n): the character of the code point n, NULL outside 0 to 65535 (the range of
// the default collations, which have no supplementary characters) and for NULL. Each target's
// character of a code point, where n is in range: CHR, SQLite's CHAR (which gives '\0' for
// NULL), MySQL's CHAR in UTF-32 (which gives '' for NULL), Oracle's NCHR, BigQuery's
// CODE_POINTS_TO_STRING.
constexpr DialectSet kCodePointCharacterTargets{D::DuckDB, D::PostgreSQL, D::Snowflake, D::Trino,  D::Presto,
                                                D::Athena, D::SQLite,     D::MySQL,     D::Oracle, D::BigQuery};
// MySQL's CHAR(... USING utf32) of code points, cast to the connection's character set: a text
// of utf32 compares by utf32's default collation, case-insensitive ('a' LIKE 'A%' is true). It
// is converted to utf8mb4 first: MariaDB's MAX of a utf32 text cast so in a grouped query is '?'.
ExprPtr mysql_code_points(std::vector<ExprPtr> codes) {
  CharFunc utf32;
  utf32.args = std::move(codes);
  utf32.charset = "utf32";
  ConvertToCharset utf8;
  utf8.this_ = make_node(Kind::CharFunc, std::move(utf32));
  utf8.dest = identifier("utf8mb4");
  return cast_to(make_node(Kind::ConvertToCharset, std::move(utf8)), DataType{DataType::VarChar{}});
}
ExprPtr code_point_character(D target, ExprPtr n) {
  switch (target) {
    case D::SQLite: return fn("CHAR", std::move(n));
    case D::Oracle: return fn("NCHR", std::move(n));
    case D::BigQuery: {
      std::vector<ExprPtr> points;
      points.push_back(std::move(n));
      return fn("CODE_POINTS_TO_STRING", array_of(std::move(points)));
    }
    case D::MySQL: {
      std::vector<ExprPtr> codes;
      codes.push_back(std::move(n));
      return mysql_code_points(std::move(codes));
    }
    default: return fn("CHR", std::move(n));
  }
}
bool tsql_code_point(const Call& c) {
  if (c.n() != 1 || !kTsqlFamily.contains(c.source())) return false;
  return integer_value(c.arg(1)) || c.arg(1)->kind() == Kind::Null || dialects::repeats_its_value(*c.arg(1));
}
Result<ExprPtr> nchar_as_code_point(Call& c) {
  constexpr std::int64_t kLast = 65535;
  if (c.arg(1)->kind() == Kind::Null) return make_null();
  if (auto n = integer_value(c.arg(1))) return *n < 0 || *n > kLast ? make_null() : code_point_character(c.target(), c.take(1));
  ExprPtr in_range = bin(Kind::And, bin(Kind::Gte, c.copy(1), num(0)), bin(Kind::Lte, c.copy(1), num(kLast)));
  return case_when(std::move(in_range), code_point_character(c.target(), c.take(1)), nullptr);
}

// T-SQL's CHAR(n) is the character of the byte n in the default collation's code page, 1252,
// which MySQL's latin1 is: CHAR(n USING latin1) there, where a bare CHAR is a binary text
// (LOWER leaves it as it is). A byte past 255 is NULL in T-SQL, and kept.
bool tsql_byte_character(const Call& c) {
  if (c.n() != 1 || !kTsqlFamily.contains(c.source())) return false;
  const auto n = integer_value(c.arg(1));
  return n && *n >= 0 && *n <= 255;
}
Result<ExprPtr> latin1_character(Call& c) {
  CharFunc character;
  character.args.push_back(c.take(1));
  character.charset = "latin1";
  return make_node(Kind::CharFunc, std::move(character));
}

// SQLite's CHAR and the others' CHR take code points, where MySQL's CHAR writes bytes: CHAR(...
// USING utf32) there, which takes several; elsewhere each code point's character, joined.
// Oracle's CHR takes a code of the database's character set, an ASCII character's its code point.
constexpr DialectSet kCodePointChr{D::PostgreSQL, D::DuckDB, D::Snowflake, D::Trino, D::Presto, D::Athena, D::Oracle};
bool code_point_chr_into_mysql(const Call& c) { return c.n() == 1 && kCodePointChr.contains(c.source()); }
bool sqlite_code_points(const Call& c) {
  return c.n() >= 1 && c.source() == D::SQLite && c.target() != D::SQLite && kCodePointCharacterTargets.contains(c.target());
}
// SQLite's CHAR reads a NULL code as 0, which PostgreSQL's texts cannot hold.
Result<void> sqlite_null_codes_as_zero(Call& c) {
  if (c.source() != D::SQLite) return {};
  for (ExprPtr& code : c.args()) {
    if (integer_value(code.get())) continue;
    if (c.target() == D::PostgreSQL) return note_unkept(c.context, "SQLite's CHAR of a code that may be NULL, which it reads as 0,");
    code = code->kind() == Kind::Null ? num(0) : fn("COALESCE", std::move(code), num(0));
  }
  return {};
}
Result<ExprPtr> code_points_for_target(Call& c) {
  if (auto zero = sqlite_null_codes_as_zero(c); !zero) return std::unexpected(std::move(zero.error()));
  if (c.target() == D::MySQL) {
    // MySQL's CHAR skips a NULL code, where CHR gives NULL.
    if (c.source() != D::SQLite && c.arg(1)->kind() == Kind::Null) return make_null();
    ExprPtr null_test = c.source() != D::SQLite && !integer_value(c.arg(1)) ? is_null(c.copy(1)) : nullptr;
    ExprPtr text = mysql_code_points(c.take_all());
    return null_test ? case_when(std::move(null_test), make_null(), std::move(text)) : std::move(text);
  }
  std::vector<ExprPtr> codes = c.take_all();
  ExprPtr joined = code_point_character(c.target(), std::move(codes.front()));
  for (std::size_t i = 1; i < codes.size(); ++i)
    joined = bin(Kind::Concat, std::move(joined), code_point_character(c.target(), std::move(codes[i])));
  return joined;
}
// SQLite's CHAR gives '\0' for a NULL code, the others' CHR NULL.
bool chr_of_code_that_may_be_null(const Call& c) { return c.n() == 1 && !integer_value(c.arg(1)); }
Result<ExprPtr> chr_keeping_null(Call& c) {
  if (c.arg(1)->kind() == Kind::Null) return make_null();
  ExprPtr null_test = is_null(c.copy(1));
  return case_when(std::move(null_test), make_null(), fn("CHR", c.take(1)));
}

// ---- pattern tests -----------------------------------------------------------------------

ExprPtr like_node(Kind kind, ExprPtr subject, ExprPtr pattern, ExprPtr escape) {
  LikeOp like;
  like.left = std::move(subject);
  like.right = std::move(pattern);
  like.escape = std::move(escape);
  return make_node(kind, std::move(like));
}
Result<ExprPtr> like_operator(Call& c) {
  ExprPtr escape = c.n() >= 3 ? c.take(3) : nullptr;
  // SQLite's like(p, s) takes the pattern first.
  if (c.source() == D::SQLite) return like_node(Kind::Like, c.take(2), c.take(1), std::move(escape));
  return like_node(Kind::Like, c.take(1), c.take(2), std::move(escape));
}
Result<ExprPtr> ilike_operator(Call& c) {
  ExprPtr escape = c.n() >= 3 ? c.take(3) : nullptr;
  return like_node(Kind::ILike, c.take(1), c.take(2), std::move(escape));
}

ExprPtr regexp_like_node(Call& c) {
  RegexpFunc r;
  r.this_ = c.take(1);
  r.pattern = c.take(2);
  if (c.n() >= 3) r.flags = c.take(3);
  return make_node(Kind::RegexpLike, std::move(r));
}
Result<ExprPtr> regexp_like(Call& c) {
  ExprPtr test = regexp_like_node(c);
  // Snowflake's tests match the whole text.
  if (c.source() == D::Snowflake && c.target() != D::Snowflake && c.target() != D::ClickHouse) {
    auto& r = test->as<RegexpFunc>();
    r.pattern = whole_text_pattern(std::move(r.pattern), c.target());
  }
  return regexp_predicate_for_target(std::move(test), c.context);
}
Result<ExprPtr> regexp_matches_call(Call& c) {
  std::vector<ExprPtr> args = c.take_all();
  if (args.size() > 3) args.resize(3);
  return fn_list("REGEXP_MATCHES", std::move(args));
}
bool postgres_pattern_pair(const Call& c) {
  return c.n() == 2 && (c.source() == D::PostgreSQL || c.source() == D::CockroachDB);
}
// T-SQL has no regular expressions, and PATINDEX reads its pattern as LIKE wildcards: a
// strict call refuses; otherwise the test is written as REGEXP_LIKE, as the target's
// regular-expression predicate, never as a PATINDEX that matches something else.
Result<ExprPtr> regexp_like_for_tsql(Call& c) {
  return regexp_predicate_for_target(regexp_like_node(c), c.context);
}
Result<ExprPtr> rlike_call(Call& c) { return fn("REGEXP_MATCHES", c.take(1), c.take(2)); }

// ---- ELT, PRINTF ---------------------------------------------------------------------------

// ELT(n, a, b, ...) as CASE n WHEN 1 THEN a WHEN 2 THEN b ... END: NULL past the list.
Result<ExprPtr> elt_as_case(Call& c) {
  std::vector<ExprPtr> args = c.take_all();
  // PostgreSQL cannot compare an untyped NULL with the positions.
  if (args.front()->kind() == Kind::Null) return make_null();
  CaseBranches branches;
  for (std::size_t i = 1; i < args.size(); ++i)
    branches.emplace_back(make_number_text(std::to_string(i)), std::move(args[i]));
  ExprPtr choice = make_case(std::move(branches), nullptr);
  choice->as<Case>().operand = std::move(args.front());
  return choice;
}
constexpr DialectSet kWithElt{D::MySQL, D::SingleStore, D::TiDB, D::Doris, D::StarRocks, D::Hive, D::Spark, D::Databricks};
constexpr DialectSet kWithPrintf{D::SQLite, D::DuckDB, D::ClickHouse};
bool printf_lacking(const Call& c) { return !kWithPrintf.contains(c.target()); }

// ---- XOR, hex, UUID ----------------------------------------------------------------------

Result<ExprPtr> xor_bitwise_chain(Call& c) { return make_chain(Kind::BitwiseXor, c.take_all()); }
Result<ExprPtr> xor_node(Call& c) {
  Xor x;
  x.expressions = c.take_all();
  return make_node(Kind::Xor, std::move(x));
}
Result<ExprPtr> xor_bitwise_calls(Call& c) {
  std::vector<ExprPtr> args = c.take_all();
  ExprPtr chain = std::move(args.front());
  for (std::size_t i = 1; i < args.size(); ++i) chain = fn("BITWISE_XOR", std::move(chain), std::move(args[i]));
  return chain;
}
// DuckDB's xor is the bitwise one; MySQL's XOR is logical.
bool duckdb_bitwise_xor(const Call& c) { return c.n() >= 2 && c.source() == D::DuckDB; }
Result<ExprPtr> xor_lower(Call& c) { return fn_list("xor", c.take_all()); }
Result<ExprPtr> xor_upper(Call& c) { return fn_list("XOR", c.take_all()); }

// HEX gives capitals wherever it exists, and so do Trino's and DuckDB's TO_HEX; PostgreSQL's
// TO_HEX gives small letters, as the generic TO_HEX does. Each target's call is put in the
// source's case.
bool small_hex_letters(const Call& c) {
  return ascii_iequals(c.function().name, "TO_HEX") &&
         DialectSet{D::Generic, D::PostgreSQL, D::Redshift, D::CockroachDB, D::Materialize, D::RisingWave}.contains(
             c.source());
}
ExprPtr in_source_case(const Call& c, ExprPtr hex, bool small_target) {
  const bool small = small_hex_letters(c);
  if (small == small_target) return hex;
  return fn(small ? "LOWER" : "UPPER", std::move(hex));
}
Result<ExprPtr> to_hex_call(Call& c) {
  const bool small = c.target() == D::PostgreSQL || c.target() == D::Redshift;
  return in_source_case(c, fn("TO_HEX", c.take(1)), small);
}
Result<ExprPtr> hex_call(Call& c) { return in_source_case(c, fn("HEX", c.take(1)), false); }
// DuckDB's TO_HEX is its HEX.
Result<ExprPtr> duckdb_hex_call(Call& c) { return in_source_case(c, fn("HEX", c.take(1)), false); }
Result<ExprPtr> rebuilt_one(Call& c) { return fn(c.function().name, c.take(1)); }
// The Trino family's TO_HEX of bytes: the MySQL family's and SQLite's HEX, Oracle's RAWTOHEX,
// PostgreSQL's ENCODE in capitals (its TO_HEX takes an integer).
bool trino_bytes_hex(const Call& c) { return c.n() == 1 && kTrinoFamily.contains(c.source()); }
// Bytes PostgreSQL's DECODE made (a digest read back from its hexadecimal text): its TO_HEX
// takes an integer only.
bool hex_of_decoded_bytes(const Call& c) { return c.n() == 1 && is_function_named(*c.arg(1), "DECODE"); }
Result<ExprPtr> rawtohex_call(Call& c) { return fn("RAWTOHEX", c.take(1)); }
Result<ExprPtr> upper_encode_call(Call& c) { return fn("UPPER", fn("ENCODE", c.take(1), str("hex"))); }

// SQLite's HEX writes a number's text ('3130' for 10), where the MySQL and Hive families',
// DuckDB's and ClickHouse's write the number in base 16 ('A'); and it gives '' for NULL. The
// value is made text with a string's or blob's bytes kept: by CONCAT of the one value in the
// MySQL and Hive families, by a cast in ClickHouse, whose strings are bytes. DuckDB's cast of
// a BLOB escapes its bytes, so there a BLOB is hexed as it is, told by its TYPEOF.
bool sqlite_hex(const Call& c) { return c.n() == 1 && c.source() == D::SQLite && !is_plain_string(c.arg(1)); }
// SQLite's text of a number literal: an integer's digits, a real's 15 significant digits with
// at least one after the point ('2.5' for 2.50, '1000.0' for 1e3, '1.0e+20' for 1e20).
std::optional<std::string> sqlite_number_text(const Expression& x) {
  if (auto integer = integer_value(&x)) return std::to_string(*integer);
  const auto digits = number_literal_text(x);
  if (!digits) return std::nullopt;
  double value = 0;
  const auto read = std::from_chars(digits->data(), digits->data() + digits->size(), value);
  if (read.ec != std::errc{} || read.ptr != digits->data() + digits->size() || !std::isfinite(value)) return std::nullopt;
  std::array<char, 32> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 15);
  std::string text(buffer.data(), written.ptr);
  if (text.find('.') == std::string::npos) text.insert(std::min(text.find('e'), text.size()), ".0");
  return text;
}
ExprPtr as_text(ExprPtr x) { return cast_to(std::move(x), DataType{DataType::Text{}}); }
Result<ExprPtr> duckdb_hex_of_text(Call& c) {
  if (!dialects::repeats_its_value(*c.arg(1)))
    return unkept(c.context, "SQLite's HEX of a value that may be a BLOB", fn("HEX", c.take(1)));
  return fn("COALESCE", make_duckdb_typed_call(*c.arg(1), "HEX", "HEX"), str(""));
}
Result<ExprPtr> hex_of_text(Call& c) {
  const Expression& x = *c.arg(1);
  if (x.kind() == Kind::Null) return str("");
  if (auto text = sqlite_number_text(x)) return fn("HEX", str(std::move(*text)));
  if (is_literal_of<Literal::HexString>(x)) return fn("HEX", c.take(1));
  if (c.target() == D::DuckDB) return duckdb_hex_of_text(c);
  ExprPtr text = c.target() == D::ClickHouse ? as_text(c.take(1)) : fn("CONCAT", c.take(1));
  return fn("COALESCE", fn("HEX", std::move(text)), str(""));
}
// The MySQL family's, the Hive family's and DuckDB's HEX on SQLite: an integer in base 16 as
// PRINTF's %X writes it (two's complement for a negative one), a text's bytes by HEX, and NULL
// as NULL, where SQLite's HEX gives ''. A fraction is made whole first: rounded by the MySQL
// family, cut toward zero by the Hive family's cast to a long; DuckDB's HEX of one is no
// number's digits, so a value that may be a fraction is noted there.
constexpr DialectSet kBase16Hex = kMySqlFamily | kHiveFamily | DialectSet{D::DuckDB};
bool base16_hex(const Call& c) { return c.n() == 1 && kBase16Hex.contains(c.source()); }
std::optional<ExprPtr> made_whole(D source, ExprPtr x) {
  if (kMySqlFamily.contains(source)) return fn("ROUND", std::move(x));
  if (kHiveFamily.contains(source)) return cast_to(std::move(x), DataType{DataType::Int{}});
  return std::nullopt;
}
Result<ExprPtr> base16_hex_for_sqlite(Call& c) {
  const std::string_view feature = kMySqlFamily.contains(c.source()) ? "MySQL's HEX of a value that may be a number"
                                    : kHiveFamily.contains(c.source()) ? "Spark's and Hive's HEX of a value that may be a number"
                                                                       : "DuckDB's HEX of a value that may be a fraction";
  if (c.arg(1)->kind() == Kind::Null) return make_null();
  if (is_plain_string(c.arg(1))) return fn("HEX", c.take(1));
  if (integer_value(c.arg(1))) return fn("PRINTF", str("%X"), c.take(1));
  if (number_literal_text(*c.arg(1))) {
    if (auto whole = made_whole(c.source(), c.copy(1))) return fn("PRINTF", str("%X"), std::move(*whole));
    return unkept(c.context, feature, fn("HEX", c.take(1)));
  }
  if (!dialects::repeats_its_value(*c.arg(1))) return unkept(c.context, feature, fn("HEX", c.take(1)));
  auto of_type = [&](std::string_view type) { return make_typeof_test(*c.arg(1), std::string(type)); };
  CaseBranches whens;
  whens.emplace_back(of_type("null"), make_null());
  whens.emplace_back(of_type("integer"), fn("PRINTF", str("%X"), c.copy(1)));
  auto whole = made_whole(c.source(), c.copy(1));
  if (whole) whens.emplace_back(of_type("real"), fn("PRINTF", str("%X"), std::move(*whole)));
  ExprPtr hex = make_case(std::move(whens), fn("HEX", c.take(1)));
  if (!whole) return unkept(c.context, feature, std::move(hex));
  return hex;
}

// The MySQL family's HEX of a fraction rounds it to a whole number first, where the Hive
// family's cast to a long cuts it toward zero; DuckDB's is no number's digits.
bool hex_of_a_fraction(const Call& c) {
  if (c.n() != 1 || !(kHiveFamily.contains(c.source()) || c.source() == D::DuckDB)) return false;
  const NumericClass k = numeric_class_of(*c.arg(1));
  return k == NumericClass::Float || k == NumericClass::Decimal;
}
// DuckDB's HEX takes integers alone: a fraction of the MySQL family is rounded, half away
// from zero as DuckDB's ROUND does, one of the Hive family cut toward zero.
bool hex_of_a_fraction_for_duckdb(const Call& c) {
  if (c.n() != 1 || !(kMySqlFamily | kHive).contains(c.source())) return false;
  const NumericClass k = numeric_class_of(*c.arg(1));
  return k == NumericClass::Float || k == NumericClass::Decimal;
}
Result<ExprPtr> whole_hex_for_duckdb(Call& c) {
  ExprPtr whole = fn(kMySqlFamily.contains(c.source()) ? "ROUND" : "TRUNC", c.take(1));
  return fn("HEX", cast_to(std::move(whole), DataType{DataType::BigInt{}}));
}
// DuckDB's HEX of a DECIMAL does not bind and its HEX of a DOUBLE is no number's digits: a value
// whose type is only known when the query runs is told by its TYPEOF, a fraction made whole as
// the source does, an integer and a text hexed as they are.
bool hex_of_unknown_for_duckdb(const Call& c) {
  if (c.n() != 1 || !(kMySqlFamily | kHive).contains(c.source())) return false;
  const Expression& x = *c.arg(1);
  return x.kind() != Kind::Null && numeric_class_of(x) == NumericClass::Unknown && !operators::yields_string(x) &&
         !is_literal_of<Literal::HexString>(x);
}
Result<ExprPtr> typed_hex_for_duckdb(Call& c) {
  const char* feature = kMySqlFamily.contains(c.source()) ? "MySQL's HEX of a value of unknown type"
                                                          : "Spark's and Hive's HEX of a value of unknown type";
  if (!dialects::repeats_its_value(*c.arg(1))) return unkept(c.context, feature, fn("HEX", c.take(1)));
  auto type_in = [&](std::initializer_list<const char*> names) {
    if (names.size() == 1) return make_typeof_test(*c.arg(1), *names.begin());
    In in;
    in.this_ = fn("TYPEOF", c.copy(1));
    for (const char* name : names) in.expressions.push_back(str(name));
    return make_node(Kind::In, std::move(in));
  };
  auto hex_as = [&](DataType type) { return fn("HEX", try_cast_to(c.copy(1), std::move(type))); };
  ExprPtr fraction = bin(Kind::Or, type_in({"FLOAT", "DOUBLE"}), like_node(Kind::Like, fn("TYPEOF", c.copy(1)), str("DECIMAL%"), nullptr));
  ExprPtr whole = fn(kMySqlFamily.contains(c.source()) ? "ROUND" : "TRUNC",
                     try_cast_to(c.copy(1), DataType{DataType::Double{}}));
  CaseBranches whens;
  whens.emplace_back(std::move(fraction), fn("HEX", cast_to(std::move(whole), DataType{DataType::BigInt{}})));
  whens.emplace_back(type_in({"BLOB"}), hex_as(DataType{DataType::Blob{}}));
  whens.emplace_back(type_in({"UBIGINT"}), hex_as(custom_type("UBIGINT")));
  whens.emplace_back(type_in({"BOOLEAN", "TINYINT", "SMALLINT", "INTEGER", "BIGINT", "HUGEINT", "UTINYINT", "USMALLINT",
                              "UINTEGER"}),
                     hex_as(DataType{DataType::BigInt{}}));
  return make_case(std::move(whens), hex_as(DataType{DataType::VarChar{}}));
}
Result<ExprPtr> fraction_hex_for_mysql(Call& c) {
  if (c.source() == D::DuckDB) return unkept(c.context, "DuckDB's HEX of a fraction", fn("HEX", c.take(1)));
  return fn("HEX", fn("TRUNCATE", c.take(1), make_number_literal(0)));
}

// ---- MySQL's and Snowflake's INSERT ------------------------------------------------------

// MySQL's INSERT gives its text unchanged for a position outside it, NULL for any NULL
// argument, and replaces the rest for a length past it or negative. T-SQL's STUFF gives NULL
// outside and deletes for a NULL replacement; Snowflake's INSERT appends at one past the end
// and takes a length within the rest only. T-SQL's LEN drops trailing spaces, so the text is
// measured there with one more letter.
Result<ExprPtr> mysql_insert_kept(Call& c) {
  const bool tsql = kTsqlFamily.contains(c.target());
  auto length = [&c, tsql] {
    return tsql ? bin(Kind::Sub, fn("LEN", fn("CONCAT", c.copy(1), str("x"))), num(1)) : fn("LENGTH", c.copy(1));
  };
  // STUFF deletes to the end for a length past the rest.
  auto rest = [&] { return tsql ? length() : bin(Kind::Add, bin(Kind::Sub, length(), c.copy(2)), num(1)); };
  ExprPtr past = bin(Kind::Lt, c.copy(3), num(0));
  if (!tsql) past = bin(Kind::Or, std::move(past), bin(Kind::Gt, c.copy(3), rest()));
  ExprPtr outside = make_paren(bin(Kind::Or, bin(Kind::Lt, c.copy(2), num(1)), bin(Kind::Gt, c.copy(2), length())));
  ExprPtr count = case_when(std::move(past), rest(), c.copy(3));
  ExprPtr replaced = fn(tsql ? "STUFF" : "INSERT", c.copy(1), c.copy(2), std::move(count), c.copy(4));
  ExprPtr null_argument = bin(Kind::Or, is_null(c.take(4)), is_null(c.take(3)));
  return case_when(std::move(null_argument), make_null(), case_when(std::move(outside), c.take(1), std::move(replaced)));
}

Result<ExprPtr> insert_as_stuff(Call& c) {
  if (kMySqlFamily.contains(c.source())) return mysql_insert_kept(c);
  if (auto noted = note_unkept(c.context, "an INSERT position past the text (STUFF gives NULL there)"); !noted)
    return std::unexpected(std::move(noted.error()));
  return fn("STUFF", c.take(1), c.take(2), c.take(3), c.take(4));
}

bool mysql_insert(const Call& c) { return c.n() == 4 && kMySqlFamily.contains(c.source()); }
bool snowflake_insert(const Call& c) { return c.n() == 4 && c.source() == D::Snowflake; }

// Snowflake's INSERT appends at one past the end of its text, where MySQL's gives it unchanged.
Result<ExprPtr> snowflake_insert_for_mysql(Call& c) {
  ExprPtr end = bin(Kind::Add, fn("CHAR_LENGTH", c.copy(1)), num(1));
  ExprPtr at_end = bin(Kind::And, bin(Kind::Eq, c.copy(2), std::move(end)), make_not(is_null(c.copy(3))));
  ExprPtr appended = fn("CONCAT", c.copy(1), c.copy(4));
  return case_when(std::move(at_end), std::move(appended), fn("INSERT", c.take(1), c.take(2), c.take(3), c.take(4)));
}

// ---- MySQL's, Hive's and PostgreSQL's text calls for DuckDB, which has none of them ----------

bool repeatable_arguments(const Call& c) {
  return std::ranges::all_of(c.args(), [](const ExprPtr& a) { return dialects::copies_affordably(*a); });
}
template <std::size_t N>
bool mysql_repeatable(const Call& c) {
  return c.n() == N && kMySqlFamily.contains(c.source()) && repeatable_arguments(c);
}
// A text as it compares under MySQL's default collations, which ignore case. Oracle compares no
// CLOB, its text type: the value is its longest VARCHAR2 there.
ExprPtr folded_text(ExprPtr x, D target) {
  if (!plain_string_text(x.get()))
    x = cast_to(std::move(x), target == D::Oracle ? DataType{DataType::VarChar{4000, false}} : DataType{DataType::Text{}});
  UnaryFunc lower;
  lower.this_ = std::move(x);
  return make_node(Kind::Lower, std::move(lower));
}
// STRCMP(a, b): -1, 0 or 1 as a sorts before, with or after b; NULL for a NULL.
Result<ExprPtr> strcmp_for_duckdb(Call& c) {
  CaseBranches whens;
  whens.emplace_back(bin(Kind::Lt, folded_text(c.copy(1), c.target()), folded_text(c.copy(2), c.target())), num(-1));
  whens.emplace_back(bin(Kind::Gt, folded_text(c.copy(1), c.target()), folded_text(c.copy(2), c.target())), num(1));
  whens.emplace_back(bin(Kind::Eq, folded_text(c.take(1), c.target()), folded_text(c.take(2), c.target())), num(0));
  return make_case(std::move(whens), nullptr);
}
// FIELD(s, a, b, ...): the place of the first item equal to s, 0 where none is (and for a NULL
// s). Items all texts compare as texts, all numbers as numbers; a mix is noted.
bool field_items_alike(const Call& c) {
  if (c.n() < 2 || !kMySqlFamily.contains(c.source()) || !dialects::copies_affordably(*c.arg(1))) return false;
  // A NULL item is never equal.
  const auto items = std::span(c.args()).subspan(1);
  return std::ranges::all_of(items, [](const ExprPtr& x) { return x->kind() == Kind::Null || plain_string_text(x.get()); }) ||
         std::ranges::all_of(items, [](const ExprPtr& x) { return x->kind() == Kind::Null || is_number(x.get()); });
}
Result<ExprPtr> field_as_case(Call& c) {
  const bool texts = std::ranges::any_of(std::span(c.args()).subspan(1),
                                         [](const ExprPtr& x) { return plain_string_text(x.get()).has_value(); });
  CaseBranches whens;
  for (std::size_t i = 2; i <= c.n(); ++i) {
    ExprPtr equal = texts ? bin(Kind::Eq, folded_text(c.copy(1), c.target()), folded_text(c.take(i), c.target()))
                          : bin(Kind::Eq, c.copy(1), c.take(i));
    whens.emplace_back(std::move(equal), num(static_cast<std::int64_t>(i - 1)));
  }
  return make_case(std::move(whens), num(0));
}
// FIND_IN_SET(s, list): the place of s among the list's comma-separated items, 0 where it is
// none of them or the list is ''; MySQL's ignores case, Hive's family's does not.
bool find_in_set_repeatable(const Call& c) {
  return c.n() == 2 && (kMySqlFamily | kHive).contains(c.source()) && repeatable_arguments(c);
}
Result<ExprPtr> find_in_set_for_duckdb(Call& c) {
  const bool folded = kMySqlFamily.contains(c.source());
  auto side = [&](std::size_t i) { return folded ? folded_text(c.copy(i), c.target()) : c.copy(i); };
  ExprPtr place = fn("COALESCE", fn("LIST_POSITION", fn("STR_SPLIT", side(2), str(",")), side(1)), num(0));
  CaseBranches whens;
  whens.emplace_back(bin(Kind::Or, is_null(c.copy(1)), is_null(c.copy(2))), make_null());
  whens.emplace_back(bin(Kind::Eq, c.copy(2), str("")), num(0));
  return make_case(std::move(whens), std::move(place));
}
// MySQL splits the text at its separators from the left; Hive's family searches for each from
// the one before, and for a negative count from the end: the two agree on a separator that
// cannot overlap itself ('aaa' split at 'aa' is '' and 'a'; Hive finds 'aa' at both 0 and 1).
bool overlaps_itself(std::string_view separator) {
  for (std::size_t k = 1; k < separator.size(); ++k)
    if (separator.substr(0, k) == separator.substr(separator.size() - k)) return true;
  return false;
}
// SUBSTRING_INDEX(s, d, n) of a text d and a whole number n: the text before the n-th d, or
// after the n-th from the end for a negative n; all of it where d is fewer times in it. A
// split of the text says it.
bool substring_index_literal(const Call& c) {
  const auto separator = plain_string_text(c.arg(2));
  return c.n() == 3 && (kMySqlFamily | kHive | DialectSet{D::ClickHouse}).contains(c.source()) && separator &&
         !separator->empty() && (kMySqlFamily.contains(c.source()) || !overlaps_itself(*separator)) &&
         integer_value(c.arg(3));
}
// A count of 1 or -1: the first or last part of the split.
std::optional<std::int64_t> end_part(const Call& c) {
  if (!substring_index_literal(c)) return std::nullopt;
  const std::int64_t count = *integer_value(c.arg(3));
  return count == 1 || count == -1 ? std::optional<std::int64_t>(count) : std::nullopt;
}
bool first_or_last_part(const Call& c) { return end_part(c).has_value(); }
bool first_part(const Call& c) { return end_part(c) == 1; }
Result<ExprPtr> substring_index_as_split_part(Call& c) {
  const std::int64_t count = *integer_value(c.arg(3));
  return fn("SPLIT_PART", c.take(1), c.take(2), num(count));
}
// SQLite has no split: the text before the first separator (all of it where there is none), or
// after the last one, which RTRIM finds for a separator of one character: the characters of
// the text other than it, trimmed from its end, leave the text up to its last separator.
bool sqlite_end_part(const Call& c) {
  const auto count = end_part(c);
  return count && dialects::copies_affordably(*c.arg(1)) && (count == 1 || plain_string_text(c.arg(2))->size() == 1);
}
Result<ExprPtr> substring_index_for_sqlite(Call& c) {
  if (*integer_value(c.arg(3)) == 1) {
    auto found = [&] { return fn("INSTR", c.copy(1), c.copy(2)); };
    ExprPtr where = bin(Kind::Gt, found(), num(0));
    ExprPtr before = fn("SUBSTR", c.copy(1), num(1), bin(Kind::Sub, found(), num(1)));
    return case_when(std::move(where), std::move(before), c.take(1));
  }
  ExprPtr head = fn("RTRIM", c.copy(1), fn("REPLACE", c.copy(1), c.take(2), str("")));
  return fn("SUBSTR", c.take(1), bin(Kind::Add, fn("LENGTH", std::move(head)), num(1)));
}
Result<ExprPtr> substring_index_for_duckdb(Call& c) {
  const std::int64_t count = *integer_value(c.arg(3));
  if (count == 0) return fn("SUBSTRING", c.take(1), num(1), num(0));
  ExprPtr pieces = fn("STR_SPLIT", c.take(1), c.copy(2));
  ExprPtr kept = count > 0 ? fn("LIST_SLICE", std::move(pieces), num(1), num(count))
                           : fn("LIST_SLICE", std::move(pieces), num(count), num(-1));
  return fn("ARRAY_TO_STRING", std::move(kept), c.take(2));
}
// PostgreSQL keeps the parts of the split up to the n-th, or from the n-th from the end, whose
// place the count of parts gives (a bound before the first part stands for the first).
bool postgres_parts_of_split(const Call& c) {
  return substring_index_literal(c) && (*integer_value(c.arg(3)) >= 0 || dialects::copies_affordably(*c.arg(1)));
}
Result<ExprPtr> substring_index_for_postgres(Call& c) {
  const std::int64_t count = *integer_value(c.arg(3));
  auto parts = [&] { return make_paren(fn("STRING_TO_ARRAY", c.copy(1), c.copy(2))); };
  ArraySlice kept{parts(), num(1), num(count)};
  if (count < 0) kept = ArraySlice{parts(), bin(Kind::Sub, fn("CARDINALITY", parts()), num(-count - 1)), nullptr};
  return fn("ARRAY_TO_STRING", make_node(Kind::ArraySlice, std::move(kept)), c.take(2));
}
// MySQL's INSERT: the text unchanged for a position outside it, NULL for any NULL argument,
// the rest replaced for a length past it or negative.
Result<ExprPtr> mysql_insert_for_duckdb(Call& c) {
  auto length = [&] { return fn("LENGTH", c.copy(1)); };
  OverlayFunc overlay;
  overlay.this_ = c.copy(1);
  overlay.replacement = c.copy(4);
  overlay.from = c.copy(2);
  overlay.length = case_when(bin(Kind::Lt, c.copy(3), num(0)), length(), c.copy(3));
  CaseBranches whens;
  whens.emplace_back(bin(Kind::Or, is_null(c.copy(4)), is_null(c.copy(3))), make_null());
  whens.emplace_back(bin(Kind::Or, bin(Kind::Lt, c.copy(2), num(1)), bin(Kind::Gt, c.copy(2), length())), c.copy(1));
  return make_case(std::move(whens), make_node(Kind::Overlay, std::move(overlay)));
}
// PostgreSQL's QUOTE_LITERAL: the value's text between quotes, each quote doubled; with a
// backslash, each doubled and the literal marked E.
bool postgres_one_repeatable(const Call& c) {
  return c.n() == 1 && (kPostgresDescendants.contains(c.source())) && repeatable_arguments(c);
}
Result<ExprPtr> quote_literal_for_duckdb(Call& c) {
  auto text = [&] { return cast_to(c.copy(1), DataType{DataType::Text{}}); };
  auto quotes_doubled = [](ExprPtr x) { return fn("REPLACE", std::move(x), str("'"), str("''")); };
  ExprPtr escaped = make_dpipe(make_dpipe(str("E'"), quotes_doubled(fn("REPLACE", text(), str("\\"), str("\\\\")))), str("'"));
  ExprPtr plain = make_dpipe(make_dpipe(str("'"), quotes_doubled(text())), str("'"));
  return case_when(bin(Kind::Gt, fn("STRPOS", text(), str("\\")), num(0)), std::move(escaped), std::move(plain));
}
bool mysql_one(const Call& c) { return c.n() == 1 && kMySqlFamily.contains(c.source()); }
// MySQL's TO_BASE64 of a text's bytes, its lines broken after every 76 characters.
Result<ExprPtr> to_base64_for_duckdb(Call& c) {
  ExprPtr encoded = fn("TO_BASE64", fn("ENCODE", cast_to(c.take(1), DataType{DataType::Text{}})));
  encoded->as<Function>().source_dialect = D::DuckDB;
  ExprPtr broken = fn("REGEXP_REPLACE", std::move(encoded), str("(.{76})"), make_dpipe(str("\\1"), fn("CHR", num(10))), str("g"));
  return fn("RTRIM", std::move(broken), fn("CHR", num(10)));
}

// ---- numeric truncation ------------------------------------------------------------------

Result<ExprPtr> rename_truncate(Call& c) {
  c.function().name = "TRUNCATE";
  return std::move(c.node);
}
Result<ExprPtr> rename_trunc_lower(Call& c) {
  c.function().name = "trunc";
  return std::move(c.node);
}
Result<ExprPtr> rename_trunc(Call& c) {
  c.function().name = "TRUNC";
  return std::move(c.node);
}
bool is_integer_scale(const Expression* e) {
  if (!e) return false;
  if (is_number(e)) return true;
  if (e->kind() != Kind::Cast) return false;
  const auto& to = e->as<Cast>().to.v;
  return std::holds_alternative<DataType::TinyInt>(to) || std::holds_alternative<DataType::SmallInt>(to) ||
         std::holds_alternative<DataType::Int>(to) || std::holds_alternative<DataType::BigInt>(to);
}
Result<ExprPtr> trunc_for_duckdb(Call& c) {
  std::vector<ExprPtr> args = c.take_all();
  if (c.source() == D::Snowflake && args.size() == 2 && !is_integer_scale(args[1].get()))
    args[1] = cast_to(std::move(args[1]), DataType{DataType::Int{}});
  return fn_list("TRUNC", std::move(args));
}
Result<ExprPtr> trunc_as_round(Call& c) {
  if (c.n() == 0) return fn("TRUNC");
  ExprPtr scale = c.n() >= 2 ? c.take(2) : num(0);
  return fn("ROUND", c.take(1), std::move(scale), num(1));
}

// The decimal places of TRUNC(x, k) as an integer literal, negative for places left of the
// point; none for any other scale.
std::optional<int> literal_scale(const Call& c) {
  auto k = c.n() == 2 ? integer_value(c.arg(2)) : std::nullopt;
  if (!k || *k < -18 || *k > 18) return std::nullopt;
  return static_cast<int>(*k);
}
bool has_scale(const Call& c) {
  auto k = literal_scale(c);
  return c.n() == 2 && !(k && *k == 0);
}
// Targets whose TRUNC takes no scale: x truncated at k places as the whole part of x * 10^k
// divided back (of x / 10^-k multiplied back, for places left of the point), an integer cast
// of it (`integer`) or SQLite's TRUNC of it, whose cast to INTEGER stops at 2^63 where its TRUNC
// keeps a double; a scale that is not a literal cannot be written so. SQLite's x * 10^k of an
// exact x is rounded to its places before the cut (TRUNC(0.57, 2) is 0.57, where 0.57 * 100 is
// 56.99999999999999).
Result<ExprPtr> truncate_at_scale(Call& c, std::optional<DataType> integer) {
  auto k = literal_scale(c);
  if (!k) return unkept(c.context, "TRUNC with a non-literal scale", std::move(c.node));
  const std::string factor = "1" + std::string(static_cast<std::size_t>(*k < 0 ? -*k : *k), '0');
  auto whole = [&](ExprPtr v) { return integer ? cast_to(std::move(v), std::move(*integer)) : fn("TRUNC", std::move(v)); };
  ExprPtr x = parenthesized_arithmetic(c.take(1));
  if (*k < 0) return bin(Kind::Mul, whole(bin(Kind::Div, std::move(x), num_text(factor))), num_text(factor));
  ExprPtr scaled = integer ? bin(Kind::Mul, std::move(x), num_text(factor))
                           : types::sqlite_scaled_by_places(std::move(x), static_cast<std::uint32_t>(*k), c.source());
  return bin(Kind::Div, whole(std::move(scaled)), num_text(factor + ".0"));
}
Result<ExprPtr> truncate_sqlite(Call& c) { return truncate_at_scale(c, std::nullopt); }
Result<ExprPtr> truncate_spark(Call& c) { return truncate_at_scale(c, DataType{DataType::BigInt{}}); }
Result<ExprPtr> trunc_as_bigint(Call& c) {
  return cast_to(c.n() == 0 ? num(0) : c.take(1), DataType{DataType::BigInt{}});
}
bool below_three(const Call& c) { return c.n() < 3; }

// TRUNC(date, 'format') of Oracle and the Spark family: the format names the unit.
struct TruncFormat {
  std::string_view format;
  std::string_view unit;
  bool oracle;
  bool spark;
};
constexpr TruncFormat kTruncFormats[] = {
    {"YEAR", "YEAR", true, true},     {"YYYY", "YEAR", true, true},   {"YY", "YEAR", true, true},
    {"Y", "YEAR", true, false},       {"YYY", "YEAR", true, false},   {"SYYYY", "YEAR", true, false},
    {"SYEAR", "YEAR", true, false},   {"QUARTER", "QUARTER", false, true}, {"Q", "QUARTER", true, false},
    {"MONTH", "MONTH", true, true},   {"MON", "MONTH", true, true},   {"MM", "MONTH", true, true},
    {"RM", "MONTH", true, false},     {"WEEK", "WEEK", false, true},  {"IW", "WEEK", true, false},
    {"DD", "DAY", true, false},       {"DDD", "DAY", true, false},    {"J", "DAY", true, false},
    {"HH", "HOUR", true, false},      {"HH12", "HOUR", true, false},  {"HH24", "HOUR", true, false},
    {"MI", "MINUTE", true, false},
};
bool date_format_second(const Call& c) { return c.n() == 2 && is_plain_string(c.arg(2)); }
// The unit a format names; other sources name units as their DATE_TRUNC does. Empty where the
// source has no such format (Spark's TRUNC gives NULL for it).
std::string trunc_format_unit(const Call& c) {
  const std::string format = canonical_upper_name(c.arg(2));
  const bool oracle = c.source() == D::Oracle;
  if (!oracle && !kHive.contains(c.source())) return std::string(expand_unit_abbreviation(format));
  for (const TruncFormat& row : kTruncFormats)
    if (row.format == format && (oracle ? row.oracle : row.spark)) return std::string(row.unit);
  return "'" + format + "'";
}
Result<ExprPtr> trunc_date_sqlite(Call& c) {
  const std::string unit = trunc_format_unit(c);
  ExprPtr x = c.copy(1);
  return sqlite_truncated(std::move(x), unit, c.context, std::move(c.node));
}

// Oracle's TRUNC of one argument cuts a date to its day, Redshift's a timestamp to its date,
// and both a number to its integer; only a value known to be a date or timestamp is read as
// the former.
bool known_datetime(const Expression& e);
bool known_value(const Expression* x) { return x && with_stack_growth([&] { return known_datetime(*x); }); }
bool known_datetime(const Expression& e) {
  if (is_date_typed(e) || is_literal_of<Literal::Timestamp>(e)) return true;
  switch (e.kind()) {
    case Kind::CurrentTimestamp:
    case Kind::Localtimestamp:
    case Kind::AtTimeZone:
    case Kind::AddMonths:
    case Kind::LastDay:
    case Kind::DateTrunc:
    case Kind::TimestampTrunc:
    case Kind::DateAdd:
    case Kind::DateSub:
    case Kind::StrToTime:
    case Kind::StrToDate:
    case Kind::NextDay: return true;
    // A date or timestamp moved by an interval (PostgreSQL's month step), or by days.
    case Kind::Add:
    case Kind::Sub: {
      const auto& op = e.as<BinaryOp>();
      auto interval = [](const ExprPtr& x) {
        if (!x) return false;
        if (x->kind() == Kind::Interval) return true;
        if (x->kind() != Kind::Mul) return false;
        const auto& m = x->as<BinaryOp>();
        return (m.left && m.left->kind() == Kind::Interval) || (m.right && m.right->kind() == Kind::Interval);
      };
      return interval(op.right) || known_value(op.left.get());
    }
    case Kind::Cast: {
      const auto& to = e.as<Cast>().to.v;
      if (const auto* oracle = std::get_if<DataType::Oracle>(&to))
        return std::holds_alternative<OracleDataType::Date>(oracle->oracle_type.v) ||
               std::holds_alternative<OracleDataType::Timestamp>(oracle->oracle_type.v);
      // A literal or call may already be in the target's words (T-SQL's DATETIME2, DATEADD).
      if (const auto* custom = std::get_if<DataType::Custom>(&to)) return custom->name.starts_with("DATETIME");
      return std::holds_alternative<DataType::Timestamp>(to);
    }
    case Kind::Function:
      // SQLite's date calls stand for the date steps already rewritten (ADD_MONTHS, date + n).
      if (is_function_named_any(e, {"SYSDATE", "SYSTIMESTAMP", "CURRENT_TIMESTAMP", "LOCALTIMESTAMP", "TO_DATE",
                                    "TO_TIMESTAMP", "ADD_MONTHS", "LAST_DAY", "NEXT_DAY", "DATEADD", "DATE_ADD",
                                    "GETDATE", "CONVERT_TIMEZONE", "DATE_TRUNC", "STR_TO_DATE"}) ||
          is_sqlite_stored_date_call(e))
        return true;
      break;
    default: break;
  }
  // A choice's, an aggregate's or a window's value of dates: ADD_MONTHS is carried as a CASE that keeps month ends.
  return std::ranges::any_of(same_typed_values(e), known_value);
}
bool cuts_datetimes(const Call& c) {
  return (c.source() == D::Oracle || c.source() == D::Redshift) && c.target() != c.source() && c.n() == 1;
}
// Into SQLite a typed literal is its text already.
bool sqlite_date_text(const Call& c, const Expression& e) {
  const auto text = c.target() == D::SQLite ? plain_string_text(&e) : std::nullopt;
  return text && is_iso_timestamp_text(*text);
}
bool datetime_trunc(const Call& c) {
  return cuts_datetimes(c) && (known_datetime(*c.arg(1)) || sqlite_date_text(c, *c.arg(1)));
}
// TRUNC of a value that may be a date or timestamp: no number, and no arithmetic but on one.
bool trunc_of_unknown(const Call& c) {
  if (!cuts_datetimes(c)) return false;
  const Expression& x = *without_parens(c.arg(1));
  constexpr KindSet kNumberKinds{Kind::Mul, Kind::Div, Kind::Mod, Kind::Sum, Kind::Avg, Kind::Count};
  return numeric_class_of(x) == NumericClass::Unknown && !kNumberKinds.contains(x.kind());
}
// The number's TRUNC, noted: it is the date's day (Oracle) or the timestamp's date (Redshift)
// there where the value is one.
Result<ExprPtr> trunc_of_unknown_noted(Call& c) {
  const bool oracle = c.source() == D::Oracle;
  if (auto noted = note_unkept(c.context, oracle ? "TRUNC of a value of unknown type, which Oracle cuts to its day "
                                                   "where it is a date,"
                                                 : "TRUNC of a value of unknown type, which Redshift cuts to its date "
                                                   "where it is a timestamp,");
      !noted)
    return std::unexpected(std::move(noted.error()));
  c.function().name = "TRUNCATE";  // the same rows, without this one
  return translate_function_call(std::move(c.node), c.context);
}
Result<ExprPtr> trunc_to_day(Call& c) {
  // SQLite's CAST to DATE reads a date's text as a number.
  if (c.source() == D::Redshift)
    return c.target() == D::SQLite ? fn("DATE", c.take(1)) : cast_to(c.take(1), DataType{DataType::Date{}});
  if (c.target() == D::SQLite) {
    ExprPtr x = c.copy(1);  // before the call gives up its node
    return sqlite_truncated(std::move(x), "DAY", c.context, std::move(c.node));
  }
  DateTruncFunc trunc;
  trunc.this_ = c.take(1);
  trunc.unit = DateTimeField{DateTimeField::Day{}};
  return make_node(Kind::DateTrunc, std::move(trunc));
}

// The replacement's group references in the target's words (\1 or $1); one that is no literal
// is noted where they differ.
Result<ExprPtr> replacement(Call& c) {
  if (!replacement_references_differ(c.source(), c.target())) return c.take(3);
  auto text = plain_string_text(c.arg(3));
  if (!text) {
    if (auto noted = note_unkept(c.context, "REGEXP_REPLACE of a replacement that is not a literal"); !noted)
      return std::unexpected(std::move(noted.error()));
    return c.take(3);
  }
  auto converted = replacement_for_target(*text, c.source(), c.target());
  if (!converted) {
    if (auto noted = note_unkept(c.context, converted.error()); !noted) return std::unexpected(std::move(noted.error()));
    return c.take(3);
  }
  return str(std::move(*converted));
}
Result<ExprPtr> replaced(Call& c, std::string_view name, std::vector<ExprPtr> after) {
  auto r = replacement(c);
  if (!r) return std::unexpected(std::move(r.error()));
  std::vector<ExprPtr> args;
  args.push_back(c.take(1));
  args.push_back(c.take(2));
  args.push_back(std::move(*r));
  for (ExprPtr& arg : after) args.push_back(std::move(arg));
  return fn_list(std::string(name), std::move(args));
}
// Anchored at the start of the text: after leading inline options, unless they make ^ meet
// each line.
bool anchored_pattern(const Call& c) {
  auto pattern = plain_string_text(c.arg(2));
  if (!pattern) return false;
  std::string_view p = *pattern;
  if (p.starts_with("(?") && !p.starts_with("(?:")) {
    const std::size_t end = p.find(')');
    if (end == std::string_view::npos || p.substr(0, end).find_first_of("mnw") != std::string_view::npos) return false;
    p.remove_prefix(end + 1);
  }
  return p.starts_with("^");
}

// REGEXP_REPLACE of PostgreSQL and DuckDB replaces the first match, or every one with 'g'; the
// others every match unless told an occurrence. A pattern anchored at the start matches once
// at most: the first match is every match.
bool first_match_source(const Call& c) {
  const DialectSet first_match{D::PostgreSQL, D::DuckDB};
  return first_match.contains(c.source()) && !first_match.contains(c.target());
}
bool first_match_of_three(const Call& c) { return c.n() == 3 && first_match_source(c); }
Result<ExprPtr> first_match_replaced(Call& c) {
  if (anchored_pattern(c)) return replaced(c, "REGEXP_REPLACE", {});
  std::vector<ExprPtr> first;
  first.push_back(num(1));
  first.push_back(num(1));
  return replaced(c, "REGEXP_REPLACE", std::move(first));
}
Result<ExprPtr> first_match_replaced_once(Call& c) { return replaced(c, "replaceRegexpOne", {}); }
Result<ExprPtr> first_match_anchored_or_noted(Call& c) {
  if (anchored_pattern(c)) return replaced(c, "REGEXP_REPLACE", {});
  return unkept(c.context, "REGEXP_REPLACE of the first match only", std::move(c.node));
}
bool global_flag(const Call& c) {
  return c.n() == 4 && plain_string_text(c.arg(4)) == std::optional<std::string_view>("g");
}
bool global_flag_from_first_match(const Call& c) { return global_flag(c) && first_match_source(c); }
bool flags_from_first_match(const Call& c) { return c.n() == 4 && first_match_source(c); }
Result<ExprPtr> every_match_replaced(Call& c) { return replaced(c, "REGEXP_REPLACE", {}); }
Result<ExprPtr> noted_replace_flags(Call& c) { return unkept(c.context, "REGEXP_REPLACE flags", std::move(c.node)); }
bool references_differ(const Call& c) { return c.n() >= 3 && replacement_references_differ(c.source(), c.target()); }
Result<ExprPtr> references_replaced(Call& c) {
  auto r = replacement(c);
  if (!r) return std::unexpected(std::move(r.error()));
  c.function().args[2] = std::move(*r);
  return std::move(c.node);
}

// REGEXP_EXTRACT(s, p[, group]) as PostgreSQL's and MySQL's REGEXP_SUBSTR, which gives the
// whole match; PostgreSQL's takes a group sixth. Without a group, Spark and Hive take group 1,
// the others the whole match (BigQuery's has rules of its own).
std::optional<std::int64_t> extracted_group(const Call& c) {
  if (c.n() == 3) return integer_value(c.arg(3));
  return kHive.contains(c.source()) ? 1 : 0;
}

// Spark, Hive and DuckDB give '' where nothing matches, and NULL for a NULL text only.
bool empty_without_match(D source) { return kHive.contains(source) || source == D::DuckDB; }

// The extraction, NULL where there is no match, or the text's empty part.
ExprPtr empty_where_no_match(const Call& c, ExprPtr found, ExprPtr subject) {
  SubstringFunc empty;
  empty.this_ = std::move(subject);
  empty.start = num(1);
  empty.length = num(0);
  empty.from_for_syntax = c.target() == D::PostgreSQL;
  return fn("COALESCE", std::move(found), make_node(Kind::Substring, std::move(empty)));
}
}  // namespace

Result<ExprPtr> regexp_group_as_substr(Call& c, std::optional<std::int64_t> group) {
  if (!group || *group < 0) return unkept(c.context, "REGEXP_EXTRACT of a group of unknown number", std::move(c.node));
  if (*group > 0 && c.target() == D::MySQL) return unkept(c.context, "REGEXP_EXTRACT of a group", std::move(c.node));
  ExprPtr subject = c.copy(1);
  ExprPtr found = *group == 0 ? fn("REGEXP_SUBSTR", c.take(1), c.take(2))
                              : fn("REGEXP_SUBSTR", c.take(1), c.take(2), num(1), num(1),
                                   str(c.target() == D::PostgreSQL ? "" : "c"), num(*group));
  if (empty_without_match(c.source())) return empty_where_no_match(c, std::move(found), std::move(subject));
  if (c.target() == D::MySQL) return null_where_nothing_matched(std::move(found), c.context);
  return found;
}

namespace {

Result<ExprPtr> extract_as_substr(Call& c) { return regexp_group_as_substr(c, extracted_group(c)); }
// BigQuery's third argument is a position, and Snowflake has no REGEXP_EXTRACT: the others'
// group is REGEXP_SUBSTR's, which BigQuery's transform writes as its own.
bool group_extract(const Call& c) { return two_or_three(c) && c.source() != D::BigQuery && c.source() != c.target(); }

// Where the Trino family's REGEXP_EXTRACT gives NULL, the Hive family's gives '': REGEXP_SUBSTR,
// which gives NULL, is theirs to write.
bool null_extract(const Call& c) { return two_or_three(c) && kTrinoFamily.contains(c.source()); }
Result<ExprPtr> extract_as_null_substr(Call& c) {
  const std::optional<std::int64_t> group = c.n() == 3 ? integer_value(c.arg(3)) : std::optional<std::int64_t>(0);
  if (!group || *group < 0) return unkept(c.context, "REGEXP_EXTRACT of a group of unknown number", std::move(c.node));
  if (*group == 0) return fn("REGEXP_SUBSTR", c.take(1), c.take(2));
  return fn("REGEXP_SUBSTR", c.take(1), c.take(2), num(1), num(1), str("c"), num(*group));
}

// The Trino family's REGEXP_EXTRACT takes the group as Spark's, Hive's and DuckDB's do, and
// gives NULL where nothing matches.
bool empty_extract(const Call& c) { return two_or_three(c) && empty_without_match(c.source()); }
// Redshift's REGEXP_SUBSTR gives '' where nothing matches, the others' NULL (DuckDB's is written
// by its own rows); a text that may draw another value is noted.
bool redshift_empty_substr(const Call& c) {
  return c.source() == D::Redshift && c.n() >= 2 && c.n() <= 5 &&
         !DialectSet{D::Redshift, D::DuckDB, D::SQLite}.contains(c.target());
}
Result<ExprPtr> substr_or_empty(Call& c) {
  if (!dialects::copies_affordably(*c.arg(1)))
    return unkept(c.context, "Redshift's REGEXP_SUBSTR, '' where nothing matches, of a text that may draw another value",
                  std::move(c.node));
  ExprPtr subject = c.copy(1);
  return empty_where_no_match(c, fn_list("REGEXP_SUBSTR", c.take_all()), std::move(subject));
}

// REGEXP_SUBSTR is NULL where nothing matches, but MariaDB's (standing for MySQL's) and
// Redshift's (its own row), which give ''.
bool null_substr_into_mysql(const Call& c) {
  return c.n() >= 2 && !kMySqlFamily.contains(c.source()) && c.source() != D::Redshift;
}
Result<ExprPtr> substr_null_without_match(Call& c) { return null_where_nothing_matched(std::move(c.node), c.context); }

Result<ExprPtr> hive_extract_or_empty(Call& c) {
  ExprPtr subject = c.copy(1);
  ExprPtr group = c.n() == 3 ? c.take(3) : num(kHive.contains(c.source()) ? 1 : 0);
  ExprPtr found = fn("REGEXP_EXTRACT", c.take(1), c.take(2), std::move(group));
  return empty_where_no_match(c, std::move(found), std::move(subject));
}

// REPLACE without its replacement removes the text it finds (MySQL's and SQLite's grammar take
// no such call), and so does Oracle's for a NULL replacement ('' included); the other targets'
// REPLACE gives NULL for a NULL replacement.
bool removal(const Call& c) {
  if (c.source() == c.target()) return false;
  if (c.n() == 2) return true;
  if (c.source() != D::Oracle || c.n() != 3) return false;
  const Expression* replacement = c.arg(3);
  return replacement->kind() == Kind::Null || plain_string_text(replacement) == std::optional<std::string_view>("");
}
Result<ExprPtr> replace_with_empty(Call& c) { return fn("REPLACE", c.take(1), c.take(2), str("")); }

constexpr CallRule kRules[] = {
    others("REPLACE", removal, replace_with_empty),
    row("REGEXP_EXTRACT", {D::PostgreSQL, D::MySQL}, two_or_three, extract_as_substr),
    row("REGEXP_EXTRACT", {D::Snowflake, D::BigQuery}, group_extract, extract_as_substr),
    row("REGEXP_EXTRACT", kTrinoFamily, empty_extract, hive_extract_or_empty),
    row("REGEXP_EXTRACT", kHive, null_extract, extract_as_null_substr),
    kept_noted("REGEXP_EXTRACT", {D::SQLite}, nullptr, "REGEXP_EXTRACT"),
    kept_noted("REGEXP_SUBSTR", {D::SQLite}, nullptr, "REGEXP_SUBSTR"),
    others("REGEXP_SUBSTR", redshift_empty_substr, substr_or_empty),
    row("REGEXP_SUBSTR", {D::MySQL}, null_substr_into_mysql, substr_null_without_match),
    kept_noted("REGEXP_COUNT", DialectSet{D::Spark, D::Databricks} | kTrinoFamily, nullptr,
               "REGEXP_COUNT of a position or parameters"),
    kept_noted("REGEXP_INSTR", {D::Spark, D::Databricks}, nullptr, "REGEXP_INSTR of a position, an occurrence or parameters"),
    row("REGEXP_REPLACE", {D::MySQL}, first_match_of_three, first_match_replaced),
    row("REGEXP_REPLACE", {D::MySQL}, global_flag_from_first_match, every_match_replaced),
    row("REGEXP_REPLACE", {D::MySQL}, flags_from_first_match, noted_replace_flags),
    row("REGEXP_REPLACE", {D::Snowflake, D::Oracle}, first_match_of_three, first_match_replaced),
    row("REGEXP_REPLACE", {D::ClickHouse}, first_match_of_three, first_match_replaced_once),
    others("REGEXP_REPLACE", first_match_of_three, first_match_anchored_or_noted),
    others("REGEXP_REPLACE", global_flag_from_first_match, every_match_replaced),
    others("REGEXP_REPLACE", flags_from_first_match, noted_replace_flags),
    others("REGEXP_REPLACE", references_differ, references_replaced),
    row("LOCATE", {D::DuckDB}, n_is<3>, locate_case),
    row("LOCATE", kPrestoFamily, n_is<3>, locate_if),
    row("CHARINDEX", {D::TSQL, D::Fabric, D::Snowflake}, nullptr, keep_call),
    // SingleStore and TiDB write CHARINDEX(sub, s) as INSTR(s, sub); with a start position it
    // is LOCATE's, which INSTR has none of.
    row("CHARINDEX", {D::SingleStore, D::TiDB}, n_is<2>, keep_call),
    others("CHARINDEX", two_or_three, charindex_as_position),
    row("STRPOS", {D::BigQuery, D::Oracle, D::Teradata}, n_is<3>, strpos_occurrence),

    row("LEN", {D::TSQL, D::Fabric}, n_is<1>, len_kept_for_tsql),
    others("LEN", tsql_source_single, length_without_trailing_blanks),
    row("DATALENGTH", {D::SQLite, D::PostgreSQL, D::Redshift, D::DuckDB, D::MySQL}, tsql_source_single, byte_length),
    row("LEN", {D::Spark, D::Databricks}, n_is<1>, length_of_varchar),
    others("LENGTHUTF8", clickhouse_character_count, character_length),
    others("LEN", n_is<1>, length_call),
    row("LEFT", {D::Hive, D::Trino, D::Presto, D::Athena}, n_is<2>, left_as_substring),
    row("LEFT", {D::Spark, D::Databricks}, tsql_source_pair, left_of_varchar),
    row("RIGHT", {D::Hive, D::Trino, D::Presto, D::Athena}, n_is<2>, right_as_substring),
    row("LEFT", {D::SQLite, D::MySQL}, literal_count_dropping, left_dropping),
    row("RIGHT", {D::SQLite, D::MySQL}, literal_count_dropping, right_dropping),
    row("LEFT", {D::SQLite}, count_not_dropping, left_as_substring),
    row("RIGHT", {D::SQLite}, count_not_dropping, right_as_substring),
    row("RIGHT", {D::Spark, D::Databricks}, tsql_source_pair, right_of_varchar),
    row("LEFT", {D::PostgreSQL, D::DuckDB}, count_to_hold, count_held),
    row("RIGHT", {D::PostgreSQL, D::DuckDB}, count_to_hold, count_held),
    row("LEFT", {D::MySQL, D::Spark, D::Databricks}, count_to_drop, count_dropped),
    row("RIGHT", {D::MySQL, D::Spark, D::Databricks}, count_to_drop, count_dropped),
    row("LEFT", {D::SQLite}, count_to_drop, left_substring_dropped),
    row("RIGHT", {D::SQLite}, count_to_drop, right_substring_dropped),
    others("CHAR", sqlite_code_points, code_points_for_target),
    row("CHR", {D::MySQL}, code_point_chr_into_mysql, code_points_for_target),
    row("CHR", {D::SQLite}, chr_of_code_that_may_be_null, chr_keeping_null),
    row("CHAR", {D::MySQL}, tsql_byte_character, latin1_character),
    row("CHAR", {D::MySQL, D::TSQL, D::SingleStore}, nullptr, keep_call),
    others("CHAR", n_is<1>, chr_call),
    row("NCHAR", kCodePointCharacterTargets, tsql_code_point, nchar_as_code_point),
    // ClickHouse's char makes bytes, not a code point's character.
    kept_noted("NCHAR", {D::ClickHouse}, tsql_code_point, "NCHAR"),
    row("UUID", {D::TSQL, D::Fabric}, n_is<0>, newid_call),

    kept("ELT", kWithElt),
    others("ELT", n_at_least<2>, elt_as_case),
    kept_noted_others("PRINTF", printf_lacking, "PRINTF"),

    others("LIKE", n_at_least<2>, like_operator),
    others("ILIKE", n_at_least<2>, ilike_operator),
    // SQLite has no REGEXP function of its own.
    kept_noted("RLIKE", {D::SQLite}, nullptr, "REGEXP_LIKE"),
    kept_noted("REGEXP_LIKE", {D::SQLite}, nullptr, "REGEXP_LIKE"),
    row("RLIKE", {D::DuckDB}, n_is<2>, rlike_call),
    others("RLIKE", n_is<2>, regexp_like),
    row("REGEXP_LIKE", {D::DuckDB}, n_at_least<2>, regexp_matches_call),
    row("REGEXP_LIKE", {D::TSQL, D::Fabric}, postgres_pattern_pair, regexp_like_for_tsql),
    others("REGEXP_LIKE", n_at_least<2>, regexp_like),

    row("XOR", {D::PostgreSQL, D::Redshift, D::BigQuery}, n_at_least<2>, xor_bitwise_chain),
    row("XOR", {D::MySQL, D::Doris, D::StarRocks, D::SingleStore, D::TiDB, D::SQLite}, duckdb_bitwise_xor,
        xor_bitwise_chain),
    row("XOR", {D::MySQL, D::Doris, D::StarRocks, D::SingleStore, D::TiDB}, n_at_least<2>, xor_node),
    kept_noted("XOR", {D::SQLite}, nullptr, "XOR"),
    row("XOR", {D::Trino, D::Presto}, n_at_least<2>, xor_bitwise_calls),
    row("XOR", {D::ClickHouse}, n_at_least<2>, xor_lower),
    others("XOR", n_at_least<2>, xor_upper),
    row("INSERT", {D::DuckDB}, mysql_repeatable<4>, mysql_insert_for_duckdb),
    row("STRCMP", {D::DuckDB}, mysql_repeatable<2>, strcmp_for_duckdb),
    // The MySQL family has FIELD; every other target gets its CASE.
    kept("FIELD", kMySqlFamily),
    others("FIELD", field_items_alike, field_as_case),
    row("FIND_IN_SET", {D::DuckDB}, find_in_set_repeatable, find_in_set_for_duckdb),
#define SUBSTRING_INDEX_ROWS(NAME)                                                                    \
  row(NAME, {D::PostgreSQL, D::DuckDB, D::Snowflake}, first_or_last_part, substring_index_as_split_part), \
      row(NAME, kTrinoFamily | DialectSet{D::Redshift}, first_part, substring_index_as_split_part),       \
      row(NAME, {D::SQLite}, sqlite_end_part, substring_index_for_sqlite),                             \
      row(NAME, {D::DuckDB}, substring_index_literal, substring_index_for_duckdb),                     \
      row(NAME, {D::PostgreSQL}, postgres_parts_of_split, substring_index_for_postgres)
    SUBSTRING_INDEX_ROWS("SUBSTRING_INDEX"),
    SUBSTRING_INDEX_ROWS("SUBSTRINGINDEX"),
#undef SUBSTRING_INDEX_ROWS
    row("QUOTE_LITERAL", {D::DuckDB}, postgres_one_repeatable, quote_literal_for_duckdb),
    row("TO_BASE64", {D::DuckDB}, mysql_one, to_base64_for_duckdb),
    row("INSERT", {D::TSQL, D::Fabric}, n_is<4>, insert_as_stuff),
    row("INSERT", {D::Snowflake}, mysql_insert, mysql_insert_kept),
    row("INSERT", {D::MySQL, D::SingleStore, D::TiDB}, snowflake_insert, snowflake_insert_for_mysql),
    row("HEX", kMySqlFamily | kHive | DialectSet{D::DuckDB, D::ClickHouse}, sqlite_hex, hex_of_text),
    row("HEX", {D::SQLite}, base16_hex, base16_hex_for_sqlite),
    row("HEX", kMySqlFamily, hex_of_a_fraction, fraction_hex_for_mysql),
    row("HEX", {D::DuckDB}, hex_of_a_fraction_for_duckdb, whole_hex_for_duckdb),
    row("HEX", {D::DuckDB}, hex_of_unknown_for_duckdb, typed_hex_for_duckdb),
    row("HEX", {D::DuckDB}, n_is<1>, duckdb_hex_call),
    row("HEX", {D::PostgreSQL}, hex_of_decoded_bytes, upper_encode_call),
    row("HEX", {D::PostgreSQL, D::Trino, D::Presto, D::Redshift}, n_is<1>, to_hex_call),
    row("HEX", kHive, n_is<1>, hex_call),
    others("HEX", n_is<1>, rebuilt_one),
    row("TO_HEX", kMySqlFamily | DialectSet{D::SQLite}, trino_bytes_hex, hex_call),
    row("TO_HEX", {D::Oracle}, trino_bytes_hex, rawtohex_call),
    row("TO_HEX", {D::PostgreSQL}, trino_bytes_hex, upper_encode_call),
    row("TO_HEX", {D::DuckDB}, n_is<1>, duckdb_hex_call),
    row("TO_HEX", {D::PostgreSQL, D::Trino, D::Presto, D::Redshift}, n_is<1>, to_hex_call),
    row("TO_HEX", kHive, n_is<1>, hex_call),
    others("TO_HEX", n_is<1>, rebuilt_one),

#define TRUNC_ROWS(NAME)                                                                                   \
  row(NAME, {D::MySQL, D::SingleStore, D::TiDB, D::Trino, D::Presto, D::Athena}, below_three, rename_truncate), \
      row(NAME, {D::ClickHouse}, below_three, rename_trunc_lower),                                         \
      row(NAME, {D::DuckDB}, below_three, trunc_for_duckdb),                                               \
      row(NAME, {D::Spark, D::Databricks}, has_scale, truncate_spark),                                      \
      row(NAME, {D::Spark, D::Databricks}, below_three, trunc_as_bigint),                                  \
      row(NAME, {D::TSQL, D::Fabric}, below_three, trunc_as_round),                                        \
      row(NAME, {D::SQLite}, has_scale, truncate_sqlite),                                                  \
      others(NAME, below_three, rename_trunc)
    others("TRUNC", datetime_trunc, trunc_to_day),
    others("TRUNC", trunc_of_unknown, trunc_of_unknown_noted),
    row("TRUNC", {D::SQLite}, date_format_second, trunc_date_sqlite),
    TRUNC_ROWS("TRUNC"),
    TRUNC_ROWS("TRUNCATE"),
#undef TRUNC_ROWS
};

}  // namespace

std::span<const CallRule> string_call_rules() { return kRules; }

}  // namespace trelvane::normalization::functions
