/*
 * Rewrites single syntax tree nodes for TiDB, Doris and StarRocks, and reads MySQL family
 * spellings into common forms when the family is the source. Each target's entry point builds its
 * rule tables once, from the shared rows plus its own, and hands them to `transform_with` together
 * with a `Variant`. That function switches on the node's kind: named calls go through the tables,
 * and typed nodes go to a helper that the variant may select. The source pass stands apart, with
 * its own small table and a step that retypes columns in place. The kind sets at the end tell
 * which nodes a target may change, so they have to grow with the switches.
 */
#include "dialects/mysql/mysql_family.h"

#include <span>
#include <string>
#include <vector>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "dialects/format_calls.h"
#include "dialects/mysql/mysql.h"
#include "dialects/mysql/mysql_functions.h"
#include "dialects/named_rules.h"
#include "dialects/regexp_substr_forms.h"
#include "dialects/string_aggregates.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_rules.h"

namespace trelvane::dialects {
namespace {

using namespace ast;
using Args = std::vector<ExprPtr>;

// The names are arrays rather than literals in the rows because C++ does not accept a string
// literal as a template argument, while the address of a static array works in `rename<kIfNull>`.
constexpr char kIfNull[] = "IFNULL";
constexpr char kInstr[] = "INSTR";
constexpr char kGroupConcat[] = "GROUP_CONCAT";
constexpr char kStrToDate[] = "STR_TO_DATE";
constexpr char kDate[] = "DATE";
constexpr char kTimestamp[] = "TIMESTAMP";
constexpr char kRegexp[] = "REGEXP";
constexpr char kJsonExtract[] = "JSON_EXTRACT";
constexpr char kCollectList[] = "COLLECT_LIST";
constexpr char kMonthsAdd[] = "MONTHS_ADD";
constexpr char kApproxCountDistinct[] = "APPROX_COUNT_DISTINCT";

// Format texts are not converted by these renames, so TO_CHAR and STRFTIME are left to the
// normalization.
constexpr NamedRule kSharedRules[] = {
    exactly("TIMESTAMPDIFF", 3, bare_unit_word),
    exactly("TIMESTAMPADD", 3, bare_unit_word),
    exactly("NVL", 2, rename<kIfNull>),
    exactly("ISNULL", 2, rename<kIfNull>),
    at_least("COALESCE", 0, coalesce_call),
    at_least("NOW", 0, now_call),
    at_least("GETDATE", 0, now_call),
    exactly("DATE_PART", 2, word_date_part_to_extract),
    exactly("DATEPART", 2, word_date_part_to_extract),
    at_least("STRPOS", 2, rename<kInstr>),
    // INSTR has no start position: CHARINDEX with one stays as written.
    exactly("CHARINDEX", 2, rename_swapped<kInstr>),
    at_least("LISTAGG", 1, rename<kGroupConcat>),
    at_least("STRING_AGG", 1, rename<kGroupConcat>),
    at_least("REGEXP_LIKE", 2, rename<kRegexp>),
    exactly("GET_JSON_OBJECT", 2, rename<kJsonExtract>),
    exactly("DATEDIFF", 3, mysql_unit_datediff),
};

// TiDB has neither TO_DATE nor TO_TIMESTAMP; a date text alone is read by DATE or TIMESTAMP.
Result<ExprPtr> tidb_date_trunc(ExprPtr n) { return mysql_date_trunc(std::move(n)); }

// TO_DATE is split by argument count: TO_DATE(x) becomes DATE(x), while TO_DATE(x, f) becomes
// STR_TO_DATE(x, f).
constexpr NamedRule kTidbRules[] = {
    // TiDB has no DATE_TRUNC: MySQL's date functions cut the value.
    exactly("DATE_TRUNC", 2, tidb_date_trunc),
    exactly("TO_DATE", 1, rename<kDate>),
    exactly("TO_TIMESTAMP", 1, rename<kTimestamp>),
    at_least("TO_DATE", 2, rename<kStrToDate>),
};

// Reads the second argument without a check, so the functions that use it belong in rows that
// demand two arguments.
bool second_is_interval(ExprPtr& n) { return args_of(n)[1]->kind() == Kind::Interval; }

// DATE_ADD(d, n) and ADDDATE(d, n) count days.
template <const char* Name>
Result<ExprPtr> day_arithmetic(ExprPtr n) {
  // An amount that is already an interval leaves the whole call as it is, name included:
  // ADDDATE(d, INTERVAL 1 MONTH) stays ADDDATE.
  if (second_is_interval(n)) return n;
  Args& a = args_of(n);
  // A number amount is written quoted, as these targets write every literal interval.
  if (auto digits = number_literal_text(*a[1])) a[1] = make_string_literal(std::string(*digits));
  // A bare amount takes the name given by the template: both DATE_ADD(d, 3) and ADDDATE(d, 3) come
  // out as DATE_ADD with '3' days.
  return make_function_expr(Name, present_args(std::move(a[0]), interval_days(std::move(a[1]))));
}

// Arrays for the same reason as the names above; the source rules and the Doris and StarRocks
// rules share them.
constexpr char kDateAdd[] = "DATE_ADD";
constexpr char kDateSub[] = "DATE_SUB";

// ADDDATE and SUBDATE are the MySQL family's alone: read from it they are DATE_ADD and
// DATE_SUB, whose rewrites every target has.
template <const char* Name>
Result<ExprPtr> interval_step(ExprPtr n) {
  Args& a = args_of(n);
  // The kind is tested before the argument is moved out. ADDDATE(d, INTERVAL 1 MONTH) keeps its
  // month, and SUBDATE(d, 5) gets an interval of 5 days. Unlike `day_arithmetic`, the name changes
  // in both cases and a number is not turned into a string here.
  ExprPtr amount = second_is_interval(n) ? std::move(a[1]) : interval_days(std::move(a[1]));
  return make_function_expr(Name, present_args(std::move(a[0]), std::move(amount)));
}

constexpr NamedRule kSourceRules[] = {
    exactly("ADDDATE", 2, interval_step<kDateAdd>),
    exactly("SUBDATE", 2, interval_step<kDateSub>),
};

// ARRAY_AGG becomes COLLECT_LIST here, and the StarRocks rows do the reverse, so these two tables
// cannot be merged.
constexpr NamedRule kDorisRules[] = {
    exactly("DATE_TRUNC", 2, date_trunc_unit_last),
    at_least("CURRENT_TIMESTAMP", 0, now_call),
    at_least("ARRAY_AGG", 1, rename<kCollectList>),
    exactly("DATE_ADD", 2, day_arithmetic<kDateAdd>),
    exactly("ADDDATE", 2, day_arithmetic<kDateAdd>),
    exactly("DATE_SUB", 2, day_arithmetic<kDateSub>),
    exactly("SUBDATE", 2, day_arithmetic<kDateSub>),
    exactly("ADD_MONTHS", 2, rename<kMonthsAdd>),
};

constexpr char kArrayAgg[] = "ARRAY_AGG";
constexpr char kArrayFlatten[] = "ARRAY_FLATTEN";
constexpr char kArrayIntersect[] = "ARRAY_INTERSECT";
constexpr char kStPoint[] = "ST_POINT";

// ST_DISTANCE(a, b) as ST_DISTANCE_SPHERE over the points' coordinates.
Result<ExprPtr> st_distance(ExprPtr n) {
  // Each point is needed twice, so it is copied; moving it would leave nothing for the second
  // coordinate. ST_DISTANCE(p, q) becomes ST_DISTANCE_SPHERE(ST_X(p), ST_Y(p), ST_X(q), ST_Y(q)).
  Args& a = args_of(n);
  auto coordinate = [](const char* name, const ExprPtr& point) {
    return make_function_expr(name, present_args(copy_node(*point)));
  };
  return make_function_expr("ST_DISTANCE_SPHERE", present_args(coordinate("ST_X", a[0]), coordinate("ST_Y", a[0]),
                                                               coordinate("ST_X", a[1]), coordinate("ST_Y", a[1])));
}

constexpr NamedRule kStarRocksRules[] = {
    exactly("DATE_TRUNC", 2, date_trunc_unit_first),
    at_least("COLLECT_LIST", 1, rename<kArrayAgg>),
    exactly("FLATTEN", 1, rename<kArrayFlatten>),
    at_least("ARRAY_INTERSECTION", 0, rename<kArrayIntersect>),
    exactly("DATE_ADD", 2, day_arithmetic<kDateAdd>),
    exactly("ADDDATE", 2, day_arithmetic<kDateAdd>),
    exactly("DATE_SUB", 2, day_arithmetic<kDateSub>),
    exactly("SUBDATE", 2, day_arithmetic<kDateSub>),
    exactly("ST_MAKEPOINT", 2, rename<kStPoint>),
    exactly("ST_DISTANCE", 2, st_distance),
};

Result<ExprPtr> count_if_aggregate(ExprPtr n) {
  // Taking the first argument is sound because the COUNT_IF rows require at least one. The filter
  // and DISTINCT go along, so the count still covers the same rows. `Kind::CountIf` takes the same
  // path from its own node type.
  auto& agg = n->as<AggregateFunction>();
  return conditional_count(std::move(agg.args[0]), std::move(agg.filter), agg.distinct);
}

constexpr NamedRule kCountIfAggregates[] = {at_least("COUNT_IF", 1, count_if_aggregate)};
constexpr NamedRule kDorisAggregates[] = {at_least("COUNT_IF", 1, count_if_aggregate),
                                          at_least("HLL_COUNT_DISTINCT", 1, rename<kApproxCountDistinct>)};

// Doris's and StarRocks's REGEXP takes no flags: RE2 reads the case from the pattern.
Result<ExprPtr> regexp_like(ExprPtr n) {
  // The case rule has to move into the pattern first: once the node is a plain REGEXP call,
  // nothing tells a case-insensitive match from a sensitive one. The kind is tested afterwards
  // because that step may hand back another kind of node, which must not be read as a
  // `RegexpFunc`.
  n = match_case_in_pattern(std::move(n));
  if (n->kind() != Kind::RegexpLike) return n;
  auto& r = n->as<RegexpFunc>();
  return make_function_expr("REGEXP", present_args(std::move(r.this_), std::move(r.pattern), std::move(r.flags)));
}

// The node forms Doris and StarRocks write differently from TiDB.
enum class Variant { TiDB, Doris, StarRocks };

// Holds references, so the tables must outlive the call; the entry points pass function-level
// statics.
struct FamilyRules {
  const NamedRules& functions;
  const NamedRules& aggregates;
  Variant variant;
};

DialectType family_dialect(Variant variant) {
  // There is no default case, so a compiler that checks switches can point out a new variant left
  // unhandled. The return below serves only a value outside the enum.
  switch (variant) {
    case Variant::TiDB: return DialectType::TiDB;
    case Variant::Doris: return DialectType::Doris;
    case Variant::StarRocks: return DialectType::StarRocks;
  }
  return DialectType::TiDB;
}

// An UNNEST in a LATERAL gets the table and column alias unnest where it has none.
ExprPtr aliased_lateral_unnest(ExprPtr n) {
  auto& lateral = n->as<Lateral>();
  // Column aliases that were written are kept, and so is a table alias. With neither, the result
  // is unnest(unnest); with the table alias t alone, it is t(unnest).
  if (!lateral.this_ || lateral.this_->kind() != Kind::Unnest || !lateral.column_aliases.empty()) return n;
  if (!lateral.alias) lateral.alias = "unnest";
  lateral.column_aliases.push_back("unnest");
  return n;
}

// Reached from the default case of `transform_with`, so a kind that has a case there never arrives
// here.
Result<ExprPtr> starrocks_node(ExprPtr node) {
  switch (node->kind()) {
    case Kind::Cast:
      if (!is_timestamp_type(node->as<Cast>().to)) return node;
      // CAST(x AS TIMESTAMP) becomes TIMESTAMP(x). Only the value is carried over, so a precision
      // or time zone in the type is dropped.
      return make_function_expr("TIMESTAMP", present_args(std::move(node->as<Cast>().this_)));
    case Kind::JsonExtract:
    // The node stays the same kind; the flag alone selects the arrow spelling.
    case Kind::JsonExtractScalar: node->as<JsonExtractFunc>().arrow_syntax = true; return node;
    case Kind::Lateral: return aliased_lateral_unnest(std::move(node));
    default: return node;
  }
}

// TiDB has MySQL's LOCATE(substring, string[, start]) and no STRPOS.
Result<ExprPtr> locate_call(ExprPtr n) {
  auto& p = n->as<StrPosition>();
  // The note does not stop the rewrite: the call is still written, without the occurrence.
  if (p.occurrence) note_unsupported("a string position of a later occurrence");
  // LOCATE wants the substring first, so the operands change places: the position of 'b' in 'abc'
  // is LOCATE('b', 'abc').
  return make_function_expr("LOCATE", present_args(std::move(p.substr), std::move(p.this_), std::move(p.position)));
}

// The kinds of the switch below (a kind added there is added here).
constexpr KindSet kFamilyKinds{Kind::Function,    Kind::AggregateFunction, Kind::IfNull,      Kind::Nvl,
                               Kind::GroupConcat, Kind::StringAgg,         Kind::ListAgg,     Kind::WithinGroup,
                               Kind::TryCast,     Kind::SafeCast,          Kind::CountIf,     Kind::CreateTable,
                               Kind::ColumnDef,   Kind::AlterTable,        Kind::StrPosition, Kind::RegexpLike,
                               Kind::RegexpILike, Kind::UnixToTime,        Kind::Extract,     Kind::DateDiff,
                               Kind::TimeToStr,   Kind::AtTimeZone};

// Every case returns, so a node gets one rewrite per call and its result is not sent through the
// switch again.
Result<ExprPtr> transform_with(const FamilyRules& rules, ExprPtr node) {
  switch (node->kind()) {
    case Kind::Function: return apply_named_rules(rules.functions, std::move(node));
    case Kind::AggregateFunction: return apply_named_rules(rules.aggregates, std::move(node));
    case Kind::IfNull:
    // Both kinds hold a `BinaryFunc`, so the operands move over unchanged and only the kind
    // differs.
    case Kind::Nvl: return make_node(Kind::IfNull, std::move(node->as<BinaryFunc>()));
    case Kind::GroupConcat:
    case Kind::StringAgg:
    case Kind::ListAgg:
    case Kind::WithinGroup: return mysql_group_concat(std::move(node));
    case Kind::TryCast:
    // Doris and StarRocks give NULL for a value CAST cannot convert; TiDB does as MySQL does.
    case Kind::SafeCast:
      if (rules.variant == Variant::TiDB) return try_cast_as_cast(std::move(node));
      // Reuses the value and target type under the plain CAST kind.
      return make_node(Kind::Cast, std::move(node->as<Cast>()));
    case Kind::CountIf: {
      auto& agg = node->as<AggFunc>();
      return conditional_count(std::move(agg.this_), std::move(agg.filter), agg.distinct);
    }
    case Kind::CreateTable:
    case Kind::ColumnDef:
    case Kind::AlterTable:
      // The explicit `Result` gives both branches of the conditional a common type. Just the
      // chosen branch runs, so the node is moved once.
      return rules.variant == Variant::TiDB ? unsigned_column_types(std::move(node)) : Result<ExprPtr>(std::move(node));
    case Kind::StrPosition: return rules.variant == Variant::TiDB ? locate_call(std::move(node)) : Result<ExprPtr>(std::move(node));
    case Kind::RegexpLike:
    case Kind::RegexpILike:
      if (rules.variant == Variant::Doris) return regexp_like(std::move(node));
      // TiDB keeps these nodes as they are; StarRocks gets the case rule in the pattern but keeps
      // the node form.
      return rules.variant == Variant::StarRocks ? match_case_in_pattern(std::move(node)) : std::move(node);
    case Kind::UnixToTime: return epoch_seconds_call(std::move(node), "FROM_UNIXTIME");
    // The helper is shared by the three targets, so it is told which dialect it writes for.
    case Kind::Extract: return mysql_epoch_extract(std::move(node), family_dialect(rules.variant));
    case Kind::DateDiff: return mysql_date_diff(std::move(node));
    case Kind::TimeToStr: return mysql_date_format_of(std::move(node));
    case Kind::AtTimeZone: return mysql_at_time_zone(std::move(node));
    default: return rules.variant == Variant::StarRocks ? starrocks_node(std::move(node)) : Result<ExprPtr>(std::move(node));
  }
}

// Shared rows come first and the target's own follow. No name occurs in both groups at present;
// check the shared rows before adding one to a target.
std::vector<NamedRule> joined(std::span<const NamedRule> extra) {
  std::vector<NamedRule> rows(std::begin(kSharedRules), std::end(kSharedRules));
  rows.insert(rows.end(), extra.begin(), extra.end());
  return rows;
}

}  // namespace

Result<ExprPtr> transform_mysql_family_source_node(ExprPtr node) {
  static const NamedRules rules(kSourceRules);
  // Columns are retyped in place, so the node keeps its kind and is returned by the line below. A
  // FIXED(10, 2) column becomes DECIMAL(10, 2) here, before any target's rules see it.
  if (node->kind() == Kind::CreateTable || node->kind() == Kind::AlterTable) mysql_column_types(*node);
  return node->kind() == Kind::Function ? apply_named_rules(rules, std::move(node)) : Result<ExprPtr>(std::move(node));
}

Result<ExprPtr> transform_tidb_node(ExprPtr node) {
  static const std::vector<NamedRule> rows = joined(kTidbRules);
  // `rows` is static and declared before the table built from it, so it is ready first and
  // destroyed last. The same order holds in the two functions below.
  static const NamedRules functions(rows);
  static const NamedRules aggregates(kCountIfAggregates);
  return transform_with({functions, aggregates, Variant::TiDB}, std::move(node));
}

Result<ExprPtr> transform_doris_node(ExprPtr node) {
  static const std::vector<NamedRule> rows = joined(kDorisRules);
  static const NamedRules functions(rows);
  // Doris has its own aggregate table because HLL_COUNT_DISTINCT is renamed for it alone.
  static const NamedRules aggregates(kDorisAggregates);
  return transform_with({functions, aggregates, Variant::Doris}, std::move(node));
}

Result<ExprPtr> transform_starrocks_node(ExprPtr node) {
  static const std::vector<NamedRule> rows = joined(kStarRocksRules);
  static const NamedRules functions(rows);
  // The aggregate rows are the same as TiDB's; what sets StarRocks apart lies in its function rows
  // and its variant.
  static const NamedRules aggregates(kCountIfAggregates);
  return transform_with({functions, aggregates, Variant::StarRocks}, std::move(node));
}

// One set serves both targets, so it is an upper bound: a Doris `CreateTable` and a TiDB
// `RegexpLike` are in it, yet come back unchanged.
const KindSet& tidb_doris_transform_kinds() { return kFamilyKinds; }

const KindSet& starrocks_transform_kinds() {
  // And those of `starrocks_node`.
  static constexpr KindSet kinds = [] {
    // Works on a copy, so the set shared by TiDB and Doris does not gain the StarRocks kinds. A
    // case added to `starrocks_node` needs its kind added here.
    KindSet set = kFamilyKinds;
    set.add(KindSet{Kind::Cast, Kind::JsonExtract, Kind::JsonExtractScalar, Kind::Lateral});
    return set;
  }();
  return kinds;
}

}  // namespace trelvane::dialects
