// Literals, booleans, parameters and intervals in the target's spelling.
#include <algorithm>
#include <array>

#include "core/dialect_families.h"
#include "core/prefixed_integers.h"
#include "generator/core/call_writer.h"
#include "generator/core/reserved_words.h"
#include "generator/core/stored_text.h"
#include "generator/core/text_util.h"
#include "generator/core/writers.h"
#include "parser/expressions/interval.h"
#include "tokens/unicode_classes.h"
#include "tokens/token_text.h"
#include "tokens/tokenizer.h"

namespace trelvane::gen {

using D = DialectType;

namespace {

// The stored text as a string literal of the target between a head ending in a quote and a
// tail starting with one: under backslash escapes a doubled quote alone would not keep the
// literal closed.
void write_quoted_verbatim(Generator& g, std::string_view prefix, std::string_view text, std::string_view suffix) {
  g.write(prefix.substr(0, prefix.size() - 1));
  write_string_literal(g, text);
  g.write(suffix.substr(1));
}

// A date as the call that makes it (Oracle's TO_DATE('d', 'YYYY-MM-DD'), SQLite's DATE('d')),
// laid out in pretty text as that call, which it reads back as.
Status write_date_call(Generator& g, std::string_view name, std::string_view date, std::string_view format) {
  auto text = [](std::string_view value) {
    return [value](Generator& w) {
      write_string_literal(w, value);
      return Status{};
    };
  };
  CallWriter call = CallWriter::plain_call(g, name);
  call.written_by(text(date));
  if (!format.empty()) call.written_by(text(format));
  return call.close();
}

// Digits of a hex or bit string: anything else would be pasted into the statement.
bool digits_only(std::string_view text, bool hex) {
  for (char c : text)
    if (hex ? !ascii_hex_digit(c) : (c != '0' && c != '1')) return false;
  return true;
}

// The length of the run of digits (hex digits when `hex`) and separators at the start of
// `text`; a separator counts only before a digit (the readers end a number at any other).
std::size_t digit_run(std::string_view text, bool hex) {
  const auto digit = [hex](char c) { return hex ? ascii_hex_digit(c) : ascii_digit(c); };
  std::size_t n = 0;
  while (n < text.size() && (digit(text[n]) || (text[n] == '_' && n + 1 < text.size() && digit(text[n + 1])))) ++n;
  return n;
}

// A number as the readers keep one: an optional sign; decimal digits with an optional point
// and fraction and an optional exponent (e, an optional sign, digits), 0x and hex digits with
// an optional fraction and p exponent, or 0o or 0b and their digits; `_` may separate digits.
// A type suffix is read as a cast, never kept in the text. Any other text would not read back
// as one number (10ORDER, 1l9) and is refused.
bool is_number_text(std::string_view text) {
  if (text.starts_with('-') || text.starts_with('+')) text.remove_prefix(1);
  if (is_octal_or_binary_text(text)) return true;
  const bool hex = text.size() > 2 && text[0] == '0' && ascii_lower(text[1]) == 'x';
  if (hex) text.remove_prefix(2);
  // A decimal number opening with a separator reads as a name (_1).
  if (!hex && text.starts_with('_')) return false;
  std::size_t digits = digit_run(text, hex);
  bool any_digit = digits > 0;
  text.remove_prefix(digits);
  if (text.starts_with('.')) {
    text.remove_prefix(1);
    digits = digit_run(text, hex);
    any_digit = any_digit || digits > 0;
    text.remove_prefix(digits);
  }
  if (!any_digit) return false;
  if (!text.empty() && ascii_lower(text[0]) == (hex ? 'p' : 'e')) {
    text.remove_prefix(1);
    if (text.starts_with('-') || text.starts_with('+')) text.remove_prefix(1);
    digits = digit_run(text, false);
    if (digits == 0) return false;
    text.remove_prefix(digits);
  }
  return text.empty();
}

// Typed literal: KEYWORD 'text'.
void write_typed_literal(Generator& g, std::string_view keyword, std::string_view text) {
  g.write_keyword(keyword);
  write_quoted_verbatim(g, " '", text, "'");
}

Status write_number_literal(Generator& g, std::string_view text) {
  // PostgreSQL reads 0x42F, 0o273 and 0b101 as integers, CockroachDB 0x1F; the other targets
  // read the value.
  std::string decimal;
  const bool hex = text.size() > 2 && text[0] == '0' && ascii_lower(text[1]) == 'x';
  if (!g.target_is(D::PostgreSQL) && !(g.target_is(D::CockroachDB) && hex))
    if (auto value = prefixed_integer_in_decimal(text)) {
      decimal = std::move(*value);
      text = decimal;
    }
  if (g.target_is(D::MySQL) && text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    for (char c : text.substr(2)) {
      if (!ascii_hex_digit(c)) return generate_identifier(g, ast::Identifier{std::string(text), true, {}, {}});
    }
  }
  if (!is_number_text(text)) return std::unexpected(unsafe_text_error("number literal", text));
  std::string cleaned;
  // DuckDB and ClickHouse read the separators but drop them, so they are written without.
  constexpr DialectSet kKeepsSeparators = dialects({D::PostgreSQL, D::Hive, D::Spark, D::Databricks});
  if (text.find('_') != std::string_view::npos && !g.target_in(kKeepsSeparators)) {
    for (char c : text)
      if (c != '_') cleaned.push_back(c);
    text = cleaned;
  }
  // The readers take a plus sign before a number as no sign at all: written, it would read back
  // as the number without it.
  if (text.starts_with('+')) text.remove_prefix(1);
  // DuckDB types .34 as DECIMAL(2,2) and 0.34 as DECIMAL(3,2): there it keeps its text.
  if (g.target_is(D::DuckDB)) {
    g.write(text);
    return {};
  }
  if (text.starts_with('.')) g.write('0');
  if (text.starts_with("-.")) {
    g.write("-0");
    text.remove_prefix(1);
  }
  g.write(text);
  return {};
}

Status write_hex_number(Generator& g, std::string_view text) {
  if (!digits_only(text.starts_with('+') ? text.substr(1) : text, true) || text.empty() || text == "+")
    return std::unexpected(unsafe_text_error("hex number", text));
  if (g.target_in(dialects({D::BigQuery, D::TSQL, D::ClickHouse, D::Fabric}))) {
    g.write("0x");
    g.write(text);
    return {};
  }
  std::string_view digits = text.starts_with('+') ? text.substr(1) : text;
  std::uint64_t value = 0;
  bool ok = !digits.empty() && digits.size() <= 16;
  for (char c : digits) {
    if (!ok || !ascii_hex_digit(c)) {
      ok = false;
      break;
    }
    const int v = ascii_digit(c) ? c - '0' : ascii_lower(c) - 'a' + 10;
    value = value * 16 + static_cast<std::uint64_t>(v);
  }
  if (ok) {
    g.write_number(value);
  } else {
    g.write("0x");
    g.write(text);
  }
  return {};
}

constexpr char kHexDigits[] = "0123456789abcdef";

std::string_view hex_string_opening(const Generator& g) {
  return g.target_in(dialects({D::Spark, D::Databricks, D::Teradata})) ? "X'" : "x'";
}

void write_hex_bytes(Generator& g, std::string_view text) {
  g.write(hex_string_opening(g));
  g.write(tokens::bytes_to_hex(text));
  g.write('\'');
}

// BigQuery's own b'...', which only BigQuery reads as bytes.
void write_escaped_byte_string(Generator& g, std::string_view text) {
  g.write("b'");
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t c = next_code_point(text, i);
    if (c == '\'') {
      g.write("\\'");
    } else if (c == '\\') {
      g.write("\\\\");
    } else if (c < 0x20 || c == 0x7F) {
      // \xNN is one byte: a character past ASCII (U+0080 is two) is written as its own bytes.
      g.write("\\x");
      g.write(kHexDigits[(c >> 4) & 0xF]);
      g.write(kHexDigits[c & 0xF]);
    } else {
      g.write(text.substr(start, i - start));
    }
  }
  g.write('\'');
}

// The hex digits of the bytes passed to the call that makes them bytes: NAME('digits'suffix).
void write_hex_call(Generator& g, std::string_view name, std::string_view text, std::string_view suffix = {}) {
  g.write_function_name(name);
  write_quoted_verbatim(g, "('", tokens::bytes_to_hex(text), "'");
  g.write(suffix);
  g.write(')');
}

// Elsewhere b'...' is read as bits: each target gets the form it reads as the same bytes, its
// hex string where that holds bytes (x'...', T-SQL's 0x...), and the refusal where it has no
// form for bytes.
Status write_byte_string(Generator& g, std::string_view text) {
  constexpr DialectSet kByteaCast = dialects({D::PostgreSQL, D::Materialize, D::RisingWave, D::CockroachDB});
  constexpr DialectSet kNoBytes = dialects({D::Exasol, D::Druid, D::Solr, D::Tableau, D::Drill, D::Dremio});
  if (g.target_is(D::BigQuery)) {
    // b'...' holds characters and escapes of ASCII bytes: other bytes are given in hex.
    if (tokens::decode_utf8(text)) write_escaped_byte_string(g, text);
    else write_hex_call(g, "FROM_HEX", text);
  } else if (g.target_in(kNoBytes)) {
    return std::unexpected(unsupported_in_target(g, "A byte string"));
  } else if (g.target_in(dialects({D::TSQL, D::Fabric}))) {
    g.write("0x");
    g.write(tokens::bytes_to_hex(text));
  } else if (g.target_in(kByteaCast)) {
    // BYTEA's hex input form; x'...' is a bit string there.
    write_quoted_verbatim(g, "CAST('", "\\x" + tokens::bytes_to_hex(text), "' AS BYTEA)");
  } else if (g.target_is(D::DuckDB)) {
    write_hex_call(g, "UNHEX", text);
  } else if (g.target_is(D::Oracle)) {
    write_hex_call(g, "HEXTORAW", text);
  } else if (g.target_is(D::Redshift)) {
    write_hex_call(g, "FROM_HEX", text);
  } else if (g.target_is(D::Snowflake)) {
    write_hex_call(g, "TO_BINARY", text, ", 'HEX'");
  } else {
    write_hex_bytes(g, text);
  }
  return {};
}

constexpr std::string_view kTimeZoneRegions[] = {"africa/", "america/", "antarctica/", "arctic/", "asia/",
                                                 "atlantic/", "australia/", "europe/", "indian/", "pacific/",
                                                 "etc/", "brazil/", "canada/", "chile/", "mexico/", "us/"};
constexpr std::string_view kTimeZoneSuffixes[] = {
    " utc", " gmt", " cet", " cest", " eet", " eest", " wet", " west", " est", " edt", " cst", " cdt", " mst", " mdt",
    " pst", " pdt", " ist", " bst", " jst", " kst", " hkt", " sgt", " aest", " aedt", " acst", " acdt", " awst"};

bool names_time_zone(std::string_view text) {
  const std::string lower = ascii_lowered(text);
  for (std::string_view region : kTimeZoneRegions)
    if (lower.find(region) != std::string::npos) return true;
  for (std::string_view suffix : kTimeZoneSuffixes)
    if (std::string_view(lower).ends_with(suffix)) return true;
  std::string_view trimmed = text;
  while (!trimmed.empty() && is_unicode_space(static_cast<unsigned char>(trimmed.front()))) trimmed.remove_prefix(1);
  while (!trimmed.empty() && is_unicode_space(static_cast<unsigned char>(trimmed.back()))) trimmed.remove_suffix(1);
  const auto blank = trimmed.rfind(' ');
  if (blank == std::string_view::npos) return false;
  const std::string_view offset = trimmed.substr(blank + 1);
  if (offset.size() < 2 || (offset[0] != '+' && offset[0] != '-')) return false;
  for (char c : offset.substr(1))
    if (!ascii_digit(c) && c != ':') return false;
  return true;
}

void write_cast_form(Generator& g, std::string_view text, std::string_view type) {
  // SingleStore writes every cast with its :> operator, and so reads one back.
  if (g.target_is(D::SingleStore)) {
    write_quoted_verbatim(g, "'", text, "' :> ");
    g.write(type);
    return;
  }
  write_quoted_verbatim(g, "CAST('", text, "' AS ");
  g.write(type);
  g.write(')');
}

// MySQL's own timestamp literal is a DATETIME of the places written, up to six; a bare DATETIME
// would drop them.
std::string mysql_datetime_of_places_written(std::string_view text) {
  const std::size_t colon = text.find(':');
  const std::size_t dot = colon == std::string_view::npos ? std::string_view::npos : text.find('.', colon);
  if (dot == std::string_view::npos) return "DATETIME";
  std::size_t end = dot + 1;
  while (end < text.size() && ascii_digit(text[end])) ++end;
  const std::size_t places = std::min<std::size_t>(end - dot - 1, 6);
  return places == 0 ? "DATETIME" : "DATETIME(" + std::to_string(places) + ")";
}

// The Trino family's TIME '10:00:00+02:00' is a TIME WITH TIME ZONE, which PostgreSQL's and
// DuckDB's TIME would read without its offset.
bool zoned_time_literal(const Generator& g, std::string_view text) {
  constexpr DialectSet kZonedTimeSources = dialects({D::Trino, D::Presto, D::Athena});
  const auto source = g.cfg().source_dialect;
  if (!source || !(kZonedTimeSources & dialects({*source})) || !g.target_in(dialects({D::PostgreSQL, D::DuckDB})))
    return false;
  const std::size_t sign = text.find_last_of("+-");
  return sign != std::string_view::npos && sign > 0 && text.find(':') < sign;
}

void write_timestamp_literal(Generator& g, std::string_view text) {
  constexpr DialectSet kCastToTimestamp =
      dialects({D::PostgreSQL, D::BigQuery, D::Snowflake, D::DuckDB, D::Hive, D::Spark, D::Athena,
                D::Teradata, D::Drill, D::Dremio, D::Exasol});
  // SQLite has no typed literals: its timestamps are ISO texts, which a cast would read as a number.
  if (g.target_is(D::SQLite)) {
    write_string_literal(g, text);
  } else if (g.target_in(kCastToTimestamp) || (g.target_is(D::Redshift) && text != "epoch")) {
    write_cast_form(g, text, "TIMESTAMP");
  } else if (g.target_is(D::MySQL)) {
    write_cast_form(g, text, mysql_datetime_of_places_written(text));
  } else if (g.target_in(dialects({D::Doris, D::StarRocks}))) {
    write_cast_form(g, text, "DATETIME");
  } else if (g.target_is(D::TSQL)) {
    write_cast_form(g, text, "DATETIME2");
  } else if (g.target_is(D::Oracle)) {
    write_quoted_verbatim(g, "TO_TIMESTAMP('", text, "', 'YYYY-MM-DD HH24:MI:SS.FF6')");
  } else if (g.target_is(D::ClickHouse)) {
    write_cast_form(g, text, "Nullable(DateTime)");
  } else if (g.target_is(D::Databricks)) {
    write_cast_form(g, text, "TIMESTAMP_NTZ");
  } else if (g.target_in(dialects({D::Trino, D::Presto}))) {
    write_cast_form(g, text, names_time_zone(text) ? "TIMESTAMP WITH TIME ZONE" : "TIMESTAMP");
  } else {
    write_typed_literal(g, "TIMESTAMP", text);
  }
}

// The body keeps its backslash sequences; each backslash takes exactly the character after it,
// so a lone quote is doubled and a trailing backslash doubled, and the literal stays closed.
void write_escaped_body(Generator& g, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      if (i + 1 == text.size()) {
        g.write("\\\\");
      } else if (text[i + 1] == '\'') {
        g.write("''");
        ++i;
      } else {
        g.write(text.substr(i, 2));
        ++i;
      }
    } else if (text[i] == '\'') {
      g.write("''");
    } else {
      g.write(text[i]);
    }
  }
}

