// Array constructs renamed or reshaped for the target: series, lengths, constructors,
// element access, containment and the base of positions.
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/kind_set.h"
#include "core/node_accessors.h"
#include "core/node_builders.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"
#include "normalization/collections/collection_rules.h"
#include "normalization/functions/builders.h"
#include "normalization/integer_text.h"
#include "normalization/temporal/builders.h"

namespace trelvane::normalization::collections {

using namespace ast;
using D = DialectType;
using functions::fn;
using functions::fn_list;

namespace {

std::optional<std::int64_t> integer_literal(const Expression& e) {
  auto text = number_literal_text(e);
  return text ? signed_integer_text(*text) : std::nullopt;
}

// expr - 1, folded into an integer literal where it is one.
ExprPtr decrement_expression(ExprPtr expr) {
  if (auto v = integer_literal(*expr); v && *v != INT64_MIN) return make_number_literal(*v - 1);
  if (expr->kind() == Kind::Neg) {
    const Expression* operand = expr->as<UnaryOp>().this_.get();
    auto v = operand ? integer_literal(*operand) : std::nullopt;
    if (v && *v >= 0) return make_number_literal(-*v - 1);
  }
  return make_binary(Kind::Sub, std::move(expr), make_number_literal(1));
}

ExprPtr unary(Kind kind, ExprPtr x) {
  UnaryFunc u;
  u.this_ = std::move(x);
  return make_node(kind, std::move(u));
}

ExprPtr array_constructor(std::vector<ExprPtr> elements, bool brackets) {
  ArrayConstructor a;
  a.expressions = std::move(elements);
  a.bracket_notation = brackets;
  return make_node(Kind::ArrayFunc, std::move(a));
}

ExprPtr swapped_position(ExprPtr node) {
  auto& p = node->as<BinaryFunc>();
  std::swap(p.this_, p.expression);
  return node;
}

}  // namespace

// The source's range excludes its end; the targets' series include it.
Rewrite array_generate_range_to_series(ExprPtr node, const Ctx& context) {
  auto& f = node->as<Function>();
  if (f.args.size() < 2) return node;
  const D target = context.target;
  const char* name = nullptr;
  bool inclusive = true;
  switch (target) {
    case D::PostgreSQL:
    case D::Redshift: name = "GENERATE_SERIES"; break;
    case D::BigQuery: name = "GENERATE_ARRAY"; break;
    case D::Snowflake:
      name = "ARRAY_GENERATE_RANGE";
      inclusive = false;
      break;
    case D::DuckDB:
      name = "RANGE";
      inclusive = false;
      break;
    case D::Trino:
    case D::Presto: name = "SEQUENCE"; break;
    default:
      if (kTargetsWithoutSeries.contains(target)) return unkept(context, "a series of values", std::move(node));
      return node;
  }
  std::vector<ExprPtr> args;
  args.push_back(std::move(f.args[0]));
  ExprPtr end = std::move(f.args[1]);
  if (inclusive)
    end = target == D::Trino || target == D::Presto ? decrement_expression(std::move(end))
                                                    : make_binary(Kind::Sub, std::move(end), make_number_literal(1));
  args.push_back(std::move(end));
  if (f.args.size() > 2) args.push_back(std::move(f.args[2]));
  return fn_list(name, std::move(args));
}

namespace {

bool is_current_timestamp(const Expression& e) {
  if (e.kind() == Kind::CurrentTimestamp) return true;
  return e.kind() == Kind::Function && e.as<Function>().args.empty() && ascii_iequals(e.as<Function>().name, "CURRENT_TIMESTAMP");
}

// These targets read a bare CURRENT_TIMESTAMP bound of a series with another type.
ExprPtr cast_current_timestamp_bound(ExprPtr bound, D target) {
  constexpr DialectSet kCastTargets{D::Hive, D::Spark, D::Trino, D::Presto, D::Databricks, D::Athena};
  if (!is_current_timestamp(*bound) || !kCastTargets.contains(target)) return bound;
  return make_cast(std::move(bound), functions::timestamp_type());
}

}  // namespace

namespace {

// `e IS NULL OR ...` over the operands; none where there are none.
ExprPtr any_is_null(const std::vector<const Expression*>& operands) {
  if (operands.empty()) return nullptr;
  std::vector<ExprPtr> tests;
  for (const Expression* e : operands) tests.push_back(functions::is_null(copy_node(*e)));
  return make_chain(Kind::Or, std::move(tests));
}

// SEQUENCE(a, b [, step]), an array that counts down where b is below a and is NULL for a NULL
// bound, as DuckDB's GENERATE_SERIES or PostgreSQL's ARRAY(SELECT GENERATE_SERIES(...)), which
// count up by 1 without a step (PostgreSQL's gives {} for a NULL bound). Bounds not known give
// the step by their order. Steps other than numbers (dates and times, whose series these
// targets yield as timestamps) are noted.
bool is_number_step(const Expression& e) {
  const Expression* n = e.kind() == Kind::Neg ? e.as<UnaryOp>().this_.get() : &e;
  return n && number_literal_text(*n);
}

Rewrite sequence_to_series(Function& f, const Ctx& context) {
  const std::size_t n = f.args.size();
  auto start = n >= 2 ? integer_literal(*f.args[0]) : std::nullopt;
  auto stop = n >= 2 ? integer_literal(*f.args[1]) : std::nullopt;
  const bool kept = n == 2 || (n == 3 && is_number_step(*f.args[2]));
  const bool postgres = context.target == D::PostgreSQL;
  std::vector<const Expression*> unknown_bounds;
  if (n >= 1 && !start) unknown_bounds.push_back(f.args[0].get());
  if (n >= 2 && !stop) unknown_bounds.push_back(f.args[1].get());
  ExprPtr either_null = any_is_null(unknown_bounds);
  std::vector<ExprPtr> args = std::move(f.args);
  if (n == 2 && start && stop && *start > *stop) args.push_back(make_number_literal(-1));
  if (n == 2 && !(start && stop)) {
    ExprPtr up = make_binary(Kind::Lte, copy_node(*args[0]), copy_node(*args[1]));
    args.push_back(functions::case_when(std::move(up), make_number_literal(1), make_number_literal(-1)));
  }
  ExprPtr series = fn_list("GENERATE_SERIES", std::move(args));
  if (postgres) {
    Select rows;
    rows.expressions.push_back(std::move(series));
    series = fn("ARRAY", make_node(Kind::Select, std::move(rows)));
    if (either_null && kept) series = functions::case_when(std::move(either_null), make_null(), std::move(series));
  }
  if (!kept) {
    const std::string what = std::string("SEQUENCE whose step or element type ") + (postgres ? "PostgreSQL" : "DuckDB") +
                             "'s GENERATE_SERIES cannot keep";
    return unkept(context, what, std::move(series));
  }
  return series;
}

}  // namespace

// PostgreSQL's GENERATE_SERIES yields rows; most targets build an array and unnest it.
Rewrite generate_series_for_target(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::Function) return node;
  auto& f = node->as<Function>();
  if (ascii_iequals(f.name, "SEQUENCE"))
    return context.target == D::PostgreSQL || context.target == D::DuckDB ? sequence_to_series(f, context) : std::move(node);
  if (!ascii_iequals(f.name, "GENERATE_SERIES")) return node;
  // PostgreSQL has no series without a start; DuckDB's would read one as counting from 0.
  if (f.args.size() < 2)
    return std::unexpected(SqlError::invalid_input("PostgreSQL's GENERATE_SERIES needs a start and a stop"));
  const D target = context.target;
  std::vector<ExprPtr> args;
  args.push_back(cast_current_timestamp_bound(std::move(f.args[0]), target));
  args.push_back(cast_current_timestamp_bound(std::move(f.args[1]), target));
  if (f.args.size() > 2) args.push_back(temporal::parse_step_interval_literal(std::move(f.args[2]), target));
  // The time zone of PostgreSQL's GENERATE_SERIES(ts, ts, step, zone) decides where a day begins.
  if (f.args.size() > 3) {
    for (std::size_t i = 3; i < f.args.size(); ++i) args.push_back(std::move(f.args[i]));
    ExprPtr series = fn_list("GENERATE_SERIES", std::move(args));
    if (target == D::PostgreSQL) return series;
    return unkept(context, "GENERATE_SERIES in a time zone", std::move(series));
  }
  if (kPostgresDescendants.contains(target)) return fn_list("GENERATE_SERIES", std::move(args));
  switch (target) {
    case D::DuckDB: return fn("UNNEST", fn_list("GENERATE_SERIES", std::move(args)));
    case D::BigQuery: return fn_list("GENERATE_ARRAY", std::move(args));
    case D::Hive:
    case D::Spark:
    case D::Databricks: return fn("EXPLODE", fn_list("SEQUENCE", std::move(args)));
    case D::Trino:
    case D::Presto:
    case D::Athena:
    case D::Dune: return fn("UNNEST", fn_list("SEQUENCE", std::move(args)));
    case D::Generic: return fn_list("SEQUENCE", std::move(args));
    // The others have no SEQUENCE, and no series this rewrite writes.
    default: return unkept(context, "a series of values", fn_list("SEQUENCE", std::move(args)));
  }
}

