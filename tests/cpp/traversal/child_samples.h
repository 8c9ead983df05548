// Test support generated from the node schema: for every kind, a node whose payload has
// every child slot filled with a distinct `column` leaf (c0, c1, ...). Enumerations take
// variant `choice % count`, so the choices 0..kSampleChoices-1 between them meet every
// variant of every enumeration.
#pragma once

#include <cstddef>
#include <string>

#include "ast/ast_records.h"

namespace trelvane::traversal::testing {

struct SampleFiller {
  std::size_t choice = 0;
  int depth = 0;
  int next_leaf = 0;

  ast::ExprPtr leaf() {
    ast::Column column;
    column.name.name = "c" + std::to_string(next_leaf++);
    return ast::make_node(ast::Kind::Column, std::move(column));
  }
};

extern const std::size_t kSampleChoices;

ast::ExprPtr make_sample(ast::Kind kind, SampleFiller& f);

}  // namespace trelvane::traversal::testing
