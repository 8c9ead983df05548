/*
 * Works out the SQL type of an expression from its children, the dialect and the schema.
 * infer_expression_type picks a rule by node kind; rules ask type_of for their children, which
 * recurses back through infer_expression_type and keeps each answer it works out in the step's
 * table, so shared subtrees are not inferred again. Function calls are decided by name in a fixed
 * order of lookups, and coerce_types merges the types of operands, branches and array elements. An
 * empty result means no type is known, while DT::Unknown is a type in its own right, used to fill
 * slots such as an array's element.
 */
#include "optimizer/type_inference.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "core/kind_set.h"
#include "core/node_classification.h"
#include "core/prefixed_integers.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "optimizer/annotate_types.h"
#include "optimizer/annotation_scope.h"
#include "optimizer/data_type_index.h"
#include "optimizer/integer_coercion.h"
#include "optimizer/type_unification.h"
#include "semantic/names.h"

namespace trelvane::optimizer {
namespace {

using DT = ast::DataType;
using K = ast::Kind;
using ast::Expression;
using ast::ExprPtr;
using MaybeType = std::optional<DT>;

// An unset dialect compares unequal, so it takes the general rules.
bool is_duckdb(const TypeContext& c) { return c.dialect == DialectType::DuckDB; }

// Payloads outside this list give null, which type_of turns into "no type". A kind given to a rule
// that reads its operand through this_of therefore needs its payload listed here too.
const Expression* this_of(const Expression& node) {
  return visit_payload_as<ast::Alias, ast::LateralView, ast::Lateral, ast::WindowFunction, ast::ArrayFilterFunc,
                          ast::AggFunc, ast::UnaryOp, ast::UnaryFunc, ast::Paren, ast::Annotated, ast::FloorFunc,
                          ast::CeilFunc, ast::SumIfFunc, ast::DotAccess, ast::Subscript, ast::UnnestFunc>(
      node, [](const auto& p) -> const Expression* { return p.this_.get(); }, static_cast<const Expression*>(nullptr));
}

// A child's type, held by the node's slot or by the step's table; null for none.
class TypeRef {
 public:
  // Implicit on purpose of use: a plain `const DT*` or `{}` becomes a TypeRef, and the conversion
  // to MaybeType below copies the type out, so a rule can return a TypeRef directly.
  TypeRef(const DT* type = nullptr) noexcept : type_(type) {}
  explicit operator bool() const noexcept { return type_ != nullptr; }
  const DT& operator*() const noexcept { return *type_; }
  const DT* operator->() const noexcept { return type_; }
  operator MaybeType() const { return type_ ? MaybeType(*type_) : std::nullopt; }

