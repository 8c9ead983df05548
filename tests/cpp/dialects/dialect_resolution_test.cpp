/*
 * Checks how a dialect name becomes a Dialect with its tokenizer settings, generator settings and
 * transform. Built-in names and aliases are tried first, in any case, and then the registry of
 * custom dialects, by exact name. Built-in dialects share one set of configurations, so those
 * tests compare addresses, while a custom dialect gets its own generator settings. Tests here do
 * not remove what they register, so each uses names of its own.
 */
#include <gtest/gtest.h>

#include <thread>

#include "ast/tree_builders.h"
#include "dialects/dialect.h"
#include "generator/core/generator_config.h"
#include "tokens/tokenizer_config.h"

namespace trelvane {
namespace {

using namespace ast;
using namespace ast::testing;

Dialect resolved(std::string_view name) {
  auto d = resolve_dialect(name);
  EXPECT_TRUE(d) << name;
  // EXPECT_TRUE does not stop the test, so a failed lookup returns an empty Dialect rather than
  // reading a value that is not there.
  return d ? std::move(*d) : Dialect{};
}

TEST(DialectResolution, NamesAndAliases) {
  const std::pair<const char*, DialectType> cases[] = {
      {"", DialectType::Generic},           {"postgres", DialectType::PostgreSQL},
      {"SqlServer", DialectType::TSQL},     {"MSSQL", DialectType::TSQL},
      {"Arrow-DataFusion", DialectType::DataFusion}, {"spark2", DialectType::Spark},
      {"CLICKHOUSE", DialectType::ClickHouse},
  };
  for (auto [name, type] : cases) EXPECT_EQ(resolved(name).dialect_type, type) << name;
}

// Names are not trimmed, so a space on either side makes a known name unknown. The message repeats
// the name with that space.
TEST(DialectResolution, UnknownNamesFailWithTheNameAsGiven) {
  for (const char* name : {"pgsql", " mysql", "sparksql", "mysql "}) {
    auto d = resolve_dialect(name);
    ASSERT_FALSE(d) << name;
    EXPECT_EQ(d.error().kind, ErrorKind::InvalidInput);
    EXPECT_EQ(d.error().message, std::string("Unknown dialect: ") + name);
  }
}

TEST(DialectResolution, BuiltInDialectsShareTheirConfigurations) {
  auto a = resolved("ClickHouse");
  auto b = resolved("clickhouse");
  ASSERT_TRUE(a.tokenizer_config && a.generator_config);
  EXPECT_EQ(a.tokenizer_config.get(), b.tokenizer_config.get());
  EXPECT_EQ(a.generator_config.get(), b.generator_config.get());
  EXPECT_EQ(a.generator_config.get(), builtin_generator_config(DialectType::ClickHouse).get());
  EXPECT_NE(a.generator_config.get(), resolved("postgres").generator_config.get());
}

// No earlier test in this file resolves Snowflake, which leaves its first resolution to these
// threads; keep it so when adding cases.
TEST(DialectResolution, FirstResolutionOnManyThreadsBuildsOnce) {
  std::vector<const GeneratorConfig*> seen(8);
  std::vector<std::thread> threads;
  // Each thread writes only its own element and the vector is never resized, so no lock is needed.
  // The results are read after every thread has been joined.
  for (std::size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] { seen[i] = resolve_dialect("snowflake")->generator_config.get(); });
  for (auto& t : threads) t.join();
  for (const auto* config : seen) EXPECT_EQ(config, seen.front());
}

TEST(DialectResolution, HooksOfBuiltInDialects) {
  // The index is cast straight to the enum, which relies on the dialects being numbered from 0
  // without gaps.
  for (std::size_t i = 0; i < kDialectCount; ++i) {
    auto d = builtin_dialect(static_cast<DialectType>(i));
    EXPECT_EQ(static_cast<bool>(d.config_provider), d.dialect_type == DialectType::Athena) << i;
    EXPECT_FALSE(d.statement_transform) << i;
    EXPECT_TRUE(d.transform) << i;
  }
  auto athena = builtin_dialect(DialectType::Athena);
  auto drop = make_node(Kind::DropTable, DropTable{});
  EXPECT_EQ(athena.config_provider(*drop), athena_config_for_statement(*drop));
}

TEST(DialectResolution, GenericAndHanaTransformsAreTheIdentity) {
  for (auto type : {DialectType::Generic, DialectType::HANA}) {
    auto node = binary(Kind::Add, column("a"), number("1"));
    // The transform takes the node over, so a copy to compare with has to be made before the move.
    auto expected = node;
    auto result = builtin_dialect(type).transform(std::move(node));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, expected);
  }
}

std::shared_ptr<const CustomDialect> custom_entry(DialectType base, NodeTransform transform = {}) {
  auto entry = std::make_shared<CustomDialect>();
  // The settings are copied out of the shared built-in object before the indent is changed, so the
  // built-in dialect keeps its own. The four spaces then mark settings that came from this entry.
  auto config = *builtin_generator_config(base);
  config.indent_text = "    ";
  entry->generator_config = std::make_shared<const GeneratorConfig>(config);
  entry->tokenizer_config = tokens::builtin_tokenizer_config(base);
  // An empty transform leaves the entry's pointer null instead of storing a function that cannot
  // be called.
  if (transform) entry->transform = std::make_shared<const NodeTransform>(std::move(transform));
  entry->base = base;
  return entry;
}

TEST(CustomDialects, FoundByTheExactNameAfterBuiltIns) {
  register_custom_dialect("MyDialect", custom_entry(DialectType::DuckDB));
  auto d = resolved("MyDialect");
  EXPECT_EQ(d.dialect_type, DialectType::DuckDB);
  EXPECT_EQ(d.generator_config->indent_text, "    ");
  // Unlike built-in names, registered ones are matched with their case.
  EXPECT_FALSE(resolve_dialect("mydialect"));
  // Built-in names and aliases win over registry entries.
  register_custom_dialect("postgres", custom_entry(DialectType::Oracle));
  EXPECT_EQ(resolved("postgres").dialect_type, DialectType::PostgreSQL);
}

// A custom dialect takes its dialect type from the base but not the base's hooks: Athena's config
// provider is absent here. The generator settings are equal to the entry's but a separate object,
// while the tokenizer settings are the very same object.
TEST(CustomDialects, OwnCopyOfSettingsAndTransforms) {
  auto entry = custom_entry(DialectType::Athena, [](ExprPtr node) -> Result<ExprPtr> {
    (void)node;
    return number("42");
  });
  register_custom_dialect("AthenaPlus", entry);
  auto d = resolved("AthenaPlus");
  EXPECT_FALSE(d.config_provider);
  EXPECT_FALSE(d.statement_transform);
  EXPECT_NE(d.generator_config.get(), entry->generator_config.get());
  EXPECT_EQ(*d.generator_config, *entry->generator_config);
  EXPECT_EQ(d.tokenizer_config.get(), entry->tokenizer_config.get());
  // The first star opens the Result and the second follows the node pointer. The answer is 42
  // whatever goes in, so it can only come from the entry's own transform.
  EXPECT_EQ(**d.transform(column("x")), *number("42"));

  // Without a transform of its own, a dialect based on the generic one hands the node back
  // unchanged.
  register_custom_dialect("PlainBase", custom_entry(DialectType::Generic));
  auto plain = resolved("PlainBase");
  auto node = column("y");
  EXPECT_EQ(**plain.transform(node), *node);
}

}  // namespace
}  // namespace trelvane
