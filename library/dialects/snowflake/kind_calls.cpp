/*
 * Turns a syntax tree node into a Snowflake function call by looking up its kind in one constant
 * table, whose row gives the function name and the builder that takes the node apart. Builders own
 * the node: they move its operands into an argument list and let the emptied node die on return. A
 * builder that may decline therefore tests the node before moving anything out, because it hands
 * the same node back whole. The target pass in node_rules.cpp comes here last, after the date
 * rules have left the kind unchanged, and does not run another round on the result.
 */
#include "dialects/snowflake/kind_calls.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"

namespace trelvane::dialects::snowflake {
namespace {

using namespace ast;
using Args = std::vector<ExprPtr>;
using Build = ExprPtr (*)(ExprPtr node, std::string_view name);

ExprPtr call(std::string_view name, Args args) { return make_function_expr(std::string(name), std::move(args)); }

// Takes the operands by value and pushes them one at a time, since the elements of a braced
// initializer list are const and could not be moved out. The comma fold runs left to right, so the
// arguments keep the order in which they are passed.
template <class... E>
Args list(E... items) {
  Args out;
  (out.push_back(std::move(items)), ...);
  return out;
}

ExprPtr binary_op(ExprPtr node, std::string_view name) {
  auto& op = node->as<BinaryOp>();
  return call(name, list(std::move(op.left), std::move(op.right)));
}

// R must be the record type that nodes of the row's kind hold. Every builder has the same
// signature, so the table cannot catch a wrong pairing when it is compiled.
template <class R>
ExprPtr this_only(ExprPtr node, std::string_view name) {
  return call(name, list(std::move(node->as<R>().this_)));
}

template <class R>
ExprPtr this_and_expression(ExprPtr node, std::string_view name) {
  auto& r = node->as<R>();
  return call(name, list(std::move(r.this_), std::move(r.expression)));
}

// An aggregate keeps its kind while DISTINCT, FILTER or an ordering would be lost in a call.
ExprPtr aggregate(ExprPtr node, std::string_view name) {
  // Read through a const reference before the move below; `agg` must not be used once `node` has
  // been passed on.
  const auto& agg = node->as<AggFunc>();
  if (agg.distinct || agg.filter || !agg.order_by.empty() || agg.limit || agg.having_max) return node;
  return this_only<AggFunc>(std::move(node), name);
}

// MAX_BY and MIN_BY take the count as their third argument.
template <class R>
ExprPtr arg_by(ExprPtr node, std::string_view name) {
  // With operands x and y and a count of 3 this gives MAX_BY(x, y, 3); without a count the call
  // ends after y.
  auto& r = node->as<R>();
  Args args = list(std::move(r.this_), std::move(r.expression));
  if (r.count) args.push_back(std::move(r.count));
  return call(name, std::move(args));
}

// SHA2_BINARY takes the digest length as its second argument.
ExprPtr sha2_digest(ExprPtr node, std::string_view name) {
  auto& r = node->as<SHA2Digest>();
  Args args = list(std::move(r.this_));
  // The length is a plain number in the record, so it needs a literal node of its own. When it is
  // unset the argument is left out and Snowflake uses its default of 256 bits.
  if (r.length) args.push_back(make_number_literal(*r.length));
  return call(name, std::move(args));
}

ExprPtr md5_digest(ExprPtr node, std::string_view name) {
  // The condition is evaluated in full before either branch moves `node`. A digest with an
  // expression list keeps its kind, as this call carries just the single operand.
  return node->as<MD5Digest>().expressions.empty() ? this_only<MD5Digest>(std::move(node), name) : std::move(node);
}

ExprPtr unhex(ExprPtr node, std::string_view name) {
  // A second operand has no place in the one-argument call, so such a node stays as it is.
  return node->as<Unhex>().expression ? std::move(node) : this_only<Unhex>(std::move(node), name);
}

ExprPtr st_point(ExprPtr node, std::string_view name) {
  return node->as<StPoint>().null ? std::move(node) : this_and_expression<StPoint>(std::move(node), name);
}

// An n-ary XOR folds left into nested BOOLXOR calls.
ExprPtr xor_call(ExprPtr node, std::string_view name) {
  auto& r = node->as<Xor>();
  // Operands may sit in the two named fields, in the list or in both; they are gathered in that
  // order and empty named fields are skipped.
  Args operands;
  if (r.this_) operands.push_back(std::move(r.this_));
  if (r.expression) operands.push_back(std::move(r.expression));
  for (ExprPtr& e : r.expressions) operands.push_back(std::move(e));
  // Keeps operands[0] below from being read when nothing was gathered.
  if (operands.size() < 2) return call(name, std::move(operands));
  ExprPtr folded = std::move(operands[0]);
  // For a, b, c the first step gives BOOLXOR(a, b) and the second BOOLXOR(BOOLXOR(a, b), c).
  // `folded` is moved into the argument list before the new call is assigned to it.
  for (std::size_t i = 1; i < operands.size(); ++i) folded = call(name, list(std::move(folded), std::move(operands[i])));
  return folded;
}

ExprPtr stuff(ExprPtr node, std::string_view name) {
  auto& r = node->as<Stuff>();
  Args args = list(std::move(r.this_));
  if (r.start) args.push_back(std::move(r.start));
  if (r.length) args.push_back(make_number_literal(*r.length));
  args.push_back(std::move(r.expression));
  return call(name, std::move(args));
}

// ---- Arrays, maps, objects and JSON ----

// ARRAY[1, 2] is written [1, 2]: Snowflake reads ARRAY_CONSTRUCT(1, 2) back as that form,
// so writing it at once keeps the output a fixed point.
ExprPtr array_constructor(ExprPtr node, std::string_view) {
  auto& a = node->as<ArrayConstructor>();
  // The node is edited in place and keeps its kind, so the name in its table row is never written.
  a.bracket_notation = true;
  a.use_list_keyword = false;
  a.inferred_type = {};
  return node;
}

ExprPtr var_args(ExprPtr node, std::string_view name) { return call(name, std::move(node->as<VarArgFunc>().expressions)); }

// ARRAY_SORT(array, ascending, nulls first); a comparator has no Snowflake form.
ExprPtr array_sort(ExprPtr node, std::string_view name) {
  auto& f = node->as<ArraySortFunc>();
  if (f.comparator) return node;
  Args args = list(std::move(f.this_));
  // Arguments are positional, so a null ordering given alone still needs the direction before it:
  // nulls_first = false without desc gives ARRAY_SORT(a, TRUE, FALSE). With neither set, both are
  // left out.
  if (f.desc || f.nulls_first) args.push_back(make_boolean(!f.desc));
  if (f.nulls_first) args.push_back(make_boolean(*f.nulls_first));
  return call(name, std::move(args));
}

ExprPtr string_to_array(ExprPtr node, std::string_view name) {
  auto& f = node->as<StringToArray>();
  // Tested before any operand is moved, so the node goes back complete.
  if (f.null) return node;
  Args args = list(std::move(f.this_));
  if (f.expression) args.push_back(std::move(f.expression));
  return call(name, std::move(args));
}

// Keys and values alternate; a key without a value ends the list.
Args interleave_map_entries(std::vector<ExprPtr> keys, std::vector<ExprPtr> values) {
  Args out;
  // Stops at the shorter list, so surplus values are dropped too. Keys a, b with values 1, 2 give
  // a, 1, b, 2.
  for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i) {
    out.push_back(std::move(keys[i]));
    out.push_back(std::move(values[i]));
  }
  return out;
}

template <class R>
ExprPtr map_entries(ExprPtr node, std::string_view name) {
  auto& m = node->as<R>();
  return call(name, interleave_map_entries(std::move(m.keys), std::move(m.values)));
}

ExprPtr struct_fields(ExprPtr node, std::string_view name) {
  Args args;
  for (auto& [field, value] : node->as<Struct>().fields) {
    // The field name becomes a string literal, because the call takes its keys as values: a field
    // a holding 1 adds 'a', 1.
    args.push_back(field ? make_string_literal(*field) : make_null());
    args.push_back(std::move(value));
  }
  return call(name, std::move(args));
}

// NULL ON NULL keeps the keys of null values, ABSENT ON NULL leaves them out as
// OBJECT_CONSTRUCT does.
ExprPtr json_object(ExprPtr node, std::string_view name) {
  auto& f = node->as<JsonObjectFunc>();
  // None of these clauses can be expressed in the argument list, so a node with one of them keeps
  // its kind instead of losing it.
  if (f.star || f.returning_type || f.with_unique_keys || f.format_json || f.encoding) return node;
  Args args;
  for (auto& [key, value] : f.pairs) {
    args.push_back(std::move(key));
    args.push_back(std::move(value));
  }
  // Only AbsentOnNull switches the function; any other setting takes the name from the table row,
  // which keeps null values.
  const bool absent = f.null_handling == JsonNullHandling::AbsentOnNull;
  return call(absent ? "OBJECT_CONSTRUCT" : name, std::move(args));
}

ExprPtr json_keys(ExprPtr node, std::string_view name) {
  auto& f = node->as<JSONKeys>();
  if (f.expression || !f.expressions.empty()) return node;
  return call(name, list(std::move(f.this_)));
}

ExprPtr json_format(ExprPtr node, std::string_view name) {
  auto& f = node->as<JSONFormat>();
  if (!f.options.empty() || f.is_json || f.to_json) return node;
  Args args;
  if (f.this_) args.push_back(std::move(f.this_));
  return call(name, std::move(args));
}

ExprPtr json_path_root(ExprPtr, std::string_view) { return make_string_literal(""); }

// The name is passed to the builder rather than fixed in it, so that one builder can serve many
// rows.
struct KindCall {
  Kind kind;
  std::string_view name;
  Build build;
};

// A new row is enough to make the target pass act on its kind, since node_rules.cpp asks
// has_snowflake_kind_call when it fills its own table. A kind already handled by a switch in
// `rewrite_once` returns there and does not reach its row.
constexpr KindCall kKindCalls[] = {
    {Kind::BitwiseAnd, "BITAND", binary_op},
    {Kind::BitwiseOr, "BITOR", binary_op},
    {Kind::BitwiseXor, "BITXOR", binary_op},
    {Kind::BitwiseLeftShift, "BITSHIFTLEFT", binary_op},
    {Kind::BitwiseRightShift, "BITSHIFTRIGHT", binary_op},
    {Kind::BitwiseNot, "BITNOT", this_only<UnaryOp>},
    {Kind::ApproxDistinct, "APPROX_COUNT_DISTINCT", aggregate},
    {Kind::LogicalAnd, "BOOLAND_AGG", aggregate},
    {Kind::LogicalOr, "BOOLOR_AGG", aggregate},
    {Kind::Skewness, "SKEW", aggregate},
    {Kind::ArrayConcatAgg, "ARRAY_FLATTEN", aggregate},
    {Kind::BitwiseAndAgg, "BITAND_AGG", aggregate},
    {Kind::BitwiseOrAgg, "BITOR_AGG", aggregate},
    {Kind::BitwiseXorAgg, "BITXOR_AGG", aggregate},
    {Kind::SHA, "SHA1", this_only<UnaryFunc>},
    {Kind::SHA1Digest, "SHA1_BINARY", this_only<UnaryFunc>},
    {Kind::ByteLength, "OCTET_LENGTH", this_only<UnaryFunc>},
    {Kind::LowerHex, "TO_CHAR", this_only<UnaryFunc>},
    {Kind::MD5NumberLower64, "MD5_NUMBER_LOWER64", this_only<UnaryFunc>},
    {Kind::MD5NumberUpper64, "MD5_NUMBER_UPPER64", this_only<UnaryFunc>},
    {Kind::StartsWith, "STARTSWITH", this_and_expression<BinaryFunc>},
    {Kind::CosineDistance, "VECTOR_COSINE_SIMILARITY", this_and_expression<CosineDistance>},
    {Kind::DotProduct, "VECTOR_INNER_PRODUCT", this_and_expression<DotProduct>},
    {Kind::EuclideanDistance, "VECTOR_L2_DISTANCE", this_and_expression<EuclideanDistance>},
    {Kind::ManhattanDistance, "VECTOR_L1_DISTANCE", this_and_expression<ManhattanDistance>},
    {Kind::Booland, "BOOLAND", this_and_expression<Booland>},
    {Kind::Boolor, "BOOLOR", this_and_expression<Boolor>},
    {Kind::StPoint, "ST_MAKEPOINT", st_point},
    {Kind::ArgMax, "MAX_BY", arg_by<ArgMax>},
    {Kind::ArgMin, "MIN_BY", arg_by<ArgMin>},
    {Kind::MD5Digest, "MD5_BINARY", md5_digest},
    {Kind::SHA2Digest, "SHA2_BINARY", sha2_digest},
    {Kind::Unhex, "HEX_DECODE_BINARY", unhex},
    {Kind::Xor, "BOOLXOR", xor_call},
    {Kind::Stuff, "INSERT", stuff},
    {Kind::ArrayFunc, "ARRAY_CONSTRUCT", array_constructor},
    {Kind::ArrayConcat, "ARRAY_CAT", var_args},
    {Kind::ArrayIntersect, "ARRAY_INTERSECTION", var_args},
    {Kind::ArraySort, "ARRAY_SORT", array_sort},
    {Kind::ArrayContains, "ARRAY_CONTAINS", this_and_expression<BinaryFunc>},
    {Kind::ToArray, "TO_ARRAY", this_only<UnaryFunc>},
    {Kind::StringToArray, "STRTOK_TO_ARRAY", string_to_array},
    {Kind::MapFunc, "OBJECT_CONSTRUCT", map_entries<MapConstructor>},
    {Kind::Map, "OBJECT_CONSTRUCT", map_entries<Map>},
    {Kind::VarMap, "OBJECT_CONSTRUCT", map_entries<VarMap>},
    {Kind::StarMap, "OBJECT_CONSTRUCT", this_and_expression<BinaryFunc>},
    {Kind::Struct, "OBJECT_CONSTRUCT", struct_fields},
    {Kind::JsonObject, "OBJECT_CONSTRUCT_KEEP_NULL", json_object},
    {Kind::JSONKeys, "OBJECT_KEYS", json_keys},
    {Kind::JSONFormat, "TO_JSON", json_format},
    {Kind::JSONPathRoot, "", json_path_root},
    {Kind::GetExtract, "GET", this_and_expression<GetExtract>},
};

const KindCall* call_row_of(Kind kind) {
  static const auto rows = [] {
    // Built once, on first use, and indexed by the kind's number, so a lookup does not scan the
    // table. Slots without a row stay null, and a kind listed twice would take its later row. The
    // pointers stay valid because kKindCalls lives as long as the program.
    std::array<const KindCall*, kKindCount> by_kind{};
    for (const KindCall& row : kKindCalls) by_kind[static_cast<std::size_t>(row.kind)] = &row;
    return by_kind;
  }();
  return rows[static_cast<std::size_t>(kind)];
}

}  // namespace

bool has_snowflake_kind_call(Kind kind) { return call_row_of(kind) != nullptr; }

ExprPtr kind_as_snowflake_call(ExprPtr node) {
  // The node must not be null. Its kind is read here, before the node is moved into the builder.
  const KindCall* row = call_row_of(node->kind());
  return row ? row->build(std::move(node), row->name) : std::move(node);
}

}  // namespace trelvane::dialects::snowflake
