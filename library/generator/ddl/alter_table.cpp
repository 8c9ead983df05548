// ALTER TABLE: the statement frame, each of its actions in the target's form (ADD COLUMN runs,
// MODIFY / ALTER / CHANGE COLUMN, RENAME, the Spark column change, the Trino SET PROPERTIES),
// and the column alteration and SET nodes that trees read from dicts may hold.
#include <algorithm>
#include <utility>

#include "core/dialect_families.h"
#include "generator/core/text_util.h"
#include "generator/ddl/ddl_writer_rows.h"
#include "generator/ddl/ddl_writers.h"
#include "generator/core/stored_text.h"

namespace trelvane::gen {

using D = DialectType;
using TC = ast::TableConstraint;
using A = ast::AlterTableAction;

// USING converts the stored values by an expression of the statement's own; elsewhere the
// target's implicit cast converts them, which may give other values: the clause is noted.
Status write_type_change_using(Generator& g, const ExprPtr& using_) {
  // These targets get the clause as written. A tree with no target set gets it too, since the
  // check below needs has_target(). For other targets the function returns the Status of
  // report_unsupported, so the caller stops or goes on by that result and no USING text is
  // written.
  static constexpr DialectSet kReadsUsing = dialects({D::PostgreSQL, D::CockroachDB, D::DuckDB});
  if (!using_) return {};
  if (g.has_target() && !g.target_in(kReadsUsing))
    return report_unsupported(g, "ALTER COLUMN ... TYPE ... USING is not supported in " +
                                     std::string(dialect_name(*g.cfg().target_dialect)));
  g.write_space_keyword("USING");
  g.write_space();
  return generate_child(g, *using_);
}

// Writes what follows the column's name; write_alter_column has already written the keyword and
// the name. Targets that put a type change in MODIFY COLUMN or CHANGE COLUMN form are handled
// there and do not come here for it.
Status generate_alter_column_action(Generator& g, const ast::AlterColumnAction& a) {
  using C = ast::AlterColumnAction;
  return std::visit(
      [&](const auto& v) -> Status {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, C::SetDataType>) {
          // Three spellings of one change. Spark, Redshift and Databricks get ALTER COLUMN a TYPE
          // BIGINT. Hive, T-SQL and Fabric get the bare type, ALTER COLUMN a BIGINT. The others,
          // and a tree without a target, get ALTER COLUMN a SET DATA TYPE BIGINT.
          if (g.target_in(dialects({D::Spark, D::Redshift, D::Databricks}))) g.write_keyword("TYPE ");
          else if (!g.target_in(dialects({D::Hive, D::TSQL, D::Fabric}))) g.write_keyword("SET DATA TYPE ");
          if (auto s = generate_data_type(g, v.data_type); !s) return s;
          if (v.collate) {
            g.write_space_keyword("COLLATE");
            g.write_space();
            if (auto s = write_stored_name(g, *v.collate); !s) return s;
          }
          // USING comes last, after the type and COLLATE, the order in which PostgreSQL's grammar
          // reads them.
          return write_type_change_using(g, v.using_);
        } else if constexpr (std::is_same_v<T, C::SetDefault>) {
          g.write_keyword("SET DEFAULT ");
          return generate_optional_child(g, v.value);
        } else if constexpr (std::is_same_v<T, C::Comment>) {
          g.write_keyword("COMMENT ");
          write_string_literal(g, v.value);
        } else {
          // Indexed by the position of the alternative in the variant, so the order here must
          // match the declaration of AlterColumnAction. The empty entries keep the places of the
          // alternatives that have a branch above. An alternative added or moved there shifts the
          // words: index 3 must stay SET NOT NULL and index 4 DROP NOT NULL.
          static constexpr std::string_view kWords[] = {"", "", "DROP DEFAULT", "SET NOT NULL", "DROP NOT NULL", "",
                                                        "SET VISIBLE", "SET INVISIBLE"};
          g.write_keyword(kWords[a.v.index()]);
        }
        return {};
      },
      a.v);
}

// Tells which changes write_oracle_column_change can spell. A comment or a visibility change gives
// false and takes the ordinary ALTER COLUMN path instead. The two functions must be extended
// together.
bool column_part_oracle_writes(const ast::AlterColumnAction& a) {
  using C = ast::AlterColumnAction;
  return std::holds_alternative<C::SetDataType>(a.v) || std::holds_alternative<C::SetDefault>(a.v) ||
         std::holds_alternative<C::DropDefault>(a.v) || std::holds_alternative<C::SetNotNull>(a.v) ||
         std::holds_alternative<C::DropNotNull>(a.v);
}

// One column change as Oracle's MODIFY lists it: the type, DEFAULT v (DEFAULT NULL drops it),
// NOT NULL or NULL.
Status write_oracle_column_change(Generator& g, const ast::AlterColumnAction& a) {
  using C = ast::AlterColumnAction;
  // COLLATE is not written in this form; only the type and the USING check follow.
  if (const auto* type = std::get_if<C::SetDataType>(&a.v)) {
    if (auto s = generate_data_type(g, type->data_type); !s) return s;
    // Oracle's MODIFY converts by its implicit cast: a USING expression is noted, never dropped unsaid.
    return write_type_change_using(g, type->using_);
  }
  if (const auto* value = std::get_if<C::SetDefault>(&a.v)) {
    g.write_keyword("DEFAULT ");
    return generate_optional_child(g, value->value);
  }
  // NULL is the fallback for whatever is left, and is right only for DropNotNull. Callers must
  // have asked column_part_oracle_writes first, or a comment or visibility change would come out
  // as NULL.
  g.write_keyword(std::holds_alternative<C::DropDefault>(a.v) ? "DEFAULT NULL"
                  : std::holds_alternative<C::SetNotNull>(a.v) ? "NOT NULL"
                                                               : "NULL");
  return {};
}

