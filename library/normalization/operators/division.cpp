// Division between dialects whose `/` truncates integers and dialects whose `/` always
// yields a fraction, SAFE_DIVIDE, and PostgreSQL's DIV.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "normalization/functions/builders.h"
#include "normalization/numeric_class.h"
#include "normalization/operators/operator_builders.h"
#include "normalization/operators/operator_rules.h"
#include "traversal/walks.h"

namespace trelvane::normalization::operators {

using namespace ast;
using D = DialectType;
using functions::custom_type;
using functions::fn;

Rewrite float_division_in_if_else(ExprPtr node, const Ctx& context) {
  auto& i = node->as<IfFunc>();
  if (!i.false_value || i.false_value->kind() != Kind::Div) return node;
  auto& d = i.false_value->as<BinaryOp>();
  // A quotient of integers has already been made a fraction.
  if (d.left->kind() == Kind::Cast) return node;
  const DataType type = context.target == D::SQLite ? real_type() : double_type();
  i.false_value = make_binary(Kind::Div, make_cast(std::move(d.left), type), std::move(d.right));
  i.inferred_type.reset();
  return node;
}

namespace {

ExprPtr if_func(ExprPtr condition, ExprPtr then, ExprPtr otherwise, std::optional<std::string> name = std::nullopt) {
  IfFunc i;
  i.condition = std::move(condition);
  i.true_value = std::move(then);
  i.false_value = std::move(otherwise);
  i.original_name = std::move(name);
  return make_node(Kind::IfFunc, std::move(i));
}

// ClickHouse divides floats without an error: NULL where BigQuery's SAFE_DIVIDE gives NULL
// (a zero divisor, or an overflow of finite operands), NaN where an operand is NaN.
ExprPtr clickhouse_safe_divide(ExprPtr x, ExprPtr y) {
  auto floating = [](ExprPtr e) {
    if (e->kind() == Kind::Cast && numeric_class_of_type(e->as<Cast>().to) == NumericClass::Float) return e;
    return make_cast(std::move(e), double_type());
  };
  ExprPtr a = floating(std::move(x));
  ExprPtr b = floating(std::move(y));
  auto copy = [](const ExprPtr& e) { return copy_node(*e); };
  ExprPtr nan = make_not(make_paren(make_binary(Kind::Or, fn("isNaN", copy(a)), fn("isNaN", copy(b)))));
  ExprPtr finite = make_binary(Kind::And, fn("isFinite", copy(a)), fn("isFinite", copy(b)));
  ExprPtr overflow =
      make_binary(Kind::And, std::move(finite), make_not(fn("isFinite", make_binary(Kind::Div, copy(a), copy(b)))));
  ExprPtr nulls = make_paren(make_binary(Kind::Or, make_binary(Kind::Eq, copy(b), make_number_literal(0)), std::move(overflow)));
  return if_func(make_binary(Kind::And, std::move(nan), std::move(nulls)), make_null(),
                 make_binary(Kind::Div, std::move(a), std::move(b)));
}

}  // namespace

Rewrite safe_quotient(ExprPtr dividend, ExprPtr divisor, const Ctx& context) {
  const D target = context.target;
  if (target == D::Spark || target == D::Databricks) return fn("TRY_DIVIDE", std::move(dividend), std::move(divisor));
  if (target == D::ClickHouse) {
    switch (operand_numeric_classes(*dividend, *divisor)) {
      case NumericClass::Float: return clickhouse_safe_divide(std::move(dividend), std::move(divisor));
      case NumericClass::Decimal:
        if (auto noted = note_unkept(context, "BigQuery SAFE_DIVIDE with decimal operand types cannot be preserved"); !noted)
          return std::unexpected(std::move(noted.error()));
        break;
      default:
        if (auto noted = note_unkept(context, "BigQuery SAFE_DIVIDE with unresolved operand types cannot be preserved");
            !noted)
          return std::unexpected(std::move(noted.error()));
        break;
    }
  }
  const auto fraction = [](const Expression& e) {
    const NumericClass k = numeric_class_of(e);
    return k == NumericClass::Float || k == NumericClass::Decimal;
  };
  const bool integer_operands = !fraction(*dividend) && !fraction(*divisor);
  ExprPtr x = parenthesized_unless_simple(std::move(dividend));
  ExprPtr y = parenthesized_unless_simple(std::move(divisor));
  ExprPtr guard = make_binary(Kind::Neq, copy_node(*y), make_number_literal(0));
  switch (target) {
    case D::PostgreSQL:
      return functions::case_when(
          std::move(guard), make_binary(Kind::Div, make_cast(std::move(x), custom_type("DOUBLE PRECISION")), std::move(y)),
          make_null());
    case D::Snowflake:
      return if_func(std::move(guard), make_binary(Kind::Div, std::move(x), std::move(y)), make_null(), "IFF");
    case D::DuckDB:
      return functions::case_when(std::move(guard), make_binary(Kind::Div, std::move(x), std::move(y)), make_null());
    case D::Trino:
    case D::Presto:
      return if_func(std::move(guard), make_binary(Kind::Div, make_cast(std::move(x), double_type()), std::move(y)),
                     make_null());
    // BigQuery's quotient of integers is a FLOAT64, where the target's `/` truncates them or
    // MySQL's keeps four places more; a decimal's stays exact.
    default:
      if (integer_operands)
        x = target == D::MySQL ? make_cast(std::move(x), double_type()) : fraction_dividend(std::move(x), target);
      return if_func(std::move(guard), make_binary(Kind::Div, std::move(x), std::move(y)), make_null());
  }
}

Rewrite safe_divide_for_target(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::SafeDivide) return node;
  auto& s = node->as<SafeDivide>();
  return safe_quotient(std::move(s.this_), std::move(s.expression), context);
}

