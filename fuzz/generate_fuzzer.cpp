// A tree read in one dialect is written for another (the second byte picks it, and whether
// the text is pretty); what the writer writes reads back in the target dialect and writes the
// same text again.
#include "core/guard.h"
#include "fuzz_support.h"
#include "parser/core/parse_entry.h"

using namespace trelvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto input = fuzz::split_dialect_byte(data, size);
  if (!input || input->text.empty()) return 0;
  const auto choice = static_cast<std::uint8_t>(input->text.front());
  const auto target_type = static_cast<DialectType>(choice % kDialectCount);
  const auto layout = choice / kDialectCount % 2 ? fuzz::Layout::Pretty : fuzz::Layout::Plain;
  input->text.remove_prefix(1);
  auto statements = parse_sql_with_guard(builtin_dialect(input->dialect), input->text,
                                         default_guard_options_for(input->dialect));
  if (!statements) return 0;
  const Dialect target = builtin_dialect(target_type);
  for (const ast::ExprPtr& statement : *statements) {
    auto written = fuzz::write(target, *statement, layout);
    if (written) fuzz::check_writes_back(target, *written, layout);
  }
  return 0;
}
