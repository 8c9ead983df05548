// The OpenLineage results written straight into their output, key by key: JSON text here,
// Python values in the binding, with no document in between. Every object's keys come in
// byte order, the order the events have always had. A sink has
//   begin_object() begin_kept_object() end_object() begin_array(count) end_array() key(k) text(s)
//   boolean(b) number(n)
// and places each value under the last key in an object, at the end in an array; an array is
// told how many items it gets, which a sink may make room for at once. A kept object is one
// whose first entries, up to its first object or array, are scalars under literal keys: the
// same transformations, input fields and columns come back call after call, and a sink may
// hand out a copy of the object it made for the same entries before.
#pragma once

#include <string>
#include <string_view>

#include "lineage/openlineage/openlineage.h"

namespace trelvane::lineage::openlineage {

inline constexpr std::string_view kEventSchemaUrl = "https://openlineage.io/spec/2-0-2/OpenLineage.json";
inline constexpr std::string_view kColumnLineageSchemaUrl =
    "https://openlineage.io/spec/facets/1-2-0/ColumnLineageDatasetFacet.json";
inline constexpr std::string_view kSchemaFacetSchemaUrl = "https://openlineage.io/spec/facets/1-2-0/SchemaDatasetFacet.json";
inline constexpr std::string_view kSqlFacetSchemaUrl = "https://openlineage.io/spec/facets/1-1-0/SQLJobFacet.json";
inline constexpr std::string_view kJobTypeFacetSchemaUrl = "https://openlineage.io/spec/facets/2-0-3/JobTypeJobFacet.json";

// The writer's keys are literals with no byte to escape, which a sink may copy as they are.
template <class Sink, std::size_t N>
void write_text(Sink& out, const char (&key)[N], std::string_view value) {
  out.key(key);
  out.text(value);
}

template <class Sink>
void write_transformation(Sink& out, const Transformation& t) {
  out.begin_kept_object();
  if (t.description) write_text(out, "description", *t.description);
  if (t.masking) {
    out.key("masking");
    out.boolean(*t.masking);
  }
  write_text(out, "subtype", t.subtype);
  write_text(out, "type", t.type);
  out.end_object();
}

template <class Sink>
void write_input_field(Sink& out, const InputField& field) {
  out.begin_kept_object();
  write_text(out, "field", field.field);
  write_text(out, "name", field.name);
  write_text(out, "namespace", field.namespace_);
  if (!field.transformations.empty()) {
    out.key("transformations");
    out.begin_array(field.transformations.size());
    for (const Transformation& t : field.transformations) write_transformation(out, t);
    out.end_array();
  }
  out.end_object();
}

// What a dataset's "columnLineage" holds.
template <class Sink>
void write_column_lineage_facet(Sink& out, const ColumnLineageFacet& facet) {
  out.begin_object();
  write_text(out, "_producer", facet.producer);
  write_text(out, "_schemaURL", facet.schema_url);
  out.key("fields");
  out.begin_object();
  for (const auto& [name, inputs] : facet.fields) {
    out.key(name);
    out.begin_object();
    out.key("inputFields");
    out.begin_array(inputs.size());
    for (const InputField& field : inputs) write_input_field(out, field);
    out.end_array();
    out.end_object();
  }
  out.end_object();
  out.end_object();
}

template <class Sink>
void write_schema_facet(Sink& out, const semantic::SchemaTable& table, std::string_view producer) {
  out.begin_object();
  write_text(out, "_producer", producer);
  write_text(out, "_schemaURL", kSchemaFacetSchemaUrl);
  out.key("fields");
  out.begin_array(table.columns.size());
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    out.begin_kept_object();
    write_text(out, "name", table.columns[i].name);
    out.key("ordinal_position");
    out.number(i + 1);
    if (!table.columns[i].type.empty()) write_text(out, "type", table.columns[i].type);
    out.end_object();
  }
  out.end_array();
  out.end_object();
}

// Only an output has facets: the lineage's facet, and its Schema facet if the schema knows it.
inline bool has_facets(const Dataset& dataset) { return dataset.column_lineage || dataset.schema_table; }

template <class Sink>
void write_dataset_facets(Sink& out, const Dataset& dataset, const ColumnLineageFacet& facet) {
  out.begin_object();
  if (dataset.column_lineage) {
    out.key("columnLineage");
    write_column_lineage_facet(out, facet);
  }
  if (dataset.schema_table) {
    out.key("schema");
    write_schema_facet(out, *dataset.schema_table, facet.producer);
  }
  out.end_object();
}

template <class Sink>
void write_datasets(Sink& out, const std::vector<Dataset>& datasets, const ColumnLineageFacet& facet) {
  out.begin_array(datasets.size());
  for (const Dataset& dataset : datasets) {
    out.begin_object();
    if (has_facets(dataset)) {
      out.key("facets");
      write_dataset_facets(out, dataset, facet);
    }
    write_text(out, "name", dataset.name);
    write_text(out, "namespace", dataset.namespace_);
    out.end_object();
  }
  out.end_array();
}

template <class Sink>
void write_job(Sink& out, const Event& event) {
  out.begin_object();
  out.key("facets");
  out.begin_object();
  out.key("jobType");
  out.begin_kept_object();
  write_text(out, "_producer", event.producer);
  write_text(out, "_schemaURL", kJobTypeFacetSchemaUrl);
  write_text(out, "integration", "TRELVANE_SQL");
  write_text(out, "jobType", "QUERY");
  write_text(out, "processingType", "BATCH");
  out.end_object();
  out.key("sql");
  out.begin_object();
  write_text(out, "_producer", event.producer);
  write_text(out, "_schemaURL", kSqlFacetSchemaUrl);
  write_text(out, "dialect", dialect_name(event.dialect));
  write_text(out, "query", event.query);
  out.end_object();
  out.end_object();
  write_text(out, "name", event.job_name);
  write_text(out, "namespace", event.job_namespace);
  out.end_object();
}

// The event itself; its warnings are the caller's to report.
template <class Sink>
void write_event(Sink& out, const Event& event) {
  const ColumnLineageResult& lineage = event.lineage;
  out.begin_object();
  write_text(out, "eventTime", event.event_time);
  if (event.run) write_text(out, "eventType", event_type_name(event.run->type));
  out.key("inputs");
  write_datasets(out, lineage.inputs, lineage.facet);
  out.key("job");
  write_job(out, event);
  out.key("outputs");
  write_datasets(out, lineage.outputs, lineage.facet);
  write_text(out, "producer", event.producer);
  if (event.run) {
    out.key("run");
    out.begin_object();
    out.key("facets");
    out.begin_object();
    out.end_object();
    write_text(out, "runId", event.run->id);
    out.end_object();
  }
  write_text(out, "schemaURL", kEventSchemaUrl);
  out.end_object();
}

// The event as compact JSON text, as a lineage server takes it.
std::string event_json(const Event& event);

}  // namespace trelvane::lineage::openlineage
