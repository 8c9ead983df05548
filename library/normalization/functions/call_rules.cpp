#include "normalization/functions/call_rules.h"

#include <array>
#include <unordered_map>

#include "core/compound_builders.h"
#include "core/node_shapes.h"
#include "dialects/named_rules.h"
#include "normalization/functions/builders.h"

namespace trelvane::normalization::functions {
namespace {

using namespace ast;

// The rows of every family, grouped by name in table order; built once, read-only after.
using RuleIndex = std::unordered_map<std::string_view, std::vector<const CallRule*>>;

const RuleIndex& rule_index() {
  static const RuleIndex index = [] {
    RuleIndex m;
    for (auto family : {digest_call_rules, null_call_rules, string_call_rules, date_arithmetic_rules, date_part_rules, date_format_rules,
                        conversion_rules, rename_rules, collection_call_rules, split_and_text_rules, json_call_rules,
                        clickhouse_json_rules, aggregate_call_rules, time_call_rules, session_and_number_rules})
      for (const CallRule& rule : family()) m[rule.name].push_back(&rule);
    return m;
  }();
  return index;
}

// The longest name with rules has 28 characters; longer names match nothing.
constexpr std::size_t kLongestKey = 32;

// The comments a builder left in the call: those after it, and those after a unit word it read
// as a word (DATEADD(day /* c */, ...)) and did not take. A builder that reuses the call keeps
// them with it.
std::vector<std::string> comments_left_in_call(Call& call) {
  if (!call.node || call.node->kind() != Kind::Function) return {};
  std::vector<std::string> comments;
  for (const ExprPtr& arg : call.args()) {
    const auto* held = arg ? arg->try_as<Annotated>() : nullptr;
    if (held && held->this_ && held->this_->kind() == Kind::Var)
      comments.insert(comments.end(), held->trailing_comments.begin(), held->trailing_comments.end());
  }
  const CommentList& after = call.function().trailing_comments;
  comments.insert(comments.end(), after.begin(), after.end());
  return comments;
}

}  // namespace

Result<ExprPtr> keeping_call_comments(Call& call, Result<ExprPtr> built) {
  if (!built || !*built) return built;
  return with_trailing_comments(std::move(*built), comments_left_in_call(call));
}

ExprPtr Call::copy(std::size_t i) const { return copy_node(*args()[i - 1]); }

Result<ExprPtr> keep_call(Call& call) { return std::move(call.node); }
Result<ExprPtr> keep_call_noted(Call& call) { return unkept(call.context, call.text, std::move(call.node)); }

Result<ExprPtr> call_with_all_arguments(Call& call) { return fn_list(std::string(call.text), call.take_all()); }
Result<ExprPtr> call_with_first_argument(Call& call) {
  std::vector<ExprPtr> first;
  if (call.n() >= 1) first.push_back(call.take(1));
  return fn_list(std::string(call.text), std::move(first));
}
Result<ExprPtr> rebuilt_with_all_arguments(Call& call) { return fn_list(call.function().name, call.take_all()); }
Result<ExprPtr> renamed_in_place(Call& call) {
  call.function().name = std::string(call.text);
  return std::move(call.node);
}

Result<ExprPtr> translate_function_call(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::Function) return translate_other_call_kind(std::move(node), context);
  const std::string& name = node->as<Function>().name;
  // A call a rewrite wrote as the target's own is kept.
  if (name.size() > kLongestKey || node->as<Function>().source_dialect == context.target) return node;
  std::array<char, kLongestKey> buffer{};
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    buffer[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  const std::string_view key(buffer.data(), name.size());
  const auto found = rule_index().find(key);
  if (found == rule_index().end()) return node;
  Call call{std::move(node), key, context};
  // A call the rules know is no table function: a TABLE or MODEL argument means nothing to it,
  // whether a rule rewrites the call for this target or keeps it.
  if (dialects::holds_table_argument(call.args()))
    return unkept(context, "a TABLE or MODEL argument of a translated call", std::move(call.node));
  for (const CallRule* rule : found->second) {
    if (!rule->any_target && !rule->targets.contains(context.target)) continue;
    if (rule->applies && !rule->applies(call)) continue;
    call.text = rule->text;
    return keeping_call_comments(call, rule->build(call));
  }
  return std::move(call.node);
}

}  // namespace trelvane::normalization::functions

