/*
 * Rewrites the replacement text of a REGEXP_REPLACE from one dialect's reference notation to
 * another's by way of a neutral list of pieces. A table gives each dialect it knows a reference
 * mark and a text for the whole match; read_replacement turns the source text into literals and
 * group numbers under the source's row, and write_replacement spells them under the target's. The
 * first thing that either step cannot carry over ends the conversion with the name of a feature in
 * place of a text. A dialect without a row leaves the text as it was.
 */
#include "normalization/functions/regexp_references.h"

#include <optional>
#include <vector>

#include "core/dialect_families.h"

namespace trelvane::normalization::functions {
namespace {

using D = DialectType;

// How a dialect writes references: Java's, Trino's and MySQL 8's (ICU's) $n, the others' \n;
// its word for the whole match, none where it has none. (MariaDB, read as MySQL, writes \n.)
struct ReferenceWords {
  DialectSet dialects;
  char mark;
  std::string_view whole;
};
constexpr ReferenceWords kReferenceWords[] = {
    {kHiveFamily | kTrinoFamily | DialectSet{D::MySQL}, '$', "$0"},
    {{D::PostgreSQL}, '\\', "\\&"},
    {{D::DuckDB, D::BigQuery, D::ClickHouse}, '\\', "\\0"},
    {{D::Snowflake, D::Oracle}, '\\', ""},
};

// Null for a dialect without a row; callers must test for it before reading a mark.
const ReferenceWords* words_of(D dialect) {
  for (const ReferenceWords& row : kReferenceWords)
    if (row.dialects.contains(dialect)) return &row;
  return nullptr;
}

// A piece of a replacement: a literal character, a group (1 to 9), or the whole match (0).
struct Piece {
  // Counts only while group is -1. A group piece keeps 0 here, which is not a digit, so
  // write_replacement can test the next piece's literal without asking whether it is a group.
  char literal = 0;
  int group = -1;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

using Refused = std::string_view;  // the feature to note

// The features a $ reference the target cannot read is refused with.
struct DollarRefusals {
  std::string_view named_or_lone;
  std::string_view two_digits;
};
constexpr DollarRefusals kNotedRefusals{"REGEXP_REPLACE replacement of a named reference or a lone $",
                                        "REGEXP_REPLACE replacement of a reference of two digits"};
constexpr DollarRefusals kDuckDbRefusals{"DuckDB REGEXP_REPLACE requires numbered capture references",
                                         "DuckDB REGEXP_REPLACE does not support multi-digit capture references"};

std::expected<std::vector<Piece>, Refused> read_replacement(std::string_view text, const ReferenceWords& words,
                                                            const DollarRefusals& refusals) {
  auto refuse = [](std::string_view feature) { return std::unexpected(feature); };
  std::vector<Piece> pieces;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Past the end this is the null character, which is no digit, so a $ that ends the text is
    // refused as a lone one.
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (c == '\\' && i + 1 >= text.size()) return refuse("REGEXP_REPLACE replacement ends in an escape");
    if (words.mark == '$' && c == '$') {
      if (!is_digit(next)) return refuse(refusals.named_or_lone);
      // $12 is refused whole. The backslash notation below reads one digit only, so there \12 is
      // group 1 and then a literal 2.
      if (i + 2 < text.size() && is_digit(text[i + 2])) return refuse(refusals.two_digits);
      // $0 gives group 0, the whole match, with no test of its own.
      pieces.push_back({0, next - '0'});
      ++i;
    } else if (words.mark == '$' && c == '\\') {
      // In the $ notation a backslash makes the next character literal: \$ is a plain $ and \1 a
      // plain 1.
      pieces.push_back({next});
      ++i;
    } else if (c == '\\') {
      // \0 is held back from the groups because it means the whole match only where the row's word
      // says so; under a row with another word, or none, it is refused.
      if (is_digit(next) && next != '0') pieces.push_back({0, next - '0'});
      else if (next == '\\') pieces.push_back({'\\'});
      else if (words.whole.size() == 2 && words.whole[0] == '\\' && words.whole[1] == next) pieces.push_back({0, 0});
      else return refuse("REGEXP_REPLACE replacement of an escape other than a reference");
      ++i;
    } else {
      pieces.push_back({c});
    }
  }
  return pieces;
}

std::expected<std::string, Refused> write_replacement(const std::vector<Piece>& pieces, const ReferenceWords& words) {
  auto refuse = [](std::string_view feature) { return std::unexpected(feature); };
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& piece = pieces[i];
    if (piece.group == 0) {
      if (words.whole.empty()) return refuse("REGEXP_REPLACE replacement of the whole match");
      out += words.whole;
    } else if (piece.group > 0) {
      // $1 before a digit would be read as a reference of two digits.
      if (words.mark == '$' && i + 1 < pieces.size() && is_digit(pieces[i + 1].literal))
        return refuse("REGEXP_REPLACE replacement of a reference before a digit");
      out += words.mark;
      // One digit is enough, since the reader produces no group above 9.
      out += static_cast<char>('0' + piece.group);
    } else if (piece.literal == '\\' || (words.mark == '$' && piece.literal == '$')) {
      // A backslash is escaped in both notations, a $ only where it is the mark, so that the
      // target does not read a literal as the start of a reference.
      out += '\\';
      out += piece.literal;
    } else {
      out += piece.literal;
    }
  }
  return out;
}

}  // namespace

bool replacement_references_differ(DialectType source, DialectType target) {
  const ReferenceWords* from = words_of(source);
  const ReferenceWords* to = words_of(target);
  // The whole-match word matters only if the source has one. PostgreSQL to DuckDB differs (\&
  // against \0) though both use the backslash; Snowflake to DuckDB does not, as Snowflake's row
  // has no word that could need changing.
  return from && to && (from->mark != to->mark || (!from->whole.empty() && from->whole != to->whole));
}

namespace {

std::expected<std::string, std::string_view> converted(std::string_view text, DialectType source, DialectType target,
                                                       const DollarRefusals& refusals) {
  const ReferenceWords* from = words_of(source);
  const ReferenceWords* to = words_of(target);
  if (!from || !to) return std::string(text);
  auto pieces = read_replacement(text, *from, refusals);
  if (!pieces) return std::unexpected(pieces.error());
  return write_replacement(*pieces, *to);
}

}  // namespace

std::expected<std::string, std::string_view> replacement_for_target(std::string_view text, DialectType source,
                                                                    DialectType target) {
  return converted(text, source, target, kNotedRefusals);
}

std::expected<std::string, std::string_view> replacement_for_duckdb(std::string_view text, DialectType source) {
  return converted(text, source, DialectType::DuckDB, kDuckDbRefusals);
}

}  // namespace trelvane::normalization::functions
