/*
 * Records, for the unqualified column references of a statement, which ones cannot be tied to a
 * single source, and offers the small scope and join lookups such an analysis needs. A recursion
 * over the scope tree builds a query scope and a resolver for each scope, and a pass over that
 * level writes its doubts into one shared map keyed by source position. References without doubt
 * get no entry, so absence from the map stands for them. The two stepping functions keep their
 * place in a struct the caller holds between calls.
 */
#include "optimizer/analysis_helpers.h"

#include <algorithm>
#include <array>

#include "core/stack_growth.h"
#include "core/text_case.h"
#include "semantic/level_walk.h"
#include "semantic/names.h"

namespace trelvane::optimizer {
namespace {

using K = ast::Kind;
using JK = ast::JoinKind;

constexpr std::array kNaturalJoins = {JK::Natural, JK::NaturalLeft, JK::NaturalRight, JK::NaturalFull};

bool is_natural(JK kind) { return std::find(kNaturalJoins.begin(), kNaturalJoins.end(), kind) != kNaturalJoins.end(); }

// Compared as views: a string compared with a C string measures and compares it in full, for
// every column of every table source a level reads.
bool is_star_name(std::string_view name) { return name == "*"; }

// An empty list counts as unknown, and so does a star at any position: {"id", "*"} is unknown,
// {"id"} is known.
bool columns_unknown(const std::vector<std::string>& columns) {
  return columns.empty() || std::ranges::any_of(columns, is_star_name);
}

bool columns_unknown(const semantic::SourceColumns& columns) {
  return columns.empty() || std::ranges::any_of(columns, [](const semantic::SourceColumn& column) {
           return is_star_name(column.name);
         });
}

std::optional<ReferencePosition> position_of(const ast::OptionalSpan& span) {
  if (!span) return std::nullopt;
  const ast::Span s = *span;
  return ReferencePosition{s.start, s.end};
}

void record_scope_confidence(const semantic::Scope& scope, const semantic::SchemaIndex& schema, ConfidenceMap& out) {
  // The resolver works over this local scope, so the level has to be finished before the function
  // returns.
  const semantic::Scope fresh = semantic::build_query_scope(scope);
  semantic::Resolver resolver(fresh, schema, false);
  collect_level_confidence(resolver, schema, out);
}

}  // namespace

bool source_columns_unknown(semantic::Resolver& resolver, const semantic::SchemaIndex& schema, std::string_view name,
                            const semantic::ScopeSource& source) {
  // A table source's columns are its schema table's names: the resolver would copy them all.
  if (!source.columns && !source.cte && !source.lateral_view && source.expression &&
      source.expression->kind() == K::Table) {
    // A table the schema does not list is as unknown as one listed without columns.
    const semantic::IndexedTable* table = schema.find_table(source.expression->as<ast::TableRef>());
    return !table || columns_unknown(table->column_names);
  }
  // Everything else, such as a CTE or a derived table, goes through the resolver, and a failed
  // lookup counts as unknown.
  auto columns = resolver.source_columns(name);
  return !columns || columns_unknown(**columns);
}

void collect_level_confidence(semantic::Resolver& resolver, const semantic::SchemaIndex& schema, ConfidenceMap& out) {
  const semantic::Scope& fresh = resolver.scope();
  // The sources whose columns are not known, in order, read without copying their lists.
  std::vector<std::string_view> unknown;
  // The views point at the names in the scope's source map, so that map must not change until the
  // walk below ends.
  for (const auto& [name, source] : fresh.sources)
    if (source_columns_unknown(resolver, schema, name, source)) unknown.push_back(name);
  if (!fresh.expression) return;
  semantic::LevelWalk walk(*fresh.expression);
  while (const ast::Expression* node = walk.next()) {
    // A column with a table qualifier already says which source it means, so it raises no doubt
    // here.
    if (node->kind() != K::Column || node->as<ast::Column>().table) continue;
    const std::optional<ReferencePosition> position = reference_position(*node);
    // The position is the map key, so a reference without one cannot be recorded.
    if (!position) continue;
    const ast::Identifier& column = node->as<ast::Column>().name;
    const std::string_view name = column.name.view();
    // The first provider and the count up to two are all asked: no provider list is made.
    const semantic::Resolver::Listing providers = resolver.listing_of(name, column.quoted);
    // Two providers make a reference ambiguous unless the joins merge the column: in a JOIN b
    // USING (id), a plain id has two providers but no ambiguity. A merged column still falls
    // through to the second test, where two sources with unknown columns make it Unknown. With one
    // unknown source, the reference is Unknown only if a different source provides the name. If
    // nobody provides it, the one unknown source is the sole candidate and nothing is recorded.
    if (providers.sources >= 2 && !joins_share_column(*fresh.expression, name))
      out.insert_or_assign(*position, ColumnConfidence::Ambiguous);
    else if (unknown.size() >= 2 ||
             (providers.sources == 1 && unknown.size() == 1 && unknown.front() != *providers.first))
      out.insert_or_assign(*position, ColumnConfidence::Unknown);
  }
}

std::optional<std::string> introduced_source_name(const ast::Expression& target) {
  switch (target.kind()) {
    case K::Alias: return target.as<ast::Alias>().alias.name.str();
    case K::Cte: return target.as<ast::Cte>().alias.name.str();
    case K::Table: {
      const auto& table = target.as<ast::TableRef>();
      return table.alias ? table.alias->name.str() : table.name.name.str();
    }
    case K::Subquery: {
      const auto& subquery = target.as<ast::Subquery>();
      if (!subquery.alias) return std::nullopt;
      return subquery.alias->name.str();
    }
    default: return std::nullopt;
  }
}

std::vector<std::string> filter_names_not_in_set(std::vector<std::string> names, const TextSet& normalized,
                                                 const semantic::Resolver& resolver) {
  // Only the listed names are converted here, so the set must already hold its entries in column
  // form.
  std::erase_if(names, [&](const std::string& name) { return normalized.contains(resolver.column_form(name)); });
  return names;
}

std::optional<std::string> next_source_with_column(SourceWithColumnSteps& steps) {
  while (steps.at < steps.sources.size()) {
    // The position moves on before the test, so the next call starts after the source returned
    // here.
    const auto& [name, columns] = steps.sources[steps.at++];
    if (std::any_of(columns.begin(), columns.end(), [&](const std::string& c) {
          // The wanted name was normalized by the caller; both sides need the same rules or equal
          // names would not match.
          return semantic::normalize_identifier_name(c, steps.dialect, false) == steps.normalized_column;
        }))
      return name;
  }
  return std::nullopt;
}

std::optional<std::string> next_source_with_unknown_columns(SourceWithUnknownColumnsSteps& steps) {
  const semantic::SourceMap& sources = steps.resolver.scope().sources;
  while (steps.at < sources.size()) {
    // The position is an index into the source map, which must keep its order and size between
    // calls.
    const std::string& name = (sources.begin() + static_cast<std::ptrdiff_t>(steps.at++))->first;
    auto columns = steps.resolver.get_source_columns(name);
    if (!columns || columns_unknown(*columns)) return name;
  }
  return std::nullopt;
}

bool joins_share_column(const ast::Expression& query, std::string_view column) {
  if (query.kind() != K::Select) return false;
  const auto& select = query.as<ast::Select>();
  // The check for no joins is needed because all_of over an empty list is true.
  if (select.joins.empty() || !select.from || select.from->expressions.size() != 1) return false;
  return std::all_of(select.joins.begin(), select.joins.end(), [&](const ast::Join& join) {
    // One join that does neither is enough to fail: a JOIN b USING (id) JOIN c ON a.id = c.id does
    // not share id.
    return is_natural(join.kind) || std::any_of(join.using_.begin(), join.using_.end(), [&](const ast::Identifier& id) {
             return ascii_iequals(id.name.view(), column);
           });
  });
}

std::vector<std::string> later_join_source_names(const std::vector<ast::Join>& joins, std::size_t position) {
  std::vector<std::string> names;
  // Position 0 of three joins gives the names of the second and third; the last position gives an
  // empty list. Targets without a name are skipped, so the result can be shorter than the joins
  // that remain.
  for (std::size_t i = position + 1; i < joins.size(); ++i)
    if (auto name = joins[i].this_ ? introduced_source_name(*joins[i].this_) : std::nullopt) names.push_back(std::move(*name));
  return names;
}

std::string_view column_confidence_text(ColumnConfidence confidence) noexcept {
  // The enum value is the index, so the texts must stay in the order of the enumerators, and a new
  // enumerator needs a text here.
  static constexpr std::array<std::string_view, 3> kTexts = {"resolved", "ambiguous", "unknown"};
  return kTexts[static_cast<std::size_t>(confidence)];
}

std::optional<ReferencePosition> reference_position(const ast::Expression& node) {
  switch (node.kind()) {
    case K::Column: {
      const auto& column = node.as<ast::Column>();
      if (auto own = position_of(column.span)) return own;
      return position_of(column.name.span);
    }
    case K::Identifier: return position_of(node.as<ast::Identifier>().span);
    case K::Star: return position_of(node.as<ast::Star>().span);
    default: return std::nullopt;
  }
}

void collect_column_confidence(const semantic::Scope& scope, const semantic::SchemaIndex& schema, ConfidenceMap& out) {
  record_scope_confidence(scope, schema, out);
  // Each nested scope adds a level of recursion, which is why the descent runs inside
  // with_stack_growth.
  with_stack_growth([&] {
    for (const auto* children : {&scope.cte_scopes, &scope.derived_table_scopes, &scope.subquery_scopes,
                                 &scope.branch_scopes})
      for (const semantic::Scope& child : *children) collect_column_confidence(child, schema, out);
  });
}

}  // namespace trelvane::optimizer
