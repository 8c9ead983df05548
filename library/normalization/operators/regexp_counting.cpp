// REGEXP_COUNT and REGEXP_INSTR for DuckDB, rebuilt from the list of matches and the list
// of pieces between them.
#include <optional>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "normalization/functions/builders.h"
#include "normalization/operators/operator_builders.h"
#include "normalization/operators/operator_rules.h"

namespace trelvane::normalization::operators {

using namespace ast;
using functions::fn;
using functions::plain_string_text;

namespace {

// The case letters of the parameters, the last of c and i counting: whether they ask for letters
// of either case alike, nothing where they are no literal or have other letters.
std::optional<bool> ignores_case(const ExprPtr* params) {
  if (!params) return false;
  auto text = plain_string_text(params->get());
  if (!text || text->find_first_not_of("ci") != std::string_view::npos) return std::nullopt;
  return !text->empty() && text->back() == 'i';
}

// '(?i)' || p where the parameters ask for it; p otherwise.
ExprPtr with_inline_flags(ExprPtr pattern, bool ignore_case) {
  if (!ignore_case) return pattern;
  return pipe(make_string_literal("(?i)"), std::move(pattern));
}

ExprPtr length_of(ExprPtr x) {
  UnaryFunc u;
  u.this_ = std::move(x);
  return make_node(Kind::Length, std::move(u));
}

ExprPtr length_lambda() {
  LambdaExpr lambda;
  lambda.parameters.push_back(make_identifier("x"));
  lambda.body = length_of(make_node(Kind::Identifier, make_identifier("x")));
  return make_node(Kind::Lambda, std::move(lambda));
}

ExprPtr slice(ExprPtr array, ExprPtr start, ExprPtr end) {
  ArraySlice s;
  s.this_ = std::move(array);
  s.start = std::move(start);
  s.end = std::move(end);
  return make_node(Kind::ArraySlice, std::move(s));
}

// COALESCE(LIST_SUM(LIST_TRANSFORM(list[1:end], x -> LENGTH(x))), 0)
ExprPtr total_length(ExprPtr list, ExprPtr end) {
  ExprPtr lengths = fn("LIST_TRANSFORM", slice(std::move(list), make_number_literal(1), std::move(end)), length_lambda());
  return fn("COALESCE", fn("LIST_SUM", std::move(lengths)), make_number_literal(0));
}

ExprPtr is_null_test(const Expression& x) { return make_binary(Kind::Is, copy_node(x), make_null()); }

ExprPtr empty_pattern_test(const Expression& pattern) {
  return make_binary(Kind::Eq, copy_node(pattern), make_string_literal(""));
}

}  // namespace

Rewrite regexp_count_emulation(ExprPtr node, const Ctx& context) {
  auto& a = node->as<Function>().args;
  if (a.size() < 2) return node;
  const auto ignore_case = ignores_case(a.size() >= 4 ? &a[3] : nullptr);
  if (!ignore_case || a.size() > 4) return unkept(context, "REGEXP_COUNT of these parameters", std::move(node));
  ExprPtr s = a.size() < 3 ? std::move(a[0]) : fn("SUBSTRING", std::move(a[0]), std::move(a[2]));
  ExprPtr p = with_inline_flags(std::move(a[1]), *ignore_case);
  ExprPtr count = length_of(fn("REGEXP_EXTRACT_ALL", std::move(s), copy_node(*p)));
  return functions::case_when(empty_pattern_test(*p), make_number_literal(0), std::move(count));
}

// The position after the match where the return option is 1; a group, or an option that is
// no literal 0 or 1, is noted.
Rewrite regexp_instr_emulation(ExprPtr node, const Ctx& context) {
  auto& a = node->as<Function>().args;
  if (a.empty()) return node;
  if (a.size() == 1) a.push_back(make_string_literal(""));
  auto arg = [&a](std::size_t i) -> ExprPtr* { return i < a.size() ? &a[i] : nullptr; };
  const auto ignore_case = ignores_case(arg(5));
  const bool after = arg(4) && is_number_text(arg(4)->get(), "1");
  if (!ignore_case || a.size() > 6 || (arg(4) && !after && !is_number_text(arg(4)->get(), "0")))
    return unkept(context, "REGEXP_INSTR of these parameters, return option or group", std::move(node));
  ExprPtr* pos = arg(2);
  const bool pos_is_one = !pos || is_number_text(pos->get(), "1");
  std::vector<ExprPtr> null_tests;
  for (std::size_t i = 0; i < a.size() && i < 6; ++i) null_tests.push_back(is_null_test(*a[i]));
  ExprPtr occ = arg(3) ? copy_node(**arg(3)) : make_number_literal(1);
  ExprPtr s = pos_is_one ? copy_node(*a[0]) : fn("SUBSTRING", copy_node(*a[0]), copy_node(**pos));
  ExprPtr p = with_inline_flags(copy_node(*a[1]), *ignore_case);
  auto matches = [&] { return fn("REGEXP_EXTRACT_ALL", copy_node(*s), copy_node(*p)); };
  ExprPtr before = total_length(fn("STRING_SPLIT_REGEX", copy_node(*s), copy_node(*p)), copy_node(*occ));
  // The matches before the one asked for, and that one too where the position after it is.
  ExprPtr matched_end = after ? copy_node(*occ) : make_binary(Kind::Sub, copy_node(*occ), make_number_literal(1));
  ExprPtr matched = total_length(matches(), std::move(matched_end));
  ExprPtr position = make_binary(Kind::Add, make_binary(Kind::Add, make_number_literal(1), std::move(before)),
                                 std::move(matched));
  position = pos_is_one ? make_binary(Kind::Add, std::move(position), make_number_literal(0))
                        : make_binary(Kind::Sub, make_binary(Kind::Add, std::move(position), copy_node(**pos)),
                                      make_number_literal(1));
  CaseBranches whens;
  whens.emplace_back(make_chain(Kind::Or, std::move(null_tests)), make_null());
  whens.emplace_back(empty_pattern_test(*p), make_number_literal(0));
  whens.emplace_back(make_binary(Kind::Lt, length_of(matches()), std::move(occ)), make_number_literal(0));
  return make_case(std::move(whens), std::move(position));
}

}  // namespace trelvane::normalization::operators
