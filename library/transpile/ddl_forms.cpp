#include "transpile/ddl_forms.h"
#include "transpile/table_clauses.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/kind_set.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"
#include "traversal/rewrite_walk.h"
#include "transpile/ddl_columns.h"
#include "transpile/typed_values.h"
#include "traversal/walks.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using D = DialectType;
using Action = AlterTableAction;

bool inline_index_read_by(const TableConstraint::Index& index, D target);
bool unique_index_as_constraint(TableConstraint& c);
void enforcement_for_target(TableConstraint& c, D target);
void constraint_words_for_target(TableConstraint& c, D target);
bool clustered_kept(const OptionalBox<std::string>& clustered, D target);
bool index_made_apart(const TableConstraint::Index& index, D target);
void key_part_for_target(IndexKeyPart& part, bool unique, D target);
// Targets whose index (and key) takes INCLUDE columns.
constexpr DialectSet kIncludedColumnTargets = kTsqlFamily | DialectSet{D::PostgreSQL, D::CockroachDB, D::Generic};

// ---- ALTER TABLE ----

// Targets whose ALTER TABLE takes one action.
constexpr DialectSet kOneActionAlters{D::DuckDB, D::SQLite, D::Redshift, D::Trino, D::Presto, D::Athena, D::Dune};
// Targets that add several columns in one list (ADD COLUMNS (...), Oracle's ADD (...)) but take
// no other several actions.
constexpr DialectSet kColumnListAlters = kHiveFamily | DialectSet{D::Oracle, D::HANA};
// Targets that add several columns in one ADD, the writer's, but take no other several actions.
constexpr DialectSet kOneAddAlters = kTsqlFamily | DialectSet{D::Snowflake};

bool is_plain_add(const Action& a) {
  const auto* add = std::get_if<Action::AddColumn>(&a.v);
  return add && !add->if_not_exists && !add->position;
}

// The added columns as one list action, where every action adds one plain column.
bool columns_added_as_one_list(AlterTable& alter) {
  if (!std::ranges::all_of(alter.actions, is_plain_add)) return false;
  Action::AddColumns list;
  for (Action& a : alter.actions) list.columns.push_back(std::move(std::get<Action::AddColumn>(a.v).column));
  alter.actions.clear();
  alter.actions.push_back(Action{std::move(list)});
  return true;
}

// The actions of one family's ALTER TABLE (its settings, tags, storage and sort keys): written
// only within that family. An action kept as its text is noted by its writer, which names it.
bool is_family_action(const Action& a) {
  return std::visit(
      [](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        return std::is_same_v<T, Action::SetProperty> || std::is_same_v<T, Action::UnsetProperty> ||
               std::is_same_v<T, Action::SetTag> || std::is_same_v<T, Action::UnsetTag> ||
               std::is_same_v<T, Action::SetOptions> || std::is_same_v<T, Action::SetAttribute> ||
               std::is_same_v<T, Action::SetStageFileFormat> || std::is_same_v<T, Action::SetStageCopyOptions> ||
               std::is_same_v<T, Action::AlterSortKey> || std::is_same_v<T, Action::AlterDistStyle> ||
               std::is_same_v<T, Action::SetTableProperties> || std::is_same_v<T, Action::SetLocation> ||
               std::is_same_v<T, Action::SetFileFormat> || std::is_same_v<T, Action::ReplacePartition> ||
               std::is_same_v<T, Action::SetTiDBTableOption> || std::is_same_v<T, Action::RemoveTiDBTtl> ||
               std::is_same_v<T, Action::ClusterBy> || std::is_same_v<T, Action::AlterIndex>;
      },
      a.v);
}

// An action some targets of other families have too, and those targets.
struct SharedAction {
  std::string_view name;
  DialectSet targets;
};

constexpr DialectSet kPartitionActionTargets = kHiveFamily | DialectSet{D::Athena, D::Generic};

std::optional<SharedAction> shared_action(const Action& a) {
  if (std::holds_alternative<Action::ChangeColumn>(a.v))
    return SharedAction{"CHANGE COLUMN", kMySqlFamily | kHiveFamily | DialectSet{D::Generic}};
  if (std::holds_alternative<Action::ModifyColumn>(a.v))
    return SharedAction{"MODIFY COLUMN", kMySqlFamily | DialectSet{D::Oracle, D::Generic}};
  if (std::holds_alternative<Action::SwapWith>(a.v)) return SharedAction{"ALTER TABLE ... SWAP WITH", {D::Snowflake, D::Generic}};
  if (std::holds_alternative<Action::AddPartition>(a.v)) return SharedAction{"ALTER TABLE ... ADD PARTITION", kPartitionActionTargets};
  if (std::holds_alternative<Action::DropPartition>(a.v))
    return SharedAction{"ALTER TABLE ... DROP PARTITION", kPartitionActionTargets | DialectSet{D::ClickHouse}};
  if (std::holds_alternative<Action::Delete>(a.v)) return SharedAction{"ALTER TABLE ... DELETE", {D::ClickHouse}};
  if (const auto* add = std::get_if<Action::AddConstraint>(&a.v);
      add && std::holds_alternative<TableConstraint::Default>(add->value.v))
    return SharedAction{"T-SQL's DEFAULT constraint", kTsqlFamily | DialectSet{D::Generic}};
  return std::nullopt;
}

// Actions the target spells its own way: Spark's and Oracle's column lists as one action per
// column, MySQL's DROP FOREIGN KEY as DROP CONSTRAINT, UNIQUE KEY as a UNIQUE constraint.
void actions_in_target_spelling(AlterTable& alter, D target) {
  std::vector<Action> actions;
  for (Action& a : alter.actions) {
    if (auto* list = std::get_if<Action::AddColumns>(&a.v); list && !list->cascade && !kColumnListAlters.contains(target)) {
      for (ColumnDef& column : list->columns) actions.push_back(Action{Action::AddColumn{std::move(column), false, std::nullopt}});
      continue;
    }
    if (auto* list = std::get_if<Action::DropColumns>(&a.v); list && target != D::Spark && target != D::Databricks) {
      for (Identifier& name : list->names) actions.push_back(Action{Action::DropColumn{std::move(name), false, false}});
      continue;
    }
    if (auto* fk = std::get_if<Action::DropForeignKey>(&a.v); fk && !kMySqlFamily.contains(target) && target != D::Generic) {
      actions.push_back(Action{Action::DropConstraint{std::move(fk->name), false}});
      continue;
    }
    if (auto* add = std::get_if<Action::AddConstraint>(&a.v)) {
      enforcement_for_target(add->value, target);
      constraint_words_for_target(add->value, target);
      auto* index = std::get_if<TableConstraint::Index>(&add->value.v);
      if (index && !inline_index_read_by(*index, target) && !unique_index_as_constraint(add->value))
        dialects::note_unsupported("an index in ALTER TABLE");
    }
    actions.push_back(std::move(a));
  }
  alter.actions = std::move(actions);
}

// ALTER TABLE actions some targets lack: SQLite alters no column and adds or drops no
// constraint; DuckDB adds no CHECK or foreign key and drops no constraint; MySQL changes a
// column's nullability or type only with the column's whole definition (MODIFY COLUMN a BIGINT
// leaves it nullable and without its default), and T-SQL its nullability and default.
enum AlteredPart : unsigned {
  kCheck = 1, kForeignKey = 2, kKey = 4, kDroppedConstraint = 8, kNullability = 16, kType = 32, kDefault = 64
};
constexpr unsigned kColumnParts = kNullability | kType | kDefault;

struct LackedAlter {
  unsigned parts;
  DialectSet targets;
  std::string_view feature;
  // Sources whose own change of the part restates the whole column too (T-SQL's ALTER COLUMN
  // a INT, MySQL's MODIFY): the target's whole definition is theirs.
  DialectSet whole_in = {};
};

constexpr LackedAlter kLackedAlters[] = {
    {kCheck, {D::SQLite, D::DuckDB}, "ALTER TABLE ... ADD CHECK"},
    {kForeignKey, {D::SQLite, D::DuckDB}, "ALTER TABLE ... ADD FOREIGN KEY"},
    {kKey, {D::SQLite}, "ALTER TABLE ... ADD PRIMARY KEY or UNIQUE"},
    {kDroppedConstraint, {D::SQLite, D::DuckDB}, "ALTER TABLE ... DROP CONSTRAINT"},
    {kColumnParts, {D::SQLite}, "ALTER TABLE ... ALTER COLUMN"},
    {kNullability, kMySqlFamily | kTsqlFamily,
     "ALTER COLUMN ... SET NOT NULL or DROP NOT NULL without the column's whole definition"},
    {kType, kMySqlFamily, "ALTER COLUMN ... TYPE without the column's whole definition (its NOT NULL and default)",
     kTsqlFamily | kMySqlFamily},
    {kDefault, kTsqlFamily, "ALTER COLUMN ... SET DEFAULT or DROP DEFAULT"},
};
// T-SQL's ALTER COLUMN a BIGINT makes the column nullable unless NOT NULL follows.
constexpr LackedAlter kTsqlTypeChange{kType, kTsqlFamily, "ALTER COLUMN ... TYPE without the column's NOT NULL",
                                      kTsqlFamily | kMySqlFamily};

unsigned constraint_part(const TableConstraint& c) {
  if (std::holds_alternative<TableConstraint::Check>(c.v)) return kCheck;
  if (std::holds_alternative<TableConstraint::ForeignKey>(c.v)) return kForeignKey;
  if (std::holds_alternative<TableConstraint::PrimaryKey>(c.v) || std::holds_alternative<TableConstraint::Unique>(c.v))
    return kKey;
  return 0;
}

unsigned column_part(const AlterColumnAction& a) {
  if (std::holds_alternative<AlterColumnAction::SetNotNull>(a.v) || std::holds_alternative<AlterColumnAction::DropNotNull>(a.v))
    return kNullability;
  if (std::holds_alternative<AlterColumnAction::SetDataType>(a.v)) return kType;
  if (std::holds_alternative<AlterColumnAction::SetDefault>(a.v) || std::holds_alternative<AlterColumnAction::DropDefault>(a.v))
    return kDefault;
  return 0;
}

unsigned altered_part(const Action& a) {
  if (const auto* add = std::get_if<Action::AddConstraint>(&a.v)) return constraint_part(add->value);
  if (std::holds_alternative<Action::DropConstraint>(a.v)) return kDroppedConstraint;
  if (const auto* alter = std::get_if<Action::AlterColumn>(&a.v)) return column_part(alter->action);
  return 0;
}

void note_lacked(const LackedAlter& row, unsigned part, D source, D target) {
  if ((part & row.parts) && row.targets.contains(target) && !row.whole_in.contains(source))
    dialects::note_unsupported(std::string(row.feature));
}

// `restated`: the column's nullability follows its type change, as T-SQL's clause restates it.
void note_lacked_alter(const Action& a, D source, D target, bool restated) {
  const unsigned part = altered_part(a);
  for (const LackedAlter& row : kLackedAlters) note_lacked(row, part, source, target);
  if (!restated) note_lacked(kTsqlTypeChange, part, source, target);
}

// A change of a column's nullability right after the change of its type: T-SQL's ALTER COLUMN
// a BIGINT NOT NULL, one clause there.
bool completes_type_change(const std::vector<Action>& actions, std::size_t i) {
  const auto* alter = i > 0 && i < actions.size() ? std::get_if<Action::AlterColumn>(&actions[i].v) : nullptr;
  const auto* before = alter ? std::get_if<Action::AlterColumn>(&actions[i - 1].v) : nullptr;
  return before && before->name == alter->name && column_part(alter->action) == kNullability &&
         column_part(before->action) == kType;
}

// T-SQL's ALTER COLUMN a BIGINT without NULL or NOT NULL leaves the column nullable: where the
// target's type change keeps its NOT NULL, the nullability goes too (MySQL's MODIFY and T-SQL's
// own restate the whole column).
void tsql_type_changes_drop_not_null(AlterTable& alter, D source, D target) {
  if (!kTsqlFamily.contains(source) || kTsqlFamily.contains(target) || kMySqlFamily.contains(target) ||
      target == D::Generic)
    return;
  for (std::size_t i = 0; i < alter.actions.size(); ++i) {
    const auto* change = std::get_if<Action::AlterColumn>(&alter.actions[i].v);
    if (!change || column_part(change->action) != kType || completes_type_change(alter.actions, i + 1)) continue;
    Action nullable{Action::AlterColumn{change->name, AlterColumnAction{AlterColumnAction::DropNotNull{}}, false}};
    alter.actions.insert(alter.actions.begin() + static_cast<std::ptrdiff_t>(i + 1), std::move(nullable));
  }
}

// Targets that add a column IF NOT EXISTS.
constexpr DialectSet kAddColumnIfNotExistsTargets = kPostgresDescendants | DialectSet{D::DuckDB, D::ClickHouse, D::Generic};

void column_for_target(ColumnDef& column, D target);
void note_collation_of_another_engine(const ColumnDef& column, D source, D target);

// MySQL's ALGORITHM and LOCK choose how its engine makes a change, not what the change is:
// another engine makes it its own way. An ALTER of nothing else rebuilds MySQL's table alone.
void mysql_alter_options_for_target(AlterTable& alter, D target) {
  if ((!alter.algorithm && !alter.lock) || kMySqlFamily.contains(target) || target == D::Generic) return;
  if (alter.actions.empty()) {
    dialects::note_unsupported("MySQL's ALTER TABLE of ALGORITHM or LOCK alone");
    return;
  }
  alter.algorithm.reset();
  alter.lock.reset();
}

