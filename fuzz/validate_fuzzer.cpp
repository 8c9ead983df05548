// Validation of any text with the semantic rules, without a schema and with one made from the
// statement's own names (the second byte shapes it and picks the checks), gives findings and
// never crashes; a result is valid exactly when no finding is an error.
#include "core/guard.h"
#include "fuzz_support.h"
#include "parser/core/parse_entry.h"
#include "validation/validate.h"

using namespace trelvane;

namespace {

void check_valid(const validation::ValidationResult& result) {
  if (result.valid != validation::compute_valid(result.errors))
    fuzz::broken("a validation result's validity disagrees with its findings", "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto input = fuzz::split_dialect_byte(data, size);
  if (!input) return 0;
  const std::uint8_t shape = fuzz::take_byte(input->text);
  const std::uint8_t choices = fuzz::take_byte(input->text);
  validation::ValidateOptions plain;
  plain.complexity_guard = default_guard_options_for(input->dialect);
  plain.semantic = true;
  plain.strict_syntax = choices & 1;
  check_valid(validation::validate_sql(input->text, input->dialect, plain));
  auto statements =
      parse_sql_with_guard(builtin_dialect(input->dialect), input->text, default_guard_options_for(input->dialect));
  if (!statements || statements->empty()) return 0;
  validation::ValidationOptions options;
  options.complexity_guard = plain.complexity_guard;
  options.semantic = true;
  options.check_types = choices & 2;
  options.check_references = choices & 4;
  if (choices & 8) options.strict = choices & 16;
  check_valid(validation::run_schema_validation(input->text, input->dialect,
                                                fuzz::schema_from_statement(*statements->front(), shape), options));
  return 0;
}
