// BigQuery's WEEK date part carried to other dialects.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::transpile {

// EXTRACT(WEEK FROM d) and EXTRACT(WEEK(<weekday>) FROM d): weeks begun on that day (Sunday by
// default), the days before the year's first one week 0. Elsewhere WEEK reads as the ISO week:
// the target's form of the count where it has one, else the extract noted.
ast::ExprPtr bigquery_week_of_year(ast::ExprPtr node, DialectType target);

}  // namespace trelvane::transpile
