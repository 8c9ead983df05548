#include "normalization/query_forms.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/column_definitions.h"
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/kind_set.h"
#include "core/node_accessors.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"
#include "normalization/numeric_class.h"
#include "normalization/pair_tables.h"
#include "traversal/walks.h"

namespace trelvane::normalization {
namespace {

using namespace ast;
using D = DialectType;
using dialects::note_unsupported;

// ---- MySQL's index hints ----

// The dialects that read MySQL's USE, FORCE and IGNORE INDEX after a table.
constexpr DialectSet kIndexHintDialects{D::MySQL, D::SingleStore, D::TiDB, D::Generic};

// An index hint steers the plan only: it goes where the target has none.
bool index_hints_dropped(ExprPtr& node, const NormalizationContext&) {
  auto& hints = node->as<TableRef>().hints;
  erase_if(hints, [](const ExprPtr& hint) { return hint && hint->kind() == Kind::IndexTableHint; });
  return false;
}

// ---- time travel ----

constexpr DialectSet kAtBeforeDialects{D::Snowflake, D::DuckDB, D::Generic};
constexpr DialectSet kVersionAsOfDialects{D::Hive,   D::Spark,  D::Databricks, D::Trino,
                                          D::Presto, D::Athena, D::Dremio,     D::Generic};

// DuckDB's AT takes a version or a timestamp; Snowflake's BEFORE, OFFSET and STATEMENT are its
// own, and it has no VERSION.
bool target_reads_point(const HistoricalData& when, D target) {
  const Expression& word = *when.this_;
  if (target == D::Snowflake) return !ascii_iequals(when.kind, "VERSION");
  return word.kind() == Kind::Identifier && ascii_iequals(word.as<Identifier>().name, "AT") &&
         (ascii_iequals(when.kind, "TIMESTAMP") || ascii_iequals(when.kind, "VERSION"));
}

// A table read as of another time is another table's rows: where the target has no such
// clause it stays as read, noted.
bool time_travel_noted(ExprPtr& node, const NormalizationContext& context) {
  const TableRef& table = node->as<TableRef>();
  const D target = context.target;
  // The clause is kept as its text, which T-SQL's and BigQuery's readers take in their own
  // spellings only; Fabric's warehouse has no system-versioned tables.
  const bool system_time_kept = target == D::Generic || (kTsqlFamily.contains(context.source) && target == D::TSQL);
  if (table.system_time && !system_time_kept) note_unsupported("time travel (FOR SYSTEM_TIME)");
  if (table.changes && target != D::Snowflake && target != D::Generic) note_unsupported("Snowflake's CHANGES clause");
  else if (table.when && table.when->this_ &&
           (!kAtBeforeDialects.contains(target) || (target != D::Generic && !target_reads_point(*table.when, target))))
    note_unsupported("time travel (AT | BEFORE)");
  if (table.version && !kVersionAsOfDialects.contains(target)) note_unsupported("time travel (VERSION | TIMESTAMP AS OF)");
  return false;
}

// ---- ClickHouse's IN forms ----

// GLOBAL IN is IN where no cluster spreads the query, and a tuple of values on the right is
// the list of those values.
bool clickhouse_in_forms(ExprPtr& node, const NormalizationContext&) {
  auto& in = node->as<In>();
  in.global = false;
  if (in.is_field && in.expressions.size() == 1 && in.expressions.front() &&
      is_function_named(*in.expressions.front(), "TUPLE") && !in.expressions.front()->as<Function>().args.empty()) {
    std::vector<ExprPtr> values = std::move(in.expressions.front()->as<Function>().args);
    in.expressions = std::move(values);
    in.is_field = false;
  }
  return false;
}

// ---- clauses of a query ----

// ClickHouse's PREWHERE filters before WHERE: the same rows come out of both AND-ed in WHERE.
bool prewhere_into_where(ExprPtr& node, const NormalizationContext&) {
  auto& select = node->as<Select>();
  if (!select.prewhere) return false;
  ExprPtr prewhere = std::move(select.prewhere);
  if (select.where_clause && select.where_clause->this_)
    select.where_clause->this_ = make_binary(Kind::And, std::move(prewhere), std::move(select.where_clause->this_));
  else
    select.where_clause = Where{std::move(prewhere)};
  return false;
}

constexpr DialectSet kLockWaitDialects{D::Oracle, D::MySQL, D::Generic};
// The targets whose writer leaves locking clauses out, and notes them.
constexpr DialectSet kNoLockingDialects{D::Redshift, D::TSQL, D::Fabric, D::SQLite, D::DuckDB};

// The targets that lock no rows a query reads, and Oracle, which has no FOR SHARE.
constexpr DialectSet kNoLockingReadDialects{D::BigQuery, D::Snowflake,  D::Spark, D::Databricks, D::Hive,
                                            D::Trino,    D::Presto,     D::Athena, D::Dune,      D::ClickHouse,
                                            D::Exasol,   D::Teradata,   D::Doris,  D::StarRocks, D::DataFusion,
                                            D::Dremio,   D::Drill,      D::Druid,  D::Solr,      D::Tableau};

bool locking_reads_noted(ExprPtr& node, const NormalizationContext& context) {
  const auto& locks = node->as<Select>().locks;
  if (locks.empty()) return false;
  if (kNoLockingReadDialects.contains(context.target)) note_unsupported("Locking reads (FOR UPDATE, FOR SHARE)");
  else if (context.target == D::Oracle && std::ranges::any_of(locks, [](const Lock& l) { return !l.update; }))
    note_unsupported("FOR SHARE");
  return false;
}

// FOR UPDATE WAIT n waits n seconds for a locked row; elsewhere the lock waits as the target's
// own does, noted.
bool lock_waits_noted(ExprPtr& node, const NormalizationContext&) {
  for (Lock& lock : node->as<Select>().locks)
    if (lock.wait && lock.wait->kind() != Kind::Boolean) {
      note_unsupported("FOR UPDATE WAIT n");
      lock.wait = nullptr;
    }
  return false;
}

// ---- stars, PIVOT and UNPIVOT ----

constexpr DialectSet kStarExceptDialects{D::BigQuery,   D::DuckDB,     D::Snowflake, D::ClickHouse,
                                         D::Databricks, D::DataFusion, D::Generic};
constexpr DialectSet kStarReplaceDialects{D::BigQuery, D::DuckDB, D::Snowflake, D::ClickHouse, D::Generic};
constexpr DialectSet kStarRenameDialects{D::Snowflake, D::DuckDB, D::Generic};

// A star's EXCEPT, REPLACE or RENAME names the columns it leaves out or changes: without the
// source's columns known, the target's plain star would give others.
bool star_modifiers_noted(ExprPtr& node, const NormalizationContext& context) {
  const Star& star = node->as<Star>();
  if (star.except && !star.except->empty() && !kStarExceptDialects.contains(context.target))
    note_unsupported("SELECT * EXCEPT");
  if (star.replace && !star.replace->empty() && !kStarReplaceDialects.contains(context.target))
    note_unsupported("SELECT * REPLACE");
  if (star.rename && !star.rename->empty() && !kStarRenameDialects.contains(context.target))
    note_unsupported("SELECT * RENAME");
  return false;
}

constexpr DialectSet kPivotDialects{D::Snowflake,  D::Oracle,   D::TSQL,     D::Fabric,   D::BigQuery, D::DuckDB,
                                    D::Spark,      D::Databricks, D::Redshift, D::Teradata, D::Generic};

// Redshift's UNPIVOT of an object (FROM t, UNPIVOT t.obj AS value AT key) gives a row per
// attribute: no other dialect reads it.
bool is_object_unpivot(const Expression& node) {
  if (node.kind() != Kind::Pivot) return false;
  const auto& pivot = node.as<Pivot>();
  return pivot.unpivot && pivot.expressions.empty() && pivot.fields.empty();
}

bool object_unpivot_noted(ExprPtr& node, const NormalizationContext&) {
  if (is_object_unpivot(*node)) note_unsupported("Redshift's UNPIVOT of an object");
  return false;
}

// PIVOT and UNPIVOT spread or gather the columns of a source the query does not name.
bool pivot_noted(ExprPtr& node, const NormalizationContext&) {
  if (is_object_unpivot(*node)) return false;
  const bool unpivot = node->kind() == Kind::Unpivot || node->as<Pivot>().unpivot;
  note_unsupported(unpivot ? "UNPIVOT" : "PIVOT");
  return false;
}

// ---- sequences and bind variables ----

constexpr DialectSet kNextValueForDialects{D::TSQL, D::Fabric, D::TiDB, D::Generic};
constexpr DialectSet kNextvalCallDialects{D::PostgreSQL, D::CockroachDB, D::DuckDB, D::Vertica};
constexpr DialectSet kNextvalColumnDialects{D::Oracle, D::Snowflake, D::HANA};

// The sequence's name as PostgreSQL's nextval takes it in a string: each part, quoted where
// it was.
std::optional<std::string> sequence_name_text(const Expression& name) {
  auto part = [](const Identifier& id) {
    if (!id.quoted) return std::string(id.name);
    std::string quoted = "\"";
    for (char c : std::string_view(id.name)) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
  };
  switch (name.kind()) {
    case Kind::Column: {
      const auto& column = name.as<Column>();
      return column.table ? part(*column.table) + "." + part(column.name) : part(column.name);
    }
    case Kind::Identifier: return part(name.as<Identifier>());
    case Kind::Dot: {
      const auto& dot = name.as<DotAccess>();
      auto head = dot.this_ ? with_stack_growth([&] { return sequence_name_text(*dot.this_); }) : std::nullopt;
      return head ? std::optional<std::string>(*head + "." + part(dot.field)) : std::nullopt;
    }
    default: return std::nullopt;
  }
}

// NEXT VALUE FOR s is nextval('s') in the PostgreSQL family and DuckDB, s.NEXTVAL in Oracle's
// and Snowflake's. Its OVER (ORDER BY ...), T-SQL's numbering of a query's rows, has no form
// elsewhere.
bool next_value_for_target(ExprPtr& node, const NormalizationContext& context) {
  auto& next = node->as<NextValueFor>();
  if (next.order) {
    if (!kTsqlFamily.contains(context.target) && context.target != D::Generic)
      note_unsupported("NEXT VALUE FOR ... OVER (ORDER BY ...)");
    return false;
  }
  if (kNextValueForDialects.contains(context.target) || !next.this_) return false;
  if (kNextvalCallDialects.contains(context.target)) {
    if (auto text = sequence_name_text(*next.this_)) {
      std::vector<ExprPtr> args;
      args.push_back(make_string_literal(std::move(*text)));
      node = make_function_expr("nextval", std::move(args));
      return true;
    }
  } else if (kNextvalColumnDialects.contains(context.target)) {
    node = make_node(Kind::Dot, DotAccess{std::move(next.this_), make_identifier("NEXTVAL"), {}});
    return true;
  }
  note_unsupported("NEXT VALUE FOR");
  return false;
}

// Oracle's and Snowflake's s.NEXTVAL (sch.s.NEXTVAL) is the sequence's next value, which
// another target takes as its NEXT VALUE FOR s.
bool sequence_nextval_for_target(ExprPtr& node, const NormalizationContext& context) {
  const auto is_nextval = [](const Identifier& name) { return !name.quoted && ascii_iequals(name.name, "NEXTVAL"); };
  ExprPtr sequence;
  if (node->kind() == Kind::Column) {
    const auto& column = node->as<Column>();
    if (!column.table || !is_nextval(column.name)) return false;
    Column name;
    name.name = *column.table;
    sequence = make_node(Kind::Column, std::move(name));
  } else if (node->kind() == Kind::Dot && node->as<DotAccess>().this_ && is_nextval(node->as<DotAccess>().field)) {
    sequence = std::move(node->as<DotAccess>().this_);
  } else {
    return false;
  }
  node = make_node(Kind::NextValueFor, NextValueFor{std::move(sequence)});
  next_value_for_target(node, context);
  return true;
}

bool from_nextval_column_dialect(const NormalizationContext& c) {
  return kNextvalColumnDialects.contains(c.source) && !kNextvalColumnDialects.contains(c.target) && c.target != D::Generic;
}

// The dialects that bind :name and :n.
constexpr DialectSet kColonParameterDialects{D::Oracle,     D::SQLite,  D::Snowflake, D::Spark,  D::Databricks,
                                             D::HANA,       D::Teradata, D::Exasol,   D::Generic};

// A bind variable :name is DuckDB's $name; a numbered one :n is $n in DuckDB and the
// PostgreSQL family. Elsewhere the client binds otherwise, noted.
bool colon_parameter_for_target(ExprPtr& node, const NormalizationContext& context) {
  auto& parameter = node->as<Parameter>();
  if (parameter.style != ParameterStyle::Colon || kColonParameterDialects.contains(context.target)) return false;
  const bool numbered = parameter.index.has_value();
  if (context.target == D::DuckDB || (numbered && kPostgresDescendants.contains(context.target) &&
                                       context.target != D::Redshift)) {
    parameter.style = ParameterStyle::Dollar;
    return false;
  }
  note_unsupported("a bind variable :name");
  return false;
}

// A numbered $n is bound by its number in the PostgreSQL family and DuckDB (T-SQL's writer
// spells it @pn). Oracle's :n and the MySQL family's ? are bound in the order they stand, so a
// numbering other than 1, 2, ... in order is noted; Snowflake's :n is bound by its number.
// ClickHouse binds only {name: Type}, and reads $1 as a name.
struct NumberedParameterForm {
  DialectSet targets;
  std::optional<ParameterStyle> style;
  bool bound_in_order;
};
constexpr NumberedParameterForm kNumberedParameterForms[] = {
    {{D::Oracle}, ParameterStyle::Colon, true},
    {{D::Snowflake}, ParameterStyle::Colon, false},
    {kMySqlFamily, ParameterStyle::Question, true},
    {{D::ClickHouse}, std::nullopt, false},
};

bool numbered_parameter_for_target(ExprPtr& node, const NormalizationContext& context) {
  auto& parameter = node->as<Parameter>();
  if (parameter.style != ParameterStyle::Dollar || !parameter.index) return false;
  for (const NumberedParameterForm& form : kNumberedParameterForms) {
    if (!form.targets.contains(context.target)) continue;
    if (!form.style) {
      note_unsupported("a numbered parameter $n");
      return false;
    }
    if (form.bound_in_order && !context.numbered_parameters_in_order)
      note_unsupported("numbered parameters that do not stand as 1, 2, ... in order, each once (bound in the order they stand)");
    parameter.style = *form.style;
    if (form.style == ParameterStyle::Question) parameter.index.reset();
    return false;
  }
  return false;
}

// T-SQL's @@ROWCOUNT, @@SPID and the like read the session's state, as the MySQL family's
// @@sql_mode and BigQuery's @@project_id read their systems' variables: no other target has
// them under these names (PostgreSQL and DuckDB read @@x as an operator on a column x).
struct SystemValues {
  DialectSet sources;
  std::string_view feature;
};
constexpr SystemValues kSystemValues[] = {
    {kTsqlFamily, "a T-SQL @@ session value"},
    {kMySqlFamily, "a MySQL @@ system variable"},
    {{D::BigQuery}, "a BigQuery @@ system variable"},
};

bool reads_system_values(const NormalizationContext& c) {
  return c.target != D::Generic &&
         std::ranges::any_of(kSystemValues, [&](const SystemValues& row) { return row.sources.contains(c.source) && !row.sources.contains(c.target); });
}

bool system_value_noted(ExprPtr& node, const NormalizationContext& context) {
  if (node->as<Parameter>().style != ParameterStyle::DoubleAt) return false;
  for (const SystemValues& row : kSystemValues)
    if (row.sources.contains(context.source)) note_unsupported(std::string(row.feature));
  return false;
}

// Snowflake's $1, t.$2 name a query's columns by their position (a stage file's, a VALUES
// table's): elsewhere $1 is a parameter of a prepared statement, and t.$2 no name.
bool is_position_name(std::string_view name) {
  return name.size() > 1 && name.front() == '$' && std::ranges::all_of(name.substr(1), [](char c) { return c >= '0' && c <= '9'; });
}

bool snowflake_column_position_noted(ExprPtr& node, const NormalizationContext&) {
  const bool position = node->kind() == Kind::Parameter
                            ? node->as<Parameter>().style == ParameterStyle::Dollar && node->as<Parameter>().index.has_value()
                            : !node->as<Column>().name.quoted && is_position_name(node->as<Column>().name.name);
  if (position) note_unsupported("Snowflake's column named by its position ($1)");
  return false;
}

// ---- predicates and calls of one dialect's own ----

constexpr DialectSet kOverlapsDialects{D::PostgreSQL, D::CockroachDB, D::Oracle, D::Teradata, D::Vertica, D::Generic};

// (s1, e1) OVERLAPS (s2, e2) orders each pair and reads it as half open: no plain comparison
// of the four keeps every case.
bool overlaps_noted(ExprPtr&, const NormalizationContext&) {
  note_unsupported("OVERLAPS");
  return false;
}

// The PostgreSQL family's OVERLAPS compares two pairs (start, end); Teradata's compares two
// PERIOD values, x OVERLAPS y, which it has no type for.
constexpr DialectSet kPairOverlapsDialects{D::PostgreSQL, D::CockroachDB};

bool is_pair(const ExprPtr& e) { return e && e->kind() == Kind::Tuple && e->as<Tuple>().expressions.size() == 2; }

bool periods_overlap_noted(ExprPtr& node, const NormalizationContext&) {
  const auto& o = node->as<OverlapsExpr>();
  if ((o.this_ || o.expression) && !(is_pair(o.this_) && is_pair(o.expression))) note_unsupported("OVERLAPS of values that are no pairs");
  return false;
}

// Snowflake's COLLATE(x, 'spec') names collations by its own specification strings.
bool collate_call_noted(ExprPtr& node, const NormalizationContext&) {
  if (is_function_named(*node, "COLLATE") && node->as<Function>().args.size() == 2)
    note_unsupported("Snowflake's COLLATE(x, collation)");
  return false;
}

// ---- aggregates and SQL/JSON ----

constexpr DialectSet kListAggOverflowDialects{D::Oracle, D::Trino, D::Athena, D::Dune, D::Exasol, D::Generic};

// LISTAGG's ON OVERFLOW cuts or refuses a text past the engine's own limit; elsewhere the text
// has no such limit, and the clause goes, noted.
bool listagg_overflow_noted(ExprPtr& node, const NormalizationContext&) {
  auto& list = node->as<ListAggFunc>();
  if (!list.on_overflow && !list.max_length) return false;
  note_unsupported("LISTAGG's overflow behavior");
  list.on_overflow.reset();
  list.max_length = nullptr;
  return false;
}

bool is_var_text(const ExprPtr& e, std::string_view text) {
  return e && e->kind() == Kind::Var && ascii_iequals(e->as<Var>().this_, text);
}

ExprPtr duckdb_call(std::string name, ExprPtr argument, ExprPtr second = nullptr) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(argument));
  if (second) args.push_back(std::move(second));
  return make_function_expr(std::move(name), std::move(args));
}

