#include "transpile/query_form_passes.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <utility>
#include <vector>

#include "core/column_definitions.h"
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/kind_set.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"
#include "parser/core/parse_entry.h"
#include "traversal/rewrite_walk.h"
#include "transforms/join_rewrites.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using D = DialectType;
using dialects::note_unsupported;

// ---- joins ----

// The targets that read LEFT SEMI and LEFT ANTI joins (DuckDB's are SEMI and ANTI).
constexpr DialectSet kSemiJoinDialects{D::Spark,     D::Databricks, D::Hive,   D::ClickHouse,
                                       D::Doris,     D::StarRocks,  D::DuckDB, D::Generic};
// The targets that read an inner JOIN without ON or USING, as a cross join.
constexpr DialectSet kBareJoinDialects{D::MySQL, D::SingleStore, D::TiDB,      D::SQLite, D::Spark,
                                       D::Hive,  D::Databricks, D::Snowflake, D::Generic};
// The targets that read an outer join without ON or USING, as a join of every pair.
constexpr DialectSet kBareOuterJoinDialects{D::SQLite, D::Spark, D::Hive, D::Databricks, D::Generic};
constexpr DialectSet kAsofJoinDialects{D::DuckDB, D::ClickHouse, D::Snowflake, D::Generic};

bool is_semi_or_anti(JoinKind kind) {
  return kind == JoinKind::Semi || kind == JoinKind::Anti || kind == JoinKind::LeftSemi || kind == JoinKind::LeftAnti;
}
bool is_plain_or_outer(JoinKind kind) {
  return kind == JoinKind::Inner || kind == JoinKind::Left || kind == JoinKind::Right || kind == JoinKind::Full;
}
bool is_asof(JoinKind kind) {
  return kind == JoinKind::AsOf || kind == JoinKind::AsOfLeft || kind == JoinKind::AsOfRight;
}

// ClickHouse spells its join strictness as a word beside the side: LEFT SEMI, ASOF, ANY.
// Into another target the word becomes the join's kind, or goes where it only spreads the join
// over a cluster (GLOBAL) or is the default (ALL).
void clickhouse_strictness_as_kind(Join& join) {
  if (!join.join_hint) return;
  // The words but GLOBAL and ALL; the strictness is the one left.
  std::string word;
  for (std::string_view rest = *join.join_hint; !rest.empty();) {
    const std::size_t blank = rest.find(' ');
    const std::string part = ascii_uppercase(rest.substr(0, blank));
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    if (part.empty() || part == "GLOBAL" || part == "ALL") continue;
    if (!word.empty()) return;
    word = part;
  }
  const bool left = join.kind == JoinKind::Left, right = join.kind == JoinKind::Right;
  const bool inner = join.kind == JoinKind::Inner;
  if (word.empty()) {
    join.join_hint.reset();
  } else if ((word == "SEMI" || word == "ANTI") && (left || right)) {
    join.kind = word == "SEMI" ? (left ? JoinKind::LeftSemi : JoinKind::RightSemi)
                               : (left ? JoinKind::LeftAnti : JoinKind::RightAnti);
    join.join_hint.reset();
  } else if (word == "ASOF" && (left || inner)) {
    join.kind = left ? JoinKind::AsOfLeft : JoinKind::AsOf;
    join.join_hint.reset();
  } else if (word == "ANY") {
    // One matching row per left row, whichever the engine meets first.
    note_unsupported("ClickHouse's ANY JOIN");
  }
}

// Snowflake's ASOF JOIN keeps every left row, its MATCH_CONDITION choosing the nearest right
// one: DuckDB's and ClickHouse's ASOF LEFT JOIN with the inequality among the conditions.
// ClickHouse's takes one only beside a key it joins on.
void asof_join_for_target(Join& join, D target) {
  if (target == D::Generic) return;
  const bool snowflake_form = join.match_condition != nullptr;
  if (snowflake_form && join.kind == JoinKind::AsOf && (target == D::DuckDB || (target == D::ClickHouse && join.on))) {
    ExprPtr match = std::move(join.match_condition);
    join.on = join.on ? make_binary(Kind::And, std::move(join.on), std::move(match)) : std::move(match);
    join.kind = JoinKind::AsOfLeft;
    if (target == D::DuckDB) return;
  }
  // ClickHouse reads ASOF as a word beside the side: LEFT ASOF JOIN.
  if (target == D::ClickHouse && !join.match_condition && (join.kind == JoinKind::AsOf || join.kind == JoinKind::AsOfLeft)) {
    join.kind = join.kind == JoinKind::AsOf ? JoinKind::Inner : JoinKind::Left;
    join.join_hint = "ASOF";
    return;
  }
  if (!snowflake_form && target == D::DuckDB) return;
  // Snowflake's takes its inequality in MATCH_CONDITION only.
  if (!kAsofJoinDialects.contains(target) || snowflake_form != (target == D::Snowflake)) note_unsupported("ASOF JOIN");
}

