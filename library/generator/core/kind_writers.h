// Writers chosen by node kind outside the dispatcher's own switch. Each family of writers
// (string, numeric, temporal, collection, JSON functions ...) contributes a table of
// (kind, writer) rows; one array indexed by kind is built from all of them on first use, so
// finding a writer is one indexed load.
#pragma once

#include <span>

#include "generator/core/generator.h"

namespace trelvane::gen {

using KindWriter = Status (*)(Generator&, const Expression&);

struct KindWriterRow {
  Kind kind;
  KindWriter writer;
};

// The family writer of `kind`, or null when no family writes it.
KindWriter family_writer(Kind kind) noexcept;

// The family tables.
extern const std::span<const KindWriterRow> kFunctionCallWriters;
extern const std::span<const KindWriterRow> kStringFunctionWriters;
extern const std::span<const KindWriterRow> kNumericFunctionWriters;
extern const std::span<const KindWriterRow> kConversionFunctionWriters;
extern const std::span<const KindWriterRow> kTemporalWriters;
extern const std::span<const KindWriterRow> kTemporalParseWriters;
extern const std::span<const KindWriterRow> kTemporalFormatWriters;
extern const std::span<const KindWriterRow> kDateArithmeticWriters;
extern const std::span<const KindWriterRow> kAggregateWriters;
extern const std::span<const KindWriterRow> kCollectionWriters;
extern const std::span<const KindWriterRow> kJsonWriters;
extern const std::span<const KindWriterRow> kQueryPartWriters;

}  // namespace trelvane::gen
