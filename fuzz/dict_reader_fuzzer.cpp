// Reading a tree from its interchange document (the form Python hands in as a dict, here as
// JSON text) gives a tree or an error. A tree read writes a document that reads back as the
// same tree, and its SQL reads back and writes the same text again.
#include "ast/interchange_reader.h"
#include "fuzz_support.h"

using namespace trelvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > fuzz::kMaxInput) return 0;
  auto document = ast::InterchangeValue::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return 0;
  auto tree = ast::expression_from_json(std::move(document));
  if (!tree) return 0;
  auto again = ast::read_expression(ast::encode_expression(**tree));
  if (!again) fuzz::broken("a tree's own document does not read back", again.error().message);
  if (!(**again == **tree)) fuzz::broken("a tree's own document reads back as another tree", "");
  const Dialect generic = builtin_dialect(DialectType::Generic);
  auto written = fuzz::write(generic, **tree, fuzz::Layout::Plain);
  if (written) fuzz::check_writes_back(generic, *written, fuzz::Layout::Plain);
  return 0;
}
