/*
 * Builds STRTOK as a searched CASE: its branches settle the special arguments, and its ELSE splits
 * the text by a regular expression, drops unwanted pieces and subscripts the result.
 */
#include "dialects/strtok_split.h"

#include "normalization/functions/builders.h"

namespace trelvane::dialects {
namespace {

using namespace ast;
using normalization::functions::bin;
using normalization::functions::case_when;
using normalization::functions::fn;
using normalization::functions::is_null;
using normalization::functions::lambda_of;
using normalization::functions::num;
using normalization::functions::str;

// An ExprPtr has a single owner, so each further use of an argument in the tree needs its own
// copy.
ExprPtr copy(const ExprPtr& e) { return copy_node(*e); }

ExprPtr without_empty(ExprPtr pieces, EmptyPieces drop) {
  if (drop == EmptyPieces::ArrayRemove) return fn("ARRAY_REMOVE", std::move(pieces), str(""));
  ExprPtr non_empty = lambda_of({"x"}, make_not(bin(Kind::Eq, make_column("x"), str(""))));
  return fn("LIST_FILTER", std::move(pieces), std::move(non_empty));
}

}  // namespace

// Every metacharacter of the delimiters is escaped so that each stands for itself in the class.
ExprPtr strtok_by_split(std::vector<ExprPtr>& a, EmptyPieces drop) {
  // The vector must hold at least three arguments. They are only read and copied, so the caller's
  // vector stays intact.
  const ExprPtr &text = a[0], &delims = a[1], &token = a[2];
  auto empty_delims = [&] { return bin(Kind::Eq, copy(delims), str("")); };
  CaseBranches whens;
  // CASE takes the first branch that holds, so the order of these matters. A comparison with NULL
  // is not true, which lets NULL arguments fall through to the OR of null tests.
  whens.emplace_back(bin(Kind::And, empty_delims(), bin(Kind::Eq, copy(text), str(""))), make_null());
  whens.emplace_back(bin(Kind::And, empty_delims(), bin(Kind::Eq, copy(token), num(1))), copy(text));
  whens.emplace_back(empty_delims(), make_null());
  whens.emplace_back(bin(Kind::Lt, copy(token), num(0)), make_null());
  std::vector<ExprPtr> each;
  for (const ExprPtr& x : a) each.push_back(is_null(copy(x)));
  whens.emplace_back(make_chain(Kind::Or, std::move(each)), make_null());
  // The flag g escapes every match, not just the first: delimiters '.-' become '\.\-' and the
  // pattern '[\.\-]'. Then 'a.b-c' splits into a, b, c and token 2 is b.
  ExprPtr escaped = fn("REGEXP_REPLACE", copy(delims), str(R"(([\[\]^.\-*+?(){}|$\\]))"), str(R"(\\\1)"), str("g"));
  ExprPtr pattern = case_when(empty_delims(), str(""), make_dpipe(make_dpipe(str("["), std::move(escaped)), str("]")));
  Subscript pick;
  pick.this_ = without_empty(fn("REGEXP_SPLIT_TO_ARRAY", copy(text), std::move(pattern)), drop);
  pick.index = copy(token);
  return make_case(std::move(whens), make_node(Kind::Subscript, std::move(pick)));
}

}  // namespace trelvane::dialects
