#include "dialects/postgres/postgres_functions.h"

#include <optional>
#include <string>
#include <vector>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/named_rules.h"
#include "dialects/postgres/date_diff_expansion.h"
#include "dialects/strtok_split.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_notes.h"
#include "dialects/trunc_models.h"
#include "parser/expressions/date_parts.h"

namespace trelvane::dialects {
namespace {

using namespace ast;
using Args = std::vector<ExprPtr>;
using U = IntervalUnit;

Args list(ExprPtr a) {
  Args args;
  args.push_back(std::move(a));
  return args;
}

constexpr char kSubstring[] = "SUBSTRING";
constexpr char kToTimestamp[] = "TO_TIMESTAMP";
constexpr char kLevenshtein[] = "LEVENSHTEIN";
constexpr char kLevenshteinLessEqual[] = "LEVENSHTEIN_LESS_EQUAL";
constexpr char kSha256[] = "SHA256";
constexpr char kOctetLength[] = "OCTET_LENGTH";

Result<ExprPtr> length(ExprPtr n) { return make_unary_func(Kind::Length, std::move(args_of(n)[0])); }
// TIME(x), the time of day of x: PostgreSQL reads TIME(n) as the type of n places.
Result<ExprPtr> time_of_day(ExprPtr n) { return make_cast(std::move(args_of(n)[0]), DataType{DataType::Time{}}); }
Result<ExprPtr> gen_random_uuid(ExprPtr) { return make_function_expr("GEN_RANDOM_UUID", {}); }
Result<ExprPtr> uuid_node(ExprPtr) { return make_node(Kind::Uuid, Uuid{}); }

// SHA2 of 224, 256, 384 or 512 bits as SHA224 ... SHA512 (0 means 256 in MySQL); other
// lengths stay as written.
Result<ExprPtr> sha2(ExprPtr n) {
  Args& a = args_of(n);
  const auto bits = number_literal_text(*a[1]);
  if (!bits) return n;
  const std::string_view length = *bits == "0" ? std::string_view("256") : *bits;
  if (length != "224" && length != "256" && length != "384" && length != "512") return n;
  return make_function_expr("SHA" + std::string(length), list(std::move(a[0])));
}

// TIME_FROM_PARTS(h, m, s) and TIMEFROMPARTS(h, m, s, fraction, precision) as MAKE_TIME;
// a nanosecond or fraction argument has no place there.
Result<ExprPtr> time_from_parts(ExprPtr n) {
  Args& a = args_of(n);
  if (a.size() > 3 && number_literal_text(*a[3]) != "0") note_unsupported("TIME_FROM_PARTS with a fraction of a second");
  a.resize(3);
  return make_function_expr("MAKE_TIME", std::move(a));
}

Result<ExprPtr> trim(ExprPtr n) {
  TrimFunc t;
  t.this_ = std::move(args_of(n)[0]);
  t.characters = std::move(args_of(n)[1]);
  t.position = TrimPosition::Both;
  t.sql_standard_syntax = true;
  if (auto& inferred = n->as<Function>().inferred_type) t.inferred_type = std::move(*inferred);
  return make_node(Kind::Trim, std::move(t));
}

ExprPtr position(ExprPtr substring, ExprPtr string, ExprPtr start) {
  PositionFunc p;
  p.substring = std::move(substring);
  p.string = std::move(string);
  p.start = std::move(start);
  return make_node(Kind::Position, std::move(p));
}

// INSTR(string, substring[, start]); a fourth argument (the occurrence) has no POSITION form.
Result<ExprPtr> instr(ExprPtr n) {
  Args& a = args_of(n);
  return position(std::move(a[1]), std::move(a[0]), a.size() == 3 ? std::move(a[2]) : nullptr);
}

Result<ExprPtr> charindex(ExprPtr n) {
  Args& a = args_of(n);
  return position(std::move(a[0]), std::move(a[1]), a.size() == 3 ? std::move(a[2]) : nullptr);
}

Result<ExprPtr> ceiling(ExprPtr n) {
  CeilFunc c;
  c.this_ = std::move(args_of(n)[0]);
  return make_node(Kind::Ceil, std::move(c));
}

// The unit word of a DATEADD or DATEDIFF first argument; "DAY" when it is no name.
std::string unit_word(const Expression& unit) {
  switch (unit.kind()) {
    case Kind::Identifier: return ascii_uppercase(unit.as<Identifier>().name);
    case Kind::Column: return unit.as<Column>().table ? "DAY" : ascii_uppercase(unit.as<Column>().name.name);
    case Kind::Var: return ascii_uppercase(unit.as<Var>().this_);
    default: return "DAY";
  }
}

struct UnitWord {
  std::string_view word;
  U unit;
};

constexpr UnitWord kUnitWords[] = {
    {"YEAR", U::Year},     {"QUARTER", U::Quarter}, {"MONTH", U::Month},           {"WEEK", U::Week},
    {"DAY", U::Day},       {"HOUR", U::Hour},       {"MINUTE", U::Minute},         {"SECOND", U::Second},
    {"MILLISECOND", U::Millisecond},                {"MICROSECOND", U::Microsecond},
};

std::optional<U> unit_of_word(std::string_view word) {
  for (const UnitWord& row : kUnitWords)
    if (row.word == word) return row.unit;
  return std::nullopt;
}

// DATEADD(unit, n, d): d + n units. A unit that is no unit word keeps the call.
Result<ExprPtr> dateadd(ExprPtr n) {
  Args& a = args_of(n);
  const auto unit = unit_of_word(unit_word(*a[0]));
  if (!unit) return n;
  DateAddFunc add;
  add.this_ = std::move(a[2]);
  add.interval = std::move(a[1]);
  add.unit = *unit;
  return make_node(Kind::DateAdd, std::move(add));
}

// DATEDIFF(unit, a, b) counts the unit boundaries crossed from a to b, TIMESTAMPDIFF(unit,
// a, b) the whole units elapsed.
Result<ExprPtr> datediff_by_unit(ExprPtr n) {
  Args& a = args_of(n);
  const Counted counted = is_call_named(*n, "TIMESTAMPDIFF") ? Counted::Elapsed : Counted::Boundaries;
  // Every spelling the shared unit words know: a short one left to AGE would be an interval.
  if (const auto unit = parser::interval_unit_from_expression(*a[0])) {
    const ExprPtr start = timestamp_of_text(std::move(a[1]));
    return expand_date_diff_by_unit(*timestamp_of_text(std::move(a[2])), *start, *unit, counted);
  }
  // AGE is an interval where the call gave a count.
  note_unsupported("DATEDIFF in a unit that is not a unit word");
  Args args;
  args.push_back(cast_to_plain_timestamp(std::move(a[2])));
  args.push_back(cast_to_plain_timestamp(std::move(a[1])));
  return make_function_expr("AGE", std::move(args));
}

Result<ExprPtr> unix_timestamp(ExprPtr n) {
  Args& a = args_of(n);
  Args args;
  args.push_back(make_string_literal("epoch"));
  args.push_back(a.empty() ? make_node(Kind::CurrentTimestamp, CurrentTimestamp{}) : timestamp_of_text(std::move(a[0])));
  return make_function_expr("DATE_PART", std::move(args));
}

// MySQL's separator defaults to a comma; STRING_AGG has no default.
Result<ExprPtr> group_concat(ExprPtr n) {
  Args args = std::move(args_of(n));
  if (args.size() == 1) args.push_back(make_string_literal(","));
  return make_function_expr("STRING_AGG", std::move(args));
}

Result<ExprPtr> regexp_replace(ExprPtr n) {
  Args& a = args_of(n);
  if (number_literal_text(*a[4]) != "0") return n;
  std::string flags(plain_string_literal_text(*a[5]).value_or(""));
  if (flags.find('g') == std::string::npos) flags += 'g';
  a[5] = make_string_literal(std::move(flags));
  return make_function_expr("REGEXP_REPLACE", std::move(a));
}

// A cast to a float type, or arithmetic over one.
bool is_float_valued(const Expression& e) {
  const Expression* x = without_parens(&e);
  if (x->kind() == Kind::Cast) {
    const DataType& to = x->as<Cast>().to;
    if (std::holds_alternative<DataType::Double>(to.v) || std::holds_alternative<DataType::Float>(to.v)) return true;
    const auto* custom = std::get_if<DataType::Custom>(&to.v);
    return custom && (ascii_iequals(custom->name, "DOUBLE PRECISION") || ascii_iequals(custom->name, "REAL"));
  }
  switch (x->kind()) {
    case Kind::Add:
    case Kind::Sub:
    case Kind::Mul:
    case Kind::Div: return is_float_valued(*x->as<BinaryOp>().left) || is_float_valued(*x->as<BinaryOp>().right);
    default: return false;
  }
}

Result<ExprPtr> round_places(ExprPtr n) {
  args_of(n)[0] = numeric_for_places(std::move(args_of(n)[0]));
  return n;
}

// TRUNC(x, model) of Oracle, Spark and Snowflake cuts a date to the model's unit; PostgreSQL's
// TRUNC takes numbers only. A model without a unit here (Oracle's weeks from the session's first
// day, WW, W ...) is kept and noted.
Result<ExprPtr> trunc(ExprPtr n) {
  ExprPtr cut = date_trunc_by_model(args_of(n));
  return cut ? std::move(cut) : std::move(n);
}

Result<ExprPtr> stuff_to_overlay(ExprPtr n) {
  if (!stuff_operands_copied(args_of(n))) return n;
  return stuff_as_overlay(args_of(n));
}

// CONVERT_TIMEZONE(from, to, ts): the wall-clock time ts read in the first zone, shown in the
// second; AT TIME ZONE reads a timestamp in a zone, then shows the instant in the next one.
Result<ExprPtr> convert_timezone(ExprPtr n) {
  Args& a = args_of(n);
  AtTimeZone read;
  read.this_ = make_cast(std::move(a[2]), DataType{DataType::Timestamp{}});
  read.zone = std::move(a[0]);
  AtTimeZone shown;
  shown.this_ = make_node(Kind::AtTimeZone, std::move(read));
  shown.zone = std::move(a[1]);
  return make_node(Kind::AtTimeZone, std::move(shown));
}

Result<ExprPtr> strtok(ExprPtr n) { return strtok_by_split(args_of(n), EmptyPieces::ArrayRemove); }

constexpr NamedRule kFunctionRules[] = {
    exactly("TRUNC", 2, trunc),
    exactly("NVL", 2, coalesce_call),
    exactly("ROUND", 2, round_places),
    exactly("IFNULL", 2, coalesce_call),
    exactly("ISNULL", 2, coalesce_call),
    exactly("STUFF", 4, stuff_to_overlay),
    exactly("LEN", 1, length),
    exactly("TIME", 1, time_of_day),
    exactly("DATE_PART", 2, bare_word_date_part_to_extract),
    exactly("DATEPART", 2, bare_word_date_part_to_extract),
    exactly("CHAR_LENGTH", 1, length),
    exactly("CHARACTER_LENGTH", 1, length),
    exactly("STRLEN", 1, rename<kOctetLength>),
    at_least("GETDATE", 0, now_call),
    at_least("SYSDATETIME", 0, now_call),
    at_least("RAND", 0, random_call),
    exactly("UUID", 0, gen_random_uuid),
    at_least("NEWID", 0, gen_random_uuid),
    exactly("GEN_RANDOM_UUID", 0, uuid_node),
    exactly("UUIDV4", 0, uuid_node),
    exactly("UUID_GENERATE_V4", 0, uuid_node),
    exactly("SHA2", 2, sha2),
    exactly("SHA256", 1, rename<kSha256>),
    {"TIME_FROM_PARTS", 3, 4, time_from_parts},
    {"TIMEFROMPARTS", 5, 5, time_from_parts},
    exactly("TRIM", 2, trim),
    {"INSTR", 2, 3, instr},
    {"CHARINDEX", 2, 3, charindex},
    at_least("SUBSTR", 0, rename<kSubstring>),
    exactly("CEILING", 1, ceiling),
    exactly("DATEADD", 3, dateadd),
    exactly("CONVERT_TIMEZONE", 3, convert_timezone),
    at_least("DATEDIFF", 3, datediff_by_unit),
    at_least("TIMESTAMPDIFF", 3, datediff_by_unit),
    at_least("FROM_UNIXTIME", 1, rename<kToTimestamp>),
    {"UNIX_TIMESTAMP", 0, 1, unix_timestamp},
    at_least("GROUP_CONCAT", 1, group_concat),
    exactly("EDITDISTANCE", 2, rename<kLevenshtein>),
    exactly("EDITDISTANCE", 3, rename<kLevenshteinLessEqual>),
    exactly("REGEXP_REPLACE", 6, regexp_replace),
    exactly("STRTOK", 3, strtok),
};

// ---- aggregates ---------------------------------------------------------------------------

template <Kind K>
Result<ExprPtr> agg_kind(ExprPtr n) {
  auto& agg = n->as<AggregateFunction>();
  return make_agg_func(K, std::move(agg.args[0]), std::move(agg.filter), agg.distinct);
}

Result<ExprPtr> count_if(ExprPtr n) {
  auto& agg = n->as<AggregateFunction>();
  return conditional_count(std::move(agg.args[0]), std::move(agg.filter), agg.distinct);
}

Result<ExprPtr> bool_or(ExprPtr n) {
  n->as<AggregateFunction>().name = "BOOL_OR";
  return n;
}
Result<ExprPtr> bool_and(ExprPtr n) {
  n->as<AggregateFunction>().name = "BOOL_AND";
  return n;
}

// MAX_BY(x, y) and MIN_BY(x, y), the x of the row of the greatest (least) y, rows of a NULL y
// passed over: the first x ordered by y of the rows whose y is known and its FILTER lets in (a
// text literal or NULL typed, which ARRAY_AGG cannot take untyped). Over a window, where an
// ordered ARRAY_AGG cannot be, the window's rule notes it.
template <bool Greatest>
Result<ExprPtr> value_at_extreme(ExprPtr n) {
  auto& by = n->as<AggregateFunction>();
  if (by.distinct || !by.order_by.empty() || by.limit) return n;
  IsNull known;
  known.this_ = copy_node(*by.args[1]);
  known.not_ = true;
  known.postfix_form = true;
  Ordered key;
  key.this_ = std::move(by.args[1]);
  key.desc = Greatest;
  AggregateFunction array;
  array.name = "ARRAY_AGG";
  ExprPtr& value = by.args[0];
  if (is_literal_of<Literal::String>(*value) || value->kind() == Kind::Null)
    value = make_cast(std::move(value), DataType{DataType::Text{}});
  array.args.push_back(std::move(value));
  array.order_by.push_back(std::move(key));
  array.filter = make_node(Kind::IsNull, std::move(known));
  if (by.filter) array.filter = make_binary(Kind::And, make_paren(std::move(by.filter)), std::move(array.filter));
  Subscript first;
  first.this_ = make_node(Kind::AggregateFunction, std::move(array));
  first.index = make_number_text("1");
  return make_node(Kind::Subscript, std::move(first));
}

constexpr NamedRule kAggregateRules[] = {
    at_least("VAR", 1, agg_kind<Kind::VarSamp>),      at_least("VARIANCE", 1, agg_kind<Kind::VarSamp>),
    at_least("VARP", 1, agg_kind<Kind::VarPop>),      at_least("STDEV", 1, agg_kind<Kind::Stddev>),
    at_least("STDEVP", 1, agg_kind<Kind::StddevPop>), at_least("COUNT_IF", 1, count_if),
    at_least("LOGICAL_OR", 1, bool_or),               at_least("LOGICAL_AND", 1, bool_and),
    at_least("GROUP_CONCAT", 1, group_concat),
    exactly("MAX_BY", 2, value_at_extreme<true>),     exactly("MIN_BY", 2, value_at_extreme<false>),
};

}  // namespace

ExprPtr numeric_for_places(ExprPtr value) {
  if (!is_float_valued(*value)) return value;
  return make_cast(std::move(value), DataType{DataType::Decimal{}});
}

Result<ExprPtr> rewrite_postgres_function(ExprPtr call) {
  static const NamedRules rules(kFunctionRules);
  return apply_named_rules(rules, std::move(call));
}

// As a source PostgreSQL's calls are read only where another dialect has a kind of its own for
// them: its UUID generators are the neutral UUID node, which every target writes its way.
constexpr NamedRule kSourceFunctionRules[] = {
    exactly("GEN_RANDOM_UUID", 0, uuid_node),
    exactly("UUIDV4", 0, uuid_node),
    exactly("UUID_GENERATE_V4", 0, uuid_node),
};

// serial2, serial4 and serial8 are SMALLSERIAL, SERIAL and BIGSERIAL, which the targets' forms
// of a numbered column read.
DataType serial_by_width(DataType type) {
  const auto* custom = std::get_if<DataType::Custom>(&type.v);
  if (!custom) return type;
  const std::string name = ascii_uppercase(custom->name);
  if (name == "SERIAL2") return DataType{DataType::Custom{"SMALLSERIAL"}};
  if (name == "SERIAL4") return DataType{DataType::Custom{"SERIAL"}};
  if (name == "SERIAL8") return DataType{DataType::Custom{"BIGSERIAL"}};
  return type;
}

Result<ExprPtr> transform_postgres_source_node(ExprPtr node) {
  if (node->kind() == Kind::CreateTable || node->kind() == Kind::AlterTable) retype_statement_columns(*node, serial_by_width);
  if (node->kind() != Kind::Function) return node;
  static const NamedRules rules(kSourceFunctionRules);
  return apply_named_rules(rules, std::move(node));
}

Result<ExprPtr> rewrite_postgres_aggregate(ExprPtr call) {
  static const NamedRules rules(kAggregateRules);
  return apply_named_rules(rules, std::move(call));
}

}  // namespace trelvane::dialects
