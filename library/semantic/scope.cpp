/*
 * Turns a parsed SQL statement into a tree of scopes, each mapping the names its query can use to
 * the tables, CTEs, derived tables and virtual sources behind them. walk_scope_node fills one
 * scope and, unless only a single level is wanted, goes on into child scopes stored inside it.
 * CTEs are registered before the FROM items of a level, because those items may resolve to them.
 * Child scopes begin with the CTEs their parent knows at that moment, held in layers that scopes
 * share. Scopes point into the syntax tree and own none of it, so the tree must outlive them. The
 * later functions reduce a scope to one query level, list a scope tree in post-order and gather
 * column references, cached per scope.
 */
#include "semantic/scope.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "core/kind_set.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "core/text_map.h"
#include "core/thread_kept.h"
#include "semantic/level_walk.h"

namespace trelvane::semantic {
namespace {

using K = ast::Kind;

// A Paren with nothing inside is returned as it is, so the result is null only when the argument
// is null.
const ast::Expression* skip_parens(const ast::Expression* node) {
  while (node && node->kind() == K::Paren && node->as<ast::Paren>().this_) node = node->as<ast::Paren>().this_.get();
  return node;
}

bool is_query_kind(K kind) { return kind == K::Select || kind == K::Union || kind == K::Intersect || kind == K::Except; }

// A child scope made in place at the end of `into`, so that filling it moves no scope.
Scope& add_child_scope(std::vector<Scope>& into, const Scope& parent, const ast::Expression* node, ScopeType type,
                       std::vector<std::string> column_aliases = {}) {
  // The reference holds only until the next child is added to the same vector, so callers finish
  // with one child before making its sibling.
  Scope& child = into.emplace_back();
  child.expression = node;
  child.column_aliases = std::move(column_aliases);
  // The child sees the CTEs defined up to now. Whatever the parent defines later stays out of its
  // view, which gives WITH items their left-to-right visibility.
  child.cte_sources = parent.cte_sources;
  // Once a Subquery scope is entered, everything below it may be correlated too: a derived table
  // inside an EXISTS query inherits the flag from its parent.
  child.can_be_correlated = parent.can_be_correlated || type == ScopeType::Subquery;
  child.scope_type = type;
  child.level_only = parent.level_only;
  child.no_expression_subqueries = parent.no_expression_subqueries;
  return child;
}

void walk_child(const ast::Expression& node, Scope& scope) {
  if (scope.level_only) return;
  // The recursion is as deep as the queries are nested in the input, so each step into a child
  // goes through the stack growth helper.
  with_stack_growth([&] { walk_scope_node(node, scope); });
}

// Only a table without schema and catalog can refer to the CTE, so for a CTE named t the reference
// s.t does not count as recursion, while T does.
bool names_recursive_cte(const ast::Expression& body, std::string_view name) {
  return any_node(body, [&](const ast::Expression& node) {
    if (node.kind() != K::Table) return false;
    const auto& table = node.as<ast::TableRef>();
    return !table.schema && !table.catalog && ascii_iequals(table.name.name, name);
  });
}

// Enters the CTE in two maps: cte_sources resolves table names here and in child scopes, while
// sources lists what this level holds. The CTE therefore stands in sources even when no FROM item
// names it, which is why level_table_names and keeps_source exist.
void insert_cte_source(Scope& scope, const std::string& name, const ast::Cte& cte) {
  ScopeSource source{.expression = cte.this_.get(), .cte = &cte, .is_scope = true, .kind = SourceKind::Cte};
  scope.cte_sources.insert(name, source);
  scope.sources.insert(name, source);
}

void add_cte_scopes(const ast::With& with, Scope& scope) {
  for (const ast::Cte& cte : with.ctes) {
    const std::string& name = cte.alias.name;
    // A level scope registers the CTE and makes no scope below it.
    if (scope.level_only) {
      insert_cte_source(scope, name, cte);
      continue;
    }
    // The child is made before its own CTE is registered. In WITH a AS (...), b AS (SELECT * FROM
    // a), the scope of b knows a, but the scope of a knows neither a nor b.
    Scope& child = add_child_scope(scope.cte_scopes, scope, cte.this_.get(), ScopeType::Cte);
    child.cte = &cte;
    // A recursive CTE is the exception: its name goes into its own child scope before the body is
    // walked, so that the self-reference resolves to the CTE and not to a table.
    if (with.recursive && cte.this_ && names_recursive_cte(*cte.this_, name)) insert_cte_source(child, name, cte);
    if (cte.this_) walk_child(*cte.this_, child);
    insert_cte_source(scope, name, cte);
  }
}

// Inserts a FROM source; `seen`, where a LATERAL item of the level may look back, notes its name.
// Taken as made for it, so that the source is moved once on the way into the map.
void insert_from_source(Scope& scope, std::string&& name, ScopeSource&& source, std::vector<std::string>* seen) {
  // The name has to be noted before the next statement moves it into the map.
  if (seen) seen->push_back(name);
  scope.sources.insert(std::move(name), std::move(source));
}

void insert_virtual_source(Scope& scope, std::string&& name, ScopeSource&& source, std::vector<std::string>* seen) {
  source.alias = name;
  // The number is the count of virtual sources before this one enters: the first gets "_0", and a
  // second of another name gets "_1". It must be read before the insert below raises the count.
  source.generated_name = "_" + std::to_string(scope.sources.virtual_count());
  source.is_scope = false;
  source.kind = SourceKind::Virtual;
  insert_from_source(scope, std::move(name), std::move(source), seen);
}

void add_lateral_view_source(const ast::LateralView& view, Scope& scope, std::vector<std::string>* seen) {
  // The table alias wins; without one the first column alias names the source, so a view with only
  // the column aliases k and v is registered as k. With neither there is no name to register, and
  // the scope is only flagged.
  const ast::Identifier* name = view.table_alias         ? &*view.table_alias
                                : view.column_aliases.empty() ? nullptr
                                                              : &view.column_aliases.front();
  if (name)
    insert_virtual_source(scope, name->name, ScopeSource{.lateral_view = &view}, seen);
  else
    scope.unregistered_source = true;
}

// Serves the input of PIVOT and UNPIVOT, which is itself no source of the level: it makes the
// scope below a subquery input and registers no name. A plain table as input needs no scope.
void add_derived_table_scope(const ast::Expression* node, Scope& scope) {
  node = skip_parens(node);
  if (scope.level_only || !node || node->kind() != K::Subquery || !node->as<ast::Subquery>().this_) return;
  const ast::Expression& inner = *node->as<ast::Subquery>().this_;
  walk_child(inner, add_child_scope(scope.derived_table_scopes, scope, &inner, ScopeType::DerivedTable));
}

// An item without an alias gets an empty name and is still registered under it.
std::string alias_text(const ast::OptionalBox<ast::Identifier>& alias) { return alias ? alias->name.str() : std::string(); }

// Registers a FROM item as a source, with the scope below it; `seen` as insert_from_source.
void add_from_source(const ast::Expression* item, Scope& scope, std::vector<std::string>* seen) {
  item = skip_parens(item);
  if (!item) return;
  switch (item->kind()) {
    case K::Table: {
      const auto& table = item->as<ast::TableRef>();
      // The alias hides the table's own name: FROM orders AS o is registered as o only.
      const ast::NameText& name = table.alias ? table.alias->name : table.name.name;
      if (may_name_cte(table) && !scope.cte_sources.empty()) {
        // The lookup goes by the table's own name, but the entry is made under the visible one:
        // with a CTE c, FROM c AS x stores a copy of c's source under x. The copy keeps the kind
        // Cte, which the later filtering relies on.
        if (const ScopeSource* cte = scope.cte_sources.find_ignoring_case(table.name.name)) {
          insert_from_source(scope, name, ScopeSource(*cte), seen);
          return;
        }
      }
      ScopeSource source{.expression = item, .kind = SourceKind::Table};
      if (table.alias) source.alias = table.alias->name;
      insert_from_source(scope, name, std::move(source), seen);
      return;
    }
    case K::Subquery: {
      const auto& subquery = item->as<ast::Subquery>();
      // A level scope, or a subquery without a body, skips the child scope, yet the item is still
      // registered as a source below.
      if (subquery.this_ && !scope.level_only) {
        std::vector<std::string> names;
        for (const ast::Identifier& id : subquery.column_aliases) names.push_back(id.name);
        Scope& child = add_child_scope(scope.derived_table_scopes, scope, subquery.this_.get(), ScopeType::DerivedTable,
                                       std::move(names));
        // `seen` is not null here: walk_scope_node passes it whenever an item of the level is a
        // LATERAL subquery, using the same test after skipping parentheses.
        if (subquery.lateral) {
          // Only items to the left are visible. For FROM a, LATERAL (...) b, c the child gets a
          // alone: b is registered after this block and c later still. CTEs of the level that no
          // earlier item names are not in `seen` either.
          for (const std::string& earlier : *seen)
            if (const ScopeSource* s = scope.sources.find(earlier)) child.lateral_sources.insert(earlier, *s);
          // Must be set before the walk below, because scopes made under this child copy the flag
          // from it.
          child.can_be_correlated = true;
          child.is_lateral = true;
        }
        walk_child(*subquery.this_, child);
      }
      insert_from_source(scope, alias_text(subquery.alias),
                         ScopeSource{.expression = item, .is_scope = true, .kind = SourceKind::DerivedTable}, seen);
      return;
    }
    case K::Alias: {
      const auto& alias = item->as<ast::Alias>();
      // An aliased UNNEST is a virtual source with a generated name, so it is taken out before the
      // derived table handling below.
      if (alias.this_ && alias.this_->kind() == K::Unnest) {
        insert_virtual_source(scope, alias.alias.name, ScopeSource{.expression = item}, seen);
        return;
      }
      const ast::Expression* inner = skip_parens(alias.this_.get());
      if (!inner) return;
      K kind = inner->kind();
      // Of the other aliased items only queries and VALUES lists are handled as derived tables.
      // Anything else leaves a FROM item without an entry in sources, which the flag records.
      if (!is_query_kind(kind) && kind != K::Subquery && kind != K::Values) {
        scope.unregistered_source = true;
        return;
      }
      // VALUES gets a child scope as well, which carries the column aliases but no sources, since
      // walk_scope_node does nothing for that kind.
      if (!scope.level_only) {
        std::vector<std::string> names;
        for (const ast::Identifier& id : alias.column_aliases) names.push_back(id.name);
        walk_child(*inner,
                   add_child_scope(scope.derived_table_scopes, scope, inner, ScopeType::DerivedTable, std::move(names)));
      }
      insert_from_source(scope, alias.alias.name,
                         ScopeSource{.expression = item, .is_scope = true, .kind = SourceKind::DerivedTable}, seen);
      return;
    }
    case K::Pivot:
    case K::Unpivot: {
      const ast::Expression* input = nullptr;
      const ast::OptionalBox<ast::Identifier>* alias = nullptr;
      if (item->kind() == K::Pivot) {
        input = item->as<ast::Pivot>().this_.get();
        alias = &item->as<ast::Pivot>().alias;
      } else {
        input = item->as<ast::Unpivot>().this_.get();
        alias = &item->as<ast::Unpivot>().alias;
      }
      // The name is the pivot's own alias, else the name its input would have. A PIVOT over the
      // table sales without an alias is therefore found as sales, and one over sales AS s as s.
      std::string name = *alias ? (*alias)->name.str() : input ? source_name_of(*input) : std::string("_0");
      insert_from_source(scope, std::move(name), ScopeSource{.expression = item, .kind = SourceKind::DerivedTable}, seen);
      add_derived_table_scope(input, scope);
      return;
    }
    case K::Values:
      // A bare VALUES item is a virtual source, whereas one wrapped in an Alias node is registered
      // as a derived table above.
      insert_virtual_source(scope, alias_text(item->as<ast::Values>().alias), ScopeSource{.expression = item}, seen);
      return;
    case K::LateralView:
      add_lateral_view_source(item->as<ast::LateralView>(), scope, seen);
      return;
    case K::Unnest: {
      const auto& unnest = item->as<ast::UnnestFunc>();
      if (unnest.alias)
        insert_virtual_source(scope, unnest.alias->name, ScopeSource{.expression = item}, seen);
      else
        scope.unregistered_source = true;
      return;
    }
    case K::Lateral: {
      const auto& lateral = item->as<ast::Lateral>();
      if (lateral.alias)
        insert_virtual_source(scope, std::string(*lateral.alias), ScopeSource{.expression = item}, seen);
      else
        scope.unregistered_source = true;
      return;
    }
    default:
      scope.unregistered_source = true;
      return;
  }
}

// What add_expression_subqueries fills and empties again, kept by the thread. The queries a
// SELECT names are listed before any is walked, so that the walks of the SELECTs inside them
// reuse the same storage; each call lists its queries after those of the calls around it.
struct SubqueryStorage {
  // `sources` and `children` are refilled by each call and no longer read once the queries are
  // being walked. `queries` works as a stack that nested calls share.
  std::vector<const ast::Expression*> sources, children, queries;
  BasicLevelWalk<LevelNodes::Inner> walk;
};

// The expression subqueries of a SELECT, each made a Subquery scope once, in the order of the
// SELECT's fields and, within one, of the walk. FROM items, join tables, LATERAL VIEWs and
// CTE definitions are sources, handled by the source rules.
void add_expression_subqueries(const ast::Expression& node, const ast::Select& select, Scope& scope) {
  SubqueryStorage& kept = thread_kept<SubqueryStorage>();
  std::vector<const ast::Expression*>& sources = kept.sources;
  sources.clear();
  if (select.from)
    for (const ast::ExprPtr& item : select.from->expressions) sources.push_back(item.get());
  // Only the joined item is listed, so the other children of a join, such as its ON condition,
  // stay in the walk and their subqueries are found.
  for (const ast::Join& join : select.joins) sources.push_back(join.this_.get());
  for (const ast::LateralView& view : select.lateral_views) sources.push_back(view.this_.get());
  if (select.with) {
    for (const ast::Cte& cte : select.with->ctes) sources.push_back(cte.this_.get());
    sources.push_back(select.with->search.get());
  }
  // Sources are matched by address, not by content, and sorting them lets each child be tested by
  // binary search.
  std::sort(sources.begin(), sources.end());
  kept.children.clear();
  push_children(node, kept.children);
  std::erase_if(kept.children, [&](const ast::Expression* child) {
    return std::binary_search(sources.begin(), sources.end(), child);
  });
  // One walk from every child in turn.
  kept.walk.restart(kept.children);
  // Entries before `first` belong to the calls around this one and must stay untouched.
  const std::size_t first = kept.queries.size();
  // Only these kinds name a query; the test is made in line for every node of the level.
  static constexpr KindSet kNamingQueries{K::Subquery, K::In, K::Exists, K::Any, K::All};
  while (const ast::Expression* n = kept.walk.next()) {
    if (!kNamingQueries.contains(n->kind())) continue;
    // Each query is the child of the one node naming it, so none is met twice.
    if (const ast::Expression* query = expression_subquery_of(*n)) kept.queries.push_back(query);
  }
  // The end is fixed before any walk starts. With three queries listed from 0, `end` is 3; a
  // nested call appends from 3 on and cuts the list back to 3 before it returns.
  const std::size_t end = kept.queries.size();
  for (std::size_t i = first; i < end; ++i) {
    // Read by index and copied out, because a nested call may append to `queries` and move its
    // storage. A reference or iterator held across the walk would dangle.
    const ast::Expression* query = kept.queries[i];
    walk_child(*query, add_child_scope(scope.subquery_scopes, scope, query, ScopeType::Subquery));
  }
  // Gives the list back as it was found, so that the call around this one can go on with its own
  // part.
  kept.queries.resize(first);
}

// The scopes collected below a scope come before the scope itself, so a reader of the list meets a
// CTE's scope ahead of the query using it.
void collect_post_order(const Scope& scope, std::vector<const Scope*>& out) {
  with_stack_growth([&] {
    for (const Scope& s : scope.cte_scopes) collect_post_order(s, out);
    for (const Scope& s : scope.branch_scopes) collect_post_order(s, out);
    for (const Scope& s : scope.subquery_scopes) collect_post_order(s, out);
  });
  out.push_back(&scope);
}

}  // namespace

const ast::Expression* expression_subquery_of(const ast::Expression& node) {
  switch (node.kind()) {
    // A Subquery with an alias is not taken as an expression subquery, so the result is null for
    // it.
    case K::Subquery: return node.as<ast::Subquery>().alias ? nullptr : node.as<ast::Subquery>().this_.get();
    // Null for a plain value list such as x IN (1, 2), which callers take as no query.
    case K::In: return node.as<ast::In>().query.get();
    case K::Exists: return node.as<ast::Exists>().this_.get();
    case K::Any:
    case K::All: {
      // A parenthesized query there is a Subquery node, met on its own.
      const ast::Expression* query = node.as<ast::QuantifiedExpr>().subquery.get();
      // For x = ANY((SELECT 1)) with a Subquery node inside, this gives null and the walk gets the
      // query from that node. Returning it here as well would make two scopes for one query.
      return query && query->kind() == K::Subquery ? nullptr : query;
    }
    default: return nullptr;
  }
}

std::string_view source_kind_text(SourceKind kind) noexcept {
  // The text is picked by the numeric value of the kind, so the order here must follow the order
  // of the enumerators.
  static constexpr std::array<std::string_view, 6> kTexts = {"root", "table", "derived_table", "cte", "virtual", "unknown"};
  return kTexts[static_cast<std::size_t>(kind)];
}

namespace {
constexpr std::size_t kLinearEntries = 8;  // maps this small are searched in order
}  // namespace

// Gives the position of the entry, or entries_.size() when the name is missing. Names are compared
// exactly, case included.
std::size_t SourceMap::index_of(std::string_view name) const {
  if (slots_.empty()) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].first == name) return i;
    return entries_.size();
  }
  // The number of slots is a power of two, so the mask wraps the probe around. The search ends at
  // the first free slot, and one is always found because insert keeps at least half of the slots
  // free.
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = std::hash<std::string_view>{}(name) & mask; slots_[i]; i = (i + 1) & mask)
    if (entries_[slots_[i] - 1].first == name) return slots_[i] - 1;
  return entries_.size();
}

