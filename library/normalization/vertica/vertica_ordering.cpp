// Vertica places NULLs by the type of the sort key where other dialects use one fixed rule:
// every ordering read from Vertica states its placement, or the statement is refused.
#include <algorithm>
#include <charconv>
#include <vector>

#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "normalization/vertica/vertica.h"

namespace trelvane::normalization::vertica {
namespace {

using namespace ast;
using D = DialectType;

// Where a sort key puts NULLs when ascending.
enum class NullClass { Last, First, Unknown };

// Used where a query-level key has no usable type or position: guessing the placement could
// silently reorder the result.
SqlError sort_key_type_error(D target) {
  return SqlError::unsupported("Vertica ORDER BY requires a known, unambiguous sort-key type",
                               dialect_name_string(target));
}

// Window and WITHIN GROUP keys: NULLs last ascending, first descending.
Result<void> explicit_by_direction(std::vector<Ordered>& items, D target) {
  // The type of the key plays no part here. Only an absent placement is filled in, so a written
  // one stays and a second run changes nothing; NULLS AUTO is refused.
  for (Ordered& item : items) {
    if (item.nulls_auto) return std::unexpected(SqlError::unsupported("Vertica NULLS AUTO", dialect_name_string(target)));
    if (!item.nulls_first) item.nulls_first = item.desc;
  }
  return {};
}

// Separates integer literals from other numbers for sort_key_class: 9223372036854775807 fits,
// while 9223372036854775808 overflows and "1.5" stops at the point, so both of those return false.
// A leading plus is stripped because from_chars does not accept it.
bool reads_as_int64(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(text.front() == '+' ? 1 : 0);
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

// Integers, dates, times and timestamps sort NULLs first when ascending; booleans, floats, strings
// and arrays sort them last. A type in neither list is Unknown, which callers turn into a refusal
// unless the expression itself settles the class.
NullClass class_of_type(const DataType& type) {
  return std::visit(
      [](const auto& t) {
        using T = std::decay_t<decltype(t)>;
        if constexpr (std::is_same_v<T, DataType::TinyInt> || std::is_same_v<T, DataType::SmallInt> ||
                      std::is_same_v<T, DataType::Int> || std::is_same_v<T, DataType::BigInt> ||
                      std::is_same_v<T, DataType::Date> || std::is_same_v<T, DataType::Time> ||
                      std::is_same_v<T, DataType::Timestamp>)
          return NullClass::First;
        else if constexpr (std::is_same_v<T, DataType::Boolean> || std::is_same_v<T, DataType::Float> ||
                           std::is_same_v<T, DataType::Double> || std::is_same_v<T, DataType::Char> ||
                           std::is_same_v<T, DataType::VarChar> || std::is_same_v<T, DataType::String> ||
                           std::is_same_v<T, DataType::Text> || std::is_same_v<T, DataType::Array>)
          return NullClass::Last;
        else
          return NullClass::Unknown;
      },
      type.v);
}

// Aliases and parentheses are peeled off, then the checks run from the surest to the weakest:
// counts, the cast's target or the inferred type, and last the form of a literal. A cast to
// VARCHAR is therefore Last whatever it casts, and 1.5 without a type is Last while 15 is First.
NullClass sort_key_class(const Expression* e) {
  while (e && (e->kind() == Kind::Alias || e->kind() == Kind::Paren))
    e = e->kind() == Kind::Alias ? e->as<Alias>().this_.get() : e->as<Paren>().this_.get();
  if (!e) return NullClass::Unknown;
  // A count is an INTEGER (and never NULL).
  if (e->kind() == Kind::Count || e->kind() == Kind::CountIf || e->kind() == Kind::ApproxDistinct) return NullClass::First;
  const DataType* type = e->kind() == Kind::Cast ? &e->as<Cast>().to : inferred_type_of(*e);
  // A type that gives Unknown does not end the search; a literal may still be classed by its form
  // below.
  if (type)
    if (NullClass c = class_of_type(*type); c != NullClass::Unknown) return c;
  if (e->kind() == Kind::Boolean || e->kind() == Kind::Array) return NullClass::Last;
  if (is_literal_of<Literal::String>(*e)) return NullClass::Last;
  if (auto text = number_literal_text(*e)) return reads_as_int64(*text) ? NullClass::First : NullClass::Last;
  if (is_literal_of<Literal::Date>(*e) || is_literal_of<Literal::Timestamp>(*e)) return NullClass::First;
  return NullClass::Unknown;
}

bool names_equal(std::string_view a, std::string_view b) { return ascii_iequals(a, b); }

// The projection position an ORDER BY key stands for: a 1-based ordinal, or the one output
// of that name.
std::optional<std::size_t> key_position(const Ordered& item, const std::vector<ExprPtr>& projection) {
  const Expression* key = item.this_.get();
  if (!key) return std::nullopt;
  // A numeric key is settled in this block and never tried as a name: with two items, 2 gives
  // index 1, while 0, 3 and 1.5 give nullopt.
  if (auto text = number_literal_text(*key)) {
    std::string_view digits = *text;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    std::uint64_t n = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    if (n >= 1 && n <= projection.size()) return n - 1;
    return std::nullopt;
  }
  // A qualified column such as t.a names a source column and not an output, so it has no position.
  if (key->kind() != Kind::Column || key->as<Column>().table) return std::nullopt;
  const std::string& name = key->as<Column>().name.name;
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < projection.size(); ++i) {
    const Expression* p = projection[i].get();
    if (!p) continue;
    const bool match =
        (p->kind() == Kind::Alias && p->as<Alias>().column_aliases.empty() && names_equal(p->as<Alias>().alias.name, name)) ||
        (p->kind() == Kind::Column && names_equal(p->as<Column>().name.name, name));
    if (!match) continue;
    // Two outputs of the same name make the key ambiguous: SELECT a, b AS a ORDER BY a has no
    // position. A plain SELECT then classes the key expression itself, while a set operation is
    // refused.
    if (found) return std::nullopt;
    found = i;
  }
  return found;
}

template <class SetOperation>
bool set_operation_by_name(const Expression& e) {
  const auto& s = e.as<SetOperation>();
  // Either form pairs columns by name, so one position may mean different columns in the two
  // branches.
  return s.by_name || s.corresponding;
}

bool is_set_operation(Kind k) { return k == Kind::Union || k == Kind::Intersect || k == Kind::Except; }

bool by_name(const Expression& e) {
  switch (e.kind()) {
    case Kind::Union: return set_operation_by_name<Union>(e);
    case Kind::Intersect: return set_operation_by_name<Intersect>(e);
    default: return set_operation_by_name<Except>(e);
  }
}

// The default case reads the node as an Except, so callers test is_set_operation first; by_name
// has the same precondition.
std::pair<const Expression*, const Expression*> branches_of(const Expression& e) {
  switch (e.kind()) {
    case Kind::Union: return {e.as<Union>().left.get(), e.as<Union>().right.get()};
    case Kind::Intersect: return {e.as<Intersect>().left.get(), e.as<Intersect>().right.get()};
    default: return {e.as<Except>().left.get(), e.as<Except>().right.get()};
  }
}

// The class of output `position` of a query: every branch of a set operation must agree.
NullClass output_class(const Expression* query, std::size_t position) {
  // Walks the query with an explicit stack and keeps the class agreed so far. For SELECT 1 UNION
  // SELECT 'x', position 0 is First on the left and Last on the right, which gives Unknown. A null
  // branch, a branch too short for the position or another kind of query also gives Unknown.
  std::optional<NullClass> running;
  std::vector<const Expression*> pending{query};
  while (!pending.empty()) {
    const Expression* e = pending.back();
    pending.pop_back();
    if (!e) return NullClass::Unknown;
    if (e->kind() == Kind::Select) {
      const auto& items = e->as<Select>().expressions;
      if (position >= items.size()) return NullClass::Unknown;
      const NullClass c = sort_key_class(items[position].get());
      if (c == NullClass::Unknown || (running && *running != c)) return NullClass::Unknown;
      running = c;
    } else if (is_set_operation(e->kind())) {
      // With columns paired by name, `position` cannot be followed into both branches.
      if (by_name(*e)) return NullClass::Unknown;
      auto [left, right] = branches_of(*e);
      pending.push_back(right);
      pending.push_back(left);
    } else if (e->kind() == Kind::Subquery) {
      pending.push_back(e->as<Subquery>().this_.get());
    } else if (e->kind() == Kind::Paren) {
      pending.push_back(e->as<Paren>().this_.get());
    } else {
      return NullClass::Unknown;
    }
  }
  return running.value_or(NullClass::Unknown);
}

void place_by_class(Ordered& item, NullClass c) {
  // Descending order mirrors the ascending place: a First key becomes NULLS FIRST ascending and
  // NULLS LAST descending, and a Last key the reverse.
  item.nulls_first = c == NullClass::First ? !item.desc : item.desc;
}

// The ORDER BY of a set operation or a subquery, resolved against its first branch.
Result<void> explicit_set_order(OrderBy& order, std::initializer_list<const Expression*> branches, D target) {
  // The output names of a set operation come from its leftmost SELECT, so the walk goes down the
  // left side to find the projection that the keys are matched against. `branches` must hold at
  // least one entry.
  const Expression* first = *branches.begin();
  while (first && first->kind() != Kind::Select) {
    if (is_set_operation(first->kind())) first = branches_of(*first).first;
    else if (first->kind() == Kind::Subquery) first = first->as<Subquery>().this_.get();
    else if (first->kind() == Kind::Paren) first = first->as<Paren>().this_.get();
    else return std::unexpected(sort_key_type_error(target));
  }
  if (!first) return std::unexpected(sort_key_type_error(target));
  const auto& projection = first->as<Select>().expressions;
  for (Ordered& item : order.expressions) {
    if (item.nulls_auto) return std::unexpected(sort_key_type_error(target));
    // A key with a written placement needs neither a position nor a known type, so it passes even
    // where the checks below would refuse it.
    if (item.nulls_first) continue;
    const auto position = key_position(item, projection);
    if (!position) return std::unexpected(sort_key_type_error(target));
    const NullClass c = output_class(*branches.begin(), *position);
    if (c == NullClass::Unknown) return std::unexpected(sort_key_type_error(target));
    // The operands are classed one by one and must agree with the first, because a single NULLS
    // clause has to suit the rows of both sides.
    for (const Expression* branch : branches)
      if (output_class(branch, *position) != c) return std::unexpected(sort_key_type_error(target));
    place_by_class(item, c);
  }
  return {};
}

Result<void> explicit_select_order(Select& s, D target) {
  // Named windows and the partitioned LIMIT keep their keys outside the query's ORDER BY and
  // follow the direction rule, so they are handled before the return for queries without one.
  if (s.windows)
    for (NamedWindow& w : *s.windows)
      if (auto r = explicit_by_direction(w.spec.order_by, target); !r) return r;
  if (s.vertica && s.vertica->limit_over)
    if (auto r = explicit_by_direction(s.vertica->limit_over->order_by, target); !r) return r;
  if (!s.order_by) return {};
  for (Ordered& item : s.order_by->expressions) {
    if (item.nulls_auto) return std::unexpected(sort_key_type_error(target));
    if (item.nulls_first) continue;
    const auto position = key_position(item, s.expressions);
    // A key that stands for an output takes the type of that item; one without a position, such as
    // a + 1, is classed by its own expression.
    const NullClass c = sort_key_class(position ? s.expressions[*position].get() : item.this_.get());
    if (c == NullClass::Unknown) return std::unexpected(sort_key_type_error(target));
    place_by_class(item, c);
  }
  return {};
}

template <class SetOperation>
Result<void> explicit_set_operation_order(Expression& node, D target) {
  auto& s = node.as<SetOperation>();
  if (!s.order_by) return {};
  return explicit_set_order(*s.order_by, {s.left.get(), s.right.get()}, target);
}

}  // namespace

// Changes the node's own ordering in place and does not descend into children. `done` starts as
// success, so kinds without a case come back unchanged.
Result<ExprPtr> normalize_order_nulls(ExprPtr node, D target) {
  Result<void> done;
  switch (node->kind()) {
    case Kind::WindowFunction: done = explicit_by_direction(node->as<WindowFunction>().over.order_by, target); break;
    case Kind::WithinGroup: done = explicit_by_direction(node->as<WithinGroup>().order_by, target); break;
    case Kind::Select: done = explicit_select_order(node->as<Select>(), target); break;
    case Kind::Subquery: {
      auto& s = node->as<Subquery>();
      // A subquery has one branch, so explicit_set_order gets a list of one; the walk inside it
      // still opens up a nested set operation.
      if (s.order_by) done = explicit_set_order(*s.order_by, {s.this_.get()}, target);
      break;
    }
    case Kind::Union: done = explicit_set_operation_order<Union>(*node, target); break;
    case Kind::Intersect: done = explicit_set_operation_order<Intersect>(*node, target); break;
    case Kind::Except: done = explicit_set_operation_order<Except>(*node, target); break;
    default: break;
  }
  if (!done) return std::unexpected(std::move(done.error()));
  return node;
}

}  // namespace trelvane::normalization::vertica
