/*
 * Scans JSON path texts one character at a time and spells them anew for a target, or splits them
 * into keys and positions. closing_bracket finds where a bracketed step ends for the splitter, the
 * quoted-key rewrites and the step check. rewrite_quoted_brackets walks a path and lets its caller
 * spell the keys, while definite_step_end moves joined_json_path and json_path_positions from step
 * to step. No state is kept between calls, and a function with an optional result gives none
 * instead of a partial answer.
 */
#include "normalization/json/json_paths.h"

#include <algorithm>

#include "ast/ast_records.h"
#include "core/node_shapes.h"
#include "core/text_array_items.h"
#include "core/text_case.h"
#include "normalization/functions/builders.h"

namespace trelvane::normalization::json {

namespace {

bool is_quote(char c) { return c == '\'' || c == '"'; }

// The text between "[" at `open` and its "]", quotes respected; none when unclosed.
std::optional<std::size_t> closing_bracket(std::string_view path, std::size_t open) {
  // Holds the quote character that is open, or 0 outside quotes. Only the same character closes
  // it, so in ['a]b'][0] the first bracket closes at index 6, not at the ] inside the key.
  char quote = 0;
  for (std::size_t i = open + 1; i < path.size(); ++i) {
    const char c = path[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (is_quote(c)) {
      quote = c;
    } else if (c == ']') {
      return i;
    }
  }
  return std::nullopt;
}

std::string_view unquoted(std::string_view s) {
  // The size test keeps a lone quote from counting as both the opening and the closing one.
  if (s.size() >= 2 && is_quote(s.front()) && s.back() == s.front()) return s.substr(1, s.size() - 2);
  return s;
}

// Works in one pass from left to right, and what it puts in is not searched again. `from` must not
// be empty, as the index moves on by its length after a match.
std::string replaced(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.substr(i, from.size()) == from) {
      out += to;
      i += from.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

// Rewrites every bracket whose content is a quoted key with `write(key)`; other characters
// and brackets are copied.
template <class Write>
std::string rewrite_quoted_brackets(std::string_view path, Write write) {
  std::string out;
  std::size_t i = 0;
  while (i < path.size()) {
    auto close = path[i] == '[' ? closing_bracket(path, i) : std::nullopt;
    if (close) {
      // `inside` still has its quotes, so `write` can tell the two kinds apart and must drop or
      // keep them itself.
      std::string_view inside = path.substr(i + 1, *close - i - 1);
      if (inside.size() >= 2 && is_quote(inside.front()) && inside.back() == inside.front()) {
        out += write(inside);
        i = *close + 1;
        continue;
      }
    }
    // Only this one character is copied, so an unquoted bracket such as [0] passes through over
    // several turns, as does a [ that never closes.
    out += path[i++];
  }
  return out;
}

}  // namespace

std::optional<std::vector<std::string>> json_path_segments(std::string_view path) {
  if (path.size() >= 2 && path.front() == '{' && path.back() == '}') return text_array_items(path);
  // An empty text is the empty key (an arrow's ''), where $ is the root.
  if (path.empty()) return std::vector<std::string>{""};
  // With the root gone, "$" leaves no text and gives an empty list, unlike the empty path above,
  // which gives one empty key.
  const std::string text = strip_json_path_root(path);
  std::vector<std::string> segments;
  std::string current;
  // A quoted key is a key, the empty one too.
  bool quoted = false;
  auto flush = [&] {
    // An empty `current` is pushed only if it was quoted, so the flushes before and after a
    // bracket add no stray segments. The clear below gives the moved-from string a known state
    // again.
    if (!current.empty() || quoted) segments.push_back(std::move(current));
    current.clear();
    quoted = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.') {
      flush();
    } else if (c == '"' && current.empty()) {
      // ."k" quotes a key that may hold points and blanks.
      const std::size_t close = text.find('"', i + 1);
      if (close == std::string::npos) return std::nullopt;
      current = text.substr(i + 1, close - i - 1);
      quoted = true;
      i = close;
    } else if (c == '[') {
      // Ends a key that runs straight into the bracket: in a[0] this pushes a, and the flush after
      // the bracket pushes 0.
      flush();
      auto close = closing_bracket(text, i);
      if (!close) return std::nullopt;
      std::string_view inside = std::string_view(text).substr(i + 1, *close - i - 1);
      // The star is compared before the quotes come off, so [*] adds nothing while ['*'] is a key
      // named *.
      if (inside != "*") current = std::string(unquoted(inside));
      quoted = inside.size() >= 2 && (inside.front() == '"' || inside.front() == '\'');
      flush();
      i = *close;
    } else {
      current += c;
    }
  }
  flush();
  return segments;
}

std::string strip_json_path_wildcards(std::string_view path) {
  // The stars go first because removing one can bring two points together: a.[*].b becomes a..b,
  // then a.b.
  std::string out = replaced(replaced(path, "[*]", ""), "..", ".");
  while (!out.empty() && out.back() == '.') out.pop_back();
  return out;
}

std::string bracket_keys_to_dot_quoted(std::string_view path) {
  return rewrite_quoted_brackets(path, [](std::string_view inside) {
    return ".\"" + std::string(inside.substr(1, inside.size() - 2)) + "\"";
  });
}

std::string double_to_single_quoted_keys(std::string_view path) {
  return rewrite_quoted_brackets(path, [](std::string_view inside) {
    // A key already in single quotes is written back as it was, since the bracket around it has
    // been consumed.
    if (inside.front() != '"') return "[" + std::string(inside) + "]";
    return "['" + std::string(inside.substr(1, inside.size() - 2)) + "']";
  });
}

// Both quoted forms go through key_step, whose false ends the whole rewrite with none. For
// example, $."a b"["c"][0] becomes $['a b']['c'][0].
std::optional<std::string> single_quoted_bracket_keys(std::string_view path) {
  std::string out;
  auto key_step = [&out](std::string_view key) {
    if (key.find_first_of("'\\") != std::string_view::npos) return false;
    out += "['" + std::string(key) + "']";
    return true;
  };
  std::size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '.' && i + 1 < path.size() && path[i + 1] == '"') {
      const std::size_t close = path.find('"', i + 2);
      if (close == std::string_view::npos || !key_step(path.substr(i + 2, close - i - 2))) return std::nullopt;
      i = close + 1;
    } else if (auto close = path[i] == '[' ? closing_bracket(path, i) : std::nullopt) {
      const std::string_view inside = path.substr(i + 1, *close - i - 1);
      if (inside.size() >= 2 && is_quote(inside.front()) && inside.back() == inside.front()) {
        if (!key_step(inside.substr(1, inside.size() - 2))) return std::nullopt;
      } else {
        out += path.substr(i, *close - i + 1);
      }
      i = *close + 1;
    } else {
      out += path[i++];
    }
  }
  return out;
}

