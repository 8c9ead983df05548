/*
 * Moves the first argument into a GROUP_CONCAT node and the second, if present, into its
 * separator; the list must not be empty.
 */
#include "dialects/mysql/mysql_group_concat.h"

#include "ast/ast_records.h"

namespace trelvane::dialects {

using namespace ast;

ExprPtr group_concat_of(std::vector<ExprPtr> args) {
  GroupConcatFunc g;
  g.this_ = std::move(args[0]);
  if (args.size() > 1) g.separator = std::move(args[1]);
  return make_node(Kind::GroupConcat, std::move(g));
}

}  // namespace trelvane::dialects
