// USE [DATABASE | SCHEMA | WAREHOUSE | ROLE | CATALOG] name, and Snowflake USE SECONDARY ROLES.
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/statements/statements.h"

namespace trelvane::parser {
namespace {

bool at_var_word(const Parser& p, std::size_t offset, std::string_view word) noexcept {
  const SourceToken* t = p.peek(offset);
  return t && t->token_type == TT::Var && word_equals(t->text_view(), word);
}

// The role names joined with ", "; ALL when none is written.
ExprPtr parse_secondary_roles(Parser& p) {
  std::string names;
  while (p.at(TT::Identifier) || p.at(TT::Var) || p.at(TT::All)) {
    if (!names.empty()) names += ", ";
    names += p.tokens[p.index++].text_view();
    if (!p.consume(TT::Comma)) break;
  }
  ast::Use use;
  use.kind = ast::UseKind::SecondaryRoles;
  use.this_ = make_identifier(names.empty() ? "ALL" : std::move(names));
  return ast::make_node(Kind::Use, std::move(use));
}

std::optional<ast::UseKind> parse_use_kind(Parser& p) {
  switch (p.current_type()) {
    case TT::Database: ++p.index; return ast::UseKind::Database;
    case TT::Schema: ++p.index; return ast::UseKind::Schema;
    case TT::Warehouse: ++p.index; return ast::UseKind::Warehouse;
    default: break;
  }
  if (at_var_word(p, 0, "ROLE")) {
    ++p.index;
    return ast::UseKind::Role;
  }
  if (at_var_word(p, 0, "CATALOG")) {
    ++p.index;
    return ast::UseKind::Catalog;
  }
  return std::nullopt;
}

}  // namespace

Result<ExprPtr> parse_use(Parser& p) {
  TRY(expect_token(p, TT::Use));
  // SECONDARY without ROLES is a name: USE secondary uses the database secondary.
  if (at_var_word(p, 0, "SECONDARY") && at_var_word(p, 1, "ROLES")) {
    p.index += 2;
    return parse_secondary_roles(p);
  }
  ast::Use use;
  use.kind = parse_use_kind(p);
  use.this_ = TRY(parse_identifier(p));
  if (p.consume(TT::Dot)) {
    const ast::Identifier second = TRY(parse_identifier(p));
    use.this_.name += '.';
    use.this_.name += second.name;
  }
  return ast::make_node(Kind::Use, std::move(use));
}

}  // namespace trelvane::parser