// Expects slots_ to be allocated and the name not yet placed: it looks for a free slot and does
// not compare names.
void SourceMap::place(std::size_t entry) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = std::hash<std::string_view>{}(entries_[entry].first) & mask;
  while (slots_[i]) i = (i + 1) & mask;
  // Slots hold the position plus one, so that 0 can mean free: entry 0 is stored as 1.
  slots_[i] = static_cast<std::uint32_t>(entry + 1);
}

// Recounts the virtual sources and rebuilds the slots from entries_ alone, so it does not depend
// on the earlier state of either.
void SourceMap::reindex() {
  virtuals_ = 0;
  for (const auto& [_, source] : entries_) virtuals_ += source.kind == SourceKind::Virtual;
  slots_.clear();
  // Leaving slots_ empty is what tells index_of to search the entries in order.
  if (entries_.size() <= kLinearEntries) return;
  // At least two slots per entry are kept: 9 entries get 32 slots, 17 entries need 34 and so get
  // 64.
  std::size_t size = 32;
  while (size < entries_.size() * 2) size *= 2;
  slots_.assign(size, 0);
  for (std::size_t e = 0; e < entries_.size(); ++e) place(e);
}

bool may_name_cte(const ast::TableRef& table) noexcept { return !table.schema && !table.catalog; }

