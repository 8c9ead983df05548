#include "normalization/text_patterns.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "core/format_tokens.h"
#include "core/function_availability.h"
#include "core/text_case.h"
#include "dialects/duckdb/sql_templates.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"
#include "normalization/functions/builders.h"
#include "normalization/operators/regexp_flags.h"
#include "tokens/unicode_classes.h"
#include "traversal/walks.h"

namespace trelvane::normalization {
namespace {

using namespace ast;
using functions::bin;
using functions::fn;
using functions::num;
using functions::plain_string_text;
using functions::str;

bool is_ascii_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A character a regular expression reads as itself: its operators escaped.
void put_regexp_literal(std::string& out, char c) {
  if (std::string_view("\\.^$*+?()[]{}|").find(c) != std::string_view::npos) out.push_back('\\');
  out.push_back(c);
}

// A bracket expression copied from `at` (its "["): a "]" first, or after "^", is a member, and
// so is a "[:class:]". The index past its "]"; none where it does not close.
std::optional<std::size_t> copy_bracket(std::string_view pattern, std::size_t at, std::string& out) {
  std::size_t i = at + 1;
  if (i < pattern.size() && pattern[i] == '^') ++i;
  if (i < pattern.size() && pattern[i] == ']') ++i;
  while (i < pattern.size() && pattern[i] != ']') {
    if (pattern.substr(i, 2) == "[:") {
      const std::size_t end = pattern.find(":]", i + 2);
      if (end == std::string_view::npos) return std::nullopt;
      i = end + 2;
    } else {
      // A backslash is an escape inside a regular expression's brackets, itself in SQL's.
      if (pattern[i] == '\\') return std::nullopt;
      ++i;
    }
  }
  if (i == pattern.size()) return std::nullopt;
  out.append(pattern.substr(at, i + 1 - at));
  return i + 1;
}

// The regular expression a SQL pattern of SIMILAR TO stands for: % and _ are its wildcards, the
// escape character makes the next one itself, and a point, ^, $ or backslash, which a regular
// expression reads as its own, stand for themselves. Groups stay capturing: the POSIX flavours
// (Oracle's, Snowflake's) read no (?:. None where the pattern holds what has no
// equal there (an escaped letter or digit, which PostgreSQL passes on as a class, or the
// substring marker) or does not end.
std::optional<std::string> sql_pattern_as_regexp(std::string_view pattern, std::optional<char> escape) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (escape && c == *escape) {
      if (i + 1 == pattern.size() || is_ascii_alnum(pattern[i + 1]) || pattern[i + 1] == '"') return std::nullopt;
      put_regexp_literal(out, pattern[i + 1]);
      i += 2;
      continue;
    }
    if (c == '[') {
      const auto next = copy_bracket(pattern, i, out);
      if (!next) return std::nullopt;
      i = *next;
      continue;
    }
    switch (c) {
      case '%': out += ".*"; break;
      case '_': out += '.'; break;
      case '.':
      case '^':
      case '$':
      case '\\': put_regexp_literal(out, c); break;
      default: out.push_back(c);
    }
    ++i;
  }
  return out;
}

// The escape a SIMILAR TO names (the backslash without ESCAPE, none for ESCAPE ''); false where
// it names something else.
bool similar_escape(const SimilarToExpr& s, std::optional<char>& escape) {
  escape = '\\';
  if (!s.escape) return true;
  const auto text = plain_string_text(s.escape.get());
  if (!text || text->size() > 1) return false;
  escape = text->empty() ? std::nullopt : std::optional<char>(text->front());
  return true;
}

ExprPtr negated_if(bool negate, ExprPtr node) { return negate ? make_not(std::move(node)) : std::move(node); }

// The pattern matching the whole text only, as a group between anchors.
ExprPtr anchored(ExprPtr pattern, DialectType target) {
  const std::string close = ")" + std::string(functions::text_end_anchor(target));
  if (const auto text = plain_string_text(pattern.get())) return str("^(" + std::string(*text) + close);
  return make_paren(bin(Kind::Concat, bin(Kind::Concat, str("^("), std::move(pattern)), str(close)));
}

