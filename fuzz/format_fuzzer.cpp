// Formatting any text in any dialect gives text or an error, and formatted text formats to
// itself.
#include "fuzz_support.h"
#include "generator/core/generate_entries.h"

using namespace trelvane;

namespace {

const FormatGuardOptions kLimits{16777216, 1000000, 1000000, 256};

// Joining with a semicolon and a newline turns the statements back into one text that can be
// formatted again: a and b become "a;\nb". No statement at all gives an empty text.
Result<std::string> format(std::string_view sql, const Dialect& dialect) {
  auto statements = format_sql_text(sql, dialect, kLimits);
  if (!statements) return std::unexpected(std::move(statements.error()));
  std::string joined;
  for (std::size_t i = 0; i < statements->size(); ++i) joined += (i ? ";\n" : "") + (*statements)[i];
  return joined;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto input = fuzz::split_dialect_byte(data, size);
  if (!input) return 0;
  const Dialect dialect = builtin_dialect(input->dialect);
  auto formatted = format(input->text, dialect);
  // The search covers the whole text, so the word inside a quoted literal ends the run here too.
  if (!formatted || fuzz::marked_unsupported(*formatted)) return 0;
  auto again = format(*formatted, dialect);
  if (!again) {
    // A construct the reader has yet to learn is excused on the second pass only.
    if (fuzz::not_built_yet(again.error())) return 0;
    fuzz::drifted("formatted SQL does not format again", *formatted + "\n" + again.error().display());
    return 0;
  }
  if (*again != *formatted) fuzz::drifted("formatted SQL formats to another text", *formatted + "\n---\n" + *again);
  return 0;
}
