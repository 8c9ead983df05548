#include "transpile/array_slices.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"
#include "normalization/integer_text.h"

namespace trelvane::transpile {
namespace {

using ast::ExprPtr;
using ast::Kind;
using D = DialectType;

// The dialects that read a[from:to], counted from 1 with both ends included.
constexpr DialectSet kSliceDialects{D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave,
                                    D::DuckDB,     D::DataFusion,  D::Generic};
// Where a bound before the first element stands for the first: elsewhere (DuckDB, DataFusion)
// a negative bound counts from the end.
constexpr DialectSet kClampedBoundDialects{D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave, D::Redshift};

// A target's call for a slice: its name, whether it takes the start counted from 0 and the end
// left out (Snowflake's) instead of the start and a length, and the call that counts the
// elements, for a slice to the end ("" where the call's length may be left out).
struct SliceCall {
  DialectSet targets;
  std::string_view name;
  bool from_zero_to_end;
  std::optional<std::string_view> size;
};

constexpr SliceCall kSliceCalls[] = {
    {{D::Trino, D::Presto, D::Athena, D::Dune}, "SLICE", false, "CARDINALITY"},
    {{D::Spark, D::Databricks}, "SLICE", false, "SIZE"},
    {{D::ClickHouse}, "arraySlice", false, ""},
    {{D::Doris, D::StarRocks}, "ARRAY_SLICE", false, std::nullopt},
    {{D::HANA}, "SUBARRAY", false, "CARDINALITY"},
    {{D::Snowflake}, "ARRAY_SLICE", true, "ARRAY_SIZE"},
};

const SliceCall* slice_call_of(D target) {
  const auto* found = std::ranges::find_if(kSliceCalls, [&](const SliceCall& c) { return c.targets.contains(target); });
  return found == std::end(kSliceCalls) ? nullptr : found;
}

// A bound written as an integer, negative ones as the negation of one.
std::optional<std::int64_t> bound_value(const ast::Expression& bound) {
  if (bound.kind() == Kind::Neg && bound.as<ast::UnaryOp>().this_) {
    auto v = bound_value(*bound.as<ast::UnaryOp>().this_);
    return v && *v > 0 ? std::optional(-*v) : std::nullopt;
  }
  const auto text = number_literal_text(bound);
  return text ? normalization::signed_integer_text(*text) : std::nullopt;
}

bool negative_literal(const ExprPtr& bound) {
  const auto v = bound ? bound_value(*bound) : std::nullopt;
  return v && *v < 0;
}

// The slice's start and, where written, its end, counted from 1 with both ends included as the
// source counts them; none where a bound is no integer or counts from the end.
struct Bounds {
  std::int64_t start = 1;
  std::optional<std::int64_t> end;
};

std::optional<Bounds> literal_bounds(const ast::ArraySlice& slice, D source) {
  const bool clamped = kClampedBoundDialects.contains(source);
  Bounds bounds;
  if (slice.start) {
    auto start = bound_value(*slice.start);
    if (!start || (*start < 0 && !clamped)) return std::nullopt;
    bounds.start = std::max<std::int64_t>(*start, 1);
  }
  if (slice.end) {
    auto end = bound_value(*slice.end);
    if (!end || (*end < 0 && !clamped) || *end == INT64_MAX) return std::nullopt;
    // An end before the start cuts out nothing.
    bounds.end = std::max(*end, bounds.start - 1);
  }
  return bounds;
}

ExprPtr slice_as_call(ast::ArraySlice& slice, const SliceCall& call, const Bounds& bounds) {
  std::vector<ExprPtr> args;
  ExprPtr array = strip_parens(std::move(slice.this_));
  ExprPtr size = bounds.end || call.size->empty() ? nullptr : make_function_expr(std::string(*call.size), {});
  if (size) size->as<ast::Function>().args.push_back(copy_node(*array));
  args.push_back(std::move(array));
  if (call.from_zero_to_end) {
    args.push_back(make_number_literal(bounds.start - 1));
    args.push_back(bounds.end ? make_number_literal(*bounds.end) : std::move(size));
  } else {
    args.push_back(make_number_literal(bounds.start));
    if (bounds.end) args.push_back(make_number_literal(*bounds.end - bounds.start + 1));
    else if (size) args.push_back(std::move(size));
  }
  return make_function_expr(std::string(call.name), std::move(args));
}

// DuckDB cuts a text as it cuts a list: a written text's slice is its SUBSTRING everywhere else.
ExprPtr text_slice_as_substring(ast::ArraySlice& slice, const Bounds& bounds) {
  ast::SubstringFunc substring;
  substring.this_ = std::move(slice.this_);
  substring.start = make_number_literal(bounds.start);
  substring.length = make_number_literal(*bounds.end - bounds.start + 1);
  return make_node(Kind::Substring, std::move(substring));
}

}  // namespace

bool slice_kept_as_read(D source, D target) {
  return kSliceDialects.contains(target) && (source == target || target == D::Generic || source == D::Generic ||
                                             kClampedBoundDialects.contains(source) == kClampedBoundDialects.contains(target));
}

Result<ExprPtr> array_slice_for_target(ExprPtr node, D source, D target) {
  if (!node || node->kind() != Kind::ArraySlice) return node;
  auto& slice = node->as<ast::ArraySlice>();
  if (slice.this_ && plain_string_literal_text(*slice.this_) && target != D::DuckDB && target != D::Generic) {
    // T-SQL's SUBSTRING takes a length always.
    const auto bounds = literal_bounds(slice, source);
    if (bounds && bounds->end) return text_slice_as_substring(slice, *bounds);
    dialects::note_unsupported("a slice of a text other than between integer positions");
    return node;
  }
  if (kSliceDialects.contains(target)) {
    // The two counts agree but for a negative bound: from the end in one, before the first
    // element in the other.
    if (!slice_kept_as_read(source, target) && (negative_literal(slice.start) || negative_literal(slice.end)))
      dialects::note_unsupported("an array slice with a negative bound");
    return node;
  }
  const SliceCall* call = slice_call_of(target);
  if (!call || !slice.this_) {
    dialects::note_unsupported("an array slice");
    return node;
  }
  const auto bounds = literal_bounds(slice, source);
  if (!bounds || (!bounds->end && (!call->size || (!call->size->empty() && !dialects::repeats_its_value(*slice.this_))))) {
    dialects::note_unsupported("an array slice other than between integer positions from the start");
    return node;
  }
  return slice_as_call(slice, *call, *bounds);
}

}  // namespace trelvane::transpile
