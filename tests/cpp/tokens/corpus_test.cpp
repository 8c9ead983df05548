// Real SQL from the shared corpus tokenizes in its own dialect, the same way on both entry points.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "token_render.h"

namespace trelvane::tokens {
namespace {

namespace fs = std::filesystem;

// The fixed folder names are matched first because they equal no dialect name they stand for:
// "tpch" gives Spark. Other names must equal a dialect_name exactly, and an unmatched one gives
// nullopt.
std::optional<DialectType> dialect_of_folder(const std::string& folder) {
  if (folder == "mssql") return DialectType::TSQL;
  if (folder == "tpch" || folder == "tpcds") return DialectType::Spark;
  for (std::size_t i = 0; i < kDialectCount; ++i) {
    const auto d = static_cast<DialectType>(i);
    if (dialect_name(d) == folder) return d;
  }
  return std::nullopt;
}

std::string read_file(const fs::path& path) {
  // Binary mode keeps "\r\n" as two bytes, so the tokenizer sees the file's own offsets.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Corpus, EveryFileTokenizesInItsDialect) {
  const fs::path root = TRELVANE_CORPUS_DIR;
  if (!fs::exists(root)) GTEST_SKIP() << "no corpus at " << root;
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".sql") continue;
    const fs::path folder = entry.path().parent_path();
    const auto dialect = dialect_of_folder(folder.filename().string());
    // A .sql file in an unmapped folder stops the test instead of being passed over, and the
    // dereference of dialect below relies on this.
    ASSERT_TRUE(dialect) << entry.path();
    const auto& config = *builtin_tokenizer_config(*dialect);
    const std::string sql = read_file(entry.path());
    auto owned = tokenize_sql(config, sql);
    auto parser = tokenize_for_parser(config, std::make_shared<const std::string>(sql));
    ASSERT_TRUE(owned) << entry.path() << ": " << owned.error().display();
    ASSERT_TRUE(parser) << entry.path();
    // Equal sizes must hold first, since the loop indexes both lists by the size of owned.
    ASSERT_EQ(owned->size(), parser->tokens.size()) << entry.path();
    EXPECT_EQ(parser->stats.token_count, owned->size());
    for (std::size_t i = 0; i < owned->size(); ++i) {
      ASSERT_EQ((*owned)[i].text, token_text_str(parser->tokens[i])) << entry.path() << " token " << i;
      ASSERT_EQ((*owned)[i].span, parser->tokens[i].span) << entry.path() << " token " << i;
    }
    ++files;
  }
  // A corpus folder that exists but is nearly empty would otherwise pass without comparing
  // anything.
  EXPECT_GT(files, 100u);
}

}  // namespace
}  // namespace trelvane::tokens
