// Builders for the query trees the generator tests write.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "generator/core/generator.h"
#include "generator/core/generator_config.h"
#include "ast/tree_builders.h"

namespace trelvane::gen::testing {

using namespace ast::testing;
using ast::ExprPtr;
using ast::Kind;

// Builds a string literal from its bare text. The quotes are the writer's job, so str("x") comes
// out as 'x'.
inline ExprPtr str(std::string text) {
  return ast::make_node(Kind::Literal, ast::Literal{ast::Literal::String{std::move(text)}});
}

inline ExprPtr table(std::string name) {
  ast::TableRef t;
  t.name = ident(std::move(name));
  return ast::make_node(Kind::Table, std::move(t));
}

// nulls_first has three states: nullopt leaves NULL placement unsaid, true asks for NULLS FIRST
// and false for NULLS LAST. Passing false is therefore not the same as leaving it out.
inline ast::Ordered ordered(ExprPtr e, bool desc = false, std::optional<bool> nulls_first = std::nullopt) {
  ast::Ordered o;
  o.this_ = std::move(e);
  o.desc = desc;
  o.nulls_first = nulls_first;
  return o;
}

inline ast::From from(ExprPtr item) {
  ast::From f;
  f.expressions.push_back(std::move(item));
  return f;
}

// SELECT <columns> FROM <table>.
inline ast::Select select_from(std::vector<std::string> columns, std::string table_name) {
  ast::Select s;
  for (auto& c : columns) s.expressions.push_back(column(std::move(c)));
  s.from = from(table(std::move(table_name)));
  return s;
}

inline ExprPtr node(ast::Select s) { return ast::make_node(Kind::Select, std::move(s)); }

// R must be the node struct that belongs to kind. It defaults to ast::Union, so other operations
// name theirs, as in set_op<ast::Except>(Kind::Except, ...).
template <class R = ast::Union>
ExprPtr set_op(Kind kind, ExprPtr left, ExprPtr right, bool all = false) {
  R u;
  u.left = std::move(left);
  u.right = std::move(right);
  u.all = all;
  return ast::make_node(kind, std::move(u));
}

inline ExprPtr paren(ExprPtr e) {
  ast::Paren p;
  p.this_ = std::move(e);
  return ast::make_node(Kind::Paren, std::move(p));
}

inline std::shared_ptr<const GeneratorConfig> config_for(DialectType d) { return builtin_generator_config(d); }

// Edits a copy, so the built-in configuration other tests read stays as it was. edit is a plain
// function pointer, so a lambda passed here cannot capture anything.
inline std::shared_ptr<const GeneratorConfig> config_with(DialectType d, void (*edit)(GeneratorConfig&)) {
  GeneratorConfig c = *builtin_generator_config(d);
  edit(c);
  return std::make_shared<const GeneratorConfig>(std::move(c));
}

// The text of `tree` for `config`, or the error's display text.
inline std::string sql(const ast::Expression& tree, std::shared_ptr<const GeneratorConfig> config) {
  Generator g(std::move(config));
  auto text = generate_sql_text(g, tree);
  // Errors come back as text too, so a test compares an expected failure with the same EXPECT_EQ
  // as an expected output.
  return text ? *text : text.error().display();
}

inline std::string sql(const ast::Expression& tree, DialectType d) { return sql(tree, config_for(d)); }

}  // namespace trelvane::gen::testing