// Writes the inside of a stage option list; the callers write the parentheses around it. A Tuple
// is checked before anything is written, so a refused list leaves no half-written options from
// this function.
Status generate_alter_set_property(Generator& g, const Expression& e) {
  // Snowflake's stage options are NAME = value pairs: a name alone does not read back.
  if (e.kind() == Kind::Tuple)
    if (auto s = refuse_property_without_value(e.as<ast::Tuple>().expressions, "a stage option list"); !s) return s;
  // Stage options are separated by a blank and not by a comma.
  return write_tuple_elements(g, e, " ");
}

namespace {

Status write_if_exists_name(Generator& g, std::string_view keyword, bool if_exists, const ast::Identifier& name) {
  g.write_keyword(keyword);
  if (if_exists) g.write_space_keyword("IF EXISTS");
  g.write_space();
  return generate_identifier(g, name);
}

// The same frame as write_if_exists_name, but for columns: the name goes through
// generate_listed_name, as the column names of the other actions here do, while constraints,
// foreign keys and indexes go through generate_identifier.
Status write_if_exists_column(Generator& g, std::string_view keyword, bool if_exists, const ast::Identifier& name) {
  g.write_keyword(keyword);
  if (if_exists) g.write_space_keyword("IF EXISTS");
  g.write_space();
  return generate_listed_name(g, name);
}

// Decides whether an action kept as raw text can be carried over to the target without a note. The
// relation works both ways, so the order of source and target does not matter.
bool same_family(DialectType a, DialectType b) {
  // Needed for dialects that are in none of the families below: they match themselves and nothing
  // else.
  if (a == b) return true;
  for (const auto& family : {kMySqlFamily, kTsqlFamily, kHiveFamily, kTrinoFamily, kPostgresFamily})
    if (family.contains(a) && family.contains(b)) return true;
  return false;
}

// The first word of a stored action, upper-cased: what a note names it by.
std::string leading_word(std::string_view sql) {
  // Stops at the first byte that is not a letter, digit or underscore, so "enable trigger x" gives
  // ENABLE, and a text that opens with a symbol or is empty gives an empty word. The cast to
  // unsigned char matters because isalnum has undefined behaviour for negative char values, which
  // bytes above 127 can be.
  std::size_t end = 0;
  while (end < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[end])) || sql[end] == '_')) ++end;
  return ascii_uppercase(sql.substr(0, end));
}

// The MySQL family, Spark and ClickHouse place a new column among the others; elsewhere it goes last.
constexpr DialectSet kColumnPositionTargets =
    dialects({D::MySQL, D::SingleStore, D::TiDB, D::Doris, D::StarRocks, D::Spark, D::Databricks, D::ClickHouse});

// Shared by ADD COLUMN and MODIFY COLUMN, and called after the column definition, since FIRST or
// AFTER b ends the clause. A column without a position writes nothing, and a tree without a target
// writes its position without a note.
Status write_position(Generator& g, const std::optional<ast::ColumnPosition>& position) {
  if (!position) return {};
  if (g.has_target() && !g.target_in(kColumnPositionTargets))
    if (auto s = report_unsupported(g, "a column position (FIRST, AFTER) is not supported in " + target_dialect_name(g)); !s)
      return s;
  if (const auto* after = std::get_if<ast::ColumnPosition::After>(&position->v)) {
    g.write_space_keyword("AFTER");
    g.write_space();
    return generate_identifier(g, after->value);
  }
  g.write_space_keyword("FIRST");
  return {};
}

// `continued` says that the action before this one was an ADD COLUMN too, as continues_run finds.
// What is done with it depends on the target: Snowflake, T-SQL and Fabric leave the keyword out,
// and the others repeat it for each column.
Status write_add_column(Generator& g, const A::AddColumn& a, bool continued) {
  const bool athena = g.target_is(D::Athena);
  if (athena) {
    g.write_keyword("ADD COLUMNS");
    g.write(" (");
  } else if (g.target_is(D::Snowflake)) {
    // Two added columns come out as ADD a INT, b INT: the first call writes ADD, the second has
    // `continued` set and writes just the definition. The comma comes from the loop in
    // write_alter_table.
    if (!continued) g.write_keyword("ADD ");
  } else if (!(continued && g.target_in(dialects({D::TSQL, D::Fabric})))) {
    // Reached by a T-SQL or Fabric action that opens a run, and by each action of the remaining
    // targets. The generator's configuration chooses between ADD COLUMN and plain ADD.
    g.write_keyword(g.cfg().add_column_keyword ? "ADD COLUMN " : "ADD ");
  }
  if (a.if_not_exists) g.write_keyword("IF NOT EXISTS ");
  if (auto s = generate_column_definition(g, a.column); !s) return s;
  // The parenthesis closes around the definition alone, so a position would stand outside it.
  if (athena) g.write(')');
  return write_position(g, a.position);
}

bool is_type_change(const ast::AlterColumnAction& a) {
  return std::holds_alternative<ast::AlterColumnAction::SetDataType>(a.v);
}