void joins_for_target(std::vector<Join>& joins, D source, D target) {
  for (Join& join : joins) {
    if (source == D::ClickHouse) clickhouse_strictness_as_kind(join);
    if (is_asof(join.kind)) {
      asof_join_for_target(join, target);
      continue;
    }
    if ((join.kind == JoinKind::RightSemi || join.kind == JoinKind::RightAnti) && target != D::ClickHouse &&
        target != D::Generic) {
      note_unsupported("RIGHT SEMI and RIGHT ANTI joins");
      continue;
    }
    // DuckDB's SEMI and ANTI joins take a condition.
    if (target == D::DuckDB && (join.on || !join.using_.empty()) &&
        (join.kind == JoinKind::LeftSemi || join.kind == JoinKind::LeftAnti)) {
      join.kind = join.kind == JoinKind::LeftSemi ? JoinKind::Semi : JoinKind::Anti;
      continue;
    }
    if (is_semi_or_anti(join.kind) && !join.using_.empty() && !kSemiJoinDialects.contains(target)) {
      note_unsupported("SEMI and ANTI joins with USING");
      continue;
    }
    // Without a condition an inner join pairs every row with every row: a cross join.
    if (join.kind == JoinKind::Inner && !join.on && join.using_.empty() && !join.deferred_condition &&
        !kBareJoinDialects.contains(target)) {
      join.kind = JoinKind::Cross;
      join.use_inner_keyword = false;
    }
    // Elsewhere an outer join takes a condition: one that holds for every pair.
    const bool outer = is_plain_or_outer(join.kind) && join.kind != JoinKind::Inner;
    if (outer && !join.on && join.using_.empty() && !join.deferred_condition && !kBareOuterJoinDialects.contains(target))
      join.on = make_boolean(true);
  }
}

bool has_semi_or_anti_join(const Select& select, D target) {
  return std::ranges::any_of(select.joins, [&](const Join& j) {
    return is_semi_or_anti(j.kind) && j.using_.empty() && (!kSemiJoinDialects.contains(target) || (target == D::DuckDB && !j.on));
  });
}

Result<ExprPtr> select_joins_for_target(ExprPtr node, D source, D target) {
  if (node->kind() != Kind::Select) return node;
  joins_for_target(node->as<Select>().joins, source, target);
  if (!has_semi_or_anti_join(node->as<Select>(), target)) return node;
  return transforms::semi_anti_joins_to_exists(std::move(node));
}

// ---- IN over a value ----

constexpr DialectSet kAnyOverArrayTargets{D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave};

// The values of a written-out array on the right of IN; null for any other operand.
std::vector<ExprPtr>* written_out_values(Expression& operand) {
  switch (operand.kind()) {
    case Kind::Array: return &operand.as<Array>().expressions;
    case Kind::ArrayFunc: return &operand.as<ArrayConstructor>().expressions;
    case Kind::Function: return is_function_named(operand, "ARRAY") ? &operand.as<Function>().args : nullptr;
    default: return nullptr;
  }
}

