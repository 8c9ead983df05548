/*
 * Builds small expression trees and reads meaning back out of argument nodes, so that rules
 * rewriting a call for another dialect can combine the two. Builders take an ExprPtr by value and
 * move it into the new node, so an operand that must appear twice is cloned with copy_node before
 * its move. Readers borrow a node through a raw pointer or a reference, and the views and element
 * pointers they hand back point into that node, so they must be used before it is destroyed. Where
 * the target cannot carry the meaning, the functions that return a Result go through unkept with
 * the expression and a reason. The only shared data are constant tables.
 */
#include "normalization/functions/builders.h"

#include <charconv>
#include <limits>

#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/date_part_field.h"
#include "dialects/regexp_substr_forms.h"
#include "dialects/transform_rules.h"
#include "dialects/snowflake/date_parts.h"
#include "generator/core/writers.h"
#include "normalization/integer_text.h"
#include "normalization/tsql_date_arithmetic.h"

namespace trelvane::normalization::functions {

using namespace ast;

ExprPtr identifier(std::string name) { return make_node(Kind::Identifier, make_identifier(std::move(name))); }

ExprPtr is_null(ExprPtr operand) {
  IsNull n;
  n.this_ = std::move(operand);
  return make_node(Kind::IsNull, std::move(n));
}

ExprPtr cast_to(ExprPtr operand, DataType type) { return make_cast(std::move(operand), std::move(type)); }

// TryCast holds the same Cast record as a plain cast and differs by node kind alone, so code that
// switches on Kind::Cast does not see it.
ExprPtr try_cast_to(ExprPtr operand, DataType type) {
  Cast c;
  c.this_ = std::move(operand);
  c.to = std::move(type);
  return make_node(Kind::TryCast, std::move(c));
}

// A null otherwise leaves the CASE without an ELSE, which SQL evaluates to NULL; null_before_epoch
// and null_where_nothing_matched rely on that.
ExprPtr case_when(ExprPtr condition, ExprPtr then, ExprPtr otherwise) {
  CaseBranches branches;
  branches.emplace_back(std::move(condition), std::move(then));
  return make_case(std::move(branches), std::move(otherwise));
}

// The condition consumes seconds, so result must already hold its own copy of whatever it needs
// from it.
ExprPtr null_before_epoch(ExprPtr seconds, ExprPtr result) {
  const auto text = literal_amount_text(seconds.get());
  // A number such as 86400 skips the CASE and seconds is dropped. A negated number has the text
  // "-5", and a quoted amount fails is_number, so both keep the run-time test.
  if (text && is_number(seconds.get()) && !text->starts_with('-')) return result;
  return case_when(bin(Kind::Gte, std::move(seconds), num(0)), std::move(result), nullptr);
}

// TO_CHAR yields text, so the outer TO_NUMBER is what makes the element a number: for 15 May 2024
// and the model Q, the text '2' becomes 2.
ExprPtr oracle_element_number(ExprPtr x, std::string model) {
  return fn("TO_NUMBER", fn("TO_CHAR", std::move(x), str(std::move(model))));
}
// Stepping a whole unit forward and one day back finds the end without knowing its length:
// 2024-02-10 truncates to 2024-02-01, moves to 2024-03-01 and ends at 2024-02-29. The length must
// match the unit, or the result lands in another period.
ExprPtr month_end_by_truncation(ExprPtr x, std::string_view unit, std::string_view length) {
  ExprPtr next = bin(Kind::Add, fn("DATE_TRUNC", str(std::string(unit)), std::move(x)), interval_text(std::string(length)));
  return cast_to(bin(Kind::Sub, std::move(next), interval_text("1 DAY")), ast::DataType{ast::DataType::Date{}});
}

// Only the length test uses x, through a copy. The caller's args must therefore start with the
// value to format, followed by its modifiers, because the layout is put in front of them as
// STRFTIME's first argument.
ExprPtr sqlite_as_stored(const ExprPtr& x, std::vector<ExprPtr> args) {
  ExprPtr longer = bin(Kind::Gt, fn("LENGTH", copy_node(*x)), num(10));
  args.insert(args.begin(), case_when(std::move(longer), str("%Y-%m-%d %H:%M:%S"), str("%Y-%m-%d")));
  return fn_list("STRFTIME", std::move(args));
}

// Counts back a number of days from x cut to midnight, so a time of day does not survive. x lands
// in the result twice, once as the copy whose weekday is read.
ExprPtr snowflake_week_start(ExprPtr x, std::int64_t first) {
  ExprPtr weekday = fn("DAYOFWEEKISO", copy_node(*x));
  ExprPtr back;
  // For Monday no MOD is needed: 1 minus the weekday gives 0 on Monday and -6 on Sunday.
  if (first == 1) {
    back = bin(Kind::Sub, num(1), std::move(weekday));
  } else {
    // The shift makes the chosen first day a multiple of 7, so that MOD gives 0 there. With first
    // 3, Wednesday gives (3 + 4) mod 7 = 0 and Tuesday (2 + 4) mod 7 = 6 days back. With first 7
    // the ISO weekday already has this property, Sunday being 7.
    if (first != 7) weekday = bin(Kind::Add, std::move(weekday), num(7 - first));
    back = negated(make_paren(fn("MOD", std::move(weekday), num(7))));
  }
  return fn("DATEADD", identifier("DAY"), std::move(back), fn("DATE_TRUNC", str("DAY"), std::move(x)));
}

ExprPtr extract_field(DateTimeField field, ExprPtr x) { return make_extract(std::move(x), std::move(field)); }

ExprPtr interval(ExprPtr value, IntervalUnit unit) { return make_interval(std::move(value), unit); }
ExprPtr duckdb_date_step(Kind op, ExprPtr date, ExprPtr step) {
  return cast_to(duckdb_interval_step(op, std::move(date), std::move(step)), DataType{DataType::Date{}});
}

// The record's unit stays at its default, so the text has to carry both number and unit, as '1
// DAY' does.
ExprPtr interval_text(std::string text) {
  Interval i;
  i.this_ = make_string_literal(std::move(text));
  return make_node(Kind::Interval, std::move(i));
}

DataType timestamp_type() { return DataType{DataType::Timestamp{}}; }
DataType custom_type(std::string name) { return DataType{DataType::Custom{std::move(name)}}; }
ExprPtr text_as_timestamp(ExprPtr operand) {
  return is_plain_string(operand.get()) ? cast_to(std::move(operand), timestamp_type()) : std::move(operand);
}
ExprPtr utc_now() {
  AtTimeZone at;
  at.this_ = make_node(Kind::CurrentTimestamp, CurrentTimestamp{});
  at.zone = make_string_literal("UTC");
  return make_node(Kind::AtTimeZone, std::move(at));
}

bool is_plain_string(const Expression* e) { return e && is_literal_of<Literal::String>(*e); }
// A negative number written with a minus sign is a Neg node around the literal and so is not a
// number here; literal_amount_text and integer_value look through the sign.
bool is_number(const Expression* e) { return e && is_literal_of<Literal::Number>(*e); }

// The view points into the literal node, so it must not outlive it.
std::optional<std::string_view> plain_string_text(const Expression* e) {
  if (!is_plain_string(e)) return std::nullopt;
  return std::get<Literal::String>(e->as<Literal>().v).value;
}

bool is_unit_word(const Expression* e) {
  if (!e) return false;
  switch (e->kind()) {
    case Kind::Identifier:
    case Kind::Var: return true;
    // A bare word such as DAY can arrive as a column without a table; a qualified t.day is a real
    // column whose value varies per row.
    case Kind::Column: return !e->as<Column>().table;
    case Kind::Function: {
      const auto& f = e->as<Function>();
      return ascii_iequals(f.name, "WEEK") && f.args.size() == 1 && is_unit_word(f.args.front().get());
    }
    case Kind::Cast: {
      const auto& cast = e->as<Cast>();
      const auto text = cast.this_ ? plain_string_text(cast.this_.get()) : std::nullopt;
      // A cast with a format or a default is more than a typed string, so it is not read as a unit
      // word.
      return !cast.format && !cast.default_ && gen::is_string_data_type(cast.to) && text && is_ascii_word(*text);
    }
    default: {
      const auto text = plain_string_text(e);
      return text && is_ascii_word(*text);
    }
  }
}

bool is_text_type(const DataType& t) {
  return std::holds_alternative<DataType::Char>(t.v) || std::holds_alternative<DataType::VarChar>(t.v) ||
         std::holds_alternative<DataType::Text>(t.v) || std::holds_alternative<DataType::String>(t.v);
}

// Looser than is_unit_word: a qualified column, a call of any name and a string that is not a
// single word pass as well.
bool names_date_part(const Expression& unit) {
  switch (unit.kind()) {
    case Kind::Identifier: case Kind::Column: case Kind::Var: case Kind::Function: return true;
    case Kind::Cast: {
      const auto& c = unit.as<Cast>();
      return !c.format && !c.default_ && is_text_type(c.to) && plain_string_text(c.this_.get());
    }
    default: return dialects::part_string_text(unit) || dialects::is_escaped_part_string(unit);
  }
}

// DAY is also the answer for null and for computed values, so it does not prove that a day was
// written; is_unit_word tells the two apart.
std::string canonical_upper_name(const Expression* e) {
  if (!e) return "DAY";
  switch (e->kind()) {
    case Kind::Identifier: return ascii_uppercase(e->as<Identifier>().name);
    case Kind::Column: return ascii_uppercase(e->as<Column>().name.name);
    case Kind::Var: return ascii_uppercase(e->as<Var>().this_);
    case Kind::Function: {
      // WEEK(monday) is the one unit WEEK(MONDAY).
      const auto& f = e->as<Function>();
      std::string name = ascii_uppercase(f.name);
      // Only the first argument enters the name, and it goes through the same reading, so
      // week(monday) becomes WEEK(MONDAY).
      if (!f.args.empty()) name += "(" + canonical_upper_name(f.args.front().get()) + ")";
      return name;
    }
    case Kind::Cast: {
      const auto& cast = e->as<Cast>();
      auto text = cast.this_ ? plain_string_text(cast.this_.get()) : std::nullopt;
      if (!cast.format && !cast.default_ && gen::is_string_data_type(cast.to) && text) return ascii_uppercase(*text);
      return "DAY";
    }
    default: break;
  }
  if (auto text = plain_string_text(e)) return ascii_uppercase(*text);
  return "DAY";
}

// The comparison is exact, so the name must already be in upper case. An unmatched name comes back
// as the caller's own view, which lives only as long as the caller's text.
std::string_view expand_unit_abbreviation(std::string_view u) {
  struct Abbreviation {
    std::string_view abbreviation;
    std::string_view unit;
  };
  static constexpr Abbreviation kAbbreviations[] = {
      {"D", "DAY"},     {"DD", "DAY"},         {"DY", "DAY"},         {"M", "MONTH"},   {"MM", "MONTH"},
      {"N", "MINUTE"},  {"MI", "MINUTE"},      {"Q", "QUARTER"},      {"QQ", "QUARTER"}, {"S", "SECOND"},
      {"SS", "SECOND"}, {"YY", "YEAR"},        {"YYYY", "YEAR"},      {"WK", "WEEK"},   {"WW", "WEEK"},
      {"HH", "HOUR"},   {"MS", "MILLISECOND"}, {"US", "MICROSECOND"}, {"MCS", "MICROSECOND"},
  };
  for (const Abbreviation& a : kAbbreviations)
    if (a.abbreviation == u) return a.unit;
  return u;
}

// Full names such as YEAR are not aliases and give the empty view too, so an empty answer does not
// mean the unit is invalid.
std::string_view spark_trunc_unit(std::string_view upper) {
  static constexpr std::pair<std::string_view, std::string_view> kAliases[] = {
      {"YYYY", "YEAR"}, {"YY", "YEAR"}, {"MM", "MONTH"}, {"MON", "MONTH"}, {"DD", "DAY"}};
  for (const auto& [alias, unit] : kAliases)
    if (alias == upper) return unit;
  return {};
}

bool is_week_unit_name(std::string_view u) { return u == "WEEK" || u == "WEEKS" || u == "W" || u == "WK" || u == "WW"; }

bool is_snowflake_week_unit_name(std::string_view u) {
  return u == "WEEK" || dialects::snowflake::canonical_snowflake_date_part(u) == "WEEK";
}

namespace {
// Each name's position must equal the value of its IntervalUnit enumerator, because unit_from_name
// casts the index to the enum and unit_name casts back. A reordered or added unit has to change in
// both places.
constexpr std::string_view kUnitNames[] = {"YEAR",   "QUARTER", "MONTH",       "WEEK",        "DAY",        "HOUR",
                                           "MINUTE", "SECOND",  "MILLISECOND", "MICROSECOND", "NANOSECOND"};
}

std::optional<IntervalUnit> unit_from_name(std::string_view upper) {
  for (std::size_t i = 0; i < std::size(kUnitNames); ++i)
    if (kUnitNames[i] == upper) return static_cast<IntervalUnit>(i);
  return std::nullopt;
}

std::string_view unit_name(IntervalUnit unit) { return kUnitNames[static_cast<std::size_t>(unit)]; }

std::optional<std::string> literal_amount_text(const Expression* e) {
  if (!e) return std::nullopt;
  if (e->kind() == Kind::Neg) {
    auto inner = literal_amount_text(e->as<UnaryOp>().this_.get());
    // A second minus is refused, so a negated '-5' gives no text instead of "--5".
    if (!inner || inner->starts_with('-')) return std::nullopt;
    return "-" + *inner;
  }
  if (auto text = number_literal_text(*e)) return std::string(*text);
  if (auto text = plain_string_text(e)) return std::string(*text);
  return std::nullopt;
}

// Keeps a later multiplication applied to the whole operand: a + b scaled by 7 must read (a + b) *
// 7, not a + b * 7. The kind is read before x is moved, and x must not be null.
ExprPtr parenthesized_arithmetic(ExprPtr x) {
  const Kind k = x->kind();
  return k == Kind::Add || k == Kind::Sub || k == Kind::Mul ? make_paren(std::move(x)) : std::move(x);
}

// k must be positive, since it divides the 64-bit limits to test the product before it is
// computed. 3 with k 7 folds to the literal 21.
ExprPtr scaled_amount(ExprPtr amount, std::int64_t k) {
  if (auto text = number_literal_text(*amount)) {
    std::string_view digits = *text;
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // The end check rejects partly read text: 1.5 stops at the point and becomes 1.5 * k. A
    // product that would overflow is left as a multiplication too.
    if (ec == std::errc{} && end == digits.data() + digits.size() && v <= std::numeric_limits<std::int64_t>::max() / k &&
        v >= std::numeric_limits<std::int64_t>::min() / k)
      return make_number_literal(v * k);
  }
  return make_binary(Kind::Mul, parenthesized_arithmetic(std::move(amount)), make_number_literal(k));
}

Result<ExprPtr> regexp_predicate_for_target(ExprPtr predicate, const NormalizationContext& context) {
  if (context.target != DialectType::TSQL && context.target != DialectType::Fabric) return predicate;
  // The transpile stage refuses these predicates for T-SQL with the same words.
  return unkept(context, "regular expression predicates", std::move(predicate));
}

// substr must be a Function node. The pattern's text is known only when the second argument is a
// string literal; otherwise the NULLIF form is ruled out. The references a and pattern point into
// substr, so they are used before it is moved away.
Result<ExprPtr> null_where_nothing_matched(ExprPtr substr, const NormalizationContext& context) {
  auto& a = substr->as<Function>().args;
  const auto pattern = a.size() >= 2 ? plain_string_text(a[1].get()) : std::nullopt;
  // MariaDB's '' equals a text of spaces where its collation pads.
  if (pattern && dialects::pattern_always_takes(*pattern, true)) return fn("NULLIF", std::move(substr), str(""));
  // Oracle's '' is NULL: an empty match too.
  const bool empty_kept = context.source != DialectType::Oracle || (pattern && dialects::pattern_always_takes(*pattern, false));
  // The CASE form needs exactly two arguments because its test repeats only text and pattern; a
  // start position or occurrence would be lost. Both are then evaluated twice, hence the check on
  // copying. The size is tested first, so a[0] and a[1] exist when they are read.
  if (a.size() != 2 || !empty_kept || !dialects::copies_affordably(*a[0]) || !dialects::copies_affordably(*a[1]))
    return unkept(context, "REGEXP_SUBSTR that may match spaces or nothing, which MariaDB gives as '' where nothing matches",
                  std::move(substr));
  RegexpFunc test;
  test.this_ = copy_node(*a[0]);
  test.pattern = copy_node(*a[1]);
  return case_when(make_node(Kind::RegexpLike, std::move(test)), std::move(substr), nullptr);
}

ExprPtr negated(ExprPtr x) {
  UnaryOp u;
  u.this_ = std::move(x);
  return make_node(Kind::Neg, std::move(u));
}

ExprPtr lambda_of(std::initializer_list<std::string_view> parameters, ExprPtr body) {
  LambdaExpr l;
  for (std::string_view p : parameters) l.parameters.push_back(make_identifier(std::string(p)));
  l.body = std::move(body);
  return make_node(Kind::Lambda, std::move(l));
}

// Java's and ICU's $ meet a newline that ends the text (Druid, Dremio, Drill and Solr run
// Java's patterns, Tableau ICU's).
bool dollar_meets_final_newline(DialectType dialect) {
  using D = DialectType;
  return DialectSet{D::MySQL,  D::Spark, D::Databricks, D::Hive,  D::Trino, D::Presto,
                    D::Athena, D::Dune,  D::Druid,      D::Dremio, D::Drill, D::Solr, D::Tableau}
      .contains(dialect);
}

bool spells_both_text_ends(DialectType dialect) { return dialect == DialectType::Oracle; }

// whole_text_pattern builds its closing text from this, so the same anchor serves for adding and
// for recognising it.
std::string_view text_end_anchor(DialectType target) {
  return dollar_meets_final_newline(target) || spells_both_text_ends(target) ? "\\z" : "$";
}

// The group keeps an alternation whole: a|b becomes ^(?:a|b)$, where ^a|b$ would anchor each
// branch at one end only. Recognising its own output keeps a second call for the same target from
// wrapping twice.
ExprPtr whole_text_pattern(ExprPtr pattern, DialectType target) {
  constexpr std::string_view kOpen = "^(?:";
  const std::string kClose = ")" + std::string(text_end_anchor(target));
  if (auto text = plain_string_text(pattern.get())) {
    if (text->find(kOpen) != std::string_view::npos && text->ends_with(kClose)) return pattern;
    // Leading inline options stay first, where they are read.
    const std::size_t options_end = text->starts_with("(?") && !text->starts_with("(?:") ? text->find(')') + 1 : 0;
    // With the pattern (?i)ab the options end after four characters, giving (?i)^(?:ab)$. Without
    // leading options the length is 0 and the whole text goes inside the group.
    return make_string_literal(std::string(text->substr(0, options_end)) + std::string(kOpen) +
                               std::string(text->substr(options_end)) + std::string(kClose));
  }
  // A pattern known only at run time is wrapped by CONCAT, so an earlier wrapping shows as a call
  // whose first argument is the opening text.
  if (is_function_named(*pattern, "CONCAT") && !pattern->as<Function>().args.empty() &&
      plain_string_text(pattern->as<Function>().args[0].get()) == std::optional<std::string_view>(kOpen))
    return pattern;
  return fn("CONCAT", make_string_literal(std::string(kOpen)), std::move(pattern), make_string_literal(std::string(kClose)));
}

std::optional<std::int64_t> integer_value(const Expression* e) {
  if (!e) return std::nullopt;
  if (e->kind() == Kind::Neg) {
    auto inner = integer_value(e->as<UnaryOp>().this_.get());
    // The smallest 64-bit value has no positive counterpart, so negating it would overflow. Other
    // nested signs resolve, and -(-5) gives 5.
    if (!inner || *inner == std::numeric_limits<std::int64_t>::min()) return std::nullopt;
    return -*inner;
  }
  auto text = number_literal_text(*e);
  return text ? signed_integer_text(*text) : std::nullopt;
}

// The pointer refers to the node's own vector, so it is valid only while that node lives
// unchanged. An empty array gives a pointer to an empty vector, distinct from null.
const std::vector<ExprPtr>* array_elements(const Expression* e) {
  if (!e) return nullptr;
  switch (e->kind()) {
    case Kind::Array: return &e->as<Array>().expressions;
    case Kind::ArrayFunc: return &e->as<ArrayConstructor>().expressions;
    case Kind::Function: return ascii_iequals(e->as<Function>().name, "array") ? &e->as<Function>().args : nullptr;
    default: return nullptr;
  }
}

ExprPtr array_of(std::vector<ExprPtr> elements) {
  Array a;
  a.expressions = std::move(elements);
  return make_node(Kind::Array, std::move(a));
}

}  // namespace trelvane::normalization::functions
