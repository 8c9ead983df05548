// Aggregates without T-SQL's support for ORDER BY or booleans, and string and number calls
// T-SQL spells with other functions.
#include <algorithm>
#include <utility>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/tsql/tsql.h"
#include "normalization/functions/builders.h"
#include "semantic/names.h"
#include "traversal/transient_nodes.h"
#include "traversal/uncommented.h"

namespace trelvane::dialects::tsql {

using ast::ExprPtr;
using ast::Kind;
using normalization::functions::fn;
using normalization::functions::fn_list;

namespace {

// What rewrite_tsql_aggregate does with a name. The KeepOrder rules differ from BoolMin and
// BoolMax only when the call does not have exactly one argument: it then comes back as it was,
// with its ORDER BY still in place.
enum class AggregateRule { ClearOrder, BoolMin, BoolMax, KeepOrderMin, KeepOrderMax, StringAgg };

struct AggregateRow {
  std::string_view name;
  AggregateRule rule;
};

// Names are compared exactly with an upper-cased call name, so a new row has to be written in
// upper case.
constexpr AggregateRow kAggregateRows[] = {
    {"SUM", AggregateRule::ClearOrder},         {"AVG", AggregateRule::ClearOrder},
    {"MIN", AggregateRule::ClearOrder},         {"MAX", AggregateRule::ClearOrder},
    {"VAR", AggregateRule::ClearOrder},         {"VARP", AggregateRule::ClearOrder},
    {"COUNT", AggregateRule::ClearOrder},       {"STDEV", AggregateRule::ClearOrder},
    {"STDEVP", AggregateRule::ClearOrder},      {"BIT_OR", AggregateRule::ClearOrder},
    {"BIT_AND", AggregateRule::ClearOrder},     {"BIT_XOR", AggregateRule::ClearOrder},
    {"COUNT_BIG", AggregateRule::ClearOrder},   {"ANY_VALUE", AggregateRule::ClearOrder},
    {"APPROX_COUNT_DISTINCT", AggregateRule::ClearOrder},
    {"BOOL_AND", AggregateRule::BoolMin},       {"LOGICAL_AND", AggregateRule::BoolMin},
    {"BOOL_OR", AggregateRule::BoolMax},        {"LOGICAL_OR", AggregateRule::BoolMax},
    {"EVERY", AggregateRule::KeepOrderMin},     {"BOOLAND_AGG", AggregateRule::KeepOrderMin},
    {"BOOLOR_AGG", AggregateRule::KeepOrderMax}, {"ARRAY_AGG", AggregateRule::StringAgg},
    {"LISTAGG", AggregateRule::StringAgg},      {"GROUP_CONCAT", AggregateRule::StringAgg},
};

// Only a call with one argument is rebuilt, from its argument and filter alone; any other count
// returns the node unchanged.
ExprPtr bool_aggregate(ExprPtr node, std::string_view name) {
  auto& aggregate = node->as<ast::AggregateFunction>();
  if (aggregate.args.size() != 1) return node;
  return bool_aggregate_to_bit(std::move(aggregate.args[0]), std::move(aggregate.filter), name);
}

// The CASE bool_aggregate_to_bit builds: no operand, two branches, ELSE NULL.
bool is_bit_aggregate_case(const ast::Expression& node) {
  if (node.kind() != Kind::Case) return false;
  const auto& branches = node.as<ast::Case>();
  return !branches.operand && branches.whens.size() == 2 && branches.else_ && branches.else_->kind() == Kind::Null;
}

// Recognizes the whole shape CAST(MIN or MAX(CASE ...) AS BIT) of a rebuilt truth aggregate. It
// has to follow what bool_aggregate_to_bit builds: if that shape changes and this test does not,
// move_bit_cast_out_of_window no longer finds its casts.
bool is_bit_aggregate(const ast::Expression& node) {
  if (node.kind() != Kind::Cast) return false;
  const auto& cast = node.as<ast::Cast>();
  // The type is looked for as a custom type named "bit", in either case.
  const auto* type = std::get_if<ast::DataType::Custom>(&cast.to.v);
  if (!type || !ascii_iequals(type->name, "bit") || !cast.this_ || cast.this_->kind() != Kind::Function) return false;
  const auto& call = cast.this_->as<ast::Function>();
  std::string upper = semantic::unicode_upper(call.name);
  return (upper == "MIN" || upper == "MAX") && call.args.size() == 1 && is_bit_aggregate_case(*call.args[0]);
}

}  // namespace

// A call no rule rebuilds keeps its node: a node built anew would count the tree again.
ExprPtr rewrite_tsql_aggregate(ExprPtr node) {
  auto& aggregate = node->as<ast::AggregateFunction>();
  std::string upper = semantic::unicode_upper(aggregate.name);
  const auto* row = std::ranges::find(kAggregateRows, upper, &AggregateRow::name);
  // A name without a row passes through untouched.
  if (row == std::end(kAggregateRows)) return node;
  switch (row->rule) {
    case AggregateRule::ClearOrder:
      aggregate.order_by.clear();
      return node;
    case AggregateRule::BoolMin:
      // Cleared before the rebuild, so the ORDER BY is gone even when bool_aggregate hands the
      // node back.
      aggregate.order_by.clear();
      return bool_aggregate(std::move(node), "MIN");
    case AggregateRule::BoolMax:
      aggregate.order_by.clear();
      return bool_aggregate(std::move(node), "MAX");
    case AggregateRule::KeepOrderMin:
      return bool_aggregate(std::move(node), "MIN");
    case AggregateRule::KeepOrderMax:
      return bool_aggregate(std::move(node), "MAX");
    case AggregateRule::StringAgg:
      // With no argument there is nothing to hand to STRING_AGG, so the call keeps its own name.
      if (aggregate.args.empty()) return node;
      return fn_list("STRING_AGG", std::move(aggregate.args));
  }
  return node;
}

namespace {
// Read by count_as_count_big and set through CountsAsCountBig. Each thread has its own flag, off
// until a scope asks for it.
thread_local bool counting_big = false;
}  // namespace

// The previous setting is saved here and put back by the destructor, so scopes nest: an inner
// scope asking false inside one asking true turns the rewrite off only for its own lifetime.
// Scopes must therefore end in the reverse order of their start.
CountsAsCountBig::CountsAsCountBig(bool asked) noexcept : outer_(std::exchange(counting_big, asked)) {}
CountsAsCountBig::~CountsAsCountBig() { counting_big = outer_; }

ExprPtr count_as_count_big(ExprPtr node) {
  if (!counting_big) return node;
  // Read before anything is built or released, so the census call below gets the totals from
  // before the exchange.
  const std::uint64_t built_before = ast::nodes_built, freed_before = ast::nodes_freed;
  auto& count = node->as<ast::CountFunc>();
  // A count without FILTER has its one child, if any, where the call has it: the census of
  // the tree stays current with the call in the count's place.
  const bool census_kept = !count.filter;
  // Filled where it lies: the call's record is not built apart and moved into a node.
  ExprPtr call = ast::emplace_node<ast::AggregateFunction>(Kind::AggregateFunction);
  auto& big = call->as<ast::AggregateFunction>();
  big.name = "COUNT_BIG";
  // The mark also decides the argument below: a count with neither star nor argument gets a star
  // only when it is not DISTINCT, as a star cannot follow DISTINCT.
  big.distinct = count.distinct;
  big.filter = std::move(count.filter);
  // The star read keeps the comments written inside the parentheses; COUNT() counts rows too.
  if (count.star) big.args.push_back(count.this_ && count.this_->kind() == Kind::Star ? std::move(count.this_) : make_star());
  else if (count.this_) big.args.push_back(std::move(count.this_));
  else if (!count.distinct) big.args.push_back(make_star());
  // Kept as an address only. The next statement releases the count node, after which neither this
  // pointer nor the `count` reference may be read.
  const ast::Expression* replaced = node.get();
  node = ExprPtr();
  if (census_kept) traversal::census_replaces_node(replaced, *call, built_before, freed_before);
  return call;
}

// OVER has to follow the aggregate call itself, not a cast around it. CAST(MIN(...) AS BIT) OVER
// (...) therefore becomes CAST(MIN(...) OVER (...) AS BIT). Any other window comes back as it was.
ExprPtr move_bit_cast_out_of_window(ExprPtr node) {
  auto& over = node->as<ast::WindowFunction>();
  if (!over.this_ || !is_bit_aggregate(*over.this_)) return node;
  // The window record is moved out first, then the cast out of it; only then can the window take
  // the bare aggregate and become the cast's operand. The original cast node is reused as the
  // result.
  ast::WindowFunction window = std::move(over);
  ExprPtr cast = std::move(window.this_);
  auto& payload = cast->as<ast::Cast>();
  window.this_ = std::move(payload.this_);
  payload.this_ = ast::make_node(Kind::WindowFunction, std::move(window));
  return cast;
}

// LEN does not count trailing blanks, so each blank is replaced by a character it does count: LEN
// of 'ab ' is 2, but of 'ab_' it is 3. The result is good for measuring only, not as the text
// itself.
ExprPtr blanks_counted_by_len(ExprPtr text) {
  const ast::Expression& value = without_comments(*text);
  if (value.kind() == Kind::Null) return text;
  // A literal that does not end in a blank already has the right LEN and needs no REPLACE.
  if (const auto literal = plain_string_literal_text(value); literal && !literal->ends_with(' ')) return text;
  return fn("REPLACE", std::move(text), make_string_literal(" "), make_string_literal("_"));
}

// STUFF needs a length where OVERLAY may omit it and mean the length of the replacement.
// OVERLAY('abcdef' PLACING 'XY' FROM 3) becomes STUFF('abcdef', 3, LEN('XY'), 'XY'), which is
// 'abXYef'. The replacement is copied for LEN before the original is moved into the call.
ExprPtr overlay_to_stuff(ast::OverlayFunc overlay) {
  ExprPtr length = overlay.length ? std::move(overlay.length)
                                  : fn("LEN", blanks_counted_by_len(traversal::uncommented_copy(*overlay.replacement)));
  return fn("STUFF", std::move(overlay.this_), std::move(overlay.from), std::move(length), std::move(overlay.replacement));
}

// STARTS_WITH(x, 'ab') becomes LEFT(x, LEN('ab')) = 'ab'. As no LIKE pattern is involved, % and _
// in the prefix stay ordinary characters.
ExprPtr starts_with_to_left(ast::BinaryFunc starts_with) {
  // The prefix is written twice; its comments stay with the one it is compared to.
  ExprPtr prefix_length = fn("LEN", traversal::uncommented_copy(*starts_with.expression));
  ExprPtr left = fn("LEFT", std::move(starts_with.this_), std::move(prefix_length));
  return make_binary(Kind::Eq, std::move(left), std::move(starts_with.expression));
}

namespace {

// The scale of a number format of 0, 9 and at most one point; none for any other format.
std::optional<std::uint32_t> number_format_scale(std::string_view text) {
  // The FM prefix adds nothing to the scale and is dropped, in upper case only. 'FM' alone leaves
  // empty text, which has no digit and so gives none.
  if (text.size() > 1 && text.starts_with("FM")) text.remove_prefix(2);
  bool point = false;
  bool digit = false;
  std::uint32_t scale = 0;
  for (char c : text) {
    if (c == '.') {
      if (point) return std::nullopt;
      point = true;
    } else if (c == '0' || c == '9') {
      digit = true;
      if (point) ++scale;
    } else {
      return std::nullopt;
    }
  }
  // '999.99' gives 2 and '999' gives 0; '.' has no digit and gives none, and '9,999' was already
  // refused at its comma.
  return digit ? std::optional(scale) : std::nullopt;
}

}  // namespace

ExprPtr to_number_to_try_convert(ast::ToNumber to_number) {
  // A call with any option beyond the format is not plain, and stays a TO_NUMBER node with its
  // parts intact.
  bool plain = to_number.format && !to_number.nlsparam && !to_number.precision && !to_number.scale && !to_number.safe &&
               !to_number.safe_name;
  std::optional<std::string_view> text = plain ? string_literal_text(*to_number.format) : std::nullopt;
  std::optional<std::uint32_t> scale = text ? number_format_scale(*text) : std::nullopt;
  if (!scale) return ast::make_node(Kind::ToNumber, std::move(to_number));
  // The precision is always 18 and only the scale comes from the format: TO_NUMBER(x, '999.99')
  // becomes TRY_CONVERT(DECIMAL(18, 2), x), which gives NULL for text that does not convert.
  ExprPtr type = ast::make_node(Kind::DataType, ast::DataType{ast::DataType::Decimal{18, *scale}});
  return fn("TRY_CONVERT", std::move(type), std::move(to_number.this_));
}

}  // namespace trelvane::dialects::tsql
