// Unit and date-part words. Every table is sorted by its word for binary search.
#include "parser/expressions/date_parts.h"

#include <algorithm>
#include <array>
#include <utility>

#include "parser/core/names.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {
namespace {

using Unit = ast::IntervalUnit;

// Pairs an upper-case word with its meaning, and the lookup tables below are built from it:
// interval units, date fields, date-part abbreviations and unit aliases. The functions further
// down upper-case the text they are given or expect it so, search one table with find_word, and
// return a unit, a field or a rewritten Var. The same word can mean different things in two
// tables, so the choice of table is part of each function's behaviour.
template <class Value>
struct WordEntry {
  std::string_view word;
  Value value;
};

// The comparison is strict, so a repeated word fails as well as a misplaced one. Order is by
// character code, which puts "_" after the capital letters: ISOWW comes before ISO_WEEK.
template <class Value, std::size_t N>
constexpr bool sorted_by_word(const std::array<WordEntry<Value>, N>& table) {
  for (std::size_t i = 1; i < N; ++i)
    if (!(table[i - 1].word < table[i].word)) return false;
  return true;
}

// Returns a pointer into the table, or null when the word is absent. The match is exact, case
// included.
template <class Value, std::size_t N>
const Value* find_word(const std::array<WordEntry<Value>, N>& table, std::string_view word) noexcept {
  // lower_bound gives the first entry not less than the word, which need not be equal: in
  // kUnitWords, DAZ lands on DD. Hence the comparison before the value is handed out.
  const auto it = std::ranges::lower_bound(table, word, {}, &WordEntry<Value>::word);
  return it != table.end() && it->word == word ? &it->value : nullptr;
}

// Holds singular and short forms only; parse_interval_unit_name handles plurals by dropping an S.
// MM is a month while MI and N are minutes, and a lone M is not listed.
constexpr auto kUnitWords = std::to_array<WordEntry<Unit>>({
    {"D", Unit::Day},          {"DAY", Unit::Day},           {"DD", Unit::Day},
    {"H", Unit::Hour},         {"HH", Unit::Hour},           {"HOUR", Unit::Hour},
    {"HR", Unit::Hour},        {"MCS", Unit::Microsecond},   {"MI", Unit::Minute},
    {"MICROSEC", Unit::Microsecond}, {"MICROSECOND", Unit::Microsecond}, {"MILLISEC", Unit::Millisecond},
    {"MILLISECON", Unit::Millisecond}, {"MILLISECOND", Unit::Millisecond}, {"MIN", Unit::Minute},
    {"MINUTE", Unit::Minute},  {"MM", Unit::Month},          {"MON", Unit::Month},
    {"MONTH", Unit::Month},    {"MS", Unit::Millisecond},    {"MSEC", Unit::Millisecond},
    {"MSECOND", Unit::Millisecond}, {"N", Unit::Minute},     {"NANOSEC", Unit::Nanosecond},
    {"NANOSECOND", Unit::Nanosecond}, {"NS", Unit::Nanosecond}, {"NSEC", Unit::Nanosecond},
    {"NSECOND", Unit::Nanosecond}, {"Q", Unit::Quarter},     {"QQ", Unit::Quarter},
    {"QTR", Unit::Quarter},    {"QUARTER", Unit::Quarter},   {"S", Unit::Second},
    {"SEC", Unit::Second},     {"SECOND", Unit::Second},     {"SS", Unit::Second},
    {"US", Unit::Microsecond}, {"USEC", Unit::Microsecond},  {"USECOND", Unit::Microsecond},
    {"W", Unit::Week},         {"WEEK", Unit::Week},         {"WK", Unit::Week},
    {"WW", Unit::Week},        {"Y", Unit::Year},            {"YEAR", Unit::Year},
    {"YR", Unit::Year},        {"YY", Unit::Year},           {"YYYY", Unit::Year},
});
// A new entry in the wrong place stops the build here instead of making find_word miss words at
// run time.
static_assert(sorted_by_word(kUnitWords));

// Plurals are spelled out because a final S proves nothing: MS, NS, SS and US end in one and are
// not plurals.
constexpr std::array<std::string_view, 27> kPluralUnitWords{
    "DAYS",     "HOURS",     "HRS",      "MICROSECONDS", "MICROSECS", "MILLISECONDS", "MILLISECS",
    "MINS",     "MINUTES",   "MONS",     "MONTHS",       "MSECONDS",  "MSECS",        "NANOSECONDS",
    "NANOSECS", "NSECONDS",  "NSECS",    "QTRS",         "QUARTERS",  "SECONDS",      "SECS",
    "USECONDS", "USECS",     "WEEKS",    "WKS",          "YEARS",     "YRS",
};
// If the declared size exceeded the number of words, the empty strings filling the end would break
// the order and fail this check.
static_assert(std::ranges::is_sorted(kPluralUnitWords));

// Indexed by the numeric value of IntervalUnit in both directions, so the names must stand in the
// order of its enumerators.
constexpr std::array<std::string_view, 11> kUnitCanonicalNames{
    "YEAR", "QUARTER", "MONTH", "WEEK", "DAY", "HOUR", "MINUTE", "SECOND", "MILLISECOND", "MICROSECOND", "NANOSECOND",
};

// DateTimeField alternatives by their index in the variant (Custom is built apart).
enum FieldIndex : std::size_t {
  // These numbers are passed to emplace as variant positions, so they must follow the order of the
  // alternatives: kYear is 0 and kWeek is 10. kTime has to stay last, since its value plus one
  // sets how many positions field_at tries.
  kYear, kMonth, kDay, kHour, kMinute, kSecond, kMillisecond, kMicrosecond, kDayOfWeek, kDayOfYear, kWeek,
  kWeekWithModifier, kQuarter, kEpoch, kTimezone, kTimezoneHour, kTimezoneMinute, kDate, kTime,
};

// Holds no short forms: a word missing here, such as YY, becomes a Custom field. kWeekWithModifier
// has no entry because it is built from WEEK followed by parentheses.
constexpr auto kDateFieldWords = std::to_array<WordEntry<FieldIndex>>({
    {"DATE", kDate},         {"DAY", kDay},           {"DAYOFWEEK", kDayOfWeek},
    {"DAYOFYEAR", kDayOfYear}, {"DOW", kDayOfWeek},   {"DOY", kDayOfYear},
    {"EPOCH", kEpoch},       {"HOUR", kHour},         {"MICROSECOND", kMicrosecond},
    {"MILLISECOND", kMillisecond}, {"MINUTE", kMinute}, {"MONTH", kMonth},
    {"QUARTER", kQuarter},   {"SECOND", kSecond},     {"TIME", kTime},
    {"TIMEZONE", kTimezone}, {"TIMEZONE_HOUR", kTimezoneHour}, {"TIMEZONE_MINUTE", kTimezoneMinute},
    {"WEEK", kWeek},         {"YEAR", kYear},
});
static_assert(sorted_by_word(kDateFieldWords));

// Turns a run-time index into the compile-time one emplace needs. For index 10 the comparisons
// with 0 to 9 are false, the one with 10 emplaces that alternative, and the rest are skipped. An
// index outside the sequence leaves the field as default-constructed. Each alternative in the
// range must be constructible without arguments.
template <std::size_t... I>
ast::DateTimeField field_at(std::size_t index, std::index_sequence<I...>) {
  ast::DateTimeField field;
  (void)((index == I ? (field.v.template emplace<I>(), true) : false) || ...);
  return field;
}

// Maps short and plural forms to the full part name. It differs from kUnitWords on purpose-bearing
// words: W is DAYOFWEEK here but a week there, and Y is DAYOFYEAR here but a year there. Full
// names such as DAY are not listed and so stay as written.
constexpr auto kDatePartAbbreviations = std::to_array<WordEntry<std::string_view>>({
    {"C", "CENTURY"},        {"CENT", "CENTURY"},       {"CENTS", "CENTURY"},       {"CENTURIES", "CENTURY"},
    {"D", "DAY"},            {"DAYOFMONTH", "DAY"},     {"DAYS", "DAY"},            {"DD", "DAY"},
    {"DEC", "DECADE"},       {"DECADES", "DECADE"},     {"DECS", "DECADE"},         {"DOW", "DAYOFWEEK"},
    {"DOY", "DAYOFYEAR"},    {"DW", "DAYOFWEEK"},       {"DY", "DAYOFYEAR"},        {"H", "HOUR"},
    {"HH", "HOUR"},          {"HOURS", "HOUR"},         {"HR", "HOUR"},             {"HRS", "HOUR"},
    {"ISOWK", "WEEKISO"},    {"ISOWW", "WEEKISO"},      {"ISO_WEEK", "WEEKISO"},    {"M", "MONTH"},
    {"MCS", "MICROSECOND"},  {"MI", "MINUTE"},          {"MICROSEC", "MICROSECOND"}, {"MICROSECONDS", "MICROSECOND"},
    {"MICROSECS", "MICROSECOND"}, {"MIL", "MILLENNIUM"}, {"MILLENIA", "MILLENNIUM"}, {"MILLISEC", "MILLISECOND"},
    {"MILLISECON", "MILLISECOND"}, {"MILLISECONDS", "MILLISECOND"}, {"MILLISECS", "MILLISECOND"}, {"MILS", "MILLENNIUM"},
    {"MIN", "MINUTE"},       {"MINS", "MINUTE"},        {"MINUTES", "MINUTE"},      {"MM", "MONTH"},
    {"MON", "MONTH"},        {"MONS", "MONTH"},         {"MONTHS", "MONTH"},        {"MS", "MILLISECOND"},
    {"MSEC", "MILLISECOND"}, {"MSECOND", "MILLISECOND"}, {"MSECONDS", "MILLISECOND"}, {"MSECS", "MILLISECOND"},
    {"N", "MINUTE"},         {"NANOSEC", "NANOSECOND"}, {"NANOSECS", "NANOSECOND"}, {"NS", "NANOSECOND"},
    {"NSEC", "NANOSECOND"},  {"NSECOND", "NANOSECOND"}, {"NSECONDS", "NANOSECOND"}, {"Q", "QUARTER"},
    {"QQ", "QUARTER"},       {"QTR", "QUARTER"},        {"QTRS", "QUARTER"},        {"QUARTERS", "QUARTER"},
    {"S", "SECOND"},         {"SEC", "SECOND"},         {"SECONDS", "SECOND"},      {"SECS", "SECOND"},
    {"SS", "SECOND"},        {"TZ", "TIMEZONE_MINUTE"}, {"TZH", "TIMEZONE_HOUR"},   {"TZM", "TIMEZONE_MINUTE"},
    {"TZOFFSET", "TIMEZONE_MINUTE"}, {"US", "MICROSECOND"}, {"USEC", "MICROSECOND"}, {"USECOND", "MICROSECOND"},
    {"USECONDS", "MICROSECOND"}, {"USECS", "MICROSECOND"}, {"W", "DAYOFWEEK"},      {"WEEKDAY", "DAYOFWEEK"},
    {"WEEKOFYEAR", "WEEK"},  {"WEEKOFYEARISO", "WEEKISO"}, {"WEEKOFYEAR_ISO", "WEEKISO"}, {"WEEK_ISO", "WEEKISO"},
    {"WK", "WEEK"},          {"WOY", "WEEK"},           {"WW", "WEEK"},             {"WY", "WEEK"},
    {"Y", "DAYOFYEAR"},      {"YEARS", "YEAR"},         {"YR", "YEAR"},             {"YRS", "YEAR"},
    {"YY", "YEAR"},          {"YYY", "YEAR"},           {"YYYY", "YEAR"},
});
static_assert(sorted_by_word(kDatePartAbbreviations));

// Words that interval_unit_from_expression reads differently from the interval vocabulary.
constexpr auto kUnitArgumentAliases = std::to_array<WordEntry<std::string_view>>({
    {"DAYOFMONTH", "DAY"}, {"M", "MONTH"}, {"WEEKOFYEAR", "WEEK"}, {"WOY", "WEEK"}, {"WY", "WEEK"}, {"YYY", "YEAR"},
});
// None of these words is in kUnitWords, so without the replacement they would name no unit.
// Keeping them apart means parse_interval_unit_name still finds nothing for M.
static_assert(sorted_by_word(kUnitArgumentAliases));

// Says which argument of a function is a unit word in one dialect. The position must be smaller
// than min_count, because the argument is indexed after nothing but the count check.
struct UnitArgumentRule {
  DialectType dialect;
  std::string_view name;
  std::size_t position;   // zero-based
  // With exact_count set, this is the one count accepted, not a lower bound.
  std::size_t min_count;
  bool exact_count;
};

// Scanned from the front, with the first row for a dialect and name deciding. The BigQuery rows
// have the unit at index 1 or 2, the others at index 0. Names must be in upper case to match.
constexpr UnitArgumentRule kUnitArgumentRules[] = {
    {DialectType::BigQuery, "DATETIME_DIFF", 2, 3, true},   {DialectType::BigQuery, "DATETIME_TRUNC", 1, 2, false},
    {DialectType::BigQuery, "DATE_DIFF", 2, 3, true},       {DialectType::BigQuery, "DATE_TRUNC", 1, 2, false},
    {DialectType::BigQuery, "TIMESTAMP_DIFF", 2, 3, true},  {DialectType::BigQuery, "TIMESTAMP_TRUNC", 1, 2, false},
    {DialectType::BigQuery, "TIME_DIFF", 2, 3, true},       {DialectType::BigQuery, "TIME_TRUNC", 1, 2, false},
    {DialectType::Snowflake, "DATETRUNC", 0, 1, false},     {DialectType::Snowflake, "DATE_TRUNC", 0, 1, false},
    {DialectType::Redshift, "DATEADD", 0, 1, false},        {DialectType::Redshift, "DATEDIFF", 0, 1, false},
    {DialectType::Redshift, "DATEPART", 0, 1, false},       {DialectType::Redshift, "DATETRUNC", 0, 1, false},
    {DialectType::Redshift, "DATE_ADD", 0, 1, false},       {DialectType::Redshift, "DATE_DIFF", 0, 1, false},
    {DialectType::Redshift, "DATE_PART", 0, 1, false},      {DialectType::Redshift, "DATE_TRUNC", 0, 1, false},
    {DialectType::TSQL, "DATEADD", 0, 1, false},            {DialectType::TSQL, "DATEDIFF", 0, 1, false},
    {DialectType::TSQL, "DATEDIFF_BIG", 0, 1, false},       {DialectType::TSQL, "DATENAME", 0, 1, false},
    {DialectType::TSQL, "DATEPART", 0, 1, false},           {DialectType::TSQL, "DATETRUNC", 0, 1, false},
    {DialectType::TSQL, "DATE_PART", 0, 1, false},
};

// The view points into the literal's own text, so it is valid only while the expression lives and
// is unchanged. Literals other than plain strings give nothing.
std::optional<std::string_view> string_literal_text(const ast::Expression& e) noexcept {
  const auto* literal = e.try_as<ast::Literal>();
  if (!literal) return std::nullopt;
  const auto* s = std::get_if<ast::Literal::String>(&literal->v);
  return s ? std::optional<std::string_view>(s->value) : std::nullopt;
}

// Decides whether a cast leaves a unit string readable as text. Besides the built-in character
// types it accepts four custom type names, compared whole and in any letter case.
bool is_character_type(const ast::DataType& type) {
  using T = ast::DataType;
  if (std::holds_alternative<T::Char>(type.v) || std::holds_alternative<T::VarChar>(type.v) ||
      std::holds_alternative<T::String>(type.v) || std::holds_alternative<T::Text>(type.v) ||
      std::holds_alternative<T::TextWithLength>(type.v))
    return true;
  const auto* custom = std::get_if<T::Custom>(&type.v);
  if (!custom) return false;
  const std::string upper = ascii_upper(custom->name);
  return upper == "VARCHAR" || upper == "NVARCHAR" || upper == "VARCHAR(MAX)" || upper == "NVARCHAR(MAX)";
}

// The text an argument names a unit with, if it is a form that can name one.
std::optional<std::string_view> unit_text_of(const ast::Expression& e) {
  if (auto text = string_literal_text(e)) return text;
  // CAST('day' AS VARCHAR) still names a unit. A cast with a format or a default, one to a
  // non-character type, or one around something other than a string literal does not.
  if (const auto* cast = e.try_as<ast::Cast>()) {
    if (!cast->this_ || cast->format || cast->default_ || !is_character_type(cast->to)) return std::nullopt;
    return string_literal_text(*cast->this_);
  }
  return bare_word_name(e);
}

ExprPtr make_var(std::string text) { return ast::make_node(Kind::Var, ast::Var{std::move(text)}); }

// A unit word read as a name keeps the comments after it: a Var holds none, a wrapper does.
ExprPtr var_keeping_comments(std::string text, const ast::CommentList& comments) {
  ExprPtr var = make_var(std::move(text));
  if (comments.empty()) return var;
  ast::Annotated wrapper;
  wrapper.this_ = std::move(var);
  wrapper.trailing_comments = comments;
  return ast::make_node(Kind::Annotated, std::move(wrapper));
}

}  // namespace

