#include "optimizer/qualify_columns_scope.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/node_builders.h"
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
  // Many slots hold a lone column or literal: the stack, lent by the thread, is taken only
  // below a node with children.
  std::optional<traversal::ScratchVector<ast::ExprPtr*>> lent;
  for (ast::ExprPtr* slot = &root;; slot = (*lent)->back(), (*lent)->pop_back()) {
    const Step step = *slot ? visit(*slot) : Step::Skip;
    if (step == Step::Stop) return;
    if (step == Step::Enter && !is_query(**slot) && traversal::kind_can_have_children((*slot)->kind())) {
      if (!lent) lent.emplace();
      std::vector<ast::ExprPtr*>& stack = **lent;
      // Pushed in order, then turned, so that the first child is met first.
      const std::size_t first = stack.size();
      traversal::for_each_child(**slot, [&](ast::ExprPtr& child) { stack.push_back(&child); });
      std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(first), stack.end());
    }
    if (!lent || (*lent)->empty()) return;
  }
}

const std::string* scope_source_named(const semantic::Scope& scope, std::string_view qualifier,
                                      const semantic::Resolver& resolver) {
  const std::string wanted = resolver.source_form(qualifier);
  for (const auto& [name, _] : scope.sources)
    if (resolver.source_form(name) == wanted) return &name;
  return nullptr;
}

// Whether the resolver of an enclosing scope answers for the column: ambiguous (nothing), the
// source that provides it, or no answer (nothing, and `found` false).
std::optional<ast::Identifier> provider_in(semantic::Resolver& resolver, const semantic::Scope& scope,
                                           const ast::Identifier& column, bool& found) {
  found = true;
  if (resolver.is_column_ambiguous(column.name, column.quoted)) return std::nullopt;
  if (auto table = resolver.get_table_for_column(column.name, column.quoted)) return source_identifier(scope, *table);
  found = false;
  return std::nullopt;
}

// The source of an enclosing scope that provides an unqualified column, as that scope names
// it; each scope's sources hide those of the same name further out. A scope none of whose
// sources is hidden is asked through its query's own resolver.
std::optional<ast::Identifier> enclosing_source_for(const ScopeResolution& at, const ast::Identifier& column) {
  const semantic::Resolver& own = at.resolver;
  TextSet taken;
  for (const auto& [name, _] : at.scope.sources) taken.insert(own.source_form(name));
  for (const EnclosingScope* outer = at.enclosing; outer; outer = outer->outer) {
    TextSet hidden;
    for (const auto& [name, _] : outer->scope.sources)
      if (!taken.insert(own.source_form(name)).second) hidden.insert(name);
    bool found = false;
    std::optional<ast::Identifier> table;
    if (hidden.empty() && outer->resolver) {
      table = provider_in(*outer->resolver, outer->scope, column, found);
    } else {
      semantic::Scope visible = outer->scope;
      visible.sources.erase_if([&](const std::string& name, const semantic::ScopeSource&) { return hidden.contains(name); });
      semantic::Resolver resolver(visible, at.schema, at.infer_unknown_source);
      table = provider_in(resolver, visible, column, found);
    }
    if (found) return table;
  }
  return std::nullopt;
}

