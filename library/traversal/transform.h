// The bottom-up rewrite every dialect transform, normalization pass and target rewrite runs
// on. `transform_tree` hands every node of the tree to the caller's rewrite function exactly
// once, children before parents, and puts what the function returns in the node's place.
//
// Common expression kinds are expanded over an explicit work stack (long AND chains cost no
// native stack); query-like and record-bearing kinds go through a per-kind list of fields,
// where children that are records with a kind of their own (FROM, table references, joins,
// ORDER BY items) are offered to the rewrite as nodes of that kind and must come back as
// that kind. Every child of every kind is rewritten.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::traversal {

// The rewrite function lent to a walk: one node in (owned), its replacement (of any kind)
// or an error out. A non-owning reference; the callable must outlive the walk.
class RewriteFn {
 public:
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, RewriteFn> &&
             std::is_invocable_r_v<Result<ast::ExprPtr>, F&, ast::ExprPtr>)
  RewriteFn(F&& f) noexcept  // NOLINT: converts from any suitable callable
      : object_(const_cast<void*>(static_cast<const void*>(&f))),
        call_([](void* o, ast::ExprPtr node) -> Result<ast::ExprPtr> {
          return (*static_cast<std::remove_reference_t<F>*>(o))(std::move(node));
        }) {}

  // The same for a callable that hands back every node of a kind outside `kinds` as it came:
  // the walk does not offer it those nodes, nor build nodes for records of those kinds.
  template <class F>
  RewriteFn(F&& f, const KindSet& kinds) noexcept : RewriteFn(std::forward<F>(f)) {
    kinds_ = &kinds;
  }

  Result<ast::ExprPtr> operator()(ast::ExprPtr node) const { return call_(object_, std::move(node)); }
  // Whether a node of `kind` may come back changed.
  bool acts_on(ast::Kind kind) const noexcept { return !kinds_ || kinds_->contains(kind); }

 private:
  void* object_;
  Result<ast::ExprPtr> (*call_)(void*, ast::ExprPtr);
  const KindSet* kinds_ = nullptr;  // none: every kind
};

// Consumes the tree; returns the rewritten root, or the first error (the rewrite function's
// own error unchanged) and nothing of the tree. An absent root comes back absent. Runs on a
// fresh stack segment whenever the current one runs low, so depth is bounded by memory.
Result<ast::ExprPtr> transform_tree(ast::ExprPtr root, RewriteFn rewrite);

// The Unsupported error of a PostgreSQL format() call that cannot be carried over: feature
// "PostgreSQL format() ({detail})", dialect the target's lower-case name.
SqlError unsupported_postgres_format(DialectType dialect, std::string detail);
SqlError unsupported_postgres_format_str(DialectType dialect, std::string_view detail);

}  // namespace trelvane::traversal
