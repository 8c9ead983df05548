// String aggregation (GROUP_CONCAT, STRING_AGG, LISTAGG, and the WITHIN GROUP order over
// them) written in the one form a target spells it. The value, separator, DISTINCT, order,
// filter and limit are carried over; what the target's form cannot hold is noted.
#pragma once

#include <cstdint>

#include "ast/expression.h"

namespace trelvane::dialects {

struct StringAggStyle {
  enum class Form : std::uint8_t {
    StringAgg,      // STRING_AGG(DISTINCT x, sep ORDER BY k)
    GroupConcat,    // GROUP_CONCAT(DISTINCT x ORDER BY k SEPARATOR sep)
    ListAgg,        // LISTAGG(DISTINCT x, sep) WITHIN GROUP (ORDER BY k)
    ArrayJoin,      // ARRAY_JOIN(ARRAY_AGG(DISTINCT x ORDER BY k), sep)
    CollectConcat,  // CONCAT_WS(sep, COLLECT_LIST(x)), COLLECT_SET for DISTINCT
  };
  Form form;
  bool separator_required = false;      // written even when it is the form's default
  bool orders = true;                   // takes an order of the values
  bool limits = false;                  // takes a LIMIT
  bool distinct_with_separator = true;  // DISTINCT beside a separator of its own
};

// A GROUP_CONCAT, STRING_AGG or LISTAGG node in the style; a WITHIN GROUP over the style's
// form takes its order into the aggregate. Any other node is returned as it came.
ast::ExprPtr string_aggregate_in(ast::ExprPtr node, const StringAggStyle& style);

// The styles of the targets, as steps for their kind tables (rows for GroupConcat,
// StringAgg, ListAgg and WithinGroup).
ast::ExprPtr string_agg_with_separator(ast::ExprPtr node);  // PostgreSQL and its family, DataFusion
ast::ExprPtr bigquery_string_agg(ast::ExprPtr node);
ast::ExprPtr mysql_group_concat(ast::ExprPtr node);
ast::ExprPtr sqlite_group_concat(ast::ExprPtr node);
ast::ExprPtr string_aggregation_as_listagg(ast::ExprPtr node);
ast::ExprPtr array_join_of_array_agg(ast::ExprPtr node);  // Presto
ast::ExprPtr concat_ws_of_collected(ast::ExprPtr node);   // Hive

}  // namespace trelvane::dialects
