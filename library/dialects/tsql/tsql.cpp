// The T-SQL per-node transform: one table of per-kind steps and one of named calls, both over
// the shared builders.
#include "dialects/tsql/tsql.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/compound_builders.h"
#include "core/kind_set.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/stable_sort.h"
#include "core/text_case.h"
#include "dialects/date_steps.h"
#include "dialects/quantified_lists.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"
#include "dialects/unit_argument.h"
#include "generator/temporal/format_models.h"
#include "normalization/functions/builders.h"
#include "normalization/json/tsql_extraction.h"
#include "normalization/numeric_class.h"
#include "normalization/tsql_date_arithmetic.h"
#include "parser/expressions/date_parts.h"
#include "semantic/names.h"

namespace trelvane::dialects::tsql {

using ast::ExprPtr;
using ast::Kind;
using normalization::functions::fn;
using normalization::functions::fn_list;
using normalization::functions::identifier;
using normalization::functions::unit_name;

namespace {

ast::DataType custom(std::string name) { return ast::DataType{ast::DataType::Custom{std::move(name)}}; }

// ---- Per-kind steps ----

template <class P>
P& payload(ExprPtr& node) {
  return node->as<P>();
}

ExprPtr concat_to_add(ExprPtr node) { return ast::make_node(Kind::Add, std::move(payload<ast::BinaryOp>(node))); }

ExprPtr ilike_to_lower_like(ExprPtr node) {
  auto& like = payload<ast::LikeOp>(node);
  ast::LikeOp out;
  out.left = make_unary_func(Kind::Lower, std::move(like.left));
  out.right = make_unary_func(Kind::Lower, std::move(like.right));
  out.escape = std::move(like.escape);
  out.quantifier = std::move(like.quantifier);
  return ast::make_node(Kind::Like, std::move(out));
}

ExprPtr not_in_to_not(ExprPtr node) {
  auto& in = payload<ast::In>(node);
  if (!in.not_) return node;
  in.not_ = false;
  return make_not(std::move(node));
}

template <std::string_view const& Name>
ExprPtr unary_call(ExprPtr node) {
  return fn(std::string(Name), std::move(payload<ast::UnaryFunc>(node).this_));
}

template <std::string_view const& Name>
ExprPtr aggregate_call(ExprPtr node) {
  auto& agg = payload<ast::AggFunc>(node);
  if (!agg.distinct) return fn(std::string(Name), std::move(agg.this_));
  ast::AggregateFunction call;
  call.name = std::string(Name);
  call.args.push_back(std::move(agg.this_));
  call.distinct = true;
  return ast::make_node(Kind::AggregateFunction, std::move(call));
}

ExprPtr repeat_to_replicate(ExprPtr node) {
  auto& repeat = payload<ast::RepeatFunc>(node);
  return fn("REPLICATE", std::move(repeat.this_), std::move(repeat.times));
}

ExprPtr ceil_to_ceiling(ExprPtr node) { return fn("CEILING", std::move(payload<ast::CeilFunc>(node).this_)); }

// FORMAT's .NET strings have no field for some directives (the day of the year, weeks).
ExprPtr time_to_str_noted(ExprPtr node) {
  if (const auto missing = gen::directive_without_dotnet_form(payload<ast::TimeToStr>(node).format))
    note_unsupported("a strftime format with " + *missing);
  return node;
}

ExprPtr current_date(ExprPtr) { return current_date_time_cast(ast::DataType{ast::DataType::Date{}}); }
ExprPtr current_time(ExprPtr) { return current_date_time_cast(ast::DataType{ast::DataType::Time{}}); }
ExprPtr current_timestamp(ExprPtr) { return getdate_call(); }

ExprPtr unit_identifier(ast::IntervalUnit unit) { return identifier(std::string(unit_name(unit))); }

ExprPtr date_add_call(ExprPtr node) {
  auto& add = payload<ast::DateAddFunc>(node);
  return fn("DATEADD", unit_identifier(add.unit), std::move(add.interval), std::move(add.this_));
}

ExprPtr date_diff_call(ExprPtr node) {
  auto& diff = payload<ast::DateDiffFunc>(node);
  return fn("DATEDIFF", unit_identifier(diff.unit.value_or(ast::IntervalUnit::Day)), std::move(diff.expression),
            std::move(diff.this_));
}

ExprPtr coalesce_to_isnull(ExprPtr node) {
  auto& coalesce = payload<ast::VarArgFunc>(node);
  if (coalesce.expressions.size() != 2) return node;
  return fn_list("ISNULL", std::move(coalesce.expressions));
}

ExprPtr if_to_iif(ExprPtr node) {
  auto& branch = payload<ast::IfFunc>(node);
  ExprPtr otherwise = branch.false_value ? std::move(branch.false_value) : make_null();
  return fn("IIF", std::move(branch.condition), std::move(branch.true_value), std::move(otherwise));
}

ExprPtr nvl_to_isnull(ExprPtr node) {
  auto& nvl = payload<ast::BinaryFunc>(node);
  return fn("ISNULL", std::move(nvl.this_), std::move(nvl.expression));
}

ExprPtr to_try_cast(ExprPtr node) { return ast::make_node(Kind::TryCast, std::move(payload<ast::Cast>(node))); }

template <class P>
ExprPtr to_string_agg(ExprPtr node) {
  auto& agg = payload<P>(node);
  ast::StringAggFunc out;
  out.this_ = std::move(agg.this_);
  // STRING_AGG needs its separator written; LISTAGG's default is none, GROUP_CONCAT's a comma.
  out.separator = agg.separator ? std::move(agg.separator)
                                : make_string_literal(node->kind() == Kind::ListAgg ? "" : ",");
  out.filter = std::move(agg.filter);
  out.order_by = std::move(agg.order_by);
  out.distinct = agg.distinct;
  if (agg.distinct) note_unsupported("STRING_AGG with DISTINCT");
  if constexpr (requires { agg.limit; })
    if (agg.limit) note_unsupported("LIMIT in a string aggregation");
  return ast::make_node(Kind::StringAgg, std::move(out));
}

template <std::string_view const& Aggregate>
ExprPtr logical_to_bit(ExprPtr node) {
  auto& agg = payload<ast::AggFunc>(node);
  return bool_aggregate_to_bit(std::move(agg.this_), std::move(agg.filter), Aggregate);
}

ExprPtr random_to_rand(ExprPtr) { return ast::make_node(Kind::Rand, ast::Rand{}); }

ExprPtr last_day_to_eomonth(ExprPtr node) { return fn("EOMONTH", copy_node(*payload<ast::LastDayFunc>(node).this_)); }

// WEEKOFYEAR counts ISO weeks, which DATEPART's WEEK does not.
ExprPtr week_of_year_iso(ExprPtr node) {
  return fn("DATEPART", identifier("ISO_WEEK"), std::move(payload<ast::UnaryFunc>(node).this_));
}

ExprPtr make_date_call(ExprPtr node) {
  auto& date = payload<ast::MakeDateFunc>(node);
  return fn("DATEFROMPARTS", std::move(date.year), std::move(date.month), std::move(date.day));
}

ExprPtr sha1_hashbytes(ExprPtr node) {
  return fn("HASHBYTES", make_string_literal("SHA1"), std::move(payload<ast::UnaryFunc>(node).this_));
}

// The DATEADD units of the scaled epochs T-SQL can hold (DATETIME2 keeps 100 ns).
struct EpochPart {
  std::int64_t scale;
  const char* unit;
  const char* per_second;
};

constexpr EpochPart kEpochParts[] = {
    {3, "MILLISECOND", "1000"}, {6, "MICROSECOND", "1000000"}, {9, "NANOSECOND", "1000000000"}};

// Seconds since 1970 added to the epoch. DATEADD takes an INT, so a scaled count adds its whole
// seconds first and its remainder in its own unit; another scale is noted.
ExprPtr unix_seconds_dateadd(ExprPtr node) {
  auto& epoch = payload<ast::UnixToTime>(node);
  const std::int64_t scale = epoch.scale.value_or(0);
  if (epoch.zone || epoch.hours || epoch.minutes || epoch.format || epoch.target_type || !epoch.this_) return node;
  ExprPtr start = make_cast(make_string_literal("1970-01-01"), custom("DATETIME2"));
  if (scale == 0) return fn("DATEADD", identifier("SECOND"), std::move(epoch.this_), std::move(start));
  for (const EpochPart& part : kEpochParts) {
    if (part.scale != scale) continue;
    ExprPtr count = std::move(epoch.this_);
    ExprPtr seconds = fn("DATEADD", identifier("SECOND"),
                         make_binary(ast::Kind::Div, copy_node(*count), make_number_text(part.per_second)),
                         std::move(start));
    return fn("DATEADD", identifier(part.unit),
              make_binary(ast::Kind::Mod, std::move(count), make_number_text(part.per_second)), std::move(seconds));
  }
  note_unsupported("a conversion from this epoch scale");
  return node;
}

ExprPtr md5_hashbytes(ExprPtr node) {
  return fn("HASHBYTES", make_string_literal("MD5"), std::move(payload<ast::MD5Digest>(node).this_));
}

ExprPtr array_to_string_agg(ExprPtr node) { return fn("STRING_AGG", std::move(payload<ast::ArrayJoinFunc>(node).this_)); }

// OPENJSON's rows and GENERATE_SERIES's are a row source of one column, value.
ExprPtr series_rows(ExprPtr series) {
  auto& s = series->as<ast::GenerateSeries>();
  if (s.is_end_exclusive || (s.step && s.step->kind() == Kind::Interval) || (s.start && plain_string_literal_text(*s.start))) {
    note_unsupported("UNNEST of a series of dates or of one without its end");
    return series;
  }
  keep_series_numbers(s.start, s.end, s.step);
  return series;
}

// OPENJSON's rows are key, value and type: an element's or a position's name would not name them.
ExprPtr unnest_to_openjson(ExprPtr node) {
  auto& unnest = payload<ast::UnnestFunc>(node);
  if (unnest.offset_alias || unnest.with_ordinality || unnest.alias) note_unsupported("UNNEST with named elements or positions");
  if (unnest.this_ && unnest.this_->kind() == Kind::GenerateSeries && unnest.expressions.empty())
    return series_rows(std::move(unnest.this_));
  return fn("OPENJSON", std::move(unnest.this_));
}

ExprPtr json_query_node(ExprPtr node) {
  auto& json = payload<ast::JsonExtractFunc>(node);
  return normalization::json::tsql_query_or_value(std::move(json.this_), std::move(json.path), false);
}

ExprPtr json_value_node(ExprPtr node) {
  auto& json = payload<ast::JsonExtractFunc>(node);
  return fn("JSON_VALUE", std::move(json.this_), std::move(json.path));
}

ExprPtr variant_json_extract(ExprPtr node) {
  auto& json = payload<ast::JSONExtract>(node);
  if (!json.variant_extract) return node;
  return normalization::json::tsql_query_or_value(std::move(json.this_), normalized_json_path(std::move(json.expression)), false);
}

ExprPtr hex_decode_to_convert(ExprPtr node) {
  auto& decode = payload<ast::DecodeCase>(node);
  if (decode.expressions.size() != 2) return node;
  auto text = string_literal_text(*decode.expressions[1]);
  if (!text || !is_hex_text(*text)) return node;
  return convert_with_style(custom("VARBINARY(MAX)"), std::move(decode.expressions[0]));
}

ExprPtr uuid_to_newid(ExprPtr) { return fn("NEWID"); }
ExprPtr identity_call(ExprPtr) { return fn("IDENTITY"); }

template <class P>
ExprPtr drop_view_catalog(ExprPtr node) {
  payload<P>(node).name.catalog = {};
  return node;
}

ExprPtr create_table_types(ExprPtr node) {
  for (ast::ColumnDef& column : payload<ast::CreateTable>(node).columns) {
    ExprPtr mapped = map_tsql_data_type(column.data_type);
    if (mapped->kind() == Kind::DataType) column.data_type = std::move(mapped->as<ast::DataType>());
  }
  return node;
}

// Aggregates other than STRING_AGG take no ORDER BY in T-SQL.
ExprPtr clear_aggregate_order_by(ExprPtr node) {
  payload<ast::AggFunc>(node).order_by.clear();
  return node;
}

// T-SQL's AT TIME ZONE names zones as Windows does ('UTC', 'Pacific Standard Time'): a zone
// named as the IANA names it (Region/City) is refused there.
ExprPtr at_time_zone_by_windows_name(ExprPtr node) {
  const auto& zone = payload<ast::AtTimeZone>(node).zone;
  const auto name = zone ? plain_string_literal_text(*zone) : std::nullopt;
  if (name && name->find('/') != std::string_view::npos) note_unsupported("AT TIME ZONE a zone named by its IANA name");
  return node;
}

// ANY_VALUE has no T-SQL spelling; MAX picks one of the values as well.
template <class P, ExprPtr (*Rewrite)(P)>
ExprPtr by_payload(ExprPtr node) {
  return Rewrite(std::move(payload<P>(node)));
}

ExprPtr map_tsql_data_type_node(ExprPtr node);

ExprPtr cte_projections(ExprPtr node) {
  name_cte_projections(payload<ast::Cte>(node));
  return node;
}

constexpr std::string_view kLen = "LEN", kLog = "LOG", kChar = "CHAR", kOpenJson = "OPENJSON", kStdev = "STDEV",
                           kStdevp = "STDEVP", kVar = "VAR", kVarp = "VARP", kMin = "MIN", kMax = "MAX";

using Step = ExprPtr (*)(ExprPtr);
struct KindRow {
  Kind kind;
  Step step;
};

constexpr KindRow kKindRows[] = {
    {Kind::IntDiv, dialects::int_div_truncated<dialects::kCastTruncates>},
    {Kind::Concat, concat_to_add},
    {Kind::ILike, ilike_to_lower_like},
    {Kind::In, not_in_to_not},
    {Kind::Length, unary_call<kLen>},
    {Kind::Repeat, repeat_to_replicate},
    {Kind::Ceil, ceil_to_ceiling},
    {Kind::Ln, unary_call<kLog>},
    {Kind::Chr, unary_call<kChar>},
    {Kind::CurrentDate, current_date},
    {Kind::CurrentTime, current_time},
    {Kind::CurrentTimestamp, current_timestamp},
    {Kind::Localtimestamp, current_timestamp},
    {Kind::DateAdd, date_add_call},
    {Kind::DateSub, [](ExprPtr node) { return date_add_call(dialects::date_sub_as_add(std::move(node))); }},
    {Kind::DateDiff, date_diff_call},
    {Kind::Coalesce, coalesce_to_isnull},
    {Kind::IfFunc, if_to_iif},
    {Kind::Nvl, nvl_to_isnull},
    {Kind::TryCast, to_try_cast},
    {Kind::SafeCast, to_try_cast},
    {Kind::Stddev, aggregate_call<kStdev>},
    {Kind::StddevSamp, aggregate_call<kStdev>},
    {Kind::StddevPop, aggregate_call<kStdevp>},
    {Kind::Variance, aggregate_call<kVar>},
    {Kind::VarSamp, aggregate_call<kVar>},
    {Kind::VarPop, aggregate_call<kVarp>},
    {Kind::GroupConcat, to_string_agg<ast::GroupConcatFunc>},
    {Kind::ListAgg, to_string_agg<ast::ListAggFunc>},
    {Kind::StringAgg, to_string_agg<ast::StringAggFunc>},
    {Kind::LogicalAnd, logical_to_bit<kMin>},
    {Kind::LogicalOr, logical_to_bit<kMax>},
    {Kind::Random, random_to_rand},
    {Kind::LastDay, last_day_to_eomonth},
    {Kind::MakeDate, make_date_call},
    {Kind::WeekOfYear, week_of_year_iso},
    {Kind::SHA, sha1_hashbytes},
    {Kind::SHA1Digest, sha1_hashbytes},
    {Kind::MD5Digest, md5_hashbytes},
    {Kind::UnixToTime, unix_seconds_dateadd},
    {Kind::TimeToStr, time_to_str_noted},
    {Kind::StrToTime, str_to_time_in_style},
    {Kind::StrToDate, str_to_date_in_style},
    {Kind::ArrayToString, array_to_string_agg},
    {Kind::Unnest, unnest_to_openjson},
    {Kind::Explode, unary_call<kOpenJson>},
    {Kind::JsonQuery, json_query_node},
    {Kind::JsonValue, json_value_node},
    {Kind::JSONExtract, variant_json_extract},
    {Kind::DecodeCase, hex_decode_to_convert},
    {Kind::Uuid, uuid_to_newid},
    {Kind::AutoIncrementColumnConstraint, identity_call},
    {Kind::CreateView, drop_view_catalog<ast::CreateView>},
    {Kind::DropView, drop_view_catalog<ast::DropView>},
    {Kind::CreateTable, create_table_types},
    {Kind::Function, rewrite_tsql_function},
    {Kind::DataType, map_tsql_data_type_node},
    {Kind::Sum, clear_aggregate_order_by},
    {Kind::Avg, clear_aggregate_order_by},
    {Kind::Min, clear_aggregate_order_by},
    {Kind::ApproxCountDistinct, clear_aggregate_order_by},
    {Kind::Max, clear_aggregate_order_by},
    {Kind::AnyValue, dialects::any_value_as_max},
    {Kind::CountIf, dialects::count_if_as_count},
    {Kind::AtTimeZone, at_time_zone_by_windows_name},
    {Kind::AggregateFunction, rewrite_tsql_aggregate},
    {Kind::Count, count_as_count_big},
    {Kind::WindowFunction, move_bit_cast_out_of_window},
    {Kind::Overlay, by_payload<ast::OverlayFunc, overlay_to_stuff>},
    {Kind::StartsWith, by_payload<ast::BinaryFunc, starts_with_to_left>},
    {Kind::ToNumber, by_payload<ast::ToNumber, to_number_to_try_convert>},
    {Kind::Subquery, name_derived_table_projections},
    {Kind::Cte, cte_projections},
    {Kind::IsTrue, is_true_false<true>},
    {Kind::IsFalse, is_true_false<false>},
    {Kind::Any, quantified_list_as_tests},
    {Kind::All, quantified_list_as_tests},
};

const std::vector<Step>& kind_steps() {
  static const std::vector<Step> steps = [] {
    std::vector<Step> table(ast::kKindCount, nullptr);
    for (const KindRow& row : kKindRows) table[static_cast<std::size_t>(row.kind)] = row.step;
    return table;
  }();
  return steps;
}

// ---- Named calls ----

using Args = std::vector<ExprPtr>;
// Builds the replacement from the call; none leaves the call as it came.
using CallRule = ExprPtr (*)(std::string_view target, ast::Function& call);

constexpr std::size_t kAny = std::numeric_limits<std::size_t>::max();

struct CallRow {
  std::string_view name;
  std::size_t min_args;
  std::size_t max_args;
  CallRule rule;
  std::string_view target = {};
};

ExprPtr renamed(std::string_view target, ast::Function& call) { return fn_list(std::string(target), std::move(call.args)); }

ExprPtr unchanged(std::string_view, ast::Function&) { return nullptr; }

ExprPtr len_of(std::string_view, ast::Function& call) { return fn("LEN", blanks_counted_by_len(std::move(call.args[0]))); }

ExprPtr bit_length(std::string_view, ast::Function& call) {
  return make_binary(Kind::Mul, fn("DATALENGTH", std::move(call.args[0])), make_number_text("8"));
}

ExprPtr bool_aggregate(std::string_view target, ast::Function& call) {
  return bool_aggregate_to_bit(std::move(call.args[0]), nullptr, target);
}

ExprPtr btrim(std::string_view, ast::Function& call) {
  ast::TrimFunc trim;
  trim.this_ = std::move(call.args[0]);
  if (call.args.size() == 2) trim.characters = std::move(call.args[1]);
  trim.position = ast::TrimPosition::Both;
  trim.sql_standard_syntax = call.args.size() == 2;
  trim.inferred_type = std::move(call.inferred_type);
  return ast::make_node(Kind::Trim, std::move(trim));
}

ExprPtr current_date_call(std::string_view, ast::Function&) { return current_date(nullptr); }
ExprPtr current_time_call(std::string_view, ast::Function&) { return current_time(nullptr); }
ExprPtr getdate(std::string_view, ast::Function&) { return getdate_call(); }

// MySQL's DATE_ADD(d, INTERVAL n unit) and DATE_ADD(d, n) (days) as DATEADD(unit, n, d);
// DATE_SUB negates the amount. A compound unit (DAY_HOUR) stays as read.
// DATEADD keeps only the whole part of its amount: a literal number of seconds with a fraction
// is counted in milliseconds, or microseconds for more digits; one finer or too large for an
// INT amount is noted.
void whole_seconds(dialects::DateStep& step) {
  if (step.unit != ast::IntervalUnit::Second) return;
  auto text = plain_string_literal_text(*step.amount);
  if (!text) text = number_literal_text(*step.amount);
  const std::size_t dot = text ? text->find('.') : std::string_view::npos;
  if (dot == std::string_view::npos) return;
  const std::string_view whole = text->substr(0, dot), fraction = text->substr(dot + 1);
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (!std::ranges::all_of(whole, digit) || !std::ranges::all_of(fraction, digit)) return;
  const std::size_t places = fraction.size() <= 3 ? 3 : 6;
  std::string digits = std::string(whole) + std::string(fraction) + std::string(places - std::min(places, fraction.size()), '0');
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
  if (fraction.size() > 6 || digits.size() > 9) {
    note_unsupported("a DATEADD amount of seconds with a fraction");
    return;
  }
  step.amount = make_number_text(std::move(digits));
  step.unit = places == 3 ? ast::IntervalUnit::Millisecond : ast::IntervalUnit::Microsecond;
}

ExprPtr date_step(std::string_view target, ast::Function& call) {
  std::optional<dialects::DateStep> step = dialects::read_date_step(call, false);
  if (!step) return nullptr;
  whole_seconds(*step);
  ExprPtr amount = target == "SUB" ? dialects::negated_amount(std::move(step->amount)) : std::move(step->amount);
  return fn("DATEADD", unit_identifier(step->unit), std::move(amount), std::move(step->date));
}

ExprPtr with_unit_argument(std::string_view target, ast::Function& call) {
  return fn_list(std::string(target), normalize_unit_argument(std::move(call.args)));
}

ExprPtr date_trunc(std::string_view, ast::Function& call) {
  Args args = normalize_unit_argument(std::move(call.args));
  if (args.size() >= 2 && is_literal_of<ast::Literal::String>(*args[1]))
    args[1] = make_cast(std::move(args[1]), custom("DATETIME2"));
  return fn_list("DATETRUNC", std::move(args));
}

bool hex_argument(const ast::Function& call) {
  auto text = string_literal_text(*call.args[1]);
  return text && is_hex_text(*text);
}

ExprPtr decode_hex(std::string_view, ast::Function& call) {
  if (!hex_argument(call)) return nullptr;
  return convert_with_style(custom("VARBINARY(MAX)"), std::move(call.args[0]));
}

ExprPtr encode(std::string_view, ast::Function& call) {
  if (hex_argument(call)) return lower_hex_text(std::move(call.args[0]));
  return fn_list("ENCODE", std::move(call.args));
}

ExprPtr get_path(std::string_view, ast::Function& call) {
  return normalization::json::tsql_query_or_value(std::move(call.args[0]), normalized_json_path(std::move(call.args[1])), false);
}

// MySQL's JSON_UNQUOTE of an extraction: JSON_VALUE already unquotes a string.
ExprPtr json_unquote(std::string_view, ast::Function& call) {
  if (!normalization::json::is_tsql_query_or_value(*call.args[0])) return nullptr;
  return std::move(call.args[0]);
}

ExprPtr json_query_root(std::string_view, ast::Function& call) {
  return normalization::json::tsql_query_or_value(std::move(call.args[0]), make_string_literal("$"), false);
}

ExprPtr make_time(std::string_view, ast::Function& call) {
  return time_from_parts(std::move(call.args[0]), std::move(call.args[1]), std::move(call.args[2]));
}

ExprPtr md5(std::string_view, ast::Function& call) { return md5_hex(std::move(call.args[0])); }

ExprPtr rand_call(std::string_view, ast::Function&) { return random_to_rand(nullptr); }

ExprPtr hashbytes(std::string_view algorithm, ast::Function& call) {
  return fn("HASHBYTES", make_string_literal(std::string(algorithm)), std::move(call.args[0]));
}

ExprPtr current_user(std::string_view, ast::Function&) { return ast::make_node(Kind::CurrentUser, ast::CurrentUser{}); }

ExprPtr to_char(std::string_view, ast::Function& call) {
  return to_char_with_format(std::move(call.args[0]), std::move(call.args[1]));
}

ExprPtr to_date_cast(std::string_view, ast::Function& call) {
  return make_cast(std::move(call.args[0]), ast::DataType{ast::DataType::Date{}});
}

ExprPtr to_date(std::string_view, ast::Function& call) {
  return to_date_with_format(std::move(call.args[0]), std::move(call.args[1]));
}

ExprPtr unix_seconds(std::string_view, ast::Function& call) {
  ast::UnixToTime out;
  out.this_ = std::move(call.args[0]);
  out.scale = 0;
  // The walk does not visit the node it is handed back, so it is written here.
  return unix_seconds_dateadd(ast::make_node(Kind::UnixToTime, std::move(out)));
}

ExprPtr to_timestamp(std::string_view, ast::Function& call) {
  return to_timestamp_with_format(std::move(call.args[0]), std::move(call.args[1]));
}

ExprPtr to_hex(std::string_view, ast::Function& call) { return to_hex_trimmed(std::move(call.args[0])); }

// T-SQL holds an array as JSON text, and no query builds one that keeps its elements' types.
ExprPtr array_of_query(std::string_view, ast::Function& call) {
  const Kind kind = call.args[0]->kind();
  if (kind == Kind::Select || kind == Kind::Union || kind == Kind::Intersect || kind == Kind::Except ||
      kind == Kind::Subquery)
    note_unsupported("ARRAY of a query");
  return nullptr;
}

// Several rows of one name are tried in order; the first whose argument count fits decides.
constexpr CallRow kCallRows[] = {
    {"ARRAY", 1, 1, array_of_query},
    {"BIT_LENGTH", 1, 1, bit_length},
    {"BOOL_AND", 1, 1, bool_aggregate, "MIN"},
    {"BOOLAND_AGG", 1, 1, bool_aggregate, "MIN"},
    {"EVERY", 1, 1, bool_aggregate, "MIN"},
    {"LOGICAL_AND", 1, 1, bool_aggregate, "MIN"},
    {"BOOL_OR", 1, 1, bool_aggregate, "MAX"},
    {"BOOLOR_AGG", 1, 1, bool_aggregate, "MAX"},
    {"LOGICAL_OR", 1, 1, bool_aggregate, "MAX"},
    {"BTRIM", 1, 2, btrim},
    {"CEIL", 1, 1, renamed, "CEILING"},
    {"CEILING", 1, 1, renamed, "CEILING"},
    {"CHARINDEX", 0, kAny, unchanged},
    {"CHR", 1, 1, renamed, "CHAR"},
    {"CLOCK_TIMESTAMP", 0, 0, renamed, "SYSDATETIME"},
    {"COALESCE", 2, 2, renamed, "ISNULL"},
    {"NVL", 2, 2, renamed, "ISNULL"},
    {"CURRENT_DATE", 0, kAny, current_date_call},
    {"CURRENT_TIME", 0, kAny, current_time_call},
    {"CURRENT_TIMESTAMP", 0, kAny, getdate},
    {"LOCALTIMESTAMP", 0, kAny, getdate},
    {"NOW", 0, kAny, getdate},
    {"DATE_ADD", 2, 2, date_step, "ADD"},
    {"DATE_SUB", 2, 2, date_step, "SUB"},
    {"DATE_ADD", 0, kAny, with_unit_argument, "DATEADD"},
    {"DATEADD", 0, kAny, with_unit_argument, "DATEADD"},
    {"DATEDIFF", 0, kAny, with_unit_argument, "DATEDIFF"},
    {"DATE_FORMAT", 0, kAny, renamed, "FORMAT"},
    {"DATE_TRUNC", 0, kAny, date_trunc},
    {"DATETRUNC", 0, kAny, date_trunc},
    {"DECODE", 2, 2, decode_hex},
    {"ENCODE", 2, 2, encode},
    {"EXTRACT", 0, kAny, renamed, "DATEPART"},
    {"GET_PATH", 2, 2, get_path},
    {"GROUP_CONCAT", 1, kAny, renamed, "STRING_AGG"},
    {"LISTAGG", 1, kAny, renamed, "STRING_AGG"},
    {"INSERT", 0, kAny, renamed, "STUFF"},
    {"JSON_EXTRACT", 0, 2, renamed, "JSON_VALUE"},
    {"JSON_EXTRACT_SCALAR", 0, 2, renamed, "JSON_VALUE"},
    {"JSON_QUERY", 1, 1, json_query_root},
    {"JSON_UNQUOTE", 1, 1, json_unquote},
    {"LENGTH", 1, 1, len_of},
    {"LN", 1, 1, renamed, "LOG"},
    {"MAKE_DATE", 3, 3, renamed, "DATEFROMPARTS"},
    {"MAKE_TIME", 3, 3, make_time},
    {"MD5", 1, 1, md5},
    {"OCTET_LENGTH", 1, 1, renamed, "DATALENGTH"},
    {"POSITION", 2, kAny, renamed, "CHARINDEX"},
    {"STRPOS", 2, kAny, renamed, "CHARINDEX"},
    {"RANDOM", 0, kAny, rand_call},
    {"REGEXP_LIKE", 0, kAny, renamed, "PATINDEX"},
    {"REPEAT", 2, 2, renamed, "REPLICATE"},
    {"SHA256", 1, 1, hashbytes, "SHA2_256"},
    {"SHA512", 1, 1, hashbytes, "SHA2_512"},
    {"SPLIT", 0, kAny, renamed, "STRING_SPLIT"},
    {"STDDEV", 0, kAny, renamed, "STDEV"},
    {"STDDEV_SAMP", 0, kAny, renamed, "STDEV"},
    {"STDDEV_POP", 0, kAny, renamed, "STDEVP"},
    {"STRING_AGG", 0, kAny, unchanged},
    {"SUBSTR", 0, kAny, renamed, "SUBSTRING"},
    {"SUSER_NAME", 0, kAny, current_user},
    {"SUSER_SNAME", 0, kAny, current_user},
    {"SYSTEM_USER", 0, kAny, current_user},
    {"TO_CHAR", 2, 2, to_char},
    {"TO_CHAR", 0, kAny, renamed, "FORMAT"},
    {"TO_DATE", 1, 1, to_date_cast},
    {"TO_DATE", 2, 2, to_date},
    {"TO_HEX", 1, 1, to_hex},
    {"TO_TIMESTAMP", 1, 1, unix_seconds},
    {"TO_TIMESTAMP", 2, 2, to_timestamp},
    {"VARIANCE", 0, kAny, renamed, "VAR"},
    {"VAR_SAMP", 0, kAny, renamed, "VAR"},
    {"VAR_POP", 0, kAny, renamed, "VARP"},
};

// Rows ordered by the byte length of the name, then its text; a name's rows keep table order.
const std::vector<const CallRow*>& call_rows() {
  static const std::vector<const CallRow*> rows = [] {
    std::vector<const CallRow*> sorted;
    for (const CallRow& row : kCallRows) sorted.push_back(&row);
    stable_sort_items(sorted, {}, [](const CallRow* row) { return std::pair(row->name.size(), row->name); });
    return sorted;
  }();
  return rows;
}

// ---- Data types ----

std::optional<std::uint32_t> type_parameter(std::string_view piece) {
  if (piece.starts_with('+')) piece.remove_prefix(1);
  if (piece.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : piece) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view blanks = " \t\n\r\f\v";
  std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

ast::DataType mapped_custom_type(ast::DataType::Custom type) {
  TypeParameters parts = split_type_parameters(semantic::unicode_upper(trimmed(type.name)));
  if (parts.base == "BPCHAR") return ast::DataType{ast::DataType::Char{parts.first}};
  if (parts.base == "DOUBLE PRECISION") return custom("FLOAT");
  return ast::DataType{std::move(type)};
}

ast::DataType mapped_decimal(const ast::DataType::Decimal& decimal) {
  if (!decimal.precision) return custom("NUMERIC");
  if (!decimal.scale) return custom("NUMERIC(" + std::to_string(*decimal.precision) + ")");
  return custom("NUMERIC(" + std::to_string(*decimal.precision) + ", " + std::to_string(*decimal.scale) + ")");
}

}  // namespace

const KindSet& tsql_transform_kinds() {
  // A SELECT has its own rewrite; a boolean, once out, makes every later node's children numbers.
  static constexpr KindSet kinds = kinds_of(kKindRows, KindSet{Kind::Select, Kind::Boolean});
  return kinds;
}

TypeParameters split_type_parameters(std::string_view text) {
  std::size_t open = text.find('(');
  if (open == std::string_view::npos) return {std::string(text), {}, {}};
  TypeParameters out{std::string(text.substr(0, open)), {}, {}};
  std::size_t close = text.find(')', open);
  if (close == std::string_view::npos) return out;
  std::string_view inside = text.substr(open + 1, close - open - 1);
  std::size_t comma = inside.find(',');
  out.first = type_parameter(trimmed(inside.substr(0, comma)));
  if (comma == std::string_view::npos) return out;
  std::string_view rest = inside.substr(comma + 1);
  out.second = type_parameter(trimmed(rest.substr(0, rest.find(','))));
  return out;
}

// A timestamp of its places of the second keeps them, seven at most.
ast::DataType datetime2_of(std::optional<std::uint32_t> places) {
  if (!places) return custom("DATETIME2");
  if (*places > 7) note_unsupported("a timestamp's digits of the second beyond the seventh");
  return custom("DATETIME2(" + std::to_string(std::min(*places, 7u)) + ")");
}

ExprPtr map_tsql_data_type(ast::DataType type) {
  ast::DataType out = std::visit(
      [&](auto& v) -> ast::DataType {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, ast::DataType::Boolean>) return custom("BIT");
        else if constexpr (std::is_same_v<V, ast::DataType::Decimal>) return mapped_decimal(v);
        else if constexpr (std::is_same_v<V, ast::DataType::Text>) return custom("VARCHAR(MAX)");
        else if constexpr (std::is_same_v<V, ast::DataType::Timestamp>) return datetime2_of(v.precision);
        else if constexpr (std::is_same_v<V, ast::DataType::Uuid>) return custom("UNIQUEIDENTIFIER");
        else if constexpr (std::is_same_v<V, ast::DataType::Custom>) return mapped_custom_type(std::move(v));
        else return ast::DataType{std::move(v)};
      },
      type.v);
  return ast::make_node(Kind::DataType, std::move(out));
}

namespace {

// A type T-SQL writes as it was read keeps its node.
ExprPtr map_tsql_data_type_node(ExprPtr node) {
  const bool respelled = std::visit(
      [](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        return std::is_same_v<V, ast::DataType::Boolean> || std::is_same_v<V, ast::DataType::Decimal> ||
               std::is_same_v<V, ast::DataType::Text> || std::is_same_v<V, ast::DataType::Timestamp> ||
               std::is_same_v<V, ast::DataType::Uuid> || std::is_same_v<V, ast::DataType::Custom>;
      },
      node->as<ast::DataType>().v);
  return respelled ? map_tsql_data_type(std::move(node->as<ast::DataType>())) : node;
}

// The text of a number literal, negated or not, with its sign.
std::optional<std::string> signed_number_text(const ast::Expression& e) {
  const bool negated = e.kind() == Kind::Neg;
  const ast::Expression* value = negated ? e.as<ast::UnaryOp>().this_.get() : &e;
  auto text = value ? number_literal_text(*value) : std::nullopt;
  if (!text) return std::nullopt;
  return (negated ? "-" : "") + std::string(*text);
}

// A whole number literal T-SQL reads as an INT; a longer one it reads as a NUMERIC, which its
// minus sign (read apart) keeps.
bool is_int_literal(const ast::Expression& e) {
  auto text = signed_number_text(e);
  if (!text) return false;
  std::string_view digits = *text;
  if (digits.starts_with('-')) digits.remove_prefix(1);
  if (digits.empty() || digits.size() > 10 || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  return std::stoll(std::string(digits)) <= 2147483647LL;
}

bool is_fraction_literal(const ast::Expression& e) {
  auto text = signed_number_text(e);
  return text && text->find_first_of(".eE") != std::string::npos;
}

}  // namespace

// T-SQL's GENERATE_SERIES counts numbers only, all three of one type. Without a step it counts
// down from a start past the stop, where the source's series is empty. Other than INT
// literals, the bounds are counted as 64-bit integers; a series of fractions would count exact
// decimals where a source may add doubles.
void keep_series_numbers(ExprPtr& start, ExprPtr& end, ExprPtr& step) {
  if (!step) step = make_number_text("1");
  std::array<ExprPtr*, 3> bounds{&start, &end, &step};
  if (std::ranges::any_of(bounds, [](ExprPtr* b) { return *b && is_fraction_literal(**b); })) {
    note_unsupported("a series of fractions");
    return;
  }
  if (std::ranges::all_of(bounds, [](ExprPtr* b) { return *b && is_int_literal(**b); })) return;
  for (ExprPtr* bound : bounds)
    if (*bound) *bound = make_cast(std::move(*bound), ast::DataType{ast::DataType::BigInt{}});
}

ExprPtr rewrite_tsql_function(ExprPtr node) {
  auto& call = node->as<ast::Function>();
  std::string upper = semantic::unicode_upper(call.name);
  const auto& rows = call_rows();
  auto key = std::pair(upper.size(), std::string_view(upper));
  auto [first, last] = std::ranges::equal_range(rows, key, {}, [](const CallRow* row) {
    return std::pair(row->name.size(), row->name);
  });
  std::size_t n = call.args.size();
  for (auto it = first; it != last; ++it) {
    const CallRow& row = **it;
    if (n < row.min_args || n > row.max_args) continue;
    // A rule that builds a new node leaves the call's comments behind: they go after the node.
    if (ExprPtr built = row.rule(row.target, call)) return with_trailing_comments(std::move(built), call.trailing_comments.take());
    break;
  }
  return node;
}

namespace {

Result<ExprPtr> rewrite_tsql_node(ExprPtr node) {
  // The one step that can fail: the rewrite of a lateral join's condition.
  if (node->kind() == Kind::Select) return rewrite_tsql_select(std::move(node));
  Step step = kind_steps()[node->index()];
  if (!step) return node;
  return step(std::move(node));
}

}  // namespace

Result<ExprPtr> transform_tsql_node(ExprPtr node) {
  if (booleans_out_in_walk()) booleans_to_numbers(*node);
  Result<ExprPtr> done = rewrite_tsql_node(std::move(node));
  if (done && *done) note_boolean_out(**done);
  return done;
}

namespace {

struct StatisticCall {
  std::string_view name;
  Kind kind;
};
constexpr StatisticCall kStatisticCalls[] = {
    {"STDEV", Kind::Stddev}, {"STDEVP", Kind::StddevPop}, {"VAR", Kind::Variance}, {"VARP", Kind::VarPop}};


// T-SQL's unit words where they differ from the words every reader takes them for. DATEADD
// and DATEDIFF step a weekday (W, DW) and a day of the year (Y, DY) as a day, where other
// dialects read W as a week and Y as a year; DATETRUNC cuts its day of the year to the day and
// has an ISO week. Their other abbreviations are spelled out as the shared unit words read
// them, so a target that knows only the full words counts HR as hours, not as no unit.
struct UnitWord {
  std::string_view word;
  std::string_view unit;
};
constexpr UnitWord kDayStepWords[] = {{"W", "DAY"},  {"Y", "DAY"},       {"DW", "DAY"},
                                      {"DY", "DAY"}, {"WEEKDAY", "DAY"}, {"DAYOFYEAR", "DAY"}};
constexpr UnitWord kTruncWords[] = {{"Y", "DAY"},          {"DY", "DAY"},          {"DAYOFYEAR", "DAY"},
                                    {"ISOWK", "ISO_WEEK"}, {"ISOWW", "ISO_WEEK"}};
struct UnitCall {
  std::string_view name;
  std::span<const UnitWord> words;
};
constexpr UnitCall kUnitCalls[] = {
    {"DATEADD", kDayStepWords}, {"DATEDIFF", kDayStepWords}, {"DATEDIFF_BIG", kDayStepWords}, {"DATETRUNC", kTruncWords}};

}  // namespace

// DATEPART's weekday counts from 1 on Sunday (under the default DATEFIRST), as the day-of-week
// node does; other dialects' DAYOFWEEK fields count from 0 or from Monday.
ExprPtr tsql_weekday_part(ExprPtr node) {
  if (node->kind() != Kind::Function) return node;
  auto& call = node->as<ast::Function>();
  const auto word = call.args.size() == 2 ? parser::bare_word_name(*call.args[0]) : std::nullopt;
  if (!ascii_iequals(call.name, "DATE_PART") || !word || !ascii_iequals(*word, "DAYOFWEEK")) return node;
  ast::UnaryFunc day;
  day.this_ = std::move(call.args[1]);
  return ast::make_node(Kind::DayOfWeek, std::move(day));
}

// T-SQL names zones as Windows does ('Pacific Standard Time'), which no other engine reads; a
// name with a blank is such a name (the IANA names have none).
ExprPtr windows_zone_name_noted(ExprPtr node) {
  if (node->kind() != Kind::AtTimeZone) return node;
  const auto& zone = payload<ast::AtTimeZone>(node).zone;
  const auto name = zone ? plain_string_literal_text(*zone) : std::nullopt;
  if (name && name->find(' ') != std::string_view::npos) note_unsupported("AT TIME ZONE a zone named by its Windows name");
  return node;
}

// T-SQL's CAST to BIT gives 1 for any value but 0 (and 'TRUE'), 0 for 0 (and 'FALSE'). The BIT
// of PostgreSQL and DuckDB is a bit string (CAST(2 AS BIT) is its last bit, 0), MySQL's CAST
// has no BIT and SQLite's keeps the number: there it is that number.
ExprPtr bit_cast_as_number(ExprPtr node) {
  if (node->kind() != Kind::Cast) return node;
  auto& cast = payload<ast::Cast>(node);
  if (!std::holds_alternative<ast::DataType::Bit>(cast.to.v) || !cast.this_) return node;
  if (const auto digits = number_literal_text(*cast.this_))
    return make_number_literal(digits->find_first_not_of("0.") == std::string_view::npos ? 0 : 1);
  if (const auto text = plain_string_literal_text(*cast.this_)) {
    if (ascii_iequals(*text, "TRUE")) return make_number_literal(1);
    if (ascii_iequals(*text, "FALSE")) return make_number_literal(0);
  }
  ExprPtr value = std::move(cast.this_);
  CaseBranches branches;
  branches.emplace_back(make_binary(Kind::Neq, copy_node(*value), make_number_literal(0)),
                        make_number_literal(1));
  branches.emplace_back(make_binary(Kind::Eq, std::move(value), make_number_literal(0)), make_number_literal(0));
  return make_case(std::move(branches), nullptr);
}

namespace {

// A pattern whose every [ opens a set of one character ([_], [%], [a]) as that character, an
// escape put before % and _: none where a set holds more, or no escape is free.
std::optional<std::pair<std::string, char>> single_sets_escaped(std::string_view pattern) {
  constexpr std::string_view kEscapes = "!#~";
  const auto free = std::ranges::find_if(kEscapes, [&](char c) { return pattern.find(c) == std::string_view::npos; });
  if (free == kEscapes.end()) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '[') {
      out += pattern[i];
      continue;
    }
    if (i + 2 >= pattern.size() || pattern[i + 2] != ']' || std::string_view("[]^").find(pattern[i + 1]) != std::string_view::npos)
      return std::nullopt;
    if (pattern[i + 1] == '%' || pattern[i + 1] == '_') out += *free;
    out += pattern[i + 1];
    i += 2;
  }
  return std::pair{std::move(out), *free};
}

}  // namespace

