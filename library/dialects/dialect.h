// A resolved dialect: everything the core needs to read and write one SQL dialect. Built-in
// dialects share their lazily built configuration pair, so forming one costs two reference
// count increments; custom dialects come from a process-wide registry that nothing in this
// system fills but every lookup consults.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/sql_error.h"

namespace trelvane {

struct GeneratorConfig;  // generator/generator_config.h
namespace tokens {
struct TokenizerConfig;  // tokens/tokenizer_config.h
}

// A rewrite of one node (the per-node dialect transform) or of one statement.
using NodeTransform = std::function<Result<ast::ExprPtr>(ast::ExprPtr)>;
// Generator settings chosen per expression (Athena picks its identifier quote per statement).
using ConfigProvider = std::function<GeneratorConfig(const ast::Expression&)>;

struct Dialect {
  std::shared_ptr<const tokens::TokenizerConfig> tokenizer_config;
  std::shared_ptr<const GeneratorConfig> generator_config;
  NodeTransform transform;
  // The per-node transform when the dialect is the source of a transpile and the target is
  // another: only the rewrites of the dialect's own vocabulary into shared forms, never
  // the ones into forms that only this dialect writes. Empty: `transform`.
  NodeTransform source_transform;
  // The transforms have no rules for FROM records, ORDER BY items or DML table records, so
  // they are applied with the lighter expression walk (dialects/expression_walk.h). On for
  // the built-in dialects, off for custom ones.
  bool transforms_expressions_only = false;
  // Set only for the built-in Athena dialect; empty otherwise.
  ConfigProvider config_provider;
  // Present only for custom dialects: replaces the fixed chain of statement passes.
  std::shared_ptr<const NodeTransform> statement_transform;
  // For a custom dialect, the built-in dialect it is based on.
  DialectType dialect_type = DialectType::Generic;
};

// An entry of the custom-dialect registry.
struct CustomDialect {
  std::shared_ptr<const GeneratorConfig> generator_config;  // copied into every resolution
  std::shared_ptr<const tokens::TokenizerConfig> tokenizer_config;
  std::shared_ptr<const NodeTransform> transform;            // absent: the base dialect's
  std::shared_ptr<const NodeTransform> statement_transform;  // absent: none
  DialectType base = DialectType::Generic;
};

// The per-node transform of a built-in dialect (the identity for generic and HANA).
const NodeTransform& builtin_transform(DialectType dialect);
// The transform of a built-in dialect as the source; empty where it is `builtin_transform`.
const NodeTransform& builtin_source_transform(DialectType dialect);
// Whether the transform hands every node back unchanged, so that a walk with it can be spared.
bool is_identity_transform(const NodeTransform& transform);

// The built-in dialect of an id, sharing the process-wide configuration pair.
Dialect builtin_dialect(DialectType dialect);
// The same, built on first use and kept for the life of the process.
const Dialect& shared_builtin_dialect(DialectType type);

// A dialect name as a user gives it: built-in names and aliases first (ASCII case ignored,
// "" is generic), then the registry of custom dialects (exact bytes). An unknown name fails
// with `InvalidInput` whose message is "Unknown dialect: {name}", the name exactly as given
// (the Python layer raises ValueError with that message; the builder words its own).
Result<Dialect> resolve_dialect(std::string_view name);

// Registry entries are never added by the system itself; this is the hook for embedding code
// (and tests). Replaces an entry of the same name.
void register_custom_dialect(std::string name, std::shared_ptr<const CustomDialect> entry);

}  // namespace trelvane
