// One step of a lineage: the projection that makes a column of a scope, and the steps of
// everything it reads (nested queries and column references, each traced into its source).
#include <algorithm>
#include <array>
#include <cstring>
#include <tuple>
#include <utility>

#include "core/node_builders.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "core/thread_kept.h"
#include "lineage/context.h"
#include "semantic/level_walk.h"
#include "semantic/names.h"

namespace trelvane::lineage {

std::size_t StepReadHash::operator()(const StepRead& read) const noexcept {
  const std::uint64_t terms = (std::uint64_t{read.scope} << 34) ^ (std::uint64_t{read.visible} << 2) ^
                              (read.reference ? (*read.reference ? 1 : 2) : 0);
  return std::hash<std::string_view>()(read.column) ^ std::hash<std::uint64_t>()(terms);
}

namespace {

using K = ast::Kind;

// The terms of a step as bytes: numbers at their width, texts after their length, so that no
// two terms share a key. Each step looked up writes one: its size is known first, and the bytes
// go in place in one pass.
template <class Number>
char* put_number(char* out, Number value) {
  std::memcpy(out, &value, sizeof value);
  return out + sizeof value;
}

char* put_text(char* out, std::string_view text) {
  out = put_number(out, static_cast<std::uint32_t>(text.size()));
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

void write_memo_key(std::pmr::string& key, const ColumnTarget& target, TracePoint at, StepNames names) {
  const auto* name = std::get_if<std::string>(&target.value);
  const std::array<std::string_view, 3> parts{names.scope_name, names.source_name, names.reference_name};
  constexpr std::size_t kLength = sizeof(std::uint32_t);
  std::size_t size = sizeof at.scope + sizeof at.visible + 1 +
                     (name ? kLength + name->size() : sizeof(std::uint64_t)) + 1;
  for (std::string_view part : parts) size += kLength + part.size();
  key.resize_and_overwrite(size, [&](char* out, std::size_t) {
    out = put_number(out, at.scope);
    out = put_number(out, at.visible);
    if (name) {
      *out++ = 'n';
      out = put_text(out, *name);
    } else {
      *out++ = 'o';
      out = put_number(out, std::get<std::uint64_t>(target.value));
    }
    for (std::string_view part : parts) out = put_text(out, part);
    *out = names.quoted ? (*names.quoted ? 'q' : 'u') : 'c';
    return size;
  });
}

// Whether the derived table the scope stands for writes each of its column aliases (AS d(x,
// "Y")) in quotes: the scope keeps the names alone.
std::vector<bool> written_aliases_quoted(const LineageContext& context, const ScopeEntry& entry) {
  std::vector<bool> quoted(entry.scope.column_aliases.size());
  if (!entry.parent) return quoted;
  auto read = [&](const auto& aliases) {
    std::size_t i = 0;
    for (const ast::Identifier& alias : aliases) {
      if (i == quoted.size()) break;
      quoted[i++] = alias.quoted;
    }
    return quoted;
  };
  for (const auto& [name, source] : context.entry(*entry.parent).scope.sources) {
    const ast::Expression* item = source.is_scope ? skip_parens(source.expression) : nullptr;
    if (!item) continue;
    if (item->kind() == K::Subquery && item->as<ast::Subquery>().this_.get() == entry.scope.expression)
      return read(item->as<ast::Subquery>().column_aliases);
    if (item->kind() == K::Alias && skip_parens(item->as<ast::Alias>().this_.get()) == entry.scope.expression)
      return read(item->as<ast::Alias>().column_aliases);
  }
  return quoted;
}

// The number of names a scope's column list gives its query's first outputs.
std::size_t listed_column_count(const ScopeEntry& entry) {
  return entry.scope.cte ? entry.scope.cte->columns.size() : entry.scope.column_aliases.size();
}

// The names of the column list of a scope with one (a CTE's, or a derived table's AS d(x, y)),
// in order, each in the form a step matches it, until `each` gives false.
template <class Each>
void listed_forms(const LineageContext& context, const ScopeEntry& entry, std::optional<bool> reference, Each each) {
  const DialectType dialect = context.dialect;
  if (entry.scope.cte) {
    const auto& columns = entry.scope.cte->columns;
    for (std::size_t i = 0; i < columns.size(); ++i)
      if (!each(column_match_form(columns[i].name, columns[i].quoted, reference, dialect), i)) return;
    return;
  }
  const auto& aliases = entry.scope.column_aliases;
  const std::vector<bool> quoted = reference ? written_aliases_quoted(context, entry) : std::vector<bool>();
  for (std::size_t i = 0; i < aliases.size(); ++i)
    if (!each(column_match_form(aliases[i], reference && quoted[i], reference, dialect), i)) return;
}

// A name target of a scope with a column list becomes the ordinal of the first listed name
// equal to it.
std::optional<std::uint64_t> listed_column_ordinal(LineageContext& context, ScopeIndex scope, std::string_view name,
                                                   std::optional<bool> reference) {
  const ScopeEntry& entry = context.entry(scope);
  const std::size_t count = listed_column_count(entry);
  if (count == 0) return std::nullopt;
  const std::string wanted = column_match_form(name, reference.value_or(false), reference, context.dialect);
  auto forms = [&](auto each) { listed_forms(context, entry, reference, each); };
  auto kept = [&]() -> std::optional<OutputsByName>& {
    return context.occasional().listed_names[std::uint64_t{scope} << 1 | (reference ? 1 : 0)];
  };
  if (auto first = first_named(count, wanted, forms, kept, false)) return first->first;
  return std::nullopt;
}

// The name a plain projection (no star, no AS (a, b) list) gives its output, as written.
std::optional<std::string_view> plain_output_name(const ast::Expression& node) {
  switch (node.kind()) {
    case K::Identifier: return std::string_view(node.as<ast::Identifier>().name);
    case K::Column: return std::string_view(node.as<ast::Column>().name.name);
    case K::Alias: return std::string_view(node.as<ast::Alias>().alias.name);
    default: return std::nullopt;
  }
}

bool is_name_list(const ast::Expression& node) {
  return node.kind() == K::Aliases && !node.as<ast::Aliases>().expressions.empty();
}

}  // namespace

SelectOutputs& select_outputs_of(LineageContext& context, const ast::Select& select) {
  auto [it, made] = context.select_outputs.try_emplace(&select, context.nodes.memory());
  SelectOutputs& entry = it->second;
  if (!made) return entry;
  entry.by_position.reserve(select.expressions.size());
  for (const ast::ExprPtr& item : select.expressions) {
    if (!item) continue;
    const ast::Expression& node = unannotated(*item);
    if (is_star_projection(node)) {
      entry.has_star = true;
      break;
    }
    const bool listed = is_name_list(node);
    entry.plain = entry.plain && !listed;
    for (std::size_t n = listed ? node.as<ast::Aliases>().expressions.size() : 1; n > 0; --n)
      entry.by_position.push_back(item.get());
  }
  entry.plain = entry.plain && !entry.has_star;
  if (!entry.plain) entry.outputs = list_projection_outputs(select);
  return entry;
}

namespace {

// The name a plain projection gives its output, in the form a step matches it, if it gives one.
std::optional<std::string_view> output_form(const ast::Expression& projection, std::optional<bool> reference,
                                            DialectType dialect, std::string& storage) {
  const ast::Expression& node = unannotated(projection);
  const std::optional<std::string_view> name = plain_output_name(node);
  if (!name) return std::nullopt;
  if (reference) return semantic::column_form_view(*name, projection_output_quoted(node), dialect, storage);
  storage = normalized(*name, dialect);
  return storage;
}

// Calls each(form, index) for each output that has a name, in the form a step matches it, in
// order until it gives false; the index is into by_position for a plain SELECT, else into
// outputs. A star is its output "*".
template <class Each>
void output_forms(const SelectOutputs& known, std::optional<bool> reference, DialectType dialect, Each each) {
  std::string storage;
  if (known.plain) {
    for (std::size_t i = 0; i < known.by_position.size(); ++i)
      if (auto form = output_form(*known.by_position[i], reference, dialect, storage); form && !each(*form, i)) return;
    return;
  }
  for (std::size_t i = 0; i < known.outputs.size(); ++i) {
    const OutputColumn& out = known.outputs[i];
    if (out.kind == OutputColumn::Kind::Named) {
      if (!each(std::string_view(column_match_form(*out.name, out.quoted, reference, dialect)), i)) return;
    } else if (out.kind == OutputColumn::Kind::Wildcard && !each(std::string_view("*"), i)) {
      return;
    }
  }
}

}  // namespace

std::optional<NamedOutput> named_output(SelectOutputs& known, const ast::Select& select, std::string_view wanted,
                                        std::optional<bool> reference, DialectType dialect) {
  std::optional<SelectOutputs::ListedForms>& listed =
      reference ? known.listed_reference_forms : known.listed_normalized;
  const std::size_t count = known.plain ? known.by_position.size() : known.outputs.size();
  if (count <= kScannedNames && !listed) {
    listed.emplace().reserve(count);
    output_forms(known, reference, dialect, [&](std::string_view form, std::size_t i) {
      listed->emplace_back(std::string(form), i);
      return true;
    });
  }
  // The kept forms are the ones output_forms gives, in its order.
  auto forms = [&](auto each) {
    if (!listed) return output_forms(known, reference, dialect, each);
    for (const auto& [form, i] : *listed)
      if (!each(std::string_view(form), i)) return;
  };
  auto kept = [&]() -> std::optional<OutputsByName>& { return reference ? known.reference_forms : known.normalized; };
  const std::optional<FirstOutput> first = first_named(count, wanted, forms, kept);
  if (!first) return std::nullopt;
  if (known.plain) return NamedOutput{known.by_position[first->first], first->first, true, first->repeated};
  const OutputColumn& out = known.outputs[first->first];
  return NamedOutput{select.expressions[out.projection].get(), out.ordinal, out.kind == OutputColumn::Kind::Named,
                     first->repeated};
}

bool scope_lacks_column(LineageContext& context, ScopeIndex scope, ColumnName column) {
  const ScopeEntry& entry = context.entry(scope);
  // A column list may name fewer outputs than the query has: those are not all known here.
  if (listed_column_count(entry) > 0) return false;
  const ast::Expression* query = scope_query(entry);
  if (!query || (is_set_operation_kind(query->kind()) && semantic::aligns_by_name(*query, context.dialect)))
    return false;
  const ast::Select* select = leftmost_select(*query);
  if (!select) return false;
  SelectOutputs& known = select_outputs_of(context, *select);
  if (known.has_star) return false;
  const std::optional<bool> reference = column.reference();
  const std::string wanted = column_match_form(column, reference.value_or(false), reference, context.dialect);
  return !named_output(known, *select, wanted, reference, context.dialect);
}

namespace {

// The table of the one source the SELECT's stars stand for, if they stand for one.
const std::optional<std::string>& star_table_of(SelectOutputs& known, const ast::Select& select) {
  if (!known.star_table) {
    ast::ExprPtr column = resolve_name_through_stars(select, list_star_sources(select), "");
    known.star_table.emplace();
    if (column && column->as<ast::Column>().table) *known.star_table = column->as<ast::Column>().table->name.str();
  }
  return *known.star_table;
}

// `renamed`: how many first outputs a column list named anew, whose own names are no longer
// seen from outside.
Result<const ast::Expression*> find_by_name(LineageContext& context, const ast::Select& select,
                                            const ColumnTarget& target, const std::string& name,
                                            std::optional<bool> reference, std::size_t renamed) {
  SelectOutputs& known = select_outputs_of(context, select);
  const std::string wanted = column_match_form(name, reference.value_or(false), reference, context.dialect);
  if (const std::optional<NamedOutput> found = named_output(known, select, wanted, reference, context.dialect)) {
    if (found->named && found->ordinal && *found->ordinal < renamed)
      return unresolved(target, ColumnResolutionReason::NotFound);
    if (found->repeated) return unresolved(target, ColumnResolutionReason::Ambiguous);
    return found->projection;
  }
  if (const std::optional<std::string>& table = star_table_of(known, select)) {
    const ast::Identifier qualifier = make_identifier(*table);
    ast::ExprPtr column = make_source_column(name, &qualifier);
    // The column a star stands in for keeps the quotes of the reference that reads it.
    column->as<ast::Column>().name.quoted = reference.value_or(false);
    const ast::Expression* kept = context.keep(std::move(column));
    context.occasional().star_columns.insert(kept);
    return kept;
  }
  return unresolved(target, known.has_star ? ColumnResolutionReason::Indeterminate : ColumnResolutionReason::NotFound);
}

// The projection of the SELECT that makes the target column: one of its own, or a column
// made to read a name hidden by a star.
Result<const ast::Expression*> find_projection(LineageContext& context, const ast::Select& select,
                                               const ColumnTarget& target, std::optional<bool> reference,
                                               std::size_t renamed) {
  if (const auto* name = std::get_if<std::string>(&target.value))
    return find_by_name(context, select, target, *name, reference, renamed);
  // Outputs past the first star stand at positions not known.
  const SelectOutputs& known = select_outputs_of(context, select);
  const std::uint64_t ordinal = std::get<std::uint64_t>(target.value);
  if (ordinal < known.by_position.size()) return known.by_position[ordinal];
  return unresolved(target, known.has_star ? ColumnResolutionReason::Indeterminate : ColumnResolutionReason::NotFound);
}

// The steps of the queries nested in a projection (unaliased subqueries, IN, EXISTS, ANY,
// ALL), in walk order: each is the first column of its subquery scope.
void add_nested_queries(LineageContext& context, LineageNode& node, const ast::Expression& projection, TracePoint inner) {
  const ScopeEntry& entry = context.entry(inner.scope);
  if (entry.subqueries.empty()) return;
  semantic::LevelWalk walk(projection);
  while (const ast::Expression* found = walk.next()) {
    const ast::Expression* query = semantic::expression_subquery_of(*found);
    if (!query) continue;
    auto scope = std::find_if(entry.subqueries.begin(), entry.subqueries.end(),
                              [&](ScopeIndex s) { return context.entry(s).scope.expression == query; });
    if (scope == entry.subqueries.end()) continue;
    auto child =
        build_lineage_node(context, ColumnTarget{std::uint64_t{0}}, {*scope, inner.visible}, {node.name, "", ""});
    node.downstream.push_back(child ? *child : &untraced_query_step(context, query, node.source));
  }
}

// A query the projection reads that no subquery scope stands for (ARRAY(SELECT ...) holds its
// query bare) cannot be traced: an unknown step says the column reads it.
void add_untraced_queries(LineageContext& context, LineageNode& node, const ScopeEntry& entry,
                          const std::vector<const ast::Expression*>& queries) {
  for (const ast::Expression* query : queries) {
    const ast::Expression* inner = query->kind() == K::Subquery ? query->as<ast::Subquery>().this_.get() : query;
    const bool scoped = std::any_of(entry.subqueries.begin(), entry.subqueries.end(), [&](ScopeIndex s) {
      const ast::Expression* scope = context.entry(s).scope.expression;
      return scope == inner || scope == query;
    });
    if (!scoped) node.downstream.push_back(&untraced_query_step(context, query, node.source));
  }
}

void trace_reference(LineageContext& context, LineageNode& node, TracePoint at, const ColumnReference& reference,
                     bool by_caller) {
  const ColumnName column{reference.name, reference.quoted, by_caller};
  if (reference.table)
    trace_qualified_column(context, node, at, reference.table->name, column, node.name);
  else
    trace_unqualified_column(context, node, at, column, node.name);
}

Result<LineageNode*> build_select_node(LineageContext& context, const ColumnTarget& target, TracePoint at,
                                             TracePoint inner, const ast::Expression& query, StepNames names) {
  const ScopeEntry& entry = context.entry(at.scope);
  const ast::Select& select = query.as<ast::Select>();
  auto found = find_projection(context, select, target, names.quoted, listed_column_count(entry));
  if (!found) return std::move(found).failure();
  const ast::Expression& projection = **found;
  LineageNode& node = context.new_node();
  if (const auto* name = std::get_if<std::string>(&target.value))
    node.name = *name;
  else
    node.name = projection_output_name(projection).value_or("?");
  node.expression = &projection;
  node.source = context.sources_omitted ? context.null_node : &query;
  set_node_origin(node, entry, names.source_name, names.reference_name);
  const ast::Expression& bare = unannotated(projection);
  if (bare.kind() == K::Star) {
    add_star_downstream(context, node, bare.as<ast::Star>(), entry);
    return &node;
  }
  add_nested_queries(context, node, projection, inner);
  // A column a star stands in for, made for the caller's name, is matched as that name.
  const bool by_caller = !names.quoted && context.is_star_column(projection);
  std::vector<const ast::Expression*> queries;
  const std::vector<ColumnReference> reads = projection_reads(context, select, projection, queries);
  // Each reference mostly adds one step: the list grows once.
  node.downstream.reserve(node.downstream.size() + reads.size());
  for (const ColumnReference& reference : reads) trace_reference(context, node, inner, reference, by_caller);
  add_untraced_queries(context, node, entry, queries);
  return &node;
}

Result<const LineageNode*> build_fresh(LineageContext& context, const ColumnTarget& requested, TracePoint at,
                                       StepNames names) {
  if (context.over_budget) return std::unexpected(ErrorHandle(step_budget_error(context.step_budget)));
  const ScopeEntry& entry = context.entry(at.scope);
  const TracePoint inner{at.scope, context.visible_below(at.scope, at.visible)};
  ColumnTarget target = requested;
  if (const auto* name = std::get_if<std::string>(&requested.value))
    if (auto ordinal = listed_column_ordinal(context, at.scope, *name, names.quoted)) target = ColumnTarget{*ordinal};
  const ast::Expression* query = scope_query(entry);
  const bool set_operation = query && is_set_operation_kind(query->kind());
  if (!set_operation && !(query && query->kind() == K::Select))
    return std::unexpected(ErrorHandle(SqlError::invalid_input("column resolution requires a SELECT expression")));
  Result<LineageNode*> node = set_operation ? build_set_operation_node(context, target, inner, *query, names)
                                            : build_select_node(context, target, at, inner, *query, names);
  // The step keeps the name asked for, also when a column list turned it into an ordinal.
  if (node && !(target == requested)) (*node)->name = std::get<std::string>(requested.value);
  if (!node) return std::move(node).failure();
  return *node;
}

}  // namespace

LineageNode& untraced_query_step(LineageContext& context, const ast::Expression* query, const ast::Expression* source) {
  LineageNode& step = context.new_node();
  step.name = "?";
  step.expression = query;
  step.source = source;
  step.source_kind = LineageSourceKind::Unknown;
  return step;
}

std::unexpected<ErrorHandle> unresolved(const ColumnTarget& target, ColumnResolutionReason reason) {
  return std::unexpected(ErrorHandle(SqlError::column_resolution(target, reason)));
}

SqlError step_budget_error(std::size_t budget) {
  return SqlError::internal("lineage exceeds its budget of " + std::to_string(budget) + " steps");
}

std::string normalized(std::string_view text, DialectType dialect) {
  return semantic::normalize_identifier_name(text, dialect);
}

std::string column_match_form(std::string_view name, bool quoted, std::optional<bool> reference, DialectType dialect) {
  if (!reference) return normalized(name, dialect);
  std::string storage;
  const std::string_view form = semantic::column_form_view(name, quoted, dialect, storage);
  return form.data() == storage.data() ? std::move(storage) : std::string(form);
}

namespace {

// Keeps the memo key in `key_buffer` in the arena's memory; the kept view.
std::string_view kept_key(LineageContext& context) {
  const std::pmr::string& written = context.key_buffer;
  char* kept = static_cast<char*>(context.nodes.memory()->allocate(written.size(), 1));
  std::copy(written.begin(), written.end(), kept);
  return {kept, written.size()};
}

}  // namespace

void LineageContext::begin_traces() {
  if (traced) return;
  traced = true;
  for (const CountedRead& read : counted_reads) {
    write_memo_key(key_buffer, ColumnTarget{read.position}, {read.scope, read.visible}, {});
    built.emplace(kept_key(*this), CountedSteps{read.steps});
  }
  counted_reads.clear();
}

Result<const LineageNode*> build_lineage_node(LineageContext& context, const ColumnTarget& target, TracePoint at,
                                              StepNames names) {
  context.begin_traces();
  // A step asked for again on the same terms is the same subtree: it is built once and shared.
  // The key is written into one buffer and kept in the memo's memory once the step is new (the
  // steps below write the buffer again).
  write_memo_key(context.key_buffer, target, at, names);
  if (auto it = context.built.find(std::string_view(context.key_buffer)); it != context.built.end()) {
    if (const auto* node = std::get_if<const LineageNode*>(&it->second)) return *node;
    if (const auto* error = std::get_if<ErrorHandle>(&it->second)) return std::unexpected(*error);
    context.steps -= std::get<LineageContext::CountedSteps>(it->second).steps;
    context.built.erase(it);
  }
  const std::string_view key = kept_key(context);
  auto result = with_stack_growth([&] { return build_fresh(context, target, at, names); });
  if (result)
    context.built.emplace(key, *result);
  else
    context.built.emplace(key, ErrorHandle(result.error()));
  return result;
}

namespace {

bool reads_nested_query(const LineageContext& context, const ScopeEntry& entry, const ast::Expression& projection,
                        semantic::BasicLevelWalk<semantic::LevelNodes::Inner>& walk) {
  // Without the expression subqueries in the scope tree only the walk tells. A column or literal
  // holds none, and the walk passes them by below the projection.
  if ((context.subqueries_scoped && entry.subqueries.empty()) || semantic::is_level_leaf(projection)) return false;
  walk.restart(projection);
  while (const ast::Expression* found = walk.next())
    if (semantic::expression_subquery_of(*found)) return true;
  return false;
}

// The source a qualified reference traces straight into as a base table's column, if it does.
const semantic::ScopeSource* base_table_source(LineageContext& context, const ScopeEntry& entry, VisibleId visible,
                                               std::string_view table) {
  const semantic::ScopeSource* source = entry.scope.sources.find(table);
  if (!source || source->is_scope || source->kind != LineageSourceKind::Table || source->cte ||
      source->generated_name || !source->expression || source->expression->kind() != K::Table)
    return nullptr;
  if (!semantic::is_qualified_table(*source) &&
      (entry.scope.cte_sources.find(table) || context.find_visible_cte(visible, table)))
    return nullptr;
  return source;
}

}  // namespace

namespace {

// A step into a derived table or CTE that a read follows: its memo key (kept in the arena) and
// the steps its trace takes, none when they were counted already.
struct QueryStep {
  std::string_view key;
  std::size_t steps = 0;
};

// What a read keeps from call to call on the thread: the references of the projection and of
// the one a step leads to, the steps it follows, and the walks of a projection's level.
struct ReadScratch {
  std::vector<ColumnReference> outer, inner;
  std::vector<QueryStep> steps;
  semantic::BasicLevelWalk<semantic::LevelNodes::Inner> level;
  std::vector<const ast::Expression*> queries, references;  // the nested queries met, the walk's stack
};

// The thread's scratch, reached through a pointer in the static TLS block: each read asks, and
// thread_kept's own look-up is a call into the TLS resolver. Both live as long as the thread.
constinit thread_local ReadScratch* kept_read_scratch [[gnu::tls_model("initial-exec")]] = nullptr;

ReadScratch& read_scratch() {
  if (!kept_read_scratch) kept_read_scratch = &thread_kept<ReadScratch>();
  return *kept_read_scratch;
}

// The references a projection reads, into `out`, when it reads no query (no star, no nested
// query).
bool plain_reads(LineageContext& context, const ScopeEntry& entry, const ast::Select& select,
                 const ast::Expression& projection, ReadScratch& scratch, std::vector<ColumnReference>& out) {
  const K kind = unannotated(projection).kind();
  if (kind == K::Star || kind == K::Aliases || reads_nested_query(context, entry, projection, scratch.level)) return false;
  scratch.queries.clear();
  projection_reads(context, select, projection, scratch.queries, out, scratch.references);
  return scratch.queries.empty();
}

// Appends the base-table column a reference reads as the step at `at` traces it; false when it
// reads anything else.
bool add_base_table_read(LineageContext& context, TracePoint at, const ColumnReference& reference,
                         std::vector<BaseTableRead>& out) {
  if (!reference.table) return false;
  const semantic::ScopeSource* source =
      base_table_source(context, context.entry(at.scope), at.visible, reference.table->name.view());
  if (!source) return false;
  out.push_back({source, reference.name, reference.quoted});
  return true;
}

// Where the trace of a qualified reference from `at` steps into a derived table or CTE of the
// scope, taken as trace_qualified_column and trace_into_scope take it; none for any other
// source, a renamed CTE (FROM c AS x), a pivot or a CTE the trace has entered.
std::optional<TracePoint> query_step(LineageContext& context, TracePoint at, std::optional<ScopeIndex> entered,
                                     std::string_view table) {
  const ScopeEntry& entry = context.entry(at.scope);
  const semantic::ScopeSource* source = entry.scope.sources.find(table);
  if (!source || !source->expression || source->expression->kind() == K::Pivot ||
      source->expression->kind() == K::Unpivot)
    return std::nullopt;
  const bool inherited = entry.scope.cte_sources.find(table) != nullptr;
  if (!inherited && source->is_scope && source->cte && entry.scope.cte_sources.find(source->cte->alias.name))
    return std::nullopt;
  std::optional<ScopeIndex> scope;
  if (!semantic::is_qualified_table(*source) && (inherited || context.find_visible_cte(at.visible, table)))
    scope = find_source_scope(context, at, table);
  else if (source->is_scope && !inherited)
    scope = derived_scope_of(context, entry, source->expression);
  if (!scope) return std::nullopt;
  if (!context.entry(*scope).scope.cte) return TracePoint{*scope, at.visible};
  if (entered == *scope) return std::nullopt;
  return TracePoint{*scope, context.visible_from_written(*scope)};
}

// The base-table columns the step at `at` for `column` reads, as build_fresh and
// build_select_node find its projection, when that projection reads base tables alone; the
// projection goes to the output's steps. `out` is left as it stands when it reads anything else.
bool read_query_step(LineageContext& context, TracePoint at, ColumnName column, ReadScratch& scratch,
                     BaseTableOutput& out) {
  std::vector<ColumnReference>& references = scratch.inner;
  const ScopeEntry& entry = context.entry(at.scope);
  const ast::Expression* query = scope_query(entry);
  if (!query || query->kind() != K::Select) return false;
  const ast::Select& select = query->as<ast::Select>();
  ColumnTarget target{std::string(column.text)};
  if (auto ordinal = listed_column_ordinal(context, at.scope, column.text, column.reference())) target = ColumnTarget{*ordinal};
  auto found = find_projection(context, select, target, column.reference(), listed_column_count(entry));
  // A column made to read a name through a star is left to the trace.
  if (!found || context.is_star_column(**found)) return false;
  // A step that reads nothing is a leaf the trace names as unresolved.
  if (!plain_reads(context, entry, select, **found, scratch, references) || references.empty()) return false;
  const TracePoint inner{at.scope, context.visible_below(at.scope, at.visible)};
  const std::size_t before = out.reads.size();
  const bool read = std::all_of(references.begin(), references.end(), [&](const ColumnReference& reference) {
    return add_base_table_read(context, inner, reference, out.reads);
  });
  if (!read) {
    out.reads.resize(before);
    return false;
  }
  out.steps.push_back(*found);
  return true;
}

// The same, read once per step and column in the frame.
bool add_query_step_reads(LineageContext& context, TracePoint at, ColumnName column, ReadScratch& scratch,
                          BaseTableOutput& out) {
  LineageContext::Occasional& occasional = context.occasional();
  auto& known = occasional.step_reads;
  auto& list = occasional.step_read_list;
  StepRead key{at.scope, at.visible, column.text, column.reference()};
  if (auto it = known.find(key); it != known.end()) {
    const LineageContext::Occasional::StepReads& kept = it->second;
    if (!kept.projection) return false;
    const auto first = list.begin() + static_cast<std::ptrdiff_t>(kept.first);
    out.reads.insert(out.reads.end(), first, first + static_cast<std::ptrdiff_t>(kept.count));
    out.steps.push_back(kept.projection);
    return true;
  }
  const std::size_t before = out.reads.size();
  const bool read = read_query_step(context, at, column, scratch, out);
  // The key's text may be the caller's: the memo keeps a copy.
  char* text = static_cast<char*>(context.nodes.memory()->allocate(column.text.size(), 1));
  std::copy(column.text.begin(), column.text.end(), text);
  key.column = {text, column.text.size()};
  LineageContext::Occasional::StepReads kept{read ? out.steps.back() : nullptr, list.size(), 0};
  if (read) {
    list.insert(list.end(), out.reads.begin() + static_cast<std::ptrdiff_t>(before), out.reads.end());
    kept.count = out.reads.size() - before;
  }
  known.emplace(key, kept);
  return read;
}

// What the projection at `position` reads, into `out`. Into `steps`, when given, a qualified
// reference to a derived table or CTE is followed one step, into a projection that reads base
// tables alone; a step already built is left to the trace, and so is one into the CTE the trace
// has entered. `own`: the steps the projection's own trace takes.
bool read_base_table_output(LineageContext& context, TracePoint at, std::uint64_t position,
                            std::optional<ScopeIndex> entered, ReadScratch& scratch, std::vector<QueryStep>* steps,
                            std::size_t& own, BaseTableOutput& out) {
  out.reads.clear();
  out.steps.clear();
  const ScopeEntry& entry = context.entry(at.scope);
  const ast::Expression* query = scope_query(entry);
  if (!query || query->kind() != K::Select) return false;
  const ast::Select& select = query->as<ast::Select>();
  // A read by position needs no name.
  const SelectOutputs& known = select_outputs_of(context, select);
  const ast::Expression* projection = position < known.by_position.size() ? known.by_position[position] : nullptr;
  if (!projection || !plain_reads(context, entry, select, *projection, scratch, scratch.outer)) return false;
  const TracePoint inner{at.scope, context.visible_below(at.scope, at.visible)};
  out.projection = projection;
  out.reads.reserve(scratch.outer.size());
  own = 1;
  std::optional<std::string> name;  // the projection's step name, which the steps below carry
  for (const ColumnReference& reference : scratch.outer) {
    if (add_base_table_read(context, inner, reference, out.reads)) {
      own += 2;
      continue;
    }
    if (!steps || !reference.table) return false;
    const std::string_view table = reference.table->name.view();
    const std::optional<TracePoint> into = query_step(context, inner, entered, table);
    if (!into) return false;
    if (!name) name = projection_output_name(*projection).value_or("?");
    const ColumnName column{reference.name, reference.quoted};
    write_memo_key(context.key_buffer, ColumnTarget{std::string(column.text)}, *into,
                   {*name, table, *name, column.reference()});
    const std::string_view key(context.key_buffer);
    auto known = context.built.find(key);
    if (known != context.built.end() && !std::holds_alternative<LineageContext::CountedSteps>(known->second))
      return false;
    const std::size_t before = out.reads.size();
    if (!add_query_step_reads(context, *into, column, scratch, out)) return false;
    ++own;
    const bool counted = known != context.built.end() ||
                         std::any_of(steps->begin(), steps->end(), [&](const QueryStep& s) { return s.key == key; });
    if (counted) continue;
    steps->push_back({kept_key(context), 1 + 2 * (out.reads.size() - before)});
  }
  return true;
}

// Base-table reads counted as the trace counts its steps: the steps held in the memo under their
// keys, given back when a trace builds them after all.
bool counted_reads(LineageContext& context, TracePoint at, std::optional<ScopeIndex> entered, std::uint64_t position,
                   bool through_queries, BaseTableOutput& out) {
  if (context.over_budget) return false;
  const ScopeIndex scope = at.scope;
  ReadScratch& scratch = read_scratch();
  std::vector<QueryStep>& steps = scratch.steps;
  steps.clear();
  std::size_t own = 0;
  // Read first: most projections that read anything else fail here, before the memo is asked.
  if (!read_base_table_output(context, at, position, entered, scratch, through_queries ? &steps : nullptr, own, out))
    return false;
  // Read again, it counts nothing, as a step found built would not; one built is the trace's.
  std::optional<std::pmr::vector<LineageContext::CountedRead>::iterator> place;
  if (context.traced) {
    write_memo_key(context.key_buffer, ColumnTarget{position}, at, {});
    auto known = context.built.find(std::string_view(context.key_buffer));
    if (known != context.built.end())
      return std::holds_alternative<LineageContext::CountedSteps>(known->second);
  } else {
    auto& counted = context.counted_reads;
    // Room for the fields of a usual SELECT at once: the list lives in the arena, where each
    // doubling leaves the last buffer behind.
    constexpr std::size_t kFirstCountedReads = 16;
    if (counted.capacity() == 0) counted.reserve(kFirstCountedReads);
    auto before = [](const LineageContext::CountedRead& a, const LineageContext::CountedRead& b) {
      return std::tie(a.scope, a.visible, a.position) < std::tie(b.scope, b.visible, b.position);
    };
    const LineageContext::CountedRead read{scope, at.visible, position, own};
    // Fields are read in order: the new one mostly goes last.
    place = counted.empty() || before(counted.back(), read) ? counted.end()
                                                            : std::lower_bound(counted.begin(), counted.end(), read, before);
    if (*place != counted.end() && !before(read, **place)) return true;
  }
  std::size_t total = own;
  for (const QueryStep& step : steps) total += step.steps;
  if (context.steps + total > context.step_budget) return false;
  context.steps += total;
  if (place && *place == context.counted_reads.end())
    context.counted_reads.push_back({scope, at.visible, position, own});
  else if (place)
    context.counted_reads.insert(*place, {scope, at.visible, position, own});
  else
    context.built.emplace(kept_key(context), LineageContext::CountedSteps{own});
  for (const QueryStep& step : steps) context.built.emplace(step.key, LineageContext::CountedSteps{step.steps});
  return true;
}

}  // namespace

bool table_column_reads_through_query(LineageContext& context, std::string_view table, ColumnName column,
                                      BaseTableOutput& out) {
  constexpr std::size_t kOwnSteps = 2;  // the column's node and its qualified step
  out.projection = nullptr;
  out.reads.clear();
  out.steps.clear();
  if (context.over_budget) return false;
  // trace_table_column steps from the root as its start sees it, no CTE entered yet.
  const TracePoint at{context.root, context.start_visible()};
  const std::optional<TracePoint> into = query_step(context, at, std::nullopt, table);
  if (!into) return false;
  write_memo_key(context.key_buffer, ColumnTarget{std::string(column.text)}, *into,
                 {column.text, table, column.text, column.reference()});
  const auto known = context.built.find(std::string_view(context.key_buffer));
  // A step built already is the trace's; one counted already counts nothing again.
  if (known != context.built.end() && !std::holds_alternative<LineageContext::CountedSteps>(known->second))
    return false;
  const bool counted = known != context.built.end();
  // The read writes neither the memo nor its key.
  if (!add_query_step_reads(context, *into, column, read_scratch(), out)) return false;
  const std::size_t step = counted ? 0 : 1 + 2 * out.reads.size();
  if (context.steps + kOwnSteps + step > context.step_budget) return false;
  context.steps += kOwnSteps + step;
  // Reads by position counted before any trace stay out of the memo until one asks it: no key of
  // theirs is a step's.
  if (!counted) context.built.emplace(kept_key(context), LineageContext::CountedSteps{step});
  return true;
}

std::optional<BaseTableOutput> base_table_output_reads(LineageContext& context, ScopeIndex scope,
                                                       std::uint64_t position) {
  std::optional<BaseTableOutput> out(std::in_place);
  if (!counted_reads(context, {scope, context.visible_from_written(scope)}, scope, position, false, *out))
    return std::nullopt;
  return out;
}

bool base_table_output_reads_through_queries(LineageContext& context, ScopeIndex scope, std::uint64_t position,
                                             BaseTableOutput& out) {
  return counted_reads(context, {scope, context.visible_from_written(scope)}, scope, position, true, out);
}

bool base_table_output_reads_seen_from(LineageContext& context, ScopeIndex scope, VisibleId visible,
                                       std::uint64_t position, BaseTableOutput& out) {
  return counted_reads(context, {scope, visible}, std::nullopt, position, true, out);
}

const ast::Expression* skip_parens(const ast::Expression* node) {
  while (node && node->kind() == K::Paren) node = node->as<ast::Paren>().this_.get();
  return node;
}

const ast::Expression* without_query_wrappers(const ast::Expression* node) {
  while (node) {
    const ast::Expression* next = nullptr;
    switch (node->kind()) {
      case K::Subquery: next = node->as<ast::Subquery>().this_.get(); break;
      case K::Cte: next = node->as<ast::Cte>().this_.get(); break;
      case K::Paren: next = node->as<ast::Paren>().this_.get(); break;
      default: return node;
    }
    node = next;
  }
  return nullptr;
}

bool is_semi_or_anti(ast::JoinKind kind) {
  using J = ast::JoinKind;
  return kind == J::Semi || kind == J::Anti || kind == J::LeftSemi || kind == J::LeftAnti || kind == J::RightSemi ||
         kind == J::RightAnti;
}

LineageSourceKind lineage_source_kind_of(const ScopeEntry& entry, semantic::ScopeType type, std::string_view source_name,
                                         std::size_t reference_length) {
  if (source_name.empty() && reference_length == 0) return LineageSourceKind::Root;
  if (const semantic::ScopeSource* source = entry.scope.sources.find(source_name)) return source->kind;
  if (entry.scope.cte_sources.find(source_name)) return LineageSourceKind::Cte;
  switch (type) {
    case semantic::ScopeType::DerivedTable: return LineageSourceKind::DerivedTable;
    case semantic::ScopeType::Cte: return LineageSourceKind::Cte;
    default: return LineageSourceKind::Unknown;
  }
}

void set_node_origin(LineageNode& node, const ScopeEntry& entry, std::string_view source_name,
                     std::string_view reference_name) {
  node.source_name = std::string(source_name);
  node.reference_node_name = std::string(reference_name);
  node.source_kind = lineage_source_kind_of(entry, entry.scope.scope_type, source_name, reference_name.size());
}

void apply_source_entry(LineageNode& node, std::string_view name, const semantic::ScopeSource& source) {
  node.source_kind = source.kind;
  if (source.generated_name)
    node.source_name = *source.generated_name;
  else if (source.expression && source.expression->kind() == K::Table && !source.cte)
    node.source_name = semantic::table_name_parts(source.expression->as<ast::TableRef>());
  else
    node.source_name = std::string(name);
  node.source_alias = source.alias;
}

ast::ExprPtr make_source_column(std::string_view name, const ast::Identifier* table) {
  ast::Column column;
  column.name = make_identifier(std::string(name));
  if (table) column.table = *table;
  return ast::make_node(K::Column, std::move(column));
}

std::vector<ColumnReference> collect_column_references(const ast::Expression& expression,
                                                       const std::vector<ast::NamedWindow>* windows,
                                                       std::vector<const ast::Expression*>* queries) {
  std::vector<const ast::Expression*> stack;
  stack.reserve(16);
  return collect_column_references(expression, windows, queries, stack);
}

std::vector<ColumnReference> collect_column_references(const ast::Expression& expression,
                                                       const std::vector<ast::NamedWindow>* windows,
                                                       std::vector<const ast::Expression*>* queries,
                                                       std::vector<const ast::Expression*>& stack) {
  // Most expressions are small: one allocation for the result.
  std::vector<ColumnReference> out;
  out.reserve(4);
  collect_column_references(expression, windows, queries, stack, out);
  return out;
}

void collect_column_references(const ast::Expression& expression, const std::vector<ast::NamedWindow>* windows,
                               std::vector<const ast::Expression*>* queries, std::vector<const ast::Expression*>& stack,
                               std::vector<ColumnReference>& out) {
  out.clear();
  stack.assign(1, &expression);
  auto push_over = [&](const ast::Over& over) {
    for (const ast::ExprPtr& e : over.partition_by)
      if (e) stack.push_back(e.get());
    for (const ast::Ordered& o : over.order_by)
      if (o.this_) stack.push_back(o.this_.get());
  };
  while (!stack.empty()) {
    const ast::Expression& node = *stack.back();
    stack.pop_back();
    switch (node.kind()) {
      case K::Column: {
        const auto& column = node.as<ast::Column>();
        out.push_back({column.table ? &*column.table : nullptr, column.name.name.view(), column.name.quoted});
        continue;
      }
      case K::Select: case K::Union: case K::Intersect: case K::Except: case K::Subquery: case K::Cte:
        if (queries) queries->push_back(&node);
        continue;
      case K::WindowFunction: {
        const auto& window = node.as<ast::WindowFunction>();
        if (window.this_) stack.push_back(window.this_.get());
        push_over(window.over);
        if (window.over.window_name && windows)
          for (const ast::NamedWindow& named : *windows)
            if (ascii_iequals(named.name.name, window.over.window_name->name)) push_over(named.spec);
        continue;
      }
      default: break;
    }
    semantic::push_children(node, stack);
  }
}

}  // namespace trelvane::lineage
