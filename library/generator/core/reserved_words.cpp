/*
 * Tells how a target dialect would read a word that stands bare, so that names which clash with
 * its syntax can be recognised. Two sources answer: the word lists below, merged into one lookup
 * table per set, and the target's own tokenizer keywords, whose token types are tested directly or
 * passed to the parser's predicates. is_reserved_word joins both sources, while the reads_as_
 * functions each ask about one position, such as a call name or the start of a statement. Both the
 * merged tables and the tokenizer settings are built on first use and only read afterwards. Most
 * answers depend on the dialect, and ClickHouse is often handled apart because its reader takes
 * many keywords as names.
 */
#include "generator/core/reserved_words.h"

#include <algorithm>
#include <array>
#include <vector>
#include <span>
#include <string_view>

#include "core/dialect_families.h"
#include "generator/core/text_util.h"
#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/expressions/interval.h"
#include "tokens/tokenizer_config.h"

namespace trelvane::gen {
namespace {

// Each list holds only the words its set adds to its base set; lookups walk the chain.
constexpr std::string_view kCommonWords[] = {
    "all", "alter", "and", "any", "array", "as", "asc", "at", "authorization", "begin", "between", "both",
    "by", "case", "cast", "check", "collate", "column", "commit", "constraint", "create", "cross", "cube",
    "current", "current_date", "current_time", "current_timestamp", "current_user", "default", "delete",
    "desc", "distinct", "drop", "else", "end", "escape", "except", "execute", "exists", "external", "false",
    "fetch", "filter", "for", "foreign", "from", "full", "function", "grant", "group", "grouping", "having",
    "if", "in", "index", "inner", "insert", "intersect", "interval", "into", "is", "join", "key", "leading",
    "left", "like", "limit", "local", "localtime", "localtimestamp", "match", "merge", "natural", "no", "not",
    "null", "of", "offset", "on", "only", "or", "order", "outer", "over", "partition", "primary", "procedure",
    "range", "references", "right", "rollback", "rollup", "row", "rows", "select", "session_user", "set",
    "some", "table", "tablesample", "then", "to", "trailing", "true", "truncate", "union", "unique",
    "unknown", "update", "user", "using", "values", "view", "when", "where", "window", "with",
};
// Also the base of the Doris and SingleStore sets, so a word added here becomes reserved for
// MySQL, TiDB, Doris and SingleStore at once. A derived set can only add words; nothing in the
// chain takes one away.
constexpr std::string_view kMysqlWords[] = {
    "accessible", "add", "analyze", "asensitive", "before", "bigint", "binary", "blob", "call", "cascade",
    "change", "char", "character", "condition", "continue", "convert", "cursor", "database", "databases",
    "day_hour", "day_microsecond", "day_minute", "day_second", "dec", "decimal", "declare", "delayed",
    "describe", "deterministic", "distinctrow", "div", "double", "dual", "each", "elseif", "enclosed",
    "escaped", "exit", "explain", "float", "float4", "float8", "force", "get", "high_priority",
    "hour_microsecond", "hour_minute", "hour_second", "ignore", "infile", "inout", "insensitive", "int",
    "int1", "int2", "int3", "int4", "int8", "integer", "iterate", "keys", "kill", "leave", "linear", "lines",
    "load", "lock", "long", "longblob", "longtext", "loop", "low_priority", "master_ssl_verify_server_cert",
    "maxvalue", "mediumblob", "mediumint", "mediumtext", "middleint", "minute_microsecond", "minute_second",
    "mod", "modifies", "no_write_to_binlog", "numeric", "optimize", "option", "optionally", "out", "outfile",
    "precision", "purge", "read", "reads", "real", "regexp", "release", "rename", "repeat", "replace",
    "require", "resignal", "restrict", "return", "revoke", "rlike", "schema", "schemas", "second_microsecond",
    "sensitive", "separator", "show", "signal", "smallint", "spatial", "specific", "sql", "sql_big_result",
    "sql_calc_found_rows", "sql_small_result", "sqlexception", "sqlstate", "sqlwarning", "ssl", "starting",
    "straight_join", "terminated", "text", "tinyblob", "tinyint", "tinytext", "trigger", "undo", "unlock",
    "unsigned", "usage", "utc_date", "utc_time", "utc_timestamp", "varbinary", "varchar", "varcharacter",
    "varying", "while", "write", "xor", "year_month", "zerofill",
};
// Looked up together with the MySQL and common words: for Doris "tablet" comes from this list,
// "zerofill" from the MySQL list and "select" from the common one.
constexpr std::string_view kDorisWords[] = {
    "aggregate", "anti", "backend", "backup", "bitmap", "boolean", "broker", "buckets", "cached", "cancel",
    "catalog", "charset", "cluster", "collation", "columns", "comment", "config", "connection", "count",
    "data", "date", "datetime", "day", "deferred", "distributed", "dynamic", "enable", "events", "export",
    "fields", "first", "follower", "format", "free", "frontend", "functions", "global", "grants", "hash",
    "help", "hour", "install", "intermediate", "json", "label", "last", "less", "level", "link", "location",
    "max", "min", "minute", "modify", "month", "name", "names", "negative", "nulls", "observer", "open",
    "overwrite", "password", "path", "plan", "plugin", "plugins", "policy", "process", "properties",
    "property", "query", "quota", "recover", "refresh", "repair", "replica", "repository", "resource",
    "restore", "resume", "role", "roles", "routine", "sample", "second", "semi", "session", "signed",
    "snapshot", "start", "stats", "status", "stop", "stream", "string", "sum", "tables", "tablet",
    "temporary", "timestamp", "transaction", "trash", "trim", "type", "value", "variables", "verbose",
    "version", "warnings", "week", "work", "year",
};
// Many entries are function names, so a column called length or round counts as listed for
// SingleStore though the same name is not listed for MySQL.
constexpr std::string_view kSinglestoreWords[] = {
    "abs", "account", "acos", "adddate", "addtime", "admin", "aes_decrypt", "aes_encrypt", "aggregate",
    "aggregates", "aggregator", "anti_join", "any_value", "approx_count_distinct", "approx_percentile",
    "arrange", "arrangement", "asin", "atan", "atan2", "attach", "autostats", "avro", "background", "backup",
    "batch", "batches", "boot_strapping", "ceil", "ceiling", "coercibility", "columnar", "columnstore",
    "compile", "concurrent", "connection_id", "cos", "cot", "current_security_groups",
    "current_security_roles", "dayname", "dayofmonth", "dayofweek", "dayofyear", "degrees", "dot_product",
    "dump", "durability", "earliest", "echo", "election", "euclidean_distance", "exp", "extractor",
    "extractors", "floor", "foreground", "found_rows", "from_base64", "from_days", "from_unixtime", "fs",
    "fulltext", "gc", "gcs", "geography", "geography_area", "geography_contains", "geography_distance",
    "geography_intersects", "geography_latitude", "geography_length", "geography_longitude",
    "geography_point", "geography_within_distance", "geographypoint", "geometry", "geometry_area",
    "geometry_contains", "geometry_distance", "geometry_filter", "geometry_intersects", "geometry_length",
    "geometry_point", "geometry_within_distance", "geometry_x", "geometry_y", "geometrypoint", "greatest",
    "group_concat", "groups", "gzip", "hdfs", "hex", "highlight", "ifnull", "ilike", "inet6_aton",
    "inet6_ntoa", "inet_aton", "inet_ntoa", "initcap", "instr", "interpreter_mode", "isnull", "json",
    "json_agg", "json_array_contains_double", "json_array_contains_json", "json_array_contains_string",
    "json_delete_key", "json_extract_bigint", "json_extract_double", "json_extract_json",
    "json_extract_string", "json_get_type", "json_length", "json_set_double", "json_set_json",
    "json_set_string", "kafka", "lag", "last_day", "last_insert_id", "latest", "lcase", "lead", "leaf",
    "least", "leaves", "length", "license", "links", "llvm", "ln", "locate", "log", "log10", "log2", "lpad",
    "lz4", "management", "mbc", "md5", "median", "memsql", "memsql_deserialize", "memsql_serialize",
    "metadata", "microsecond", "minute", "model", "monthname", "months_between", "mpl", "namespace", "node",
    "noparam", "now", "nth_value", "ntile", "nullcols", "nullif", "object", "octet_length", "offsets",
    "online", "optimizer", "orphan", "parquet", "partitions", "pause", "percentile_cont", "percentile_disc",
    "periodic", "persisted", "pi", "pipeline", "pipelines", "plancache", "plugins", "pool", "pools", "pow",
    "power", "process", "processlist", "profile", "profiles", "quarter", "queries", "query", "radians",
    "rand", "record", "reduce", "redundancy", "regexp_match", "regexp_substr", "remote", "replication",
    "resource", "resource_pool", "restore", "retry", "role", "roles", "round", "rpad", "rtrim", "running",
    "s3", "scalar", "sec_to_time", "second", "security_lists_intersect", "semi_join", "sha", "sha1", "sha2",
    "shard", "sharded", "sharded_id", "sigmoid", "sign", "sin", "skip", "sleep", "snapshot", "soname",
    "sparse", "spatial_check_index", "split", "sqrt", "standalone", "std", "stddev", "stddev_pop",
    "stddev_samp", "stop", "str_to_date", "subdate", "substr", "substring_index", "success", "synchronize",
    "table_checksum", "tan", "task", "time_bucket", "time_format", "time_to_sec", "timediff", "timestampadd",
    "timestampdiff", "to_base64", "to_char", "to_date", "to_days", "to_json", "to_number", "to_seconds",
    "to_timestamp", "tracelogs", "transform", "trim", "trunc", "ucase", "unhex", "unix_timestamp", "vacuum",
    "var_pop", "var_samp", "variance", "vector_sub", "voting", "week", "weekday", "weekofyear", "workload",
    "year",
};
// Serves Materialize, RisingWave and CockroachDB as well as PostgreSQL, and is the base of the
// DuckDB set. Redshift does not read it: a word meant for both has to stand in both lists.
constexpr std::string_view kPostgresWords[] = {
    "analyse", "analyze", "asymmetric", "binary", "collation", "concurrently", "current_catalog",
    "current_role", "current_schema", "deferrable", "do", "freeze", "ilike", "initially", "isnull", "lateral",
    "notnull", "placing", "returning", "similar", "symmetric", "variadic", "verbose",
};
constexpr std::string_view kDuckdbWords[] = {
    "anti", "asof", "columns", "describe", "groups", "macro", "pivot", "pivot_longer", "pivot_wider",
    "qualify", "replace", "respect", "semi", "show", "unpivot",
};
constexpr std::string_view kBigqueryWords[] = {
    "assert_rows_modified", "contains", "define", "enum", "exclude", "following", "groups", "hash", "ignore",
    "lateral", "lookup", "new", "nulls", "preceding", "proto", "qualify", "recursive", "respect", "struct",
    "treat", "unbounded", "unnest", "within",
};
// Read for Presto and Athena too, which share this set with Trino.
constexpr std::string_view kTrinoWords[] = {
    "current_catalog", "current_path", "current_role", "current_schema", "deallocate", "describe", "extract",
    "json_array", "json_exists", "json_object", "json_query", "json_table", "json_value", "listagg",
    "normalize", "prepare", "recursive", "skip", "trim", "uescape", "unnest",
};
// A complete list with no base, which is why it repeats words of the common list. Words missing
// here are not listed for SQLite even when they are common elsewhere: "user" and "true" are
// examples.
constexpr std::string_view kSqliteWords[] = {
    "abort", "action", "add", "after", "all", "alter", "always", "analyze", "and", "as", "asc", "attach",
    "autoincrement", "before", "begin", "between", "by", "cascade", "case", "cast", "check", "collate",
    "column", "commit", "conflict", "constraint", "create", "cross", "current", "current_date",
    "current_time", "current_timestamp", "database", "default", "deferrable", "deferred", "delete", "desc",
    "detach", "distinct", "do", "drop", "each", "else", "end", "escape", "except", "exclude", "exclusive",
    "exists", "explain", "fail", "filter", "first", "following", "for", "foreign", "from", "full",
    "generated", "glob", "group", "groups", "having", "if", "ignore", "immediate", "in", "index", "indexed",
    "initially", "inner", "insert", "instead", "intersect", "into", "is", "isnull", "join", "key", "last",
    "left", "like", "limit", "natural", "no", "not", "nothing", "notnull", "null", "nulls", "of", "offset",
    "on", "or", "order", "others", "outer", "partition", "plan", "pragma", "preceding", "primary", "query",
    "raise", "range", "recursive", "references", "regexp", "reindex", "release", "rename", "replace",
    "restrict", "returning", "right", "rollback", "row", "rows", "savepoint", "select", "set", "table",
    "temp", "temporary", "then", "ties", "to", "transaction", "trigger", "unbounded", "union", "unique",
    "update", "using", "vacuum", "values", "view", "virtual", "when", "where", "window", "with", "without",
};
// Complete in itself like the SQLite list. It leaves out common words such as "by" and "set", so
// chaining it to the common set would change which names count as reserved.
constexpr std::string_view kRedshiftWords[] = {
    "aes128", "aes256", "all", "allowoverwrite", "analyse", "analyze", "and", "any", "array", "as", "asc",
    "authorization", "az64", "backup", "between", "binary", "blanksasnull", "both", "bytedict", "bzip2",
    "case", "cast", "check", "collate", "column", "constraint", "create", "credentials", "cross",
    "current_date", "current_time", "current_timestamp", "current_user", "current_user_id", "default",
    "deferrable", "deflate", "defrag", "delta", "delta32k", "desc", "disable", "distinct", "do", "else",
    "emptyasnull", "enable", "encode", "encrypt", "encryption", "end", "except", "explicit", "false", "for",
    "foreign", "freeze", "from", "full", "globaldict256", "globaldict64k", "grant", "group", "gzip", "having",
    "identity", "ignore", "ilike", "in", "initially", "inner", "intersect", "interval", "into", "is",
    "isnull", "join", "leading", "left", "like", "limit", "localtime", "localtimestamp", "lun", "luns", "lzo",
    "lzop", "minus", "mostly16", "mostly32", "mostly8", "natural", "new", "not", "notnull", "null", "nulls",
    "off", "offline", "offset", "oid", "old", "on", "only", "open", "or", "order", "outer", "overlaps",
    "parallel", "partition", "percent", "permissions", "pivot", "placing", "primary", "raw", "readratio",
    "recover", "references", "rejectlog", "resort", "respect", "restore", "right", "select", "session_user",
    "similar", "snapshot", "some", "sysdate", "system", "table", "tag", "tdes", "text255", "text32k", "then",
    "timestamp", "to", "top", "trailing", "true", "truncatecolumns", "type", "union", "unique", "unnest",
    "unpivot", "user", "using", "verbose", "wallet", "when", "where", "with", "without",
};
// Complete in itself and separate from the MySQL and Doris lists, so a change to either of those
// does not reach StarRocks. The common words "cast" and "end", for example, are not listed here.
constexpr std::string_view kStarrocksWords[] = {
    "add", "all", "alter", "analyze", "and", "array", "as", "asc", "between", "bigint", "bitmap", "both",
    "by", "case", "char", "character", "check", "collate", "column", "compaction", "convert", "create",
    "cross", "cube", "current_date", "current_role", "current_time", "current_timestamp", "current_user",
    "database", "databases", "decimal", "decimal128", "decimal32", "decimal64", "decimalv2", "default",
    "deferred", "delete", "dense_rank", "desc", "describe", "distinct", "double", "drop", "dual", "else",
    "except", "exists", "explain", "false", "first_value", "float", "for", "force", "from", "full",
    "function", "grant", "group", "grouping", "grouping_id", "groups", "having", "hll", "host", "if",
    "ignore", "immediate", "in", "index", "infile", "inner", "insert", "int", "integer", "intersect", "into",
    "is", "join", "json", "key", "keys", "kill", "lag", "largeint", "last_value", "lateral", "lead", "left",
    "like", "limit", "load", "localtime", "localtimestamp", "maxvalue", "minus", "mod", "not", "ntile",
    "null", "on", "or", "order", "outer", "outfile", "over", "partition", "percentile", "primary",
    "procedure", "qualify", "range", "rank", "read", "regexp", "release", "rename", "replace", "revoke",
    "right", "rlike", "row", "row_number", "rows", "schema", "schemas", "select", "set", "set_var", "show",
    "smallint", "straight_join", "system", "table", "terminated", "text", "then", "tinyint", "to", "true", "union", "unique",
    "unsigned", "update", "use", "using", "values", "varchar", "when", "where", "with", "xor",
};

// Oracle's reserved words, and the join words it would read as one after a table (it takes
// no AS before a table's alias).
constexpr std::string_view kOracleWords[] = {
    "access", "add", "all", "alter", "and", "any", "as", "asc", "audit", "between", "by", "char", "check",
    "cluster", "column", "comment", "compress", "connect", "create", "cross", "current", "date", "decimal",
    "default", "delete", "desc", "distinct", "drop", "else", "exclusive", "exists", "fetch", "file", "float", "for",
    "from", "full", "grant", "group", "having", "identified", "immediate", "in", "increment", "index", "initial",
    "inner", "insert", "integer", "intersect", "into", "is", "join", "left", "level", "like", "lock", "long",
    "maxextents", "minus", "mlslabel", "mode", "modify", "natural", "noaudit", "nocompress", "not", "nowait",
    "null", "number", "of", "offline", "offset", "on", "online", "option", "or", "order", "outer", "pctfree",
    "prior", "public", "raw", "rename", "resource", "revoke", "right", "row", "rowid", "rownum", "rows", "select",
    "session", "set", "share", "size", "smallint", "start", "successful", "synonym", "sysdate", "table", "then",
    "to", "trigger", "uid", "union", "unique", "update", "user", "using", "validate", "values", "varchar",
    "varchar2", "view", "whenever", "where", "with",
};
// Snowflake's reserved words, none of which names an object or a column bare.
constexpr std::string_view kSnowflakeWords[] = {
    "account", "all", "alter", "and", "any", "as", "between", "by", "case", "cast", "check", "column", "connect",
    "connection", "constraint", "create", "cross", "current", "current_date", "current_time", "current_timestamp",
    "current_user", "database", "delete", "distinct", "drop", "else", "exists", "false", "following", "for", "from",
    "full", "grant", "group", "gscluster", "having", "ilike", "in", "increment", "inner", "insert", "intersect",
    "into", "is", "issue", "join", "lateral", "left", "like", "localtime", "localtimestamp", "minus", "natural",
    "not", "null", "of", "on", "or", "order", "organization", "qualify", "regexp", "revoke", "right", "rlike",
    "row", "rows", "sample", "schema", "select", "set", "some", "start", "table", "tablesample", "then", "to",
    "trigger", "true", "try_cast", "union", "unique", "update", "using", "values", "view", "when", "whenever",
    "where", "with",
};
// The words Teradata's reader takes as its short statement words (SEL, INS, UPD, DEL), its
// comparison and MOD operators, its types and its own clauses, wherever a name stands bare.
constexpr std::string_view kTeradataWords[] = {
    "byteint", "collect", "del", "eq", "ge", "gt", "help", "ins", "le", "locking", "lt", "mod", "ne", "sample",
    "sel", "st_geometry", "upd",
};

// One link of a chain of word lists. The chain is walked once, when the merged table is built, and
// not at lookup time.
struct WordSet {
  std::span<const std::string_view> words;
  // The set whose words this one inherits, or null at the end of the chain. It points to another
  // namespace-scope constant, which has to be declared first.
  const WordSet* base;
};

// From here to the DuckDB set the chains grow: DuckDB takes its own words, then PostgreSQL's, then
// the common ones. A set must stand below its base.
constexpr WordSet kCommon{kCommonWords, nullptr};
constexpr WordSet kMysql{kMysqlWords, &kCommon};
constexpr WordSet kDoris{kDorisWords, &kMysql};
constexpr WordSet kSinglestore{kSinglestoreWords, &kMysql};
constexpr WordSet kPostgres{kPostgresWords, &kCommon};
constexpr WordSet kDuckdb{kDuckdbWords, &kPostgres};
constexpr WordSet kBigquery{kBigqueryWords, &kCommon};
constexpr WordSet kTrino{kTrinoWords, &kCommon};
// The sets from here on have no base, so only their own words are listed for them. Giving one a
// base would reserve every word of that base for the dialect as well.
constexpr WordSet kSqlite{kSqliteWords, nullptr};
constexpr WordSet kRedshift{kRedshiftWords, nullptr};
constexpr WordSet kStarrocks{kStarrocksWords, nullptr};
constexpr WordSet kOracle{kOracleWords, nullptr};
constexpr WordSet kSnowflake{kSnowflakeWords, nullptr};
constexpr WordSet kTeradata{kTeradataWords, nullptr};

// Usable at compile time, so the order of the lists costs nothing at run time. Equal neighbours
// pass, since the test only rejects a word that is smaller than the one before it.
template <std::size_t N>
constexpr bool sorted(const std::string_view (&words)[N]) {
  return std::is_sorted(std::begin(words), std::end(words));
}
// A word inserted out of order stops the build. The merged tables sort again for themselves, so
// this keeps the lists readable and does not carry the lookups. A new list has to be added here by
// hand. Entries must also be lower case and not empty: lookups search for the lowered name, and
// the table is indexed by each word's first character.
static_assert(sorted(kCommonWords) && sorted(kMysqlWords) && sorted(kDorisWords) && sorted(kSinglestoreWords) &&
              sorted(kPostgresWords) && sorted(kDuckdbWords) && sorted(kBigqueryWords) && sorted(kTrinoWords) &&
              sorted(kSqliteWords) && sorted(kRedshiftWords) && sorted(kStarrocksWords) && sorted(kOracleWords) &&
              sorted(kSnowflakeWords) && sorted(kTeradataWords));


// A set with its bases merged into one sorted table, indexed by first letter, built once.
class MergedSet {
 public:
  // Builds the table in three steps that depend on their order: gather and sort, find where each
  // first letter begins, then derive where it ends. The result is a half-open range of positions
  // for each possible first byte.
  explicit MergedSet(const WordSet& set) {
    // The views refer to string literals, which live as long as the program, so copying the views
    // is enough.
    for (const WordSet* s = &set; s; s = s->base) words_.insert(words_.end(), s->words.begin(), s->words.end());
    std::sort(words_.begin(), words_.end());
    // Drops words that occur in more than one list of the chain. It relies on the sort before it,
    // as std::unique only removes equal neighbours.
    words_.erase(std::unique(words_.begin(), words_.end()), words_.end());
    // Runs from the back so that the last write for a letter is its lowest position. Teradata's 17
    // words have "sample", "sel" and "st_geometry" at 13 to 15: the slot for 's' takes 15, then
    // 14, and ends at 13.
    for (std::size_t i = words_.size(); i-- > 0;) first_[static_cast<unsigned char>(words_[i][0])] = i;
    // Start of the nearest following letter that has words; at first this is the end of the table.
    std::size_t end = words_.size();
    // Goes from the highest byte down, because a letter's words end where the next used letter
    // begins. In the Teradata table 'z' gets the empty range 17 to 17, 'u' gets 16 to 17, 't' gets
    // 16 to 16 and 's' gets 13 to 16.
    for (int c = 255; c >= 0; --c) {
      // A letter without words gets equal bounds, so a search for it looks at nothing and the
      // marker value never reaches the iterator arithmetic in contains.
      if (first_[c] == kNone) {
        first_[c] = end;
        last_[c] = end;
      } else {
        last_[c] = end;
        end = first_[c];
      }
    }
  }