// True only for a table written with a schema or catalog, such as sales.orders. The null test has
// to come before the kind is read.
bool is_qualified_table(const ScopeSource& source) noexcept {
  if (source.is_scope || source.cte || !source.expression || source.expression->kind() != K::Table) return false;
  return !may_name_cte(source.expression->as<ast::TableRef>());
}

const ScopeSource* SourceMap::find(std::string_view name) const {
  const std::size_t i = index_of(name);
  // The pointer leads into entries_, so it must not be used after a later insert, which may move
  // the entries.
  return i < entries_.size() ? &entries_[i].second : nullptr;
}

void SourceMap::insert(std::string name, ScopeSource source) {
  // Read first, because the source is moved away before the count is raised for a new entry.
  const bool is_virtual = source.kind == SourceKind::Virtual;
  // A known name keeps its position and gets the new source, so the last definition wins. The
  // count loses the old source if it was virtual and gains the new one if it is.
  if (const std::size_t i = index_of(name); i < entries_.size()) {
    virtuals_ -= entries_[i].second.kind == SourceKind::Virtual;
    virtuals_ += is_virtual;
    entries_[i].second = std::move(source);
    return;
  }
  entries_.emplace_back(std::move(name), std::move(source));
  virtuals_ += is_virtual;
  if (entries_.size() <= kLinearEntries) return;
  // The ninth entry always comes here, since there are no slots yet, and builds the first index.
  // With 32 slots, entries 10 to 16 are placed one by one, and the 17th makes 34 > 32 and forces a
  // rebuild.
  if (entries_.size() * 2 > slots_.size()) {
    reindex();
    return;
  }
  place(entries_.size() - 1);
}

