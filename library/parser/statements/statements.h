// Readers of the statements that are neither queries nor DDL: data changes, loading, session
// and transaction control, introspection, privileges and the statements kept as text. Each is
// called by the statement dispatcher with the cursor where its comment says, and returns the
// finished statement or the error; readers named try_... return a null ExprPtr when the form
// is not there (nothing consumed unless said otherwise).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "parser/core/parser.h"

namespace trelvane::parser {

// --- data changes (cursor on the first keyword unless said otherwise) ---
Result<ExprPtr> parse_insert(Parser& p);
Result<ExprPtr> parse_update(Parser& p);
Result<ExprPtr> parse_delete(Parser& p);
Result<ExprPtr> parse_merge(Parser& p);  // after MERGE
Result<ExprPtr> parse_replace(Parser& p);
Result<ExprPtr> parse_upsert(Parser& p);  // HANA; on the word UPSERT
// The T-SQL OUTPUT clause after its keyword.
Result<ast::OutputClause> parse_output_clause(Parser& p);

// --- loading and unloading ---
Result<ExprPtr> parse_copy(Parser& p);
Result<ExprPtr> parse_put(Parser& p);
// CREATE [OR REPLACE] [TEMPORARY] STAGE: the cursor on STAGE.
ExprPtr parse_create_stage(Parser& p, bool or_replace, bool temporary);
Result<ExprPtr> parse_load_data(Parser& p);
Result<ExprPtr> parse_export_data(Parser& p);
Result<ExprPtr> parse_import(Parser& p);  // on the word IMPORT

// --- session ---
Result<ExprPtr> parse_set_statement(Parser& p);
Result<ExprPtr> parse_use(Parser& p);
Result<ExprPtr> parse_pragma(Parser& p);
// After ALTER SESSION; null when neither SET nor UNSET follows (nothing consumed).
Result<ExprPtr> try_parse_alter_session(Parser& p);

// --- introspection ---
Result<ExprPtr> parse_show_statement(Parser& p);
Result<ExprPtr> parse_describe_statement(Parser& p);  // on DESC, DESCRIBE or the word EXPLAIN

// --- privileges, comments, calls ---
Result<ExprPtr> parse_grant(Parser& p);
Result<ExprPtr> parse_revoke(Parser& p);
Result<ExprPtr> parse_comment_on(Parser& p);
Result<ExprPtr> parse_call(Parser& p);  // on the word CALL

// --- maintenance ---
Result<ExprPtr> parse_truncate(Parser& p);
Result<ExprPtr> parse_kill(Parser& p);
Result<ExprPtr> parse_analyze(Parser& p);  // after ANALYZE
Result<ExprPtr> parse_cache(Parser& p);
Result<ExprPtr> parse_uncache(Parser& p);
Result<ExprPtr> parse_attach_detach(Parser& p, bool attach);  // after ATTACH or DETACH
Result<ExprPtr> parse_refresh_statement(Parser& p);           // after REFRESH
Result<ExprPtr> parse_summarize(Parser& p);                    // after SUMMARIZE
// Teradata LOCKING modifiers after LOCKING; null without an object kind (nothing consumed).
Result<ExprPtr> try_parse_lock_mode(Parser& p);
// Teradata LOCKING ... followed by the statement it governs; on LOCKING.
Result<ExprPtr> parse_locking_statement(Parser& p);
// PARTITION (...) or SUBPARTITION (...); null without either word.
Result<ExprPtr> try_parse_partition_clause(Parser& p);

// --- transactions and blocks ---
Result<ExprPtr> parse_begin(Parser& p);
Result<ExprPtr> parse_commit(Parser& p);
Result<ExprPtr> parse_rollback(Parser& p);
Result<ExprPtr> parse_start_transaction(Parser& p);
Result<ExprPtr> parse_end_transaction(Parser& p);  // PostgreSQL END

// --- prepared statements and declarations ---
Result<ExprPtr> parse_execute(Parser& p);
Result<ExprPtr> parse_prepare(Parser& p);
Result<ExprPtr> try_parse_declare(Parser& p);  // after DECLARE
Result<ExprPtr> parse_install(Parser& p, bool force);  // after INSTALL
Result<ExprPtr> parse_force_statement(Parser& p);       // after FORCE
Result<ExprPtr> parse_deallocate(Parser& p);

// --- loops, procedural IF and statements kept as text ---
Result<ExprPtr> parse_for_loop(Parser& p);  // after FOR
// T-SQL IF at the cursor after IF: command text or DROP TABLE IF EXISTS; null when neither
// shape stands here (the cursor is back where it was).
Result<ExprPtr> try_parse_if_function_or_statement(Parser& p);
// The T-SQL IF statement whose condition has no parentheses, kept as its text (after IF).
ExprPtr parse_if_statement_text(Parser& p);
// The statement's first word (the token before the cursor) upper-cased and the rest of the
// statement rendered with normalised spacing.
Result<ExprPtr> collect_rendered_command(Parser& p);
// The first word as written and the rest of the statement with single blanks.
Result<ExprPtr> collect_plain_command(Parser& p);
Result<ExprPtr> parse_remove(Parser& p);  // on RM or REMOVE
Result<ExprPtr> parse_get(Parser& p);     // on GET
Result<ExprPtr> parse_unload(Parser& p);  // on UNLOAD
// CREATE ... STREAM and CREATE ... FILE FORMAT: the cursor on STREAM or FILE.
ExprPtr parse_create_stream(Parser& p, bool or_replace);
ExprPtr parse_create_file_format(Parser& p, bool or_replace, bool temporary);
// Snowflake DECLARE ... BEGIN ... END blocks kept as text.
bool declare_block_follows(const Parser& p) noexcept;
ExprPtr collect_command_through_block_end(Parser& p);

// --- Vertica statement forms: null when none stands at the cursor (nothing consumed) ---
Result<ExprPtr> try_parse_vertica_statement_prefix(Parser& p);

// --- TiDB ---
Result<ExprPtr> parse_split_table(Parser& p);
Result<ExprPtr> parse_flashback_table(Parser& p);

}  // namespace trelvane::parser
