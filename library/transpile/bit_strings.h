// PostgreSQL's B'101' and X'1F' are strings of bits, as the MySQL family's b'101' is; SQLite
// has no such type, reads x'1F' as bytes and B'101' not at all.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::transpile {

// For SQLite: a bit string (X'...' too where `hex_is_bits`, as in PostgreSQL) cast to an integer type it fits is the number its bits stand for;
// any other bit string becomes that number too, noted, since PostgreSQL's operators keep a
// string's length (~ and the shifts) where SQLite's do not; one longer than 63 bits is noted
// and left as it is.
Result<ast::ExprPtr> bit_strings_for_sqlite(ast::ExprPtr statement, bool hex_is_bits);

// Only the casts to an integer type, for the MySQL family, whose bits are strings of bytes:
// MariaDB casts x'1F' as the text of those bytes, 0.
Result<ast::ExprPtr> bit_string_casts_as_numbers(ast::ExprPtr statement, bool hex_is_bits);

}  // namespace trelvane::transpile
