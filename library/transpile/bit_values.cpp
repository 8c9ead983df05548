/*
 * Rewrites a statement for a target where a predicate is no value and a value no condition. A
 * predicate in a value position becomes a CASE giving 1, 0 or NULL under a cast; a bare value in a
 * condition position is compared with 0. One conversion serves value positions, one serves
 * conditions, and one looks only for queries and casts of predicates further down; convert applies
 * them to a slot, and they call each other as the SQL nests. predicate_to_bit_value_in_statement
 * sets the two thread-local values they share, the copy budget and the nested-work flag.
 */
#include "transpile/bit_values.h"

#include <algorithm>
#include <optional>
#include <span>

#include "core/compound_builders.h"
#include "core/guard.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/stack_growth.h"
#include "traversal/children.h"
#include "traversal/rewrite_walk.h"
#include "traversal/scratch_vector.h"
#include "traversal/uncommented.h"
#include "transforms/boolean_conditions.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using transforms::ensure_boolean_condition;
using transforms::is_boolean_predicate;

using Convert = Result<ExprPtr> (*)(ExprPtr);

bool is_cast_kind(Kind kind) { return kind == Kind::Cast || kind == Kind::TryCast || kind == Kind::SafeCast; }

Result<ExprPtr> condition_after_nested_bit_values(ExprPtr expression);

// A leaf holds no predicate and no query: other than a boolean literal it is a value as it
// stands, and nothing nested in it is converted; only a condition position changes it.
bool left_as_it_stands(const Expression& node, Convert how) {
  return !traversal::kind_can_have_children(node.kind()) && node.kind() != Kind::Boolean &&
         how != condition_after_nested_bit_values;
}

// Runs one conversion on a slot in place. An empty slot is a success, so callers pass optional
// parts without a test. The node is moved out before the conversion runs: after an error the slot
// no longer holds it, and the tree is not to be used further.
Result<void> convert(ExprPtr& slot, Convert how) {
  if (!slot || left_as_it_stands(*slot, how)) return {};
  Result<ExprPtr> result = how(std::move(slot));
  if (!result) return std::unexpected(std::move(result.error()));
  slot = std::move(*result);
  return {};
}

template <class Items>
Result<void> convert_each(Items& items, Convert how) {
  for (ExprPtr& item : items)
    if (auto r = convert(item, how); !r) return r;
  return {};
}

bool nested_bit_value_acts_on(const Expression& node);
Result<void> convert_nested_in_place(ExprPtr& root);

// False while a statement is converted whose tree, as the conversion found it, holds no node
// the nested conversion acts on. The conversion builds none in a place it looks at later, so
// every scan for one would come back empty.
thread_local bool nested_may_act = true;

// Nested queries and casts of predicates converted; predicates elsewhere left alone. The
// conversion's own walk finds them: a scan for them first would read the same nodes twice.
Result<ExprPtr> convert_nested_bit_values_guarded(ExprPtr expression) {
  // The conversions call each other for each nested query, so their depth follows the SQL, and the
  // stack has to be able to grow at each level.
  return with_stack_growth([&]() -> Result<ExprPtr> {
    if (!expression || !nested_may_act) return std::move(expression);
    if (auto r = convert_nested_in_place(expression); !r) return std::unexpected(std::move(r.error()));
    return std::move(expression);
  });
}

// The treatment of every condition position.
Result<ExprPtr> condition_after_nested_bit_values(ExprPtr expression) {
  // The inside is converted first and the outcome fitted to a condition last: WHERE x comes back
  // as a comparison of x with 0.
  auto nested = convert_nested_bit_values_guarded(std::move(expression));
  if (!nested) return nested;
  return ensure_boolean_condition(std::move(*nested));
}

// Sort keys are value positions: ORDER BY a = b sorts by the CASE's 1, 0 or NULL. The WITH FILL
// parts are optional, and convert skips the empty ones.
Result<void> convert_ordered(std::vector<Ordered>& items) {
  for (Ordered& item : items) {
    if (auto r = convert(item.this_, predicate_to_bit_value); !r) return r;
    if (!item.with_fill) continue;
    for (ExprPtr* part : {&item.with_fill->from_, &item.with_fill->to, &item.with_fill->step,
                          &item.with_fill->staleness, &item.with_fill->interpolate})
      if (auto r = convert(*part, predicate_to_bit_value); !r) return r;
  }
  return {};
}

