// TO_DATE, TO_TIMESTAMP and TO_CHAR date format models (YYYY, HH24, FMMonth ...) as the
// %-codes that StrToDate, StrToTime and TimeToStr hold. Parsing maps elements by longest match
// and copies the rest; formatting knows fewer elements, escapes literal text and refuses what
// it cannot render, falling back to the call as written.
#include <algorithm>
#include <optional>
#include <span>
#include <utility>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/tsql/tsql.h"
#include "dialects/transform_notes.h"
#include "generator/temporal/parse_writers.h"
#include "transpile/postgres_text_functions.h"

namespace trelvane::dialects::tsql {

using ast::ExprPtr;
using ast::Kind;

namespace {

// One row of a lookup table: the spelling in the model and the %-code written for it.
// `english_names` marks elements whose month or day names must come out in English whatever the
// session language; strftime_for_formatting passes the mark on, and to_char_with_format turns it
// into a culture.
struct FormatElement {
  std::string_view element;
  std::string_view replacement;
  bool english_names = false;
};

// Lookups are case sensitive, so a spelling in the other case needs its own row, as YYYY and yyyy
// have.
constexpr FormatElement kParseElements[] = {
    {"FMHH24", "%-H"}, {"FMHH12", "%-I"}, {"FMDDD", "%-j"}, {"TMMonth", "%B"}, {"TMMon", "%b"}, {"TMDay", "%A"},
    {"TMDy", "%a"},    {"YYYY", "%Y"},    {"yyyy", "%Y"},   {"HH24", "%H"},    {"WW", "%U"},    {"d", "%u"},
    {"HH12", "%I"},    {"FMDD", "%-d"},   {"FMMM", "%-m"},  {"FMMI", "%-M"},   {"FMSS", "%-S"}, {"DDD", "%j"},
    {"ddd", "%j"},     {"YY", "%y"},      {"yy", "%y"},     {"MM", "%m"},      {"ww", "%U"},    {"mm", "%m"},
    {"DD", "%d"},      {"dd", "%d"},      {"MI", "%M"},     {"mi", "%M"},      {"SS", "%S"},    {"ss", "%S"},
    {"US", "%f"},      {"OF", "%z"},      {"TZ", "%Z"},     {"D", "%u"},
};

// In table order: of two matches of equal length the later one wins.
constexpr FormatElement kFormatElements[] = {
    {"FMHH24", "%-H"},       {"FMHH12", "%-I"},      {"FMHH", "%-I"},        {"FMMonth", "%B", true},
    {"FMMon", "%b", true},   {"FMDay", "%A", true},  {"FMDy", "%a", true},   {"TMMonth", "%B"},
    {"TMMon", "%b"},         {"TMDay", "%A"},        {"TMDy", "%a"},         {"YYYY", "%Y"},
    {"yyyy", "%Y"},          {"HH24", "%H"},         {"HH12", "%I"},         {"FMDD", "%-d"},
    {"FMMM", "%-m"},         {"FMMI", "%-M"},        {"FMSS", "%-S"},        {"HH", "%I"},
    {"YY", "%y"},            {"yy", "%y"},           {"MM", "%m"},           {"mm", "%m"},
    {"DD", "%d"},            {"dd", "%d"},           {"MI", "%M"},           {"mi", "%M"},
    {"SS", "%S"},            {"ss", "%S"},           {"US", "%f"},           {"Dy", "%a", true},
    {"Mon", "%b", true},
};

// Compared without regard to case, unlike the other tables, and tested before them: one of these
// anywhere outside quotes makes the whole TO_CHAR model fall back.
constexpr std::string_view kUnsupportedElements[] = {"PR", "SG", "PL", "RN", "EEEE"};

// Elements the model language has, whether or not kFormatElements can render them.
// strftime_for_formatting compares the two tables to notice an element it would otherwise split or
// copy as plain text: MONTH stands here but has no row there, so it is refused.
constexpr std::string_view kKnownElements[] = {
    "SSSSS", "SSSS",   "IYYY",   "IDDD",  "MONTH", "Month", "month", "HH24",  "HH12",  "FMMONTH", "FMMonth", "FMmonth",
    "FMDAY", "FMDay",  "FMday",  "FMMON", "FMMon", "FMmon", "FMDY",  "FMDy",  "FMdy",  "TMMonth", "TMMon",   "TMDay",
    "TMDy",  "Y,YYY",  "A.M.",   "a.m.",  "P.M.",  "p.m.",  "FMRM",  "FMrm",  "IYY",   "YYY",     "yyyy",    "YYYY",
    "DDD",   "ddd",    "DAY",    "Day",   "day",   "MON",   "Mon",   "mon",   "DY",    "Dy",      "dy",      "TZH",
    "TZM",   "FF1",    "FF2",    "FF3",   "FF4",   "FF5",   "FF6",   "FMHH24", "FMHH12", "FMHH",  "FMDDD",   "FMDD",
    "FMMM",  "FMMI",   "FMSS",   "HH",    "IY",    "YY",    "yy",    "MM",    "mm",    "DD",      "dd",      "MI",
    "mi",    "SS",     "ss",     "MS",    "US",    "AM",    "am",    "PM",    "pm",    "BC",      "bc",      "AD",
    "ad",    "B.C.",   "b.c.",   "A.D.",  "a.d.",  "ID",    "WW",    "ww",    "IW",    "CC",      "RM",      "rm",
    "TZ",    "tz",     "OF",     "I",     "Y",     "y",     "D",     "d",     "W",     "J",       "Q",
};
// Adding or removing a row in one of the three tables means changing its count here as well.
static_assert(std::size(kParseElements) == 34 && std::size(kFormatElements) == 33 && std::size(kKnownElements) == 107);

// `pos` may equal the length, where nothing matches, but must not pass it: substr would throw, and
// in a noexcept function that ends the program.
bool starts_at(std::string_view text, std::size_t pos, std::string_view element) noexcept {
  return text.substr(pos).starts_with(element);
}

// The longest element of `table` at `pos`; of equal lengths the later one.
const FormatElement* longest_match(std::span<const FormatElement> table, std::string_view text, std::size_t pos) {
  const FormatElement* best = nullptr;
  // Two different elements of one length cannot both start at the same position, so row order
  // matters only if an element is listed twice.
  for (const FormatElement& entry : table)
    if (starts_at(text, pos, entry.element) && (!best || entry.element.size() >= best->element.size())) best = &entry;
  return best;
}

// Literal text in strftime's terms; the .NET conversion escapes what FORMAT would read.
void append_literal_char(std::string& out, char c) {
  // A single % would start a code in the strftime text, so a literal one is doubled.
  if (c == '%') out += '%';
  out += c;
}

// The length of the longest known format element at `pos`, if any.
std::optional<std::size_t> match_known_format_element(std::string_view text, std::size_t pos) {
  std::optional<std::size_t> longest;
  for (std::string_view element : kKnownElements)
    if (starts_at(text, pos, element) && (!longest || element.size() >= *longest)) longest = element.size();
  return longest;
}

// The length test comes first, so an element is compared only where it fits in the rest of the
// text.
bool unsupported_element_at(std::string_view text, std::size_t pos) {
  return std::ranges::any_of(kUnsupportedElements, [&](std::string_view element) {
    return pos + element.size() <= text.size() && ascii_iequals(text.substr(pos, element.size()), element);
  });
}

// `english_names` holds for the format as a whole: one such element is enough to set it.
struct FormatText {
  std::string text;
  bool english_names = false;
};

// Appends quoted text from after the opening quote; false when the quote is not closed.
bool append_quoted(std::string_view t, std::size_t& pos, std::string& out) {
  // On success `pos` stands just past the closing quote. On failure `out` already holds part of
  // the text, which the caller drops.
  while (pos < t.size()) {
    char c = t[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    // Inside quotes a backslash makes the next character literal, so \" adds a quote without
    // ending the text. A backslash at the very end is copied itself.
    if (c == '\\' && pos + 1 < t.size()) ++pos;
    append_literal_char(out, t[pos]);
    ++pos;
  }
  return false;
}

// The format of a TO_CHAR model; none when an element cannot be rendered.
std::optional<FormatText> strftime_for_formatting(std::string_view t) {
  // Each round consumes quoted text, a backslash, one element or one plain character, so `pos`
  // always moves forward. YYYY-MM-DD becomes %Y-%m-%d.
  FormatText out;
  std::size_t pos = 0;
  while (pos < t.size()) {
    char c = t[pos];
    if (c == '"') {
      ++pos;
      if (!append_quoted(t, pos, out.text)) return std::nullopt;
      continue;
    }
    if (c == '\\') {
      // Outside quotes a backslash escapes only a double quote. Before anything else it is a plain
      // backslash, and the next character is still read as a possible element.
      bool quote = pos + 1 < t.size() && t[pos + 1] == '"';
      out.text += quote ? "\"" : "\\";
      pos += quote ? 2 : 1;
      continue;
    }
    // The digits 0 and 9 are places in a number model, which has no date format to become.
    if (c == '0' || c == '9' || unsupported_element_at(t, pos)) return std::nullopt;
    const FormatElement* best = longest_match(kFormatElements, t, pos);
    bool modifier = starts_at(t, pos, "FM") || starts_at(t, pos, "TM");
    // After FM or TM the known element is looked up behind the two letters, so its length has to
    // be compared with 2 added.
    std::optional<std::size_t> known = match_known_format_element(t, modifier ? pos + 2 : pos);
    // The table must cover the modifier together with the longest element after it. In FMMonth the
    // known Month gives 5 + 2 = 7, the length of the match, so it passes. In FMDDD the known DDD
    // gives 5 against 4 for FMDD, so it is refused instead of being read as FMDD and a stray D.
    if (modifier && known && (!best || *known + 2 > best->element.size())) return std::nullopt;
    // The same test without a modifier: DDD is refused instead of being read as DD, and Month
    // instead of Mon followed by "th".
    if (!modifier && best && known && *known > best->element.size()) return std::nullopt;
    // No row matches here. A known element or FX must not slip through as text; other characters,
    // such as the dashes and colons between elements, are copied.
    if (!best) {
      if (!modifier && (known || starts_at(t, pos, "FX"))) return std::nullopt;
      append_literal_char(out.text, c);
      ++pos;
      continue;
    }
    pos += best->element.size();
    // A suffix changes how the element before it is written, and no %-code does that. It is looked
    // for right after the element, so DDth is refused, and so is DDTHH24.
    if (starts_at(t, pos, "TH") || starts_at(t, pos, "th") || starts_at(t, pos, "SP")) return std::nullopt;
    out.text += best->replacement;
    out.english_names = out.english_names || best->english_names;
  }
  return out;
}

// Keeps the call under its own name with both arguments, for models that are not literals or
// cannot be converted.
ExprPtr fallback_call(std::string_view name, ExprPtr value, ExprPtr format) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(value));
  args.push_back(std::move(format));
  return make_function_expr(std::string(name), std::move(args));
}

// TO_CHAR of a number takes a number model, so its text must not be read as a date model. Signs,
// parentheses and aliases are peeled off first; then an inferred type, a number literal or the
// target of a cast decides.
bool is_numeric_value(const ast::Expression& node) {
  const ast::Expression* e = &node;
  while (true) {
    if (e->kind() == Kind::Neg && e->as<ast::UnaryOp>().this_) e = e->as<ast::UnaryOp>().this_.get();
    else if (e->kind() == Kind::Paren && e->as<ast::Paren>().this_) e = e->as<ast::Paren>().this_.get();
    else if (e->kind() == Kind::Alias && e->as<ast::Alias>().this_) e = e->as<ast::Alias>().this_.get();
    else break;
  }
  if (const ast::DataType* type = inferred_type_of(*e); type && transpile::is_numeric_data_type(*type)) return true;
  if (is_literal_of<ast::Literal::Number>(*e)) return true;
  bool cast = e->kind() == Kind::Cast || e->kind() == Kind::TryCast || e->kind() == Kind::SafeCast;
  return cast && transpile::is_numeric_data_type(e->as<ast::Cast>().to);
}

// CONVERT reads only its numbered layouts: a parse in another format is noted and read by a
// plain CAST, which takes ISO text.
ExprPtr cast_unread_format(ExprPtr value, std::string_view format, ast::DataType type) {
  note_unsupported("parsing with the format '" + std::string(format) + "', which CONVERT has no style for,");
  return make_cast(std::move(value), std::move(type));
}

}  // namespace

