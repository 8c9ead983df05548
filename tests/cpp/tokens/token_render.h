// Compact renderings of token lists and errors so test tables read like the SQL they cover.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tokens/dialect_tokenizer_configs.h"
#include "tokens/tokenizer.h"

namespace trelvane::tokens::testing {

// Control characters become visible two-character forms so that a rendered token stays on one
// line. A backslash already in the text is passed through as it is.
inline std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

// "Kind(text)" per token, separated by blanks.
inline std::string render(const std::vector<Token>& tokens) {
  std::string out;
  for (const auto& token : tokens) {
    // The blank goes in before every token but the first, so there is none at the end:
    // Select(SELECT) Var(a).
    if (!out.empty()) out += ' ';
    out += std::string(token_type_name(token.token_type)) + "(" + escaped(token.text) + ")";
  }
  return out;
}

// "message @line:column [start,end)".
inline std::string render(const SqlError& error) {
  return error.message + " @" + std::to_string(error.line) + ":" + std::to_string(error.column) + " [" +
         std::to_string(error.start) + "," + std::to_string(error.end) + ")";
}

inline std::string lex(const TokenizerConfig& config, std::string_view sql) {
  auto tokens = tokenize_sql(config, sql);
  // A failure becomes ordinary text starting with "error: ", so one table column can hold expected
  // tokens and expected errors alike.
  return tokens ? render(*tokens) : "error: " + render(tokens.error());
}

inline std::string lex(DialectType dialect, std::string_view sql) {
  return lex(*builtin_tokenizer_config(dialect), sql);
}

inline std::vector<Token> tokens_of(DialectType dialect, std::string_view sql) {
  auto tokens = tokenize_sql(*builtin_tokenizer_config(dialect), sql);
  // A tokenizer error gives an empty list here, which looks the same as input without tokens; lex
  // keeps the error text.
  return tokens ? std::move(*tokens) : std::vector<Token>{};
}

}  // namespace trelvane::tokens::testing