 private:
  // Not owned. The type sits in a node's slot or in a StepTypes entry, and those entries keep
  // their address as the table grows, so a reference to a left operand stays good while the right
  // one is inferred.
  const DT* type_;
};

// The result points into the argument, so the optional must outlive it; a temporary serves only
// within the same full expression.
TypeRef held(const MaybeType& type) { return type ? &*type : nullptr; }

// The type of a child: the one this step worked out already (in the step's table, or in the
// node's slot, which the walk fills children first), or worked out now.
TypeRef type_of(TypeContext& c, const Expression* node) {
  if (!node) return {};
  // A recorded empty type counts as known too: the node is answered with no type and its rule is
  // not run again.
  if (const MaybeType* known = c.known_types.find(node)) return held(*known);
  if (const DT* stored = inferred_type_of(*node)) return stored;
  // Rules call back into type_of for each nested level, so deep expressions need the stack
  // extended here. The type is finished before assign runs, because the inference may itself add
  // entries to the table.
  MaybeType type = with_stack_growth([&] { return infer_expression_type(c, *node); });
  return held(c.known_types.assign(node, std::move(type)));
}

// The overload for owned children; a null pointer, such as a missing ELSE, ends as no type.
TypeRef type_of(TypeContext& c, const ExprPtr& node) { return type_of(c, node.get()); }

// Null both when there is no type and when the type is another alternative, so callers need one
// test for the two cases.
template <class T>
const T* get(TypeRef type) {
  return type ? std::get_if<T>(&type->v) : nullptr;
}

DT array_of(DT element) { return DT{DT::Array{.element_type = std::move(element), .dimension = std::nullopt}}; }
// Used where a type must be present, such as an array element or a struct field, and "none" cannot
// be stored.
DT unknown_or(TypeRef type) { return type ? *type : DT{DT::Unknown{}}; }
DT unknown_or(const MaybeType& type) { return unknown_or(held(type)); }

// ---- folds ----

MaybeType combine(const TypeContext& c, MaybeType result, TypeRef next) {
  // A side without a type is passed over instead of spoiling the result: folding INT, nothing,
  // DOUBLE gives DOUBLE.
  if (!next) return result;
  if (!result) return next;
  return coerce_types(c, *result, *next);
}

// Merges from left to right, and an empty range gives no type. The order matters, since
// coerce_types keeps its first argument on ties.
template <class Range, class Project>
MaybeType fold(TypeContext& c, const Range& items, Project&& project) {
  MaybeType result;
  for (const auto& item : items) result = combine(c, std::move(result), type_of(c, project(item)));
  return result;
}

MaybeType fold_list(TypeContext& c, std::span<const ExprPtr> items) {
  return fold(c, items, [](const ExprPtr& e) { return e.get(); });
}

MaybeType combine_two(TypeContext& c, const ExprPtr& a, const ExprPtr& b) {
  return combine(c, type_of(c, a), type_of(c, b));
}

// ---- coercion ----

constexpr int kNoFamily = -1;
// Families by rank: text and binary 0, numbers and booleans 1, temporal types 2, everything else
// kNoFamily. Between families coerce_types keeps the higher rank, so VARCHAR with INT gives INT
// and INT with DATE gives DATE.
constexpr auto kRanks = [] {
  auto ranks = variant_table<int, DT::Boolean, DT::TinyInt, DT::SmallInt, DT::Int, DT::BigInt, DT::Int128, DT::UInt8,
                             DT::UInt16, DT::UInt32, DT::UInt64, DT::UInt128, DT::Float, DT::Double, DT::Decimal>(kNoFamily, 1);
  for (std::size_t i : {kTypeIndex<DT::Char>, kTypeIndex<DT::VarChar>, kTypeIndex<DT::Text>, kTypeIndex<DT::Binary>,
                        kTypeIndex<DT::VarBinary>, kTypeIndex<DT::Blob>})
    ranks[i] = 0;
  for (std::size_t i : {kTypeIndex<DT::Date>, kTypeIndex<DT::Time>, kTypeIndex<DT::Timestamp>, kTypeIndex<DT::Interval>})
    ranks[i] = 2;
  return ranks;
}();

// Read only when both types have rank 1. Signed and unsigned integers of one width share a place,
// and unlisted types, BOOLEAN among them, stay at 0.
constexpr auto kPrecedence = [] {
  std::array<int, kTypeVariantCount> p{};
  p[kTypeIndex<DT::TinyInt>] = p[kTypeIndex<DT::UInt8>] = 1;
  p[kTypeIndex<DT::SmallInt>] = p[kTypeIndex<DT::UInt16>] = 2;
  p[kTypeIndex<DT::Int>] = p[kTypeIndex<DT::UInt32>] = 3;
  p[kTypeIndex<DT::BigInt>] = p[kTypeIndex<DT::UInt64>] = 4;
  p[kTypeIndex<DT::Int128>] = p[kTypeIndex<DT::UInt128>] = 5;
  p[kTypeIndex<DT::Float>] = 6;
  p[kTypeIndex<DT::Double>] = 7;
  p[kTypeIndex<DT::Decimal>] = 8;
  return p;
}();

// A temporal type against an interval keeps the temporal side.
MaybeType interval_arithmetic(const DT& a, const DT& b) {
  const bool a_interval = holds_any<DT::Interval>(a), b_interval = holds_any<DT::Interval>(b);
  if (!a_interval && !b_interval) return std::nullopt;
  // With intervals on both sides the other side is an interval as well, matches neither test
  // below, and the pair is left to the ranks in coerce_types. TIME against an interval goes the
  // same way.
  const DT& other = a_interval ? b : a;
  if (holds_any<DT::Date>(other)) return DT{DT::Date{}};
  // Returned whole, so the timestamp keeps its precision and time zone.
  if (holds_any<DT::Timestamp>(other)) return other;
  return std::nullopt;
}

// ---- rules by kind ----

using Rule = MaybeType (*)(TypeContext&, const Expression&);

// For kinds whose result type does not depend on their operands; the children are not looked at.
template <class T>
MaybeType fixed(TypeContext&, const Expression&) {
  return DT{T{}};
}

MaybeType inner_rule(TypeContext& c, const Expression& node) { return type_of(c, this_of(node)); }

MaybeType literal_rule(TypeContext&, const Expression& node) { return literal_type(node.as<ast::Literal>()); }

MaybeType column_rule(TypeContext& c, const Expression& node) {
  MaybeType answered;
  // The pointer leads either into a scope or into `answered`. When `answered` is filled, that
  // local is what gets returned; otherwise the scope's type is copied.
  const DT* type = column_type_ref(c, node.as<ast::Column>(), answered);
  if (!type) return std::nullopt;
  if (answered) return answered;
  return *type;
}

// The target type decides alone; the operand's type is not read.
MaybeType cast_rule(TypeContext&, const Expression& node) { return node.as<ast::Cast>().to; }

// Indexed by a type's variant index; true for the unsigned integers, which arithmetic_type singles
// out in DuckDB division.
constexpr auto kUnsigned = variant_table<bool, DT::UInt8, DT::UInt16, DT::UInt32, DT::UInt64, DT::UInt128>(false, true);

MaybeType arithmetic_type(TypeContext& c, const Expression& node, bool division) {
  const auto& op = node.as<ast::BinaryOp>();
  const TypeRef left = type_of(c, op.left);
  const TypeRef right = type_of(c, op.right);
  // With one side untyped the other side's type stands for the result, so `x + 1` with an unknown
  // x is INT; with both untyped there is no type.
  if (!left || !right) return left ? left : right;
  if (!is_duckdb(c)) return coerce_types(c, *left, *right);
  // This has to come before the integer coercion, which would otherwise settle a pair such as
  // UINTEGER / INTEGER without regard to the division.
  if (division && (kUnsigned[left->v.index()] || kUnsigned[right->v.index()])) return DT{DT::Double{}};
  // Passes true where coerce_types passes false for the same helper, so arithmetic has to ask here
  // first; a pair it leaves undecided goes on to the general coercion.
  if (auto mixed = coerce_mixed_integer_types(*left, *right, true)) return mixed;
  return coerce_types(c, *left, *right);
}

MaybeType arithmetic_rule(TypeContext& c, const Expression& node) { return arithmetic_type(c, node, false); }
MaybeType division_rule(TypeContext& c, const Expression& node) { return arithmetic_type(c, node, true); }

MaybeType case_rule(TypeContext& c, const Expression& node) {
  const auto& case_node = node.as<ast::Case>();
  // Only the result of each WHEN counts, the second member of the pair, not its condition. CASE
  // WHEN p THEN 1 ELSE 2.5 END folds INT with DOUBLE and gives DOUBLE.
  MaybeType result = fold(c, case_node.whens, [](const auto& when) { return std::get<1>(when).get(); });
  return combine(c, std::move(result), type_of(c, case_node.else_));
}

// COALESCE, GREATEST and LEAST as their own node kinds take the type that all their arguments
// coerce to.
MaybeType fold_expressions_rule(TypeContext& c, const Expression& node) {
  return fold_list(c, node.as<ast::VarArgFunc>().expressions);
}

MaybeType if_rule(TypeContext& c, const Expression& node) {
  const auto& f = node.as<ast::IfFunc>();
  return combine_two(c, f.true_value, f.false_value);
}

MaybeType nvl2_rule(TypeContext& c, const Expression& node) {
  const auto& f = node.as<ast::Nvl2Func>();
  return combine_two(c, f.true_value, f.false_value);
}

// Shared by the SUM node, the aggregate call and DuckDB's function call, so that the three agree
// on an operand's sum type. Without an operand type DuckDB gets none and other dialects get
// DECIMAL.
MaybeType sum_result_type(const TypeContext& c, TypeRef t) {
  const bool duck = is_duckdb(c);
  if (!t) return duck ? MaybeType() : DT{DT::Decimal{}};
  if (const auto* decimal = std::get_if<DT::Decimal>(&t->v)) {
    if (!duck) return t;
    // DuckDB widens the precision to 38 and keeps the scale: DECIMAL(10, 2) sums to DECIMAL(38,
    // 2). A precision without a scale means scale 0, and a bare DECIMAL counts as scale 3.
    const std::uint32_t scale = decimal->scale ? *decimal->scale : decimal->precision ? 0 : 3;
    return DT{DT::Decimal{.precision = 38, .scale = scale}};
  }
  if (holds_any<DT::Float, DT::Double>(*t)) return DT{DT::Double{}};
  if (holds_any<DT::Int128>(*t)) return DT{DT::Int128{}};
  // INT128 was handled just above for every dialect, so only the narrower signed integers arrive
  // here.
  if (holds_any<DT::TinyInt, DT::SmallInt, DT::Int, DT::BigInt>(*t)) return duck ? DT{DT::Int128{}} : DT{DT::BigInt{}};
  if (holds_any<DT::Boolean, DT::UInt8, DT::UInt16, DT::UInt32, DT::UInt64>(*t))
    return duck ? DT{DT::Int128{}} : DT{DT::Decimal{}};
  if (holds_any<DT::UInt128>(*t)) return duck ? DT{DT::Double{}} : DT{DT::Decimal{}};
  return duck ? MaybeType() : DT{DT::Decimal{}};
}

MaybeType sum_rule(TypeContext& c, const Expression& node) { return sum_result_type(c, type_of(c, this_of(node))); }

MaybeType floor_rule(TypeContext& c, const Expression& node) {
  const TypeRef t = type_of(c, this_of(node));
  // Only signed integers up to BIGINT turn into DOUBLE; every other type, and a missing one,
  // passes through unchanged.
  if (t && holds_any<DT::TinyInt, DT::SmallInt, DT::Int, DT::BigInt>(*t)) return DT{DT::Double{}};
  return t;
}

// Integers give DOUBLE because a median may fall between two values, and DATE gives TIMESTAMP.
// Other types are kept, and Unknown is reported as no type.
MaybeType median_type(TypeRef t) {
  if (!t || holds_any<DT::Unknown>(*t)) return std::nullopt;
  if (holds_any<DT::TinyInt, DT::SmallInt, DT::Int, DT::BigInt, DT::Int128, DT::UInt8, DT::UInt16, DT::UInt32,
                DT::UInt64, DT::UInt128>(*t))
    return DT{DT::Double{}};
  if (holds_any<DT::Date>(*t)) return DT{DT::Timestamp{}};
  return t;
}

MaybeType median_rule(TypeContext& c, const Expression& node) {
  // The node kind has a rule for DuckDB only. A MEDIAN that arrives as a named aggregate call is
  // handled in aggregate_call_type, which outside DuckDB gives the argument's type.
  if (!is_duckdb(c)) return std::nullopt;
  return median_type(type_of(c, this_of(node)));
}

// The kinds that make ARRAY(...) an array over a query's rows instead of a list with one element.
constexpr KindSet kQueryElementKinds{K::Select, K::Union, K::Intersect, K::Except, K::Subquery};

// The output columns of a query met inside an expression: those the walk gave when it
// annotated the query in this step, else those of an annotated copy.
std::vector<TypedColumn> nested_query_columns(TypeContext& c, const ExprPtr& element) {
  // A subquery is unwrapped by one level, since query_columns is looked up by the address of the
  // query itself.
  const ExprPtr& query = element->kind() == K::Subquery ? element->as<ast::Subquery>().this_ : element;
  if (!query) return {};
  if (auto known = c.query_columns.find(query.get()); known != c.query_columns.end()) return known->second;
  // The walk annotates the tree it is given, so it works on a copy and the tree under inference
  // stays untouched.
  ExprPtr copy = query;
  return with_stack_growth([&] { return annotate_types_walk(*copy, c.parent, c.dialect, c.schema); });
}

MaybeType element_list_array_type(TypeContext& c, std::span<const ExprPtr> elements) {
  if (elements.size() == 1 && elements.front() && kQueryElementKinds.contains(elements.front()->kind())) {
    std::vector<TypedColumn> columns = nested_query_columns(c, elements.front());
    // Here a query of several columns, or of one Unknown column, gives no type at all, unlike the
    // plain list below, which falls back to an array of Unknown.
    if (columns.size() != 1 || holds_any<DT::Unknown>(columns.front().data_type)) return std::nullopt;
    return array_of(std::move(columns.front().data_type));
  }
  // An empty list is an array of Unknown. [1, 2.5] folds INT with DOUBLE and gives an array of
  // DOUBLE.
  return array_of(unknown_or(fold_list(c, elements)));
}

MaybeType array_rule(TypeContext& c, const Expression& node) {
  // Two payloads can stand for an array; whatever is not an Array must hold an ArrayConstructor.
  if (const auto* array = node.try_as<ast::Array>()) return element_list_array_type(c, array->expressions);
  return element_list_array_type(c, node.as<ast::ArrayConstructor>().expressions);
}

MaybeType struct_rule(TypeContext& c, const Expression& node) {
  DT::Struct out;
  // Each value yields a field, with an empty name or an Unknown type where one is missing, so
  // field positions match the values.
  for (const auto& [name, value] : node.as<ast::Struct>().fields)
    out.fields.push_back(ast::StructField{.name = name.value_or(""), .data_type = unknown_or(type_of(c, value))});
  return DT{std::move(out)};
}

// Only the first entry decides; later keys or values are not coerced with it.
DT first_type_or_unknown(TypeContext& c, const std::vector<ExprPtr>& list) {
  return list.empty() ? DT{DT::Unknown{}} : unknown_or(type_of(c, list.front()));
}

MaybeType map_rule(TypeContext& c, const Expression& node) {
  const auto& map = node.as<ast::Map>();
  return DT{DT::Map{.key_type = first_type_or_unknown(c, map.keys), .value_type = first_type_or_unknown(c, map.values)}};
}

DT unknown_map() { return DT{DT::Map{.key_type = DT{DT::Unknown{}}, .value_type = DT{DT::Unknown{}}}}; }

// Key and value are the first two fields of the entry struct by position, whatever they are
// called; further fields are ignored. Anything that is not an array of such structs still gives a
// map, with both sides Unknown.
MaybeType map_from_entries_rule(TypeContext& c, const Expression& node) {
  const auto* array = get<DT::Array>(type_of(c, this_of(node)));
  const auto* entry = array ? std::get_if<DT::Struct>(&array->element_type->v) : nullptr;
  if (!entry || entry->fields.size() < 2) return unknown_map();
  return DT{DT::Map{.key_type = entry->fields[0].data_type, .value_type = entry->fields[1].data_type}};
}

MaybeType field_access_rule(TypeContext& c, const Expression& node) {
  const auto* record = get<DT::Struct>(type_of(c, this_of(node)));
  if (!record) return std::nullopt;
  const DialectType rules = c.dialect.value_or(DialectType::Generic);
  // The wanted name and the field names go through the same normalization, so case is treated as
  // the dialect treats it. If two fields normalize alike, the first one wins.
  const std::string wanted = semantic::normalize_identifier_name(node.as<ast::DotAccess>().field.name.view(), rules);
  for (const ast::StructField& field : record->fields)
    if (semantic::normalize_identifier_name(field.name, rules) == wanted) return field.data_type;
  return std::nullopt;
}

MaybeType subscript_rule(TypeContext& c, const Expression& node) {
  const TypeRef t = type_of(c, this_of(node));
  if (!t) return std::nullopt;
  // One character of a string: 'abc'[1] is VARCHAR(1).
  if (holds_any<DT::VarChar, DT::Text>(*t)) return DT{DT::VarChar{.length = 1, .parenthesized_length = false}};
  if (holds_any<DT::Json, DT::JsonB>(*t)) return DT{DT::Json{}};
  if (const auto* array = std::get_if<DT::Array>(&t->v)) return *array->element_type;
  // The value type is given without checking the subscript against the key type.
  if (const auto* map = std::get_if<DT::Map>(&t->v)) return *map->value_type;
  return std::nullopt;
}

// With maps allowed, a map yields one struct of key and value per entry. Explode asks for that;
// ExplodeOuter, Unnest and a call of UNNEST do not, and get no type for a map.
MaybeType element_type(TypeRef t, bool with_maps) {
  if (const auto* array = get<DT::Array>(t)) return *array->element_type;
  const auto* map = with_maps ? get<DT::Map>(t) : nullptr;
  if (!map) return std::nullopt;
  DT::Struct entry;
  entry.fields.push_back(ast::StructField{.name = "key", .data_type = *map->key_type});
  entry.fields.push_back(ast::StructField{.name = "value", .data_type = *map->value_type});
  return DT{std::move(entry)};
}

MaybeType explode_rule(TypeContext& c, const Expression& node) { return element_type(type_of(c, this_of(node)), true); }
MaybeType element_rule(TypeContext& c, const Expression& node) { return element_type(type_of(c, this_of(node)), false); }

// The result's element type is that of the lambda body; the input array is not consulted. A
// transform given as anything but a lambda is an array of Unknown.
MaybeType transform_type(TypeContext& c, const Expression* transform) {
  if (!transform || transform->kind() != K::Lambda) return array_of(DT{DT::Unknown{}});
  return array_of(unknown_or(type_of(c, transform->as<ast::LambdaExpr>().body)));
}

MaybeType transform_rule(TypeContext& c, const Expression& node) {
  return transform_type(c, node.as<ast::ArrayTransformFunc>().transform.get());
}

MaybeType generate_series_rule(TypeContext& c, const Expression& node) {
  const auto& series = node.as<ast::GenerateSeries>();
  // A start that is present decides even when it has no type; the end is read only if there is no
  // start. The step plays no part.
  if (series.start) return type_of(c, series.start);
  if (series.end) return type_of(c, series.end);
  return DT{DT::Int{}};
}

MaybeType extract_rule(TypeContext& c, const Expression& node) {
  if (!is_duckdb(c)) return DT{DT::Int{}};
  const ast::DateTimeField& field = node.as<ast::ExtractFunc>().field;
  if (std::holds_alternative<ast::DateTimeField::Epoch>(field.v)) return DT{DT::Double{}};
  // The part may also arrive as a custom name instead of the dedicated alternative, so "epoch" is
  // compared here once more.
  if (const auto* custom = std::get_if<ast::DateTimeField::Custom>(&field.v);
      custom && (ascii_iequals(custom->value, "julian") || ascii_iequals(custom->value, "epoch")))
    return DT{DT::Double{}};
  return DT{DT::BigInt{}};
}

MaybeType subquery_rule(TypeContext& c, const Expression& node) {
  // A type already on the node is taken first, which saves annotating the query again.
  if (const DT* stored = inferred_type_of(node)) return *stored;
  const auto& subquery = node.as<ast::Subquery>();
  if (!subquery.this_) return std::nullopt;
  std::vector<TypedColumn> columns = nested_query_columns(c, subquery.this_);
  // Only a query with a single output column has a type as a value.
  if (columns.size() != 1) return std::nullopt;
  return std::move(columns.front().data_type);
}

MaybeType function_rule(TypeContext& c, const Expression& node) { return function_call_type(c, node.as<ast::Function>()); }

MaybeType first_argument_type(TypeContext& c, std::span<const ExprPtr> args) {
  return args.empty() ? MaybeType() : type_of(c, args.front());
}

// The name must already be in upper case, since it is compared exactly. A name found in none of
// the groups gives no type and, unlike in function_call_type, does not set unknown_function.
MaybeType aggregate_call_type(TypeContext& c, std::string_view name, std::span<const ExprPtr> args) {
  using Names = std::initializer_list<std::string_view>;
  auto among = [&](Names names) { return std::ranges::find(names, name) != names.end(); };
  // Without arguments the answer is DECIMAL in every dialect, DuckDB included; sum_result_type is
  // asked only when there is an operand.
  if (among({"SUM", "SUM_IF"})) return args.empty() ? DT{DT::Decimal{}} : sum_result_type(c, type_of(c, args.front()));
  if (among({"AVG", "STDDEV", "STDDEV_POP", "STDDEV_SAMP", "VARIANCE", "VAR_SAMP", "VAR_POP"})) return DT{DT::Double{}};
  if (among({"MIN", "MAX"})) {
    MaybeType first = first_argument_type(c, args);
    // A second argument asks for the n smallest or largest values: MAX(x, 3) over INT is an array
    // of INT.
    if (first && args.size() == 2) return array_of(std::move(*first));
    return first;
  }
  if (among({"COUNT", "COUNT_IF", "BIT_OR", "BIT_AND", "BIT_XOR"})) return DT{DT::BigInt{}};
  if (among({"ANY", "SOME", "EVERY", "BOOL_OR", "BOOL_AND"})) return DT{DT::Boolean{}};
  if (among({"LISTAGG", "STRING_AGG", "GROUP_CONCAT", "ARRAY_AGG"})) return DT{DT::VarChar{}};
  if (name == "MEDIAN") {
    const TypeRef first = args.empty() ? TypeRef() : type_of(c, args.front());
    return is_duckdb(c) ? median_type(first) : first;
  }
  if (among({"PERCENTILE_CONT", "PERCENTILE_DISC"})) return first_argument_type(c, args);
  return std::nullopt;
}

MaybeType aggregate_rule(TypeContext& c, const Expression& node) {
  const auto& aggregate = node.as<ast::AggregateFunction>();
  return aggregate_call_type(c, semantic::unicode_upper(aggregate.name), aggregate.args);
}

// ---- the dispatch table ----

struct RuleEntry {
  // The list only refers to its kinds, so the entries must be used up before the lambda that
  // builds the table returns.
  std::initializer_list<K> kinds;
  Rule rule;
};

// Built once, on first use, and shared by all later calls; the entries only serve to fill the flat
// array.
const std::array<Rule, ast::kKindCount>& rules_by_kind() {
  static const auto table = [] {
    const RuleEntry entries[] = {
        {{K::Alias, K::LateralView, K::Lateral, K::WindowFunction, K::ArrayFilter, K::Min, K::Max, K::Neg, K::Sign,
          K::Paren, K::Annotated},
         inner_rule},
        {{K::Boolean, K::And, K::Or, K::Not, K::Eq, K::Neq, K::Lt, K::Lte, K::Gt, K::Gte, K::Like, K::ILike, K::In,
          K::Between, K::Is, K::IsNull, K::IsTrue, K::IsFalse, K::Exists},
         fixed<DT::Boolean>},
        {{K::Concat, K::ConcatWs, K::Substring, K::Upper, K::Lower, K::Trim, K::LTrim, K::RTrim, K::Replace, K::Reverse,
          K::Left, K::Right, K::Repeat, K::Lpad, K::Rpad, K::Overlay, K::GroupConcat, K::StringAgg, K::ListAgg,
          K::DateFormat, K::FormatDate, K::TimeToStr},
         fixed<DT::VarChar>},
        {{K::Abs, K::Round, K::Power, K::Sqrt, K::Cbrt, K::Ln, K::Log, K::Exp, K::Avg}, fixed<DT::Double>},
        {{K::BitwiseAnd, K::BitwiseOr, K::BitwiseXor, K::BitwiseNot, K::Count}, fixed<DT::BigInt>},
        {{K::Length, K::DateDiff}, fixed<DT::Int>},
        {{K::CurrentDate, K::DateAdd, K::DateSub, K::ToDate, K::Date}, fixed<DT::Date>},
        {{K::CurrentTimestamp, K::CurrentTimestampLTZ, K::ToTimestamp}, fixed<DT::Timestamp>},
        {{K::CurrentTime}, fixed<DT::Time>},
        {{K::Interval}, fixed<DT::Interval>},
        {{K::Literal}, literal_rule},
        {{K::Column}, column_rule},
        {{K::Cast, K::TryCast, K::SafeCast}, cast_rule},
        {{K::Add, K::Sub, K::Mul, K::Mod}, arithmetic_rule},
        {{K::Div}, division_rule},
        {{K::Case}, case_rule},
        {{K::Coalesce, K::Greatest, K::Least}, fold_expressions_rule},
        {{K::IfFunc}, if_rule},
        {{K::Nvl2}, nvl2_rule},
        {{K::Sum, K::SumIf}, sum_rule},
        {{K::Floor, K::Ceil}, floor_rule},
        {{K::Median}, median_rule},
        {{K::Array, K::ArrayFunc}, array_rule},
        {{K::Struct}, struct_rule},
        {{K::Map}, map_rule},
        {{K::MapFromEntries}, map_from_entries_rule},
        {{K::Dot}, field_access_rule},
        {{K::Subscript}, subscript_rule},
        {{K::Explode}, explode_rule},
        {{K::ExplodeOuter, K::Unnest}, element_rule},
        {{K::ArrayTransform}, transform_rule},
        {{K::GenerateSeries}, generate_series_rule},
        {{K::Extract}, extract_rule},
        {{K::Subquery}, subquery_rule},
        {{K::Function}, function_rule},
        {{K::AggregateFunction}, aggregate_rule},
    };
    // Value-initialized, so a kind without an entry has a null rule, which infer_expression_type
    // reads as "no type". A kind listed twice would take the rule of the later entry.
    std::array<Rule, ast::kKindCount> t{};
    for (const RuleEntry& entry : entries)
      for (K kind : entry.kinds) t[static_cast<std::size_t>(kind)] = entry.rule;
    return t;
  }();
  return table;
}

// ---- functions by name ----

enum class Named : std::uint8_t { BigInt, Decimal, Double, VarChar, Int, Timestamp, Date, Time };

struct NamedType {
  std::string_view name;
  Named type;
  // In other dialects such an entry is skipped, and the call goes on to the remaining lookups.
  bool duckdb_only = false;
};

// Keys are in upper case to match the upper-cased name. In DuckDB an unquoted SUM is settled by
// duckdb_function_type before this table is read; a quoted one does reach its entry here.
constexpr NamedType kFunctionTypes[] = {
    {"COUNT", Named::BigInt},
    {"SUM", Named::Decimal},
    {"AVG", Named::Double},
    {"ARRAY_TO_STRING", Named::VarChar, true},
    {"ARRAY_TO_STRING_COMMA_DEFAULT", Named::VarChar, true},
    {"MONTHNAME", Named::VarChar, true},
    {"DAYNAME", Named::VarChar, true},
    {"CONCAT", Named::VarChar},
    {"UPPER", Named::VarChar},
    {"LOWER", Named::VarChar},
    {"TRIM", Named::VarChar},
    {"LTRIM", Named::VarChar},
    {"RTRIM", Named::VarChar},
    {"SUBSTRING", Named::VarChar},
    {"SUBSTR", Named::VarChar},
    {"REPLACE", Named::VarChar},
    {"LENGTH", Named::Int},
    {"CHAR_LENGTH", Named::Int},
    {"NOW", Named::Timestamp},
    {"CURRENT_TIMESTAMP", Named::Timestamp},
    {"CURRENT_DATE", Named::Date},
    {"CURRENT_TIME", Named::Time},
    {"DATE", Named::Date},
    {"YEAR", Named::Int},
    {"MONTH", Named::Int},
    {"DAY", Named::Int},
    {"HOUR", Named::Int},
    {"MINUTE", Named::Int},
    {"SECOND", Named::Int},
    {"EXTRACT", Named::Int},
    {"DATE_DIFF", Named::Int},
    {"DATEDIFF", Named::Int},
    {"ABS", Named::Double},
    {"ROUND", Named::Double},
    {"DATE_FORMAT", Named::VarChar},
    {"FORMAT_DATE", Named::VarChar},
    {"TIME_TO_STR", Named::VarChar},
    {"SQRT", Named::Double},
    {"POWER", Named::Double},
    {"MOD", Named::Int},
    {"LOG", Named::Double},
    {"LN", Named::Double},
    {"EXP", Named::Double},
};

// Builds the plain form of each type, without precision or length.
DT named_type(Named named) {
  switch (named) {
    case Named::BigInt: return DT{DT::BigInt{}};
    case Named::Decimal: return DT{DT::Decimal{}};
    case Named::Double: return DT{DT::Double{}};
    case Named::VarChar: return DT{DT::VarChar{}};
    case Named::Int: return DT{DT::Int{}};
    case Named::Timestamp: return DT{DT::Timestamp{}};
    case Named::Date: return DT{DT::Date{}};
    case Named::Time: return DT{DT::Time{}};
  }
  return DT{DT::Unknown{}};
}

// COALESCE, NULLIF, GREATEST and LEAST have no entry: their rules read the arguments.
MaybeType function_types_lookup(const TypeContext& c, std::string_view upper) {
  for (const NamedType& entry : kFunctionTypes)
    if (entry.name == upper && (!entry.duckdb_only || is_duckdb(c))) return named_type(entry.type);
  return std::nullopt;
}

// Hex, bit and byte strings and the date and time literals do not count as text.
bool is_string_literal(const ast::Literal& literal) {
  using L = ast::Literal;
  return std::holds_alternative<L::String>(literal.v) || std::holds_alternative<L::NationalString>(literal.v) ||
         std::holds_alternative<L::TripleQuotedString>(literal.v) || std::holds_alternative<L::EscapeString>(literal.v) ||
         std::holds_alternative<L::DollarString>(literal.v) || std::holds_alternative<L::RawString>(literal.v);
}

// The text of a string literal, or none for any other node.
std::optional<std::string> string_literal_text(const Expression* node) {
  node = through_wrappers(node);
  if (!node || node->kind() != K::Literal) return std::nullopt;
  const auto& literal = node->as<ast::Literal>();
  if (!is_string_literal(literal)) return std::nullopt;
  // The visitor has to compile for every literal alternative, though only string ones reach it. A
  // triple-quoted literal keeps its text as the first part of a compound value, hence the separate
  // branch.
  return std::visit(
      [](const auto& l) -> std::string {
        if constexpr (std::is_same_v<std::decay_t<decltype(l)>, ast::Literal::TripleQuotedString>)
          return std::get<0>(*l.value);
        else return l.value;
      },
      literal.v);
}

// The list of group names becomes the fields of a struct: ['y', 'm'] gives an array of STRUCT(y
// VARCHAR, m VARCHAR). An element that is not a string literal, a name repeated in another ASCII
// case, or an empty list gives no type.
MaybeType named_groups_type(std::span<const ExprPtr> elements) {
  DT::Struct groups;
  for (const ExprPtr& element : elements) {
    auto text = string_literal_text(element.get());
    if (!text || find_if(groups.fields.begin(), groups.fields.end(), [&](const ast::StructField& f) {
          return ascii_lowercase(f.name) == ascii_lowercase(*text);
        }) != groups.fields.end())
      return std::nullopt;
    groups.fields.push_back(ast::StructField{.name = std::move(*text), .data_type = DT{DT::VarChar{}}});
  }
  if (groups.fields.empty()) return std::nullopt;
  return array_of(DT{std::move(groups)});
}

MaybeType duckdb_regexp_type(TypeContext& c, std::span<const ExprPtr> args) {
  // The fourth argument is only counted, not examined; the third decides the shape of the result.
  if (args.size() < 2 || args.size() > 4) return std::nullopt;
  if (args.size() == 2) return array_of(DT{DT::VarChar{}});
  const Expression* group = through_wrappers(args[2].get());
  if (!group) return std::nullopt;
  if (group->kind() == K::Null) return array_of(DT{DT::VarChar{}});
  if (const auto* array = group->try_as<ast::Array>()) return named_groups_type(array->expressions);
  if (const auto* array = group->try_as<ast::ArrayConstructor>()) return named_groups_type(array->expressions);
  const TypeRef t = type_of(c, group);
  // The group may be any expression of a type up to INT. A literal 3000000000 is BIGINT and so
  // gives no type.
  if (t && holds_any<DT::TinyInt, DT::SmallInt, DT::Int>(*t)) return array_of(DT{DT::VarChar{}});
  return std::nullopt;
}

MaybeType duckdb_date_trunc_type(TypeContext& c, std::span<const ExprPtr> args) {
  if (args.size() != 2) return std::nullopt;
  const TypeRef t = type_of(c, args[1]);
  if (!t) return std::nullopt;
  if (holds_any<DT::Date>(*t)) return DT{DT::Timestamp{}};
  // The time zone setting carries over, the precision does not. The unit in the first argument is
  // not read.
  if (const auto* ts = std::get_if<DT::Timestamp>(&t->v))
    return DT{DT::Timestamp{.precision = std::nullopt, .timezone = ts->timezone}};
  if (holds_any<DT::Interval>(*t)) return DT{DT::Interval{}};
  return std::nullopt;
}

// Takes the first type found without coercing the rest, so NVL(1, 2.5) is INT.
MaybeType first_typed_argument(TypeContext& c, std::span<const ExprPtr> args) {
  for (const ExprPtr& arg : args)
    if (const TypeRef t = type_of(c, arg)) return t;
  return std::nullopt;
}

// The two levels of optional differ: an empty outer one means the name is not decided here, while
// an empty inner one is a final "no type" that stops the search. SUM() thus has no type in DuckDB
// instead of the table's DECIMAL.
std::optional<MaybeType> duckdb_function_type(TypeContext& c, std::string_view upper, std::span<const ExprPtr> args) {
  if (upper == "SUM") return args.empty() ? MaybeType() : sum_result_type(c, type_of(c, args.front()));
  if (upper == "COALESCE" || upper == "IFNULL") return fold_list(c, args);
  if (upper == "DATE_TRUNC") return duckdb_date_trunc_type(c, args);
  if (upper == "REGEXP_EXTRACT_ALL") return duckdb_regexp_type(c, args);
  return std::nullopt;
}

// Uses the same two levels as duckdb_function_type. For an unquoted COALESCE or IFNULL in DuckDB
// this is not reached, since those were already folded over all arguments.
std::optional<MaybeType> builtin_function_type(TypeContext& c, std::string_view upper, std::span<const ExprPtr> args) {
  using Names = std::initializer_list<std::string_view>;
  auto among = [&](Names names) { return std::ranges::find(names, upper) != names.end(); };
  // A call by name takes the type of the true branch alone, whereas if_rule combines both branches
  // of an IfFunc node.
  if (among({"IF", "IIF"})) return args.size() < 2 ? MaybeType() : type_of(c, args[1]);
  if (among({"NVL", "IFNULL", "ISNULL", "COALESCE"})) return first_typed_argument(c, args);
  if (among({"LEAST", "GREATEST"})) return fold_list(c, args);
  if (upper == "UNNEST") return args.empty() ? MaybeType() : element_type(type_of(c, args.front()), false);
  if (upper == "NULLIF") return first_argument_type(c, args);
  return std::nullopt;
}

bool parses_as_int32(std::string_view text) {
  // from_chars accepts a minus sign but no plus sign, so the plus is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  // The whole text must be consumed and fit: "2147483647" passes, "2147483648" is out of range and
  // fails.
  return !text.empty() && error == std::errc() && ptr == end;
}

}  // namespace

// Peels nested wrappers until the first other node; a wrapper with nothing inside ends in null.
const Expression* through_wrappers(const Expression* node) {
  while (node && is_type_wrapper(*node)) node = this_of(*node);
  return node;
}

std::size_t StepTypes::first_slot(const ast::Expression* node) const noexcept {
  // Nodes are aligned and larger than their alignment: the lowest bits tell little.
  const std::uint64_t h = (reinterpret_cast<std::uintptr_t>(node) >> 3) * 0x9e3779b97f4a7c15ULL;
  // The mask works only for a power of two, which grow provides, and the table must not be empty:
  // callers come here only once slots exist.
  return (h >> 32) & (slots_.size() - 1);
}

StepTypes::~StepTypes() {
  // Entries in the inline block are constructed in place one at a time, so only those in use may
  // be destroyed. Entries past it belong to blocks_ and are released with it.
  for (std::uint32_t i = 0; i < std::min(size_, kBlock); ++i) std::destroy_at(&first_.at[i]);
}

const StepTypes::Type* StepTypes::find(const ast::Expression* node) const noexcept {
  // Slots are made only past the first block.
  if (size_ <= kBlock) {
    for (std::uint32_t i = 0; i < size_; ++i)
      if (first_.at[i].node == node) return &first_.at[i].type;
    return nullptr;
  }
  // Linear probing over slots that hold an entry's index plus one, with 0 for an empty slot. The
  // search for an absent node ends only at an empty slot, so the table must never fill up.
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = first_slot(node); slots_[at] != 0; at = (at + 1) & mask)
    if (Entry& known = entry(slots_[at] - 1); known.node == node) return &known.type;
  return nullptr;
}