namespace {

// The places of an exact value as MySQL types it: none for an integer, the digits after the
// point of a decimal literal, the scale of a DECIMAL cast; a sum takes the larger, a product
// the sum of its operands', an aggregate its argument's. Nothing for a value of unknown type, a float or a quotient (MySQL
// carries a quotient's extra digits on unseen).
std::optional<std::uint32_t> mysql_exact_scale(const Expression& e) {
  return with_stack_growth([&]() -> std::optional<std::uint32_t> {
    switch (e.kind()) {
      case Kind::Paren: return mysql_exact_scale(*e.as<Paren>().this_);
      case Kind::Neg: return mysql_exact_scale(*e.as<UnaryOp>().this_);
      case Kind::Add:
      case Kind::Sub:
      case Kind::Mod:
      case Kind::Mul: {
        const auto& op = e.as<BinaryOp>();
        auto l = mysql_exact_scale(*op.left), r = mysql_exact_scale(*op.right);
        if (!l || !r) return std::nullopt;
        return e.kind() == Kind::Mul ? *l + *r : std::max(*l, *r);
      }
      case Kind::Count: return 0;
      // MySQL's SUM of an exact value keeps its places, as MIN and MAX do.
      case Kind::Sum:
      case Kind::Min:
      case Kind::Max: {
        const auto& agg = e.as<AggFunc>();
        if (!agg.this_) return std::nullopt;
        return mysql_exact_scale(*agg.this_);
      }
      case Kind::Cast:
        if (const auto* decimal = std::get_if<DataType::Decimal>(&e.as<Cast>().to.v)) return decimal->scale.value_or(0);
        break;
      default: break;
    }
    if (auto text = number_literal_text(e); text && text->find_first_of("eE") == std::string_view::npos) {
      const auto point = text->find('.');
      return point == std::string_view::npos ? 0 : static_cast<std::uint32_t>(text->size() - point - 1);
    }
    if (numeric_class_of(e) == NumericClass::Integer) return 0;
    return std::nullopt;
  });
}

bool mysql_float_operand(const Expression& e) {
  // MySQL reads a number from a text as a double.
  return numeric_class_of(e) == NumericClass::Float || functions::is_plain_string(&e);
}

// NULLIF(d, 0): the divisor a zero of which gives NULL; one written so already stays as it is.
ExprPtr null_for_zero(ExprPtr divisor) {
  if (is_call_named(*without_parens(divisor.get()), "NULLIF")) return divisor;
  return fn("NULLIF", std::move(divisor), make_number_literal(0));
}

// MySQL divides exact numbers exactly: the quotient has four places more than the dividend
// (1 / 3 is 0.3333), where a double gives 0.3333333333333333. PostgreSQL's NUMERIC division
// rounded to those places is the same value.
std::optional<ExprPtr> mysql_exact_quotient_postgres(BinaryOp& d) {
  const auto scale = mysql_exact_scale(*d.left);
  const NumericClass divisor = numeric_class_of(*d.right);
  const bool exact_divisor =
      divisor == NumericClass::Integer || divisor == NumericClass::Decimal || mysql_exact_scale(*d.right);
  if (!scale || !exact_divisor) return std::nullopt;
  // MySQL keeps at most 30 places.
  const std::uint32_t places = std::min<std::uint32_t>(*scale + 4, 30);
  ExprPtr quotient = make_binary(Kind::Div, make_cast(std::move(d.left), DataType{DataType::Decimal{}}),
                                 null_for_zero(std::move(d.right)));
  return fn("ROUND", std::move(quotient), make_number_literal(places));
}

// The quotient just built: ROUND(CAST(a AS DECIMAL) / NULLIF(b, 0), places).
bool is_rounded_exact_quotient(const Expression& e) {
  const Expression* x = &e;
  while (x->kind() == Kind::Paren) x = x->as<Paren>().this_.get();
  if (!is_call_named(*x, "ROUND") || x->as<Function>().args.size() != 2) return false;
  const Expression& q = *x->as<Function>().args[0];
  if (q.kind() != Kind::Div) return false;
  const auto& d = q.as<BinaryOp>();
  return d.left->kind() == Kind::Cast && std::holds_alternative<DataType::Decimal>(d.left->as<Cast>().to.v) &&
         is_call_named(*d.right, "NULLIF");
}

}  // namespace