Result<void> map_window_spec_to_bit_values(Over& over) {
  if (auto r = convert_each(over.partition_by, predicate_to_bit_value); !r) return r;
  return convert_ordered(over.order_by);
}

bool is_cast_of_predicate(const Expression& node) {
  return is_cast_kind(node.kind()) && node.as<Cast>().this_ && is_boolean_predicate(*node.as<Cast>().this_);
}

// The nodes the nested conversion acts on: queries, and casts of predicates.
constexpr KindSet kNestedQueryKinds{Kind::Union, Kind::Intersect, Kind::Except, Kind::Select, Kind::Subquery};
// A cast is in this set whatever it holds, so the set can rule a tree out but not prove work in
// it; nested_bit_value_acts_on also looks under the cast.
constexpr KindSet kNestedKinds = [] {
  KindSet kinds = kNestedQueryKinds;
  kinds.add({Kind::Cast, Kind::TryCast, Kind::SafeCast});
  return kinds;
}();

bool nested_bit_value_acts_on(const Expression& node) {
  return kNestedKinds.contains(node.kind()) && (kNestedQueryKinds.contains(node.kind()) || is_cast_of_predicate(node));
}

// Each nested query is converted once, as a whole, and so is the predicate under a cast: their
// conversions reach everything inside them. Descending into them as well would convert every
// level again for each level above it, exponential in the nesting of subqueries.
Result<void> convert_nested_in_place(ExprPtr& root) {
  // A work list in place of recursion, so a deep plain expression takes no call stack here. The
  // entries are addresses of slots; converting one replaces only what that slot holds, so the
  // other entries remain valid.
  traversal::ScratchVector<ExprPtr*> work_list;
  std::vector<ExprPtr*>& work = *work_list;
  work.push_back(&root);
  traversal::ScratchVector<ExprPtr*> children_list;
  std::vector<ExprPtr*>& children = *children_list;
  while (!work.empty()) {
    ExprPtr& slot = *work.back();
    work.pop_back();
    if (!slot || !traversal::kind_can_have_children(slot->kind())) continue;
    switch (slot->kind()) {
      // Kind::Subquery is not among these: the walk goes through it and meets its query as a
      // child.
      case Kind::Union:
      case Kind::Intersect:
      case Kind::Except:
      case Kind::Select:
        if (auto r = convert(slot, predicate_to_bit_value_in_query); !r) return r;
        continue;
      default: break;
    }
    if (is_cast_of_predicate(*slot)) {
      // CAST(a = b AS INT) keeps its outer cast, with the bit value of a = b as the new operand.
      if (auto r = convert(slot->as<Cast>().this_, predicate_to_bit_value); !r) return r;
      continue;
    }
    children.clear();
    traversal::for_each_child(*slot, [&](ExprPtr& child) { children.push_back(&child); });
    for (auto it = children.rbegin(); it != children.rend(); ++it) work.push_back(*it);
  }
  return {};
}

ExprPtr bit_value_cast(ExprPtr value) { return make_cast(std::move(value), DataType{DataType::Boolean{}}); }

// The nodes the conversion of one statement may still copy. The NOT branch repeats its
// predicate, so a predicate holding bit values of nested predicates doubles with every level:
// past the statement's node limit the conversion stops, as generation would refuse the result.
struct CopyBudget {
  std::uint64_t limit = 0;
  std::uint64_t copied = 0;
};
// Empty means no limit, as when the statement was given none or a conversion is called outside
// predicate_to_bit_value_in_statement.
thread_local std::optional<CopyBudget> copy_budget;

Result<void> spend_copy_budget(const ExprPtr& copied) {
  if (!copy_budget) return {};
  // copied may already lie above the limit after a refused copy, and the min keeps the unsigned
  // subtraction from wrapping. With a limit of 100 and 60 copied, 40 are left: a predicate of 30
  // nodes passes and brings the sum to 90, and a second one of 30 is refused.
  const std::uint64_t left = copy_budget->limit - std::min(copy_budget->copied, copy_budget->limit);
  const std::uint64_t nodes = measure_ast_size(std::span(&copied, 1), left, std::nullopt).nodes;
  copy_budget->copied += nodes;
  if (copy_budget->copied <= copy_budget->limit) return {};
  GuardViolation over{GuardCode::AstBudgetExceeded, copy_budget->copied, copy_budget->limit};
  return std::unexpected(SqlError::generate(over.message()));
}

