// Normalization: the step of the transpile stage that makes a statement's functions,
// operators and types mean in the target dialect what they meant in the source dialect.
// One bottom-up walk hands every node of a kind some rule family acts on to `normalize_node`,
// which tries the families of the node's kind in order: one of the inline rules, or one
// planned action of one family.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/sql_error.h"
#include "normalization/context.h"

namespace trelvane::normalization {

// The statement normalized for `target`, or the first error. `strict` is set when the
// call's unsupported level is raise or immediate; `notes`, when given, collects what the
// rewrites could not keep (the warn level).
Result<ast::ExprPtr> normalize_for_target(ast::ExprPtr statement, DialectType source, DialectType target, bool strict,
                                          std::vector<std::string>* notes = nullptr);
// The same for a sub-tree a rewrite built, under the rewrite's own context.
Result<ast::ExprPtr> normalize_in_context(ast::ExprPtr tree, const NormalizationContext& context);

// One node of the walk, after its children: kept when it records its own dialect or is a
// schema-qualified call; else the Vertica-source rewrite, the inline rules, the planned
// action, or the interval rewrite, the first that applies.
Result<ast::ExprPtr> normalize_node(ast::ExprPtr node, const NormalizationContext& context);

}  // namespace trelvane::normalization