// One scope's definitions, after the first `parent_visible` of the layer it was made from. A
// layer holds a few names mostly: they are searched in order, and maps index them only past
// kLinearEntries.
struct CteSources::Layer {
  struct Entry {
    std::string name;
    ScopeSource source;
    std::size_t previous;  // the earlier entry of the same name, or npos (kept once indexed)
  };
  std::vector<Entry> entries;
  TextMap<std::size_t> last;          // name -> its latest entry, once indexed
  TextMap<std::size_t> first_folded;  // ASCII-lowercased name -> the first entry of that form, once indexed
  // Layers below are only read through this link. New definitions go into the top layer, so scopes
  // that share a lower one are not disturbed.
  std::shared_ptr<const Layer> parent;
  // Counts the parent's entries that were in view when this layer was begun; entries added to the
  // parent afterwards are not seen from here.
  std::size_t parent_visible = 0;

  bool indexed() const noexcept { return entries.size() > kLinearEntries; }

  // The latest entry of exactly `name` among the first `visible`.
  const ScopeSource* find(std::string_view name, std::size_t visible) const {
    if (!indexed()) {
      // Searched backwards, so that a redefinition of a name hides the earlier one.
      for (std::size_t i = std::min(visible, entries.size()); i > 0; --i)
        if (entries[i - 1].name == name) return &entries[i - 1].source;
      return nullptr;
    }
    auto it = last.find(name);
    if (it == last.end()) return nullptr;
    // Follows the chain of same-named entries back to one that is in view. If x was defined at
    // positions 2 and 10 and 5 entries are visible, `last` gives 10, which is too late, and its
    // `previous` leads to 2.
    std::size_t i = it->second;
    while (i != std::string::npos && i >= visible) i = entries[i].previous;
    return i == std::string::npos ? nullptr : &entries[i].source;
  }