// A node whose format has a CONVERT style is returned as it came. Otherwise only its value
// survives, inside a cast.
ExprPtr str_to_time_in_style(ExprPtr node) {
  auto& parse = node->as<ast::StrToTime>();
  if (gen::tsql_convert_style(parse.format)) return node;
  return cast_unread_format(std::move(parse.this_), parse.format, ast::DataType{ast::DataType::Custom{"DATETIME2"}});
}
ExprPtr str_to_date_in_style(ExprPtr node) {
  auto& parse = node->as<ast::StrToDate>();
  // With no format there is nothing to look up, so the node stays as it is.
  if (!parse.format || gen::tsql_convert_style(*parse.format)) return node;
  return cast_unread_format(std::move(parse.this_), *parse.format, ast::DataType{ast::DataType::Date{}});
}

// Longest match keeps HH24 and DDD whole: YYYY-MM-DD HH24:MI becomes %Y-%m-%d %H:%M.
std::string format_model_to_strftime(std::string_view model) {
  std::string out;
  for (std::size_t pos = 0; pos < model.size();) {
    if (const FormatElement* match = longest_match(kParseElements, model, pos)) {
      out += match->replacement;
      pos += match->element.size();
    } else {
      out += model[pos++];
    }
  }
  return out;
}

// `text` points into `format`, which lives until the return. Only a literal format can be
// converted ahead of time; any other leaves the call as TO_DATE.
ExprPtr to_date_with_format(ExprPtr value, ExprPtr format) {
  auto text = string_literal_text(*format);
  if (!text) return fallback_call("TO_DATE", std::move(value), std::move(format));
  return str_to_date_in_style(
      ast::make_node(Kind::StrToDate, ast::StrToDate{std::move(value), format_model_to_strftime(*text), nullptr}));
}

