// The per-statement transform stage: one statement carried from the source dialect to SQL
// text in the target dialect through a fixed sequence of checks and rewrites.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ast/expression.h"
#include "core/sql_error.h"
#include "dialects/dialect.h"
#include "transforms/upsert_forms.h"
#include "transpile/ddl_columns.h"
#include "transpile/transpile.h"

namespace trelvane::transpile {

// Whether one of a statement's warnings names the call `name` already, as a word: a rule that
// kept the call said why, and the note that the target lacks it would say it twice.
bool names_call(std::span<const std::string> warnings, std::string_view name);

struct StageContext {
  const Dialect& read;
  const Dialect& write;
  const TranspileOptions& options;
  // `ast::nodes_built` before the statements were read: every node of a statement was built
  // on this thread since.
  std::uint64_t built_before;
  // The text may hold comments (it holds a comment marker): only then are the comments a
  // statement holds counted before and after its rewrites.
  bool text_may_hold_comments = true;
  // When every comment marker of the text stands before its first token, how many comments
  // stand there: a statement whose own lists hold that many holds no other, and its own lists
  // are counted instead of its whole tree.
  std::optional<std::size_t> leading_comments_only;
  // Where steps note, at the warn level, what they could not keep; set by the stage.
  std::vector<std::string>* warnings = nullptr;
  // The unique keys of the tables the statements before this one created.
  std::span<const transforms::DeclaredKeys> declared_keys;
  // The columns the script's CREATE INDEX statements name.
  std::span<const IndexedColumns> indexed_columns;
  // How many of `warnings` the statements before this one gave.
  std::size_t warned_before = 0;

  DialectType source() const noexcept { return read.dialect_type; }
  DialectType target() const noexcept { return write.dialect_type; }
  // The target the write dialect's generator settings name (none counts as generic).
  DialectType configured_target() const noexcept;
  // The unsupported level is raise or immediate.
  bool strict() const noexcept;
  // An upper bound of the statement's node count.
  std::uint64_t nodes_bound() const noexcept { return ast::nodes_built - built_before; }
};

// The generated texts of the statement (several where the target takes its form only in
// several statements) appended to `texts`, or the first failing step's error. At the warn
// level the generator's unsupported messages are appended to `warnings`.
Result<void> transform_and_generate(const StageContext& context, ast::ExprPtr statement, std::vector<std::string>& texts,
                                    std::vector<std::string>& warnings);

}  // namespace trelvane::transpile
