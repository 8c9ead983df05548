// Reading trees back from their interchange form: the document value that the writer makes
// (interchange.h) and that Python hands in as a dict. A read stops at the first fault; its
// error is a message text naming what was expected, with no position or path.
#pragma once

#include <expected>
#include <string>
#include <vector>

#include "ast/interchange.h"
#include "ast/value_ref.h"

namespace trelvane::ast {

struct ReadError {
  std::string message;
  bool operator==(const ReadError&) const = default;
};

template <class T>
using ReadResult = std::expected<T, ReadError>;

// A view of a document value.
ValueRef document_value(const InterchangeValue& value);

// One node: an object with exactly one key, the kind key, holding the kind's payload.
ReadResult<ExprPtr> read_expression(ValueRef value);
ReadResult<ExprPtr> read_expression(const InterchangeValue& value);
// An array of nodes.
ReadResult<std::vector<ExprPtr>> read_expression_list(const InterchangeValue& value);

// Rewrites, in place, the older shapes of node values that earlier versions of the form
// wrote: {} for the null node, {"null": {}}, and {"is_null": [x]}.
void normalize_legacy_ast_json(InterchangeValue& value);

// Reads the value as given; when that fails, rewrites the older shapes and reads again. The
// error of a second failure is "{second}; original error: {first}".
ReadResult<ExprPtr> expression_from_json(InterchangeValue value);
ReadResult<std::vector<ExprPtr>> expression_list_from_json(InterchangeValue value);

}  // namespace trelvane::ast
