// Optimizing any statement, against a schema made from its own names (the second byte shapes
// the schema, or leaves it out), never fails and never crashes; the optimized tree is written
// in its dialect without an internal error, and what it writes reads back.
#include "core/guard.h"
#include "fuzz_support.h"
#include "generator/core/generate_entries.h"
#include "optimizer/pipeline.h"
#include "parser/core/parse_entry.h"

using namespace trelvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto input = fuzz::split_dialect_byte(data, size);
  if (!input) return 0;
  const std::uint8_t shape = fuzz::take_byte(input->text);
  const Dialect dialect = builtin_dialect(input->dialect);
  auto statements = parse_sql_with_guard(dialect, input->text, default_guard_options_for(input->dialect));
  if (!statements) return 0;
  for (ast::ExprPtr& statement : *statements) {
    const auto schema = fuzz::schema_from_statement(*statement, shape);
    const semantic::SchemaIndex index = semantic::build_schema_index(*schema, input->dialect);
    const optimizer::SchemaIndexLookup lookup(index);
    optimizer::OptimizeOptions options;
    options.schema = shape % 3 == 0 ? nullptr : &lookup;
    options.dialect = input->dialect;
    options.run_quote_identifiers = shape % 5 == 0;
    ast::ExprPtr optimized = optimizer::optimize_expression(std::move(statement), options, optimizer::DEFAULT_PASSES);
    auto written = generate_with_dialect(dialect, *optimized);
    if (!written) {
      fuzz::check_not_internal("writing an optimized statement", written.error());
      continue;
    }
    fuzz::check_writes_back(dialect, *written, fuzz::Layout::Plain);
  }
  return 0;
}
