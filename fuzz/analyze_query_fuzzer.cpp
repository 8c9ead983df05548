// Query analysis of any text, with no schema or one made from the statement's own names (the
// second byte shapes it), gives an analysis or an error and never crashes.
#include "analysis/analyze_query.h"
#include "core/guard.h"
#include "fuzz_support.h"
#include "parser/core/parse_entry.h"

using namespace trelvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto input = fuzz::split_dialect_byte(data, size);
  if (!input) return 0;
  const std::uint8_t shape = fuzz::take_byte(input->text);
  analysis::AnalyzeQueryOptions options;
  options.dialect = input->dialect;
  (void)analysis::analyze_query_statement(input->text, options);
  if (shape % 3 == 0) return 0;
  auto statements =
      parse_sql_with_guard(builtin_dialect(input->dialect), input->text, default_guard_options_for(input->dialect));
  if (!statements || statements->empty()) return 0;
  options.schema = fuzz::schema_from_statement(*statements->front(), shape);
  (void)analysis::analyze_query_statement(input->text, options);
  return 0;
}
