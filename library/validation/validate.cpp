/*
 * Turns SQL text into validation findings and builds the function signature index. A call parses
 * the text first and stops at the first syntax-level failure, so a failed parse yields one finding
 * and no statements. Semantic rules run over the parsed statements only when requested. Two
 * indexing forms share lower-cased names: the catalog builder stores them as keys, and the name
 * normalizer reduces a written call name to lower case.
 */
#include "validation/validate.h"

#include <algorithm>
#include <array>
#include <map>

#include "core/node_classification.h"
#include "core/text_case.h"
#include "core/thread_kept.h"
#include "dialects/dialect.h"
#include "parser/core/parse_entry.h"
#include "parser/functions/function_registry.h"
#include "semantic/names.h"
#include "tokens/tokenizer.h"

namespace trelvane::validation {
namespace {

using tokens::TokenType;

// Indexed by the numeric value of `DialectType`, so the order must follow the enumerators. A name
// put in the wrong place compiles and mislabels dialects; with too few names, the last entries are
// empty.
constexpr std::array<std::string_view, kDialectCount> kDisplayNames = {
    "Generic", "PostgreSQL", "MySQL", "BigQuery", "Snowflake", "DuckDB", "SQLite", "Hive", "Spark",
    "Trino", "Presto", "Redshift", "TSQL", "Oracle", "ClickHouse", "Databricks", "Athena", "Teradata",
    "Doris", "StarRocks", "Materialize", "RisingWave", "SingleStore", "CockroachDB", "TiDB", "Druid", "Solr",
    "Tableau", "Dune", "Fabric", "Drill", "Dremio", "Exasol", "DataFusion", "HANA", "Vertica",
};

// Sets `valid` directly rather than through `compute_valid`: a result built here is a failure
// whatever its code.
ValidationResult single_finding(ValidationErrorInfo info) {
  ValidationResult result;
  result.errors.push_back(std::move(info));
  result.valid = false;
  return result;
}

// Maps the error's kind to a finding code and copies its position. Kinds without a code of their
// own become E000, which carries the full `display()` text and returns before any position is set.
ValidationErrorInfo syntax_finding(const SqlError& error) {
  std::string_view code;
  switch (error.kind) {
    case ErrorKind::Tokenize: code = "E002"; break;
    case ErrorKind::Parse: code = "E003"; break;
    case ErrorKind::Syntax: code = "E001"; break;
    default: return make_finding("E000", {error.display()});
  }
  ValidationErrorInfo info = make_finding(code, {error.message});
  info.line = error.line;
  info.col = error.column;
  info.start = error.start;
  info.end = error.end;
  return info;
}

// The clause word a trailing comma stands before, or nothing when the comma is fine.
std::optional<std::string_view> trailing_comma_target(const std::vector<tokens::SourceToken>& tokens, std::size_t comma) {
  // Covers a comma that is the last token of the list; it must come before the `comma + 1` access
  // below. A list closed by an Eof token gives the same answer through the switch.
  if (comma + 1 >= tokens.size()) return "end of statement";
  switch (tokens[comma + 1].token_type) {
    case TokenType::Eof:
    case TokenType::Semicolon: return "end of statement";
    case TokenType::Except: return "EXCEPT";
    case TokenType::From: return "FROM";
    case TokenType::GroupBy: return "GROUP BY";
    case TokenType::Having: return "HAVING";
    case TokenType::Intersect: return "INTERSECT";
    case TokenType::Limit: return "LIMIT";
    case TokenType::Offset: return "OFFSET";
    case TokenType::OrderBy:
    case TokenType::Order: return "ORDER BY";
    case TokenType::Qualify: return "QUALIFY";
    case TokenType::Union: return "UNION";
    case TokenType::Where: return "WHERE";
    case TokenType::Window: return "WINDOW";
    default: return std::nullopt;
  }
}

// Looks only at token pairs: in `SELECT a, FROM t` the token after the comma is From, so the
// finding names FROM. The scan stops at the first such comma and reports that comma's own line and
// column.
std::optional<ValidationErrorInfo> check_trailing_commas(std::string_view sql, DialectType dialect) {
  auto tokens = tokens::tokenize_for_parser(*builtin_dialect(dialect).tokenizer_config,
                                            std::make_shared<const std::string>(sql), tokens::TokenizeLimits{});
  // A tokenizing failure counts as no finding here; `validate_syntax` calls this only after the
  // same text has parsed.
  if (!tokens) return std::nullopt;
  const auto& list = tokens->tokens;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].token_type != TokenType::Comma) continue;
    if (auto target = trailing_comma_target(list, i)) {
      ValidationErrorInfo info = make_finding("E005", {*target});
      info.line = list[i].span.line;
      info.col = list[i].span.column;
      return info;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string_view dialect_display_name(DialectType dialect) noexcept { return kDisplayNames[static_cast<std::size_t>(dialect)]; }

// Either `failed` is set and `statements` stays empty, or the reverse. The checks run in order:
// parse, statement kinds, then trailing commas if strict, so a comma the parser accepts is
// reported only in strict mode.
SyntaxOutcome validate_syntax(std::string_view sql, DialectType dialect, const std::optional<ComplexityGuardOptions>& guard,
                              bool strict_syntax) {
  SyntaxOutcome outcome;
  // The thread keeps each dialect it validated in, rather than making it again for every call.
  std::optional<Dialect>& kept = thread_kept<std::array<std::optional<Dialect>, kDialectCount>>()[static_cast<std::size_t>(dialect)];
  // Filled on the thread's first call for this dialect; later calls reuse it through the
  // reference.
  if (!kept) kept = builtin_dialect(dialect);
  // Without a caller's guard the dialect's default limits apply, so omitting it does not switch
  // limits off.
  auto parsed = parse_sql_with_guard(*kept, sql, guard ? *guard : default_guard_options_for(dialect));
  if (!parsed) {
    outcome.failed = single_finding(syntax_finding(parsed.error()));
    return outcome;
  }
  for (const ast::ExprPtr& statement : *parsed) {
    // The parser may accept input that is not a statement; one such entry fails the whole text
    // with E004.
    if (!is_statement_kind(*statement)) {
      outcome.failed = single_finding(make_finding("E004", {}));
      return outcome;
    }
  }
  if (strict_syntax) {
    if (auto finding = check_trailing_commas(sql, dialect)) {
      outcome.failed = single_finding(std::move(*finding));
      return outcome;
    }
  }
  // Moved last, since the loop above still reads the parsed list.
  outcome.statements = std::move(*parsed);
  return outcome;
}

ValidationResult validate_sql(std::string_view sql, DialectType dialect, const ValidateOptions& options) {
  SyntaxOutcome syntax = validate_syntax(sql, dialect, options.complexity_guard, options.strict_syntax);
  if (syntax.failed) return std::move(*syntax.failed);
  ValidationResult result;
  // Without `semantic`, a text that passes the syntax checks gives an empty error list.
  if (options.semantic) {
    for (const ast::ExprPtr& statement : syntax.statements) {
      // Findings of the statements are appended in statement order to one list, from which
      // `compute_valid` then derives the verdict.
      auto findings = check_semantic_rules(*statement, dialect, nullptr);
      std::move(findings.begin(), findings.end(), std::back_inserter(result.errors));
    }
  }
  result.valid = compute_valid(result.errors);
  return result;
}

// Files the signatures twice, under the lower-cased name and under the exact spelling, so lookups
// can go either way. Entries `Foo` and `FOO` share the key `foo` in the first index but keep
// separate keys in the second. The first invalid entry ends the build with an error and no index.
std::expected<FunctionCatalogIndex, std::string> build_function_catalog(const FunctionCatalog& catalog,
                                                                         DialectType dialect) {
  FunctionCatalogIndex index;
  if (catalog.name_case) index.default_case[dialect] = *catalog.name_case;
  auto& lowered = index.insensitive[dialect];
  auto& exact = index.sensitive[dialect];
  auto& cases = index.function_case[dialect];
  // Lower-cased name to its effective case (absent: unset), to find conflicting entries.
  std::map<std::string, std::optional<NameCase>> recorded;
  // Keeps signatures unique within a list, so repeating an entry adds nothing, while a repeated
  // name with another arity adds an overload.
  auto append = [](SignatureList& list, const FunctionSignature& s) {
    if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
  };
  for (const CatalogFunction& function : catalog.functions) {
    std::string_view trimmed = function.name;
    auto blank = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!trimmed.empty() && blank(trimmed.front())) trimmed.remove_prefix(1);
    while (!trimmed.empty() && blank(trimmed.back())) trimmed.remove_suffix(1);
    if (trimmed.empty() || function.signatures.empty())
      return std::unexpected("Catalog functions require a nonempty name and signatures");
    // An absent maximum means no upper bound and passes. A minimum of 3 with a maximum of 2 is
    // rejected; equal bounds are a fixed arity.
    for (const FunctionSignature& s : function.signatures)
      if (s.max_arity && *s.max_arity < s.min_arity) return std::unexpected("Invalid arity range for '" + function.name + "'");
    // The function's own setting wins over the catalog's; with neither, the case stays unset.
    std::optional<NameCase> effective = function.name_case ? function.name_case : catalog.name_case;
    std::string lower = semantic::unicode_lower(function.name);
    // Compared by lower-cased name, so `Foo` and `FOO` with different cases conflict. An earlier
    // entry whose case was unset does not conflict with a later one that sets it.
    if (auto it = recorded.find(lower); it != recorded.end() && it->second && it->second != effective)
      return std::unexpected("Conflicting nameCase for '" + function.name + "'");
    recorded[lower] = effective;
    if (effective) cases[lower] = *effective;
    else cases.erase(lower);
    for (const FunctionSignature& s : function.signatures) {
      append(lowered[lower], s);
      append(exact[function.name], s);
    }
  }
  return index;
}

// Gives `2+` for a minimum of 2 without a maximum, `2` when both are 2, and `1..3` for 1 to 3. The
// absent maximum is tested first because the later branches dereference it.
std::string format_arity_range(const FunctionSignature& signature) {
  if (!signature.max_arity) return std::to_string(signature.min_arity) + "+";
  if (*signature.max_arity == signature.min_arity) return std::to_string(signature.min_arity);
  return std::to_string(signature.min_arity) + ".." + std::to_string(*signature.max_arity);
}

std::string normalize_function_name(std::string_view name) {
  // Cuts at the last dot, so `a.b.Sum` leaves `Sum`. Trimming comes afterwards, which also removes
  // blanks that followed the dot.
  if (auto dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
  auto blank = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!name.empty() && blank(name.front())) name.remove_prefix(1);
  while (!name.empty() && blank(name.back())) name.remove_suffix(1);
  // The canonical name is looked up in upper case, then lowered to the same form as the catalog's
  // case-insensitive keys.
  std::string upper = semantic::unicode_upper(name);
  return semantic::unicode_lower(parser::canonical_function_name(upper));
}

}  // namespace trelvane::validation
