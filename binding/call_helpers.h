// Steps the module functions share between reading their arguments and running the core:
// the dialect name, `error_level`, `complexity_guard`, the `ast` argument, and releasing the
// interpreter lock around core work. Each returns an empty value (or false) with the Python
// exception set on failure.
#pragma once

#include "py_ref.h"

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "ast/expression.h"
#include "core/guard.h"
#include "core/sql_error.h"
#include "dialects/dialect.h"
#include "lock_handover.h"
#include "tree_release.h"

namespace trelvane::py {

// A dialect named by an argument. A built-in dialect is one kept for the life of the process,
// so a call copies no configuration handles: their reference counts are shared by every
// thread. A custom dialect is owned by the call. Empty when the name was unknown.
class DialectArgument {
 public:
  DialectArgument() noexcept = default;
  explicit DialectArgument(const Dialect& builtin) noexcept : dialect_(&builtin) {}
  explicit DialectArgument(std::unique_ptr<const Dialect> custom) noexcept
      : owned_(std::move(custom)), dialect_(owned_.get()) {}

  explicit operator bool() const noexcept { return dialect_ != nullptr; }
  const Dialect& operator*() const noexcept { return *dialect_; }
  const Dialect* operator->() const noexcept { return dialect_; }

 private:
  std::unique_ptr<const Dialect> owned_;
  const Dialect* dialect_ = nullptr;
};

// The built-in dialect of a name or alias in any ASCII case; null for any other name.
const Dialect* find_builtin_dialect(std::string_view name);

// Built-in names and aliases in any ASCII case, then custom dialects. An unknown name raises
// ValueError "Unknown dialect: {}" with the name exactly as passed.
DialectArgument resolve_dialect_argument(std::string_view name);

// Accepts "ignore", "warn", "raise" and "immediate" in any ASCII case (absent passes);
// otherwise ValueError "Unsupported error_level: {}" with the lowered text. The level has no
// other effect.
bool check_error_level_name(std::optional<std::string_view> level);

// The `complexity_guard` dict (null: not given) as seven limits: a missing key takes its
// default, None switches the check off. Leaves `out` empty when no dict was given.
// TypeError "Complexity guard limits must be nonnegative integers or None" for a value that
// is not None or an int (bools included); ValueError "Invalid complexity guard options: {}"
// for an unknown key or a negative or oversized number.
bool decode_complexity_guard_argument(PyObject* dict, std::optional<ComplexityGuardOptions>& out);

// A tree shared with node objects, or owned alone; either way immutable.
using SharedTree = std::shared_ptr<const ast::Expression>;

// The `ast` argument as trees: a node object gives its own tree, shared and not copied, a
// dict one tree read from its interchange form, a list one tree per item (node objects or
// dicts). Raises GenerateError "AST must be an Expression, a dict (single expression), or a
// list of Expressions/dicts", "Failed to decode AST expression: {}" or "Failed to decode AST
// expression list item: {}".
std::optional<std::vector<SharedTree>> decode_ast_argument(PyObject* ast);

// The trees of an `ast` argument after a rewrite, in the argument's shape: a list of node
// objects when it was a list, else the one node object.
PyObject* transformed_ast_to_python(bool as_list, std::vector<ast::ExprPtr> trees);

// Reads one tree from a Python value in interchange form (normally a dict): the tree, or the
// text of the conversion or read failure, with no Python exception left set. Defined by the
// dict reader; called with the interpreter lock held.
std::expected<ast::ExprPtr, std::string> read_expression_from_python(PyObject* value);

// Why a text that must hold one statement did not: the parse's error, or the statements found.
using SingleStatementFailure = std::variant<SqlError, std::size_t>;

// The one statement of `sql`, parsed with the default limits of the dialect (ClickHouse's
// deeper ones for ClickHouse). Touches no Python object: callers run it without the lock.
std::expected<ast::ExprPtr, SingleStatementFailure> parse_single_statement(std::string_view sql, const Dialect& dialect);

// Raises the failure as the parse errors are raised, or as ParseError "Expected 1 statement,
// found {}"; returns null.
PyObject* raise_single_statement_failure(const SingleStatementFailure& failure);

// Releases the interpreter lock for its lifetime; the lock is held again when it ends, also
// when an exception leaves the region. No Python object may be touched inside.
class ReleasedLock {
 public:
  ReleasedLock() noexcept : state_(give_lock_up()) {}
  // Not noexcept: a thread the exiting interpreter ends here unwinds through it.
  ~ReleasedLock() noexcept(false) { take_lock_back(state_); }
  ReleasedLock(const ReleasedLock&) = delete;
  ReleasedLock& operator=(const ReleasedLock&) = delete;

 private:
  PyThreadState* state_;
};

// Pauses the cyclic garbage collector while a large result is built: the new dicts and lists
// cannot form cycles, yet each allocation batch would otherwise trigger a collection that
// rescans all of them, which triples the time for a million tokens.
class PausedCollector {
 public:
  PausedCollector() noexcept : was_enabled_(PyGC_Disable()) {}
  ~PausedCollector() {
    if (was_enabled_) PyGC_Enable();
  }
  PausedCollector(const PausedCollector&) = delete;
  PausedCollector& operator=(const PausedCollector&) = delete;

 private:
  int was_enabled_;
};

// Runs pure core work without the interpreter lock and returns its result.
// Trees whose last node object died meanwhile are freed first, while the lock is away.
template <class F>
decltype(auto) without_lock(F&& work) {
  ReleasedLock released;
  free_released_trees();
  return std::forward<F>(work)();
}

// Inputs shorter than this are worked on with the lock held: their work takes less time
// than handing the lock over and taking it back.
inline constexpr std::size_t kLockedWorkBytes = 24;

// Runs core work on an input of `bytes` bytes, without the interpreter lock unless the input
// is shorter than `locked_below` (see kLockedWorkBytes).
template <class F>
decltype(auto) work_on_input(std::size_t bytes, F&& work, std::size_t locked_below = kLockedWorkBytes) {
  if (bytes < locked_below) return std::forward<F>(work)();
  return without_lock(std::forward<F>(work));
}

// Inputs shorter than this are worked on with the lock held by calls that then build a result
// of the input's whole tree (or more) as dicts: that takes the lock several times as long as
// the core work, so giving it up for the core work lets other threads run a small share of the
// call only, and the hand-over back costs more than that share when threads queue for the
// lock. Longer inputs give it up, so that no other thread waits on a long core work.
inline constexpr std::size_t kLockedBeforeTreeResultBytes = 64 << 10;

}  // namespace trelvane::py
