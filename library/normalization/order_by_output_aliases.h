// Output aliases named inside ORDER BY expressions. Spark and ClickHouse resolve such a name to
// the select item, MySQL where no input column has it; PostgreSQL and T-SQL know output names
// only as whole sort keys (ORDER BY CASE WHEN total = 0 ... fails there), so the item's
// expression is spelled out. An input column of an alias's name is qualified for Spark.
#pragma once

#include "ast/expression.h"
#include "normalization/context.h"

namespace trelvane::normalization {

// Whether `source` reads an output alias inside an ORDER BY expression and `target` does not.
bool order_expressions_lose_output_aliases(const NormalizationContext& context);

// In a select's ORDER BY keys that are not bare names, each unqualified name of exactly one
// aliased select item becomes a copy of that item's expression. A name shared by differing
// items or read by its own item, and keys holding a subquery, stay as they are. Whether the
// select changed.
bool order_by_output_aliases_spelled_out(ast::ExprPtr& node, const NormalizationContext& context);

// Whether `source` reads an input column inside an ORDER BY expression where `target` reads an
// output alias of its name.
bool order_expressions_meet_alias_first_target(const NormalizationContext& context);

// In a select, each unqualified name in an ORDER BY key that is not a bare name, naming both an
// output alias and an input column the source reads, is qualified with its table: the one
// table, or over joins the qualifier the level shows the column with (noted where none shows).
// Whether the select changed.
bool order_by_input_columns_qualified(ast::ExprPtr& node, const NormalizationContext& context);

// Whether the two dialects match a sort key's name against output aliases under different
// case rules (PostgreSQL keeps a quoted alias's case, DuckDB and Spark ignore case).
bool sort_key_names_match_aliases_apart(const NormalizationContext& context);

// Each ORDER BY key that is a bare name and matches another output alias in the target than in
// the source (SELECT b AS "Tot" ... ORDER BY tot: PostgreSQL's input column tot, DuckDB's
// alias): written as the alias where the source names one, qualified with its table where the
// source reads an input column, noted where neither holds. Whether the select changed.
bool sort_key_names_kept_apart(ast::ExprPtr& node, const NormalizationContext& context);

}  // namespace trelvane::normalization