// What MySQL's reader takes a body's backslash sequences for: the control characters of 0, b,
// n, r, t and Z, else the character after the backslash alone; a trailing backslash stays.
std::string mysql_read_body(std::string_view text) {
  std::string value;
  value.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      value += text[i];
      continue;
    }
    switch (const char c = text[++i]) {
      case '0': value += '\0'; break;
      case 'b': value += '\b'; break;
      case 'n': value += '\n'; break;
      case 'r': value += '\r'; break;
      case 't': value += '\t'; break;
      case 'Z': value += '\x1A'; break;
      default: value += c; break;
    }
  }
  return value;
}

void write_escape_string(Generator& g, std::string_view text) {
  if (text.starts_with("e:") || text.starts_with("E:")) text.remove_prefix(2);
  // MySQL has no escape string: it gets the plain literal of what it reads the body as, which
  // reads back as that literal.
  if (g.target_in(dialects({D::MySQL, D::TiDB}))) return write_string_literal(g, mysql_read_body(text));
  constexpr DialectSet kLowerPrefix =
      dialects({D::PostgreSQL, D::DuckDB, D::Materialize, D::RisingWave, D::SingleStore, D::CockroachDB});
  g.write(g.target_in(kLowerPrefix) ? "e'" : "E'");
  write_escaped_body(g, text);
  g.write('\'');
}

