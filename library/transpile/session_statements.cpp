#include "transpile/session_statements.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>

#include "ast/ast_records.h"
#include "core/dialect_families.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using D = DialectType;

constexpr DialectSet kMySqlStatements = kMySqlFamily;
constexpr DialectSet kHiveStatements = kHiveFamily;
constexpr DialectSet kPostgresStatements = kPostgresDescendants;

// The targets whose USE names the default database or schema.
constexpr DialectSet kUseTargets =
    kMySqlStatements | kHiveStatements | kTsqlFamily |
    DialectSet{D::Snowflake, D::DuckDB, D::ClickHouse, D::Trino, D::Presto, D::Teradata, D::Drill, D::Dremio, D::Generic};
// The targets whose USE names the kind of object: DATABASE or SCHEMA.
constexpr DialectSet kKindedUseTargets{D::Snowflake, D::Databricks, D::Generic};
// The targets whose SET TRANSACTION sets the next transaction's modes.
constexpr DialectSet kSetTransactionTargets = kPostgresStatements | kMySqlStatements | kTsqlFamily | DialectSet{D::Oracle, D::Generic};
// The targets that read an isolation level or access mode after BEGIN or START TRANSACTION;
// DuckDB reads only the access mode.
constexpr DialectSet kTransactionModeTargets = kPostgresStatements | kMySqlStatements | kTrinoFamily | DialectSet{D::Generic};
constexpr DialectSet kDescribeTargets =
    kMySqlStatements | kHiveStatements | kTrinoFamily | DialectSet{D::DuckDB, D::Snowflake, D::ClickHouse, D::Generic};
// The targets whose plain ANALYZE t gathers a table's statistics, and those that read ANALYZE TABLE t.
constexpr DialectSet kAnalyzeTargets = kPostgresStatements | DialectSet{D::DuckDB, D::SQLite, D::Trino, D::Presto, D::Generic};
constexpr DialectSet kAnalyzeTableTargets = kMySqlStatements | DialectSet{D::Generic};
// The targets whose COPY t FROM / TO a file reads the file options below, and those of COPY INTO.
constexpr DialectSet kCopyTargets{D::PostgreSQL, D::CockroachDB, D::DuckDB, D::Generic};
constexpr DialectSet kCopyIntoTargets{D::Snowflake, D::Databricks, D::Generic};
constexpr std::string_view kPortableCopyOptions[] = {"FORMAT", "HEADER", "DELIMITER", "NULL", "QUOTE", "ESCAPE", "ENCODING"};

// A SHOW form that other engines run alike, and the targets that do: bare, and with LIKE and a
// schema or database to look in (which the writer puts in MySQL's order).
struct SharedShow {
  std::string_view form;
  DialectSet targets;
  DialectSet filtered_targets;
};
constexpr DialectSet kFilteredShowTargets = kMySqlStatements | DialectSet{D::Snowflake, D::Generic};
constexpr SharedShow kSharedShows[] = {
    {"TABLES", kMySqlStatements | kHiveStatements | kTrinoFamily | DialectSet{D::DuckDB, D::Snowflake, D::ClickHouse, D::Generic},
     kFilteredShowTargets},
    {"DATABASES", kMySqlStatements | kHiveStatements | DialectSet{D::Snowflake, D::ClickHouse, D::Generic}, kFilteredShowTargets},
};

// A setting that keeps its name and meaning in other engines.
struct SharedSetting {
  std::string_view name;
  DialectSet dialects;
};
constexpr SharedSetting kSharedSettings[] = {
    {"SEARCH_PATH", kPostgresStatements | DialectSet{D::DuckDB}},
};

// The sources whose plain SET x = 1 assigns a variable of the session or script, not a setting.
constexpr DialectSet kVariableSetSources{D::Snowflake, D::BigQuery};

std::string of_source(std::string_view statement, D source) {
  return std::string(statement) + " of " + dialect_name_string(source);
}

std::optional<std::string> identifier_name(const ExprPtr& e) {
  if (!e) return std::nullopt;
  if (e->kind() == Kind::Identifier) return e->as<Identifier>().name.str();
  if (e->kind() == Kind::Column && !e->as<Column>().table) return e->as<Column>().name.name.str();
  return std::nullopt;
}

