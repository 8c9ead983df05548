/*
 * Builds the tokenizer settings of each dialect and shares one finished record per dialect. A
 * builder takes a starting record, the default one or another builder's, and edits its keywords,
 * quotes and flags; `dialect_tokenizer_config` picks the builder and returns a fresh value.
 * `builtin_tokenizer_config` keeps one such value per dialect and publishes its address in
 * `g_builtin_addresses`, which `builtin_config_dialect` searches to tell whose shared record it
 * was given. Spark starts from Hive's builder, Redshift and Vertica from the MINUS one, so an edit
 * to a base reaches them too.
 */
#include "tokens/dialect_tokenizer_configs.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <span>
#include <utility>

namespace trelvane::tokens {
namespace {

using enum TokenType;

// The text views a string literal, which outlives the builder that lists it.
struct KeywordEntry {
  std::string_view text;
  TokenType type;
};

void add_keywords(TokenizerConfig& config, std::span<const KeywordEntry> entries) {
  for (const auto& [text, type] : entries) config.keywords.insert(text, type);
}

// Appends rather than replaces: an escape of the starting record stays in force beside the
// backslash.
void add_backslash_escape(TokenizerConfig& config) { config.string_escapes.push_back(U'\\'); }

// Double quotes delimit strings; identifiers are quoted with backticks only.
void use_double_quoted_strings(TokenizerConfig& config) {
  config.identifier_quotes.erase(U'"');
  config.quotes.emplace("\"", "\"");
}

// With this, [order] reads as one quoted name, not as a keyword between brackets.
void add_bracket_identifiers(TokenizerConfig& config) { config.identifier_quotes.insert(U'[', U']'); }

TokenizerConfig flat_comments_config() {
  TokenizerConfig config = default_tokenizer_config();
  config.nested_comments = false;
  return config;
}

// Trino, Presto and Dune read QUALIFY as an ordinary word.
TokenizerConfig without_qualify_config() {
  TokenizerConfig config = flat_comments_config();
  config.keywords.erase("QUALIFY");
  return config;
}

// TiDB, SingleStore and Drill read backslash escapes in strings, and their literals are written
// with them; without this a backslash would double on every write and read.
TokenizerConfig backslash_escape_config(bool nested_comments) {
  TokenizerConfig config = default_tokenizer_config();
  // Set either way, so the result does not hang on the default: true for Drill, false for
  // SingleStore and TiDB.
  config.nested_comments = nested_comments;
  add_backslash_escape(config);
  return config;
}

// The MySQL family's logical XOR, which their writers keep as the operator.
TokenizerConfig with_xor_keyword(TokenizerConfig config) {
  config.keywords.insert("XOR", Xor);
  // Switched on along with XOR for each caller. `mysql_tokenizer_config` sets the same two itself,
  // so a change here does not reach MySQL.
  config.executable_comments = true;
  return config;
}

TokenizerConfig minus_as_except_config() {
  TokenizerConfig config = flat_comments_config();
  // MINUS gets the token type of EXCEPT, so the type alone does not tell the two apart.
  config.keywords.insert("MINUS", Except);
  return config;
}

// Redshift reads a backslash in a string as an escape, and its literals are written with \';
// without it the reader could not take back what the writer gives.
TokenizerConfig redshift_tokenizer_config() {
  TokenizerConfig config = minus_as_except_config();
  add_backslash_escape(config);
  return config;
}

TokenizerConfig bracket_identifier_config() {
  TokenizerConfig config = default_tokenizer_config();
  add_bracket_identifiers(config);
  return config;
}

TokenizerConfig sqlite_tokenizer_config() {
  TokenizerConfig config = flat_comments_config();
  add_bracket_identifiers(config);
  config.hex_number_literals = true;
  return config;
}

TokenizerConfig tsql_tokenizer_config() {
  TokenizerConfig config = bracket_identifier_config();
  config.hex_number_literals = true;
  // T-SQL takes a bare 0x as a binary value of no bytes.
  config.empty_hex_literal = true;
  return config;
}

// Comment nesting and the role of double quotes stay as the default has them, since neither
// `flat_comments_config` nor `use_double_quoted_strings` is applied.
TokenizerConfig clickhouse_tokenizer_config() {
  TokenizerConfig config = default_tokenizer_config();
  add_backslash_escape(config);
  config.identifier_escapes = true;
  config.identifiers_can_start_with_digit = true;
  config.hex_number_literals = true;
  config.hex_literal_is_number = true;
  config.hash_comments = true;
  config.dollar_variables = true;
  config.format_raw_data = true;
  config.strip_number_underscores = true;
  config.backslash_quote_lookahead = true;
  config.allow_unterminated_strings = true;
  return config;
}

// Unlike Trino, Presto and Dune, Athena does not drop QUALIFY: it starts from the flat-comment
// record, not from `without_qualify_config`.
TokenizerConfig athena_tokenizer_config() {
  TokenizerConfig config = flat_comments_config();
  add_backslash_escape(config);
  return config;
}

TokenizerConfig hana_tokenizer_config() {
  TokenizerConfig config = flat_comments_config();
  // x IS UNKNOWN thereby gives the same token types as x IS NULL.
  config.keywords.insert("UNKNOWN", Null);
  return config;
}

// CockroachDB's // is its integer division, as DuckDB's is; its 0x1F an integer, as DuckDB's.
TokenizerConfig cockroachdb_tokenizer_config() {
  TokenizerConfig config = default_tokenizer_config();
  config.double_slash_div = true;
  config.hex_integer_literals = true;
  return config;
}

}  // namespace

TokenizerConfig hive_tokenizer_config() {
  TokenizerConfig config = default_tokenizer_config();
  // Cleared first so that backticks are the sole identifier quote; a double quote left here would
  // compete with the string quote added below.
  config.identifier_quotes.clear();
  config.identifier_quotes.insert(U'`', U'`');
  config.quotes.emplace("\"", "\"");
  add_backslash_escape(config);
  static constexpr KeywordEntry kKeywords[] = {{"DIV", Div}, {"REPAIR", Command}, {"MSCK", Command}};
  add_keywords(config, kKeywords);
  // Suffix to type name: 10L is a BIGINT and 1.5BD a DECIMAL.
  config.numeric_literals = {{"L", "BIGINT"}, {"S", "SMALLINT"}, {"Y", "TINYINT"},
                             {"D", "DOUBLE"}, {"F", "FLOAT"},    {"BD", "DECIMAL"}};
  config.identifiers_can_start_with_digit = true;
  return config;
}

// Hive's whole record with one flag turned off, so Hive's keywords, suffixes and quotes hold for
// Spark and Databricks as well.
TokenizerConfig spark_tokenizer_config() {
  TokenizerConfig config = hive_tokenizer_config();
  config.raw_string_backslash_quote = false;
  return config;
}

TokenizerConfig mysql_tokenizer_config() {
  TokenizerConfig config = default_tokenizer_config();
  use_double_quoted_strings(config);
  add_backslash_escape(config);
  config.keywords.insert("XOR", Xor);
  config.executable_comments = true;
  // The list leaves out the quotes and the backslash itself, which Snowflake's list names.
  config.escape_follow_chars = {U'0', U'b', U'n', U'r', U't', U'Z', U'%', U'_'};
  config.identifiers_can_start_with_digit = true;
  config.hex_number_literals = true;
  return config;
}

TokenizerConfig duckdb_tokenizer_config() {
  TokenizerConfig config = default_tokenizer_config();
  // Without this entry, three double quotes in a row open no string of their own and fall to the
  // rule for a single double quote.
  config.quotes.erase("\"\"\"");
  config.strip_number_underscores = true;
  config.double_slash_div = true;
  // DuckDB's 0x41 is the integer 65, never 0 with the alias x41.
  config.hex_integer_literals = true;
  return config;
}

TokenizerConfig vertica_tokenizer_config() {
  TokenizerConfig config = minus_as_except_config();
  // Here // is integer division, while Snowflake's record enters the same two characters as a
  // comment opener.
  config.double_slash_div = true;
  return config;
}

TokenizerConfig bigquery_tokenizer_config() {
  TokenizerConfig config = default_tokenizer_config();
  use_double_quoted_strings(config);
  config.quotes.emplace("'''", "'''");
  add_backslash_escape(config);
  config.identifier_escapes = true;
  config.b_prefix_bytes = true;
  config.hex_number_literals = true;
  config.hex_literal_is_number = true;
  config.hash_comments = true;
  return config;
}

TokenizerConfig postgres_tokenizer_config() {
  TokenizerConfig config = default_tokenizer_config();
  config.quotes.emplace("$$", "$$");
  // PostgreSQL has no triple-quoted strings: """" is the name made of one double quote.
  config.quotes.erase("\"\"\"");
  config.prefixed_integer_literals = true;
  // Apart from EXEC these are words of PostgreSQL's replication protocol; they all share one token
  // type.
  static constexpr KeywordEntry kKeywords[] = {
      {"EXEC", Command},
      {"BASE_BACKUP", Command},
      {"CREATE_REPLICATION_SLOT", Command},
      {"DROP_REPLICATION_SLOT", Command},
      {"IDENTIFY_SYSTEM", Command},
      {"READ_REPLICATION_SLOT", Command},
      {"START_REPLICATION", Command},
      {"TIMELINE_HISTORY", Command},
  };
  add_keywords(config, kKeywords);
  // PostgreSQL has no QUALIFY clause and does not reserve the word: a column qualify is written
  // bare for it and must read back.
  config.keywords.erase("QUALIFY");
  return config;
}

TokenizerConfig teradata_tokenizer_config() {
  TokenizerConfig config = flat_comments_config();
  // Teradata's short statement words and spelled-out comparisons map to ordinary token types, so
  // SEL reads as SELECT and a EQ b as a = b. BYTEINT shares SmallInt's type, so the type alone no
  // longer tells those two apart.
  static constexpr KeywordEntry kKeywords[] = {
      {"SEL", Select},    {"UPD", Update},      {"DEL", Delete},  {"INS", Insert},    {"SAMPLE", Sample},
      {"LOCKING", Lock},  {"HELP", Command},    {"COLLECT", Command}, {"EQ", Eq},     {"NE", Neq},
      {"GE", Gte},        {"GT", Gt},           {"LE", Lte},      {"LT", Lt},         {"MOD", Mod},
      {"BYTEINT", SmallInt}, {"ST_GEOMETRY", Geometry},
  };
  add_keywords(config, kKeywords);
  // Modulo is the word MOD here, entered above; % loses its single-character token.
  config.single_tokens.erase(U'%');
  config.hex_number_literals = true;
  return config;
}

TokenizerConfig snowflake_tokenizer_config() {
  TokenizerConfig config = flat_comments_config();
  config.quotes.emplace("$$", "$$");
  add_backslash_escape(config);
  config.escape_follow_chars = {U'\'', U'"', U'\\', U'b', U'f', U'n', U'r', U't', U'0', U'1',
                                U'2',  U'3', U'4',  U'5', U'6', U'7', U'x', U'u'};
  // No closing mark: the comment runs to the end of the line.
  config.comments.emplace("//", std::nullopt);
  return config;
}

TokenizerConfig starrocks_tokenizer_config() {
  TokenizerConfig config = flat_comments_config();
  use_double_quoted_strings(config);
  config.keywords.insert("LARGEINT", Int128);
  return with_xor_keyword(std::move(config));
}

TokenizerConfig dialect_tokenizer_config(DialectType dialect) {
  // Dialects with equal settings share a builder. The cases that just break are listed instead of
  // a `default` label, so a compiler that warns about unhandled enumerators can point out a new
  // dialect; until it gets a case, it ends at the default record.
  switch (dialect) {
    case DialectType::PostgreSQL: return postgres_tokenizer_config();
    case DialectType::MySQL: return mysql_tokenizer_config();
    case DialectType::BigQuery: return bigquery_tokenizer_config();
    case DialectType::Snowflake: return snowflake_tokenizer_config();
    case DialectType::DuckDB: return duckdb_tokenizer_config();
    case DialectType::SQLite: return sqlite_tokenizer_config();
    case DialectType::Hive: return hive_tokenizer_config();
    case DialectType::Spark:
    case DialectType::Databricks: return spark_tokenizer_config();
    case DialectType::Trino:
    case DialectType::Presto:
    case DialectType::Dune: return without_qualify_config();
    case DialectType::Redshift: return redshift_tokenizer_config();
    case DialectType::TSQL:
    case DialectType::Fabric: return tsql_tokenizer_config();
    case DialectType::Oracle: return flat_comments_config();
    case DialectType::Doris: return with_xor_keyword(flat_comments_config());
    case DialectType::SingleStore:
    case DialectType::TiDB: return with_xor_keyword(backslash_escape_config(false));
    case DialectType::ClickHouse: return clickhouse_tokenizer_config();
    case DialectType::Athena: return athena_tokenizer_config();
    case DialectType::Teradata: return teradata_tokenizer_config();
    case DialectType::StarRocks: return starrocks_tokenizer_config();
    case DialectType::Tableau:
    case DialectType::Exasol: return bracket_identifier_config();
    case DialectType::HANA: return hana_tokenizer_config();
    case DialectType::Vertica: return vertica_tokenizer_config();
    case DialectType::Drill: return backslash_escape_config(true);
    case DialectType::CockroachDB: return cockroachdb_tokenizer_config();
    case DialectType::Generic:
    case DialectType::Materialize:
    case DialectType::RisingWave:
    case DialectType::Druid:
    case DialectType::Solr:
    case DialectType::Dremio:
    case DialectType::DataFusion: break;
  }
  return default_tokenizer_config();
}

namespace {

// Published once each shared configuration exists, so that a lookup never reads one mid-build.
std::array<std::atomic<const TokenizerConfig*>, kDialectCount> g_builtin_addresses{};

}  // namespace

std::shared_ptr<const TokenizerConfig> builtin_tokenizer_config(DialectType dialect) {
  static std::array<std::once_flag, kDialectCount> once;
  static std::array<std::shared_ptr<const TokenizerConfig>, kDialectCount> configs;
  const auto i = static_cast<std::size_t>(dialect);
  // Each dialect has its own flag, so threads asking for the same one wait until it is ready while
  // other dialects can be built meanwhile. If the build throws, the flag stays unset and the next
  // call tries again. The index is not checked: the dialect's value must be below kDialectCount.
  std::call_once(once[i], [&] {
    configs[i] = std::make_shared<const TokenizerConfig>(dialect_tokenizer_config(dialect));
    g_builtin_addresses[i].store(configs[i].get(), std::memory_order_release);
  });
  return configs[i];
}

// Matches by address, not by content: a copy, or a fresh record from `dialect_tokenizer_config`,
// gives nothing even when its settings are equal. A dialect not asked for yet still has null in
// its slot, which equals no record's address.
std::optional<DialectType> builtin_config_dialect(const TokenizerConfig& config) noexcept {
  for (std::size_t i = 0; i < kDialectCount; ++i)
    if (g_builtin_addresses[i].load(std::memory_order_acquire) == &config) return static_cast<DialectType>(i);
  return std::nullopt;
}

// The first call builds the shared records that do not exist yet, one for each dialect; later
// calls just search them. One match is enough: SEL is found through Teradata's record.
bool is_keyword_of_some_dialect(std::string_view word) {
  // The shared configurations live as long as the process: their addresses are taken once.
  static const auto all = [] {
    std::array<const TokenizerConfig*, kDialectCount> out{};
    for (std::size_t i = 0; i < kDialectCount; ++i) out[i] = builtin_tokenizer_config(static_cast<DialectType>(i)).get();
    return out;
  }();
  return std::ranges::any_of(all, [&](const TokenizerConfig* config) { return config->keywords.find_word(word).has_value(); });
}

}  // namespace trelvane::tokens