// Chooses between three statement forms: MODIFY COLUMN for the MySQL family or where the tree asks
// for it, CHANGE COLUMN for a Hive type change, and ALTER COLUMN for the rest. The order of the
// tests matters: the tree's own use_modify_keyword wins over the Hive form.
Status write_alter_column(Generator& g, const A::AlterColumn& a) {
  // The MySQL family changes a column's type by MODIFY COLUMN only.
  const bool mysql_family = g.has_target() && kMySqlFamily.contains(*g.cfg().target_dialect);
  // In the MySQL family just the type change moves to MODIFY. A default still goes out as ALTER
  // COLUMN a SET DEFAULT 1, unless the tree carries use_modify_keyword.
  if (a.use_modify_keyword || (mysql_family && is_type_change(a.action))) {
    g.write_keyword("MODIFY COLUMN ");
    if (auto s = generate_listed_name(g, a.name); !s) return s;
    g.write_space();
    const auto* change = std::get_if<ast::AlterColumnAction::SetDataType>(&a.action.v);
    // use_modify_keyword can come with a change that is not a type, such as a comment: MODIFY
    // COLUMN a COMMENT 'x'. Past this line `change` is not null.
    if (!change) return generate_alter_column_action(g, a.action);
    // The type is written bare here, MODIFY COLUMN a BIGINT. Passing it to
    // generate_alter_column_action would put SET DATA TYPE in front of it for MySQL.
    if (auto s = generate_data_type(g, change->data_type); !s) return s;
    if (change->collate) {
      g.write_space_keyword("COLLATE");
      g.write_space();
      write_string_literal(g, *change->collate);
    }
    return write_type_change_using(g, change->using_);
  }
  if (g.target_is(D::Hive) && is_type_change(a.action)) {
    g.write_keyword("CHANGE COLUMN ");
    if (auto s = generate_listed_name(g, a.name); !s) return s;
    g.write_space();
    // The name is written twice on purpose. Hive's CHANGE COLUMN takes an old and a new name, so
    // changing only the type of a to BIGINT is CHANGE COLUMN a a BIGINT.
    if (auto s = generate_listed_name(g, a.name); !s) return s;
    g.write_space();
    const auto& change = std::get<ast::AlterColumnAction::SetDataType>(a.action.v);
    if (auto s = generate_data_type(g, change.data_type); !s) return s;
    return write_type_change_using(g, change.using_);
  }
  g.write_keyword("ALTER COLUMN ");
  if (auto s = generate_listed_name(g, a.name); !s) return s;
  g.write_space();
  return generate_alter_column_action(g, a.action);
}

// Writes the Hive-style change of a column, which can rename, retype and comment in one action.
// Spark and Databricks get a narrower statement where the change is just one of these, and
// otherwise share the general form at the end.
Status write_change_column(Generator& g, const A::ChangeColumn& c) {
  // Reads c.comment without a test, so each call stands behind a check that the comment is
  // present.
  const auto write_comment_text = [&] {
    g.write_space_keyword("COMMENT");
    g.write_space();
    write_string_literal(g, *c.comment);
  };
  const bool spark = g.target_in(dialects({D::Spark, D::Databricks}));
  // Hive's CASCADE changes the column in every partition's metadata too: Spark has no such clause.
  if (spark && c.cascade)
    if (auto s = report_unsupported(g, "CASCADE on a column change is not supported in " + target_dialect_name(g)); !s)
      return s;
  if (spark) {
    // The names are compared by their text alone; a difference in another field of the identifier
    // does not count as a rename.
    const bool renamed = c.old_name.name != c.new_name.name;
    // One change per statement: RENAME, or ALTER COLUMN with a TYPE or a COMMENT; the Hive form
    // CHANGE COLUMN a b TYPE [COMMENT] is the one that keeps a type and a comment together.
    if (renamed && !c.data_type) {
      g.write_keyword("RENAME COLUMN ");
      if (auto s = generate_listed_name(g, c.old_name); !s) return s;
      g.write_keyword(" TO ");
      if (auto s = generate_listed_name(g, c.new_name); !s) return s;
      // The rename is already written at this point, so the comment text cannot be added to the
      // same action: it is reported instead of being lost silently.
      if (!c.comment) return {};
      g.write_space();
      return write_unsupported_comment(g, "a column comment together with a rename is not supported in this target");
    }
    // True when exactly one of the type and the comment is given. Just a type gives ALTER COLUMN a
    // TYPE BIGINT, just a comment gives ALTER COLUMN a COMMENT 'x'. With both, or with neither,
    // the code falls through to the CHANGE COLUMN form below.
    if (!renamed && (c.comment.has_value() != c.data_type.has_value())) {
      g.write_keyword("ALTER COLUMN ");
      if (auto s = generate_listed_name(g, c.old_name); !s) return s;
      // Exactly one of the two is present here, so without a comment the type must be there and
      // the dereference below holds.
      if (c.comment) {
        write_comment_text();
        return {};
      }
      g.write_keyword(" TYPE ");
      return generate_data_type(g, *c.data_type);
    }
  }
  // Outside Spark the word COLUMN depends on the type: CHANGE COLUMN a b INT with one, CHANGE a b
  // without. Spark always takes CHANGE COLUMN on this path.
  g.write_keyword(spark || c.data_type ? "CHANGE COLUMN " : "CHANGE ");
  if (auto s = generate_listed_name(g, c.old_name); !s) return s;
  g.write_space();
  if (auto s = generate_listed_name(g, c.new_name); !s) return s;
  if (c.data_type) {
    g.write_space();
    if (auto s = generate_data_type(g, *c.data_type); !s) return s;
  }
  if (c.comment) write_comment_text();
  // For Spark the clause was reported at the top of the function, so here it is just left out.
  if (c.cascade && !spark) g.write_space_keyword("CASCADE");
  return {};
}

// Used for the PARTITION clause of the statement frame and for that of DROP PARTITION. It writes
// its opening parenthesis with no blank before it, so the result reads PARTITION(dt = 1, hr = 2).
Status write_partition_pairs(Generator& g, const std::vector<std::tuple<ast::Identifier, ExprPtr>>& pairs) {
  g.write('(');
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const auto& [name, value] = pairs[i];
    if (i > 0) g.write(", ");
    if (auto s = generate_identifier(g, name); !s) return s;
    g.write(" = ");
    if (auto s = generate_optional_child(g, value); !s) return s;
  }
  g.write(')');
  return {};
}

// One DROP covers the whole list and PARTITION is repeated for each entry: DROP IF EXISTS
// PARTITION(dt = 1), PARTITION(dt = 2).
Status write_drop_partition(Generator& g, const A::DropPartition& d) {
  g.write_keyword("DROP");
  if (d.if_exists) g.write_space_keyword("IF EXISTS");
  for (std::size_t i = 0; i < d.partitions.size(); ++i) {
    const auto& spec = d.partitions[i];
    // No blank after the comma, because write_space_keyword puts one before the next PARTITION.
    if (i > 0) g.write(',');
    g.write_space_keyword("PARTITION");
    // An entry with a single pair may carry a marker in place of a column name: ALL stands alone,
    // __expr__ is followed by the bare expression, ID by the word and its value. The pointer is
    // null for entries with several pairs or none, so these go to write_partition_pairs without a
    // comparison.
    const ast::NameText* only = spec.size() == 1 ? &std::get<0>(spec.front()).name : nullptr;
    if (only && *only == "ALL") {
      g.write_space_keyword("ALL");
    } else if (only && *only == "__expr__") {
      g.write_space();
      if (auto s = generate_optional_child(g, std::get<1>(spec.front())); !s) return s;
    } else if (only && *only == "ID") {
      g.write_space_keyword("ID");
      g.write_space();
      if (auto s = generate_optional_child(g, std::get<1>(spec.front())); !s) return s;
    } else if (auto s = write_partition_pairs(g, spec); !s) {
      return s;
    }
  }
  return {};
}

