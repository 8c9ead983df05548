// The OpenLineage job and run events of one statement: the column lineage's datasets in the
// event envelope, with the SQL and job-type job facets.
#include <array>

#include "lineage/openlineage/steps.h"
#include "tokens/unicode_classes.h"

namespace trelvane::lineage::openlineage {
namespace {

constexpr std::array<std::string_view, 6> kEventTypeNames{"START", "RUNNING", "COMPLETE", "ABORT", "FAIL", "OTHER"};

// The first required option that is absent or blank, as the error naming it.
std::optional<SqlError> missing_option(std::initializer_list<std::pair<std::string_view, const std::optional<std::string>*>> required) {
  for (const auto& [key, value] : required)
    if (!*value || tokens::trim_unicode_white_space(**value).empty())
      return SqlError::parse("Missing required option: " + std::string(key));
  return std::nullopt;
}

Document job_facets(std::string_view sql, const Options& options) {
  Document sql_facet = Document::object();
  put(sql_facet, "_producer", options.producer);
  put(sql_facet, "_schemaURL", kSqlFacetSchemaUrl);
  put(sql_facet, "query", sql);
  put(sql_facet, "dialect", dialect_name(options.dialect));
  Document job_type = Document::object();
  put(job_type, "_producer", options.producer);
  put(job_type, "_schemaURL", kJobTypeFacetSchemaUrl);
  put(job_type, "processingType", "BATCH");
  put(job_type, "integration", "TRELVANE_SQL");
  put(job_type, "jobType", "QUERY");
  Document facets = Document::object();
  put(facets, "sql", std::move(sql_facet));
  put(facets, "jobType", std::move(job_type));
  return facets;
}

Document datasets_document(std::vector<Dataset>& datasets) {
  Document list = Document::array();
  list.get_ref<Document::array_t&>().reserve(datasets.size());
  for (Dataset& dataset : datasets) {
    Document item = Document::object();
    put(item, "namespace", std::move(dataset.namespace_));
    put(item, "name", std::move(dataset.name));
    if (!dataset.facets.empty()) {
      Document facets = Document::object();
      for (auto& [name, facet] : dataset.facets) put(facets, name, std::move(facet));
      put(item, "facets", std::move(facets));
    }
    list.push_back(std::move(item));
  }
  return list;
}

// The keys both events share, the lineage's datasets moved in; its warnings go with them.
Result<EventResult> job_event(std::string_view sql, const Options& options) {
  auto lineage = openlineage_column_lineage_facet(sql, options);
  if (!lineage) return std::move(lineage).failure();
  Document job = Document::object();
  put(job, "namespace", *options.job_namespace);
  put(job, "name", *options.job_name);
  put(job, "facets", job_facets(sql, options));
  Document event = Document::object();
  put(event, "eventTime", *options.event_time);
  put(event, "producer", options.producer);
  put(event, "schemaURL", kEventSchemaUrl);
  put(event, "job", std::move(job));
  put(event, "inputs", datasets_document(lineage->inputs));
  put(event, "outputs", datasets_document(lineage->outputs));
  return EventResult{std::move(event), std::move(lineage->warnings)};
}

}  // namespace

std::string_view event_type_name(EventType type) noexcept { return kEventTypeNames[static_cast<std::size_t>(type)]; }

std::optional<EventType> find_event_type(std::string_view name) noexcept {
  for (std::size_t i = 0; i < kEventTypeNames.size(); ++i)
    if (kEventTypeNames[i] == name) return static_cast<EventType>(i);
  return std::nullopt;
}

Result<EventResult> openlineage_job_event_document(std::string_view sql, const Options& options) {
  if (auto missing = missing_option({{"jobNamespace", &options.job_namespace},
                                     {"jobName", &options.job_name},
                                     {"eventTime", &options.event_time}}))
    return std::unexpected<ErrorHandle>(std::move(*missing));
  return job_event(sql, options);
}

Result<EventResult> openlineage_run_event_document(std::string_view sql, const Options& options) {
  if (auto missing = missing_option({{"jobNamespace", &options.job_namespace},
                                     {"jobName", &options.job_name},
                                     {"eventTime", &options.event_time},
                                     {"runId", &options.run_id}}))
    return std::unexpected<ErrorHandle>(std::move(*missing));
  if (!options.event_type) return std::unexpected<ErrorHandle>(SqlError::parse("Missing required option: eventType"));
  auto result = job_event(sql, options);
  if (!result) return result;
  Document run = Document::object();
  put(run, "runId", *options.run_id);
  put(run, "facets", Document::object());
  put(result->event, "eventType", event_type_name(*options.event_type));
  put(result->event, "run", std::move(run));
  return result;
}

}  // namespace trelvane::lineage::openlineage
