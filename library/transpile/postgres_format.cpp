#include "transpile/postgres_format.h"

#include <string>
#include <vector>

#include "ast/ast_records.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "traversal/transform.h"

namespace trelvane::transpile {
namespace {

using namespace ast;

// The length of the UTF-8 character starting at `text[at]`.
std::size_t character_length(std::string_view text, std::size_t at) {
  std::size_t end = at + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return end - at;
}

}  // namespace

Result<ExprPtr> rewrite_postgres_format(ExprPtr node, DialectType target) {
  if (node->kind() != Kind::Function || node->as<Function>().name.size() != 6 || !is_function_named(*node, "format"))
    return node;
  auto refuse = [&](std::string_view reason) {
    return std::unexpected(traversal::unsupported_postgres_format_str(target, reason));
  };
  auto& args = node->as<Function>().args;
  if (args.empty()) return refuse("missing format string");
  auto format = string_kind_literal_text(*args.front());
  if (!format) return refuse("dynamic format strings");
  std::vector<ExprPtr> pieces;
  std::string pending;
  std::size_t next_value = 1;
  const std::string_view text = *format;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '%') {
      const std::size_t length = character_length(text, i);
      pending.append(text.substr(i, length));
      i += length;
      continue;
    }
    if (i + 1 == text.size()) return refuse("unterminated format specifier");
    const char spec = text[i + 1];
    if (spec == '%') {
      pending += '%';
    } else if (spec == 's') {
      if (!pending.empty()) pieces.push_back(make_string_literal(std::exchange(pending, std::string())));
      if (next_value >= args.size()) return refuse("not enough arguments");
      pieces.push_back(std::move(args[next_value++]));
    } else {
      return std::unexpected(traversal::unsupported_postgres_format(
          target, "unsupported format specifier %" + std::string(text.substr(i + 1, character_length(text, i + 1)))));
    }
    i += 2;
  }
  if (!pending.empty()) pieces.push_back(make_string_literal(std::move(pending)));
  if (next_value < args.size()) return refuse("unused format arguments");
  if (pieces.empty()) return make_string_literal("");
  if (pieces.size() == 1 && string_kind_literal_text(*pieces.front())) return std::move(pieces.front());
  if (pieces.size() == 1) pieces.push_back(make_string_literal(""));
  return make_function_expr("CONCAT", std::move(pieces));
}

}  // namespace trelvane::transpile