// MySQL's DISABLE KEYS and ENABLE KEYS pause and rebuild a MyISAM table's non-unique indexes
// and change no rows: another engine's ALTER goes without them, noted, and an ALTER of them
// alone is left out (ddl_statements_for_target).
constexpr std::string_view kActionsChangingNoRows[] = {"DISABLE KEYS", "ENABLE KEYS"};

void actions_changing_no_rows_left_out(AlterTable& alter, D source, D target) {
  if (statement_family(source) == statement_family(target) || target == D::Generic) return;
  std::erase_if(alter.actions, [](const Action& a) {
    const auto* raw = std::get_if<Action::Raw>(&a.v);
    if (!raw || std::ranges::find(kActionsChangingNoRows, raw->sql) == std::end(kActionsChangingNoRows)) return false;
    dialects::note_unsupported("MySQL's ALTER TABLE ... " + raw->sql + ", which changes no rows and is left out,");
    return true;
  });
}

bool left_with_nothing(const AlterTable& alter) {
  return alter.actions.empty() && !alter.algorithm && !alter.lock && !alter.partition;
}

void alter_for_target(AlterTable& alter, D source, D target) {
  actions_changing_no_rows_left_out(alter, source, target);
  mysql_alter_options_for_target(alter, target);
  actions_in_target_spelling(alter, target);
  // T-SQL's WITH CHECK checks the rows there as every other engine's new constraint does; WITH
  // NOCHECK leaves them unchecked.
  if (alter.with_check && !kTsqlFamily.contains(target) && target != D::Generic) {
    if (ascii_iequals(*alter.with_check, "WITH CHECK")) alter.with_check.reset();
    else dialects::note_unsupported("T-SQL's WITH NOCHECK");
  }
  tsql_type_changes_drop_not_null(alter, source, target);
  std::vector<TableConstraint> keys;
  for (std::size_t i = 0; i < alter.actions.size(); ++i) {
    Action& a = alter.actions[i];
    if (auto* add = std::get_if<Action::AddColumn>(&a.v)) {
      if (auto key = added_column_for_target(add->column, alter.name, source, target)) keys.push_back(std::move(*key));
      column_for_target(add->column, target);
      note_collation_of_another_engine(add->column, source, target);
      if (add->if_not_exists && !kAddColumnIfNotExistsTargets.contains(target))
        dialects::note_unsupported("ADD COLUMN IF NOT EXISTS");
      // DuckDB computes a generated column of a table it makes, and adds none to one it has.
      if (target == D::DuckDB && std::ranges::any_of(add->column.constraints, [](const ColumnConstraint& c) {
            return std::holds_alternative<ColumnConstraint::ComputedColumn>(c.v);
          }))
        dialects::note_unsupported("ALTER TABLE ... ADD of a generated column");
    }
    if (!(kTsqlFamily.contains(target) && completes_type_change(alter.actions, i)))
      note_lacked_alter(a, source, target, completes_type_change(alter.actions, i + 1));
    if (is_family_action(a) && statement_family(source) != statement_family(target) && target != D::Generic)
      dialects::note_unsupported(dialect_name_with_article(source) + " ALTER TABLE action");
    if (const auto shared = shared_action(a); shared && !shared->targets.contains(target))
      dialects::note_unsupported(std::string(shared->name));
  }
  for (TableConstraint& key : keys) alter.actions.push_back(Action{Action::AddConstraint{std::move(key)}});
  // Several actions the target does not take in one statement become one ALTER TABLE each
  // (ddl_statements_for_target).
  if (alter.actions.size() >= 2 && kColumnListAlters.contains(target)) columns_added_as_one_list(alter);
}

// Whether the target takes the ALTER's actions together; else each stands in a statement of
// its own, except that PostgreSQL's family takes only a rename alone.
bool actions_taken_together(const AlterTable& alter, D target) {
  if (alter.actions.size() < 2) return true;
  if (kOneActionAlters.contains(target) || kColumnListAlters.contains(target)) return false;
  if (kOneAddAlters.contains(target)) return std::ranges::all_of(alter.actions, is_plain_add);
  return true;
}

bool is_rename(const Action& a) {
  return std::holds_alternative<Action::RenameColumn>(a.v) || std::holds_alternative<Action::RenameTable>(a.v);
}

// The ALTER's actions in the groups the target takes in one statement each, in their order.
std::vector<std::vector<Action>> action_groups(AlterTable& alter, D target) {
  std::vector<std::vector<Action>> groups;
  const bool each_alone = !actions_taken_together(alter, target);
  const bool renames_alone = kPostgresDescendants.contains(target) && alter.actions.size() > 1;
  // T-SQL's type change takes the nullability after it in its own clause.
  std::vector<bool> joins(alter.actions.size());
  for (std::size_t i = 0; i < joins.size(); ++i) joins[i] = kTsqlFamily.contains(target) && completes_type_change(alter.actions, i);
  bool last_alone = true;
  for (std::size_t i = 0; i < alter.actions.size(); ++i) {
    const bool alone = each_alone || (renames_alone && is_rename(alter.actions[i]));
    if (!joins[i] && (alone || last_alone)) groups.emplace_back();
    groups.back().push_back(std::move(alter.actions[i]));
    last_alone = alone;
  }
  return groups;
}

// One ALTER TABLE per group; after a RENAME TO the later ones name the table by its new name.
std::vector<AlterTable> alters_for_groups(AlterTable& alter, D target) {
  std::vector<std::vector<Action>> groups = action_groups(alter, target);
  std::vector<AlterTable> alters;
  TableRef name = alter.name;
  for (std::vector<Action>& group : groups) {
    AlterTable part = alter;
    part.name = name;
    part.actions = std::move(group);
    if (const auto* renamed = std::get_if<Action::RenameTable>(&part.actions.front().v)) {
      name.name = renamed->value.name;
      if (renamed->value.schema) name.schema = renamed->value.schema;
    }
    alters.push_back(std::move(part));
  }
  return alters;
}

std::vector<ColumnDef*> added_columns(AlterTable& alter) {
  std::vector<ColumnDef*> columns;
  for (Action& a : alter.actions)
    if (auto* add = std::get_if<Action::AddColumn>(&a.v)) columns.push_back(&add->column);
  return columns;
}

// ---- CREATE OR REPLACE ----

// Targets that create no table OR REPLACE. Those that drop a table IF EXISTS drop it first and
// make it anew, as the replacement does (ddl_statements_for_target); Oracle, Teradata and HANA
// have no IF EXISTS, and their replacement of a table that exists is noted.
constexpr DialectSet kNoReplacedTables = kPostgresDescendants | kMySqlFamily | kTsqlFamily |
                                         DialectSet{D::SQLite, D::Oracle, D::Teradata, D::Hive, D::Vertica, D::HANA};
constexpr DialectSet kWithoutDropIfExists{D::Oracle, D::Teradata, D::HANA};
// SQLite creates no view OR REPLACE: it drops the view IF EXISTS and makes it anew.
constexpr DialectSet kNoReplacedViews{D::SQLite};

bool replaced_by_drop(const CreateTable& table, D target) {
  return table.or_replace && kNoReplacedTables.contains(target) && !kWithoutDropIfExists.contains(target);
}

void replaced_table_for_target(CreateTable& table, D target) {
  if (!table.or_replace || !kNoReplacedTables.contains(target) || replaced_by_drop(table, target)) return;
  table.or_replace = false;
  dialects::note_unsupported("CREATE OR REPLACE TABLE's replacement of an existing table");
}

// ---- DROP TABLE and DROP INDEX ----

constexpr DialectSet kDropCascadeTargets =
    kPostgresDescendants | kMySqlFamily | DialectSet{D::DuckDB, D::Snowflake, D::Vertica, D::Generic};
constexpr DialectSet kCascadeConstraintsTargets{D::Oracle, D::Exasol, D::Generic};
constexpr DialectSet kPurgeTargets{D::Oracle, D::Hive, D::Spark, D::Generic};
// Targets whose DROP INDEX names the index's table, and those whose index names are their
// schema's, so that the name alone is the index.
constexpr DialectSet kDropIndexOnTargets = kMySqlFamily | kTsqlFamily | DialectSet{D::Generic};
constexpr DialectSet kSchemaIndexTargets{D::PostgreSQL, D::CockroachDB, D::DuckDB, D::SQLite, D::Oracle};
// Targets with indexes a statement of their own makes and drops; the warehouses and lake
// engines have none.
constexpr DialectSet kIndexTargets = kDropIndexOnTargets | kSchemaIndexTargets |
                                     DialectSet{D::Materialize, D::RisingWave, D::HANA, D::Teradata};

void drop_table_for_target(DropTable& drop, D target) {
  if (drop.cascade && !kDropCascadeTargets.contains(target)) dialects::note_unsupported("DROP TABLE ... CASCADE");
  // RESTRICT is what a DROP without CASCADE does.
  if (drop.restrict && !kDropCascadeTargets.contains(target)) drop.restrict = false;
  if (drop.cascade_constraints && !kCascadeConstraintsTargets.contains(target))
    dialects::note_unsupported("DROP TABLE ... CASCADE CONSTRAINTS");
  if (drop.purge && !kPurgeTargets.contains(target)) dialects::note_unsupported("DROP TABLE ... PURGE");
}

void drop_index_for_target(DropIndex& drop, D target) {
  if (!kIndexTargets.contains(target)) {
    dialects::note_unsupported("DROP INDEX");
    return;
  }
  if (!drop.table) {
    if (kDropIndexOnTargets.contains(target) && target != D::Generic) dialects::note_unsupported("DROP INDEX without its table");
    return;
  }
  if (kDropIndexOnTargets.contains(target)) return;
  if (!kSchemaIndexTargets.contains(target)) {
    dialects::note_unsupported("DROP INDEX ... ON a table");
    return;
  }
  // The index lives in its table's schema.
  if (!drop.name.schema) {
    drop.name.schema = drop.table->schema;
    drop.name.catalog = drop.table->catalog;
  }
  drop.table.reset();
}

// Targets whose DROP TABLE takes several tables.
constexpr DialectSet kDropTablesTargets = kPostgresDescendants | kMySqlFamily | kTsqlFamily | DialectSet{D::Vertica, D::Generic};

// ---- TRUNCATE ----

constexpr DialectSet kTruncateManyTargets{D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave, D::Generic};
constexpr DialectSet kTruncateCascadeTargets{D::PostgreSQL, D::CockroachDB, D::Oracle, D::Generic};
constexpr DialectSet kTruncateIdentityTargets{D::PostgreSQL, D::CockroachDB, D::Generic};
constexpr DialectSet kTruncatePartitionTargets = kHiveFamily | DialectSet{D::Generic};
constexpr DialectSet kTruncateIfExistsTargets{D::Snowflake, D::ClickHouse, D::Generic};

// The tables truncated: the first one's entry stands among the others too where it carries
// PostgreSQL's t* (the table and its children).
std::size_t truncated_tables(const Truncate& t) {
  const bool first_listed = !t.extra_tables.empty() && t.extra_tables.front().star &&
                            t.extra_tables.front().table.name.name == t.table.name.name;
  return 1 + t.extra_tables.size() - (first_listed ? 1 : 0);
}

bool is_plain_truncate(const Truncate& t) {
  return t.target == TruncateTarget::Table && !t.if_exists && !t.on_cluster && !t.cascade && truncated_tables(t) == 1 &&
         !t.identity && !t.restrict && !t.partition && t.settings.empty() && t.table.hints.empty();
}

ExprPtr truncate_for_target(ExprPtr node, D target) {
  Truncate& t = node->as<Truncate>();
  // SQLite has no TRUNCATE: DELETE without WHERE empties the table as well.
  if (target == D::SQLite && is_plain_truncate(t)) {
    Delete del;
    del.table = std::move(t.table);
    return make_node(Kind::Delete, std::move(del));
  }
  if (t.target == TruncateTarget::Database && target != D::ClickHouse) dialects::note_unsupported("TRUNCATE DATABASE");
  if (truncated_tables(t) > 1 && !kTruncateManyTargets.contains(target)) dialects::note_unsupported("TRUNCATE of several tables");
  if (t.partition && !kTruncatePartitionTargets.contains(target)) dialects::note_unsupported("TRUNCATE of a partition");
  if (t.cascade && !kTruncateCascadeTargets.contains(target)) dialects::note_unsupported("TRUNCATE ... CASCADE");
  if (t.if_exists && !kTruncateIfExistsTargets.contains(target)) dialects::note_unsupported("TRUNCATE ... IF EXISTS");
  if (t.identity && !kTruncateIdentityTargets.contains(target)) dialects::note_unsupported("TRUNCATE with an identity option");
  if (!t.table.hints.empty() && !kTsqlFamily.contains(target) && target != D::Generic)
    dialects::note_unsupported("T-SQL's table hints");
  if (target == D::SQLite) dialects::note_unsupported("TRUNCATE");
  return node;
}

// ---- CREATE clauses ----

constexpr DialectSet kColumnCommentTargets =
    kMySqlFamily | kHiveFamily | DialectSet{D::Snowflake, D::ClickHouse, D::Trino, D::Presto, D::Athena, D::Generic};
// Targets whose CREATE TABLE holds indexes (MySQL's INDEX and KEY, ClickHouse's data-skipping
// ones); the Hive family notes every constraint but its primary key itself.
constexpr DialectSet kInlineIndexTargets = kMySqlFamily | DialectSet{D::ClickHouse, D::Generic};
constexpr DialectSet kNotEnforcedTargets{D::BigQuery, D::Snowflake, D::Databricks, D::Generic};
constexpr DialectSet kViewIfNotExistsTargets =
    kHiveFamily | DialectSet{D::DuckDB, D::SQLite, D::Snowflake, D::BigQuery, D::ClickHouse, D::Doris, D::StarRocks, D::Generic};