namespace {

// The sign of a step that is an integer literal, negated or not; none for any other.
std::optional<int> integer_step_sign(const Expression& step) {
  const bool negated = step.kind() == Kind::Neg;
  const Expression* n = negated ? step.as<UnaryOp>().this_.get() : &step;
  const auto v = n ? integer_literal(*n) : std::nullopt;
  if (!v || *v == 0) return std::nullopt;
  return (*v > 0) != negated ? 1 : -1;
}

// A literal, negated or cast, or an interval: never NULL.
bool is_constant_bound(const Expression& e) {
  const Expression* x = &e;
  if (x->kind() == Kind::Neg || x->kind() == Kind::Cast)
    x = x->kind() == Kind::Neg ? x->as<UnaryOp>().this_.get() : x->as<Cast>().this_.get();
  return x && (x->kind() == Kind::Literal || x->kind() == Kind::Interval);
}

}  // namespace

// RANGE leaves its stop out: the last value is one before it, in the step's direction, known
// for an integer step of known sign.
Rewrite duckdb_range_as_series(ExprPtr call, const Ctx& context) {
  auto& f = call->as<Function>();
  if (f.args.size() < 2 || f.args.size() > 3 || !ascii_iequals(f.name, "RANGE")) return call;
  const auto sign = f.args.size() == 2 ? std::optional(1) : integer_step_sign(*f.args[2]);
  if (!sign) return unkept(context, "DuckDB's RANGE with a step not a whole number of known sign", std::move(call));
  ExprPtr& stop = f.args[1];
  if (*sign > 0) stop = decrement_expression(std::move(stop));
  else if (auto v = integer_literal(*stop); v && *v != INT64_MAX) stop = make_number_literal(*v + 1);
  else stop = make_binary(Kind::Add, std::move(stop), make_number_literal(1));
  f.name = "GENERATE_SERIES";
  return call;
}