  // The key must be lower case and not empty, since its first character is read without a check.
  // is_listed_reserved_word, the caller here, ensures both. Looking up "sel" for Teradata searches
  // only the three words at 13 to 15.
  bool contains(std::string_view key) const {
    // The cast keeps bytes above 127 from becoming negative indexes where char is signed. It also
    // agrees with the sort, because string views compare their characters as unsigned bytes.
    const auto c = static_cast<unsigned char>(key[0]);
    const auto begin = words_.begin() + static_cast<std::ptrdiff_t>(first_[c]);
    const auto end = words_.begin() + static_cast<std::ptrdiff_t>(last_[c]);
    // Correct because a slice of a sorted table is itself sorted.
    return std::binary_search(begin, end, key);
  }

 private:
  // Marks a letter for which no word has been seen yet. Zero would not do, as it is a real
  // position: the first word of the table starts there.
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::string_view> words_;
  // Filled with the marker before the constructor body runs, which lets the body tell unused
  // letters from used ones. After construction no marker is left.
  std::array<std::size_t, 256> first_ = make_none();
  std::array<std::size_t, 256> last_{};

  static std::array<std::size_t, 256> make_none() {
    std::array<std::size_t, 256> a;
    a.fill(kNone);
    return a;
  }
};

// The order must match the entries of the array in merged(), which is indexed by these values.
// kSetCount has to stay last, as it gives the array its size.
enum SetIndex : std::size_t { kCommonSet, kMysqlSet, kDorisSet, kSinglestoreSet, kPostgresSet, kDuckdbSet,
                              kBigquerySet, kTrinoSet, kSqliteSet, kRedshiftSet, kStarrocksSet, kOracleSet,
                              kSnowflakeSet, kTeradataSet, kSetCount };

// All merged tables, built together on first use (one initialisation check per lookup).
const MergedSet& merged(SetIndex i) {
  // Leaving out an entry does not compile, since a MergedSet has no default constructor, but two
  // entries in the wrong order do compile and give one dialect the words of another.
  // Initialisation of a local static is thread-safe, so the first lookups may come from several
  // threads.
  static const std::array<MergedSet, kSetCount> sets = {
      MergedSet(kCommon),   MergedSet(kMysql), MergedSet(kDoris),  MergedSet(kSinglestore),
      MergedSet(kPostgres), MergedSet(kDuckdb), MergedSet(kBigquery), MergedSet(kTrino),
      MergedSet(kSqlite),   MergedSet(kRedshift), MergedSet(kStarrocks), MergedSet(kOracle),
      MergedSet(kSnowflake), MergedSet(kTeradata)};
  return sets[i];
}

// Maps a dialect to the set that holds its words. An empty result means that there is no list for
// it, which is different from a list that lacks the word, though is_listed_reserved_word answers
// false for both.
std::optional<SetIndex> set_for(DialectType d) {
  using D = DialectType;
  // Dialects that share a case share one table, so a word can be added for TiDB alone only by
  // giving it a set of its own.
  switch (d) {
    case D::PostgreSQL: case D::Materialize: case D::RisingWave: case D::CockroachDB: return kPostgresSet;
    case D::MySQL: case D::TiDB: return kMysqlSet;
    case D::BigQuery: return kBigquerySet;
    case D::DuckDB: return kDuckdbSet;
    case D::SQLite: return kSqliteSet;
    case D::Trino: case D::Presto: case D::Athena: return kTrinoSet;
    case D::Redshift: return kRedshiftSet;
    case D::Doris: return kDorisSet;
    case D::StarRocks: return kStarrocksSet;
    case D::SingleStore: return kSinglestoreSet;
    case D::Oracle: return kOracleSet;
    case D::Snowflake: return kSnowflakeSet;
    case D::Teradata: return kTeradataSet;
    // These have no additions of their own and use the common words as they stand.
    case D::Druid: case D::Tableau: case D::Dune: case D::Drill: case D::Dremio: case D::Exasol:
    case D::DataFusion: case D::HANA: case D::Vertica: return kCommonSet;
    // ClickHouse and the generic dialect end here, among others. For them a name can be reserved
    // only through the tokenizer's keywords, and a new dialect lands here without any notice until
    // it gets a case.
    default: return std::nullopt;
  }
}

}  // namespace

// False without a target, as both tests then answer false. Names longer than 128 bytes are not
// reserved either; the length is tested again here because the limit inside the list lookup covers
// only that lookup. The second test matters most where the list is short: "as" is missing from
// Teradata's words, but is reserved there if its tokenizer gives it the alias token.
bool is_reserved_word(std::optional<DialectType> target, std::string_view name) {
  // A word the target's own reader takes for a clause or an operator is reserved there, listed or not.
  return is_listed_reserved_word(target, name) || (name.size() <= 128 && reads_as_clause_word(target, name));
}

// Matches the whole name without regard to ASCII case, so "Select" is found for MySQL through the
// common words. Only the lists are asked here, not the target's tokenizer.
bool is_listed_reserved_word(std::optional<DialectType> target, std::string_view name) {
  // The length limit protects the fixed buffer below, and the two numbers must change together.
  // The test for an empty name is needed because the lookup reads the first character.
  if (!target || name.empty() || name.size() > 128) return false;
  const auto set = set_for(*target);
  if (!set) return false;
  // Lowering into a stack buffer avoids an allocation for each name. The buffer has no terminator,
  // so the view made from it carries the length.
  char buf[128];
  for (std::size_t i = 0; i < name.size(); ++i) buf[i] = ascii_lower(name[i]);
  return merged(*set).contains(std::string_view(buf, name.size()));
}

namespace {

using D = DialectType;

// The case to which a group of dialects folds a name that stands unquoted.
struct BareCaseRow {
  DialectSet targets;
  bool upper;
};
// The first row that contains the target decides, so a dialect present in two rows would follow
// the upper one.
constexpr BareCaseRow kBareCases[] = {
    {kPostgresDescendants | DialectSet{D::DataFusion}, false},
    {DialectSet{D::Oracle, D::Snowflake, D::Exasol, D::HANA}, true},
};

}  // namespace

// Gives the spelling under which the target would know the name if it were written without quotes.
// "MyCol" becomes "MYCOL" for Oracle and "mycol" for DataFusion.
std::string folded_as_bare(std::optional<DialectType> target, std::string_view name) {
  if (target)
    for (const BareCaseRow& row : kBareCases)
      if (row.targets.contains(*target)) return row.upper ? ascii_uppered(name) : ascii_lowered(name);
  // Without a target, or for one in neither row, the name keeps its spelling.
  return std::string(name);
}

namespace {

// Each dialect's tokenizer settings, taken once.
const tokens::TokenizerConfig& tokenizer_of(std::optional<DialectType> target) {
  // The array keeps shared ownership of the settings, so references handed out by this function
  // stay valid after it returns. The first call takes the settings of all dialects, not just the
  // one asked for. The loop turns each index into a dialect, so the enum values must run from zero
  // without gaps.
  static const auto configs = [] {
    std::array<std::shared_ptr<const tokens::TokenizerConfig>, kDialectCount> all;
    for (std::size_t i = 0; i < kDialectCount; ++i) all[i] = tokens::builtin_tokenizer_config(static_cast<DialectType>(i));
    return all;
  }();
  // No target means the generic dialect's keywords. Functions below that do not test the target
  // themselves therefore still get answers when it is absent.
  return *configs[static_cast<std::size_t>(target.value_or(DialectType::Generic))];
}

}  // namespace

// Looks for the triple quote among the target's string delimiters. Where it is one, three double
// quotes in a row open a string and cannot be taken as a quoted name that begins with an escaped
// quote.
bool reads_triple_double_quoted_strings(std::optional<DialectType> target) {
  return tokenizer_of(target).quotes.contains("\"\"\"");
}

// Asks whether the word, standing where an operand is expected, would be taken for syntax.
// CONNECT_BY_ROOT is matched by its spelling before the keyword lookup, so the answer for it does
// not depend on the tokenizer's table. The words in the switch count even without a target,
// whereas clause words count only with one.
bool reads_as_keyword_not_name(std::optional<DialectType> target, std::string_view name) {
  const DialectType dialect = target.value_or(DialectType::Generic);
  // Every reader takes CONNECT_BY_ROOT as the operator on the operand after it.
  if (ascii_iequals(name, "CONNECT_BY_ROOT")) return true;
  // ClickHouse's exception for FROM has to come before the clause test at the end, which would
  // otherwise decide it.
  const auto type = tokenizer_of(target).keywords.find_word(name);
  // ClickHouse reads FROM as a name wherever an operand stands.
  if (!type || (dialect == DialectType::ClickHouse && *type == tokens::TokenType::From)) return false;
  using tokens::TokenType;
  switch (*type) {
    // Every reader takes an operand that reads as NOT as a negation; DIV reads as the operator;
    // CASE, EXISTS, the casts and LAMBDA open expressions of their own.
    case TokenType::Not: case TokenType::Div: case TokenType::Case: case TokenType::Exists: case TokenType::Cast:
    case TokenType::TryCast: case TokenType::SafeCast: case TokenType::Lambda:
      return true;
    default: break;
  }
  // Without a target no clause word is taken for a keyword here, as no name is reserved.
  return target && parser::is_clause_starter(dialect, *type);
}

// The before_dot flag matters for ClickHouse alone, where VALUES is the only word that can give
// true. Unlike reads_as_keyword_not_name this does not name NOT, CASE or the casts, but it adds
// TOP, AS and raw command words.
bool reads_as_clause_word(std::optional<DialectType> target, std::string_view name, bool before_dot) {
  if (!target) return false;
  const auto type = tokenizer_of(target).keywords.find_word(name);
  // ClickHouse reads VALUES followed by more than a name as its table of rows.
  if (*target == DialectType::ClickHouse) return before_dot && type == tokens::TokenType::Values;
  // TOP opens a select list's row limit where the target's reader knows it; AS is an alias's.
  return type && (parser::is_clause_starter(*target, *type) || *type == tokens::TokenType::Command ||
                  *type == tokens::TokenType::Div || *type == tokens::TokenType::Top || *type == tokens::TokenType::As);
}

// Narrower than reads_as_clause_word: whatever is true here is true there as well, since both
// leave out ClickHouse and both accept these two token types.
bool reads_as_operator_word(std::optional<DialectType> target, std::string_view name) {
  if (!target || *target == DialectType::ClickHouse) return false;
  const auto type = tokenizer_of(target).keywords.find_word(name);
  return type && (*type == tokens::TokenType::Div || *type == tokens::TokenType::Command);
}

// No test for a missing keyword is needed, because an empty optional compares unequal to any token
// type. ClickHouse is not exempt here.
bool reads_as_row_limit_word(std::optional<DialectType> target, std::string_view name) {
  const auto type = tokenizer_of(target).keywords.find_word(name);
  return type == tokens::TokenType::Limit || type == tokens::TokenType::Offset;
}

// Covers a name directly followed by its arguments. The list differs from the one for operands:
// NOT, CASE, EXISTS and the casts are absent, so a word read as one of them is a keyword to
// reads_as_keyword_not_name but not here. Without a target the generic keywords decide.
bool reads_as_keyword_not_call(std::optional<DialectType> target, std::string_view name) {
  // ClickHouse reads a call of any word.
  if (target == DialectType::ClickHouse) return false;
  const auto type = tokenizer_of(target).keywords.find_word(name);
  if (!type) return false;
  using tokens::TokenType;
  switch (*type) {
    // Join and set-operation words, SET and DELETE, QUALIFY, LAMBDA, the operator words DIV, XOR
    // and OPERATOR, and the words of raw commands: no reader takes a call named by one.
    case TokenType::Join: case TokenType::Inner: case TokenType::Cross: case TokenType::Except:
    case TokenType::Intersect: case TokenType::Set: case TokenType::Delete: case TokenType::Qualify:
    case TokenType::Lambda: case TokenType::Div: case TokenType::Xor: case TokenType::Operator:
    case TokenType::Command: case TokenType::Execute:
    // Teradata's comparison words (LT, GE, ...).
    case TokenType::Eq: case TokenType::Neq: case TokenType::Lt: case TokenType::Lte: case TokenType::Gt:
    case TokenType::Gte:
      return true;
    default: return false;
  }
}

// The broadest of these tests. A word may stand in the keyword table and still be mapped to the
// plain variable or identifier token; such a word counts as a name.
bool reads_as_any_keyword(std::optional<DialectType> target, std::string_view name) {
  const auto type = tokenizer_of(target).keywords.find_word(name);
  return type && *type != tokens::TokenType::Var && *type != tokens::TokenType::Identifier;
}

// True for words that begin a complete value together with what follows them, as in DATE
// '2020-01-01', INTERVAL '1' DAY or NOT x. There is no exception for ClickHouse, and without a
// target the generic keywords apply.
bool opens_value_of_its_own(std::optional<DialectType> target, std::string_view name) {
  using tokens::TokenType;
  const auto type = tokenizer_of(target).keywords.find_word(name);
  if (!type) return false;
  switch (*type) {
    case TokenType::Date: case TokenType::Timestamp: case TokenType::DateTime: case TokenType::Interval:
    case TokenType::Cast: case TokenType::TryCast: case TokenType::SafeCast: case TokenType::Exists: case TokenType::Not:
      return true;
    default: return false;
  }
}

// Compares the spelling and not a token type, so it holds whatever the tokenizer makes of AT. The
// next two functions both build on it.
bool reads_as_query_prefix(std::optional<DialectType> target, std::string_view name) {
  // Vertica's query of a past epoch, AT EPOCH n SELECT ...
  return target == DialectType::Vertica && ascii_iequals(name, "AT");
}

bool opens_statement_not_call(std::optional<DialectType> target, std::string_view name) {
  if (reads_as_query_prefix(target, name)) return true;
  if (target == DialectType::ClickHouse) return false;
  using tokens::TokenType;
  // Words that begin a statement when they come first, even with a parenthesis after them. The
  // query prefix is tested earlier by its spelling and so needs no entry here.
  constexpr TokenType kStatementWords[] = {TokenType::Desc, TokenType::Describe, TokenType::Show, TokenType::Use};
  const auto type = tokenizer_of(target).keywords.find_word(name);
  return type && std::ranges::find(kStatementWords, *type) != std::end(kStatementWords);
}

// The spelling tests run first and return without a keyword lookup; the token type is asked only
// for words they do not know. The script and keyword tests take the generic dialect when there is
// no target.
bool reads_as_statement_start(std::optional<DialectType> target, std::string_view name) {
  if (parser::is_statement_word(name) || parser::is_script_statement_word(target.value_or(DialectType::Generic), name) ||
      reads_as_query_prefix(target, name))
    return true;
  const auto type = tokenizer_of(target).keywords.find_word(name);
  return type && parser::is_statement_keyword(target.value_or(DialectType::Generic), *type);
}

// Concerns an item that opens with such a word after a comma: in SELECT a, FROM t a reader that
// accepts the trailing comma ends the list at FROM. The answer varies by dialect for two words:
// FROM ends the list except for ClickHouse, and HAVING ends it only for ClickHouse and Snowflake.
bool reads_as_select_list_end(std::optional<DialectType> target, std::string_view word) {
  const auto type = tokenizer_of(target).keywords.find_word(word);
  if (!type) return false;
  const DialectType dialect = target.value_or(DialectType::Generic);
  using tokens::TokenType;
  switch (*type) {
    case TokenType::Except: case TokenType::Intersect: case TokenType::Into: case TokenType::Limit:
    case TokenType::Union: case TokenType::Where: case TokenType::Order: case TokenType::Qualify:
      return true;
    // ClickHouse reads FROM opening an item as its writer's own rules say.
    case TokenType::From: return dialect != DialectType::ClickHouse;
    // After a comma these end the list where a trailing comma is taken.
    case TokenType::Having: return dialect == DialectType::ClickHouse || dialect == DialectType::Snowflake;
    default: return false;
  }
}

// Decides by the word after INTERVAL whether INTERVAL itself is a plain name there. The parser's
// own predicate is used, so the answer follows the rule by which the text is read back. A
// following word that is no keyword for the target gives false.
bool makes_interval_a_name(std::optional<DialectType> target, std::string_view word) {
  const auto type = tokenizer_of(target).keywords.find_word(word);
  return type && parser::is_interval_name_follower(*type);
}

}  // namespace trelvane::gen