constexpr DialectSet kWithoutDatabaseIfNotExists{D::PostgreSQL, D::Redshift, D::TSQL, D::Fabric, D::Oracle};

// Targets whose comments are COMMENT ON statements of their own: the comments of a CREATE
// TABLE follow it so (ddl_statements_for_target).
constexpr DialectSet kCommentOnTargets = kPostgresDescendants | DialectSet{D::DuckDB, D::Oracle};

void drop_column_comments(ColumnDef& column) {
  column.comment.reset();
  std::erase_if(column.constraints, [](const ColumnConstraint& c) { return std::holds_alternative<ColumnConstraint::Comment>(c.v); });
  std::erase(column.constraint_order, ConstraintType::Comment);
}

bool has_column_comment(const ColumnDef& column) {
  return column.comment || std::ranges::any_of(column.constraints, [](const ColumnConstraint& c) {
           return std::holds_alternative<ColumnConstraint::Comment>(c.v);
         });
}

// The constraint's modifiers, for a kind of constraint that has them.
template <class Constraint>
auto* modifiers_of(Constraint& c) {
  using Modifiers = std::conditional_t<std::is_const_v<Constraint>, const ConstraintModifiers, ConstraintModifiers>;
  return std::visit(
      [](auto& v) -> Modifiers* {
        if constexpr (requires { v.modifiers; }) return &v.modifiers;
        else return nullptr;
      },
      c.v);
}

// A key the target's engine would not check: elsewhere every constraint is checked, ENFORCED
// says what they do anyway.
void enforcement_for_target(TableConstraint& c, D target) {
  ConstraintModifiers* modifiers = modifiers_of(c);
  if (!modifiers || !modifiers->enforced || kNotEnforcedTargets.contains(target)) return;
  if (*modifiers->enforced) modifiers->enforced.reset();
  else dialects::note_unsupported("a constraint NOT ENFORCED");
}

// Targets of PostgreSQL's words on a constraint: NOT VALID leaves the rows there unchecked,
// DEFERRABLE checks a key at COMMIT, UNIQUE NULLS NOT DISTINCT takes one NULL (as T-SQL's UNIQUE
// does), EXCLUDE is its exclusion constraint. NOT DEFERRABLE is every engine's constraint.
constexpr DialectSet kNotValidTargets = kPostgresFamily | DialectSet{D::Generic};
constexpr DialectSet kDeferrableKeyTargets{D::PostgreSQL, D::Oracle, D::Snowflake, D::Generic};
constexpr DialectSet kNullsNotDistinctTargets{D::PostgreSQL, D::Generic};
constexpr DialectSet kExcludeTargets{D::PostgreSQL, D::Generic};

void nulls_not_distinct_for_target(bool& nulls_not_distinct, D target) {
  if (!nulls_not_distinct || kNullsNotDistinctTargets.contains(target)) return;
  if (kTsqlFamily.contains(target)) nulls_not_distinct = false;
  else dialects::note_unsupported("UNIQUE NULLS NOT DISTINCT");
}

void constraint_words_for_target(TableConstraint& c, D target) {
  if (auto* unique = std::get_if<TableConstraint::Unique>(&c.v)) nulls_not_distinct_for_target(unique->nulls_not_distinct, target);
  if (std::holds_alternative<TableConstraint::Exclude>(c.v) && !kExcludeTargets.contains(target))
    dialects::note_unsupported("an exclusion constraint (EXCLUDE)");
  ConstraintModifiers* modifiers = modifiers_of(c);
  if (!modifiers) return;
  if (modifiers->not_valid && !kNotValidTargets.contains(target)) dialects::note_unsupported("a constraint NOT VALID");
  if (std::holds_alternative<TableConstraint::ForeignKey>(c.v) || kDeferrableKeyTargets.contains(target)) return;
  if (modifiers->deferrable == true || modifiers->initially_deferred == true) {
    dialects::note_unsupported("a DEFERRABLE constraint");
    return;
  }
  modifiers->deferrable.reset();
  modifiers->initially_deferred.reset();
}

// Whether the target reads the index where CREATE TABLE holds it: SingleStore's SORT and SHARD
// keys are its own, ClickHouse's data-skipping index names its TYPE.
bool inline_index_read_by(const TableConstraint::Index& index, D target) {
  if (target == D::Generic) return true;
  const std::string kind = index.kind ? ascii_uppercase(*index.kind) : std::string();
  if (kind == "SORT" || kind == "SHARD") return target == D::SingleStore;
  if (target == D::ClickHouse) return kind.empty() && index.index_type;
  return kInlineIndexTargets.contains(target);
}

// A plain or unique index of MySQL's CREATE TABLE, which a target whose index names are its
// schema's makes by a CREATE INDEX after the table (ddl_statements_for_target); a unique key of
// plain columns stays the table's UNIQUE constraint.
bool index_made_apart(const TableConstraint::Index& index, D target) {
  const bool plain_kind = !index.kind || *index.kind == "UNIQUE" || *index.kind == "INDEX" || *index.kind == "KEY";
  const bool unique_of_columns = index.kind && *index.kind == "UNIQUE" && index.key_parts.empty();
  return kSchemaIndexTargets.contains(target) && plain_kind && !unique_of_columns && !index.expression &&
         !index.index_type && !index.granularity && index.modifiers == ConstraintModifiers{} &&
         (!index.columns.empty() || !index.key_parts.empty());
}

// MySQL's UNIQUE KEY u (a) in a table is its constraint CONSTRAINT u UNIQUE (a).
bool unique_index_as_constraint(TableConstraint& c) {
  auto* index = std::get_if<TableConstraint::Index>(&c.v);
  if (!index || !index->kind || *index->kind != "UNIQUE" || !index->key_parts.empty() || index->expression ||
      index->index_type || index->granularity || !(index->modifiers == ConstraintModifiers{}))
    return false;
  TableConstraint::Unique unique;
  unique.name = std::move(index->name);
  unique.columns = std::move(index->columns);
  unique.columns_parenthesized = true;
  unique.has_constraint_keyword = unique.name.has_value();
  c.v = std::move(unique);
  return true;
}

// Targets that keep a foreign key's ON DELETE and ON UPDATE actions, and DEFERRABLE ones.
constexpr DialectSet kWithoutReferentialActions{D::DuckDB};
constexpr DialectSet kWithoutDeferrable = kMySqlFamily | kTsqlFamily | DialectSet{D::DuckDB};

bool has_referential_action(const ForeignKeyRef& r) { return r.on_delete || r.on_update; }

void note_foreign_key(const ForeignKeyRef& r, D target) {
  if (has_referential_action(r) && kWithoutReferentialActions.contains(target))
    dialects::note_unsupported("a foreign key's ON DELETE or ON UPDATE action");
  if (r.deferrable == true && kWithoutDeferrable.contains(target)) dialects::note_unsupported("a DEFERRABLE constraint");
}

// T-SQL's words on a column that change no row elsewhere: the name of its default, and
// CLUSTERED or NONCLUSTERED on its key.
void tsql_column_words_for_target(ColumnDef& column, D target) {
  if (kTsqlFamily.contains(target) || target == D::Generic) return;
  column.default_constraint_name.reset();
  column.primary_key_clustered.reset();
  column.unique_clustered.reset();
}

// A BOOLEAN column's integer default (SQLite's and MySQL's 1, T-SQL's BIT ((1))) is the truth
// value it stands for.
void truth_default_for_target(ColumnDef& column, D target) {
  if (!column.default_ || !kTruthOnlyBooleanTargets.contains(target) || !std::holds_alternative<DataType::Boolean>(column.data_type.v))
    return;
  const Expression* value = without_parens(column.default_.get());
  if (!value || !is_whole_number_literal(*value)) return;
  const std::string_view digits = *number_literal_text(*value);
  column.default_ = make_boolean(digits.find_first_not_of('0') != std::string_view::npos);
}

// A generated column where the target computes one: DuckDB's are computed as they are read
// (VIRTUAL), PostgreSQL's as the row is written (STORED); the values read are the same.
void generated_kind_for_target(ComputedColumn& computed, D target) {
  if (target == D::DuckDB && computed.persisted) {
    computed.persistence_kind = "VIRTUAL";
    computed.persisted = false;
  } else if (kPostgresDescendants.contains(target)) {
    computed.persistence_kind = "STORED";
    computed.persisted = true;
  }
}

// A column's key or reference NOT ENFORCED took the rows that break it: where the target
// enforces every key it is left out, as a table's is.
void column_keys_not_enforced_for_target(ColumnDef& column, D target) {
  if (kNotEnforcedTargets.contains(target)) return;
  bool dropped = std::erase_if(column.constraints, [](const ColumnConstraint& c) {
                   const auto* references = std::get_if<ColumnConstraint::References>(&c.v);
                   return references && references->value.not_enforced;
                 }) > 0;
  if (column.primary_key_not_enforced) {
    column.primary_key = false;
    column.primary_key_not_enforced = false;
    dropped = true;
  }
  if (dropped) dialects::note_unsupported("a constraint NOT ENFORCED");
}

// What a column definition holds of one engine's: its COMMENT, MySQL's ON UPDATE, ZEROFILL and
// CHARACTER SET, T-SQL's words and a generated column's kind.
void column_for_target(ColumnDef& column, D target) {
  const bool mysql = kMySqlFamily.contains(target) || target == D::Generic;
  if (has_column_comment(column) && !kColumnCommentTargets.contains(target) && !kCommentOnTargets.contains(target)) {
    dialects::note_unsupported("a column's COMMENT");
    drop_column_comments(column);
  }
  if (column.zerofill && !mysql) dialects::note_unsupported("MySQL's ZEROFILL");
  if (column.character_set && !mysql) dialects::note_unsupported("a column's CHARACTER SET");
  nulls_not_distinct_for_target(column.unique_nulls_not_distinct, target);
  column_keys_not_enforced_for_target(column, target);
  tsql_column_words_for_target(column, target);
  truth_default_for_target(column, target);
  for (ColumnConstraint& c : column.constraints) {
    if (auto* computed = std::get_if<ColumnConstraint::ComputedColumn>(&c.v)) {
      generated_kind_for_target(computed->value, target);
      // T-SQL's computed column names no type, and takes none.
      const auto* custom = std::get_if<DataType::Custom>(&column.data_type.v);
      const bool typeless = column.no_type || (custom && custom->name.empty());
      if (typeless != kTsqlFamily.contains(target) && target != D::Generic)
        dialects::note_unsupported(typeless ? "T-SQL's computed column" : "a generated column with its type");
    }
    if (const auto* references = std::get_if<ColumnConstraint::References>(&c.v)) note_foreign_key(references->value, target);
  }
}

// A collation's name is its engine's (MySQL's utf8mb4_bin, T-SQL's Latin1_General_CI_AS,
// SQLite's NOCASE): another family's engine knows none of them, or orders by its own.
void note_collation_of_another_engine(const ColumnDef& column, D source, D target) {
  if (source == D::Generic || target == D::Generic || statement_family(source) == statement_family(target)) return;
  if (std::ranges::any_of(column.constraints, [](const ColumnConstraint& c) { return std::holds_alternative<ColumnConstraint::Collate>(c.v); }))
    dialects::note_unsupported("a column's COLLATE of " + dialect_name_with_article(source) + " collation");
}

// Teradata's NO PRIMARY INDEX spreads the rows over its units with no index: every other
// engine's table is so already.
bool is_no_primary_index(const ExprPtr& p) {
  return p && p->kind() == Kind::Var && ascii_iequals(p->as<Var>().this_, "NO PRIMARY INDEX");
}

// A table's keys: T-SQL's CLUSTERED or NONCLUSTERED, and INCLUDE columns, which change no row.
void key_words_for_target(TableConstraint& c, D target) {
  if (ConstraintModifiers* modifiers = modifiers_of(c); modifiers && !clustered_kept(modifiers->clustered, target))
    modifiers->clustered.reset();
  if (auto* key = std::get_if<TableConstraint::PrimaryKey>(&c.v); key && !kIncludedColumnTargets.contains(target))
    key->include_columns.clear();
}

// MySQL's CREATE TABLE ... LIKE copies the whole definition (defaults, keys, indexes,
// numbering) and so does Snowflake's: PostgreSQL's LIKE ... INCLUDING ALL. PostgreSQL's without
// INCLUDING ALL copies less, which MySQL's cannot.
constexpr DialectSet kWholeLikeSources = kMySqlFamily | DialectSet{D::Snowflake};

bool includes_all(const TableConstraint::Like& like) {
  return std::ranges::any_of(like.options, [](const auto& o) { return std::get<0>(o) == LikeOptionKind::Including && ascii_iequals(std::get<1>(o), "ALL"); }) &&
         std::ranges::none_of(like.options, [](const auto& o) { return std::get<0>(o) == LikeOptionKind::Excluding; });
}

void like_for_target(TableConstraint::Like& like, D source, D target) {
  const bool whole = kWholeLikeSources.contains(source) || includes_all(like);
  if (kPostgresDescendants.contains(target) && whole) {
    like.options = {{LikeOptionKind::Including, "ALL"}};
  } else if (kMySqlFamily.contains(target)) {
    if (!whole) dialects::note_unsupported("CREATE TABLE ... LIKE of less than the whole table");
    like.options.clear();
  }
}