// ARRAY(SELECT GENERATE_SERIES(...)) is the list, but empty where a bound is NULL and DuckDB's
// list is NULL.
Rewrite duckdb_series_as_array(ExprPtr call, const Ctx& context) {
  auto& f = call->as<Function>();
  if (f.args.size() < 2 || f.args.size() > 3) return call;
  if (ascii_iequals(f.name, "RANGE")) {
    const Expression* before = call.get();
    auto series = duckdb_range_as_series(std::move(call), context);
    if (!series || !ascii_iequals((*series)->as<Function>().name, "GENERATE_SERIES") || series->get() != before)
      return series;
    call = std::move(*series);
  }
  std::vector<const Expression*> bounds;
  for (const ExprPtr& arg : f.args)
    if (!is_constant_bound(*arg)) bounds.push_back(arg.get());
  ExprPtr either_null = any_is_null(bounds);
  // The call itself moves into the query, so that a walk over the tree knows it there.
  Select rows;
  rows.expressions.push_back(std::move(call));
  ExprPtr list = fn("ARRAY", make_node(Kind::Select, std::move(rows)));
  return either_null ? functions::case_when(std::move(either_null), make_null(), std::move(list)) : std::move(list);
}

namespace {

// Snowflake's semi-structured value: a colon path, GET_PATH or PARSE_JSON (a path is read
// as JSON_EXTRACT_PATH for PostgreSQL).
bool is_snowflake_variant(const Expression& e) {
  if (e.kind() == Kind::JSONExtract) return static_cast<bool>(e.as<JSONExtract>().variant_extract);
  return e.kind() == Kind::ParseJson || is_call_named_any(e, {"GET_PATH", "PARSE_JSON", "JSON_EXTRACT_PATH"});
}

// Snowflake's ARRAY_SIZE of a value that is no array is NULL, where PostgreSQL's
// JSON_ARRAY_LENGTH fails and DuckDB's counts 0. DuckDB's count is a UBIGINT, which a
// subtraction below zero overflows: made a BIGINT, Snowflake's NUMBER.
ExprPtr json_array_size(ExprPtr x, DialectType target) {
  const bool postgres = target == D::PostgreSQL;
  ExprPtr is_array = functions::bin(Kind::Eq, fn(postgres ? "JSON_TYPEOF" : "JSON_TYPE", copy_node(*x)),
                         functions::str(postgres ? "array" : "ARRAY"));
  ExprPtr length = fn("JSON_ARRAY_LENGTH", std::move(x));
  if (!postgres) length = make_cast(std::move(length), DataType{DataType::BigInt{}});
  return functions::case_when(std::move(is_array), std::move(length), make_null());
}

}  // namespace

Rewrite array_length_for_target(ExprPtr node, const Ctx& context) {
  const Kind kind = node->kind();
  if (kind != Kind::ArrayLength && kind != Kind::ArraySize && kind != Kind::Cardinality) return node;
  ExprPtr x = std::move(node->as<UnaryFunc>().this_);
  if (context.source == D::Snowflake && x && is_snowflake_variant(*x) && (context.target == D::PostgreSQL || context.target == D::DuckDB))
    return json_array_size(std::move(x), context.target);
  switch (context.target) {
    // PostgreSQL's ARRAY_LENGTH(x, 1) is NULL for an empty array, where the sources count 0.
    case D::PostgreSQL: return fn("CARDINALITY", std::move(x));
    case D::Redshift: return fn("ARRAY_LENGTH", std::move(x), make_number_literal(1));
    case D::BigQuery:
    case D::DuckDB: return unary(Kind::ArrayLength, std::move(x));
    case D::Snowflake: return unary(Kind::ArraySize, std::move(x));
    case D::Hive:
    case D::Spark:
    case D::Databricks: return fn("SIZE", std::move(x));
    case D::Trino:
    case D::Presto:
    case D::Athena: return unary(Kind::Cardinality, std::move(x));
    default: node->as<UnaryFunc>().this_ = std::move(x); return node;
  }
}

