#include "generator/temporal/format_models.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <utility>

#include "generator/core/text_util.h"

namespace trelvane::gen {
namespace {

// What the scanner does at a "%" whose directive the table does not list.
enum class Unlisted : std::uint8_t {
  PercentAlone,     // copy the "%" alone; the next character is read afresh
  PercentWithNext,  // copy the "%" together with the character after it
  PercentWithNextTwoAfterMinus,  // the same, and "%-" keeps the character after it too, unless a "%"
};

// Format models read letters anywhere as fields (the "y" of "year" as a year digit), so in a
// format with directives a run of literal letters is written in double quotes there, and a
// doubled percent as the one it stands for. A text without directives is a model already.
// .NET reads some letters anywhere as fields (the t of "at" as AM/PM), / and : as the culture's
// separators, % as a field prefix and a backslash as an escape: those get a backslash.
// Java patterns read every letter as a field too; literal letters go in single quotes there, and
// text already in single quotes is kept as the pattern's own.
enum class LiteralText : std::uint8_t { AsWritten, QuotedLetters, JavaQuoted, EscapedFields };
constexpr std::string_view kDotnetFieldChars = "\"'%/:FHKM\\dfghmstyz";

using Row = std::pair<char, std::string_view>;

// Directive letters to the target's elements: `plain` for %x, `unpadded` for %-x.
struct TokenTable {
  std::array<std::string_view, 128> plain{};
  std::array<std::string_view, 128> unpadded{};
  Unlisted unlisted = Unlisted::PercentAlone;
  bool backslash_escapes = false;  // a backslash keeps the character after it unconverted
  LiteralText literal = LiteralText::AsWritten;
  bool fill_toggles = false;  // FM flips fill mode for all that follows (Oracle)
  bool backslash_quote = false;  // a literal double quote is written \" (PostgreSQL), not as a quote
};

constexpr TokenTable table(std::initializer_list<Row> plain, std::initializer_list<Row> unpadded, Unlisted unlisted,
                           bool backslash_escapes = false, LiteralText literal = LiteralText::AsWritten) {
  TokenTable t;
  for (const Row& r : plain) t.plain[static_cast<unsigned char>(r.first)] = r.second;
  for (const Row& r : unpadded) t.unpadded[static_cast<unsigned char>(r.first)] = r.second;
  t.unlisted = unlisted;
  t.backslash_escapes = backslash_escapes;
  t.literal = literal;
  return t;
}

constexpr TokenTable kOracle = table(
    {{'Y', "YYYY"}, {'y', "YY"}, {'m', "MM"}, {'d', "DD"}, {'H', "HH24"}, {'I', "HH12"}, {'M', "MI"}, {'S', "SS"},
     {'f', "US"}, {'L', "FF3"}, {'p', "AM"}, {'j', "DDD"}, {'a', "Dy"}, {'A', "Day"}, {'b', "Mon"}, {'B', "Month"},
     {'G', "IYYY"}, {'V', "IW"}},
    {{'d', "FMDD"}, {'m', "FMMM"}, {'H', "FMHH24"}, {'M', "FMMI"}, {'S', "FMSS"}}, Unlisted::PercentAlone, false,
    LiteralText::QuotedLetters);

// Oracle reads FM as a switch, pads Month and Day names to the longest name and has FF6, not
// US, for microseconds. %L is three digits of the second, the milliseconds.
constexpr TokenTable oracle_text_table() {
  TokenTable t = kOracle;
  for (const Row& r : {Row{'f', "FF6"}, Row{'A', "FMDay"}, Row{'B', "FMMonth"}})
    t.plain[static_cast<unsigned char>(r.first)] = r.second;
  t.fill_toggles = true;
  return t;
}

constexpr TokenTable kOracleText = oracle_text_table();

constexpr TokenTable with_backslash_quote(TokenTable t) {
  t.backslash_quote = true;
  return t;
}

constexpr TokenTable kPostgres = with_backslash_quote(table(
    {{'Y', "YYYY"}, {'y', "YY"}, {'m', "MM"}, {'d', "DD"}, {'H', "HH24"}, {'I', "HH12"}, {'M', "MI"}, {'S', "SS"},
     {'f', "US"}, {'L', "MS"}, {'p', "AM"}, {'j', "DDD"}, {'a', "TMDy"}, {'A', "TMDay"}, {'b', "TMMon"},
     {'B', "TMMonth"}, {'u', "ID"}, {'G', "IYYY"}, {'V', "IW"}, {'Z', "TZ"}, {'z', "OF"}},
    {{'d', "FMDD"}, {'m', "FMMM"}, {'H', "FMHH24"}, {'I', "FMHH12"}, {'M', "FMMI"}, {'S', "FMSS"}},
    Unlisted::PercentWithNextTwoAfterMinus,
    false, LiteralText::QuotedLetters));

// Snowflake's FF alone counts nanoseconds. It has no unpadded fields: parsing reads them with
// the padded ones.
constexpr TokenTable kSnowflake = table(
    {{'Y', "yyyy"}, {'y', "yy"}, {'m', "mm"}, {'d', "DD"}, {'H', "hh24"}, {'I', "hh12"}, {'M', "mi"}, {'S', "ss"},
     {'f', "ff6"}, {'L', "ff3"}, {'p', "am"}, {'a', "dy"}, {'b', "mon"}, {'B', "mmmm"}},
    {{'d', "dd"}, {'m', "mm"}}, Unlisted::PercentAlone, false, LiteralText::QuotedLetters);

constexpr TokenTable kExasol = table(
    {{'Y', "YYYY"}, {'y', "YY"}, {'m', "MM"}, {'d', "DD"}, {'H', "HH"}, {'I', "H12"}, {'M', "MI"}, {'i', "MI"},
     {'S', "SS"}, {'s', "SS"}, {'T', "HH:MI:SS"}, {'a', "DY"}, {'A', "DAY"}, {'b', "MON"}, {'B', "MONTH"},
     {'G', "IYYY"}, {'U', "UW"}, {'W', "UW"}, {'V', "IW"}, {'u', "ID"}, {'z', "Z"}},
    {}, Unlisted::PercentWithNextTwoAfterMinus, false, LiteralText::QuotedLetters);

// MySQL's specifiers, also read by the DATE_FORMAT of the Presto family, Doris and StarRocks:
// the letters they share with strftime are copied, those that differ named (%c and %x in
// the C locale's layout).
constexpr TokenTable kMysql = table(
    {{'M', "%i"}, {'B', "%M"}, {'A', "%W"}, {'h', "%b"}, {'F', "%Y-%m-%d"}, {'D', "%m/%d/%y"}, {'x', "%m/%d/%y"},
     {'R', "%H:%i"}, {'X', "%T"}, {'c', "%a %b %e %T %Y"}, {'V', "%v"}, {'G', "%x"}},
    {{'d', "%e"}, {'m', "%c"}, {'H', "%k"}, {'I', "%l"}}, Unlisted::PercentWithNext);

// MySQL's specifiers as ClickHouse's formatDateTime reads them; the others are copied.
constexpr TokenTable kMysqlToClickHouse = table({{'v', "%V"}, {'x', "%G"}}, {}, Unlisted::PercentWithNext);

// strftime's directives as ClickHouse's formatDateTime reads them: the minutes are %i there,
// %M and %W the names of the month and the weekday. The letters listed as themselves count
// alike; the others (the epoch, fractions, Sunday and Monday weeks, blank-padded hours that
// formatDateTime pads with zeros, unpadded numbers) have no form there.
constexpr TokenTable kClickHouse = table(
    {{'M', "%i"}, {'A', "%W"}, {'B', "%M"}, {'h', "%b"}, {'Y', "%Y"}, {'y', "%y"}, {'C', "%C"}, {'G', "%G"},
     {'g', "%g"}, {'m', "%m"}, {'d', "%d"}, {'e', "%e"}, {'j', "%j"}, {'H', "%H"}, {'I', "%I"}, {'S', "%S"},
     {'p', "%p"}, {'a', "%a"}, {'b', "%b"}, {'u', "%u"}, {'w', "%w"}, {'V', "%V"}, {'F', "%F"}, {'T', "%T"},
     {'R', "%R"}, {'D', "%D"}, {'n', "%n"}, {'t', "%t"}, {'z', "%z"}},
    {}, Unlisted::PercentWithNext);

// MySQL's specifiers as TO_CHAR elements; FM keeps names and unpadded numbers unpadded.
constexpr TokenTable kMysqlToPostgres = with_backslash_quote(table(
    {{'Y', "YYYY"}, {'y', "YY"}, {'m', "MM"}, {'c', "FMMM"}, {'d', "DD"}, {'e', "FMDD"}, {'D', "FMDDth"},
     {'H', "HH24"}, {'k', "FMHH24"}, {'h', "HH12"}, {'I', "HH12"}, {'l', "FMHH12"}, {'i', "MI"}, {'S', "SS"},
     {'s', "SS"}, {'f', "US"}, {'p', "AM"}, {'r', "HH12:MI:SS AM"}, {'T', "HH24:MI:SS"}, {'j', "DDD"},
     {'a', "Dy"}, {'W', "FMDay"}, {'b', "Mon"}, {'M', "FMMonth"}, {'v', "IW"}, {'x', "IYYY"}},
    {}, Unlisted::PercentWithNext, false, LiteralText::QuotedLetters));

// Java patterns: one letter for an unpadded number, two for a padded one.
constexpr TokenTable java_table(bool padded) {
  TokenTable t = table({{'Y', "yyyy"}, {'y', "yy"}, {'m', "M"}, {'d', "d"}, {'H', "H"}, {'I', "hh"}, {'M', "m"},
                        {'S', "s"}, {'f', "SSSSSS"}, {'L', "SSS"}, {'p', "a"}, {'j', "DDD"}, {'a', "EEE"}, {'A', "EEEE"},
                        {'b', "MMM"}, {'B', "MMMM"}, {'F', "yyyy-M-d"}, {'T', "H:m:s"}},
                       {{'d', "d"}, {'m', "M"}, {'H', "H"}, {'I', "h"}, {'M', "m"}, {'S', "s"}}, Unlisted::PercentWithNext,
                       true, LiteralText::JavaQuoted);
  if (padded)
    for (const Row& r : {Row{'m', "MM"}, Row{'d', "dd"}, Row{'H', "HH"}, Row{'M', "mm"}, Row{'S', "ss"},
                         Row{'F', "yyyy-MM-dd"}, Row{'T', "HH:mm:ss"}})
      t.plain[static_cast<unsigned char>(r.first)] = r.second;
  return t;
}

constexpr TokenTable kJavaPadded = java_table(true);
constexpr TokenTable kJavaUnpadded = java_table(false);

constexpr TokenTable kTeradata = table(
    {{'Y', "YYYY"}, {'y', "YY"}, {'m', "MM"}, {'d', "DD"}, {'H', "HH"}, {'M', "MI"}, {'S', "SS"}, {'f', "SSSSSS"},
     {'j', "DDD"}, {'a', "EEE"}, {'A', "EEEE"}, {'b', "MMM"}, {'B', "MMMM"}},
    {}, Unlisted::PercentWithNextTwoAfterMinus, false, LiteralText::QuotedLetters);

// .NET has no day of the year.
constexpr TokenTable kDotnet = table(
    {{'A', "dddd"}, {'B', "MMMM"}, {'H', "HH"}, {'I', "hh"}, {'M', "mm"}, {'S', "ss"}, {'Y', "yyyy"}, {'a', "ddd"},
     {'b', "MMM"}, {'d', "dd"}, {'f', "ffffff"}, {'L', "fff"}, {'m', "MM"}, {'y', "yy"}, {'p', "tt"}},
    {{'H', "H"}, {'I', "h"}, {'M', "m"}, {'S', "s"}, {'d', "d"}, {'m', "M"}}, Unlisted::PercentAlone, false,
    LiteralText::EscapedFields);

std::string_view element(const std::array<std::string_view, 128>& elements, char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 128 && ascii_alpha(c) ? elements[u] : std::string_view();
}

// The length of the UTF-8 character that starts at `i`.
std::size_t char_length(std::string_view text, std::size_t i) {
  std::size_t next = i;
  next_code_point(text, next);
  return next - i;
}

// The run of ASCII letters at `i`, in `quote`s.
std::size_t append_quoted_letters(std::string& out, std::string_view format, std::size_t i, char quote) {
  std::size_t end = i;
  while (end < format.size() && ascii_alpha(format[end])) ++end;
  out.push_back(quote);
  out.append(format.substr(i, end - i));
  out.push_back(quote);
  return end;
}

// The single-quoted text at `i` copied as it is, to the end when the quote is not closed.
std::size_t append_java_quoted(std::string& out, std::string_view format, std::size_t i) {
  const std::size_t close = format.find('\'', i + 1);
  const std::size_t end = close == std::string_view::npos ? format.size() : close + 1;
  out.append(format.substr(i, end - i));
  return end;
}

// An element written where FM switches fill mode: FM goes before each element that wants the
// other mode than the one in force. AM and the short names are as wide in either.
void append_toggled(std::string& out, std::string_view e, bool& fill) {
  const bool wants = e.starts_with("FM");
  if (wants) e.remove_prefix(2);
  const bool either = !wants && (e == "AM" || e == "Mon" || e == "Dy");
  if (!either && wants != fill) {
    out.append("FM");
    fill = wants;
  }
  out.append(e);
}

std::string convert_strftime(std::string_view format, const TokenTable& t) {
  const bool directives = format.find('%') != std::string_view::npos;
  const bool java = t.literal == LiteralText::JavaQuoted && directives;
  const bool quote = (t.literal == LiteralText::QuotedLetters && directives) || java;
  const bool escape = t.literal == LiteralText::EscapedFields;
  std::string out;
  out.reserve(format.size() + 8);
  bool fill = false;
  auto append = [&](std::string_view e) { t.fill_toggles ? append_toggled(out, e, fill) : void(out.append(e)); };
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if (quote && ascii_alpha(c)) {
      i = append_quoted_letters(out, format, i, java ? '\'' : '"');
      continue;
    }
    if (java && c == '\'') {
      i = append_java_quoted(out, format, i);
      continue;
    }
    if (c == '\\' && t.backslash_escapes) {
      const std::size_t n = i + 1 < format.size() ? 1 + char_length(format, i + 1) : 1;
      out.append(format.substr(i, n));
      i += n;
      continue;
    }
    if (c != '%' || i + 1 == format.size()) {
      const bool field_char = escape && kDotnetFieldChars.find(c) != std::string_view::npos;
      if (field_char || (quote && t.backslash_quote && c == '"')) out.push_back('\\');
      const std::size_t n = char_length(format, i);
      out.append(format.substr(i, n));
      i += n;
      continue;
    }
    const char next = format[i + 1];
    if ((quote || escape) && next == '%') {
      out.append(escape ? "\\%" : "%");
      i += 2;
      continue;
    }
    if (next == '-' && i + 2 < format.size()) {
      if (std::string_view e = element(t.unpadded, format[i + 2]); !e.empty()) {
        append(e);
        i += 3;
        continue;
      }
    }
    if (std::string_view e = element(t.plain, next); !e.empty()) {
      append(e);
      i += 2;
      continue;
    }
    if (t.unlisted == Unlisted::PercentAlone) {
      out.push_back('%');
      ++i;
      continue;
    }
    std::size_t n = 1 + char_length(format, i + 1);
    if (t.unlisted == Unlisted::PercentWithNextTwoAfterMinus && next == '-' && i + 2 < format.size() &&
        format[i + 2] != '%')
      n += char_length(format, i + 2);
    out.append(format.substr(i, n));
    i += n;
  }
  return out;
}

using ModelRow = std::pair<std::string_view, std::string_view>;

// Tried in order at each position; the first element the text begins with wins.
constexpr ModelRow kModelToStrftime[] = {
    {"yyyy", "%Y"}, {"yy", "%y"}, {"mmmm", "%B"}, {"mon", "%b"}, {"mm", "%m"}, {"DD", "%d"}, {"dy", "%a"},
    {"hh24", "%H"}, {"hh12", "%I"}, {"hh", "%H"}, {"mi", "%M"}, {"ss", "%S"}, {"ff", "%f"}, {"am", "%p"},
    {"pm", "%p"}, {"tz", "%Z"},
};
constexpr ModelRow kModelToJava[] = {
    {"yyyy", "yyyy"}, {"yy", "yy"}, {"mmmm", "MMMM"}, {"mon", "MMM"}, {"mm", "M"}, {"DD", "d"}, {"dy", "EEE"},
    {"hh24", "H"}, {"hh12", "h"}, {"hh", "HH"}, {"mi", "m"}, {"ss", "s"}, {"ff", "SSS"}, {"am", "a"},
    {"pm", "a"}, {"tz", "z"},
};

template <std::size_t N>
std::string convert_model(std::string_view model, const ModelRow (&rows)[N]) {
  std::string out;
  std::size_t i = 0;
  while (i < model.size()) {
    const ModelRow* hit = nullptr;
    for (const ModelRow& row : rows)
      if (model.substr(i).starts_with(row.first)) {
        hit = &row;
        break;
      }
    if (!hit) {
      const std::size_t n = char_length(model, i);
      out.append(model.substr(i, n));
      i += n;
      continue;
    }
    out.append(hit->second);
    i += hit->first.size();
    // Fractional seconds may name their digits (ff3, ff9); the precision is not carried over.
    if (hit->first == "ff")
      while (i < model.size() && ascii_digit(model[i])) ++i;
  }
  return out;
}

}  // namespace

