// One function per step kind; `apply_step` dispatches on the step's variant.
#include "builder/interpreter.h"

#include <string>

#include "ast/ast_records.h"
#include "builder/constructors.h"
#include "builder/evaluate.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"

namespace trelvane::builder {
namespace {

using namespace ast;

// Converts the names in order and stops at the first one `builder_identifier` refuses, returning
// its failure and dropping those already converted. An empty list gives an empty vector, not an
// error.
Result<std::vector<Identifier>> identifiers(const std::vector<std::string>& names, NameRule rule = NameRule::Plain) {
  std::vector<Identifier> out;
  out.reserve(names.size());
  for (const std::string& name : names) {
    auto id = builder_identifier(name, rule);
    if (!id) return std::move(id).failure();
    out.push_back(std::move(*id));
  }
  return out;
}

// A bare word as a node. The MERGE steps use it to head their actions.
ExprPtr keyword(std::string text) { return make_node(Kind::Var, Var{std::move(text)}); }

ExprPtr tuple_of(Nodes items) {
  Tuple tuple;
  tuple.expressions = std::move(items);
  return make_node(Kind::Tuple, std::move(tuple));
}

// A count below zero: a negative number, or a negation of anything. No LIMIT, OFFSET or TOP
// takes one.
bool is_negative_count(const Expression& node) {
  // The operand is not looked at, so `-x` and `-(-5)` both count as negative although the second
  // is 5.
  if (node.kind() == Kind::Neg) return true;
  if (node.kind() != Kind::Literal) return false;
  // `get_if` gives null for a literal that is no number, so a string literal such as '-1' is not
  // taken for a negative count. A number keeps its text, hence the sign is found as a leading
  // character.
  const auto* number = std::get_if<Literal::Number>(&node.as<Literal>().v);
  return number && number->value.starts_with('-');
}

JoinKind join_kind(BuilderJoinKind kind) {
  // Indexed by the enumerator's value, so the entries must stand in the order `BuilderJoinKind`
  // declares its own. A kind added there without an entry here would read past the end.
  constexpr JoinKind kKinds[] = {JoinKind::Inner, JoinKind::Left, JoinKind::Right, JoinKind::Full, JoinKind::Cross};
  return kKinds[static_cast<std::size_t>(kind)];
}

// Applies one step to the node it owns. An overload either changes the node in place and moves it
// out, or moves it into a new node and returns that. Most overloads build their inputs before they
// look at the node, so a bad input is reported ahead of a step that does not fit the node. After a
// failure the node is not handed back; it goes with the runner.
struct StepRunner {
  const Dialect& dialect;
  ExprPtr node;

  // Finishes a step that ended in a setter: the node on success, the setter's error otherwise.
  Result<ExprPtr> after(Result<void> done) {
    // The setter has already run on `*node` when this is called, as its result is the argument.
    // Moving the node out leaves the runner empty, so this must be the last thing an overload
    // does.
    if (!done) return std::move(done).failure();
    return std::move(node);
  }

  // The single source of a JOIN or MERGE USING; one given as several is refused, since
  // only one can be used.
  Result<ExprPtr> single_source(BuilderInput& input, std::string_view step) {
    // The input is read as a full source list first, so text such as `a, b` is counted as two
    // sources and refused rather than cut down to the first.
    auto sources = build_source_list(dialect, input);
    if (!sources) return std::move(sources).failure();
    if (sources->empty()) return invalid(std::string(step) + " source is empty");
    if (sources->size() > 1) return invalid(std::string(step) + " takes one source, not a list");
    return std::move(sources->front());
  }

