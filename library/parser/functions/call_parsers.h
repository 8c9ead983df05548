// The call readers that the call entry, the typed dispatch and the function families share.
// Each starts with the cursor just after the call's "(".
#pragma once

#include <string_view>
#include <vector>

#include "core/dialect_families.h"
#include "parser/core/comment_ownership.h"
#include "parser/core/parser.h"
#include "parser/expressions/expression.h"

namespace trelvane::parser {

struct CanonicalFunctionSpec;

// FILTER (WHERE cond) after a call's ")", at FILTER: the condition.
Result<ExprPtr> parse_filter_condition(Parser& p);
// The same, or null without FILTER. Inline: nearly every aggregate asks, and few have one.
inline Result<ExprPtr> parse_filter_clause(Parser& p) {
  if (!p.at(TT::Filter)) return ExprPtr{};
  return parse_filter_condition(p);
}
// IGNORE NULLS or RESPECT NULLS inside a call's parentheses, read a word at a time (a lone
// IGNORE is consumed and means nothing), with the words' comments carried. Inline: every
// aggregate and value window function asks, and few have one.
std::optional<bool> read_null_treatment_inside(Parser& p);
[[gnu::always_inline]] inline std::optional<bool> parse_null_treatment_inside(Parser& p) {
  if (!p.at(TT::Ignore) && !p.at(TT::Respect)) return std::nullopt;
  const std::size_t first = p.index;
  const std::optional<bool> ignore = read_null_treatment_inside(p);
  carry_comments_of_words_inside(p, first);
  return ignore;
}
// ClickHouse `x APPLY(f) APPLY g ...` after a projection item or a star.
Result<ExprPtr> parse_apply_chain(Parser& p, ExprPtr item);
// ClickHouse: `argument AS name` inside the parentheses; the argument unchanged elsewhere.
ExprPtr parse_clickhouse_argument_alias(Parser& p, ExprPtr argument);
// Inline: most arguments are read outside ClickHouse.
inline ExprPtr parse_optional_argument_alias(Parser& p, ExprPtr argument) {
  if (!p.is(DialectType::ClickHouse)) return argument;
  return parse_clickhouse_argument_alias(p, std::move(argument));
}
// The aggregate family (COUNT, SUM, STRING_AGG, LISTAGG, LIST, MAP, ARRAY ...), for a member's
// registry entry.
Result<ExprPtr> parse_aggregate_function(Parser& p, std::string_view name, std::string_view upper, const CanonicalFunctionSpec& spec);
// Any call by name: a `Function`, or an `AggregateFunction` for aggregate names, FILTER or
// null treatment.
Result<ExprPtr> parse_generic_function_call(Parser& p, std::string_view name, bool quoted);
// HANA built-ins that every dialect models the same way and so take the common path.
bool is_hana_common_path_name(std::string_view upper) noexcept;

// A call's dedicated node for a name the registry knows (its registry entry found by the
// caller); null for a name this reader does not take, in which case nothing has been consumed.
Result<ExprPtr> parse_typed_function_family(Parser& p, std::string_view name, std::string_view upper,
                                            const CanonicalFunctionSpec& spec, bool quoted);

// The one-argument fast path (LN, LOWER, YEAR ...) read before the families: the unary node,
// or null for any other call (nothing consumed). Its rows are reached through registry entries
// of the one-argument kind only, so the calls of other entries and of names without one skip
// the lookup.
Result<ExprPtr> try_parse_one_argument_function(Parser& p, const CanonicalFunctionSpec* spec);
// One expression at the ternary level, on a fresh stack segment when this one runs low.
Result<ExprPtr> parse_ternary_argument(Parser& p);

// USER standing alone, where the word is reserved for the current user's name: no column.
inline bool at_bare_user(const Parser& p) noexcept {
  return p.options.dialect && kBareUserDialects.contains(*p.options.dialect) && p.current_type() == TT::Var &&
         word_equals(p.current_text(), "USER") && !p.peek_is(1, TT::LParen) && !p.peek_is(1, TT::Dot);
}
// ClickHouse's overlay and overlayUTF8, whose arguments may be separated by PLACING, FROM and FOR.
inline bool is_clickhouse_overlay_name(std::string_view upper) { return upper == "OVERLAY" || upper == "OVERLAYUTF8"; }
// ClickHouse OVERLAY-like calls with PLACING, FROM and FOR separators, after the "(".
Result<ExprPtr> parse_keyword_separated_arguments(Parser& p, std::string_view name, bool quoted, std::string_view upper);
// ClickHouse name(params)(args): the call as a `CombinedParameterizedAgg` when a second
// argument list follows; the call unchanged otherwise.
Result<ExprPtr> parse_clickhouse_combinator_call(Parser& p, ExprPtr call);
// A call whose "(" is consumed: the typed function of the name, and in ClickHouse the
// parametric form name(params)(args), whose first list is read as plain parameters even where
// the name alone would give a typed node (count()(x), sum(1)(x)).
Result<ExprPtr> parse_clickhouse_typed_or_parametric_call(Parser& p, std::string_view name, std::string_view upper, bool quoted);
// Inline: outside ClickHouse it is the typed call, returned where it is built.
inline Result<ExprPtr> parse_typed_or_parametric_call(Parser& p, std::string_view name, std::string_view upper, bool quoted) {
  if (!p.is(DialectType::ClickHouse)) return parse_typed_function(p, name, upper, quoted);
  return parse_clickhouse_typed_or_parametric_call(p, name, upper, quoted);
}

ExprPtr make_aggregate_function_node(std::string_view name, std::vector<ExprPtr> args, bool distinct, ExprPtr filter);

}  // namespace trelvane::parser