ExprPtr like_single_sets_escaped(ExprPtr node) {
  if (node->kind() != Kind::Like) return node;
  auto& like = payload<ast::LikeOp>(node);
  const auto pattern = like.right && !like.escape && !like.quantifier ? plain_string_literal_text(*like.right) : std::nullopt;
  if (!pattern || pattern->find('[') == std::string_view::npos) return node;
  auto escaped = single_sets_escaped(*pattern);
  if (!escaped) return node;
  like.right = make_string_literal(std::move(escaped->first));
  like.escape = make_string_literal(std::string(1, escaped->second));
  return node;
}

// T-SQL's LIKE reads [abc] and [a-c] in a pattern as one character of a set; other engines'
// LIKE reads the brackets as themselves.
ExprPtr like_character_set_noted(ExprPtr node) {
  if (node->kind() != Kind::Like) return node;
  const auto& like = payload<ast::LikeOp>(node);
  const auto pattern = like.right ? plain_string_literal_text(*like.right) : std::nullopt;
  const auto escape = like.escape ? plain_string_literal_text(*like.escape) : std::nullopt;
  if (!pattern) return node;
  for (std::size_t i = pattern->find('['); i != std::string_view::npos; i = pattern->find('[', i + 1)) {
    const bool escaped = escape && escape->size() == 1 && i > 0 && (*pattern)[i - 1] == escape->front();
    if (!escaped) {
      note_unsupported("LIKE with a [character set] in its pattern");
      break;
    }
  }
  return node;
}

