// What ^ and # mean in each dialect's expressions.
#pragma once

#include <optional>

#include "core/dialect_families.h"

namespace trelvane {

// The dialects whose ^ is a power; of them, all but DuckDB write the exclusive or as #, and
// DuckDB has only its call. Everywhere else ^ is the exclusive or.
inline constexpr DialectSet kCaretPowerDialects{DialectType::PostgreSQL,  DialectType::Redshift,
                                                DialectType::CockroachDB, DialectType::Materialize,
                                                DialectType::RisingWave,  DialectType::Vertica,
                                                DialectType::DuckDB};
inline constexpr DialectSet kHashXorDialects{DialectType::PostgreSQL,  DialectType::Redshift,
                                             DialectType::CockroachDB, DialectType::Materialize,
                                             DialectType::RisingWave,  DialectType::Vertica};
// The dialects whose ^, the exclusive or, binds tighter than any other binary operator: 2 * 3 ^ 1
// is 2 * (3 ^ 1).
inline constexpr DialectSet kTightCaretDialects{DialectType::MySQL, DialectType::SingleStore, DialectType::TiDB};

inline bool in_dialects(DialectSet set, std::optional<DialectType> d) noexcept { return d && set.contains(*d); }

}  // namespace trelvane
