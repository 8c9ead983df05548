// The plain words that do not read back as the name they are when written bare: names a caller
// gives (builder names, new table names) are quoted when they are one of them.
#pragma once

#include <string_view>

namespace trelvane {

// Where a name stands: alone (a table, column or alias), before a dot (a qualifier), or as
// the name of a call.
enum class NamePlace : unsigned char { Name, Qualifier, Call };

// Whether some dialect's reader takes the plain word (in any case) at that place as a keyword,
// an operator (DIV), a call without parentheses (NOW, not at a call's own place) or a typed
// literal (DATE, before a dot), so that bare it would not read back as that name.
bool reads_as_keyword(std::string_view word, NamePlace place);

// A name given as text that must be quoted to read back as itself: no plain name, or a keyword.
bool needs_quotes_as_name(std::string_view name, NamePlace place);

}  // namespace trelvane
