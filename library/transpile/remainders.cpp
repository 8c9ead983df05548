#include "transpile/remainders.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/stack_growth.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"
#include "normalization/numeric_class.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using normalization::NumericClass;
using D = DialectType;

// What a remainder of a zero divisor gives.
enum class ByZero : std::uint8_t { Null, Fails, NaN, Dividend };
struct RemainderRow {
  DialectSet dialects;
  ByZero exact;       // of integers and decimals
  ByZero of_doubles;  // with a double operand
};
// The dialects not listed fail for both (the Hive family's ANSI mode, Databricks' default, too).
constexpr RemainderRow kRemaindersByZero[] = {
    {DialectSet{D::MySQL, D::SingleStore, D::TiDB, D::Doris, D::StarRocks, D::SQLite, D::Hive, D::Spark}, ByZero::Null,
     ByZero::Null},
    {DialectSet{D::Oracle}, ByZero::Dividend, ByZero::Dividend},
    {DialectSet{D::DuckDB, D::Trino, D::Presto, D::Athena, D::Dune, D::ClickHouse}, ByZero::Fails, ByZero::NaN},
};
ByZero by_zero(D dialect, bool doubles) {
  for (const RemainderRow& row : kRemaindersByZero)
    if (row.dialects.contains(dialect)) return doubles ? row.of_doubles : row.exact;
  return ByZero::Fails;
}
// Whose % takes no double.
constexpr DialectSet kExactRemainderTargets{D::PostgreSQL, D::Redshift};
// Whose remainder of decimals with a negative dividend and no remainder is a negative zero
// (MOD(-7, 0.5) is -0.0), which compares and groups apart from 0: plus 0 makes it 0.
constexpr DialectSet kNegativeZeroRemainders{D::MySQL};
// Whose double precision reads the text 'NaN' (the NaN dialects of the table have their own).
constexpr DialectSet kNamedNanTargets{D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave, D::Spark,
                                      D::Databricks, D::Snowflake,   D::BigQuery};

struct Operands {
  ExprPtr* dividend = nullptr;
  ExprPtr* divisor = nullptr;
};
Operands operands_of(Expression& node) {
  if (node.kind() == Kind::Mod) return {&node.as<BinaryOp>().left, &node.as<BinaryOp>().right};
  if (node.kind() == Kind::ModFunc) return {&node.as<BinaryFunc>().this_, &node.as<BinaryFunc>().expression};
  if (is_function_named(node, "MOD") && node.as<Function>().args.size() == 2)
    return {&node.as<Function>().args[0], &node.as<Function>().args[1]};
  return {};
}

// A call whose value is a double in these sources whatever its argument's type, where
// PostgreSQL's of a NUMERIC is a NUMERIC (POWER(n, 2) % 3 keeps every digit there).
constexpr DialectSet kDoubleCallSources = kMySqlFamily | DialectSet{D::DuckDB, D::SQLite};
constexpr KindSet kDoubleCalls{Kind::Power,     Kind::Sqrt,       Kind::Cbrt,     Kind::Ln,     Kind::Log,
                               Kind::Exp,       Kind::Stddev,     Kind::StddevPop, Kind::StddevSamp,
                               Kind::Variance,  Kind::VarPop,     Kind::VarSamp};
bool holds_double(const Expression& operand, D source) {
  // A quotient of integers is one where the source's `/` truncates (Teradata's 7 / -4 is -1).
  if (normalization::numeric_class_in(operand, source) == NumericClass::Float) return true;
  if (!kDoubleCallSources.contains(source)) return false;
  const Expression* value = without_parens(&operand);
  while (value->kind() == Kind::Neg) value = without_parens(value->as<UnaryOp>().this_.get());
  if (kDoubleCalls.contains(value->kind()) || is_call_named_any(*value, {"POWER", "POW", "SQRT", "LN", "EXP"}))
    return true;
  // Arithmetic over one, or a choice of one (FIRST_VALUE, MAX, COALESCE), is a double too.
  return with_stack_growth([&] {
    if (KindSet{Kind::Add, Kind::Sub, Kind::Mul}.contains(value->kind())) {
      const auto& op = value->as<BinaryOp>();
      return (op.left && holds_double(*op.left, source)) || (op.right && holds_double(*op.right, source));
    }
    const std::vector<const Expression*> chosen = chosen_values(*value);
    return std::any_of(chosen.begin(), chosen.end(), [&](const Expression* v) { return holds_double(*v, source); });
  });
}

DataType double_for(D target) {
  return kExactRemainderTargets.contains(target) ? DataType{DataType::Custom{"DOUBLE PRECISION"}}
                                                 : DataType{DataType::Double{}};
}

