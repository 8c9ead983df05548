// The structural diff of any statement against a mutation of its own text (the second byte
// picks the mutation: a span dropped, repeated or moved, or none) gives an edit script and
// never crashes; a statement diffed against itself needs no edit.
#include <functional>

#include "core/compound_builders.h"
#include "core/guard.h"
#include "diff/edit_script.h"
#include "fuzz_support.h"
#include "generator/core/generate_entries.h"
#include "parser/core/parse_entry.h"

using namespace trelvane;

namespace {

enum class Mutation : std::uint8_t { None, Drop, Repeat, Move };

// The text changed by one mutation of a span the choice and the text place.
std::string mutated(std::string_view text, std::uint8_t choice) {
  const auto mutation = static_cast<Mutation>(choice % 4);
  if (mutation == Mutation::None || text.empty()) return std::string(text);
  const std::size_t hash = std::hash<std::string_view>{}(text) ^ choice;
  const std::size_t from = hash % text.size();
  const std::size_t length = std::min<std::size_t>(1 + (hash >> 8) % 24, text.size() - from);
  const std::string_view span = text.substr(from, length);
  std::string out(text.substr(0, from));
  if (mutation == Mutation::Repeat) out += span;
  out += text.substr(mutation == Mutation::Repeat ? from : from + length);
  if (mutation == Mutation::Move) (out += ' ') += span;
  return out;
}

std::optional<ast::ExprPtr> one_statement(const Dialect& dialect, std::string_view text) {
  auto statements = parse_sql_with_guard(dialect, text, default_guard_options_for(dialect.dialect_type));
  if (!statements || statements->size() != 1) return std::nullopt;
  return std::move(statements->front());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto input = fuzz::split_dialect_byte(data, size);
  if (!input) return 0;
  const std::uint8_t choice = fuzz::take_byte(input->text);
  const Dialect dialect = builtin_dialect(input->dialect);
  auto source = one_statement(dialect, input->text);
  if (!source) return 0;
  diff::DiffOptions options;
  if (choice & 4) options.dialect = input->dialect;
  const ast::ExprPtr kept = copy_node(**source);
  if (!diff::diff_statements(copy_node(*kept), copy_node(*kept), true, options).empty()) {
    auto written = generate_with_dialect(dialect, *kept);
    fuzz::broken("a statement diffed against itself needs edits", written ? *written : std::string(input->text));
  }
  const std::string changed = mutated(input->text, choice);
  auto target = one_statement(dialect, changed);
  if (!target) return 0;
  (void)diff::diff_statements(std::move(*source), std::move(*target), choice & 8, options);
  return 0;
}
