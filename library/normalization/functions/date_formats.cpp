/*
 * Translates date and time format strings between the notations of several SQL dialects, Java,
 * .NET and strftime, and finds the parts a target notation cannot express. Simple translations are
 * step tables run in order by convert_format; Java and .NET patterns, where the length of a letter
 * run carries meaning, are scanned run by run instead. The checking functions return the first
 * directive or letter run without a counterpart, or nullopt, so a caller can ask about a format as
 * well as convert it. The last functions judge whether a format, or a whole formatting call,
 * yields digits alone. No function keeps state between calls.
 */
#include "normalization/functions/date_formats.h"

#include <algorithm>

#include "ast/ast_records.h"
#include "core/node_shapes.h"
#include "generator/core/text_util.h"

namespace trelvane::normalization::functions {

// Runs the steps one after another over the whole text, so a later step also sees what earlier
// steps wrote. The order of a table is therefore part of its meaning: with MySQL's %M to %B first
// and %i to %M second, "%i %M" ends as "%M %B"; the other way round both would end as %B.
std::string convert_format(std::string_view text, FormatTable steps) {
  std::string current(text);
  for (const FormatStep& step : steps) {
    // An empty search text is found at every position without moving forward, so the inner loop
    // would never end.
    if (step.from.empty()) continue;
    std::string next;
    next.reserve(current.size());
    std::size_t at = 0;
    // The search resumes behind the match and reads only the old text, so within one step a
    // replacement is never replaced again. That is what lets HH become HH24 exactly once.
    for (std::size_t hit; (hit = current.find(step.from, at)) != std::string::npos; at = hit + step.from.size()) {
      next.append(current, at, hit - at);
      next.append(step.to);
    }
    next.append(current, at, std::string::npos);
    current = std::move(next);
  }
  return current;
}

// Puts runs of letters outside directives in double quotes, so that a later conversion to a format
// model keeps them as text: "%dT%H" becomes %d"T"%H. The directives themselves pass through
// unconverted.
std::string quote_literal_letters(std::string_view format) {
  // Without a percent sign the text comes back unchanged, with its letters unquoted.
  if (format.find('%') == std::string_view::npos) return std::string(format);
  std::string out;
  out.reserve(format.size() + 8);
  for (std::size_t i = 0; i < format.size();) {
    // Tested before the general directive case, which would copy both percent signs; a format
    // model needs only the one.
    if (format.substr(i, 2) == "%%") {
      out.push_back('%');
      i += 2;
    } else if (format[i] == '%' && i + 1 < format.size()) {
      // A directive with the no-padding dash, such as %-d, is three characters long. Taking two
      // would leave its letter behind to be quoted as text.
      const std::size_t n = format[i + 1] == '-' && i + 2 < format.size() ? 3 : 2;
      out.append(format.substr(i, n));
      i += n;
    } else if (ascii_alpha(format[i])) {
      // The whole run of letters goes into one pair of quotes, so "at" becomes "at" in quotes and
      // not two quoted letters.
      std::size_t end = i;
      while (end < format.size() && ascii_alpha(format[end])) ++end;
      out.append("\"").append(format.substr(i, end - i)).append("\"");
      i = end;
    } else {
      // A double quote would open quoted text; \" is the quote itself.
      if (format[i] == '"') out.push_back('\\');
      out.push_back(format[i++]);
    }
  }
  return out;
}

namespace {

// MySQL's directives by their letter, as the letters of a Java pattern: padded as formatting
// writes them, and one letter per number where parsing reads one or two digits; the week counts
// and %D's English suffix have none.
struct JavaDirective {
  char letter;
  std::string_view padded;
  std::string_view unpadded;
};
constexpr JavaDirective kMysqlJavaDirectives[] = {
    {'a', "EEE", "EEE"},
    {'b', "MMM", "MMM"},
    {'c', "M", "M"},
    {'d', "dd", "d"},
    {'e', "d", "d"},
    {'f', "SSSSSS", "SSSSSS"},
    {'F', "yyyy-MM-dd", "yyyy-M-d"},
    {'H', "HH", "H"},
    {'h', "hh", "h"},
    {'I', "hh", "h"},
    {'i', "mm", "m"},
    {'j', "DDD", "D"},
    {'k', "H", "H"},
    {'l', "h", "h"},
    {'M', "MMMM", "MMMM"},
    {'m', "MM", "M"},
    {'p', "a", "a"},
    {'r', "hh:mm:ss a", "h:m:s a"},
    {'S', "ss", "s"},
    {'s', "ss", "s"},
    {'T', "HH:mm:ss", "H:m:s"},
    {'W', "EEEE", "EEEE"},
    {'Y', "yyyy", "yyyy"},
    {'y', "yy", "yy"},
};

// A linear search by the exact, case-sensitive letter; %M is the month name and %m its number. The
// view returned points at a string literal, so it stays valid after the call.
std::optional<std::string_view> java_directive(char letter, JavaNumbers numbers) {
  for (const JavaDirective& d : kMysqlJavaDirectives)
    if (d.letter == letter) return numbers == JavaNumbers::Padded ? d.padded : d.unpadded;
  return std::nullopt;
}

}  // namespace

// Returns the first directive that mysql_format_to_java can only write as quoted text. %% is not
// reported, since a quoted percent sign is its proper form, and neither is a lone percent sign at
// the end.
std::optional<std::string> mysql_directive_without_java_form(std::string_view format) {
  for (std::size_t i = 0; i + 1 < format.size(); ++i) {
    if (format[i] != '%') continue;
    // Stepping onto the letter here makes the loop continue behind the directive, so in "%%Y" the
    // second percent sign does not start a %Y.
    const char letter = format[++i];
    if (letter != '%' && !java_directive(letter, JavaNumbers::Padded)) return std::string{'%', letter};
  }
  return std::nullopt;
}

// Letters, brackets and quotes outside a directive are quoted text in a Java pattern (its
// letters are all fields); a directive without a form is left as MySQL writes it, for the caller
// to note.
std::string mysql_format_to_java(std::string_view format, JavaNumbers numbers) {
  std::string out;
  bool quoted = false;
  // Writes a quote only when the state changes, so neighbouring literal characters share one pair:
  // "%Y-%m-%dT%H" with padded numbers becomes yyyy-MM-dd'T'HH.
  const auto quote = [&](bool open) {
    if (quoted != open) out.push_back('\'');
    quoted = open;
  };
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char ch = format[i];
    if (ch == '%' && i + 1 < format.size()) {
      const char letter = format[++i];
      const auto pattern = java_directive(letter, numbers);
      // A directive with a form must stand outside quotes and one without must stand inside. For
      // the latter only the letter after the percent sign is written, so %% becomes '%'.
      quote(!pattern);
      out.append(pattern ? *pattern : std::string_view(&format[i], 1));
    } else if (ch == '\'') {
      out.append("''");  // a quote, in quoted text or out of it
    } else {
      // Brackets open optional sections in Spark's patterns; braces and # are reserved there.
      quote(ascii_alpha(ch) || std::string_view("[]{}#").find(ch) != std::string_view::npos);
      out.push_back(ch);
    }
  }
  // Closes a literal that runs to the end of the format; otherwise the pattern would end in an
  // open quote.
  quote(false);
  return out;
}