// Builds the text part by part in order; "$" appears only where the path holds a root part. A
// missing part, or a subscript that is no number literal, gives none.
std::optional<std::string> structured_json_path_text(const ast::Expression& path) {
  using ast::Kind;
  if (path.kind() != Kind::JSONPath) return std::nullopt;
  std::string text;
  for (const ast::ExprPtr& part : path.as<ast::JSONPath>().expressions) {
    if (!part) return std::nullopt;
    if (part->kind() == Kind::JSONPathRoot) {
      text += '$';
      continue;
    }
    if (part->kind() == Kind::JSONPathSubscript) {
      const ast::Expression* index = part->as<ast::JSONPathSubscript>().this_.get();
      const auto number = index ? number_literal_text(*index) : std::nullopt;
      if (!number) return std::nullopt;
      text += "[" + std::string(*number) + "]";
      continue;
    }
    if (part->kind() != Kind::JSONPathKey) return std::nullopt;
    const auto key = functions::plain_string_text(part->as<ast::JSONPathKey>().this_.get());
    // json_path_key_step puts the key between double quotes without escaping, so a key holding one
    // is refused here.
    if (!key || key->find('"') != std::string_view::npos) return std::nullopt;
    text += json_path_key_step(*key);
  }
  return text;
}

std::string json_path_key_step(std::string_view key) {
  // The empty key needs its own test, as all_of is true of no characters; it is written .""
  // instead of a bare point.
  const bool word = !key.empty() && std::ranges::all_of(key, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
  return word ? "." + std::string(key) : ".\"" + std::string(key) + "\"";
}

bool has_json_path_wildcard(std::string_view path) {
  // Looks at the characters alone, so a star inside a quoted key counts too.
  return path.find('*') != std::string_view::npos || path.find("..") != std::string_view::npos;
}

namespace {

// The end of the step of a path at `at`: .key, ."key", [digits], ['key'] or ["key"]; none for
// any other step.
std::optional<std::size_t> definite_step_end(std::string_view path, std::size_t at) {
  // `at` must lie within the path. The result is one past the step, always beyond `at`, so the
  // callers' loops move on and stop at the path's size.
  if (path[at] == '.') {
    if (at + 1 < path.size() && path[at + 1] == '"') {
      const std::size_t close = path.find('"', at + 2);
      return close == std::string_view::npos ? std::nullopt : std::optional<std::size_t>(close + 1);
    }
    // A bare key runs to the next point or bracket, or to the end of the path where find_first_of
    // gives npos. In $.a[0] the step at 1 ends at 3. The second point of ".." leaves an empty key,
    // which is refused.
    const std::size_t end = std::min(path.find_first_of(".[", at + 1), path.size());
    const std::string_view key = path.substr(at + 1, end - at - 1);
    if (key.empty() || key.find_first_of("*\"'") != std::string_view::npos) return std::nullopt;
    return end;
  }
  if (path[at] != '[') return std::nullopt;
  const auto close = closing_bracket(path, at);
  if (!close) return std::nullopt;
  const std::string_view inside = path.substr(at + 1, *close - at - 1);
  // Digits alone make a position, so [-1], [*] and an empty bracket give none.
  const bool position = !inside.empty() && std::ranges::all_of(inside, [](char c) { return c >= '0' && c <= '9'; });
  if (!position && !(inside.size() >= 2 && is_quote(inside.front()) && inside.back() == inside.front())) return std::nullopt;
  return *close + 1;
}

}  // namespace

std::optional<std::string> joined_json_path(std::string_view inner, std::string_view outer) {
  if (!inner.starts_with('$') || !outer.starts_with('$')) return std::nullopt;
  // Only `inner` is checked step by step; `outer` may hold wildcards, and follows without its "$".
  for (std::size_t at = 1; at < inner.size();) {
    const auto end = definite_step_end(inner, at);
    if (!end) return std::nullopt;
    at = *end;
  }
  return std::string(inner) + std::string(outer.substr(1));
}

std::optional<std::vector<std::size_t>> json_path_positions(std::string_view path) {
  if (!path.starts_with('$')) return std::nullopt;
  std::vector<std::size_t> positions;
  for (std::size_t at = 1; at < path.size();) {
    const auto end = definite_step_end(path, at);
    if (!end) return std::nullopt;
    // Reading at + 1 is within bounds because the step was accepted, so its bracket closes. A
    // quoted key such as ['0'] starts with a quote and is not counted: $.a[0].b[12] gives 3 and 8.
    if (path[at] == '[' && path[at + 1] >= '0' && path[at + 1] <= '9') positions.push_back(at);
    at = *end;
  }
  return positions;
}

std::string postgres_path_array(const std::vector<std::string>& items) {
  std::string out = "{";
  for (const std::string& item : items) {
    // Every item writes at least one character, the empty one its two quotes, so a size above 1
    // means an item came before.
    if (out.size() > 1) out += ',';
    // Unquoted, the word NULL in any case would be read as a null element, and an empty item could
    // not be written at all.
    const bool plain =
        !item.empty() && item.find_first_of("{},\"\\ \t\n") == std::string::npos && !ascii_iequals(item, "NULL");
    if (plain) {
      out += item;
      continue;
    }
    out += '"';
    for (char c : item) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out + "}";
}

std::string snowflake_path_text(std::string_view path) {
  // The keys are rewritten before the root goes: $['a b'].c becomes $."a b".c, whose "$." is then
  // dropped whole. The other order would leave a leading point.
  return strip_json_path_root(bracket_keys_to_dot_quoted(path));
}

std::string strip_json_path_root(std::string_view path) {
  // The longer prefix is tried first, since "$" matches it too and would leave the point: $.a
  // gives a, and $[0] gives [0].
  if (path.starts_with("$.")) return std::string(path.substr(2));
  if (path.starts_with("$")) return std::string(path.substr(1));
  return std::string(path);
}

}  // namespace trelvane::normalization::json