  // HAVING and QUALIFY: AND with the old clause when appending, else replace.
  template <class Clause>
  Result<ExprPtr> condition_clause(ListStep& s, std::string_view name, OptionalBox<Clause> Select::*field) {
    // Built by `build_condition`, which joins several items with AND and fails on an empty list. A
    // step without items is therefore an error and does not clear the clause.
    auto condition = build_condition(dialect, s.items);
    if (!condition) return std::move(condition).failure();
    if (node->kind() != Kind::Select) return std::unexpected(not_supported(name, *node));
    OptionalBox<Clause>& clause = node->as<Select>().*field;
    // The old condition is taken out only when appending to a clause that exists. In the other
    // cases `old` is null and the assignment below discards whatever was there.
    ExprPtr old = s.append && clause ? std::move(clause->this_) : nullptr;
    Clause fresh;
    // The old condition goes on the left, so the steps' order is kept: `a > 1` followed by an
    // appended `b < 2` gives `a > 1 AND b < 2`.
    fresh.this_ = old ? make_binary_operation(BuilderBinaryOp::And, std::move(old), std::move(*condition))
                      : std::move(*condition);
    clause = std::move(fresh);
    return std::move(node);
  }

  Result<ExprPtr> set_operation(SetOperationKind kind, BuilderInput& right, bool distinct) {
    // The node so far becomes the left operand, so chained steps nest to the left: a union with b
    // and then an except with c gives `(a UNION b) EXCEPT c`.
    if (!is_query(*node)) return invalid("set operations require query expressions");
    auto other = build_set_operation_root(dialect, right);
    if (!other) return other;
    return make_set_operation(kind, std::move(node), std::move(*other), distinct);
  }

  // Shared end of the three MERGE branches. The caller has built the action already, so an error
  // in its assignments or values comes before one in the condition.
  Result<ExprPtr> when(bool matched, InputBox& condition, ExprPtr action) {
    auto built = build_optional_condition(dialect, condition);
    if (!built) return built;
    return after(apply_builder_when(*node, matched, std::move(*built), std::move(action)));
  }