// CASE WHEN p THEN 1 [WHEN NOT p THEN 0] ELSE 0 / NULL END as a bit value.
Result<ExprPtr> bit_value_of_predicate(ExprPtr predicate, bool three_valued) {
  // For a = b with 1 and 1 the first branch gives 1; with 1 and 2 the NOT branch gives 0; with a
  // NULL neither holds and ELSE gives NULL, which a plain ELSE 0 would lose. Where the predicate
  // cannot be NULL, one branch is enough and nothing is copied.
  CaseBranches branches;
  ExprPtr negated;
  if (three_valued) {
    if (auto r = spend_copy_budget(predicate); !r) return std::unexpected(std::move(r.error()));
    // The NOT branch's copy writes no comments: the predicate keeps them, once.
    negated = traversal::uncommented_copy(*predicate);
    // NOT binds tighter than AND and OR: without the parentheses NOT a AND b would negate a alone.
    if (negated->kind() == Kind::And || negated->kind() == Kind::Or) negated = make_paren(std::move(negated));
    negated = make_not(std::move(negated));
  }
  // The predicate is moved away here, so the negated copy has to be taken before.
  branches.emplace_back(std::move(predicate), make_number_literal(1));
  if (three_valued) branches.emplace_back(std::move(negated), make_number_literal(0));
  return bit_value_cast(make_case(std::move(branches), three_valued ? make_null() : make_number_literal(0)));
}

Result<void> convert_case(Case& c) {
  if (auto r = convert(c.operand, predicate_to_bit_value); !r) return r;
  // Without an operand each WHEN is a condition; with one, as in CASE x WHEN a = b, the WHEN is a
  // value to compare with x and needs a CASE of its own.
  const bool searched = !c.operand;
  for (auto& [when, then] : c.whens) {
    if (auto r = convert(when, searched ? condition_after_nested_bit_values : predicate_to_bit_value); !r) return r;
    if (auto r = convert(then, predicate_to_bit_value); !r) return r;
  }
  return convert(c.else_, predicate_to_bit_value);
}

// Changes the node's parts and leaves the node in place. The kinds must match has_own_conversion:
// one named only there would end in the default with nothing inside it converted, and one named
// only here would not be reached.
Result<void> convert_by_kind(Expression& e) {
  switch (e.kind()) {
    case Kind::Alias: return convert(e.as<Alias>().this_, predicate_to_bit_value);
    case Kind::Cast:
    case Kind::TryCast:
    case Kind::SafeCast: {
      auto& c = e.as<Cast>();
      if (auto r = convert(c.this_, predicate_to_bit_value); !r) return r;
      if (auto r = convert(c.format, convert_nested_bit_values_guarded); !r) return r;
      return convert(c.default_, predicate_to_bit_value);
    }
    case Kind::Case: return convert_case(e.as<Case>());
    case Kind::WindowFunction: {
      auto& w = e.as<WindowFunction>();
      if (auto r = convert(w.this_, convert_nested_bit_values_guarded); !r) return r;
      if (auto r = map_window_spec_to_bit_values(w.over); !r) return r;
      return w.keep ? convert_ordered(w.keep->order_by) : Result<void>{};
    }
    case Kind::WithinGroup: {
      auto& w = e.as<WithinGroup>();
      if (auto r = convert(w.this_, convert_nested_bit_values_guarded); !r) return r;
      return convert_ordered(w.order_by);
    }
    case Kind::IfFunc: {
      auto& f = e.as<IfFunc>();
      if (auto r = convert(f.condition, condition_after_nested_bit_values); !r) return r;
      if (auto r = convert(f.true_value, predicate_to_bit_value); !r) return r;
      return convert(f.false_value, predicate_to_bit_value);
    }
    default: return {};
  }
}