// A key with a blank is a string; any other is written as held.
Status write_property_key(Generator& g, const std::string& key) {
  if (key.find(' ') != std::string::npos) {
    write_string_literal(g, key);
    return {};
  }
  return write_stored_text(g, key, "property key");
}

// Three spellings from one list. Trino and Presto get SET PROPERTIES a = 1, b = 2; the MySQL
// family gets a=1, b=2; the others get SET a=1, b=2.
Status write_set_property(Generator& g, const A::SetProperty& p) {
  const bool trino = g.target_in(dialects({D::Trino, D::Presto}));
  // The MySQL family sets a table option by its name alone (ALTER TABLE t COMMENT='x').
  const bool mysql = g.has_target() && kMySqlFamily.contains(*g.cfg().target_dialect);
  if (!mysql) g.write_keyword(trino ? "SET PROPERTIES" : "SET");
  for (std::size_t i = 0; i < p.properties.size(); ++i) {
    const auto& [key, value] = p.properties[i];
    if (i > 0) g.write(',');
    // For the MySQL family no keyword precedes the first option, and the statement frame has
    // already written the separator before the action. A blank here would double it, so the first
    // option goes without.
    if (i > 0 || !mysql) g.write_space();
    if (auto s = write_property_key(g, key); !s) return s;
    g.write(trino ? " = " : "=");
    if (auto s = generate_optional_child(g, value); !s) return s;
  }
  return {};
}

// Each text brings its own separator in front, so the caller writes its keyword without a trailing
// blank: UNSET and the names a and b give UNSET a, b. An empty list adds nothing after the
// keyword.
Status write_stored_list(Generator& g, const std::vector<std::string>& texts, std::string_view what) {
  for (std::size_t i = 0; i < texts.size(); ++i) {
    g.write(i == 0 ? " " : ", ");
    if (auto s = write_stored_text(g, texts[i], what); !s) return s;
  }
  return {};
}

// Both stage actions share this. Options that are null still give the parentheses, with nothing
// between them.
Status write_stage_options(Generator& g, std::string_view keyword, const ExprPtr& options) {
  g.write_keyword("SET ");
  g.write_keyword(keyword);
  g.write(" = (");
  if (options)
    if (auto s = generate_alter_set_property(g, *options); !s) return s;
  g.write(')');
  return {};
}

// Postgres, BigQuery, DuckDB and Doris rename within the table's own schema: a qualified new
// name would be refused.
Status write_rename_table(Generator& g, const ast::TableRef& to) {
  // The MySQL-like targets listed here get RENAME without TO; the rest get RENAME TO.
  g.write_keyword(g.target_in(dialects({D::MySQL, D::Doris, D::StarRocks, D::SingleStore})) ? "RENAME " : "RENAME TO ");
  if (!g.target_in(dialects({D::PostgreSQL, D::BigQuery, D::DuckDB, D::Doris}))) return generate_table(g, to);
  // The schema and catalog are cleared on a copy, because the tree is const and must stay as it
  // was for later use. A new name c.s.t comes out as t.
  ast::TableRef bare = to;
  bare.schema.reset();
  bare.catalog.reset();
  return generate_table(g, bare);
}