// x.y, where x names no source but a column of source t, becomes the field y of t.x; whether
// the slot was rewritten.
bool resolve_struct_field(ast::ExprPtr& slot, const ScopeResolution& at) {
  ast::Column& column = slot->as<ast::Column>();
  const std::string qualifier = column.table->name.str();
  for (const auto& [name, _] : at.scope.sources)
    if (ascii_iequals(name, qualifier)) return false;
  if (enclosing_has_source(at.enclosing, qualifier, at.resolver)) return false;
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
  // To undo on error; lent by the thread, as most expressions qualify a column or two.
  traversal::ScratchVector<ast::Column*> qualified{};
  std::optional<QualifyColumnsError> error{};

  void fail(QualifyColumnsError e) { error = std::move(e); }

  void unqualified(ast::Column& column) {
    const std::string_view name = column.name.name.view();
    const bool quoted = column.name.quoted;
    semantic::Resolver& resolver = at.resolver;
    const semantic::Resolver::Listing listing = resolver.listing_of(name, quoted);
    if (listing.sources >= 2) {
      if (!allow_unresolved) fail({QualifyColumnsError::AmbiguousColumn{std::string(name)}});
      return;
    }
    // One listing is the unambiguous answer, made straight in the column; otherwise the
    // resolver may still name an open source.
    if (listing.listed == 1) {
      column.table.emplace(source_identifier(*listing.first, *listing.first_source));
      qualified->push_back(&column);
      return;
    }
    std::optional<ast::Identifier> table;
    if (std::optional<std::string> own = resolver.get_table_for_column(name, quoted))
      table = source_identifier(at.scope, *own);
    else
      table = enclosing_source_for(at, column.name);
    if (!table) {
      if (!allow_unresolved) fail({QualifyColumnsError::UnknownColumn{std::string(name)}});
      return;
    }
    column.table = std::move(*table);
    qualified->push_back(&column);
  }

  void qualified_column(const ast::Column& column) {
    semantic::Resolver& resolver = at.resolver;
    const std::string qualifier = column.table->name.str();
    const std::string* source = scope_source_named(at.scope, qualifier, resolver);
    if (!source) {
      if (!enclosing_has_source(at.enclosing, qualifier, resolver))
        fail({QualifyColumnsError::UnknownTable{qualifier}});
      return;
    }
    auto columns = resolver.source_columns(*source);
    if (!columns || allow_unresolved || (*columns)->empty()) return;
    if (std::any_of((*columns)->begin(), (*columns)->end(), [](const semantic::SourceColumn& c) { return c.name == "*"; }))
      return;
    const std::vector<std::string>& providers = resolver.sources_with_column(column.name.name, column.name.quoted);
    if (std::find(providers.begin(), providers.end(), *source) == providers.end())
      fail({QualifyColumnsError::UnknownColumn{column.name.name.str()}});
  }

  Step visit(ast::ExprPtr& slot) {
    if (slot->kind() != K::Column) return Step::Enter;
    ast::Column& column = slot->as<ast::Column>();
    if (column.name.name == "*") return Step::Skip;
    // A struct field's new column t.x is met next, and checked as any qualified column.
    if (column.table && resolve_fields && resolve_struct_field(slot, at)) return Step::Enter;
    if (column.table)
      qualified_column(column);
    else
      unqualified(column);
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
  const std::string wanted = resolver.source_form(name);
  for (; enclosing; enclosing = enclosing->outer)
    for (const auto& [source, _] : enclosing->scope.sources)
      if (resolver.source_form(source) == wanted) return true;
  return false;
}

QualifyStatus qualify_columns_in_expression(ast::ExprPtr& expression, const ScopeResolution& at, bool allow_unresolved,
                                           bool resolve_struct_fields) {
  ColumnQualifier qualifier{at, allow_unresolved, resolve_struct_fields};
  walk_scope_slots(expression, [&](ast::ExprPtr& slot) { return qualifier.visit(slot); });
  if (!qualifier.error) return {};
  for (ast::Column* column : *qualifier.qualified) column->table.reset();
  return std::unexpected(std::move(*qualifier.error));
}

void expand_alias_references(ast::ExprPtr& expression, const AliasMap& aliases, bool literal_to_number,
                             semantic::Resolver* inputs) {
  if (aliases.empty()) return;
  walk_scope_slots(expression, [&](ast::ExprPtr& slot) {
    if (!is_unqualified_column(*slot)) return Step::Enter;
    const ast::Identifier& column = slot->as<ast::Column>().name;
    const std::string_view name = column.name.view();
    const AliasTarget* target = aliases.find(name);
    if (!target) return Step::Skip;
    if (inputs && inputs->listing_of(name, column.quoted).listed != 0) return Step::Skip;
    const ast::ExprPtr& aliased = *target->expression;
    if (literal_to_number && aliased->kind() == K::Literal)
      slot = make_number_literal(target->position);
    else
      slot = paren_of(aliased);
    return Step::Skip;
  });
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
    resolve_struct_field(slot, at);
    return Step::Skip;
  });
  return {};
}

}  // namespace trelvane::optimizer