  // The first entry among the first `visible` whose name equals `name` ignoring ASCII case.
  const Entry* first_ignoring_case(std::string_view name, std::size_t visible) const {
    if (!indexed()) {
      for (std::size_t i = 0; i < visible && i < entries.size(); ++i)
        if (ascii_iequals(entries[i].name, name)) return &entries[i];
      return nullptr;
    }
    auto found = first_folded.find(ascii_lowercase(name));
    // The index holds only the first entry of each folded name. If that one is out of view, all
    // later ones are too, as their positions are higher.
    return found != first_folded.end() && found->second < visible ? &entries[found->second] : nullptr;
  }

  // Must be called in rising order of position, since `last` is overwritten with the newest entry
  // while first_folded keeps the first one it is given.
  void index(std::size_t entry) {
    auto [latest, made] = last.try_emplace(entries[entry].name, entry);
    entries[entry].previous = made ? std::string::npos : latest->second;
    latest->second = entry;
    first_folded.try_emplace(ascii_lowercase(entries[entry].name), entry);
  }

  void add(const std::string& name, const ScopeSource& source) {
    // This may move the entries, so pointers that find returned into this layer must not be used
    // afterwards.
    entries.push_back({name, source, std::string::npos});
    // The ninth entry turns the index on, so the eight before it are indexed now too; from then on
    // each addition indexes just itself.
    if (entries.size() == kLinearEntries + 1) {
      for (std::size_t e = 0; e < entries.size(); ++e) index(e);
    } else if (indexed()) {
      index(entries.size() - 1);
    }
  }
};

// Goes from the innermost layer outwards, so an inner CTE hides an outer one of the same name.
// Each step down narrows the view to what that layer's child could see.
const ScopeSource* CteSources::find(std::string_view name) const {
  std::size_t visible = visible_;
  for (const Layer* layer = layer_.get(); layer; layer = layer->parent.get()) {
    if (const ScopeSource* found = layer->find(name, visible)) return found;
    visible = layer->parent_visible;
  }
  return nullptr;
}

const ScopeSource* CteSources::find_ignoring_case(std::string_view name) const {
  if (!layer_) return nullptr;
  // An exact spelling is preferred, however far out it was defined, before case is ignored.
  if (const ScopeSource* exact = find(name)) return exact;
  // The outermost layer holds the earliest definitions: its match wins.
  const Layer::Entry* earliest = nullptr;
  std::size_t visible = visible_;
  for (const Layer* layer = layer_.get(); layer; layer = layer->parent.get()) {
    // The loop does not stop at a match, because a later round looks at a layer further out, whose
    // match has to replace this one.
    if (const Layer::Entry* found = layer->first_ignoring_case(name, visible)) earliest = found;
    visible = layer->parent_visible;
  }
  // The spelling is settled first, then its newest definition is looked up. With Orders in the
  // outer layer and ORDERS in the inner one, a search for orders settles on Orders and returns the
  // latest source entered under exactly that name.
  return earliest ? find(earliest->name) : nullptr;
}

void CteSources::insert(const std::string& name, const ScopeSource& source) {
  // Entries are added in place only to a layer this object owns. Otherwise a new layer goes on
  // top, so that other holders of the old one do not get the definition.
  if (!owner_ || !layer_) {
    auto layer = std::make_shared<Layer>();
    layer->parent = layer_;
    // The old count has to be saved here, before visible_ is reset for the new layer.
    layer->parent_visible = visible_;
    layer_ = std::move(layer);
    visible_ = 0;
    owner_ = true;
  }
  layer_->add(name, source);
  // Takes the new entry into view. Holders of this layer with a smaller count go on not seeing it.
  visible_ = layer_->entries.size();
}

Scope build_scope(const ast::Expression& expression, bool expression_subqueries) {
  Scope root;
  root.expression = &expression;
  // Flags are set before the walk because child scopes copy them when they are made.
  root.no_expression_subqueries = !expression_subqueries;
  walk_scope_node(expression, root);
  return root;
}

