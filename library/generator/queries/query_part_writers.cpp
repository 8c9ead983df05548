#include "generator/core/kind_writers.h"

namespace trelvane::gen {

constinit const std::span<const KindWriterRow> kQueryPartWriters{};

}  // namespace trelvane::gen