// Whether the target's reader keeps a backslash and the character after it as they stand in a
// prefixed string (U&'...').
bool reads_backslash_sequences(const Generator& g) {
  const auto config = target_tokenizer(g);
  return std::ranges::find(config->string_escapes, U'\\') != config->string_escapes.end();
}

// Whether the target's reader takes "x" for a quoted name; MySQL's takes it for a string.
bool reads_double_quotes_as_names(const Generator& g) {
  const auto config = target_tokenizer(g);
  return config->identifier_quotes.find(U'"').has_value();
}

// A dollar string's body is taken as it stands: it becomes a plain literal of the target, with
// the target's escaping of quotes and backslashes.
void write_dollar_string(Generator& g, std::string_view text) {
  // A tagged dollar string is stored as tag, NUL, body; the tag is not written back.
  if (const auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(nul + 1);
  write_string_literal(g, text);
}

constexpr DialectSet kDateAsCast =
    dialects({D::PostgreSQL, D::MySQL, D::BigQuery, D::Snowflake, D::DuckDB, D::Hive, D::Spark, D::Trino, D::Presto,
              D::Redshift, D::TSQL, D::Databricks, D::Athena, D::SingleStore, D::TiDB, D::Fabric, D::Exasol});
constexpr DialectSet kTripleQuotesAsString =
    dialects({D::PostgreSQL, D::MySQL, D::BigQuery, D::Snowflake, D::DuckDB, D::SQLite, D::Hive, D::Spark, D::Trino,
              D::Presto, D::Redshift, D::TSQL, D::Oracle, D::ClickHouse, D::Databricks});

}  // namespace

