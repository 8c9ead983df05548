// PostgreSQL 16's integers written in base 16, 8 or 2 (0x42F, 0o273, 0b101, "_" between
// digits), which its reader keeps as written and other dialects read as other things.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trelvane {

// Whether the text (an optional sign, then 0o or 0b and digits of that base with separators)
// is an octal or binary integer; 0x texts have forms of their own (fractions) and are not.
bool is_octal_or_binary_text(std::string_view text);

// The decimal digits of an integer written 0x, 0o or 0b with an optional sign (separators
// skipped), of any length; none for text of any other form, a hex fraction among them.
std::optional<std::string> prefixed_integer_in_decimal(std::string_view text);

}  // namespace trelvane
