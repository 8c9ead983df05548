// The list steps of the T-SQL/Fabric boolean conversion: they carry the single-expression
// conversions over projection lists, ORDER BY items and CASE branches. Each step consumes
// its list and gives it back converted element by element, or the first error.
#pragma once

#include <tuple>
#include <vector>

#include "ast/ast_records.h"
#include "traversal/transform.h"

namespace trelvane::traversal {

// The conversions of one expression, supplied by the transpile stage.
struct BitValueConversions {
  RewriteFn predicate_to_bit_value;    // an expression in a value position
  RewriteFn bit_value_rewrite;         // the bit-value rewrite walk over a whole subtree
  RewriteFn ensure_boolean_condition;  // an expression in a condition position
};

using CasePairs = std::vector<std::tuple<ast::ExprPtr, ast::ExprPtr>>;

// Every element through predicate_to_bit_value.
Result<std::vector<ast::ExprPtr>> map_expressions_to_bit_values(std::vector<ast::ExprPtr> list,
                                                                const BitValueConversions& convert);
// Every element's whole subtree through the bit-value walk, each on a fresh stack segment
// when the current one runs low.
Result<std::vector<ast::ExprPtr>> map_expressions_to_bit_values_guarded(std::vector<ast::ExprPtr> list,
                                                                        const BitValueConversions& convert);
// Each item's expression, then each present WITH FILL part, through predicate_to_bit_value.
Result<std::vector<ast::Ordered>> map_ordered_to_bit_values(std::vector<ast::Ordered> items,
                                                            const BitValueConversions& convert);
// WHEN parts are values when the CASE has an operand, conditions otherwise; THEN parts are
// values.
Result<CasePairs> map_case_pairs_to_bit_values(CasePairs pairs, const bool& has_operand,
                                               const BitValueConversions& convert);

}  // namespace trelvane::traversal