// Writes one action without the comma or indent before it, which are the work of the loops in
// write_alter_table. `continued` reaches just the ADD COLUMN and ADD CONSTRAINT branches. Branches
// that end without a return of their own meet the success value at the end. The final else reads
// v.sql, so a new alternative without that field needs its own branch or the code does not
// compile.
Status generate_alter_table_action(Generator& g, const A& action, bool continued) {
  return std::visit(
      [&](const auto& v) -> Status {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, A::AddColumn>) {
          return write_add_column(g, v, continued);
        } else if constexpr (std::is_same_v<T, A::DropColumn>) {
          if (auto s = write_if_exists_column(g, "DROP COLUMN", v.if_exists, v.name); !s) return s;
          if (v.cascade) g.write_space_keyword("CASCADE");
        } else if constexpr (std::is_same_v<T, A::RenameColumn>) {
          if (auto s = write_if_exists_column(g, "RENAME COLUMN", v.if_exists, v.old_name); !s) return s;
          g.write_keyword(" TO ");
          return generate_listed_name(g, v.new_name);
        } else if constexpr (std::is_same_v<T, A::AlterColumn>) {
          return write_alter_column(g, v);
        } else if constexpr (std::is_same_v<T, A::ModifyColumn>) {
          if (!g.target_in(dialects({D::MySQL, D::TiDB})))
            return write_unsupported_comment(g, "MODIFY COLUMN is only supported by MySQL-compatible dialects");
          g.write_keyword("MODIFY COLUMN ");
          if (v.if_exists) g.write_keyword("IF EXISTS ");
          if (auto s = generate_column_definition(g, v.column); !s) return s;
          // The definition carries name, type and constraints; FIRST or AFTER must come behind it,
          // as in ADD COLUMN.
          return write_position(g, v.position);
        } else if constexpr (std::is_same_v<T, A::RenameTable>) {
          return write_rename_table(g, v.value);
        } else if constexpr (std::is_same_v<T, A::AddConstraint>) {
          // In a T-SQL run the second constraint leaves ADD out: ADD CONSTRAINT p PRIMARY KEY (a),
          // CONSTRAINT u UNIQUE (b). continues_run sets the flag just for constraints that can be
          // read back without the word.
          if (!continued) g.write_keyword("ADD ");
          return generate_table_constraint(g, v.value);
        } else if constexpr (std::is_same_v<T, A::DropConstraint>) {
          return write_if_exists_name(g, "DROP CONSTRAINT", v.if_exists, v.name);
        } else if constexpr (std::is_same_v<T, A::DropForeignKey>) {
          // The flag is fixed to false, so IF EXISTS is never written for a foreign key.
          return write_if_exists_name(g, "DROP FOREIGN KEY", false, v.name);
        } else if constexpr (std::is_same_v<T, A::DropPartition>) {
          return write_drop_partition(g, v);
        } else if constexpr (std::is_same_v<T, A::AddPartition>) {
          g.write_keyword("ADD ");
          if (v.if_not_exists) g.write_keyword("IF NOT EXISTS ");
          if (auto s = generate_optional_child(g, v.partition); !s) return s;
          // A partition without a location is complete here. The location is an expression and is
          // written by its own node writer, unlike SET LOCATION below, which holds plain text and
          // quotes it.
          if (!v.location) return {};
          g.write_space_keyword("LOCATION");
          g.write_space();
          return generate_child(g, *v.location);
        } else if constexpr (std::is_same_v<T, A::Delete>) {
          g.write_keyword("DELETE WHERE ");
          return generate_optional_child(g, v.where_clause);
        } else if constexpr (std::is_same_v<T, A::SwapWith>) {
          g.write_keyword("SWAP WITH ");
          return generate_table(g, v.value);
        } else if constexpr (std::is_same_v<T, A::SetProperty>) {
          return write_set_property(g, v);
        } else if constexpr (std::is_same_v<T, A::UnsetProperty>) {
          g.write_keyword("UNSET");
          return write_stored_list(g, v.properties, "property name");
        } else if constexpr (std::is_same_v<T, A::ClusterBy>) {
          g.write_keyword("CLUSTER BY ");
          return write_parenthesized_list(g, v.expressions);
        } else if constexpr (std::is_same_v<T, A::SetTag>) {
          g.write_keyword("SET TAG");
          for (std::size_t i = 0; i < v.expressions.size(); ++i) {
            const auto& [key, value] = v.expressions[i];
            if (i > 0) g.write(',');
            g.write_space();
            if (auto s = write_stored_name(g, key); !s) return s;
            g.write(" = ");
            if (auto s = generate_optional_child(g, value); !s) return s;
          }
        } else if constexpr (std::is_same_v<T, A::UnsetTag>) {
          g.write_keyword("UNSET TAG");
          return write_stored_list(g, v.names, "tag name");
        } else if constexpr (std::is_same_v<T, A::SetOptions>) {
          g.write_keyword("SET ");
          return write_parenthesized_list(g, v.expressions);
        } else if constexpr (std::is_same_v<T, A::AlterIndex>) {
          if (auto s = write_if_exists_name(g, "ALTER INDEX", false, v.name); !s) return s;
          g.write_space_keyword(v.visible ? "VISIBLE" : "INVISIBLE");
        } else if constexpr (std::is_same_v<T, A::SetAttribute>) {
          g.write_keyword("SET ");
          return write_stored_keyword(g, v.attribute, "table attribute");
        } else if constexpr (std::is_same_v<T, A::SetStageFileFormat>) {
          return write_stage_options(g, "STAGE_FILE_FORMAT", v.options);
        } else if constexpr (std::is_same_v<T, A::SetStageCopyOptions>) {
          return write_stage_options(g, "STAGE_COPY_OPTIONS", v.options);
        } else if constexpr (std::is_same_v<T, A::AddColumns>) {
          // Oracle and HANA take the parenthesised list straight after ADD: ADD (a INT, b INT).
          // The others get ADD COLUMNS (a INT, b INT). Here the tree holds the columns as one
          // action, so no run has to be detected.
          g.write_keyword(g.target_in(dialects({D::Oracle, D::HANA})) ? "ADD" : "ADD COLUMNS");
          g.write(" (");
          for (std::size_t i = 0; i < v.columns.size(); ++i) {
            if (i > 0) g.write(", ");
            if (auto s = generate_column_definition(g, v.columns[i]); !s) return s;
          }
          g.write(')');
          if (v.cascade) g.write_space_keyword("CASCADE");
        } else if constexpr (std::is_same_v<T, A::DropColumns>) {
          g.write_keyword("DROP COLUMNS");
          g.write(" (");
          if (auto s = generate_identifier_list(g, v.names); !s) return s;
          g.write(')');
        } else if constexpr (std::is_same_v<T, A::ChangeColumn>) {
          return write_change_column(g, v);
        } else if constexpr (std::is_same_v<T, A::AlterSortKey>) {
          g.write_keyword("ALTER");
          if (v.compound) g.write_space_keyword("COMPOUND");
          g.write_space_keyword("SORTKEY");
          g.write_space();
          // A keyword held in this_ takes the place of the key list, and the expressions are then
          // not looked at.
          if (v.this_) return write_stored_keyword(g, *v.this_, "SORTKEY");
          // An empty key list is written (), the form it is read from.
          return write_parenthesized_list(g, v.expressions);
        } else if constexpr (std::is_same_v<T, A::AlterDistStyle>) {
          g.write_keyword("ALTER DISTSTYLE ");
          if (auto s = write_stored_keyword(g, v.style, "DISTSTYLE"); !s) return s;
          if (!v.distkey) return {};
          g.write_space_keyword("DISTKEY");
          g.write_space();
          return generate_identifier(g, *v.distkey);
        } else if constexpr (std::is_same_v<T, A::SetTableProperties>) {
          g.write_keyword("SET TABLE PROPERTIES");
          g.write(" (");
          for (std::size_t i = 0; i < v.properties.size(); ++i) {
            const auto& [key, value] = v.properties[i];
            if (i > 0) g.write(", ");
            if (auto s = generate_optional_child(g, key); !s) return s;
            g.write(" = ");
            if (auto s = generate_optional_child(g, value); !s) return s;
          }
          g.write(')');
        } else if constexpr (std::is_same_v<T, A::SetLocation>) {
          g.write_keyword("SET LOCATION ");
          write_string_literal(g, v.location);
        } else if constexpr (std::is_same_v<T, A::SetFileFormat>) {
          g.write_keyword("SET FILE FORMAT ");
          return write_stored_keyword(g, v.format, "file format");
        } else if constexpr (std::is_same_v<T, A::ReplacePartition>) {
          g.write_keyword("REPLACE PARTITION ");
          if (auto s = generate_optional_child(g, v.partition); !s) return s;
          if (!v.source) return {};
          g.write_space_keyword("FROM");
          g.write_space();
          return generate_child(g, *v.source);
        } else if constexpr (std::is_same_v<T, A::SetTiDBTableOption>) {
          return generate_tidb_table_options(g, v.option, v.force);
        } else if constexpr (std::is_same_v<T, A::RemoveTiDBTtl>) {
          if (!g.target_is(D::TiDB))
            return write_unsupported_comment(g, "REMOVE TTL is only supported by the TiDB dialect");
          if (v.executable_comment) g.write("/*T![ttl] REMOVE TTL */");
          else g.write_keyword("REMOVE TTL");
        } else {
          // An action kept as the source wrote it is the text of the source's family.
          if (g.has_target() && g.cfg().source_dialect && !same_family(*g.cfg().source_dialect, *g.cfg().target_dialect))
            if (auto s = report_unsupported(g, "the ALTER TABLE action " + leading_word(v.sql) + " of " +
                                                   std::string(dialect_name(*g.cfg().source_dialect)) +
                                                   " is not supported in " + target_dialect_name(g));
                !s)
              return s;
          return write_stored_text(g, v.sql, "ALTER TABLE action");
        }
        return {};
      },
      action.v);
}

