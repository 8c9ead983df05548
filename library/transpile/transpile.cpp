#include "transpile/transpile.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

#include "generator/core/generator.h"
#include "parser/core/parse_entry.h"
#include "tokens/tokenizer.h"
#include "transpile/compatibility.h"
#include "transpile/notes.h"
#include "transpile/stage.h"
#include "transpile/typed_values.h"

namespace trelvane::transpile {
namespace {

using tokens::TokenType;

// ClickHouse nests far deeper in practice: with every limit at its default, either side
// being ClickHouse raises the tree depth and call nesting limits.
TranspileOptions adjust_limits(TranspileOptions options, DialectType read, DialectType write) {
  const bool clickhouse = read == DialectType::ClickHouse || write == DialectType::ClickHouse;
  if (clickhouse && options.complexity_guard == default_guard_options())
    options.complexity_guard = default_guard_options_for(DialectType::ClickHouse);
  return options;
}

// SQLite has no vector distance operators; PostgreSQL's pgvector ones are refused before
// parsing, as they would otherwise be read as other operators.
Result<void> refuse_pgvector_operators(std::string_view sql, const Dialect& read) {
  auto tokens = tokens::tokenize_sql(*read.tokenizer_config, sql);
  if (!tokens) return std::unexpected(std::move(tokens.error()));
  const auto& list = *tokens;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const TokenType type = list[i].token_type;
    if (type == TokenType::Lt && i + 2 < list.size() && list[i + 1].token_type == TokenType::Tilde &&
        list[i + 2].token_type == TokenType::Gt)
      return std::unexpected(SqlError::unsupported("PostgreSQL pgvector Hamming distance operator <~>", "SQLite"));
    if (type == TokenType::NullsafeEq)
      return std::unexpected(SqlError::unsupported("PostgreSQL pgvector cosine distance operator <=>", "SQLite"));
  }
  return {};
}

// Every dialect's comments start with "--" or "/*"; "#" and "//" start one only where the
// reading dialect's tokenizer takes them as comments (Spark's 'Brand#45' is a string, not a
// comment to keep).
bool holds_comment_marker(std::string_view sql, const tokens::TokenizerConfig& read) noexcept {
  if (sql.find("--") != std::string_view::npos || sql.find("/*") != std::string_view::npos) return true;
  if (read.hash_comments && sql.find('#') != std::string_view::npos) return true;
  return (read.hash_comments || read.comments.contains("//")) && sql.find("//") != std::string_view::npos;
}

// The "--" and "/* */" comments before the text's first token: how many, and where that token
// starts (a nested comment's rest is left, and counts as a later marker only if it holds one).
struct LeadingComments {
  std::size_t count = 0;
  std::size_t end = 0;
};

LeadingComments leading_comments(std::string_view sql) noexcept {
  LeadingComments found;
  std::size_t& at = found.end;
  for (;;) {
    while (at < sql.size() && (sql[at] == ' ' || (sql[at] >= '\t' && sql[at] <= '\r'))) ++at;
    const bool line = sql.substr(at).starts_with("--");
    if (!line && !sql.substr(at).starts_with("/*")) return found;
    const std::size_t end = line ? sql.find('\n', at) : sql.find("*/", at + 2);
    ++found.count;
    at = end == std::string_view::npos ? sql.size() : end + (line ? 1 : 2);
  }
}

// What a step before the stage could not keep: refused when strict, else warned as the stage
// warns.
Result<void> notes_before_stage(const std::vector<std::string>& noted, const TranspileOptions& options, DialectType target,
                                std::vector<std::string>& warnings) {
  if (noted.empty()) return {};
  UnsupportedNotes notes;
  for (const std::string& text : noted) notes.note(text);
  if (options.unsupported_level == UnsupportedLevel::Raise || options.unsupported_level == UnsupportedLevel::Immediate)
    return notes_outcome(notes, options.unsupported_level, options.max_unsupported, target);
  if (options.unsupported_level == UnsupportedLevel::Warn)
    for (const std::string& text : notes.texts()) warnings.push_back(text + " is not supported in " + dialect_name_string(target));
  return {};
}

}  // namespace