// SIMILAR TO's _ and % meet a newline, as PostgreSQL's '.' does and most targets' do not: the
// test takes the target's option for it; noted where the target's spelling of one is not known.
void wildcards_meet_newlines(RegexpFunc& test, const NormalizationContext& context) {
  // Engines of PCRE, Java, RE2 and Rust patterns, whose (?s) is read before the pattern.
  constexpr DialectSet kInlineDotAll{DialectType::HANA,   DialectType::Exasol,     DialectType::Vertica,
                                     DialectType::DataFusion, DialectType::Materialize, DialectType::Druid,
                                     DialectType::Dremio, DialectType::Dune,       DialectType::Doris,
                                     DialectType::StarRocks, DialectType::TiDB};
  if (!operators::spells_match_options(context.target)) {
    const auto text = plain_string_text(test.pattern.get());
    if (!text || !operators::has_wildcard_dot(*text)) return;
    if (kInlineDotAll.contains(context.target)) test.pattern = str("(?s)" + std::string(*text));
    else dialects::note_unsupported("SIMILAR TO's _ or %, which match a newline,");
    return;
  }
  NormalizationContext postgres = context;
  postgres.source = DialectType::PostgreSQL;
  operators::regexp_flags_for_target(test.pattern, test.flags, postgres, operators::MatchUse::Test);
}

// The target's test that the whole text matches: HANA's LIKE_REGEXPR predicate, Teradata's
// REGEXP_SIMILAR (1 for a whole-text match; it has no REGEXP_LIKE), elsewhere its own
// regular-expression test. `wildcards` is set for a pattern made of SIMILAR TO's.
ExprPtr regexp_test(ExprPtr text, ExprPtr pattern, bool negate, const NormalizationContext& context, bool wildcards) {
  const DialectType target = context.target;
  RegexpFunc test;
  test.this_ = std::move(text);
  test.pattern = anchored(std::move(pattern), target);
  if (wildcards) wildcards_meet_newlines(test, context);
  if (target == DialectType::Teradata) {
    ExprPtr similar = fn("REGEXP_SIMILAR", std::move(test.this_), std::move(test.pattern), str("c"));
    return negated_if(negate, bin(Kind::Eq, std::move(similar), num(1)));
  }
  if (target == DialectType::HANA) {
    RegexOptions options;
    options.source_name = "LIKE_REGEXPR";
    options.negated = negate;
    test.options = std::move(options);
    return make_node(Kind::RegexpLike, std::move(test));
  }
  return negated_if(negate, make_node(Kind::RegexpLike, std::move(test)));
}

// The regular expression of a SIMILAR TO's text pattern under its escape; none where it has none.
std::optional<std::string> similar_to_regexp(const SimilarToExpr& s) {
  std::optional<char> escape;
  const auto text = plain_string_text(s.pattern.get());
  return text && similar_escape(s, escape) ? sql_pattern_as_regexp(*text, escape) : std::nullopt;
}

void note_unconverted_similar_to() {
  dialects::note_unsupported("SIMILAR TO of a pattern other than a text of wildcards, classes and repeats");
}

// The text as a regular expression of its characters, each read as itself.
std::string regexp_of_text(std::string_view text) {
  std::string out;
  for (char c : text) put_regexp_literal(out, c);
  return out;
}

// The text as a regular-expression bracket of its characters; "]", "\", "^" and "-" escaped.
std::string regexp_set_of(std::string_view text) {
  std::string out = "[";
  for (char c : text) {
    if (c == ']' || c == '\\' || c == '^' || c == '-' || c == '[') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back(']');
  return out;
}

ExprPtr regexp_replace_all(ExprPtr text, std::string pattern) {
  RegexpReplaceFunc r;
  r.this_ = std::move(text);
  r.pattern = str(std::move(pattern));
  r.replacement = str("");
  return make_node(Kind::RegexpReplace, std::move(r));
}

// Targets without regular expressions: the rewrites that write one there note it.
constexpr DialectSet kNoRegexps{DialectType::SQLite, DialectType::TSQL, DialectType::Fabric};

}  // namespace