// x IS JSON is DuckDB's json_valid(x); OBJECT, ARRAY and SCALAR test the valid value's type
// (NULL stays NULL, and text that is no JSON false).
bool is_json_for_duckdb(ExprPtr& node, const NormalizationContext&) {
  auto& test = node->as<IsJson>();
  if (!test.this_ || (test.unique_keys && *test.unique_keys != JsonUniqueKeys::Without)) {
    note_unsupported("IS JSON WITH UNIQUE KEYS");
    return false;
  }
  const std::string type = test.json_type ? ascii_uppercase(*test.json_type) : "VALUE";
  if (type != "VALUE" && type != "OBJECT" && type != "ARRAY" && type != "SCALAR") return false;
  ExprPtr value = std::move(test.this_);
  ExprPtr result;
  if (type == "VALUE") {
    result = duckdb_call("json_valid", std::move(value));
  } else {
    ExprPtr kind = duckdb_call("json_type", copy_node(*value));
    ExprPtr typed = type == "SCALAR" ? make_not_in(std::move(kind), [] {
      std::vector<ExprPtr> kinds;
      kinds.push_back(make_string_literal("OBJECT"));
      kinds.push_back(make_string_literal("ARRAY"));
      return kinds;
    }())
                                     : make_binary(Kind::Eq, std::move(kind), make_string_literal(type));
    ExprPtr valid = duckdb_call("json_valid", copy_node(*value));
    CaseBranches branches;
    branches.emplace_back(std::move(valid), std::move(typed));
    result = make_case(std::move(branches), duckdb_call("json_valid", std::move(value)));
  }
  node = test.negated ? make_not(std::move(result)) : std::move(result);
  return true;
}