Rewrite array_call_to_constructor(ExprPtr node, const Ctx& context) {
  if (node->kind() == Kind::Function) {
    auto& f = node->as<Function>();
    if (!ascii_iequals(f.name, "ARRAY")) return node;
    // ARRAY(SELECT ...) is these targets' own array of a query's rows; a bracket around a query
    // is no array anywhere.
    constexpr DialectSet kQueryArrayTargets{D::BigQuery, D::DuckDB};
    if (f.args.size() == 1 && f.args[0] && is_query_kind(f.args[0]->kind()))
      return kQueryArrayTargets.contains(context.target) ? Rewrite(std::move(node))
                                                         : unkept(context, "ARRAY(SELECT ...)", std::move(node));
    constexpr DialectSet kBracketTargets{D::BigQuery, D::Snowflake, D::DuckDB, D::ClickHouse, D::StarRocks};
    return array_constructor(std::move(f.args), kBracketTargets.contains(context.target));
  }
  // Written into its own dialect, ARRAY[...] stays as it was read.
  if (node->kind() == Kind::ArrayFunc && context.source != context.target) {
    auto& a = node->as<ArrayConstructor>();
    if (!a.bracket_notation) {
      a.bracket_notation = true;
      a.use_list_keyword = false;
    }
  }
  return node;
}

namespace {

// ELEMENT_AT counts a negative position from the end, where a subscript gives NULL: the
// position from the start, `length` + 1 + i, folded for a literal, tested for a computed one.
ExprPtr position_from_the_end(const Expression& array, ExprPtr index, const char* length) {
  std::optional<std::int64_t> literal = integer_literal(*index);
  if (index->kind() == Kind::Neg && index->as<UnaryOp>().this_)
    if (auto v = integer_literal(*index->as<UnaryOp>().this_); v && *v != INT64_MIN) literal = -*v;
  if (literal && *literal >= 0) return index;
  auto from_end = [&](ExprPtr i) {
    return make_binary(Kind::Add, make_binary(Kind::Add, fn(length, copy_node(array)), make_number_literal(1)), std::move(i));
  };
  if (literal) {
    ExprPtr size = fn(length, copy_node(array));
    if (*literal == -1) return size;
    return make_binary(Kind::Sub, std::move(size), make_number_literal(-*literal - 1));
  }
  ExprPtr negative = make_binary(Kind::Lt, copy_node(*index), make_number_literal(0));
  ExprPtr counted = from_end(copy_node(*index));
  return functions::case_when(std::move(negative), std::move(counted), std::move(index));
}

}  // namespace

Rewrite element_at_for_target(ExprPtr node, const Ctx& context) {
  ExprPtr array, index;
  if (node->kind() == Kind::ElementAt) {
    array = std::move(node->as<BinaryFunc>().this_);
    index = std::move(node->as<BinaryFunc>().expression);
  } else if (node->kind() == Kind::Function && node->as<Function>().args.size() >= 2) {
    array = std::move(node->as<Function>().args[0]);
    index = std::move(node->as<Function>().args[1]);
  } else {
    return node;
  }
  // DuckDB's ELEMENT_AT gives a map's value in a list; its subscript gives the value, and
  // counts an array's negative position from the end as the others' ELEMENT_AT does.
  if (context.source == D::DuckDB)
    dialects::note_unsupported("DuckDB's ELEMENT_AT, which gives a map's value in a list,");
  Subscript s;
  if (context.target == D::DuckDB) {
    s.this_ = std::move(array);
    s.index = std::move(index);
  } else if (context.target == D::PostgreSQL) {
    s.index = position_from_the_end(*array, std::move(index), "CARDINALITY");
    s.this_ = make_paren(std::move(array));
  } else if (context.target == D::BigQuery) {
    if (array->kind() == Kind::ArrayFunc) {
      array->as<ArrayConstructor>().bracket_notation = true;
      array->as<ArrayConstructor>().use_list_keyword = false;
    }
    s.index = fn("SAFE_ORDINAL", position_from_the_end(*array, std::move(index), "ARRAY_LENGTH"));
    s.this_ = std::move(array);
  } else {
    return fn("ELEMENT_AT", std::move(array), std::move(index));
  }
  return make_node(Kind::Subscript, std::move(s));
}

