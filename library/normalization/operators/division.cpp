// Division between dialects whose `/` truncates integers and dialects whose `/` always
// yields a fraction, SAFE_DIVIDE, and PostgreSQL's DIV.
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "core/text_case.h"
#include "normalization/functions/builders.h"
#include "normalization/operators/operator_builders.h"
#include "normalization/operators/operator_rules.h"

namespace trelvane::normalization::operators {

using namespace ast;
using D = DialectType;
using functions::custom_type;
using functions::fn;

Rewrite float_division_in_if_else(ExprPtr node, const Ctx& context) {
  auto& i = node->as<IfFunc>();
  if (!i.false_value || i.false_value->kind() != Kind::Div) return node;
  auto& d = i.false_value->as<BinaryOp>();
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

}  // namespace

Rewrite safe_divide_for_target(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::SafeDivide) return node;
  auto& s = node->as<SafeDivide>();
  if (context.target == D::Spark || context.target == D::Databricks)
    return fn("TRY_DIVIDE", std::move(s.this_), std::move(s.expression));
  ExprPtr x = parenthesized_unless_simple(std::move(s.this_));
  ExprPtr y = parenthesized_unless_simple(std::move(s.expression));
  ExprPtr guard = make_binary(Kind::Neq, copy_node(*y), make_number_literal(0));
  switch (context.target) {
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
    default: return if_func(std::move(guard), make_binary(Kind::Div, std::move(x), std::move(y)), make_null());
  }
}

// The source's `/` never truncates, and yields NULL for a zero divisor (BigQuery's fails).
Rewrite null_if_division(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::Div) return node;
  auto& d = node->as<BinaryOp>();
  const D target = context.target;
  if (target == D::SQLite) return make_binary(Kind::Div, make_cast(std::move(d.left), real_type()), std::move(d.right));
  ExprPtr x = std::move(d.left);
  // The DOUBLE type node, spelled by each writer (DOUBLE PRECISION for PostgreSQL), so that the
  // output reads back as itself.
  if (DialectSet{D::PostgreSQL, D::Redshift, D::Teradata, D::Materialize, D::RisingWave, D::Trino, D::Presto,
                 D::Athena, D::Drill}.contains(target))
    x = make_cast(std::move(x), double_type());
  else if (target == D::TSQL)
    x = make_cast(std::move(x), DataType{DataType::Float{}});
  if (context.source == D::BigQuery) return make_binary(Kind::Div, std::move(x), std::move(d.right));
  return make_binary(Kind::Div, std::move(x), fn("NULLIF", std::move(d.right), make_number_literal(0)));
}

namespace {

ExprPtr tsql_div_emulation(ExprPtr a, ExprPtr b, D target) {
  ExprPtr quotient = make_binary(Kind::Div, make_cast(std::move(a), double_type()), std::move(b));
  return make_cast(make_cast(std::move(quotient), integer_type()),
                   custom_type(target == D::Fabric ? "DECIMAL" : "NUMERIC"));
}

}  // namespace

// DIV(a, b): the quotient truncated toward zero, as a NUMERIC.
Rewrite div_function_emulation(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::Function) return node;
  auto& f = node->as<Function>();
  const D target = context.target;
  if (!ascii_iequals(f.name, "DIV") || f.args.size() != 2 ||
      !DialectSet{D::BigQuery, D::DuckDB, D::SQLite, D::TSQL, D::Fabric}.contains(target))
    return node;
  ExprPtr a = std::move(f.args[0]);
  ExprPtr b = std::move(f.args[1]);
  switch (target) {
    case D::BigQuery: return make_cast(fn("DIV", std::move(a), std::move(b)), custom_type("NUMERIC"));
    case D::DuckDB: {
      BinaryFunc q;
      q.this_ = std::move(a);
      q.expression = std::move(b);
      return make_cast(make_node(Kind::IntDiv, std::move(q)), DataType{DataType::Decimal{}});
    }
    case D::SQLite: {
      ExprPtr quotient = make_binary(Kind::Div, make_cast(std::move(a), custom_type("REAL")), std::move(b));
      return make_cast(make_cast(std::move(quotient), integer_type()), custom_type("REAL"));
    }
    default: return tsql_div_emulation(std::move(a), std::move(b), target);
  }
}

}  // namespace trelvane::normalization::operators