std::size_t character_count(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

bool similar_to_regexp_as_regexp_test(ExprPtr& node, const NormalizationContext& context) {
  auto& s = node->as<SimilarToExpr>();
  if (!s.this_ || !s.pattern) return false;
  if (kNoRegexps.contains(context.target)) dialects::note_unsupported("REGEXP_LIKE");
  if (s.escape) {
    dialects::note_unsupported("DuckDB's SIMILAR TO with ESCAPE");
    return false;
  }
  node = regexp_test(std::move(s.this_), std::move(s.pattern), s.not_, context, false);
  return true;
}

bool similar_to_reads_as_like(const SimilarToExpr& s) {
  const auto text = s.pattern ? string_kind_literal_text(*s.pattern) : std::nullopt;
  return text && text->find_first_of("\\()*+?{}|[") == std::string_view::npos;
}

bool similar_to_pattern_as_regexp_test(ExprPtr& node, const NormalizationContext& context) {
  auto& s = node->as<SimilarToExpr>();
  if (!s.this_ || !s.pattern || (context.target == DialectType::MySQL && !s.escape && similar_to_reads_as_like(s)))
    return false;
  const auto regexp = similar_to_regexp(s);
  if (!regexp) {
    note_unconverted_similar_to();
    return false;
  }
  node = regexp_test(std::move(s.this_), str(*regexp), s.not_, context, true);
  return true;
}

bool similar_to_pattern_as_regexp(ExprPtr& node, const NormalizationContext&) {
  auto& s = node->as<SimilarToExpr>();
  if (!s.this_ || !s.pattern) return false;
  const auto regexp = similar_to_regexp(s);
  if (!regexp) {
    note_unconverted_similar_to();
    return false;
  }
  // DuckDB's '.' misses a newline, which SIMILAR TO's _ and % meet.
  s.pattern = str(operators::has_wildcard_dot(*regexp) ? "(?s)" + *regexp : *regexp);
  s.escape = nullptr;
  return true;
}

bool trim_characters_as_source_reads_them(ExprPtr& node, const NormalizationContext& context) {
  const bool repeats = kTrimsRepeatedText.contains(context.source);
  if (repeats == kTrimsRepeatedText.contains(context.target)) return false;
  auto& trim = node->as<TrimFunc>();
  if (!trim.this_ || !trim.characters) return false;
  const auto text = plain_string_text(trim.characters.get());
  if (text && character_count(*text) <= 1) return false;
  if (!text) {
    dialects::note_unsupported("TRIM of characters of unknown value");
    return false;
  }
  if (kNoRegexps.contains(context.target)) dialects::note_unsupported("REGEXP_REPLACE");
  // A capturing group: the POSIX flavours read no (?:.
  const std::string unit = repeats ? "(" + regexp_of_text(*text) + ")" : regexp_set_of(*text);
  ExprPtr result = std::move(trim.this_);
  if (trim.position != TrimPosition::Trailing) result = regexp_replace_all(std::move(result), "^" + unit + "+");
  if (trim.position != TrimPosition::Leading) result = regexp_replace_all(std::move(result), unit + "+$");
  node = std::move(result);
  return true;
}

bool pads_repeatably(const Expression& text, const Expression& length) {
  return dialects::repeats_its_value(text) && dialects::repeats_its_value(length);
}

ExprPtr padded_for_sqlite(bool left, ExprPtr text, ExprPtr length, ExprPtr fill, DialectType source) {
  const auto length_of = [&] { return fn("LENGTH", copy_node(*text)); };
  if (!fill) fill = str(" ");
  // MySQL's is NULL for a negative length, and for an empty fill where the text is shorter;
  // Oracle's for a length below 1 and for a NULL fill (as its '' is read) even where it cuts.
  const bool mysql = kMySqlFamily.contains(source);
  const bool oracle = source == DialectType::Oracle;
  const std::int64_t least = oracle ? 1 : 0;
  const auto known_length = functions::integer_value(length.get());
  const bool negative_null = (mysql || oracle) && !(known_length && *known_length >= least);
  const auto fill_text = plain_string_text(fill.get());
  const bool empty_fill_null = (mysql || oracle) && !(fill_text && !fill_text->empty());
  ExprPtr empty_fill_test = !empty_fill_null ? nullptr
                            : oracle         ? functions::is_null(copy_node(*fill))
                                             : bin(Kind::Eq, copy_node(*fill), str(""));
  ExprPtr null_fill_test = oracle && empty_fill_test ? std::move(empty_fill_test) : nullptr;
  // Each "00" of the blob's hex digits becomes one fill: at least `length` characters.
  ExprPtr fills = fn("REPLACE", fn("HEX", fn("ZEROBLOB", copy_node(*length))), str("00"), std::move(fill));
  ExprPtr missing = fn("SUBSTR", std::move(fills), num(1), bin(Kind::Sub, copy_node(*length), length_of()));
  ExprPtr padded = left ? bin(Kind::Concat, std::move(missing), copy_node(*text))
                        : bin(Kind::Concat, copy_node(*text), std::move(missing));
  if (empty_fill_test) padded = functions::case_when(std::move(empty_fill_test), make_null(), std::move(padded));
  ExprPtr cut = fn("SUBSTR", copy_node(*text), num(1), copy_node(*length));
  ExprPtr negative_test = negative_null ? bin(Kind::Lt, copy_node(*length), num(least)) : nullptr;
  ExprPtr result = functions::case_when(bin(Kind::Gte, length_of(), std::move(length)), std::move(cut), std::move(padded));
  if (null_fill_test) result = functions::case_when(std::move(null_fill_test), make_null(), std::move(result));
  return negative_test ? functions::case_when(std::move(negative_test), make_null(), std::move(result)) : result;
}

bool pad_for_sqlite(ExprPtr& node, const NormalizationContext& context) {
  const bool left = node->kind() == Kind::Lpad;
  auto& pad = node->as<PadFunc>();
  if (!pad.this_ || !pad.length) return false;
  if (!pads_repeatably(*pad.this_, *pad.length)) {
    dialects::note_unsupported(left ? "LPAD" : "RPAD");
    return false;
  }
  node = padded_for_sqlite(left, std::move(pad.this_), std::move(pad.length), std::move(pad.fill), context.source);
  return true;
}

namespace {

// What separates words for a source's INITCAP, and what makes them, as classes of characters:
// Spark's a blank, Hive's white space, Snowflake's and BigQuery's white space and their
// punctuation, the others' any character but a letter or a digit.
struct WordCharacters {
  DialectSet sources;
  std::string_view delimiter;
  std::string_view word;
};
constexpr WordCharacters kWordCharacters[] = {
    {{DialectType::Spark, DialectType::Databricks}, "[ ]", "[^ ]"},
    {{DialectType::Hive}, "\\s", "\\S"},
    {{DialectType::Snowflake}, R"([\s!?@"^#$&~_,.:;+\-*%/|\\\[\](){}<>])", R"([^\s!?@"^#$&~_,.:;+\-*%/|\\\[\](){}<>])"},
    {{DialectType::BigQuery}, R"([\s\[\](){}/|\\<>!?@"^#$&~_,.:;*%+\-])", R"([^\s\[\](){}/|\\<>!?@"^#$&~_,.:;*%+\-])"},
};
constexpr WordCharacters kLettersAndDigits{{}, "[^\\pL\\pN]", "[\\p{L}\\p{N}]"};

const WordCharacters& word_characters(DialectType source) {
  for (const WordCharacters& row : kWordCharacters)
    if (row.sources.contains(source)) return row;
  return kLettersAndDigits;
}
std::string_view word_delimiters(DialectType source) { return word_characters(source).delimiter; }

ExprPtr cased(Kind kind, ExprPtr x) {
  UnaryFunc f;
  f.this_ = std::move(x);
  return make_node(kind, std::move(f));
}
ExprPtr character_at(const Expression& text, ExprPtr at) { return fn("SUBSTRING", copy_node(text), std::move(at), num(1)); }

}  // namespace

namespace {

// Each character of the text upper where a word of the source starts, lower elsewhere, read at
// each position by a lambda.
ExprPtr initcap_by_characters(const Expression& text, DialectType source) {
  auto at = [] { return make_column("__i"); };
  ExprPtr after_delimiter =
      fn("REGEXP_MATCHES", character_at(text, bin(Kind::Sub, at(), num(1))), str(std::string(word_delimiters(source))));
  ExprPtr starts_word = bin(Kind::Or, bin(Kind::Eq, at(), num(1)), std::move(after_delimiter));
  ExprPtr each_character = functions::case_when(std::move(starts_word), cased(Kind::Upper, character_at(text, at())),
                                                cased(Kind::Lower, character_at(text, at())));
  LambdaExpr each;
  each.parameters.push_back(make_identifier("__i"));
  each.body = std::move(each_character);
  ExprPtr positions = fn("RANGE", num(1), bin(Kind::Add, fn("LENGTH", copy_node(text)), num(1)));
  ExprPtr characters = fn("LIST_TRANSFORM", std::move(positions), make_node(Kind::Lambda, std::move(each)));
  return fn("ARRAY_TO_STRING", std::move(characters), str(""));
}

}  // namespace

bool initcap_for_duckdb(ExprPtr& node, const NormalizationContext& context) {
  auto& initcap = node->as<UnaryFunc>();
  if (!initcap.this_) return false;
  if (dialects::copies_affordably(*initcap.this_) &&
      !traversal::tree_may_hold(*initcap.this_, traversal::kQueryKinds)) {
    node = initcap_by_characters(*initcap.this_, context.source);
    return true;
  }
  // DuckDB binds no subquery inside a lambda, and a text that may draw another value is drawn
  // once: such a text is the one element of a list, whose lambda's parameter the form reads.
  const ExprPtr text = make_column("__t");
  LambdaExpr each;
  each.parameters.push_back(make_identifier("__t"));
  each.body = initcap_by_characters(*text, context.source);
  std::vector<ExprPtr> element;
  element.push_back(std::move(initcap.this_));
  ExprPtr walked = fn("LIST_TRANSFORM", functions::array_of(std::move(element)), make_node(Kind::Lambda, std::move(each)));
  node = fn("LIST_EXTRACT", std::move(walked), num(1));
  return true;
}

// The Trino family has no INITCAP: each run of the source's word characters is replaced by its
// first character upper-cased and the rest lower-cased.
bool initcap_for_trino(ExprPtr& node, const NormalizationContext& context) {
  auto& initcap = node->as<UnaryFunc>();
  if (!initcap.this_) return false;
  const std::string word(word_characters(context.source).word);
  auto part = [](Kind kind, std::int64_t group) {
    ExprPtr x = make_node(Kind::Identifier, make_identifier("x"));
    return cased(kind, make_node(Kind::Subscript, Subscript{std::move(x), num(group)}));
  };
  LambdaExpr each;
  each.parameters.push_back(make_identifier("x"));
  each.body = bin(Kind::Concat, part(Kind::Upper, 1), part(Kind::Lower, 2));
  ExprPtr runs = str("(" + word + ")(" + word + "*)");
  node = fn("REGEXP_REPLACE", std::move(initcap.this_), std::move(runs), make_node(Kind::Lambda, std::move(each)));
  return true;
}

// PostgreSQL's INITCAP starts a word after any character but a letter or digit: another
// source's reading is spelt out there over the characters, which an empty or NULL text keeps.
// Targets with an INITCAP of other delimiters are noted.
bool initcap_by_source_delimiters(ExprPtr& node, const NormalizationContext& context) {
  const std::string_view delimiters = word_delimiters(context.source);
  if (delimiters == word_delimiters(context.target) || function_lacked_by(*node, context.source, context.target)) return false;
  auto& initcap = node->as<UnaryFunc>();
  if (!initcap.this_) return false;
  if (context.target != DialectType::PostgreSQL || !dialects::copies_affordably(*initcap.this_)) {
    dialects::note_unsupported("INITCAP by another dialect's word delimiters");
    return false;
  }
  static const duckdb::SqlTemplate kInitcap(
      "SELECT COALESCE(STRING_AGG(CASE WHEN __i = 1 OR \"{1}\" "
      "THEN UPPER(SUBSTRING(\"{0}\", __i, 1)) ELSE LOWER(SUBSTRING(\"{0}\", __i, 1)) END, '' ORDER BY __i), \"{0}\") "
      "FROM GENERATE_SERIES(1, LENGTH(\"{0}\")) AS __g(__i)");
  RegexpFunc after_delimiter;
  after_delimiter.this_ = character_at(*initcap.this_, bin(Kind::Sub, make_column("__i"), num(1)));
  after_delimiter.pattern = str(std::string(delimiters));
  std::vector<ExprPtr> slots;
  slots.push_back(std::move(initcap.this_));
  slots.push_back(make_node(Kind::RegexpLike, std::move(after_delimiter)));
  auto filled = kInitcap.fill(slots);
  if (!filled) {
    initcap.this_ = std::move(slots[0]);
    return false;
  }
  node = std::move(*filled);
  return true;
}

namespace {

// How a dialect's UPPER and LOWER change letters past ASCII, as its engine does: SQLite's
// change none, MySQL's follow older case tables (Ƀ and ƀ stay as they are, and some seven
// hundred more), DuckDB's upper-cases ß to ẞ where PostgreSQL's keeps it; both lower alike.
enum class LetterCases : std::uint8_t { Unknown, AsciiOnly, MySql, DuckDb, Postgres };

LetterCases letter_cases(DialectType dialect) {
  switch (dialect) {
    case DialectType::SQLite: return LetterCases::AsciiOnly;
    case DialectType::MySQL: return LetterCases::MySql;
    case DialectType::DuckDB: return LetterCases::DuckDb;
    case DialectType::PostgreSQL: return LetterCases::Postgres;
    default: return LetterCases::Unknown;
  }
}

// Whether the two dialects' calls of this kind may give another text for letters past ASCII;
// every dialect but SQLite changes some of them.
bool cases_differ(Kind kind, DialectType source, DialectType target) {
  const LetterCases from = letter_cases(source);
  const LetterCases to = letter_cases(target);
  if (from == to || source == DialectType::Generic || target == DialectType::Generic) return false;
  if (from == LetterCases::AsciiOnly || to == LetterCases::AsciiOnly) return true;
  if (from == LetterCases::Unknown || to == LetterCases::Unknown) return false;
  const bool duckdb_and_postgres = (from == LetterCases::DuckDb && to == LetterCases::Postgres) ||
                                   (from == LetterCases::Postgres && to == LetterCases::DuckDb);
  return !(duckdb_and_postgres && kind == Kind::Lower);
}

// A dialect's UPPER or LOWER of a text of Latin-1, whose letters every dialect but SQLite cases
// alike (µ and ÿ have their capitals past Latin-1), but for the capital of ß: DuckDB's is ẞ,
// PostgreSQL's and MySQL's keep ß. None where the text holds another character past Latin-1,
// or a ß of a dialect whose capital of it is not known.
std::optional<std::string> latin1_cased(std::string_view text, bool upper, DialectType dialect) {
  std::string out;
  std::string_view rest = text;
  while (const auto next = take_first_char(rest)) {
    char32_t point = *next;
    if (point > 0xFF) return std::nullopt;
    const bool small = (point >= 'a' && point <= 'z') || (point >= 0xE0 && point <= 0xFE && point != 0xF7);
    const bool capital = (point >= 'A' && point <= 'Z') || (point >= 0xC0 && point <= 0xDE && point != 0xD7);
    if (upper && point == 0xDF) {
      if (dialect == DialectType::DuckDB) point = 0x1E9E;
      else if (dialect != DialectType::PostgreSQL && dialect != DialectType::MySQL) return std::nullopt;
    } else if (upper && point == 0xFF) {
      point = 0x178;
    } else if (upper && point == 0xB5) {
      point = 0x39C;
    } else if (upper && small) {
      point -= 0x20;
    } else if (!upper && capital) {
      point += 0x20;
    }
    tokens::append_utf8(out, point);
  }
  return out;
}

// PostgreSQL's UPPER on DuckDB: each part between two ß upper-cased, the ß kept.
ExprPtr upper_keeping_sharp_s(ExprPtr text) {
  LambdaExpr each;
  each.parameters.push_back(make_identifier("__p"));
  each.body = cased(Kind::Upper, make_column("__p"));
  ExprPtr parts = fn("STRING_SPLIT", std::move(text), str("ß"));
  return fn("ARRAY_TO_STRING", fn("LIST_TRANSFORM", std::move(parts), make_node(Kind::Lambda, std::move(each))), str("ß"));
}

}  // namespace

bool ilike_letters_as_source(ExprPtr& node, const NormalizationContext& context) {
  // SQLite and MySQL have no ILIKE: both sides are lowered there, by their own case tables.
  if (context.target != DialectType::SQLite && context.target != DialectType::MySQL) return false;
  if (!cases_differ(Kind::Lower, context.source, context.target)) return false;
  const auto& like = node->as<LikeOp>();
  const auto pattern = like.right ? plain_string_text(like.right.get()) : std::nullopt;
  if (!like.right || (pattern && tokens::is_ascii(*pattern))) return false;
  dialects::note_unsupported("ILIKE of a pattern that may hold letters past ASCII, which the dialects case otherwise");
  return false;
}

bool letter_case_as_source(ExprPtr& node, const NormalizationContext& context) {
  const Kind kind = node->kind();
  auto& call = node->as<UnaryFunc>();
  if (!call.this_ || call.this_->kind() == Kind::Null || !cases_differ(kind, context.source, context.target)) return false;
  const auto literal = plain_string_text(call.this_.get());
  if (literal && tokens::is_ascii(*literal)) return false;
  const LetterCases from = letter_cases(context.source);
  const LetterCases to = letter_cases(context.target);
  if (literal && from == LetterCases::AsciiOnly) {
    node = str(kind == Kind::Upper ? ascii_uppercase(*literal) : ascii_lowercase(*literal));
    return true;
  }
  // A literal of Latin-1 is written as the source's value where the target would case it otherwise.
  if (const auto cased = literal ? latin1_cased(*literal, kind == Kind::Upper, context.source) : std::nullopt) {
    if (to != LetterCases::AsciiOnly && latin1_cased(*literal, kind == Kind::Upper, context.target) == cased) return false;
    node = str(*cased);
    return true;
  }
  if (from == LetterCases::DuckDb && to == LetterCases::Postgres) {
    node = fn("REPLACE", std::move(node), str("ß"), str("ẞ"));
  } else if (from == LetterCases::Postgres && to == LetterCases::DuckDb) {
    node = upper_keeping_sharp_s(std::move(call.this_));
  }
  if (node->kind() == Kind::Function) {
    // Still a text, as the call was.
    set_inferred_type(*node, DataType{DataType::Text{}});
    return true;
  }
  const std::string name = kind == Kind::Upper ? "UPPER" : "LOWER";
  dialects::note_unsupported(from == LetterCases::AsciiOnly
                                 ? "SQLite's " + name + ", which changes ASCII letters only, of a text that may hold others"
                                 : name + " of a text that may hold letters past ASCII, which the dialects case otherwise");
  return false;
}

namespace {

// MySQL's CHAR writes each code as its bytes, most significant first (256 is 01 00, -1 four FF
// bytes), skipping NULL: a binary string, or a text of the character set named by USING. None
// where a code is no integer literal.
std::optional<std::string> mysql_char_bytes(const std::vector<ExprPtr>& codes) {
  std::string bytes;
  for (const ExprPtr& code : codes) {
    if (code->kind() == Kind::Null) continue;
    const auto n = functions::integer_value(code.get());
    if (!n || *n < INT32_MIN || *n > UINT32_MAX) return std::nullopt;
    auto value = static_cast<std::uint32_t>(*n);
    std::string own;
    do {
      own.insert(own.begin(), static_cast<char>(value & 0xFF));
      value >>= 8;
    } while (value != 0);
    bytes += own;
  }
  return bytes;
}

// Whether the bytes are a text of well-formed UTF-8 of at most `widest` bytes a character.
bool is_utf8(std::string_view bytes, std::size_t widest) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const std::size_t width = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                              : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
    if (width == 0 || width > widest || i + width > bytes.size()) return false;
    std::uint32_t point = width == 1 ? lead : lead & (0xFF >> (width + 1));
    for (std::size_t k = 1; k < width; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3F);
    }
    constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < kLeast[width] || point > 0x10FFFF || (point >= 0xD800 && point < 0xE000)) return false;
    i += width;
  }
  return true;
}

