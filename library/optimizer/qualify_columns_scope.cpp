#include "optimizer/qualify_columns_scope.h"

#include <algorithm>
#include <list>
#include <optional>
#include <vector>

#include "core/node_builders.h"
#include "core/keyed_list.h"
#include "core/kind_set.h"
#include "core/node_classification.h"
#include "core/text_case.h"
#include "semantic/names.h"
#include "traversal/children.h"
#include "traversal/scratch_vector.h"

namespace trelvane::optimizer {
namespace {

using K = ast::Kind;

bool is_query(const ast::Expression& node) { return is_query_kind(node.kind()); }

enum class Step : std::uint8_t { Enter, Skip, Stop };


// Hands every node slot of `root` to visit(ast::ExprPtr&) -> Step in pre-order, children in
// field order. Queries below the root are handed over but never entered; a slot the visit
// replaces is not entered either.
template <class Visit>
void walk_scope_slots(ast::ExprPtr& root, Visit&& visit) {
  // Many slots hold a lone column or literal, or a table without a child set: the stack, lent
  // by the thread, is taken only when a child is met.
  std::optional<traversal::ScratchVector<ast::ExprPtr*>> lent;
  auto stack = [&]() -> std::vector<ast::ExprPtr*>& {
    if (!lent) lent.emplace();
    return **lent;
  };
  for (ast::ExprPtr* slot = &root;; slot = (*lent)->back(), (*lent)->pop_back()) {
    const Step step = *slot ? visit(*slot) : Step::Skip;
    if (step == Step::Stop) return;
    if (step == Step::Enter && !is_query(**slot) && traversal::kind_can_have_children((*slot)->kind())) {
      // The operators and wrappers that make up most clauses are read directly, last child
      // first; any other node's children are pushed in order, then turned, so that the first
      // child is met first. (Each kind tried here costs every node not of it: more kinds than
      // these three cost more than they save.)
      if (ast::BinaryOp* op = payload_if<ast::BinaryOp>(**slot)) {
        stack().push_back(&op->right);
        stack().push_back(&op->left);
      } else if (ast::Alias* alias = payload_if<ast::Alias>(**slot)) {
        stack().push_back(&alias->this_);
      } else if (ast::Paren* paren = payload_if<ast::Paren>(**slot)) {
        stack().push_back(&paren->this_);
      } else {
        const std::size_t first = lent ? (*lent)->size() : 0;
        traversal::for_each_child(**slot, [&](ast::ExprPtr& child) { stack().push_back(&child); });
        if (lent) std::reverse((*lent)->begin() + static_cast<std::ptrdiff_t>(first), (*lent)->end());
      }
    }
    if (!lent || (*lent)->empty()) return;
  }
}

// The scope's source whose source form is `wanted`. `plain` tells, once worked out, whether
// every source name is its own form: then the names are compared as they stand.
const std::string* source_in_form(const semantic::Scope& scope, std::string_view wanted,
                                  const semantic::Resolver& resolver, std::optional<bool>& plain) {
  std::string storage;
  if (!plain)
    plain = std::all_of(scope.sources.begin(), scope.sources.end(), [&](const auto& entry) {
      return resolver.source_form_view(entry.first, storage).data() == entry.first.data();
    });
  for (const auto& [name, _] : scope.sources)
    if ((*plain ? std::string_view(name) : resolver.source_form_view(name, storage)) == wanted) return &name;
  return nullptr;
}

// The scope's source of that name, compared in source form.
const std::string* scope_source_named(const semantic::Scope& scope, std::string_view qualifier,
                                      const semantic::Resolver& resolver, std::optional<bool>& plain) {
  std::string storage;
  return source_in_form(scope, resolver.source_form_view(qualifier, storage), resolver, plain);
}

// Whether the resolver of an enclosing scope answers for the column: ambiguous (nothing), the
// source that provides it, or no answer (nothing, and `found` false).
std::optional<ast::Identifier> provider_in(semantic::Resolver& resolver, const semantic::Scope& scope,
                                           const ast::Identifier& column, bool& found) {
  found = true;
  // What is_column_ambiguous and get_table_for_column answer, without listing the providers.
  const semantic::Resolver::Listing listing = resolver.listing_of(column.name, column.quoted);
  if (listing.sources >= 2) return std::nullopt;
  if (listing.listed == 1) return source_identifier(scope, *listing.first);
  if (auto table = resolver.open_source()) return source_identifier(scope, *table);
  found = false;
  return std::nullopt;
}

using HiddenNames = KeyedList<std::string_view, bool, 12>;

// The scope's sources but the hidden ones, with its CTEs: what a resolver over it reads.
semantic::Scope visible_part(const semantic::Scope& scope, const HiddenNames& hidden) {
  semantic::Scope visible;
  visible.expression = scope.expression;
  visible.cte = scope.cte;
  visible.cte_sources = scope.cte_sources;
  visible.scope_type = scope.scope_type;
  visible.level_only = scope.level_only;
  visible.sources.reserve(scope.sources.size());
  for (const auto& [name, source] : scope.sources)
    if (!hidden.find(name)) visible.sources.insert(name, source);
  return visible;
}

// Whether the source `name` of `outer` is hidden: a source of a scope inside it, or one before
// it in `outer`, has the same source form.
bool hidden_in(const ScopeResolution& at, const EnclosingScope& outer, const std::string& name) {
  const semantic::Resolver& own = at.resolver;
  std::string storage;
  const std::string_view wanted = own.source_form_view(name, storage);
  std::optional<bool> plain;
  if (source_in_form(at.scope, wanted, own, plain)) return true;
  for (const EnclosingScope* inner = at.enclosing; inner != &outer; inner = inner->outer)
    if (source_in_form(inner->scope, wanted, own, inner->plain_sources)) return true;
  std::string earlier;
  for (const auto& entry : outer.scope.sources) {
    if (&entry.first == &name) return false;
    if (own.source_form_view(entry.first, earlier) == wanted) return true;
  }
  return false;
}

// What enclosing_source_for answers, asked of each enclosing scope's own resolver, where no
// open source takes a column: a column that at most one source of the scope lists is listed in
// its visible part as there, or not at all when that source is hidden. None when the answer
// needs the visible part's own resolver.
std::optional<std::optional<ast::Identifier>> source_listed_once(const ScopeResolution& at,
                                                                 const ast::Identifier& column) {
  for (const EnclosingScope* outer = at.enclosing; outer; outer = outer->outer) {
    if (!outer->resolver) return std::nullopt;
    const semantic::Resolver::Listing listing = outer->resolver->listing_of(column.name, column.quoted);
    if (listing.sources >= 2) return std::nullopt;
    if (listing.listed == 1 && !hidden_in(at, *outer, *listing.first))
      return std::optional<ast::Identifier>(source_identifier(outer->scope, *listing.first));
  }
  return std::optional<ast::Identifier>();
}

// The source of an enclosing scope that provides an unqualified column, as that scope names
// it; each scope's sources hide those of the same name further out. A scope none of whose
// sources is hidden is asked through its query's own resolver.
std::optional<ast::Identifier> enclosing_source_for(const ScopeResolution& at, const ast::Identifier& column) {
  if (!at.infer_unknown_source)
    if (std::optional<std::optional<ast::Identifier>> listed = source_listed_once(at, column)) return *listed;
  const semantic::Resolver& own = at.resolver;
  // A few sources are compared down a list, in one block, not a node each; many are hashed.
  // A name in its source form is viewed where it stands; the other forms are kept in a list,
  // whose entries stay put.
  KeyedList<std::string_view, bool, 12> taken;
  std::list<std::string> made_forms;
  // Whether the name's form was not taken yet; it is taken now.
  auto take = [&](std::string_view name) {
    std::string storage;
    std::string_view form = own.source_form_view(name, storage);
    if (taken.find(form)) return false;
    if (form.data() == storage.data()) form = made_forms.emplace_back(std::move(storage));
    taken.put(form, true);
    return true;
  };
  std::size_t sources = at.scope.sources.size();
  for (const EnclosingScope* outer = at.enclosing; outer; outer = outer->outer) sources += outer->scope.sources.size();
  taken.reserve(sources);
  for (const auto& [name, _] : at.scope.sources) take(name);
  for (const EnclosingScope* outer = at.enclosing; outer; outer = outer->outer) {
    HiddenNames hidden;
    for (const auto& [name, _] : outer->scope.sources)
      if (!take(name)) hidden.put(name, true);
    bool found = false;
    std::optional<ast::Identifier> table;
    if (hidden.empty() && outer->resolver) {
      table = provider_in(*outer->resolver, outer->scope, column, found);
    } else {
      const semantic::Scope visible = visible_part(outer->scope, hidden);
      semantic::Resolver resolver(visible, at.schema, at.infer_unknown_source);
      table = provider_in(resolver, visible, column, found);
    }
    if (found) return table;
  }
  return std::nullopt;
}

// x.y, where x names no source but a column of source t, becomes the field y of t.x; whether
// the slot was rewritten.
// Whether a scope around the query has a source of a qualifier's name: asked at most once for
// a column, by the struct field check and by the qualifier's own.
class EnclosingNamed {
 public:
  EnclosingNamed(const ScopeResolution& at, std::string_view qualifier) : at_(at), qualifier_(qualifier) {}
  bool operator()() {
    if (!answer_) answer_ = enclosing_has_source(at_.enclosing, qualifier_, at_.resolver);
    return *answer_;
  }

