/*
 * Runs SQL text through one pipeline: check its size, copy it, tokenize it under limits, build a
 * parser and hand that parser to a callable. The public entries differ in where the tokenizer
 * settings and limits come from and in which grammar routine the callable runs. Failures at any
 * step come back as the error side of a Result, and later steps are then skipped.
 */
#include "parser/core/parse_entry.h"

#include <memory>
#include <string>

#include "parser/types/data_types.h"
#include "parser/core/parser.h"
#include "parser/core/statement.h"
#include "tokens/token_storage.h"
#include "tokens/tokenizer.h"

namespace trelvane {
namespace {

// Runs `parse` over a parser for the text.
template <class Parse>
auto parse_with(const tokens::TokenizerConfig& config, std::string_view sql, const ComplexityGuardOptions& options,
                std::optional<DialectType> dialect, Parse&& parse) -> decltype(parse(std::declval<parser::Parser&>())) {
  // The size is checked before the copy below, so refused text costs neither a copy nor a scan.
  if (auto size = check_input_size(sql.size(), options); !size) return std::unexpected(std::move(size.error()));
  // The view belongs to the caller, so the text is copied into shared storage, which travels with
  // the tokens and ends up held by the parser.
  auto source = std::make_shared<const std::string>(sql);
  // The tokenizer stores no more tokens or nesting spans than the pre-check reads.
  const tokens::TokenizeLimits limits{options.max_tokens, options.max_parenthesis_depth, options.max_function_call_depth};
  auto tokens = tokens::tokenize_for_parser(config, std::move(source), limits);
  if (!tokens) return std::unexpected(std::move(tokens.error()));
  parser::Parser p = parser::new_parser(std::move(*tokens), parser::ParserOptions{options, false, dialect});
  auto result = parse(p);
  // Runs after a failed parse too. The token list is moved out here, so nothing may read tokens
  // through `p` past this point, and `parse` must not return anything that points into them.
  tokens::recycle_token_storage(std::move(p.tokens));
  return result;
}

Result<std::vector<ast::ExprPtr>> parse_text(const tokens::TokenizerConfig& config, std::string_view sql,
                                             const ComplexityGuardOptions& options, std::optional<DialectType> dialect) {
  return parse_with(config, sql, options, dialect, [](parser::Parser& p) { return parser::parse_all_statements(p); });
}

// The process-wide settings live as long as the program, so a reference is enough.
const tokens::TokenizerConfig& builtin_tokenizer_settings(DialectType dialect) {
  return *tokens::builtin_tokenizer_config(dialect);
}

}  // namespace

Result<std::vector<ast::ExprPtr>> parse_sql_with_guard(const Dialect& dialect, std::string_view sql,
                                                       const ComplexityGuardOptions& options) {
  // Takes the tokenizer settings held by `dialect` itself, not the built-in ones for its type, so
  // changed settings take effect. The pointer is dereferenced unchecked and must be set.
  return parse_text(*dialect.tokenizer_config, sql, options, dialect.dialect_type);
}

Result<std::vector<ast::ExprPtr>> parse_sql(std::string_view sql, DialectType dialect,
                                            const std::optional<ComplexityGuardOptions>& options) {
  // Only the tokenizer settings are needed; building a whole Dialect would copy its transform
  // and generator settings on every call.
  return parse_text(builtin_tokenizer_settings(dialect), sql, options ? *options : default_guard_options_for(dialect),
                    dialect);
}

Result<ast::ExprPtr> parse_one_statement(std::string_view sql, DialectType dialect,
                                         const std::optional<ComplexityGuardOptions>& options) {
  auto statements = parse_sql(sql, dialect, options);
  if (!statements) return std::unexpected(std::move(statements.error()));
  // Two statements give "Expected 1 statement, found 2". The check also keeps `front()` below from
  // running on an empty list.
  if (statements->size() != 1) return std::unexpected(SqlError::parse("Expected 1 statement, found " + std::to_string(statements->size())));
  return std::move(statements->front());
}

Result<ast::DataType> parse_data_type(std::string_view sql, DialectType dialect,
                                      const std::optional<ComplexityGuardOptions>& options) {
  // `parse_with` takes its return type from the callable, so the same steps yield a DataType here
  // instead of a statement list.
  return parse_with(builtin_tokenizer_settings(dialect), sql, options ? *options : default_guard_options_for(dialect), dialect,
                    [](parser::Parser& p) { return parser::parse_data_type_statement(p); });
}

Result<std::vector<ast::ExprPtr>> parse_generic_sql(std::string_view sql) {
  // Built on the first call and reused by later ones; initialization of a local static is
  // thread-safe.
  static const tokens::TokenizerConfig config = tokens::default_tokenizer_config();
  return parse_text(config, sql, default_guard_options(), std::nullopt);
}

}  // namespace trelvane
