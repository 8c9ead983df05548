// Optimizer hints: comment hints (/*+ ... */) after SELECT, INSERT, UPDATE and DELETE, and
// the directives of HANA's WITH HINT. A hint read with a dialect's own syntax is only valid
// for that dialect; comment hints are dropped where the target would not read them.
#include <algorithm>

#include "generator/core/text_util.h"
#include "generator/core/writers.h"

namespace trelvane::gen {

using D = DialectType;

namespace {

// Turns a parsed hint node into text along one of two routes. A hint tagged with a source dialect
// is written as a plain comma-separated list, and only for that same dialect. An untagged hint
// becomes a comment hint: raw text is split into single hints, other forms are rendered one by
// one, and the items are joined inside one comment. The formatting helpers return strings and
// leave the caller's generator alone; generate_hint alone writes to it. The list below names the
// targets that keep comment hints.
constexpr DialectSet kCommentHintTargets =
    dialects({D::PostgreSQL, D::MySQL, D::Hive, D::Spark, D::Oracle, D::Databricks, D::Vertica});

bool is_hint_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Returns a view into the same characters, so the caller's text has to outlive the result.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_hint_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_hint_space(s.back())) s.remove_suffix(1);
  return s;
}

// Runs of separators count as one and never yield an empty word. With commas_separate off, "a, b"
// gives "a," and "b"; with it on, "a" and "b". The words are views into text, which must outlive
// them.
std::vector<std::string_view> words_of(std::string_view text, bool commas_separate) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  auto separator = [&](char c) { return is_hint_space(c) || (commas_separate && c == ','); };
  while (i < text.size()) {
    while (i < text.size() && separator(text[i])) ++i;
    std::size_t j = i;
    while (j < text.size() && !separator(text[j])) ++j;
    if (j > i) words.push_back(text.substr(i, j - i));
    i = j;
  }
  return words;
}

// NAME(arguments) with one argument word per line once the arguments pass the line width.
std::string format_hint_text(const GeneratorConfig& c, std::string_view text) {
  if (!c.pretty) return std::string(text);
  // Text without a parenthesis, or with something after the last one, is not of the NAME(...) form
  // and passes through unchanged.
  const std::size_t open = text.find('(');
  if (open == std::string_view::npos || !text.ends_with(')')) return std::string(text);
  const auto words = words_of(text.substr(open + 1, text.size() - open - 2), false);
  std::size_t width = 0;
  for (std::string_view w : words) width += w.size();
  // The width is that of the arguments joined by single spaces. With a limit of 10, INDEX(t1 idx_a
  // idx_b) measures 2 + 5 + 5 + 2 = 14 and is broken up. The empty test has to come first, as
  // size() - 1 would wrap around on no words.
  if (words.empty() || width + words.size() - 1 <= c.max_text_width) return std::string(text);
  std::string out(text.substr(0, open));
  out += "(\n";
  for (std::string_view w : words) {
    out += "    ";
    out += w;
    out += '\n';
  }
  // The closing parenthesis sits at two spaces, the indent generate_hint gives an item in pretty
  // output, and the arguments two deeper.
  out += "  )";
  return out;
}

// The items of a comment hint's text: its NAME(...) groups, or the whole text when its words
// outside the groups are not hint names.
std::vector<std::string> split_raw_hint(const GeneratorConfig& c, std::string_view text) {
  std::vector<std::string> items;
  std::string buffer;
  // rest_start is the offset just past the last closed group, and items_through_last_group is how
  // many items existed at that point. Together they let the tail after the last group be thrown
  // away and read again.
  std::size_t depth = 0, rest_start = 0, items_through_last_group = 0;
  bool any_group = false;
  auto next_is_open_paren = [&](std::size_t i) {
    while (i < text.size() && (is_hint_space(text[i]) || text[i] == ',')) ++i;
    return i < text.size() && text[i] == '(';
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (depth == 0 && (is_hint_space(ch) || ch == ',')) {
      // A word followed by its parenthesised arguments stays one group (INDEX (t a)).
      if (!buffer.empty() && !next_is_open_paren(i + 1)) items.push_back(std::exchange(buffer, {}));
      // The separator itself is not stored, so INDEX (t a) comes out as INDEX(t a). Inside
      // parentheses depth is above zero and spaces are kept.
      continue;
    }
    buffer.push_back(ch);
    if (ch == '(') {
      // Nested parentheses stay within one group: it ends when depth falls back to zero. A closing
      // parenthesis with nothing open is kept as an ordinary character.
      ++depth;
    } else if (ch == ')' && depth > 0 && --depth == 0) {
      const std::string_view group = trimmed(buffer);
      if (!group.empty()) items.push_back(format_hint_text(c, group));
      buffer.clear();
      rest_start = i + 1;
      items_through_last_group = items.size();
      any_group = true;
    }
  }
  const std::string_view whole = trimmed(text);
  if (!any_group) return {std::string(whole)};
  // Words after the last group are judged together below.
  items.resize(items_through_last_group);
  const auto rest = words_of(text.substr(rest_start), true);
  // After INDEX(t a), the tail FULL CACHE adds two items, while "use this one" is taken as prose
  // and the whole text comes back as a single item. A lone trailing word is kept as an item
  // without this test.
  if (rest.size() >= 2) {
    for (std::string_view w : rest) {
      const bool name_word = std::all_of(w.begin(), w.end(), [](char x) { return (x >= 'A' && x <= 'Z') || x == '_'; });
      if (w.find('(') == std::string_view::npos && !name_word) return {std::string(whole)};
    }
  }
  for (std::string_view w : rest) items.emplace_back(w);
  return items;
}

