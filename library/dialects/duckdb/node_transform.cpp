// The per-kind steps of DuckDB's transform: hand-overs to the call, type and interval
// rewrites, kinds DuckDB writes as calls or as other kinds, and small rewrites in place.
#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>

#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "dialects/date_part_field.h"
#include "dialects/duckdb/duckdb_transform.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"
#include "generator/core/writers.h"
#include "normalization/functions/builders.h"
#include "normalization/temporal/classification.h"
#include "normalization/tsql_date_arithmetic.h"
#include "tokens/token_text.h"
#include "traversal/walks.h"

namespace trelvane::duckdb {
namespace {

using namespace ast;
using normalization::functions::cast_to;
using normalization::functions::fn;
using normalization::functions::fn_list;
using normalization::functions::str;

// The operand fields of a payload, moved out in call order.
template <class P, auto... Members>
std::vector<ExprPtr> fields(Expression& e) {
  P& p = e.as<P>();
  std::vector<ExprPtr> out;
  (out.push_back(std::move(p.*Members)), ...);
  return out;
}
constexpr auto unary = fields<UnaryFunc, &UnaryFunc::this_>;
constexpr auto aggregate = fields<AggFunc, &AggFunc::this_>;
constexpr auto binary_func = fields<BinaryFunc, &BinaryFunc::this_, &BinaryFunc::expression>;

struct CallRow {
  Kind kind;
  const char* name;
  std::vector<ExprPtr> (*operands)(Expression&);
};

// Kinds written as a call of DuckDB's name over the node's own operands.
const CallRow kCalls[] = {
    {Kind::BitwiseXor, "XOR", fields<BinaryOp, &BinaryOp::left, &BinaryOp::right>},
    {Kind::Split, "STR_SPLIT", fields<SplitFunc, &SplitFunc::this_, &SplitFunc::delimiter>},
    {Kind::RegexpLike, "REGEXP_FULL_MATCH", fields<RegexpFunc, &RegexpFunc::this_, &RegexpFunc::pattern>},
    {Kind::UnixMillis, "EPOCH_MS", unary},
    {Kind::UnixMicros, "EPOCH_US", unary},
    {Kind::TimeStrToUnix, "EPOCH", unary},
    {Kind::TimeToUnix, "EPOCH", unary},
    {Kind::DayOfWeek, "DAYOFWEEK", unary},
    {Kind::DayOfWeekIso, "ISODOW", unary},
    {Kind::DayOfMonth, "DAYOFMONTH", unary},
    {Kind::DayOfYear, "DAYOFYEAR", unary},
    {Kind::WeekOfYear, "WEEKOFYEAR", unary},
    {Kind::IsNan, "ISNAN", unary},
    {Kind::IsInf, "ISINF", unary},
    {Kind::SHA, "SHA1", unary},
    {Kind::VarPop, "VAR_POP", aggregate},
    {Kind::VarSamp, "VARIANCE", aggregate},
    {Kind::ApproxDistinct, "APPROX_COUNT_DISTINCT", aggregate},
    {Kind::ArrayAppend, "LIST_APPEND", binary_func},
    {Kind::ArrayPrepend, "LIST_PREPEND", fields<BinaryFunc, &BinaryFunc::expression, &BinaryFunc::this_>},
    {Kind::CosineDistance, "LIST_COSINE_DISTANCE",
     fields<CosineDistance, &CosineDistance::this_, &CosineDistance::expression>},
    {Kind::EuclideanDistance, "LIST_DISTANCE",
     fields<EuclideanDistance, &EuclideanDistance::this_, &EuclideanDistance::expression>},
};

const CallRow* call_row(Kind kind) {
  static const auto table = [] {
    std::array<const CallRow*, kKindCount> rows{};
    for (const CallRow& row : kCalls) rows[static_cast<std::size_t>(row.kind)] = &row;
    return rows;
  }();
  return table[static_cast<std::size_t>(kind)];
}

ExprPtr formatted(ExprPtr e, const char* format) { return fn("STRFTIME", std::move(e), str(format)); }
// The truth aggregates over a cast to BOOLEAN; a DISTINCT or FILTER keeps the node.
ExprPtr bool_aggregate(const char* name, ExprPtr node) {
  auto& f = node->as<AggFunc>();
  f.this_ = cast_to(std::move(f.this_), DataType{DataType::Boolean{}});
  if (f.distinct || f.filter) return node;
  return fn(name, std::move(f.this_));
}

ExprPtr current_time() {
  Function call = new_function_call("CURRENT_TIME", {});
  call.no_parens = true;
  return make_node(Kind::Function, std::move(call));
}

ExprPtr coalesce_of(ExprPtr a, ExprPtr b) {
  VarArgFunc c;
  c.expressions.push_back(std::move(a));
  c.expressions.push_back(std::move(b));
  return make_node(Kind::Coalesce, std::move(c));
}

ExprPtr case_of(ExprPtr condition, ExprPtr then, ExprPtr otherwise) {
  CaseBranches whens;
  whens.emplace_back(std::move(condition), std::move(then));
  return make_case(std::move(whens), std::move(otherwise));
}

ExprPtr not_null(ExprPtr e) {
  IsNull test;
  test.this_ = std::move(e);
  test.not_ = true;
  return make_node(Kind::IsNull, std::move(test));
}

// DuckDB's STRING_AGG, GROUP_CONCAT and LISTAGG join with a comma unless told otherwise.
template <class P>
void default_separator(Expression& e, const char* text) {
  if (auto& separator = e.as<P>().separator; !separator) separator = str(text);
}

// DuckDB matches a DISTINCT aggregation's ORDER BY keys to its argument, which it cannot do for
// a key holding a subquery: it refuses such an order when it runs it.
template <class P>
void note_distinct_order_by_subquery(const P& p) {
  if (!p.distinct || !p.order_by) return;
  for (const Ordered& key : *p.order_by)
    if (key.this_ && traversal::any_node_of(*key.this_, KindSet{Kind::Subquery}, [](const Expression&) { return true; })) {
      dialects::note_unsupported("a DISTINCT string aggregation ordered by a key holding a subquery");
      return;
    }
}

template <class P>
ExprPtr list_agg(P& p) {
  note_distinct_order_by_subquery(p);
  ListAggFunc l;
  l.this_ = std::move(p.this_);
  l.separator = std::move(p.separator);
  l.filter = std::move(p.filter);
  l.order_by = std::move(p.order_by);
  l.distinct = p.distinct;
  // DuckDB's aggregates take no LIMIT: all the values would be joined.
  if constexpr (requires { p.limit; })
    if (p.limit) dialects::note_unsupported("LIMIT in a string aggregation");
  return make_node(Kind::ListAgg, std::move(l));
}

}  // namespace

ExprPtr distinct_non_null_list(ExprPtr operand) {
  IsNull test;
  test.this_ = copy_node(*operand);
  AggFunc list;
  list.this_ = std::move(operand);
  list.name = "LIST";
  list.distinct = true;
  list.filter = make_not(make_node(Kind::IsNull, std::move(test)));
  return make_node(Kind::ArrayAgg, std::move(list));
}

namespace {

ExprPtr unnest_of(ExprPtr e) {
  UnnestFunc u;
  u.this_ = std::move(e);
  return make_node(Kind::Unnest, std::move(u));
}

// A DATE moved by days or longer stays a DATE in the sources, where DuckDB's sum is a TIMESTAMP.
bool keeps_a_date(const DateAddFunc& d) {
  const auto type = d.this_ ? normalization::temporal::temporal_data_type_of(*d.this_) : std::nullopt;
  if (!type || !std::holds_alternative<DataType::Date>(type->v)) return false;
  std::optional<IntervalUnit> unit = d.unit;
  if (d.interval && d.interval->kind() == Kind::Interval) {
    const auto& spec = d.interval->as<Interval>().unit;
    const auto* simple = spec ? std::get_if<IntervalUnitSpec::Simple>(&spec->v) : nullptr;
    unit = simple ? std::optional<IntervalUnit>(simple->unit) : std::nullopt;
  }
  return unit && *unit <= IntervalUnit::Day;
}

ExprPtr date_arithmetic(Kind kind, DateAddFunc& d) {
  const bool date = keeps_a_date(d);
  ExprPtr amount = std::move(d.interval);
  if (!amount || amount->kind() != Kind::Interval)
    amount = normalization::functions::interval(std::move(amount), d.unit);
  if (date) return normalization::functions::duckdb_date_step(kind, std::move(d.this_), std::move(amount));
  return normalization::duckdb_interval_step(kind, std::move(d.this_), std::move(amount));
}

// The unit word of LAST_DAY(d, unit): the units with their own word, MONTH for every other.
const char* last_day_word(const DateTimeField& unit) {
  if (std::holds_alternative<DateTimeField::Year>(unit.v)) return "YEAR";
  if (std::holds_alternative<DateTimeField::Day>(unit.v)) return "DAY";
  if (std::holds_alternative<DateTimeField::Week>(unit.v)) return "WEEK";
  if (std::holds_alternative<DateTimeField::Quarter>(unit.v)) return "QUARTER";
  return "MONTH";
}

Result<ExprPtr> last_day(LastDayFunc& d) {
  if (!d.unit) return fn("LAST_DAY", std::move(d.this_));
  std::vector<ExprPtr> args;
  args.push_back(std::move(d.this_));
  args.push_back(make_node(Kind::Identifier, make_identifier(last_day_word(*d.unit))));
  return transform_duckdb_function(new_function_call("LAST_DAY", std::move(args)));
}

Result<ExprPtr> as_call(const char* name, BinaryFunc& f) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(f.this_));
  args.push_back(std::move(f.expression));
  return transform_duckdb_function(new_function_call(name, std::move(args)));
}

