#include "normalization/statements/statement_normalization.h"

#include <algorithm>
#include <unordered_set>

#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_accessors.h"
#include "core/node_builders.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"
#include "normalization/collections/collection_rules.h"
#include "normalization/values_sources.h"
#include "transforms/column_naming.h"
#include "traversal/rewrite_walk.h"
#include "traversal/walks.h"

namespace trelvane::normalization {
namespace {

using namespace ast;
using D = DialectType;

constexpr std::string_view kSeriesValue = "_gen_series_value";

bool is_generate_series(const ExprPtr& e) {
  return e && e->kind() == Kind::Function && ascii_iequals(e->as<Function>().name, "GENERATE_SERIES");
}

// PostgreSQL runs a set-returning call in the projection once per row; BigQuery needs it in
// FROM, as an UNNEST joined to the rest.
void move_series_to_from(Select& select) {
  std::vector<ExprPtr> unnests;
  for (ExprPtr& item : select.expressions) {
    const bool aliased = item->kind() == Kind::Alias && is_generate_series(item->as<Alias>().this_);
    if (!aliased && !is_generate_series(item)) continue;
    Identifier name = aliased ? item->as<Alias>().alias : make_identifier(std::string(kSeriesValue));
    UnnestFunc unnest;
    unnest.this_ = aliased ? copy_node(*item->as<Alias>().this_) : copy_node(*item);
    unnest.alias = name;
    item = make_column(name.name);
    unnests.push_back(make_node(Kind::Unnest, std::move(unnest)));
  }
  for (ExprPtr& unnest : unnests) {
    if (!select.from) {
      select.from = From{};
      select.from->expressions.push_back(std::move(unnest));
      continue;
    }
    Join join;
    join.this_ = std::move(unnest);
    join.kind = JoinKind::Cross;
    select.joins.push_back(std::move(join));
  }
}

bool is_series_call(const Expression& e) {
  return e.kind() == Kind::Function && (ascii_iequals(e.as<Function>().name, "GENERATE_SERIES") ||
                                        ascii_iequals(e.as<Function>().name, "RANGE"));
}

// The calls that stand as tables in some FROM or join of the tree, under an alias or LATERAL.
std::unordered_set<const Expression*> series_tables(const Expression& tree) {
  std::unordered_set<const Expression*> tables;
  auto add = [&](const ExprPtr& source) {
    const Expression* e = source.get();
    while (e && (e->kind() == Kind::Alias || e->kind() == Kind::Lateral))
      e = e->kind() == Kind::Alias ? e->as<Alias>().this_.get() : e->as<Lateral>().this_.get();
    if (e && is_series_call(*e)) tables.insert(e);
  };
  traversal::PreOrderWalk nodes(tree);
  while (const Expression* node = nodes.next()) {
    if (node->kind() != Kind::Select) continue;
    const auto& select = node->as<Select>();
    if (select.from)
      for (const ExprPtr& source : select.from->expressions) add(source);
    for (const Join& join : select.joins) add(join.this_);
  }
  return tables;
}

// DuckDB's series calls outside FROM are lists, where the target's GENERATE_SERIES yields rows.
Result<void> duckdb_series_lists(Expression& statement, const NormalizationContext& context) {
  std::unordered_set<const Expression*> tables = series_tables(statement);
  Result<void> outcome;
  traversal::change_in_place(
      statement, [](const Expression&) { return true; },
      [&](Expression& node) {
        traversal::for_each_child(node, [&](ExprPtr& child) {
          if (!outcome || !child || !is_series_call(*child)) return;
          const bool table = tables.contains(child.get());
          // The call moves into the list's query, where it stays a set of rows.
          tables.insert(child.get());
          auto list = table ? collections::duckdb_range_as_series(std::move(child), context)
                            : collections::duckdb_series_as_array(std::move(child), context);
          if (!list) outcome = std::unexpected(std::move(list.error()));
          else child = std::move(*list);
        });
      });
  return outcome;
}

// DuckDB's series calls that stand as tables, for a target whose series is an array: the
// rows of that array, UNNEST(...), which the target writes its own way.
void duckdb_series_tables_unnested(Expression& statement) {
  std::unordered_set<const Expression*> tables = series_tables(statement);
  traversal::change_in_place(
      statement, [](const Expression&) { return true; },
      [&](Expression& node) {
        traversal::for_each_child(node, [&](ExprPtr& child) {
          // Each once: the walk meets the call again under its UNNEST.
          if (!child || !tables.erase(child.get())) return;
          UnnestFunc rows;
          rows.this_ = std::move(child);
          child = make_node(Kind::Unnest, std::move(rows));
        });
      });
}

// A table name's text, kept in a std::string or in a name.
template <class Text>
void strip_temp_prefix(Text& name) {
  name.erase(0, std::min(name.find_first_not_of("#"), name.size()));
}

std::string into_name(const SelectInto& into) {
  if (!into.this_) return {};
  if (into.this_->kind() == Kind::Identifier) return into.this_->as<Identifier>().name;
  if (into.this_->kind() == Kind::Table) return into.this_->as<TableRef>().name.name;
  return {};
}

ExprPtr table_named(std::string name) {
  TableRef table;
  table.name = make_identifier(std::move(name));
  return make_node(Kind::Table, std::move(table));
}

// The table an INTO names, its schema and catalog kept.
TableRef into_table(SelectInto& into) {
  if (into.this_->kind() == Kind::Table) return std::move(into.this_->as<TableRef>());
  TableRef table;
  table.name = std::move(into.this_->as<Identifier>());
  return table;
}

// PostgreSQL's UNLOGGED table writes no log of its changes, which only a crash shows: kept where
// the target makes one (CockroachDB takes the word for an ordinary table), elsewhere noted.
bool unlogged_kept(bool unlogged, D target) {
  if (!unlogged || target == D::PostgreSQL || target == D::CockroachDB || target == D::Generic) return unlogged;
  dialects::note_unsupported("UNLOGGED tables");
  return false;
}

// SELECT ... INTO a table (T-SQL's #t, PostgreSQL's TEMPORARY t): a table made by the query,
// temporary wherever the target writes one.
ExprPtr select_into_table(ExprPtr statement, D source, D target) {
  auto& select = statement->as<Select>();
  const std::string old_name = into_name(*select.into);
  // An INTO target of another kind names no table to create.
  if (old_name.empty()) return statement;
  const bool hashed = kTsqlFamily.contains(source) && old_name.starts_with('#');
  const bool temporary = hashed || select.into->temporary;
  // T-SQL's and PostgreSQL's families read SELECT ... INTO a table; elsewhere INTO names
  // variables or is no clause at all, and the table is made by CREATE TABLE ... AS.
  constexpr DialectSet kSelectIntoTables{D::TSQL, D::Fabric, D::PostgreSQL, D::Redshift};
  // Targets with no temporary table: the table made lasts past the session, which is noted.
  constexpr DialectSet kWithoutTemporaryTables{D::Trino, D::Presto, D::Athena, D::Dune, D::Spark, D::Databricks};
  if (!kSelectIntoTables.contains(target)) {
    CreateTable create;
    if (unlogged_kept(select.into->unlogged, target)) create.table_modifier = "UNLOGGED";
    create.name = into_table(*select.into);
    // Only T-SQL's # names a temporary table: elsewhere it is a letter of the name.
    if (hashed) strip_temp_prefix(create.name.name.name);
    select.into = {};
    create.as_select = std::move(statement);
    create.temporary = temporary && !kWithoutTemporaryTables.contains(target);
    if (temporary && !create.temporary) dialects::note_unsupported("a temporary table");
    return make_node(Kind::CreateTable, std::move(create));
  }
  select.into->unlogged = unlogged_kept(select.into->unlogged, target);
  if (!kTsqlFamily.contains(target) && hashed && !select.into->temporary) {
    std::string name = old_name;
    strip_temp_prefix(name);
    select.into->this_ = table_named(std::move(name));
    select.into->temporary = true;
  }
  // T-SQL names a temporary table with a leading #.
  if (kTsqlFamily.contains(target) && !kTsqlFamily.contains(source) && select.into->temporary) {
    select.into->this_ = table_named("#" + old_name);
    select.into->temporary = false;
  }
  return statement;
}

ExprPtr temporary_tables(ExprPtr statement, D source, D target) {
  if (statement->kind() == Kind::Select && statement->as<Select>().into)
    return select_into_table(std::move(statement), source, target);
  if (statement->kind() == Kind::Insert && kTsqlFamily.contains(source) && !kTsqlFamily.contains(target))
    strip_temp_prefix(statement->as<Insert>().table.name.name);
  return statement;
}

ExprPtr values_subquery(ExprPtr values) {
  Subquery subquery;
  subquery.this_ = std::move(values);
  subquery.alias = make_identifier("_values");
  return make_node(Kind::Subquery, std::move(subquery));
}

// A VALUES list as a CTE body, or as the first branch of a UNION there, framed as a query.
void frame_cte_values(Select& select, D target) {
  const bool trino = kTrinoFamily.contains(target);
  for (Cte& cte : select.with->ctes) {
    if (!cte.this_) continue;
    if (cte.this_->kind() == Kind::Values && !trino) {
      cte.this_ = make_select_star_from(values_subquery(std::move(cte.this_)));
    } else if (cte.this_->kind() == Kind::Union) {
      ExprPtr& left = cte.this_->as<Union>().left;
      if (!left || left->kind() != Kind::Values) continue;
      if (target == D::Presto) {
        left = make_select_star_from(values_subquery(std::move(left)));
      } else {
        left->as<Values>().alias = make_identifier("_values");
        left = make_select_star_from(std::move(left));
      }
    }
  }
}

// DuckDB's CREATE TABLE takes no storage format, partitioning, location or free-form
// options: the table properties go, and their loss is noted.
Result<void> note_dropped_table_properties(const CreateTable& table, const NormalizationContext& context) {
  if (context.target != D::DuckDB || (table.properties.empty() && table.with_properties.empty())) return {};
  return note_unkept(context, "CREATE TABLE properties (storage, partitioning and options)");
}

// SQLite's column without a type takes any value as given; every other target's column has one
// (a CREATE TABLE ... AS query names its columns alone; T-SQL's computed column takes its
// expression's type, and is noted where the target lacks it).
Result<void> note_untyped_columns(const CreateTable& table, const NormalizationContext& context) {
  if (context.target == D::SQLite || table.as_select) return {};
  const bool untyped = std::ranges::any_of(table.columns, [](const ColumnDef& column) {
    const auto* custom = std::get_if<DataType::Custom>(&column.data_type.v);
    const bool computed = std::ranges::any_of(column.constraints, [](const ColumnConstraint& c) {
      return std::holds_alternative<ColumnConstraint::ComputedColumn>(c.v);
    });
    return custom && custom->name.empty() && !computed;
  });
  return untyped ? note_unkept(context, "a column without a type") : Result<void>{};
}

// SQLite's STRICT table refuses a value its column's type cannot hold as it is (1.5 in an
// INTEGER column); other engines' columns convert or round it.
Result<void> note_strict_table(const CreateTable& table, const NormalizationContext& context) {
  if (!table.strict || context.target == D::SQLite || context.target == D::Generic) return {};
  return note_unkept(context, "SQLite's STRICT table");
}

// T-SQL's external table reads its files through a data source and a file format, objects
// of T-SQL's own that no other target's table options can name.
Result<void> note_tsql_external_table_options(const CreateTable& table, const NormalizationContext& context) {
  if (!kTsqlFamily.contains(context.source) || kTsqlFamily.contains(context.target) || table.with_properties.empty() ||
      !table.table_modifier || !ascii_iequals(*table.table_modifier, "EXTERNAL"))
    return {};
  return note_unkept(context, "T-SQL's external table options (LOCATION, DATA_SOURCE, FILE_FORMAT)");
}

// PostgreSQL and Redshift create a schema in the database connected to, named alone, and a
// MySQL schema is a database, in no catalog: the catalog another dialect names it in goes, and
// its loss is noted.
Result<void> schema_named_alone(CreateSchema& schema, const NormalizationContext& context) {
  constexpr DialectSet kSchemaNamedAlone{D::PostgreSQL, D::Redshift, D::MySQL, D::SingleStore, D::TiDB};
  if (schema.name.size() < 2 || !kSchemaNamedAlone.contains(context.target)) return {};
  schema.name.erase(schema.name.begin(), schema.name.end() - 1);
  return note_unkept(context, "a schema named with its catalog");
}

// The name a select item gives its column: its alias, or the column it is; none for a star or
// an unnamed expression.
std::optional<Identifier> output_name(const Expression& item) {
  if (item.kind() == Kind::Alias) return item.as<Alias>().alias;
  if (item.kind() == Kind::Column && item.as<Column>().name.name != "*") return item.as<Column>().name;
  return std::nullopt;
}

// DuckDB's INSERT ... BY NAME matches the query's columns to the table's by name: the column
// list of those names where the query names each of them, a note otherwise.
Result<void> insert_by_name_as_columns(Insert& insert, const NormalizationContext& context) {
  if (!insert.by_name || context.target == D::DuckDB) return {};
  const Expression* query = insert.query.get();
  std::vector<Identifier> names;
  if (insert.columns.empty() && query && query->kind() == Kind::Select)
    for (const ExprPtr& item : query->as<Select>().expressions) {
      auto name = item ? output_name(*item) : std::nullopt;
      if (!name) {
        names.clear();
        break;
      }
      names.push_back(std::move(*name));
    }
  if (names.empty()) return note_unkept(context, "INSERT ... BY NAME");
  insert.by_name = false;
  insert.columns = std::move(names);
  return {};
}

// ClickHouse's table engine and its MergeTree sort, sampling and expiry clauses mean nothing to
// other targets (they read no ENGINE, no ORDER BY of a table): they go, and their loss is noted.
struct ClickHouseClause {
  Kind kind;
  std::string_view words;
};

constexpr ClickHouseClause kClickHouseTableClauses[] = {
    {Kind::EngineProperty, "ENGINE"},
    {Kind::OrderBy, "ORDER BY"},
    {Kind::SampleProperty, "SAMPLE BY"},
    {Kind::MergeTreeTTL, "TTL"},
    {Kind::SettingsProperty, "SETTINGS"},
};

// The comments a dropped clause holds, in the order they are written: they stay with the table.
void add_held_comments(const Expression& node, CommentList& comments) {
  for (std::string_view comment : collect_node_comments(node)) comments.push_back(std::string(comment));
  for (const Expression* child : traversal::direct_children(node))
    if (child) add_held_comments(*child, comments);
}

Result<void> drop_clickhouse_table_clauses(CreateTable& table, const NormalizationContext& context) {
  if (context.source != D::ClickHouse || context.target == D::ClickHouse) return {};
  for (const ClickHouseClause& row : kClickHouseTableClauses) {
    const auto is_clause = [&](const ExprPtr& node) { return node && node->kind() == row.kind; };
    for (const ExprPtr& node : table.properties)
      if (is_clause(node)) add_held_comments(*node, table.leading_comments);
    if (std::erase_if(table.properties, is_clause) > 0)
      if (auto noted = note_unkept(context, "ClickHouse's table clause " + std::string(row.words)); !noted) return noted;
  }
  return {};
}

// Hive, Spark and Databricks take only PRIMARY KEY and LIKE among table constraints: a foreign
// key, a unique key or a check goes, and its loss is noted.
Result<void> note_dropped_table_constraints(const CreateTable& table, const NormalizationContext& context) {
  if (!kHiveFamily.contains(context.target)) return {};
  const bool dropped = std::ranges::any_of(table.constraints, [](const TableConstraint& c) {
    return !std::holds_alternative<TableConstraint::PrimaryKey>(c.v) && !std::holds_alternative<TableConstraint::Like>(c.v);
  });
  return dropped ? note_unkept(context, "table constraints other than PRIMARY KEY") : Result<void>{};
}

// PostgreSQL's EXISTS (SELECT FROM t) asks only whether a row comes, which a select list of
// 1 asks too: no other reader takes the empty list.
Select* columnless_exists_query(const Expression& node) {
  if (node.kind() != Kind::Exists) return nullptr;
  const ExprPtr& query = node.as<Exists>().this_;
  if (!query || query->kind() != Kind::Select || !query->as<Select>().expressions.empty()) return nullptr;
  return &query->as<Select>();
}

Result<ExprPtr> exists_queries_select_one(ExprPtr statement) {
  return traversal::walk_if(
      std::move(statement), KindSet{Kind::Exists}, [](const Expression& n) { return columnless_exists_query(n) != nullptr; },
      [](ExprPtr n) {
        if (Select* query = columnless_exists_query(*n)) query->expressions.push_back(make_number_literal(1));
        return n;
      });
}

ExprPtr normalize_select(ExprPtr statement, const NormalizationContext& context) {
  auto& select = statement->as<Select>();
  const D target = context.target;
  constexpr DialectSet kWithOffsetRows{D::TSQL, D::Oracle, D::Fabric};
  if (select.offset && !kWithOffsetRows.contains(target)) select.offset->rows.reset();
  if (select.with) frame_cte_values(select, target);
  return statement;
}

}  // namespace

Result<ExprPtr> normalize_statements(ExprPtr statement, const NormalizationContext& context) {
  const D source = context.source;
  const D target = context.target;
  if (!statement) return statement;
  if (source == D::BigQuery && target != D::BigQuery) statements::split_bigquery_table_paths(*statement);
  if (source == D::DuckDB && target != D::DuckDB) {
    auto called = statements::duckdb_comprehensions_as_calls(std::move(statement));
    if (!called) return called;
    statement = std::move(*called);
  }
  if ((source == D::PostgreSQL || source == D::Redshift) && target == D::BigQuery && statement->kind() == Kind::Select)
    move_series_to_from(statement->as<Select>());
  if (source == D::DuckDB && (target == D::Spark || target == D::Databricks || kTrinoFamily.contains(target)))
    duckdb_series_tables_unnested(*statement);
  if (source == D::DuckDB && collections::kRowSeriesTargets.contains(target))
    if (auto listed = duckdb_series_lists(*statement, context); !listed)
      return std::unexpected(std::move(listed.error()));
  if (kTsqlFamily.contains(source) || kPostgresDescendants.contains(source))
    statement = temporary_tables(std::move(statement), source, target);
  if (source == D::PostgreSQL && target != D::PostgreSQL) {
    auto selected = exists_queries_select_one(std::move(statement));
    if (!selected) return selected;
    statement = std::move(*selected);
  }
  switch (statement->kind()) {
    case Kind::Select: statement = normalize_select(std::move(statement), context); break;
    case Kind::CreateSchema:
      if (auto noted = schema_named_alone(statement->as<CreateSchema>(), context); !noted)
        return std::unexpected(std::move(noted.error()));
      break;
    case Kind::Insert:
      if (auto noted = insert_by_name_as_columns(statement->as<Insert>(), context); !noted)
        return std::unexpected(std::move(noted.error()));
      break;
    case Kind::CreateTable:
      statements::other_engines_storage(statement->as<CreateTable>(), source, target);
      if (auto noted = drop_clickhouse_table_clauses(statement->as<CreateTable>(), context); !noted)
        return std::unexpected(std::move(noted.error()));
      if (auto noted = note_untyped_columns(statement->as<CreateTable>(), context); !noted)
        return std::unexpected(std::move(noted.error()));
      if (auto noted = note_strict_table(statement->as<CreateTable>(), context); !noted)
        return std::unexpected(std::move(noted.error()));
      if (auto noted = note_tsql_external_table_options(statement->as<CreateTable>(), context); !noted)
        return std::unexpected(std::move(noted.error()));
      if (auto noted = note_dropped_table_properties(statement->as<CreateTable>(), context); !noted)
        return std::unexpected(std::move(noted.error()));
      if (auto noted = note_dropped_table_constraints(statement->as<CreateTable>(), context); !noted)
        return std::unexpected(std::move(noted.error()));
      if (statements::normalize_table_properties(statement->as<CreateTable>(), source, target))
        if (auto noted = note_unkept(context, "a table property that cannot be a WITH pair"); !noted)
          return std::unexpected(std::move(noted.error()));
      statements::normalize_table_columns(statement->as<CreateTable>(), source, target);
      break;
    case Kind::CreateView: {
      auto& view = statement->as<CreateView>();
      if ((target == D::Trino || target == D::Presto) && view.query && view.query->kind() != Kind::Null)
        transforms::view_column_list_to_aliases(*statement);
      break;
    }
    default: break;
  }
  const Kind kind = statement->kind();
  if (!kTsqlFamily.contains(target)) return statement;
  if (kind == Kind::Values) statement = rewrite_values_sources(std::move(statement));
  // Every set operation, the statement's own and those in CTEs, derived tables and subqueries.
  constexpr KindSet kSetOperations{Kind::Union, Kind::Intersect, Kind::Except};
  return traversal::walk_if(
      std::move(statement), kSetOperations, [](const Expression&) { return true; },
      [](ExprPtr node) -> Result<ExprPtr> {
        const Kind k = node->kind();
        if (k != Kind::Union && k != Kind::Intersect && k != Kind::Except) return node;
        return rewrite_values_sources(std::move(node));
      });
}

}  // namespace trelvane::normalization
