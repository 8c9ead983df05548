#include "dialects/dialect.h"

#include <array>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "dialects/snowflake/snowflake_transform.h"
#include "generator/core/generator_config.h"
#include "tokens/tokenizer_config.h"

namespace trelvane {
namespace {

Result<ast::ExprPtr> identity(ast::ExprPtr node) { return node; }

struct Registry {
  std::shared_mutex lock;
  std::unordered_map<std::string, std::shared_ptr<const CustomDialect>> entries;
};

Registry& registry() {
  static Registry r;
  return r;
}

std::shared_ptr<const CustomDialect> find_custom(std::string_view name) {
  auto& r = registry();
  std::shared_lock guard(r.lock);
  auto it = r.entries.find(std::string(name));
  return it == r.entries.end() ? nullptr : it->second;
}

Dialect custom_dialect(const CustomDialect& entry) {
  Dialect d;
  d.tokenizer_config = entry.tokenizer_config;
  // The dialect owns its generator settings, so a caller's copy-on-change never touches the entry.
  d.generator_config = std::make_shared<const GeneratorConfig>(*entry.generator_config);
  d.transform = entry.transform ? *entry.transform : builtin_transform(entry.base);
  d.statement_transform = entry.statement_transform;
  d.dialect_type = entry.base;
  return d;
}

// The per-node transform of each built-in dialect; a dialect without a row keeps the identity.
struct TransformRow {
  DialectType dialect;
  Result<ast::ExprPtr> (*transform)(ast::ExprPtr);
  Result<ast::ExprPtr> (*source_transform)(ast::ExprPtr) = nullptr;
};
constexpr TransformRow kTransforms[] = {
    {DialectType::Generic, identity},
    {DialectType::Snowflake, dialects::snowflake::transform_snowflake_node,
     dialects::snowflake::transform_snowflake_source_node},
};

}  // namespace

const NodeTransform& builtin_transform(DialectType dialect) {
  static const auto table = [] {
    std::array<NodeTransform, kDialectCount> transforms;
    transforms.fill(NodeTransform(identity));
    for (const TransformRow& row : kTransforms) transforms[static_cast<std::size_t>(row.dialect)] = row.transform;
    return transforms;
  }();
  return table[static_cast<std::size_t>(dialect)];
}

const NodeTransform& builtin_source_transform(DialectType dialect) {
  static const auto table = [] {
    std::array<NodeTransform, kDialectCount> transforms;
    for (const TransformRow& row : kTransforms)
      if (row.source_transform) transforms[static_cast<std::size_t>(row.dialect)] = row.source_transform;
    return transforms;
  }();
  return table[static_cast<std::size_t>(dialect)];
}

bool is_identity_transform(const NodeTransform& transform) {
  using Plain = Result<ast::ExprPtr> (*)(ast::ExprPtr);
  const Plain* target = transform.target<Plain>();
  return target && *target == identity;
}

Dialect builtin_dialect(DialectType dialect) {
  Dialect d;
  d.tokenizer_config = tokens::builtin_tokenizer_config(dialect);
  d.generator_config = builtin_generator_config(dialect);
  d.transform = builtin_transform(dialect);
  d.source_transform = builtin_source_transform(dialect);
  if (dialect == DialectType::Athena) d.config_provider = athena_config_for_statement;
  d.dialect_type = dialect;
  return d;
}

Result<Dialect> resolve_dialect(std::string_view name) {
  if (auto id = find_dialect_name(name)) return builtin_dialect(*id);
  if (auto entry = find_custom(name)) return custom_dialect(*entry);
  return std::unexpected(SqlError::invalid_input("Unknown dialect: " + std::string(name)));
}

void register_custom_dialect(std::string name, std::shared_ptr<const CustomDialect> entry) {
  auto& r = registry();
  std::unique_lock guard(r.lock);
  r.entries.insert_or_assign(std::move(name), std::move(entry));
}

}  // namespace trelvane