bool holds_mysql_exact_quotient(const Expression& node) {
  const auto& op = node.as<BinaryOp>();
  return (op.left && is_rounded_exact_quotient(*op.left)) || (op.right && is_rounded_exact_quotient(*op.right));
}

// MySQL carries a quotient inside arithmetic with digits to the next nine beyond the places it
// shows ((1 / 3) * 3 is 1.0000), where the quotient rounded to those places gives 0.9999.
Rewrite noted_quotient_in_arithmetic(ExprPtr node, const Ctx& context) {
  if (auto noted = note_unkept(context, "MySQL's exact quotient inside arithmetic, carried with more digits"); !noted)
    return std::unexpected(std::move(noted.error()));
  return node;
}

namespace {

// How a target gives DuckDB's quotient by zero, an infinity of the dividend's sign or NaN for
// 0 / 0: its own float division does (the Trino family's, ClickHouse's), BigQuery's IEEE_DIVIDE, the value
// named by its text (with the target's spelling), or no form.
enum class IeeeQuotient { Own, IeeeDivide, Named, None };
struct IeeeQuotientRow {
  DialectSet targets;
  IeeeQuotient form;
  std::string_view infinity;  // the text of +infinity where the value is named
};
constexpr IeeeQuotientRow kIeeeQuotients[] = {
    {DialectSet{D::Trino, D::Presto, D::Athena, D::Dune, D::ClickHouse}, IeeeQuotient::Own, {}},
    {DialectSet{D::BigQuery}, IeeeQuotient::IeeeDivide, {}},
    {DialectSet{D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave, D::Spark, D::Databricks},
     IeeeQuotient::Named, "Infinity"},
    {DialectSet{D::Snowflake}, IeeeQuotient::Named, "inf"},
};

IeeeQuotient ieee_quotient_form(D target, std::string_view& infinity) {
  for (const IeeeQuotientRow& row : kIeeeQuotients)
    if (row.targets.contains(target)) {
      infinity = row.infinity;
      return row.form;
    }
  return IeeeQuotient::None;
}

// The sign of a number literal, negated or not, written without an exponent.
std::optional<int> literal_sign(const Expression& e) {
  const bool negated = e.kind() == Kind::Neg;
  const Expression* x = negated ? e.as<UnaryOp>().this_.get() : &e;
  const auto text = x ? number_literal_text(*x) : std::nullopt;
  if (!text || text->find_first_of("eExX") != std::string_view::npos) return std::nullopt;
  if (text->find_first_not_of("0.") == std::string_view::npos) return 0;
  return negated ? -1 : 1;
}

// +inf, -inf or NaN by the dividend's sign, as a double: CASE WHEN x > 0 THEN ... END, NULL for
// a NULL dividend.
ExprPtr quotient_by_zero(const Expression& x, std::string_view infinity, D target) {
  const std::string positive(infinity), negative = "-" + positive;
  ExprPtr value;
  if (const auto sign = literal_sign(x)) {
    value = make_string_literal(*sign > 0 ? positive : *sign < 0 ? negative : "NaN");
  } else {
    CaseBranches whens;
    whens.emplace_back(make_binary(Kind::Gt, copy_node(x), make_number_literal(0)), make_string_literal(positive));
    whens.emplace_back(make_binary(Kind::Lt, copy_node(x), make_number_literal(0)), make_string_literal(negative));
    whens.emplace_back(make_binary(Kind::Eq, copy_node(x), make_number_literal(0)), make_string_literal("NaN"));
    value = make_case(std::move(whens), nullptr);
  }
  const bool postgres = DialectSet{D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave}.contains(target);
  return make_cast(std::move(value), postgres ? custom_type("DOUBLE PRECISION") : double_type());
}

// The quotient by zero copies the dividend into three tests and the divisor into one: along a
// chain of divisions the copies would multiply, so past this many nodes the form is noted.
constexpr std::size_t kCopiedOperandNodes = 64;

bool copied_cheaply(const Expression& x) {
  traversal::TreeCensus census = traversal::take_census(x);
  const bool small = census.nodes.size() <= kCopiedOperandNodes;
  traversal::keep_census(std::move(census));
  return small;
}

}  // namespace

