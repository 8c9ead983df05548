// The column uses of a query, scope by scope: the written-form scope tree gives the nodes
// walked (paths and SQL follow the query as written), the qualified-form tree beside it the
// lineage (references reach base columns).
#include <algorithm>
#include <cstddef>
#include <memory_resource>

#include "analysis/column_uses/column_uses.h"
#include "analysis/column_uses/scope_record.h"
#include "core/stack_growth.h"

namespace trelvane::analysis {
namespace {

using K = ast::Kind;

// The child lists in the order they are analysed, and whether a child may reach this scope's
// sources (only expression subqueries are correlated).
struct ChildList {
  std::string_view label;
  std::vector<semantic::Scope> semantic::Scope::*scopes;
  bool sees_this_scope;
};
constexpr ChildList kChildLists[] = {
    {"ctes", &semantic::Scope::cte_scopes, false},
    {"derived", &semantic::Scope::derived_table_scopes, false},
    {"subqueries", &semantic::Scope::subquery_scopes, true},
    {"branches", &semantic::Scope::branch_scopes, false},
};

bool has_child_scopes(const semantic::Scope& scope) {
  return std::any_of(std::begin(kChildLists), std::end(kChildLists),
                     [&](const ChildList& list) { return !(scope.*list.scopes).empty(); });
}

// Qualification gives a parenthesized query (a set-operation operand) an alias and wraps it,
// SELECT _0.a AS a FROM (SELECT ...) AS _0: the written query's sources are those of the
// wrapped one, and its lineage is traced there.
const semantic::Scope& unwrapped_partner(const semantic::Scope& written, const semantic::Scope& analysed) {
  const semantic::Scope* at = &analysed;
  auto shares_a_source = [&](const semantic::Scope& scope) {
    return std::any_of(written.sources.begin(), written.sources.end(),
                       [&](const auto& entry) { return scope.sources.find(entry.first) != nullptr; });
  };
  const bool parenthesized =
      written.expression && written.expression->kind() == K::Subquery && !written.expression->as<ast::Subquery>().alias;
  while (parenthesized && !written.sources.empty() && at->expression && at->expression->kind() == K::Select &&
         at->sources.size() == 1 && at->sources.begin()->second.kind == semantic::SourceKind::DerivedTable &&
         at->derived_table_scopes.size() == 1 && !shares_a_source(*at))
    at = &at->derived_table_scopes.front();
  return *at;
}

struct TreeWalk {
  QueryAnalysisContext& context;
  WrittenScopes& written;
  SharedLineage& lineage;
  SchemaColumnCheck& schema_columns;
  const Dialect& generator;
};

void analyze_scope_tree(const TreeWalk& tree, const semantic::Scope& written, const semantic::Scope& given,
                        const ScopePath& path, const EnclosingRecords* enclosing,
                        const InheritedCtes& inherited, bool set_operation_filter) {
  QueryAnalysisContext& context = tree.context;
  const semantic::Scope& analysed = unwrapped_partner(written, given);
  ScopeAnalysisRecord record(context, tree.generator, written, tree.written.level(written), path,
                             ScopeLineage(tree.lineage, analysed, inherited, context.dialect), tree.schema_columns);
  const ast::Expression* node = written.expression ? &inner_query(*written.expression) : nullptr;
  if (node) {
    traversal::ChildPath node_path;
    node_path.reserve(16);  // deep enough for the clauses of most queries: the list is not grown on the way
    walk_column_uses({&node_path, 0, true, set_operation_filter, node, &record, &context, enclosing});
    if (node->kind() == K::Select) join_using_column_uses(context, node->as<ast::Select>(), record, enclosing);
  }
  if (!has_child_scopes(written)) return;

  // The children see this scope's CTEs before those it inherited.
  const InheritedCtes child_inherited = tree.lineage.hand_down(analysed, inherited);
  const EnclosingRecords with_this{&record, enclosing};
  const bool filters_right = node && (node->kind() == K::Intersect || node->kind() == K::Except);
  for (const ChildList& list : kChildLists) {
    const std::vector<semantic::Scope>& children = written.*list.scopes;
    const std::vector<semantic::Scope>& partners = analysed.*list.scopes;
    for (std::size_t i = 0; i < children.size(); ++i) {
      // Lists that differ in length are analysed against the written form alone.
      const semantic::Scope& partner = partners.size() == children.size() ? partners[i] : children[i];
      const ScopePath child_path(path, list.label, i);
      // The right branch of INTERSECT or EXCEPT filters the left, and so does all below it.
      const bool filter = list.label == "branches" && (set_operation_filter || (i == 1 && filters_right));
      with_stack_growth([&] {
        analyze_scope_tree(tree, children[i], partner, child_path,
                           list.sees_this_scope ? &with_this : enclosing, child_inherited, filter);
      });
    }
  }
}

}  // namespace

void collect_column_uses(QueryAnalysisContext& context, WrittenScopes& written, const semantic::Scope& analysed) {
  collect_column_uses(context, written, analysed, *lineage::borrow_lineage_context(analysed, context.dialect));
}

void collect_column_uses(QueryAnalysisContext& context, WrittenScopes& written, const semantic::Scope& analysed,
                         lineage::LineageContext& arena) {
  // The maps by node of the walk, freed at once when it ends; their first 2 KB on the stack.
  alignas(std::max_align_t) std::byte memory_bytes[2048];
  std::pmr::monotonic_buffer_resource memory(memory_bytes, sizeof memory_bytes);
  SharedLineage lineage(arena, memory);
  SchemaColumnCheck schema_columns(*context.schema_index, context.dialect, memory);
  const Dialect& generator = shared_builtin_dialect(context.dialect);
  const TreeWalk tree{context, written, lineage, schema_columns, generator};
  const InheritedCtes none;
  const ScopePath root("root");
  analyze_scope_tree(tree, written.root(), analysed, root, nullptr, none, false);
}

}  // namespace trelvane::analysis
