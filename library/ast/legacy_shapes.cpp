// Older shapes of node values, rewritten into the current form before a second read. The
// walk keeps its own stack: the value may be nested as deeply as its producer liked.
#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "ast/interchange_reader.h"

namespace trelvane::ast {
namespace {

// Keys whose value is one node, and keys whose value is a list of nodes (sorted).
constexpr std::array<std::string_view, 25> kNodeKeys = {
    "body",   "condition", "default", "else_result", "expression", "false_value", "format", "having", "high",
    "left",   "limit",     "low",     "offset",      "on",         "prewhere",    "qualify", "query", "right",
    "source", "target",    "this",    "true_value",  "unnest",     "where",       "where_clause",
};
constexpr std::array<std::string_view, 15> kListKeys = {
    "args",     "columns",    "distinct_on", "exclude", "expressions", "for_json", "for_xml",     "group_by",
    "hints",    "limit_by",   "on_columns",  "order_by", "partition_by", "settings", "values",
};

// The lookup in listed is a binary search, so a key added out of byte order could be missed; this
// check stops the build instead.
static_assert(std::is_sorted(kNodeKeys.begin(), kNodeKeys.end()) && std::is_sorted(kListKeys.begin(), kListKeys.end()));

bool listed(const auto& keys, std::string_view key) { return std::binary_search(keys.begin(), keys.end(), key); }

// How a queued value is read: Node may be an array of nodes or an object wrapping one under its
// kind, Keys is an object whose entry names decide how each value is read, and Generic has no
// known role.
enum class Rule : std::uint8_t { Node, Keys, Generic };

class Rewriter {
 public:
  void run(InterchangeValue& root) {
    push(root, Rule::Node);
    while (!work_.empty()) {
      // The pair is copied out before the pop, because the handlers push onto the same vector and
      // may reallocate it.
      auto [value, rule] = work_.back();
      work_.pop_back();
      switch (rule) {
        case Rule::Node: node(*value); break;
        case Rule::Keys: keys(*value); break;
        case Rule::Generic: generic(*value); break;
      }
    }
  }

 private:
  // Holds a bare pointer into the tree, so a handler must finish replacing a value before it
  // queues anything inside it.
  void push(InterchangeValue& v, Rule rule) { work_.emplace_back(&v, rule); }
  void push_elements(InterchangeValue& array, Rule rule) {
    for (auto& item : array) push(item, rule);
  }

  void node(InterchangeValue& v) {
    if (v.is_array()) return push_elements(v, Rule::Node);
    if (!v.is_object()) return;
    // An empty object where a node is expected becomes {"null": null}; under Keys or Generic it
    // stays {}.
    if (v.empty()) {
      v = InterchangeValue::object();
      v["null"] = nullptr;
      return;
    }
    // With several entries there is no single kind key to unwrap, so the entries are read as
    // fields.
    if (v.size() > 1) return push(v, Rule::Keys);
    const std::string& key = v.begin().key();
    InterchangeValue& payload = v.begin().value();
    // {"is_null": [x]} becomes {"is_null": {"this": x, "not": false, "postfix_form": false}}. The
    // operand is moved out first, since assigning the new object destroys the array; x itself is
    // reached later through "this".
    if (key == "is_null" && payload.is_array() && payload.size() == 1) {
      InterchangeValue operand = std::move(payload[0]);
      payload = InterchangeValue::object();
      payload["this"] = std::move(operand);
      payload["not"] = false;
      payload["postfix_form"] = false;
    } else if (key == "null" && payload.is_object() && payload.empty()) {
      payload = nullptr;
      return;
    }
    if (payload.is_array()) push_elements(payload, Rule::Node);
    // Queued as Keys, not Node: a payload with one field, such as {"this": x}, would otherwise
    // have that field taken for a kind.
    if (payload.is_object()) push(payload, Rule::Keys);
  }

  void keys(InterchangeValue& object) {
    for (auto& [key, value] : object.items()) {
      if (listed(kNodeKeys, key)) {
        push(value, Rule::Node);
      } else if (listed(kListKeys, key) && value.is_array()) {
        // A listed key whose value is not an array falls through to Generic.
        push_elements(value, Rule::Node);
      } else {
        push(value, Rule::Generic);
      }
    }
  }

  void generic(InterchangeValue& v) {
    if (v.is_array()) push_elements(v, Rule::Generic);
    if (v.is_object()) push(v, Rule::Keys);
  }

  std::vector<std::pair<InterchangeValue*, Rule>> work_;
};

}  // namespace

void normalize_legacy_ast_json(InterchangeValue& value) { Rewriter().run(value); }

}  // namespace trelvane::ast