ExprPtr literal(ExprPtr node) {
  const Literal& l = node->as<Literal>();
  if (auto* hex = std::get_if<Literal::HexString>(&l.v)) return fn("UNHEX", str(hex->value));
  if (auto* bytes = std::get_if<Literal::ByteString>(&l.v)) return fn("UNHEX", str(tokens::bytes_to_hex(bytes->value)));
  return node;
}

// TIMESTAMPDIFF(unit, start, end) as DATE_DIFF('unit', start, end); without a unit the node
// is left for the writer.
ExprPtr timestamp_diff(ExprPtr node) {
  auto& d = node->as<TimestampDiff>();
  if (!d.unit) return node;
  std::vector<ExprPtr> args;
  args.push_back(str(*d.unit));
  args.push_back(std::move(d.this_));
  args.push_back(std::move(d.expression));
  return build_duckdb_date_diff(std::move(args));
}

// DATEDIFF(unit, start, end), read from Snowflake, T-SQL or DuckDB itself, as DATE_DIFF('unit',
// start, end): DuckDB takes the unit as a string, and without one counts days.
ExprPtr date_diff(ExprPtr node) {
  auto& d = node->as<DateDiffFunc>();
  std::vector<ExprPtr> args;
  args.push_back(str(std::string(gen::interval_unit_name(d.unit.value_or(IntervalUnit::Day)))));
  args.push_back(std::move(d.expression));
  args.push_back(std::move(d.this_));
  return build_duckdb_date_diff(std::move(args));
}