namespace {

void append_escaped(std::string& out, char c, std::string_view special) {
  if (special.find(c) != std::string_view::npos) out += '\\';
  out += c;
}

// The regular expression a T-SQL LIKE pattern reads as: % any run, _ any character, [set] and
// [^set] one character of a set, the escape's next character itself.
std::optional<std::string> like_pattern_as_regexp(std::string_view pattern, std::optional<char> escape) {
  constexpr std::string_view kSpecial = "\\.^$|?*+()[]{}";
  std::string out = "(?s)";
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (escape && c == *escape) {
      if (++i == pattern.size()) return std::nullopt;
      append_escaped(out, pattern[i], kSpecial);
    } else if (c == '%') {
      out += ".*";
    } else if (c == '_') {
      out += '.';
    } else if (c == '[') {
      const std::size_t first = i + 1 < pattern.size() && pattern[i + 1] == '^' ? i + 2 : i + 1;
      const std::size_t close = pattern.find(']', first);
      if (close == std::string_view::npos || close == first) return std::nullopt;
      out += first == i + 2 ? "[^" : "[";
      for (char member : pattern.substr(first, close - first)) append_escaped(out, member, "\\[]^");
      out += ']';
      i = close;
    } else {
      append_escaped(out, c, kSpecial);
    }
  }
  return out;
}

}  // namespace