 private:
  const ScopeResolution& at_;
  std::string_view qualifier_;
  std::optional<bool> answer_;
};

bool resolve_struct_field(ast::ExprPtr& slot, const ScopeResolution& at, EnclosingNamed& enclosing_named) {
  ast::Column& column = slot->as<ast::Column>();
  const std::string_view qualifier = column.table->name.view();
  for (const auto& [name, _] : at.scope.sources)
    if (ascii_iequals(name, qualifier)) return false;
  if (enclosing_named()) return false;
  std::optional<std::string> source = at.resolver.get_table_for_column(qualifier, column.table->quoted);
  if (!source) return false;
  ast::Column inner;
  inner.name = *column.table;
  inner.table = source_identifier(at.scope, *source);
  inner.join_mark = column.join_mark;
  inner.trailing_comments = column.trailing_comments;
  inner.span = column.span;
  ast::DotAccess dot;
  dot.this_ = ast::make_node(K::Column, std::move(inner));
  dot.field = column.name;
  slot = ast::make_node(K::Dot, std::move(dot));
  return true;
}

struct ColumnQualifier {
  const ScopeResolution& at;
  bool allow_unresolved;
  bool resolve_fields = false;  // struct field references are resolved on the way
  std::optional<QualifyColumnsError> error{};
  // Asked of every qualified column, answered at the first.
  std::optional<bool> plain_sources{};
  // The source the last column listed once was given, and whether its name is quoted: a
  // clause's columns mostly come from one source after another.
  const semantic::ScopeSource* last_source = nullptr;
  bool last_source_quoted = false;