// A column's constraints that MySQL reads only as the table's: a named UNIQUE or CHECK, and a
// REFERENCES (which it reads and ignores inline); the names of its NOT NULL and PRIMARY KEY,
// which MySQL names none (its primary key is PRIMARY).
void column_constraints_as_mysql_reads_them(ColumnDef& column, std::vector<TableConstraint>& keys) {
  column.not_null_constraint_name.reset();
  column.primary_key_constraint_name.reset();
  if (column.unique && column.unique_constraint_name) {
    TableConstraint::Unique unique;
    unique.name = make_identifier(std::exchange(column.unique_constraint_name, {}).value());
    unique.columns = {column.name};
    unique.columns_parenthesized = unique.has_constraint_keyword = true;
    keys.push_back(TableConstraint{std::move(unique)});
    column.unique = false;
    std::erase(column.constraint_order, ConstraintType::Unique);
  }
  bool named_check = column.check_constraint_name.has_value();
  std::erase_if(column.constraints, [&](ColumnConstraint& c) {
    if (auto* check = std::get_if<ColumnConstraint::Check>(&c.v); check && named_check) {
      named_check = false;
      keys.push_back(TableConstraint{TableConstraint::Check{make_identifier(*column.check_constraint_name), std::move(check->value), {}}});
      column.check_constraint_name.reset();
      auto& order = column.constraint_order;
      if (auto entry = std::ranges::find(order, ConstraintType::Check); entry != order.end()) order.erase(entry);
      return true;
    }
    auto* references = std::get_if<ColumnConstraint::References>(&c.v);
    if (!references) return false;
    TableConstraint::ForeignKey key;
    if (references->value.constraint_name) key.name = make_identifier(*references->value.constraint_name);
    key.columns = {column.name};
    references->value.constraint_name.reset();
    references->value.has_foreign_key_keywords = false;
    key.references = std::move(references->value);
    keys.push_back(TableConstraint{std::move(key)});
    std::erase(column.constraint_order, ConstraintType::References);
    return true;
  });
}

// T-SQL's UNIQUE key takes one NULL only, every other engine's any number: PostgreSQL's UNIQUE
// NULLS NOT DISTINCT is T-SQL's; elsewhere a key of a column that may be NULL is noted.

bool may_be_null(const CreateTable& table, std::string_view name) {
  const auto column = std::ranges::find_if(table.columns, [&](const ColumnDef& c) { return ascii_iequals(c.name.name, name); });
  if (column != table.columns.end() && (column->nullable == false || column->primary_key)) return false;
  return std::ranges::none_of(table.constraints, [&](const TableConstraint& c) {
    const auto* key = std::get_if<TableConstraint::PrimaryKey>(&c.v);
    return key && std::ranges::any_of(key->columns, [&](const Identifier& k) { return ascii_iequals(k.name, name); });
  });
}

void tsql_unique_nulls_for_target(CreateTable& table, D target) {
  bool noted = false;
  const auto one_null = [&](bool& nulls_not_distinct) {
    if (kNullsNotDistinctTargets.contains(target)) nulls_not_distinct = true;
    else noted = true;
  };
  for (ColumnDef& column : table.columns)
    if (column.unique && may_be_null(table, column.name.name)) one_null(column.unique_nulls_not_distinct);
  for (TableConstraint& c : table.constraints)
    if (auto* unique = std::get_if<TableConstraint::Unique>(&c.v);
        unique && std::ranges::any_of(unique->columns, [&](const Identifier& k) { return may_be_null(table, k.name); }))
      one_null(unique->nulls_not_distinct);
  if (noted) dialects::note_unsupported("T-SQL's UNIQUE key of a column that may be NULL, which takes one NULL only,");
}

void create_table_for_target(CreateTable& table, D source, D target) {
  if (target != D::Teradata && target != D::Generic) std::erase_if(table.properties, is_no_primary_index);
  for (ColumnDef& column : table.columns) {
    column_for_target(column, target);
    note_collation_of_another_engine(column, source, target);
  }
  if (kTsqlFamily.contains(source) && !kTsqlFamily.contains(target)) tsql_unique_nulls_for_target(table, target);
  if (kMySqlFamily.contains(target)) {
    std::vector<TableConstraint> keys;
    for (ColumnDef& column : table.columns) column_constraints_as_mysql_reads_them(column, keys);
    table.constraints.insert(table.constraints.end(), std::make_move_iterator(keys.begin()), std::make_move_iterator(keys.end()));
  }
  for (TableConstraint& c : table.constraints)
    if (auto* like = std::get_if<TableConstraint::Like>(&c.v); like && source != target) like_for_target(*like, source, target);
  for (TableConstraint& c : table.constraints) key_words_for_target(c, target);
  if (table.inherits.size() > 0 && !kPostgresDescendants.contains(target) && target != D::Generic)
    dialects::note_unsupported("PostgreSQL's INHERITS");
  if (table.partition_of && !kPostgresDescendants.contains(target) && target != D::Generic)
    dialects::note_unsupported("PostgreSQL's PARTITION OF");
  // A key NOT ENFORCED took the rows that break it: the target's enforced key would refuse them.
  // It is left out.
  if (!kNotEnforcedTargets.contains(target) && std::erase_if(table.constraints, [](const TableConstraint& c) {
        const ConstraintModifiers* modifiers = modifiers_of(c);
        return modifiers && modifiers->enforced == false;
      }) > 0)
    dialects::note_unsupported("a constraint NOT ENFORCED");
  for (TableConstraint& c : table.constraints) {
    enforcement_for_target(c, target);
    constraint_words_for_target(c, target);
    if (const auto* fk = std::get_if<TableConstraint::ForeignKey>(&c.v); fk && fk->references) {
      ForeignKeyRef actions = *fk->references;
      if (fk->on_delete) actions.on_delete = fk->on_delete;
      if (fk->on_update) actions.on_update = fk->on_update;
      note_foreign_key(actions, target);
    }
    auto* index = std::get_if<TableConstraint::Index>(&c.v);
    if (!index || inline_index_read_by(*index, target) || kHiveFamily.contains(target)) continue;
    if (index_made_apart(*index, target)) {
      for (IndexKeyPart& part : index->key_parts) key_part_for_target(part, index->kind == "UNIQUE", target);
      continue;
    }
    // T-SQL's table holds a plain index by the word INDEX.
    if (kTsqlFamily.contains(target) && !index->kind && index->key_parts.empty() && !index->expression && !index->index_type) {
      index->use_key_keyword = false;
      continue;
    }
    if (!unique_index_as_constraint(c)) dialects::note_unsupported("an index in CREATE TABLE");
  }
}

// ---- INSERT, UPDATE, DELETE and MERGE ----

constexpr DialectSet kInsertOverwriteTargets = kHiveFamily | DialectSet{D::Snowflake, D::Generic};
constexpr DialectSet kMultitableInsertTargets{D::Oracle, D::Snowflake, D::Generic};
// Targets whose RETURNING gives the rows a statement wrote, as T-SQL's OUTPUT does.
constexpr DialectSet kReturningTargets{D::PostgreSQL, D::CockroachDB, D::DuckDB, D::SQLite, D::Generic};
// Targets whose UPDATE SET names the target's columns without a qualifier.
constexpr DialectSet kUnqualifiedSetTargets = kPostgresDescendants | kTrinoFamily | DialectSet{D::DuckDB, D::SQLite};

// OUTPUT's inserted.a (or deleted.a, by the statement) as RETURNING's a; none where the clause
// names the other pseudo-table, a table to write into, or any other qualifier.
std::optional<std::vector<ExprPtr>> output_as_returning(OutputClause& output, std::string_view pseudo_table) {
  if (output.into_table) return std::nullopt;
  bool fits = true;
  for (const ExprPtr& column : output.columns) {
    traversal::PreOrderWalk nodes(*column);
    while (const Expression* node = nodes.next()) {
      const auto qualifier = [](const auto& box) { return box ? &*box : nullptr; };
      const Identifier* table = node->kind() == Kind::Column ? qualifier(node->as<Column>().table)
                                : node->kind() == Kind::Star ? qualifier(node->as<Star>().table)
                                                             : nullptr;
      if (table && !ascii_iequals(table->name, pseudo_table)) fits = false;
      if (node->kind() == Kind::Column && !table) fits = false;
    }
  }
  if (!fits) return std::nullopt;
  std::vector<ExprPtr> returning = std::move(output.columns);
  for (ExprPtr& column : returning)
    traversal::change_in_place(
        *column, [](const Expression& e) { return e.kind() == Kind::Column || e.kind() == Kind::Star; },
        [](Expression& e) {
          if (e.kind() == Kind::Column) e.as<Column>().table.reset();
          else e.as<Star>().table.reset();
        });
  return returning;
}

template <class Statement>
void output_for_target(Statement& statement, std::string_view pseudo_table, D target) {
  if (!statement.output) return;
  if (kTsqlFamily.contains(target) || target == D::Generic) return;
  if (kReturningTargets.contains(target) && statement.returning.empty())
    if (auto returning = output_as_returning(*statement.output, pseudo_table)) {
      statement.returning = std::move(*returning);
      statement.output.reset();
      return;
    }
  dialects::note_unsupported("OUTPUT");
}

// MySQL's UPDATE t SET t.a = 1: the target's own qualifier goes where SET takes bare columns.
void update_set_for_target(Update& update, D target) {
  if (!kUnqualifiedSetTargets.contains(target)) return;
  const std::string_view target_name = update.table.alias ? update.table.alias->name : update.table.name.name;
  for (auto& [column, value] : update.set) {
    const std::string_view name = column.name;
    const std::size_t dot = name.find('.');
    if (column.quoted || dot == std::string_view::npos || name.find('.', dot + 1) != std::string_view::npos) continue;
    if (ascii_iequals(name.substr(0, dot), target_name)) column.name = std::string(name.substr(dot + 1));
  }
  // DuckDB sets a column whole: PostgreSQL's SET p.x = 5 sets a field of a composite one.
  if (target == D::DuckDB && std::ranges::any_of(update.set, [](const auto& item) {
        return !std::get<0>(item).quoted && std::get<0>(item).name.find('.') != std::string::npos;
      }))
    dialects::note_unsupported("an UPDATE of a field of a composite column (SET p.x = ...)");
}

// DuckDB's ALTER VIEW renames a view, and does nothing else.
void alter_view_for_target(const AlterView& alter, D target) {
  if (target == D::DuckDB && std::ranges::any_of(alter.actions, [](const AlterViewAction& a) {
        return !std::holds_alternative<AlterViewAction::Rename>(a.v);
      }))
    dialects::note_unsupported("ALTER VIEW of anything but its name");
}

// Oracle's RETURNING ... INTO variables of its block.
void note_returning_into(const std::vector<ExprPtr>& returning, D target) {
  if (target == D::Oracle || target == D::Generic) return;
  if (std::ranges::any_of(returning, [](const ExprPtr& r) { return r && r->kind() == Kind::Returning && r->as<Returning>().into; }))
    dialects::note_unsupported("RETURNING ... INTO");
}

constexpr DialectSet kInsertByNameTargets{D::DuckDB, D::Databricks, D::Generic};

// DuckDB's ON CONFLICT names the columns of a key: an expression's index (ON CONFLICT
// ((lower(b)))) is none of its keys.
void conflict_for_duckdb(const Insert& insert) {
  if (!insert.on_conflict || insert.on_conflict->kind() != Kind::OnConflict) return;
  const OnConflict& conflict = insert.on_conflict->as<OnConflict>();
  const auto* keys = conflict.conflict_keys && conflict.conflict_keys->kind() == Kind::Tuple ? &conflict.conflict_keys->as<Tuple>() : nullptr;
  if (keys && std::ranges::any_of(keys->expressions, [](const ExprPtr& k) {
        return k && k->kind() != Kind::Column && k->kind() != Kind::Identifier && k->kind() != Kind::Ordered;
      }))
    dialects::note_unsupported("ON CONFLICT of an expression's index");
}

void insert_for_target(Insert& insert, D target) {
  note_returning_into(insert.returning, target);
  if (target == D::DuckDB) conflict_for_duckdb(insert);
  if (insert.by_name && !kInsertByNameTargets.contains(target)) dialects::note_unsupported("INSERT ... BY NAME");
  if (insert.query && insert.query->kind() == Kind::Execute && !kTsqlFamily.contains(target))
    dialects::note_unsupported("T-SQL's INSERT ... EXECUTE");
  // MySQL's LOW_PRIORITY, HIGH_PRIORITY and DELAYED only schedule the insert.
  if (insert.priority && !kMySqlFamily.contains(target) && target != D::Generic) insert.priority.reset();
  if (insert.overwrite && !kInsertOverwriteTargets.contains(target)) dialects::note_unsupported("INSERT OVERWRITE");
  output_for_target(insert, "inserted", target);
}

// A MERGE's actions of one engine: Spark's UPDATE SET * and INSERT *, Oracle's DELETE WHERE
// after an UPDATE.
// A WHEN clause's MATCHED or BY SOURCE mark; absent, the clause's default (false).
bool when_mark_set(const ExprPtr& mark) {
  return mark && (mark->kind() != Kind::Boolean || mark->as<BooleanLiteral>().value_);
}

// Only the first WHEN clause a row meets acts on it: a clause after an unconditional one of its
// kind (MATCHED, NOT MATCHED, NOT MATCHED BY SOURCE) never acts, and DuckDB's and T-SQL's
// parsers reject it.
void drop_unreachable_whens(Merge& merge) {
  if (!merge.whens || merge.whens->kind() != Kind::Whens) return;
  auto& whens = merge.whens->as<Whens>().expressions;
  std::vector<std::pair<bool, bool>> closed;
  std::erase_if(whens, [&](const ExprPtr& e) {
    if (!e || e->kind() != Kind::When) return false;
    const When& when = e->as<When>();
    const std::pair kind{when_mark_set(when.matched), when_mark_set(when.source)};
    if (std::ranges::find(closed, kind) != closed.end()) return true;
    if (!when.condition) closed.push_back(kind);
    return false;
  });
}

