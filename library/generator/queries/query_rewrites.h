// Whole-query rewrites that a target needs before a query can be written (T-SQL and Fabric
// NULL ordering, Vertica ordered DISTINCT and set operations), and the small tree builders
// and name helpers they share. Every rewrite works on copies: the tree passed in stays as is.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "generator/core/writers.h"

namespace trelvane::gen {

// ---- Structure and names ----

// Equal trees, source positions aside.
bool same_structure(const Expression& a, const Expression& b);
// Quoted on either side: byte-equal names; otherwise equal ignoring ASCII case.
bool identifiers_equal(const ast::Identifier& a, const ast::Identifier& b);
// The name a select item shows as an output column, when it has one.
std::optional<ast::Identifier> select_item_output_name(const Expression& item);
// The name of output `position` of a query, looking through set operations and subqueries.
std::optional<ast::Identifier> query_output_name(const Expression& query, std::size_t position);
// A number literal that reads as a 1-based position: optional "+", then decimal digits.
std::optional<std::uint64_t> position_number(const Expression& e);
// base_i, or base_i_n for the first n that no used name takes (ASCII case ignored);
// the chosen name joins `used`.
std::string unique_alias_name(std::string_view base, std::size_t i, std::vector<std::string>& used);

// ---- Tree builders ----

ExprPtr make_column_node(ast::Identifier name, std::optional<ast::Identifier> table = std::nullopt);
ExprPtr make_number_node(std::string_view digits);
ExprPtr make_alias_node(ExprPtr expression, ast::Identifier alias);
// CASE WHEN <operand> IS NULL THEN <when_null> ELSE <otherwise> END
ExprPtr make_null_test_case(ExprPtr operand, std::string_view when_null, std::string_view otherwise);
// (<query>) AS <alias>, with the modifiers kept inside the parentheses.
ExprPtr make_aliased_subquery(ExprPtr query, ast::Identifier alias);
// ORDER BY (SELECT NULL)
ast::OrderBy order_by_select_null();
// A row-limit expression of a set operation as the SELECT fields it stands for.
void split_row_limit(ExprPtr limit, ast::OptionalBox<ast::Limit>& out_limit, ast::OptionalBox<ast::Fetch>& out_fetch);
// The operands of a chain of AND (or OR) nodes, left to right, not descending into a node
// that carries comments; empty when the top node itself carries comments.
std::vector<const Expression*> flatten_logical_chain(const Expression& top);

// ---- Rewrites ----

// The targets without NULLS FIRST and NULLS LAST, whose sort keys place NULLs by a CASE before
// them; the MySQL family's among them place NULLs as MySQL does.
inline constexpr DialectSet kNullOrderingEmulated =
    dialects({DialectType::TSQL, DialectType::Fabric, DialectType::MySQL, DialectType::SingleStore, DialectType::TiDB});
inline constexpr DialectSet kMySqlNullOrdering =
    dialects({DialectType::MySQL, DialectType::SingleStore, DialectType::TiDB});

// A T-SQL/Fabric sort key whose NULLS placement differs from the target's own (NULLs lowest).
bool needs_null_ordering_emulation(const ast::Ordered& o);

// T-SQL/Fabric: sort keys that will be emulated and are positions or output names become the
// expressions they stand for; on Fabric GROUPING keys without a grouping construct are dropped.
std::optional<ast::Select> prepare_tsql_order_by(const Generator& g, const ast::Select& s);
// T-SQL/Fabric SELECT DISTINCT with emulated NULL ordering as an ordered outer query over the
// DISTINCT query that carries the sort keys as extra outputs.
std::optional<ast::Select> generate_select_order_emulation(const ast::Select& s);
// Vertica: ordering with explicit NULLS placement on DISTINCT or set operations moves to an
// outer SELECT over the query as `_vertica_ordered`.
Result<ExprPtr> rewrite_vertica_ordered_query(ExprPtr query);
SqlError vertica_ordered_set_op_error();

// Whether any item of the ORDER BY names a NULLS placement.
bool has_explicit_null_ordering(const ast::OptionalBox<ast::OrderBy>& order_by);

}  // namespace trelvane::gen
