#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include "core/guard.h"
#include "generator/core/generate_entries.h"
#include "parser/core/parse_entry.h"

namespace trelvane::fuzz {

std::optional<DialectInput> split_dialect_byte(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > kMaxInput) return std::nullopt;
  const auto dialect = static_cast<DialectType>(data[0] % kDialectCount);
  return DialectInput{dialect, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)};
}

void broken(std::string_view what, std::string_view detail) {
  std::fprintf(stderr, "\n%.*s\n%.*s\n", static_cast<int>(what.size()), what.data(), static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

void drifted(std::string_view what, std::string_view detail) {
  static const bool report = [] {
    const char* mode = std::getenv("TRELVANE_FUZZ_DRIFT");
    return mode && std::string_view(mode) == "report";
  }();
  if (!report) broken(what, detail);
  std::fprintf(stderr, "read-back drift (reported): %.*s\n", static_cast<int>(what.size()), what.data());
}

bool marked_unsupported(std::string_view sql) { return sql.find("unsupported") != std::string_view::npos; }

bool not_built_yet(const SqlError& error) { return error.message.find("is not supported yet") != std::string::npos; }

Result<std::string> write(const Dialect& dialect, const ast::Expression& tree, Layout layout) {
  return layout == Layout::Pretty ? generate_pretty(dialect, tree) : generate_with_dialect(dialect, tree);
}

void check_reads_back(const Dialect& dialect, const std::string& written) {
  const std::string in = " (" + std::string(dialect_name(dialect.dialect_type)) + ")";
  auto reread = parse_sql_with_guard(dialect, written, ComplexityGuardOptions{});
  if (!reread)
    return drifted("SQL transpiled without a note does not read back in its target" + in,
                   written + "\n" + reread.error().display());
  if (reread->size() != 1)
    drifted("one statement transpiled without a note reads back as " + std::to_string(reread->size()) + in, written);
}

void check_writes_back(const Dialect& dialect, const std::string& written, Layout layout) {
  if (marked_unsupported(written)) return;
  const std::string in = " (" + std::string(dialect_name(dialect.dialect_type)) + (layout == Layout::Pretty ? ", pretty)" : ")");
  // No limits: the writer may nest a little deeper than the text it was given.
  auto reread = parse_sql_with_guard(dialect, written, ComplexityGuardOptions{});
  if (!reread) {
    if (not_built_yet(reread.error())) return;
    return drifted("written SQL does not read back in its own dialect" + in, written + "\n" + reread.error().display());
  }
  if (reread->size() != 1)
    return drifted("one written statement reads back as " + std::to_string(reread->size()) + in, written);
  auto again = write(dialect, *reread->front(), layout);
  if (!again)
    return drifted("SQL read back from the writer cannot be written again" + in, written + "\n" + again.error().display());
  if (*again != written) drifted("writing the SQL read back gives another text" + in, written + "\n---\n" + *again);
}

}  // namespace trelvane::fuzz