// A constraint that an action list reads without ADD: a key, or one written after CONSTRAINT
// and its name.
bool reads_without_add(const ast::TableConstraint& c) {
  // Guards the omission of ADD in a T-SQL run. A named check can follow a comma, since CONSTRAINT
  // c opens it; a check without a name gives false and keeps its own ADD. Kinds not listed give
  // false, so the word is repeated in case of doubt.
  return std::visit(
      [](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, TC::PrimaryKey> || std::is_same_v<T, TC::Unique> || std::is_same_v<T, TC::ForeignKey>)
          return true;
        else if constexpr (std::is_same_v<T, TC::Check> || std::is_same_v<T, TC::Assume> || std::is_same_v<T, TC::Default>)
          return v.name.has_value();
        else
          return false;
      },
      c.v);
}

// A run of ADD COLUMN actions takes the keyword once where the target allows it; a run of ADD
// CONSTRAINT actions only in T-SQL, whose ADD takes a list (PostgreSQL and MySQL need ADD
// before each).
bool continues_run(const Generator& g, const std::vector<A>& actions, std::size_t i) {
  // The test for i == 0 must come first, since it protects the access to actions[i - 1]. Equal
  // variant indexes mean the same kind of action, so a DROP COLUMN between two ADD COLUMN actions
  // ends the run.
  if (i == 0 || actions[i].v.index() != actions[i - 1].v.index()) return false;
  // Holds for any target: write_add_column itself decides whether the keyword is left out.
  if (std::holds_alternative<A::AddColumn>(actions[i].v)) return true;
  const auto* constraint = std::get_if<A::AddConstraint>(&actions[i].v);
  return constraint && g.target_in(dialects({D::TSQL, D::Fabric})) && reads_without_add(constraint->value);
}

// Oracle changes a column's type, default and nullability by MODIFY (a type DEFAULT v NOT
// NULL, b NULL): a run of column changes is one MODIFY list.
bool oracle_column_change(const Generator& g, const A& action) {
  // Both the start of a MODIFY list and its end are found by this test: write_alter_table asks it
  // before opening a list, and write_oracle_modify asks it again for each following action.
  return g.target_is(D::Oracle) && std::holds_alternative<A::AlterColumn>(action.v) &&
         column_part_oracle_writes(std::get<A::AlterColumn>(action.v).action);
}

// The run of column changes from `first`, written as one MODIFY list (a column's changes
// together); the index after it.
Result<std::size_t> write_oracle_modify(Generator& g, const std::vector<A>& actions, std::size_t first) {
  // The caller must have checked that the action at `first` passes oracle_column_change. The list
  // then has at least one entry and the returned index is greater than `first`, which the caller's
  // loop relies on to move forward.
  g.write_keyword("MODIFY");
  g.write(" (");
  std::size_t i = first;
  for (; i < actions.size() && oracle_column_change(g, actions[i]); ++i) {
    const auto& change = std::get<A::AlterColumn>(actions[i].v);
    // Compares with the action just before, which the loop condition has already shown to be a
    // column change, so std::get cannot throw. Take the changes a to NUMBER, a SET NOT NULL, b
    // DROP NOT NULL: the second has the same name and adds a blank and NOT NULL, the third adds a
    // comma and its name, giving MODIFY (a NUMBER NOT NULL, b NULL).
    const bool same_column = i > first && std::get<A::AlterColumn>(actions[i - 1].v).name == change.name;
    if (i > first) g.write(same_column ? " " : ", ");
    if (!same_column)
      if (auto s = generate_listed_name(g, change.name); !s) return std::unexpected(std::move(s.error()));
    if (!same_column) g.write_space();
    if (auto s = write_oracle_column_change(g, change.action); !s) return std::unexpected(std::move(s.error()));
  }
  g.write(')');
  return i;
}