void StepTypes::grow() {
  // Starts at 32 and doubles, which keeps the size a power of two. Only indices are laid out
  // again; the entries stay where they are, and references to them remain good.
  slots_.assign(std::max<std::size_t>(32, 2 * slots_.size()), 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::uint32_t i = 0; i < size_; ++i) {
    std::size_t at = first_slot(entry(i).node);
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = i + 1;
  }
}

const StepTypes::Type& StepTypes::assign(const ast::Expression* node, Type type) {
  // A known node is overwritten in place, which changes what earlier references to its type see.
  if (const Type* known = find(node)) return *const_cast<Type*>(known) = std::move(type);
  if (size_ < kBlock) {
    Entry* added = std::construct_at(&first_.at[size_], Entry{node, std::move(type)});
    ++size_;
    return added->type;
  }
  // Keeps at least half of the slots empty once the table has doubled: with 32 slots, the 17th
  // entry makes 34 > 32 and the size becomes 64. On first passing the inline block, the table is
  // empty and grow also indexes the entries already there. It runs once, so kBlock + 1 must stay
  // below 32.
  if (2 * (size_ + 1) > slots_.size()) grow();
  // Must come before entry(size_), which needs the block to exist. Adding a block moves only the
  // pointers in blocks_, not the entries.
  if (size_ % kBlock == 0) blocks_.push_back(std::make_unique<Entry[]>(kBlock));
  Entry& added = entry(size_);
  added.node = node;
  added.type = std::move(type);
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = first_slot(node);
  while (slots_[at] != 0) at = (at + 1) & mask;
  // The incremented size is the new entry's index plus one, just what a slot holds.
  slots_[at] = ++size_;
  return added.type;
}