ExprPtr to_timestamp_with_format(ExprPtr value, ExprPtr format) {
  auto text = string_literal_text(*format);
  if (!text) return fallback_call("TO_TIMESTAMP", std::move(value), std::move(format));
  ast::StrToTime node;
  node.this_ = std::move(value);
  node.format = format_model_to_strftime(*text);
  // The same type that str_to_time_in_style casts to, so the result is DATETIME2 on both paths.
  node.target_type = ast::make_node(Kind::DataType, ast::DataType{ast::DataType::Custom{"DATETIME2"}});
  return str_to_time_in_style(ast::make_node(Kind::StrToTime, std::move(node)));
}

ExprPtr to_char_with_format(ExprPtr value, ExprPtr format) {
  auto text = string_literal_text(*format);
  std::optional<FormatText> converted;
  // `value` is only looked at here and moved afterwards, because both the fallback and the
  // converted form need it whole.
  if (text && !is_numeric_value(*value)) converted = strftime_for_formatting(*text);
  if (!converted) return fallback_call("TO_CHAR", std::move(value), std::move(format));
  ast::TimeToStr node;
  node.this_ = std::move(value);
  node.format = std::move(converted->text);
  // Set for names such as Mon and FMMonth. The TM forms leave the culture unset.
  if (converted->english_names) node.culture = make_string_literal("en-US");
  return ast::make_node(Kind::TimeToStr, std::move(node));
}

}  // namespace trelvane::dialects::tsql