// A column qualified by a table, t.day, is a reference to data and gives nothing, while a lone day
// could be a keyword. The view points into the node, so copy the text before replacing or freeing
// it.
std::optional<std::string_view> bare_word_name(const ast::Expression& e) noexcept {
  if (const auto* id = e.try_as<ast::Identifier>()) return id->name.view();
  if (const auto* column = e.try_as<ast::Column>())
    return column->table ? std::nullopt : std::optional<std::string_view>(column->name.name);
  if (const auto* var = e.try_as<ast::Var>()) return var->this_;
  return std::nullopt;
}

// Looks the word up exactly as given: the caller must have trimmed and upper-cased it, and plurals
// such as DAYS are not found.
std::optional<ast::IntervalUnit> interval_unit_from_abbreviation(std::string_view upper) noexcept {
  const Unit* unit = find_word(kUnitWords, upper);
  return unit ? std::optional<Unit>(*unit) : std::nullopt;
}

std::optional<ast::IntervalUnit> parse_interval_unit_name(std::string_view word) {
  const std::string upper = ascii_upper(trim_white_space(word));
  // Text made only of white space ends here, so back() below is never called on an empty string.
  if (upper.empty()) return std::nullopt;
  // The whole word goes first because some units end in S: MS is a millisecond, while dropping its
  // S would leave M, which is unknown.
  if (auto unit = interval_unit_from_abbreviation(upper)) return unit;
  // Drops one S and tries again, so DAYS is found as DAY. The rule covers short forms too: DDS
  // also reads as a day.
  if (upper.size() > 1 && upper.back() == 'S') return interval_unit_from_abbreviation(std::string_view(upper).substr(0, upper.size() - 1));
  return std::nullopt;
}