// IN followed by a value without parentheses, DuckDB's list membership and ClickHouse's rows
// of a table: a written-out array is the list of its values; another DuckDB value the
// PostgreSQL family's = ANY(array) and BigQuery's IN UNNEST(array); elsewhere noted.
ExprPtr in_over_an_array(ExprPtr node, D source, D target) {
  auto& in = node->as<In>();
  if (!in.is_field || in.expressions.size() != 1 || !in.expressions.front()) return node;
  Expression& operand = *in.expressions.front();
  // The writer gives a tuple or a parenthesized operand as the list it reads back as.
  if (operand.kind() == Kind::Tuple || operand.kind() == Kind::Paren) return node;
  // DuckDB reads the others' value after IN as a list to look in, ClickHouse's as a table;
  // ClickHouse's writer gives a written-out array as its list.
  const bool clickhouse_source = source == D::ClickHouse;
  // SQLite's x IN t reads the rows of table t, which its own rewrite writes as a query.
  if (source == D::SQLite || (target == D::DuckDB && !clickhouse_source)) return node;
  std::vector<ExprPtr>* values = written_out_values(operand);
  if (target == D::ClickHouse && values) return node;
  if (values && !values->empty()) {
    std::vector<ExprPtr> list = std::move(*values);
    in.expressions = std::move(list);
    in.is_field = false;
    return node;
  }
  if (!clickhouse_source && target == D::BigQuery) {
    in.unnest = std::move(in.expressions.front());
    in.expressions.clear();
    in.is_field = false;
    return node;
  }
  if (!clickhouse_source && kAnyOverArrayTargets.contains(target)) {
    QuantifiedExpr any;
    any.this_ = std::move(in.this_);
    any.subquery = std::move(in.expressions.front());
    any.op = QuantifiedOp::Eq;
    ExprPtr test = make_node(Kind::Any, std::move(any));
    return in.not_ ? make_not(std::move(test)) : std::move(test);
  }
  note_unsupported(clickhouse_source ? "ClickHouse's IN of a value without parentheses" : "IN over an array value");
  return node;
}

bool is_bare_in(const Expression& node) {
  return node.kind() == Kind::In && node.as<In>().is_field && node.as<In>().expressions.size() == 1;
}

// ---- LIKE ANY and LIKE ALL over a list of patterns ----

// The dialects that read LIKE ANY ('a', 'b'), and those that read LIKE ANY (ARRAY[...]).
constexpr DialectSet kLikeListDialects{D::Snowflake, D::Spark, D::Databricks, D::Teradata, D::Generic};
constexpr DialectSet kLikeArrayDialects{D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave, D::Generic};

// The patterns of a written-out list or array; null for any other operand.
std::vector<ExprPtr>* pattern_list(Expression& right, bool& is_array) {
  Expression* e = &right;
  while (e->kind() == Kind::Paren && e->as<Paren>().this_) e = e->as<Paren>().this_.get();
  is_array = e->kind() == Kind::ArrayFunc || e->kind() == Kind::Array;
  switch (e->kind()) {
    case Kind::Tuple: return &e->as<Tuple>().expressions;
    case Kind::ArrayFunc: return &e->as<ArrayConstructor>().expressions;
    case Kind::Array: return &e->as<Array>().expressions;
    default: return nullptr;
  }
}

bool is_quantified_like(const Expression& node) {
  return (node.kind() == Kind::Like || node.kind() == Kind::ILike) && node.as<LikeOp>().quantifier &&
         node.as<LikeOp>().right;
}

// a LIKE ANY (p, q) is a LIKE p OR a LIKE q, and ALL the AND of them, where the target has
// no form of its own for the list. In the PostgreSQL family the one operand is an array.
Result<ExprPtr> like_list_for_target(ExprPtr node, D source, D target) {
  if (!is_quantified_like(*node)) return node;
  auto& like = node->as<LikeOp>();
  const bool all = *like.quantifier == "ALL";
  if (!all && *like.quantifier != "ANY") return node;
  bool is_array = false;
  std::vector<ExprPtr>* patterns = pattern_list(*like.right, is_array);
  std::vector<ExprPtr> lone;
  if (!patterns) {
    is_array = kLikeArrayDialects.contains(source) && source != D::Generic;
    if (!is_array) {
      lone.push_back(strip_parens(std::move(like.right)));
      patterns = &lone;
    }
  }
  if ((is_array ? kLikeArrayDialects : kLikeListDialects).contains(target)) {
    if (!lone.empty()) like.right = std::move(lone.front());
    return node;
  }
  if (!patterns || patterns->empty() || !like.left || !dialects::repeats_its_value(*like.left)) {
    if (!lone.empty()) like.right = std::move(lone.front());
    note_unsupported(is_array ? "LIKE ANY over an array" : "LIKE ANY and LIKE ALL over a list");
    return node;
  }
  std::vector<ExprPtr> likes;
  for (ExprPtr& pattern : *patterns) {
    LikeOp single;
    single.left = copy_node(*like.left);
    single.right = std::move(pattern);
    single.escape = like.escape ? copy_node(*like.escape) : nullptr;
    likes.push_back(make_node(node->kind(), std::move(single)));
  }
  return make_chain(all ? Kind::And : Kind::Or, std::move(likes));
}