  void fail(QualifyColumnsError e) { error = std::move(e); }

  void unqualified(ast::Column& column) {
    unqualified(column, at.resolver.listing_of(column.name.name.view(), column.name.quoted));
  }

  // With the column's listing, which the caller may have asked already; made in each caller, as
  // nearly every column comes here.
  [[gnu::always_inline]] void unqualified(ast::Column& column, const semantic::Resolver::Listing& listing) {
    const std::string_view name = column.name.name.view();
    semantic::Resolver& resolver = at.resolver;
    if (listing.sources >= 2) {
      if (!allow_unresolved) fail({QualifyColumnsError::AmbiguousColumn{std::string(name)}});
      return;
    }
    // One listing is the unambiguous answer, made straight in the column; otherwise the
    // resolver may still name an open source.
    // A source without a name (ClickHouse's FROM (1 = b)) leaves its columns bare: a qualifier
    // of no name would read as nothing.
    if (listing.listed == 1) {
      if (listing.first->empty()) return;
      if (listing.first_source != last_source) {
        last_source = listing.first_source;
        last_source_quoted = source_name_quoted(*last_source, *listing.first);
      }
      ast::Identifier& table = column.table.emplace();
      table.name = *listing.first;
      table.quoted = last_source_quoted;
      return;
    }
    // No source lists the name once: only an open source may take it.
    std::optional<ast::Identifier> table;
    if (std::optional<std::string> own = resolver.open_source()) {
      if (own->empty()) return;
      table = source_identifier(at.scope, *own);
    } else
      table = enclosing_source_for(at, column.name);
    if (!table) {
      if (!allow_unresolved) fail({QualifyColumnsError::UnknownColumn{std::string(name)}});
      return;
    }
    column.table = std::move(*table);
  }

