/*
 * Turns a built-in's name and evaluated arguments into a typed node, driven by one table.
 * find_builtin maps a Python name to the index of its row, and that index is the `BuilderFunction`
 * code. build_typed_function_call goes from the code back to the row, checks the argument count
 * against the row's limits and calls its build function. The build functions index their arguments
 * on the strength of that check, so a row's limits must agree with what its function reads, and
 * the rows must stay in the order of the enumeration.
 */
#include "builder/builtins.h"

#include <array>
#include <limits>
#include <string>

#include "ast/ast_records.h"

namespace trelvane::builder {
namespace {

using namespace ast;
using Args = std::vector<ExprPtr>;

// Each builder receives exactly the arguments its row admits.
template <Kind K>
ExprPtr unary_func(Args& a) {
  UnaryFunc f;
  f.this_ = std::move(a[0]);
  return make_node(K, std::move(f));
}

// Argument order carries meaning: null_if(a, b) puts a in `this_` and b in `expression`.
template <Kind K>
ExprPtr binary_func(Args& a) {
  BinaryFunc f;
  f.this_ = std::move(a[0]);
  f.expression = std::move(a[1]);
  return make_node(K, std::move(f));
}

template <Kind K>
ExprPtr aggregate(Args& a) {
  AggFunc f;
  f.this_ = std::move(a[0]);
  return make_node(K, std::move(f));
}

// Takes over the whole vector, so a call without arguments gives a node with an empty list; the
// rows that use this admit zero arguments.
template <Kind K>
ExprPtr var_args(Args& a) {
  VarArgFunc f;
  f.expressions = std::move(a);
  return make_node(K, std::move(f));
}

// The payload type and the kind are given separately, so a row has to name a matching pair.
template <class P, Kind K>
ExprPtr no_args(Args&) {
  return emplace_node<P>(K);
}

// Serves three rows. count_star admits no argument, so `this_` stays unset and the `star` flag
// marks the node; count and count_distinct differ only in `distinct`.
template <bool Star, bool Distinct>
ExprPtr count(Args& a) {
  CountFunc f;
  if (!a.empty()) f.this_ = std::move(a[0]);
  f.star = Star;
  f.distinct = Distinct;
  return make_node(Kind::Count, std::move(f));
}

ExprPtr trim(Args& a) {
  TrimFunc f;
  f.this_ = std::move(a[0]);
  f.position = TrimPosition::Both;
  return make_node(Kind::Trim, std::move(f));
}

ExprPtr substring(Args& a) {
  SubstringFunc f;
  f.this_ = std::move(a[0]);
  f.start = std::move(a[1]);
  // With two arguments the length stays unset; the size test also keeps a[2] from being read past
  // the end.
  if (a.size() == 3) f.length = std::move(a[2]);
  return make_node(Kind::Substring, std::move(f));
}

ExprPtr replace(Args& a) {
  ReplaceFunc f;
  f.this_ = std::move(a[0]);
  f.old = std::move(a[1]);
  f.new_ = std::move(a[2]);
  return make_node(Kind::Replace, std::move(f));
}

ExprPtr concat_ws(Args& a) {
  ConcatWs f;
  f.separator = std::move(a[0]);
  // Starts at 1 because argument 0 became the separator. With a separator alone the list stays
  // empty.
  for (std::size_t i = 1; i < a.size(); ++i) f.expressions.push_back(std::move(a[i]));
  return make_node(Kind::ConcatWs, std::move(f));
}

ExprPtr round(Args& a) {
  RoundFunc f;
  f.this_ = std::move(a[0]);
  if (a.size() == 2) f.decimals = std::move(a[1]);
  return make_node(Kind::Round, std::move(f));
}

ExprPtr floor(Args& a) {
  FloorFunc f;
  f.this_ = std::move(a[0]);
  return make_node(Kind::Floor, std::move(f));
}

ExprPtr ceil(Args& a) {
  CeilFunc f;
  f.this_ = std::move(a[0]);
  return make_node(Kind::Ceil, std::move(f));
}

ExprPtr current_timestamp(Args&) { return make_node(Kind::CurrentTimestamp, CurrentTimestamp{}); }

// No vector size exceeds the largest size_t, so a row with this maximum never fails the upper
// test.
constexpr std::size_t kAny = std::numeric_limits<std::size_t>::max();

// Both limits are inclusive: Substring has 2 and 3, so one or four arguments are refused.
// Coalesce, Greatest and Least admit any count, so their `expects` is empty and never shown.
struct BuiltinRow {
  std::string_view display;  // in messages
  std::string_view python;   // what `_builder_builtin` accepts
  std::size_t min, max;      // admitted argument counts
  // Completes "{display} expects ..." when the count is wrong; "{}" takes the given count.
  std::string_view expects;
  ExprPtr (*build)(Args&);
};

constexpr std::string_view kOne = "1 argument(s), got {}";
constexpr std::string_view kNone = "0 argument(s), got {}";

// In code order.
constexpr std::array<BuiltinRow, 39> kBuiltins{{
    {"Count", "count", 1, 1, kOne, count<false, false>},
    {"CountStar", "count_star", 0, 0, kNone, count<true, false>},
    {"CountDistinct", "count_distinct", 1, 1, kOne, count<false, true>},
    {"Sum", "sum", 1, 1, kOne, aggregate<Kind::Sum>},
    {"Avg", "avg", 1, 1, kOne, aggregate<Kind::Avg>},
    {"Min", "min", 1, 1, kOne, aggregate<Kind::Min>},
    {"Max", "max", 1, 1, kOne, aggregate<Kind::Max>},
    {"ApproxDistinct", "approx_distinct", 1, 1, kOne, aggregate<Kind::ApproxDistinct>},
    {"Upper", "upper", 1, 1, kOne, unary_func<Kind::Upper>},
    {"Lower", "lower", 1, 1, kOne, unary_func<Kind::Lower>},
    {"Length", "length", 1, 1, kOne, unary_func<Kind::Length>},
    {"Trim", "trim", 1, 1, kOne, trim},
    {"Ltrim", "ltrim", 1, 1, kOne, unary_func<Kind::LTrim>},
    {"Rtrim", "rtrim", 1, 1, kOne, unary_func<Kind::RTrim>},
    {"Reverse", "reverse", 1, 1, kOne, unary_func<Kind::Reverse>},
    {"Initcap", "initcap", 1, 1, kOne, unary_func<Kind::Initcap>},
    {"Substring", "substring", 2, 3, "2 or 3 arguments, got {}", substring},
    {"Replace", "replace", 3, 3, "3 argument(s), got {}", replace},
    {"ConcatWs", "concat_ws", 1, kAny, "at least one argument", concat_ws},
    {"Coalesce", "coalesce", 0, kAny, "", var_args<Kind::Coalesce>},
    {"NullIf", "null_if", 2, 2, "2 argument(s), got {}", binary_func<Kind::NullIf>},
    {"IfNull", "if_null", 2, 2, "2 argument(s), got {}", binary_func<Kind::IfNull>},
    {"Abs", "abs", 1, 1, kOne, unary_func<Kind::Abs>},
    {"Round", "round", 1, 2, "1 or 2 arguments, got {}", round},
    {"Floor", "floor", 1, 1, kOne, floor},
    {"Ceil", "ceil", 1, 1, kOne, ceil},
    {"Power", "power", 2, 2, "2 argument(s), got {}", binary_func<Kind::Power>},
    {"Sqrt", "sqrt", 1, 1, kOne, unary_func<Kind::Sqrt>},
    {"Ln", "ln", 1, 1, kOne, unary_func<Kind::Ln>},
    {"Exp", "exp", 1, 1, kOne, unary_func<Kind::Exp>},
    {"Sign", "sign", 1, 1, kOne, unary_func<Kind::Sign>},
    {"Greatest", "greatest", 0, kAny, "", var_args<Kind::Greatest>},
    {"Least", "least", 0, kAny, "", var_args<Kind::Least>},
    {"CurrentDate", "current_date", 0, 0, kNone, no_args<CurrentDate, Kind::CurrentDate>},
    {"CurrentTime", "current_time", 0, 0, kNone, no_args<CurrentTime, Kind::CurrentTime>},
    {"CurrentTimestamp", "current_timestamp", 0, 0, kNone, current_timestamp},
    {"RowNumber", "row_number", 0, 0, kNone, no_args<RowNumber, Kind::RowNumber>},
    {"Rank", "rank", 0, 0, kNone, no_args<Rank, Kind::Rank>},
    {"DenseRank", "dense_rank", 0, 0, kNone, no_args<DenseRank, Kind::DenseRank>},
}};

std::string arity_message(const BuiltinRow& row, std::size_t given) {
  std::string expects(row.expects);
  // Only the first "{}" is filled: Substring given 4 reads "Substring expects 2 or 3 arguments,
  // got 4". The ConcatWs text has no placeholder and is used unchanged.
  if (auto at = expects.find("{}"); at != std::string::npos) expects.replace(at, 2, std::to_string(given));
  return std::string(row.display) + " expects " + expects;
}

}  // namespace

std::optional<BuilderFunction> find_builtin(std::string_view python_name) noexcept {
  // The position found becomes the code: "count" is 0 and "sum" is 3. A row inserted without its
  // enumerator at the same place would shift every later name to a wrong code.
  for (std::size_t i = 0; i < kBuiltins.size(); ++i)
    if (kBuiltins[i].python == python_name) return static_cast<BuilderFunction>(i);
  return std::nullopt;
}

Result<ExprPtr> build_typed_function_call(BuilderFunction code, std::vector<ExprPtr> args) {
  // The code is used as an index without a range test, so it must be one that has a row, as those
  // from find_builtin do.
  const BuiltinRow& row = kBuiltins[static_cast<std::size_t>(code)];
  if (args.size() < row.min || args.size() > row.max)
    return std::unexpected(SqlError::invalid_input(arity_message(row, args.size())));
  // `args` is this function's own copy, so the build function may move the children out of it.
  return row.build(args);
}

}  // namespace trelvane::builder
