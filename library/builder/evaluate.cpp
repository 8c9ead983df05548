// One evaluation function per input kind; `build_builder_root` dispatches on the input's
// variant. Evaluation recurses once per nesting level of the input and grows the stack as it
// goes, so a left-deep AND of many operands is built at any depth.
#include "builder/evaluate.h"

#include <string>

#include "ast/ast_records.h"
#include "builder/builtins.h"
#include "builder/constructors.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"

namespace trelvane::builder {
namespace {

using namespace ast;

// std::visit picks the overload for the input's kind. Each overload evaluates its operands first
// and returns the first error it meets, dropping the nodes built so far; otherwise it moves them
// into the new node.
struct Evaluator {
  const Dialect& dialect;

  // Goes back through build_builder_root, so each nested level gets its stack check. The box must
  // not be empty; optional boxes are tested before they come here.
  Result<ExprPtr> eval(InputBox& box) { return build_builder_root(dialect, *box); }

  // A nested plan runs under the dialect of the plan around it, so one statement is read under one
  // dialect.
  Result<ExprPtr> operator()(input::Plan& p) { return run_builder_plan(dialect, *p.plan); }
  // The input already holds a copy of the caller's node, and the run consumes the plan.
  Result<ExprPtr> operator()(input::Expression& e) { return std::move(e.node); }
  // A fragment in a position that takes one expression: a second one is refused, never dropped.
  Result<ExprPtr> operator()(input::Sql& s) {
    auto expressions = parse_expression_fragment(dialect, s.text);
    if (!expressions) return std::move(expressions).failure();
    // Both size checks stand before front(), which needs an element. The text `a, b` gives two
    // expressions and ends at the second check.
    if (expressions->empty()) return invalid("SQL expression is empty");
    if (expressions->size() > 1) return invalid("a condition must be one expression, not a list");
    // An alias belongs to a select list: anywhere else AS reads as no part of the expression.
    if (expressions->front()->kind() == Kind::Alias) return invalid("an alias is not taken here: " + s.text);
    return std::move(expressions->front());
  }
  Result<ExprPtr> operator()(input::Value& v) { return make_value_node(v.value); }
  Result<ExprPtr> operator()(input::Column& c) { return column_from_name(c.name); }
  Result<ExprPtr> operator()(input::Table& t) {
    auto table = table_ref_from_name(t.name);
    if (!table) return std::move(table).failure();
    return make_node(Kind::Table, std::move(*table));
  }
  Result<ExprPtr> operator()(input::Star&) { return make_star(); }
  // The arguments are built before the name is checked, so a bad argument is reported ahead of a
  // bad name.
  Result<ExprPtr> operator()(input::Function& f) {
    auto args = build_argument_list(dialect, f.args);
    if (!args) return std::move(args).failure();
    return make_builder_function(f.name, std::move(*args));
  }
  // The function is chosen by its code, so no name has to be checked or quoted here.
  Result<ExprPtr> operator()(input::Builtin& b) {
    auto args = build_argument_list(dialect, b.args);
    if (!args) return std::move(args).failure();
    return build_typed_function_call(b.code, std::move(*args));
  }
  Result<ExprPtr> operator()(input::Extract& e) {
    auto operand = eval(e.operand);
    if (!operand) return operand;
    return make_builder_extract(e.field, std::move(*operand));
  }
  // Left goes before right, so when both fail the error of the left side is the one returned. The
  // IS check looks at the finished right node, so it holds however that side was given, as text,
  // value or nested input.
  Result<ExprPtr> operator()(input::Binary& b) {
    auto left = eval(b.left);
    if (!left) return left;
    auto right = eval(b.right);
    if (!right) return right;
    // IS takes only NULL, TRUE and FALSE: `b IS -1` is no SQL any dialect reads.
    if (b.op == BuilderBinaryOp::Is && (*right)->kind() != Kind::Null && (*right)->kind() != Kind::Boolean)
      return invalid("IS takes NULL, TRUE or FALSE");
    return make_binary_operation(b.op, std::move(*left), std::move(*right));
  }
  Result<ExprPtr> operator()(input::Unary& u) {
    auto operand = eval(u.operand);
    if (!operand) return operand;
    return make_unary_operation(u.op, std::move(*operand));
  }
  // The alias goes through the identifier rule, so a name with spaces or a keyword is quoted and
  // stays one name.
  Result<ExprPtr> operator()(input::Alias& a) {
    auto operand = eval(a.operand);
    if (!operand) return operand;
    auto name = builder_identifier(a.alias);
    if (!name) return std::move(name).failure();
    Alias alias;
    alias.this_ = std::move(*operand);
    alias.alias = std::move(*name);
    return make_node(Kind::Alias, std::move(alias));
  }
  Result<ExprPtr> operator()(input::Cast& c) {
    auto operand = eval(c.operand);
    if (!operand) return operand;
    return make_builder_cast(dialect, std::move(*operand), c.type);
  }
  Result<ExprPtr> operator()(input::Between& b) {
    auto operand = eval(b.operand);
    if (!operand) return operand;
    auto low = eval(b.low);
    if (!low) return low;
    auto high = eval(b.high);
    if (!high) return high;
    return make_between(std::move(*operand), std::move(*low), std::move(*high));
  }
  // The list is built before the operand, so its errors come first. Each item must be one
  // expression: the text `1, 2` as a single item is refused and must be given as two items.
  Result<ExprPtr> operator()(input::In& in) {
    auto list = build_argument_list(dialect, in.list);
    if (!list) return std::move(list).failure();
    auto operand = eval(in.operand);
    if (!operand) return operand;
    return in.negated ? make_not_in(std::move(*operand), std::move(*list)) : make_in(std::move(*operand), std::move(*list));
  }
  Result<ExprPtr> operator()(input::Ordered& o) {
    auto operand = eval(o.operand);
    if (!operand) return operand;
    return make_ordered(std::move(*operand), o.desc);
  }
  // Unlike function arguments, one text item may give several projections here: `a, b` becomes
  // two, in order.
  Result<ExprPtr> operator()(input::Select& s) {
    auto projections = build_expression_list(dialect, s.projections);
    if (!projections) return std::move(projections).failure();
    Select select;
    select.expressions = std::move(*projections);
    return make_node(Kind::Select, std::move(select));
  }
  // Sets the operand only; the node leaves here without branches. An empty box means a CASE whose
  // branches carry full conditions, so the operand stays null.
  Result<ExprPtr> operator()(input::Case& c) {
    Case node;
    if (c.operand) {
      auto operand = eval(c.operand);
      if (!operand) return operand;
      node.operand = std::move(*operand);
    }
    return make_node(Kind::Case, std::move(node));
  }
  // The node is made first because the apply functions fill in an existing statement. Unlike the
  // setters for parsed trees, every apply result is checked here, so a clause the statement cannot
  // take fails the whole build.
  Result<ExprPtr> operator()(input::Update& u) {
    auto table = table_ref_from_name(u.table, NameRule::NoKeyword);
    if (!table) return std::move(table).failure();
    Update update;
    update.table = std::move(*table);
    ExprPtr node = make_node(Kind::Update, std::move(update));
    auto pairs = build_assignments(dialect, u.assignments);
    if (!pairs) return std::move(pairs).failure();
    if (auto set = apply_builder_set(*node, std::move(*pairs)); !set) return std::move(set).failure();
    if (auto done = apply_where(*node, u.where); !done) return std::move(done).failure();
    // The FROM is optional and is read as source text, so it may name several sources.
    if (u.from) {
      auto sources = parse_from_fragment(dialect, *u.from);
      if (!sources) return std::move(sources).failure();
      if (auto from = apply_builder_from(*node, std::move(*sources)); !from) return std::move(from).failure();
    }
    return node;
  }
  Result<ExprPtr> operator()(input::Delete& d) {
    auto table = table_ref_from_name(d.table);
    if (!table) return std::move(table).failure();
    Delete del;
    del.table = std::move(*table);
    ExprPtr node = make_node(Kind::Delete, std::move(del));
    if (auto done = apply_where(*node, d.where); !done) return std::move(done).failure();
    return node;
  }
  // Without a query the node is returned with its table and columns only. With one, the source is
  // either taken apart into rows or attached whole, depending on the kind of node it gives.
  Result<ExprPtr> operator()(input::Insert& i) {
    auto table = table_ref_from_name(i.table);
    if (!table) return std::move(table).failure();
    Insert insert;
    insert.table = std::move(*table);
    for (const std::string& column : i.columns) {
      auto name = builder_identifier(column);
      if (!name) return std::move(name).failure();
      insert.columns.push_back(std::move(*name));
    }
    ExprPtr node = make_node(Kind::Insert, std::move(insert));
    if (!i.query) return node;
    // Text is read as a whole statement here. Through eval it would be read as a single
    // expression, and `SELECT a FROM t` is a statement.
    auto* sql = std::get_if<input::Sql>(&i.query->v);
    auto source = sql ? parse_builder_statement(dialect, sql->text) : eval(i.query);
    if (!source) return source;
    // A VALUES source is unpacked into plain rows: `VALUES (1, 2), (3, 4)` becomes two rows of two
    // expressions each, moved out of their tuples.
    if ((*source)->kind() == Kind::Values) {
      std::vector<Nodes> rows;
      for (Tuple& row : (*source)->as<Values>().expressions) rows.push_back(std::move(row.expressions));
      if (auto done = apply_builder_values(*node, std::move(rows), false); !done) return std::move(done).failure();
    } else if (auto done = apply_builder_query(*node, std::move(*source)); !done) {
      return std::move(done).failure();
    }
    return node;
  }
  // The target is wrapped in a Table node, while UPDATE, DELETE and INSERT hold theirs directly.
  // `using_` starts as a NULL node and `whens` as an empty list, so neither pointer is null.
  Result<ExprPtr> operator()(input::MergeInto& m) {
    auto table = table_ref_from_name(m.table, NameRule::NoKeyword);
    if (!table) return std::move(table).failure();
    Merge merge;
    merge.this_ = make_node(Kind::Table, std::move(*table));
    merge.using_ = make_null();
    merge.whens = make_node(Kind::Whens, Whens{});
    return make_node(Kind::Merge, std::move(merge));
  }