Status generate_literal(Generator& g, const ast::Literal& l) {
  using L = ast::Literal;
  return std::visit(
      [&]<class V>(const V& v) -> Status {
        if constexpr (std::is_same_v<V, L::String>) {
          write_string_literal(g, v.value);
        } else if constexpr (std::is_same_v<V, L::Number>) {
          return write_number_literal(g, v.value);
        } else if constexpr (std::is_same_v<V, L::HexString>) {
          if (!digits_only(v.value, true)) return std::unexpected(unsafe_text_error("hex string", v.value));
          const bool tsql = g.target_in(dialects({D::TSQL, D::Fabric}));
          g.write(tsql ? "0x" : hex_string_opening(g));
          g.write(v.value);
          if (!tsql) g.write('\'');
        } else if constexpr (std::is_same_v<V, L::HexNumber>) {
          return write_hex_number(g, v.value);
        } else if constexpr (std::is_same_v<V, L::BitString>) {
          if (!digits_only(v.value, false)) return std::unexpected(unsafe_text_error("bit string", v.value));
          write_quoted_verbatim(g, "B'", v.value, "'");
        } else if constexpr (std::is_same_v<V, L::ByteString>) {
          return write_byte_string(g, v.value);
        } else if constexpr (std::is_same_v<V, L::NationalString>) {
          const bool national = !g.has_target() || g.target_in(dialects({D::MySQL, D::TSQL, D::Oracle}));
          write_quoted_verbatim(g, national ? "N'" : "'", v.value, "'");
        } else if constexpr (std::is_same_v<V, L::Date>) {
          if (g.target_in(kDateAsCast)) write_cast_form(g, v.value, "DATE");
          else if (g.target_is(D::Oracle)) return write_date_call(g, "TO_DATE", v.value, "YYYY-MM-DD");
          // SQLite has no typed literals; its dates are ISO texts, which DATE() yields.
          else if (g.target_is(D::SQLite)) return write_date_call(g, "DATE", v.value, {});
          else write_typed_literal(g, "DATE", v.value);
        } else if constexpr (std::is_same_v<V, L::Time>) {
          if (zoned_time_literal(g, v.value)) write_cast_form(g, v.value, "TIMETZ");
          else if (g.target_is(D::TSQL)) write_cast_form(g, v.value, "TIME");
          else if (g.target_is(D::Fabric)) write_cast_form(g, v.value, "TIME(6)");
          else write_typed_literal(g, "TIME", v.value);
        } else if constexpr (std::is_same_v<V, L::Timestamp>) {
          write_timestamp_literal(g, v.value);
        } else if constexpr (std::is_same_v<V, L::Datetime>) {
          if (g.target_is(D::BigQuery)) write_cast_form(g, v.value, "DATETIME");
          else if (g.target_is(D::DuckDB)) write_cast_form(g, v.value, "TIMESTAMP");
          else write_typed_literal(g, "DATETIME", v.value);
        } else if constexpr (std::is_same_v<V, L::TripleQuotedString>) {
          const auto& [text, quote] = *v.value;
          // A target whose reader takes no triple quote of this kind gets a plain string too.
          if (g.target_in(kTripleQuotesAsString) || !target_tokenizer(g)->quotes.contains(quote + quote + quote)) {
            write_string_literal(g, text);
          } else {
            for (int i = 0; i < 3; ++i) g.write(quote);
            g.write(text);
            for (int i = 0; i < 3; ++i) g.write(quote);
          }
        } else if constexpr (std::is_same_v<V, L::EscapeString>) {
          write_escape_string(g, v.value);
        } else if constexpr (std::is_same_v<V, L::DollarString>) {
          write_dollar_string(g, v.value);
        } else {
          static_assert(std::is_same_v<V, L::RawString>);
          // A raw string's text is its value: it becomes a plain literal of the target, escaped
          // as the target's string literals are (a NUL as \0, no escape MySQL does not know).
          write_string_literal(g, v.value);
        }
        return {};
      },
      l.v);
}

Status generate_boolean(Generator& g, const ast::BooleanLiteral& b) {
  if (g.target_in(dialects({D::TSQL, D::Oracle}))) g.write(b.value_ ? '1' : '0');
  else g.write_keyword(b.value_ ? "TRUE" : "FALSE");
  return {};
}

