// The names of functions other dialects have that the engines the tests start lack: a plain
// call of one, written as it is, fails there.
#pragma once

#include <optional>
#include <string_view>

#include "core/dialect_families.h"

namespace trelvane {

// The name, as the table spells it, where `target` has no function of the name (compared
// without regard to ASCII case).
std::optional<std::string_view> name_lacked_by(std::string_view name, DialectType target) noexcept;

}  // namespace trelvane