Result<std::string> render(const Generator& g, const Expression& e) { return generate_to_string_shared_config(g, e); }

Result<std::string> format_directive(const Generator& g, const ast::HintExpression::Directive& d) {
  // The directive is written by a separate generator so that its text can be returned as a string.
  // That generator starts from the configuration alone, so keep_null_ordering has to be carried
  // over by hand.
  Generator sub(g.config);
  sub.keep_null_ordering = g.keep_null_ordering;
  if (auto s = generate_identifier(sub, d.name); !s) return std::unexpected(std::move(s.error()));
  if (d.arguments) {
    sub.write('(');
    if (auto s = generate_list(sub, *d.arguments); !s) return std::unexpected(std::move(s.error()));
    sub.write(')');
  }
  if (d.remote) sub.write(" REMOTE");
  if (d.cascade) sub.write(" CASCADE");
  // A member of a local object is not moved implicitly on return; without std::move the text would
  // be copied.
  return std::move(sub.output);
}

Result<std::string> format_function_hint(const Generator& g, const ast::HintExpression::Function& f) {
  std::vector<std::string> args;
  std::size_t width = 0;
  for (const ExprPtr& a : f.args) {
    if (!a) continue;
    auto text = render(g, *a);
    if (!text) return text;
    width += text->size();
    args.push_back(std::move(*text));
  }
  std::string out = f.name;
  // An empty list takes the one-line form and gives NAME(). Testing it before the width also keeps
  // size() - 1 from wrapping. Arguments are joined by spaces, not commas.
  if (!g.pretty() || args.empty() || width + args.size() - 1 <= g.cfg().max_text_width) {
    out += '(';
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (i > 0) out += ' ';
      out += args[i];
    }
    out += ')';
    return out;
  }
  out += "(\n";
  for (const std::string& a : args) out += "    " + a + "\n";
  out += "  )";
  return out;
}

Result<std::string> format_hint_expression(const Generator& g, const ast::HintExpression& h) {
  using H = ast::HintExpression;
  if (const auto* d = std::get_if<H::Directive>(&h.v)) return format_directive(g, *d);
  if (const auto* f = std::get_if<H::Function>(&h.v)) return format_function_hint(g, *f);
  if (const auto* id = std::get_if<H::Identifier>(&h.v)) return id->value;
  // The remaining alternative is Raw. A new alternative needs a branch above, since std::get
  // throws when the variant holds something else.
  return format_hint_text(g.cfg(), std::get<H::Raw>(h.v).value);
}

}  // namespace

Status generate_hint(Generator& g, const ast::Hint& h) {
  if (h.source_dialect) {
    // Without a target the two optionals differ as well, so a dialect-tagged hint is refused there
    // too.
    if (h.source_dialect != g.cfg().target_dialect)
      return std::unexpected(unsupported_in_target(g, "Optimizer hint has no verified target mapping"));
    for (std::size_t i = 0; i < h.expressions.size(); ++i) {
      auto text = format_hint_expression(g, h.expressions[i]);
      if (!text) return std::unexpected(std::move(text.error()));
      if (i > 0) g.write(", ");
      g.write(*text);
    }
    return {};
  }
  // An untagged hint is dropped silently for targets outside the list, but written when no target
  // is set.
  if ((g.has_target() && !g.target_in(kCommentHintTargets)) || h.expressions.empty()) return {};
  std::vector<std::string> items;
  for (const ast::HintExpression& e : h.expressions) {
    if (const auto* raw = std::get_if<ast::HintExpression::Raw>(&e.v)) {
      for (std::string& item : split_raw_hint(g.cfg(), raw->value)) items.push_back(std::move(item));
      continue;
    }
    auto text = format_hint_expression(g, e);
    if (!text) return std::unexpected(std::move(text.error()));
    items.push_back(std::move(*text));
  }
  const std::string_view separator = g.target_in(dialects({D::Spark, D::Databricks})) ? ", " : " ";
  g.write(" /*+ ");
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Pretty output puts a line break and two spaces between items in place of the separator.
    if (i > 0) g.write(g.pretty() ? std::string_view("\n  ") : separator);
    g.write(items[i]);
  }
  g.write(" */");
  return {};
}

}  // namespace trelvane::gen