TypeContext new_type_context(const SchemaLookup* schema, std::optional<DialectType> dialect) {
  return TypeContext(schema, dialect);
}

MaybeType infer_expression_type(TypeContext& context, const Expression& expression) {
  // The table is filled by Kind but read by the node's index, so the two numberings must agree.
  // The result is only returned; storing it is up to the caller, as type_of does.
  const Rule rule = rules_by_kind()[expression.index()];
  return rule ? rule(context, expression) : std::nullopt;
}

// The returned pointer leads either to a type held by a scope or to the one placed in `answered`,
// so the caller must keep `answered` alive as long as it uses the pointer. Null means no type.
const DT* column_type_ref(TypeContext& c, const ast::Column& column, MaybeType& answered) {
  if (!c.schema) return nullptr;
  std::string table_storage;
  std::string column_storage;
  // The views may point into the two storage strings, which therefore live until the end of the
  // function. A column without a table is looked up under an empty table name.
  const std::string_view table = column.table ? identifier_sql_view(*column.table, table_storage) : std::string_view();
  const std::string_view name = identifier_sql_view(column.name, column_storage);
  // The scopes of the levels answer most columns, with the type one holds.
  const SchemaLookup* schema = c.schema;
  // Each scope either holds the type, hands over to another schema, or ends the search. The loop
  // follows the handovers until a schema that is not an annotation scope is left to answer.
  while (const AnnotationScope* scope = schema->as_annotation_scope()) {
    const AnnotationScope::HeldType held = scope->held_column_type(table, name);
    if (held.type) return held.type;
    if (!held.delegate) return nullptr;
    schema = held.delegate;
  }
  auto type = schema->column_type(table, name);
  if (!type) return nullptr;
  answered = std::move(*type);
  return &*answered;
}

