// XMLTABLE and XMLELEMENT, whose argument lists are not plain expression lists.
#pragma once

#include "parser/core/parser.h"

namespace trelvane::parser {

// [XMLNAMESPACES(...),] 'row path' [PASSING [BY VALUE] args] [RETURNING SEQUENCE BY REF]
// [COLUMNS defs], the cursor after "("; stops before ")". Null (no match) without a row path.
Result<ExprPtr> parse_xmltable(Parser& p);
// NAME ident | EVALNAME expr | ident, then [, content ...], the cursor after "("; stops before
// ")". Null (no match) without a name.
Result<ExprPtr> parse_xmlelement_arguments(Parser& p);

}  // namespace trelvane::parser
