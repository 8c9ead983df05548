// The plain words that do not read back as the name they are when written bare: names a caller
// gives (builder names, new table names) are quoted when they are one of them.
#pragma once

#include <string_view>

namespace trelvane {

// Whether some dialect's reader takes the plain word (in any case) as a keyword where a name
// stands, so that bare it would not read back as that name; unless `as_call`, also as an
// operator or a call without parentheses (NOW), which a call by that name still is.
bool reads_as_keyword(std::string_view word, bool as_call);

// A name given as text that must be quoted to read back as itself: no plain name, or a keyword.
bool needs_quotes_as_name(std::string_view name);

}  // namespace trelvane
