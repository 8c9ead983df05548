#include "generator/core/kind_writers.h"

#include <array>

#include "generator/functions/fixed_forms.h"

namespace trelvane::gen {
namespace {

using Table = std::array<KindWriter, ast::kKindCount>;

Table build_table() {
  Table table{};
  // Fixed forms first: a family that writes a kind with a writer of its own overrides them.
  for (const FixedForm& form : kFixedForms) table[static_cast<std::size_t>(form.kind)] = &write_fixed_form;
  for (std::span<const KindWriterRow> rows :
       {kFunctionCallWriters, kStringFunctionWriters, kNumericFunctionWriters, kConversionFunctionWriters,
        kTemporalWriters, kTemporalParseWriters, kTemporalFormatWriters, kDateArithmeticWriters, kAggregateWriters, kCollectionWriters, kJsonWriters, kQueryPartWriters})
    for (const KindWriterRow& row : rows) table[static_cast<std::size_t>(row.kind)] = row.writer;
  return table;
}

}  // namespace

KindWriter family_writer(Kind kind) noexcept {
  static const Table table = build_table();
  return table[static_cast<std::size_t>(kind)];
}

}  // namespace trelvane::gen
