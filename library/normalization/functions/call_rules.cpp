#include "normalization/functions/call_rules.h"

#include <array>
#include <unordered_map>

#include "core/compound_builders.h"

namespace trelvane::normalization::functions {
namespace {

using namespace ast;

// The rows of every family, grouped by name in table order; built once, read-only after.
using RuleIndex = std::unordered_map<std::string_view, std::vector<const CallRule*>>;

const RuleIndex& rule_index() {
  static const RuleIndex index = [] {
    RuleIndex m;
    for (auto family : {null_call_rules, string_call_rules, date_arithmetic_rules, date_part_rules, date_format_rules, conversion_rules})
      for (const CallRule& rule : family()) m[rule.name].push_back(&rule);
    return m;
  }();
  return index;
}

// The longest name with rules has 28 characters; longer names match nothing.
constexpr std::size_t kLongestKey = 32;

}  // namespace

ExprPtr Call::copy(std::size_t i) const { return copy_node(*args()[i - 1]); }

Result<ExprPtr> keep_call(Call& call) { return std::move(call.node); }

Result<ExprPtr> translate_function_call(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::Function) return node;
  const std::string& name = node->as<Function>().name;
  if (name.size() > kLongestKey) return node;
  std::array<char, kLongestKey> buffer{};
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    buffer[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  const std::string_view key(buffer.data(), name.size());
  const auto found = rule_index().find(key);
  if (found == rule_index().end()) return node;
  Call call{std::move(node), key, context};
  for (const CallRule* rule : found->second) {
    if (!rule->any_target && !rule->targets.contains(context.target)) continue;
    if (rule->applies && !rule->applies(call)) continue;
    return rule->build(call);
  }
  return std::move(call.node);
}

}  // namespace trelvane::normalization::functions
