#include "optimizer/qualify_columns.h"

#include <algorithm>
#include <memory>

#include "core/node_classification.h"
#include "core/stack_growth.h"
#include "optimizer/join_using.h"
#include "optimizer/qualify_columns_scope.h"
#include "optimizer/star_expansion.h"
#include "core/text_case.h"
#include "semantic/level_walk.h"
#include "semantic/names.h"
#include "semantic/resolver.h"

namespace trelvane::optimizer {
namespace {

using K = ast::Kind;
using JK = ast::JoinKind;

bool is_query(const ast::Expression& node) { return is_query_kind(node.kind()); }

template <class F>
decltype(auto) visit_set_operation_mut(ast::Expression& node, F&& f) {
  switch (node.kind()) {
    case K::Intersect: return f(node.as<ast::Intersect>());
    case K::Except: return f(node.as<ast::Except>());
    default: return f(node.as<ast::Union>());
  }
}

ast::OptionalBox<ast::With>& with_of(ast::Expression& query) {
  if (query.kind() == K::Select) return query.as<ast::Select>().with;
  return visit_set_operation_mut(query, [](auto& op) -> ast::OptionalBox<ast::With>& { return op.with; });
}

// The projections of a CTE body take the names of the CTE's column list, by position.
void apply_cte_column_list(ast::Cte& cte) {
  if (cte.columns.empty() || !cte.this_ || cte.this_->kind() != K::Select) return;
  std::vector<ast::ExprPtr>& projections = cte.this_->as<ast::Select>().expressions;
  const std::size_t named = std::min(projections.size(), cte.columns.size());
  for (std::size_t k = 0; k < named; ++k) {
    ast::ExprPtr& projection = projections[k];
    if (!projection) continue;
    if (projection->kind() != K::Alias) projection = alias_with_name(std::move(projection), cte.columns[k].name.view());
    ast::Identifier& alias = projection->as<ast::Alias>().alias;
    alias = cte.columns[k];
  }
}

QualifyStatus qualify_ctes(ast::With& with, CteMap& ctes, DialectType dialect, const QualifyContext& context) {
  const DialectType resolution = context.schema.index().resolution_dialect();
  for (ast::Cte& cte : with.ctes) apply_cte_column_list(cte);
  for (ast::Cte& cte : with.ctes) {
    // In a recursive WITH the body sees the CTE as written.
    std::unique_ptr<ast::Cte> as_written;
    if (with.recursive) {
      as_written = std::make_unique<ast::Cte>(cte);
      ctes.enter(*as_written, dialect, resolution);
    }
    QualifyResult body = qualify_columns_in_scope(std::move(cte.this_), {context.schema, context.options, ctes, context.enclosing});
    if (!body) return std::unexpected(std::move(body.error()));
    cte.this_ = std::move(*body);
    ctes.enter(cte, dialect, resolution);
  }
  return {};
}

// The CTEs the tables of a SELECT's FROM items and joins may name.
semantic::CteSources named_ctes(const ast::Select& select, const CteMap& ctes) {
  semantic::CteSources sources;
  if (ctes.empty()) return sources;
  // The names that matched, compared ignoring ASCII case: a CTE is entered once, however
  // often its tables name it.
  std::vector<std::string_view> named;
  semantic::LevelWalk walk;  // its stack serves every item
  auto add_tables = [&](const ast::ExprPtr& item) {
    if (!item) return;
    walk.restart(*item);
    while (const ast::Expression* node = walk.next()) {
      if (node->kind() != K::Table) continue;
      const auto& table = node->as<ast::TableRef>();
      if (table.schema || table.catalog) continue;
      const std::string_view name = table.name.name.view();
      if (std::none_of(named.begin(), named.end(), [&](std::string_view seen) { return ascii_iequals(seen, name); }) &&
          ctes.add_named(name, sources))
        named.push_back(name);
    }
  };
  if (select.from)
    for (const ast::ExprPtr& item : select.from->expressions) add_tables(item);
  for (const ast::Join& join : select.joins) add_tables(join.this_);
  return sources;
}

// The sources of a SELECT as it stands: its FROM items and joins, and the CTEs it names. The
// SELECT's WITH is held apart while it is qualified, so every CTE source is one a table of
// the level names, and the level's sources are its query scope's as they stand. A level
// scope makes no scope below it, so it is that query scope.
semantic::Scope select_scope(const ast::Expression& select, const CteMap& ctes) {
  semantic::Scope level;
  level.expression = &select;
  level.level_only = true;
  level.cte_sources = named_ctes(select.as<ast::Select>(), ctes);
  semantic::walk_scope_node(select, level);
  return level;
}

bool is_lateral_item(const ast::Expression* item) {
  while (item && (item->kind() == K::Alias || item->kind() == K::Paren))
    item = item->kind() == K::Alias ? item->as<ast::Alias>().this_.get() : item->as<ast::Paren>().this_.get();
  if (!item) return false;
  return item->kind() == K::Lateral || (item->kind() == K::Subquery && item->as<ast::Subquery>().lateral);
}

constexpr std::array kLateralJoins = {JK::CrossApply, JK::OuterApply, JK::Lateral, JK::LeftLateral};

// Holds apart, while it lives, the FROM items from `from_items` on and the joins from `joins`
// on: what a lateral item's scope is made from is the SELECT's sources before it.
class LaterSourcesApart {
 public:
  LaterSourcesApart(ast::Select& select, std::size_t from_items, std::size_t joins) : select_(select) {
    if (select.from) take_from(select.from->expressions, from_items, items_);
    take_from(select.joins, joins, joins_);
  }
  ~LaterSourcesApart() {
    // They go back into the room they left: nothing is allocated.
    if (select_.from) put_back(items_, select_.from->expressions);
    put_back(joins_, select_.joins);
  }
  LaterSourcesApart(const LaterSourcesApart&) = delete;
  LaterSourcesApart& operator=(const LaterSourcesApart&) = delete;

