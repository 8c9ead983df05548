// Functions whose arguments follow a grammar of their own (SUBSTRING(s FROM 2 FOR 3),
// TRIM(BOTH 'x' FROM s), EXTRACT(YEAR FROM d), DATEADD(day, 1, d) ...). Each reader starts
// just after the call's "(" and ends after its ")".
#pragma once

#include <string_view>

#include "parser/core/parser.h"

namespace trelvane::parser {

struct CallName {
  std::string_view written;    // as written, case kept
  std::string_view upper;      // ASCII upper case
  std::string_view canonical;  // the registry's name for it or its alias
  bool quoted = false;
};

// The dedicated node of a custom-syntax name, or null (nothing consumed) for a name that
// has no reader here and is left to the function families.
Result<ExprPtr> parse_custom_syntax_function(Parser& p, const CallName& call);
// The date, time and number names (DATEADD, EXTRACT, TO_NUMBER ...); null as above.
Result<ExprPtr> parse_custom_syntax_date_function(Parser& p, const CallName& call);

// POSITION(needle IN haystack) and POSITION(a, b [, start]) up to, not including, ")";
// null when no first argument can be read.
Result<ExprPtr> parse_position_arguments(Parser& p);

}  // namespace trelvane::parser
