/*
 * Builds AST fragments, typically by filling a payload struct and handing it to make_node with the
 * kind that goes with it. Children passed as ExprPtr are moved into the new node, so the caller's
 * pointers are spent; those passed as const Expression& are duplicated through copy_node and stay
 * with the caller. Larger fragments reuse the smaller builders, and nothing is kept between calls.
 */
#include "core/compound_builders.h"

#include "core/node_builders.h"
#include "core/node_shapes.h"

namespace trelvane {

using namespace ast;

ExprPtr copy_node(const Expression& node) {
  // Lends the node to a pointer only for the copy; the node stays with its owner.
  struct Borrowed {
    ExprPtr pointer;
    // Runs once the returned copy is built, and also if copying throws. Without the release,
    // `pointer` would delete a node that its owner still holds.
    ~Borrowed() { pointer.release(); }
  } borrowed{ExprPtr(const_cast<Expression*>(&node))};
  return ExprPtr(borrowed.pointer);
}

ExprPtr make_paren(ExprPtr inner) {
  Paren p;
  p.this_ = std::move(inner);
  return make_node(Kind::Paren, std::move(p));
}

ExprPtr make_not(ExprPtr operand) {
  UnaryOp op;
  op.this_ = std::move(operand);
  return make_node(Kind::Not, std::move(op));
}

ExprPtr make_binary(Kind kind, ExprPtr left, ExprPtr right) {
  BinaryOp op;
  op.left = std::move(left);
  op.right = std::move(right);
  return make_node(kind, std::move(op));
}

// The first operand seeds the chain and each later one becomes the right side of a new node around
// it: a, b, c under And give And(And(a, b), c). A single operand comes back unwrapped; front() on
// an empty list is undefined.
ExprPtr make_chain(Kind kind, std::vector<ExprPtr> operands) {
  ExprPtr chain = std::move(operands.front());
  for (std::size_t i = 1; i < operands.size(); ++i) chain = make_binary(kind, std::move(chain), std::move(operands[i]));
  return chain;
}

ExprPtr make_null() { return make_node(Kind::Null, Null{}); }

ExprPtr make_boolean(bool value) { return make_node(Kind::Boolean, BooleanLiteral{value}); }

ExprPtr make_number_text(std::string text) { return make_node(Kind::Literal, Literal{Literal::Number{std::move(text)}}); }

ExprPtr make_star() { return make_node(Kind::Star, Star{}); }

ExprPtr make_named_argument(std::string name, ExprPtr value, NamedArgSeparator separator) {
  NamedArgument argument;
  argument.name = make_identifier(std::move(name));
  argument.value_ = std::move(value);
  argument.separator = separator;
  return make_node(Kind::NamedArgument, std::move(argument));
}

ExprPtr make_flatten_call(ExprPtr value, bool outer) {
  std::vector<ExprPtr> args;
  args.push_back(make_named_argument("INPUT", std::move(value), NamedArgSeparator::DArrow));
  if (outer) args.push_back(make_named_argument("OUTER", make_boolean(true), NamedArgSeparator::DArrow));
  return make_function_expr("FLATTEN", std::move(args));
}

ExprPtr make_cast(ExprPtr operand, DataType type) {
  Cast c;
  c.this_ = std::move(operand);
  c.to = std::move(type);
  return make_node(Kind::Cast, std::move(c));
}

// Each use of the operand gets its own copy. For a column x with OCTET_LENGTH and LENGTH the
// result is CASE TYPEOF(x) WHEN 'BLOB' THEN OCTET_LENGTH(CAST(x AS BLOB)) ELSE LENGTH(CAST(x AS
// TEXT)) END, so a value of any type but BLOB takes the text call.
ExprPtr make_duckdb_typed_call(const Expression& operand, std::string blob_call, std::string text_call) {
  auto single = [](ExprPtr e) {
    std::vector<ExprPtr> args;
    args.push_back(std::move(e));
    return args;
  };
  // A literal's type is known here: the call of its type alone.
  if (is_literal_of<Literal::HexString>(operand)) return make_function_expr(std::move(blob_call), single(copy_node(operand)));
  if (is_literal_of<Literal::String>(operand)) return make_function_expr(std::move(text_call), single(copy_node(operand)));
  Case test;
  test.operand = make_function_expr("TYPEOF", single(copy_node(operand)));
  // The casts are needed although the branch tests the type: DuckDB binds both branches before it
  // reads a row, so each call must be given an argument type it accepts.
  test.whens.emplace_back(make_string_literal("BLOB"),
                          make_function_expr(std::move(blob_call), single(make_cast(copy_node(operand), DataType{DataType::Blob{}}))));
  test.else_ = make_function_expr(std::move(text_call), single(make_cast(copy_node(operand), DataType{DataType::Text{}})));
  return make_node(Kind::Case, std::move(test));
}

ExprPtr make_duckdb_typed_length(const Expression& operand, std::string text_length) {
  return make_duckdb_typed_call(operand, "OCTET_LENGTH", std::move(text_length));
}

ExprPtr make_typeof_test(const Expression& value, std::string type, Kind kind) {
  std::vector<ExprPtr> args;
  args.push_back(copy_node(value));
  return make_binary(kind, make_function_expr("TYPEOF", std::move(args)), make_string_literal(std::move(type)));
}

// DPipe keeps its sides in `this_` and `expression`, not `left` and `right`, so make_binary cannot
// build it.
ExprPtr make_dpipe(ExprPtr left, ExprPtr right) {
  DPipe pipe;
  pipe.this_ = std::move(left);
  pipe.expression = std::move(right);
  return make_node(Kind::DPipe, std::move(pipe));
}

ExprPtr make_extract(ExprPtr value, DateTimeField field) {
  ExtractFunc e;
  e.this_ = std::move(value);
  e.field = std::move(field);
  return make_node(Kind::Extract, std::move(e));
}

ExprPtr make_interval(ExprPtr value, IntervalUnit unit) {
  Interval i;
  i.this_ = std::move(value);
  IntervalUnitSpec spec;
  spec.v = IntervalUnitSpec::Simple{unit, false};
  i.unit = std::move(spec);
  return make_node(Kind::Interval, std::move(i));
}

// With `operand` left unset, each branch's first item is a condition. Without an ELSE, SQL gives
// NULL when no branch holds.
ExprPtr make_case(CaseBranches branches, ExprPtr otherwise) {
  Case c;
  c.whens = std::move(branches);
  c.else_ = std::move(otherwise);
  return make_node(Kind::Case, std::move(c));
}

ExprPtr make_subquery(ExprPtr query) {
  Subquery s;
  s.this_ = std::move(query);
  return make_node(Kind::Subquery, std::move(s));
}

ExprPtr make_select_star_from(ExprPtr source) {
  Select select;
  select.expressions.push_back(make_star());
  select.from = From{};
  select.from->expressions.push_back(std::move(source));
  return make_node(Kind::Select, std::move(select));
}

}  // namespace trelvane
