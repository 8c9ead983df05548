// The single entry for calls by name. Which node a call becomes is decided by tables, tried in
// a fixed order: dialect forms, the one-argument fast path, the typed families, the registry's
// argument shapes, and last the generic call.
#include <algorithm>

#include "core/dialect_families.h"
#include "core/node_classification.h"
#include "parser/functions/aliased_arguments.h"
#include "parser/functions/call_parsers.h"
#include "parser/functions/hana_vertica_functions.h"
#include "parser/expressions/expression.h"
#include "parser/functions/function_registry.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {
namespace {

// --- the registry's argument shapes ---

enum class ArgumentRead : std::uint8_t {
  List,               // one or more arguments
  OptionalList,       // an immediate ")" gives none
  CallArguments,      // the full call-argument grammar
  None,               // the ")" must follow at once
  DistinctOrStar,     // HLL: [DISTINCT] then none, * or a list
  AllOrDistinctList,  // PERCENTILE: [ALL | DISTINCT] then a list
  One,                // exactly one expression
};

enum class NodeRule : std::uint8_t {
  Function,
  AggregateWhenFiltered,
  AggregateWhenFilteredOrAggSuffix,  // ..._AGG names are aggregates without FILTER too
  AggregateWhenFilteredOrHashAgg,
  Aggregate,
};

struct DispatchShape {
  ArgumentRead read;
  bool filter;  // FILTER (WHERE ...) may follow the ")"
  NodeRule node;
};

using AR = ArgumentRead;
using NR = NodeRule;

// Indexed by ParserDispatchKind.
constexpr DispatchShape kDispatchShapes[] = {
    {AR::List, false, NR::Function},
    {AR::OptionalList, false, NR::Function},
    {AR::CallArguments, false, NR::Function},
    {AR::None, false, NR::Function},
    {AR::OptionalList, true, NR::AggregateWhenFiltered},
    {AR::List, true, NR::AggregateWhenFilteredOrAggSuffix},
    {AR::List, true, NR::AggregateWhenFilteredOrHashAgg},
    {AR::DistinctOrStar, true, NR::Aggregate},
    {AR::AllOrDistinctList, true, NR::Aggregate},
    {AR::List, true, NR::Aggregate},
    {AR::One, true, NR::Aggregate},
    {AR::List, false, NR::Function},
};
static_assert(std::size(kDispatchShapes) == static_cast<std::size_t>(ParserDispatchKind::Translate) + 1);

struct DispatchArguments {
  std::vector<ExprPtr> args;
  bool distinct = false;
};

Result<std::vector<ExprPtr>> parse_optional_argument_list(Parser& p) {
  if (p.at(TT::RParen)) return std::vector<ExprPtr>{};
  return parse_argument_expressions(p, 0);
}

Result<DispatchArguments> parse_dispatch_arguments(Parser& p, ArgumentRead read) {
  DispatchArguments out;
  switch (read) {
    case AR::List:
      out.args = TRY(parse_argument_expressions(p, 0));
      break;
    case AR::OptionalList:
      out.args = TRY(parse_optional_argument_list(p));
      break;
    case AR::CallArguments:
      out.args = TRY(parse_function_arguments(p));
      break;
    case AR::None:
      break;
    case AR::DistinctOrStar:
      out.distinct = p.consume(TT::Distinct);
      if (p.consume(TT::Star)) {
        out.args.push_back(ast::make_node(Kind::Star, ast::Star{}));
      } else {
        out.args = TRY(parse_optional_argument_list(p));
      }
      break;
    case AR::AllOrDistinctList:
      if (!p.consume(TT::All)) out.distinct = p.consume(TT::Distinct);
      out.args = TRY(parse_argument_expressions(p, 0));
      break;
    case AR::One:
      out.args.push_back(TRY(parse_ternary_argument(p)));
      break;
  }
  return out;
}

bool builds_aggregate(NodeRule rule, std::string_view canonical, bool filtered) noexcept {
  switch (rule) {
    case NR::Function: return false;
    case NR::AggregateWhenFiltered: return filtered;
    case NR::AggregateWhenFilteredOrAggSuffix: return filtered || canonical.ends_with("_AGG");
    case NR::AggregateWhenFilteredOrHashAgg: return filtered || canonical == "HASH_AGG";
    case NR::Aggregate: return true;
  }
  return false;
}

Result<ExprPtr> parse_dispatch_shape(Parser& p, std::string_view name, std::string_view canonical, ParserDispatchKind kind) {
  const DispatchShape& shape = kDispatchShapes[static_cast<std::size_t>(kind)];
  DispatchArguments read = TRY(parse_dispatch_arguments(p, shape.read));
  TRY(expect_token(p, TT::RParen));
  ExprPtr filter = shape.filter ? TRY(parse_filter_clause(p)) : ExprPtr{};
  if (!builds_aggregate(shape.node, canonical, filter != nullptr)) return make_function_expr(std::string(name), std::move(read.args));
  return make_aggregate_function_node(name, std::move(read.args), read.distinct, std::move(filter));
}

// --- dialect forms ---

// BigQuery ROUND, SAFE_DIVIDE and TIMESTAMP: typed nodes for the argument counts they take.
Result<ExprPtr> parse_bigquery_function(Parser& p, std::string_view name, std::string_view upper) {
  std::vector<ExprPtr> args = TRY(parse_cast_arguments(p));
  TRY(expect_token(p, TT::RParen));
  const std::size_t n = args.size();
  if (upper == "ROUND" && (n == 1 || n == 2)) {
    ast::RoundFunc f;
    f.this_ = std::move(args[0]);
    if (n == 2) f.decimals = std::move(args[1]);
    return ast::make_node(Kind::Round, std::move(f));
  }
  if (upper == "SAFE_DIVIDE" && n == 2) return ast::make_node(Kind::SafeDivide, ast::SafeDivide{std::move(args[0]), std::move(args[1])});
  if (upper == "TIMESTAMP" && (n == 1 || n == 2)) {
    ast::TimestampFunc f;
    f.this_ = std::move(args[0]);
    if (n == 2) f.zone = std::move(args[1]);
    f.with_tz = true;
    return ast::make_node(Kind::Timestamp, std::move(f));
  }
  return make_function_expr(std::string(name), std::move(args));
}

// Vertica: a USING at the call's own nesting level, before its ")".
bool at_vertica_using_parameters(const Parser& p) noexcept {
  std::size_t depth = 0;
  for (std::size_t i = p.index; i < p.tokens.size(); ++i) {
    switch (p.tokens[i].token_type) {
      case TT::LParen: case TT::LBracket: ++depth; break;
      case TT::RParen: case TT::RBracket:
        if (depth == 0) return false;
        --depth;
        break;
      case TT::Using:
        if (depth == 0) return true;
        break;
      default: break;
    }
  }
  return false;
}

bool is_hana_own_form(std::string_view upper, bool quoted) noexcept {
  return quoted || (is_hana_function_name(upper) && !is_hana_common_path_name(upper)) || upper == "HIERARCHY" ||
         upper == "HIERARCHY_SPANTREE" || upper == "FUZZY" || upper == "CONTAINS";
}

bool is_clickhouse_generic_bit_function(std::string_view upper) noexcept {
  for (std::string_view bit : {"BITOR", "BITAND", "BITXOR", "BITSHIFTLEFT", "BITSHIFTRIGHT"})
    if (upper == bit) return true;
  return false;
}

// A dialect's own name of a function every dialect models, read as the common call (most are
// the dialect's own aliases of it), so each target writes it by its own name.
struct CommonName {
  DialectSet dialects;
  std::string_view name;
  std::string_view common;
};
constexpr CommonName kCommonNames[] = {
    // ClickHouse's.
    {{DialectType::ClickHouse}, "LEFTPAD", "LPAD"},
    {{DialectType::ClickHouse}, "RIGHTPAD", "RPAD"},
    {{DialectType::ClickHouse}, "MODULO", "MOD"},
    {{DialectType::ClickHouse}, "STDDEVPOP", "STDDEV_POP"},
    {{DialectType::ClickHouse}, "STDDEVSAMP", "STDDEV_SAMP"},
    {{DialectType::ClickHouse}, "VARPOP", "VAR_POP"},
    {{DialectType::ClickHouse}, "VARSAMP", "VAR_SAMP"},
    {{DialectType::ClickHouse}, "COVARPOP", "COVAR_POP"},
    {{DialectType::ClickHouse}, "COVARSAMP", "COVAR_SAMP"},
    {{DialectType::ClickHouse}, "GROUPBITAND", "BIT_AND"},
    {{DialectType::ClickHouse}, "GROUPBITOR", "BIT_OR"},
    {{DialectType::ClickHouse}, "GROUPBITXOR", "BIT_XOR"},
    {{DialectType::ClickHouse}, "REPLACEREGEXPALL", "REGEXP_REPLACE"},
    // Trino's and its family's.
    {kTrinoFamily | DialectSet{DialectType::Dune}, "BITWISE_AND_AGG", "BIT_AND"},
    {kTrinoFamily | DialectSet{DialectType::Dune}, "BITWISE_OR_AGG", "BIT_OR"},
    {kTrinoFamily | DialectSet{DialectType::Dune}, "BITWISE_XOR_AGG", "BIT_XOR"},
    // DuckDB's.
    {{DialectType::DuckDB}, "PREFIX", "STARTS_WITH"},
    {{DialectType::DuckDB}, "SUFFIX", "ENDS_WITH"},
};

std::optional<std::string_view> common_name_of(DialectType dialect, std::string_view upper) noexcept {
  for (const CommonName& row : kCommonNames)
    if (row.name == upper && row.dialects.contains(dialect)) return row.common;
  return std::nullopt;
}

// ClickHouse's calls of a common form over other arguments: uniqExact(x) is COUNT(DISTINCT x),
// exp2(x) and exp10(x) the powers of 2 and 10.
bool is_clickhouse_common_form(std::string_view upper) noexcept { return upper == "UNIQEXACT" || upper == "EXP2" || upper == "EXP10"; }
Result<ExprPtr> parse_clickhouse_common_form(Parser& p, std::string_view name, std::string_view upper) {
  ExprPtr call = TRY(parse_generic_function_call(p, name, false));
  if (call->kind() != Kind::Function || call->as<ast::Function>().args.size() != 1) return call;
  ExprPtr x = std::move(call->as<ast::Function>().args[0]);
  // Only ClickHouse reads a query argument without parentheses: the common form holds it as
  // the subquery every other writer gives them.
  if (is_query_kind(x->kind())) x = make_subquery(std::move(x));
  if (upper == "UNIQEXACT") {
    ast::CountFunc count;
    count.this_ = std::move(x);
    count.distinct = true;
    return ast::make_node(Kind::Count, std::move(count));
  }
  ast::BinaryFunc power;
  power.this_ = make_number_literal(upper == "EXP2" ? "2" : "10");
  power.expression = std::move(x);
  return ast::make_node(Kind::Power, std::move(power));
}

// A call the common form does not take (MODULO(a), MODULO()) is the plain call of the
// dialect's own name, as the dialects reading that name as a plain call write it.
Result<ExprPtr> parse_common_name_call(Parser& p, std::string_view name, std::string_view common) {
  const std::size_t start = p.index;
  if (!p.at(TT::RParen)) {
    ++p.speculation;
    auto typed = parse_typed_function(p, common, common, false);
    --p.speculation;
    if (typed || is_guard_error(typed.error())) return typed;
    p.index = start;
  }
  return parse_generic_function_call(p, name, false);
}

// The call read by a dialect's own form, or null when the common path takes the name.
Result<ExprPtr> parse_dialect_function_form(Parser& p, std::string_view name, std::string_view upper, bool quoted) {
  if (!p.options.dialect) return ExprPtr{};
  if (const auto common = quoted ? std::nullopt : common_name_of(*p.options.dialect, upper))
    return parse_common_name_call(p, name, *common);
  switch (*p.options.dialect) {
    case DialectType::HANA:
      if (is_hana_own_form(upper, quoted)) return parse_hana_function(p, name, upper, quoted);
      break;
    case DialectType::Vertica:
      if (!quoted && upper != "LISTAGG" && (upper == "EXPLODE" || at_vertica_using_parameters(p)))
        return parse_vertica_using_parameters(p, name, upper);
      break;
    case DialectType::ClickHouse:
      // ClickHouse's LENGTH counts bytes (and an array's elements), as MySQL's does. Of no
      // argument it is the common reader's error, as every other dialect's LENGTH() is.
      if (is_clickhouse_generic_bit_function(upper) || (upper == "LENGTH" && !p.at(TT::RParen)))
        return parse_generic_function_call(p, name, quoted);
      if (!quoted && is_clickhouse_common_form(upper)) return parse_clickhouse_common_form(p, name, upper);
      break;
    case DialectType::BigQuery:
      if (!quoted && (upper == "ROUND" || upper == "SAFE_DIVIDE" || upper == "TIMESTAMP")) return parse_bigquery_function(p, name, upper);
      break;
    default:
      // MySQL's LENGTH counts bytes, its CHAR_LENGTH characters: only the second is the common
      // LENGTH of characters.
      if (kMySqlFamily.contains(*p.options.dialect) && upper == "LENGTH" && !p.at(TT::RParen))
        return parse_generic_function_call(p, name, quoted);
      break;
  }
  return ExprPtr{};
}

// TIME_TO_TIME_STR(t) is t cast to text.
Result<ExprPtr> parse_time_to_time_str(Parser& p) {
  ast::Cast cast;
  cast.this_ = TRY(parse_ternary_argument(p));
  TRY(expect_token(p, TT::RParen));
  cast.to = ast::DataType{ast::DataType::Text{}};
  return ast::make_node(Kind::Cast, std::move(cast));
}

}  // namespace

