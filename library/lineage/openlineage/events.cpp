// The OpenLineage job and run events of one statement: the column lineage with the options'
// values of the envelope and the job facets.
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

// The keys both events share, the lineage moved in.
Result<Event> job_event(std::string_view sql, const Options& options) {
  auto lineage = openlineage_column_lineage_facet(sql, options);
  if (!lineage) return std::move(lineage).failure();
  return Event{*options.event_time, options.producer, *options.job_namespace, *options.job_name, std::string(sql),
               options.dialect, std::move(*lineage), std::nullopt};
}

}  // namespace

std::string_view event_type_name(EventType type) noexcept { return kEventTypeNames[static_cast<std::size_t>(type)]; }

std::optional<EventType> find_event_type(std::string_view name) noexcept {
  for (std::size_t i = 0; i < kEventTypeNames.size(); ++i)
    if (kEventTypeNames[i] == name) return static_cast<EventType>(i);
  return std::nullopt;
}

Result<Event> openlineage_job_event(std::string_view sql, const Options& options) {
  if (auto missing = missing_option({{"jobNamespace", &options.job_namespace},
                                     {"jobName", &options.job_name},
                                     {"eventTime", &options.event_time}}))
    return std::unexpected<ErrorHandle>(std::move(*missing));
  return job_event(sql, options);
}

Result<Event> openlineage_run_event(std::string_view sql, const Options& options) {
  if (auto missing = missing_option({{"jobNamespace", &options.job_namespace},
                                     {"jobName", &options.job_name},
                                     {"eventTime", &options.event_time},
                                     {"runId", &options.run_id}}))
    return std::unexpected<ErrorHandle>(std::move(*missing));
  if (!options.event_type) return std::unexpected<ErrorHandle>(SqlError::parse("Missing required option: eventType"));
  auto event = job_event(sql, options);
  if (event) event->run = Run{*options.event_type, *options.run_id};
  return event;
}

}  // namespace trelvane::lineage::openlineage