MaybeType literal_type(const ast::Literal& literal) {
  using L = ast::Literal;
  return std::visit(
      [](const auto& l) -> MaybeType {
        using T = std::decay_t<decltype(l)>;
        if constexpr (std::is_same_v<T, L::Number>) {
          // PostgreSQL's 0x1E is an integer, of its decimal value's size.
          if (const auto decimal = prefixed_integer_in_decimal(l.value))
            return parses_as_int32(*decimal) ? DT{DT::Int{}} : DT{DT::BigInt{}};
          // This test must follow the prefixed form: 0x1E contains an E, yet it is 30 and so INT.
          // Without a prefix, 1.5 and 1e3 are DOUBLE.
          if (l.value.find_first_of(".eE") != std::string::npos) return DT{DT::Double{}};
          // Whatever does not fit 32 bits is BIGINT, with no further check of its size.
          return parses_as_int32(l.value) ? DT{DT::Int{}} : DT{DT::BigInt{}};
        } else if constexpr (std::is_same_v<T, L::HexNumber>) {
          return DT{DT::BigInt{}};
        } else if constexpr (std::is_same_v<T, L::HexString> || std::is_same_v<T, L::BitString> ||
                             std::is_same_v<T, L::ByteString>) {
          return DT{DT::VarBinary{}};
        } else if constexpr (std::is_same_v<T, L::Date>) {
          return DT{DT::Date{}};
        } else if constexpr (std::is_same_v<T, L::Time>) {
          return DT{DT::Time{}};
        } else if constexpr (std::is_same_v<T, L::Timestamp>) {
          return DT{DT::Timestamp{}};
        } else if constexpr (std::is_same_v<T, L::Datetime>) {
          return DT{DT::Custom{"DATETIME"}};
        } else {
          return DT{DT::VarChar{}};
        }
      },
      literal.v);
}