// The binary digests: DuckDB's MD5, SHA1 and SHA256 give hexadecimal text, UNHEX its bytes.
ExprPtr digest_bytes(const char* hex_digest, ExprPtr value) { return fn("UNHEX", fn(hex_digest, std::move(value))); }

ExprPtr md5_digest(ExprPtr node) {
  auto& d = node->as<MD5Digest>();
  if (!d.expressions.empty()) return node;
  return digest_bytes("MD5", std::move(d.this_));
}

// DuckDB has SHA-256 alone of the SHA-2 lengths: another length stays, noted.
ExprPtr sha2_digest(ExprPtr node) {
  auto& d = node->as<SHA2Digest>();
  if (d.length && *d.length != 256) {
    dialects::note_unsupported("SHA2 digest of length " + std::to_string(*d.length));
    return node;
  }
  return digest_bytes("SHA256", std::move(d.this_));
}

ExprPtr paren_if_arrow(ExprPtr e) {
  if (!e || (e->kind() != Kind::JsonExtract && e->kind() != Kind::JsonExtractScalar)) return e;
  return e->as<JsonExtractFunc>().arrow_syntax ? make_paren(std::move(e)) : std::move(e);
}

// A bare key or index as a JSON path node: 'a' as $.a, 0 as $[0].
ExprPtr key_literal_to_json_path(ExprPtr path) {
  if (!path) return path;
  auto text = normalization::functions::plain_string_text(path.get());
  const bool key = text && !text->starts_with('$') && !text->starts_with('/') && text->find("[#") == std::string_view::npos;
  const bool index = !text && number_literal_text(*path);
  if (!key && !index) return path;
  JSONPath json_path;
  json_path.expressions.push_back(make_node(Kind::JSONPathRoot, JSONPathRoot{}));
  if (key) {
    JSONPathKey k;
    k.this_ = std::move(path);
    json_path.expressions.push_back(make_node(Kind::JSONPathKey, std::move(k)));
  } else {
    JSONPathSubscript i;
    i.this_ = std::move(path);
    json_path.expressions.push_back(make_node(Kind::JSONPathSubscript, std::move(i)));
  }
  return make_node(Kind::JSONPath, std::move(json_path));
}

