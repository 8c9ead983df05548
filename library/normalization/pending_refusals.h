// Constructs whose rewrite for some targets belongs to a normalization family that is not
// written yet. Until it is, such a construct is refused for those targets at every
// unsupported level, so that no target is handed SQL that runs with another meaning (or not
// at all). The family that carries a construct removes its row from the table in
// pending_refusals.cpp.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/kind_set.h"
#include "core/sql_error.h"
#include "normalization/context.h"

namespace trelvane::normalization {

// An `Unsupported` error naming the target when a row of the table matches the node; a
// construct the target has no function or clause for is refused only by a strict call and
// noted at the warn level.
Result<void> refuse_pending_construct(const ast::Expression& node, const NormalizationContext& context);
// The kinds a row of either table may hold for on `target`: other nodes pass unchanged.
KindSet pending_refusal_kinds(DialectType target);

}  // namespace trelvane::normalization