// Accepts full names only, in upper case, with or without a final S: DAYS becomes DAY, found at
// position 4, while HR gives nothing. The S can be dropped unconditionally because no canonical
// name ends in one.
std::optional<ast::IntervalUnit> interval_unit_full_name(std::string_view upper) noexcept {
  const std::string_view singular = upper.ends_with('S') ? upper.substr(0, upper.size() - 1) : upper;
  const auto* name = std::ranges::find(kUnitCanonicalNames, singular);
  if (name == kUnitCanonicalNames.end()) return std::nullopt;
  return static_cast<Unit>(name - kUnitCanonicalNames.begin());
}

// There is no range check, so the value must be a real enumerator with an entry in the table.
std::string_view interval_unit_canonical_name(ast::IntervalUnit unit) noexcept {
  return kUnitCanonicalNames[static_cast<std::size_t>(unit)];
}

// The upper-cased temporary lives until the end of the return statement, which keeps the view into
// it valid during the search.
bool is_plural_interval_unit_word(std::string_view word) {
  return std::ranges::binary_search(kPluralUnitWords, std::string_view(ascii_upper(trim_white_space(word))));
}

Result<ast::DateTimeField> parse_date_field_token(Parser& p) {
  // One token is consumed whatever it says, known word or not.
  const SourceToken* token = TRY(advance_token(p));
  const std::string upper = ascii_upper(token->text_view());
  const FieldIndex* index = find_word(kDateFieldWords, upper);
  // An unknown word is kept in its original spelling, not the upper-cased copy, so its letter case
  // survives.
  if (!index) return ast::DateTimeField{ast::DateTimeField::Custom{std::string(token->text_view())}};
  // Parentheses are tried only after WEEK, as in WEEK(MONDAY); after another field a "(" stays at
  // the cursor.
  if (*index == kWeek && p.consume(TT::LParen)) {
    std::string modifier = TRY(parse_name(p));
    TRY(expect_token(p, TT::RParen));
    return ast::DateTimeField{ast::DateTimeField::WeekWithModifier{std::move(modifier)}};
  }
  // kTime + 1 is 19, so positions 0 to 18 are tried, which covers all the values the table can
  // give.
  return field_at(*index, std::make_index_sequence<kTime + 1>{});
}