Result<ExprPtr> parse_typed_function(Parser& p, std::string_view name, std::string_view upper, bool quoted) {
  if (ExprPtr call = TRY(parse_dialect_function_form(p, name, upper, quoted))) return call;
  // A quoted name is a name: its call is never a keyword form or a typed node, which would be
  // written bare and read back as another call.
  if (quoted) return parse_generic_function_call(p, name, true);
  const CanonicalFunctionSpec* spec = canonical_function_spec(upper);
  // The aggregate family's reader takes every call of its members, the most frequent calls:
  // they skip the steps below, none of which takes them.
  if (spec && spec->kind == TypedParseKind::Aggregate && spec->family == TypedFunctionFamily::Aggregate)
    return parse_aggregate_function(p, name, upper, *spec);
  const std::string_view canonical = spec ? spec->name : upper;
  if (ExprPtr call = TRY(try_parse_one_argument_function(p, spec))) return call;
  if (canonical == "TIME_TO_TIME_STR") return parse_time_to_time_str(p);
  if (spec)
    if (ExprPtr call = TRY(parse_typed_function_family(p, name, upper, *spec, quoted))) return call;
  if (const std::optional<ParserDispatchKind> kind = parser_dispatch_kind(canonical)) {
    if (*kind == ParserDispatchKind::Translate && p.is(DialectType::Teradata)) return parse_generic_function_call(p, name, quoted);
    return parse_dispatch_shape(p, name, canonical, *kind);
  }
  return parse_generic_function_call(p, name, quoted);
}

}  // namespace trelvane::parser
