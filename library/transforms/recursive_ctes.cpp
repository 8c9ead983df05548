/*
 * Turns on the recursive flag of WITH clauses in which a CTE's body reads the CTE's own name. The
 * walk hands nodes to `mark`, which looks for a WITH clause on each and tests its CTEs until one
 * reads itself.
 */
#include "transforms/recursive_ctes.h"

#include <algorithm>

#include "ast/ast_records.h"
#include "core/dialect_families.h"
#include "core/node_accessors.h"
#include "core/text_case.h"
#include "transforms/statement_passes.h"
#include "traversal/walks.h"

namespace trelvane::transforms {
namespace {

using namespace ast;
using D = DialectType;

// T-SQL, Oracle, Snowflake and SQLite take RECURSIVE as optional or not at all.
constexpr DialectSet kImplicitRecursion{D::TSQL, D::Fabric, D::Oracle, D::Snowflake, D::SQLite};

// A name with a schema or catalog means a stored table, so FROM s.n does not count as reading the
// CTE n.
bool names_cte(const Expression& node, const Identifier& name) {
  const auto& table = node.as<TableRef>();
  return !table.schema && !table.catalog && ascii_iequals(table.name.name, name.name);
}

bool reads_itself(const Cte& cte) {
  return cte.this_ && traversal::any_node_of(*cte.this_, KindSet{Kind::Table},
                                             [&](const Expression& node) { return names_cte(node, cte.alias); });
}

Result<ExprPtr> mark(ExprPtr node) {
  OptionalBox<With>* with = node_with_clause(*node);
  // RECURSIVE belongs to the whole WITH, so one self-reading CTE is enough to set it.
  if (with && *with && !(*with)->recursive && std::ranges::any_of((*with)->ctes, reads_itself))
    (*with)->recursive = true;
  return node;
}

}  // namespace

bool reads_self_reference_as_recursion(DialectType dialect) noexcept { return kImplicitRecursion.contains(dialect); }

Result<ExprPtr> mark_self_reading_ctes_recursive(ExprPtr statement) {
  if (!statement || !traversal::tree_may_hold(*statement, KindSet{Kind::Table})) return statement;
  return walk_with<mark>(std::move(statement));
}

}  // namespace trelvane::transforms
