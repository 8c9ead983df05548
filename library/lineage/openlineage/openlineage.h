// Column lineage in the OpenLineage format: one statement's output dataset, its input
// datasets, the ColumnLineageDatasetFacet of its output fields, the Schema facet where the
// caller's schema knows the output table, and complete job and run events (format 2-0-2),
// which event_writer.h writes out. Whatever fails for one table or field becomes a coded
// warning; the call still succeeds.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dialect_type.h"
#include "core/sql_error.h"
#include "semantic/schema_index.h"

namespace trelvane::lineage::openlineage {

struct DatasetRef {
  std::string namespace_;
  std::string name;
  bool operator==(const DatasetRef&) const = default;
};

enum class EventType : std::uint8_t { Start, Running, Complete, Abort, Fail, Other };

// "START", "RUNNING", "COMPLETE", "ABORT", "FAIL", "OTHER".
std::string_view event_type_name(EventType type) noexcept;
std::optional<EventType> find_event_type(std::string_view name) noexcept;

struct Options {
  DialectType dialect = DialectType::Generic;
  std::string producer;
  std::optional<std::string> dataset_namespace;
  std::map<std::string, DatasetRef, std::less<>> dataset_mappings;
  std::optional<DatasetRef> output_dataset;
  std::shared_ptr<const semantic::ValidationSchema> schema;  // null: none given
  std::optional<std::string> job_namespace, job_name, event_time, run_id;
  std::optional<EventType> event_type;
};

struct Dataset {
  std::string namespace_;
  std::string name;
  // An output's facets: the lineage's column lineage facet, and the Schema facet of the table
  // the schema knows by the dataset's name (held with the schema).
  bool column_lineage = false;
  std::shared_ptr<const semantic::SchemaTable> schema_table;
};

struct Warning {
  std::string_view code;  // one of the warning table's own texts
  std::string message;
};

struct Transformation {
  std::string_view type;     // constants of the format
  std::string_view subtype;
  std::optional<std::string> description;
  std::optional<bool> masking;
  auto operator<=>(const Transformation&) const = default;
};

struct InputField {
  std::string namespace_;
  std::string name;
  std::string field;
  std::vector<Transformation> transformations;
};

struct ColumnLineageFacet {
  std::string producer;
  std::string_view schema_url;  // a constant of the format
  std::map<std::string, std::vector<InputField>> fields;  // output field name -> its input fields
};

struct ColumnLineageResult {
  ColumnLineageFacet facet;
  std::vector<Dataset> inputs;
  std::vector<Dataset> outputs;
  std::vector<Warning> warnings;
};

struct Run {
  EventType type = EventType::Other;
  std::string id;
};

// A job event, or a run event when it has its run: the options' values and the statement's
// column lineage, whose warnings are the event's.
struct Event {
  std::string event_time;
  std::string producer;
  std::string job_namespace;
  std::string job_name;
  std::string query;
  DialectType dialect = DialectType::Generic;
  ColumnLineageResult lineage;
  std::optional<Run> run;
};

Result<ColumnLineageResult> openlineage_column_lineage_facet(std::string_view sql, const Options& options);
Result<Event> openlineage_job_event(std::string_view sql, const Options& options);
Result<Event> openlineage_run_event(std::string_view sql, const Options& options);

}  // namespace trelvane::lineage::openlineage
