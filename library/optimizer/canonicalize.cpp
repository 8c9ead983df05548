/*
 * Rewrites an expression tree into a plainer form, so that some differences of spelling, such as
 * an optional AS or ASC, no longer show in it. Canonicalizer walks depth first: dispatch picks the
 * handling by node kind, visit sends each child back through run, and the node that returns takes
 * the child's slot, since a cast may be replaced by its literal. On the way, inferred types are
 * cleared on many node kinds, so types needed afterwards have to be annotated again.
 */
#include "optimizer/canonicalize.h"

#include <variant>

#include "ast/ast_records.h"
#include "core/dialect_families.h"
#include "core/stack_growth.h"

namespace trelvane::optimizer {

using namespace ast;

namespace {

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx: 'é' is the
// bytes C3 A9, of which only C3 counts, so it fits VARCHAR(1).
std::size_t code_points(const std::string& text) {
  std::size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

// A cast of a plain string literal to a text type is the literal itself only when the type
// cannot shorten it: CAST('abcdef' AS VARCHAR(2)) is 'ab'.
bool cast_keeps_literal(const Cast& cast) {
  // A format or a default gives the cast an effect beyond naming a type, so such a cast is kept.
  if (cast.format || cast.default_ || !cast.this_ || cast.this_->kind() != Kind::Literal) return false;
  const auto* text = std::get_if<Literal::String>(&cast.this_->as<Literal>().v);
  if (!text) return false;
  if (std::holds_alternative<DataType::Text>(cast.to.v)) return true;
  const auto* varchar = std::get_if<DataType::VarChar>(&cast.to.v);
  // Without a length nothing can be cut off. With one, an exact fit is enough: 'abc' passes for
  // VARCHAR(3), as 3 >= 3, and fails for VARCHAR(2).
  return varchar && (!varchar->length || *varchar->length >= code_points(text->value));
}

class Canonicalizer {
 public:
  // SQLite gives a cast the affinity of its type, which decides how it compares: there
  // CAST('12' AS TEXT) = 12 holds and '12' = 12 does not. PostgreSQL's plain literal is of
  // unknown type, which a polymorphic or "any" argument cannot take: array_fill('x', ...) fails.
  explicit Canonicalizer(DialectType dialect)
      : keeps_casts_(dialect == DialectType::SQLite || kPostgresDescendants.contains(dialect)) {}

  // Each level of the tree passes through here, so deeply nested expressions get their stack
  // checked at every step of the recursion.
  ExprPtr run(ExprPtr node) {
    return with_stack_growth([&] { return dispatch(std::move(node)); });
  }

 private:
  // Empty slots are optional children and stay empty. The result must be stored back, because the
  // node returned may not be the one handed in.
  void visit(ExprPtr& slot) {
    if (slot) slot = run(std::move(slot));
  }

  template <class SetOperation>
  ExprPtr set_operation(ExprPtr node) {
    auto& op = node->as<SetOperation>();
    visit(op.left);
    visit(op.right);
    return node;
  }

  ExprPtr select(ExprPtr node) {
    auto& s = node->as<Select>();
    for (ExprPtr& projection : s.expressions) visit(projection);
    if (s.from)
      for (ExprPtr& item : s.from->expressions) visit(item);
    if (s.where_clause) visit(s.where_clause->this_);
    if (s.having) visit(s.having->this_);
    if (s.order_by)
      for (Ordered& item : s.order_by->expressions) {
        visit(item.this_);
        // ASC is the default direction, so ORDER BY x ASC and ORDER BY x end up alike; a
        // descending item is left as it is.
        if (!item.desc) item.explicit_asc = false;
      }
    for (Join& join : s.joins) {
      visit(join.this_);
      visit(join.on);
    }
    return node;
  }

  ExprPtr cast(ExprPtr node) {
    auto& c = node->as<Cast>();
    // The operand goes first so that nested casts collapse from the inside: in CAST(CAST('ab' AS
    // TEXT) AS VARCHAR(5)) the inner cast becomes 'ab', and the outer one then sees a literal of 2
    // characters and goes too.
    visit(c.this_);
    c.inferred_type = {};
    if (!keeps_casts_ && cast_keeps_literal(c)) return std::move(c.this_);
    return node;
  }

  ExprPtr dispatch(ExprPtr node) {
    switch (node->kind()) {
      case Kind::Select: return select(std::move(node));
      case Kind::Union: return set_operation<Union>(std::move(node));
      case Kind::Intersect: return set_operation<Intersect>(std::move(node));
      case Kind::Except: return set_operation<Except>(std::move(node));
      case Kind::Subquery: {
        auto& q = node->as<Subquery>();
        visit(q.this_);
        q.inferred_type = {};
        return node;
      }
      case Kind::Alias: {
        auto& a = node->as<Alias>();
        visit(a.this_);
        // Whether AS was written, and with which keyword, does not change what the alias names, so
        // both marks are reset.
        a.alias_explicit_as = false;
        a.alias_keyword = {};
        a.inferred_type = {};
        return node;
      }
      case Kind::Cast: return cast(std::move(node));
      case Kind::Case: {
        auto& c = node->as<Case>();
        visit(c.operand);
        for (auto& [condition, result] : c.whens) {
          visit(condition);
          visit(result);
        }
        visit(c.else_);
        c.comments.clear();
        c.inferred_type = {};
        return node;
      }
      case Kind::And: case Kind::Or: case Kind::Add: case Kind::Sub: case Kind::Mul: case Kind::Div:
      case Kind::Eq: case Kind::Neq: case Kind::Lt: case Kind::Lte: case Kind::Gt: case Kind::Gte: {
        auto& op = node->as<BinaryOp>();
        visit(op.left);
        visit(op.right);
        op.inferred_type = {};
        return node;
      }
      case Kind::Not: {
        auto& op = node->as<UnaryOp>();
        visit(op.this_);
        op.inferred_type = {};
        return node;
      }
      case Kind::In: {
        // The list and the subquery form share this node; visit passes over whichever of the two
        // is not there.
        auto& in = node->as<In>();
        visit(in.this_);
        for (ExprPtr& element : in.expressions) visit(element);
        visit(in.query);
        return node;
      }
      case Kind::Between: {
        auto& b = node->as<Between>();
        visit(b.this_);
        visit(b.low);
        visit(b.high);
        return node;
      }
      case Kind::Function: {
        auto& f = node->as<Function>();
        for (ExprPtr& argument : f.args) visit(argument);
        if (f.on_error) visit(f.on_error->value_);
        f.span.reset();
        f.inferred_type = {};
        return node;
      }
      case Kind::AggregateFunction: {
        auto& f = node->as<AggregateFunction>();
        for (ExprPtr& argument : f.args) visit(argument);
        visit(f.filter);
        f.inferred_type = {};
        return node;
      }
      case Kind::Paren: visit(node->as<Paren>().this_); return node;
      // Kinds not listed above come back untouched and their children are not visited, so a cast
      // beneath one of them stays.
      default: return node;
    }
  }

  bool keeps_casts_;
};

}  // namespace

// Takes over the tree, and callers must go on with the returned pointer: the root itself is
// replaced when it is a cast that reduces to its literal.
ExprPtr canonicalize_expression(ExprPtr tree, DialectType dialect) { return Canonicalizer(dialect).run(std::move(tree)); }

}  // namespace trelvane::optimizer