// ---- aggregate modifiers ----

// The kinds whose payload is an aggregate call's (FILTER, ORDER BY, LIMIT, HAVING MAX).
constexpr KindSet kAggFuncKinds{Kind::Sum,          Kind::Avg,          Kind::Min,           Kind::Max,
                                Kind::ArrayAgg,     Kind::CountIf,      Kind::Stddev,        Kind::StddevPop,
                                Kind::StddevSamp,   Kind::Variance,     Kind::VarPop,        Kind::VarSamp,
                                Kind::Median,       Kind::Mode,         Kind::First,         Kind::Last,
                                Kind::AnyValue,     Kind::ApproxDistinct, Kind::ApproxCountDistinct,
                                Kind::LogicalAnd,   Kind::LogicalOr,    Kind::Skewness,      Kind::ArrayConcatAgg,
                                Kind::ArrayUniqueAgg, Kind::BoolXorAgg, Kind::BitwiseAndAgg, Kind::BitwiseOrAgg,
                                Kind::BitwiseXorAgg};
// The targets whose arrays are cut by a[from:to], counted from 1.
constexpr DialectSet kArraySliceTargets{D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave, D::DuckDB};
constexpr DialectSet kAggregateLimitDialects{D::BigQuery, D::Generic};

bool has_aggregate_modifiers(const Expression& node) {
  if (node.kind() == Kind::WindowFunction) return static_cast<bool>(node.as<WindowFunction>().keep);
  if (!kAggFuncKinds.contains(node.kind())) return false;
  const auto& agg = node.as<AggFunc>();
  return agg.limit || agg.having_max;
}

// BigQuery's ARRAY_AGG(x ORDER BY y LIMIT n) is the first n of the ordered array: the array
// cut where the target cuts arrays. Its HAVING MAX y keeps the rows of the greatest y only, and
// Oracle's KEEP (DENSE_RANK FIRST ORDER BY y) those of the least: no other target filters an
// aggregate's rows by another aggregate.
Result<ExprPtr> aggregate_modifiers_for_target(ExprPtr node, D target) {
  if (node->kind() == Kind::WindowFunction) {
    if (node->as<WindowFunction>().keep && target != D::Oracle && target != D::Generic)
      note_unsupported("Oracle's KEEP (DENSE_RANK FIRST | LAST ...)");
    return node;
  }
  auto& agg = node->as<AggFunc>();
  // DuckDB's ARG_MIN_NULL and ARG_MAX_NULL are ANY_VALUE's.
  if (agg.having_max && !kAggregateLimitDialects.contains(target) &&
      !(node->kind() == Kind::AnyValue && target == D::DuckDB))
    note_unsupported("HAVING MAX and HAVING MIN in an aggregate");
  if (!agg.limit || kAggregateLimitDialects.contains(target)) return node;
  if (node->kind() == Kind::ArrayAgg && kArraySliceTargets.contains(target)) {
    ExprPtr count = std::move(agg.limit);
    return make_node(Kind::ArraySlice, ArraySlice{make_paren(std::move(node)), make_number_literal(1), std::move(count)});
  }
  note_unsupported("LIMIT in an aggregate");
  return node;
}

// ---- calls and fields of one dialect's own ----

// BigQuery's (x).F(args) is F(x, args) where the target has no method calls (DuckDB has them).
// Before a bare name, as in NET.HOST(u) or dataset.f(u), the name is a function's namespace.
bool is_foreign_method_call(const Expression& node, D source, D target) {
  return node.kind() == Kind::MethodCall && source == D::BigQuery && target != D::DuckDB && target != D::Generic &&
         node.as<MethodCall>().this_ && node.as<MethodCall>().this_->kind() != Kind::Column;
}