// JSON_OBJECTAGG keeping NULLs is DuckDB's json_group_object: NULL over no rows, as its own.
// (JSON_ARRAYAGG is written with the other aggregates, as TO_JSON of a LIST.)
bool json_object_agg_for_duckdb(ExprPtr& node, const NormalizationContext&) {
  auto& agg = node->as<JSONObjectAgg>();
  if (!json_object_agg_is_plain(agg)) {
    note_unsupported("JSON_OBJECTAGG with ABSENT ON NULL, unique keys or a return type");
    return false;
  }
  auto& key_value = agg.expressions.front()->as<JSONKeyValue>();
  node = duckdb_call("json_group_object", std::move(key_value.this_), std::move(key_value.expression));
  return true;
}

// PostgreSQL's JSON_OBJECTAGG is its 16th version's; json_object_agg keeps NULL values as
// every version does, and gives NULL over no rows.
bool json_object_agg_for_postgres(ExprPtr& node, const NormalizationContext&) {
  auto& agg = node->as<JSONObjectAgg>();
  if (!json_object_agg_is_plain(agg)) return false;
  auto& key_value = agg.expressions.front()->as<JSONKeyValue>();
  node = duckdb_call("JSON_OBJECT_AGG", std::move(key_value.this_), std::move(key_value.expression));
  return true;
}