namespace {

// PostgreSQL pads Day and Month with blanks to a fixed width and numbers with zeros. The FM prefix
// drops the padding, so it marks the dashed directives and the full names %A and %B.
constexpr FormatStep kStrftimeToPostgresSteps[] = {
    {"%Y", "YYYY"},    {"%m", "MM"},     {"%d", "DD"},       {"%H", "HH24"},       {"%M", "MI"},
    {"%S", "SS"},      {"%y", "YY"},     {"%-m", "FMMM"},    {"%-d", "FMDD"},      {"%-H", "FMHH24"},
    {"%-I", "FMHH12"}, {"%I", "HH12"},   {"%p", "AM"},       {"%F", "YYYY-MM-DD"}, {"%T", "HH24:MI:SS"},
    {"%u", "ID"},      {"%G", "IYYY"},   {"%V", "IW"},       {"%A", "FMDay"},      {"%a", "Dy"},
    {"%B", "FMMonth"}, {"%b", "Mon"},     {"%j", "DDD"},      {"%f", "US"},         {"%L", "MS"},
    {"%-M", "FMMI"},   {"%-S", "FMSS"},   {"%D", "MM/DD/YY"}, {"%R", "HH24:MI"},    {"%h", "Mon"},
};
// The patterns are literal, so only these exact separators are shortened: "%Y-%m-%d" becomes %F,
// while "%Y/%m/%d" stays as it is.
constexpr FormatStep kStrftimeToBigQuerySteps[] = {
    {"%-d", "%e"}, {"%Y-%m-%d %H:%M:%S", "%F %T"}, {"%Y-%m-%d", "%F"}, {"%H:%M:%S", "%T"},
};
// MySQL's %M and %W name the month and the weekday: they become %B and %A before %i takes %M.
// %v and %x are the ISO week and its year; MySQL's other week counts have no strftime twin.
constexpr FormatStep kMysqlToStrftimeSteps[] = {
    {"%M", "%B"}, {"%W", "%A"}, {"%i", "%M"}, {"%s", "%S"}, {"%T", "%H:%M:%S"}, {"%v", "%V"}, {"%x", "%G"},
};
// MySQL writes seconds as either %S or %s, so both spellings of the full time are collapsed.
constexpr FormatStep kCollapseMysqlTimeSteps[] = {{"%H:%i:%S", "%T"}, {"%H:%i:%s", "%T"}};
constexpr FormatStep kJavaToOracleSteps[] = {
    {"yyyy", "YYYY"}, {"MM", "MM"}, {"dd", "DD"}, {"HH", "HH24"}, {"mm", "MI"}, {"ss", "SS"}, {"yy", "YY"},
};
// SSSSSS has to come before SSS, or six fraction digits would become %f twice.
constexpr FormatStep kStyleToStrftimeSteps[] = {
    {"yyyy", "%Y"}, {"MM", "%m"}, {"dd", "%d"}, {"HH", "%H"}, {"mm", "%M"}, {"ss", "%S"},
    {"SSSSSS", "%f"}, {"SSS", "%f"}, {"'T'", "T"},
};
// The longest time pattern comes first. If HH:mm:ss ran before it, ".SSSSSS" would be left behind
// %T as text; as it stands the fraction is dropped with the match.
constexpr FormatStep kStyleToMysqlSteps[] = {
    {"yyyy", "%Y"}, {"MM", "%m"}, {"dd", "%d"}, {"HH:mm:ss.SSSSSS", "%T"},
    {"HH:mm:ss", "%T"}, {"HH", "%H"}, {"mm", "%i"}, {"ss", "%S"}, {"'T'", "T"},
};
// PostgreSQL's TO_CHAR: HH becomes HH24 before any other step can meet it, SSSSSS before ss.
constexpr FormatStep kStyleToPostgresSteps[] = {
    {"yyyy", "YYYY"}, {"dd", "DD"}, {"HH", "HH24"}, {"mm", "MI"}, {"SSSSSS", "US"}, {"SSS", "MS"},
    {"ss", "SS"},     {"'T'", "\"T\""},
};
constexpr FormatStep kStyleToSparkSteps[] = {{"MM", "M"}, {"dd", "d"}, {"HH", "H"}, {"mm", "m"}, {"ss", "s"}};
// yyyy has to come before yy, or a four-digit year would become %y%y. Matching is case-sensitive,
// which keeps MM (month) apart from mm (minutes).
constexpr FormatStep kJavaToStrptimeSteps[] = {
    {"yyyy", "%Y"}, {"SSSSSS", "%f"}, {"EEEE", "%W"}, {"MM", "%m"}, {"dd", "%d"},
    {"HH", "%H"},   {"mm", "%M"},     {"ss", "%S"},   {"yy", "%y"},
};
// Longer names come before their own prefixes: MON ahead of MONTH would leave "%bTH", and HH ahead
// of HH24 would leave "%I24". Only upper-case models match.
constexpr FormatStep kFormatModelToStrftimeSteps[] = {
    {"YYYYMMDD", "%Y%m%d"}, {"YYYY", "%Y"}, {"YY", "%y"},   {"MONTH", "%B"}, {"MON", "%b"},
    {"MM", "%m"},           {"DD", "%d"},   {"HH24", "%H"}, {"HH12", "%I"},  {"HH", "%I"},
    {"MI", "%M"},           {"SSTZH", "%S%z"}, {"SS", "%S"}, {"TZH", "%z"},
};
// %c is written out in full, because the %T step has already run by the time %c is replaced and
// would not expand a %T inside it.
constexpr FormatStep kExpandStrftimeShorthandsSteps[] = {
    {"%T", "%H:%M:%S"}, {"%F", "%Y-%m-%d"}, {"%D", "%m/%d/%y"}, {"%x", "%m/%d/%y"},
    {"%c", "%a %b %-d %H:%M:%S %Y"}, {"%e", "%-d"}, {"%E6S", "%S.%f"},
};
// The shorthands are expanded first so that the field steps below can finish them: %T becomes
// %H:%M:%S and then HH24:MI:SS.
constexpr FormatStep kStrftimeToFormatModelSteps[] = {
    {"%T", "%H:%M:%S"}, {"%F", "%Y-%m-%d"}, {"%D", "%m/%d/%y"}, {"%x", "%m/%d/%y"},
    {"%Y", "yyyy"}, {"%m", "mm"}, {"%d", "DD"}, {"%H", "HH24"}, {"%M", "MI"},
    {"%S", "SS"},   {"%b", "mon"}, {"%B", "Month"}, {"%e", "FMDD"},
};
constexpr FormatStep kCompactStrftimeShorthandsSteps[] = {{"%H:%M:%S", "%T"}, {"%x", "%D"}};
constexpr FormatStep kStrptimeToMysqlLetters[] = {{"%M", "%i"}, {"%S", "%s"}};

}  // namespace

