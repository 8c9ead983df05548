/*
 * Rewrites generic aggregate calls as ClickHouse's own. The upper-cased name picks a row of
 * kMappings, and the row's shape decides how the new node is built: as a plain function, as an
 * aggregate again, or as a pair of nested calls. A separate helper puts parentheses around xor
 * calls.
 */
#include "dialects/clickhouse_aggregates.h"

#include <string>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"

namespace trelvane {
namespace {

using namespace ast;

// PlainCall and Aggregate rows take their new name from `to`; StringConcat rows leave it empty
// because both names are written in the switch.
enum class Shape : std::uint8_t { PlainCall, Aggregate, StringConcat };

struct Mapping {
  std::string_view from;
  std::string_view to;
  Shape shape;
};

constexpr Mapping kMappings[] = {
    {"SUM_IF", "sumIf", Shape::PlainCall},
    {"AVG_IF", "avgIf", Shape::PlainCall},
    {"COUNT_IF", "countIf", Shape::PlainCall},
    {"ARRAY_AGG", "groupArray", Shape::PlainCall},
    {"ANY_VALUE", "any", Shape::PlainCall},
    {"APPROX_DISTINCT", "uniq", Shape::PlainCall},
    {"APPROX_COUNT_DISTINCT", "uniq", Shape::PlainCall},
    {"STDDEV", "stddevSamp", Shape::Aggregate},
    {"STDDEV_POP", "stddevPop", Shape::Aggregate},
    {"VARIANCE", "varSamp", Shape::Aggregate},
    {"VAR_POP", "varPop", Shape::Aggregate},
    {"MEDIAN", "median", Shape::Aggregate},
    {"LISTAGG", "", Shape::StringConcat},
    {"STRING_AGG", "", Shape::StringConcat},
    {"GROUP_CONCAT", "", Shape::StringConcat},
};

}  // namespace

ExprPtr clickhouse_aggregate_function(AggregateFunction call) {
  const std::string upper = ascii_uppercase(call.name);
  const Mapping* mapping = nullptr;
  for (const Mapping& m : kMappings)
    if (m.from == upper) mapping = &m;
  if (!mapping || call.args.empty()) return make_node(Kind::AggregateFunction, std::move(call));
  switch (mapping->shape) {
    case Shape::PlainCall: return make_function_expr(std::string(mapping->to), std::move(call.args));
    // The node stays an aggregate so that DISTINCT and FILTER can go along: VARIANCE(DISTINCT x)
    // becomes varSamp(DISTINCT x).
    case Shape::Aggregate: {
      AggregateFunction renamed;
      renamed.name = std::string(mapping->to);
      renamed.args = std::move(call.args);
      renamed.distinct = call.distinct;
      renamed.filter = std::move(call.filter);
      return make_node(Kind::AggregateFunction, std::move(renamed));
    }
    case Shape::StringConcat: {
      std::vector<ExprPtr> grouped;
      grouped.push_back(std::move(call.args.front()));
      std::vector<ExprPtr> args;
      args.push_back(make_function_expr("groupArray", std::move(grouped)));
      // The moved-out first argument still counts in size(), so two or more means that back() is a
      // separate separator. STRING_AGG(x, ',') gives arrayStringConcat(groupArray(x), ','), and
      // STRING_AGG(x) gives no separator.
      if (call.args.size() >= 2) args.push_back(std::move(call.args.back()));
      return make_function_expr("arrayStringConcat", std::move(args));
    }
  }
  return nullptr;
}

ExprPtr parenthesize_xor_call(ExprPtr expression) {
  if (is_function_named(*expression, "xor")) return make_paren(std::move(expression));
  return expression;
}

}  // namespace trelvane
