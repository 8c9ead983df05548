// SQLite has no date-part or truncation functions: these pieces spell them with STRFTIME,
// DATE and casts, and read date-part names written as words or strings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane::dialects {

ast::ExprPtr make_strftime_call(std::string format, ast::ExprPtr value);

// CAST(STRFTIME(format, x) AS INTEGER or REAL) for the fields SQLite can read; an `Extract`
// of the field otherwise.
ast::ExprPtr sqlite_extract_expr(const ast::DateTimeField& field, ast::ExprPtr x);
// The first day of x's quarter.
ast::ExprPtr sqlite_quarter_start(ast::ExprPtr x);
// STRFTIME of the truncated format, DATE(x) for days, the quarter's first day; a `DateTrunc`
// otherwise.
ast::ExprPtr sqlite_date_trunc_expr(const ast::DateTimeField& field, ast::ExprPtr x);

// The field named by an unqualified column, a `Var`, a string literal or an identifier.
std::optional<ast::DateTimeField> parse_sqlite_date_part(const ast::Expression& unit);

// A cast to FLOAT, DOUBLE, or a custom type named real or double.
bool is_real_cast(const ast::Expression& node);

// The text of the date (with `time`, the timestamp) a constant text spells by a format of %Y,
// %m, %d, %H, %M and %S, each field of its full width and the text between them matched as
// it stands, which every parser reads alike; nothing for another directive, a date field
// missing, a value out of range or a text the format does not spell exactly.
std::optional<std::string> spelled_moment(std::string_view text, std::string_view format, bool time);

}  // namespace trelvane::dialects