const FormatTable kStrftimeToPostgres{kStrftimeToPostgresSteps};
const FormatTable kStrftimeToBigQuery{kStrftimeToBigQuerySteps};
const FormatTable kMysqlToStrftime{kMysqlToStrftimeSteps};
const FormatTable kCollapseMysqlTime{kCollapseMysqlTimeSteps};
const FormatTable kJavaToOracle{kJavaToOracleSteps};
const FormatTable kStyleToStrftime{kStyleToStrftimeSteps};
const FormatTable kStyleToMysql{kStyleToMysqlSteps};
const FormatTable kStyleToSpark{kStyleToSparkSteps};
const FormatTable kStyleToPostgres{kStyleToPostgresSteps};
const FormatTable kFormatModelToStrftime{kFormatModelToStrftimeSteps};
const FormatTable kStrftimeToFormatModel{kStrftimeToFormatModelSteps};
const FormatTable kExpandStrftimeShorthands{kExpandStrftimeShorthandsSteps};
const FormatTable kCompactStrftimeShorthands{kCompactStrftimeShorthandsSteps};

// Converts the table's fields first and then the zone letters, whose case is the opposite in the
// two notations: "HH:mm z" becomes "%H:%M %Z".
std::string java_format_to_strptime(std::string_view text) {
  const std::string replaced = convert_format(text, kJavaToStrptimeSteps);
  std::string out;
  out.reserve(replaced.size());
  for (std::size_t i = 0; i < replaced.size(); ++i) {
    const char c = replaced[i];
    // Directives already produced are copied as pairs, so their letters are not taken for zone
    // letters. Two table steps could not do this swap, since the second would rewrite the Z
    // written by the first.
    if (c == '%' && i + 1 < replaced.size()) {
      out += c;
      out += replaced[++i];
    } else if (c == 'z') {
      out += "%Z";
    } else if (c == 'Z') {
      out += "%z";
    } else {
      out += c;
    }
  }
  return out;
}

