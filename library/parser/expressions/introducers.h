// The readers that take a character set before a literal (MySQL's _utf8mb4'text'), which the
// writer asks of its target.
#pragma once

#include "core/dialect_type.h"

namespace trelvane::parser {

bool reads_charset_introducers(DialectType dialect) noexcept;

}  // namespace trelvane::parser