  void qualified_column(const ast::Column& column, EnclosingNamed& enclosing_named) {
    semantic::Resolver& resolver = at.resolver;
    const std::string_view qualifier = column.table->name.view();
    const std::string* source = scope_source_named(at.scope, qualifier, resolver, plain_sources);
    if (!source) {
      if (!enclosing_named()) fail({QualifyColumnsError::UnknownTable{std::string(qualifier)}});
      return;
    }
    // A reference the source may not hold passes where unresolved ones do: its columns are
    // not worked out for it.
    if (allow_unresolved) return;
    auto columns = resolver.source_columns(*source);
    if (!columns || (*columns)->empty()) return;
    if (std::any_of((*columns)->begin(), (*columns)->end(), [](const semantic::SourceColumn& c) { return c.name == "*"; }))
      return;
    const std::vector<std::string>& providers = resolver.sources_with_column(column.name.name, column.name.quoted);
    if (std::find(providers.begin(), providers.end(), *source) == providers.end())
      fail({QualifyColumnsError::UnknownColumn{column.name.name.str()}});
  }

  // Inlined in the clause walks, which hand it every node.
  [[gnu::always_inline]] Step visit(ast::ExprPtr& slot) {
    if (slot->kind() != K::Column) return Step::Enter;
    ast::Column& column = slot->as<ast::Column>();
    if (column.name.name == "*") return Step::Skip;
    // A struct field's new column t.x is met next, and checked as any qualified column.
    if (column.table) {
      EnclosingNamed enclosing_named(at, column.table->name.view());
      if (resolve_fields && resolve_struct_field(slot, at, enclosing_named)) return Step::Enter;
      qualified_column(column, enclosing_named);
    } else {
      unqualified(column);
    }
    return error ? Step::Stop : Step::Skip;
  }

  // An unqualified column whose listing the caller asked already.
  Step visit_unqualified(ast::Column& column, const semantic::Resolver::Listing& listing) {
    if (column.name.name == "*") return Step::Skip;
    unqualified(column, listing);
    return error ? Step::Stop : Step::Skip;
  }
};

ast::ExprPtr paren_of(const ast::ExprPtr& expression) {
  ast::Paren paren;
  paren.this_ = expression;
  return ast::make_node(K::Paren, std::move(paren));
}

bool is_unqualified_column(const ast::Expression& node) {
  return node.kind() == K::Column && !node.as<ast::Column>().table;
}

}  // namespace

QualifyResult qualify_columns_in_scope(ast::ExprPtr expression, const QualifyContext& context) {
  std::optional<QualifyColumnsError> error;
  walk_scope_slots(expression, [&](ast::ExprPtr& slot) {
    if (!is_query(*slot)) return Step::Enter;
    QualifyResult qualified = qualify_columns_guarded(std::move(slot), context);
    if (!qualified) {
      error = std::move(qualified.error());
      return Step::Stop;
    }
    slot = std::move(*qualified);
    return Step::Skip;
  });
  if (error) return std::unexpected(std::move(*error));
  return expression;
}

QualifyStatus qualify_children_in_scope(ast::Expression& node, const QualifyContext& context) {
  std::optional<QualifyColumnsError> error;
  traversal::for_each_child(node, [&](ast::ExprPtr& child) {
    if (error) return;
    QualifyResult qualified = qualify_columns_in_scope(std::move(child), context);
    if (qualified)
      child = std::move(*qualified);
    else
      error = std::move(qualified.error());
  });
  if (error) return std::unexpected(std::move(*error));
  return {};
}

bool enclosing_has_source(const EnclosingScope* enclosing, std::string_view name, const semantic::Resolver& resolver) {
  std::string storage;
  const std::string_view wanted = resolver.source_form_view(name, storage);
  for (; enclosing; enclosing = enclosing->outer)
    if (source_in_form(enclosing->scope, wanted, resolver, enclosing->plain_sources)) return true;
  return false;
}

namespace {

// A projection alias: the aliased expression, where the projection holds it (copied only for
// a reference replaced, not for every alias), and its 1-based position in the projections.
struct AliasTarget {
  const ast::ExprPtr* expression = nullptr;
  std::int64_t position = 0;
};
// Projection aliases by name, a later alias of a name replacing the earlier one. The names are
// viewed where the projections hold them.
using AliasMap = KeyedList<std::string_view, AliasTarget, 12>;

// How one clause's references to the level's output aliases are expanded; none without a map.
struct AliasUse {
  const AliasMap* aliases = nullptr;
  bool literal_to_number = false;
  semantic::Resolver* inputs = nullptr;  // a name one of its sources provides stays a column
  bool bare_as_written = false;          // bare columns are neither expanded nor qualified
  const QualifyContext* nested = nullptr;  // for the queries met, when not the level's own
};

// One walk per clause of a query level: the queries nested in it are qualified as they are
// met, references to the level's aliases expanded, and the columns qualified. A nested query's
// error wins over the level's own, as when the nested queries were qualified first: after the
// level's first error, the walk goes on for its nested queries alone.
struct LevelQualifier {
  ColumnQualifier columns;
  const QualifyContext& nested;
  std::optional<QualifyColumnsError> nested_error{};