// Goes by way of strptime and then changes the two letters MySQL has differently: "HH:mm:ss"
// becomes %H:%M:%S and then %H:%i:%s.
std::string java_pattern_to_mysql(std::string_view text) {
  return convert_format(java_format_to_strptime(text), kStrptimeToMysqlLetters);
}

namespace {

struct LetterRun {
  char letter;
  std::string_view padded;
  std::string_view single;  // one letter, when formatting without padding
};
constexpr LetterRun kLetterRuns[] = {
    {'d', "%d", "%-d"}, {'H', "%H", "%-H"}, {'h', "%I", "%-I"}, {'m', "%M", "%-M"},
    {'s', "%S", "%-S"}, {'a', "%p", "%p"},
};

// Maps a run of one letter to its directive by length: M is %m or %-m, MMM is %b and MMMM is %B.
// An empty view means the letter has no directive. The flag changes which directive is chosen,
// never whether there is one.
std::string_view run_specifier(char letter, std::size_t length, bool unpadded_single) {
  switch (letter) {
    // Only yy is the two-digit year; a single y is a full year, just as yyyy is.
    case 'y': return length == 2 ? "%y" : "%Y";
    // Formatting writes as many digits of the second as there are S; parsing reads any number.
    case 'S': return length == 3 && unpadded_single ? "%L" : "%f";
    case 'M': return length >= 4 ? "%B" : length == 3 ? "%b" : length == 1 && unpadded_single ? "%-m" : "%m";
    case 'E': return length >= 4 ? "%A" : "%a";
    default: break;
  }
  for (const LetterRun& run : kLetterRuns)
    if (run.letter == letter) return length == 1 && unpadded_single ? run.single : run.padded;
  return {};
}

// The pattern read run by run into `out`; returns the first letter run without a specifier.
std::optional<std::string> scan_java_pattern(std::string_view text, bool unpadded_single, std::string& out) {
  // Holds only the first run that could not be converted. Scanning goes on after it, so `out`
  // still covers the whole pattern: "yyyy-DDD" returns DDD and writes "%Y-DDD".
  std::optional<std::string> unconverted;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\'') {
      // Quoted literal text; '' inside or outside quotes is one quote.
      std::size_t j = i + 1;
      if (j < text.size() && text[j] == '\'') {
        out += '\'';
        i = j + 1;
        continue;
      }
      // Copies quoted text up to the closing quote, or to the end if there is none. A percent sign
      // is doubled, since it would start a directive in strftime.
      for (; j < text.size(); ++j) {
        if (text[j] == '\'') {
          if (j + 1 < text.size() && text[j + 1] == '\'') {
            out += '\'';
            ++j;
            continue;
          }
          break;
        }
        out += text[j] == '%' ? "%%" : std::string_view(&text[j], 1);
      }
      i = j < text.size() ? j + 1 : j;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && text[j] == c) ++j;
    if (std::string_view specifier = run_specifier(c, j - i, unpadded_single); !specifier.empty()) {
      out += specifier;
    } else {
      // Separators such as - and : also get here but are plain text in a Java pattern; only
      // letters count as unconverted.
      if (!unconverted && ascii_alpha(c)) unconverted = std::string(text.substr(i, j - i));
      for (std::size_t k = i; k < j; ++k) out += text[k] == '%' ? "%%" : std::string_view(&text[k], 1);
    }
    i = j;
  }
  return unconverted;
}

}  // namespace