  Result<ExprPtr> operator()(step::Select& s) {
    auto items = build_expression_list(dialect, s.items);
    if (!items) return std::move(items).failure();
    // There is no kind check here: what the setter refuses comes back through `after`. The other
    // overloads that end in an `apply_builder_` call work the same way.
    return after(apply_builder_select(*node, std::move(*items), s.append));
  }
  Result<ExprPtr> operator()(step::From& s) {
    auto sources = build_source_list(dialect, s.source);
    if (!sources) return std::move(sources).failure();
    return after(apply_builder_from(*node, std::move(*sources)));
  }
  // Source first, then ON, then the node's kind: the first of these to fail is the one reported.
  // ON is optional here, unlike in `MergeUsing`.
  Result<ExprPtr> operator()(step::Join& s) {
    auto source = single_source(s.source, "join");
    if (!source) return source;
    auto on = build_optional_condition(dialect, s.on);
    if (!on) return on;
    if (node->kind() != Kind::Select) return std::unexpected(not_supported("join", *node));
    Join join;
    join.this_ = std::move(*source);
    join.on = std::move(*on);
    join.kind = join_kind(s.kind);
    // Joins are added and never replaced, so they stand in the order of their steps.
    node->as<Select>().joins.push_back(std::move(join));
    return std::move(node);
  }
  Result<ExprPtr> operator()(step::Where& s) {
    auto condition = build_condition(dialect, s.items);
    if (!condition) return condition;
    return after(apply_builder_where(*node, std::move(*condition), s.append));
  }
  Result<ExprPtr> operator()(step::GroupBy& s) {
    auto items = build_expression_list(dialect, s.items);
    if (!items) return std::move(items).failure();
    return after(apply_builder_group_by(*node, std::move(*items), s.append));
  }
  Result<ExprPtr> operator()(step::Having& s) { return condition_clause(s, "having", &Select::having); }
  Result<ExprPtr> operator()(step::OrderBy& s) {
    // The items may be text or built nodes. One without a direction arrives wrapped as a plain
    // ordering, so the setter gets `Ordered` items in either case. `SortBy` and `Window` read
    // theirs the same way.
    auto items = parse_order_by_fragment(dialect, s.items);
    if (!items) return std::move(items).failure();
    return after(apply_builder_order_by(*node, std::move(*items), s.append));
  }
  Result<ExprPtr> operator()(step::SortBy& s) {
    auto items = parse_order_by_fragment(dialect, s.items);
    if (!items) return std::move(items).failure();
    return after(apply_builder_sort_by(*node, std::move(*items), s.append));
  }
  Result<ExprPtr> count(BuilderInput& input, std::string_view step) {
    auto value = build_builder_root(dialect, input);
    // Tested only once the value was built; a failed build falls through and is returned as it is.
    // A count that is a column or another expression passes, since its sign is not known here.
    if (value && is_negative_count(**value)) return invalid(std::string(step) + " count must not be negative");
    return value;
  }
  Result<ExprPtr> operator()(step::Limit& s) {
    auto value = count(s.value, "limit");
    if (!value) return value;
    return after(apply_builder_limit(*node, std::move(*value)));
  }
  Result<ExprPtr> operator()(step::Offset& s) {
    auto value = count(s.value, "offset");
    if (!value) return value;
    return after(apply_builder_offset(*node, std::move(*value)));
  }
  Result<ExprPtr> operator()(step::Distinct& s) {
    if (node->kind() != Kind::Select) return std::unexpected(not_supported("distinct", *node));
    // Assigned, not merely switched on: a later step with `distinct` false takes DISTINCT away
    // again.
    node->as<Select>().distinct = s.distinct;
    return std::move(node);
  }
  Result<ExprPtr> operator()(step::Qualify& s) { return condition_clause(s, "qualify", &Select::qualify); }
  Result<ExprPtr> operator()(step::LateralView& s) {
    auto operand = build_builder_root(dialect, s.operand);
    if (!operand) return operand;
    // Stays empty when the step names no table alias. A name that is given must pass the
    // `NoKeyword` rule, as must each column alias below.
    std::optional<Identifier> alias;
    if (s.table_alias) {
      auto name = builder_identifier(*s.table_alias, NameRule::NoKeyword);
      if (!name) return std::move(name).failure();
      alias = std::move(*name);
    }
    auto columns = identifiers(s.column_aliases, NameRule::NoKeyword);
    if (!columns) return std::move(columns).failure();
    return after(apply_builder_lateral_view(*node, std::move(*operand), std::move(alias), std::move(*columns), s.outer));
  }
  Result<ExprPtr> operator()(step::Window& s) {
    auto partition = build_expression_list(dialect, s.partition_by);
    if (!partition) return std::move(partition).failure();
    auto order = parse_order_by_fragment(dialect, s.order_by);
    if (!order) return std::move(order).failure();
    if (node->kind() != Kind::Select) return std::unexpected(not_supported("window", *node));
    auto name = builder_identifier(s.name, NameRule::NoKeyword);
    if (!name) return std::move(name).failure();
    NamedWindow window;
    window.name = std::move(*name);
    window.spec.partition_by = std::move(*partition);
    window.spec.order_by = std::move(*order);
    auto& windows = node->as<Select>().windows;
    // The list exists only once a window was named. The first step creates it and later ones add
    // to it, in step order.
    if (!windows) windows.emplace();
    windows->push_back(std::move(window));
    return std::move(node);
  }
  Result<ExprPtr> operator()(step::Lock& s) {
    if (node->kind() != Kind::Select) return std::unexpected(not_supported("lock", *node));
    Lock lock;
    // `update` is set to true for an exclusive lock and left empty for a shared one, so the share
    // case is told by the absence of a value.
    if (!s.share) lock.update = make_boolean(true);
    node->as<Select>().locks.push_back(std::move(lock));
    return std::move(node);
  }
  Result<ExprPtr> operator()(step::Hint& s) {
    if (node->kind() != Kind::Select) return std::unexpected(not_supported("hint", *node));
    // The text is written inside /*+ ... */: a comment delimiter in it would end the hint and
    // let the rest of the text become SQL.
    if (s.text.find("*/") != std::string::npos || s.text.find("/*") != std::string::npos)
      return invalid("hint text must not contain comment delimiters");
    auto& hint = node->as<Select>().hint;
    // Several hint steps share one hint node, each adding its text as a further raw expression.
    if (!hint) hint.emplace();
    hint->expressions.push_back(HintExpression{HintExpression::Raw{s.text}});
    return std::move(node);
  }
  Result<ExprPtr> operator()(step::Ctas& s) {
    auto table = table_ref_from_name(s.table);
    if (!table) return std::move(table).failure();
    if (!is_query(*node)) return invalid("ctas requires a query expression");
    CreateTable create;
    create.name = std::move(*table);
    create.temporary = s.temporary;
    create.or_replace = s.replace;
    // The query moves inside the new statement, which is the node from here on. A later step that
    // needs a SELECT, such as `Distinct`, then fails because it meets a `CreateTable`.
    create.as_select = std::move(node);
    return make_node(Kind::CreateTable, std::move(create));
  }
  Result<ExprPtr> operator()(step::Subquery& s) {
    if (!is_query(*node)) return std::unexpected(not_supported("subquery", *node));
    // The alias is checked before the node is moved into the subquery, and set afterwards because
    // `make_subquery` takes the query alone.
    std::optional<Identifier> alias;
    if (s.alias) {
      auto name = builder_identifier(*s.alias, NameRule::NoKeyword);
      if (!name) return std::move(name).failure();
      alias = std::move(*name);
    }
    ExprPtr subquery = make_subquery(std::move(node));
    if (alias) subquery->as<Subquery>().alias = std::move(*alias);
    return subquery;
  }
  Result<ExprPtr> operator()(step::Union& s) { return set_operation(SetOperationKind::Union, s.right, s.distinct); }
  Result<ExprPtr> operator()(step::Intersect& s) {
    return set_operation(SetOperationKind::Intersect, s.right, s.distinct);
  }
  Result<ExprPtr> operator()(step::Except& s) { return set_operation(SetOperationKind::Except, s.right, s.distinct); }
  Result<ExprPtr> operator()(step::When& s) {
    auto condition = build_builder_root(dialect, s.condition);
    if (!condition) return condition;
    auto result = build_builder_root(dialect, s.result);
    if (!result) return result;
    if (node->kind() != Kind::Case) return std::unexpected(not_supported("when", *node));
    // Branches are kept in step order. This matters because CASE takes the first one that holds.
    node->as<Case>().whens.emplace_back(std::move(*condition), std::move(*result));
    return std::move(node);
  }
  Result<ExprPtr> operator()(step::Else& s) {
    auto result = build_builder_root(dialect, s.result);
    if (!result) return result;
    if (node->kind() != Kind::Case) return std::unexpected(not_supported("else_", *node));
    // A second ELSE step replaces the first, while WHEN steps add up.
    node->as<Case>().else_ = std::move(*result);
    return std::move(node);
  }
  Result<ExprPtr> operator()(step::Set& s) {
    auto pairs = build_assignments(dialect, s.assignments);
    if (!pairs) return std::move(pairs).failure();
    return after(apply_builder_set(*node, std::move(*pairs)));
  }
  Result<ExprPtr> operator()(step::Columns& s) {
    // Uses the default `Plain` rule, where the aliases and the MERGE insert columns ask for
    // `NoKeyword`.
    auto columns = identifiers(s.columns);
    if (!columns) return std::move(columns).failure();
    return after(apply_builder_columns(*node, std::move(*columns)));
  }
  Result<ExprPtr> operator()(step::Values& s) {
    // Rows are gathered completely before the setter runs, so an error in the last row leaves the
    // statement without any of them.
    std::vector<Nodes> rows;
    for (InputList& row : s.rows) {
      auto values = build_expression_list(dialect, row);
      if (!values) return std::move(values).failure();
      rows.push_back(std::move(*values));
    }
    return after(apply_builder_values(*node, std::move(rows), s.append));
  }
  Result<ExprPtr> operator()(step::Query& s) {
    auto query = build_set_operation_root(dialect, s.query);
    if (!query) return query;
    return after(apply_builder_query(*node, std::move(*query)));
  }
  Result<ExprPtr> operator()(step::MergeUsing& s) {
    auto source = single_source(s.source, "merge");
    if (!source) return source;
    auto on = build_builder_root(dialect, s.on);
    if (!on) return on;
    if (node->kind() != Kind::Merge) return std::unexpected(not_supported("using", *node));
    Merge& merge = node->as<Merge>();
    // Source and condition are assigned together, so a repeated step replaces both.
    merge.using_ = std::move(*source);
    merge.on = std::move(*on);
    return std::move(node);
  }
  Result<ExprPtr> operator()(step::WhenMatchedUpdate& s) {
    // UPDATE SET with nothing after it is no SQL.
    if (s.assignments.empty()) return invalid("when_matched_update requires at least one assignment");
    auto pairs = build_assignments(dialect, s.assignments);
    if (!pairs) return std::move(pairs).failure();
    Nodes equalities;
    // Each pair becomes an equality whose left side is a column without a table.
    for (auto& [column, value] : *pairs) {
      Column target;
      target.name = std::move(column);
      equalities.push_back(make_binary(Kind::Eq, make_node(Kind::Column, std::move(target)), std::move(value)));
    }
    // The action is a tuple of the keyword and a tuple of equalities: setting a to 1 and b to 2
    // gives `(UPDATE, (a = 1, b = 2))`.
    Nodes action;
    action.push_back(keyword("UPDATE"));
    action.push_back(tuple_of(std::move(equalities)));
    return when(true, s.condition, tuple_of(std::move(action)));
  }
  // DELETE has no operands, so its action is the bare keyword and not a tuple.
  Result<ExprPtr> operator()(step::WhenMatchedDelete& s) { return when(true, s.condition, keyword("DELETE")); }
  Result<ExprPtr> operator()(step::WhenNotMatchedInsert& s) {
    auto names = identifiers(s.columns, NameRule::NoKeyword);
    if (!names) return std::move(names).failure();
    Nodes columns;
    for (Identifier& id : *names) {
      Column column;
      column.name = std::move(id);
      columns.push_back(make_node(Kind::Column, std::move(column)));
    }
    auto values = build_expression_list(dialect, s.values);
    if (!values) return std::move(values).failure();
    // Three places: `(INSERT, (a, b), (1, 2))`. Without column names the second is an empty tuple,
    // which keeps the values in third place.
    Nodes action;
    action.push_back(keyword("INSERT"));
    action.push_back(tuple_of(std::move(columns)));
    action.push_back(tuple_of(std::move(*values)));
    return when(false, s.condition, tuple_of(std::move(action)));
  }
};

// Only the first step counts, because only it meets the root itself; a later set operation gets a
// node that other steps have already shaped. The test for an empty plan must come first, as
// `front` needs an element.
bool starts_with_set_operation(const BuilderPlan& plan) {
  if (plan.steps.empty()) return false;
  const auto& first = plan.steps.front();
  return std::holds_alternative<step::Union>(first) || std::holds_alternative<step::Intersect>(first) ||
         std::holds_alternative<step::Except>(first);
}

}  // namespace

Result<ExprPtr> run_builder_plan(const Dialect& dialect, BuilderPlan& plan) {
  // When a set operation comes first, the root is its left operand and is read by the same
  // function as the right one.
  auto start = starts_with_set_operation(plan) ? build_set_operation_root(dialect, plan.root)
                                               : build_builder_root(dialect, plan.root);
  if (!start) return start;
  ExprPtr node = std::move(*start);
  for (BuilderStep& step : plan.steps) {
    // Each step gets a fresh runner that takes the node over, so `node` is null until the result
    // is stored below. `std::visit` needs an overload for every alternative, all with one return
    // type: a new step kind without its own does not compile.
    auto next = std::visit(StepRunner{dialect, std::move(node)}, step);
    if (!next) return next;
    node = std::move(*next);
  }
  // A plan without steps returns its root as built.
  return node;
}

Result<ExprPtr> run_builder_with_dialect_name(BuilderPlan& plan, std::string_view dialect_name) {
  // The dialect is resolved before the plan is touched, so an unknown name leaves the plan
  // unconsumed.
  auto dialect = resolve_dialect(dialect_name.empty() ? std::string_view("generic") : dialect_name);
  if (!dialect) return std::unexpected(SqlError::invalid_input("unknown dialect: " + std::string(dialect_name)));
  return run_builder_plan(*dialect, plan);
}

}  // namespace trelvane::builder
