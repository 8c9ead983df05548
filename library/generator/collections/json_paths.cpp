/*
 * Turns JSON paths and brace-delimited text arrays into lists of plain keys, and writes parsed
 * paths back as text. The two readers differ in strictness: convert_json_path takes what it can
 * from its input, while text_array_keys returns nothing unless the whole text is a well-formed,
 * flat array of keys. The path writer goes the other way, from syntax nodes to text, and hands
 * elements it has no spelling for to the general generator.
 */
#include "generator/collections/json_paths.h"

#include "core/text_array_items.h"
#include "generator/core/text_util.h"
#include "tokens/unicode_classes.h"

namespace trelvane::gen {

// Text in braces is read as an array; anything else is split at dots and brackets, with subscripts
// kept as text. $.a[0].b gives a, 0, b.
std::vector<std::string> convert_json_path(std::string_view path) {
  if (path.size() >= 2 && path.front() == '{' && path.back() == '}') return text_array_items(path);
  if (path.starts_with("$.")) path.remove_prefix(2);
  else if (path.starts_with("$")) path.remove_prefix(1);
  std::vector<std::string> keys;
  std::string key;
  auto end_key = [&] {
    // Empty runs add no key, which covers the dot after a bracket as in [0].b. The clear() is
    // needed because a moved-from string has no specified content.
    if (!key.empty()) keys.push_back(std::move(key));
    key.clear();
  };
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    if (c == '.') {
      end_key();
    } else if (c == '[') {
      end_key();
      std::string bracket;
      ++i;
      while (i < path.size() && path[i] != ']') {
        const char q = path[i];
        if (q == '"' || q == '\'') {
          // A quoted run keeps dots, brackets and the other quote; its own quotes are dropped.
          const std::size_t close = path.find(q, i + 1);
          if (close == std::string_view::npos) {
            bracket.append(path.substr(i + 1));
            // A quote that is never closed takes the rest of the path as key text; moving i to the
            // end stops the outer loop too.
            i = path.size();
            break;
          }
          bracket.append(path.substr(i + 1, close - i - 1));
          i = close + 1;
        } else {
          bracket.push_back(q);
          ++i;
        }
      }
      // A [*] step adds no key, so $.a[*].b gives a, b.
      if (bracket != "*") keys.push_back(std::move(bracket));
    } else {
      key.push_back(c);
    }
  }
  end_key();
  return keys;
}

std::optional<std::vector<std::string>> text_array_keys(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (text.size() < 2 || text.front() != '{' || text.back() != '}') return std::nullopt;
  std::vector<std::string> keys;
  std::size_t i = 1;
  const std::size_t end = text.size() - 1;
  auto skip_blanks = [&] {
    while (i < end && blank(text[i])) ++i;
  };
  skip_blanks();
  // An array with nothing but blanks between its braces is a valid empty list, which differs from
  // the nullopt of a malformed one.
  if (i == end) return keys;
  for (;;) {
    skip_blanks();
    std::string key;
    if (i < end && text[i] == '"') {
      for (++i; i < end && text[i] != '"'; ++i) {
        if (text[i] == '\\' && i + 1 < end) ++i;
        key.push_back(text[i]);
      }
      // The closing quote has to come before the final brace, so {"a} is rejected.
      if (i >= end) return std::nullopt;
      ++i;
      skip_blanks();
    } else {
      // Inner blanks stay and trailing ones go, unless escaped: kept moves on at a character that
      // is escaped or not blank, and resize() cuts what follows it.
      std::size_t kept = 0;  // the key without its trailing blanks
      for (; i < end && text[i] != ','; ++i) {
        // Nested arrays and stray quotes are refused, not flattened.
        if (text[i] == '{' || text[i] == '}' || text[i] == '"') return std::nullopt;
        const bool escaped = text[i] == '\\' && i + 1 < end;
        if (escaped) ++i;
        key.push_back(text[i]);
        if (escaped || !blank(text[i])) kept = key.size();
      }
      key.resize(kept);
      // An unquoted NULL is a null element, which names no key.
      if (key.empty() || ascii_iequals(key, "NULL")) return std::nullopt;
    }
    keys.push_back(std::move(key));
    if (i == end) return keys;
    // After a quoted key only a comma or the end may follow. A comma before the closing brace
    // fails in the next round, as an empty unquoted key.
    if (text[i] != ',') return std::nullopt;
    ++i;
  }
}

namespace {

// Returns a pointer into the literal's own text, or null when the node is missing, is no literal
// or holds the other type than number asks for.
const std::string* literal_text(const ExprPtr& e, bool number) {
  if (!e || e->kind() != ast::Kind::Literal) return nullptr;
  const auto& v = e->as<ast::Literal>().v;
  if (number) {
    const auto* n = std::get_if<ast::Literal::Number>(&v);
    return n ? &n->value : nullptr;
  }
  const auto* s = std::get_if<ast::Literal::String>(&v);
  return s ? &s->value : nullptr;
}

// Letters and digits of any script, and "_", need no quotes in a key.
bool bare_key(std::string_view key) {
  // The loop has no step of its own because next_code_point moves i past the character it reads.
  for (std::size_t i = 0; i < key.size();) {
    const char32_t c = next_code_point(key, i);
    if (c != U'_' && !tokens::is_unicode_alphabetic(c) && !tokens::is_unicode_numeric(c)) return false;
  }
  return true;
}

}  // namespace

// Root, literal keys and numeric subscripts are spelled here: a root, the keys a and b c, and
// index 0 give $.a."b c"[0].
Result<std::string> json_path_text(const Generator& g, const ast::JSONPath& path) {
  std::string text;
  for (const ExprPtr& element : path.expressions) {
    if (!element) continue;
    const ast::Kind kind = element->kind();
    if (kind == ast::Kind::JSONPathRoot) {
      text += '$';
      continue;
    }
    if (kind == ast::Kind::JSONPathKey) {
      if (const std::string* key = literal_text(element->as<ast::JSONPathKey>().this_, false)) {
        text += '.';
        if (bare_key(*key)) {
          text += *key;
          continue;
        }
        // A quoted key escapes its quotes and backslashes, so the key ends where it should.
        text += '"';
        for (char c : *key) {
          if (c == '"' || c == '\\') text += '\\';
          text += c;
        }
        text += '"';
        continue;
      }
    }
    if (kind == ast::Kind::JSONPathSubscript) {
      if (const std::string* index = literal_text(element->as<ast::JSONPathSubscript>().this_, true)) {
        text += '[' + *index + ']';
        continue;
      }
    }
    // Reached by the remaining kinds, and by keys or subscripts that hold something other than the
    // expected literal.
    auto part = generate_to_string_shared_config(g, *element);
    if (!part) return std::unexpected(std::move(part.error()));
    text += *part;
  }
  return text;
}

}  // namespace trelvane::gen