// Drops the report of unconverted letters and leaves them in the result as text. A caller that
// must not accept that asks java_letters_without_strftime_form as well.
std::string java_pattern_to_strftime(std::string_view text, bool unpadded_single) {
  std::string out;
  scan_java_pattern(text, unpadded_single, out);
  return out;
}

// The answer holds for both settings of unpadded_single, because that flag does not affect whether
// a run has a specifier.
std::optional<std::string> java_letters_without_strftime_form(std::string_view text) {
  std::string out;
  return scan_java_pattern(text, false, out);
}

std::optional<std::string> directive_without_bigquery_form(std::string_view format) {
  // Moving on by two skips the character after the percent sign, so the second half of %% does not
  // start a directive. A dashed directive is reported with all three characters, such as %-m.
  for (std::size_t at = format.find('%'); at != std::string_view::npos; at = format.find('%', at + 2))
    if (at + 1 < format.size() && std::string_view("YmdHMSIpaAbByjuwE%").find(format[at + 1]) == std::string_view::npos)
      return std::string(format.substr(at, format[at + 1] == '-' ? 3 : 2));
  return std::nullopt;
}

// `digits` lists the accepted lengths of a fraction as characters: with "36", SSS and SSSSSS pass,
// while "ss.SS" returns SS. Runs of S inside quotes are text and are skipped.
std::optional<std::string> java_fraction_without_form(std::string_view text, std::string_view digits) {
  bool quoted = false;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t j = i;
    while (j < text.size() && text[j] == text[i]) ++j;
    const std::size_t run = j - i;
    // An odd number of quotes in a row opens or closes quoted text; an even number, such as '',
    // leaves the state as it was.
    if (text[i] == '\'') quoted = quoted != (run % 2 == 1);
    else if (!quoted && text[i] == 'S' && (run > 9 || digits.find(static_cast<char>('0' + run)) == std::string_view::npos))
      return std::string(text.substr(i, run));
    i = j;
  }
  return std::nullopt;
}