// T-SQL gives a column its nullability with its type: ALTER COLUMN a BIGINT NOT NULL. A
// nullability change right after the same column's type change is that clause's end.
bool ends_tsql_type_change(const Generator& g, const std::vector<A>& actions, std::size_t i) {
  using C = ast::AlterColumnAction;
  // The test for i == 0 protects actions[i - 1] below. For other targets the answer is false and
  // the nullability change is written as an action of its own.
  if (i == 0 || !g.target_in(dialects({D::TSQL, D::Fabric}))) return false;
  const auto* alter = std::get_if<A::AlterColumn>(&actions[i].v);
  const auto* before = std::get_if<A::AlterColumn>(&actions[i - 1].v);
  // Only the direct predecessor counts, and it must be the type change. With a default set in
  // between, or on another column, the nullability change is not joined.
  return alter && before && before->name == alter->name && is_type_change(before->action) &&
         (std::holds_alternative<C::SetNotNull>(alter->action.v) || std::holds_alternative<C::DropNotNull>(alter->action.v));
}

// Call this only after ends_tsql_type_change has returned true: std::get throws if the action is
// not a column change, and anything but SetNotNull is written as NULL.
void write_tsql_nullability(Generator& g, const A& action) {
  const bool not_null = std::holds_alternative<ast::AlterColumnAction::SetNotNull>(std::get<A::AlterColumn>(action.v).action.v);
  g.write_space_keyword(not_null ? "NOT NULL" : "NULL");
}

// Writes the statement head in a fixed order: modifier, TABLE, IF EXISTS, name, ON CLUSTER,
// PARTITION, WITH CHECK. Then come the actions and, last, MySQL's ALGORITHM and LOCK as further
// items of the same comma list. The first failure returns at once, with the text written so far
// left in the generator.
Status write_alter_table(Generator& g, const ast::AlterTable& t) {
  g.write_keyword("ALTER");
  // DuckDB gets the plain ALTER TABLE: the modifier is left out without a note.
  if (t.table_modifier && !g.target_is(D::DuckDB)) {
    g.write_space();
    // The reader keeps the words upper-cased; a tree built otherwise writes them so too.
    if (auto s = write_stored_keyword(g, ascii_uppered(*t.table_modifier), "table modifier"); !s) return s;
  }
  g.write_space_keyword("TABLE");
  if (t.if_exists) g.write_space_keyword("IF EXISTS");
  g.write_space();
  if (auto s = generate_table(g, t.name); !s) return s;
  if (t.on_cluster) {
    g.write_space_keyword("ON CLUSTER");
    g.write_space();
    if (auto s = generate_optional_child(g, t.on_cluster->this_); !s) return s;
  }
  if (t.partition) {
    g.write_space_keyword("PARTITION");
    if (auto s = write_partition_pairs(g, *t.partition); !s) return s;
  }
  if (t.with_check) {
    g.write_space();
    if (auto s = write_stored_keyword(g, *t.with_check, "WITH CHECK"); !s) return s;
  }
  if (g.pretty()) {
    g.write_newline();
    ++g.indent_level;
    for (std::size_t i = 0; i < t.actions.size(); ++i) {
      // This test must run before the comma is written, because the nullability belongs to the
      // clause just finished: ALTER COLUMN a BIGINT followed by NOT NULL, with no comma and no new
      // line.
      if (ends_tsql_type_change(g, t.actions, i)) {
        write_tsql_nullability(g, t.actions[i]);
        continue;
      }
      if (i > 0) g.write(",\n");
      g.write_indent();
      if (auto s = generate_alter_table_action(g, t.actions[i], continues_run(g, t.actions, i)); !s) return s;
    }
    --g.indent_level;
  } else {
    for (std::size_t i = 0; i < t.actions.size(); ++i) {
      // As in the indented form, asked before the separator, so that NOT NULL joins the type
      // change instead of opening a new list item.
      if (ends_tsql_type_change(g, t.actions, i)) {
        write_tsql_nullability(g, t.actions[i]);
        continue;
      }
      // The blank parts the first action from the head; each later one gets a comma. An Oracle
      // MODIFY list counts as one item and takes one separator here for its whole run.
      g.write(i == 0 ? " " : ", ");
      if (oracle_column_change(g, t.actions[i])) {
        auto next = write_oracle_modify(g, t.actions, i);
        if (!next) return std::unexpected(std::move(next.error()));
        // write_oracle_modify returns the index after the run, and the loop's ++i still follows.
        // For a run at 1 to 3 it returns 4, i becomes 3, and the loop goes on with 4. The index is
        // always above i, so the subtraction cannot wrap below zero.
        i = *next - 1;
        continue;
      }
      if (auto s = generate_alter_table_action(g, t.actions[i], continues_run(g, t.actions, i)); !s) return s;
    }
  }
  // MySQL's ALGORITHM and LOCK say how it carries the change out, not what it changes: other
  // targets go without them, and note an ALTER of nothing else, which they cannot write.
  if ((t.algorithm || t.lock) && g.has_target() && !g.target_in(dialects({D::MySQL, D::TiDB, D::Generic}))) {
    // With real actions in the statement the hints are dropped without a note, as the change
    // itself is fully written.
    if (!t.actions.empty()) return {};
    if (auto s = report_unsupported(g, "MySQL's ALTER TABLE of ALGORITHM or LOCK alone is not supported in " + target_dialect_name(g)); !s)
      return s;
  }
  // ALTER TABLE t ALGORITHM=COPY: no comma before the first item of the list.
  bool first = t.actions.empty();
  // The pairs hold pointers to the optional fields, so *value tests for presence and **value is
  // the text. After an action this gives ADD COLUMN b INT, ALGORITHM=INPLACE, LOCK=NONE.
  for (const auto& [keyword, value] : {std::pair{"ALGORITHM", &t.algorithm}, std::pair{"LOCK", &t.lock}}) {
    if (!*value) continue;
    // The exchange returns the old value and clears it in one step, so at most one item gets the
    // blank. If ALGORITHM is absent, LOCK takes that role.
    g.write(std::exchange(first, false) ? " " : ", ");
    g.write_keyword(keyword);
    g.write('=');
    if (auto s = write_stored_keyword(g, **value, keyword); !s) return s;
  }
  return {};
}

