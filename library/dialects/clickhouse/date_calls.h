// ClickHouse's own date functions as the shared date forms, for ClickHouse as the source: the
// later passes write each target's spelling of a truncation, a date part or a date step.
#pragma once

#include <span>

#include "dialects/transform_rules.h"

namespace trelvane::dialects {

std::span<const CallRow> clickhouse_date_source_calls();

}  // namespace trelvane::dialects
