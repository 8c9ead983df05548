// The targets that tell a value's type where the query runs, for rewrites that choose a form by
// it when the text of the query does not say the type (a column's): the call that names the
// type, and the names it gives the integer and text types.
#pragma once

#include <span>
#include <string_view>

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::normalization {

struct TypeTest {
  DialectType target;
  std::string_view call;
  std::span<const std::string_view> integer_types;
  // JSON's among them: its text is its value's.
  std::span<const std::string_view> text_types;
};

// The target's test, or none.
const TypeTest* type_test_of(DialectType target);
// CALL(value) IN (names...): whether the value's type is one of `names`.
ast::ExprPtr type_is_one_of(const TypeTest& test, ast::ExprPtr value, std::span<const std::string_view> names);

}  // namespace trelvane::normalization