bool is_shared_setting(const std::string& name, D source, D target) {
  const std::string upper = ascii_uppercase(name);
  return std::ranges::any_of(kSharedSettings, [&](const SharedSetting& s) {
    return s.name == upper && s.dialects.contains(source) && s.dialects.contains(target);
  });
}

// SET of one item: its keyword forms, variables of the three kinds and settings.
void note_set_item(SetItem& item, D source, D target) {
  const std::optional<std::string> name = identifier_name(item.name);
  if (!name) {
    dialects::note_unsupported(of_source("SET", source));
    return;
  }
  const bool quoted = item.name->kind() == Kind::Identifier && item.name->as<Identifier>().quoted;
  const std::string upper = ascii_uppercase(*name);
  if (!quoted && upper == "TRANSACTION") {
    // MySQL's SET SESSION TRANSACTION, and PostgreSQL's, set the modes of every later one.
    const DialectSet takes = item.kind ? kPostgresStatements | kMySqlStatements : kSetTransactionTargets;
    if (!takes.contains(target)) dialects::note_unsupported(of_source("SET TRANSACTION", source));
    return;
  }
  // T-SQL's IDENTITY_INSERT has a note of its own.
  if (!quoted && upper == "IDENTITY_INSERT") return;
  if (!quoted && (upper == "NAMES" || upper == "CHARACTER SET" || upper == "COLLATE" || upper == "SESSION AUTHORIZATION")) {
    dialects::note_unsupported(of_source("SET " + upper, source));
    return;
  }
  // DuckDB's SET VARIABLE v, which the normalization writes, takes a MySQL user variable @v.
  if (name->starts_with("@") && !name->starts_with("@@")) {
    dialects::note_unsupported("SET of the " + dialect_name_string(source) + " user variable " + *name);
    return;
  }
  if (name->starts_with("@@")) {
    dialects::note_unsupported("SET of the " + dialect_name_string(source) + " system variable " + *name);
    return;
  }
  const bool variable = (item.kind && ascii_iequals(*item.kind, "VARIABLE")) || (!item.kind && kVariableSetSources.contains(source));
  if (variable) {
    // DuckDB sets a variable by SET VARIABLE, which a MySQL user variable has become for it.
    if (target != D::DuckDB) dialects::note_unsupported("SET of the " + dialect_name_string(source) + " variable " + *name);
    return;
  }
  if (!item.kind && is_shared_setting(*name, source, target)) return;
  dialects::note_unsupported("SET of the " + dialect_name_string(source) + " setting " + *name);
}

// USE of a database or schema reads alike wherever USE does; other kinds are Snowflake's or
// Databricks' own.
void note_use(Use& use, D source, D target) {
  const bool plain_kind = !use.kind || *use.kind == UseKind::Database || *use.kind == UseKind::Schema;
  if (!plain_kind) {
    static constexpr std::string_view kKinds[] = {"USE DATABASE", "USE SCHEMA", "USE ROLE", "USE WAREHOUSE", "USE CATALOG",
                                                  "USE SECONDARY ROLES"};
    dialects::note_unsupported(of_source(kKinds[static_cast<std::size_t>(*use.kind)], source));
    return;
  }
  if (!kUseTargets.contains(target)) {
    dialects::note_unsupported(of_source("USE", source));
    return;
  }
  if (!kKindedUseTargets.contains(target)) use.kind.reset();
}

// Nothing but LIKE and the schema or database looked in.
bool is_filtered_show(const Show& show) {
  const bool scope = !show.scope_kind || ascii_iequals(*show.scope_kind, "SCHEMA") || ascii_iequals(*show.scope_kind, "DATABASE");
  return !show.terse && !show.history && scope && !show.starts_with && !show.limit && !show.from && !show.where_clause &&
         !show.for_target && !show.db && !show.target && !show.mutex && show.privileges.empty();
}