bool plain_ascii(std::string_view bytes) {
  return std::ranges::all_of(bytes, [](char b) { return b > 0 && static_cast<unsigned char>(b) < 0x80; });
}

// The text MySQL's CHAR gives, as a literal; NULL where the bytes are no text of the character
// set; none, with the feature to note, where the targets' texts cannot hold it.
struct CharText {
  ExprPtr value;
  std::string_view refused;
};
CharText mysql_char_text(const std::vector<ExprPtr>& codes, const std::optional<std::string>& charset) {
  const auto bytes = mysql_char_bytes(codes);
  if (!bytes) return {nullptr, "MySQL's CHAR of a code that is no integer literal, a string of its bytes,"};
  const bool binary = !charset || ascii_iequals(*charset, "binary");
  if (plain_ascii(*bytes) && (binary || name_in(*charset, {"utf8mb4", "utf8", "utf8mb3", "latin1", "ascii"})))
    return {str(*bytes), {}};
  if (binary) return {nullptr, "MySQL's CHAR of a code past ASCII, a byte of a binary string,"};
  if (name_in(*charset, {"utf8mb4", "utf8", "utf8mb3"}) && bytes->find('\0') == std::string::npos) {
    const std::size_t widest = ascii_iequals(*charset, "utf8mb4") ? 4 : 3;
    return {is_utf8(*bytes, widest) ? str(*bytes) : make_null(), {}};
  }
  // MySQL's latin1 is Windows' 1252: past 0x9F each byte is the code point it holds.
  if (ascii_iequals(*charset, "latin1") &&
      std::ranges::none_of(*bytes, [](char b) { return b == 0 || (static_cast<unsigned char>(b) >= 0x80 && static_cast<unsigned char>(b) < 0xA0); })) {
    std::string text;
    for (const char b : *bytes) tokens::append_utf8(text, static_cast<unsigned char>(b));
    return {str(text), {}};
  }
  return {nullptr, "MySQL's CHAR USING a character set, of a code past ASCII that is neither UTF-8 nor a latin1 letter"};
}

}  // namespace

bool mysql_char_as_text(ExprPtr& node, const NormalizationContext&) {
  const bool using_charset = node->kind() == Kind::CharFunc;
  if (!using_charset && !is_function_named(*node, "CHAR")) return false;
  const auto& codes = using_charset ? node->as<CharFunc>().args : node->as<Function>().args;
  if (codes.empty()) return false;
  CharText text = mysql_char_text(codes, using_charset ? node->as<CharFunc>().charset : std::nullopt);
  if (!text.value) {
    dialects::note_unsupported(text.refused);
    return false;
  }
  node = std::move(text.value);
  return true;
}

std::string regexp_literal(std::string_view text) {
  std::string out;
  for (char c : text) put_regexp_literal(out, c);
  return out;
}

}  // namespace trelvane::normalization