  // An unqualified reference to an alias becomes the aliased expression in parentheses (or its
  // position, for a literal under `literal_to_number`): a copy of the projection, which is
  // qualified already. The caller has made sure that no source of `use.inputs` lists the name.
  bool expand_alias(ast::ExprPtr& slot, const AliasUse& use) const {
    const ast::Identifier& column = slot->as<ast::Column>().name;
    const std::string_view name = column.name.view();
    std::string storage;
    const AliasTarget* target =
        use.aliases->find(semantic::alias_match_view(name, column.quoted, columns.at.resolver.dialect(), storage));
    if (!target) return false;
    const ast::ExprPtr& aliased = *target->expression;
    slot = use.literal_to_number && aliased->kind() == K::Literal ? make_number_literal(target->position)
                                                                  : paren_of(aliased);
    return true;
  }

  // A name a source lists stays that source's column: its listing, which qualifying it needs
  // as well, is asked first, and the aliases only for a name no source lists.
  Step aliased_or_column(ast::ExprPtr& slot, const AliasUse& use) {
    if (!use.inputs) return expand_alias(slot, use) ? Step::Skip : columns.visit(slot);
    const ast::Identifier& name = slot->as<ast::Column>().name;
    const semantic::Resolver::Listing listed = use.inputs->listing_of(name.name, name.quoted);
    if (listed.listed == 0 && expand_alias(slot, use)) return Step::Skip;
    if (use.inputs != &columns.at.resolver) return columns.visit(slot);
    return columns.visit_unqualified(slot->as<ast::Column>(), listed);
  }

  Step visit(ast::ExprPtr& slot, const AliasUse& use) {
    if (is_query(*slot)) {
      QualifyResult qualified = qualify_columns_guarded(std::move(slot), use.nested ? *use.nested : nested);
      if (!qualified) {
        nested_error = std::move(qualified.error());
        return Step::Stop;
      }
      slot = std::move(*qualified);
      return Step::Skip;
    }
    if (columns.error || slot->kind() != K::Column) return Step::Enter;
    // A bare column can fail only where unresolved ones do not pass.
    if (use.bare_as_written && !slot->as<ast::Column>().table && columns.allow_unresolved) return Step::Skip;
    const Step step = use.aliases && !slot->as<ast::Column>().table ? aliased_or_column(slot, use) : columns.visit(slot);
    return step == Step::Stop ? Step::Skip : step;
  }

  void clause(ast::ExprPtr& slot, const AliasUse& use = {}) {
    if (!nested_error && slot) walk_scope_slots(slot, [&](ast::ExprPtr& node) { return visit(node, use); });
  }