ExprPtr arrow_extract(ExprPtr node) {
  auto& j = node->as<JsonExtractFunc>();
  j.arrow_syntax = true;
  j.path = key_literal_to_json_path(std::move(j.path));
  return node;
}

// A colon path (col:a.b) as DuckDB's arrow extraction with a $ path.
ExprPtr variant_extract(ExprPtr node) {
  auto& v = node->as<JSONExtract>();
  if (!v.variant_extract) return node;
  JsonExtractFunc j;
  j.this_ = std::move(v.this_);
  j.arrow_syntax = true;
  j.path = std::move(v.expression);
  if (auto text = normalization::functions::plain_string_text(j.path.get())) j.path = str(dollar_json_path(*text));
  return make_node(Kind::JsonExtract, std::move(j));
}

ExprPtr binary_operands(ExprPtr node) {
  auto& op = node->as<BinaryOp>();
  op.left = paren_if_arrow(std::move(op.left));
  op.right = paren_if_arrow(std::move(op.right));
  return node;
}

// DuckDB's -> and ->> bind looser than every predicate: j -> 'a' IS NULL reads as j -> ('a' IS NULL).
ExprPtr predicate_operands(ExprPtr node) {
  Expression& e = *node;
  switch (e.kind()) {
    case Kind::Like:
    case Kind::ILike: {
      auto& like = e.as<LikeOp>();
      like.left = paren_if_arrow(std::move(like.left));
      like.right = paren_if_arrow(std::move(like.right));
      break;
    }
    case Kind::Between: {
      auto& between = e.as<Between>();
      between.this_ = paren_if_arrow(std::move(between.this_));
      between.low = paren_if_arrow(std::move(between.low));
      between.high = paren_if_arrow(std::move(between.high));
      break;
    }
    case Kind::IsNull: e.as<IsNull>().this_ = paren_if_arrow(std::move(e.as<IsNull>().this_)); break;
    case Kind::IsTrue:
    case Kind::IsFalse: e.as<IsTrueFalse>().this_ = paren_if_arrow(std::move(e.as<IsTrueFalse>().this_)); break;
    case Kind::SimilarTo: e.as<SimilarToExpr>().this_ = paren_if_arrow(std::move(e.as<SimilarToExpr>().this_)); break;
    default: break;
  }
  return node;
}

