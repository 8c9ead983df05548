// Tables as OpenLineage datasets: the mapping, the input datasets of a query, and the schema's
// table of the output's Schema facet.
#include <algorithm>
#include <forward_list>
#include <ranges>
#include <span>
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

// The CTE names a place sees, as dataset keys: a frame's own, then those of the frames around it.
struct NameFrame {
  std::span<const std::string> names;  // viewed in the keys CteFrames keeps per WITH
  const NameFrame* up = nullptr;
  bool sees(const std::string& key) const {
    for (const NameFrame* frame = this; frame; frame = frame->up)
      if (std::ranges::find(frame->names, key) != frame->names.end()) return true;
    return false;
  }
};

// The WITH clauses met: the frame each CTE body sees (the CTEs before it, all of a recursive
// WITH, and those around the WITH), by body. A WITH's names are made once and its frames view
// them; a statement without CTEs allocates nothing here.
class CteFrames {
 public:
  explicit CteFrames(DialectType dialect) : dialect_(dialect) {}
  // The frame the rest of the query holding `with` sees; the bodies' frames are noted.
  const NameFrame* enter(const ast::With& with, const NameFrame* around) {
    std::vector<std::string>& all = names_.emplace_front();
    all.reserve(with.ctes.size());
    for (const ast::Cte& cte : with.ctes) all.push_back(dataset_key(cte.alias.name, dialect_));
    const NameFrame* whole = &frames_.emplace_front(NameFrame{all, around});
    const NameFrame* before = around;
    for (std::size_t i = 0; i < with.ctes.size(); ++i) {
      if (const ast::Expression* body = with.ctes[i].this_.get()) bodies_[body] = with.recursive ? whole : before;
      if (!with.recursive) before = &frames_.emplace_front(NameFrame{std::span(all).subspan(i, 1), before});
    }
    return whole;
  }
  const NameFrame* frame_of(const ast::Expression& node, const NameFrame* inherited) const {
    if (bodies_.empty()) return inherited;
    auto found = bodies_.find(&node);
    return found == bodies_.end() ? inherited : found->second;
  }

 private:
  DialectType dialect_;
  std::forward_list<std::vector<std::string>> names_;  // per WITH, its CTEs' keys in order
  std::forward_list<NameFrame> frames_;
  std::unordered_map<const ast::Expression*, const NameFrame*> bodies_;
};

// The kinds of node an expression subquery hangs from (expression_subquery_of).
bool may_hold_expression_subquery(K kind) {
  return kind == K::Subquery || kind == K::In || kind == K::Exists || kind == K::Any || kind == K::All;
}

// What the walk keeps waiting, kept by the thread from call to call.
struct WalkScratch {
  std::vector<const ast::Expression*> nodes;
  std::vector<const NameFrame*> inherited;
};

}  // namespace

std::string dataset_key(std::string_view name, DialectType dialect) {
  return semantic::normalize_identifier_name(name, dialect, true, true);
}

void statement_sources(const ast::Expression& query, const ast::OptionalBox<ast::With>* outer_with, DialectType dialect,
                       StatementSources& found) {
  found.cte_names.clear();
  found.table_names.clear();
  found.tables.clear();
  found.expression_subquery = false;
  CteFrames frames(dialect);
  const NameFrame* top = outer_with && outer_with->has_value() ? frames.enter(**outer_with, nullptr) : nullptr;
  // The bodies of the WITH around the query first, then the query; iterative, as depth costs
  // no stack. Each node waits with the frame it inherits, side by side.
  WalkScratch& scratch = thread_kept<WalkScratch>();
  std::vector<const ast::Expression*>& nodes = scratch.nodes;
  nodes.assign(1, &query);
  if (top)
    for (auto cte = (*outer_with)->ctes.rbegin(); cte != (*outer_with)->ctes.rend(); ++cte)
      if (cte->this_) nodes.push_back(cte->this_.get());
  std::vector<const NameFrame*>& inherited = scratch.inherited;
  inherited.assign(nodes.size(), top);
  while (!nodes.empty()) {
    const ast::Expression* node = nodes.back();
    nodes.pop_back();
    const NameFrame* frame = frames.frame_of(*node, inherited.back());
    inherited.pop_back();
    if (node->kind() == K::Table) {
      const auto& table = node->as<ast::TableRef>();
      std::string key = dataset_key(table.name.name, dialect);
      if (frame && semantic::may_name_cte(table) && frame->sees(key)) {
        found.cte_names.push_back(std::move(key));
      } else {
        found.tables.push_back(&table);
        found.table_names.push_back(std::move(key));
      }
    } else if (const auto* with = with_clause(*node); with && with->has_value()) {
      frame = frames.enter(**with, frame);
    } else if (!found.expression_subquery && may_hold_expression_subquery(node->kind())) {
      found.expression_subquery = semantic::expression_subquery_of(*node) != nullptr;
    }
    const std::size_t first = nodes.size();
    semantic::push_children(*node, nodes);
    std::reverse(nodes.begin() + static_cast<std::ptrdiff_t>(first), nodes.end());
    inherited.resize(nodes.size(), frame);
  }
  // A name read both as a table and as a CTE: its leaves keep the kinds the tracer gave them.
  for (std::vector<std::string>* names : {&found.cte_names, &found.table_names}) {
    std::ranges::sort(*names);
    names->erase(std::unique(names->begin(), names->end()), names->end());
  }
  std::erase_if(found.cte_names, [&](const std::string& key) { return std::ranges::binary_search(found.table_names, key); });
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
  for (const ast::TableRef* table : sources.tables) {
    const std::string qualified = semantic::table_name_parts(*table);
    auto dataset = map_table_to_dataset(qualified, options);
    if (!dataset) {
      warnings.push_back(make_warning(WarningCode::UnresolvedDataset, {qualified, dataset.error().display()}));
      continue;
    }
    // The written target is no input of itself; a table of the same name elsewhere is.
    if (*dataset != output && std::ranges::find(inputs, *dataset) == inputs.end()) inputs.push_back(std::move(*dataset));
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