// The order of the lookups matters: array functions first, then DuckDB's own answers, then the
// table by name, then the rules that read arguments. Each may settle the call, and a later one
// would often answer differently.
MaybeType function_call_type(TypeContext& c, const ast::Function& function) {
  const std::span<const ExprPtr> args = function.args;
  if (c.dialect == DialectType::BigQuery && !function.quoted && ascii_iequals(function.name, "ARRAY"))
    return element_list_array_type(c, args);
  if (ascii_iequals(function.name, "FILTER") || ascii_iequals(function.name, "ARRAY_FILTER"))
    return first_argument_type(c, args);
  if (ascii_iequals(function.name, "TRANSFORM") || ascii_iequals(function.name, "ARRAY_TRANSFORM"))
    return args.size() < 2 ? array_of(DT{DT::Unknown{}}) : transform_type(c, args[1].get());
  const std::string upper = semantic::unicode_upper(function.name);
  // A quoted name skips DuckDB's own rules and goes straight to the general lookups.
  if (is_duckdb(c) && !function.quoted)
    if (auto decided = duckdb_function_type(c, upper, args)) return *decided;
  if (MaybeType named = function_types_lookup(c, upper)) return named;
  if (auto decided = builtin_function_type(c, upper, args)) return *decided;
  // Tells function_name_has_rule that no lookup knew the name. The type of the first argument is
  // then only a fallback.
  c.unknown_function = true;
  return first_argument_type(c, args);
}