Result<TranspileOutput> transpile_sql(std::string_view sql, const Dialect& read, const Dialect& write,
                                      const TranspileOptions& given) {
  const DialectType source = read.dialect_type;
  const DialectType target = write.dialect_type;
  const TranspileOptions options = adjust_limits(given, source, target);
  if (source == DialectType::PostgreSQL && target == DialectType::SQLite)
    if (auto refused = refuse_pgvector_operators(sql, read); !refused) return std::unexpected(std::move(refused.error()));
  // Every node of the statements is built on this thread from here on, so the count of nodes
  // built since bounds each statement's size.
  const std::uint64_t built_before = ast::nodes_built;
  auto statements = parse_sql_with_guard(read, sql, options.complexity_guard);
  if (!statements) return std::unexpected(std::move(statements.error()));
  TranspileOutput output;
  output.texts.reserve(statements->size());
  const bool both_generic = source == DialectType::Generic && target == DialectType::Generic;
  const bool may_hold_comments = holds_comment_marker(sql, *read.tokenizer_config);
  StageContext context{read, write, options, built_before, may_hold_comments, std::nullopt, nullptr, {}, {}, 0};
  if (may_hold_comments) {
    const LeadingComments leading = leading_comments(sql);
    if (!holds_comment_marker(sql.substr(leading.end), *read.tokenizer_config)) context.leading_comments_only = leading.count;
  }
  std::vector<transforms::DeclaredKeys> declared_keys;
  const std::vector<IndexedColumns> indexed = script_indexed_columns(*statements);
  context.indexed_columns = indexed;
  // The columns the script's CREATE TABLE statements declare, for the INSERTs after them.
  std::vector<DeclaredColumns> declared_columns;
  for (ast::ExprPtr& statement : *statements) {
    if (source != target) {
      std::vector<std::string> noted;
      literals_as_typed(*statement, declared_columns, source, target, noted);
      if (auto kept = notes_before_stage(noted, options, target, output.warnings); !kept) return std::unexpected(std::move(kept.error()));
    }
    if (source != target) follow_declared_columns(*statement, source, declared_columns);
    // A CREATE TABLE's keys are known to the statements after it.
    auto keys = transforms::declared_keys(*statement);
    context.declared_keys = declared_keys;
    if (both_generic) {
      auto compatible = check_target_compatibility(*statement, source, target, options);
      if (!compatible) return std::unexpected(std::move(compatible.error()));
      auto text = generate_for_target(write, *statement, source, options, output.warnings, output.warnings.size(),
                                      ast::nodes_built - built_before);
      if (!text) return std::unexpected(std::move(text.error()));
      output.texts.push_back(std::move(*text));
      statement = nullptr;
    } else {
      auto written = transform_and_generate(context, std::move(statement), output.texts, output.warnings);
      if (!written) return std::unexpected(std::move(written.error()));
    }
    if (keys) declared_keys.push_back(std::move(*keys));
  }
  return output;
}

namespace {

// The dialect's generator settings with the call's options in them.
GeneratorConfig settings_with_options(GeneratorConfig config, DialectType source, const TranspileOptions& options,
                                      bool within_limits) {
  config.complexity_guard = options.complexity_guard;
  // The generator measures the tree only to test these two limits; a tree known to be within
  // them need not be measured.
  if (within_limits) {
    config.complexity_guard.max_ast_nodes.reset();
    config.complexity_guard.max_ast_depth.reset();
  }
  config.pretty = options.pretty;
  config.unsupported_level = options.unsupported_level;
  config.max_unsupported = static_cast<std::uint32_t>(
      std::clamp<std::uint64_t>(options.max_unsupported, 1, std::numeric_limits<std::uint32_t>::max()));
  config.source_dialect = source;
  return config;
}

// The settings a statement is written with. A thread's statements mostly share them (one
// pair, one set of options), so the last settings made are kept and shared, not copied and
// allocated again for every statement; settings made for each statement are made anew.
std::shared_ptr<const GeneratorConfig> settings_for(const Dialect& write, const ast::Expression& statement,
                                                    DialectType source, const TranspileOptions& options,
                                                    bool within_limits) {
  if (write.config_provider)
    return std::make_shared<const GeneratorConfig>(
        settings_with_options(write.config_provider(statement), source, options, within_limits));
  struct Key {
    const GeneratorConfig* base;
    ComplexityGuardOptions guard;
    bool within_limits;
    bool pretty;
    UnsupportedLevel level;
    std::uint64_t max_unsupported;
    DialectType source;
    bool operator==(const Key&) const = default;
  };
  // The dialect's own settings are held with the key, so that their address names no others.
  struct Kept {
    Key key;
    std::shared_ptr<const GeneratorConfig> base;
    std::shared_ptr<const GeneratorConfig> settings;
  };
  thread_local std::optional<Kept> kept;
  const Key key{write.generator_config.get(), options.complexity_guard, within_limits,
                options.pretty, options.unsupported_level, options.max_unsupported, source};
  if (!kept || !(kept->key == key))
    kept = Kept{key, write.generator_config,
                std::make_shared<const GeneratorConfig>(
                    settings_with_options(*write.generator_config, source, options, within_limits))};
  return kept->settings;
}

}  // namespace

Result<std::string> generate_for_target(const Dialect& write, const ast::Expression& statement, DialectType source,
                                        const TranspileOptions& options, std::vector<std::string>& warnings,
                                        std::size_t statement_warnings, std::uint64_t nodes_bound) {
  gen::Generator generator(
      settings_for(write, statement, source, options, within_tree_limits(nodes_bound, options.complexity_guard)));
  auto text = gen::generate_sql_text(generator, statement);
  if (text && options.unsupported_level == UnsupportedLevel::Warn)
    for (std::string& message : generator.unsupported_messages) {
      const auto own = warnings.begin() + static_cast<std::ptrdiff_t>(statement_warnings);
      if (std::find(own, warnings.end(), message) != warnings.end()) continue;
      // The writer's note of a call the target lacks, where a rule's note named the call already.
      const std::size_t lacked = message.find(" is not supported in ");
      const std::string_view call = std::string_view(message).substr(0, lacked);
      if (lacked != std::string::npos && call.find(' ') == std::string_view::npos &&
          names_call(std::span(warnings).subspan(statement_warnings), call))
        continue;
      warnings.push_back(std::move(message));
    }
  return text;
}

}  // namespace trelvane::transpile
