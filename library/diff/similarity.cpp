/*
 * Writes nodes as SQL text, splits the text into sorted character bigrams and scores two nodes
 * from 0 to 1 by the bigrams they share. NodeText carries the first two results, so
 * node_similarity can compare one node with many without writing it again; it turns to structural
 * equality when either text is missing. same_diff_node_type is a separate test that takes no
 * account of the score.
 */
#include "diff/similarity.h"

#include <algorithm>
#include <utility>

#include "ast/ast_records.h"
#include "generator/core/generator.h"
#include "generator/core/generator_config.h"
#include "generator/core/text_util.h"

namespace trelvane::diff {
namespace {

// Multiset intersection of two sorted runs.
std::size_t common_bigrams(const BigramMultiset& a, const BigramMultiset& b) {
  std::size_t common = 0;
  for (std::size_t i = 0, j = 0; i < a.size() && j < b.size();) {
    if (a[i] < b[j]) {
      ++i;
    } else if (b[j] < a[i]) {
      ++j;
    } else {
      // Equal entries are used up in pairs, so repeats count: "aaa" holds "aa" twice but shares
      // only one with "aa".
      ++common;
      ++i;
      ++j;
    }
  }
  return common;
}

// A text without bigrams has fewer than two characters: it is similar only to itself.
double dice_of(const BigramMultiset& a, const BigramMultiset& b, bool texts_equal) {
  if (a.empty() || b.empty()) return texts_equal ? 1.0 : 0.0;
  // "abcd" and "bcde" share bc and cd out of 3 + 3 bigrams: 2 * 2 / 6 is about 0.67.
  return 2.0 * static_cast<double>(common_bigrams(a, b)) / static_cast<double>(a.size() + b.size());
}

std::shared_ptr<const GeneratorConfig> text_config(std::optional<DialectType> dialect) {
  if (!dialect) return default_generator_config();
  // The default configuration is const, so the dialect is set on a copy.
  GeneratorConfig config = *default_generator_config();
  config.target_dialect = dialect;
  return std::make_shared<const GeneratorConfig>(std::move(config));
}

// The name of an anonymous call as the default generator writes it.
bool same_anonymous_name(const ast::Anonymous& a, const ast::Anonymous& b) {
  // A missing name equals only another missing name.
  if (!a.this_ || !b.this_) return a.this_ == b.this_;
  const NodeTextWriter writer(std::nullopt);
  auto ta = writer.text_of(*a.this_);
  auto tb = writer.text_of(*b.this_);
  return ta && tb ? *ta == *tb : *a.this_ == *b.this_;
}

}  // namespace

BigramMultiset count_char_bigrams(std::string_view text) {
  BigramMultiset bigrams;
  std::size_t i = 0;
  if (text.empty()) return bigrams;
  std::uint64_t previous = next_code_point(text, i);
  while (i < text.size()) {
    const std::uint64_t current = next_code_point(text, i);
    // A code point fits in 32 bits, so the pair is packed without loss and keeps its order: ab and
    // ba differ.
    bigrams.push_back(previous << 32 | current);
    previous = current;
  }
  // common_bigrams merges sorted runs and would miss shared entries without this.
  std::sort(bigrams.begin(), bigrams.end());
  return bigrams;
}

double dice_similarity(std::string_view a, std::string_view b) {
  return dice_of(count_char_bigrams(a), count_char_bigrams(b), a == b);
}

NodeTextWriter::NodeTextWriter(std::optional<DialectType> dialect) : config_(text_config(dialect)) {}

std::optional<std::string> NodeTextWriter::text_of(const ast::Expression& node) const {
  gen::Generator g(config_);
  auto text = gen::generate_sql_text(g, node);
  if (!text) return std::nullopt;
  return std::move(*text);
}

NodeText NodeTextWriter::node_text(const ast::Expression& node) const {
  NodeText made{text_of(node), {}};
  if (made.text) made.bigrams = count_char_bigrams(*made.text);
  return made;
}

double node_similarity(const ast::Expression& a, const NodeText& ta, const ast::Expression& b, const NodeText& tb) {
  if (ta.text && tb.text) return dice_of(ta.bigrams, tb.bigrams, *ta.text == *tb.text);
  return a == b ? 1.0 : 0.0;
}

bool same_diff_node_type(const ast::Expression& a, const ast::Expression& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case ast::Kind::Anonymous:
      return same_anonymous_name(a.as<ast::Anonymous>(), b.as<ast::Anonymous>());
    case ast::Kind::Join:
      return a.as<ast::Join>().kind == b.as<ast::Join>().kind;
    default:
      return true;
  }
}

}  // namespace trelvane::diff