// MySQL's JSON_ARRAYAGG keeps NULLs, the SQL/JSON one of the others leaves them out unless told.
bool mysql_json_array_agg_keeps_nulls(ExprPtr& node, const NormalizationContext&) {
  auto& agg = node->as<JSONArrayAgg>();
  if (!agg.null_handling) agg.null_handling = make_node(Kind::Var, Var{"NULL ON NULL"});
  return false;
}

// ---- collection types and values ----

// The targets without arrays, and those without maps or structs besides.
constexpr DialectSet kNoArrayDialects{D::TSQL,     D::Fabric, D::Oracle,      D::Exasol, D::Tableau,
                                      D::Teradata, D::Solr,   D::SingleStore, D::TiDB};
constexpr DialectSet kNoMapDialects =
    kNoArrayDialects | DialectSet{D::PostgreSQL, D::CockroachDB, D::BigQuery, D::HANA, D::Vertica, D::Druid};
constexpr DialectSet kNoStructDialects =
    kNoArrayDialects | DialectSet{D::PostgreSQL, D::CockroachDB, D::Materialize, D::HANA, D::Druid};

// PostgreSQL's column of a struct holds a JSON object (JSONB, which the DDL forms write); its
// composite types are objects of a schema of their own, and a cast has no such value.
constexpr DialectSet kJsonStructColumns{D::PostgreSQL};

