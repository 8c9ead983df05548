// Rows that Presto, Trino and Athena share. Each dialect's table lists the parts it takes, so
// the three differ only where their functions do.
#pragma once

#include <span>

#include "dialects/transform_rules.h"

namespace trelvane::dialects {

// Calls all three rename the same way (NVL, NOW, LEN, RAND, SIZE, INSTR, LOCATE, TO_DATE, ...).
std::span<const CallRow> presto_family_calls();
// RLIKE, LEVENSHTEIN, COLLECT_SET and ARRAY_CONTAINS: Presto and Trino.
std::span<const CallRow> presto_collection_calls();
// SUBSTR, TO_CHAR without format conversion, STRING_AGG as LISTAGG: Trino and Athena.
std::span<const CallRow> listagg_family_calls();

// COUNT_IF and ANY_VALUE: all three.
std::span<const AggregateRow> presto_family_aggregates();
// VAR and VARIANCE: Presto and Trino.
std::span<const AggregateRow> variance_aggregates();
// STRING_AGG and GROUP_CONCAT as LISTAGG: Trino and Athena.
std::span<const AggregateRow> listagg_aggregates();

// ILIKE, IFNULL / NVL, TRY_CAST and EXPLODE: all three.
std::span<const KindRow> presto_family_kinds();

}  // namespace trelvane::dialects