// Registers the sources of one query level without building any scope for the queries inside it.
// Derived tables and CTEs appear as sources but are not walked.
Scope build_level_scope(const ast::Expression& expression) {
  Scope root;
  root.expression = &expression;
  root.level_only = true;
  walk_scope_node(expression, root);
  return root;
}

void walk_scope_node(const ast::Expression& start, Scope& scope) {
  const ast::Expression* node = &start;
  // Wrappers are looked through: the same scope is filled from the node inside.
  while (true) {
    if (node->kind() == K::Paren || node->kind() == K::Subquery || node->kind() == K::Prepare) {
      const ast::Expression* inner = nullptr;
      if (node->kind() == K::Paren) inner = node->as<ast::Paren>().this_.get();
      else if (node->kind() == K::Subquery) inner = node->as<ast::Subquery>().this_.get();
      else inner = node->as<ast::PrepareStatement>().statement.get();
      // A wrapper with nothing inside leaves the scope without sources.
      if (!inner) return;
      node = inner;
      continue;
    }
    break;
  }
  switch (node->kind()) {
    case K::CreateTable: {
      const auto& create = node->as<ast::CreateTable>();
      // The CTEs go into the same scope that the SELECT then fills, so its FROM items can resolve
      // to them.
      if (create.with_cte) add_cte_scopes(*create.with_cte, scope);
      if (create.as_select) walk_scope_node(*create.as_select, scope);
      return;
    }
    case K::Union:
    case K::Intersect:
    case K::Except: {
      visit_set_operation(*node, [&](const auto& op) {
        // CTEs come before the operands, so that both branch scopes start with them in view.
        if (op.with) add_cte_scopes(*op.with, scope);
        // For a level scope a set operation has only its CTEs as sources; the tables of its
        // operands belong to other levels.
        if (scope.level_only) return;
        for (const ast::ExprPtr* operand : {&op.left, &op.right}) {
          // A branch is made even for an absent operand, so the left operand's scope comes first
          // and the right one's second in every case.
          Scope& branch = add_child_scope(scope.branch_scopes, scope, operand->get(), ScopeType::SetOperand);
          if (*operand) walk_child(**operand, branch);
        }
      });
      return;
    }
    case K::Select: {
      const auto& select = node->as<ast::Select>();
      // The map is grown once for the level's CTEs and FROM items together.
      scope.sources.reserve(scope.sources.size() + (select.with ? select.with->ctes.size() : 0) +
                            (select.from ? select.from->expressions.size() : 0) + select.joins.size());
      if (select.with) add_cte_scopes(*select.with, scope);
      // The names of the items so far, for a LATERAL derived table to see them.
      std::vector<std::string> seen;
      // Has to accept every item for which add_from_source reads `seen`, or that function would
      // dereference a null pointer. Both skip parentheses and test the same flag.
      auto is_lateral = [](const ast::Expression* item) {
        item = skip_parens(item);
        return item && item->kind() == K::Subquery && item->as<ast::Subquery>().lateral;
      };
      const bool lateral = std::any_of(select.joins.begin(), select.joins.end(),
                                       [&](const ast::Join& join) { return is_lateral(join.this_.get()); }) ||
                           (select.from && std::any_of(select.from->expressions.begin(), select.from->expressions.end(),
                                                       [&](const ast::ExprPtr& item) { return is_lateral(item.get()); }));
      // Names are collected only when some item can look back, which spares other queries the
      // copies.
      std::vector<std::string>* const looked_back = lateral ? &seen : nullptr;
      if (select.from)
        for (const ast::ExprPtr& item : select.from->expressions) add_from_source(item.get(), scope, looked_back);
      for (const ast::Join& join : select.joins) {
        // An ARRAY JOIN names the arrays it unfolds: it holds no column of another name.
        const bool unregistered = scope.unregistered_source;
        add_from_source(join.this_.get(), scope, looked_back);
        if (join.kind == ast::JoinKind::Array || join.kind == ast::JoinKind::LeftArray)
          scope.unregistered_source = unregistered;
      }
      // These come after all FROM items and joins, so no LATERAL item could look back at them and
      // their names need not be noted.
      for (const ast::LateralView& view : select.lateral_views) add_lateral_view_source(view, scope, nullptr);
      if (!scope.level_only && !scope.no_expression_subqueries) add_expression_subqueries(*node, select, scope);
      return;
    }
    default:
      return;
  }
}

// Tries the explicit alias, then the item's own alias, then the table name, looking through
// parentheses: (sales AS s) gives s. An unnamed subquery ends up as "_0".
std::string source_name_of(const ast::Expression& item, std::optional<std::string_view> explicit_alias) {
  if (explicit_alias) return std::string(*explicit_alias);
  const ast::Expression* node = skip_parens(&item);
  if (node && node->kind() == K::Table) {
    const auto& table = node->as<ast::TableRef>();
    return table.alias ? table.alias->name : table.name.name;
  }
  if (node && node->kind() == K::Subquery && node->as<ast::Subquery>().alias)
    return node->as<ast::Subquery>().alias->name;
  return "_0";
}

// Looks through more wrappers than walk_scope_node does, adding Alias, Cte and CREATE TABLE. The
// result is never null: a wrapper without content, such as a CREATE TABLE with no SELECT, is
// itself returned.
const ast::Expression* scope_query_node(const ast::Expression& start) {
  const ast::Expression* node = &start;
  while (true) {
    const ast::Expression* next = nullptr;
    switch (node->kind()) {
      case K::Subquery: next = node->as<ast::Subquery>().this_.get(); break;
      case K::Alias: next = node->as<ast::Alias>().this_.get(); break;
      case K::Cte: next = node->as<ast::Cte>().this_.get(); break;
      case K::Paren: next = node->as<ast::Paren>().this_.get(); break;
      case K::Prepare: next = node->as<ast::PrepareStatement>().statement.get(); break;
      case K::CreateTable: next = node->as<ast::CreateTable>().as_select.get(); break;
      default: break;
    }
    if (!next) return node;
    node = next;
  }
}