void merge_actions_for_target(const Expression& merge, D target) {
  if (target == D::Generic) return;
  const auto is_word = [](const ExprPtr& e, std::string_view word) {
    return e && e->kind() == Kind::Var && ascii_iequals(e->as<Var>().this_, word);
  };
  traversal::any_node_of(merge, KindSet{Kind::Tuple}, [&](const Expression& node) {
    const auto& parts = node.as<Tuple>().expressions;
    if (parts.empty() || !(is_word(parts.front(), "UPDATE") || is_word(parts.front(), "INSERT"))) return false;
    if (std::ranges::any_of(parts, [](const ExprPtr& e) { return e && e->kind() == Kind::Star; }) && !kHiveFamily.contains(target))
      dialects::note_unsupported("MERGE's UPDATE SET * and INSERT *");
    if (is_word(parts.front(), "UPDATE") && std::ranges::any_of(parts, [&](const ExprPtr& e) { return is_word(e, "DELETE"); }) &&
        target != D::Oracle)
      dialects::note_unsupported("Oracle's MERGE ... DELETE WHERE");
    return false;
  });
}

// ---- Object kinds ----

// Kinds of table named by the word before TABLE, and the targets that make them.
struct TableKindRow {
  std::string_view modifier;
  DialectSet targets;
};
constexpr TableKindRow kTableKinds[] = {
    {"EXTERNAL", kHiveFamily | DialectSet{D::Athena, D::Snowflake, D::BigQuery, D::Redshift, D::TSQL, D::Fabric, D::DataFusion,
                                          D::Vertica, D::Doris, D::StarRocks, D::Generic}},
    {"ICEBERG", DialectSet{D::Snowflake, D::Generic}},
    {"DYNAMIC", DialectSet{D::Snowflake, D::Generic}},
    {"HYBRID", DialectSet{D::Snowflake, D::Generic}},
    {"DICTIONARY", DialectSet{D::ClickHouse}},
};
constexpr DialectSet kCloneTargets{D::Snowflake, D::Databricks, D::BigQuery, D::Generic};
constexpr DialectSet kWithoutMaterializedViews =
    DialectSet{D::DuckDB, D::SQLite, D::MySQL, D::SingleStore, D::TiDB, D::TSQL, D::Fabric, D::Spark};
constexpr DialectSet kTypeTargets = kPostgresDescendants | DialectSet{D::DuckDB, D::Generic};
constexpr DialectSet kDomainTargets{D::PostgreSQL, D::CockroachDB, D::Generic};
constexpr DialectSet kWithoutProcedures{D::DuckDB, D::SQLite, D::ClickHouse, D::Hive, D::Spark, D::Trino, D::Presto, D::Athena};
constexpr DialectSet kWithoutGrants{D::DuckDB, D::SQLite};
constexpr DialectSet kWithoutSequences =
    kMySqlFamily.without(DialectSet{D::TiDB}) | kHiveFamily | kTrinoFamily |
    DialectSet{D::SQLite, D::BigQuery, D::ClickHouse, D::Redshift};

// Another dialect's clone (or copy) holds the rows: ClickHouse's CLONE AS copies them (its AS
// the structure only, which no other clone is), at no point in time; elsewhere outside
// kCloneTargets it is noted.
void clone_for_target(CreateTable& table, D source, D target) {
  if (!table.clone_source) return;
  if (source == D::ClickHouse && target != D::ClickHouse && !table.clones_rows)
    return dialects::note_unsupported("ClickHouse's CREATE TABLE ... AS another table, its structure without rows");
  if (target == D::ClickHouse && source != D::ClickHouse) {
    table.clones_rows = true;
    if (table.clone_at_clause) dialects::note_unsupported("a CLONE's point in time");
    return;
  }
  if (!kCloneTargets.contains(target)) dialects::note_unsupported("CREATE TABLE ... CLONE");
}

void create_table_kind_for_target(CreateTable& table, D target) {
  // Trino's and Presto's Hive connector makes a table on files by its external_location, its
  // columns named (it reads none from the files).
  const bool located = (!table.columns.empty() || table.as_select) &&
                       std::ranges::any_of(table.with_properties, [](const auto& p) { return std::get<0>(p) == "external_location"; });
  if (table.table_modifier && ascii_iequals(*table.table_modifier, "EXTERNAL") && located &&
      (target == D::Trino || target == D::Presto))
    table.table_modifier.reset();
  bool kind_lacked = false;
  if (table.table_modifier)
    for (const TableKindRow& row : kTableKinds)
      if (ascii_iequals(*table.table_modifier, row.modifier) && !row.targets.contains(target)) {
        dialects::note_unsupported(row.modifier == "DICTIONARY" ? std::string("CREATE DICTIONARY")
                                                               : std::string(row.modifier) + " tables");
        kind_lacked = row.modifier != "DICTIONARY";
      }
  // The Trino family's Hive tables name their columns; DataFusion's reads them from the files.
  if (table.table_modifier && ascii_iequals(*table.table_modifier, "EXTERNAL") && table.columns.empty() && !table.as_select &&
      kTrinoFamily.contains(target))
    dialects::note_unsupported("an EXTERNAL table without its columns");
  if (target != D::ClickHouse)
    for (const ColumnDef& column : table.columns)
      if (column.codec && target != D::Generic) dialects::note_unsupported("ClickHouse's column CODEC");
  // A kind of table the target makes none of is left out, its note given: the target's plain
  // table holds the rows. A dictionary is no table.
  if (kind_lacked) table.table_modifier.reset();
}

// A routine's body is its dialect's language: another family's engine reads none of it,
// except DuckDB, whose function of one expression (a macro) reads the expression.
void routine_for_target(const OptionalBox<FunctionBody>& body, D source, D target, std::string_view kind) {
  // The generic dialect reads a body in its own language, not a block kept as its text.
  // A block kept as its text is read by its own dialect only (MySQL's by neither TiDB nor Doris).
  const bool raw_block = body && std::holds_alternative<FunctionBody::RawBlock>(body->v);
  if (!raw_block && (statement_family(source) == statement_family(target) || target == D::Generic)) return;
  if (target == D::DuckDB && kind == "FUNCTION" && body && std::holds_alternative<FunctionBody::Expression>(body->v)) return;
  dialects::note_unsupported(dialect_name_with_article(source) + " CREATE " + std::string(kind));
}

// Oracle's one-word sequence options and the standard's two-word ones, as the target spells
// them; NOCACHE is the default where values are not cached ahead.
void sequence_for_target(CreateSequence& sequence, D target) {
  using SK = SequencePropertyKind;
  if (kWithoutSequences.contains(target)) {
    dialects::note_unsupported("CREATE SEQUENCE");
    return;
  }
  if (target == D::Generic) return;
  const bool oracle = target == D::Oracle;
  // Snowflake's sequences are never cached ahead and never cycle.
  const bool uncached_default = kPostgresDescendants.contains(target) || target == D::DuckDB || target == D::Snowflake;
  const bool never_cycles = target == D::Snowflake;
  std::vector<SK> order;
  for (SK kind : sequence.property_order) {
    switch (kind) {
      case SK::NoCycleWord: case SK::NoCycle:
        if (!never_cycles) order.push_back(oracle ? SK::NoCycleWord : SK::NoCycle);
        break;
      case SK::Cycle:
        if (never_cycles) dialects::note_unsupported("a sequence that cycles");
        order.push_back(kind);
        break;
      case SK::NoCacheWord: case SK::NoCache:
        if (!uncached_default || oracle) order.push_back(oracle ? SK::NoCacheWord : SK::NoCache);
        break;
      case SK::NoMaxvalueWord: order.push_back(oracle ? kind : SK::Maxvalue); break;
      case SK::NoMinvalueWord: order.push_back(oracle ? kind : SK::Minvalue); break;
      case SK::Order: case SK::NoOrder: case SK::Keep: case SK::NoKeep: case SK::Scale: case SK::NoScale: case SK::Shard:
      case SK::NoShard: case SK::Session: case SK::Global: case SK::Sharing:
        if (!oracle) dialects::note_unsupported("Oracle's sequence options");
        order.push_back(kind);
        break;
      case SK::Maxvalue: case SK::Minvalue: {
        // Oracle spells a bound left open in one word.
        const auto& bound = kind == SK::Maxvalue ? sequence.maxvalue : sequence.minvalue;
        const bool open = bound && !std::holds_alternative<SequenceBound::Value>(bound->v);
        order.push_back(oracle && open ? (kind == SK::Maxvalue ? SK::NoMaxvalueWord : SK::NoMinvalueWord) : kind);
        break;
      }
      default: order.push_back(kind);
    }
  }
  sequence.property_order = std::move(order);
  // DuckDB's sequences are of BIGINT, and no table owns one.
  if (target == D::DuckDB && sequence.as_type) dialects::note_unsupported("a sequence of a type (AS type)");
  if (target == D::DuckDB && (sequence.owned_by || sequence.owned_by_none)) dialects::note_unsupported("a sequence OWNED BY a column");
}

// BigQuery's view OPTIONS, MySQL's ALGORITHM and DEFINER, Oracle's materialized view REFRESH,
// Redshift's late-binding view.
void view_for_target(const CreateView& view, D target) {
  if (target == D::Generic) return;
  if (view.no_schema_binding && target != D::Redshift) dialects::note_unsupported("Redshift's WITH NO SCHEMA BINDING");
  if (!view.options.empty() && target != D::BigQuery) dialects::note_unsupported("a view's OPTIONS");
  if ((view.algorithm || view.definer) && !kMySqlFamily.contains(target)) dialects::note_unsupported("MySQL's view ALGORITHM and DEFINER");
  if (view.refresh && target != D::Oracle) dialects::note_unsupported("a materialized view's REFRESH");
}

// ---- COMMENT ON and T-SQL's sp_rename ----

// SQLite keeps no comments, T-SQL and BigQuery keep them otherwise; MySQL keeps a table's as
// its COMMENT option (a column's it sets only with the column's whole definition).
constexpr DialectSet kWithoutCommentOn = kMySqlFamily | kTsqlFamily | DialectSet{D::SQLite, D::BigQuery};

// The table COMMENT ON TABLE names: a name of one part or two.
std::optional<TableRef> commented_table(const Comment& comment) {
  if (!ascii_iequals(comment.kind, "TABLE") || !comment.this_ || comment.exists) return std::nullopt;
  if (comment.this_->kind() == Kind::Table) return comment.this_->as<TableRef>();
  TableRef table;
  if (comment.this_->kind() == Kind::Identifier) {
    table.name = comment.this_->as<Identifier>();
    return table;
  }
  if (comment.this_->kind() != Kind::Column) return std::nullopt;
  table.name = comment.this_->as<Column>().name;
  table.schema = comment.this_->as<Column>().table;
  return table;
}

ExprPtr comment_for_target(ExprPtr node, D target) {
  Comment& comment = node->as<Comment>();
  if (!kWithoutCommentOn.contains(target)) return node;
  if (auto table = commented_table(comment); table && kMySqlFamily.contains(target)) {
    AlterTable alter;
    alter.name = std::move(*table);
    Action::SetProperty option;
    option.properties.emplace_back("COMMENT", std::move(comment.expression));
    alter.actions.push_back(Action{std::move(option)});
    return make_node(Kind::AlterTable, std::move(alter));
  }
  dialects::note_unsupported("COMMENT ON " + ascii_uppercase(comment.kind));
  return node;
}

// The parts of a name T-SQL's sp_rename reads from a string ('dbo.t.a', '[my t].a').
std::vector<Identifier> bracketed_name_parts(std::string_view text) {
  std::vector<Identifier> parts;
  Identifier part = make_identifier("");
  bool bracketed = false;
  for (char c : text) {
    if (c == '[' && !bracketed) bracketed = part.quoted = true;
    else if (c == ']' && bracketed) bracketed = false;
    else if (c == '.' && !bracketed) parts.push_back(std::exchange(part, make_identifier("")));
    else part.name = part.name.str() + c;
  }
  parts.push_back(std::move(part));
  return parts;
}

}  // namespace

ExprPtr sp_rename_as_alter(const ExecuteStatement& exec) {
  const Expression* procedure = exec.this_.get();
  if (!procedure || procedure->kind() != Kind::Table || !ascii_iequals(procedure->as<TableRef>().name.name, "sp_rename") ||
      !exec.parameters.empty() || exec.arguments.size() < 2 || exec.arguments.size() > 3)
    return nullptr;
  std::vector<std::string_view> texts;
  for (const ExprPtr& argument : exec.arguments) {
    auto text = argument ? plain_string_literal_text(*argument) : std::nullopt;
    if (!text) return nullptr;
    texts.push_back(*text);
  }
  const bool column = texts.size() == 3 && ascii_iequals(texts[2], "COLUMN");
  if (texts.size() == 3 && !column && !ascii_iequals(texts[2], "OBJECT")) return nullptr;
  std::vector<Identifier> old_name = bracketed_name_parts(texts[0]);
  std::vector<Identifier> new_name = bracketed_name_parts(texts[1]);
  if (new_name.size() != 1 || old_name.size() < (column ? 2u : 1u) || old_name.size() > (column ? 3u : 2u)) return nullptr;
  AlterTable alter;
  if (column) {
    alter.actions.push_back(Action{Action::RenameColumn{std::move(old_name.back()), std::move(new_name.front()), false}});
    old_name.pop_back();
  } else {
    TableRef renamed;
    renamed.name = std::move(new_name.front());
    alter.actions.push_back(Action{Action::RenameTable{std::move(renamed)}});
  }
  alter.name.name = std::move(old_name.back());
  if (old_name.size() == 2) alter.name.schema = std::move(old_name.front());
  return make_node(Kind::AlterTable, std::move(alter));
}