namespace {

// A name whose first word ends in $ (z$, a$b): after its $ it opens a dollar-quoted string
// wherever that tag comes again later in the text.
bool opens_dollar_tag(std::string_view name) {
  const std::size_t end = name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
  return end != 0 && end != std::string_view::npos && name[end] == '$';
}

// After $ a reader takes a name or a word that opens no clause (DuckDB any keyword): a word
// that opens one (Teradata's SEL) is quoted.
bool reads_as_keyword_after_dollar(const Generator& g, std::string_view name) {
  return !g.target_is(D::DuckDB) && reads_as_keyword_not_name(g.cfg().target_dialect, name);
}

// Outside ClickHouse a name led by a digit reads after $ as a position and a name ($3a is $3 AS a).
bool reads_as_position_after_dollar(const Generator& g, std::string_view name) {
  return ascii_digit(name.front()) && !g.target_is(D::ClickHouse);
}

Status write_parameter_name(Generator& g, const ast::Parameter& p) {
  if (!p.name) return {};
  // All name, even where it ends like a sort direction (a $`a DESC` parameter) or holds a tag.
  // A name led by $ would make $$, which opens a quoted text.
  const bool keyword = p.style == ast::ParameterStyle::Dollar &&
                       (reads_as_keyword_after_dollar(g, *p.name) || reads_as_position_after_dollar(g, *p.name) ||
                        (p.name->starts_with('$') && !g.target_is(D::ClickHouse)));
  if (p.quoted || opens_dollar_tag(*p.name) || keyword) {
    // ClickHouse reads no quoted name after a $.
    if (g.target_is(D::ClickHouse))
      if (auto s = report_unsupported(g, "a $ variable whose name takes quotes is not supported in clickhouse"); !s) return s;
    return generate_name(g, ast::Identifier{*p.name, true, {}, {}});
  }
  g.write(*p.name);
  return {};
}

bool opens_with_dollar(const Generator& g, std::string_view name) { return name.starts_with('$') && !g.target_is(D::ClickHouse); }

void write_doubled(Generator& g, char quote, std::string_view text) {
  g.write(quote);
  for (char c : text) {
    g.write(c);
    if (c == quote) g.write(c);
  }
  g.write(quote);
}

}  // namespace

// A parameter's name is pasted after its sigil, so it must be one word (dotted for session
// variables); the type or default inside braces must read as whole tokens and not close the
// braces itself.
// Beyond ASCII, only letters and digits read as part of the word: a control character or a
// blank (U+0085, U+00A0) ends it.
bool is_parameter_word(std::string_view text) {
  if (text.empty()) return false;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      const char32_t code = next_code_point(text, i);
      if (!tokens::is_unicode_alphabetic(code) && !tokens::is_unicode_numeric(code)) return false;
      continue;
    }
    if (!(ascii_digit(c) || (ascii_lower(c) >= 'a' && ascii_lower(c) <= 'z') || c == '_' || c == '$' || c == '.'))
      return false;
    ++i;
  }
  return true;
}

Status check_parameter_texts(const Generator& g, const ast::Parameter& p) {
  using S = ast::ParameterStyle;
  // Only @name and $name write a quoted name between quotes; a backslash there could escape
  // the closing quote under MySQL's rules.
  const bool written_quoted = (p.style == S::At && (p.quoted || p.string_quoted)) || (p.style == S::Dollar && p.quoted);
  if (p.name && (written_quoted ? p.name->find('\\') != std::string::npos : !is_parameter_word(*p.name)))
    return std::unexpected(unsafe_text_error("parameter name", *p.name));
  if (p.expression && (!is_self_contained_fragment(g, *p.expression) ||
                       p.expression->find_first_of("{}") != std::string::npos))
    return std::unexpected(unsafe_text_error("parameter type", *p.expression));
  return {};
}

