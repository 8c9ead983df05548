// Expressions T-SQL and Fabric lack, replaced by equivalent ones: FETCH ... WITH TIES
// through TOP, OVERLAPS, DATE_BIN and positional TRIM.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::transpile {

// One node of the pass that runs for every statement bound for T-SQL or Fabric.
Result<ast::ExprPtr> tsql_select_value_rewrite(ast::ExprPtr node);
// The nodes that pass acts on (a FETCH, OVERLAPS, DATE_BIN), so statements without any can
// skip it.
bool tsql_select_value_rewrite_applies(const ast::Expression& node) noexcept;
// (a, b) OVERLAPS (c, d) as LEAST(a, b) <= GREATEST(c, d) AND LEAST(c, d) <= GREATEST(a, b),
// each LEAST and GREATEST written as a CASE.
ast::ExprPtr overlaps_to_comparisons(ast::ExprPtr node);
// TRIM(LEADING c FROM s) as LTRIM(s, c), TRAILING as RTRIM, BOTH as TRIM(c FROM s).
ast::ExprPtr trim_to_ltrim_rtrim(ast::ExprPtr node);
// T-SQL's LEN leaves out trailing blanks, which every other LENGTH counts.
ast::ExprPtr length_counting_trailing_blanks(ast::ExprPtr node);

// FROM and join sources UNNEST(SPLIT(s, sep)) of a one-character separator as STRING_SPLIT's
// rows, the element named by the alias's column (or by the alias itself, where it names it).
ast::ExprPtr split_unnest_to_string_split(ast::ExprPtr node, bool alias_names_element);
// PostgreSQL's GENERATE_SERIES as a FROM source: its step written and its three numbers of one
// type, as T-SQL's counts them, and its column named as PostgreSQL names it; dates are noted.
ast::ExprPtr postgres_series_to_tsql(ast::ExprPtr node);

// FROM and join sources UNNEST(arr) AS u(x) or AS x as a derived table whose column x is
// OPENJSON's value, the element, where OPENJSON's own rows would name key, value and type.
ast::ExprPtr unnest_element_as_openjson_value(ast::ExprPtr node);
// A SELECT with such a source, which the rewrite would change.
bool has_named_unnest_source(const ast::Expression& node);

// A FETCH WITH TIES as TOP (n) WITH TIES; none for any other FETCH.
std::optional<ast::Top> fetch_with_ties_to_top(const ast::Fetch& fetch);
// The unit name (WEEK .. MILLISECOND) and positive count of a DATE_BIN stride.
std::optional<std::pair<std::string, ast::ExprPtr>> date_bin_stride_parts(const ast::Expression& stride);
// '15 minutes', '2 wks': the canonical unit name and the count text; none otherwise.
std::optional<std::pair<std::string, std::string>> parse_interval_text(std::string_view text);
// A positive integer text (sign and leading zeros allowed, 64-bit) as its number literal.
ast::ExprPtr positive_integer_literal(std::string_view text);

}  // namespace trelvane::transpile