const char* lacked_collection_type(const DataType& type, D target, bool column);

// The first collection kind of a type (or one it holds) that the target lacks.
const char* lacked_held_collection_type(const DataType& type, D target, bool column) {
  return with_stack_growth([&] { return lacked_collection_type(type, target, column); });
}

const char* lacked_collection_type(const DataType& type, D target, bool column) {
  const auto held = [&](const DataType& inner) { return lacked_held_collection_type(inner, target, false); };
  if (const auto* nullable = std::get_if<DataType::Nullable>(&type.v)) return held(*nullable->inner);
  if (const auto* array = std::get_if<DataType::Array>(&type.v))
    return kNoArrayDialects.contains(target) ? "an ARRAY type" : held(*array->element_type);
  if (const auto* list = std::get_if<DataType::List>(&type.v))
    return kNoArrayDialects.contains(target) ? "an ARRAY type" : held(*list->element_type);
  if (const auto* map = std::get_if<DataType::Map>(&type.v)) {
    if (kNoMapDialects.contains(target)) return "a MAP type";
    const char* key = held(*map->key_type);
    return key ? key : held(*map->value_type);
  }
  if (const auto* fields = std::get_if<DataType::Struct>(&type.v)) {
    if (column && kJsonStructColumns.contains(target)) return nullptr;
    if (kNoStructDialects.contains(target)) return "a STRUCT type";
    for (const StructField& field : fields->fields)
      if (const char* lacked = held(field.data_type)) return lacked;
  }
  return nullptr;
}

