// The statement pass for targets without array-valued date series: each
// UNNEST(GENERATE_DATE_ARRAY(start, end[, step])) source (or UNNEST of a series node) becomes a
// recursive CTE that counts the dates, read through a derived table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::transforms {

Result<ast::ExprPtr> date_series_to_recursive_cte(ast::ExprPtr statement);

// The series sources of a CTE body (its UNION members and subqueries); the CTEs go to `ctes`.
void rewrite_date_series_in_query(ast::Expression& query, std::uint64_t& counter, std::vector<ast::Cte>& ctes);

// One table source as the CTE that generates it and the source that replaces it; nothing when
// the source is no date series this can count.
std::optional<std::pair<ast::Cte, ast::ExprPtr>> date_series_source_to_cte(const ast::Expression& source,
                                                                           std::uint64_t& counter,
                                                                           std::optional<std::string> column);

}  // namespace trelvane::transforms
