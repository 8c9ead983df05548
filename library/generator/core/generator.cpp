/*
 * Carries a tree to text: the entry checks the tree limits, sets up the state that belongs to the
 * whole statement, starts the recursive writing and then applies the unsupported level. Writers
 * append to the generator's one output string and hand the first error up through their status.
 * Text needed apart, to measure it or to place it elsewhere, is written by a second generator that
 * takes over only part of the caller's state. Conditions of some clauses are also cut out of the
 * output and stored, if they would read the same on their own.
 */
#include "generator/core/generator.h"

#include <array>
#include <charconv>
#include <utility>

#include "core/guard.h"
#include "core/known_function_names.h"
#include "core/text_case.h"
#include "ast/ast_records.h"
#include "generator/core/clause_texts.h"
#include "generator/core/stored_text.h"
#include "generator/core/text_util.h"

namespace trelvane::gen {

Generator::Generator(std::shared_ptr<const GeneratorConfig> cfg) : config(std::move(cfg)) {}

void Generator::write_indent() {
  for (std::size_t i = 0; i < indent_level; ++i) output.append(config->indent_text);
}

namespace {

// Appends `text` with every byte mapped, in place at the end of the output.
template <char (*Map)(char)>
void append_mapped(std::string& out, std::string_view text) {
  // The output grows once, then the bytes are mapped into the new room. The text must not point
  // into the output itself, since growing it may move the buffer.
  const std::size_t at = out.size();
  out.resize(at + text.size());
  for (std::size_t i = 0; i < text.size(); ++i) out[at + i] = Map(text[i]);
}

char lower_byte(char c) { return ascii_lower(c); }
char upper_byte(char c) { return ascii_upper(c); }

}  // namespace

void Generator::write_keyword(std::string_view text) {
  // Nothing is mapped for upper case: the text goes out as passed, so a keyword handed over in
  // lower case would stay lower case.
  if (config->uppercase_keywords) output.append(text);
  else append_mapped<lower_byte>(output, text);
}

void Generator::write_function_name(std::string_view name) {
  switch (config->function_name_case) {
    case FunctionNameCase::Upper: append_mapped<upper_byte>(output, name); break;
    case FunctionNameCase::Lower: append_mapped<lower_byte>(output, name); break;
    case FunctionNameCase::AsWritten: output.append(name); break;
  }
}

void Generator::write_lowered(std::string_view text) { append_mapped<lower_byte>(output, text); }

void Generator::write_number(std::uint64_t value) {
  // The longest value, 18446744073709551615, has 20 digits, so the conversion always fits and its
  // error code needs no look.
  std::array<char, 24> buf;
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  output.append(buf.data(), end);
}

void Generator::write_signed(std::int64_t value) {
  // The longest value here is -9223372036854775808, 20 characters with its sign, so this fits as
  // well.
  std::array<char, 24> buf;
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  output.append(buf.data(), end);
}

void Generator::write_separator() {
  if (config->pretty) {
    write_newline();
    write_indent();
  } else {
    write_space();
  }
}

// Applies the same case rule as write_function_name, but returns the name instead of appending it.
// AsWritten leaves the switch and gets the plain copy at the end.
std::string normalize_function_name_case(const Generator& g, std::string_view name) {
  switch (g.cfg().function_name_case) {
    case FunctionNameCase::Upper:
      return ascii_uppered(name);
    case FunctionNameCase::Lower:
      return ascii_lowered(name);
    case FunctionNameCase::AsWritten:
      break;
  }
  return std::string(name);
}

namespace {

// Whether a condition is written here from the state a text of its own starts in, so that it
// writes what it would alone. Before it stands its clause's keyword, which the writers that look
// back at the text before a name read as they read an empty text; one that would open the
// statement alone says so as it asks.
bool writes_as_alone(const Generator& g, const Expression& e) {
  // Each test rules out context that a generator starting on this condition alone would not have.
  // A new field of the generator that changes how nested text is written needs a test here too, or
  // a text that depends on its surroundings would be kept. A Command is refused both directly and
  // inside a comment holder.
  return !g.pretty() && g.indent_level == 0 && g.nullable_wrapping == 0 && g.null_ordering_emulations_open == 0 &&
         !g.comments_muted && !g.athena_hive_context && g.merge_target_names.empty() &&
         g.inline_primary_key_columns.empty() && !g.in_cast_type && !g.item_before_comma && !g.measures_piece &&
         !g.texts_to_statement_end && e.kind() != Kind::Command && held_by_comments(e).kind() != Kind::Command;
}

}  // namespace

Status generate_clause_condition(Generator& g, const Expression& e) {
  if (!g.kept_clause_texts || !writes_as_alone(g, e)) return generate_child(g, e);
  const std::size_t at = g.output.size();
  // A subquery inside the condition can come back into this function, so the outer start and flag
  // are put aside here and restored below, after a failure too. The start lets opens_statement
  // notice a writer asking at exactly this place: with `SELECT a FROM t WHERE ` written, it is 22,
  // and the kept text of `x = 1` is cut from there.
  const std::size_t outer_at = std::exchange(g.kept_condition_at, at);
  const bool outer_opens = std::exchange(g.kept_condition_opens_statement, false);
  Status s = generate_child(g, e);
  const bool opens = std::exchange(g.kept_condition_opens_statement, outer_opens);
  g.kept_condition_at = outer_at;
  // A failed condition may be half written, and one that raised the flag would differ on its own,
  // so neither is kept. The size test protects substr, which throws for a start past the end. The
  // view points into the output, which later writes may move.
  if (s && !opens && g.output.size() >= at) g.kept_clause_texts->keep(e, std::string_view(g.output).substr(at));
  return s;
}

const Expression& held_by_comments(const Expression& e) {
  // Only one holder is looked through: a holder directly inside another comes back as a holder.
  // One that holds nothing comes back itself.
  if (e.kind() != Kind::Annotated) return e;
  const ExprPtr& held = e.as<ast::Annotated>().this_;
  return held ? *held : e;
}

bool is_root_statement(const Generator& g, const Expression& e) {
  // Nodes are compared by address, so an equal copy of the root does not count. Without a root the
  // answer is no.
  return g.root && (&e == g.root || &held_by_comments(*g.root) == &e);
}

Status generate_list(Generator& g, const std::vector<ExprPtr>& items, std::string_view separator) {
  bool first = true;
  for (const ExprPtr& item : items) {
    // The separator is written before the null test, so an absent item keeps its place: a, null, b
    // gives `a, , b`.
    if (!first) g.write(separator);
    first = false;
    if (!item) continue;
    if (auto s = generate_child(g, *item); !s) return s;
  }
  return {};
}

namespace {

Result<std::string> render_with(const Generator& caller, std::shared_ptr<const GeneratorConfig> config,
                                const Expression& e, bool measured = false) {
  // Indentation, root, merge names and the other context fields start at their defaults here, and
  // no clause texts are kept. The two shared pointers, where the caller has already made their
  // objects, let this generator add to the same ones. Messages it collects stay with it and do not
  // reach the caller.
  Generator sub(std::move(config));
  sub.keep_null_ordering = caller.keep_null_ordering;
  sub.star_led_nodes = caller.star_led_nodes;
  sub.texts_to_statement_end = caller.texts_to_statement_end;
  sub.measures_piece = measured;
  if (auto s = generate_child(sub, e); !s) return std::unexpected(std::move(s.error()));
  return std::move(sub.output);
}

}  // namespace

Result<std::string> generate_to_string_shared_config(const Generator& g, const Expression& e) {
  return render_with(g, g.config, e);
}

Result<std::size_t> compact_length(const Generator& g, const std::vector<ExprPtr>& items) {
  // One compact copy of the settings serves the whole list. The total leaves separators out: items
  // written as `a` and `bc` give 3.
  auto compact = std::make_shared<GeneratorConfig>(g.cfg());
  compact->pretty = false;
  std::shared_ptr<const GeneratorConfig> shared = std::move(compact);
  std::size_t total = 0;
  for (const ExprPtr& item : items) {
    if (!item) continue;
    auto text = render_with(g, shared, *item, true);
    if (!text) return std::unexpected(std::move(text.error()));
    total += text->size();
  }
  return total;
}

Result<std::size_t> compact_length(const Generator& g, const Expression& e) {
  auto compact = std::make_shared<GeneratorConfig>(g.cfg());
  compact->pretty = false;
  auto text = render_with(g, std::move(compact), e, true);
  if (!text) return std::unexpected(std::move(text.error()));
  return text->size();
}

Result<std::string> generate_to_string_default_config(const Generator& g, const Expression& e) {
  auto config = std::make_shared<GeneratorConfig>();
  // Only the target goes into the fresh record, so quoting and name case are the defaults, not the
  // caller's. Whether NULLS FIRST/LAST is kept still follows the caller, through render_with.
  config->target_dialect = g.cfg().target_dialect;
  return render_with(g, std::move(config), e);
}

namespace {
constexpr std::size_t kTextRoom = 256;
}  // namespace

Result<std::string> generate_sql_text(Generator& g, const Expression& e, std::optional<std::uint64_t> nodes_bound) {
  // Only the text and the messages are reset. Indentation and the other context fields are used as
  // the caller left them.
  g.output.clear();
  g.unsupported_messages.clear();
  // A bound within the limits settles them here, without the call that would walk the tree.
  if (!nodes_bound || !within_tree_limits(*nodes_bound, g.cfg().complexity_guard))
    if (auto s = check_ast_limits_for_generation(e, g.cfg().complexity_guard, nodes_bound); !s)
      return std::unexpected(std::move(s.error()));
  // An operator's or a query's text outgrows the string's inline room at once, and doubles again
  // on the way: room for a few lines is taken up front. A name or a type mostly fits inline.
  if (e.try_as<ast::BinaryOp>() || e.kind() == Kind::Select) g.output.reserve(kTextRoom);
  // Set before the first child is written, because is_root_statement compares nodes with it.
  g.root = &e;
  // Outside these two targets the pointer stays null, which also skips the check after writing.
  // While the list exists, writes_as_alone refuses every condition, so these targets keep no
  // clause texts.
  g.texts_to_statement_end =
      g.target_in(dialects({DialectType::TSQL, DialectType::Fabric})) ? std::make_shared<std::vector<std::string>>() : nullptr;
  if (auto s = generate_child(g, e); !s) return std::unexpected(std::move(s.error()));
  if (g.texts_to_statement_end)
    if (auto s = check_texts_run_to_statement_end(g); !s) return std::unexpected(std::move(s.error()));
  const GeneratorConfig& c = g.cfg();
  // At Raise the whole tree is written first, so that one error can name several constructs. A
  // maximum of 0 counts as 1. With five messages and a maximum of 3 the error reads `m1; m2; m3;
  // ... and 2 more`.
  if (c.unsupported_level == UnsupportedLevel::Raise && !g.unsupported_messages.empty()) {
    const std::size_t limit = c.max_unsupported == 0 ? 1 : c.max_unsupported;
    const std::size_t count = g.unsupported_messages.size();
    std::string text;
    for (std::size_t i = 0; i < count && i < limit; ++i) {
      if (i > 0) text += "; ";
      text += g.unsupported_messages[i];
    }
    if (count > limit) text += "; ... and " + std::to_string(count - limit) + " more";
    return std::unexpected(SqlError::generate(std::move(text)));
  }
  // Moves the text out and leaves the generator with an empty string.
  return std::exchange(g.output, std::string());
}

Status report_unsupported(Generator& g, std::string_view message) {
  if (g.cfg().unsupported_level == UnsupportedLevel::Immediate)
    return std::unexpected(SqlError::generate(std::string(message)));
  g.unsupported_messages.emplace_back(message);
  return {};
}

Status note_call_target_lacks(Generator& g, std::string_view name, std::optional<DialectType> call_dialect,
                              bool even_if_noted) {
  const std::optional<DialectType> source = call_dialect ? call_dialect : g.cfg().source_dialect;
  const std::optional<DialectType> target = g.cfg().target_dialect;
  // Stays quiet when source or target is unknown, when both are the same, and for names with a
  // blank in them. An empty answer from the lookup counts as having the function, so only a
  // definite no is noted.
  if (!source || !target || *source == *target || name.find(' ') != std::string_view::npos ||
      target_has_function(name, *target).value_or(true))
    return {};
  // A writer that noted what it cannot keep writes the nearest call as it is: said once.
  if (!even_if_noted && !g.unsupported_messages.empty()) return {};
  return report_unsupported(g, ascii_uppercase(name) + " is not supported in " + target_dialect_name(g));
}

Status write_unsupported_comment(Generator& g, std::string_view message) {
  // Reported first, so that at Immediate the error returns before any part of the comment is
  // written.
  if (auto s = report_unsupported(g, message); !s) return s;
  g.write("/* ");
  g.write(message);
  g.write(" */");
  return {};
}

std::string target_dialect_name(const Generator& g) {
  const auto& target = g.cfg().target_dialect;
  return std::string(target ? dialect_name(*target) : std::string_view("generic"));
}

SqlError unsupported_in_target(const Generator& g, std::string_view feature) {
  return SqlError::unsupported(std::string(feature), target_dialect_name(g));
}

}  // namespace trelvane::gen