// Athena runs ALTER TABLE on its Hive engine: back-tick quoting for the whole statement.
Status generate_alter_table(Generator& g, const ast::AlterTable& t) {
  // The earlier value is kept and put back, not simply set to false, so a caller that already
  // works in this context finds it unchanged. Failures come back as a Status, which is held until
  // after the restore, so the flag is also reset when writing fails.
  const bool saved = g.athena_hive_context;
  if (g.target_is(D::Athena)) g.athena_hive_context = true;
  Status status = write_alter_table(g, t);
  g.athena_hive_context = saved;
  return status;
}

// ---- Nodes of single ALTER clauses ----

Status write_keyword_and_child(Generator& g, std::string_view keyword, const ExprPtr& e) {
  // Writes the blank before the keyword itself, so callers chain it directly behind what they have
  // written.
  g.write_space_keyword(keyword);
  g.write_space();
  return generate_optional_child(g, e);
}

// Writes the node form, whose parts are expressions rather than the typed alternatives of
// AlterColumnAction. One change is written per node, the first field set in the order of the
// tests: a type wins over a default, a default over a comment, and so on. A node with none of them
// gives just ALTER COLUMN and the name.
Status generate_alter_column_node(Generator& g, const ast::AlterColumn& a) {
  g.write_keyword("ALTER COLUMN ");
  if (auto s = generate_optional_child(g, a.this_); !s) return s;
  if (a.dtype) {
    // The wording is the same for every target here, unlike in generate_alter_column_action; just
    // the USING clause is checked against the target.
    if (auto s = write_keyword_and_child(g, "SET DATA TYPE", a.dtype); !s) return s;
    if (a.collate)
      if (auto s = write_keyword_and_child(g, "COLLATE", a.collate); !s) return s;
    return write_type_change_using(g, a.using_);
  }
  if (a.default_) return write_keyword_and_child(g, "SET DEFAULT", a.default_);
  if (a.comment) return write_keyword_and_child(g, "COMMENT", a.comment);
  if (a.drop) return write_keyword_and_child(g, "DROP", a.drop);
  // The expression holds the whole wording of the change, so no keyword is put before it.
  // allow_null below works in the same way.
  if (a.visible) {
    g.write_space();
    return generate_child(g, *a.visible);
  }
  if (a.rename_to) return write_keyword_and_child(g, "RENAME TO", a.rename_to);
  if (a.allow_null) {
    g.write_space();
    return generate_child(g, *a.allow_null);
  }
  return {};
}

Status generate_rename_column_node(Generator& g, const ast::RenameColumn& r) {
  g.write_keyword("RENAME COLUMN");
  if (r.exists) g.write_space_keyword("IF EXISTS");
  g.write_space();
  if (auto s = generate_optional_child(g, r.this_); !s) return s;
  // Without a new name the text ends after the old one and still counts as success.
  return r.to ? write_keyword_and_child(g, "TO", r.to) : Status{};
}

Status generate_alter_sort_key_node(Generator& g, const ast::AlterSortKey& a) {
  g.write_keyword("ALTER");
  if (a.compound) g.write_space_keyword("COMPOUND");
  g.write_space_keyword("SORTKEY");
  g.write_space();
  // A single expression in this_ takes precedence over the key list, as in the action form.
  if (a.this_) return generate_child(g, *a.this_);
  return a.expressions.empty() ? Status{} : write_parenthesized_list(g, a.expressions);
}

// The parts are not exclusive: each one that is set is appended after SET in the fixed order of
// the code, first the option, then the expressions, the two stage lists and the remaining
// settings.
Status generate_alter_set_node(Generator& g, const ast::AlterSet& a) {
  g.write_keyword("SET");
  if (a.option) {
    g.write_space();
    if (auto s = generate_child(g, *a.option); !s) return s;
  }
  if (!a.expressions.empty()) {
    // List entries may be null, so the pointer is tested before its kind is read.
    const bool any_equality = std::any_of(a.expressions.begin(), a.expressions.end(),
                                          [](const ExprPtr& e) { return e && e->kind() == Kind::Eq; });
    // One equality in the list is enough to make it a property list: a = 1 gives SET PROPERTIES a
    // = 1. A given option already names what is set, so the word is then left out.
    if (!a.option && any_equality) g.write_space_keyword("PROPERTIES");
    g.write_space();
    if (auto s = generate_list(g, a.expressions); !s) return s;
  }
  for (const auto& [keyword, value] :
       {std::pair{"STAGE_FILE_FORMAT", &a.file_format}, std::pair{"STAGE_COPY_OPTIONS", &a.copy_options}}) {
    if (!*value) continue;
    g.write_space_keyword(keyword);
    g.write(" = (");
    if (auto s = generate_alter_set_property(g, **value); !s) return s;
    g.write(')');
  }
  // The remaining settings in the words their statements use.
  const std::pair<const ExprPtr*, std::string_view> rest[] = {
      {&a.tag, "TAG"}, {&a.tablespace, "TABLESPACE"}, {&a.access_method, "ACCESS METHOD"},
      {&a.location, "LOCATION"}, {&a.serde, "SERDE"}};
  for (const auto& [value, keyword] : rest)
    if (*value)
      if (auto s = write_keyword_and_child(g, keyword, *value); !s) return s;
  return {};
}

}  // namespace

// Ties each node kind to its writer, which is how the functions in the unnamed namespace above can
// be reached from outside. The single actions have no row, because generate_alter_table_action
// writes them as part of their statement.
std::span<const KindWriterRow> alter_table_writer_rows() {
  // Must stay static: the function returns a span, which does not own the rows, and a plain local
  // array would be gone once the function returns.
  static constexpr KindWriterRow rows[] = {
      {Kind::AlterTable, write_payload<ast::AlterTable, generate_alter_table>},
      {Kind::AlterColumn, write_payload<ast::AlterColumn, generate_alter_column_node>},
      {Kind::RenameColumn, write_payload<ast::RenameColumn, generate_rename_column_node>},
      {Kind::AlterSortKey, write_payload<ast::AlterSortKey, generate_alter_sort_key_node>},
      {Kind::AlterSet, write_payload<ast::AlterSet, generate_alter_set_node>},
  };
  return rows;
}

}  // namespace trelvane::gen
