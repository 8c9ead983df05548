/*
 * Reads the CUBE, ROLLUP and GROUPING SETS items of a GROUP BY, whether they arrive as dedicated
 * nodes or as plain function calls, and turns LIKE ANY / LIKE ALL into chains of simple LIKEs.
 * Everything on the grouping side first classifies an item and then works on its element list.
 * From there one path turns calls into nodes, one flattens tuples and nested GROUPING SETS in
 * place, and one expands an item into explicit column lists. Expansion is recursive, because
 * GROUPING SETS may hold further constructs, and it reports an error when a limit on the number of
 * sets is passed.
 */
#include "transforms/grouping_constructs.h"

#include <algorithm>
#include <string>

#include "core/compound_builders.h"
#include "core/node_shapes.h"
#include "core/stack_growth.h"

namespace trelvane::transforms {
namespace {

using namespace ast;

enum class Construct { None, Cube, Rollup, GroupingSets };

Construct construct_of(const Expression& item) {
  switch (item.kind()) {
    case Kind::Cube: return Construct::Cube;
    case Kind::Rollup: return Construct::Rollup;
    case Kind::GroupingSets: return Construct::GroupingSets;
    default: break;
  }
  // A quoted name is an ordinary function that happens to be called CUBE or ROLLUP, so it is not a
  // construct.
  if (item.kind() != Kind::Function || item.as<Function>().quoted) return Construct::None;
  if (is_function_named(item, "CUBE")) return Construct::Cube;
  if (is_function_named(item, "ROLLUP")) return Construct::Rollup;
  if (is_function_named(item, "GROUPING SETS")) return Construct::GroupingSets;
  return Construct::None;
}

// The elements of a construct, as node or as call.
const std::vector<ExprPtr>& construct_elements(const Expression& item) {
  switch (item.kind()) {
    case Kind::Cube: return item.as<Cube>().expressions;
    case Kind::Rollup: return item.as<Rollup>().expressions;
    case Kind::GroupingSets: return item.as<GroupingSets>().expressions;
    // Reached for calls only; the item must already be known to be a construct, since any other
    // kind is read as a Function here.
    default: return item.as<Function>().args;
  }
}

// The columns one element of CUBE or ROLLUP groups by: a tuple's elements, else itself.
GroupingSet element_columns(const Expression& element) {
  GroupingSet columns;
  const Expression* inner = without_parens(&element);
  if (inner->kind() == Kind::Tuple) {
    for (const ExprPtr& e : inner->as<Tuple>().expressions) columns.push_back(e);
  } else {
    // Copies the element as written, so parentheses around a single column stay in the set. An
    // empty tuple takes the other branch and yields an empty set, the grand total.
    columns.push_back(copy_node(element));
  }
  return columns;
}

void append(GroupingSet& into, const GroupingSet& from) {
  for (const ExprPtr& e : from) into.push_back(e);
}

// Declared ahead because expand and grouping_sets_sets call each other.
Result<std::vector<GroupingSet>> expand(const Expression& item, DialectType dialect);

Result<std::vector<GroupingSet>> cube_sets(const std::vector<ExprPtr>& elements, DialectType dialect) {
  // 2^n sets: more than 12 elements pass the limit.
  if (elements.size() > 12) return std::unexpected(grouping_sets_limit_error(dialect));
  std::vector<GroupingSet> columns;
  for (const ExprPtr& e : elements) columns.push_back(element_columns(*e));
  std::vector<GroupingSet> sets;
  const std::size_t n = elements.size();
  // Each mask picks one subset, counting down from all elements to none. The first element owns
  // the highest bit, so CUBE(a, b) runs through masks 3, 2, 1, 0 and gives (a, b), (a), (b), ().
  // Testing before decrementing lets the unsigned counter reach 0 and stop.
  for (std::size_t mask = (std::size_t{1} << n); mask-- > 0;) {
    GroupingSet set;
    for (std::size_t i = 0; i < n; ++i)
      if (mask & (std::size_t{1} << (n - 1 - i))) append(set, columns[i]);
    sets.push_back(std::move(set));
  }
  return sets;
}

// Gives every prefix from longest to empty, n + 1 sets for n elements: ROLLUP(a, (b, c)) becomes
// (a, b, c), (a), (). A tuple enters or leaves a prefix as a whole.
std::vector<GroupingSet> rollup_sets(const std::vector<ExprPtr>& elements) {
  std::vector<GroupingSet> sets;
  for (std::size_t keep = elements.size() + 1; keep-- > 0;) {
    GroupingSet set;
    for (std::size_t i = 0; i < keep; ++i) append(set, element_columns(*elements[i]));
    sets.push_back(std::move(set));
  }
  return sets;
}

// A nested construct contributes all its sets at its own position, and any other element is one
// set: GROUPING SETS (a, ROLLUP(b)) gives (a), (b), (). Equal sets are kept.
Result<std::vector<GroupingSet>> grouping_sets_sets(const std::vector<ExprPtr>& elements, DialectType dialect) {
  std::vector<GroupingSet> sets;
  for (const ExprPtr& e : elements) {
    const Expression* inner = without_parens(e.get());
    if (construct_of(*inner) != Construct::None) {
      auto nested = expand(*inner, dialect);
      if (!nested) return nested;
      for (GroupingSet& set : *nested) sets.push_back(std::move(set));
      // Counts the sets gathered so far, not just the nested ones: two CUBEs of 12 elements each
      // stay at 4096 alone but fail together at 8192.
      if (sets.size() > kMaxGroupingSets) return std::unexpected(grouping_sets_limit_error(dialect));
    } else {
      sets.push_back(element_columns(*e));
    }
  }
  return sets;
}

Result<std::vector<GroupingSet>> expand(const Expression& item, DialectType dialect) {
  const auto& elements = construct_elements(item);
  switch (construct_of(item)) {
    case Construct::Cube: return cube_sets(elements, dialect);
    case Construct::Rollup: return rollup_sets(elements);
    default: return grouping_sets_sets(elements, dialect);
  }
}

// Only the arguments move into the new node, so Record must have an `expressions` list.
template <class Record>
ExprPtr construct_node(Kind kind, Function call) {
  Record record;
  record.expressions = std::move(call.args);
  return make_node(kind, std::move(record));
}

std::vector<ExprPtr>& construct_elements_of(Expression& item) {
  // The cast is sound because the item itself comes in as non-const.
  return const_cast<std::vector<ExprPtr>&>(construct_elements(item));
}

// The leaves of a member, through tuples and parentheses, each once.
void collect_distinct_grouping_members(ExprPtr e, std::vector<ExprPtr>& members) {
  // Recursion follows the nesting depth of the input, hence the stack growth around it.
  with_stack_growth([&] {
    if (e->kind() == Kind::Tuple) {
      for (ExprPtr& x : e->as<Tuple>().expressions) collect_distinct_grouping_members(std::move(x), members);
    } else if (e->kind() == Kind::Paren) {
      collect_distinct_grouping_members(std::move(e->as<Paren>().this_), members);
    } else if (std::ranges::none_of(members, [&](const ExprPtr& m) { return m == e; })) {
      members.push_back(std::move(e));
    }
  });
}

// A tuple member as one flat tuple of distinct expressions; any other member unchanged.
ExprPtr normalize_grouping_tuple(ExprPtr e) {
  if (e->kind() != Kind::Tuple) return e;
  Tuple flat;
  for (ExprPtr& x : e->as<Tuple>().expressions) collect_distinct_grouping_members(std::move(x), flat.expressions);
  return make_node(Kind::Tuple, std::move(flat));
}

// Splices at any depth while keeping order: GROUPING SETS (a, GROUPING SETS (b, c)) lists a, b, c.
// Repeats are removed only within a tuple, not between members, as a repeated set produces its
// rows again.
std::vector<ExprPtr> normalize_grouping_sets_list(std::vector<ExprPtr> list) {
  std::vector<ExprPtr> out;
  for (ExprPtr& e : list) {
    if (construct_of(*e) == Construct::GroupingSets) {
      // A GROUPING SETS inside another is spliced into it where it stood.
      for (ExprPtr& inner : with_stack_growth([&] { return normalize_grouping_sets_list(std::move(construct_elements_of(*e))); }))
        out.push_back(std::move(inner));
    } else {
      // At most one of the two calls changes the member: the inner one handles CUBE and ROLLUP,
      // the outer one tuples.
      out.push_back(normalize_grouping_tuple(normalize_grouping_element(std::move(e))));
    }
  }
  return out;
}

}  // namespace

bool is_grouping_construct(const Expression& item) noexcept { return construct_of(item) != Construct::None; }

ExprPtr normalize_grouping_element(ExprPtr item) {
  switch (construct_of(*item)) {
    case Construct::Cube:
    case Construct::Rollup:
      // A flattened tuple remains a single member, so CUBE((a, b), c) still has two elements and
      // the same four sets.
      for (ExprPtr& member : construct_elements_of(*item)) member = normalize_grouping_tuple(std::move(member));
      break;
    case Construct::GroupingSets: {
      std::vector<ExprPtr>& sets = construct_elements_of(*item);
      sets = normalize_grouping_sets_list(std::move(sets));
      break;
    }
    case Construct::None: break;
  }
  return item;
}

SqlError grouping_sets_limit_error(DialectType dialect) {
  return SqlError::unsupported("GROUP BY DISTINCT expansion beyond " + std::to_string(kMaxGroupingSets) +
                                   " grouping sets",
                               dialect_name_string(dialect));
}

bool rewrite_grouping_construct_applies(const Expression& item) noexcept {
  // True for calls alone; an item that is already a grouping node needs no rewrite.
  return item.kind() == Kind::Function && construct_of(item) != Construct::None;
}

ExprPtr rewrite_grouping_construct(ExprPtr item) {
  if (item->kind() != Kind::Function) return item;
  switch (construct_of(*item)) {
    case Construct::Cube: return construct_node<Cube>(Kind::Cube, std::move(item->as<Function>()));
    case Construct::Rollup: return construct_node<Rollup>(Kind::Rollup, std::move(item->as<Function>()));
    case Construct::GroupingSets:
      return construct_node<GroupingSets>(Kind::GroupingSets, std::move(item->as<Function>()));
    case Construct::None: break;
  }
  return item;
}

// No value means a plain expression, which differs from a construct with an empty list of sets.
// Parentheses around the construct are ignored.
Result<std::optional<std::vector<GroupingSet>>> grouping_sets_of_item(const Expression& item, DialectType dialect) {
  const Expression* inner = without_parens(&item);
  if (construct_of(*inner) == Construct::None) return std::nullopt;
  auto sets = expand(*inner, dialect);
  if (!sets) return std::unexpected(std::move(sets.error()));
  return std::optional<std::vector<GroupingSet>>(std::move(*sets));
}

std::vector<ExprPtr> like_pattern_list(const Expression& pattern) {
  const Expression* inner = without_parens(&pattern);
  if (inner->kind() == Kind::Tuple) return inner->as<Tuple>().expressions;
  std::vector<ExprPtr> single;
  // The copy is taken inside the parentheses, so ('a%') gives the bare pattern.
  single.push_back(copy_node(*inner));
  return single;
}

ExprPtr combine_likes(const LikeOp& like, std::vector<ExprPtr> patterns, Kind like_kind, bool all) {
  std::vector<ExprPtr> likes;
  likes.reserve(patterns.size());
  for (ExprPtr& pattern : patterns) {
    // Built afresh with operand, pattern and escape only; nothing else of `like` is carried over.
    LikeOp single;
    single.left = like.left;
    single.right = std::move(pattern);
    single.escape = like.escape;
    likes.push_back(make_node(like_kind, std::move(single)));
  }
  // Must be read before `likes` is moved into the chain.
  const bool several = likes.size() > 1;
  ExprPtr chain = make_chain(all ? Kind::And : Kind::Or, std::move(likes));
  if (!all || !several) return chain;
  Paren marked;
  marked.this_ = std::move(chain);
  marked.trailing_comments.emplace_back(kLikeAllMarker);
  return make_node(Kind::Paren, std::move(marked));
}

}  // namespace trelvane::transforms
