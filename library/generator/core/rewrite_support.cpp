// Names, structural comparison and the small tree builders of the query rewrites.
#include "ast/interchange.h"
#include "generator/queries/query_rewrites.h"
#include "generator/core/text_util.h"

namespace trelvane::gen {

namespace {

// The compact interchange text without positions; iterative, so deep trees are safe.
std::string structure_text(const Expression& e) {
  ast::InterchangeValue value = ast::encode_expression(e);
  std::vector<ast::InterchangeValue*> pending{&value};
  // A worklist stands in for recursion. The pointers aim into `value` itself, so "span" is erased
  // before the addresses of that object's children are taken; erasing it afterwards could leave
  // one dangling.
  while (!pending.empty()) {
    ast::InterchangeValue* cur = pending.back();
    pending.pop_back();
    if (cur->is_object()) {
      cur->erase("span");
      for (auto& [key, child] : cur->items()) pending.push_back(&child);
    } else if (cur->is_array()) {
      for (auto& child : *cur) pending.push_back(&child);
    }
  }
  return ast::compact_text(value);
}

}  // namespace

// Goes from cheap to costly: differing kinds settle it at once, then plain equality, and only then
// are both trees encoded to text. That last step lets two trees that differ only in their "span"
// entries count as the same.
bool same_structure(const Expression& a, const Expression& b) {
  if (a.kind() != b.kind()) return false;
  if (a == b) return true;
  return structure_text(a) == structure_text(b);
}

// One quoted side is enough to make case matter: bare ID equals bare id, but quoted "ID" does not
// equal bare id, while quoted "id" does.
bool identifiers_equal(const ast::Identifier& a, const ast::Identifier& b) {
  if (a.quoted || b.quoted) return a.name == b.name;
  return ascii_iequals(a.name, b.name);
}

std::optional<ast::Identifier> select_item_output_name(const Expression& item) {
  switch (item.kind()) {
    case Kind::Alias: {
      const auto& a = item.as<ast::Alias>();
      if (a.alias.name.empty()) return std::nullopt;
      return a.alias;
    }
    case Kind::Column: return item.as<ast::Column>().name;
    case Kind::Identifier: return item.as<ast::Identifier>();
    default: return std::nullopt;
  }
}

// The name of the output column at zero-based `position`. A set operation is followed down its
// left side, so for SELECT a UNION SELECT b position 0 gives a.
std::optional<ast::Identifier> query_output_name(const Expression& query, std::size_t position) {
  const Expression* cur = &query;
  while (cur) {
    switch (cur->kind()) {
      case Kind::Union: cur = cur->as<ast::Union>().left.get(); break;
      case Kind::Intersect: cur = cur->as<ast::Intersect>().left.get(); break;
      case Kind::Except: cur = cur->as<ast::Except>().left.get(); break;
      case Kind::Subquery: {
        const auto& s = cur->as<ast::Subquery>();
        // A column alias list hides the names inside the subquery; a position past its end falls
        // through to the inner query.
        if (s.column_aliases.size() > position) return s.column_aliases[position];
        cur = s.this_.get();
        break;
      }
      case Kind::Select: {
        const auto& items = cur->as<ast::Select>().expressions;
        // Items are counted as written, a star being one item, and an item without a name of its
        // own gives nothing.
        if (items.size() > position && items[position]) return select_item_output_name(*items[position]);
        return std::nullopt;
      }
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

// Reads an unsigned whole number: "2" and "+2" give 2 and "0" gives 0, while "1.5" and "1e2" stop
// at the first non-digit and give nothing.
std::optional<std::uint64_t> position_number(const Expression& e) {
  if (!is_number_literal(e)) return std::nullopt;
  std::string_view text = std::get<ast::Literal::Number>(e.as<ast::Literal>().v).value;
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : text) {
    // Overflow is refused rather than wrapped: 18446744073709551615 still fits, one more fails in
    // the addition.
    if (!ascii_digit(c) || __builtin_mul_overflow(v, 10u, &v) ||
        __builtin_add_overflow(v, static_cast<unsigned>(c - '0'), &v))
      return std::nullopt;
  }
  return v;
}

// With base "k", `i` 1 and K_1 already in `used`, k_1 is taken regardless of case and the result
// is k_1_1.
std::string unique_alias_name(std::string_view base, std::size_t i, std::vector<std::string>& used) {
  auto taken = [&](std::string_view candidate) {
    for (const std::string& u : used)
      if (ascii_iequals(u, candidate)) return true;
    return false;
  };
  const std::string stem = std::string(base) + "_" + std::to_string(i);
  std::string name = stem;
  for (std::size_t n = 1; taken(name); ++n) name = stem + "_" + std::to_string(n);
  // Recorded so that a later call with the same list cannot hand out this name again.
  used.push_back(name);
  return name;
}

ExprPtr make_column_node(ast::Identifier name, std::optional<ast::Identifier> table) {
  ast::Column c;
  c.name = std::move(name);
  c.table = std::move(table);
  return ast::make_node(Kind::Column, std::move(c));
}

ExprPtr make_number_node(std::string_view digits) {
  return ast::make_node(Kind::Literal, ast::Literal{ast::Literal::Number{std::string(digits)}});
}

ExprPtr make_alias_node(ExprPtr expression, ast::Identifier alias) {
  ast::Alias a;
  a.this_ = std::move(expression);
  a.alias = std::move(alias);
  return ast::make_node(Kind::Alias, std::move(a));
}

// Builds CASE WHEN operand IS NULL THEN when_null ELSE otherwise END. The operand is moved in, so
// a caller that needs it elsewhere must keep a copy.
ExprPtr make_null_test_case(ExprPtr operand, std::string_view when_null, std::string_view otherwise) {
  ast::IsNull test;
  test.this_ = std::move(operand);
  ast::Case c;
  c.whens.emplace_back(ast::make_node(Kind::IsNull, std::move(test)), make_number_node(when_null));
  c.else_ = make_number_node(otherwise);
  return ast::make_node(Kind::Case, std::move(c));
}

ExprPtr make_aliased_subquery(ExprPtr query, ast::Identifier alias) {
  ast::Subquery s;
  s.this_ = std::move(query);
  s.alias = std::move(alias);
  s.alias_explicit_as = true;
  s.modifiers_inside = true;
  return ast::make_node(Kind::Subquery, std::move(s));
}

// Builds ORDER BY (SELECT NULL), which fills the place of an ordering without ranking any row
// before another.
ast::OrderBy order_by_select_null() {
  ast::Select inner;
  inner.expressions.push_back(ast::make_node(Kind::Null, ast::Null{}));
  ast::Subquery sub;
  sub.this_ = ast::make_node(Kind::Select, std::move(inner));
  ast::Ordered item;
  item.this_ = ast::make_node(Kind::Subquery, std::move(sub));
  ast::OrderBy order;
  order.expressions.push_back(std::move(item));
  return order;
}

// Sets at most one of the two outputs and leaves both untouched for a null `limit`; a bare
// expression is wrapped as a Limit.
void split_row_limit(ExprPtr limit, ast::OptionalBox<ast::Limit>& out_limit, ast::OptionalBox<ast::Fetch>& out_fetch) {
  if (!limit) return;
  if (limit->kind() == Kind::Limit) out_limit = std::move(limit->as<ast::Limit>());
  else if (limit->kind() == Kind::Fetch) out_fetch = std::move(limit->as<ast::Fetch>());
  else out_limit = ast::Limit{std::move(limit), false, {}};
}

// `top` must be a binary operator node. The result points into its tree, so it must not outlive
// it; an empty result means `top` carries comments and was not flattened.
std::vector<const Expression*> flatten_logical_chain(const Expression& top) {
  const Kind kind = top.kind();
  auto has_comments = [](const ast::BinaryOp& op) {
    return !op.left_comments.empty() || !op.operator_comments.empty() || !op.trailing_comments.empty();
  };
  std::vector<const Expression*> operands;
  if (has_comments(top.as<ast::BinaryOp>())) return operands;
  std::vector<const Expression*> pending{&top};
  while (!pending.empty()) {
    const Expression* e = pending.back();
    pending.pop_back();
    // A nested operator of the same kind that carries comments stays whole as one operand, so its
    // comments are not lost.
    if (e->kind() == kind && (e == &top || !has_comments(e->as<ast::BinaryOp>()))) {
      const auto& op = e->as<ast::BinaryOp>();
      // Right goes on the stack before left, so left is popped first: (a AND b) AND c comes out as
      // a, b, c.
      if (op.right) pending.push_back(op.right.get());
      if (op.left) pending.push_back(op.left.get());
    } else {
      operands.push_back(e);
    }
  }
  return operands;
}

bool has_explicit_null_ordering(const ast::OptionalBox<ast::OrderBy>& order_by) {
  if (!order_by) return false;
  for (const ast::Ordered& o : order_by->expressions)
    if (o.nulls_first) return true;
  return false;
}

}  // namespace trelvane::gen