ExprPtr in_predicate(ExprPtr node) {
  auto& in = node->as<In>();
  in.this_ = paren_if_arrow(std::move(in.this_));
  if (!in.not_) return node;
  in.not_ = false;
  return make_not(std::move(node));
}

// A scale written with a fraction (2.0) as CAST(... AS INT).
ExprPtr int_if_fractional(ExprPtr d) {
  auto text = number_literal_text(*d);
  const bool fractional = text && text->find('.') != std::string_view::npos;
  return fractional ? cast_to(std::move(d), DataType{DataType::Int{}}) : std::move(d);
}

// FLOOR(x, d) and CEIL(x, d): DuckDB's FLOOR and CEIL take no scale.
ExprPtr scaled(const char* name, ExprPtr node, ExprPtr& value, ExprPtr& digits) {
  if (!digits) return node;
  return scaled_rounding(name, std::move(value), std::move(digits));
}

// A date part of a bare string literal, cast as `cast_date_literal` casts a call's.
ExprPtr date_part_of_text(ExprPtr node, ExprPtr& value) {
  timestamp_of_text(value);
  return node;
}

Result<ExprPtr> transform_kind(ExprPtr node) {
  Expression& e = *node;
  if (const CallRow* row = call_row(e.kind())) {
    // A DISTINCT or FILTER keeps the aggregate node, whose writer gives them.
    if (const auto* f = e.try_as<AggFunc>(); f && (f->distinct || f->filter)) return node;
    std::vector<ExprPtr> operands = row->operands(e);
    cast_date_literal(row->name, operands);
    return fn_list(row->name, std::move(operands));
  }
  switch (e.kind()) {
    case Kind::Function: return transform_duckdb_function(std::move(e.as<Function>()));
    case Kind::DataType: return transform_duckdb_data_type(std::move(e.as<DataType>()));
    case Kind::Interval: return transform_duckdb_interval(std::move(e.as<Interval>()));
    case Kind::AggregateFunction: return transform_duckdb_aggregate(std::move(e.as<AggregateFunction>()));
    case Kind::Select: return rewrite_duckdb_select(std::move(node));
    case Kind::WindowFunction: return rewrite_duckdb_window_function(std::move(node));
    case Kind::WithinGroup: return rewrite_duckdb_within_group(std::move(node));
    case Kind::TableArgument: return rewrite_duckdb_table_argument(std::move(node));
    case Kind::CreateFunction: return rewrite_duckdb_create_function(std::move(node));
    case Kind::Year:
    case Kind::Quarter:
    case Kind::Month:
    case Kind::Day:
    case Kind::Hour:
    case Kind::Minute:
    case Kind::Second:
    case Kind::Epoch: return date_part_of_text(std::move(node), e.as<UnaryFunc>().this_);
    case Kind::Extract: return date_part_of_text(std::move(node), e.as<ExtractFunc>().this_);
    case Kind::TimestampDiff: return timestamp_diff(std::move(node));
    case Kind::DateDiff: return date_diff(std::move(node));
    case Kind::SHA1Digest: return digest_bytes("SHA1", std::move(e.as<UnaryFunc>().this_));
    case Kind::MD5Digest: return md5_digest(std::move(node));
    case Kind::SHA2Digest: return sha2_digest(std::move(node));
    case Kind::AddMonths: return as_call("ADD_MONTHS", e.as<BinaryFunc>());
    case Kind::NextDay: return as_call("NEXT_DAY", e.as<BinaryFunc>());
    case Kind::LastDay: return last_day(e.as<LastDayFunc>());
    case Kind::CurrentTime: return current_time();
    case Kind::Dayname: return formatted(std::move(e.as<Dayname>().this_), "%a");
    case Kind::Monthname: return formatted(std::move(e.as<Monthname>().this_), "%b");
    case Kind::LogicalAnd: return bool_aggregate("BOOL_AND", std::move(node));
    case Kind::LogicalOr: return bool_aggregate("BOOL_OR", std::move(node));
    case Kind::IfNull:
    case Kind::Nvl: return coalesce_of(std::move(e.as<BinaryFunc>().this_), std::move(e.as<BinaryFunc>().expression));
    case Kind::Coalesce: e.as<VarArgFunc>().original_name.reset(); return node;
    case Kind::IfFunc: {
      auto& f = e.as<IfFunc>();
      return case_of(std::move(f.condition), std::move(f.true_value), std::move(f.false_value));
    }
    case Kind::Nvl2: {
      auto& f = e.as<Nvl2Func>();
      return case_of(not_null(std::move(f.this_)), std::move(f.true_value), std::move(f.false_value));
    }
    case Kind::SafeCast: return make_node(Kind::TryCast, std::move(e.as<Cast>()));
    case Kind::GroupConcat: return list_agg(e.as<GroupConcatFunc>());
    case Kind::StringAgg: return list_agg(e.as<StringAggFunc>());
    case Kind::ArrayUniqueAgg: return distinct_non_null_list(std::move(e.as<AggFunc>().this_));
    case Kind::Explode: return unnest_of(std::move(e.as<UnaryFunc>().this_));
    case Kind::ExplodeOuter: return dialects::explode_outer_to_unnest(std::move(node), DialectType::DuckDB);
    case Kind::Rand: {
      // Bounds are kept for a target that reads them (and noted where it does not).
      const auto& rand = e.as<Rand>();
      return rand.seed || rand.lower || rand.upper ? std::move(node) : make_node(Kind::Random, Random{});
    }
    case Kind::DateAdd: return date_arithmetic(Kind::Add, e.as<DateAddFunc>());
    case Kind::DateSub: return date_arithmetic(Kind::Sub, e.as<DateAddFunc>());
    case Kind::CommentColumnConstraint: return str("");
    case Kind::ReturnStmt: return std::move(e.as<ExprPtr>());
    case Kind::Literal: return literal(std::move(node));
    case Kind::Cast: {
      auto& cast = e.as<Cast>();
      // The walk met the operand first; a nested cast has had this rule already, and running
      // it again went down the whole chain of casts at every level (deep chains overflowed).
      if (!cast.this_ || cast.this_->kind() == Kind::Cast) return node;
      Result<ExprPtr> operand = transform_duckdb_node(std::move(cast.this_));
      if (!operand) return operand;
      cast.this_ = std::move(*operand);
      return node;
    }
    case Kind::And:
    case Kind::Or:
    case Kind::Add:
    case Kind::Sub:
    case Kind::Mul:
    case Kind::Div:
    case Kind::Mod:
    case Kind::Eq:
    case Kind::Neq:
    case Kind::Lt:
    case Kind::Lte:
    case Kind::Gt:
    case Kind::Gte:
    case Kind::Concat:
    case Kind::NullSafeEq:
    case Kind::NullSafeNeq:
    case Kind::Is:
    case Kind::Glob: return binary_operands(std::move(node));
    case Kind::Like:
    case Kind::ILike:
    case Kind::Between:
    case Kind::IsNull:
    case Kind::IsTrue:
    case Kind::IsFalse:
    case Kind::SimilarTo: return predicate_operands(std::move(node));
    case Kind::Not: e.as<UnaryOp>().this_ = paren_if_arrow(std::move(e.as<UnaryOp>().this_)); return node;
    case Kind::In: return in_predicate(std::move(node));
    case Kind::JsonExtract:
    case Kind::JsonExtractScalar: return arrow_extract(std::move(node));
    case Kind::JSONExtract: return variant_extract(std::move(node));
    case Kind::ArrayFunc: e.as<ArrayConstructor>().bracket_notation = true; return node;
    case Kind::GenerateSeries: {
      auto& g = e.as<GenerateSeries>();
      if (!g.start && g.end) g.start = make_number_literal(0);
      return node;
    }
    case Kind::Floor: {
      auto& f = e.as<FloorFunc>();
      return scaled("FLOOR", std::move(node), f.this_, f.scale);
    }
    case Kind::Ceil: {
      auto& c = e.as<CeilFunc>();
      return scaled("CEIL", std::move(node), c.this_, c.decimals);
    }
    default: return node;
  }
}

}  // namespace

