// How the structural diff compares two nodes: whether they are of one type and may be matched
// at all, their SQL texts, and how similar two texts are (a Dice coefficient over bigrams of
// characters).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane {
struct GeneratorConfig;
}  // namespace trelvane

namespace trelvane::diff {

// Every bigram of a text (an ordered pair of adjacent Unicode scalar values packed into one
// number), sorted, repeats kept: two multisets meet in one merge.
using BigramMultiset = std::vector<std::uint64_t>;

// A text of fewer than two characters has none. A byte outside a valid UTF-8 sequence counts
// as a character of its own.
BigramMultiset count_char_bigrams(std::string_view text);

// 2 * common / total over the two texts' bigram multisets. Texts shorter than two characters
// (counted in code points, not bytes) are similar only when equal: 1.0 or 0.0.
double dice_similarity(std::string_view a, std::string_view b);

// A node's text with its bigrams, made once. A text the generator refused is absent: it
// says nothing about the node, so the node is then compared structurally.
struct NodeText {
  std::optional<std::string> text;
  BigramMultiset bigrams;
};

// Writes the SQL text of nodes: the default generator settings, the target dialect set when
// one is given (the source dialect stays unset).
class NodeTextWriter {
 public:
  explicit NodeTextWriter(std::optional<DialectType> dialect);
  // The text of the node's whole subtree, or nothing when the generator fails.
  std::optional<std::string> text_of(const ast::Expression& node) const;
  NodeText node_text(const ast::Expression& node) const;

 private:
  std::shared_ptr<const GeneratorConfig> config_;
};

// The similarity of two nodes given their texts: the Dice coefficient of the texts when both
// were written, else 1.0 for structurally equal nodes and 0.0 for others.
double node_similarity(const ast::Expression& a, const NodeText& ta, const ast::Expression& b, const NodeText& tb);

// Whether two nodes may be matched: the same kind and, for anonymous calls, the same function
// name, for joins the same join kind.
bool same_diff_node_type(const ast::Expression& a, const ast::Expression& b);

}  // namespace trelvane::diff
