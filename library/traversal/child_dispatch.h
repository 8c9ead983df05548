// The table from node kind to the body of its payload (generated into child_fields_kinds.cpp).
#pragma once

#include "ast/ast_kinds.h"
#include "traversal/child_visitor.h"

namespace trelvane::traversal {

template <class Payload>
void visit_payload(void* payload, ChildVisitor& visitor) {
  visit_fields(*static_cast<Payload*>(payload), visitor);
}

// `braced_wildcard` and `return_stmt`: the payload is the one child, handed over without a
// segment of its own.
inline void visit_node_payload(void* payload, ChildVisitor& visitor) {
  auto& slot = *static_cast<ast::ExprPtr*>(payload);
  if (slot) visitor.child(slot);
}

}  // namespace trelvane::traversal