namespace {

// -n for a negated literal n.
std::optional<std::int64_t> signed_literal(const Expression& e) {
  if (e.kind() != Kind::Neg) return integer_literal(e);
  const Expression* operand = e.as<UnaryOp>().this_.get();
  auto v = operand ? integer_literal(*operand) : std::nullopt;
  return v && *v != INT64_MIN ? std::optional(-*v) : std::nullopt;
}

// What a subscript's operand holds, where its form tells: a map's subscript is a key, and a
// JSON document's (PostgreSQL's JSONB, Snowflake's VARIANT, BigQuery's JSON) a key or a position
// counted from 0 everywhere; neither moves between the two counts of arrays.
enum class Held : std::uint8_t { Array, Map, Json, Unknown };

constexpr KindSet kArrayKinds{
    Kind::Array,        Kind::ArrayFunc,    Kind::ArrayAgg,      Kind::Split,          Kind::RegexpSplit,
    Kind::Sequence,     Kind::ArrayConcat,  Kind::ArraySort,     Kind::SortArray,      Kind::ArrayReverse,
    Kind::ArrayDistinct, Kind::ArrayFilter, Kind::ArrayTransform, Kind::ArrayFlatten,  Kind::ArrayCompact,
    Kind::ArrayIntersect, Kind::ArrayUnion, Kind::ArrayExcept,   Kind::ArrayRemove,    Kind::ArrayAppend,
    Kind::ArrayPrepend, Kind::ArraySlice,   Kind::MapKeys,       Kind::MapValues,      Kind::ToArray,
    Kind::StringToArray, Kind::RegexpExtractAll, Kind::List};
constexpr KindSet kJsonKinds{Kind::ParseJSON, Kind::ParseJson, Kind::JSONExtract, Kind::JsonQuery, Kind::ToJson};
constexpr KindSet kMapKinds{
    Kind::Map,        Kind::MapFunc,   Kind::VarMap,    Kind::ToMap,     Kind::MapFromArrays, Kind::MapFromEntries,
    Kind::StarMap,    Kind::StrToMap,  Kind::MapCat,    Kind::MapConcat, Kind::MapInsert,     Kind::MapDelete,
    Kind::MapPick,    Kind::TransformKeys, Kind::TransformValues};

// The calls, by the source's names or the ones a rewrite gave them, that make an array, or a map
// or a JSON document.
constexpr std::string_view kArrayCalls[] = {
    "ARRAY",        "LIST_VALUE",   "SPLIT",     "STRING_SPLIT", "STR_SPLIT",       "STR_SPLIT_REGEX",
    "STRING_SPLIT_REGEX", "STRING_TO_ARRAY", "REGEXP_SPLIT_TO_ARRAY", "COLLECT_LIST", "COLLECT_SET", "ARRAY_AGG",
    "SEQUENCE",     "ARRAY_CONSTRUCT", "SPLITBYCHAR", "SPLITBYSTRING", "GROUPARRAY",   "MAP_KEYS",
    "MAP_VALUES",   "GENERATE_SERIES"};
constexpr std::string_view kJsonCalls[] = {"PARSE_JSON", "TRY_PARSE_JSON", "JSON_PARSE",        "TO_VARIANT",
                                           "TO_JSON",    "JSON_QUERY",     "JSON_EXTRACT_PATH", "JSONB_EXTRACT_PATH"};
constexpr std::string_view kMapCalls[] = {"MAP",        "MAP_FROM_ARRAYS", "MAP_FROM_ENTRIES", "STR_TO_MAP",
                                          "MAP_CONCAT", "MAP_FILTER",      "TRANSFORM_KEYS",   "TRANSFORM_VALUES",
                                          "MAP_ZIP_WITH"};

Held held_by_type(const DataType& type) {
  using DT = DataType;
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  if (std::holds_alternative<DT::Map>(type.v)) return Held::Map;
  const bool json = std::holds_alternative<DT::Json>(type.v) || std::holds_alternative<DT::JsonB>(type.v) ||
                    std::holds_alternative<DT::Object>(type.v);
  if (json || (custom && ascii_iequals(custom->name, "VARIANT"))) return Held::Json;
  return std::holds_alternative<DT::Array>(type.v) || std::holds_alternative<DT::List>(type.v) ? Held::Array
                                                                                                : Held::Unknown;
}

Held held_by_form(const Expression* operand) {
  operand = without_parens_and_comments(operand);
  if (!operand) return Held::Unknown;
  if (is_cast_like(*operand)) return held_by_type(operand->as<Cast>().to);
  if (kJsonKinds.contains(operand->kind())) return Held::Json;
  if (kMapKinds.contains(operand->kind())) return Held::Map;
  if (kArrayKinds.contains(operand->kind())) return Held::Array;
  if (is_call_named_any(*operand, kJsonCalls)) return Held::Json;
  if (is_call_named_any(*operand, kMapCalls)) return Held::Map;
  return is_call_named_any(*operand, kArrayCalls) ? Held::Array : Held::Unknown;
}

// A COALESCE holds what its known arguments do (Spark's COLLECT_LIST is one of an aggregate and
// an empty array elsewhere); a member of a JSON document is one too.
Held held_by(const Expression* operand) {
  operand = without_parens_and_comments(operand);
  if (operand && operand->kind() == Kind::Subscript) {
    const Expression* document = operand;
    while (document && document->kind() == Kind::Subscript)
      document = without_parens_and_comments(document->as<Subscript>().this_.get());
    return held_by_form(document) == Held::Json ? Held::Json : Held::Unknown;
  }
  if (!operand || operand->kind() != Kind::Coalesce) return held_by_form(operand);
  for (const ExprPtr& argument : node_list_children(*operand))
    if (const Held held = held_by_form(argument.get()); held != Held::Unknown) return held;
  return Held::Unknown;
}

// The sources whose subscript of a value of unknown type may read a map by its key.
constexpr DialectSet kMapSubscripts = kHiveFamily | kTrinoFamily | DialectSet{D::DuckDB, D::ClickHouse};

}  // namespace