Result<ExprPtr> transform_duckdb_node(ExprPtr node) {
  if (!node) return node;
  return transform_kind(std::move(node));
}

// The kinds `transform_kind` names, its calls' and its switch's: it hands back a node of any
// other kind as it came, so the walk into DuckDB offers it only these.
const KindSet& duckdb_transform_kinds() {
  static const KindSet kinds = kinds_of(kCalls, KindSet{
      Kind::Function, Kind::DataType, Kind::Interval, Kind::AggregateFunction, Kind::Select, Kind::WindowFunction,
      Kind::WithinGroup, Kind::TableArgument, Kind::CreateFunction, Kind::Year, Kind::Quarter, Kind::Month, Kind::Day,
      Kind::Hour, Kind::Minute, Kind::Second, Kind::Epoch, Kind::Extract, Kind::TimestampDiff, Kind::DateDiff,
      Kind::SHA1Digest, Kind::MD5Digest, Kind::SHA2Digest, Kind::AddMonths, Kind::NextDay, Kind::LastDay,
      Kind::CurrentTime, Kind::Dayname, Kind::Monthname, Kind::LogicalAnd, Kind::LogicalOr, Kind::IfNull, Kind::Nvl,
      Kind::Coalesce, Kind::IfFunc, Kind::Nvl2, Kind::SafeCast, Kind::GroupConcat, Kind::StringAgg,
      Kind::ArrayUniqueAgg, Kind::Explode, Kind::ExplodeOuter, Kind::Rand, Kind::DateAdd, Kind::DateSub,
      Kind::CommentColumnConstraint, Kind::ReturnStmt, Kind::Literal, Kind::Cast, Kind::And, Kind::Or, Kind::Add,
      Kind::Sub, Kind::Mul, Kind::Div, Kind::Mod, Kind::Eq, Kind::Neq, Kind::Lt, Kind::Lte, Kind::Gt, Kind::Gte,
      Kind::Concat, Kind::NullSafeEq, Kind::NullSafeNeq, Kind::Is, Kind::Glob, Kind::Like, Kind::ILike, Kind::Between,
      Kind::IsNull, Kind::IsTrue, Kind::IsFalse, Kind::SimilarTo, Kind::Not, Kind::In, Kind::JsonExtract,
      Kind::JsonExtractScalar, Kind::JSONExtract, Kind::ArrayFunc, Kind::GenerateSeries, Kind::Floor, Kind::Ceil});
  return kinds;
}

