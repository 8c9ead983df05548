#include "normalization/rules.h"

namespace trelvane::normalization {

bool apply_source_specific_rewrite(ast::ExprPtr&, const NormalizationContext&) { return false; }

bool apply_cross_dialect_rewrite(ast::ExprPtr&, const NormalizationContext&) { return false; }

}  // namespace trelvane::normalization
