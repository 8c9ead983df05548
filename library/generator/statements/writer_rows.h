// The kind-to-writer rows each statement source file contributes to the kind table.
#pragma once

#include <span>

#include "generator/statements/statement_writers.h"

namespace trelvane::gen {

// Hands out the rows as read-only views, one function per statement family. A span owns nothing,
// so each implementation has to keep its rows in storage that outlives the call, such as a static
// constexpr array.
std::span<const KindWriterRow> insert_writer_rows();
std::span<const KindWriterRow> update_delete_writer_rows();
std::span<const KindWriterRow> merge_writer_rows();
std::span<const KindWriterRow> copy_writer_rows();
std::span<const KindWriterRow> show_describe_writer_rows();
std::span<const KindWriterRow> session_writer_rows();
std::span<const KindWriterRow> procedural_writer_rows();
std::span<const KindWriterRow> privilege_writer_rows();
std::span<const KindWriterRow> analyze_writer_rows();
std::span<const KindWriterRow> utility_writer_rows();
std::span<const KindWriterRow> vertica_writer_rows();

}  // namespace trelvane::gen
