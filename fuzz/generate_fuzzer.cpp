// A tree read in one dialect is written for another (the second byte picks it, and whether
// the text is pretty). Written in its own dialect, it reads back and writes the same text
// again. Written for another dialect, it is written, read back and written again without a
// crash; the text need not read back there, since the writer writes each clause the tree has
// whether the target has a form for it or not.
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
  const Dialect source = builtin_dialect(input->dialect);
  auto statements = parse_sql_with_guard(source, input->text, default_guard_options_for(input->dialect));
  if (!statements) return 0;
  const Dialect target = builtin_dialect(target_type);
  for (const ast::ExprPtr& statement : *statements) {
    if (auto own = fuzz::write(source, *statement, layout)) fuzz::check_writes_back(source, *own, layout);
    if (target_type == input->dialect) continue;
    auto written = fuzz::write(target, *statement, layout);
    if (!written) continue;
    auto reread = parse_sql_with_guard(target, *written, ComplexityGuardOptions{});
    if (reread)
      for (const ast::ExprPtr& again : *reread) (void)fuzz::write(target, *again, layout);
  }
  return 0;
}