// Replaces a bare word such as yy with a Var holding YEAR. Null, a string literal, a qualified
// column and a word missing from the table come back as the same node.
ExprPtr canonical_date_part_var(ExprPtr expression) {
  const std::optional<std::string_view> name = expression ? bare_word_name(*expression) : std::nullopt;
  if (!name || name->empty()) return expression;
  const std::string upper = ascii_upper(*name);
  const std::string_view* canonical = find_word(kDatePartAbbreviations, upper);
  // Moving the expression is fine at this point: the name viewed inside it is no longer needed,
  // and the canonical text lives in the static table.
  return canonical ? make_var(std::string(*canonical)) : std::move(expression);
}

// Reads an argument as an interval unit, whether it is a bare word, a string literal or a string
// cast to a character type. It follows the interval vocabulary, so y is a year here although
// canonical_date_part_var turns it into DAYOFYEAR.
std::optional<ast::IntervalUnit> interval_unit_from_expression(const ast::Expression& expression) {
  const std::optional<std::string_view> text = unit_text_of(expression);
  if (!text) return std::nullopt;
  const std::string upper = ascii_upper(*text);
  const std::string_view* alias = find_word(kUnitArgumentAliases, upper);
  // An alias is swapped for its full word before the normal lookup: 'wy' becomes WEEK and then
  // Unit::Week. Other words pass through unchanged.
  return parse_interval_unit_name(alias ? *alias : std::string_view(upper));
}