// DuckDB's `/`, and the Trino family's of doubles, is a float division, an infinity or NaN for
// a zero divisor.
Rewrite ieee_division(ExprPtr node, const Ctx& context) {
  auto& d = node->as<BinaryOp>();
  const D target = context.target;
  std::string_view infinity;
  const IeeeQuotient form = ieee_quotient_form(target, infinity);
  const auto divisor_sign = d.right ? literal_sign(*d.right) : std::nullopt;
  // A NULLIF(x, 0) divisor is never zero: its quotient is NULL where x is.
  const bool nonzero = (divisor_sign && *divisor_sign != 0) ||
                       (d.right && (is_nonzero_number_literal(*d.right) || is_call_named(*without_parens(d.right.get()), "NULLIF")));
  if (form == IeeeQuotient::IeeeDivide && !nonzero) return fn("IEEE_DIVIDE", std::move(d.left), std::move(d.right));
  if (form == IeeeQuotient::Own || nonzero)
    return make_binary(Kind::Div, fraction_dividend(std::move(d.left), target), std::move(d.right));
  const bool spelled = d.left && d.right && copied_cheaply(*d.left) && copied_cheaply(*d.right);
  if (form == IeeeQuotient::None || !spelled) {
    const bool duckdb = context.source == D::DuckDB;
    if (auto noted = note_unkept(context, duckdb ? "DuckDB's quotient by zero, an infinity or NaN,"
                                                 : "a double's quotient by zero, an infinity or NaN,");
        !noted)
      return std::unexpected(std::move(noted.error()));
    return make_binary(Kind::Div, fraction_dividend(std::move(d.left), target), null_for_zero(std::move(d.right)));
  }
  ExprPtr by_zero = quotient_by_zero(*d.left, infinity, target);
  if (divisor_sign) return by_zero;
  ExprPtr zero = make_binary(Kind::Eq, copy_node(*d.right), make_number_literal(0));
  ExprPtr quotient = make_binary(Kind::Div, fraction_dividend(std::move(d.left), target), std::move(d.right));
  return functions::case_when(std::move(zero), std::move(by_zero), std::move(quotient));
}

