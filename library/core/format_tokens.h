// Date formats written with letter tokens (YYYY-MM-DD HH24:MI:SS) converted to percent
// directives (%Y-%m-%d %H:%M:%S) for targets whose formatting functions use those, and the
// character step that every format writer walks a format with.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trelvane {

// The first character of `cursor`, decoded from UTF-8, and the cursor moved past it; absent
// (cursor unchanged) at the end. A byte that starts no valid sequence is taken alone, as
// U+FFFD, so the walk always advances.
std::optional<char32_t> take_first_char(std::string_view& cursor) noexcept;

// HH24 YYYY MM DD MI SS (ASCII case ignored) become %H %Y %m %d and %M %S, or %i %s for the
// Presto family; double-quoted text is copied without its quotes; "%" is doubled. Absent when
// a letter or digit matches no token or a quote is left open.
std::optional<std::string> convert_format_tokens(std::string_view format, bool presto_family);

}  // namespace trelvane