Status generate_parameter(Generator& g, const ast::Parameter& p) {
  using S = ast::ParameterStyle;
  if (auto s = check_parameter_texts(g, p); !s) return s;
  S style = p.style;
  if (style == S::At && g.source_is(D::BigQuery) && g.target_is(D::DuckDB)) style = S::Dollar;
  switch (style) {
    case S::Question:
      g.write('?');
      break;
    case S::Dollar:
      if (p.index) {
        g.write(g.target_in(dialects({D::TSQL, D::Fabric})) ? "@p" : "$");
        g.write_number(*p.index);
        break;
      }
      g.write('$');
      return write_parameter_name(g, p);
    case S::DollarBrace:
      // ClickHouse's parameters are {name: Type}; it reads no ${name}.
      if (g.target_is(D::ClickHouse))
        if (auto s = report_unsupported(g, "a ${name} variable is not supported in clickhouse"); !s) return s;
      g.write("${");
      if (p.name) g.write(*p.name);
      if (p.expression) {
        g.write(':');
        g.write(*p.expression);
      }
      g.write('}');
      break;
    case S::Brace:
      // Only ClickHouse reads {name: Type} as a parameter; DuckDB and Vertica read a struct or map.
      if (!g.target_is(D::ClickHouse))
        if (auto s = report_unsupported(g, "a {name: Type} query parameter is not supported in " + target_dialect_name(g)); !s)
          return s;
      g.write('{');
      if (p.name) g.write(*p.name);
      if (p.expression) {
        g.write(": ");
        g.write(*p.expression);
      }
      g.write('}');
      break;
    case S::Colon:
      g.write(':');
      if (p.index) g.write_number(*p.index);
      // A name led by a digit, written bare, reads back as :9 AS a; one led by $ or . reads as
      // no name at all; one the target reads as an operator word (Teradata's :LE) as none either.
      else if (p.name && (!(ascii_alpha(p.name->front()) || p.name->front() == '_' ||
                            static_cast<unsigned char>(p.name->front()) >= 0x80) ||
                          reads_as_keyword_not_call(g.cfg().target_dialect, *p.name)))
        write_quoted_identifier(g, *p.name, g.cfg().identifier_quote_open, g.cfg().identifier_quote_close);
      else if (p.name) g.write(*p.name);
      break;
    case S::At:
      if (p.name && !reads_at_variables(g))
        return write_foreign_at_name(g, "the parameter", ast::Identifier{"@" + *p.name, true, {}, {}});
      g.write('@');
      if (!p.name) break;
      // BigQuery reads a quoted name after @ only in back-ticks, never in single quotes, and a
      // bare one only as a word of letters, digits and "_" (SQLite's @10 and DuckDB's $a$b are none).
      if (g.target_is(D::BigQuery) &&
          (p.quoted || p.string_quoted || !is_plain_ascii_word(*p.name) || p.name->find('$') != std::string::npos))
        return generate_name(g, ast::Identifier{*p.name, true, {}, {}});
      else if (p.string_quoted) write_doubled(g, '\'', *p.name);
      // Only ClickHouse reads a bare name opening with $ after @ (@$): elsewhere it is quoted.
      else if ((p.quoted || opens_with_dollar(g, *p.name)) && !reads_double_quotes_as_names(g))
        write_quoted_identifier(g, *p.name, g.cfg().identifier_quote_open, g.cfg().identifier_quote_close);
      else if (p.quoted || opens_with_dollar(g, *p.name)) write_doubled(g, '"', *p.name);
      else {
        // @ 12.5, read from @ and a number: against the @ it reads as @12 and a field.
        if (p.name->find('.') != std::string::npos) g.write(' ');
        g.write(*p.name);
      }
      break;
    case S::DoubleAt:
      // A name led by a digit reads after @@ only where names may open with one (MySQL's @@1a).
      if (p.name && ascii_digit(p.name->front()) && !g.cfg().leading_digit_identifiers)
        return write_foreign_at_name(g, "the variable", ast::Identifier{"@@" + *p.name, true, {}, {}});
      g.write("@@");
      if (p.name) g.write(*p.name);
      break;
    case S::DoubleDollar:
      g.write("$$");
      if (p.name) g.write(*p.name);
      break;
    case S::Percent:
      // Teradata's tokenizer reads no %: the driver's placeholder has no form there.
      if (g.target_is(D::Teradata))
        if (auto s = report_unsupported(g, "a %s parameter is not supported in " + target_dialect_name(g)); !s) return s;
      if (p.name) {
        // A name led by a digit reads after %( only where names may open with one (MySQL's).
        if (ascii_digit(p.name->front()) && !g.cfg().leading_digit_identifiers)
          if (auto s = report_unsupported(g, "a %(name)s parameter whose name opens with a digit is not supported in " +
                                                 target_dialect_name(g));
              !s)
            return s;
        g.write("%(");
        g.write(*p.name);
        g.write(")s");
      } else {
        g.write("%s");
      }
      break;
  }
  return {};
}

Status generate_placeholder(Generator& g, const ast::Placeholder& p) {
  g.write('?');
  if (p.index) g.write_number(*p.index);
  return {};
}

namespace {

constexpr std::string_view kUnitNames[] = {"YEAR", "QUARTER", "MONTH", "WEEK", "DAY", "HOUR",
                                           "MINUTE", "SECOND", "MILLISECOND", "MICROSECOND", "NANOSECOND"};

bool needs_amount_parentheses(const Generator& g, const Expression& amount, bool has_unit) {
  if (g.target_is(D::DuckDB)) return amount.kind() != Kind::Literal && amount.kind() != Kind::Paren;
  if (!has_unit) return false;
  switch (amount.kind()) {
    case Kind::Add: case Kind::Sub: case Kind::Mul: case Kind::Div: case Kind::Mod:
    case Kind::BitwiseAnd: case Kind::BitwiseOr: case Kind::BitwiseXor:
      return true;
    default:
      return false;
  }
}

// The reader drops a unary plus before the amount, which keeps an amount read as one where
// Vertica reads INTERVAL ( as a precision, and where its first word (IS, AND, LIKE) would
// leave INTERVAL a name.
bool amount_needs_plus(const Generator& g, std::size_t start) {
  const std::string_view amount = std::string_view(g.output).substr(start);
  if (amount.empty()) return false;
  if (amount.front() == '(') return g.target_is(D::Vertica);
  const auto word_char = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; };
  const std::size_t end = std::ranges::find_if_not(amount, word_char) - amount.begin();
  return end > 0 && makes_interval_a_name(g.cfg().target_dialect, amount.substr(0, end));
}

}  // namespace

std::string_view interval_unit_name(ast::IntervalUnit u) { return kUnitNames[static_cast<std::size_t>(u)]; }

void write_interval_unit(Generator& g, ast::IntervalUnit unit, bool plural) {
  g.write_keyword(interval_unit_name(unit));
  if (plural) g.write_keyword("S");
}

Status generate_interval_unit_spec(Generator& g, const ast::IntervalUnitSpec& spec) {
  using U = ast::IntervalUnitSpec;
  if (const auto* simple = std::get_if<U::Simple>(&spec.v)) {
    write_interval_unit(g, simple->unit, simple->use_plural && g.cfg().interval_plural_units);
  } else if (const auto* span = std::get_if<U::Span>(&spec.v)) {
    write_interval_unit(g, span->value.this_, false);
    // MySQL names a span in one word, DAY_HOUR.
    if (g.target_in(dialects({D::MySQL, D::SingleStore, D::TiDB, D::Doris, D::StarRocks}))) {
      g.write("_");
    } else {
      g.write_space_keyword("TO");
      g.write_space();
    }
    write_interval_unit(g, span->value.expression, false);
  } else if (const auto* expr_span = std::get_if<U::ExprSpan>(&spec.v)) {
    if (expr_span->value.this_)
      if (auto s = generate_child(g, *expr_span->value.this_); !s) return s;
    g.write_space_keyword("TO");
    g.write_space();
    if (expr_span->value.expression) return generate_child(g, *expr_span->value.expression);
  } else if (const auto& e = std::get<U::Expr>(spec.v).value) {
    return generate_child(g, *e);
  }
  return {};
}