namespace {

// The Hive family's and BigQuery's quotient of integers is a double's, where MySQL's is exact (a
// running SUM of id / 3 reaches 23 there, 22.999999999999996 in Hive; sort keys i / 3 + id / 3
// that differ as doubles tie there). A quotient whose operands show no fraction divides as
// doubles, as into PostgreSQL and SQLite; a DECIMAL's stays one, of places MySQL's come near.
ExprPtr mysql_double_quotient(BinaryOp& d, bool null_by_zero) {
  auto fraction = [](const ExprPtr& e) {
    const NumericClass k = e ? numeric_class_of(*e) : NumericClass::Unknown;
    return k == NumericClass::Decimal || k == NumericClass::Float;
  };
  if (!fraction(d.left) && !fraction(d.right)) d.left = make_cast(std::move(d.left), double_type());
  return make_binary(Kind::Div, std::move(d.left), null_by_zero ? null_for_zero(std::move(d.right)) : std::move(d.right));
}

}  // namespace

// The source's `/` never truncates, and yields NULL for a zero divisor (BigQuery's and
// Snowflake's fail; DuckDB's and the Trino family's are `ieee_division`'s).
Rewrite null_if_division(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::Div) return node;
  auto& d = node->as<BinaryOp>();
  if (context.source == D::DuckDB || (kTrinoFamily.contains(context.source) && double_quotient_in(d, context.source)))
    return ieee_division(std::move(node), context);
  const D target = context.target;
  // ClickHouse's quotient is a Float64's; MySQL's by zero is NULL already.
  if (context.source == D::ClickHouse && target == D::MySQL) {
    if (numeric_class_of(*d.left) != NumericClass::Float) d.left = make_cast(std::move(d.left), double_type());
    return make_binary(Kind::Div, std::move(d.left), std::move(d.right));
  }
  // The Hive family's quotient by zero is NULL, which MySQL's fails in a strict UPDATE;
  // BigQuery's fails, as MySQL's is NULL.
  if ((kHiveFamily.contains(context.source) || context.source == D::BigQuery) && target == D::MySQL)
    return mysql_double_quotient(d, kHiveFamily.contains(context.source));
  const bool mysql_to_postgres = context.source == D::MySQL && target == D::PostgreSQL;
  if (mysql_to_postgres && !mysql_float_operand(*d.left) && !mysql_float_operand(*d.right)) {
    if (auto exact = mysql_exact_quotient_postgres(d)) return std::move(*exact);
    if (auto noted = note_unkept(context, "MySQL's exact quotient of values of unknown type"); !noted)
      return std::unexpected(std::move(noted.error()));
  }
  // Snowflake's quotient of numbers that are no floats is an exact NUMBER: PostgreSQL's NUMERIC
  // keeps it so, as TRUNC and ROUND to places read it.
  const bool exact = context.source == D::Snowflake && target == D::PostgreSQL &&
                     numeric_class_of(*d.left) != NumericClass::Float && numeric_class_of(*d.right) != NumericClass::Float;
  ExprPtr x = exact ? make_cast(std::move(d.left), DataType{DataType::Decimal{}}) : fraction_dividend(std::move(d.left), target);
  // SQLite's quotient by zero is NULL already.
  if (target == D::SQLite) return make_binary(Kind::Div, std::move(x), std::move(d.right));
  if (context.source == D::BigQuery || context.source == D::Snowflake)
    return make_binary(Kind::Div, std::move(x), std::move(d.right));
  return make_binary(Kind::Div, std::move(x), null_for_zero(std::move(d.right)));
}