// Differs from the BigQuery check in two ways: a lone percent sign at the end is reported, and the
// result is at most two characters, so %-d comes back as "%-".
std::optional<std::string> directive_outside(std::string_view format, std::string_view letters) {
  for (std::size_t at = format.find('%'); at != std::string_view::npos; at = format.find('%', at + 2))
    if (at + 1 >= format.size() || letters.find(format[at + 1]) == std::string_view::npos)
      return std::string(format.substr(at, 2));
  return std::nullopt;
}

// Looks each directive up whole among the sources of the steps, dash included. Against
// kStrftimeToPostgres, %-d is found and %U is returned. A step whose source holds more than one
// directive does not count for any of them.
std::optional<std::string> directive_unread(std::string_view format, FormatTable steps) {
  for (std::size_t at = format.find('%'); at != std::string_view::npos && at + 1 < format.size(); at = format.find('%', at)) {
    const std::size_t length = format[at + 1] == '-' && at + 2 < format.size() ? 3 : 2;
    const std::string_view directive = format.substr(at, length);
    at += length;
    if (directive == "%%") continue;
    if (std::ranges::none_of(steps, [directive](const FormatStep& s) { return s.from == directive; })) return std::string(directive);
  }
  return std::nullopt;
}

const FormatStep kSecondsWithMillisSteps[] = {{"%S.%L", "%f"}};
const FormatTable kSecondsWithMillis = kSecondsWithMillisSteps;

namespace {

// %S.%L becomes SQLite's %f, which rounds the seconds to the millisecond where the others cut them.
std::optional<std::string> directive_outside_sqlite(std::string_view format, std::string_view letters) {
  if (format.find("%S.%L") != std::string_view::npos) return "%S.%L";
  const std::string text = convert_format(format, kSecondsWithMillis);
  auto missing = directive_outside(text, letters);
  // directive_outside cuts a dashed directive to "%-"; the letter is added back so that the
  // message can name, for instance, %-d.
  if (missing == "%-") missing = text.substr(text.find("%-"), 3);
  return missing;
}

}  // namespace

std::optional<std::string> directive_without_sqlite_form(std::string_view format) {
  return directive_outside_sqlite(format, "YmdHMSjwf%");
}
// Also accepts the weekday and month names %a, %A, %b and %B, which directive_without_sqlite_form
// reports.
std::optional<std::string> directive_without_sqlite_form_or_name(std::string_view format) {
  return directive_outside_sqlite(format, "YmdHMSjwf%aAbB");
}

