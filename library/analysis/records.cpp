/*
 * Gives the output texts of two record enums and looks up a scope's FROM items by name, scanning
 * or hashing.
 */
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

const FromItem* FromItems::find(std::string_view name) const {
  // The index stays empty up to eight items, so a short list falls through to the scan.
  if (!index_.empty()) {
    const auto found = index_.find(name);
    return found == index_.end() ? nullptr : &items_[found->second];
  }
  for (const FromItem& from : items_)
    if (from.name == name) return &from;
  return nullptr;
}

void FromItems::insert_or_assign(std::string_view name, const ast::Expression* item) {
  if (const FromItem* known = find(name)) {
    // The old name view and position stay, so the index needs no update.
    items_[static_cast<std::size_t>(known - items_.data())].item = item;
    return;
  }
  items_.push_back({name, item, std::nullopt});
  // The ninth item indexes all nine; from the tenth on, each adds only its own position.
  if (items_.size() == kScanned + 1)
    for (std::size_t i = 0; i < items_.size(); ++i) index_.emplace(items_[i].name, i);
  else if (items_.size() > kScanned + 1)
    index_.emplace(name, items_.size() - 1);
}

std::string_view column_use_context_text(ColumnUseContext context) noexcept {
  // Indexed by enum value, so the order must follow ColumnUseContext: WindowOrder is 6, giving
  // "window_order".
  static constexpr std::string_view kLabels[] = {
      "join",         "filter", "group",           "having",
      "qualify",      "window_partition", "window_order", "window_frame",
      "order",        "aggregate_order",  "set_operation_filter",
  };
  return kLabels[static_cast<std::size_t>(context)];
}

}  // namespace trelvane::analysis