void note_show(const Show& show, D source, D target) {
  const std::string form = ascii_uppercase(show.this_);
  const bool bare = !show.like && !show.scope_kind && !show.scope;
  const bool shared = is_filtered_show(show) && std::ranges::any_of(kSharedShows, [&](const SharedShow& s) {
    return s.form == form && (bare ? s.targets : s.filtered_targets).contains(target);
  });
  if (!shared) dialects::note_unsupported(of_source("SHOW " + form, source));
}

// DESCRIBE of a table, and the kinds the Hive family and Snowflake name (the Hive family's
// writer leaves VIEW out).
void note_describe(const Describe& d, D source, D target) {
  if (d.explain) return;
  const bool plain = !d.extended && !d.formatted && d.properties.empty() && !d.style && !d.partition && !d.as_json &&
                     d.params.empty() && d.target && d.target->kind() == Kind::Table;
  const std::string kind = d.kind ? ascii_uppercase(*d.kind) : std::string("TABLE");
  const bool named_kind = kind == "VIEW" || kind == "DATABASE" || kind == "SCHEMA";
  const DialectSet takes = kind == "TABLE" ? kDescribeTargets : named_kind ? kHiveStatements | DialectSet{D::Snowflake} : DialectSet{};
  if (!plain || !takes.contains(target)) dialects::note_unsupported(of_source("DESCRIBE", source));
}

void note_analyze(Analyze& a, D source, D target) {
  const bool plain = a.options.empty() && !a.mode && !a.partition && !a.expression && a.properties.empty() && a.columns.empty() &&
                     a.this_ && (!a.kind || ascii_iequals(*a.kind, "TABLE"));
  if (plain && kAnalyzeTargets.contains(target)) {
    a.kind.reset();
    return;
  }
  if (plain && kAnalyzeTableTargets.contains(target)) {
    a.kind = std::string("TABLE");
    return;
  }
  dialects::note_unsupported(of_source("ANALYZE", source));
}

bool is_stage_or_cloud_path(const ExprPtr& file) {
  if (!file || file->kind() != Kind::Literal) return false;
  const auto* text = std::get_if<Literal::String>(&file->as<Literal>().v);
  if (!text) return false;
  const std::string& path = text->value;
  return path.starts_with("@") || path.find("://") != std::string::npos;
}

// The formats a target's COPY reads and writes: PostgreSQL's binary is its own, DuckDB's
// Parquet and JSON its own.
struct CopyFormats {
  D target;
  std::span<const std::string_view> formats;
};
constexpr std::string_view kPostgresCopyFormats[] = {"TEXT", "CSV", "BINARY"};
constexpr std::string_view kDuckdbCopyFormats[] = {"CSV", "PARQUET", "JSON"};
constexpr CopyFormats kCopyFormats[] = {{D::PostgreSQL, kPostgresCopyFormats}, {D::DuckDB, kDuckdbCopyFormats}};

std::optional<std::string> copy_format(const CopyStmt& copy) {
  for (const CopyParameter& p : copy.params)
    if (ascii_iequals(p.name, "FORMAT") && p.value_) {
      if (auto name = identifier_name(p.value_)) return ascii_uppercase(*name);
      if (auto text = plain_string_literal_text(*p.value_)) return ascii_uppercase(*text);
    }
  return std::nullopt;
}

bool format_read_by(const CopyStmt& copy, D target) {
  const auto format = copy_format(copy);
  const auto row = std::ranges::find(kCopyFormats, target, &CopyFormats::target);
  return !format || row == std::end(kCopyFormats) || std::ranges::find(row->formats, *format) != row->formats.end();
}

