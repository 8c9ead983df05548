// The functions a target has, by name, where the target's list is known: a plain call of any
// other name, written as it is, fails there.
#pragma once

#include <optional>
#include <string_view>

#include "core/dialect_type.h"

namespace trelvane {

// Whether `target` has a function of the name (compared without regard to ASCII case), or
// nothing where the target's functions are not listed.
std::optional<bool> target_has_function(std::string_view name, DialectType target) noexcept;

}  // namespace trelvane