ExprPtr like_character_set_as_full_match(ExprPtr node) {
  if (node->kind() != Kind::Like) return node;
  auto& like = payload<ast::LikeOp>(node);
  const auto pattern = like.right ? plain_string_literal_text(*like.right) : std::nullopt;
  const auto escape = like.escape ? plain_string_literal_text(*like.escape) : std::nullopt;
  if (!pattern || pattern->find('[') == std::string_view::npos || (like.escape && (!escape || escape->size() != 1)))
    return node;
  const auto regexp = like_pattern_as_regexp(*pattern, escape ? std::optional(escape->front()) : std::nullopt);
  if (!regexp) return node;
  return fn("REGEXP_FULL_MATCH", std::move(like.left), make_string_literal(*regexp));
}

ExprPtr tsql_source_unit_word(ExprPtr node) {
  if (node->kind() != Kind::Function) return node;
  auto& call = node->as<ast::Function>();
  if (call.args.size() < 2 || !call.qualified_name.empty()) return node;
  const auto row = std::ranges::find_if(kUnitCalls, [&](const UnitCall& r) { return ascii_iequals(call.name, r.name); });
  const auto word = row == std::end(kUnitCalls) ? std::nullopt : parser::bare_word_name(*call.args[0]);
  if (!word) return node;
  const std::string upper = ascii_uppercase(*word);
  const auto own = std::ranges::find(row->words, std::string_view(upper), &UnitWord::word);
  std::optional<std::string_view> unit;
  if (own != row->words.end()) unit = own->unit;
  else if (const auto shared = parser::interval_unit_from_expression(*call.args[0])) unit = unit_word(*shared);
  if (unit) call.args[0] = identifier(std::string(*unit));
  return node;
}

