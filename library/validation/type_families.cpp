/*
 * Maps data types, literals and expressions to coarse type families and works out the families of
 * a query's output columns. A type stored on a node comes first in family(); otherwise typed()
 * reads columns from the model and types compound nodes from their parts. Output lists are built
 * from select items and merged across set operations, and the two paths call each other through
 * subqueries and derived tables. Results are kept by node address, so the tree must stay in place
 * while they are in use. An empty optional means that no type was found, and family() turns it
 * into Unknown.
 */
#include "validation/type_families.h"

#include <algorithm>

#include "core/kind_set.h"
#include "core/node_classification.h"
#include "core/prefixed_integers.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "semantic/names.h"
#include "semantic/output_names.h"
#include "validation/schema_checks.h"

namespace trelvane::validation {
namespace {

using K = ast::Kind;
using F = TypeFamily;
using DT = ast::DataType;

// True if the variant holds any of the listed alternatives; the fold stops at the first match.
template <class... Ts>
bool holds_any(const DT& type) {
  return (std::holds_alternative<Ts>(type.v) || ...);
}

// Alternatives that are not listed fall through to Unknown, which the checks treat as no evidence.
F oracle_family(const ast::OracleDataType& oracle) {
  using O = ast::OracleDataType;
  if (std::holds_alternative<O::Number>(oracle.v) || std::holds_alternative<O::BinaryFloat>(oracle.v) ||
      std::holds_alternative<O::BinaryDouble>(oracle.v) || std::holds_alternative<O::Float>(oracle.v))
    return F::Numeric;
  if (std::holds_alternative<O::Character>(oracle.v) || std::holds_alternative<O::Clob>(oracle.v) ||
      std::holds_alternative<O::RowId>(oracle.v))
    return F::String;
  if (std::holds_alternative<O::Date>(oracle.v)) return F::Date;
  if (std::holds_alternative<O::Timestamp>(oracle.v)) return F::Timestamp;
  if (std::holds_alternative<O::IntervalYearToMonth>(oracle.v) || std::holds_alternative<O::IntervalDayToSecond>(oracle.v))
    return F::Interval;
  if (std::holds_alternative<O::Blob>(oracle.v) || std::holds_alternative<O::Raw>(oracle.v)) return F::Binary;
  // LONG needs its flag: with raw set it is binary, without it text.
  if (const auto* l = std::get_if<O::Long>(&oracle.v)) return l->raw ? F::Binary : F::String;
  return F::Unknown;
}

F vertica_family(const ast::VerticaDataType& vertica) {
  using V = ast::VerticaDataType;
  // Set is a collection here, unlike DT::Set in family_of_data_type, which counts as a string.
  if (std::holds_alternative<V::Array>(vertica.v) || std::holds_alternative<V::Set>(vertica.v)) return F::Array;
  if (std::holds_alternative<V::Row>(vertica.v)) return F::Struct;
  if (std::holds_alternative<V::LongVarBinary>(vertica.v)) return F::Binary;
  if (std::holds_alternative<V::Interval>(vertica.v)) return F::Interval;
  return F::Unknown;
}

// The comparison is exact and the table is in upper case, so a name in lower case gives Unknown.
F hana_family(std::string_view name) {
  struct Entry {
    std::string_view name;
    F family;
  };
  static constexpr Entry kNames[] = {
      {"INT", F::Integer},         {"TINYINT", F::Integer},  {"SMALLINT", F::Integer},  {"BIGINT", F::Integer},
      {"FLOAT", F::Numeric},       {"DECIMAL", F::Numeric},  {"SMALLDECIMAL", F::Numeric}, {"VARCHAR", F::String},
      {"NVARCHAR", F::String},     {"ALPHANUM", F::String},  {"SHORTTEXT", F::String},  {"TEXT", F::String},
      {"CLOB", F::String},         {"NCLOB", F::String},     {"BINTEXT", F::Binary},    {"TIME", F::Time},
      {"TIMESTAMP", F::Timestamp}, {"SECONDDATE", F::Timestamp},
  };
  for (const Entry& e : kNames)
    if (e.name == name) return e.family;
  return F::Unknown;
}

F literal_family(const ast::Literal& literal) {
  using L = ast::Literal;
  if (const auto* n = std::get_if<L::Number>(&literal.v)) {
    // PostgreSQL's 0x1E is an integer.
    if (prefixed_integer_in_decimal(n->value)) return F::Integer;
    // A point or an exponent makes the number Numeric: 10 is Integer, 1.5 and 1e3 are Numeric. The
    // prefix test has to come first, or the E in 0x1E would be taken for an exponent.
    return n->value.find_first_of(".eE") != std::string::npos ? F::Numeric : F::Integer;
  }
  if (std::holds_alternative<L::HexNumber>(literal.v)) return F::Integer;
  if (std::holds_alternative<L::HexString>(literal.v) || std::holds_alternative<L::BitString>(literal.v) ||
      std::holds_alternative<L::ByteString>(literal.v))
    return F::Binary;
  if (std::holds_alternative<L::Date>(literal.v)) return F::Date;
  if (std::holds_alternative<L::Time>(literal.v)) return F::Time;
  if (std::holds_alternative<L::Timestamp>(literal.v) || std::holds_alternative<L::Datetime>(literal.v))
    return F::Timestamp;
  // The literal forms that remain count as strings.
  return F::String;
}

// Families by kind for nodes whose family does not depend on their operands.
F fixed_kind_family(K kind) {
  // Serves as the last resort of family_of_expression_shape and as the fallback of
  // annotated_kind_family. A change here therefore affects both, except for kinds that the latter
  // lists itself.
  switch (kind) {
    case K::Boolean: case K::And: case K::Or: case K::Not: case K::Eq: case K::Neq: case K::Lt: case K::Lte: case K::Gt:
    case K::Gte: case K::Like: case K::ILike: case K::In: case K::Between: case K::Is: case K::IsNull: case K::IsTrue:
    case K::IsFalse:
      return F::Boolean;
    // These are Numeric whatever the operand, so the shape of ABS(5) is Numeric and not Integer.
    case K::Div: case K::Mod: case K::Abs: case K::Round: case K::Floor: case K::Ceil: case K::Power: case K::Sqrt:
    case K::Cbrt: case K::Ln: case K::Log: case K::Exp:
      return F::Numeric;
    case K::Concat: case K::ConcatWs: case K::Substring: case K::Upper: case K::Lower: case K::Trim: case K::LTrim:
    case K::RTrim: case K::Replace: case K::Left: case K::Right: case K::Repeat: case K::Lpad: case K::Rpad:
      return F::String;
    case K::Length: case K::DateDiff: case K::Extract: return F::Integer;
    case K::CurrentDate: case K::DateAdd: case K::DateSub: case K::ToDate: return F::Date;
    case K::CurrentTime: return F::Time;
    case K::CurrentTimestamp: case K::CurrentTimestampLTZ: case K::ToTimestamp: return F::Timestamp;
    case K::Interval: return F::Interval;
    default: return F::Unknown;
  }
}

// What annotation gives kinds of a fixed type, by family.
std::optional<F> annotated_kind_family(K kind) {
  // Its own entries are consulted first, so that they take precedence over fixed_kind_family.
  switch (kind) {
    case K::Exists: return F::Boolean;
    case K::Reverse: case K::Overlay: case K::GroupConcat: case K::StringAgg: case K::ListAgg: case K::DateFormat:
    case K::FormatDate: case K::TimeToStr:
      return F::String;
    case K::Avg: return F::Numeric;
    case K::BitwiseAnd: case K::BitwiseOr: case K::BitwiseXor: case K::BitwiseNot: case K::Count: return F::Integer;
    case K::Date: return F::Date;
    // typed_uncached derives these from their operands; the empty result keeps the fallback below
    // from calling them Numeric.
    case K::Div: case K::Mod: case K::Floor: case K::Ceil: return std::nullopt;  // computed
    default: break;
  }
  // Unknown is turned into an empty result, which leaves the decision to the other operand when
  // families are combined.
  if (F f = fixed_kind_family(kind); f != F::Unknown) return f;
  return std::nullopt;
}

// Return families of calls by upper-case name; names with argument-based rules are absent.
std::optional<F> function_name_family(std::string_view upper) {
  struct Entry {
    std::string_view name;
    F family;
  };
  static constexpr Entry kNames[] = {
      {"COUNT", F::Integer},     {"SUM", F::Numeric},         {"AVG", F::Numeric},        {"CONCAT", F::String},
      {"UPPER", F::String},      {"LOWER", F::String},        {"TRIM", F::String},        {"LTRIM", F::String},
      {"RTRIM", F::String},      {"SUBSTRING", F::String},    {"SUBSTR", F::String},      {"REPLACE", F::String},
      {"LENGTH", F::Integer},    {"CHAR_LENGTH", F::Integer}, {"NOW", F::Timestamp},      {"CURRENT_TIMESTAMP", F::Timestamp},
      {"CURRENT_DATE", F::Date}, {"CURRENT_TIME", F::Time},   {"DATE", F::Date},          {"YEAR", F::Integer},
      {"MONTH", F::Integer},     {"DAY", F::Integer},         {"HOUR", F::Integer},       {"MINUTE", F::Integer},
      {"SECOND", F::Integer},    {"EXTRACT", F::Integer},     {"DATE_DIFF", F::Integer},  {"DATEDIFF", F::Integer},
      {"ABS", F::Numeric},       {"ROUND", F::Numeric},       {"DATE_FORMAT", F::String}, {"FORMAT_DATE", F::String},
      {"TIME_TO_STR", F::String}, {"SQRT", F::Numeric},       {"POWER", F::Numeric},      {"MOD", F::Integer},
      {"LOG", F::Numeric},       {"LN", F::Numeric},          {"EXP", F::Numeric},
  };
  // The comparison is exact, so callers must pass the name in upper case. An absent name gives an
  // empty result, which lets typed_uncached go on to its argument rules.
  for (const Entry& e : kNames)
    if (e.name == upper) return e.family;
  return std::nullopt;
}

// SUM of an integer stays an integer; of anything else it is a decimal.
std::optional<F> sum_family(std::optional<F> argument, DialectType dialect) {
  // DuckDB also sums booleans to an integer, and an argument that is neither Boolean nor a number
  // leaves the result empty.
  if (dialect == DialectType::DuckDB) {
    if (!argument) return std::nullopt;
    if (*argument == F::Boolean || *argument == F::Integer) return F::Integer;
    if (*argument == F::Numeric) return F::Numeric;
    return std::nullopt;
  }
  // An empty argument does not equal Integer, so the sum of something untyped is Numeric here.
  return argument == F::Integer ? F::Integer : F::Numeric;
}

// Orders families for coerce_families: text below numbers, numbers below temporal ones. The
// families at -1, such as Json, Array and Unknown, have no place in that order.
int rank(F f) {
  switch (f) {
    case F::String: case F::Binary: return 0;
    case F::Boolean: case F::Integer: case F::Numeric: return 1;
    case F::Date: case F::Time: case F::Timestamp: case F::Interval: return 2;
    default: return -1;
  }
}

// Meant for the families of rank 1; any other family would get the same 2 as Numeric.
int numeric_precedence(F f) { return f == F::Boolean ? 0 : f == F::Integer ? 1 : 2; }

// Gives fold() a raw pointer, since an initializer list would have to copy the owner. Null stays
// null and is skipped there.
const ast::Expression* child(const ast::ExprPtr& e) { return e.get(); }

// Names whose family typed_uncached takes from the arguments. Keep the two in step: a name with a
// branch there but missing here would still be Unknown as an output column. NULLIF has no branch
// of its own and takes its first argument's family.
constexpr std::string_view kArgumentRuleNames[] = {"FILTER", "ARRAY_FILTER", "TRANSFORM", "ARRAY_TRANSFORM", "IF", "IIF",
                                                   "NVL", "IFNULL", "ISNULL", "COALESCE", "LEAST", "GREATEST",
                                                   "UNNEST", "NULLIF", "ARRAY"};

// Expects an upper-case name. column_family uses it to tell calls with a known result from those
// whose first argument would merely stand in.
bool function_name_has_rule(const std::string& upper) {
  return function_name_family(upper) ||
         std::find(std::begin(kArgumentRuleNames), std::end(kArgumentRuleNames), upper) != std::end(kArgumentRuleNames);
}

}  // namespace

// Boolean is left out, so rules that accept it beside numbers must say so themselves.
bool is_numeric_family(TypeFamily f) noexcept { return f == F::Integer || f == F::Numeric; }
// Interval belongs to the group, which lets intervals take part wherever two temporal families are
// accepted.
bool is_temporal_family(TypeFamily f) noexcept { return f == F::Date || f == F::Time || f == F::Timestamp || f == F::Interval; }

// Expects a type and never fails: one that matches no group gives Unknown. The variant holds a
// single alternative, so the order of the tests does not affect the result.
TypeFamily family_of_data_type(const ast::DataType& start) {
  const DT* type = &start;
  // Nullable wrappers may nest; each is looked through.
  while (const auto* nullable = std::get_if<DT::Nullable>(&type->v)) type = &*nullable->inner;
  if (holds_any<DT::Boolean>(*type)) return F::Boolean;
  if (holds_any<DT::TinyInt, DT::SmallInt, DT::Int, DT::BigInt, DT::Int128, DT::UInt8, DT::UInt16, DT::UInt32, DT::UInt64,
                DT::UInt128>(*type))
    return F::Integer;
  if (holds_any<DT::Float, DT::Double, DT::Decimal>(*type)) return F::Numeric;
  if (holds_any<DT::Char, DT::VarChar, DT::String, DT::Text, DT::TextWithLength, DT::Enum, DT::Set, DT::CharacterSet>(*type))
    return F::String;
  if (holds_any<DT::Binary, DT::VarBinary, DT::Blob, DT::Bit, DT::VarBit>(*type)) return F::Binary;
  if (holds_any<DT::Date>(*type)) return F::Date;
  if (holds_any<DT::Time>(*type)) return F::Time;
  if (holds_any<DT::Timestamp>(*type)) return F::Timestamp;
  if (holds_any<DT::Interval>(*type)) return F::Interval;
  if (holds_any<DT::Json, DT::JsonB>(*type)) return F::Json;
  if (holds_any<DT::Uuid>(*type)) return F::Uuid;
  if (holds_any<DT::Array, DT::List, DT::Vector>(*type)) return F::Array;
  if (holds_any<DT::Map>(*type)) return F::Map;
  if (holds_any<DT::Struct, DT::Union, DT::Object, DT::Geometry, DT::Geography>(*type)) return F::Struct;
  // A custom type has only its name to go by, so it is classified from that text.
  if (const auto* custom = std::get_if<DT::Custom>(&type->v)) return semantic::classify_schema_type(custom->name);
  // Oracle, Vertica and HANA types wrap a type of their own, which the helpers above resolve.
  if (const auto* oracle = std::get_if<DT::Oracle>(&type->v)) return oracle_family(oracle->oracle_type);
  if (const auto* vertica = std::get_if<DT::Vertica>(&type->v)) return vertica_family(vertica->vertica_type);
  if (const auto* hana = std::get_if<DT::Hana>(&type->v)) return hana_family(hana->hana_type.name);
  return F::Unknown;
}

// Judges by the form of the expression alone, without schema or model, so a column comes out as
// Unknown. Only arithmetic recurses; aliases, negations and the nodes below them are followed in
// the loop.
TypeFamily family_of_expression_shape(const ast::Expression& start) {
  const ast::Expression* node = &start;
  // Aliases and negation take their operand's family; sums and products combine theirs.
  while (true) {
    switch (node->kind()) {
      case K::Alias:
        if (!node->as<ast::Alias>().this_) return F::Unknown;
        node = node->as<ast::Alias>().this_.get();
        continue;
      case K::Neg:
        if (!node->as<ast::UnaryOp>().this_) return F::Unknown;
        node = node->as<ast::UnaryOp>().this_.get();
        continue;
      case K::Cast: case K::TryCast: case K::SafeCast: return family_of_data_type(node->as<ast::Cast>().to);
      case K::Literal: return literal_family(node->as<ast::Literal>());
      case K::Add: case K::Sub: case K::Mul: {
        const auto& op = node->as<ast::BinaryOp>();
        if (!op.left || !op.right) return F::Unknown;
        // A long sum nests one level per operator, so each descent makes sure of enough stack.
        const F l = with_stack_growth([&] { return family_of_expression_shape(*op.left); });
        const F r = with_stack_growth([&] { return family_of_expression_shape(*op.right); });
        if (l == F::Unknown || r == F::Unknown) return F::Unknown;
        // Two integers stay Integer, so 1 + 2 is Integer while 1 + 2.5 reaches the numeric line
        // below and is Numeric.
        if (l == F::Integer && r == F::Integer) return F::Integer;
        // A temporal left operand decides the result, so a date plus 7 is a Date.
        if (is_temporal_family(l)) return l;
        if (is_numeric_family(l) && is_numeric_family(r)) return F::Numeric;
        if (is_temporal_family(r)) return l;
        return F::Unknown;
      }
      // Kinds without a fixed family, among them columns, parentheses and generic calls, end as
      // Unknown.
      default: return fixed_kind_family(node->kind());
    }
  }
}

// Combines two families into the one that an expression over both would have. Ties can go to the
// first argument, so the order of the operands matters.
std::optional<TypeFamily> coerce_families(std::optional<TypeFamily> a, std::optional<TypeFamily> b) {
  if (!a) return b;
  if (!b) return a;
  if (*a == *b) return a;
  // Date and Interval share a rank, so without this test INTERVAL + date would keep the Interval
  // on its left. The next line does the same for timestamps.
  if ((*a == F::Date && *b == F::Interval) || (*a == F::Interval && *b == F::Date)) return F::Date;
  if ((*a == F::Timestamp && *b == F::Interval) || (*a == F::Interval && *b == F::Timestamp)) return F::Timestamp;
  const int ra = rank(*a), rb = rank(*b);
  // Two different families outside the order, such as Json and Array, have nothing in common. If
  // just one of them is outside, the other decides: Unknown with Integer gives Integer.
  if (ra < 0 && rb < 0) return F::Unknown;
  if (ra < 0) return b;
  if (rb < 0) return a;
  // The higher rank wins: String with Integer gives Integer, and Integer with Date gives Date.
  if (ra != rb) return ra > rb ? a : b;
  // Within text or within temporal families the first one stays, so Date with Timestamp gives
  // Date.
  if (ra != 1) return a;
  if (*b == F::Boolean) return a;
  // Among numbers the wider one wins: Integer with Numeric gives Numeric, Boolean with Integer
  // gives Integer.
  return numeric_precedence(*b) > numeric_precedence(*a) ? b : a;
}

// A type already stored on the node outranks anything derived. Passing true tells typed() that
// this lookup has been made and need not be repeated.
TypeFamily ExpressionTypes::family(const ast::Expression& node) {
  if (const ast::DataType* stored = inferred_type_of(node)) return family_of_data_type(*stored);
  return typed(node, true).value_or(F::Unknown);
}

// The kinds typed_uncached types from their parts; every other kind has its kind's family.
constexpr KindSet kTypedFromParts{
    K::Alias, K::Paren, K::Annotated, K::WindowFunction, K::Neg, K::Sign, K::Min, K::Max, K::Cast, K::TryCast,
    K::SafeCast, K::Add, K::Sub, K::Mul, K::Mod, K::Div, K::Case, K::Coalesce, K::Greatest, K::Least, K::IfFunc,
    K::Nvl2, K::Sum, K::SumIf, K::Floor, K::Ceil, K::Array, K::ArrayFunc, K::ArrayTransform, K::Struct, K::Map,
    K::MapFromEntries, K::ArrayFilter, K::GenerateSeries, K::Subquery, K::Function,
};

// Set stored_checked only after inferred_type_of has found nothing for this very node. It saves a
// lookup and does not change the answer, so the memo key can leave it out. Columns and literals
// are answered directly and do not enter the memo here.
std::optional<TypeFamily> ExpressionTypes::typed(const ast::Expression& node, bool stored_checked) {
  if (node.kind() == K::Column) return typed_column(node.as<ast::Column>());
  if (node.kind() == K::Literal) return literal_family(node.as<ast::Literal>());
  // A family read from the kind costs less than keeping it.
  if (!kTypedFromParts.contains(node.kind())) return typed_uncached(node, stored_checked);
  // The memo holds optionals, so an empty result is remembered too and not worked out again.
  if (const auto* found = memo_.find(&node)) return *found;
  // Computed before it is stored, because the nested calls add entries to memo_ of their own.
  std::optional<TypeFamily> result = with_stack_growth([&] { return typed_uncached(node, stored_checked); });
  memo_.insert_or_assign(&node, result);
  return result;
}

// Looks the reference up by its node address: first among columns bound to a source, then among
// those bound to a select alias. With neither, the result is empty.
std::optional<TypeFamily> ExpressionTypes::typed_column(const ast::Column& column) {
  const ColumnOrigin* found = model_.column_origins.find(&column);
  if (!found) {
    // A reference bound to a SELECT-list alias has the aliased expression's type.
    if (const TypeFamily* bound = model_.alias_families.find(&column)) return *bound;
    return std::nullopt;
  }
  return column_family(*found->facts, found->position);
}

std::optional<TypeFamily> ExpressionTypes::column_family(const SourceFacts& facts, std::uint32_t position) {
  // A family recorded for the source wins; positions beyond that list are typed from the
  // expression that produces the column.
  if (position < facts.families.size()) return facts.families[position];
  if (position >= facts.columns.size()) return std::nullopt;
  const ast::ExprPtr* origin = facts.columns[position].origin;
  // Both the pointer and the expression owner behind it can be null.
  if (!origin || !*origin) return std::nullopt;
  // A call whose return type is not known by name gives an output of unknown type.
  const ast::Expression* inner = origin->get();
  // Looks through aliases, parentheses and annotations, so that a call wrapped in them is still
  // recognized as a call.
  while (true) {
    const ast::ExprPtr* next = inner->kind() == K::Alias       ? &inner->as<ast::Alias>().this_
                               : inner->kind() == K::Paren     ? &inner->as<ast::Paren>().this_
                               : inner->kind() == K::Annotated ? &inner->as<ast::Annotated>().this_
                                                               : nullptr;
    if (!next || !*next) break;
    inner = next->get();
  }
  // Without this test typed_uncached would give such a call its first argument's family, and the
  // output of my_func(id) would pass for an Integer.
  if (inner->kind() == K::Function && !function_name_has_rule(semantic::unicode_upper(inner->as<ast::Function>().name)))
    return F::Unknown;
  const ast::Expression& output = **origin;
  // Types the whole output expression and not the unwrapped one. typed() does not keep columns, so
  // they are kept below, but only once settled_ is set.
  if (output.kind() != K::Column || !settled_) return with_stack_growth([&] { return typed(output); });
  // An output column that reads a column of a CTE or derived table takes its family: kept,
  // so that a long chain of CTEs is followed once.
  if (const auto* found = memo_.find(&output)) return *found;
  std::optional<TypeFamily> result = with_stack_growth([&] { return typed(output); });
  memo_.insert_or_assign(&output, result);
  return result;
}

// Combines from left to right and skips null nodes. If nothing has a type, the result stays empty.
std::optional<TypeFamily> ExpressionTypes::fold(std::initializer_list<const ast::Expression*> nodes) {
  std::optional<TypeFamily> result;
  for (const ast::Expression* node : nodes)
    if (node) result = coerce_families(result, typed(*node));
  return result;
}

std::optional<TypeFamily> ExpressionTypes::fold_list(const std::vector<ast::ExprPtr>& nodes) {
  std::optional<TypeFamily> result;
  for (const ast::ExprPtr& node : nodes)
    if (node) result = coerce_families(result, typed(*node));
  return result;
}

// Every kind with a case here that depends on its parts must also be in kTypedFromParts, or its
// result would be worked out afresh on each request.
std::optional<TypeFamily> ExpressionTypes::typed_uncached(const ast::Expression& node, bool stored_checked) {
  if (!stored_checked)
    if (const ast::DataType* stored = inferred_type_of(node)) return family_of_data_type(*stored);
  auto inner = [&](const ast::ExprPtr& e) -> std::optional<TypeFamily> { return e ? typed(*e) : std::nullopt; };
  switch (node.kind()) {
    case K::Alias: return inner(node.as<ast::Alias>().this_);
    case K::Paren: return inner(node.as<ast::Paren>().this_);
    case K::Annotated: return inner(node.as<ast::Annotated>().this_);
    case K::WindowFunction: return inner(node.as<ast::WindowFunction>().this_);
    case K::Neg: return inner(node.as<ast::UnaryOp>().this_);
    case K::Sign: return inner(node.as<ast::UnaryFunc>().this_);
    case K::Min:
    case K::Max: return inner(node.as<ast::AggFunc>().this_);
    case K::Cast: case K::TryCast: case K::SafeCast: return family_of_data_type(node.as<ast::Cast>().to);
    case K::Add: case K::Sub: case K::Mul: case K::Mod: case K::Div: {
      const auto& op = node.as<ast::BinaryOp>();
      // Covers all five operators alike: 1 + 2.5 is Numeric, and a date minus an interval is a
      // Date.
      return fold({child(op.left), child(op.right)});
    }
    case K::Case: {
      const auto& c = node.as<ast::Case>();
      std::optional<TypeFamily> result;
      // Only the results count, not the conditions. Branches giving 1 and 2.5 make the CASE
      // Numeric, and a missing ELSE adds nothing.
      for (const auto& [_, value] : c.whens)
        if (value) result = coerce_families(result, typed(*value));
      if (c.else_) result = coerce_families(result, typed(*c.else_));
      return result;
    }
    case K::Coalesce: case K::Greatest: case K::Least: return fold_list(node.as<ast::VarArgFunc>().expressions);
    case K::IfFunc: {
      const auto& f = node.as<ast::IfFunc>();
      // The condition is left out, since it does not contribute to the value.
      return fold({child(f.true_value), child(f.false_value)});
    }
    case K::Nvl2: {
      const auto& f = node.as<ast::Nvl2Func>();
      return fold({child(f.true_value), child(f.false_value)});
    }
    case K::Sum: return sum_family(inner(node.as<ast::AggFunc>().this_), dialect_);
    case K::SumIf: return sum_family(inner(node.as<ast::SumIfFunc>().this_), dialect_);
    case K::Floor: {
      auto f = inner(node.as<ast::FloorFunc>().this_);
      // Only Integer is changed, to Numeric; other families and an empty result pass through. Ceil
      // does the same.
      return f == F::Integer ? std::optional(F::Numeric) : f;
    }
    case K::Ceil: {
      auto f = inner(node.as<ast::CeilFunc>().this_);
      return f == F::Integer ? std::optional(F::Numeric) : f;
    }
    case K::Array: case K::ArrayFunc: case K::ArrayTransform: return F::Array;
    case K::Struct: return F::Struct;
    case K::Map: case K::MapFromEntries: return F::Map;
    case K::ArrayFilter: return inner(node.as<ast::ArrayFilterFunc>().this_);
    case K::GenerateSeries: {
      const auto& g = node.as<ast::GenerateSeries>();
      // A start decides alone, even if it has no type; the end is asked only when there is no
      // start, and Integer is the answer when both are missing.
      if (g.start) return typed(*g.start);
      if (g.end) return typed(*g.end);
      return F::Integer;
    }
    case K::Subquery: {
      const ast::Expression* query = node.as<ast::Subquery>().this_.get();
      auto outputs = query ? output_families(*query) : std::nullopt;
      // Used as a value, a subquery has a type only if it yields exactly one column.
      if (!outputs || outputs->size() != 1) return std::nullopt;
      return outputs->front();
    }
    case K::Function: {
      const auto& call = node.as<ast::Function>();
      const std::string upper = semantic::unicode_upper(call.name);
      // An index past the end or a null argument gives an empty result, so the name rules below
      // need no size checks.
      auto arg = [&](std::size_t i) -> std::optional<TypeFamily> {
        return i < call.args.size() && call.args[i] ? typed(*call.args[i]) : std::nullopt;
      };
      if (upper == "FILTER" || upper == "ARRAY_FILTER") return arg(0);
      if (upper == "TRANSFORM" || upper == "ARRAY_TRANSFORM") return F::Array;
      if (auto fixed = function_name_family(upper)) return fixed;
      // Index 1 is the value for a true condition; the other branch is not consulted.
      if (upper == "IF" || upper == "IIF") return arg(1);
      if (upper == "NVL" || upper == "IFNULL" || upper == "ISNULL" || upper == "COALESCE") {
        // The first argument that has a family decides: in COALESCE(NULL, 5) the NULL has none, so
        // the result is Integer. An argument typed as Unknown does have one and ends the search.
        for (std::size_t i = 0; i < call.args.size(); ++i)
          if (auto f = arg(i)) return f;
        return std::nullopt;
      }
      if (upper == "LEAST" || upper == "GREATEST") return fold_list(call.args);
      if (upper == "UNNEST") return std::nullopt;
      // A call without a rule takes its first argument's family. column_family turns such calls
      // away before they get here.
      return arg(0);
    }
    default: return annotated_kind_family(node.kind());
  }
}

// Lists the families a star stands for, in the order of the level's sources and their columns. The
// result is empty whenever that list cannot be known in full.
std::optional<std::vector<TypeFamily>> ExpressionTypes::star_families(const ast::Expression& select,
                                                                       const ast::Expression& star) {
  const Level* const* found = model_.level_of.find(&select);
  if (!found) return std::nullopt;
  const ast::Identifier* qualifier = nullptr;
  if (star.kind() == K::Star) {
    const auto& s = star.as<ast::Star>();
    // These modifiers change which columns come out, so the plain source columns would no longer
    // match.
    if (s.except || s.replace || s.rename) return std::nullopt;
    qualifier = s.table ? &*s.table : nullptr;
  } else if (star.kind() == K::Column) {
    // A star can also arrive as a column named "*", and its table is then the qualifier.
    qualifier = star.as<ast::Column>().table ? &*star.as<ast::Column>().table : nullptr;
  } else {
    return std::nullopt;
  }
  std::vector<TypeFamily> families;
  bool matched = false;
  for (const LevelSource& source : (*found)->sources) {
    // Without a qualifier every source contributes; with one, names are compared without regard to
    // ASCII case.
    if (qualifier && !ascii_iequals(*source.name, qualifier->name)) continue;
    matched = true;
    // One source with an incomplete column list spoils the whole result, since later positions
    // would shift.
    if (source.facts->incomplete()) return std::nullopt;
    // A column without a type still takes a slot as Unknown, so width and positions stay right.
    for (std::uint32_t i = 0; i < source.facts->columns.size(); ++i)
      families.push_back(column_family(*source.facts, i).value_or(F::Unknown));
  }
  // Tells a qualifier that names no source from a matching source that has no columns.
  if (!matched) return std::nullopt;
  return families;
}

// Gives one family per output column. SELECT id, * over a source with two columns yields three
// entries.
std::optional<std::vector<TypeFamily>> ExpressionTypes::select_families(const ast::Expression& node) {
  const auto& select = node.as<ast::Select>();
  std::vector<TypeFamily> families;
  families.reserve(select.expressions.size());
  for (const ast::ExprPtr& item : select.expressions) {
    const bool star = item->kind() == K::Star || item->kind() == K::BracedWildcard ||
                      (item->kind() == K::Column && item->as<ast::Column>().name.name == "*");
    if (!star) {
      families.push_back(family(*item));
      continue;
    }
    // A star that is not expanded makes the number of columns unknown, so the whole list is given
    // up and not just this item.
    if (!expand_stars_) return std::nullopt;
    auto expanded = star_families(node, *item);
    if (!expanded) return std::nullopt;
    families.insert(families.end(), expanded->begin(), expanded->end());
  }
  return families;
}

// Stricter than coerce_families: branches that do not fit, such as String and Integer, become
// Unknown instead of one side winning. Unknown itself gives way to the other side.
TypeFamily merge_output_families(TypeFamily a, TypeFamily b) {
  if (a == F::Unknown) return b;
  if (b == F::Unknown || a == b) return a;
  if (!is_temporal_family(a)) {
    if (is_numeric_family(a) && is_numeric_family(b)) return a == F::Numeric || b == F::Numeric ? F::Numeric : F::Integer;
    return F::Unknown;
  }
  if (!is_temporal_family(b)) return F::Unknown;
  // Timestamp outranks Date, and Date outranks the rest. What is left for the last line is Time
  // paired with Interval, which gives Time.
  if (a == F::Timestamp || b == F::Timestamp) return F::Timestamp;
  if (a == F::Date || b == F::Date) return F::Date;
  return F::Time;
}

std::optional<std::vector<TypeFamily>> ExpressionTypes::output_families(const ast::Expression& query) {
  // Nested set operations ask for their operands' outputs again at every level.
  if (auto found = outputs_.find(&query); found != outputs_.end()) return found->second;
  // An empty result is stored as well, so a query without known outputs is examined once.
  auto families = output_families_uncached(query);
  outputs_.emplace(&query, families);
  return families;
}

std::optional<std::vector<TypeFamily>> ExpressionTypes::output_families_uncached(const ast::Expression& query) {
  switch (query.kind()) {
    case K::Select: return select_families(query);
    case K::Union:
    case K::Intersect:
    case K::Except: {
      auto [left_node, right_node] =
          semantic::visit_set_operation(query, [](const auto& op) { return std::pair{op.left.get(), op.right.get()}; });
      if (!left_node || !right_node) return std::nullopt;
      // If the left branch has no known outputs, the right one is not examined at all.
      auto left = with_stack_growth([&] { return output_families(*left_node); });
      if (!left) return std::nullopt;
      auto right = with_stack_growth([&] { return output_families(*right_node); });
      if (!right) return std::nullopt;
      semantic::SetOpAlignment alignment = semantic::set_operation_name_alignment(query, dialect_);
      std::vector<TypeFamily> merged;
      if (std::holds_alternative<semantic::PositionalAlignment>(alignment)) {
        // Branches of different width have no common output list; check_types_in_statement reports
        // the widths itself.
        if (left->size() != right->size()) return std::nullopt;
        for (std::size_t i = 0; i < left->size(); ++i) merged.push_back(merge_output_families((*left)[i], (*right)[i]));
        return merged;
      }
      const auto* aligned = std::get_if<std::vector<semantic::AlignedOutputColumn>>(&alignment);
      // The branches could not be aligned by name, so there is no list to give.
      if (!aligned) return std::nullopt;
      // A column missing on one side counts as Unknown there, and merging then takes the family of
      // the side that has it.
      auto at = [](const std::vector<TypeFamily>& list, std::optional<std::size_t> i) {
        return i && *i < list.size() ? list[*i] : F::Unknown;
      };
      for (const auto& column : *aligned)
        merged.push_back(merge_output_families(at(*left, column.left_index), at(*right, column.right_index)));
      return merged;
    }
    case K::Subquery:
      if (!query.as<ast::Subquery>().this_) return std::nullopt;
      // A wrapped query has the outputs of the query inside it, and the inner call stores them
      // under its own node as well.
      return with_stack_growth([&] { return output_families(*query.as<ast::Subquery>().this_); });
    case K::Paren:
      if (!query.as<ast::Paren>().this_) return std::nullopt;
      return with_stack_growth([&] { return output_families(*query.as<ast::Paren>().this_); });
    case K::Values: {
      const auto& rows = query.as<ast::Values>().expressions;
      if (rows.empty()) return std::nullopt;
      std::vector<TypeFamily> families;
      // The first row alone sets the families: VALUES (1, 'a'), (2.5, 'b') gives Integer and
      // String. A null entry still takes its slot.
      for (const ast::ExprPtr& value : rows.front().expressions) families.push_back(value ? family(*value) : F::Unknown);
      return families;
    }
    default: return std::nullopt;
  }
}

}  // namespace trelvane::validation