bool subscripted_by_key(const Expression* operand) {
  const Held held = held_by(operand);
  return held == Held::Map || held == Held::Json;
}

void subscriptable_json_for_target(Expression& subscript, DialectType target) {
  if (target != D::PostgreSQL) return;
  ExprPtr* operand = &subscript.as<Subscript>().this_;
  while (*operand && (*operand)->kind() == Kind::Paren) operand = &(*operand)->as<Paren>().this_;
  if (!*operand) return;
  if ((*operand)->kind() == Kind::ParseJson && (*operand)->as<UnaryFunc>().this_)
    *operand = make_cast(std::move((*operand)->as<UnaryFunc>().this_), DataType{DataType::JsonB{}});
  else if ((*operand)->kind() == Kind::Cast && std::holds_alternative<DataType::Json>((*operand)->as<Cast>().to.v))
    (*operand)->as<Cast>().to = DataType{DataType::JsonB{}};
  else if (!is_cast_like(**operand) && held_by_form(operand->get()) == Held::Json)
    // A call giving a document, which PostgreSQL may give as JSON (JSON_EXTRACT_PATH, TO_JSON).
    *operand = make_cast(std::move(*operand), DataType{DataType::JsonB{}});
}

namespace {

// A position or key the Trino family reads by ELEMENT_AT, which gives NULL past the end as the
// source's subscript does.
ExprPtr element_at(ExprPtr node) {
  auto& subscript = node->as<Subscript>();
  ExprPtr operand = std::move(subscript.this_);
  while (operand && operand->kind() == Kind::Paren) operand = std::move(operand->as<Paren>().this_);
  return fn("ELEMENT_AT", std::move(operand), std::move(subscript.index));
}

// ELEMENT_AT counts a negative position from the end and fails on 0, where a source that does
// neither gives NULL: a computed index is kept to the positions from 1 up (a source that counts
// from the end only loses its 0).
ExprPtr positive_or_null(ExprPtr index) {
  return fn("NULLIF", fn("GREATEST", std::move(index), make_number_literal(0)), make_number_literal(0));
}

}  // namespace

void note_json_position_from_the_end(const Expression& subscript, DialectType source, DialectType target) {
  if ((source == D::PostgreSQL) == (target == D::PostgreSQL)) return;
  const Expression* index = without_parens_and_comments(subscript.as<Subscript>().index.get());
  if (!index || plain_string_literal_text(*index)) return;
  if (const auto v = signed_literal(*index); v && *v >= 0) return;
  dialects::note_unsupported("a JSON subscript by a computed or negative position, which PostgreSQL counts from the end "
                             "and the others give NULL for,");
}

// PostgreSQL subscripts a JSONB document too, its positions counted from 0: a value of unknown
// type is taken for an array where the translation writes another position or form for it.
void note_postgres_value_taken_for_array(Held held, const Ctx& context) {
  if (held == Held::Unknown && context.source == D::PostgreSQL)
    dialects::note_unsupported("an integer subscript of a PostgreSQL value that may be a JSONB document, whose positions "
                               "count from 0,");
}