bool has_own_conversion(Kind kind) {
  switch (kind) {
    case Kind::Alias:
    case Kind::Cast:
    case Kind::TryCast:
    case Kind::SafeCast:
    case Kind::Case:
    case Kind::WindowFunction:
    case Kind::WithinGroup:
    case Kind::IfFunc: return true;
    default: return false;
  }
}

bool is_row_value(const Expression* e) {
  e = without_parens(e);
  if (!e) return false;
  if (e->kind() == Kind::Tuple) return e->as<Tuple>().expressions.size() >= 2;
  return is_function_named(*e, "ROW") && e->as<Function>().args.size() >= 2;
}

bool is_query(const Expression* e) {
  e = without_parens(e);
  return e && (e->kind() == Kind::Select || e->kind() == Kind::Subquery);
}

// Select list and keys are values; PREWHERE, WHERE, HAVING, QUALIFY and the join conditions are
// conditions; tables, samples, settings and format are searched only for nested work. The nested
// walk hands a Select over whole and does not go into it, so a clause left out here would stay
// unconverted.
Result<void> convert_select_clauses(Select& s) {
  if (s.with)
    for (Cte& cte : s.with->ctes)
      if (auto r = convert(cte.this_, predicate_to_bit_value_in_query); !r) return r;
  if (auto r = convert_each(s.expressions, predicate_to_bit_value); !r) return r;
  if (s.from)
    if (auto r = convert_each(s.from->expressions, convert_nested_bit_values_guarded); !r) return r;
  for (Join& join : s.joins) {
    if (auto r = convert(join.this_, convert_nested_bit_values_guarded); !r) return r;
    if (auto r = convert(join.on, condition_after_nested_bit_values); !r) return r;
    if (auto r = convert(join.match_condition, condition_after_nested_bit_values); !r) return r;
    if (auto r = convert_each(join.pivots, convert_nested_bit_values_guarded); !r) return r;
  }
  for (LateralView& view : s.lateral_views)
    if (auto r = convert(view.this_, convert_nested_bit_values_guarded); !r) return r;
  if (auto r = convert(s.prewhere, condition_after_nested_bit_values); !r) return r;
  if (s.where_clause)
    if (auto r = convert(s.where_clause->this_, condition_after_nested_bit_values); !r) return r;
  // A key gets the same CASE as an equal expression in the select list, so the two a = b of SELECT
  // a = b ... GROUP BY a = b still match.
  if (s.group_by)
    if (auto r = convert_each(s.group_by->expressions, predicate_to_bit_value); !r) return r;
  if (s.having)
    if (auto r = convert(s.having->this_, condition_after_nested_bit_values); !r) return r;
  if (s.qualify)
    if (auto r = convert(s.qualify->this_, condition_after_nested_bit_values); !r) return r;
  if (s.order_by)
    if (auto r = convert_ordered(s.order_by->expressions); !r) return r;
  if (s.distribute_by)
    if (auto r = convert_each(s.distribute_by->expressions, predicate_to_bit_value); !r) return r;
  if (s.cluster_by)
    if (auto r = convert_ordered(s.cluster_by->expressions); !r) return r;
  if (s.sort_by)
    if (auto r = convert_ordered(s.sort_by->expressions); !r) return r;
  if (s.limit_by)
    if (auto r = convert_each(*s.limit_by, predicate_to_bit_value); !r) return r;
  if (s.distinct_on)
    if (auto r = convert_each(*s.distinct_on, predicate_to_bit_value); !r) return r;
  if (s.sample)
    for (ExprPtr* part : {&s.sample->size, &s.sample->seed, &s.sample->offset, &s.sample->bucket_numerator,
                          &s.sample->bucket_denominator, &s.sample->bucket_field})
      if (auto r = convert(*part, convert_nested_bit_values_guarded); !r) return r;
  if (s.settings)
    if (auto r = convert_each(*s.settings, convert_nested_bit_values_guarded); !r) return r;
  if (auto r = convert(s.format, convert_nested_bit_values_guarded); !r) return r;
  if (s.windows)
    for (NamedWindow& window : *s.windows)
      if (auto r = map_window_spec_to_bit_values(window.spec); !r) return r;
  return {};
}