ExprPtr scaled_rounding(const char* name, ExprPtr value, ExprPtr digits) {
  digits = int_if_fractional(std::move(digits));
  auto power = [&] { return fn("POWER", make_number_literal(10), copy_node(*digits)); };
  const Kind k = value->kind();
  if (k == Kind::Add || k == Kind::Sub || k == Kind::Mul || k == Kind::Div) value = make_paren(std::move(value));
  ExprPtr scaled = fn(name, make_binary(Kind::Mul, std::move(value), power()));
  ExprPtr divided = make_binary(Kind::Div, std::move(scaled), power());
  return fn("ROUND", std::move(divided), std::move(digits));
}

namespace {

bool is_scaled_epoch_part(const Expression& node) {
  if (node.kind() != Kind::Function || node.as<Function>().args.size() != 2) return false;
  if (!is_function_named(node, "DATE_PART") && !is_function_named(node, "DATEPART")) return false;
  const Expression* unit = node.as<Function>().args[0].get();
  const auto field =
      unit && plain_string_literal_text(*unit) ? dialects::date_time_field_from_expr(*unit) : std::nullopt;
  return field && normalization::temporal::epoch_part_scale(*field).value_or(0) > 0;
}

ExprPtr epoch_part(const char* part, ExprPtr t) { return fn("DATE_PART", str(part), std::move(t)); }

// EPOCH_US and EPOCH_NS count a date and time's units since 1970: the epoch parts. EPOCH_MS
// does too where it is given a date or timestamp (of a number it is the timestamp), which its
// type says to the normalization: the argument's is gone once the target's casts are written.
ExprPtr epoch_count_as_part(ExprPtr& node) {
  if (node->kind() == Kind::EpochMs) {
    if (normalization::temporal::is_date_or_timestamp(*node->as<UnaryFunc>().this_))
      set_inferred_type(*node, DataType{DataType::BigInt{}});
    return nullptr;
  }
  if (node->kind() != Kind::Function || node->as<Function>().args.size() != 1) return nullptr;
  ExprPtr& t = node->as<Function>().args[0];
  if (is_function_named(*node, "EPOCH_US")) return epoch_part("epoch_microsecond", std::move(t));
  if (is_function_named(*node, "EPOCH_NS")) return epoch_part("epoch_nanosecond", std::move(t));
  return nullptr;
}

void read_separator(Expression& e) {
  if (e.kind() == Kind::GroupConcat) default_separator<GroupConcatFunc>(e, ",");
  if (e.kind() == Kind::StringAgg) default_separator<StringAggFunc>(e, ",");
  if (e.kind() == Kind::ListAgg) default_separator<ListAggFunc>(e, ",");
}

}  // namespace