  // Three outcomes are kept apart: an error is passed on, a null node means no condition was given
  // and leaves the statement without a WHERE, and any other node is applied.
  Result<void> apply_where(Expression& node, InputBox& where) {
    auto condition = build_optional_condition(dialect, where);
    if (!condition) return std::move(condition).failure();
    if (!*condition) return {};
    return apply_builder_where(node, std::move(*condition), false);
  }
};

}  // namespace

// The variant is visited as a mutable value, since the overloads move nodes out of it. An input
// must therefore not be evaluated a second time.
Result<ExprPtr> build_builder_root(const Dialect& dialect, BuilderInput& input) {
  return with_stack_growth([&] { return std::visit(Evaluator{dialect}, input.v); });
}

// An empty box succeeds with a null node, so callers must test the node as well as the result.
Result<ExprPtr> build_optional_condition(const Dialect& dialect, InputBox& input) {
  if (!input) return ExprPtr();
  return build_builder_root(dialect, *input);
}

Result<ExprPtr> build_set_operation_root(const Dialect& dialect, BuilderInput& input) {
  auto* sql = std::get_if<input::Sql>(&input.v);
  auto node = sql ? parse_builder_statement(dialect, sql->text) : build_builder_root(dialect, input);
  if (!node) return node;
  // Tested on the finished node, so it covers both paths: a text holding a DELETE and an input
  // that gives a bare column are both refused.
  if (!is_query(**node)) return invalid("set operations require query expressions");
  return node;
}

// Text may list several sources, so `a, b` gives two nodes; any other input gives exactly one.
Result<Nodes> build_source_list(const Dialect& dialect, BuilderInput& input) {
  if (auto* sql = std::get_if<input::Sql>(&input.v)) return parse_from_fragment(dialect, sql->text);
  auto node = build_builder_root(dialect, input);
  if (!node) return std::move(node).failure();
  Nodes sources;
  sources.push_back(std::move(*node));
  return sources;
}

// Text items are flattened in place: the text `a, b` followed by a column c gives three nodes in
// that order. The result can thus be longer than the input list.
Result<Nodes> build_expression_list(const Dialect& dialect, InputList& inputs) {
  Nodes out;
  for (BuilderInput& input : inputs) {
    if (auto* sql = std::get_if<input::Sql>(&input.v)) {
      auto expressions = parse_expression_fragment(dialect, sql->text);
      if (!expressions) return std::move(expressions).failure();
      for (ExprPtr& e : *expressions) out.push_back(std::move(e));
      continue;
    }
    auto node = build_builder_root(dialect, input);
    if (!node) return std::move(node).failure();
    out.push_back(std::move(*node));
  }
  return out;
}

// Text is not flattened here: each item goes through the single-expression rule, so the result has
// as many nodes as there are inputs and argument positions never shift.
Result<Nodes> build_argument_list(const Dialect& dialect, InputList& inputs) {
  Nodes out;
  out.reserve(inputs.size());
  for (BuilderInput& input : inputs) {
    auto node = build_builder_root(dialect, input);
    if (!node) return std::move(node).failure();
    out.push_back(std::move(*node));
  }
  return out;
}

// Pairs keep the order of the input, and a column named twice gives two pairs. The value is
// evaluated before the column name is checked, so its error comes first.
Result<std::vector<std::pair<Identifier, ExprPtr>>> build_assignments(const Dialect& dialect,
                                                                     Assignments& assignments) {
  std::vector<std::pair<Identifier, ExprPtr>> pairs;
  for (Assignment& a : assignments) {
    auto value = build_builder_root(dialect, *a.value);
    if (!value) return std::move(value).failure();
    auto column = builder_identifier(a.column);
    if (!column) return std::move(column).failure();
    pairs.emplace_back(std::move(*column), std::move(*value));
  }
  return pairs;
}

}  // namespace trelvane::builder
