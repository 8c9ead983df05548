// Child access checked for every node kind of the schema, on payloads whose every child
// slot holds a distinct leaf.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "ast/interchange.h"
#include "child_samples.h"
#include "traversal/children.h"
#include "traversal/transform.h"
#include "traversal/transform_fields.h"
#include "traversal/walks.h"

namespace trelvane::traversal {
namespace {

using ast::ExprPtr;
using ast::Kind;
using Json = ast::InterchangeValue;

// The choice is kept only so that a failure can name the exact sample that caused it.
struct Sample {
  Kind kind;
  std::size_t choice;
  ExprPtr node;
};

// One sample per kind and variant choice; choices that give the same payload are skipped.
std::vector<Sample> all_samples() {
  std::vector<Sample> out;
  for (std::size_t k = 0; k < ast::kKindCount; ++k) {
    std::set<std::string> seen;
    for (std::size_t choice = 0; choice < testing::kSampleChoices; ++choice) {
      // Each choice starts with a fresh filler, so the leaves are numbered from c0 again. Without
      // that, two equal payloads would differ in their leaf names and the duplicate check could
      // not recognise them.
      testing::SampleFiller filler{choice};
      ExprPtr node = testing::make_sample(static_cast<Kind>(k), filler);
      // The compact interchange text serves as the payload's identity, and insert reports true
      // only for a text not yet seen for this kind. A kind without enumerations thus gives one
      // sample however many choices are tried.
      if (seen.insert(ast::compact_text(ast::encode_expression(*node))).second)
        out.push_back({static_cast<Kind>(k), choice, std::move(node)});
    }
  }
  return out;
}

const std::vector<Sample>& samples() {
  // Built on first use and then shared by the tests, so the many sample nodes are made only once.
  static const std::vector<Sample> all = all_samples();
  return all;
}

std::string label(const Sample& s) {
  return std::string(ast::kind_keys[static_cast<std::size_t>(s.kind)]) + " choice " + std::to_string(s.choice);
}

// The path is stored by value because the visitor goes on changing the one it passes in. The child
// is only borrowed and is valid while the visited node lives.
struct Visited {
  ChildPath path;
  const ast::Expression* child;
};

std::vector<Visited> visit_all(const ast::Expression& node) {
  std::vector<Visited> out;
  ChildPath path;
  visit_children_with_path(node, path, [&](const ChildPath& p, const ast::Expression& c) { out.push_back({p, &c}); });
  // The visitor adds to and removes from the caller's path as it goes, so it must hand the path
  // back as empty as it got it.
  EXPECT_TRUE(path.empty());
  return out;
}

// Follows a child path through the interchange form of the payload. Enumerations add
// levels the path does not name: an externally tagged variant is a one-key object, an
// adjacently tagged one keeps its content under "value" beside the tag.
const Json* variant_content(const Json& tagged) {
  // The "value" key is tried first; otherwise the first member that is an object or array counts
  // as the content. Plain members such as a tag string are skipped, and a variant with no such
  // member gives null.
  if (tagged.contains("value")) return &tagged["value"];
  for (const auto& [key, value] : tagged.items())
    if (value.is_object() || value.is_array()) return &value;
  return nullptr;
}

const Json* follow(const Json& payload, const ChildPath& path) {
  const Json* at = &payload;
  for (const ChildPathSegment& segment : path) {
    // A field step goes down through variant levels until it meets an object that has the field.
    // It gives up with null when the content runs out or is not an object.
    if (segment.is_field()) {
      while (at && at->is_object() && !at->contains(segment.field())) at = variant_content(*at);
      if (!at || !at->is_object()) return nullptr;
      at = &(*at)[std::string(segment.field())];
    } else if (at->is_array()) {
      // An index past the end means the path doesn't fit the data, so this reports null and does
      // not read outside the array.
      if (segment.index() >= at->size()) return nullptr;
      at = &(*at)[segment.index()];
    } else if (at->is_object() && (at->size() == 1 || at->contains("value"))) {
      at = variant_content(*at);  // an internally tagged variant keeps its value beside the tag
      if (!at) return nullptr;
    }
  }
  // An index that met neither an array nor a variant has left the position unchanged, so the path
  // may end on the same value it had before that step.
  return at;
}

TEST(ChildrenOfEveryKind, PathsLeadToTheirChildrenInTheInterchangeForm) {
  for (const Sample& s : samples()) {
    Json doc = ast::encode_expression(*s.node);
    // An encoded expression is an object with one key, the kind, so its first value is the
    // payload.
    const Json& payload = doc.begin().value();
    for (const Visited& v : visit_all(*s.node)) {
      Json child = ast::encode_expression(*v.child);
      const Json* found = follow(payload, v.path);
      // This has to stop the test, because the following lines dereference the result.
      ASSERT_NE(found, nullptr) << label(s);
      ASSERT_TRUE(found->is_object() && found->contains("column")) << label(s) << " " << found->dump() << " in " << payload.dump();
      // Every leaf of a sample has its own name, so equal columns prove that the path leads to
      // this very child and not just to some column.
      EXPECT_EQ((*found)["column"], child["column"]) << label(s);
    }
  }
}

TEST(ChildrenOfEveryKind, EveryOperationMeetsTheSameChildrenInTheSameOrder) {
  for (const Sample& s : samples()) {
    std::vector<const ast::Expression*> visited;
    for (const Visited& v : visit_all(*s.node)) visited.push_back(v.child);

    std::vector<const ast::Expression*> pushed, collected;
    push_child_refs(*s.node, pushed);
    collect_child_refs_with_path(*s.node, collected);
    std::deque<const ast::Expression*> queued;
    queue_child_refs(*s.node, queued);
    std::vector<bool> flags;
    visit_children_with_path_for_binding(*s.node, flags);
    // Pointers are compared, so each operation must meet the same nodes in the same order; equal
    // copies would not pass.
    EXPECT_EQ(pushed, visited) << label(s);
    EXPECT_EQ(collected, visited) << label(s);
    EXPECT_EQ(std::vector<const ast::Expression*>(queued.begin(), queued.end()), visited) << label(s);
    // The binding visitor gives only a flag per child, so just the number of children can be
    // compared.
    EXPECT_EQ(flags.size(), visited.size()) << label(s);

    // The walks see the node, then its leaves in the same order.
    std::vector<const ast::Expression*> pre{s.node.get()}, breadth{s.node.get()};
    // The children are all leaves, so depth-first and breadth-first order are the same here: the
    // node, then its children from first to last.
    pre.insert(pre.end(), visited.begin(), visited.end());
    breadth.insert(breadth.end(), visited.begin(), visited.end());
    PreOrderWalk dfs(*s.node);
    BreadthFirstWalk bfs(*s.node);
    for (const ast::Expression* expected : pre) EXPECT_EQ(dfs.next(), expected) << label(s);
    for (const ast::Expression* expected : breadth) EXPECT_EQ(bfs.next(), expected) << label(s);
    EXPECT_EQ(dfs.next(), nullptr);
    EXPECT_EQ(bfs.next(), nullptr);
    // A node without children has depth 0; leaves directly below it make the depth 1.
    EXPECT_EQ(compute_tree_depth(*s.node), visited.empty() ? 0u : 1u) << label(s);
  }
}

TEST(ChildrenOfEveryKind, TakeThenRestoreLeavesTheNodeEqual) {
  for (const Sample& s : samples()) {
    ExprPtr node = s.node;
    std::vector<const ast::Expression*> before;
    push_child_refs(*node, before);

    std::vector<ExprPtr> taken;
    taken.push_back(nullptr);  // take appends after what is there
    take_children_for_transform(*node, taken);
    ASSERT_EQ(taken.size(), before.size() + 1) << label(s);
    // The addresses match the earlier ones, so taking moves the child nodes out and does not copy
    // them. The index is one higher because of the null entry already at the front.
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(taken[i + 1].get(), before[i]) << label(s);
    // Every emptied slot gets a Null node, so the node can still be visited between take and
    // restore.
    for (const Visited& v : visit_all(*node)) EXPECT_EQ(v.child->kind(), Kind::Null) << label(s);

    taken.push_back(ast::make_node(Kind::Null, ast::Null{}));  // an extra node stays in the source
    // The span begins after the null entry; otherwise the first child slot would receive it and
    // all the others would shift by one.
    ChildSource source(std::span<ExprPtr>(taken.begin() + 1, taken.end()));
    restore_transformed_children(*node, source);
    // Restore draws one node per slot, so the extra Null must be the only one left.
    EXPECT_EQ(source.remaining(), 1u) << label(s);
    EXPECT_TRUE(node == s.node) << label(s);
  }
}

TEST(ChildrenOfEveryKind, RestoreFromAShortSourceIsABrokenInvariant) {
  using Restore = void (*)(ast::Expression&, ChildSource&);
  const std::pair<Restore, const char*> families[] = {
      {restore_transformed_children, "validated transform child count"},
      {restore_scope_transformed_children, "scope transform child"},
      {restore_alias_bound_children, "alias binding child"},
      {restore_lambda_bound_children, "lambda binding child"},
  };
  ExprPtr node = samples().front().node;  // vertica: has children
  // The same node serves all four families. Taking puts Null nodes into the slots, so after a
  // failed restore the next round still finds a full set of children to take.
  for (auto [restore, text] : families) {
    std::vector<ExprPtr> taken;
    take_children_for_transform(*node, taken);
    // Dropping one child leaves the source a single node short, so restore runs out at the last
    // slot.
    taken.pop_back();
    ChildSource source(taken);
    try {
      restore(*node, source);
      ADD_FAILURE() << text;
    } catch (const std::logic_error& e) {
      // Each family throws its own text, which tells from the message alone which kind of restore
      // ran short.
      EXPECT_STREQ(e.what(), text);
    }
  }
}

TEST(ChildrenOfEveryKind, KindsWithoutChildren) {
  std::vector<std::string> leaf_kinds;
  for (std::size_t k = 0; k < ast::kKindCount; ++k)
    if (!kind_can_have_children(static_cast<Kind>(k))) leaf_kinds.emplace_back(ast::kind_keys[k]);
  EXPECT_EQ(leaf_kinds.size(), 38u);
  // The list follows the order of the kinds, so these two lines pin its first and last entries
  // along with the size above.
  EXPECT_EQ(leaf_kinds.front(), "literal");
  EXPECT_EQ(leaf_kinds.back(), "j_s_o_n_path_root");
}

// The rewrite reaches every child of every kind exactly once, whichever path the kind
// takes and whatever its field steps cover.
TEST(ChildrenOfEveryKind, TheRewriteReachesEveryChildOnce) {
  for (const Sample& s : samples()) {
    std::vector<std::string> before = collect_column_names(*s.node);
    // A multiset keeps repeats. A leaf c0 reached once is recorded as c0 and renamed c0'; reached
    // twice, it would also be recorded as c0' and end as c0'', failing both comparisons below.
    std::multiset<std::string> rewritten;
    auto mark = [&](ExprPtr node) -> Result<ExprPtr> {
      if (node->kind() == Kind::Column) {
        auto& name = node->as<ast::Column>().name.name;
        rewritten.insert(name);
        name += "'";
      }
      return node;
    };
    Result<ExprPtr> result = transform_tree(s.node, mark);
    ASSERT_TRUE(result) << label(s) << ": " << result.error().display();
    std::vector<std::string> after = collect_column_names(**result);
    ASSERT_EQ(after.size(), before.size()) << label(s);
    // Comparing by position also checks that the rewrite keeps the children in their order.
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i] + "'") << label(s);
    EXPECT_EQ(rewritten, std::multiset<std::string>(before.begin(), before.end())) << label(s);
  }
}

// Every pattern of the per-kind field steps names children the kind really has.
TEST(ChildrenOfEveryKind, FieldStepsNameExistingChildren) {
  for (std::size_t k = 0; k < ast::kKindCount; ++k) {
    for (const FieldStep& step : field_steps(static_cast<Kind>(k))) {
      // A step with an empty pattern names no children, so there is nothing to look up.
      if (step.covers.empty()) continue;
      bool found = false;
      // All samples of the kind are searched, because a pattern may fit only one variant of an
      // enumeration. A single match in any of them is enough.
      for (const Sample& s : samples())
        if (s.kind == static_cast<Kind>(k))
          for (const Visited& v : visit_all(*s.node)) found = found || path_matches(v.path, step.covers);
      EXPECT_TRUE(found) << ast::kind_keys[k] << " " << step.covers;
    }
  }
}

}  // namespace
}  // namespace trelvane::traversal
