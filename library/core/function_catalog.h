// The user's function catalog as schema validation consults it: which signatures a function
// name has in a dialect. No answer means an unknown function.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/dialect_type.h"
#include "core/text_map.h"

namespace trelvane {

enum class NameCase : std::uint8_t { Insensitive = 0, Sensitive = 1 };

// An arity range; an absent maximum is unbounded.
struct FunctionSignature {
  std::uint64_t min_arity = 0;
  std::optional<std::uint64_t> max_arity;
  bool operator==(const FunctionSignature&) const = default;
};

using SignatureList = std::vector<FunctionSignature>;

// Filled by the schema-validation entry; immutable once built.
struct FunctionCatalogIndex {
  // Lower-cased name to signatures, for functions looked up without regard to case.
  std::unordered_map<DialectType, TextMap<SignatureList>> insensitive;
  // The name exactly as declared to signatures.
  std::unordered_map<DialectType, TextMap<SignatureList>> sensitive;
  // The catalog-wide name case.
  std::unordered_map<DialectType, NameCase> default_case;
  // Lower-cased name to the function's own (or inherited) name case.
  std::unordered_map<DialectType, TextMap<NameCase>> function_case;
};

// The signatures of `name` (as written in the query; `lower_name` is it lower-cased) under
// the function's name case, or null when the catalog does not know it in that dialect.
const SignatureList* lookup_catalog_function(const FunctionCatalogIndex& index, DialectType dialect,
                                             std::string_view name, std::string_view lower_name);

}  // namespace trelvane