bool tsql_source_json_extraction(const ast::Expression& node) {
  return (node.kind() == Kind::JsonQuery || node.kind() == Kind::JsonValue) && node.as<ast::JsonExtractFunc>().path;
}

ExprPtr tsql_statistic_call(ExprPtr node) {
  if (node->kind() != Kind::Function) return node;
  auto& call = node->as<ast::Function>();
  if (call.args.size() != 1 || !call.qualified_name.empty()) return node;
  for (const StatisticCall& row : kStatisticCalls)
    if (ascii_iequals(call.name, row.name))
      return make_agg_func(row.kind, std::move(call.args[0]), nullptr, call.distinct);
  return node;
}

bool tsql_statistic_kind(Kind kind) noexcept {
  static constexpr KindSet kStatistics{Kind::Stddev,   Kind::StddevSamp, Kind::StddevPop,
                                       Kind::Variance, Kind::VarSamp,    Kind::VarPop};
  return kStatistics.contains(kind);
}

// The length of a text type that holds at most that many characters: CHAR, VARCHAR, NCHAR
// and NVARCHAR.
std::optional<std::uint32_t> text_type_length(const ast::DataType& type) {
  if (const auto* v = std::get_if<ast::DataType::VarChar>(&type.v)) return v->length;
  if (const auto* c = std::get_if<ast::DataType::Char>(&type.v)) return c->length;
  if (const auto national = national_text_length(type)) return national->length;
  return std::nullopt;
}

