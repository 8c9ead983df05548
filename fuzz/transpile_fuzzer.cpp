// Transpiling any text from any dialect to any other (the second byte picks the target, and
// whether the text is pretty) gives texts or an error that is not an internal one; each text
// reads back in the target dialect without a crash, and when nothing was noted, as one
// statement of the target: a drift otherwise.
#include "core/guard.h"
#include "fuzz_support.h"
#include "parser/core/parse_entry.h"
#include "transpile/transpile.h"

using namespace trelvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto input = fuzz::split_dialect_byte(data, size);
  if (!input || input->text.empty()) return 0;
  const auto choice = static_cast<std::uint8_t>(input->text.front());
  const auto target_type = static_cast<DialectType>(choice % kDialectCount);
  input->text.remove_prefix(1);
  transpile::TranspileOptions options;
  options.complexity_guard = default_guard_options_for(input->dialect);
  options.pretty = choice / kDialectCount % 2;
  const Dialect target = builtin_dialect(target_type);
  auto output = transpile::transpile_sql(input->text, builtin_dialect(input->dialect), target, options);
  if (!output) {
    if (output.error().kind == ErrorKind::Internal) fuzz::broken("transpile met an internal error", output.error().display());
    return 0;
  }
  // The generic target writes every dialect's table clauses and notes none, which its reader
  // does not all take: its texts are only read.
  const bool noted = !output->warnings.empty() || target_type == DialectType::Generic;
  const fuzz::TranspileInput from{input->dialect, choice, input->text};
  for (const std::string& text : output->texts) {
    if (noted || fuzz::marked_unsupported(text)) (void)parse_sql_with_guard(target, text, ComplexityGuardOptions{});
    else fuzz::check_reads_back(target, text, from);
  }
  return 0;
}