namespace {

// The names the tables of one query level are visible under, sorted, viewed in the tree.
using TableNames = std::vector<std::string_view>;

// What level_table_names fills, kept by the thread: a query asks it of every level.
struct TableNameStorage {
  BasicLevelWalk<LevelNodes::Inner> walk;
};

// The level's table names, when the level has CTE sources to filter by them.
std::optional<TableNames> level_table_names(const ast::Expression* query, const SourceMap& sources) {
  const bool has_cte = std::any_of(sources.begin(), sources.end(),
                                   [](const auto& entry) { return entry.second.kind == SourceKind::Cte; });
  // No list means that nothing needs filtering. An empty list is different: it lets no CTE
  // through.
  if (!has_cte) return std::nullopt;
  TableNames referenced;
  if (!query) return referenced;
  // A table is no leaf: the walk that passes over columns and literals meets every one.
  BasicLevelWalk<LevelNodes::Inner>& walk = thread_kept<TableNameStorage>().walk;
  walk.restart(*query);
  while (const ast::Expression* node = walk.next()) {
    if (node->kind() != K::Table) continue;
    const auto& table = node->as<ast::TableRef>();
    // Uses the same visible name as add_from_source. For WITH c AS (...) SELECT * FROM c AS x,
    // sources holds both c and x as CTEs while this list holds only x, so c is dropped and x kept.
    referenced.push_back(table.alias ? table.alias->name.view() : table.name.name.view());
  }
  // keeps_source does a binary search, which needs this order.
  std::sort(referenced.begin(), referenced.end());
  return referenced;
}

// The sources a level's query scope keeps: all but the CTEs its query does not name.
bool keeps_source(const std::string& name, const ScopeSource& source, const std::optional<TableNames>& referenced) {
  return source.kind != SourceKind::Cte || !referenced || std::binary_search(referenced->begin(), referenced->end(), name);
}

// Entering the sources one by one keeps their order and builds the count and index for the kept
// ones only.
void keep_query_sources(const SourceMap& sources, const std::optional<TableNames>& referenced, SourceMap& kept) {
  kept.reserve(sources.size());
  for (const auto& [name, source] : sources)
    if (keeps_source(name, source, referenced)) kept.insert(name, source);
}

}  // namespace

// The result has no child scopes: it carries only the query node, the CTE definitions, the
// unregistered mark and the level's sources.
Scope build_query_scope(const Scope& scope) {
  Scope flat;
  flat.expression = scope.expression ? scope_query_node(*scope.expression) : nullptr;
  flat.cte_sources = scope.cte_sources;
  flat.unregistered_source = scope.unregistered_source;
  // Without a CTE source to leave out, the map is copied whole rather than entered again.
  if (std::optional<TableNames> referenced = level_table_names(flat.expression, scope.sources))
    keep_query_sources(scope.sources, referenced, flat.sources);
  else
    flat.sources = scope.sources;
  return flat;
}

Scope build_query_scope(Scope&& scope) {
  Scope flat;
  flat.expression = scope.expression ? scope_query_node(*scope.expression) : nullptr;
  // The argument is used up: its CTE definitions move out here, and its sources move too when no
  // filtering is needed.
  flat.cte_sources = std::move(scope.cte_sources);
  flat.unregistered_source = scope.unregistered_source;
  // Without a CTE source to leave out, every source is kept as it stands.
  if (std::optional<TableNames> referenced = level_table_names(flat.expression, scope.sources))
    keep_query_sources(scope.sources, referenced, flat.sources);
  else
    flat.sources = std::move(scope.sources);
  return flat;
}

Scope build_level_query_scope(const ast::Expression& node) {
  Scope scope = build_level_scope(node);
  // Set before the filtering, because level_table_names walks the query node it is given.
  scope.expression = scope_query_node(node);
  if (const std::optional<TableNames> referenced = level_table_names(scope.expression, scope.sources))
    scope.sources.erase_if(
        [&](const std::string& name, const ScopeSource& source) { return !keeps_source(name, source, referenced); });
  scope.cte_scopes.clear();
  scope.derived_table_scopes.clear();
  scope.branch_scopes.clear();
  return scope;
}

// The pointers lead into the tree under `root`, which comes last in the list. They hold as long as
// no scope of that tree is moved or removed.
std::vector<const Scope*> traverse_scopes(const Scope& root) {
  std::vector<const Scope*> out;
  collect_post_order(root, out);
  return out;
}

void insert_scope_source(Scope& scope, std::string name, ScopeSource source) {
  scope.sources.insert(std::move(name), std::move(source));
  scope.column_cache.reset();
}

// Needed after scope.expression is replaced, since the column list is built once and then reused.
void clear_scope_caches(Scope& scope) { scope.column_cache.reset(); }

