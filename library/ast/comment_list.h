// The comments a node keeps. Nearly every node keeps none, so the list costs one pointer until
// it holds a comment.
#pragma once

#include <string>

#include "ast/list_box.h"

namespace trelvane::ast {

using CommentList = ListBox<std::string>;

}  // namespace trelvane::ast
