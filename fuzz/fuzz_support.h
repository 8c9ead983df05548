// What the fuzz drivers share: the dialect an input picks, how a broken promise ends the run,
// and the check that SQL the writer produced reads back and writes the same text again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <memory>

#include "core/dialect_type.h"
#include "core/sql_error.h"
#include "dialects/dialect.h"
#include "semantic/schema_index.h"

namespace trelvane::fuzz {

// Inputs longer than this are passed over: the drivers look for faults in reading, not for the
// cost of very long texts, which the benchmarks cover.
inline constexpr std::size_t kMaxInput = 64 * 1024;

// The first byte picks one of the dialects; the rest is the input proper.
struct DialectInput {
  DialectType dialect;
  std::string_view text;
};
std::optional<DialectInput> split_dialect_byte(const std::uint8_t* data, std::size_t size);

// The next byte of the input, taken off its front; 0 when none is left.
std::uint8_t take_byte(std::string_view& text);

// Ends the run so that the fuzzer keeps the input: a promise of the library was broken.
[[noreturn]] void broken(std::string_view what, std::string_view detail);

// Written SQL that does not come back as the same text: broken(), or, with
// TRELVANE_FUZZ_DRIFT=report in the environment, printed and counted so that a run can go on
// looking for crashes past the read-back drifts still open.
void drifted(std::string_view what, std::string_view detail);

// Text the writer marks as holding something it cannot write yet: such text is not meant to
// read back.
bool marked_unsupported(std::string_view sql);
// A form whose reader is not built yet.
bool not_built_yet(const SqlError& error);

enum class Layout : std::uint8_t { Plain, Pretty };

// The tree written for `dialect` in one line or pretty.
Result<std::string> write(const Dialect& dialect, const ast::Expression& tree, Layout layout);

// SQL written for `dialect` reads back in that dialect as one statement, which writes the same
// text again. Reading it back may still meet a form whose reader is not built yet; that is
// skipped.
void check_writes_back(const Dialect& dialect, const std::string& written, Layout layout);

// What a transpiled text was written from: shown with its drift, so that the drift can be
// replayed (by the driver from a file of the two bytes and the text, or by `transpile`).
struct TranspileInput {
  DialectType source;
  std::uint8_t choice;  // the target and the layout, as the driver's second byte
  std::string_view text;
};

// SQL that transpile wrote for `dialect` without a note reads back there as one statement;
// anything else is a drift (drifted()), but only printed and counted, as in report mode, for a
// target named in TRELVANE_FUZZ_OPEN_TARGETS (dialect names separated by commas), whose drifts
// are still open.
void check_reads_back(const Dialect& dialect, const std::string& written, const TranspileInput& from);

// An error that is the library's own fault rather than the input's: broken().
void check_not_internal(std::string_view what, const SqlError& error);

// A schema that knows the tables and columns the statement names, so that qualification and
// types find what the text reads; `shape`'s bits make it hostile as a caller's may be:
// columns in every table, schema-qualified names, aliases, odd names (empty, dotted, quoted,
// repeated), keys, strictness and type texts no dialect reads.
std::shared_ptr<const semantic::ValidationSchema> schema_from_statement(const ast::Expression& statement,
                                                                        std::uint8_t shape);

// Whether a text is one well-formed JSON value.
bool is_json(std::string_view text);

}  // namespace trelvane::fuzz