ExprPtr method_call_as_call(ExprPtr node) {
  auto& method = node->as<MethodCall>();
  std::vector<ExprPtr> args;
  args.push_back(strip_parens(std::move(method.this_)));
  for (ExprPtr& arg : method.args) args.push_back(std::move(arg));
  return make_function_expr(std::string(method.method.name), std::move(args));
}

// ClickHouse's tuple(a, b) is the row (a, b).
bool is_clickhouse_tuple_call(const Expression& node, D source) {
  return source == D::ClickHouse && is_function_named(node, "TUPLE") && node.as<Function>().args.size() > 1;
}

ExprPtr tuple_call_as_row(ExprPtr node) {
  Tuple row;
  row.expressions = std::move(node->as<Function>().args);
  return make_node(Kind::Tuple, std::move(row));
}

// PostgreSQL's (composite).* is the composite's fields as columns: DuckDB's UNNEST of a struct.
// So is a call's f(a).*, which PostgreSQL writes (f(a)).*; a name's t.* is its table's columns.
constexpr DialectSet kCompositeStarDialects{D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave, D::Generic};
constexpr KindSet kNamedStarOperands{Kind::Column, Kind::Dot, Kind::Identifier, Kind::Star, Kind::Subscript, Kind::Table};

bool is_composite_star(const Expression& node) {
  return node.kind() == Kind::Dot && node.as<DotAccess>().field.name == "*" && !node.as<DotAccess>().field.quoted &&
         node.as<DotAccess>().this_ && !kNamedStarOperands.contains(node.as<DotAccess>().this_->kind());
}

ExprPtr composite_star_for_target(ExprPtr node, D target) {
  if (kCompositeStarDialects.contains(target)) return node;
  if (target != D::DuckDB) {
    note_unsupported("(composite).*");
    return node;
  }
  std::vector<ExprPtr> args;
  args.push_back(strip_parens(std::move(node->as<DotAccess>().this_)));
  return make_function_expr("UNNEST", std::move(args));
}

// ClickHouse's CAST(x, 'T') names the type in a string: the cast to that type, read as
// ClickHouse reads it.
// The top-level parts of a type's argument text, split at its commas.
std::vector<std::string_view> type_arguments(std::string_view text) {
  std::vector<std::string_view> parts;
  int depth = 0;
  char quote = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == '\\') ++i;
      else if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"' || c == '`') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == ',' && depth == 0) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::optional<DataType> clickhouse_type_for_target(const DataType& type);

constexpr bool plain_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// ClickHouse's Tuple(name T, ...) names each field: a struct of those fields. An unnamed
// Tuple(T, ...), read by position, stays as it is.
std::optional<DataType> named_tuple_as_struct(std::string_view name) {
  if (!ascii_istarts_with(name, "Tuple(") || !name.ends_with(')')) return std::nullopt;
  DataType::Struct record;
  record.nested = true;
  for (std::string_view field : type_arguments(name.substr(6, name.size() - 7))) {
    field = trimmed(field);
    // A quoted name ends at its closing quote (a name holding that quote is left as read).
    const bool quoted = !field.empty() && (field.front() == '`' || field.front() == '"');
    const std::size_t end = quoted ? field.find(field.front(), 1) : field.find(' ');
    if (end == std::string_view::npos) return std::nullopt;
    const std::size_t blank = quoted ? end + 1 : end;
    if (blank >= field.size() || field[blank] != ' ') return std::nullopt;
    const std::string_view field_name = quoted ? field.substr(1, end - 1) : field.substr(0, end);
    if (!quoted && std::ranges::any_of(field_name, [](char c) { return !plain_name_char(c); })) return std::nullopt;
    auto field_type = parse_data_type(trimmed(field.substr(blank + 1)), D::ClickHouse);
    if (!field_type) return std::nullopt;
    StructField member;
    member.name = std::string(field_name);
    member.data_type = std::move(*field_type);
    if (auto nested = clickhouse_type_for_target(member.data_type)) member.data_type = std::move(*nested);
    record.fields.push_back(std::move(member));
  }
  return DataType{std::move(record)};
}

