// Reading any text in any dialect gives statements or an error; each statement the writer can
// write in that dialect reads back and writes the same text again.
#include "core/guard.h"
#include "fuzz_support.h"
#include "parser/core/parse_entry.h"

using namespace trelvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto input = fuzz::split_dialect_byte(data, size);
  if (!input) return 0;
  const Dialect dialect = builtin_dialect(input->dialect);
  auto statements = parse_sql_with_guard(dialect, input->text, default_guard_options_for(input->dialect));
  if (!statements) return 0;
  for (const ast::ExprPtr& statement : *statements) {
    auto written = fuzz::write(dialect, *statement, fuzz::Layout::Plain);
    if (written) fuzz::check_writes_back(dialect, *written, fuzz::Layout::Plain);
  }
  return 0;
}
