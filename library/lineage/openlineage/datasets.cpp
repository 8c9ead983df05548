// Tables as OpenLineage datasets: the mapping, the input datasets of a query, and the schema's
// table of the output's Schema facet.
#include <algorithm>
#include <cstdint>
#include <ranges>
#include <unordered_map>

#include "core/thread_kept.h"
#include "lineage/openlineage/steps.h"
#include "semantic/level_walk.h"
#include "semantic/names.h"
#include "semantic/scope.h"

namespace trelvane::lineage::openlineage {
namespace {

using K = ast::Kind;

const ast::OptionalBox<ast::With>* with_clause(const ast::Expression& node) {
  if (node.kind() == K::Select) return &node.as<ast::Select>().with;
  if (node.kind() == K::Union || node.kind() == K::Intersect || node.kind() == K::Except)
    return semantic::visit_set_operation(node, [](const auto& op) { return &op.with; });
  return nullptr;
}

// The CTE names a place sees, as dataset keys: a frame's own (a run of the kept keys), then those
// of the frames around it. Frames are named by their index; kNoFrame sees no CTE.
using FrameId = std::uint32_t;
constexpr FrameId kNoFrame = ~FrameId{0};

struct NameFrame {
  std::uint32_t first = 0, count = 0;  // its keys among the kept ones
  FrameId up = kNoFrame;
};

// What the walk keeps, by the thread from call to call: the nodes waiting, the WITH clauses'
// keys and frames, and the CTE bodies not met yet with the frame each sees. A statement then
// allocates nothing here once the thread has met one as large.
struct WalkScratch {
  std::vector<const ast::Expression*> nodes;
  // The frame to go back to once the nodes waiting are down to `depth` again.
  struct Restore {
    std::size_t depth;
    FrameId frame;
  };
  std::vector<Restore> restores;
  std::vector<std::string> keys;  // per WITH, its CTEs' keys in order
  std::vector<NameFrame> frames;
  std::unordered_map<const ast::Expression*, FrameId> bodies;
  std::vector<std::string> table_keys;  // the tables' keys, made when a CTE name is read
};

// The WITH clauses met: the frame each CTE body sees (the CTEs before it, all of a recursive
// WITH, and those around the WITH), by body. A WITH's keys are made once and its frames view them.
class CteFrames {
 public:
  CteFrames(DialectType dialect, WalkScratch& kept) : dialect_(dialect), kept_(kept) {
    kept_.keys.clear();
    kept_.frames.clear();
    kept_.bodies.clear();
  }
  // The frame the rest of the query holding `with` sees; the bodies' frames are noted.
  FrameId enter(const ast::With& with, FrameId around) {
    const auto first = static_cast<std::uint32_t>(kept_.keys.size());
    for (const ast::Cte& cte : with.ctes) kept_.keys.push_back(dataset_key(cte.alias.name, dialect_));
    const FrameId whole = add({first, static_cast<std::uint32_t>(with.ctes.size()), around});
    FrameId before = around;
    for (std::size_t i = 0; i < with.ctes.size(); ++i) {
      if (const ast::Expression* body = with.ctes[i].this_.get()) kept_.bodies[body] = with.recursive ? whole : before;
      if (!with.recursive) before = add({first + static_cast<std::uint32_t>(i), 1, before});
    }
    return whole;
  }
  // A body is met once: once every body noted is met, no node asks the map.
  FrameId frame_of(const ast::Expression& node, FrameId inherited) {
    if (kept_.bodies.empty()) return inherited;
    auto found = kept_.bodies.find(&node);
    if (found == kept_.bodies.end()) return inherited;
    const FrameId frame = found->second;
    kept_.bodies.erase(found);
    return frame;
  }
  bool sees(FrameId frame, const std::string& key) const {
    for (; frame != kNoFrame; frame = kept_.frames[frame].up) {
      const NameFrame& names = kept_.frames[frame];
      const auto begin = kept_.keys.begin() + names.first;
      if (std::find(begin, begin + names.count, key) != begin + names.count) return true;
    }
    return false;
  }

