/*
 * Gives the column-use walk what it needs per scope: a lineage arena shared by the scopes of the
 * qualified tree, name resolution levels built from the written scopes, and a record that combines
 * both with lookups over the scope's sources. Nearly everything is worked out on first use and
 * then kept, so many of the lookups fill caches. A record asks its ScopeLineage for a context,
 * which either re-roots the shared arena through SharedLineage or builds a context of its own.
 * Because the arena has one current root at a time, a context has to be fetched again after
 * another record has traced. WrittenScopes hands out levels whose resolver serves both the
 * confidence pass and the records.
 */
#include "analysis/column_uses/scope_record.h"

#include <algorithm>
#include <array>

#include "analysis/references.h"
#include "core/stack_growth.h"
#include "optimizer/analysis_helpers.h"
#include "semantic/level_walk.h"
#include "semantic/names.h"
#include "semantic/output_names.h"

namespace trelvane::analysis {

const ast::Expression& inner_query(const ast::Expression& node) { return *semantic::scope_query_node(node); }

SharedLineage::SharedLineage(lineage::LineageContext& context, std::pmr::memory_resource& memory)
    : context_(context), indices_(&memory) {
  // The keys are scope addresses, so a scope is found by identity: an equal copy of it is not in
  // the map.
  indices_.reserve(context_.scopes.size());
  for (std::size_t i = 0; i < context_.scopes.size(); ++i)
    indices_.emplace(&context_.scopes[i].scope, static_cast<lineage::ScopeIndex>(i));
}

std::optional<lineage::ScopeIndex> SharedLineage::index_of(const semantic::Scope& scope) const {
  auto found = indices_.find(&scope);
  return found == indices_.end() ? std::nullopt : std::optional(found->second);
}

// Puts the scope's own CTEs before the inherited ones, so the list runs from nearest to farthest.
// A CTE scope the arena does not hold is left out.
InheritedCtes SharedLineage::hand_down(const semantic::Scope& analysed, const InheritedCtes& inherited) {
  InheritedCtes out;
  out.serial = ++serials_;
  for (const semantic::Scope& cte : analysed.cte_scopes)
    if (auto index = index_of(cte)) out.scopes.push_back(*index);
  out.scopes.insert(out.scopes.end(), inherited.scopes.begin(), inherited.scopes.end());
  out.by_node.reserve(out.scopes.size());
  // try_emplace keeps the first index for a node, and the list is nearest first, so the nearest
  // scope wins when one CTE node appears twice.
  for (lineage::ScopeIndex index : out.scopes)
    if (const ast::Cte* cte = context_.entry(index).scope.cte) out.by_node.try_emplace(cte, index);
  return out;
}

// The result borrows the entry's cte_sources and the by_node map of `inherited`. Those pointers
// are set only when the scope names CTE sources and there is something inherited; otherwise the
// start is just the scope's own CTEs.
lineage::StartCtes SharedLineage::start_of(lineage::ScopeIndex root, const InheritedCtes& inherited) const {
  const lineage::ScopeEntry& entry = context_.entry(root);
  lineage::StartCtes start{{entry.ctes.begin(), entry.ctes.end()}};
  // All scopes here come from one tree, so a CTE is the same CTE only as the same node.
  if (!entry.scope.cte_sources.empty() && !inherited.by_node.empty()) {
    start.names = &entry.scope.cte_sources;
    start.inherited = &inherited.by_node;
    start.serial = inherited.serial;
  }
  return start;
}

std::vector<semantic::Scope> SharedLineage::scopes_at(const std::vector<lineage::ScopeIndex>& indices) const {
  std::vector<semantic::Scope> out;
  for (lineage::ScopeIndex index : indices) out.push_back(context_.entry(index).scope);
  return out;
}

lineage::LineageContext& SharedLineage::trace_from(lineage::ScopeIndex root, const lineage::StartCtes& start,
                                                  std::uint64_t ticket) {
  // Only this enters the arena during the walk: the start entered last is still its start.
  if (ticket == entered_ && context_.root == root) return context_;
  // The ticket is noted before the starts are compared, so a caller whose start equals the current
  // one takes the short way from its next call on. Tickets begin at 1 and entered_ at 0, so the
  // first call cannot match by ticket. With callers 1 and 2 taking turns on different starts, each
  // turn finds the other's ticket here and enters again.
  entered_ = ticket;
  if (context_.root == root && context_.start() == start) return context_;
  context_.enter(root, start);
  // The step count and the budget flag start over only when the arena is entered anew. Both early
  // returns above leave them as they stand, so repeated traces from one start go on from the same
  // count.
  context_.steps = 0;
  context_.over_budget = false;
  return context_;
}

// The first call settles which way the record traces, and later calls follow it: own_ set means a
// private context, start_ set means the shared arena. Even then the shared arena has to be asked
// each time, since another record may have moved its root in between.
lineage::LineageContext& ScopeLineage::context() {
  if (own_) return *own_;
  if (!start_) {
    root_ = shared_->index_of(*analysed_);
    // A written scope standing in for a qualified one (the two forms disagree) traces alone.
    if (!root_) {
      own_ = lineage::build_lineage_context(*analysed_, shared_->scopes_at(inherited_->scopes), dialect_);
      return *own_;
    }
    start_ = shared_->start_of(*root_, *inherited_);
    ticket_ = shared_->new_ticket();
  }
  return shared_->trace_from(*root_, *start_, ticket_);
}

// A table listing "*" counts as unresolved: its names are not the full list, so no column could be
// called missing from it.
const semantic::IndexedTable* SchemaColumnCheck::resolved(std::string_view table) const {
  auto indexed = schema_.resolve_table(table);
  return indexed && !(*indexed)->position_of("*", semantic::name_hash("*")) ? *indexed : nullptr;
}

const semantic::IndexedTable* SchemaColumnCheck::table_named(std::string_view table) {
  auto found = tables_.find(table);
  // A null result is stored as well, so a name the schema does not resolve is looked up once.
  if (found == tables_.end()) found = tables_.emplace(std::string(table), resolved(table)).first;
  return found->second;
}

bool SchemaColumnCheck::lacks(const std::string& table, const ast::Expression* source, std::string_view column,
                              bool quoted) {
  const semantic::IndexedTable* indexed = nullptr;
  if (source) {
    // The null placed here is overwritten below on the first call for this source. Later calls
    // with the same source reuse that answer and do not read `table` at all.
    auto [found, fresh] = by_source_.try_emplace(source, nullptr);
    if (fresh) {
      std::string storage;
      found->second = resolved(table_lookup_name(table, source, dialect_, storage));
    }
    indexed = found->second;
  } else {
    indexed = table_named(table);
  }
  // With no table to judge by, the answer is false: a column is reported as lacking only against a
  // complete list.
  if (!indexed) return false;
  // The index keeps its names in comparison form, each found through its hash slots.
  std::string storage;
  const std::string_view wanted = semantic::column_form_view(column, quoted, dialect_, storage);
  return !indexed->position_of(wanted, semantic::name_hash(wanted));
}

// The resolver is built over the level's own scope member, not over `written`, so that member has
// to be initialized first and stay in place.
WrittenScopes::Level::Level(const semantic::Scope& written, const semantic::SchemaIndex& schema)
    : scope(semantic::build_query_scope(written)), resolver(scope, schema, false) {}

// Finds or builds the level of a written scope, matched by address. The levels sit behind
// unique_ptr, so a reference returned earlier stays good when the list grows.
WrittenScopes::Level& WrittenScopes::level(const semantic::Scope& written) {
  if (levels_.size() <= kScannedLevels) {
    for (const auto& [scope, level] : levels_)
      if (scope == &written) return *level;
  } else if (auto found = indexed_.find(&written); found != indexed_.end()) {
    return *levels_[found->second].second;
  }
  // Room for a statement's few at the first: growing one by one would move them twice.
  if (levels_.capacity() == 0) levels_.reserve(kFirstLevels);
  levels_.emplace_back(&written, std::make_unique<Level>(written, schema_));
  if (levels_.size() > kScannedLevels) {
    // The index is empty exactly when the list first passes kScannedLevels, so that step enters
    // every level so far and later steps add just the new one. Lookups switch to the index at the
    // same size, so they never meet a half-filled one.
    if (indexed_.empty())
      for (std::size_t at = 0; at < levels_.size(); ++at) indexed_.emplace(levels_[at].first, at);
    else
      indexed_.emplace(&written, levels_.size() - 1);
  }
  return *levels_.back().second;
}

namespace {

void collect_confidence_below(WrittenScopes& scopes, const semantic::Scope& scope, SpanConfidenceMap& out) {
  // A level of one source or none records nothing: no name there can be ambiguous, nor read
  // from another source than the one whose columns are not known.
  WrittenScopes::Level& level = scopes.level(scope);
  semantic::Resolver& resolver = level.resolver;
  // Collecting walks the level's names, so the cheaper check goes first and can rule the level
  // out. A level with fewer than two sources skips that check too, which leaves its sources_known
  // untouched.
  if (resolver.scope().sources.size() >= 2 && scopes.may_record_confidence(level))
    optimizer::collect_level_confidence(resolver, scopes.schema(), out);
  // The recursion goes as deep as the query nests, so the stack may have to grow before the
  // children are entered.
  with_stack_growth([&] {
    for (const auto* children :
         {&scope.cte_scopes, &scope.derived_table_scopes, &scope.subquery_scopes, &scope.branch_scopes})
      for (const semantic::Scope& child : *children) collect_confidence_below(scopes, child, out);
  });
}

}  // namespace

namespace {

bool is_star_column(const semantic::SourceColumn& column) { return column.name == "*"; }

}  // namespace

// Nothing returned means the question is left to the resolver; an empty list means that no table
// is read twice. Different tables are not compared with each other for a shared column name here:
// that rests on columns_named_once_, checked first.
std::optional<std::vector<const semantic::IndexedTable*>> WrittenScopes::repeated_tables(Level& at) const {
  if (!columns_named_once_) return std::nullopt;
  semantic::Resolver& resolver = at.resolver;
  const semantic::Scope& level = resolver.scope();
  constexpr std::size_t kInFrame = 16;
  std::array<const semantic::IndexedTable*, kInFrame> tables;
  // This bound also keeps the writes to tables[count++] inside the fixed array.
  if (level.sources.size() > kInFrame) return std::nullopt;
  std::size_t count = 0;
  std::vector<const semantic::IndexedTable*> repeated;
  // The other sources' names, in the form the resolver lists them.
  std::vector<std::string> forms;
  const DialectType dialect = schema_.resolution_dialect();
  for (const auto& [name, source] : level.sources) {
    // A table source's columns are its schema table's, as the resolver reads them, even
    // where a column list renames them: such a source is left to the resolver.
    const bool table_source = !source.cte && !source.lateral_view && source.expression &&
                              source.expression->kind() == ast::Kind::Table;
    if (table_source && source.columns) return std::nullopt;
    if (!table_source) {
      auto columns = resolver.source_columns(name);
      if (!columns || (*columns)->empty() || std::ranges::any_of(**columns, is_star_column)) return std::nullopt;
      for (const semantic::SourceColumn& column : **columns) {
        std::string storage;
        forms.emplace_back(semantic::column_form_view(column.name, column.quoted, dialect, storage));
      }
      continue;
    }
    const semantic::IndexedTable* table = schema_.find_table(source.expression->as<ast::TableRef>());
    if (!table || table->column_names.empty() || table->position_of("*", semantic::name_hash("*"))) return std::nullopt;
    // Tables are compared by origin, so aliases do not matter. For FROM t a JOIN t b JOIN t c, the
    // first t only enters `tables`, the second is pushed to `repeated`, and the third finds it
    // there already, which leaves one entry.
    auto same = [&](const semantic::IndexedTable* other) { return other->origin == table->origin; };
    if (std::any_of(tables.begin(), tables.begin() + count, same) && std::none_of(repeated.begin(), repeated.end(), same))
      repeated.push_back(table);
    tables[count++] = table;
  }
  // Every source has by now shown a non-empty list without "*", which holds whatever the name
  // checks below decide, so the flag is set before them. A record copies it when constructed and
  // then takes its open sources as none.
  at.sources_known = true;
  if (forms.empty()) return repeated;
  // A name these sources list twice, or a table lists too, is left to the resolver.
  std::sort(forms.begin(), forms.end());
  // Sorting has put equal forms side by side. Two derived tables that both output id give id, id
  // here, and the level goes to the resolver.
  if (std::adjacent_find(forms.begin(), forms.end()) != forms.end()) return std::nullopt;
  for (const std::string& form : forms) {
    const std::uint64_t hash = semantic::name_hash(form);
    if (std::any_of(tables.begin(), tables.begin() + count,
                    [&](const semantic::IndexedTable* table) { return table->position_of(form, hash); }))
      return std::nullopt;
  }
  return repeated;
}

// Decides cheaply whether collecting confidence for the level could record anything. True is the
// cautious answer and costs only the full collection; false skips it, so it is given only when no
// unqualified name can come from two sources.
bool WrittenScopes::may_record_confidence(Level& at) const {
  semantic::Resolver& resolver = at.resolver;
  const std::optional<std::vector<const semantic::IndexedTable*>> repeated = repeated_tables(at);
  if (!repeated) return true;
  const semantic::Scope& level = resolver.scope();
  if (repeated->empty() || !level.expression) return false;
  // Only a name of a table read twice is listed by two sources; no source is unknown.
  const DialectType dialect = schema_.resolution_dialect();
  semantic::LevelWalk walk(*level.expression);
  std::string storage;
  while (const ast::Expression* node = walk.next()) {
    // A qualified column already names its source. For FROM t a JOIN t b with x in t, a.x is
    // passed over here, while a bare x is found in t and makes the answer true.
    if (node->kind() != ast::Kind::Column || node->as<ast::Column>().table) continue;
    const ast::Identifier& column = node->as<ast::Column>().name;
    // The form may be a view into `storage`, which the next round reuses, so it must not be kept
    // beyond this one.
    const std::string_view form = semantic::column_form_view(column.name.view(), column.quoted, dialect, storage);
    const std::uint64_t hash = semantic::name_hash(form);
    for (const semantic::IndexedTable* table : *repeated)
      if (table->position_of(form, hash)) return true;
  }
  return false;
}

void WrittenScopes::collect_column_confidence(SpanConfidenceMap& out) { collect_confidence_below(*this, root_, out); }

// Builds the text in a loop, not by recursion, so a deep nesting costs no stack. For
// "root.derived[0].branches[1]" the chain holds branches, then derived; the text starts as "root"
// and the steps are added in reverse. Only this place keeps the result: the places between stay
// without text until asked themselves.
const std::string& ScopePath::text() const {
  if (!text_.empty()) return text_;
  // The places up to the nearest one whose text is made (or the root), then their steps down.
  std::vector<const ScopePath*> chain;
  const ScopePath* at = this;
  for (; at->parent_ && at->text_.empty(); at = at->parent_) chain.push_back(at);
  text_ = at->text_.empty() ? std::string(at->label_) : at->text_;
  for (auto step = chain.rbegin(); step != chain.rend(); ++step) {
    text_ += '.';
    text_ += (*step)->label_;
    text_ += '[';
    text_ += std::to_string((*step)->index_);
    text_ += ']';
  }
  return text_;
}

ScopeAnalysisRecord::ScopeAnalysisRecord(const QueryAnalysisContext& context, const Dialect& generator,
                                         const semantic::Scope& written, WrittenScopes::Level& level,
                                         const ScopePath& path, ScopeLineage lineage, SchemaColumnCheck& schema_columns)
    : scope_(level.scope),
      scope_path_(path),
      lineage_(std::move(lineage)),
      dialect_(context.dialect),
      generator_(generator),
      resolver_(level.resolver),
      sources_known_(level.sources_known),
      schema_(*context.schema_index),
      schema_columns_(&schema_columns) {
  // Keyed by the innermost query node, as subquery_position looks it up, so a wrapped query and
  // its bare form give the same position. The first scope for a node wins.
  for (std::size_t i = 0; i < written.subquery_scopes.size(); ++i)
    if (const ast::Expression* query = written.subquery_scopes[i].expression)
      subqueries_.try_emplace(&inner_query(*query), i);

  // Each name a join introduces hides the sources of an equal name from the conditions of the
  // joins before it; the last such join counts. Without joins nothing is hidden.
  TextMap<std::size_t> last_join;
  if (scope_.expression && scope_.expression->kind() == ast::Kind::Select) {
    const auto& joins = scope_.expression->as<ast::Select>().joins;
    // Join positions go up, and insert_or_assign overwrites, so each normalized name ends with its
    // last join.
    for (std::size_t j = 0; j < joins.size(); ++j)
      if (auto name = joins[j].this_ ? optimizer::introduced_source_name(*joins[j].this_) : std::nullopt)
        last_join.insert_or_assign(semantic::normalize_identifier_name(*name, dialect_), j);
  }
  if (last_join.empty()) return;
  // For FROM a JOIN b JOIN A, with a and A equal in the dialect, last_join holds b at 0 and a at 2
  // - 1 = 1. Source a gets 1, so the condition of join 0 does not see it (1 is greater than 0) and
  // that of join 1 does; b gets 0 and is seen by both.
  hidden_after_.assign(scope_.sources.size(), kNone);
  std::size_t at = 0;
  for (const auto& [name, _] : scope_.sources) {
    exact_.try_emplace(name, at);
    if (auto hidden = last_join.find(semantic::normalize_identifier_name(name, dialect_)); hidden != last_join.end())
      hidden_after_[at] = hidden->second;
    ++at;
  }
}

namespace {

// The result views either `name` or `storage`, so both must outlive its use.
std::string_view traced_column_key(std::string_view name, bool quoted, std::string& storage) {
  if (!quoted) return name;
  storage.assign(1, '"').append(name);
  return storage;
}

}  // namespace

const ScopeAnalysisRecord::References* ScopeAnalysisRecord::find_traced(std::string_view source,
                                                                        const ast::Identifier& column) const {
  // The same limit decides in add_traced when the index is filled, so the two must change
  // together. Names are compared as written, without normalizing: Id and id are traced separately.
  if (traced_.size() <= kScannedTraces) {
    for (const Traced& known : traced_)
      if (known.column == column.name.view() && known.quoted == column.quoted && known.source == source)
        return &known.references;
    return nullptr;
  }
  auto by_source = traced_index_.find(source);
  if (by_source == traced_index_.end()) return nullptr;
  std::string storage;
  auto found = by_source->second.find(traced_column_key(column.name.view(), column.quoted, storage));
  return found == by_source->second.end() ? nullptr : &traced_[found->second].references;
}

void ScopeAnalysisRecord::index_traced(std::size_t at) {
  const Traced& known = traced_[at];
  std::string storage;
  traced_index_[known.source].emplace(traced_column_key(known.column, known.quoted, storage), at);
}

const ScopeAnalysisRecord::References& ScopeAnalysisRecord::add_traced(std::string_view source,
                                                                       const ast::Identifier& column,
                                                                       References references) {
  if (traced_.capacity() == 0) traced_.reserve(kFirstTraces);
  traced_.push_back({std::string(source), column.name.str(), column.quoted, std::move(references)});
  if (traced_.size() > kScannedTraces) {
    // The first past the scanned ones indexes all before it too.
    for (std::size_t at = traced_index_.empty() ? 0 : traced_.size() - 1; at < traced_.size(); ++at) index_traced(at);
  }
  return traced_.back().references;
}

std::size_t ScopeAnalysisRecord::subquery_position(const ast::Expression& query) const {
  auto found = subqueries_.find(&inner_query(query));
  return found == subqueries_.end() ? kNone : found->second;
}

// `at` must be below source_count(); it is not checked. Positions follow the order of the source
// map, which hidden_after_, forms_ and open_ share.
const std::string& ScopeAnalysisRecord::source_name(std::size_t at) const {
  return (scope_.sources.begin() + static_cast<std::ptrdiff_t>(at))->first;
}

bool ScopeAnalysisRecord::visible_source(std::string_view exact_name, std::size_t join) const {
  if (join == kNone || hidden_after_.empty()) return true;
  auto found = exact_.find(exact_name);
  // A name that is no source of the scope counts as visible, since no join can hide it.
  return found == exact_.end() || visible(found->second, join);
}

// Several sources may share one comparison form, so a match that is hidden does not end the
// search. With equal names at positions 0 and 2 and the first hidden from the join, the result is
// 2.
std::size_t ScopeAnalysisRecord::find_equal_source(std::string_view name, std::size_t join) const {
  if (!forms_) {
    // Only qualified references ask: the names are normalized on the first.
    forms_.emplace();
    forms_->reserve(scope_.sources.size());
    for (const auto& entry : scope_.sources)
      forms_->push_back(semantic::normalize_identifier_name(entry.first, dialect_));
    if (forms_->size() > kScannedSources)
      for (std::size_t at = 0; at < forms_->size(); ++at) equal_[(*forms_)[at]].push_back(at);
  }
  std::string storage;
  const std::string_view wanted = semantic::normalized_identifier_view(name, dialect_, false, storage);
  if (forms_->size() <= kScannedSources) {
    for (std::size_t at = 0; at < forms_->size(); ++at)
      if ((*forms_)[at] == wanted && visible(at, join)) return at;
    return kNone;
  }
  auto found = equal_.find(wanted);
  if (found == equal_.end()) return kNone;
  // Positions were added in ascending order, so this finds the same source as the scan would.
  for (std::size_t at : found->second)
    if (visible(at, join)) return at;
  return kNone;
}

// Follows the rule for table sources in repeated_tables: a CTE, a lateral view or a source with a
// column list is not read straight from the schema table.
const semantic::IndexedTable* ScopeAnalysisRecord::listed_table(std::size_t at) const {
  const semantic::ScopeSource& source = (scope_.sources.begin() + static_cast<std::ptrdiff_t>(at))->second;
  if (source.columns || source.cte || source.lateral_view || !source.expression ||
      source.expression->kind() != ast::Kind::Table)
    return nullptr;
  return schema_.find_table(source.expression->as<ast::TableRef>());
}

const std::vector<std::size_t>& ScopeAnalysisRecord::open_sources() {
  if (open_) return *open_;
  open_.emplace();
  if (sources_known_) return *open_;
  std::size_t at = 0;
  for (const auto& [name, source] : scope_.sources) {
    if (optimizer::source_columns_unknown(resolver_, schema_, name, source)) open_->push_back(at);
    ++at;
  }
  return *open_;
}

const std::vector<std::string>& ScopeAnalysisRecord::output_names() {
  if (output_names_) return *output_names_;
  // This may move the shared arena's root to this scope, so a context reference held for another
  // record no longer traces from that record's scope. Reading the entry at context.root is right
  // only because the context was just fetched.
  lineage::LineageContext& context = lineage();
  const ast::Expression* query = lineage::scope_query(context.entry(context.root));
  output_names_.emplace(query ? semantic::output_column_names(*query, context.dialect) : std::vector<std::string>{});
  return *output_names_;
}

const std::vector<std::string>& ScopeAnalysisRecord::normalized_output_names() {
  if (normalized_output_names_) return *normalized_output_names_;
  lineage::LineageContext& context = lineage();
  const ast::Expression* query = lineage::scope_query(context.entry(context.root));
  // A scope without a query node stores an empty list, as in output_names, so the question is not
  // asked again.
  normalized_output_names_.emplace(query ? semantic::output_column_forms(*query, context.dialect) : std::vector<std::string>{});
  return *normalized_output_names_;
}

}  // namespace trelvane::analysis