bool holds_no_more_than(const ast::Expression& operand, const ast::DataType& type);

// The type an operand is written in: a cast's, the first argument of T-SQL's CONVERT, or an
// ISNULL's, that of its first operand (read as a COALESCE whose operands all hold that type).
const ast::DataType* written_type(const ast::Expression& operand) {
  const ast::Expression* e = without_parens(&operand);
  if (!e) return nullptr;
  if (is_cast_like(*e)) return &e->as<ast::Cast>().to;
  if (e->kind() == Kind::Coalesce) {
    const auto& operands = e->as<ast::VarArgFunc>().expressions;
    const ast::DataType* first = operands.empty() ? nullptr : written_type(*operands.front());
    const bool all_hold =
        first && std::ranges::all_of(operands, [&](const ExprPtr& o) { return holds_no_more_than(*o, *first); });
    return all_hold ? first : nullptr;
  }
  if (!is_function_named_any(*e, {"CONVERT", "TRY_CONVERT"})) return nullptr;
  const auto& args = e->as<ast::Function>().args;
  return args.size() >= 2 && args[0]->kind() == Kind::DataType ? &args[0]->as<ast::DataType>() : nullptr;
}

// Whether an operand is of the type, or a NULL, or a text no longer than a VARCHAR type holds.
bool holds_no_more_than(const ast::Expression& operand, const ast::DataType& type) {
  if (operand.kind() == Kind::Null) return true;
  if (const ast::DataType* own = written_type(operand); own && *own == type) return true;
  const auto text = plain_string_literal_text(*without_parens(&operand));
  const std::optional<std::uint32_t> length = text_type_length(type);
  return text && length && std::holds_alternative<ast::DataType::VarChar>(type.v) && text->size() <= *length;
}

