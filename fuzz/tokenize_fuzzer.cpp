// Tokenizing any text in any dialect gives tokens or an error, and the tokens lie inside the
// text, in order.
#include "fuzz_support.h"
#include "tokens/tokenizer.h"

using namespace trelvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto input = fuzz::split_dialect_byte(data, size);
  if (!input) return 0;
  const Dialect dialect = builtin_dialect(input->dialect);
  auto tokens = tokens::tokenize_sql(*dialect.tokenizer_config, input->text);
  if (!tokens) return 0;
  std::uint64_t previous_start = 0;
  for (const tokens::Token& token : *tokens) {
    const auto& span = token.span;
    if (span.start > span.end || span.end > input->text.size() || span.start < previous_start)
      fuzz::broken("a token lies outside the text or out of order", token.text);
    previous_start = span.start;
  }
  return 0;
}