Rewrite subscript_for_array_base(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::Subscript) return node;
  // An index holding a comment is shifted inside its holder, which keeps the comment.
  ExprPtr* index = &node->as<Subscript>().index;
  while (*index && (*index)->kind() == Kind::Annotated) index = &(*index)->as<Annotated>().this_;
  const Held held = held_by(node->as<Subscript>().this_.get());
  const bool to_element_at = kTrinoFamily.contains(context.target) && kNullPastTheEnd.contains(context.source);
  if (held == Held::Json) {
    note_json_position_from_the_end(*node, context.source, context.target);
    subscriptable_json_for_target(*node, context.target);
    return node;
  }
  if (held == Held::Map || !*index || plain_string_literal_text(**index)) return to_element_at && *index ? element_at(std::move(node)) : node;
  const auto v = signed_literal(**index);
  const bool to_one_based = kOneBasedArrays.contains(context.target);
  if (to_one_based == kOneBasedArrays.contains(context.source)) {
    const bool from_the_end = kIndexFromTheEnd.contains(context.source);
    if (to_element_at) {
      note_postgres_value_taken_for_array(held, context);
      // ELEMENT_AT fails on 0, where the source gives NULL, as it does for a negative position
      // unless it counts it from the end too.
      if (v && (*v > 0 || (*v < 0 && from_the_end))) return element_at(std::move(node));
      if (v) *index = make_null();
      else *index = from_the_end ? fn("NULLIF", std::move(*index), make_number_literal(0)) : positive_or_null(std::move(*index));
      return element_at(std::move(node));
    }
    // The same count, but a negative position from the end only on one side.
    if (v && *v < 0) dialects::note_unsupported("an array subscript by a negative index, which DuckDB and ClickHouse count from the end");
    return node;
  }
  // A computed index may be a map's key, and DuckDB and ClickHouse count a negative position
  // from the end, where the others give NULL.
  const bool from_the_end = v && *v < 0 && (kIndexFromTheEnd.contains(context.source) || kIndexFromTheEnd.contains(context.target));
  if (!v || *v == INT64_MAX || *v == INT64_MIN + 1 || from_the_end) {
    dialects::note_unsupported("an array subscript by a computed or negative index between arrays counted from 0 and from 1");
    return node;
  }
  if (held == Held::Unknown && kMapSubscripts.contains(context.source))
    dialects::note_unsupported("an integer subscript of a value that may be a map, whose key keeps its value between arrays "
                               "counted from 0 and from 1,");
  note_postgres_value_taken_for_array(held, context);
  *index = make_number_literal(to_one_based ? *v + 1 : *v - 1);
  return to_element_at && *v >= 0 ? element_at(std::move(node)) : node;
}

Rewrite array_literal_to_array_call(ExprPtr node, const Ctx& context) {
  const bool redshift = context.target == D::Redshift;
  if (node->kind() == Kind::Array) {
    auto& a = node->as<Array>();
    if (redshift) return fn_list("ARRAY", std::move(a.expressions));
    ArrayConstructor c;
    c.expressions = std::move(a.expressions);
    c.inferred_type = std::move(a.inferred_type);
    return make_node(Kind::ArrayFunc, std::move(c));
  }
  if (node->kind() == Kind::ArrayFunc && redshift) return fn_list("ARRAY", std::move(node->as<ArrayConstructor>().expressions));
  return node;
}

Rewrite array_contains_for_target(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::ArrayContains) return node;
  auto& c = node->as<BinaryFunc>();
  if (context.target == D::Trino || context.target == D::Presto)
    return fn("CONTAINS", std::move(c.this_), std::move(c.expression));
  if (context.target == D::Snowflake)
    return fn("ARRAY_CONTAINS", make_cast(std::move(c.expression), functions::custom_type("VARIANT")), std::move(c.this_));
  return node;
}

Rewrite map_from_arrays_to_map_call(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::MapFromArrays) return node;
  auto& m = node->as<BinaryFunc>();
  return fn(context.target == D::Snowflake ? "OBJECT_CONSTRUCT" : "MAP", std::move(m.this_), std::move(m.expression));
}

Rewrite array_size_call_to_repeated_count(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::Function) return node;
  return fn_list("REPEATED_COUNT", std::move(node->as<Function>().args));
}

Rewrite array_reverse_to_clickhouse(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::ArrayReverse) return node;
  return fn("arrayReverse", std::move(node->as<UnaryFunc>().this_));
}

Rewrite array_size_to_repeated_count(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::ArraySize) return node;
  return fn("REPEATED_COUNT", std::move(node->as<UnaryFunc>().this_));
}

// Snowflake counts from 0 and gives NULL for a missing element; the sources count from 1,
// and the Trino and Hive families give 0 for a missing one.
Rewrite swap_array_position_operands(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::ArrayPosition) return node;
  ExprPtr swapped = swapped_position(std::move(node));
  if (context.target != D::Snowflake || context.source == D::Snowflake) return swapped;
  ExprPtr one_based = make_binary(Kind::Add, std::move(swapped), make_number_literal(1));
  if (kTrinoFamily.contains(context.source) || kHiveFamily.contains(context.source))
    return fn("COALESCE", std::move(one_based), make_number_literal(0));
  return one_based;
}

Rewrite array_distinct_to_clickhouse(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::ArrayDistinct) return node;
  return fn("arrayDistinct", std::move(node->as<UnaryFunc>().this_));
}

