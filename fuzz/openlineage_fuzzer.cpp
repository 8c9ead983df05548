// The OpenLineage column lineage facet and the job and run events of any statement, under
// options the second byte picks (an output dataset, dataset mappings, a schema made from the
// statement's own names, names that need escaping), give a result or an error and never
// crash; each event's JSON text is well-formed.
#include "core/guard.h"
#include "fuzz_support.h"
#include "lineage/openlineage/event_writer.h"
#include "parser/core/parse_entry.h"

using namespace trelvane;
namespace ol = trelvane::lineage::openlineage;

namespace {

void check_event(const Result<ol::Event>& event) {
  if (!event) return;
  const std::string json = ol::event_json(*event);
  if (!fuzz::is_json(json)) fuzz::broken("an OpenLineage event is no well-formed JSON", json);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto input = fuzz::split_dialect_byte(data, size);
  if (!input) return 0;
  const std::uint8_t shape = fuzz::take_byte(input->text);
  const std::uint8_t choices = fuzz::take_byte(input->text);
  ol::Options options;
  options.dialect = input->dialect;
  options.producer = "https://example.com/trelvane";
  if (choices & 1) options.dataset_namespace = "db";
  if (choices & 2) options.output_dataset = ol::DatasetRef{"ns", choices & 4 ? "out \"\\\x01\xc3\xa9" : "out"};
  if (choices & 8) {
    options.dataset_mappings.emplace("t", ol::DatasetRef{"mapped", "x\ty"});
    options.dataset_mappings.emplace("T", ol::DatasetRef{"", ""});
  }
  options.job_namespace = "jobs";
  options.job_name = choices & 16 ? "job \"\\\n\x7f" : "load";
  options.event_time = "2026-12-29T15:00:00Z";
  options.run_id = "3f0e6a52-5c1b-4b8e-9d43-2f6a7f1c9b10";
  options.event_type = static_cast<ol::EventType>(choices / 32 % 6);
  if (shape % 3 != 0) {
    // The schema knows what the statement names, as read in its dialect.
    auto statements =
        parse_sql_with_guard(builtin_dialect(input->dialect), input->text, default_guard_options_for(input->dialect));
    if (statements && !statements->empty()) options.schema = fuzz::schema_from_statement(*statements->front(), shape);
  }
  (void)ol::openlineage_column_lineage_facet(input->text, options);
  check_event(ol::openlineage_job_event(input->text, options));
  check_event(ol::openlineage_run_event(input->text, options));
  return 0;
}