std::string convert_format_to_oracle(std::string_view format) { return convert_strftime(format, kOracle); }
std::string oracle_format_model(std::string_view format) { return convert_strftime(format, kOracleText); }
std::string convert_format_to_postgres(std::string_view format) { return convert_strftime(format, kPostgres); }
std::string convert_mysql_format_to_postgres(std::string_view format) { return convert_strftime(format, kMysqlToPostgres); }
std::string convert_format_to_snowflake(std::string_view format) { return convert_strftime(format, kSnowflake); }
std::string convert_format_to_exasol(std::string_view format) { return convert_strftime(format, kExasol); }
std::optional<std::string> first_directive_of(std::string_view format, std::string_view letters) {
  for (std::size_t at = format.find('%'); at != std::string_view::npos; at = format.find('%', at + 2))
    if (at + 1 < format.size() && letters.find(format[at + 1]) != std::string_view::npos)
      return std::string(format.substr(at, 2));
  return std::nullopt;
}
std::optional<std::string> double_quote_without_model_form(std::string_view format) {
  if (format.find('%') == std::string_view::npos || format.find('"') == std::string_view::npos) return std::nullopt;
  return "a double quote";
}
// WW starts week 1 on January 1st whatever its weekday; %U and %W start it on the first
// Sunday or Monday, so no element counts as they do.
std::optional<std::string> directive_without_postgres_form(std::string_view format) {
  return first_directive_of(format, "UW");
}
namespace {

// The first directive `t` has no element for; a doubled percent is none.
std::optional<std::string> directive_outside(std::string_view format, const TokenTable& t) {
  if (t.literal == LiteralText::QuotedLetters && !t.backslash_quote)
    if (auto quote = double_quote_without_model_form(format)) return quote;
  for (std::size_t i = 0; i + 1 < format.size(); ++i) {
    if (format[i] != '%') continue;
    const char next = format[++i];
    if (next == '%') continue;
    const bool unpadded = next == '-' && i + 1 < format.size();
    const std::string_view e = unpadded ? element(t.unpadded, format[i + 1]) : element(t.plain, next);
    if (e.empty()) return std::string(format.substr(i - 1, unpadded ? 3 : 2));
    if (unpadded) ++i;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> directive_without_dotnet_form(std::string_view format) { return directive_outside(format, kDotnet); }
std::optional<std::string> directive_without_postgres_element(std::string_view format) {
  return directive_outside(format, kPostgres);
}
std::optional<std::string> directive_without_java_form(std::string_view format) {
  return directive_outside(format, kJavaPadded);
}
std::optional<std::string> directive_without_oracle_form(std::string_view format) {
  return directive_outside(format, kOracleText);
}
// Exasol's SS and UW stand for MySQL's %s and for both week counts, which strftime's %s (the
// epoch), %U and %W are not; it has no zone offset.
std::optional<std::string> directive_without_exasol_form(std::string_view format) {
  if (auto missing = directive_outside(format, kExasol)) return missing;
  return first_directive_of(format, "siUWz");
}
std::optional<std::string> directive_without_snowflake_form(std::string_view format) {
  for (std::size_t at = format.find('%'); at != std::string_view::npos; at = format.find('%', at + 2))
    if (format.substr(at + 1, 1) == "-") return std::string(format.substr(at, 3));
  return directive_outside(format, kSnowflake);
}
// Weeks from the first Sunday or Monday, their years, the weekday from 0 and a percent sign
// have no element.
std::optional<std::string> mysql_directive_without_postgres_form(std::string_view format) {
  return first_directive_of(format, "UuVXw%");
}
// %u counts Monday weeks of four days or more from 0, %V and %X Sunday weeks from 1 with their
// year; strftime's %U is MySQL's own.
std::optional<std::string> mysql_directive_without_strftime_form(std::string_view format) {
  return first_directive_of(format, "uVX");
}
std::optional<std::string> directive_without_mysql_form(std::string_view format) {
  // Directives MySQL reads as strftime does; the others it knows are in its token table.
  constexpr std::string_view kShared = "YymdHISfpjabwUTrekl";
  for (std::size_t i = 0; i + 1 < format.size(); ++i) {
    if (format[i] != '%') continue;
    const char next = format[++i];
    if (next == '%') continue;
    if (next == '-') {
      if (i + 1 < format.size() && element(kMysql.unpadded, format[i + 1]).empty()) return std::string(format.substr(i - 1, 3));
      ++i;
      continue;
    }
    if (element(kMysql.plain, next).empty() && kShared.find(next) == std::string_view::npos)
      return std::string(format.substr(i - 1, 2));
  }
  return std::nullopt;
}

// Presto's DATE_FORMAT and DATE_PARSE refuse the Sunday weeks and the numbered weekday that
// MySQL shares with strftime.
std::optional<std::string> directive_without_presto_form(std::string_view format) {
  if (auto missing = directive_without_mysql_form(format)) return missing;
  return first_directive_of(format, "Uw");
}

std::string convert_format_to_mysql(std::string_view format) {
  std::string text(format);
  constexpr std::string_view kTimeOfDay = "%H:%M:%S";
  for (std::size_t at = text.find(kTimeOfDay); at != std::string::npos; at = text.find(kTimeOfDay, at + 2))
    text.replace(at, kTimeOfDay.size(), "%T");
  return convert_strftime(text, kMysql);
}
std::string convert_mysql_format_to_clickhouse(std::string_view format) {
  return convert_strftime(format, kMysqlToClickHouse);
}
std::optional<std::string> mysql_directive_without_clickhouse_form(std::string_view format) {
  constexpr std::string_view kShared = "YymdHhIiSsTjabpMWw";
  for (std::size_t i = 0; i + 1 < format.size(); ++i) {
    if (format[i] != '%') continue;
    const char next = format[++i];
    if (next == '%') continue;
    if (element(kMysqlToClickHouse.plain, next).empty() && kShared.find(next) == std::string_view::npos)
      return std::string(format.substr(i - 1, 2));
  }
  return std::nullopt;
}
std::string convert_format_to_clickhouse(std::string_view format) { return convert_strftime(format, kClickHouse); }
std::optional<std::string> directive_without_clickhouse_form(std::string_view format) {
  return directive_outside(format, kClickHouse);
}
std::string convert_format_to_java(std::string_view format, bool padded) {
  return convert_strftime(format, padded ? kJavaPadded : kJavaUnpadded);
}
std::string convert_format_to_teradata(std::string_view format) { return convert_strftime(format, kTeradata); }
std::optional<std::string> directive_without_teradata_form(std::string_view format) {
  if (auto percent = first_directive_of(format, "%")) return percent;
  return directive_outside(format, kTeradata);
}
// A one-letter .NET format is a standard one (d the short date); % makes it the field.
std::string convert_format_to_dotnet(std::string_view format) {
  std::string out = convert_strftime(format, kDotnet);
  if (out.size() == 1 && ascii_alpha(out[0])) out.insert(0, "%");
  return out;
}

std::string convert_snowflake_format_to_strftime(std::string_view model) { return convert_model(model, kModelToStrftime); }
std::string convert_snowflake_format_to_java(std::string_view model) { return convert_model(model, kModelToJava); }

}  // namespace trelvane::gen
