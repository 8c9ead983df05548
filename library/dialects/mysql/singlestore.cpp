/*
 * Rewrites a single syntax tree node into a form SingleStore reads, taking ownership of it and
 * handing back either the same node or its replacement. A switch on the node's kind sends typed
 * nodes to a helper, and plain and aggregate calls to two tables of named rules. A call and the
 * typed node of the same meaning can share a helper, as HOUR(x) and an Hour node do. The builders
 * here move arguments out by index without checking how many there are, so they rely on the
 * argument count in their table row.
 */
#include "dialects/mysql/singlestore.h"

#include <string>
#include <vector>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/text_case.h"
#include "dialects/format_calls.h"
#include "dialects/mysql/mysql.h"
#include "dialects/mysql/mysql_functions.h"
#include "dialects/named_rules.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_helpers.h"

namespace trelvane::dialects {
namespace {

using namespace ast;
using DT = DataType;
using Args = std::vector<ExprPtr>;

// The six places keep the microseconds; a TIME without a precision would lose them before %f could
// read them.
ExprPtr time6(ExprPtr x) { return make_cast(std::move(x), DataType{DT::Time{6, false}}); }

// CAST(DATE_FORMAT(CAST(x AS TIME(6)), format) AS INT).
ExprPtr time_part(ExprPtr x, const char* format) {
  // DATE_FORMAT gives text, padded for some directives, so the cast restores a number: the minute
  // of 10:05:00 comes out of %i as '05' and becomes 5.
  return make_cast(make_function_expr("DATE_FORMAT", present_args(time6(std::move(x)), make_string_literal(format))),
                   DataType{DT::Int{}});
}

// The names used as template arguments are arrays of their own because C++ does not accept a
// string literal as a const char* template argument.
constexpr char kIfNull[] = "IFNULL";
constexpr std::string_view kFlaggedMatch = "a regular-expression match with flags or ignoring the case";
constexpr char kInstr[] = "INSTR";
constexpr char kNow[] = "NOW";
constexpr char kGroupConcat[] = "GROUP_CONCAT";
constexpr char kTimeBucket[] = "TIME_BUCKET";
constexpr char kRlike[] = "RLIKE";
constexpr char kApproxCountDistinct[] = "APPROX_COUNT_DISTINCT";

// Binds a format at compile time, which gives a plain function pointer of the type a rule row
// holds.
template <const char* Format>
Result<ExprPtr> time_part_call(ExprPtr n) {
  return time_part(std::move(args_of(n)[0]), Format);
}

// These are DATE_FORMAT's directives: %i is the minute, since %M there is the month's name, and %k
// is the hour from 0 to 23 without padding.
constexpr char kHourFormat[] = "%k";
constexpr char kMinuteFormat[] = "%i";
constexpr char kSecondFormat[] = "%s";
constexpr char kMicrosecondFormat[] = "%f";


Result<ExprPtr> curtime(ExprPtr) { return make_node(Kind::CurrentTime, CurrentTime{}); }

// Unlike time_part, this passes the value on without a TIME(6) cast, which would drop the date
// that the day and month names come from.
template <const char* Format>
Result<ExprPtr> date_format_of(ExprPtr n) {
  return make_function_expr("DATE_FORMAT", present_args(std::move(args_of(n)[0]), make_string_literal(Format)));
}

constexpr char kDayNameFormat[] = "%W";
constexpr char kMonthNameFormat[] = "%M";

// (DAYOFWEEK(d) + 5) % 7: Monday is 0.
Result<ExprPtr> weekday(ExprPtr n) {
  // DAYOFWEEK counts from Sunday 1 to Saturday 7. Monday is 2, and (2 + 5) % 7 is 0; Sunday is 1,
  // and (1 + 5) % 7 is 6. The parentheses are needed because % binds tighter than +.
  ExprPtr day = make_function_expr("DAYOFWEEK", present_args(std::move(args_of(n)[0])));
  return make_binary(Kind::Mod, make_paren(make_binary(Kind::Add, std::move(day), number_literal_from_int(5))),
                     number_literal_from_int(7));
}


// Only the value is changed, by the cast to TIME(6); the format argument is passed on as it came.
Result<ExprPtr> time_format(ExprPtr n) {
  Args& a = args_of(n);
  return make_function_expr("DATE_FORMAT", present_args(time6(std::move(a[0])), std::move(a[1])));
}

// STRFTIME's and DATE_FORMAT's directives differ (%M is the minute in one and the month in
// the other), and JSON path texts are not converted, so STRFTIME, JSON_EXTRACT and
// GET_JSON_OBJECT are left as written.
constexpr NamedRule kFunctionRules[] = {
    exactly("DATE_PART", 2, word_date_part_to_extract),
    exactly("DATEPART", 2, word_date_part_to_extract),
    exactly("NVL", 2, rename<kIfNull>),
    exactly("HOUR", 1, time_part_call<kHourFormat>),
    exactly("MINUTE", 1, time_part_call<kMinuteFormat>),
    exactly("SECOND", 1, time_part_call<kSecondFormat>),
    exactly("MICROSECOND", 1, time_part_call<kMicrosecondFormat>),
    at_least("STRPOS", 2, rename<kInstr>),
    // INSTR has no start position: CHARINDEX with one stays as written.
    exactly("CHARINDEX", 2, rename_swapped<kInstr>),
    at_least("GETDATE", 0, rename<kNow>),
    at_least("LISTAGG", 1, rename<kGroupConcat>),
    at_least("STRING_AGG", 1, rename<kGroupConcat>),
    at_least("CURTIME", 0, curtime),
    exactly("DAYNAME", 1, date_format_of<kDayNameFormat>),
    exactly("MONTHNAME", 1, date_format_of<kMonthNameFormat>),
    exactly("WEEKDAY", 1, weekday),
    at_least("COALESCE", 0, coalesce_call),
    at_least("DATE_BIN", 2, rename<kTimeBucket>),
    at_least("REGEXP_LIKE", 2, rename<kRlike>),
    exactly("TIME_FORMAT", 2, time_format),
    exactly("DATEDIFF", 3, mysql_unit_datediff),
    exactly("TIMESTAMPDIFF", 3, bare_unit_word),
    exactly("TIMESTAMPADD", 3, bare_unit_word),
    exactly("DATE_TRUNC", 2, date_trunc_unit_first),
};

// Serves COUNT_IF when it arrives as a named aggregate; a CountIf node takes the same path from
// the switch. The filter and DISTINCT are handed over with the condition because each affects
// which rows count.
Result<ExprPtr> count_if_aggregate(ExprPtr n) {
  auto& agg = n->as<AggregateFunction>();
  return conditional_count(std::move(agg.args[0]), std::move(agg.filter), agg.distinct);
}

// VAR_SAMP as a plain call has no DISTINCT: a distinct variance stays as written.
Result<ExprPtr> variance(ExprPtr n) {
  if (n->as<AggregateFunction>().distinct) return n;
  return make_function_expr("VAR_SAMP", std::move(args_of(n)));
}

constexpr NamedRule kAggregateRules[] = {
    at_least("HLL", 1, rename<kApproxCountDistinct>),
    at_least("VARIANCE", 1, variance),
    at_least("COUNT_IF", 1, count_if_aggregate),
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Both collation rewrites use this to recognise a cast they have already doubled, so that applying
// them again adds no further cast.
bool is_cast_to(const Expression& e, const DataType& type) {
  return e.kind() == Kind::Cast && e.as<Cast>().to == type;
}

// CAST(x AS T COLLATE c) with T a custom name: CAST(CAST(x AS T) AS T COLLATE c).
ExprPtr split_collation(ExprPtr n) {
  // The parser's custom type keeps its whole text as one name, collation included, so the split is
  // done on that text. Other types cannot carry a collation this way and are left alone.
  auto& cast = n->as<Cast>();
  const auto* custom = std::get_if<DT::Custom>(&cast.to.v);
  if (!custom) return n;
  // The search runs on an upper-cased copy, so the keyword matches in any case. ASCII upper-casing
  // keeps the length, so the position also holds in the original: in "text collate utf8_bin" it is
  // 4, and the base is "text" in its own spelling.
  const std::size_t at = ascii_uppercase(custom->name).find(" COLLATE ");
  if (at == std::string::npos) return n;
  std::string_view base(custom->name.data(), at);
  while (!base.empty() && is_blank(base.front())) base.remove_prefix(1);
  while (!base.empty() && is_blank(base.back())) base.remove_suffix(1);
  // Nothing but blanks before the keyword means there is no type to cast to first.
  if (base.empty()) return n;
  DataType inner{DT::Custom{std::string(base)}};
  if (is_cast_to(*cast.this_, inner)) return n;
  // The outer cast keeps its full type with the collation; only its operand is wrapped.
  cast.this_ = make_cast(std::move(cast.this_), std::move(inner));
  return n;
}

// CAST(x AS T) COLLATE c: CAST(CAST(x AS T) AS T) COLLATE c, once.
ExprPtr collation(ExprPtr n) {
  // This is a reference to the node's own slot, so the assignment below replaces the operand in
  // place.
  ExprPtr& inner = n->as<CollationExpr>().this_;
  if (inner->kind() != Kind::Cast) return n;
  const DataType& type = inner->as<Cast>().to;
  // Only an inner cast to the same type counts as done: CAST(CAST(x AS INT) AS CHAR) COLLATE c
  // still gets its second cast to CHAR.
  if (is_cast_to(*inner->as<Cast>().this_, type)) return n;
  // The new outer cast needs a type of its own, as the original still belongs to the cast that
  // becomes its operand.
  DataType copy = type;
  inner = make_cast(std::move(inner), std::move(copy));
  return n;
}

// KEYS and INDEXES are synonyms of INDEX in SHOW. The comparison is exact, so the words match only
// in capitals, and other SHOW statements pass through.
ExprPtr show(ExprPtr n) {
  auto& s = n->as<Show>();
  if (s.this_ == "KEYS" || s.this_ == "INDEXES") s.this_ = "INDEX";
  return n;
}

// A typed literal is written as a cast, which SingleStore reads back as its :> form; writing
// that form at once keeps the text stable.
ExprPtr typed_literal_as_cast(ExprPtr n) {
  auto& literal = n->as<Literal>();
  // DATE '2024-01-31' becomes CAST('2024-01-31' AS DATE), with the text unchanged. Numbers,
  // strings and the other literals fall through to the end.
  if (const auto* date = std::get_if<Literal::Date>(&literal.v))
    return make_cast(make_string_literal(date->value), DataType{DataType::Date{}});
  if (const auto* stamp = std::get_if<Literal::Timestamp>(&literal.v))
    return make_cast(make_string_literal(stamp->value), DataType{DataType::Timestamp{}});
  return n;
}

}  // namespace

Result<ExprPtr> transform_singlestore_node(ExprPtr node) {
  // Each index is built on the first call and then reused. It stores pointers to the rows, so the
  // tables must outlive it, as these constexpr arrays do.
  static const NamedRules functions(kFunctionRules);
  static const NamedRules aggregates(kAggregateRules);
  switch (node->kind()) {
    case Kind::Cast: return split_collation(std::move(node));
    case Kind::Collation: return collation(std::move(node));
    case Kind::CreateTable:
    case Kind::ColumnDef:
    case Kind::AlterTable: return unsigned_column_types(std::move(node));
    case Kind::Function: return apply_named_rules(functions, std::move(node));
    case Kind::AggregateFunction: return apply_named_rules(aggregates, std::move(node));
    case Kind::DateDiff: return mysql_date_diff(std::move(node));
    // Both kinds hold the same BinaryFunc record, so only the kind changes and the operands move
    // over as they are.
    case Kind::IfNull:
    case Kind::Nvl: return make_node(Kind::IfNull, std::move(node->as<BinaryFunc>()));
    // SafeCast shares the Cast record with TryCast and is written as one; a TryCast is rebuilt as
    // the same kind.
    case Kind::TryCast:
    case Kind::SafeCast: return make_node(Kind::TryCast, std::move(node->as<Cast>()));
    case Kind::UnixToTime: return epoch_seconds_call(std::move(node), "FROM_UNIXTIME");
    case Kind::Extract: return mysql_epoch_extract(std::move(node), DialectType::SingleStore);
    case Kind::TimeToStr: return mysql_date_format_of(std::move(node));
    case Kind::AtTimeZone: return mysql_at_time_zone(std::move(node));
    case Kind::CountIf: {
      auto& agg = node->as<AggFunc>();
      return conditional_count(std::move(agg.this_), std::move(agg.filter), agg.distinct);
    }
    case Kind::Hour: return time_part(std::move(node->as<UnaryFunc>().this_), kHourFormat);
    case Kind::Minute: return time_part(std::move(node->as<UnaryFunc>().this_), kMinuteFormat);
    case Kind::Second: return time_part(std::move(node->as<UnaryFunc>().this_), kSecondFormat);
    case Kind::Show: return show(std::move(node));
    case Kind::Literal: return typed_literal_as_cast(std::move(node));
    // Its RLIKE takes no flags, and its default (POSIX) patterns read no inline (?i).
    case Kind::RegexpLike:
      // The note reports what cannot be carried over, while the node itself is still returned
      // unchanged. A match without flags gets no note.
      if (node->as<RegexpFunc>().flags) note_unsupported(kFlaggedMatch);
      return node;
    // Ignoring the case is part of this kind's meaning, so it is noted whether or not it has
    // flags.
    case Kind::RegexpILike:
      note_unsupported(kFlaggedMatch);
      return node;
    default: return node;
  }
}

const KindSet& singlestore_transform_kinds() {
  // The kinds of the switch above (a kind added there is added here).
  static constexpr KindSet kinds{Kind::Cast,        Kind::Collation,  Kind::CreateTable, Kind::ColumnDef,
                                 Kind::AlterTable,  Kind::Function,   Kind::AggregateFunction, Kind::DateDiff,
                                 Kind::IfNull,      Kind::Nvl,        Kind::TryCast,     Kind::SafeCast,
                                 Kind::UnixToTime,  Kind::Extract,    Kind::TimeToStr,   Kind::AtTimeZone,
                                 Kind::CountIf,     Kind::Hour,       Kind::Minute,      Kind::Second,
                                 Kind::Show,        Kind::Literal,    Kind::RegexpLike,  Kind::RegexpILike};
  // The set has static storage, so the returned reference stays valid.
  return kinds;
}

}  // namespace trelvane::dialects