// The type with each named Tuple it holds as a struct; none when it holds no such Tuple.
std::optional<DataType> clickhouse_type_for_target(const DataType& type) {
  if (const auto* custom = std::get_if<DataType::Custom>(&type.v)) return named_tuple_as_struct(custom->name);
  auto inner = [](const Box<DataType>& held) { return with_stack_growth([&] { return clickhouse_type_for_target(*held); }); };
  if (const auto* nullable = std::get_if<DataType::Nullable>(&type.v)) {
    auto held = inner(nullable->inner);
    if (held) return DataType{DataType::Nullable{Box<DataType>(std::move(*held))}};
  } else if (const auto* array = std::get_if<DataType::Array>(&type.v)) {
    auto held = inner(array->element_type);
    if (held) return DataType{DataType::Array{Box<DataType>(std::move(*held)), array->dimension}};
  } else if (const auto* map = std::get_if<DataType::Map>(&type.v)) {
    auto value = inner(map->value_type);
    if (value) return DataType{DataType::Map{Box<DataType>(DataType(*map->key_type)), Box<DataType>(std::move(*value))}};
  }
  return std::nullopt;
}

void tuple_types_as_structs(Expression& node) {
  auto rewrite = [](DataType& type) {
    if (auto mapped = clickhouse_type_for_target(type)) type = std::move(*mapped);
  };
  if (node.kind() == Kind::Cast || node.kind() == Kind::TryCast) rewrite(node.as<Cast>().to);
  else for_each_column_type(node, rewrite);
}

ExprPtr clickhouse_string_typed_cast(ExprPtr node, D target) {
  tuple_types_as_structs(*node);
  if (node->kind() != Kind::CastToStrType) return node;
  auto& cast = node->as<CastToStrType>();
  const auto text = cast.to ? plain_string_literal_text(*cast.to) : std::nullopt;
  auto type = text ? parse_data_type(*text, D::ClickHouse) : Result<DataType>(std::unexpected(SqlError::generate("")));
  if (!type || !cast.this_) {
    if (target != D::Generic) note_unsupported("ClickHouse's CAST to a type named by a string");
    return node;
  }
  ExprPtr typed = make_cast(std::move(cast.this_), std::move(*type));
  tuple_types_as_structs(*typed);
  return typed;
}

// ROW(a, b) is the row (a, b) where the target reads no ROW keyword; a row standing for a
// column of the select list has no form where the target keeps no row in a column.
constexpr DialectSet kNoRowKeywordDialects{D::SQLite,  D::Oracle,  D::Snowflake, D::BigQuery,
                                           D::Exasol, D::Tableau, D::Teradata};
constexpr DialectSet kNoRowColumnDialects{D::MySQL,  D::SingleStore, D::TiDB,    D::Doris,  D::StarRocks,
                                          D::SQLite, D::TSQL,        D::Fabric,  D::Oracle, D::Snowflake,
                                          D::Exasol, D::Tableau,     D::Teradata, D::BigQuery};

bool is_row_call(const Expression& node) {
  return is_function_named(node, "ROW") && !node.as<Function>().quoted && node.as<Function>().args.size() > 1;
}

bool is_row_value(const Expression* node) {
  if (node && node->kind() == Kind::Alias) node = node->as<Alias>().this_.get();
  return node && ((node->kind() == Kind::Tuple && node->as<Tuple>().expressions.size() > 1) || is_row_call(*node));
}

ExprPtr row_call_as_tuple(ExprPtr node) {
  Tuple row;
  row.expressions = std::move(node->as<Function>().args);
  return make_node(Kind::Tuple, std::move(row));
}

void row_columns_noted(const Select& select, D target) {
  if (kNoRowColumnDialects.contains(target) &&
      std::ranges::any_of(select.expressions, [](const ExprPtr& item) { return is_row_value(item.get()); }))
    note_unsupported("a row value as a column");
}

constexpr KindSet kPassKinds = [] {
  KindSet kinds{Kind::Select, Kind::JoinedTable, Kind::Like, Kind::ILike, Kind::WindowFunction, Kind::MethodCall,
                Kind::Function, Kind::Dot, Kind::In};
  kinds.add(kAggFuncKinds);
  return kinds;
}();