namespace {

struct DotnetField {
  char letter;
  std::size_t length;
  std::string_view directive;
};
// Runs of one letter and their directives; a run of another length is no field here.
constexpr DotnetField kDotnetFields[] = {
    {'d', 1, "%-d"}, {'d', 2, "%d"}, {'d', 3, "%a"}, {'d', 4, "%A"}, {'M', 1, "%-m"}, {'M', 2, "%m"},
    {'M', 3, "%b"},  {'M', 4, "%B"}, {'y', 2, "%y"}, {'y', 3, "%Y"}, {'y', 4, "%Y"}, {'H', 1, "%-H"},
    {'H', 2, "%H"},  {'h', 1, "%-I"}, {'h', 2, "%I"}, {'m', 1, "%-M"}, {'m', 2, "%M"}, {'s', 1, "%-S"},
    {'s', 2, "%S"},  {'t', 2, "%p"}, {'f', 3, "%L"}, {'f', 6, "%f"},
};
// Letters that .NET reads as fields. Those without an entry in kDotnetFields, such as K and z, are
// reported as missing and not copied as text; other letters, such as T, are literal.
constexpr std::string_view kDotnetLetters = "dfFghHKmMstyz";

}  // namespace

// Fills both the converted text and the first part that has no directive. A missing run adds
// nothing to the text: "ss.ff" gives "%S." with ff as missing, so the text is complete only while
// `missing` is empty.
DotnetPattern dotnet_pattern_to_strftime(std::string_view pattern) {
  DotnetPattern out;
  // Literal percent signs are doubled so that strftime prints them and does not read a directive.
  auto literal = [&](char c) { out.strftime += c == '%' ? std::string("%%") : std::string(1, c); };
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '\\' && i + 1 < pattern.size()) {
      literal(pattern[i + 1]);
      i += 2;
    } else if (c == '\'' || c == '"') {
      const std::size_t end = pattern.find(c, i + 1);
      // An unclosed quote takes the rest of the pattern as text; `i` then ends up past the size,
      // which the loop condition allows for.
      const std::size_t stop = end == std::string_view::npos ? pattern.size() : end;
      for (std::size_t j = i + 1; j < stop; ++j) literal(pattern[j]);
      i = stop + 1;
    } else if (kDotnetLetters.find(c) == std::string_view::npos) {
      // An unescaped percent sign is special in a .NET pattern, so it is reported even though it
      // is also copied as a literal.
      if (c == '%' && !out.missing) out.missing = "%";
      literal(c);
      ++i;
    } else {
      std::size_t run = 1;
      while (i + run < pattern.size() && pattern[i + run] == c) ++run;
      const DotnetField* field = nullptr;
      // The length must match exactly: fff is %L and ffffff is %f, but ff has no field.
      for (const DotnetField& f : kDotnetFields)
        if (f.letter == c && f.length == run) field = &f;
      if (field) out.strftime += field->directive;
      else if (!out.missing) out.missing = std::string(pattern.substr(i, run));
      i += run;
    }
  }
  return out;
}

namespace {

// Each directive of the format a number field (a doubled letter list: the letters of one family).
bool percent_numbers_alone(std::string_view format, std::string_view letters) {
  // Checks the format in pairs of a percent sign and a letter, so any separator fails it: "%Y%m%d"
  // passes and "%Y-%m-%d" does not. An empty format does not count as digits.
  if (format.empty() || format.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < format.size(); i += 2)
    if (format[i] != '%' || letters.find(format[i + 1]) == std::string_view::npos) return false;
  return true;
}

// A format model of number fields alone, the longer names first (HH24 before HH, DDD before DD).
bool model_numbers_alone(std::string_view model) {
  static constexpr std::string_view kFields[] = {"IYYY", "YYYY", "HH24", "DDD", "MM", "DD", "MI", "SS", "IW", "WW"};
  if (model.empty()) return false;
  // Each round removes one non-empty field from the front, so the loop ends. "YYYYMMDD" is used up
  // and passes; "YYYY-MM" stops at the dash. Matching is case-sensitive, so a lower-case model
  // fails.
  while (!model.empty()) {
    const auto field = std::ranges::find_if(kFields, [&](std::string_view f) { return model.starts_with(f); });
    if (field == std::end(kFields)) return false;
    model.remove_prefix(field->size());
  }
  return true;
}

}  // namespace