namespace {

// ---- Names and prepared statements of another engine ----

// Oracle's database links (t@link), T-SQL's default schema between two dots (db..t) and its
// WITH (...) table hints (a TRUNCATE's PARTITIONS among them).
void note_foreign_table_name(const TableRef& table, D target) {
  if (target != D::Oracle && !table.name.quoted && table.name.name.contains('@'))
    dialects::note_unsupported("Oracle's database links");
  if (!kTsqlFamily.contains(target) && table.schema && table.schema->name.empty() && !table.schema->quoted)
    dialects::note_unsupported("a table named with an empty schema (db..t)");
  if (!kTsqlFamily.contains(target) && target != D::Generic &&
      std::ranges::any_of(table.hints, [](const ExprPtr& h) { return h && h->kind() == Kind::WithTableHint; }))
    dialects::note_unsupported("T-SQL's table hints");
}

// A statement ClickHouse runs on every server of a cluster.
bool clusters_statement(const Expression& node) {
  switch (node.kind()) {
    case Kind::CreateTable: return node.as<CreateTable>().on_cluster.has_value();
    case Kind::AlterTable: return node.as<AlterTable>().on_cluster.has_value();
    case Kind::Truncate: return node.as<Truncate>().on_cluster.has_value();
    case Kind::Delete: return node.as<Delete>().on_cluster.has_value();
    default: return false;
  }
}

// The targets whose EXECUTE runs a statement PREPARE made, with its arguments in parentheses.
constexpr DialectSet kPreparedTargets = kPostgresDescendants | DialectSet{D::DuckDB, D::Generic};

// ---- Smaller forms ----

bool is_empty_string(const ExprPtr& e) {
  if (!e || e->kind() != Kind::Literal) return false;
  const auto* text = std::get_if<Literal::String>(&e->as<Literal>().v);
  return text && text->value.empty();
}

// Snowflake's LIMIT '' is no limit, as LIMIT NULL is, which every target writes its own way.
void snowflake_empty_limits(Expression& statement) {
  traversal::change_in_place(
      statement, [](const Expression& e) { return e.kind() == Kind::Select; },
      [](Expression& e) {
        auto& limit = e.as<Select>().limit;
        if (limit && is_empty_string(limit->this_)) limit->this_ = make_node(Kind::Null, Null{});
      });
}

// T-SQL's IDENTITY(type, seed, step) in the list of a SELECT ... INTO makes the new table's
// identity column: no other target has the call.
void note_select_into_identity(const Expression& statement, D target) {
  if (kTsqlFamily.contains(target)) return;
  // Where the target has no SELECT ... INTO a table, the query is a CREATE TABLE ... AS by now.
  const Expression* query = statement.kind() == Kind::CreateTable ? statement.as<CreateTable>().as_select.get() : &statement;
  if (!query || query->kind() != Kind::Select || (query == &statement && !query->as<Select>().into)) return;
  for (const ExprPtr& item : query->as<Select>().expressions) {
    const Expression* value = item && item->kind() == Kind::Alias ? item->as<Alias>().this_.get() : item.get();
    if (value && value->kind() == Kind::Function && ascii_iequals(value->as<Function>().name, "IDENTITY"))
      dialects::note_unsupported("T-SQL's IDENTITY column of SELECT ... INTO");
  }
}

// CREATE SCHEMA in a catalog (Trino's hive.s), with the Trino family's properties, or IF NOT
// EXISTS, where the target names schemas of its one database only or reads no such clause.
constexpr DialectSet kCatalogSchemaTargets =
    kTrinoFamily | DialectSet{D::Snowflake, D::BigQuery, D::Databricks, D::Spark, D::DuckDB, D::Generic};
constexpr DialectSet kSchemaPropertyTargets = kTrinoFamily | DialectSet{D::Generic};
constexpr DialectSet kWithoutSchemaIfNotExists{D::TSQL, D::Fabric, D::Oracle};

void create_schema_for_target(const CreateSchema& schema, D target) {
  if (schema.name.size() > 1 && !kCatalogSchemaTargets.contains(target)) dialects::note_unsupported("a schema named with its catalog");
  if (!schema.properties.empty() && !kSchemaPropertyTargets.contains(target)) dialects::note_unsupported("CREATE SCHEMA properties");
  if (schema.if_not_exists && kWithoutSchemaIfNotExists.contains(target)) dialects::note_unsupported("CREATE SCHEMA IF NOT EXISTS");
}

// ---- Clauses and kinds of one engine's DDL ----

// A clause the reader kept as its source text (MySQL's PARTITION BY HASH(a) PARTITIONS 4,
// Snowflake's CLUSTER BY) that the writer puts in a target's own form.
struct RawClauseRow {
  std::string_view opening;
  DialectSet targets;
};
constexpr RawClauseRow kRawClausesWritten[] = {
    {"CLUSTER BY", DialectSet{D::BigQuery, D::Snowflake, D::Databricks, D::Spark}},
};

bool written_for_target(const Raw& raw, D target) {
  return std::ranges::any_of(kRawClausesWritten, [&](const RawClauseRow& row) {
    return ascii_uppercase(std::string_view(raw.sql).substr(0, row.opening.size())) == row.opening && row.targets.contains(target);
  });
}

// The tables the statement names, and the clauses in it the reader kept as their source text
// (a family's dialects differ there too: SingleStore and Doris partition otherwise than MySQL).
void note_tables_and_texts(const Expression& statement, D source, D target) {
  traversal::any_node_of(statement, KindSet{Kind::Table, Kind::Raw}, [&](const Expression& node) {
    if (node.kind() == Kind::Table) note_foreign_table_name(node.as<TableRef>(), target);
    else if (&node != &statement && !written_for_target(node.as<Raw>(), target))
      dialects::note_unsupported(dialect_name_with_article(source) + " clause kept as text");
    return false;
  });
}

constexpr DialectSet kSchemaAuthorizationTargets = kPostgresDescendants | kTsqlFamily | DialectSet{D::Generic};
constexpr DialectSet kConcurrentIndexTargets{D::PostgreSQL, D::CockroachDB, D::Generic};
constexpr DialectSet kAlterIndexTargets = kPostgresDescendants | DialectSet{D::Oracle, D::TSQL, D::Fabric, D::Generic};
constexpr DialectSet kSynonymTargets = kTsqlFamily | DialectSet{D::Oracle, D::HANA, D::Teradata, D::Generic};
constexpr DialectSet kWithoutTriggers = kHiveFamily | kTrinoFamily |
                                        DialectSet{D::DuckDB, D::BigQuery, D::Snowflake, D::ClickHouse, D::Redshift, D::Dune};
constexpr DialectSet kWithoutAlterSequence = kWithoutSequences | DialectSet{D::DuckDB};
// The targets that attach a database file under a name.
constexpr DialectSet kAttachTargets{D::SQLite, D::DuckDB, D::Generic};

// T-SQL's system-versioned table keeps its rows' history in a table of its own: no other engine
// keeps one so (MariaDB's system versioning is its own, read from no T-SQL text).
constexpr DialectSet kSystemVersioningTargets{D::TSQL, D::Generic};

void note_system_versioning(const CreateTable& table, D target) {
  if (kSystemVersioningTargets.contains(target)) return;
  const auto versioning = [](const ExprPtr& p) { return p && p->kind() == Kind::WithSystemVersioningProperty; };
  if (std::ranges::any_of(table.post_table_properties, versioning) || std::ranges::any_of(table.properties, versioning))
    dialects::note_unsupported("T-SQL's SYSTEM_VERSIONING");
  const bool period = std::ranges::any_of(table.constraints, [](const TableConstraint& c) {
    return std::holds_alternative<TableConstraint::PeriodForSystemTime>(c.v);
  });
  const bool row_times = std::ranges::any_of(table.columns, [](const ColumnDef& column) {
    return std::ranges::any_of(column.constraints, [](const ColumnConstraint& c) {
      return std::holds_alternative<ColumnConstraint::GeneratedAsRow>(c.v);
    });
  });
  if (period || row_times) dialects::note_unsupported("T-SQL's PERIOD FOR SYSTEM_TIME and its GENERATED ALWAYS AS ROW columns");
}

void create_table_clauses_of_engines(const CreateTable& table, D target) {
  note_system_versioning(table, target);
  const bool primary_index = !table.teradata_indexes.empty() || std::ranges::any_of(table.properties, [](const ExprPtr& p) {
    return p && p->kind() == Kind::Index;
  });
  if (primary_index && target != D::Teradata) dialects::note_unsupported("Teradata's PRIMARY INDEX");
  if (target != D::Redshift && target != D::Generic) {
    const bool distributed = std::ranges::any_of(table.properties, [](const ExprPtr& p) {
      return p && (p->kind() == Kind::DistStyleProperty || p->kind() == Kind::DistKeyProperty || p->kind() == Kind::SortKeyProperty);
    });
    if (distributed) dialects::note_unsupported("Redshift's DISTSTYLE, DISTKEY and SORTKEY");
    if (std::ranges::any_of(table.columns, [](const ColumnDef& c) { return c.encoding.has_value(); }))
      dialects::note_unsupported("Redshift's column ENCODE");
  }
  if (target != D::BigQuery && target != D::Generic &&
      std::ranges::any_of(table.columns, [](const ColumnDef& c) { return !c.options.empty(); }))
    dialects::note_unsupported("a column's OPTIONS");
  if (target == D::Teradata && std::ranges::any_of(table.properties, [](const ExprPtr& p) {
        return p && p->kind() == Kind::FileFormatProperty;
      }))
    dialects::note_unsupported("a table's file format");
}

// Targets with indexes on some rows only (T-SQL's filtered ones among them).
constexpr DialectSet kPartialIndexTargets = kTsqlFamily | DialectSet{D::PostgreSQL, D::CockroachDB, D::SQLite, D::Generic};

// Targets whose index keys take NULLS FIRST and NULLS LAST, and those that index an expression.
constexpr DialectSet kIndexNullsTargets = kPostgresDescendants | DialectSet{D::DuckDB, D::Generic};
constexpr DialectSet kExpressionIndexTargets = kPostgresDescendants | DialectSet{D::DuckDB, D::SQLite, D::Oracle};
constexpr DialectSet kPrefixKeyTargets = kMySqlFamily | DialectSet{D::Generic};
constexpr DialectSet kOperatorClassTargets = kPostgresFamily | DialectSet{D::Generic};

void operator_class_for_target(std::optional<std::string>& opclass, bool unique, D target) {
  if (!opclass || kOperatorClassTargets.contains(target)) return;
  if (unique) dialects::note_unsupported("a unique index's operator class");
  else opclass.reset();
}

// MySQL's key prefix m(50) indexes the text's first 50 characters: elsewhere that substring
// is the key (a unique one then refuses the rows MySQL's refuses). An index's NULLS FIRST or
// LAST orders only how it is read, never which rows a query gives: where the target's index
// takes none, it goes. So does PostgreSQL's operator class (text_pattern_ops), which says only
// which comparisons the index answers, unless a unique index compares by it.
void key_part_for_target(IndexKeyPart& part, bool unique, D target) {
  if (!kIndexNullsTargets.contains(target)) part.nulls_first.reset();
  operator_class_for_target(part.opclass, unique, target);
  if (!part.prefix_length || kPrefixKeyTargets.contains(target)) return;
  if (!kExpressionIndexTargets.contains(target) || !part.expression || part.expression->kind() != Kind::Identifier) {
    dialects::note_unsupported("an index on a column's first characters");
    return;
  }
  Column column;
  column.name = std::move(part.expression->as<Identifier>());
  SubstringFunc prefix;
  prefix.this_ = make_node(Kind::Column, std::move(column));
  prefix.start = make_number_literal(1);
  prefix.length = make_number_text(std::move(*part.prefix_length));
  part.expression = make_node(Kind::Substring, std::move(prefix));
  part.prefix_length.reset();
}

// T-SQL's CLUSTERED orders the table by the index and NONCLUSTERED is every other engine's
// index; neither changes a row. Its columnstore indexes are of another kind.
bool clustered_kept(const OptionalBox<std::string>& clustered, D target) {
  if (!clustered || kTsqlFamily.contains(target) || target == D::Generic) return true;
  return !ascii_iequals(*clustered, "CLUSTERED") && !ascii_iequals(*clustered, "NONCLUSTERED");
}

// PostgreSQL's index methods: a B-tree is every engine's index, and so is a hash index, which
// answers only equality (MySQL's InnoDB makes a B-tree of it). The others (GIN, GiST, BRIN)
// index what other engines index no way.
constexpr DialectSet kIndexMethodTargets = kPostgresDescendants | DialectSet{D::Generic};

void index_method_for_target(OptionalBox<std::string>& method, D target) {
  if (!method || kIndexMethodTargets.contains(target)) return;
  if (ascii_iequals(*method, "BTREE") || ascii_iequals(*method, "HASH")) method.reset();
  else dialects::note_unsupported("an index's USING " + ascii_uppercase(*method));
}

void create_index_for_target(CreateIndex& index, D target) {
  if (!kIndexTargets.contains(target)) {
    dialects::note_unsupported("CREATE INDEX");
    return;
  }
  index_method_for_target(index.using_, target);
  if (index.where_clause && !kPartialIndexTargets.contains(target)) dialects::note_unsupported("a partial index (WHERE)");
  // Building without locking writes out changes no row: elsewhere the index is built as usual.
  if (!kConcurrentIndexTargets.contains(target)) index.concurrently = false;
  if (!clustered_kept(index.clustered, target)) index.clustered.reset();
  else if (index.clustered && !kTsqlFamily.contains(target) && target != D::Generic)
    dialects::note_unsupported("T-SQL's " + ascii_uppercase(*index.clustered) + " index");
  // INCLUDE columns only let the index answer queries alone; they change no row.
  if (!kIncludedColumnTargets.contains(target)) index.include_columns.clear();
  for (IndexKeyPart& part : index.key_parts) key_part_for_target(part, index.unique, target);
  for (IndexColumn& column : index.columns) {
    if (!kIndexNullsTargets.contains(target)) column.nulls_first.reset();
    operator_class_for_target(column.opclass, index.unique, target);
  }
}

void create_trigger_for_target(const CreateTrigger& trigger, D source, D target) {
  if (kWithoutTriggers.contains(target)) dialects::note_unsupported("CREATE TRIGGER");
  else if (std::holds_alternative<TriggerBody::Block>(trigger.body.v) && statement_family(source) != statement_family(target) &&
           target != D::Generic)
    dialects::note_unsupported(dialect_name_with_article(source) + " CREATE TRIGGER");
}

// Targets whose triggers are their table's, dropped as DROP TRIGGER name ON table: a name alone
// names no trigger there.
constexpr DialectSet kTableTriggerTargets = kPostgresFamily;

void drop_trigger_for_target(const DropTrigger& drop, D target) {
  if (kWithoutTriggers.contains(target)) dialects::note_unsupported("DROP TRIGGER");
  else if (!drop.table && kTableTriggerTargets.contains(target)) dialects::note_unsupported("DROP TRIGGER without its table");
}

// The objects a target's COMMENT ON names. DuckDB comments on its catalog's tables, views,
// indexes, sequences, types and macros (FUNCTION is its MACRO, named without a signature).
struct CommentedKinds {
  D target;
  std::span<const std::string_view> kinds;
  bool materialized_views;
  bool signatures;
};
constexpr std::string_view kPostgresCommentedKinds[] = {
    "TABLE",     "COLUMN",     "VIEW",      "INDEX",     "SEQUENCE",   "TYPE",       "SCHEMA",    "DATABASE",
    "FUNCTION",  "PROCEDURE",  "ROUTINE",   "DOMAIN",    "EXTENSION",  "ROLE",       "TRIGGER",   "CONSTRAINT",
    "TABLESPACE", "POLICY",    "RULE",      "SERVER",    "COLLATION",  "AGGREGATE",  "OPERATOR",  "CAST",
    "CONVERSION", "LANGUAGE",  "PUBLICATION", "SUBSCRIPTION", "STATISTICS"};
constexpr std::string_view kDuckdbCommentedKinds[] = {"TABLE", "COLUMN", "VIEW", "INDEX", "SEQUENCE", "TYPE", "MACRO", "FUNCTION"};
constexpr CommentedKinds kCommentedKinds[] = {
    {D::PostgreSQL, kPostgresCommentedKinds, true, true},
    {D::DuckDB, kDuckdbCommentedKinds, false, false},
};

bool names_a_signature(const Comment& comment) {
  return comment.this_ && comment.this_->kind() == Kind::Identifier && !comment.this_->as<Identifier>().quoted &&
         comment.this_->as<Identifier>().name.find('(') != std::string::npos;
}

void comment_kind_for_target(const Comment& comment, D target) {
  const auto row = std::ranges::find(kCommentedKinds, target, &CommentedKinds::target);
  if (row == std::end(kCommentedKinds)) return;
  const std::string kind = ascii_uppercase(comment.kind);
  const std::string object = (comment.materialized ? "MATERIALIZED " : "") + kind;
  if (std::ranges::find(row->kinds, kind) == row->kinds.end() || (comment.materialized && !row->materialized_views))
    dialects::note_unsupported("COMMENT ON " + object);
  else if (!row->signatures && names_a_signature(comment))
    dialects::note_unsupported("COMMENT ON a " + object + " named by its signature");
  // Snowflake's COMMENT IF EXISTS, which neither reads.
  if (comment.exists) dialects::note_unsupported("COMMENT IF EXISTS");
}

// Targets whose UPDATE and DELETE read a cursor's row (WHERE CURRENT OF).
constexpr DialectSet kCursorRowTargets = kPostgresFamily | kTsqlFamily | DialectSet{D::Oracle, D::Generic};

void note_current_of(const OptionalBox<Identifier>& cursor, D target) {
  if (cursor && !kCursorRowTargets.contains(target)) dialects::note_unsupported("WHERE CURRENT OF a cursor");
}

// DuckDB's functions are macros, dropped by their name alone.
void drop_function_for_target(const DropFunction& drop, D target) {
  if (drop.parameters && target == D::DuckDB) dialects::note_unsupported("DROP FUNCTION of a signature");
}

// CREATE TABLE t (a INT) AS SELECT ...: the PostgreSQL family and DuckDB name a query's columns
// without types; the MySQL family adds the query's columns to those defined.
constexpr DialectSet kDefinedColumnsBesideQuery = kMySqlFamily | DialectSet{D::Generic};

void note_columns_beside_query(const CreateTable& table, D target) {
  if (table.as_select && !table.columns.empty() && !kDefinedColumnsBesideQuery.contains(target) &&
      std::ranges::any_of(table.columns, [](const ColumnDef& c) {
        const auto* custom = std::get_if<DataType::Custom>(&c.data_type.v);
        return !(c.no_type || (custom && custom->name.empty()));
      }))
    dialects::note_unsupported("CREATE TABLE with column definitions AS a query");
}

// The objects most engines grant on; Snowflake's warehouses, stages and integrations are its own.
constexpr std::string_view kCommonGrantKinds[] = {"TABLE", "VIEW", "SCHEMA", "DATABASE", "FUNCTION", "PROCEDURE", "SEQUENCE"};
constexpr DialectSet kSavepointTargets = kMySqlFamily | DialectSet{D::PostgreSQL, D::CockroachDB, D::Oracle, D::SQLite, D::Generic};

void grant_for_target(Grant& grant, D source, D target) {
  if (target == D::Generic) return;
  const bool common = !grant.kind || std::ranges::find(kCommonGrantKinds, ascii_uppercase(*grant.kind)) != std::end(kCommonGrantKinds);
  if (!common && statement_family(source) != statement_family(target))
    dialects::note_unsupported("GRANT on a " + ascii_uppercase(*grant.kind));
  // A role is another engine's principal like any other, named without the word ROLE.
  if (target != D::Snowflake)
    for (GrantPrincipal& p : grant.principals) p.is_role = false;
}

// SQLite's BEGIN DEFERRED, IMMEDIATE and EXCLUSIVE take its database lock at once or later;
// T-SQL's transaction takes a name, and a mark in its log.
void transaction_for_target(const Transaction& t, D source, D target) {
  if (kTsqlFamily.contains(source) && !kTsqlFamily.contains(target) && target != D::Generic && (t.this_ || t.mark)) {
    dialects::note_unsupported("T-SQL's named transaction (BEGIN TRAN name WITH MARK)");
    return;
  }
  if (target == D::SQLite || target == D::Generic || !t.this_ || t.this_->kind() != Kind::Identifier) return;
  const std::string word = ascii_uppercase(t.this_->as<Identifier>().name);
  if (word == "DEFERRED" || word == "IMMEDIATE" || word == "EXCLUSIVE") dialects::note_unsupported("SQLite's BEGIN " + word);
}

// ---- One statement as several ----

TableRef plain_table(const TableRef& table) {
  TableRef name;
  name.name = table.name;
  name.schema = table.schema;
  name.catalog = table.catalog;
  return name;
}

ExprPtr drop_if_exists(Kind kind, const TableRef& name) {
  if (kind == Kind::DropView) return make_node(Kind::DropView, DropView{plain_table(name), true, false});
  DropTable drop;
  drop.names.push_back(plain_table(name));
  drop.if_exists = true;
  return make_node(Kind::DropTable, std::move(drop));
}

// A stored SQL string's text: 'it''s' is it's.
std::string string_text(std::string_view stored) {
  if (stored.size() < 2 || stored.front() != '\'' || stored.back() != '\'') return std::string(stored);
  std::string text;
  for (std::size_t i = 1; i + 1 < stored.size(); ++i) {
    text += stored[i];
    if (stored[i] == '\'' && stored[i + 1] == '\'') ++i;
  }
  return text;
}

ExprPtr comment_on(std::string kind, ExprPtr object, std::string text) {
  Comment comment;
  comment.this_ = std::move(object);
  comment.kind = std::move(kind);
  comment.expression = make_string_literal(std::move(text));
  return make_node(Kind::Comment, std::move(comment));
}

// The column of the table, as COMMENT ON COLUMN names it.
ExprPtr column_of(const TableRef& table, const Identifier& column) {
  Column name;
  name.name = column;
  if (!table.schema) {
    name.table = table.name;
    return make_node(Kind::Column, std::move(name));
  }
  Column qualified;
  qualified.name = table.name;
  qualified.table = table.schema;
  return make_node(Kind::Dot, DotAccess{make_node(Kind::Column, std::move(qualified)), column, {}});
}

void column_comments_apart(const TableRef& table, ColumnDef& column, std::vector<ExprPtr>& after) {
  if (column.comment) after.push_back(comment_on("COLUMN", column_of(table, column.name), *column.comment));
  for (const ColumnConstraint& c : column.constraints)
    if (const auto* text = std::get_if<ColumnConstraint::Comment>(&c.v))
      after.push_back(comment_on("COLUMN", column_of(table, column.name), text->value));
  drop_column_comments(column);
}

// The comments of the table and of its columns, taken out of it as COMMENT ON statements.
void comments_apart(CreateTable& table, std::vector<ExprPtr>& after) {
  std::erase_if(table.mysql_table_options, [&](const auto& option) {
    if (std::get<0>(option) != "COMMENT") return false;
    after.push_back(comment_on("TABLE", make_node(Kind::Table, plain_table(table.name)), string_text(std::get<1>(option))));
    return true;
  });
  for (ColumnDef& column : table.columns) column_comments_apart(table.name, column, after);
}

void added_column_comments_apart(AlterTable& alter, std::vector<ExprPtr>& after) {
  for (Action& a : alter.actions)
    if (auto* add = std::get_if<Action::AddColumn>(&a.v)) column_comments_apart(alter.name, add->column, after);
}

// The name an index of MySQL's CREATE TABLE is made under: its own, else the table's and its
// columns' (t_a_b_idx).
Identifier index_name(const TableConstraint::Index& index, const TableRef& table) {
  if (index.name) return *index.name;
  std::string name = table.name.name;
  for (const Identifier& column : index.columns) name += "_" + column.name.str();
  for (const IndexKeyPart& part : index.key_parts) {
    const Expression* key = part.expression.get();
    if (key && key->kind() == Kind::Substring) key = key->as<SubstringFunc>().this_.get();
    if (key && key->kind() == Kind::Identifier) name += "_" + key->as<Identifier>().name.str();
    if (key && key->kind() == Kind::Column) name += "_" + key->as<Column>().name.name.str();
  }
  return make_identifier(name + "_idx");
}

ExprPtr create_index_of(TableConstraint::Index& index, const TableRef& table) {
  CreateIndex create;
  create.name = index_name(index, table);
  create.table = plain_table(table);
  create.unique = index.kind && *index.kind == "UNIQUE";
  for (Identifier& column : index.columns) {
    IndexColumn key;
    key.column = std::move(column);
    create.columns.push_back(std::move(key));
  }
  create.key_parts = std::move(index.key_parts);
  return make_node(Kind::CreateIndex, std::move(create));
}

// Targets whose UNIQUE constraint makes no index of its name: a named one that ALTER TABLE adds
// is the unique index of that name (MySQL's ADD UNIQUE KEY name), which DROP INDEX then finds.
constexpr DialectSet kUnnamedUniqueTargets{D::DuckDB};

void named_uniques_apart(AlterTable& alter, D target, std::vector<ExprPtr>& after) {
  if (!kUnnamedUniqueTargets.contains(target)) return;
  std::erase_if(alter.actions, [&](Action& a) {
    auto* add = std::get_if<Action::AddConstraint>(&a.v);
    auto* unique = add ? std::get_if<TableConstraint::Unique>(&add->value.v) : nullptr;
    if (!unique || !unique->name || unique->nulls_not_distinct || !(unique->modifiers == ConstraintModifiers{})) return false;
    CreateIndex create;
    create.name = std::move(*unique->name);
    create.table = plain_table(alter.name);
    create.unique = true;
    for (Identifier& column : unique->columns) {
      IndexColumn key;
      key.column = std::move(column);
      create.columns.push_back(std::move(key));
    }
    after.push_back(make_node(Kind::CreateIndex, std::move(create)));
    return true;
  });
}

void indexes_apart(CreateTable& table, D target, std::vector<ExprPtr>& after) {
  std::erase_if(table.constraints, [&](TableConstraint& c) {
    auto* index = std::get_if<TableConstraint::Index>(&c.v);
    if (!index || inline_index_read_by(*index, target) || !index_made_apart(*index, target)) return false;
    after.push_back(create_index_of(*index, table.name));
    return true;
  });
}

// The statements after a CREATE TABLE (its indexes and comments); and the drop of the table it
// replaces, where the target replaces none, which takes the statement's leading comments.
ExprPtr create_table_statements(CreateTable& table, D target, std::vector<ExprPtr>& after) {
  indexes_apart(table, target, after);
  if (kCommentOnTargets.contains(target)) comments_apart(table, after);
  if (!replaced_by_drop(table, target)) return nullptr;
  table.or_replace = false;
  ExprPtr drop = drop_if_exists(Kind::DropTable, table.name);
  drop->as<DropTable>().leading_comments = std::exchange(table.leading_comments, {});
  return drop;
}

}  // namespace

