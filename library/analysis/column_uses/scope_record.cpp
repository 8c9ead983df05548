#include "analysis/column_uses/scope_record.h"

#include <algorithm>

#include "optimizer/analysis_helpers.h"
#include "semantic/names.h"
#include "semantic/output_names.h"

namespace trelvane::analysis {

const ast::Expression& inner_query(const ast::Expression& node) { return *semantic::scope_query_node(node); }

ScopeAnalysisRecord::ScopeAnalysisRecord(const QueryAnalysisContext& context, const semantic::Scope& written,
                                         std::string path, std::unique_ptr<lineage::LineageContext> lineage)
    : scope_(semantic::build_query_scope(written)),
      scope_path_(std::move(path)),
      lineage_(std::move(lineage)),
      dialect_(context.dialect),
      resolver_(std::make_unique<semantic::Resolver>(scope_, *context.schema_index, false)) {
  for (std::size_t i = 0; i < written.subquery_scopes.size(); ++i)
    if (const ast::Expression* query = written.subquery_scopes[i].expression)
      subqueries_.try_emplace(&inner_query(*query), i);

  // Each name a join introduces hides the sources of an equal name from the conditions of the
  // joins before it; the last such join counts.
  TextMap<std::size_t> last_join;
  if (scope_.expression && scope_.expression->kind() == ast::Kind::Select) {
    const auto& joins = scope_.expression->as<ast::Select>().joins;
    for (std::size_t j = 0; j < joins.size(); ++j)
      if (auto name = joins[j].this_ ? optimizer::introduced_source_name(*joins[j].this_) : std::nullopt)
        last_join.insert_or_assign(semantic::normalize_identifier_name(*name, dialect_), j);
  }
  hidden_after_.assign(scope_.sources.size(), kNone);
  std::size_t at = 0;
  for (const auto& [name, _] : scope_.sources) {
    exact_.try_emplace(name, at);
    std::string normalized = semantic::normalize_identifier_name(name, dialect_);
    if (auto hidden = last_join.find(normalized); hidden != last_join.end()) hidden_after_[at] = hidden->second;
    equal_[std::move(normalized)].push_back(at);
    ++at;
  }
}

std::size_t ScopeAnalysisRecord::subquery_position(const ast::Expression& query) const {
  auto found = subqueries_.find(&inner_query(query));
  return found == subqueries_.end() ? kNone : found->second;
}

const std::string& ScopeAnalysisRecord::source_name(std::size_t at) const {
  return (scope_.sources.begin() + static_cast<std::ptrdiff_t>(at))->first;
}

std::size_t ScopeAnalysisRecord::source_position(std::string_view exact_name) const {
  auto found = exact_.find(exact_name);
  return found == exact_.end() ? kNone : found->second;
}

std::size_t ScopeAnalysisRecord::find_equal_source(std::string_view name, std::size_t join) const {
  auto found = equal_.find(semantic::normalize_identifier_name(name, dialect_));
  if (found == equal_.end()) return kNone;
  for (std::size_t at : found->second)
    if (visible(at, join)) return at;
  return kNone;
}

const std::vector<std::size_t>& ScopeAnalysisRecord::open_sources() {
  if (open_) return *open_;
  open_.emplace();
  for (std::size_t at = 0; at < source_count(); ++at) {
    auto columns = resolver_->source_columns(source_name(at));
    const bool open = !columns || (*columns)->empty() ||
                      std::any_of((*columns)->begin(), (*columns)->end(),
                                  [](const semantic::SourceColumn& column) { return column.name == "*"; });
    if (open) open_->push_back(at);
  }
  return *open_;
}

const std::vector<std::string>& ScopeAnalysisRecord::output_names() {
  if (output_names_) return *output_names_;
  const ast::Expression* query = lineage::scope_query(lineage_->entry(lineage_->root));
  output_names_.emplace(query ? semantic::output_column_names(*query, lineage_->dialect) : std::vector<std::string>{});
  return *output_names_;
}

}  // namespace trelvane::analysis
