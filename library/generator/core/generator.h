// The per-call generator state and its output primitives. Every writer appends to one
// growing output string; nested expressions go through `generate_child`, which continues on
// a fresh stack segment when the current one runs low.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ast/expression.h"
#include "core/sql_error.h"
#include "generator/core/generator_config.h"

namespace trelvane::ast {
struct Alias;
struct Column;
}  // namespace trelvane::ast

namespace trelvane::gen {

class ClauseTexts;

using ast::Expression;
using ast::ExprPtr;
using ast::Kind;
using Status = Result<void>;

// A set of dialects as a bit mask, for the many "these targets write X" rules.
using DialectSet = std::uint64_t;
constexpr DialectSet dialects(std::initializer_list<DialectType> ds) {
  DialectSet mask = 0;
  for (DialectType d : ds) mask |= DialectSet{1} << static_cast<unsigned>(d);
  return mask;
}
// Every dialect derived from PostgreSQL, which share its grammar.
inline constexpr DialectSet kPostgresGrammarTargets =
    dialects({DialectType::PostgreSQL, DialectType::CockroachDB, DialectType::Redshift, DialectType::Materialize,
              DialectType::RisingWave});
// The MySQL family, which share MySQL's grammar.
inline constexpr DialectSet kMySqlGrammarTargets = dialects(
    {DialectType::MySQL, DialectType::SingleStore, DialectType::TiDB, DialectType::Doris, DialectType::StarRocks});
constexpr bool in_dialects(DialectSet set, std::optional<DialectType> d) {
  return d && ((set >> static_cast<unsigned>(*d)) & 1u);
}

class Generator {
 public:
  explicit Generator(std::shared_ptr<const GeneratorConfig> config);

  std::string output;
  std::vector<std::string> unsupported_messages;
  std::shared_ptr<const GeneratorConfig> config;
  std::size_t indent_level = 0;
  // ClickHouse wraps nullable type names in Nullable(...) while this is zero or positive.
  std::int32_t nullable_wrapping = 0;
  // Keep an explicit NULLS FIRST/LAST even where it equals the target's default.
  bool keep_null_ordering = false;
  // Sort keys being written under a T-SQL/MySQL NULL-ordering emulation, which writes each key
  // twice: nested ones double the text at every level.
  std::uint32_t null_ordering_emulations_open = 0;
  // A copy of a node written beside the node itself (the emulation's CASE key): the node keeps
  // its comments, the copy writes none, so that they are written once.
  bool comments_muted = false;
  // Athena runs some statements on its Hive engine: back-tick quotes, Hive string escapes.
  bool athena_hive_context = false;
  // Names of the MERGE target while its WHEN clauses are written: qualifiers naming it are dropped.
  std::vector<std::string> merge_target_names;
  // Lower-cased columns whose single-column PRIMARY KEY CREATE TABLE writes on the column (SQLite).
  std::vector<std::string> inline_primary_key_columns;
  bool in_cast_type = false;
  // A column's type is being written: a bare type there holds what the source's bare type holds.
  bool in_column_type = false;
  // The alias of the FROM item or join source being written, a table alias: Oracle writes no
  // AS before one.
  const ast::Alias* source_alias = nullptr;
  // A select item that is a bare column with another item after it: ClickHouse reads FROM
  // there as the name it is.
  const ast::Column* item_before_comma = nullptr;
  // Where the words after a FETCH's count (ROWS ONLY, WITH TIES) start and end in `output`,
  // after the last FETCH written with a count: a comment right after them reads back as the
  // count's, so one written there goes before them.
  std::size_t fetch_words_at = 0;
  std::size_t fetch_words_end = 0;
  // Writes a piece of a statement apart, to measure it: a name first in it opens no statement.
  bool measures_piece = false;
  // The tree being written, as the whole statement.
  const Expression* root = nullptr;
  // Nodes (with the place, in the low bits) whose text opened with a bare star and so went into
  // parentheses: written again inside an enclosing item that needed them too, or measured apart
  // for the pretty layout, they take theirs at once instead of being written twice over at every
  // level. Shared with the generators that measure pieces apart.
  // Made at the first such node, so that a generator that meets none allocates nothing.
  std::shared_ptr<std::unordered_set<std::uintptr_t>> star_led_nodes;
  // T-SQL statement text opening with IF written inside a statement: read back, an IF there
  // takes the rest of the statement as its text, so each must be the last thing written.
  // Made for the whole statement, shared with the generators that write pieces apart.
  std::shared_ptr<std::vector<std::string>> texts_to_statement_end;
  // Where the conditions of WHERE, HAVING and QUALIFY written as they would be alone are kept;
  // none for the generators that write pieces apart.
  ClauseTexts* kept_clause_texts = nullptr;
  // Where the condition being kept starts in `output`, and whether a writer there would have
  // opened the statement in the condition's text alone, which then differs.
  std::size_t kept_condition_at = std::string::npos;
  mutable bool kept_condition_opens_statement = false;

  const GeneratorConfig& cfg() const noexcept { return *config; }
  bool has_target() const noexcept { return config->target_dialect.has_value(); }
  bool target_is(DialectType d) const noexcept { return config->target_dialect == d; }
  bool target_in(DialectSet set) const noexcept { return in_dialects(set, config->target_dialect); }
  // No target, or the generic dialect.
  bool target_generic() const noexcept { return !has_target() || target_is(DialectType::Generic); }
  bool source_is(DialectType d) const noexcept { return config->source_dialect == d; }
  bool pretty() const noexcept { return config->pretty; }

