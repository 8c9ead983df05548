// The functions each target lacks: calls the generator writes by a name the target has no
// function of, and for which no rewrite gives the target an equivalent; and functions only
// some dialects have, read from one of them, which a target lacks or has the name for another
// function of. A call of one is written as it is and noted. A target is listed only where it
// surely lacks the function, so that no valid SQL is warned about.
#pragma once

#include <optional>
#include <string_view>

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/kind_set.h"

namespace trelvane {

// The name of the function `node`, read from `source`, calls when `target` lacks it: a node of
// the row's kind, or a plain call or aggregate of the row's name.
std::optional<std::string_view> function_lacked_by(const ast::Expression& node, DialectType source,
                                                   DialectType target) noexcept;

// The kinds a node must have for `function_lacked_by` to find anything for `target`.
const KindSet& kinds_lacked_by(DialectType target) noexcept;

}  // namespace trelvane
