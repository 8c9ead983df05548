#include "optimizer/date_part_words.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "core/stack_growth.h"
#include "core/text_case.h"
#include "parser/expressions/date_parts.h"
#include "semantic/level_walk.h"
#include "traversal/children.h"

namespace trelvane::optimizer {
namespace {

using K = ast::Kind;

// Where a call takes its part: truncations and differences first (DATE_TRUNC(MINUTE, ts),
// DATEDIFF(day, a, b)) or last (BigQuery's DATE_TRUNC(ts, MINUTE), DATE_DIFF(a, b, DAY)), the
// last taken when both are parts; additions first, of three arguments (DATEADD(day, 1, d)).
enum class PartPlace : std::uint8_t { FirstOrLast, FirstOfThree, First };

struct PartCall {
  std::string_view name;
  PartPlace place;
};

constexpr auto kPartCalls = std::to_array<PartCall>({
    {"DATEADD", PartPlace::FirstOfThree},      {"DATEDIFF", PartPlace::FirstOrLast},
    {"DATEDIFF_BIG", PartPlace::FirstOrLast},  {"DATENAME", PartPlace::First},
    {"DATEPART", PartPlace::First},            {"DATETIME_DIFF", PartPlace::FirstOrLast},
    {"DATETIME_TRUNC", PartPlace::FirstOrLast}, {"DATETRUNC", PartPlace::FirstOrLast},
    {"DATE_ADD", PartPlace::FirstOfThree},     {"DATE_DIFF", PartPlace::FirstOrLast},
    {"DATE_PART", PartPlace::First},           {"DATE_TRUNC", PartPlace::FirstOrLast},
    {"TIMEADD", PartPlace::FirstOfThree},      {"TIMEDIFF", PartPlace::FirstOrLast},
    {"TIMESTAMPADD", PartPlace::FirstOfThree}, {"TIMESTAMPDIFF", PartPlace::FirstOrLast},
    {"TIMESTAMP_DIFF", PartPlace::FirstOrLast}, {"TIMESTAMP_TRUNC", PartPlace::FirstOrLast},
    {"TIME_DIFF", PartPlace::FirstOrLast},     {"TIME_TRUNC", PartPlace::FirstOrLast},
});
static_assert(std::ranges::is_sorted(kPartCalls, {}, &PartCall::name));

const PartCall* part_call(const ast::Expression& node) {
  if (node.kind() != K::Function) return nullptr;
  const std::string name = ascii_uppercase(node.as<ast::Function>().name);
  auto at = std::ranges::lower_bound(kPartCalls, std::string_view(name), {}, &PartCall::name);
  return at != kPartCalls.end() && at->name == name ? &*at : nullptr;
}

bool is_column_word(const ast::Expression& node) {
  return node.kind() == K::Column && !node.as<ast::Column>().table;
}

// A bare word naming a part, or WEEK(MONDAY).
bool is_part_word(const ast::Expression& node) {
  if (is_column_word(node)) return parser::interval_unit_from_expression(node).has_value();
  if (node.kind() != K::Function) return false;
  const auto& call = node.as<ast::Function>();
  return ascii_iequals(call.name, "WEEK") && call.args.size() == 1 && call.args.front() &&
         is_column_word(*call.args.front());
}

// The place of the call's argument that is a part written as a column, if one is.
std::optional<std::size_t> part_argument(const ast::Function& call, PartPlace place) {
  const std::vector<ast::ExprPtr>& args = call.args;
  auto part = [&](std::size_t at) { return args[at] && is_part_word(*args[at]) ? std::optional(at) : std::nullopt; };
  if (args.empty()) return std::nullopt;
  switch (place) {
    case PartPlace::FirstOrLast:
      if (args.size() < 2) return std::nullopt;
      if (auto last = part(args.size() - 1)) return last;
      return part(0);
    case PartPlace::FirstOfThree: return args.size() == 3 ? part(0) : std::nullopt;
    case PartPlace::First: return part(0);
  }
  return std::nullopt;
}

void mark_in(ast::Expression& node) {
  if (const PartCall* call = part_call(node))
    if (auto at = part_argument(node.as<ast::Function>(), call->place)) {
      ast::ExprPtr& part = node.as<ast::Function>().args[*at];
      part = parser::expression_to_name_path(std::move(part));
    }
  traversal::for_each_child(node, [](ast::ExprPtr& child) {
    if (child) with_stack_growth([&] { mark_in(*child); });
  });
}

}  // namespace

bool writes_date_part_word(const ast::Expression& node) {
  const PartCall* call = part_call(node);
  return call && part_argument(node.as<ast::Function>(), call->place);
}

bool holds_date_part_words(const ast::Expression& tree) { return semantic::any_node(tree, writes_date_part_word); }

void mark_date_part_words(ast::Expression& tree) {
  // Most trees hold none: the walk that looks costs less than the one that changes.
  if (holds_date_part_words(tree)) mark_in(tree);
}

}  // namespace trelvane::optimizer
