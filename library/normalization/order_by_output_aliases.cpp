#include "normalization/order_by_output_aliases.h"

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/text_case.h"
#include "core/node_shapes.h"
#include "dialects/transform_notes.h"
#include "generator/queries/query_rewrites.h"
#include "normalization/operators/operator_builders.h"
#include "traversal/rewrite_walk.h"
#include "traversal/uncommented.h"

namespace trelvane::normalization {
namespace {

using namespace ast;
using D = DialectType;

// Sources where an ORDER BY expression reads an output alias: over an input column of its name,
// or (the MySQL family, as MariaDB does) where no input column has it. SQLite, DuckDB and
// Snowflake read an input column first too; PostgreSQL and T-SQL read no alias there.
constexpr DialectSet kAliasReadingSources{D::Hive,      D::Spark,     D::Databricks, D::MySQL,     D::TiDB,
                                          D::Doris,     D::StarRocks, D::SingleStore, D::ClickHouse};
// The dialects of those that read the alias first, and the targets that read an input column
// of its name first (and the alias where there is none).
constexpr DialectSet kAliasFirstDialects{D::Hive, D::Spark, D::Databricks, D::ClickHouse};
constexpr DialectSet kColumnFirstTargets = kMySqlFamily | DialectSet{D::SQLite, D::DuckDB, D::Snowflake};

bool is_subquery(const Expression& e) { return e.kind() == Kind::Subquery || e.kind() == Kind::Select; }

bool reads_column_named(const Expression& expression, const Identifier& name) {
  return traversal::any_node(expression, [&](const Expression& n) {
    return n.kind() == Kind::Column && gen::identifiers_equal(n.as<Column>().name, name);
  });
}

// The expression `name` stands for, when one aliased item is all it can mean; a plain
// output column, differing items sharing the name and an item reading an input column of
// its own name (a + 1 AS a) leave it to the target's reading.
// Whether the query level reads an input column of the name where no alias can stand: in a
// select item or WHERE (SELECT a AS b, b AS a reads both columns). Subqueries are not looked in.
bool level_reads_column(const Select& select, const Identifier& name) {
  const auto reads = [&](const Expression* e) {
    return e && !traversal::any_node(*e, is_subquery) && reads_column_named(*e, name);
  };
  for (const ExprPtr& item : select.expressions)
    if (item && reads(item->kind() == Kind::Alias ? item->as<Alias>().this_.get() : item.get())) return true;
  return select.where_clause && reads(select.where_clause->this_.get());
}

const Expression* aliased_expression(const Select& select, const Column& name, bool column_first) {
  if (name.table || (column_first && level_reads_column(select, name.name))) return nullptr;
  const Expression* found = nullptr;
  for (const ExprPtr& item : select.expressions) {
    if (!item) continue;
    const auto output = gen::select_item_output_name(*item);
    if (!output || !gen::identifiers_equal(*output, name.name)) continue;
    if (item->kind() != Kind::Alias || !item->as<Alias>().this_) return nullptr;
    const Expression& expression = *item->as<Alias>().this_;
    if ((found && !gen::same_structure(*found, expression)) || reads_column_named(expression, name.name)) return nullptr;
    found = &expression;
  }
  return found;
}

// A key that is a name alone (with its comments) names the output column in every target.
bool spell_out_aliases(const Select& select, ExprPtr& key, bool column_first) {
  if (!key || without_comments(*key).kind() == Kind::Column || traversal::any_node(*key, is_subquery)) return false;
  const bool names_alias = traversal::any_node(*key, [&](const Expression& n) {
    return n.kind() == Kind::Column && aliased_expression(select, n.as<Column>(), column_first);
  });
  if (!names_alias) return false;
  // The table may have a column of the name, which MySQL would read instead.
  if (column_first)
    dialects::note_unsupported("an ORDER BY expression naming an output alias, which MySQL reads as an input column of "
                               "that name where the table has one,");
  Result<ExprPtr> spelled = traversal::walk(copy_node(*key), [&](ExprPtr n) {
    if (n->kind() != Kind::Column) return n;
    const Expression* expression = aliased_expression(select, n->as<Column>(), column_first);
    // The select item keeps its comments; the key repeats it without them.
    return expression ? operators::parenthesized_unless_simple(traversal::uncommented_copy(*expression)) : std::move(n);
  });
  if (!spelled) return false;
  key = std::move(*spelled);
  return true;
}

}  // namespace

bool order_expressions_lose_output_aliases(const NormalizationContext& context) {
  if (kAliasFirstDialects.contains(context.source) && kColumnFirstTargets.contains(context.target)) return true;
  return kAliasReadingSources.contains(context.source) &&
         (kPostgresDescendants.contains(context.target) || kTsqlFamily.contains(context.target));
}

bool order_by_output_aliases_spelled_out(ExprPtr& node, const NormalizationContext& context) {
  auto& select = node->as<Select>();
  if (!select.order_by) return false;
  const bool column_first = kMySqlFamily.contains(context.source);
  bool changed = false;
  for (Ordered& key : select.order_by->expressions) changed = spell_out_aliases(select, key.this_, column_first) || changed;
  return changed;
}

namespace {

// The name a query level's one table (no joins) qualifies its columns with.
const Identifier* only_table_name(const Select& select) {
  if (!select.from || select.from->expressions.size() != 1 || !select.joins.empty()) return nullptr;
  const Expression& from = *select.from->expressions.front();
  if (from.kind() != Kind::Table) return nullptr;
  const auto& table = from.as<TableRef>();
  return table.alias ? &*table.alias : &table.name;
}

// Over several tables, the table an unqualified input column of the name comes from: the one
// qualifier the level's select items, WHERE and join conditions name it with (a second table
// of the column would make the bare name ambiguous in the source). None where no reference or
// two qualifiers show, or a USING merges the column. Subqueries are not looked in.
std::optional<Identifier> qualifier_shown(const Select& select, const Identifier& name) {
  std::optional<Identifier> found;
  bool differ = false;
  const auto look = [&](const Expression* e) {
    if (!e || traversal::any_node(*e, is_subquery)) return;
    traversal::any_node(*e, [&](const Expression& n) {
      if (n.kind() != Kind::Column) return false;
      const auto& column = n.as<Column>();
      if (!column.table || !gen::identifiers_equal(column.name, name)) return false;
      if (found && !gen::identifiers_equal(*found, *column.table)) differ = true;
      found = *column.table;
      return false;
    });
  };
  for (const ExprPtr& item : select.expressions) look(item.get());
  if (select.where_clause) look(select.where_clause->this_.get());
  for (const Join& join : select.joins) {
    if (std::ranges::any_of(join.using_, [&](const Identifier& u) { return gen::identifiers_equal(u, name); }))
      return std::nullopt;
    look(join.on.get());
  }
  if (differ) return std::nullopt;
  return found;
}

// Whether every select item of the output name is the input column of that name itself
// (i_category, t.i_category AS i_category): reading the output is reading the column.
bool output_is_the_column(const Select& select, const Identifier& name) {
  return std::ranges::all_of(select.expressions, [&](const ExprPtr& item) {
    const auto output = item ? gen::select_item_output_name(*item) : std::nullopt;
    if (!output || !gen::identifiers_equal(*output, name)) return true;
    const Expression* value = item->kind() == Kind::Alias ? item->as<Alias>().this_.get() : item.get();
    return value && value->kind() == Kind::Column && gen::identifiers_equal(value->as<Column>().name, name);
  });
}

bool names_output(const Select& select, const Identifier& name) {
  return std::ranges::any_of(select.expressions, [&](const ExprPtr& item) {
    const auto output = item ? gen::select_item_output_name(*item) : std::nullopt;
    return output && gen::identifiers_equal(*output, name);
  });
}

}  // namespace

bool order_expressions_meet_alias_first_target(const NormalizationContext& context) {
  constexpr DialectSet kColumnFirstSources =
      kPostgresDescendants | kTsqlFamily | kMySqlFamily | DialectSet{D::SQLite, D::DuckDB, D::Snowflake};
  return kColumnFirstSources.contains(context.source) && kAliasFirstDialects.contains(context.target);
}

bool order_by_input_columns_qualified(ExprPtr& node, const NormalizationContext& context) {
  auto& select = node->as<Select>();
  if (!select.order_by || !select.from) return false;
  const Identifier* table = only_table_name(select);
  if (!table && select.from->expressions.size() == 1 && select.joins.empty()) return false;
  // PostgreSQL's and T-SQL's ORDER BY expressions read no alias: every name is an input column.
  const bool columns_only = kPostgresDescendants.contains(context.source) || kTsqlFamily.contains(context.source);
  bool changed = false;
  for (Ordered& key : select.order_by->expressions) {
    if (!key.this_ || without_comments(*key.this_).kind() == Kind::Column || traversal::any_node(*key.this_, is_subquery))
      continue;
    Result<ExprPtr> qualified = traversal::walk(std::move(key.this_), [&](ExprPtr n) {
      if (n->kind() != Kind::Column) return n;
      auto& column = n->as<Column>();
      if (column.table || !names_output(select, column.name)) return n;
      // Over several tables no table is needed where the output is the column itself, and a
      // qualified reference shows the column and its table.
      if (!table && output_is_the_column(select, column.name)) return n;
      std::optional<Identifier> shown = table ? std::nullopt : qualifier_shown(select, column.name);
      // The source reads the alias where the table has no column of the name.
      if (!shown && !columns_only && !level_reads_column(select, column.name)) {
        dialects::note_unsupported("an ORDER BY expression naming an output alias, which the source reads as an input "
                                   "column of that name where the table has one,");
        return n;
      }
      if (!table && !shown) {
        dialects::note_unsupported("an ORDER BY expression naming an output alias and an input column of one of "
                                   "several tables,");
        return n;
      }
      column.table = shown ? std::move(*shown) : *table;
      changed = true;
      return n;
    });
    if (!qualified) return false;
    key.this_ = std::move(*qualified);
  }
  return changed;
}

namespace {

// How a dialect matches a sort key's name against the output aliases: ignoring case, or
// folding an unquoted name (to lower or upper case) and keeping a quoted one as written.
enum class AliasCase : std::uint8_t { Ignored, FoldLower, FoldUpper };
struct AliasCaseRow {
  DialectSet dialects;
  AliasCase rule;
};
constexpr AliasCaseRow kAliasCases[] = {
    {DialectSet{D::PostgreSQL, D::Materialize, D::RisingWave, D::CockroachDB}, AliasCase::FoldLower},
    {DialectSet{D::Snowflake, D::Oracle}, AliasCase::FoldUpper},
    {kMySqlFamily | kTsqlFamily | kTrinoFamily | DialectSet{D::DuckDB, D::SQLite, D::Spark, D::Databricks, D::Hive,
                                                            D::BigQuery, D::Redshift},
     AliasCase::Ignored},
};

std::optional<AliasCase> alias_case(DialectType dialect) {
  for (const AliasCaseRow& row : kAliasCases)
    if (row.dialects.contains(dialect)) return row.rule;
  return std::nullopt;
}

std::string alias_form(const Identifier& name, AliasCase rule) {
  std::string form = name.name.str();
  if (name.quoted && rule != AliasCase::Ignored) return form;
  for (char& c : form) c = rule == AliasCase::FoldUpper ? ascii_upper(c) : ascii_lower(c);
  return form;
}

// The aliased select item the name matches under the rule; none where none or several do.
const Identifier* matched_alias(const Select& select, const Identifier& name, AliasCase rule, bool& several) {
  const std::string wanted = alias_form(name, rule);
  const Identifier* found = nullptr;
  several = false;
  for (const ExprPtr& item : select.expressions) {
    if (!item || item->kind() != Kind::Alias) continue;
    const Identifier& alias = item->as<Alias>().alias;
    if (alias_form(alias, rule) != wanted) continue;
    several = several || found;
    found = &alias;
  }
  return found;
}

}  // namespace

bool sort_key_names_match_aliases_apart(const NormalizationContext& context) {
  const auto source = alias_case(context.source), target = alias_case(context.target);
  return context.source != context.target && source && target && *source != *target;
}

bool sort_key_names_kept_apart(ExprPtr& node, const NormalizationContext& context) {
  auto& select = node->as<Select>();
  if (!select.order_by) return false;
  const AliasCase source = *alias_case(context.source), target = *alias_case(context.target);
  bool changed = false;
  for (Ordered& key : select.order_by->expressions) {
    if (!key.this_ || key.this_->kind() != Kind::Column || key.this_->as<Column>().table) continue;
    auto& column = key.this_->as<Column>();
    bool source_several = false, target_several = false;
    const Identifier* read = matched_alias(select, column.name, source, source_several);
    const Identifier* written = matched_alias(select, column.name, target, target_several);
    if (read == written && source_several == target_several) continue;
    if (read && !source_several && !target_several) {
      // The source names the alias: the key is written as the alias is.
      column.name = *read;
      changed = true;
      continue;
    }
    // The source reads an input column the target would take for an alias.
    const Identifier* table = only_table_name(select);
    std::optional<Identifier> shown = table ? std::optional<Identifier>(*table) : qualifier_shown(select, column.name);
    if (read || !shown) {
      dialects::note_unsupported("an ORDER BY name that the source and the target match against the output aliases under different case "
                                 "rules,");
      continue;
    }
    column.table = std::move(*shown);
    changed = true;
  }
  return changed;
}

}  // namespace trelvane::normalization