bool acted_on(const Expression& node, D source, D target) {
  if (is_row_call(node) && kNoRowKeywordDialects.contains(target)) return true;
  if (node.kind() == Kind::Select && kNoRowColumnDialects.contains(target) &&
      std::ranges::any_of(node.as<Select>().expressions, [](const ExprPtr& item) { return is_row_value(item.get()); }))
    return true;
  if (has_aggregate_modifiers(node) || is_foreign_method_call(node, source, target) ||
      is_clickhouse_tuple_call(node, source) || is_composite_star(node) || (is_bare_in(node) && target != D::Generic))
    return true;
  if (node.kind() == Kind::Select || node.kind() == Kind::JoinedTable) {
    const auto& joins = node.kind() == Kind::Select ? node.as<Select>().joins : node.as<JoinedTable>().joins;
    return std::ranges::any_of(joins, [](const Join& j) {
      return is_asof(j.kind) || is_semi_or_anti(j.kind) || j.kind == JoinKind::RightSemi || j.join_hint ||
             j.kind == JoinKind::RightAnti || (is_plain_or_outer(j.kind) && !j.on && j.using_.empty());
    });
  }
  return is_quantified_like(node);
}

}  // namespace

Result<ExprPtr> clickhouse_type_forms(ExprPtr statement, DialectType target) {
  constexpr KindSet kTyped{Kind::CastToStrType, Kind::Cast, Kind::TryCast, Kind::CreateTable, Kind::AlterTable,
                           Kind::ColumnDef};
  if (!statement || !traversal::any_node_of(*statement, kTyped, [](const Expression&) { return true; })) return statement;
  return traversal::walk(std::move(statement), [&](ExprPtr node) { return clickhouse_string_typed_cast(std::move(node), target); });
}

Result<ExprPtr> lacked_join_and_predicate_forms(ExprPtr statement, DialectType source, DialectType target) {
  if (!statement || source == target ||
      !traversal::any_node_of(*statement, kPassKinds, [&](const Expression& n) { return acted_on(n, source, target); }))
    return statement;
  // The chains LIKE lists became: under NOT one goes in parentheses, where the other operators'
  // writers place them by precedence themselves.
  std::vector<const Expression*> chains;
  return traversal::walk(std::move(statement), [&](ExprPtr node) -> Result<ExprPtr> {
    if (node->kind() == Kind::Select) {
      row_columns_noted(node->as<Select>(), target);
      return select_joins_for_target(std::move(node), source, target);
    }
    // The joins of a join in parentheses (a JOIN (b JOIN c) ON ...) as a query's.
    if (node->kind() == Kind::JoinedTable) {
      joins_for_target(node->as<JoinedTable>().joins, source, target);
      return node;
    }
    if (is_row_call(*node) && kNoRowKeywordDialects.contains(target)) return row_call_as_tuple(std::move(node));
    auto made_here = [&](const ExprPtr& e) { return e && std::ranges::find(chains, e.get()) != chains.end(); };
    if (node->kind() == Kind::Not) {
      ExprPtr& operand = node->as<UnaryOp>().this_;
      if (made_here(operand)) operand = make_paren(std::move(operand));
      return node;
    }
    // LIKE ALL beside an OR reads more plainly in parentheses of its own.
    if (node->kind() == Kind::Or) {
      for (ExprPtr* side : {&node->as<BinaryOp>().left, &node->as<BinaryOp>().right})
        if (made_here(*side) && (*side)->kind() == Kind::And) *side = make_paren(std::move(*side));
      return node;
    }
    if (has_aggregate_modifiers(*node)) return aggregate_modifiers_for_target(std::move(node), target);
    if (is_foreign_method_call(*node, source, target)) return method_call_as_call(std::move(node));
    if (is_clickhouse_tuple_call(*node, source)) return tuple_call_as_row(std::move(node));
    if (is_composite_star(*node)) return composite_star_for_target(std::move(node), target);
    if (is_bare_in(*node) && target != D::Generic) return in_over_an_array(std::move(node), source, target);
    const bool quantified = is_quantified_like(*node);
    auto done = like_list_for_target(std::move(node), source, target);
    if (done && quantified && ((*done)->kind() == Kind::Or || (*done)->kind() == Kind::And)) chains.push_back(done->get());
    return done;
  });
}

}  // namespace trelvane::transpile