// Targets whose INTERVAL reads a number amount (INTERVAL 5 DAY); the others (Trino, Oracle,
// PostgreSQL's single text) read only a text, which a number amount is written as.
constexpr DialectSet kNumberIntervalAmounts = dialects({D::Generic, D::BigQuery, D::DuckDB, D::MySQL, D::SingleStore,
                                                      D::TiDB, D::Doris, D::StarRocks});

const std::string* interval_number_as_text(const Generator& g, const Expression* amount) {
  if (!amount || !is_number_literal(*amount) || !g.has_target() || g.target_in(kNumberIntervalAmounts))
    return nullptr;
  return &std::get<ast::Literal::Number>(amount->as<ast::Literal>().v).value;
}

namespace {

// An amount Spark's INTERVAL reads: a number or a text, signed or not.
bool spark_interval_literal(const Expression& amount) {
  const Expression* value = &amount;
  if (value->kind() == Kind::Neg && value->as<ast::UnaryOp>().this_) value = value->as<ast::UnaryOp>().this_.get();
  return is_number_literal(*value) || is_string_literal(*value);
}

// The whole number a literal amount holds, a text's too.
std::optional<std::int64_t> whole_amount(const Expression& amount) {
  if (is_string_literal(amount)) return parse_i64(std::get<ast::Literal::String>(amount.as<ast::Literal>().v).value);
  return literal_integer_value(amount);
}

// Spark and Databricks read an interval's amount only from a literal and have no QUARTER: a
// quarter is three months, another amount of months or years scales an interval of one unit
// (or three months), which stays a year-month interval: a date plus it is a date.
std::optional<Status> write_spark_interval(Generator& g, const Expression& amount, ast::IntervalUnit unit) {
  using IU = ast::IntervalUnit;
  const bool quarter = unit == IU::Quarter;
  const bool months = quarter || unit == IU::Month || unit == IU::Year;
  if (!months || (!quarter && spark_interval_literal(amount))) return std::nullopt;
  const std::string_view name = interval_unit_name(quarter ? ast::IntervalUnit::Month : unit);
  constexpr std::int64_t kMostQuarters = INT64_MAX / 3;
  if (const auto whole = quarter ? whole_amount(amount) : std::nullopt; whole && *whole <= kMostQuarters && *whole >= -kMostQuarters) {
    g.write_keyword("INTERVAL");
    g.write_space();
    write_string_literal(g, std::to_string(*whole * 3));
    g.write_space_keyword(name);
    return Status{};
  }
  g.write("(");
  g.write_keyword("INTERVAL");
  g.write_space();
  write_string_literal(g, quarter ? "3" : "1");
  g.write_space_keyword(name);
  g.write(" * ");
  if (auto s = write_parenthesized(g, &amount); !s) return s;
  g.write(")");
  return Status{};
}

}  // namespace

// Targets with no interval value: their date arithmetic takes none (a rule writes it in the
// target's words), and a literal of one left standing is refused.
constexpr DialectSet kNoIntervalValues = dialects({D::SQLite, D::TSQL, D::Fabric});

Status generate_interval(Generator& g, const ast::Interval& i) {
  using U = ast::IntervalUnitSpec;
  if (g.has_target() && g.target_in(kNoIntervalValues))
    if (auto s = report_unsupported(g, "an INTERVAL value is not supported in " + target_dialect_name(g)); !s) return s;
  const Expression* amount = i.this_.get();
  // INTERVAL DAY reads as nothing but a column named DAY after the keyword.
  if (!amount && i.unit) return std::unexpected(SqlError::generate("An INTERVAL with a unit but no amount cannot be written"));
  const auto* simple = i.unit ? std::get_if<U::Simple>(&i.unit->v) : nullptr;
  if (simple && amount && g.target_in(dialects({D::Spark, D::Databricks})))
    if (auto written = write_spark_interval(g, *amount, simple->unit)) return *written;
  const std::string* number_text = i.unit ? interval_number_as_text(g, amount) : nullptr;
  const bool number_as_text = number_text != nullptr;
  const std::string* amount_text =
      number_as_text ? number_text
      : amount && is_string_literal(*amount) ? &std::get<ast::Literal::String>(amount->as<ast::Literal>().v).value
                                              : nullptr;
  if (g.cfg().interval_single_string && simple && amount_text) {
    // The amount is the user's text: it goes through the target's string escaping with the unit.
    std::string text = *amount_text;
    text += ' ';
    text += interval_unit_name(simple->unit);
    if (simple->use_plural && g.cfg().interval_plural_units) text += 'S';
    g.write_keyword("INTERVAL");
    g.write_space();
    write_string_literal(g, text);
    return {};
  }
  // The generic reader splits a unit out of a text without one ('1 DAY' holds '1' and DAY): such
  // a text is written split, as it is read and written the second time.
  if (!i.unit && g.target_generic() && amount && is_string_literal(*amount)) {
    if (auto split = parser::split_unit_from_string(std::get<ast::Literal::String>(amount->as<ast::Literal>().v).value)) {
      g.write_keyword("INTERVAL");
      g.write_space();
      write_string_literal(g, split->number);
      g.write_space();
      return generate_interval_unit_spec(g, split->unit);
    }
  }
  const bool oracle_span = g.target_is(D::Oracle) && i.unit && std::holds_alternative<U::ExprSpan>(i.unit->v) &&
                           amount && amount->kind() != Kind::Literal;
  if (!oracle_span) {
    g.write_keyword("INTERVAL");
    if (amount) g.write_space();
  }
  if (amount) {
    const bool paren = needs_amount_parentheses(g, *amount, i.unit.has_value());
    const std::size_t start = g.output.size();
    if (number_as_text) write_string_literal(g, *amount_text);
    else if (auto s = paren ? write_parenthesized(g, amount) : generate_child(g, *amount); !s) return s;
    // Without a unit, INTERVAL @a reads @a as its alias, and INTERVAL +@a as a sum.
    if (!i.unit && !paren && !number_as_text && start < g.output.size() && g.output[start] == '@') {
      g.output.resize(start);
      if (auto s = write_parenthesized(g, amount); !s) return s;
    }
    if (amount_needs_plus(g, start)) g.output.insert(start, 1, '+');
  }
  if (i.unit) {
    g.write_space();
    return generate_interval_unit_spec(g, *i.unit);
  }
  return {};
}