namespace {

enum class Field : std::uint8_t { Year, Month, Day, Time, Other };
struct ParseSpecifier {
  char letter;
  std::string_view layout;
  Field field;
};
// The Presto family's DATE_PARSE specifiers a strftime layout reads alike; each number is read
// with or without its leading zero, so %c, %e, %k and %l are %m, %d, %H and %I there.
constexpr ParseSpecifier kPrestoParseSpecifiers[] = {
    {'Y', "%Y", Field::Year},  {'y', "%y", Field::Year},  {'m', "%m", Field::Month}, {'c', "%m", Field::Month},
    {'M', "%B", Field::Month}, {'b', "%b", Field::Month}, {'d', "%d", Field::Day},   {'e', "%d", Field::Day},
    {'H', "%H", Field::Time},  {'k', "%H", Field::Time},  {'h', "%I", Field::Time},  {'I', "%I", Field::Time},
    {'l', "%I", Field::Time},  {'i', "%M", Field::Time},  {'s', "%S", Field::Time},  {'S', "%S", Field::Time},
    {'T', "%H:%M:%S", Field::Time}, {'f', "%f", Field::Time}, {'p', "%p", Field::Time}, {'%', "%%", Field::Other},
};

}  // namespace

// Converts a format only if every specifier is known and year, month and day all appear: "%Y-%m-%d
// %H:%i" gives "%Y-%m-%d %H:%M" and is marked as timed, while "%Y-%m" gives nullopt.
std::optional<ParseLayout> presto_parse_layout(std::string_view format) {
  ParseLayout out;
  bool year = false, month = false, day = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out.layout += format[i];
      continue;
    }
    // A percent sign at the very end has no specifier, so the format is rejected.
    if (++i == format.size()) return std::nullopt;
    const auto found = std::ranges::find(kPrestoParseSpecifiers, format[i], &ParseSpecifier::letter);
    if (found == std::end(kPrestoParseSpecifiers)) return std::nullopt;
    out.layout += found->layout;
    year |= found->field == Field::Year;
    month |= found->field == Field::Month;
    day |= found->field == Field::Day;
    out.timed |= found->field == Field::Time;
  }
  if (!year || !month || !day) return std::nullopt;
  return out;
}

// True only when the call is proven to yield digits: a known function with two arguments whose
// format is a plain string literal. Anything else, including a null argument or a computed format,
// gives false, which means unknown and not that separators are present.
bool formats_digits_alone(const ast::Expression& e) {
  if (e.kind() != ast::Kind::Function || e.as<ast::Function>().args.size() != 2) return false;
  const auto& args = e.as<ast::Function>().args;
  const auto first = args[0] ? plain_string_literal_text(*args[0]) : std::nullopt;
  const auto second = args[1] ? plain_string_literal_text(*args[1]) : std::nullopt;
  // SQLite's STRFTIME takes its format first, DuckDB's second.
  if (is_function_named(e, "STRFTIME")) {
    // A literal first argument is taken as the format; the second is used only when the first is
    // not a literal.
    const auto format = first ? first : second;
    return format && percent_numbers_alone(*format, "YmdHMSjwWUuVG");
  }
  // MySQL's letters differ from the strftime list above: minutes are %i here, and %M is left out
  // because it writes a month name.
  if (is_function_named(e, "DATE_FORMAT")) return second && percent_numbers_alone(*second, "YmdHisjwuvUVxX");
  return is_function_named(e, "TO_CHAR") && second && model_numbers_alone(*second);
}

}  // namespace trelvane::normalization::functions