std::vector<ExprPtr> ddl_statements_for_target(ExprPtr statement, D source, D target) {
  std::vector<ExprPtr> statements;
  Expression* root = statement.get();
  while (root && root->kind() == Kind::Annotated) root = root->as<Annotated>().this_.get();
  if (source != target && root && root->kind() == Kind::DropTable && !kDropTablesTargets.contains(target)) {
    DropTable& drop = root->as<DropTable>();
    for (std::size_t i = 1; i < drop.names.size(); ++i) {
      DropTable one = drop;
      one.names = {std::move(drop.names[i])};
      one.leading_comments.clear();
      statements.push_back(make_node(Kind::DropTable, std::move(one)));
    }
    if (!drop.names.empty()) drop.names.resize(1);
  }
  // An ALTER whose actions changed no rows has none left, and goes with its comments (a trailing
  // one annotates it): an ALTER of no action is no statement on any engine.
  if (source != target && root && root->kind() == Kind::AlterTable && left_with_nothing(root->as<AlterTable>()))
    return {};
  std::vector<ExprPtr> before;
  std::vector<ExprPtr> uniques;
  if (source != target && root && root->kind() == Kind::AlterTable) {
    named_uniques_apart(root->as<AlterTable>(), target, uniques);
    // An ALTER left with no action is its first index.
    if (!uniques.empty() && root->as<AlterTable>().actions.empty()) {
      ExprPtr* slot = &statement;
      while ((*slot)->kind() == Kind::Annotated) slot = &(*slot)->as<Annotated>().this_;
      *slot = std::move(uniques.front());
      uniques.erase(uniques.begin());
      root = slot->get();
    }
  }
  if (source != target && root && root->kind() == Kind::AlterTable) {
    std::vector<ExprPtr> comments;
    if (kCommentOnTargets.contains(target)) added_column_comments_apart(root->as<AlterTable>(), comments);
    // An ALTER of no action (MySQL's ALGORITHM alone) is one group of none.
    std::vector<AlterTable> alters = alters_for_groups(root->as<AlterTable>(), target);
    if (!alters.empty()) root->as<AlterTable>().actions = std::move(alters.front().actions);
    before = objects_for_columns(added_columns(root->as<AlterTable>()), root->as<AlterTable>().name, {}, target);
    for (std::size_t i = 1; i < alters.size(); ++i) {
      for (ExprPtr& made : objects_for_columns(added_columns(alters[i]), alters[i].name, {}, target))
        statements.push_back(std::move(made));
      statements.push_back(make_node(Kind::AlterTable, std::move(alters[i])));
    }
    statements.insert(statements.end(), std::make_move_iterator(comments.begin()), std::make_move_iterator(comments.end()));
  }
  statements.insert(statements.end(), std::make_move_iterator(uniques.begin()), std::make_move_iterator(uniques.end()));
  // A table or view that replaces one where the target replaces none: the old one is dropped
  // first, and the drop holds the statement's comments.
  ExprPtr dropped;
  if (source != target && root && root->kind() == Kind::CreateTable) {
    CreateTable& table = root->as<CreateTable>();
    std::vector<ColumnDef*> columns;
    for (ColumnDef& column : table.columns) columns.push_back(&column);
    before = objects_for_columns(std::move(columns), table.name, {table.if_not_exists, table.temporary, table.or_replace}, target);
    dropped = create_table_statements(table, target, statements);
  }
  if (source != target && root && root->kind() == Kind::CreateView &&
      (root->as<CreateView>().or_replace || root->as<CreateView>().or_alter) && kNoReplacedViews.contains(target)) {
    root->as<CreateView>().or_replace = root->as<CreateView>().or_alter = false;
    dropped = drop_if_exists(Kind::DropView, root->as<CreateView>().name);
  }
  // The statement read comes next, with its comments, after what it needs made before it.
  statements.insert(statements.begin(), std::move(statement));
  statements.insert(statements.begin(), std::make_move_iterator(before.begin()), std::make_move_iterator(before.end()));
  if (dropped) {
    ExprPtr& read = statements[before.size()];
    ExprPtr* slot = &read;
    while ((*slot)->kind() == Kind::Annotated) slot = &(*slot)->as<Annotated>().this_;
    statements.insert(statements.begin(), std::exchange(*slot, std::move(dropped)));
    std::swap(statements.front(), statements[before.size() + 1]);
  }
  return statements;
}

