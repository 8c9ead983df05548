// The table clauses a target reads none of, one row per clause: (kind, the words a note names
// it by, the dialects that read it, a further test of the node).
#include "generator/ddl/table_clause_rules.h"

#include "core/dialect_families.h"
#include "generator/core/text_util.h"
#include "generator/ddl/ddl_writers.h"

namespace trelvane::gen {

namespace {

using D = DialectType;

struct TableClauseRow {
  Kind kind;
  std::string_view clause;
  DialectSet readers;
  bool (*applies)(const Expression&, bool trailing);
};

constexpr DialectSet kDorisReaders = dialects({D::Doris, D::StarRocks});
constexpr DialectSet kHiveStorageReaders =
    dialects({D::Hive, D::Spark, D::Databricks, D::Athena, D::DataFusion, D::Redshift});
constexpr DialectSet kDataSourceReaders = dialects({D::Spark, D::Databricks, D::Hive, D::Athena, D::DataFusion, D::Generic});
// ClickHouse's PARTITION BY takes an expression, which its writer gives the other dialects' keys as.
constexpr DialectSet kPartitionedByReaders =
    dialects({D::Hive, D::Spark, D::Databricks, D::Athena, D::DataFusion, D::ClickHouse, D::Generic});
// The targets of a property list: TBLPROPERTIES, Doris's PROPERTIES, Spark's OPTIONS.
constexpr DialectSet kPropertyListReaders = dialects(
    {D::Hive, D::Spark, D::Databricks, D::Athena, D::Doris, D::StarRocks, D::DataFusion, D::BigQuery, D::Generic});
constexpr DialectSet kBucketReaders = dialects({D::Hive, D::Spark, D::Databricks, D::Athena, D::Generic});

constexpr DialectSet kEngineReaders = dialects({D::ClickHouse, D::MySQL, D::SingleStore, D::TiDB, D::Doris, D::StarRocks, D::Generic});

constexpr DialectSet kRowFormatReaders =
    dialects({D::Hive, D::Spark, D::Databricks, D::Athena, D::Redshift, D::Generic});

bool always(const Expression&, bool) { return true; }
// ClickHouse and Teradata partition by an expression (PARTITION BY toYYYYMM(d), RANGE_N(...));
// the others' PARTITIONED BY names columns in parentheses.
bool partition_expression(const Expression& e, bool) {
  const ExprPtr& by = e.as<ast::PartitionedByProperty>().this_;
  return by && by->kind() != Kind::Tuple && by->kind() != Kind::Schema;
}
bool partition_columns(const Expression& e, bool trailing) { return !partition_expression(e, trailing); }
bool stored_as(const Expression& e, bool) { return e.as<ast::FileFormatProperty>().hive_format != nullptr; }
// Spark's USING DELTA names a data source; the PostgreSQL family reads USING as a table's access
// method, of which a data source format is none.
bool using_format(const Expression& e, bool) { return e.as<ast::FileFormatProperty>().hive_format == nullptr; }

constexpr TableClauseRow kTableClauses[] = {
    {Kind::DuplicateKeyProperty, "DUPLICATE KEY", kDorisReaders, always},
    {Kind::UniqueKeyProperty, "UNIQUE KEY", kDorisReaders, always},
    {Kind::DistributedByProperty, "DISTRIBUTED BY", kDorisReaders, always},
    {Kind::Properties, "PROPERTIES", kPropertyListReaders, always},
    {Kind::LocationProperty, "LOCATION", kHiveStorageReaders, always},
    {Kind::FileFormatProperty, "STORED AS", kHiveStorageReaders, stored_as},
    {Kind::FileFormatProperty, "USING of a data source", kDataSourceReaders | dialects({D::ClickHouse}), using_format},
    {Kind::PartitionedByProperty, "PARTITION BY of an expression", dialects({D::ClickHouse, D::Teradata}),
     partition_expression},
    {Kind::PartitionedByProperty, "PARTITIONED BY", kPartitionedByReaders, partition_columns},
    {Kind::RowFormatDelimitedProperty, "ROW FORMAT DELIMITED", kRowFormatReaders, always},
    {Kind::RowFormatSerdeProperty, "ROW FORMAT SERDE", kRowFormatReaders, always},
    {Kind::RowFormatProperty, "ROW FORMAT", kRowFormatReaders, always},
    {Kind::SerdeProperties, "WITH SERDEPROPERTIES", kRowFormatReaders, always},
    {Kind::StorageHandlerProperty, "STORED BY", kRowFormatReaders, always},
    {Kind::InputOutputFormat, "STORED AS INPUTFORMAT", kRowFormatReaders, always},
    {Kind::ClusteredByProperty, "CLUSTERED BY", kBucketReaders, always},
    {Kind::ClusterByColumnsProperty, "CLUSTER BY", dialects({D::BigQuery, D::Snowflake, D::Databricks, D::Spark}),
     always},
    // Only Snowflake clusters a table by expressions; the others name columns.
    {Kind::ClusterBy, "CLUSTER BY of expressions", dialects({D::Snowflake}), always},
    // Hive writes the options as its TBLPROPERTIES, with a note of its own.
    {Kind::OptionsProperty, "OPTIONS", dialects({D::BigQuery, D::Spark, D::Databricks, D::Hive}), always},
    {Kind::DistStyleProperty, "DISTSTYLE", dialects({D::Redshift}), always},
    {Kind::DistKeyProperty, "DISTKEY", dialects({D::Redshift}), always},
    {Kind::SortKeyProperty, "SORTKEY", dialects({D::Redshift}), always},
    // Teradata's PRIMARY INDEX spreads its rows over its units.
    {Kind::Index, "PRIMARY INDEX", dialects({D::Teradata}), always},
    // ClickHouse's table engine and its sort, of a materialized view's table (a table's go
    // before it is written).
    {Kind::EngineProperty, "ENGINE", kEngineReaders, always},
    {Kind::OrderBy, "ORDER BY", kEngineReaders, always},
};

// The clauses the writer puts in a target's own form from the text its reader kept.
constexpr std::string_view kWrittenRawOpenings[] = {"CLUSTER BY "};
constexpr DialectSet kRawClusterByReaders = dialects({D::BigQuery, D::Snowflake, D::Databricks, D::Spark});

// The dialect written for: a transpile into the generic dialect names none.
D target_of(const Generator& g) { return g.cfg().target_dialect.value_or(D::Generic); }

bool read_by(const Generator& g, DialectSet readers) { return in_dialects(readers, target_of(g)); }

// A clause a reader kept as its text (Snowflake's DATA_RETENTION_TIME_IN_DAYS=1) is its dialect's
// words: another target reads it only where the writer gives it the target's form (CLUSTER BY).
bool raw_clause_read(const Generator& g, const Expression& property) {
  if (property.kind() != Kind::Raw) return true;
  const std::string_view sql = property.as<ast::Raw>().sql;
  for (std::string_view opening : kWrittenRawOpenings)
    if (ascii_istarts_with(sql, opening)) return read_by(g, kRawClusterByReaders);
  const auto source = g.cfg().source_dialect;
  return !source || *source == target_of(g);
}

// The words a note names a kept text by: the opening the writer knows, else the whole text.
std::string_view raw_clause_name(std::string_view sql) {
  for (std::string_view opening : kWrittenRawOpenings)
    if (ascii_istarts_with(sql, opening)) return opening.substr(0, opening.size() - 1);
  return sql;
}

// A storage option is its dialect's words (Oracle's TABLESPACE users, PCTFREE 10); HANA's are
// refused outside HANA by their writer.
bool storage_option_read(const Generator& g, const Expression& property) {
  if (property.kind() != Kind::StorageProperty) return true;
  const D own = property.as<ast::StorageProperty>().source_dialect.value_or(D::HANA);
  return own == D::HANA || own == target_of(g);
}

Result<bool> leave_out(Generator& g, std::string_view clause) {
  if (auto s = report_unsupported(g, "the table clause " + std::string(clause) + " is not supported in " +
                                         target_dialect_name(g));
      !s)
    return std::unexpected(s.error());
  return false;
}

}  // namespace

Result<bool> table_clause_written(Generator& g, const Expression& property, bool trailing) {
  if (!g.cfg().source_dialect && !g.has_target()) return true;
  if (!raw_clause_read(g, property)) return leave_out(g, raw_clause_name(property.as<ast::Raw>().sql));
  if (!storage_option_read(g, property)) return leave_out(g, property.as<ast::StorageProperty>().name);
  // A tree of no known dialect keeps its clauses, which may be the target's. A dialect's reader
  // reads some clauses of others' too (PostgreSQL's STORED AS), which its engine does not.
  if (!g.cfg().source_dialect) return true;
  for (const TableClauseRow& row : kTableClauses)
    if (row.kind == property.kind() && !read_by(g, row.readers) && row.applies(property, trailing))
      return leave_out(g, row.clause);
  return true;
}

}  // namespace trelvane::gen