// COPY between a table and a file, with options the target reads alike; a cloud loader's
// credentials, stages and options are its own.
void note_copy(const CopyStmt& copy, D source, D target) {
  if (!format_read_by(copy, target)) {
    dialects::note_unsupported("COPY of the format " + *copy_format(copy));
    return;
  }
  const bool shape = copy.is_into ? kCopyIntoTargets.contains(target) && copy.params.empty() : kCopyTargets.contains(target);
  const bool options = std::ranges::all_of(copy.params, [](const CopyParameter& p) {
    return std::ranges::find(kPortableCopyOptions, ascii_uppercase(p.name)) != std::end(kPortableCopyOptions);
  });
  // PostgreSQL's STDIN and STDOUT are its client's streams, which DuckDB's COPY has no word for.
  const bool streams = std::ranges::any_of(copy.files, [](const ExprPtr& f) { return f && f->kind() != Kind::Literal; });
  const bool local = std::ranges::none_of(copy.files, is_stage_or_cloud_path) && !(streams && target == D::DuckDB);
  if (shape && options && local && !copy.credentials) return;
  for (const CopyParameter& p : copy.params)
    if (std::ranges::find(kPortableCopyOptions, ascii_uppercase(p.name)) == std::end(kPortableCopyOptions)) {
      dialects::note_unsupported("COPY with the " + dialect_name_string(source) + " option " + ascii_uppercase(p.name));
      return;
    }
  dialects::note_unsupported(of_source(copy.is_into ? "COPY INTO" : "COPY", source));
}

void note_transaction(const Transaction& t, D source, D target) {
  const std::optional<std::string> modes = identifier_name(t.modes);
  if (!modes || modes->empty()) return;
  const std::string upper = ascii_uppercase(*modes);
  const bool access_only = upper == "READ ONLY" || upper == "READ WRITE";
  if (kTransactionModeTargets.contains(target) || (target == D::DuckDB && access_only)) return;
  dialects::note_unsupported(of_source("a transaction's modes (" + upper + ")", source));
}

}  // namespace

void note_session_statement(Expression& statement, D source, D target) {
  // Within a family the statements run alike, and the generic dialect reads what it writes. COPY
  // carries its loader's options within a family too (Redshift's from S3 into PostgreSQL).
  const bool same_family = statement_family(source) == statement_family(target);
  if (source == target || target == D::Generic) return;
  // DESCRIBE and USE read by the generic dialect go only where the target has them.
  if (source == D::Generic && statement.kind() != Kind::Describe && statement.kind() != Kind::Use) return;
  if (statement.kind() == Kind::Copy) return note_copy(statement.as<CopyStmt>(), source, target);
  if (same_family) return;
  switch (statement.kind()) {
    case Kind::SetStatement:
      // MySQL's SET of several items at once; the others set one per statement.
      if (statement.as<SetStatement>().items.size() > 1 && !kMySqlStatements.contains(target))
        dialects::note_unsupported(of_source("SET of several items", source));
      for (SetItem& item : statement.as<SetStatement>().items) note_set_item(item, source, target);
      return;
    case Kind::Use: return note_use(statement.as<Use>(), source, target);
    case Kind::Show: return note_show(statement.as<Show>(), source, target);
    case Kind::Describe: return note_describe(statement.as<Describe>(), source, target);
    case Kind::Analyze: return note_analyze(statement.as<Analyze>(), source, target);
    case Kind::Transaction: return note_transaction(statement.as<Transaction>(), source, target);
    case Kind::Pragma: return dialects::note_unsupported(of_source("PRAGMA " + statement.as<Pragma>().name.name, source));
    case Kind::AlterSession: return dialects::note_unsupported(of_source("ALTER SESSION", source));
    case Kind::Cache: return dialects::note_unsupported(of_source("CACHE TABLE", source));
    case Kind::Uncache: return dialects::note_unsupported(of_source("UNCACHE TABLE", source));
    case Kind::Refresh:
      return dialects::note_unsupported(of_source("REFRESH " + ascii_uppercase(statement.as<Refresh>().kind), source));
    case Kind::LoadData: return dialects::note_unsupported(of_source("LOAD DATA", source));
    case Kind::Put: return dialects::note_unsupported(of_source("PUT", source));
    case Kind::Declare: return dialects::note_unsupported(of_source("DECLARE", source));
    case Kind::ReturnStmt: return dialects::note_unsupported(of_source("RETURN", source));
    case Kind::TryCatch: return dialects::note_unsupported(of_source("TRY ... CATCH", source));
    case Kind::Kill: return dialects::note_unsupported(of_source("KILL", source));
    default: return;
  }
}

}  // namespace trelvane::transpile
