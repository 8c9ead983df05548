// PostgreSQL's B'101' and X'1F' are strings of bits, as the MySQL family's b'101' is; SQLite
// has no such type, reads x'1F' as bytes and B'101' not at all.
#pragma once

#include <string_view>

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

// For a target without strings of bits, from a source whose X'...' is bits too: the casts to an
// integer type as above; any other bit string is given the `note` (the MySQL family holds one as
// bytes without its width: B'101' & B'011' is 1 there, the string 001 in PostgreSQL; most read
// X'1F' as a byte).
Result<ast::ExprPtr> bit_strings_noted(ast::ExprPtr statement, std::string_view note);

// For DuckDB, which reads x'1F' as bytes, from a source whose X'...' is bits: the casts to an
// integer type as above, every other B'...' and X'...' as DuckDB's CAST('11111' AS BIT).
Result<ast::ExprPtr> bit_strings_for_duckdb(ast::ExprPtr statement);

}  // namespace trelvane::transpile
