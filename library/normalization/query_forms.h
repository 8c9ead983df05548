// Query forms of one engine that other targets lack. Where the target has the form under
// another spelling, or a plain rewrite keeps the rows, the rewrite is made; otherwise the
// form stays as read and is noted.
#pragma once

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/kind_set.h"
#include "normalization/context.h"

namespace trelvane::normalization {

// Whether a JSON_ARRAYAGG keeps the NULLs it aggregates: NULL ON NULL, or MySQL's without a
// clause (the SQL/JSON default leaves them out).
bool json_array_agg_keeps_nulls(const ast::JSONArrayAgg& agg, DialectType source);
// A JSON_OBJECTAGG of one key and value that keeps NULL values, without unique keys or a return
// type: the json_object_agg of the targets that have one.
bool json_object_agg_is_plain(const ast::JSONObjectAgg& agg);

// The rules of the query forms for the node's kind, in table order; true when one replaced
// the node (its result is then final).
bool lacked_query_form_rewrite(ast::ExprPtr& node, const NormalizationContext& context);
// The kinds some rule of the table rewrites from `source` into `target`.
// The kinds of the rows of a rule table (each with `kind` and `applies`) that apply to a pair;
// the rules' tests read the two dialects alone.
template <class Rules>
KindSet kinds_of_rules(const Rules& rules, DialectType source, DialectType target) {
  const NormalizationContext pair{source, target};
  KindSet kinds;
  for (const auto& rule : rules)
    if (rule.applies(pair)) kinds.add(rule.kind);
  return kinds;
}

KindSet lacked_query_form_kinds(DialectType source, DialectType target);

}  // namespace trelvane::normalization