// Uses its own stack instead of recursion, so long AND chains do not deepen the call stack. FROM
// items, CTEs and nested queries are not entered. Repeated columns are listed each time they
// occur.
void collect_scope_columns(const ast::Expression& root, std::vector<ColumnRef>& out) {
  // Children go on the stack last first, so they are met in order.
  std::vector<const ast::Expression*> stack{&root};
  auto push = [&](std::initializer_list<const ast::Expression*> nodes) {
    // For push({left, right}) the right side goes on first and the left is popped first. Absent
    // children are dropped here, so the loop below never meets null.
    for (auto it = std::rbegin(nodes); it != std::rend(nodes); ++it)
      if (*it) stack.push_back(*it);
  };
  auto push_list = [&](const std::vector<ast::ExprPtr>& list) {
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if (*it) stack.push_back(it->get());
  };
  while (!stack.empty()) {
    const ast::Expression& node = *stack.back();
    stack.pop_back();
    switch (node.kind()) {
      case K::Column: {
        const auto& column = node.as<ast::Column>();
        out.push_back({column.name.name, column.table ? std::optional(column.table->name) : std::nullopt});
        break;
      }
      case K::Select: {
        const auto& select = node.as<ast::Select>();
        // Pushed in reverse of the order in which columns come out: select list, join conditions,
        // WHERE, HAVING, ORDER BY, then GROUP BY.
        if (select.group_by) push_list(select.group_by->expressions);
        if (select.order_by)
          for (auto it = select.order_by->expressions.rbegin(); it != select.order_by->expressions.rend(); ++it)
            push({it->this_.get()});
        if (select.having) push({select.having->this_.get()});
        if (select.where_clause) push({select.where_clause->this_.get()});
        for (auto it = select.joins.rbegin(); it != select.joins.rend(); ++it) push({it->on.get(), it->match_condition.get()});
        push_list(select.expressions);
        break;
      }
      case K::Alias: push({node.as<ast::Alias>().this_.get()}); break;
      case K::Cast: push({node.as<ast::Cast>().this_.get()}); break;
      case K::Not:
      case K::Neg:
      case K::BitwiseNot: push({node.as<ast::UnaryOp>().this_.get()}); break;
      case K::IsNull: push({node.as<ast::IsNull>().this_.get()}); break;
      case K::Ordered: push({node.as<ast::Ordered>().this_.get()}); break;
      case K::Extract: push({node.as<ast::ExtractFunc>().this_.get()}); break;
      case K::Paren: push({node.as<ast::Paren>().this_.get()}); break;
      case K::Prepare: push({node.as<ast::PrepareStatement>().statement.get()}); break;
      case K::And: case K::Or: case K::Add: case K::Sub: case K::Mul: case K::Div: case K::Mod: case K::Eq:
      case K::Neq: case K::Lt: case K::Lte: case K::Gt: case K::Gte: case K::BitwiseAnd: case K::BitwiseOr:
      case K::BitwiseXor: case K::Concat: {
        const auto& op = node.as<ast::BinaryOp>();
        push({op.left.get(), op.right.get()});
        break;
      }
      case K::Like:
      case K::ILike: {
        const auto& op = node.as<ast::LikeOp>();
        push({op.left.get(), op.right.get(), op.escape.get()});
        break;
      }
      case K::Case: {
        const auto& c = node.as<ast::Case>();
        // ELSE goes on first and the operand last, so CASE a WHEN b THEN c ELSE d END gives a, b,
        // c, d.
        push({c.else_.get()});
        for (auto it = c.whens.rbegin(); it != c.whens.rend(); ++it) push({std::get<0>(*it).get(), std::get<1>(*it).get()});
        push({c.operand.get()});
        break;
      }
      case K::In: {
        const auto& in = node.as<ast::In>();
        // The query of an IN is not pushed, so only the tested value and a literal list add
        // columns at this level.
        push_list(in.expressions);
        push({in.this_.get()});
        break;
      }
      case K::Between: {
        const auto& between = node.as<ast::Between>();
        push({between.this_.get(), between.low.get(), between.high.get()});
        break;
      }
      case K::Function: push_list(node.as<ast::Function>().args); break;
      case K::AggregateFunction: push_list(node.as<ast::AggregateFunction>().args); break;
      case K::WindowFunction: {
        const auto& window = node.as<ast::WindowFunction>();
        // Comes out as the function's own columns first, then PARTITION BY, then ORDER BY.
        for (auto it = window.over.order_by.rbegin(); it != window.over.order_by.rend(); ++it) push({it->this_.get()});
        push_list(window.over.partition_by);
        push({window.this_.get()});
        break;
      }
      default: break;
    }
  }
}

namespace {
const std::vector<ColumnRef>& scope_columns(const Scope& scope) {
  // Filled on the first call, even through a const Scope. A scope without an expression caches an
  // empty list, so it is not tried again.
  if (!scope.column_cache) {
    scope.column_cache.emplace();
    if (scope.expression) collect_scope_columns(*scope.expression, *scope.column_cache);
  }
  return *scope.column_cache;
}
}  // namespace

// The qualifier is compared exactly, case included. For SELECT t.a, b the table t gives a only,
// while b is left to scope_unqualified_columns.
std::vector<ColumnRef> scope_columns_for_table(const Scope& scope, std::string_view table) {
  std::vector<ColumnRef> out;
  for (const ColumnRef& c : scope_columns(scope))
    if (c.table && *c.table == table) out.push_back(c);
  return out;
}

std::vector<ColumnRef> scope_unqualified_columns(const Scope& scope) {
  std::vector<ColumnRef> out;
  for (const ColumnRef& c : scope_columns(scope))
    if (!c.table) out.push_back({c.name, std::nullopt});
  return out;
}

}  // namespace trelvane::semantic
