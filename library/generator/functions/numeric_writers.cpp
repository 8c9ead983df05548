// Numeric and logical functions with target forms or operator shapes: LOG and its shortcuts,
// CEIL and FLOOR with TO, POWER and MOD as operators, the XOR chain, BOOLAND and BOOLOR,
// RANGE_N, RAND and the Euclidean distance operator.
#include "generator/core/call_writer.h"
#include "generator/core/kind_writers.h"
#include "generator/core/text_util.h"
#include "generator/functions/fixed_forms.h"

namespace trelvane::gen {

// Teradata has MOD only as its operator.
bool writes_int_div_as_operator(const Generator& g) {
  using D = DialectType;
  static constexpr DialectSet kIntDivOperators = dialects({D::Hive, D::Spark, D::Databricks, D::MySQL, D::Doris, D::StarRocks,
                                                           D::SingleStore, D::TiDB, D::DuckDB, D::Vertica, D::CockroachDB});
  return g.target_in(kIntDivOperators);
}

// Parentheses follow from the operand's kind alone, not from its side or the operator around it.
// MOD(a + 1, 3) has to become (a + 1) % 3, since without them the % would take only the 1. A
// missing operand writes nothing and still succeeds.
Status write_arithmetic_operand(Generator& g, const ExprPtr& operand) {
  if (!operand) return {};
  switch (operand->kind()) {
    // ModFunc, Power and IntDiv are listed with the plain operators because their own writers may
    // turn them into operators for the target. Where they stay calls, the parentheses are merely
    // redundant.
    case Kind::Add: case Kind::Sub: case Kind::Mul: case Kind::Div: case Kind::Mod: case Kind::ModFunc:
    case Kind::Power: case Kind::IntDiv:
    // Every target binds its bitwise operators looser than %: (a & 6) % 3.
    case Kind::BitwiseAnd: case Kind::BitwiseOr: case Kind::BitwiseXor: case Kind::BitwiseLeftShift:
    case Kind::BitwiseRightShift:
      return write_parenthesized(g, operand.get());
    default:
      return generate_child(g, *operand);
  }
}

// Chooses between the two shapes write_mod_func has: a target outside this set gets MOD(a, b).
// Teradata belongs to the set although its operator is the word MOD, which write_mod_func picks.
bool writes_mod_call_as_operator(const Generator& g) {
  using D = DialectType;
  static constexpr DialectSet kRemainderOperators = dialects({D::PostgreSQL, D::MySQL, D::Snowflake, D::DuckDB, D::Hive,
                                                              D::Spark, D::Trino, D::Presto, D::TSQL, D::Databricks,
                                                              D::Athena, D::Fabric, D::Teradata});
  return g.target_in(kRemainderOperators);
}

namespace {

using D = DialectType;

// The pointer refers to text inside the node, so it lasts only as long as the tree. It is null for
// a missing expression, for anything but a literal, and for a literal that is no number.
const std::string* number_literal_text(const ExprPtr& e) {
  if (!e || e->kind() != Kind::Literal) return nullptr;
  const auto* n = std::get_if<ast::Literal::Number>(&e->as<ast::Literal>().v);
  return n ? &n->value : nullptr;
}

Status write_log(Generator& g, const Expression& e) {
  const auto& l = e.as<ast::LogFunc>();
  // Writes the name and "(" itself, then hands over a writer that continues after them, so each
  // branch only adds its arguments and closes.
  auto open = [&](std::string_view name) {
    g.write_function_name(name);
    g.write('(');
    return CallWriter::after_head_of(g, name);
  };
  if (!l.base) return open("LOG").arg(l.this_).close();
  if (g.target_in(dialects({D::Trino, D::Presto, D::ClickHouse, D::Athena}))) {
    // The base is compared as spelled: 10 gives LOG10(x) and 2 gives LOG2(x), while 10.0, 3 or a
    // column falls through to the two-argument form.
    if (const std::string* base = number_literal_text(l.base); base && (*base == "10" || *base == "2"))
      return open(*base == "10" ? "LOG10" : "LOG2").arg(l.this_).close();
  }
  // These targets take the value first and the base second.
  if (g.target_in(dialects({D::BigQuery, D::TSQL, D::Tableau, D::Fabric})))
    return open("LOG").arg(l.this_).arg(l.base).close();
  // Base first here: the logarithm of 8 to base 2 is LOG(2, 8), where the targets above get LOG(8,
  // 2).
  return open("LOG").arg(l.base).arg(l.this_).close();
}

// The digits come as a separate parameter because the two node types name that field differently;
// this_ and to are read from the node itself.
template <class R>
Status write_ceil_floor(Generator& g, std::string_view name, const R& r, const ExprPtr& digits) {
  CallWriter call(g, name);
  call.arg(r.this_);
  // TO and a digits argument exclude each other in the output: once r.to is set, digits is not
  // written.
  if (r.to) return call.raw(" ").keyword("TO").raw(" ").child(r.to).close();
  return call.arg(digits).close();
}

Status write_ceil(Generator& g, const Expression& e) {
  const auto& c = e.as<ast::CeilFunc>();
  return write_ceil_floor(g, "CEIL", c, c.decimals);
}

Status write_floor(Generator& g, const Expression& e) {
  const auto& f = e.as<ast::FloorFunc>();
  return write_ceil_floor(g, "FLOOR", f, f.scale);
}

// The operator text must bring its own spaces. A failure in the left operand returns before the
// operator is written.
Status write_operator_form(Generator& g, const ast::BinaryFunc& f, std::string_view op) {
  if (auto s = write_arithmetic_operand(g, f.this_); !s) return s;
  g.write(op);
  return write_arithmetic_operand(g, f.expression);
}

Status write_power(Generator& g, const Expression& e) {
  const auto& f = e.as<ast::BinaryFunc>();
  // POWER(a + 1, 2) becomes (a + 1) ** 2.
  if (g.target_is(D::Teradata)) return write_operator_form(g, f, " ** ");
  return CallWriter::plain_call(g, "POWER").arg(f.this_).arg(f.expression).close();
}

Status write_mod_func(Generator& g, const Expression& e) {
  const auto& f = e.as<ast::BinaryFunc>();
  if (writes_mod_call_as_operator(g)) return write_operator_form(g, f, g.target_is(D::Teradata) ? " MOD " : " % ");
  return CallWriter(g, "MOD").arg(f.this_).arg(f.expression).close();
}

Status write_xor_operand(Generator& g, const Expression& operand, bool right) {
  if (operand_needs_parentheses(PrecedenceClass::Xor, operand, right)) return write_parenthesized(g, &operand);
  return generate_child(g, operand);
}

// Operands may sit in the this_ and expression pair, in the expressions list, or in both; all are
// joined into one chain. With no operands it writes nothing and succeeds.
Status write_xor(Generator& g, const Expression& e) {
  const auto& x = e.as<ast::Xor>();
  // Shared with the lambda, so XOR goes only between operands, whichever field the first one came
  // from.
  bool written = false;
  auto next = [&](const Expression& operand, bool right) -> Status {
    if (written) {
      g.write_space_keyword("XOR");
      g.write_space();
    }
    written = true;
    return write_xor_operand(g, operand, right);
  };
  if (x.this_) {
    if (auto s = next(*x.this_, false); !s) return s;
    if (x.expression)
      if (auto s = next(*x.expression, true); !s) return s;
  }
  for (const ExprPtr& item : x.expressions) {
    if (!item) continue;
    // The flag is read before the call sets it: with no pair written, the first list item counts
    // as a left operand and the later ones as right operands. Skipped null items leave no stray
    // XOR.
    if (auto s = next(*item, written); !s) return s;
  }
  return {};
}

template <class R>
Status write_boolean_pair(Generator& g, const R& r, std::string_view word) {
  // The inner parentheses keep each operand whole and the outer pair shields the result from its
  // surroundings: a OR b with c gives ((a OR b) AND (c)).
  g.write("((");
  if (auto s = generate_optional_child(g, r.this_); !s) return s;
  g.write(") ");
  g.write_keyword(word);
  g.write(" (");
  if (auto s = generate_optional_child(g, r.expression); !s) return s;
  g.write("))");
  return {};
}

Status write_booland(Generator& g, const Expression& e) { return write_boolean_pair(g, e.as<ast::Booland>(), "AND"); }
Status write_boolor(Generator& g, const Expression& e) { return write_boolean_pair(g, e.as<ast::Boolor>(), "OR"); }

Status write_range_n(Generator& g, const Expression& e) {
  const auto& r = e.as<ast::RangeN>();
  CallWriter call(g, "RANGE_N");
  call.arg(r.this_).raw(" ").keyword("BETWEEN").raw(" ");
  // The bounds belong to the phrase after BETWEEN, so their commas are written by hand and the
  // first bound gets none.
  for (std::size_t i = 0; i < r.expressions.size(); ++i) {
    if (i > 0) call.raw(", ");
    call.child(r.expressions[i]);
  }
  if (r.each) call.raw(" ").keyword("EACH").raw(" ").child(r.each);
  return call.close();
}

Status write_rand(Generator& g, const Expression& e) {
  const auto& r = e.as<ast::Rand>();
  // The bounded form: a number between two bounds; the seed has no place in it.
  if (r.lower || r.upper) return CallWriter(g, "RANDOM").arg(r.lower).arg(r.upper).close();
  CallWriter call(g, g.target_in(dialects({D::Snowflake, D::DuckDB})) ? "RANDOM" : "RAND");
  // DuckDB's RANDOM takes no argument, so a seed is left out there.
  if (!g.target_is(D::DuckDB)) call.arg(r.seed);
  return call.close();
}

Status write_euclidean_distance(Generator& g, const Expression& e) {
  const auto& d = e.as<ast::EuclideanDistance>();
  // Read back as a plain call, the name follows the function-name case of one.
  if (!g.target_in(dialects({D::PostgreSQL, D::Redshift})))
    return CallWriter::plain_call(g, "EUCLIDEAN_DISTANCE").arg(d.this_).arg(d.expression).close();
  if (auto s = generate_optional_child(g, d.this_); !s) return s;
  g.write(" <-> ");
  return generate_optional_child(g, d.expression);
}

Status write_model_attribute(Generator& g, const Expression& e) {
  const auto& m = e.as<ast::ModelAttribute>();
  // Vertica reads a! as a factorial: a!b would be another expression there.
  if (g.target_is(D::Vertica))
    if (auto s = report_unsupported(g, "a model attribute (a!b) is not supported in vertica"); !s) return s;
  // Reached for Vertica too when the report returns success; the a!b text is then still written.
  if (auto s = generate_optional_child(g, m.this_); !s) return s;
  g.write('!');
  return generate_optional_child(g, m.expression);
}

// Each writer casts its node to a fixed type without checking the kind, so a row must pair a kind
// with the writer for that node type.
constexpr KindWriterRow kRows[] = {
    {Kind::Log, write_log},
    {Kind::Ceil, write_ceil},
    {Kind::Floor, write_floor},
    {Kind::Power, write_power},
    {Kind::ModFunc, write_mod_func},
    {Kind::Xor, write_xor},
    {Kind::Booland, write_booland},
    {Kind::Boolor, write_boolor},
    {Kind::RangeN, write_range_n},
    {Kind::Rand, write_rand},
    {Kind::EuclideanDistance, write_euclidean_distance},
    {Kind::ModelAttribute, write_model_attribute},
};

}  // namespace

// The table has static storage, so the span stays valid for the whole run, and constinit makes it
// ready before any dynamic initialization.
constinit const std::span<const KindWriterRow> kNumericFunctionWriters{kRows};

}  // namespace trelvane::gen