// The bytes of DuckDB's blob text: \xHH is the byte of those digits, any other character its
// own bytes; none for a backslash otherwise.
std::optional<std::string> blob_text_bytes(std::string_view text) {
  const auto digit = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      bytes += text[i];
      continue;
    }
    if (i + 3 >= text.size() || (text[i + 1] != 'x' && text[i + 1] != 'X') || !digit(text[i + 2]) || !digit(text[i + 3]))
      return std::nullopt;
    bytes += static_cast<char>(std::stoi(std::string(text.substr(i + 2, 2)), nullptr, 16));
    i += 3;
  }
  return bytes;
}

// A text cast to BLOB is the bytes its escapes name, which another engine reads otherwise.
void blob_text_as_bytes(ExprPtr& node) {
  if (node->kind() != Kind::Cast) return;
  auto& cast = node->as<Cast>();
  const auto text = cast.this_ ? plain_string_literal_text(*cast.this_) : std::nullopt;
  if (!text) return;
  const auto& to = cast.to.v;
  if (!std::holds_alternative<DataType::VarBinary>(to) && !std::holds_alternative<DataType::Blob>(to) &&
      !std::holds_alternative<DataType::Binary>(to))
    return;
  if (auto bytes = blob_text_bytes(*text)) node = make_node(Kind::Literal, Literal{Literal::ByteString{std::move(*bytes)}});
}

Result<ExprPtr> transform_duckdb_source_node(ExprPtr node) {
  if (!node) return node;
  read_separator(*node);
  if (node->kind() == Kind::CreateTable || node->kind() == Kind::AlterTable) duckdb_column_types(*node);
  blob_text_as_bytes(node);
  if (node->kind() == Kind::Literal) return node;
  // DuckDB's ordered-set percentiles are the standard form, which the normalization carries to
  // each target; its QUANTILE spelling is for DuckDB only.
  if (node->kind() == Kind::WithinGroup && node->as<WithinGroup>().this_ &&
      is_percentile_cont_or_disc(*node->as<WithinGroup>().this_))
    return node;
  if (ExprPtr part = epoch_count_as_part(node)) return part;
  if (!is_scaled_epoch_part(*node)) return transform_duckdb_node(std::move(node));
  timestamp_of_text(node->as<Function>().args[1]);
  return node;
}

}  // namespace trelvane::duckdb
