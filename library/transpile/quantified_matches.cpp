/*
 * Expands a regular expression match against a quantified list into one match per pattern. The
 * test and the rewrite both find the pattern through pattern_of, which returns the address of the
 * owning slot, so the same lookup serves to read a pattern and to replace it.
 */
#include "transpile/quantified_matches.h"

#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_accessors.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"

namespace trelvane::transpile {
namespace {

using ast::ExprPtr;
using ast::Kind;

// The pattern slot of a match: REGEXP_MATCHES(text, pattern) is DuckDB's ~.
ExprPtr* pattern_of(ast::Expression& node) {
  switch (node.kind()) {
    case Kind::RegexpLike: return &node.as<ast::RegexpFunc>().pattern;
    case Kind::RegexpILike: return &node.as<ast::RegexpILike>().expression;
    case Kind::Function: {
      auto& call = node.as<ast::Function>();
      return is_function_named(node, "REGEXP_MATCHES") && call.args.size() == 2 ? &call.args[1] : nullptr;
    }
    default: return nullptr;
  }
}

}  // namespace

bool is_quantified_match(const ast::Expression& node) {
  // The const_cast only serves to share pattern_of; nothing is written through it.
  ExprPtr* pattern = pattern_of(const_cast<ast::Expression&>(node));
  return pattern && *pattern && is_quantifier_call(**pattern);
}

Result<ExprPtr> quantified_match_as_tests(ExprPtr node) {
  if (!node || !is_quantified_match(*node)) return node;
  // This reference and list below point into node, so node must stay intact until the loop ends.
  const auto& quantifier = (*pattern_of(*node))->as<ast::Function>();
  const bool all = ascii_iequals(quantifier.name, "ALL");
  const ast::Expression* list = quantifier.args[0].get();
  if (!list || (list->kind() != Kind::ArrayFunc && list->kind() != Kind::Array)) {
    dialects::note_unsupported("a regular expression match against ANY or ALL of a list not written out");
    return node;
  }
  std::vector<ExprPtr> tests;
  for (const ExprPtr& item : node_list_children(*list)) {
    // Copying the whole match keeps its text and other settings; only the copied quantifier is
    // then overwritten.
    ExprPtr test = copy_node(*node);
    *pattern_of(*test) = item ? copy_node(*item) : make_null();
    tests.push_back(std::move(test));
  }
  if (tests.empty()) return make_boolean(all);
  if (tests.size() == 1) return std::move(tests.front());
  // The parentheses hold the chain together beside other operators: x ~ ANY(ARRAY['a', 'b']) AND c
  // becomes (x ~ 'a' OR x ~ 'b') AND c.
  return make_paren(make_chain(all ? Kind::And : Kind::Or, std::move(tests)));
}

}  // namespace trelvane::transpile
