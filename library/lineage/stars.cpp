// Stars: the FROM items a "*" or t.* reads, the one source a name hidden by stars can come
// from, and the steps of a traced bare star.
#include <algorithm>

#include "core/node_builders.h"
#include "core/text_case.h"
#include "lineage/context.h"
#include "semantic/names.h"

namespace trelvane::lineage {
namespace {

using K = ast::Kind;

// Null counts as no query, so the result of skip_parens can be passed straight in.
bool is_query(const ast::Expression* node) { return node && (is_query_kind(node->kind()) || node->kind() == K::Subquery); }

// With fold_key the key is lowercased even for a quoted name: "Orders" gives orders, where
// match_key_of would keep Orders. The quoted flag is recorded either way.
StarSource named_source(std::string name, bool quoted, bool fold_key = false) {
  StarSource source;
  source.match_key = fold_key ? ascii_lowercase(name) : match_key_of(name, quoted);
  source.full_name = name;
  source.visible_name = std::move(name);
  source.quoted = quoted;
  return source;
}

// The table alias wins over the first column alias, the same choice lateral_view_name makes, so
// both listings give a view the same name. A view with neither has no source.
std::optional<StarSource> describe_lateral_view(const ast::LateralView& view) {
  const ast::Identifier* name = view.table_alias ? &*view.table_alias
                                : view.column_aliases.empty() ? nullptr : &view.column_aliases.front();
  if (!name) return std::nullopt;
  return named_source(name->name, name->quoted);
}

// An empty result means the item has no name a star could be tied to; list_star_sources then
// leaves it out.
std::optional<StarSource> describe_star_source(const ast::Expression* item) {
  item = skip_parens(item);
  if (!item) return std::nullopt;
  switch (item->kind()) {
    case K::Table: {
      const auto& table = item->as<ast::TableRef>();
      const ast::Identifier& shown = table.alias ? *table.alias : table.name;
      StarSource source = named_source(shown.name, shown.quoted);
      // The key and full name come from the table itself, the visible name from its alias. FROM
      // Orders AS o has key orders and visible name o, and qualifier_names accepts either.
      source.match_key = match_key_of(table.name.name, table.name.quoted);
      source.full_name = semantic::table_name_parts(table);
      return source;
    }
    case K::Subquery: {
      const auto& subquery = item->as<ast::Subquery>();
      if (!subquery.alias) return std::nullopt;
      return named_source(subquery.alias->name, subquery.alias->quoted, true);
    }
    case K::Pivot:
    case K::Unpivot: {
      const auto& alias = item->kind() == K::Pivot ? item->as<ast::Pivot>().alias : item->as<ast::Unpivot>().alias;
      const ast::Expression* input = item->kind() == K::Pivot ? item->as<ast::Pivot>().this_.get()
                                                              : item->as<ast::Unpivot>().this_.get();
      // The name falls back from the alias to the input's name and then to "_0", in step with
      // lineage_source_name. It is always treated as unquoted.
      StarSource source = named_source(alias ? std::string(alias->name) : input ? semantic::source_name_of(*input) : "_0",
                                       false, true);
      source.not_expandable = true;
      return source;
    }
    case K::Alias: {
      const auto& alias = item->as<ast::Alias>();
      const ast::Expression* inner = skip_parens(alias.this_.get());
      // An alias over anything but a query or an UNNEST yields no source.
      if (!is_query(inner) && !(alias.this_ && alias.this_->kind() == K::Unnest)) return std::nullopt;
      return named_source(alias.alias.name, alias.alias.quoted);
    }
    case K::LateralView: return describe_lateral_view(item->as<ast::LateralView>());
    case K::Unnest: {
      const auto& unnest = item->as<ast::UnnestFunc>();
      if (!unnest.alias) return std::nullopt;
      return named_source(unnest.alias->name, unnest.alias->quoted);
    }
    case K::Lateral: {
      const auto& lateral = item->as<ast::Lateral>();
      if (!lateral.alias) return std::nullopt;
      // This alias is a plain string with no quoting recorded, so it is handled as unquoted with a
      // lowercased key.
      return named_source(*lateral.alias, false, true);
    }
    default: return std::nullopt;
  }
}

// The qualifier of a star projection (a star or t.*), or null for an unqualified one.
const ast::Identifier* star_qualifier(const ast::Expression& projection) {
  // Expects a projection that is_star_projection accepts, with annotations already removed:
  // whatever is not a Star is read as a Column.
  if (projection.kind() == K::Star) {
    const auto& table = projection.as<ast::Star>().table;
    return table ? &*table : nullptr;
  }
  const auto& table = projection.as<ast::Column>().table;
  return table ? &*table : nullptr;
}

// An unquoted qualifier also matches a quoted visible name whatever its case: orders finds
// "Orders" through the second test, though their keys differ. A quoted qualifier must equal the
// key or the visible name exactly.
bool qualifier_names(const StarSource& source, const ast::Identifier& qualifier) {
  if (source.match_key == match_key_of(qualifier.name, qualifier.quoted)) return true;
  return qualifier.quoted ? source.visible_name == qualifier.name.view() : ascii_iequals(source.visible_name, qualifier.name);
}

}  // namespace

std::string match_key_of(std::string_view text, bool quoted) { return quoted ? std::string(text) : ascii_lowercase(text); }

// A star comes in two forms, a Star node or a Column whose name is "*", and annotations around
// either are looked through.
bool is_star_projection(const ast::Expression& projection) {
  const ast::Expression& bare = unannotated(projection);
  return bare.kind() == K::Star || (bare.kind() == K::Column && bare.as<ast::Column>().name.name == "*");
}

// Sources come in the order FROM, joins, lateral views. Semi and anti joins are skipped because
// they add no columns to the result. Repeated names are kept, which lets
// resolve_name_through_stars notice an ambiguous qualifier.
std::vector<StarSource> list_star_sources(const ast::Select& select) {
  std::vector<StarSource> sources;
  auto add = [&](std::optional<StarSource> source) {
    if (source) sources.push_back(std::move(*source));
  };
  if (select.from)
    for (const ast::ExprPtr& item : select.from->expressions) add(describe_star_source(item.get()));
  for (const ast::Join& join : select.joins)
    if (!is_semi_or_anti(join.kind)) add(describe_star_source(join.this_.get()));
  for (const ast::LateralView& view : select.lateral_views) add(describe_lateral_view(view));
  return sources;
}

// Returns `name` qualified by the single source the stars point to, or null when there is no such
// source or more than one. SELECT o.*, o.* still resolves to o, but SELECT o.*, c.* leaves two
// candidates and gives null.
ast::ExprPtr resolve_name_through_stars(const ast::Select& select, const std::vector<StarSource>& sources,
                                        std::string_view name) {
  if (sources.empty()) return nullptr;
  std::vector<std::string> candidates;
  for (const ast::ExprPtr& item : select.expressions) {
    if (!item || !is_star_projection(*item)) continue;
    const ast::Identifier* qualifier = star_qualifier(unannotated(*item));
    const StarSource* candidate = nullptr;
    if (!qualifier) {
      // A bare star over several sources ends the search at once, even if another star names just
      // one of them, since the column could come from any.
      if (sources.size() > 1) return nullptr;
      // A lone quoted source gives no candidate for a bare star, but later qualified stars may
      // still supply one.
      if (!sources.front().quoted) candidate = &sources.front();
    } else {
      for (const StarSource& source : sources) {
        if (!qualifier_names(source, *qualifier)) continue;
        // Two sources answering to the same qualifier make it ambiguous, so nothing is resolved.
        if (candidate) return nullptr;
        candidate = &source;
      }
    }
    if (candidate && std::find(candidates.begin(), candidates.end(), candidate->visible_name) == candidates.end())
      candidates.push_back(candidate->visible_name);
  }
  if (candidates.size() != 1) return nullptr;
  const ast::Identifier table = make_identifier(candidates.front());
  return make_source_column(name, &table);
}

// Adds one child per matching source and goes no deeper: a bare star over a and b gives a.* and
// b.*. A source matching no qualifier is passed over without an unknown leaf.
void add_star_downstream(LineageContext& context, LineageNode& node, const ast::Star& star, const ScopeEntry& entry) {
  // The FROM items in order: the sources map also holds the CTEs the scope defines.
  for (const std::string& key : list_scope_source_names(entry)) {
    const semantic::ScopeSource* source = entry.scope.sources.find(key);
    if (!source) continue;
    if (star.table) {
      std::string_view qualifier = star.table->name.view();
      // Case is ignored here even for a quoted qualifier. The table's full name is tried only for
      // real tables; a CTE reference answers to its key or alias alone.
      const bool named = ascii_iequals(qualifier, key) || (source->alias && ascii_iequals(qualifier, *source->alias)) ||
                         (source->expression && source->expression->kind() == K::Table && !source->cte &&
                          ascii_iequals(qualifier, semantic::table_name_parts(source->expression->as<ast::TableRef>())));
      if (!named) continue;
    }
    LineageNode& child = context.new_node();
    child.name = key + ".*";
    ast::Star copy;
    // Only the qualifier is carried over. For a bare star it stays unset, so the child's name, not
    // its expression, tells which source it stands for.
    copy.table = star.table;
    child.expression = context.keep(ast::make_node(K::Star, std::move(copy)));
    child.source = source_item(context, *source);
    apply_source_entry(child, key, *source);
    // The parent stores the child's address while later rounds create more nodes, so nodes handed
    // out by the context must not move.
    node.downstream.push_back(&child);
  }
}

}  // namespace trelvane::lineage
