#include "analysis/records.h"

namespace trelvane::analysis {

std::string_view nullability_text(Nullability value) noexcept {
  switch (value) {
    case Nullability::NonNull: return "non_null";
    case Nullability::Nullable: return "nullable";
    case Nullability::Unknown: break;
  }
  return "unknown";
}

std::string_view column_use_context_text(ColumnUseContext context) noexcept {
  static constexpr std::string_view kLabels[] = {
      "join",         "filter", "group",           "having",
      "qualify",      "window_partition", "window_order", "window_frame",
      "order",        "aggregate_order",  "set_operation_filter",
  };
  return kLabels[static_cast<std::size_t>(context)];
}

}  // namespace trelvane::analysis
