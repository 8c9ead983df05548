#include "optimizer/structural_key.h"

#include <vector>

namespace trelvane::optimizer {

void strip_span_keys(ast::InterchangeValue& value) {
  // An explicit stack: interchange values are as deep as the trees they write.
  std::vector<ast::InterchangeValue*> pending{&value};
  while (!pending.empty()) {
    ast::InterchangeValue& next = *pending.back();
    pending.pop_back();
    if (next.is_object()) {
      next.erase("span");
      for (auto& member : next.items()) pending.push_back(&member.value());
    } else if (next.is_array()) {
      for (auto& element : next) pending.push_back(&element);
    }
  }
}

std::string structural_key(const ast::Expression& node) {
  ast::InterchangeValue value = ast::encode_expression(node);
  strip_span_keys(value);
  return ast::compact_text(value);
}

}  // namespace trelvane::optimizer
