// Fixed tables that tell the call parser what a function name is before it parses the call:
// callable without parentheses, aggregate, canonical name of an alias, parser family, argument
// shape. Names are compared byte for byte; callers upper-case ASCII letters before asking, or
// ask with NameCase::AnyAscii for a word as written.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "parser/core/name_index.h"

namespace trelvane::parser {

enum class TypedFunctionFamily : std::uint8_t { Aggregate, Window, Json, Translate };
enum class TypedParseKind : std::uint8_t { Aggregate, SimpleUnary, Binary, ConditionalIf, TryCast, CustomSyntax };

// The argument shape of a simple table-driven call (kinds 0 to 11).
enum class ParserDispatchKind : std::uint8_t {
  Arguments, OptionalArguments, CallArguments, NoArguments, OptionalArgumentsFilter, AggregateIfSuffixAgg,
  AggregateIfHashAgg, Hll, Percentile, Aggregate, SingleArgumentAggregate, Translate,
};

struct CanonicalFunctionSpec {
  std::string_view name;
  TypedParseKind kind;
  std::array<std::string_view, 4> alias_slots{};
  // The family reader that takes the name, set by the registry when it builds its index, so
  // that a call asks one table.
  std::optional<TypedFunctionFamily> family{};
  // An aggregate's row in kAggregateFamilyNames, and so in its reader's table of forms.
  std::uint8_t family_row{};

  constexpr std::span<const std::string_view> aliases() const noexcept {
    std::size_t n = 0;
    while (n < alias_slots.size() && !alias_slots[n].empty()) ++n;
    return {alias_slots.data(), n};
  }
};

// The aggregate family, in the order of the table of forms its reader keeps (which checks it):
// a call's registry entry holds its row, so that its name is looked up once.
inline constexpr std::string_view kAggregateFamilyNames[] = {
    "COUNT", "STRING_AGG", "GROUP_CONCAT", "LISTAGG", "LIST", "MAP", "ARRAY", "SUM", "AVG", "MIN", "MAX",
    "MODE", "FIRST", "LAST", "ANY_VALUE", "STDDEV", "STDDEV_POP", "STDDEV_SAMP", "VARIANCE", "VAR_POP",
    "VAR_SAMP", "MEDIAN", "ARRAY_AGG", "ARRAY_CONCAT_AGG", "BOOL_AND", "BOOL_OR", "BIT_AND", "BIT_OR",
    "BIT_XOR", "APPROX_DISTINCT", "APPROX_COUNT_DISTINCT",
};

// The 22 functions callable without parentheses.
inline constexpr std::string_view kNiladicNames[] = {
    "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_DATETIME", "CURRENT_USER",
    "CURRENT_ROLE", "CURRENT_SCHEMA", "CURRENT_CATALOG", "LOCALTIME", "LOCALTIMESTAMP", "SYSTIMESTAMP",
    "GETDATE", "SYSDATE", "SYSDATETIME", "NOW", "UTC_DATE", "UTC_TIME", "UTC_TIMESTAMP", "SESSION_USER",
    "SYSTEM_USER", "PI", "CURDATE",
};

bool is_niladic_function_name(std::string_view name, NameCase match = NameCase::Exact) noexcept;
bool is_aggregate_function_name(std::string_view name, NameCase match = NameCase::Exact) noexcept;
bool is_duckdb_extra_aggregate(std::string_view name, NameCase match = NameCase::Exact) noexcept;
// The canonical name of an alias or canonical name; any other name comes back unchanged.
std::string_view canonical_function_name(std::string_view name) noexcept;
// The registry entry of an alias or canonical name (its name is canonical_function_name's).
const CanonicalFunctionSpec* canonical_function_spec(std::string_view name) noexcept;
// The registry entry whose canonical name is `name` (none for aliases).
const CanonicalFunctionSpec* lookup_canonical_function_spec(std::string_view name) noexcept;
std::optional<ParserDispatchKind> parser_dispatch_kind(std::string_view name) noexcept;
bool is_hana_function_name(std::string_view name) noexcept;
// The bitwise functions that ClickHouse call chains nest.
bool is_bit_aggregate_name(std::string_view name) noexcept;

}  // namespace trelvane::parser
