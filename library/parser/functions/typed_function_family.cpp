// Calls of functions the registry knows by a canonical name, read into their dedicated nodes:
// one- and two-argument functions, IF, TRY_CAST and COUNT_IF here; the aggregate, window, JSON
// and TRANSLATE families by their own readers.
#include <algorithm>

#include "core/dialect_families.h"
#include "parser/core/comment_ownership.h"
#include "parser/functions/call_parsers.h"
#include "parser/functions/json_functions.h"
#include "parser/functions/custom_syntax_functions.h"
#include "parser/types/data_types.h"
#include "parser/expressions/expression.h"
#include "parser/functions/function_registry.h"
#include "parser/core/name_index.h"
#include "parser/core/token_cursor.h"
#include "parser/functions/window_functions.h"

namespace trelvane::parser {
namespace {

// Functions read this way share one payload, so the kind alone tells ACOS(x) from ASIN(x). Both
// the fast path and the unary family build their nodes here, which keeps the two in step.
ExprPtr make_unary_function(Kind kind, ExprPtr argument) {
  ast::UnaryFunc f;
  f.this_ = std::move(argument);
  return ast::make_node(kind, std::move(f));
}

// The original name stays empty for calls from the two-argument table. Only the two-argument ATAN
// passes one, so MOD and POW nodes do not record how the call was spelled.
ExprPtr make_binary_function(Kind kind, ExprPtr first, ExprPtr second, std::optional<std::string> original_name = {}) {
  ast::BinaryFunc f;
  f.this_ = std::move(first);
  f.expression = std::move(second);
  f.original_name = std::move(original_name);
  return ast::make_node(kind, std::move(f));
}

// --- one argument ---

enum class UnaryArgument : std::uint8_t {
  Expression,
  ExpressionWithAlias,  // TYPEOF
  TernaryWithAlias,     // ABS, LOWER, UPPER
};

// What a second argument turns the call into; without one the call is the unary node.
enum class SecondArgument : std::uint8_t {
  Rejected,             // left to the ")" check
  Atan2,                // ATAN(y, x)
  UpperNamedFunction,   // LENGTH(s, 'UTF8'): the generic call under the upper-cased name
  WrittenNamedFunction, // ARRAY_LENGTH(a, 1), ARRAY_SIZE(a, 1)
  ArgumentList,         // TYPEOF(a, rest...): the generic call with every argument
};

// A row that gives just a name and a kind takes one argument and rejects a second, which also puts
// it on the fast path. Setting the last field moves the function off that path.
struct UnarySpec {
  std::string_view name;
  Kind kind;
  UnaryArgument argument = UnaryArgument::Expression;
  SecondArgument second = SecondArgument::Rejected;
};

using UA = UnaryArgument;
using SA = SecondArgument;

// Rows are keyed by the registry's canonical name, not by the spelling in the query, so an alias
// reaches its row through its spec.
constexpr UnarySpec kUnarySpecs[] = {
    {"ABS", Kind::Abs, UA::TernaryWithAlias},
    {"ACOS", Kind::Acos},
    {"ARRAY_COMPACT", Kind::ArrayCompact},
    {"ARRAY_DISTINCT", Kind::ArrayDistinct},
    {"ARRAY_LENGTH", Kind::ArrayLength, UA::Expression, SA::WrittenNamedFunction},
    {"ARRAY_REVERSE", Kind::ArrayReverse},
    {"ARRAY_SIZE", Kind::ArraySize, UA::Expression, SA::WrittenNamedFunction},
    {"ASIN", Kind::Asin},
    {"ATAN", Kind::Atan, UA::Expression, SA::Atan2},
    {"CARDINALITY", Kind::Cardinality},
    {"COS", Kind::Cos},
    {"DAY", Kind::Day},
    {"DAYOFMONTH", Kind::DayOfMonth},
    {"DAYOFWEEK", Kind::DayOfWeek},
    {"DAYOFWEEK_ISO", Kind::DayOfWeekIso},
    {"DAYOFYEAR", Kind::DayOfYear},
    {"DEGREES", Kind::Degrees},
    {"EPOCH", Kind::Epoch},
    {"EPOCH_MS", Kind::EpochMs},
    {"EXP", Kind::Exp},
    {"EXPLODE", Kind::Explode},
    {"EXPLODE_OUTER", Kind::ExplodeOuter},
    {"HOUR", Kind::Hour},
    {"LENGTH", Kind::Length, UA::Expression, SA::UpperNamedFunction},
    {"LN", Kind::Ln},
    {"LOWER", Kind::Lower, UA::TernaryWithAlias},
    {"MAP_FROM_ENTRIES", Kind::MapFromEntries},
    {"MAP_KEYS", Kind::MapKeys},
    {"MAP_VALUES", Kind::MapValues},
    {"MINUTE", Kind::Minute},
    {"MONTH", Kind::Month},
    {"QUARTER", Kind::Quarter},
    {"RADIANS", Kind::Radians},
    {"SECOND", Kind::Second},
    {"SIN", Kind::Sin},
    {"SQRT", Kind::Sqrt},
    {"TAN", Kind::Tan},
    {"TYPEOF", Kind::Typeof, UA::ExpressionWithAlias, SA::ArgumentList},
    {"UPPER", Kind::Upper, UA::TernaryWithAlias},
    {"WEEKOFYEAR", Kind::WeekOfYear},
    {"YEAR", Kind::Year},
};

// Each row takes exactly two arguments, except where the last flag lets a third turn the call into
// a plain one.
struct BinarySpec {
  std::string_view name;
  Kind kind;
  bool array = false;  // the first argument is read at the ternary level
  // A third argument makes a plain call of the name: Spark's MONTHS_BETWEEN(a, b, roundOff),
  // PostgreSQL's ARRAY_POSITION(a, x, start).
  bool third_makes_plain_call = false;
};

// ATAN2(y, x) is read from this table, while ATAN(y, x) comes through the unary table. Both end as
// an Atan2 node.
constexpr BinarySpec kBinarySpecs[] = {
    {"ADD_MONTHS", Kind::AddMonths},
    {"ARRAY_APPEND", Kind::ArrayAppend, true},
    {"ARRAY_CONTAINS", Kind::ArrayContains, true},
    {"ARRAY_EXCEPT", Kind::ArrayExcept, true},
    {"ARRAY_POSITION", Kind::ArrayPosition, true, true},
    {"ARRAY_PREPEND", Kind::ArrayPrepend, true},
    {"ARRAY_REMOVE", Kind::ArrayRemove, true},
    {"ARRAY_UNION", Kind::ArrayUnion, true},
    {"ATAN2", Kind::Atan2},
    {"CONTAINS", Kind::Contains},
    {"ELEMENT_AT", Kind::ElementAt},
    {"ENDS_WITH", Kind::EndsWith},
    {"MAP_CONTAINS_KEY", Kind::MapContainsKey},
    {"MAP_FROM_ARRAYS", Kind::MapFromArrays},
    {"MOD", Kind::ModFunc},
    {"MONTHS_BETWEEN", Kind::MonthsBetween, false, true},
    {"NEXT_DAY", Kind::NextDay},
    {"POW", Kind::Power},
    {"STARTS_WITH", Kind::StartsWith},
};

// The counts are pinned, so adding or removing a row fails to compile until they are updated. The
// difference between 41 and 36 is the five rows with a second-argument form: ARRAY_LENGTH,
// ARRAY_SIZE, ATAN, LENGTH and TYPEOF.
static_assert(std::size(kUnarySpecs) == 41);
// The unary rows without a two-argument form are the one-argument fast path.
constexpr bool fast_path_row(const UnarySpec& spec) { return spec.second == SA::Rejected; }
static_assert(std::ranges::count_if(kUnarySpecs, fast_path_row) == 36);
static_assert(std::size(kBinarySpecs) == 19);

// Both indexes are built at compile time. A lookup that finds no row gives null, which callers
// test before they use the row.
constexpr NameIndex kUnaryIndex(kUnarySpecs);
constexpr NameIndex kBinaryIndex(kBinarySpecs);

// A comment after an argument's last token stays with the argument, whatever its kind.
Result<ExprPtr> parse_unary_argument(Parser& p, UnaryArgument how) {
  if (how == UA::Expression) return with_unheld_trailing_comments(p, TRY(parse_expression(p)));
  ExprPtr argument = how == UA::ExpressionWithAlias ? TRY(parse_expression(p)) : TRY(parse_ternary_argument(p));
  // Comments are attached before the alias is looked for, so one written between the argument and
  // its alias belongs to the argument and not to the alias node.
  return parse_optional_argument_alias(p, with_unheld_trailing_comments(p, std::move(argument)));
}

// The cursor must be on the comma, with the first argument already read. The typed unary node is
// given up here: each outcome is either an Atan2 node or a generic call.
Result<ExprPtr> parse_second_argument_form(Parser& p, const UnarySpec& spec, std::string_view name, std::string_view upper,
                                           ExprPtr first) {
  ++p.index;  // the comma
  std::vector<ExprPtr> args;
  args.push_back(std::move(first));
  if (spec.second == SA::ArgumentList) {
    // TYPEOF hands everything after the comma to the full call-argument grammar. The other forms
    // read a single expression, so LENGTH(a, b, c) fails at the ")" check below.
    std::ranges::move(TRY(parse_function_arguments(p)), std::back_inserter(args));
  } else {
    args.push_back(with_unheld_trailing_comments(p, TRY(parse_expression(p))));
  }
  TRY(expect_token(p, TT::RParen));
  switch (spec.second) {
    case SA::Atan2:
      // The recorded name is what still separates ATAN(y, x) from ATAN2(y, x) once both are Atan2
      // nodes.
      return make_binary_function(Kind::Atan2, std::move(args[0]), std::move(args[1]), "ATAN");
    case SA::UpperNamedFunction:
      return make_function_expr(std::string(upper), std::move(args));
    default:
      // ARRAY_LENGTH, ARRAY_SIZE and TYPEOF keep the name as written: array_size(a, 1) stays in
      // lower case, while length(s, 'UTF8') above becomes LENGTH.
      return make_function_expr(std::string(name), std::move(args));
  }
}

Result<ExprPtr> parse_unary_family(Parser& p, const UnarySpec& spec, std::string_view name, std::string_view upper) {
  ExprPtr argument = TRY(parse_unary_argument(p, spec.argument));
  // The comma is tested before the ")" is required, because it decides the node: ARRAY_SIZE(a)
  // becomes an ArraySize node and ARRAY_SIZE(a, 1) a generic call.
  if (spec.second != SA::Rejected && p.at(TT::Comma)) return parse_second_argument_form(p, spec, name, upper, std::move(argument));
  TRY(expect_token(p, TT::RParen));
  return make_unary_function(spec.kind, std::move(argument));
}

// Gives the typed node, an error, or null for a call with a third argument that belongs to the
// plain reader. One argument is an error, as in MOD(a), and not a null.
Result<ExprPtr> parse_binary_family(Parser& p, const BinarySpec& spec) {
  const std::size_t start = p.index;
  ExprPtr first = with_unheld_trailing_comments(p, spec.array ? TRY(parse_ternary_argument(p)) : TRY(parse_expression(p)));
  TRY(expect_token(p, TT::Comma));
  ExprPtr second = with_unheld_trailing_comments(p, TRY(parse_expression(p)));
  if (spec.third_makes_plain_call && p.at(TT::Comma)) {
    // For MONTHS_BETWEEN(a, b, TRUE) the two arguments already read are dropped and the cursor
    // goes back to a. Without the rewind the next reader would start at the second comma and lose
    // them.
    p.index = start;
    return ExprPtr{};
  }
  TRY(expect_token(p, TT::RParen));
  // In these dialects the written order is turned round: ARRAY_PREPEND(x, arr) stores arr in this_
  // and x in expression, as ARRAY_PREPEND(arr, x) does elsewhere. The swap follows both reads, so
  // each argument keeps its own comments.
  if (spec.kind == Kind::ArrayPrepend && p.options.dialect && kElementFirstPrepend.contains(*p.options.dialect))
    std::swap(first, second);
  return make_binary_function(spec.kind, std::move(first), std::move(second));
}

// --- IF, TRY_CAST, COUNT_IF ---

Result<ExprPtr> parse_if_function(Parser& p, std::string_view name, std::string_view upper) {
  // IF() with nothing inside is a plain call under its written name. Any other count but two or
  // three is an error, with no fallback to a generic call.
  if (p.consume(TT::RParen)) return make_function_expr(std::string(name), {});
  std::vector<ExprPtr> args = TRY(parse_argument_expressions(p, 0));
  TRY(expect_token(p, TT::RParen));
  if (args.size() != 2 && args.size() != 3) return std::unexpected(make_parse_error(p, "IF function requires 2 or 3 arguments"));
  ast::IfFunc f;
  f.condition = std::move(args[0]);
  f.true_value = std::move(args[1]);
  // With two arguments false_value stays null, so IF(a, b) remains distinct from IF(a, b, NULL).
  if (args.size() == 3) f.false_value = std::move(args[2]);
  f.original_name = std::string(upper);
  return ast::make_node(Kind::IfFunc, std::move(f));
}

// The payload is the same as that of an ordinary cast, and only the TryCast kind marks the
// difference. AS and a type are required, and the ")" must follow the type directly.
Result<ExprPtr> parse_try_cast_function(Parser& p) {
  ast::Cast cast;
  cast.this_ = TRY(parse_expression(p));
  TRY(expect_token(p, TT::As));
  cast.to = TRY(parse_data_type_guarded(p));
  TRY(expect_token(p, TT::RParen));
  return ast::make_node(Kind::TryCast, std::move(cast));
}

// ClickHouse countIf(x AS y, ...): AS binds a name only right before "," or ")".
ExprPtr parse_count_if_argument_alias(Parser& p, ExprPtr argument) {
  // Looks ahead without consuming anything. If the pattern does not match, the argument comes back
  // unchanged with the cursor still on AS, and the caller's next check deals with it.
  if (!p.is(DialectType::ClickHouse) || !p.at(TT::As)) return argument;
  const SourceToken* name = p.peek(1);
  const SourceToken* after = p.peek(2);
  if (!name || !(is_name_kind(name->token_type) || tokens::is_keyword_type(name->token_type))) return argument;
  if (!after || (after->token_type != TT::Comma && after->token_type != TT::RParen)) return argument;
  // Steps over AS and the name, leaving the cursor on the "," or ")". In countIf(x AS y, c) the
  // caller then finds the comma and goes on to the combinator form.
  p.index += 2;
  return make_alias(std::move(argument), identifier_from_token(*name, false));
}

// ClickHouse countIf(x, cond, ...) is the combinator form; its DISTINCT is not kept.
Result<ExprPtr> parse_count_if_combinator(Parser& p, ExprPtr first) {
  // Called with the comma already consumed and the first argument possibly wrapped in its alias.
  // The function name is fixed as countIf whatever the query's spelling, and no FILTER clause is
  // read after the ")".
  ast::CombinedAggFunc f;
  f.this_ = ast::make_node(Kind::Identifier, make_identifier("countIf"));
  f.expressions.push_back(std::move(first));
  // The second argument may carry an alias like the first. Further ones are read at the ternary
  // level without this alias step.
  f.expressions.push_back(parse_count_if_argument_alias(p, TRY(parse_expression(p))));
  while (p.consume(TT::Comma)) f.expressions.push_back(TRY(parse_ternary_argument(p)));
  TRY(expect_token(p, TT::RParen));
  return ast::make_node(Kind::CombinedAggFunc, std::move(f));
}

Result<ExprPtr> parse_count_if(Parser& p, std::string_view name) {
  ast::AggFunc f;
  f.distinct = p.consume(TT::Distinct);
  f.this_ = parse_count_if_argument_alias(p, TRY(parse_expression(p)));
  // Only ClickHouse goes on past a comma. In other dialects COUNT_IF(a, b) fails at the ")" check
  // that follows.
  if (p.is(DialectType::ClickHouse) && p.consume(TT::Comma)) return parse_count_if_combinator(p, std::move(f.this_));
  TRY(expect_token(p, TT::RParen));
  f.filter = TRY(parse_filter_clause(p));
  f.name = std::string(name);
  return ast::make_node(Kind::CountIf, std::move(f));
}

// --- families with readers of their own ---

Result<ExprPtr> parse_family_member(Parser& p, std::string_view name, std::string_view upper, const CanonicalFunctionSpec& spec) {
  // Null means that no family reader applies, and nothing has been consumed, so the caller can
  // still try the registry's argument shapes.
  if (!spec.family) return ExprPtr{};
  const std::string_view canonical = spec.name;
  switch (*spec.family) {
    case TypedFunctionFamily::Aggregate:
      return parse_aggregate_function(p, name, upper, spec);
    case TypedFunctionFamily::Translate:
      // Outside Teradata, TRANSLATE is left to the argument shapes in parse_typed_function.
      if (!p.is(DialectType::Teradata)) return ExprPtr{};
      return parse_teradata_translate(p, name);
    case TypedFunctionFamily::Window:
      return parse_window_family_function(p, name, upper, canonical);
    case TypedFunctionFamily::Json:
      return parse_json_function(p, name, upper, canonical);
  }
  return ExprPtr{};
}

}  // namespace

// Arguments can themselves be calls, so deep nesting recurses through here. The wrapper lets the
// stack grow instead of overflowing.
Result<ExprPtr> parse_ternary_argument(Parser& p) {
  return with_stack_growth([&] { return parse_ternary_expression(p); });
}

// Null is returned only before any token is read. Once the argument has started, a failure is
// final: SQRT(a, b) is an error at the ")" check, not a retry as a generic call.
Result<ExprPtr> try_parse_one_argument_function(Parser& p, const CanonicalFunctionSpec* canonical) {
  if (!canonical || canonical->kind != TypedParseKind::SimpleUnary) return ExprPtr{};
  const UnarySpec* spec = kUnaryIndex.find(canonical->name);
  // Rows with a second-argument form must be turned away before reading, since a comma is valid
  // for them and this path accepts only ")".
  if (!spec || !fast_path_row(*spec)) return ExprPtr{};
  ExprPtr argument = with_unheld_trailing_comments(p, TRY(parse_ternary_argument(p)));
  TRY(expect_token(p, TT::RParen));
  return make_unary_function(spec->kind, std::move(argument));
}

// The result is a node, an error, or null when no reader took the call. After a null,
// parse_typed_function goes on to the argument shapes and then the generic call. A kind whose
// table has no row for the name falls through to the family readers.
Result<ExprPtr> parse_typed_function_family(Parser& p, std::string_view name, std::string_view upper,
                                            const CanonicalFunctionSpec& spec, bool quoted) {
  const std::string_view canonical = spec.name;
  switch (spec.kind) {
    case TypedParseKind::SimpleUnary:
      if (const UnarySpec* unary = kUnaryIndex.find(canonical)) return parse_unary_family(p, *unary, name, upper);
      break;
    case TypedParseKind::Binary:
      // A null from here is returned at once without trying the family readers, and it relies on
      // the rewind done for a third argument.
      if (const BinarySpec* binary = kBinaryIndex.find(canonical)) return parse_binary_family(p, *binary);
      break;
    case TypedParseKind::ConditionalIf:
      return parse_if_function(p, name, upper);
    case TypedParseKind::TryCast:
      return parse_try_cast_function(p);
    case TypedParseKind::Aggregate:
      // parse_typed_function sends specs of both Aggregate kind and Aggregate family straight to
      // their own reader, so this test serves a COUNT_IF outside that family.
      if (canonical == "COUNT_IF") return parse_count_if(p, name);
      break;
    case TypedParseKind::CustomSyntax:
      // A null from this reader is not final: the call then goes to the family readers below.
      if (ExprPtr node = TRY(parse_custom_syntax_function(p, {name, upper, canonical, quoted}))) return node;
      break;
  }
  return parse_family_member(p, name, upper, spec);
}

// Keeps the name as written, not the canonical one. A null filter means no FILTER clause, and
// distinct is true only if the word was read: HLL(DISTINCT x) sets it, PERCENTILE(ALL x, 0.5) does
// not.
ExprPtr make_aggregate_function_node(std::string_view name, std::vector<ExprPtr> args, bool distinct, ExprPtr filter) {
  ast::AggregateFunction f;
  f.name = std::string(name);
  f.args = std::move(args);
  f.distinct = distinct;
  f.filter = std::move(filter);
  return ast::make_node(Kind::AggregateFunction, std::move(f));
}

}  // namespace trelvane::parser
