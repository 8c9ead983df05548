#include "dialects/one_row_tables.h"

#include <string>
#include <utility>

#include "core/node_accessors.h"
#include "core/node_builders.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "traversal/children.h"

namespace trelvane::dialects {
namespace {

using ast::Kind;
using D = DialectType;

// An unquoted name in any case, a quoted one in capitals.
bool names(const ast::Identifier& id, std::string_view upper) {
  return id.quoted ? id.name == upper : ascii_uppercase(id.name) == upper;
}

SqlError refused(std::string_view feature, D target) {
  return SqlError::unsupported(std::string(feature), dialect_name_string(target));
}

struct Replacement {
  const OneRowTable& table;
  D target;
  // The target has the table too: references a CTE hides are quoted instead, so that they name
  // the CTE there as well.
  bool quote_shadowed = false;
};

Result<void> check_slot(ast::ExprPtr& slot, bool shadowed, const Replacement& r);

Result<void> check_child(ast::ExprPtr& child, bool shadowed, const Replacement& r) {
  if (!child) return {};
  return with_stack_growth([&] { return check_slot(child, shadowed, r); });
}

// The CTE bodies in order: a CTE of the table's name hides the table from the ones after it,
// from all of them in a RECURSIVE WITH, and from the query itself.
Result<bool> check_with(ast::With& with, bool shadowed, const Replacement& r) {
  if (with.recursive)
    for (const ast::Cte& cte : with.ctes) shadowed = shadowed || names(cte.alias, r.table.name);
  for (ast::Cte& cte : with.ctes) {
    if (auto checked = check_child(cte.this_, shadowed, r); !checked) return std::unexpected(checked.error());
    shadowed = shadowed || names(cte.alias, r.table.name);
  }
  if (auto checked = check_child(with.search, shadowed, r); !checked) return std::unexpected(checked.error());
  return shadowed;
}

bool is_one_row_table(const ast::TableRef& table, bool shadowed, std::string_view name) {
  if (table.catalog) return false;
  if (table.schema) return names(*table.schema, "SYS") && names(table.name, name);
  return !shadowed && names(table.name, name);
}

bool has_table_modifiers(const ast::TableRef& t) {
  return t.when || t.only || t.final_ || t.table_sample || !t.hints.empty() || t.system_time || !t.partitions.empty() ||
         t.identifier_func || t.changes || t.version;
}

// (SELECT 'X' AS DUMMY) AS <the table's alias or name>: the one column both tables have.
ast::ExprPtr one_row_table(ast::TableRef& table) {
  ast::Select select;
  select.expressions.push_back(make_alias(make_string_literal("X"), "DUMMY"));
  select.leading_comments = std::move(table.leading_comments);
  for (std::string& comment : table.trailing_comments) select.leading_comments.push_back(std::move(comment));
  ast::Subquery derived;
  derived.this_ = make_node(Kind::Select, std::move(select));
  derived.alias = table.alias ? *table.alias : table.name;
  derived.column_aliases = table.column_aliases;
  derived.alias_explicit_as = true;
  derived.modifiers_inside = true;
  return make_node(Kind::Subquery, std::move(derived));
}

// The node's own checks, then its children's; the WITH clause is checked first and put back.
Result<void> check_node(ast::Expression& node, bool shadowed, const Replacement& r) {
  if (node.kind() == Kind::Dot && !r.table.qualified_column_feature.empty()) {
    const ast::ExprPtr& of = node.as<ast::DotAccess>().this_;
    if (of && of->kind() == Kind::Column) {
      const auto& column = of->as<ast::Column>();
      if (column.table && names(*column.table, "SYS") && names(column.name, r.table.name))
        return std::unexpected(refused(r.table.qualified_column_feature, r.target));
    }
  }
  ast::OptionalBox<ast::With>* slot = node_with_clause(node);
  ast::OptionalBox<ast::With> with;
  if (slot && *slot) {
    with = std::move(*slot);
    Result<bool> seen = check_with(*with, shadowed, r);
    if (!seen) return std::unexpected(seen.error());
    shadowed = *seen;
  }
  Result<void> result;
  traversal::for_each_child(node, [&](ast::ExprPtr& child) {
    if (result) result = check_child(child, shadowed, r);
  });
  if (!result) return result;
  if (with) *slot = std::move(with);
  return {};
}

Result<void> check_slot(ast::ExprPtr& slot, bool shadowed, const Replacement& r) {
  if (r.quote_shadowed) {
    if (slot->kind() == Kind::Table && shadowed) {
      auto& table = slot->as<ast::TableRef>();
      if (!table.schema && !table.catalog && names(table.name, r.table.name)) table.name.quoted = true;
    }
  } else if (slot->kind() == Kind::Table && is_one_row_table(slot->as<ast::TableRef>(), shadowed, r.table.name)) {
    auto& table = slot->as<ast::TableRef>();
    if (r.table.mapped_targets.contains(r.target) && !has_table_modifiers(table)) {
      slot = one_row_table(table);
    } else if (!r.table.unmapped_feature.empty()) {
      return std::unexpected(refused(r.table.unmapped_feature, r.target));
    }
  }
  return check_node(*slot, shadowed, r);
}

// Every dialect reads the derived table; the source's own DUAL is only kept where the target has
// one like it.
constexpr DialectSet kDualMappedTargets{
    D::Generic,     D::PostgreSQL, D::MySQL,      D::BigQuery,   D::Snowflake,   D::DuckDB,      D::SQLite,
    D::Hive,        D::Spark,      D::Trino,      D::Presto,     D::Redshift,    D::TSQL,        D::Oracle,
    D::ClickHouse,  D::Databricks, D::Athena,     D::Teradata,   D::Doris,       D::StarRocks,   D::Materialize,
    D::RisingWave,  D::SingleStore, D::CockroachDB, D::TiDB,     D::Druid,       D::Solr,        D::Tableau,
    D::Dune,        D::Fabric,     D::Drill,      D::Dremio,     D::Exasol,      D::DataFusion,  D::HANA,
    D::Vertica};

constexpr OneRowTable kDual{"DUAL", kDualMappedTargets, {}, {}};

}  // namespace

Result<void> replace_one_row_tables(ast::Expression& node, const OneRowTable& table, D target) {
  return with_stack_growth([&] { return check_node(node, false, Replacement{table, target}); });
}

Result<void> replace_dual_tables(ast::Expression& node, D target) {
  return replace_one_row_tables(node, kDual, target);
}

Result<void> quote_shadowed_dual_tables(ast::Expression& node, D target) {
  return with_stack_growth([&] { return check_node(node, false, Replacement{kDual, target, true}); });
}

}  // namespace trelvane::dialects