// The value the source gives for a zero divisor where the target gives another: none where
// the source's fails or the divisor is a number other than zero; else the value with
// `guard` set where the divisor is to be NULLIF(b, 0) and `value` where a zero divisor gives
// it (the dividend, or NaN of a dividend that is not NULL).
struct ZeroDivisorForm {
  bool guard = false;
  ExprPtr value;
};
ZeroDivisorForm zero_divisor_form(const Operands& parts, ByZero source, ByZero target, D source_dialect,
                                  D target_dialect) {
  if (source == ByZero::Fails || source == target || is_nonzero_number_literal(**parts.divisor)) return {};
  if (source == ByZero::Null) return {true, nullptr};
  const std::string source_name(dialect_variant_name(source_dialect));
  if (source == ByZero::NaN && !kNamedNanTargets.contains(target_dialect)) {
    dialects::note_unsupported(source_name + "'s remainder of a double by zero, NaN,");
    return {};
  }
  if (!dialects::repeats_its_value(**parts.dividend) || !dialects::repeats_its_value(**parts.divisor)) {
    dialects::note_unsupported(source_name + "'s remainder by zero of an operand that may not repeat its value");
    return {};
  }
  // Both operands are written again: along a chain of remainders the copies would multiply.
  if (!dialects::copies_affordably(**parts.dividend) || !dialects::copies_affordably(**parts.divisor)) {
    dialects::note_unsupported(source_name + "'s remainder by zero of an operand too large to write twice");
    return {};
  }
  if (source == ByZero::Dividend) return {true, copy_node(**parts.dividend)};
  return {true, make_binary(Kind::Mul, make_paren(copy_node(**parts.dividend)),
                            make_cast(make_string_literal("NaN"), double_for(target_dialect)))};
}

bool is_zero_number_literal(const Expression& e) {
  return number_literal_text(*without_parens(&e)) && !is_nonzero_number_literal(e);
}

// A divisor of zero gives NaN where an operand of unknown type holds a double, which the target
// gives otherwise: noted, as no value here shows which the operand holds.
void note_nan_of_unknown_type(const Operands& parts, D source, D target) {
  const auto unknown = [](const Expression& e) {
    const Kind kind = without_parens(&e)->kind();
    return kind != Kind::Literal && kind != Kind::Null &&
           normalization::numeric_class_of(e) == NumericClass::Unknown;
  };
  if (by_zero(source, true) != ByZero::NaN || by_zero(target, true) == ByZero::NaN ||
      is_nonzero_number_literal(**parts.divisor) || (!unknown(**parts.dividend) && !unknown(**parts.divisor)))
    return;
  dialects::note_unsupported(std::string(dialect_variant_name(source)) +
                             "'s remainder by zero of a value that may be a double, NaN,");
}

// An operand known to be a decimal and none a double.
bool of_decimals(const Operands& parts) {
  const NumericClass dividend = normalization::numeric_class_of(**parts.dividend);
  const NumericClass divisor = normalization::numeric_class_of(**parts.divisor);
  return (dividend == NumericClass::Decimal || divisor == NumericClass::Decimal) && dividend != NumericClass::Float &&
         divisor != NumericClass::Float;
}

}  // namespace

bool remainders_differ(D source, D target) {
  if (source == target) return false;
  if (kExactRemainderTargets.contains(target) && !kExactRemainderTargets.contains(source)) return true;
  return by_zero(source, false) != by_zero(target, false) || by_zero(source, true) != by_zero(target, true);
}

Result<ExprPtr> remainder_for_target(ExprPtr node, D source, D target) {
  const Operands parts = operands_of(*node);
  if (!parts.dividend || !*parts.dividend || !*parts.divisor) return node;
  const bool doubles = holds_double(**parts.dividend, source) || holds_double(**parts.divisor, source);
  if (!doubles) note_nan_of_unknown_type(parts, source, target);
  const bool as_numeric = doubles && kExactRemainderTargets.contains(target) && !kExactRemainderTargets.contains(source);
  // A NUMERIC's remainder by zero fails.
  const ByZero target_rule = as_numeric ? ByZero::Fails : by_zero(target, doubles);
  ZeroDivisorForm by_zero_form = zero_divisor_form(parts, by_zero(source, doubles), target_rule, source, target);
  // By a zero literal the value is the zero divisor's alone, which no NUMERIC changes.
  const bool zero_divisor = is_zero_number_literal(**parts.divisor);
  if (by_zero_form.value && zero_divisor) return std::move(by_zero_form.value);
  ExprPtr zero = by_zero_form.value ? make_binary(Kind::Eq, copy_node(**parts.divisor), make_number_literal(0)) : nullptr;
  // The NULLIF also keeps a target that folds constants from failing on the CASE's branch not taken.
  if (by_zero_form.guard) *parts.divisor = dialects::nonzero_divisor(std::move(*parts.divisor));
  if (as_numeric) {
    if (!(zero_divisor && by_zero_form.guard))
      dialects::note_unsupported("a remainder of doubles, taken of NUMERICs that keep fifteen of their digits,");
    // Redshift's bare DECIMAL is DECIMAL(18, 0).
    const DataType::Decimal numeric = target == D::Redshift ? DataType::Decimal{38, 18} : DataType::Decimal{};
    for (ExprPtr* operand : {parts.dividend, parts.divisor}) *operand = make_cast(std::move(*operand), DataType{numeric});
  }
  if (by_zero_form.value) {
    CaseBranches whens;
    whens.emplace_back(std::move(zero), std::move(by_zero_form.value));
    node = make_case(std::move(whens), std::move(node));
  }
  if (as_numeric) return make_cast(std::move(node), double_for(target));
  return kNegativeZeroRemainders.contains(target) && of_decimals(parts)
             ? make_binary(Kind::Add, std::move(node), make_number_literal(0))
             : std::move(node);
}

}  // namespace trelvane::transpile
