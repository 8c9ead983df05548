#include "dialects/dremio/dremio.h"

#include <utility>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "dialects/format_calls.h"
#include "generator/temporal/format_models.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"

namespace trelvane::dialects {
namespace {

using ast::Kind;

// Dremio's TO_CHAR reads format models (YYYY-MM-DD HH24:MI:SS), whose WW counts weeks from
// January 1st as neither %U nor %W does; a directive without an element (the epoch, the weekday
// from 0) would be written as its text.
ExprPtr strftime_to_char(ast::Function& call, const CallRow&) {
  return format_call_converted(call, "TO_CHAR", PercentFormat::Strftime, gen::convert_format_to_postgres,
                               gen::directive_without_postgres_element);
}
// MySQL reads a date from a text; Dremio's TO_CHAR takes none.
ExprPtr date_format_to_char(ast::Function& call, const CallRow&) {
  if (!call.args.empty() && plain_string_literal_text(*call.args[0]))
    call.args[0] = make_cast(std::move(call.args[0]), ast::DataType{ast::DataType::Timestamp{}});
  return format_call_converted(call, "TO_CHAR", PercentFormat::Mysql, gen::convert_format_to_postgres,
                               gen::mysql_directive_without_postgres_form);
}

constexpr CallRow kDremioCalls[] = {
    {"DATE_PART", word_date_part_call},
    {"DATEPART", word_date_part_call},
    {"STRFTIME", strftime_to_char},
    {"TIME_TO_STR", strftime_to_char},
    {"DATE_FORMAT", date_format_to_char},
    {"REPEATSTR", rename_call, "REPEAT"},
    {"STR_POSITION", str_position_call},
    {"REGEXP_MATCHES", rename_with_args, "REGEXP_LIKE"},
    {"GENERATE_SERIES", rename_call, "ARRAY_GENERATE_RANGE"},
    {"BIT_OR_AGG", rename_with_args, "BIT_OR"},
    {"BITWISE_OR_AGG", rename_call, "BIT_OR"},
    {"BIT_AND_AGG", rename_with_args, "BIT_AND"},
    {"BITWISE_AND_AGG", rename_call, "BIT_AND"},
};

ExprPtr dremio_function(ExprPtr node) {
  static const CallTable table{kDremioCalls};
  return table.apply(std::move(node));
}

// DISTINCT changes nothing for bitwise OR and AND; a FILTER or ORDER BY would.
ExprPtr bitwise_aggregate(ast::AggregateFunction& aggregate, const AggregateRow& row) {
  if (aggregate.filter) note_unsupported(aggregate.name + " with FILTER");
  return make_function_expr(std::string(row.target), std::move(aggregate.args));
}

constexpr AggregateRow kDremioAggregates[] = {
    {"BIT_OR_AGG", bitwise_aggregate, "BIT_OR"},
    {"BITWISE_OR_AGG", bitwise_aggregate, "BIT_OR"},
    {"BIT_AND_AGG", bitwise_aggregate, "BIT_AND"},
    {"BITWISE_AND_AGG", bitwise_aggregate, "BIT_AND"},
};

ExprPtr dremio_aggregate(ExprPtr node) {
  static const AggregateTable table{kDremioAggregates};
  return table.apply(std::move(node));
}

ExprPtr time_to_str(ExprPtr node) {
  return time_to_str_call(std::move(node), "TO_CHAR", gen::convert_format_to_postgres, gen::directive_without_postgres_form);
}

constexpr KindRow kDremioKinds[] = {
    {Kind::IntDiv, int_div_truncated<kTruncCall>},
    {Kind::TimeToStr, time_to_str},
    {Kind::Function, dremio_function},
    {Kind::StrPosition, position_with_start},
    {Kind::AggregateFunction, dremio_aggregate},
};

}  // namespace

Result<ExprPtr> transform_dremio_node(ExprPtr node) {
  static const KindTable table{kDremioKinds};
  return table.apply(std::move(node));
}

const KindSet& dremio_transform_kinds() {
  static const KindSet kinds = row_kinds({kDremioKinds});
  return kinds;
}

}  // namespace trelvane::dialects
