// T-SQL has no row values: a row compared with a subquery, or tested for membership in a
// subquery or a VALUES list, becomes a correlated EXISTS (or NOT EXISTS).
#include <string>
#include <utility>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "dialects/tsql/tsql.h"

namespace trelvane::dialects::tsql {

using ast::ExprPtr;
using ast::Kind;

namespace {

using OptionalName = std::optional<ast::Identifier>;

// Null goes in and comes out: a null argument or a Paren that holds nothing gives null, so callers
// test the result before reading its kind.
const ast::Expression* through_parens(const ast::Expression* e) {
  while (e && e->kind() == Kind::Paren) e = e->as<ast::Paren>().this_.get();
  return e;
}

// The node with enclosing subqueries and parentheses taken away.
const ast::Expression* query_of(const ast::Expression* e) {
  // Parentheses and subqueries may wrap each other in any order, so one loop peels both; a wrapper
  // that holds nothing ends it with null.
  while (e && (e->kind() == Kind::Paren || e->kind() == Kind::Subquery))
    e = e->kind() == Kind::Paren ? e->as<ast::Paren>().this_.get() : e->as<ast::Subquery>().this_.get();
  return e;
}

// The elements of a row written as (a, b) or as ROW(a, b), the call's name matched in any case;
// null for an operand that is no row. The pointer leads into the node's own list, so it holds only
// while that node stays in place, and select_to_exists copies each element it uses.
const std::vector<ExprPtr>* row_value_elements(const ast::Expression& node) {
  const ast::Expression* e = through_parens(&node);
  if (!e) return nullptr;
  if (e->kind() == Kind::Tuple) return &e->as<ast::Tuple>().expressions;
  if (e->kind() == Kind::Function && ascii_iequals(e->as<ast::Function>().name, "row")) return &e->as<ast::Function>().args;
  return nullptr;
}

ExprPtr qualify_bare_columns(ExprPtr node, const OptionalName& name);

// Takes the child out of its slot and puts the result back. A null child is skipped, so optional
// parts such as a cast's format need no test at the call. The recursion runs as deep as the
// expression, hence the stack growth.
void qualify(ExprPtr& node, const OptionalName& name) {
  if (node) node = with_stack_growth([&] { return qualify_bare_columns(std::move(node), name); });
}

// Gives each bare column it reaches the name of its source. Inside the EXISTS both queries'
// columns are in scope and a bare name binds to the inner source first: for (a, b) IN (SELECT a, c
// FROM u) over t, a = a would compare u.a with itself, where u.a = t.a is meant. A kind without a
// case here, a nested query included, comes back as it is.
ExprPtr qualify_bare_columns(ExprPtr node, const OptionalName& name) {
  switch (node->kind()) {
    // A bare identifier becomes a Column even when there is no source name to give it.
    case Kind::Identifier: {
      ast::Column column;
      column.name = std::move(node->as<ast::Identifier>());
      if (name) column.table = *name;
      return ast::make_node(Kind::Column, std::move(column));
    }
    case Kind::Column: {
      auto& column = node->as<ast::Column>();
      // A qualifier already written is kept.
      if (!column.table && name) column.table = *name;
      return node;
    }
    case Kind::Paren:
      qualify(node->as<ast::Paren>().this_, name);
      return node;
    case Kind::TryCast: case Kind::SafeCast:
      qualify(node->as<ast::Cast>().this_, name);
      return node;
    case Kind::Alias:
      qualify(node->as<ast::Alias>().this_, name);
      return node;
    case Kind::Cast: {
      auto& cast = node->as<ast::Cast>();
      qualify(cast.this_, name);
      qualify(cast.format, name);
      qualify(cast.default_, name);
      return node;
    }
    case Kind::Add: case Kind::Sub: case Kind::Mul: case Kind::Div: case Kind::Mod: {
      auto& op = node->as<ast::BinaryOp>();
      qualify(op.left, name);
      qualify(op.right, name);
      return node;
    }
    case Kind::Function:
      for (ExprPtr& arg : node->as<ast::Function>().args) qualify(arg, name);
      return node;
    default:
      return node;
  }
}

// The projection becomes an operand of =, where an alias has no place, so its aliases are taken
// off first. A Dot is already a path and is left alone.
ExprPtr qualify_projection_column(ExprPtr node, const OptionalName& name) {
  while (node->kind() == Kind::Alias && node->as<ast::Alias>().this_) node = std::move(node->as<ast::Alias>().this_);
  if (node->kind() == Kind::Dot) return node;
  return qualify_bare_columns(std::move(node), name);
}

// A bare column can be credited to a source only when there is just one: a join, a second FROM
// item, no FROM at all or an unnamed subquery gives none, and the columns then stay bare. An alias
// wins over the table's name, since FROM t AS x hides t.
OptionalName sole_source_name(const ast::Select& select) {
  if (!select.joins.empty() || !select.from || select.from->expressions.size() != 1) return std::nullopt;
  const ast::Expression& item = *select.from->expressions[0];
  if (item.kind() == Kind::Table) {
    const auto& table = item.as<ast::TableRef>();
    return table.alias ? *table.alias : table.name;
  }
  if (item.kind() == Kind::Subquery && item.as<ast::Subquery>().alias) return *item.as<ast::Subquery>().alias;
  return std::nullopt;
}

ExprPtr conjoin_conditions(std::vector<ExprPtr> conditions) {
  if (conditions.empty()) return nullptr;
  return make_chain(Kind::And, std::move(conditions));
}

ExprPtr is_null(ExprPtr operand) { return ast::make_node(Kind::IsNull, ast::IsNull{std::move(operand), false, false}); }

// EXISTS (SELECT 1 FROM ... WHERE inner_i = outer_i ... AND the select's own condition).
ExprPtr select_to_exists(const std::vector<ExprPtr>& row, ast::Select select, const OptionalName& outer, bool negated) {
  std::size_t k = row.size();
  // The row and the select list must be equally wide. (a, b) IN (SELECT * FROM u) has two elements
  // against one expression, so null is returned and the caller keeps the predicate as written.
  if (k == 0 || k != select.expressions.size()) return nullptr;
  OptionalName inner_name = sole_source_name(select);
  std::vector<ExprPtr> conditions;
  for (std::size_t i = 0; i < k; ++i) {
    ExprPtr inner = qualify_projection_column(copy_node(*select.expressions[i]), inner_name);
    ExprPtr outer_value = qualify_bare_columns(copy_node(*row[i]), outer);
    // For a plain IN or = an unknown comparison simply finds no row, so equality is enough.
    if (!negated) {
      conditions.push_back(make_binary(Kind::Eq, std::move(inner), std::move(outer_value)));
      continue;
    }
    // NOT IN is true only when no inner row compares as equal or unknown, so a NULL on either side
    // must count as a match. For (1, NULL) NOT IN (SELECT 1, 2) the second pair passes through
    // outer IS NULL, a row is found and NOT EXISTS is false; with = alone no row would be found
    // and it would be true. The copies are made before the equality takes both operands.
    ExprPtr inner_null = is_null(copy_node(*inner));
    ExprPtr outer_null = is_null(copy_node(*outer_value));
    ExprPtr equal = make_binary(Kind::Eq, std::move(inner), std::move(outer_value));
    // The parentheses keep the OR together, as AND, which joins the pairs, binds tighter.
    conditions.push_back(make_paren(
        make_binary(Kind::Or, make_binary(Kind::Or, std::move(equal), std::move(inner_null)), std::move(outer_null))));
  }
  // The select's own condition stays in the query it was written for, so its columns need no
  // qualifying.
  if (select.where_clause && select.where_clause->this_) conditions.push_back(std::move(select.where_clause->this_));
  // The list can go only now that the loop has read it; EXISTS asks whether a row is there, not
  // what it holds.
  select.expressions.clear();
  select.expressions.push_back(make_number_text("1"));
  select.where_clause = ast::Where{conjoin_conditions(std::move(conditions))};
  return ast::make_node(Kind::Exists, ast::Exists{ast::make_node(Kind::Select, std::move(select)), negated});
}

// SELECT _trelvane_values._trelvane_value_1, ... FROM (VALUES ...) AS _trelvane_values(...).
std::optional<ast::Select> values_select(ast::Values values) {
  if (values.expressions.empty()) return std::nullopt;
  // The first row sets the width, and each other row must share it, as one list of column names
  // serves them all: VALUES (1, 2), (3) gives none.
  std::size_t k = values.expressions.front().expressions.size();
  if (k == 0) return std::nullopt;
  for (const ast::Tuple& row : values.expressions)
    if (row.expressions.size() != k) return std::nullopt;
  // The names now belong to the subquery around the VALUES, so any the VALUES carried itself are
  // dropped.
  values.alias = {};
  values.column_aliases.clear();
  ast::Subquery sub;
  sub.this_ = ast::make_node(Kind::Values, std::move(values));
  sub.alias = make_identifier("_trelvane_values");
  sub.alias_explicit_as = true;
  ast::Select select;
  // The column list and the projections are filled from the same name in one pass, so they agree;
  // two columns give _trelvane_value_1 and _trelvane_value_2. The projections come out already
  // qualified, and later qualifying leaves them alone.
  for (std::size_t i = 1; i <= k; ++i) {
    std::string name = "_trelvane_value_" + std::to_string(i);
    sub.column_aliases.push_back(make_identifier(name));
    select.expressions.push_back(make_qualified_column("_trelvane_values", name));
  }
  select.from = ast::From{};
  select.from->expressions.push_back(ast::make_node(Kind::Subquery, std::move(sub)));
  return select;
}

// VALUES written as a call: values(1, 2), (3, 4).
std::optional<ast::Values> values_call_rows(const std::vector<ExprPtr>& elements) {
  ast::Values values;
  // The first element must be the call itself, which in_query has checked; its arguments are the
  // first row.
  values.expressions.push_back(ast::Tuple{elements[0]->as<ast::Function>().args});
  for (std::size_t i = 1; i < elements.size(); ++i) {
    const ast::Expression& e = *elements[i];
    // A row of one value, (3), reads as a Paren around that value, and ((3, 4)) as a Paren around
    // a Tuple; both count as rows, while a value without parentheses gives none.
    const ast::Expression* inner = e.kind() == Kind::Paren ? e.as<ast::Paren>().this_.get() : nullptr;
    if (inner && inner->kind() == Kind::Tuple) values.expressions.push_back(inner->as<ast::Tuple>());
    else if (inner) values.expressions.push_back(ast::Tuple{{copy_node(*inner)}});
    else if (e.kind() == Kind::Tuple) values.expressions.push_back(e.as<ast::Tuple>());
    else return std::nullopt;
  }
  return values;
}

// The inner query of a row IN, as a SELECT; none when it has another shape.
std::optional<ast::Select> in_query(const ast::In& in) {
  const ast::Expression* query = nullptr;
  if (in.query) {
    if (!in.expressions.empty()) return std::nullopt;
    query = query_of(in.query.get());
  } else {
    if (in.expressions.empty()) return std::nullopt;
    // A query or a VALUES may also arrive as the only element of the list. A longer list, such as
    // ((1, 2), (3, 4)), leaves this null and ends in none unless it opens with a values call.
    const ast::Expression* single = in.expressions.size() == 1 ? query_of(in.expressions[0].get()) : nullptr;
    if (single && single->kind() == Kind::Values) return values_select(single->as<ast::Values>());
    const ast::Expression& first = *in.expressions[0];
    if (first.kind() == Kind::Function && ascii_iequals(first.as<ast::Function>().name, "values")) {
      auto rows = values_call_rows(in.expressions);
      return rows ? values_select(std::move(*rows)) : std::nullopt;
    }
    query = single;
  }
  if (!query) return std::nullopt;
  if (query->kind() == Kind::Values) return values_select(query->as<ast::Values>());
  // The select is copied out, so the predicate is still whole if the rewrite gives up later.
  if (query->kind() == Kind::Select) return query->as<ast::Select>();
  return std::nullopt;
}

// The outer query's columns are qualified by its one source, where it has one.
ExprPtr row_in_to_exists(const ast::In& in, const ast::Select& outer, bool negated) {
  // Here negated is the final sense of the test: the callers have already combined the IN's own
  // NOT with one around it.
  if (in.unnest || !in.this_) return nullptr;
  const std::vector<ExprPtr>* row = row_value_elements(*in.this_);
  if (!row) return nullptr;
  std::optional<ast::Select> select = in_query(in);
  return select ? select_to_exists(*row, std::move(*select), sole_source_name(outer), negated) : nullptr;
}

// The row may stand on either side, (a, b) = (SELECT ...) or (SELECT ...) = (a, b). The other side
// must be a plain SELECT once its wrappers are off; anything else gives null and the equality
// stays.
ExprPtr row_equality_to_exists(const ast::BinaryOp& eq, const ast::Select& outer) {
  if (!eq.left || !eq.right) return nullptr;
  const ast::Expression* right = query_of(eq.right.get());
  const ast::Expression* left = query_of(eq.left.get());
  if (const auto* row = row_value_elements(*eq.left); row && right && right->kind() == Kind::Select)
    return select_to_exists(*row, right->as<ast::Select>(), sole_source_name(outer), false);
  if (const auto* row = row_value_elements(*eq.right); row && left && left->kind() == Kind::Select)
    return select_to_exists(*row, left->as<ast::Select>(), sole_source_name(outer), false);
  return nullptr;
}

ExprPtr rewrite_row_subquery_predicates(ExprPtr node, const ast::Select& outer, bool negated);

// The kinds the rewrite looks into or rewrites; a node of any other kind is left as it is.
constexpr KindSet kRowPredicateWalk{Kind::Alias, Kind::Cast, Kind::Case,     Kind::And, Kind::Or, Kind::IfFunc,
                                    Kind::TryCast, Kind::SafeCast, Kind::Paren, Kind::Eq,  Kind::In, Kind::Not};

// The kind is tested before the node is moved or the stack grown, so other nodes cost nothing. A
// kind handled in the switch below must also be in kRowPredicateWalk, or it is never reached from
// here.
void walk_child(ExprPtr& node, const ast::Select& outer, bool negated) {
  if (node && kRowPredicateWalk.contains(node->kind()))
    node = with_stack_growth([&] { return rewrite_row_subquery_predicates(std::move(node), outer, negated); });
}

// Returns the node, changed in place or replaced. The negated flag tells that the value feeds an
// enclosing NOT, where unknown and false are no longer the same: EXISTS gives false where the row
// test gives unknown, and NOT would turn that false into true.
ExprPtr rewrite_row_subquery_predicates(ExprPtr node, const ast::Select& outer, bool negated) {
  switch (node->kind()) {
    case Kind::Alias:
      walk_child(node->as<ast::Alias>().this_, outer, negated);
      return node;
    case Kind::Cast: {
      auto& cast = node->as<ast::Cast>();
      walk_child(cast.this_, outer, negated);
      walk_child(cast.format, outer, negated);
      walk_child(cast.default_, outer, negated);
      return node;
    }
    case Kind::Case: {
      auto& branches = node->as<ast::Case>();
      walk_child(branches.operand, outer, negated);
      for (auto& [condition, result] : branches.whens) {
        // A searched CASE passes over an unknown condition just as over a false one, so an outer
        // NOT does not matter to it. The results do reach that NOT and keep the flag.
        walk_child(condition, outer, false);
        walk_child(result, outer, negated);
      }
      walk_child(branches.else_, outer, negated);
      return node;
    }
    case Kind::And: case Kind::Or: {
      auto& op = node->as<ast::BinaryOp>();
      walk_child(op.left, outer, negated);
      walk_child(op.right, outer, negated);
      return node;
    }
    case Kind::IfFunc: {
      auto& branch = node->as<ast::IfFunc>();
      // The condition only picks a branch, with unknown counted as false, so the flag is cleared
      // for it and kept for the two values.
      walk_child(branch.condition, outer, false);
      walk_child(branch.true_value, outer, negated);
      walk_child(branch.false_value, outer, negated);
      return node;
    }
    case Kind::TryCast: case Kind::SafeCast:
      walk_child(node->as<ast::Cast>().this_, outer, negated);
      return node;
    case Kind::Paren:
      walk_child(node->as<ast::Paren>().this_, outer, negated);
      return node;
    case Kind::Eq: {
      // Under a NOT the equality stays as written, since its unknown cannot be told from false
      // after the rewrite.
      if (negated) return node;
      ExprPtr exists = row_equality_to_exists(node->as<ast::BinaryOp>(), outer);
      return exists ? std::move(exists) : std::move(node);
    }
    case Kind::In: {
      if (negated) return node;
      const auto& in = node->as<ast::In>();
      // The new node is built from copies, so the original can still be returned when there is
      // none.
      ExprPtr exists = row_in_to_exists(in, outer, in.not_);
      return exists ? std::move(exists) : std::move(node);
    }
    case Kind::Not: {
      auto& op = node->as<ast::UnaryOp>();
      const ast::Expression* operand = through_parens(op.this_.get());
      // A NOT directly over an IN, parentheses aside, is folded into it: NOT (r IN q) becomes NOT
      // EXISTS with the NULL tests, and NOT (r NOT IN q) becomes EXISTS. The result replaces both
      // nodes. An IN that cannot be rewritten falls to the walk below, which leaves it alone.
      if (operand && operand->kind() == Kind::In) {
        const auto& in = operand->as<ast::In>();
        if (ExprPtr exists = row_in_to_exists(in, outer, !in.not_)) return exists;
      }
      walk_child(op.this_, outer, true);
      return node;
    }
    default:
      return node;
  }
}

}  // namespace

void rewrite_row_predicates(ast::Select& select) {
  // The select being rewritten is also the outer query of its predicates. The walk replaces
  // expressions but neither adds nor removes sources, so the name read from it stays the same
  // throughout.
  const ast::Select& outer = select;
  for (ExprPtr& projection : select.expressions) walk_child(projection, outer, false);
  for (ast::Join& join : select.joins) {
    walk_child(join.on, outer, false);
    walk_child(join.match_condition, outer, false);
  }
  walk_child(select.prewhere, outer, false);
  if (select.where_clause) walk_child(select.where_clause->this_, outer, false);
  if (select.having) walk_child(select.having->this_, outer, false);
  if (select.qualify) walk_child(select.qualify->this_, outer, false);
}

}  // namespace trelvane::dialects::tsql