  void write(std::string_view text) { output.append(text); }
  void write(char c) { output.push_back(c); }
  void write_space() { output.push_back(' '); }
  void write_newline() { output.push_back('\n'); }
  void write_indent();
  // A keyword in the configured keyword case; callers pass it in upper case.
  void write_keyword(std::string_view text);
  // A blank, then the keyword.
  void write_space_keyword(std::string_view text) {
    write_space();
    write_keyword(text);
  }
  void write_function_name(std::string_view name);
  // The text with its ASCII letters lower-cased.
  void write_lowered(std::string_view text);
  void write_number(std::uint64_t value);
  void write_signed(std::int64_t value);
  // The clause separator: a line break and the indentation when pretty, else a blank.
  void write_separator();
  // A line break without indentation when pretty, else a blank.
  void write_break() { config->pretty ? write_newline() : write_space(); }
};

// The node a comment holder holds, else the node itself.
const Expression& held_by_comments(const Expression& e);
// Whether `e` is the statement being written, also when the node keeping its trailing
// comments holds it.
bool is_root_statement(const Generator& g, const Expression& e);
// Whether what is written next opens the statement: nothing is written yet and the text is not
// a piece measured apart.
inline bool opens_statement(const Generator& g) {
  if (g.output.size() == g.kept_condition_at) g.kept_condition_opens_statement = true;
  return g.output.empty() && !g.measures_piece;
}
// The same, for a text that only differs there when `reads_as_start` says it would read as a
// statement's first word.
template <class Reads>
bool opens_statement_reading(const Generator& g, Reads&& reads_as_start) {
  if (g.output.empty()) return !g.measures_piece && reads_as_start();
  if (g.output.size() == g.kept_condition_at && reads_as_start()) g.kept_condition_opens_statement = true;
  return false;
}

// Writes a nested expression through the dispatcher on a stack with room to spare.
Status generate_child(Generator& g, const Expression& e);
// The dispatcher over every node kind.
Status generate_expression(Generator& g, const Expression& e);

// Writes the condition of a query's WHERE, HAVING or QUALIFY after its keyword; kept too, when
// the caller keeps them, if it is written here as it would be alone.
Status generate_clause_condition(Generator& g, const Expression& e);

// Writes `items` separated by ", ".
Status generate_list(Generator& g, const std::vector<ExprPtr>& items, std::string_view separator = ", ");

// Pretty lists: one item a line, one level deeper, every line but the last ending in ",". The
// caller has ended the line before the first item.
template <class Items, class Write>
Status write_indented_lines(Generator& g, const Items& items, Write&& write) {
  ++g.indent_level;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      g.write(',');
      g.write_newline();
    }
    g.write_indent();
    if (auto s = write(items[i]); !s) {
      --g.indent_level;
      return s;
    }
  }
  --g.indent_level;
  return {};
}
// A child that may be absent (written as nothing).
inline Status generate_optional_child(Generator& g, const ExprPtr& e) { return e ? generate_child(g, *e) : Status{}; }
// A child where its reader keeps a run of words as one variable (NULL ON NULL, IN BOOLEAN MODE,
// 6 MONTHS): a variable there is written as its words; any other child as usual. Elsewhere a
// variable of several words would read back as several names, and is refused.
Status generate_phrase_child(Generator& g, const Expression& e);
inline Status generate_optional_phrase_child(Generator& g, const ExprPtr& e) {
  return e ? generate_phrase_child(g, *e) : Status{};
}

// Renders one expression into its own text, sharing the caller's settings.
Result<std::string> generate_to_string_shared_config(const Generator& g, const Expression& e);
// The summed length of the items written on one line each with the caller's settings, pretty
// output off: what the pretty layouts compare with the line width.
Result<std::size_t> compact_length(const Generator& g, const std::vector<ExprPtr>& items);
Result<std::size_t> compact_length(const Generator& g, const Expression& e);
// Renders one expression compactly with default settings for the caller's target.
Result<std::string> generate_to_string_default_config(const Generator& g, const Expression& e);

// The entry: checks the tree limits, writes the tree and applies the unsupported level.
// `nodes_bound`, when given, is an upper bound of the tree's node count: a tree within the limits
// by it is not walked to know so.
Result<std::string> generate_sql_text(Generator& g, const Expression& e,
                                      std::optional<std::uint64_t> nodes_bound = std::nullopt);

// A construct the target cannot express, commented in place (or an error at `immediate`).
Status write_unsupported_comment(Generator& g, std::string_view message);
// The same, recorded without writing anything.
Status report_unsupported(Generator& g, std::string_view message);
// A call of another dialect's into a target whose functions are listed and hold no function of
// the name, which fails there: noted. A call of the target's own dialect (`call_dialect`, a
// rewrite's) and a statement carried into its own dialect are the target's. A writer's call
// (`even_if_noted` false) goes unnoted in a statement already noted: its writer wrote the nearest
// call it has after noting what it cannot keep.
Status note_call_target_lacks(Generator& g, std::string_view name, std::optional<DialectType> call_dialect = {},
                              bool even_if_noted = false);
// An `Unsupported` error naming the target's lower-case name ("generic" without one).
SqlError unsupported_in_target(const Generator& g, std::string_view feature);
// The target's name as messages give it ("generic" when there is none).
std::string target_dialect_name(const Generator& g);

// A fixed-size ASCII case change of a function name per `function_name_case`.
std::string normalize_function_name_case(const Generator& g, std::string_view name);

}  // namespace trelvane::gen
