#include "generator/core/kind_writers.h"

namespace trelvane::gen {

constinit const std::span<const KindWriterRow> kCollectionWriters{};

}  // namespace trelvane::gen
