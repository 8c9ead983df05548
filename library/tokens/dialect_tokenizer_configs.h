// Per-dialect tokenizer settings. Each starts from `default_tokenizer_config` and changes a few
// entries; none is derived from another dialect's finished record.
#pragma once

#include "core/dialect_type.h"
#include "tokens/tokenizer_config.h"

namespace trelvane::tokens {

// The builders for dialects with larger sets of changes (spark serves Databricks too).
TokenizerConfig spark_tokenizer_config();
TokenizerConfig hive_tokenizer_config();
TokenizerConfig mysql_tokenizer_config();
TokenizerConfig duckdb_tokenizer_config();
TokenizerConfig vertica_tokenizer_config();
TokenizerConfig bigquery_tokenizer_config();
TokenizerConfig postgres_tokenizer_config();
TokenizerConfig teradata_tokenizer_config();
TokenizerConfig snowflake_tokenizer_config();
TokenizerConfig starrocks_tokenizer_config();

// A fresh copy of the dialect's settings (`builtin_tokenizer_config` shares one per dialect).
TokenizerConfig dialect_tokenizer_config(DialectType dialect);

}  // namespace trelvane::tokens