// Runs the real lookups on a call without arguments and reads the flag they leave, so there is no
// second list of names to maintain. Every rule reached from function_call_type must therefore cope
// with an empty argument list.
bool function_name_has_rule(const ast::Function& function, std::optional<DialectType> dialect) {
  ast::Function bare;
  bare.name = function.name;
  bare.quoted = function.quoted;
  TypeContext context = new_type_context(nullptr, dialect);
  function_call_type(context, bare);
  return !context.unknown_function;
}

// Not symmetric: on ties the first argument is kept, so callers should pass types in the order
// they are written.
MaybeType coerce_types(const TypeContext& c, const DT& a, const DT& b) {
  // Equality covers parameters as well. VARCHAR(10) and VARCHAR(20) differ, go on to the ranks,
  // and the first one is kept.
  if (a == b) return a;
  const auto* array_a = std::get_if<DT::Array>(&a.v);
  const auto* array_b = std::get_if<DT::Array>(&b.v);
  // Only two arrays are merged element by element. An array against a scalar has no family and
  // yields to the scalar below.
  if (array_a && array_b) {
    MaybeType element = with_stack_growth([&] { return coerce_types(c, *array_a->element_type, *array_b->element_type); });
    if (!element) return std::nullopt;
    return make_array_type(std::move(*element), array_a->dimension, array_b->dimension);
  }
  // Must come before the ranks: DATE and INTERVAL share rank 2, so INTERVAL + DATE would otherwise
  // keep the interval.
  if (MaybeType temporal = interval_arithmetic(a, b)) return temporal;
  const int rank_a = kRanks[a.v.index()], rank_b = kRanks[b.v.index()];
  // Two unequal types outside the families, say a struct and a map, give the type Unknown, not an
  // empty result.
  if (rank_a == kNoFamily && rank_b == kNoFamily) return DT{DT::Unknown{}};
  if (rank_a == kNoFamily) return b;
  if (rank_b == kNoFamily) return a;
  if (rank_a != rank_b) return rank_a > rank_b ? a : b;
  // Within the text or the temporal family nothing is widened: DATE with TIMESTAMP stays DATE, and
  // the reverse order stays TIMESTAMP.
  if (rank_a != 1) return a;
  if (is_duckdb(c))
    if (MaybeType mixed = coerce_mixed_integer_types(a, b, false)) return mixed;
  if (holds_any<DT::Boolean>(b)) return a;
  // A strict comparison, so equal places keep the first type: outside DuckDB INT with UINT32 is
  // INT, while INT with UINT64 is UINT64 (3 against 4).
  return kPrecedence[b.v.index()] > kPrecedence[a.v.index()] ? b : a;
}

}  // namespace trelvane::optimizer