// A cast to, or a column of, a collection type the target has no such type for. MySQL's and
// SQLite's writers note their own.
bool collection_types_noted(ExprPtr& node, const NormalizationContext& context) {
  const bool cast = node->kind() == Kind::Cast || node->kind() == Kind::TryCast || node->kind() == Kind::SafeCast;
  auto note = [&](const DataType& type) {
    if (const char* lacked = lacked_collection_type(type, context.target, !cast)) note_unsupported(lacked);
  };
  if (cast) note(node->as<Cast>().to);
  else for_each_column_type(*node, note);
  return false;
}

// MySQL's CONVERT(x USING charset) recodes a text: the others keep one character set a text.
bool charset_conversion_noted(ExprPtr& node, const NormalizationContext&) {
  if (std::holds_alternative<DataType::CharacterSet>(node->as<Cast>().to.v))
    note_unsupported("CONVERT(... USING a character set)");
  return false;
}

// Exasol and Tableau have no arrays, maps or structs: the calls that build one are noted.
bool collection_calls_noted(ExprPtr& node, const NormalizationContext&) {
  if (is_function_named_any(*node, {"MAP", "MAP_FROM_ARRAYS", "MAP_FROM_ENTRIES", "STR_TO_MAP"}))
    note_unsupported("a map value");
  else if (is_function_named_any(*node, {"ARRAY", "ARRAY_CONSTRUCT", "LIST_VALUE"}))
    note_unsupported("an array value");
  else if (is_function_named_any(*node, {"STRUCT", "NAMED_STRUCT", "STRUCT_PACK", "OBJECT_CONSTRUCT"}))
    note_unsupported("a struct value");
  return false;
}

// A subscript reads an array's element, a map's value or a field: the MySQL family, SQLite and
// T-SQL read a bracket otherwise, and these targets have no value to subscript.
constexpr DialectSet kNoSubscriptDialects{D::MySQL,  D::SingleStore, D::TiDB,    D::SQLite, D::TSQL,
                                          D::Fabric, D::Oracle,      D::Exasol,  D::Tableau, D::Teradata};

bool subscript_noted(ExprPtr&, const NormalizationContext&) {
  note_unsupported("an array subscript");
  return false;
}

// ---- clauses and operators of one engine's own ----

// Oracle's ROWID is a row's address: SQLite's rowid, an integer key, is no such value.
bool rowid_noted(ExprPtr& node, const NormalizationContext&) {
  if (node->as<Pseudocolumn>().kind == PseudocolumnKind::Rowid) note_unsupported("Oracle's ROWID");
  return false;
}