// ISNULL's value has its first operand's type: a replacement that may be longer than the
// first operand's text type holds is cut to it, by a cast to that type. A NULL, or a text of
// no more characters where the type pads none, stays as it is.
ExprPtr as_first_operands_type(const ast::Expression& first, ExprPtr replacement) {
  const ast::DataType* type = written_type(first);
  const std::optional<std::uint32_t> length = type ? text_type_length(*type) : std::nullopt;
  if (!length || holds_no_more_than(*replacement, *type)) return replacement;
  return make_cast(std::move(replacement), *type);
}

bool is_tsql_json_fallback(const ast::Expression& node) {
  if (!is_function_named(node, "ISNULL")) return false;
  const auto& args = node.as<ast::Function>().args;
  return args.size() == 2 && (args[0]->kind() == Kind::JsonQuery || is_function_named(*args[0], "JSON_QUERY")) &&
         (args[1]->kind() == Kind::JsonValue || is_function_named(*args[1], "JSON_VALUE"));
}

// T-SQL's ISNULL(a, b) as COALESCE: other targets' ISNULL, where there is one, is a
// one-argument test. The JSON fallback ISNULL(JSON_QUERY(...), JSON_VALUE(...)) is left for
// the stage that folds it.
ExprPtr isnull_to_coalesce(ExprPtr node) {
  if (!is_function_named(*node, "ISNULL") || is_tsql_json_fallback(*node)) return node;
  auto& call = node->as<ast::Function>();
  if (call.args.size() != 2 || !call.qualified_name.empty() || is_function_named(*call.args[1], "JSON_VALUE")) return node;
  call.args[1] = as_first_operands_type(*call.args[0], std::move(call.args[1]));
  ast::VarArgFunc coalesce;
  coalesce.expressions = std::move(call.args);
  return ast::make_node(Kind::Coalesce, std::move(coalesce));
}

namespace {

// T-SQL reads a number given for a DATETIME as that many days after 1900-01-01, its fraction a
// part of the day: DATEADD(day, DATEDIFF(day, 0, d), 0) is d's midnight. The calls and the
// places of their arguments that take a date so.
struct DateArguments {
  std::string_view name;
  std::size_t first;
  std::size_t last;
};
constexpr DateArguments kDateArguments[] = {
    {"DATEADD", 2, 2}, {"DATEDIFF", 1, 2}, {"DATEDIFF_BIG", 1, 2}, {"DATE_PART", 1, 1}, {"DATENAME", 1, 1}};
constexpr KindSet kDayOfDateKinds{Kind::Year, Kind::Month, Kind::Day};

bool is_datetime_type(const ast::DataType& type) {
  const auto* custom = std::get_if<ast::DataType::Custom>(&type.v);
  return custom && (ascii_iequals(custom->name, "DATETIME") || ascii_iequals(custom->name, "SMALLDATETIME"));
}

// The civil date `days` after 1970-01-01.
std::string civil_date(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t day_of_era = days - era * 146097;
  const std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t shifted_month = (5 * day_of_year + 2) / 153;
  const std::int64_t day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
  const std::int64_t month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
  const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  char text[32];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(year), static_cast<long long>(month),
                static_cast<long long>(day));
  return text;
}

constexpr std::int64_t kDaysFrom1970To1900 = -25567;
constexpr std::int64_t kSecondsPerDay = 86400;
// DATETIME holds 1753-01-01 to 9999-12-31.
constexpr std::int64_t kFirstDatetimeDay = -53690, kLastDatetimeDay = 2958463;