ExprPtr ddl_forms_for_target(ExprPtr statement, D source, D target, std::span<const IndexedColumns> indexed) {
  if (source == target || !statement) return statement;
  ExprPtr* root = &statement;
  while (*root && (*root)->kind() == Kind::Annotated) root = &(*root)->as<Annotated>().this_;
  // Teradata's LOCKING request modifier chooses the locks its statement takes: elsewhere the
  // statement goes alone, with the engine's own locks.
  while (*root && (*root)->kind() == Kind::LockingStatement && target != D::Teradata) {
    dialects::note_unsupported("Teradata's LOCKING request modifier");
    ExprPtr governed = std::move((*root)->as<LockingStatement>().expression);
    *root = std::move(governed);
  }
  if (!*root) return statement;
  Expression& node = **root;
  note_tables_and_texts(node, source, target);
  if (source == D::Snowflake) snowflake_empty_limits(node);
  if (kTsqlFamily.contains(source)) note_select_into_identity(node, target);
  if (target != D::ClickHouse && clusters_statement(node)) dialects::note_unsupported("ClickHouse's ON CLUSTER");
  switch (node.kind()) {
    case Kind::AlterTable: alter_for_target(node.as<AlterTable>(), source, target); break;
    case Kind::DropTable:
      drop_table_for_target(node.as<DropTable>(), target);
      // ClickHouse's SYNC waits for the drop, as every other engine's DROP does.
      if (target != D::ClickHouse) node.as<DropTable>().sync = false;
      break;
    case Kind::DropIndex:
      if (!kConcurrentIndexTargets.contains(target)) node.as<DropIndex>().concurrently = false;
      drop_index_for_target(node.as<DropIndex>(), target);
      break;
    case Kind::CreateTable:
      replaced_table_for_target(node.as<CreateTable>(), target);
      table_columns_for_target(node.as<CreateTable>(), source, target, indexed);
      create_table_clauses_of_engines(node.as<CreateTable>(), target);
      note_columns_beside_query(node.as<CreateTable>(), target);
      create_table_for_target(node.as<CreateTable>(), source, target);
      table_clauses_for_target(node.as<CreateTable>(), source, target);
      clone_for_target(node.as<CreateTable>(), source, target);
      create_table_kind_for_target(node.as<CreateTable>(), target);
      break;
    case Kind::CreateView:
      if (node.as<CreateView>().if_not_exists && !kViewIfNotExistsTargets.contains(target))
        dialects::note_unsupported("CREATE VIEW IF NOT EXISTS");
      if (node.as<CreateView>().materialized && kWithoutMaterializedViews.contains(target))
        dialects::note_unsupported("MATERIALIZED VIEW");
      if (node.as<CreateView>().to_table && target != D::ClickHouse) dialects::note_unsupported("a materialized view TO a table");
      if ((node.as<CreateView>().secure || node.as<CreateView>().copy_grants) && target != D::Snowflake && target != D::Generic)
        dialects::note_unsupported("Snowflake's SECURE views and COPY GRANTS");
      if (node.as<CreateView>().temporary && target == D::Teradata) dialects::note_unsupported("a temporary view");
      view_for_target(node.as<CreateView>(), target);
      break;
    case Kind::CreateType: {
      const bool domain = std::holds_alternative<TypeDefinition::Domain>(node.as<CreateType>().definition.v);
      if (!(domain ? kDomainTargets : kTypeTargets).contains(target))
        dialects::note_unsupported(domain ? "CREATE DOMAIN" : "CREATE TYPE");
      break;
    }
    case Kind::CreateProcedure:
      if (kWithoutProcedures.contains(target)) dialects::note_unsupported("CREATE PROCEDURE");
      else routine_for_target(node.as<CreateProcedure>().body, source, target, "PROCEDURE");
      break;
    case Kind::CreateFunction: routine_for_target(node.as<CreateFunction>().body, source, target, "FUNCTION"); break;
    case Kind::CreateSequence: sequence_for_target(node.as<CreateSequence>(), target); break;
    case Kind::Execute:
      if (node.as<ExecuteStatement>().prepared && !kPreparedTargets.contains(target))
        dialects::note_unsupported("EXECUTE of a prepared statement");
      // T-SQL's EXECUTE of a procedure, with its parameters: other engines CALL theirs.
      if (!node.as<ExecuteStatement>().prepared && kTsqlFamily.contains(source) && !kTsqlFamily.contains(target)) {
        if (ExprPtr alter = sp_rename_as_alter(node.as<ExecuteStatement>())) *root = std::move(alter);
        else dialects::note_unsupported("T-SQL's EXECUTE of a procedure");
      }
      break;
    case Kind::Prepare:
      if (!kPreparedTargets.contains(target) ||
          (target == D::DuckDB && !node.as<PrepareStatement>().parameter_types.empty()))
        dialects::note_unsupported("PREPARE");
      break;
    case Kind::Grant: case Kind::Revoke:
      if (kWithoutGrants.contains(target)) dialects::note_unsupported(node.kind() == Kind::Grant ? "GRANT" : "REVOKE");
      else if (node.kind() == Kind::Grant) grant_for_target(node.as<Grant>(), source, target);
      break;
    case Kind::Rollback:
      if (node.as<Rollback>().savepoint && !kSavepointTargets.contains(target)) dialects::note_unsupported("SAVEPOINT");
      break;
    case Kind::CreateSchema:
      create_schema_for_target(node.as<CreateSchema>(), target);
      if (node.as<CreateSchema>().authorization && !kSchemaAuthorizationTargets.contains(target))
        dialects::note_unsupported("CREATE SCHEMA ... AUTHORIZATION");
      break;
    case Kind::CreateDatabase:
      // SQLite attaches database files; BigQuery's databases are its projects.
      if (target == D::SQLite || target == D::BigQuery) dialects::note_unsupported("CREATE DATABASE");
      else if (node.as<CreateDatabase>().if_not_exists && kWithoutDatabaseIfNotExists.contains(target))
        dialects::note_unsupported("CREATE DATABASE IF NOT EXISTS");
      // MySQL's character set and collation options, which DuckDB's normalization notes itself.
      if (!node.as<CreateDatabase>().options.empty() && !kMySqlFamily.contains(target) && target != D::Generic)
        dialects::note_unsupported("CREATE DATABASE options");
      break;
    case Kind::Insert: insert_for_target(node.as<Insert>(), target); break;
    case Kind::DropFunction: drop_function_for_target(node.as<DropFunction>(), target); break;
    case Kind::AlterView: alter_view_for_target(node.as<AlterView>(), target); break;
    case Kind::Update:
      note_current_of(node.as<Update>().current_of, target);
      update_set_for_target(node.as<Update>(), target);
      output_for_target(node.as<Update>(), "inserted", target);
      note_returning_into(node.as<Update>().returning, target);
      break;
    case Kind::Delete:
      note_current_of(node.as<Delete>().current_of, target);
      output_for_target(node.as<Delete>(), "deleted", target);
      note_returning_into(node.as<Delete>().returning, target);
      break;
    case Kind::MultitableInserts:
      if (!kMultitableInsertTargets.contains(target))
        dialects::note_unsupported("INSERT " + ascii_uppercase(node.as<MultitableInserts>().kind));
      break;
    case Kind::Merge:
      if (kWithoutMerge.contains(target)) dialects::note_unsupported("MERGE");
      else {
        merge_actions_for_target(node, target);
        drop_unreachable_whens(node.as<Merge>());
      }
      break;
    case Kind::CreateIndex: create_index_for_target(node.as<CreateIndex>(), target); break;
    case Kind::CreateTrigger: create_trigger_for_target(node.as<CreateTrigger>(), source, target); break;
    case Kind::DropTrigger: drop_trigger_for_target(node.as<DropTrigger>(), target); break;
    case Kind::AlterIndex:
      if (!kAlterIndexTargets.contains(target)) dialects::note_unsupported("ALTER INDEX");
      break;
    case Kind::CreateSynonym:
      if (!kSynonymTargets.contains(target)) dialects::note_unsupported("CREATE SYNONYM");
      break;
    case Kind::DropProcedure:
      if (kWithoutProcedures.contains(target)) dialects::note_unsupported("DROP PROCEDURE");
      break;
    case Kind::AlterSequence:
      if (kWithoutAlterSequence.contains(target)) dialects::note_unsupported("ALTER SEQUENCE");
      break;
    case Kind::Transaction: transaction_for_target(node.as<Transaction>(), source, target); break;
    case Kind::Attach: case Kind::Detach:
      if (!kAttachTargets.contains(target) || source == D::ClickHouse)
        dialects::note_unsupported(node.kind() == Kind::Attach ? "ATTACH" : "DETACH");
      break;
    case Kind::Install: case Kind::Summarize:
      if (target != D::DuckDB) dialects::note_unsupported(node.kind() == Kind::Install ? "DuckDB's INSTALL" : "DuckDB's SUMMARIZE");
      break;
    case Kind::Export:
      if (target != D::BigQuery && target != D::Generic) dialects::note_unsupported("BigQuery's EXPORT DATA");
      break;
    case Kind::Truncate: *root = truncate_for_target(std::move(*root), target); break;
    case Kind::Comment:
      comment_kind_for_target(node.as<Comment>(), target);
      *root = comment_for_target(std::move(*root), target);
      break;
    default: break;
  }
  return statement;
}

}  // namespace trelvane::transpile