template <class SetOperation>
Result<void> convert_set_operation(SetOperation& op, bool with_ctes) {
  if (auto r = convert(op.left, predicate_to_bit_value_in_query); !r) return r;
  if (auto r = convert(op.right, predicate_to_bit_value_in_query); !r) return r;
  if (with_ctes && op.with)
    for (Cte& cte : op.with->ctes)
      if (auto r = convert(cte.this_, predicate_to_bit_value_in_query); !r) return r;
  return {};
}

// Takes the node by reference because the conversion in the first argument still works through it;
// it is moved out only here, when that has finished without an error.
Result<ExprPtr> after(Result<void> outcome, ExprPtr& node) {
  if (!outcome) return std::unexpected(std::move(outcome.error()));
  return std::move(node);
}

// A query at the top is converted clause by clause, never scanned as a whole; any other
// statement is scanned from itself down.
bool statement_holds_nested_bit_value_work(const Expression& statement) {
  // The root of a query is left out of the scan: SELECT a = b FROM t has no nested work, and
  // counting the root would set the flag for every query.
  const bool query_at_top = nested_bit_value_acts_on(statement) && !is_cast_kind(statement.kind());
  const traversal::CensusLoan census(statement);
  if (!census->kinds.intersects(kNestedKinds)) return false;
  const auto below = std::span(census->nodes).subspan(query_at_top ? 1 : 0);
  return std::any_of(below.begin(), below.end(), [](const Expression* node) { return nested_bit_value_acts_on(*node); });
}

// The conversion changes predicates, boolean literals and the conditions of searched CASEs,
// IFs and query clauses (a bare value there is compared with 0): a statement without any
// holds nothing it changes, and is passed over without a walk of its clauses.
constexpr KindSet kConditionHolders{Kind::Boolean, Kind::Case, Kind::IfFunc};

// WHERE x holds no predicate node, yet x must be compared with 0, so the presence of such a clause
// is enough.
bool has_condition_clause(const Expression& node) {
  if (node.kind() != Kind::Select) return false;
  const auto& s = node.as<Select>();
  return s.prewhere || s.where_clause || s.having || s.qualify ||
         std::ranges::any_of(s.joins, [](const Join& join) { return join.on || join.match_condition; });
}

bool statement_holds_bit_value_work(const Expression& statement) {
  const traversal::CensusLoan census(statement);
  if (census->kinds.intersects(transforms::predicate_kinds()) || census->kinds.intersects(kConditionHolders)) return true;
  return std::ranges::any_of(census->nodes, [](const Expression* node) {
    return transforms::is_condition_call(*node) || has_condition_clause(*node);
  });
}

}  // namespace

// Answers true when in doubt: that costs a copy of the predicate for the NOT branch, where a wrong
// false would turn NULL into 0. AND and OR may give NULL as soon as one side may, so a IS NULL AND
// b = c does and a IS NULL AND b IS NULL does not.
bool predicate_may_yield_null(const Expression& e) noexcept {
  switch (e.kind()) {
    case Kind::Boolean:
    case Kind::IsNull:
    case Kind::IsTrue:
    case Kind::IsFalse:
    case Kind::Exists:
    case Kind::NullSafeEq:
    case Kind::NullSafeNeq:
    case Kind::EqualNull: return false;
    case Kind::And:
    case Kind::Or: {
      const auto& op = e.as<BinaryOp>();
      if (op.left && predicate_may_yield_null(*op.left)) return true;
      return op.right && predicate_may_yield_null(*op.right);
    }
    case Kind::Not: return e.as<UnaryOp>().this_ && predicate_may_yield_null(*e.as<UnaryOp>().this_);
    case Kind::Paren: return e.as<Paren>().this_ && predicate_may_yield_null(*e.as<Paren>().this_);
    // A comment changes nothing of what the predicate may give.
    case Kind::Annotated: return e.as<Annotated>().this_ && predicate_may_yield_null(*e.as<Annotated>().this_);
    default: return true;
  }
}