bool is_number_literal(const Expression& e) {
  const auto* l = e.kind() == Kind::Literal ? e.try_as<ast::Literal>() : nullptr;
  return l && std::holds_alternative<ast::Literal::Number>(l->v);
}

bool is_string_literal(const Expression& e) {
  const auto* l = e.kind() == Kind::Literal ? e.try_as<ast::Literal>() : nullptr;
  return l && std::holds_alternative<ast::Literal::String>(l->v);
}

std::optional<std::int64_t> number_literal_i64(const Expression& e) {
  if (!is_number_literal(e)) return std::nullopt;
  return parse_i64(std::get<ast::Literal::Number>(e.as<ast::Literal>().v).value);
}

std::optional<std::int64_t> literal_integer_value(const Expression& e) {
  // Negations are unwound iteratively: a long chain of them must not recurse.
  std::size_t negations = 0;
  const Expression* cur = &e;
  while (cur->kind() == Kind::Neg) {
    const auto& op = cur->as<ast::UnaryOp>();
    if (!op.this_) return std::nullopt;
    cur = op.this_.get();
    ++negations;
  }
  auto value = number_literal_i64(*cur);
  for (std::size_t i = 0; value && i < negations; ++i) {
    if (*value == INT64_MIN) return std::nullopt;
    value = -*value;
  }
  return value;
}

// U&'...' holds its body as written, backslash sequences naming characters: where the reader
// keeps those sequences as they stand, the body is written as it came, not escaped again as a
// plain string's value (U&'\0041' would read back as U&'\\0041').
//
// DuckDB reads U&'...' as the column U and a string joined by &: the characters the body names
// are written as a plain string there.
const std::string* string_value(const ExprPtr& e) {
  const auto* text = e && e->kind() == Kind::Literal ? std::get_if<ast::Literal::String>(&e->as<ast::Literal>().v) : nullptr;
  return text ? &text->value : nullptr;
}

std::optional<std::uint32_t> hex_code(std::string_view digits) {
  std::uint32_t code = 0;
  for (char c : digits) {
    const int d = ascii_digit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (d < 0) return std::nullopt;
    code = code * 16 + static_cast<std::uint32_t>(d);
  }
  return code;
}

// The characters of a U&'...' body escaped by `escape` (\XXXX, \+XXXXXX, a high and low
// surrogate in turn, and the escape doubled for itself); none for a body that names no valid one.
std::optional<std::string> unicode_body_text(std::string_view body, char escape) {
  std::string out;
  std::uint32_t high = 0;  // a high surrogate waiting for its low one
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] != escape || (i + 1 < body.size() && body[i + 1] == escape)) {
      if (high) return std::nullopt;
      out += body[i];
      i += body[i] == escape ? 1 : 0;
      continue;
    }
    const bool wide = i + 1 < body.size() && body[i + 1] == '+';
    const std::size_t digits = wide ? 6 : 4, at = i + (wide ? 2 : 1);
    const auto code = at + digits <= body.size() ? hex_code(body.substr(at, digits)) : std::nullopt;
    if (!code || *code == 0 || *code > 0x10FFFF) return std::nullopt;
    i = at + digits - 1;
    const bool high_half = *code >= 0xD800 && *code <= 0xDBFF, low_half = *code >= 0xDC00 && *code <= 0xDFFF;
    if (high_half && !high) {
      high = *code;
    } else if (high && low_half) {
      append_utf8(out, static_cast<char32_t>(0x10000 + ((high - 0xD800) << 10) + (*code - 0xDC00)));
      high = 0;
    } else if (high || low_half) {
      return std::nullopt;
    } else {
      append_utf8(out, static_cast<char32_t>(*code));
    }
  }
  if (high) return std::nullopt;
  return out;
}

Status generate_unicode_string(Generator& g, const ast::UnicodeString& u) {
  if (g.target_is(D::DuckDB)) {
    const std::string* escape = u.escape ? string_value(u.escape) : nullptr;
    const std::string* body = string_value(u.this_);
    const char mark = escape && escape->size() == 1 ? (*escape)[0] : '\\';
    if (auto text = body && (!u.escape || escape) ? unicode_body_text(*body, mark) : std::nullopt) {
      write_string_literal(g, *text);
      return {};
    }
    if (auto s = report_unsupported(g, "a U&'...' string naming no valid character is not supported in duckdb"); !s) return s;
  }
  g.write("U&");
  const Expression* body = u.this_.get();
  const auto* text = body && body->kind() == Kind::Literal ? std::get_if<ast::Literal::String>(&body->as<ast::Literal>().v) : nullptr;
  if (text && reads_backslash_sequences(g)) {
    g.write('\'');
    write_escaped_body(g, text->value);
    g.write('\'');
  } else if (auto s = generate_optional_child(g, u.this_); !s) {
    return s;
  }
  if (!u.escape) return {};
  g.write_space_keyword("UESCAPE");
  g.write_space();
  return generate_optional_child(g, u.escape);
}

}  // namespace trelvane::gen
