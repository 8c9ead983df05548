// Texts of nodes inside messages: the literal text form, the brief node text that parser
// and option messages embed, and the structural debug dump used as a fallback text.
#pragma once

#include <string>

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane {

// 'abc', 1.50, X'FF', DATE '2024-01-01', $$x$$ ...: the stored text between fixed pieces,
// never escaped (a string holding it's is written 'it's').
std::string literal_text(const ast::Literal& literal);

// The name in double quotes when quoted (whatever the dialect), else the bare name.
std::string identifier_text(const ast::Identifier& identifier);

// TRUE, NULL, *, t.x, "Order", 'abc', "SELECT ..." for any select; other kinds as their
// debug dump.
std::string format_expression_brief(const ast::Expression& node);

// The kind's class name and the payload in parentheses; records as { field: value, ... },
// lists as [a, b], texts quoted with backslash escapes, absent values as None.
std::string debug_dump(const ast::Expression& node);

}  // namespace trelvane
