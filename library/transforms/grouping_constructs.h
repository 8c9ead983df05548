// GROUP BY items seen as the grouping sets they stand for, and LIKE ANY / LIKE ALL seen as
// their list of patterns: the pieces from which GROUP BY DISTINCT and quantified LIKE are
// spelled out for dialects that lack them.
#pragma once

#include <optional>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/sql_error.h"

namespace trelvane::transforms {

// The most grouping sets a GROUP BY may be spelled out into.
inline constexpr std::size_t kMaxGroupingSets = 4096;

// "GROUP BY DISTINCT expansion beyond 4096 grouping sets", naming `dialect`.
SqlError grouping_sets_limit_error(DialectType dialect);

// A CUBE, ROLLUP or GROUPING SETS call as its grouping node; any other item unchanged.
ast::ExprPtr rewrite_grouping_construct(ast::ExprPtr item);
bool rewrite_grouping_construct_applies(const ast::Expression& item) noexcept;

// A GROUP BY item in the plain shape T-SQL reads: each tuple of a CUBE, ROLLUP or GROUPING SETS
// flat and without repeated members, and a GROUPING SETS inside another spliced into it. Any
// other item unchanged.
ast::ExprPtr normalize_grouping_element(ast::ExprPtr item);
// A CUBE, ROLLUP or GROUPING SETS, as node or as unquoted call.
bool is_grouping_construct(const ast::Expression& item) noexcept;

using GroupingSet = std::vector<ast::ExprPtr>;

// None for a plain expression; the grouping sets (copies) of a CUBE, ROLLUP or GROUPING SETS
// item, as node or as call. A CUBE of more than 12 elements passes the limit and fails.
Result<std::optional<std::vector<GroupingSet>>> grouping_sets_of_item(const ast::Expression& item,
                                                                      DialectType dialect);

// Copies of the patterns of LIKE ANY / LIKE ALL: a tuple's elements, or the operand itself
// (through parentheses in both cases).
std::vector<ast::ExprPtr> like_pattern_list(const ast::Expression& pattern);

// The marker on the parentheses around an expanded LIKE ALL chain, removed by a second walk.
inline constexpr std::string_view kLikeAllMarker = "__LIKE_ALL_EXPANSION__";

// One unquantified LIKE (ILIKE) per pattern, each with copies of the operand and escape,
// joined left-deep by OR (ANY) or AND (ALL); an ALL chain of two or more is wrapped in
// parentheses carrying the marker. `patterns` is not empty.
ast::ExprPtr combine_likes(const ast::LikeOp& like, std::vector<ast::ExprPtr> patterns, ast::Kind like_kind,
                           bool all);

}  // namespace trelvane::transforms