// Teradata's (FORMAT '...') after a value formats it as text, by the value's type.
bool format_phrase_noted(ExprPtr&, const NormalizationContext&) {
  note_unsupported("Teradata's FORMAT phrase");
  return false;
}

// ClickHouse's tuple.1 reads a tuple's element by its position.
bool tuple_position_noted(ExprPtr& node, const NormalizationContext&) {
  const std::string& field = node->as<DotAccess>().field.name;
  if (!field.empty() && std::ranges::all_of(field, [](char c) { return c >= '0' && c <= '9'; }))
    note_unsupported("ClickHouse's tuple element by position (t.1)");
  return false;
}

// ---- the table ----

using Applies = bool (*)(const NormalizationContext&);
using Rewrite = bool (*)(ExprPtr& node, const NormalizationContext&);

// ---- The types of a recursive query's terms ----

// A select item's value, its alias aside.
ExprPtr& item_value(ExprPtr& item) { return item->kind() == Kind::Alias ? item->as<Alias>().this_ : item; }

// PostgreSQL takes a recursive query's column types from its first term and fails where the
// recursive term's are wider: an integer of the first term is a BIGINT where the recursive
// term's value holds a BIGINT cast (a rewrite's, as of SQLite's remainder of values of unknown
// type), as SQLite's integers are.
void first_term_integers_widened(Cte& cte) {
  if (!cte.this_ || cte.this_->kind() != Kind::Union) return;
  auto& terms = cte.this_->as<Union>();
  if (!terms.left || !terms.right || terms.left->kind() != Kind::Select || terms.right->kind() != Kind::Select) return;
  // SQLite's recursion is a term that reads the query's own name, RECURSIVE or not.
  const auto names_query = [&](const Expression& table) {
    const auto& name = table.as<TableRef>();
    return !name.schema && !name.catalog && ascii_iequals(name.name.name, cte.alias.name);
  };
  if (!traversal::any_node_of(*terms.right, KindSet{Kind::Table}, names_query)) return;
  auto& first = terms.left->as<Select>().expressions;
  auto& recursive = terms.right->as<Select>().expressions;
  for (std::size_t i = 0; i < std::min(first.size(), recursive.size()); ++i) {
    if (!first[i] || !recursive[i]) continue;
    ExprPtr& value = item_value(first[i]);
    if (!value || is_bigint_cast(*value) || numeric_class_of(*value) != NumericClass::Integer) continue;
    if (traversal::any_node_of(*recursive[i], KindSet{Kind::Cast}, is_bigint_cast))
      value = make_cast(std::move(value), DataType{DataType::BigInt{}});
  }
}

bool recursive_terms_typed_alike(ExprPtr& node, const NormalizationContext&) {
  OptionalBox<With>* with = node_with_clause(*node);
  if (!with || !*with) return false;
  for (Cte& cte : (*with)->ctes) first_term_integers_widened(cte);
  return false;
}

struct QueryFormRule {
  Kind kind;
  Applies applies;
  Rewrite rewrite;
};

bool into_another(const NormalizationContext& c) { return c.source != c.target; }
bool snowflake_to_another(const NormalizationContext& c) {
  return c.source == D::Snowflake && c.target != D::Snowflake && c.target != D::Generic;
}