 private:
  template <class T>
  static void take_from(std::vector<T>& all, std::size_t at, std::vector<T>& later) {
    const auto first = all.begin() + static_cast<std::ptrdiff_t>(std::min(at, all.size()));
    later.assign(std::make_move_iterator(first), std::make_move_iterator(all.end()));
    all.erase(first, all.end());
  }
  template <class T>
  static void put_back(std::vector<T>& later, std::vector<T>& all) {
    all.insert(all.end(), std::make_move_iterator(later.begin()), std::make_move_iterator(later.end()));
  }

  ast::Select& select_;
  std::vector<ast::ExprPtr> items_;
  std::vector<ast::Join> joins_;
};

// The scope a lateral item sees: the SELECT's sources before it, the FROM items from
// `from_items` on and the joins from `joins` on held apart while it is made.
semantic::Scope scope_before(ast::Expression& select, std::size_t from_items, std::size_t joins, const CteMap& ctes) {
  const LaterSourcesApart apart(select.as<ast::Select>(), from_items, joins);
  return select_scope(select, ctes);
}

// A FROM or JOIN item, qualified where it stands; a lateral one also sees `before`.
QualifyStatus qualify_item(ast::ExprPtr& slot, const std::optional<semantic::Scope>& before,
                           const QualifyContext& context) {
  std::optional<EnclosingScope> link;
  if (before) link.emplace(EnclosingScope{*before, context.enclosing});
  QualifyResult done = link ? qualify_columns_in_scope(std::move(slot), {context.schema, context.options, context.ctes, &*link})
                            : qualify_columns_in_scope(std::move(slot), context);
  if (!done) return std::unexpected(std::move(done.error()));
  slot = std::move(*done);
  return {};
}

// Each item is qualified in place: the sources are held apart only for a lateral item's scope.
QualifyStatus qualify_sources(ast::Expression& node, const QualifyContext& context) {
  ast::Select& select = node.as<ast::Select>();
  const std::size_t from_items = select.from ? select.from->expressions.size() : 0;
  for (std::size_t i = 0; i < from_items; ++i) {
    std::optional<semantic::Scope> before;
    if (is_lateral_item(select.from->expressions[i].get())) before = scope_before(node, i, 0, context.ctes);
    if (QualifyStatus done = qualify_item(select.from->expressions[i], before, context); !done) return done;
  }
  for (std::size_t j = 0; j < select.joins.size(); ++j) {
    const ast::Join& join = select.joins[j];
    std::optional<semantic::Scope> before;
    if (is_lateral_item(join.this_.get()) ||
        std::find(kLateralJoins.begin(), kLateralJoins.end(), join.kind) != kLateralJoins.end())
      before = scope_before(node, from_items, j, context.ctes);
    if (QualifyStatus done = qualify_item(select.joins[j].this_, before, context); !done) return done;
  }
  return {};
}

// The queries in the clauses that the level's walk of its references does not read (LIMIT,
// windows, lateral views and the like), which see the SELECT's scope.
QualifyStatus qualify_other_clauses(ast::Expression& node, const QualifyContext& inner) {
  ast::Select& select = node.as<ast::Select>();
  struct SetAside {
    ast::Select& select;
    std::vector<ast::ExprPtr> expressions;
    std::optional<ast::From> from;
    std::vector<ast::Join> joins;
    std::optional<ast::Where> where_clause;
    ast::OptionalBox<ast::GroupBy> group_by;
    ast::OptionalBox<ast::Having> having;
    ast::OptionalBox<ast::Qualify> qualify;
    ast::OptionalBox<ast::OrderBy> order_by;
    ~SetAside() {
      select.expressions = std::move(expressions);
      select.from = std::move(from);
      select.joins = std::move(joins);
      select.where_clause = std::move(where_clause);
      select.group_by = std::move(group_by);
      select.having = std::move(having);
      select.qualify = std::move(qualify);
      select.order_by = std::move(order_by);
    }
  } aside{select,
          std::exchange(select.expressions, {}),
          std::exchange(select.from, std::nullopt),
          std::exchange(select.joins, {}),
          std::exchange(select.where_clause, std::nullopt),
          std::exchange(select.group_by, {}),
          std::exchange(select.having, {}),
          std::exchange(select.qualify, {}),
          std::exchange(select.order_by, {})};
  return qualify_children_in_scope(node, inner);
}

void expand_using_references(ast::Select& select, const UsingTables& using_tables, DialectType dialect) {
  if (using_tables.empty()) return;
  for (ast::ExprPtr& projection : select.expressions) {
    if (!projection) continue;
    if (projection->kind() != K::Column || projection->as<ast::Column>().table) {
      expand_using_column_references(projection, using_tables, dialect);
      continue;
    }
    const ast::Identifier name = projection->as<ast::Column>().name;
    auto shared = using_tables.find(semantic::normalize_identifier_name(name.name, dialect, false));
    if (shared == using_tables.end()) continue;
    projection = alias_with_name(coalesce_qualified_columns(name, shared->second), name.name.view());
    projection->as<ast::Alias>().alias = name;
  }
  for_each_select_clause(select, [&](ast::ExprPtr& slot) { expand_using_column_references(slot, using_tables, dialect); });
}

QualifyResult qualify_select(ast::ExprPtr node, const QualifyContext& context, bool infer) {
  if (QualifyStatus done = qualify_sources(*node, context); !done) return std::unexpected(std::move(done.error()));
  const semantic::Scope scope = select_scope(*node, context.ctes);
  const semantic::SchemaIndex& schema = context.schema.index();
  // Made before the nested queries are qualified, which ask it of their correlated columns;
  // what it works out depends on the sources alone, which are qualified already.
  semantic::Resolver resolver(scope, schema, infer);
  const EnclosingScope link{scope, context.enclosing, &resolver};
  const QualifyContext inner{context.schema, context.options, context.ctes, &link};
  if (QualifyStatus done = qualify_other_clauses(*node, inner); !done) return std::unexpected(std::move(done.error()));

  ast::Select& select = node->as<ast::Select>();
  const ScopeResolution at{scope, resolver, schema, infer, context.enclosing};
  const QualifyColumnsOptions& options = context.options;

  // While a star stays unexpanded over a USING or NATURAL join, the join must keep merging
  // the shared columns, or the star would list them twice.
  const bool has_star = has_star_projection(select);
  std::optional<StarPlan> stars;
  if (has_star && options.expand_wildcards) stars = plan_stars(select, resolver);
  const bool keep_joins = has_star && (!stars || (stars->listable && !*stars->listable));
  const UsingTables using_tables = rewrite_join_using(select, resolver, !keep_joins);
  expand_using_references(select, using_tables, resolver.dialect());
  if (QualifyStatus done = qualify_level_clauses(select, at, inner, options.replace_alias_references,
                                                 options.allow_unresolved);
      !done)
    return std::unexpected(std::move(done.error()));
  if (stars)
    if (QualifyStatus done = expand_star_projections(select, resolver, using_tables, *stars); !done)
      return std::unexpected(std::move(done.error()));
  alias_output_columns(select);
  if (QualifyStatus done = expand_positional_group_by(select); !done) return std::unexpected(std::move(done.error()));
  return node;
}

QualifyResult qualify_set_operation(ast::ExprPtr node, const QualifyContext& context) {
  QualifyStatus status = visit_set_operation_mut(*node, [&](auto& op) -> QualifyStatus {
    for (ast::ExprPtr* side : {&op.left, &op.right}) {
      if (!*side) continue;
      QualifyResult done = qualify_columns_in_scope(std::move(*side), context);
      if (!done) return std::unexpected(std::move(done.error()));
      *side = std::move(*done);
    }
    return {};
  });
  if (!status) return std::unexpected(std::move(status.error()));
  return node;
}

}  // namespace

// Each entry hides the earlier ones of its normalized name, so of those only the latest is
// still visible, and only it is hidden now.
void CteMap::enter(const ast::Cte& cte, DialectType dialect, DialectType resolution) {
  std::string name = cte.alias.name.str();
  // The name's quotes are off: a quoted "C" keeps its case where quotes keep case, so that a
  // later unquoted c does not hide it.
  std::string key = cte.alias.quoted && !semantic::lowers_quoted(dialect)
                        ? name
                        : semantic::normalize_identifier_name(name, dialect, true);
  std::string folded = ascii_lowercase(name);
  auto columns = std::make_shared<const semantic::SourceColumns>(semantic::cte_source_columns(resolution, cte));
  const std::size_t index = entries_.size();
  entries_.push_back({std::move(name),
                      semantic::ScopeSource{.expression = cte.this_.get(), .cte = &cte, .is_scope = true,
                                            .kind = semantic::SourceKind::Cte, .columns = columns.get()},
                      std::move(columns)});
  ++visible_;
  if (std::size_t* latest = latest_.find(key)) {
    entries_[std::exchange(*latest, index)].hidden = true;
    --visible_;
  } else {
    latest_.put(std::move(key), index);
  }
  if (Folded* alike = folded_.find(folded)) {
    entries_[std::exchange(alike->last, index)].next_folded = index + 1;
  } else {
    folded_.put(std::move(folded), Folded{index, index});
  }
}

bool CteMap::add_named(std::string_view table, semantic::CteSources& sources) const {
  const Folded* alike = folded_.find(ascii_lowercase(table));
  if (!alike) return false;
  for (std::size_t index = alike->first + 1; index != 0; index = entries_[index - 1].next_folded)
    if (!entries_[index - 1].hidden) sources.insert(entries_[index - 1].name, entries_[index - 1].source);
  return true;
}

QualifyResult qualify_columns_guarded(ast::ExprPtr expression, const QualifyContext& context) {
  return with_stack_growth([&]() -> QualifyResult { return qualify_columns(std::move(expression), context); });
}

QualifyResult qualify_columns(ast::ExprPtr expression, const QualifyContext& context) {
  if (!expression || !is_query(*expression)) return qualify_columns_in_scope(std::move(expression), context);
  const SchemaIndexLookup& schema = context.schema;
  const bool infer = context.options.infer_unknown_source.value_or(schema.is_empty());
  const DialectType cte_dialect = context.options.dialect.value_or(schema.dialect().value_or(DialectType::Generic));

  ast::OptionalBox<ast::With> with = std::move(with_of(*expression));
  CteMap ctes;
  const CteMap* visible = &context.ctes;
  if (with) {
    ctes = context.ctes;
    visible = &ctes;
    if (QualifyStatus done = qualify_ctes(*with, ctes, cte_dialect, context); !done)
      return std::unexpected(std::move(done.error()));
  }
  const QualifyContext here{schema, context.options, *visible, context.enclosing};
  QualifyResult result = expression->kind() == K::Select ? qualify_select(std::move(expression), here, infer)
                                                         : qualify_set_operation(std::move(expression), here);
  if (result) with_of(**result) = std::move(with);
  return result;
}

QualifyResult qualify_columns(ast::ExprPtr expression, const SchemaIndexLookup& schema,
                              const QualifyColumnsOptions& options) {
  const CteMap none;
  return qualify_columns_guarded(std::move(expression), {schema, options, none, nullptr});
}

}  // namespace trelvane::optimizer
