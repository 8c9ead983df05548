// The fixed-form call: one name, then the payload's child fields as positional arguments in
// declaration order, ", " between those present, an absent optional field leaving no gap.
// Most function kinds have exactly this shape and differ only in the name (per target) and in
// fields that are never written; they are rows of one table over one writer.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "generator/core/generator.h"

namespace trelvane::gen {

struct FixedForm {
  Kind kind;
  std::string_view name;
  // The targets this row is for; empty: every target, and none, not taken by an earlier row
  // of the same kind.
  DialectSet targets = 0;
  // Fields that are never written.
  std::array<std::string_view, 4> dropped{};
  // The name is written exactly as given instead of in keyword case.
  bool verbatim = false;
};

extern const std::span<const FixedForm> kFixedForms;

// Writes a node of a kind in `kFixedForms` in its fixed form for the target.
Status write_fixed_form(Generator& g, const Expression& e);

}  // namespace trelvane::gen