// True for (a, b) = (SELECT ...), with the sides either way round, and for (a, b) IN (SELECT ...).
// predicate_to_bit_value gives these the form with ELSE 0 and no NOT branch.
bool is_row_subquery_comparison(const Expression& e) noexcept {
  if (e.kind() == Kind::Eq || e.kind() == Kind::Neq) {
    const auto& op = e.as<BinaryOp>();
    return (is_row_value(op.left.get()) && is_query(op.right.get())) ||
           (is_row_value(op.right.get()) && is_query(op.left.get()));
  }
  if (e.kind() != Kind::In) return false;
  const auto& in = e.as<In>();
  const bool query = is_query(in.query.get()) || (in.expressions.size() == 1 && is_query(in.expressions.front().get()));
  return query && is_row_value(in.this_.get());
}

// The node must not be null, which convert sees to. A predicate becomes a CASE, a query is
// converted clause by clause, a kind with value positions of its own part by part, and anything
// else goes to the nested walk.
Result<ExprPtr> predicate_to_bit_value(ExprPtr e) {
  return with_stack_growth([&]() -> Result<ExprPtr> {
    if (e->kind() == Kind::Boolean) return bit_value_cast(std::move(e));
    if (e->kind() == Kind::Paren && !is_boolean_predicate(*e)) {
      // Every level of these parentheses would ask the same question of the same innermost
      // expression: convert that one expression and keep the parentheses around it.
      ExprPtr* innermost = &e->as<Paren>().this_;
      while (*innermost && (*innermost)->kind() == Kind::Paren) innermost = &(*innermost)->as<Paren>().this_;
      return after(convert(*innermost, predicate_to_bit_value), e);
    }
    if (is_boolean_predicate(*e)) {
      // Settled before the next line moves the predicate away: a = b gets three outcomes, a IS
      // NULL two.
      const bool three_valued = predicate_may_yield_null(*e) && !is_row_subquery_comparison(*e);
      auto condition = condition_after_nested_bit_values(std::move(e));
      if (!condition) return condition;
      return bit_value_of_predicate(std::move(*condition), three_valued);
    }
    if (e->kind() == Kind::Select) return predicate_to_bit_value_in_select(std::move(e));
    if (e->kind() == Kind::Subquery) return after(convert(e->as<Subquery>().this_, predicate_to_bit_value_in_query), e);
    if (has_own_conversion(e->kind())) return after(convert_by_kind(*e), e);
    return convert_nested_bit_values_guarded(std::move(e));
  });
}

// For statements, CTE bodies, set operands and the inside of subqueries, where the node stands as
// a query and not as a value. Anything but a query goes to the nested walk, which finds the
// queries and casts of predicates below it.
Result<ExprPtr> predicate_to_bit_value_in_query(ExprPtr node) {
  return with_stack_growth([&]() -> Result<ExprPtr> {
    switch (node->kind()) {
      case Kind::Select: return predicate_to_bit_value_in_select(std::move(node));
      case Kind::Union: return after(convert_set_operation(node->as<Union>(), true), node);
      case Kind::Intersect: return after(convert_set_operation(node->as<Intersect>(), false), node);
      case Kind::Except: return after(convert_set_operation(node->as<Except>(), false), node);
      case Kind::Subquery: return after(convert(node->as<Subquery>().this_, predicate_to_bit_value_in_query), node);
      default: return convert_nested_bit_values_guarded(std::move(node));
    }
  });
}

Result<ExprPtr> predicate_to_bit_value_in_statement(ExprPtr statement, const ComplexityGuardOptions& limits) {
  if (!statement_holds_bit_value_work(*statement)) return statement;
  // Puts the thread's state back on every way out, an error included: the budget is dropped and
  // the flag returns to its earlier value, so a later conversion on this thread is not held to
  // this statement's limit or flag.
  struct Scope {
    Scope(std::optional<std::uint64_t> limit, bool may_act) : outer_may_act(nested_may_act) {
      if (limit) copy_budget = CopyBudget{*limit, 0};
      nested_may_act = may_act;
    }
    ~Scope() {
      copy_budget.reset();
      nested_may_act = outer_may_act;
    }
    bool outer_may_act;
  } scope(limits.max_ast_nodes, statement_holds_nested_bit_value_work(*statement));
  return predicate_to_bit_value_in_query(std::move(statement));
}

// Needs a Select node; other queries go through predicate_to_bit_value_in_query.
Result<ExprPtr> predicate_to_bit_value_in_select(ExprPtr select) {
  return after(convert_select_clauses(select->as<Select>()), select);
}

}  // namespace trelvane::transpile