constexpr QueryFormRule kQueryFormRules[] = {
    {Kind::Select, [](const NormalizationContext& c) { return into_another(c) && c.target == D::PostgreSQL; },
     recursive_terms_typed_alike},
    {Kind::Union, [](const NormalizationContext& c) { return into_another(c) && c.target == D::PostgreSQL; },
     recursive_terms_typed_alike},
    {Kind::Table, [](const NormalizationContext& c) { return !kIndexHintDialects.contains(c.target); }, index_hints_dropped},
    {Kind::Table, into_another, time_travel_noted},
    {Kind::In, [](const NormalizationContext& c) { return c.target != D::ClickHouse; }, clickhouse_in_forms},
    {Kind::Select, [](const NormalizationContext& c) { return c.target != D::ClickHouse; }, prewhere_into_where},
    {Kind::Select,
     [](const NormalizationContext& c) {
       return into_another(c) && !kLockWaitDialects.contains(c.target) && !kNoLockingDialects.contains(c.target);
     },
     lock_waits_noted},
    {Kind::Select, into_another, locking_reads_noted},
    {Kind::Star, into_another, star_modifiers_noted},
    {Kind::Pivot, [](const NormalizationContext& c) { return into_another(c) && !kPivotDialects.contains(c.target); },
     pivot_noted},
    {Kind::Unpivot, [](const NormalizationContext& c) { return into_another(c) && !kPivotDialects.contains(c.target); },
     pivot_noted},
    {Kind::Pivot, into_another, object_unpivot_noted},
    {Kind::NextValueFor, into_another, next_value_for_target},
    {Kind::Column, from_nextval_column_dialect, sequence_nextval_for_target},
    {Kind::Dot, from_nextval_column_dialect, sequence_nextval_for_target},
    {Kind::Parameter, into_another, colon_parameter_for_target},
    {Kind::Parameter, into_another, numbered_parameter_for_target},
    {Kind::Parameter, reads_system_values, system_value_noted},
    {Kind::Parameter, snowflake_to_another, snowflake_column_position_noted},
    {Kind::Column, snowflake_to_another, snowflake_column_position_noted},
    {Kind::Overlaps, [](const NormalizationContext& c) { return into_another(c) && !kOverlapsDialects.contains(c.target); },
     overlaps_noted},
    {Kind::Overlaps, [](const NormalizationContext& c) { return into_another(c) && kPairOverlapsDialects.contains(c.target); },
     periods_overlap_noted},
    {Kind::Cast, into_another, collection_types_noted},
    {Kind::Cast, [](const NormalizationContext& c) { return !kMySqlFamily.contains(c.target) && c.target != D::Generic; },
     charset_conversion_noted},
    {Kind::TryCast, into_another, collection_types_noted},
    {Kind::SafeCast, into_another, collection_types_noted},
    {Kind::ColumnDef, into_another, collection_types_noted},
    {Kind::CreateTable, into_another, collection_types_noted},
    {Kind::AlterTable, into_another, collection_types_noted},
    {Kind::Function, [](const NormalizationContext& c) { return c.target == D::Exasol || c.target == D::Tableau; },
     collection_calls_noted},
    {Kind::Subscript, [](const NormalizationContext& c) { return into_another(c) && kNoSubscriptDialects.contains(c.target); },
     subscript_noted},
    {Kind::ListAgg, [](const NormalizationContext& c) { return into_another(c) && !kListAggOverflowDialects.contains(c.target); },
     listagg_overflow_noted},
    {Kind::IsJson, [](const NormalizationContext& c) { return into_another(c) && c.target == D::DuckDB; }, is_json_for_duckdb},
    {Kind::JSONObjectAgg, [](const NormalizationContext& c) { return into_another(c) && c.target == D::DuckDB; },
     json_object_agg_for_duckdb},
    {Kind::JSONObjectAgg,
     [](const NormalizationContext& c) { return c.target == D::PostgreSQL && !kPostgresFamily.contains(c.source); },
     json_object_agg_for_postgres},
    {Kind::JSONArrayAgg,
     [](const NormalizationContext& c) {
       return kMySqlFamily.contains(c.source) && (c.target == D::Oracle || kTsqlFamily.contains(c.target));
     },
     mysql_json_array_agg_keeps_nulls},
    {Kind::Function,
     [](const NormalizationContext& c) { return c.source == D::Snowflake && c.target != D::Snowflake && c.target != D::Generic; },
     collate_call_noted},
    {Kind::FormatPhrase, [](const NormalizationContext& c) { return c.target != D::Teradata; }, format_phrase_noted},
    {Kind::Pseudocolumn, [](const NormalizationContext& c) { return c.target != D::Oracle && c.target != D::Generic; },
     rowid_noted},
    {Kind::Dot,
     [](const NormalizationContext& c) { return c.source == D::ClickHouse && c.target != D::ClickHouse && c.target != D::Generic; },
     tuple_position_noted},
};

}  // namespace

bool json_array_agg_keeps_nulls(const JSONArrayAgg& agg, DialectType source) {
  return is_var_text(agg.null_handling, "NULL ON NULL") || (!agg.null_handling && kMySqlFamily.contains(source));
}

bool json_object_agg_is_plain(const JSONObjectAgg& agg) {
  const bool unique = agg.unique_keys && agg.unique_keys->kind() == Kind::Boolean && agg.unique_keys->as<BooleanLiteral>().value_;
  const bool pair = agg.expressions.size() == 1 && agg.expressions.front() &&
                    agg.expressions.front()->kind() == Kind::JSONKeyValue;
  return pair && (!agg.null_handling || is_var_text(agg.null_handling, "NULL ON NULL")) && !unique && !agg.return_type &&
         !agg.encoding;
}

KindSet lacked_query_form_kinds(DialectType source, DialectType target) { return kinds_of_rules(kQueryFormRules, source, target); }

bool lacked_query_form_rewrite(ExprPtr& node, const NormalizationContext& context) {
  return PairRules<kQueryFormRules>::apply(node, context);
}

}  // namespace trelvane::normalization
