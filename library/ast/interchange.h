// The interchange form of a tree as a document value whose objects keep their keys in byte
// order, and its compact text (the structural key of a subtree is built from it).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "ast/expression.h"

namespace trelvane::ast {

using InterchangeValue = nlohmann::json;

// The node as a one-key object {kind key: payload}.
InterchangeValue encode_expression(const Expression& node);

// Compact text of a document value, e.g. {"null":null}. Deep values are handled.
std::string compact_text(const InterchangeValue& value);

}  // namespace trelvane::ast