// Snowflake counts positions from 0.
Rewrite array_position_to_zero_based(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::ArrayPosition) return node;
  return make_binary(Kind::Sub, swapped_position(std::move(node)), make_number_literal(1));
}

namespace {

// Whether a value is known not to be NULL: a number or text literal, or an array written out.
bool never_null(const Expression& e) {
  return e.kind() == Kind::Literal || e.kind() == Kind::Array || e.kind() == Kind::ArrayFunc;
}
// `a IS NULL OR b IS NULL` over the operands that may be NULL; null where neither may.
ExprPtr either_is_null(const Expression& a, const Expression& b) {
  std::vector<const Expression*> operands;
  for (const Expression* e : {&a, &b})
    if (!never_null(*e)) operands.push_back(e);
  return any_is_null(operands);
}

// value = ANY(array), a written-out array as PostgreSQL's ARRAY[...].
ExprPtr equal_to_any(ExprPtr value, ExprPtr array) {
  QuantifiedExpr any;
  any.this_ = std::move(value);
  any.subquery = std::move(array);
  if (any.subquery->kind() == Kind::Array) {
    ArrayConstructor a;
    a.expressions = std::move(any.subquery->as<Array>().expressions);
    any.subquery = make_node(Kind::ArrayFunc, std::move(a));
  }
  any.op = QuantifiedOp::Eq;
  return make_node(Kind::Any, std::move(any));
}

}  // namespace

// Spark's ARRAY_CONTAINS is NULL for a value it does not find in an array that holds a NULL,
// as PostgreSQL's x = ANY(a) is; DuckDB's is FALSE there (and NULL for a NULL value).
Rewrite array_contains_keeping_null(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::ArrayContains) return node;
  auto& c = node->as<BinaryFunc>();
  if (context.target == D::PostgreSQL && context.source == D::DuckDB) {
    ExprPtr value_is_null = never_null(*c.expression) ? nullptr : functions::is_null(copy_node(*c.expression));
    ExprPtr found = fn("COALESCE", equal_to_any(std::move(c.expression), std::move(c.this_)), make_boolean(false));
    return value_is_null ? functions::case_when(std::move(value_is_null), make_null(), std::move(found)) : std::move(found);
  }
  if (context.target == D::PostgreSQL) return equal_to_any(std::move(c.expression), std::move(c.this_));
  ExprPtr no_null = make_binary(Kind::Eq, fn("LIST_COUNT", copy_node(*c.this_)), fn("LENGTH", copy_node(*c.this_)));
  ExprPtr found = fn("ARRAY_CONTAINS", copy_node(*c.this_), copy_node(*c.expression));
  CaseBranches branches;
  branches.emplace_back(std::move(found), make_boolean(true));
  branches.emplace_back(std::move(no_null), fn("ARRAY_CONTAINS", std::move(c.this_), std::move(c.expression)));
  return make_case(std::move(branches), nullptr);
}

ExprPtr duckdb_membership_for_target(ExprPtr array, ExprPtr value, D target) {
  ExprPtr null_operand = either_is_null(*array, *value);
  const char* name = kHiveFamily.contains(target) ? "ARRAY_CONTAINS" : "CONTAINS";
  ExprPtr found = fn("COALESCE", fn(name, std::move(array), std::move(value)), make_boolean(false));
  return null_operand ? functions::case_when(std::move(null_operand), make_null(), std::move(found)) : std::move(found);
}

ExprPtr duckdb_position_for_target(ExprPtr array, ExprPtr value) {
  auto position = [](ExprPtr a, ExprPtr x) {
    return fn("NULLIF", fn("ARRAY_POSITION", std::move(a), std::move(x)), make_number_literal(0));
  };
  if (never_null(*value)) return position(std::move(array), std::move(value));
  // A NULL value finds the first NULL element: the first TRUE of the elements' IS NULL.
  ExprPtr each_null = functions::lambda_of({"_e"}, functions::is_null(functions::identifier("_e")));
  ExprPtr nulls = fn("TRANSFORM", copy_node(*array), std::move(each_null));
  ExprPtr value_is_null = functions::is_null(copy_node(*value));
  return functions::case_when(std::move(value_is_null), position(std::move(nulls), make_boolean(true)),
                              position(std::move(array), std::move(value)));
}

// The Spark and Trino families' ARRAY_POSITION is 0 for a value not found and NULL for a NULL
// value or array; DuckDB's and PostgreSQL's are NULL where not found and find a NULL element.
Rewrite array_position_zero_where_missing(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::ArrayPosition) return node;
  auto& p = node->as<BinaryFunc>();
  ExprPtr null_operand = either_is_null(*p.this_, *p.expression);
  ExprPtr found = fn("COALESCE", std::move(node), make_number_literal(0));
  if (!null_operand) return found;
  return functions::case_when(std::move(null_operand), make_null(), std::move(found));
}

}  // namespace trelvane::normalization::collections