ExprPtr datetime_of(std::string text) {
  return make_cast(make_string_literal(std::move(text)), normalization::functions::custom_type("DATETIME"));
}

// A number literal of whole seconds of days ('0', '-1', '45000', '0.5') as the DATETIME it
// stands for; none for another value, which stays as it is.
ExprPtr datetime_of_day_number(const ast::Expression& value) {
  const ast::Expression* e = without_parens(&value);
  const bool negated = e->kind() == Kind::Neg;
  if (negated) e = without_parens(e->as<ast::UnaryOp>().this_.get());
  const auto text = e ? number_literal_text(*e) : std::nullopt;
  if (!text || text->find_first_not_of("0123456789.") != std::string_view::npos || text->size() > 12) return nullptr;
  const std::size_t point = text->find('.');
  const std::string_view whole = text->substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text->substr(point + 1);
  if (fraction.find('.') != std::string_view::npos || (whole.empty() && fraction.empty())) return nullptr;
  // Seconds of the day, exact: fraction * 86400 must be a whole number.
  std::int64_t scale = 1, numerator = 0;
  for (char c : fraction) scale *= 10, numerator = numerator * 10 + (c - '0');
  if (numerator * kSecondsPerDay % scale != 0) return nullptr;
  std::int64_t seconds = numerator * kSecondsPerDay / scale;
  std::int64_t days = 0;
  for (char c : whole) days = days * 10 + (c - '0');
  if (negated) {
    days = -days;
    if (seconds != 0) --days, seconds = kSecondsPerDay - seconds;
  }
  if (days < kFirstDatetimeDay || days > kLastDatetimeDay) return nullptr;
  char time[48];
  std::snprintf(time, sizeof time, " %02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return datetime_of(civil_date(kDaysFrom1970To1900 + days) + time);
}

// A count of days: a DATEDIFF or an integer, or a sum or difference of them down its left side.
bool is_day_count(const ast::Expression& e) {
  const auto whole = [](const ast::Expression* v) {
    return v && (is_function_named_any(*without_parens(v), {"DATEDIFF", "DATEDIFF_BIG"}) ||
                 normalization::numeric_class_of(*v) == normalization::NumericClass::Integer);
  };
  const ast::Expression* v = without_parens(&e);
  while (!whole(v) && v && (v->kind() == Kind::Add || v->kind() == Kind::Sub)) {
    const auto& op = v->as<ast::BinaryOp>();
    if (!whole(op.right.get())) return false;
    v = without_parens(op.left.get());
  }
  return whole(v);
}

// A number given for a DATETIME as the one it stands for: a literal's written out, a count of
// days added to 1900-01-01.
ExprPtr datetime_of_number(ExprPtr value) {
  if (ExprPtr datetime = datetime_of_day_number(*value)) return datetime;
  if (!is_day_count(*value)) return value;
  return fn("DATEADD", identifier("DAY"), std::move(value), datetime_of("1900-01-01 00:00:00"));
}

void day_number_as_datetime(ExprPtr& value) {
  if (value) value = datetime_of_number(std::move(value));
}

// The number of whole seconds a literal count of days holds (1.5 is 129600); none for another value.
std::optional<std::int64_t> literal_day_seconds(const ast::Expression& count) {
  const auto text = number_literal_text(*without_parens(&count));
  if (!text || text->find_first_not_of("0123456789.") != std::string_view::npos || text->size() > 12) return std::nullopt;
  const std::size_t point = text->find('.');
  std::int64_t whole = 0, scale = 1, numerator = 0;
  for (char c : text->substr(0, point)) whole = whole * 10 + (c - '0');
  if (point != std::string_view::npos)
    for (char c : text->substr(point + 1)) {
      if (c == '.') return std::nullopt;
      scale *= 10, numerator = numerator * 10 + (c - '0');
    }
  if (numerator * kSecondsPerDay % scale != 0) return std::nullopt;
  return whole * kSecondsPerDay + numerator * kSecondsPerDay / scale;
}

bool holds_datetime(const ast::Expression& e) {
  return normalization::temporal_class_of(e) == normalization::TemporalClass::Timestamp;
}

// A DATETIME plus or minus a number adds that many days, its fraction a part of the day, which
// other dialects' + would add to a number or refuse: DATEADD of the days or seconds.
ExprPtr days_added_to_datetime(ExprPtr node) {
  auto& op = node->as<ast::BinaryOp>();
  if (!op.left || !op.right) return node;
  const bool added = node->kind() == Kind::Add;
  const bool swapped = added && !holds_datetime(*op.left) && holds_datetime(*op.right);
  ExprPtr& datetime = swapped ? op.right : op.left;
  ExprPtr& count = swapped ? op.left : op.right;
  if (!holds_datetime(*datetime) || holds_datetime(*count)) return node;
  const auto number = normalization::numeric_class_of(*count);
  if (number == normalization::NumericClass::Unknown) return node;
  std::string_view unit = "DAY";
  if (number != normalization::NumericClass::Integer) {
    const auto seconds = literal_day_seconds(*count);
    if (!seconds) {
      note_unsupported("a DATETIME plus a fraction of days that is no whole number of seconds");
      return node;
    }
    count = make_number_literal(*seconds);
    unit = "SECOND";
  }
  ExprPtr amount = added ? std::move(count) : negated_amount(std::move(count));
  return fn("DATEADD", identifier(std::string(unit)), std::move(amount), std::move(datetime));
}

ExprPtr numbers_as_datetimes(ExprPtr node) {
  if (node->kind() == Kind::Add || node->kind() == Kind::Sub) return days_added_to_datetime(std::move(node));
  if (kDayOfDateKinds.contains(node->kind())) {
    day_number_as_datetime(node->as<ast::UnaryFunc>().this_);
    return node;
  }
  if (node->kind() == Kind::Cast && is_datetime_type(node->as<ast::Cast>().to) && node->as<ast::Cast>().this_) {
    ExprPtr& value = node->as<ast::Cast>().this_;
    const ast::Expression* given = value.get();
    value = datetime_of_number(std::move(value));
    return value.get() == given ? std::move(node) : std::move(value);
  }
  if (node->kind() != Kind::Function || !node->as<ast::Function>().qualified_name.empty()) return node;
  auto& call = node->as<ast::Function>();
  // CONVERT(DATETIME, n[, style]): the style formats texts only.
  if (ascii_iequals(call.name, "CONVERT") && call.args.size() >= 2 && call.args[0] &&
      call.args[0]->kind() == Kind::DataType && is_datetime_type(call.args[0]->as<ast::DataType>()) && call.args[1]) {
    const ast::Expression* given = call.args[1].get();
    call.args[1] = datetime_of_number(std::move(call.args[1]));
    return call.args[1].get() == given ? std::move(node) : std::move(call.args[1]);
  }
  for (const DateArguments& row : kDateArguments)
    if (ascii_iequals(call.name, row.name) && call.args.size() > row.last)
      for (std::size_t i = row.first; i <= row.last; ++i) day_number_as_datetime(call.args[i]);
  return node;
}

}  // namespace

Result<ExprPtr> transform_tsql_source_node(ExprPtr node) {
  node = numbers_as_datetimes(isnull_to_coalesce(std::move(node)));
  const Kind kind = node->kind();
  // IIF read as the conditional node stays one, and so does COALESCE: spelled as T-SQL's
  // IIF or ISNULL call, targets without IIF, or whose ISNULL is a one-argument test, would
  // not read it.
  // Its || (of SQL Server 2025) joins texts as every other dialect's does: written as +, a
  // number among the operands would be added.
  if (kind == Kind::IfFunc || kind == Kind::Coalesce || kind == Kind::Concat || tsql_statistic_kind(kind) ||
      tsql_source_json_extraction(*node))
    return node;
  node = tsql_statistic_call(std::move(node));
  if (node->kind() != kind) return node;
  return transform_tsql_node(tsql_source_unit_word(std::move(node)));
}

}  // namespace trelvane::dialects::tsql
