/*
 * Rewrites single expression nodes into the form Trino takes. A table keyed by node kind joins the
 * Presto family's rows with kTrinoKinds and picks the rewrite; plain function calls and aggregates
 * go on from there to a second table keyed by call name. A rewrite takes ownership of its node and
 * hands back the same node changed in place or a newly built one. The tables are static locals,
 * built on first use and shared by later calls.
 */
#include "dialects/trino/trino.h"

#include <vector>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "dialects/presto/presto_family.h"
#include "dialects/string_aggregates.h"
#include "dialects/transform_rules.h"

namespace trelvane::dialects {
namespace {

using ast::Kind;
using U = ast::IntervalUnit;

struct UnitWord {
  std::string_view word;
  U unit;
};
constexpr UnitWord kUnitWords[] = {
    {"YEAR", U::Year},       {"YEARS", U::Year},       {"MONTH", U::Month},
    {"MONTHS", U::Month},    {"DAY", U::Day},          {"DAYS", U::Day},
    {"HOUR", U::Hour},       {"HOURS", U::Hour},       {"MINUTE", U::Minute},
    {"MINUTES", U::Minute},  {"SECOND", U::Second},    {"SECONDS", U::Second},
    {"MILLISECOND", U::Millisecond}, {"MILLISECONDS", U::Millisecond},
    {"MICROSECOND", U::Microsecond}, {"MICROSECONDS", U::Microsecond},
};

// The length of a Unicode white-space character at the start of `text`, or 0.
std::size_t space_length(std::string_view text) {
  // The longer entries are whole UTF-8 sequences. No entry is a prefix of another, so the order of
  // the list does not affect the length found.
  constexpr std::string_view kSpaces[] = {
      " ", "\t", "\n", "\v", "\f", "\r", "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
      "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
      "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
  for (std::string_view space : kSpaces)
    if (text.starts_with(space)) return space.size();
  return 0;
}

// The words are views into `text` and stay valid only as long as its storage does. Leading,
// trailing and repeated blanks produce no empty words: "  1  day " gives "1" and "day", and blank
// text gives an empty list.
std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    if (std::size_t n = space_length(text.substr(i))) {
      i += n;
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && space_length(text.substr(i)) == 0) ++i;
    words.push_back(text.substr(start, i - start));
  }
  return words;
}

// INTERVAL '1 day' is written INTERVAL '1' DAY.
ExprPtr interval_with_unit(ExprPtr node) {
  auto& interval = node->as<ast::Interval>();
  // An interval that already has a unit is left alone, so a second pass over a rewritten node
  // changes nothing.
  if (interval.unit || !interval.this_) return node;
  const auto text = plain_string_literal_text(*interval.this_);
  if (!text) return node;
  auto split = split_interval_text(*text);
  if (!split) return node;
  // `split` owns its strings, so the literal they were read from can be replaced here.
  interval.this_ = make_string_literal(std::move(split->first));
  interval.unit = std::move(split->second);
  return node;
}

ExprPtr listagg_with_separator(ExprPtr node) {
  auto& listagg = node->as<ast::ListAggFunc>();
  if (!listagg.separator) listagg.separator = make_string_literal(",");
  return node;
}

// CONVERT_TIMEZONE(from, to, ts): the wall-clock time ts read in the first zone, shown in the
// second as a timestamp without a zone.
ExprPtr convert_timezone(ast::Function& call, const CallRow&) {
  // Refused before any argument is moved, so the call is still whole when null is returned.
  if (call.args.size() != 3) return nullptr;
  auto& a = call.args;
  ExprPtr read = make_function_expr("WITH_TIMEZONE", {});
  auto& with = read->as<ast::Function>().args;
  // WITH_TIMEZONE takes the timestamp first and the zone second, the reverse of the source call.
  // The cast lets ts be text and makes it a timestamp without a zone: 12:00 from 'UTC' to
  // 'Asia/Tokyo' is read as 12:00 UTC and comes out as 21:00.
  with.push_back(make_cast(std::move(a[2]), ast::DataType{ast::DataType::Timestamp{}}));
  with.push_back(std::move(a[0]));
  ExprPtr shown = make_function_expr("AT_TIMEZONE", {});
  auto& at = shown->as<ast::Function>().args;
  at.push_back(std::move(read));
  at.push_back(std::move(a[1]));
  // AT_TIMEZONE gives a value that carries its zone; the outer cast drops the zone and keeps the
  // wall-clock time.
  return make_cast(std::move(shown), ast::DataType{ast::DataType::Timestamp{}});
}

constexpr CallRow kTrinoCalls[] = {{"CONVERT_TIMEZONE", convert_timezone}};

ExprPtr trino_function(ExprPtr node) {
  static const CallTable table{presto_family_calls(), presto_collection_calls(), listagg_family_calls(), kTrinoCalls};
  return table.apply(std::move(node));
}

ExprPtr trino_aggregate(ExprPtr node) {
  static const AggregateTable table{presto_family_aggregates(), variance_aggregates(), listagg_aggregates()};
  return table.apply(std::move(node));
}

constexpr KindRow kTrinoKinds[] = {
    {Kind::Coalesce, coalesce_without_original_name},
    {Kind::Trim, trim_in_standard_form},
    {Kind::ListAgg, listagg_with_separator},
    {Kind::GroupConcat, string_aggregation_as_listagg},
    {Kind::StringAgg, string_aggregation_as_listagg},
    {Kind::Interval, interval_with_unit},
    {Kind::Function, trino_function},
    {Kind::AggregateFunction, trino_aggregate},
};

}  // namespace

// The first word is not checked to be a number, and the unit matches in either case. '1 day 2
// hours' has four words and '1' has one, so both give none, as does '1 week', whose unit has no
// row. The quantity is copied out, so the result may outlive `text`.
std::optional<std::pair<std::string, ast::IntervalUnitSpec>> split_interval_text(std::string_view text) {
  const std::vector<std::string_view> words = words_of(text);
  if (words.size() != 2) return std::nullopt;
  const std::string unit = upper_name(words[1]);
  for (const UnitWord& row : kUnitWords)
    if (row.word == unit) return std::pair{std::string(words[0]), ast::IntervalUnitSpec{ast::IntervalUnitSpec::Simple{row.unit, false}}};
  return std::nullopt;
}

Result<ExprPtr> transform_trino_node(ExprPtr node) {
  static const KindTable table{presto_family_kinds(), kTrinoKinds};
  return table.apply(std::move(node));
}

const KindSet& trino_transform_kinds() {
  // Must name the same row lists as the table in transform_trino_node; a list added to only one of
  // them would make the reported kinds differ from those acted on.
  static const KindSet kinds = row_kinds({presto_family_kinds(), kTrinoKinds});
  return kinds;
}

}  // namespace trelvane::dialects
