// Evaluation of builder inputs into nodes, and the parsing of SQL text fragments. Fragments are
// never parsed on their own: each is put into a fixed statement template, the statement is
// parsed under the plan's dialect and the wanted part is cut out (a plain name is read straight
// into the part that parse gives, see plain_names.h). Anything the fragment adds
// beyond that part (a second statement, a WHERE after a FROM source, a second condition) is
// refused: text given as one part never becomes another part of the statement.
#pragma once

#include <utility>
#include <vector>

#include "ast/expression.h"
#include "builder/plan.h"
#include "builder/setters.h"
#include "core/sql_error.h"
#include "dialects/dialect.h"

namespace trelvane::builder {

// Inputs are consumed: each is evaluated once, and a node it holds is moved into the result.
//
// One input as one node: a `Sql` input must hold exactly one expression.
Result<ast::ExprPtr> build_builder_root(const Dialect& dialect, BuilderInput& input);
// An optional condition (empty box: none).
Result<ast::ExprPtr> build_optional_condition(const Dialect& dialect, InputBox& input);
// One input as a query node; a `Sql` input is one whole statement.
Result<ast::ExprPtr> build_set_operation_root(const Dialect& dialect, BuilderInput& input);
// The sources of a FROM, JOIN or MERGE USING.
Result<Nodes> build_source_list(const Dialect& dialect, BuilderInput& input);
// Every expression of each `Sql` item, one node for any other item.
Result<Nodes> build_expression_list(const Dialect& dialect, InputList& inputs);
// One node per item.
Result<Nodes> build_argument_list(const Dialect& dialect, InputList& inputs);
// Each column name under the identifier rule, each value evaluated.
Result<std::vector<std::pair<ast::Identifier, ast::ExprPtr>>> build_assignments(const Dialect& dialect,
                                                                               Assignments& assignments);
// The conditions folded left-deep with AND; none is refused.
Result<ast::ExprPtr> build_condition(const Dialect& dialect, InputList& inputs);
// Ordering items: `Sql` items read as ORDER BY text, `ordered` nodes taken as they are, any
// other node without a direction.
Result<Orderings> parse_order_by_fragment(const Dialect& dialect, InputList& inputs);

// The fragments' readers.
Result<Nodes> parse_expression_fragment(const Dialect& dialect, std::string_view text);
Result<Nodes> parse_from_fragment(const Dialect& dialect, std::string_view text);
// Exactly one statement, taken whole.
Result<ast::ExprPtr> parse_builder_statement(const Dialect& dialect, std::string_view text);

// The interpreter, for nested plans.
Result<ast::ExprPtr> run_builder_plan(const Dialect& dialect, BuilderPlan& plan);

}  // namespace trelvane::builder