Rewrite integer_rounding_quotient(ExprPtr node, const Ctx& context) {
  auto& d = node->as<BinaryOp>();
  const bool sqlite = context.source == D::SQLite;
  for (ExprPtr* operand : {&d.left, &d.right}) {
    if (sqlite && *operand && sqlite_mixed_choice(**operand))
      if (auto noted = note_unkept(context, "SQLite's quotient of a choice whose values may be integers and REALs, each "
                                            "divided by its own type,");
          !noted)
        return std::unexpected(std::move(noted.error()));
    bool integer = false;
    if (*operand && postgres_numeric_sum(**operand, true)) {
      *operand = make_cast(std::move(*operand), DataType{DataType::BigInt{}});
      continue;
    }
    if (!sqlite || !*operand || !sqlite_integer_rounding(**operand, integer)) continue;
    if (!integer) {
      if (auto noted = note_unkept(context, "a quotient of SQLite's FLOOR, CEIL or TRUNC of a value of unknown type "
                                            "(an integer for an integer, a double in PostgreSQL)");
          !noted)
        return std::unexpected(std::move(noted.error()));
      continue;
    }
    *operand = make_cast(std::move(*operand), DataType{DataType::BigInt{}});
  }
  return node;
}

namespace {

ExprPtr tsql_div_emulation(ExprPtr a, ExprPtr b, D target) {
  ExprPtr quotient = make_binary(Kind::Div, make_cast(std::move(a), double_type()), std::move(b));
  return make_cast(make_cast(std::move(quotient), integer_type()),
                   custom_type(target == D::Fabric ? "DECIMAL" : "NUMERIC"));
}

}  // namespace

ExprPtr duckdb_truncated_division(ExprPtr int_div) {
  const auto& q = int_div->as<BinaryFunc>();
  if (!q.this_ || !q.expression) return int_div;
  if (numeric_class_of(*q.this_) == NumericClass::Integer && numeric_class_of(*q.expression) == NumericClass::Integer)
    return int_div;
  return fn("TRUNC", std::move(int_div));
}

// DIV(a, b): the quotient truncated toward zero, as a NUMERIC.
Rewrite div_function_emulation(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::Function) return node;
  auto& f = node->as<Function>();
  const D target = context.target;
  if (!ascii_iequals(f.name, "DIV") || f.args.size() != 2 ||
      !DialectSet{D::BigQuery, D::DuckDB, D::SQLite, D::TSQL, D::Fabric, D::MySQL}.contains(target))
    return node;
  ExprPtr a = std::move(f.args[0]);
  ExprPtr b = std::move(f.args[1]);
  switch (target) {
    case D::BigQuery: return make_cast(fn("DIV", std::move(a), std::move(b)), custom_type("NUMERIC"));
    case D::MySQL: {
      BinaryFunc q;
      q.this_ = std::move(a);
      q.expression = std::move(b);
      return make_node(Kind::IntDiv, std::move(q));
    }
    case D::DuckDB: {
      BinaryFunc q;
      q.this_ = std::move(a);
      q.expression = std::move(b);
      return make_cast(duckdb_truncated_division(make_node(Kind::IntDiv, std::move(q))), DataType{DataType::Decimal{}});
    }
    case D::SQLite: {
      ExprPtr quotient = make_binary(Kind::Div, make_cast(std::move(a), custom_type("REAL")), std::move(b));
      return make_cast(make_cast(std::move(quotient), integer_type()), custom_type("REAL"));
    }
    default: return tsql_div_emulation(std::move(a), std::move(b), target);
  }
}

}  // namespace trelvane::normalization::operators
