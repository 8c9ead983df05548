#include "core/tree_copy.h"

namespace trelvane {

ast::ExprPtr copy_of(const ast::Expression& node) {
  // A borrowed pointer, let go again without freeing, so that ExprPtr's copy does the work.
  ast::ExprPtr borrowed(const_cast<ast::Expression*>(&node));
  struct Release {
    ast::ExprPtr& held;
    ~Release() { static_cast<void>(held.release()); }
  } release{borrowed};
  return ast::ExprPtr(borrowed);
}

}  // namespace trelvane
