// Text calls and predicates whose meaning differs between dialects under the same spelling:
// SIMILAR TO (a SQL pattern in PostgreSQL, a regular expression in DuckDB), TRIM of several
// characters (a set in most dialects, a repeated text in MySQL's), and LPAD and RPAD where the
// target has none.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_families.h"
#include "normalization/context.h"

namespace trelvane::normalization {

// The targets whose SIMILAR TO is not SQL's pattern language or is not known to be (DuckDB's
// and DataFusion's read a regular expression), or that have none, and whose regular-expression
// test takes PostgreSQL's pattern once converted. PostgreSQL's family, Redshift and Drill read
// the pattern language as PostgreSQL does; Materialize has no SIMILAR TO.
inline constexpr DialectSet kRegexpsForSimilarTo{
    DialectType::Snowflake, DialectType::BigQuery,   DialectType::Spark,       DialectType::Databricks,
    DialectType::Hive,      DialectType::Trino,      DialectType::Presto,      DialectType::Athena,
    DialectType::Dune,      DialectType::ClickHouse, DialectType::Oracle,      DialectType::MySQL,
    DialectType::SingleStore, DialectType::TiDB,     DialectType::Doris,       DialectType::StarRocks,
    DialectType::Vertica,   DialectType::DataFusion, DialectType::Dremio,      DialectType::Druid,
    DialectType::Exasol,    DialectType::Teradata,   DialectType::HANA,        DialectType::Materialize};
// The dialects whose TRIM removes repeats of its whole text rather than any of its characters.
inline constexpr DialectSet kTrimsRepeatedText{DialectType::MySQL, DialectType::SingleStore, DialectType::TiDB,
                                               DialectType::Doris};

// A SIMILAR TO whose pattern is a text of no characters but LIKE's wildcards among its own.
bool similar_to_reads_as_like(const ast::SimilarToExpr& s);
// The characters of a UTF-8 text.
std::size_t character_count(std::string_view text);
// DuckDB's SIMILAR TO, a regular expression matching the whole text, as the target's
// regular-expression test anchored at both ends.
bool similar_to_regexp_as_regexp_test(ast::ExprPtr& node, const NormalizationContext& context);
// PostgreSQL's SIMILAR TO, a SQL pattern, as the regular expression DuckDB's SIMILAR TO reads;
// a pattern or escape other than a text is noted.
bool similar_to_pattern_as_regexp(ast::ExprPtr& node, const NormalizationContext& context);
// PostgreSQL's SIMILAR TO as the regular-expression test of a target that has no SIMILAR TO,
// anchored at both ends; a pattern LIKE reads alike stays for MySQL's LIKE.
bool similar_to_pattern_as_regexp_test(ast::ExprPtr& node, const NormalizationContext& context);
// TRIM of a text of several characters between a dialect that removes its repeats and one
// that removes any of its characters: a regular-expression replacement that removes what the
// source removes, noted where the characters are not a text.
bool trim_characters_as_source_reads_them(ast::ExprPtr& node, const NormalizationContext& context);
// LPAD and RPAD for SQLite, which has neither: the fill repeated from a blob of zeros and cut
// to the missing length, the text itself cut where it is longer. MySQL's are NULL for a
// negative length or an empty fill where one is wanted, and so is the expression for a MySQL
// source.
bool pad_for_sqlite(ast::ExprPtr& node, const NormalizationContext& context);
// Whether SQLite's spelt-out pad may write the text and the length several times: a drawn value
// would differ between the copies, and a text padded again would grow fourfold at each level.
bool pads_repeatably(const ast::Expression& text, const ast::Expression& length);
// INITCAP for DuckDB, which has none: each character upper-cased where it starts a word, by the
// source's delimiters, and lower-cased elsewhere. A text written several times that may draw
// another value, or a delimiter argument, is noted.
bool initcap_for_duckdb(ast::ExprPtr& node, const NormalizationContext& context);
// INITCAP for the Trino family, which has none: each run of the source's word characters
// replaced by itself with its first character upper-cased and the rest lower-cased.
bool initcap_for_trino(ast::ExprPtr& node, const NormalizationContext& context);
// INITCAP between dialects whose words begin after different characters: the source's reading
// spelt out for PostgreSQL, noted for the other targets that have an INITCAP.
bool initcap_by_source_delimiters(ast::ExprPtr& node, const NormalizationContext& context);
// UPPER and LOWER between dialects that change letters past ASCII otherwise: a text of ASCII
// is kept, SQLite's of a literal written as its value, DuckDB's and PostgreSQL's told apart by
// their ß; others noted.
bool letter_case_as_source(ast::ExprPtr& node, const NormalizationContext& context);
// ILIKE into SQLite and MySQL, which lower both sides by case tables of their own: noted unless
// the pattern is a text of ASCII.
bool ilike_letters_as_source(ast::ExprPtr& node, const NormalizationContext& context);
// MySQL's CHAR, a string of each code's bytes (a text of the character set USING names), as
// the literal text it gives where its codes are literals; noted where the text holds a byte
// past ASCII that is no character, or a code is no literal.
bool mysql_char_as_text(ast::ExprPtr& node, const NormalizationContext& context);
ast::ExprPtr padded_for_sqlite(bool left, ast::ExprPtr text, ast::ExprPtr length, ast::ExprPtr fill, DialectType source);
// A regular expression matching the text itself: each of its operators escaped, which every
// engine's dialect reads alike.
std::string regexp_literal(std::string_view text);

}  // namespace trelvane::normalization
