// Case tables of written forms: one tree, the text each target writes for it.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "dialects/dialect.h"
#include "generator_test_trees.h"

namespace trelvane::gen::testing {

template <class Payload>
ExprPtr node(Kind kind, Payload payload) {
  return ast::make_node(kind, std::move(payload));
}

inline ExprPtr boolean(bool value) { return ast::make_node(Kind::Boolean, ast::BooleanLiteral{value}); }

struct Form {
  DialectType target;  // Generic: the generic configuration, which names no target
  std::string_view text;
};

inline void expect_forms(const ast::Expression& tree, std::initializer_list<Form> forms) {
  for (const Form& f : forms) EXPECT_EQ(sql(tree, f.target), f.text) << "target " << dialect_name(f.target);
}

inline std::shared_ptr<const GeneratorConfig> lower_keywords(DialectType d) {
  return config_with(d, [](GeneratorConfig& c) { c.uppercase_keywords = false; });
}

inline std::shared_ptr<const GeneratorConfig> at_level(DialectType d, UnsupportedLevel level) {
  GeneratorConfig c = *builtin_generator_config(d);
  c.unsupported_level = level;
  return std::make_shared<const GeneratorConfig>(std::move(c));
}

// A part the target has no form for: written without it and noted at level warn, an error at
// level immediate.
inline void expect_noted(const ast::Expression& tree, DialectType target, std::string_view written,
                         std::string_view note) {
  Generator g(config_for(target));
  auto text = generate_sql_text(g, tree);
  ASSERT_TRUE(text) << text.error().display();
  EXPECT_EQ(*text, written);
  EXPECT_EQ(g.unsupported_messages, std::vector<std::string>{std::string(note)});
  EXPECT_EQ(sql(tree, at_level(target, UnsupportedLevel::Immediate)), "Generation error: " + std::string(note));
}

}  // namespace trelvane::gen::testing