  // A join's table: its columns (a lateral item's), none of its queries, which are sources.
  void source(ast::ExprPtr& slot) {
    if (nested_error || columns.error || !slot) return;
    walk_scope_slots(slot, [&](ast::ExprPtr& node) { return columns.visit(node); });
  }
};

}  // namespace

QualifyStatus qualify_level_clauses(ast::Select& select, const ScopeResolution& at, const QualifyContext& nested,
                                    bool expand_aliases, bool allow_unresolved) {
  LevelQualifier level{{at, allow_unresolved, true}, nested};
  // A projection sees the aliases before it. Outside ORDER BY a name that a source provides is
  // that source's column, not an alias.
  // Aliases are keyed in the dialect's comparison form ("Tot" is not tot in PostgreSQL); the
  // forms that differ from the name are kept here, in a list so that their views stay put
  // and a level whose aliases are all in that form allocates nothing for it.
  AliasMap aliases;
  std::list<std::string> alias_forms;
  const BareColumns bare = nested.options.bare_columns;
  auto use = [&](bool literal_to_number, semantic::Resolver* inputs) {
    if (bare == BareColumns::AsWritten) return AliasUse{.bare_as_written = true};
    return aliases.empty() ? AliasUse{} : AliasUse{&aliases, literal_to_number, inputs};
  };
  // The clauses past the projections, which make no output column, and the queries in them.
  QualifyContext as_written = nested;
  as_written.options.bare_columns = BareColumns::AsWritten;
  auto filter_use = [&](bool literal_to_number, semantic::Resolver* inputs) {
    if (bare == BareColumns::InOutputs) return AliasUse{.bare_as_written = true, .nested = &as_written};
    return use(literal_to_number, inputs);
  };
  for (std::size_t i = 0; i < select.expressions.size(); ++i) {
    ast::ExprPtr& projection = select.expressions[i];
    level.clause(projection, use(false, &at.resolver));
    if (expand_aliases && bare != BareColumns::AsWritten && projection && projection->kind() == K::Alias &&
        projection->as<ast::Alias>().this_) {
      const auto& alias = projection->as<ast::Alias>();
      std::string form;
      std::string_view key = semantic::alias_match_view(alias.alias.name.view(), alias.alias.quoted, at.resolver.dialect(), form);
      if (key.data() == form.data()) key = alias_forms.emplace_back(std::move(form));
      aliases.put(key, AliasTarget{&alias.this_, static_cast<std::int64_t>(i + 1)});
    }
  }
  if (select.where_clause) level.clause(select.where_clause->this_, filter_use(false, &at.resolver));
  if (select.group_by)
    for (ast::ExprPtr& item : select.group_by->expressions) level.clause(item, filter_use(true, &at.resolver));
  if (select.having) level.clause(select.having->this_, filter_use(false, &at.resolver));
  if (select.qualify) level.clause(select.qualify->this_, filter_use(false, &at.resolver));
  if (select.order_by)
    for (ast::Ordered& item : select.order_by->expressions) level.clause(item.this_, filter_use(false, nullptr));
  for (ast::Join& join : select.joins) {
    level.source(join.this_);
    level.clause(join.on, filter_use(false, nullptr));
  }
  if (level.nested_error) return std::unexpected(std::move(*level.nested_error));
  if (level.columns.error) return std::unexpected(std::move(*level.columns.error));
  return {};
}

void expand_using_column_references(ast::ExprPtr& expression, const UsingTables& using_tables, DialectType dialect) {
  if (using_tables.empty()) return;
  walk_scope_slots(expression, [&](ast::ExprPtr& slot) {
    if (!is_unqualified_column(*slot)) return Step::Enter;
    const ast::Identifier& name = slot->as<ast::Column>().name;
    auto shared = using_tables.find(semantic::normalize_identifier_name(name.name, dialect, false));
    if (shared != using_tables.end()) slot = coalesce_qualified_columns(name, shared->second);
    return Step::Skip;
  });
}

QualifyStatus resolve_struct_field_references(ast::ExprPtr& expression, const ScopeResolution& at) {
  walk_scope_slots(expression, [&](ast::ExprPtr& slot) {
    if (slot->kind() != K::Column || !slot->as<ast::Column>().table) return Step::Enter;
    EnclosingNamed enclosing_named(at, slot->as<ast::Column>().table->name.view());
    resolve_struct_field(slot, at, enclosing_named);
    return Step::Skip;
  });
  return {};
}

}  // namespace trelvane::optimizer