 private:
  FrameId add(NameFrame frame) {
    kept_.frames.push_back(frame);
    return static_cast<FrameId>(kept_.frames.size() - 1);
  }
  DialectType dialect_;
  WalkScratch& kept_;
};

// Leaves the walk meets most: no table, WITH or query, and no child the walk would visit.
bool holds_nothing_walked(K kind) {
  return kind == K::Column || kind == K::Literal || kind == K::Identifier || kind == K::Null || kind == K::Boolean;
}

// Whether the table names a CTE the frame sees, its key then added to `cte_names`.
bool reads_visible_cte(const CteFrames& frames, FrameId frame, const ast::TableRef& table, DialectType dialect,
                       std::vector<std::string>& cte_names) {
  if (frame == kNoFrame || !semantic::may_name_cte(table)) return false;
  std::string key = dataset_key(table.name.name, dialect);
  if (!frames.sees(frame, key)) return false;
  cte_names.push_back(std::move(key));
  return true;
}

// The kinds of node an expression subquery hangs from (expression_subquery_of).
bool may_hold_expression_subquery(K kind) {
  return kind == K::Subquery || kind == K::In || kind == K::Exists || kind == K::Any || kind == K::All;
}

}  // namespace

std::string dataset_key(std::string_view name, DialectType dialect) {
  return semantic::normalize_identifier_name(name, dialect, true, true);
}

void statement_sources(const ast::Expression& query, const ast::OptionalBox<ast::With>* outer_with, DialectType dialect,
                       StatementSources& found) {
  found.cte_names.clear();
  found.tables.clear();
  found.expression_subquery = false;
  WalkScratch& scratch = thread_kept<WalkScratch>();
  CteFrames frames(dialect, scratch);
  const FrameId top = outer_with && outer_with->has_value() ? frames.enter(**outer_with, kNoFrame) : kNoFrame;
  // The bodies of the WITH around the query first, then the query; iterative, as depth costs
  // no stack. A node whose frame differs from its parent's notes the parent's, taken back once
  // the node's children are walked.
  std::vector<const ast::Expression*>& nodes = scratch.nodes;
  nodes.assign(1, &query);
  if (top != kNoFrame)
    for (auto cte = (*outer_with)->ctes.rbegin(); cte != (*outer_with)->ctes.rend(); ++cte)
      if (cte->this_) nodes.push_back(cte->this_.get());
  auto& restores = scratch.restores;
  restores.clear();
  FrameId inherited = top;
  while (!nodes.empty()) {
    while (!restores.empty() && restores.back().depth == nodes.size()) {
      inherited = restores.back().frame;
      restores.pop_back();
    }
    const ast::Expression* node = nodes.back();
    nodes.pop_back();
    FrameId frame = frames.frame_of(*node, inherited);
    if (node->kind() == K::Table) {
      const auto& table = node->as<ast::TableRef>();
      if (!reads_visible_cte(frames, frame, table, dialect, found.cte_names)) found.tables.push_back(&table);
    } else if (const auto* with = with_clause(*node); with && with->has_value()) {
      frame = frames.enter(**with, frame);
    } else if (!found.expression_subquery && may_hold_expression_subquery(node->kind())) {
      found.expression_subquery = semantic::expression_subquery_of(*node) != nullptr;
    }
    const std::size_t first = nodes.size();
    semantic::push_children(*node, nodes);
    // The children wait in walk order, those holding nothing the walk looks for left out.
    const auto children = nodes.begin() + static_cast<std::ptrdiff_t>(first);
    nodes.erase(std::remove_if(children, nodes.end(), [](const ast::Expression* child) {
      return holds_nothing_walked(child->kind());
    }), nodes.end());
    if (nodes.size() == first) continue;
    std::reverse(nodes.begin() + static_cast<std::ptrdiff_t>(first), nodes.end());
    if (frame != inherited) {
      restores.push_back({first, inherited});
      inherited = frame;
    }
  }
  if (found.cte_names.empty()) return;
  // A name read both as a table and as a CTE: its leaves keep the kinds the tracer gave them.
  std::vector<std::string>& table_keys = scratch.table_keys;
  table_keys.clear();
  for (const ast::TableRef* table : found.tables) table_keys.push_back(dataset_key(table->name.name, dialect));
  for (std::vector<std::string>* names : {&found.cte_names, &table_keys}) {
    std::ranges::sort(*names);
    names->erase(std::unique(names->begin(), names->end()), names->end());
  }
  std::erase_if(found.cte_names, [&](const std::string& key) { return std::ranges::binary_search(table_keys, key); });
}

std::optional<DatasetView> find_dataset(std::string_view table, const Options& options) {
  if (auto it = options.dataset_mappings.find(table); it != options.dataset_mappings.end())
    return DatasetView{it->second.namespace_, it->second.name};
  if (options.dataset_namespace) return DatasetView{*options.dataset_namespace, table};
  return std::nullopt;
}

Result<DatasetRef> map_table_to_dataset(std::string_view table, const Options& options) {
  if (auto found = find_dataset(table, options)) return DatasetRef{std::string(found->namespace_), std::string(found->name)};
  return std::unexpected<ErrorHandle>(
      SqlError::parse("Missing datasetNamespace or explicit dataset mapping for table '" + std::string(table) + "'"));
}

std::vector<DatasetRef> collect_input_datasets(const StatementSources& sources, const Options& options,
                                               const DatasetRef& output, std::vector<Warning>& warnings) {
  std::vector<DatasetRef> inputs;
  inputs.reserve(sources.tables.size());
  std::string made;  // a name joined from its parts
  for (const ast::TableRef* table : sources.tables) {
    const std::string_view qualified =
        table->catalog || table->schema ? std::string_view(made = semantic::table_name_parts(*table)) : table->name.name.view();
    const std::optional<DatasetView> dataset = find_dataset(qualified, options);
    if (!dataset) {
      warnings.push_back(make_warning(WarningCode::UnresolvedDataset,
                                      {qualified, map_table_to_dataset(qualified, options).error().display()}));
      continue;
    }
    // The written target is no input of itself; a table of the same name elsewhere is. A dataset
    // met again is compared in place, not copied first.
    auto same = [&](const DatasetRef& ref) { return ref.namespace_ == dataset->namespace_ && ref.name == dataset->name; };
    if (!same(output) && std::ranges::none_of(inputs, same))
      inputs.push_back({std::string(dataset->namespace_), std::string(dataset->name)});
  }
  return inputs;
}

std::shared_ptr<const semantic::SchemaTable> schema_table_of(const Options& options, std::string_view dataset_name) {
  if (!options.schema) return nullptr;
  for (const semantic::SchemaTable& table : options.schema->tables)
    if (table.name == dataset_name || (table.schema && *table.schema + "." + table.name == dataset_name))
      return {options.schema, &table};
  return nullptr;
}

}  // namespace trelvane::lineage::openlineage
