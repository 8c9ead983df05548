// The entries that turn SQL text into statement trees.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/guard.h"
#include "core/sql_error.h"
#include "dialects/dialect.h"

namespace trelvane {

// Every statement of the text. Without options the default limits apply, with ClickHouse's
// deeper tree and call nesting; given options are used exactly as given.
Result<std::vector<ast::ExprPtr>> parse_sql(std::string_view sql, DialectType dialect,
                                            const std::optional<ComplexityGuardOptions>& options = std::nullopt);
// Exactly one statement, else "Expected 1 statement, found {n}".
Result<ast::ExprPtr> parse_one_statement(std::string_view sql, DialectType dialect,
                                         const std::optional<ComplexityGuardOptions>& options = std::nullopt);
// The whole text as one data type; limits as in parse_sql.
Result<ast::DataType> parse_data_type(std::string_view sql, DialectType dialect,
                                      const std::optional<ComplexityGuardOptions>& options = std::nullopt);
// The limits are taken as given; nothing is filled in.
Result<std::vector<ast::ExprPtr>> parse_sql_with_guard(const Dialect& dialect, std::string_view sql,
                                                       const ComplexityGuardOptions& options);
// The default tokenizer settings and limits without any dialect: the parser of SQL templates.
Result<std::vector<ast::ExprPtr>> parse_generic_sql(std::string_view sql);

}  // namespace trelvane