// Rewrites the unit argument in place so that DAY in DATE_DIFF(a, b, DAY) becomes a word and not a
// column. Without a dialect, or without a row for the function, the arguments stay as they are.
void unit_argument_to_var(const Parser& p, std::string_view function_name, std::vector<ExprPtr>& arguments) {
  if (!p.options.dialect) return;
  // Fabric shares T-SQL's date functions.
  const DialectType dialect = *p.options.dialect == DialectType::Fabric ? DialectType::TSQL : *p.options.dialect;
  const std::string upper = ascii_upper(function_name);
  for (const UnitArgumentRule& rule : kUnitArgumentRules) {
    if (rule.dialect != dialect || rule.name != upper) continue;
    // This check also guards the index below. BigQuery DATE_DIFF needs exactly three arguments, so
    // with two of them arguments[2] is never touched; DATE_TRUNC needs at least two and accepts
    // more.
    const bool count_ok = rule.exact_count ? arguments.size() == rule.min_count : arguments.size() >= rule.min_count;
    if (count_ok) arguments[rule.position] = expression_to_name_path(std::move(arguments[rule.position]));
    return;
  }
}

ExprPtr expression_to_name_path(ExprPtr expression) {
  // Down the chain of first arguments (WEEK(MONDAY)) and of comment wrappers without recursion.
  ExprPtr* slot = &expression;
  // The slot is the address of the owning pointer, not of the node, so the innermost word can be
  // replaced while what surrounds it stays: in WEEK(MONDAY) the function remains and only MONDAY
  // becomes a Var.
  while (*slot) {
    if ((*slot)->kind() == Kind::Function && !(*slot)->as<ast::Function>().args.empty()) {
      slot = &(*slot)->as<ast::Function>().args.front();
    } else if ((*slot)->kind() == Kind::Annotated) {
      slot = &(*slot)->as<ast::Annotated>().this_;
    } else {
      break;
    }
  }
  // A wrapper or an argument may hold a null pointer; it has to be ruled out before the node is
  // inspected.
  if (!*slot) return expression;
  // The name and comments are copied into the new node before the assignment frees the old one,
  // after which id and column no longer point to anything. A column passes on its own comments if
  // it has some, otherwise those of its name.
  if (const auto* id = (*slot)->try_as<ast::Identifier>()) {
    *slot = var_keeping_comments(id->name, id->trailing_comments);
  } else if (const auto* column = (*slot)->try_as<ast::Column>(); column && !column->table) {
    *slot = var_keeping_comments(column->name.name,
                                 column->trailing_comments.empty() ? column->name.trailing_comments : column->trailing_comments);
  }
  // A slot ending on something else, such as a literal or a qualified column, is returned
  // unchanged.
  return expression;
}

}  // namespace trelvane::parser
