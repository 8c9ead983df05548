/*
 * Checks how a function name is looked up in a per-dialect catalog that keeps case-sensitive and
 * case-insensitive names in separate maps. A helper builds an index with two functions, and the
 * tests query it with both the written and the lowercased name.
 */
#include <gtest/gtest.h>

#include "core/function_catalog.h"

namespace trelvane {
namespace {

constexpr auto kDialect = DialectType::PostgreSQL;
// The lists differ, so comparing a hit with kTwoArgs also rules out Other's entry.
const SignatureList kTwoArgs{{2, 2}};
const SignatureList kAnyArgs{{0, std::nullopt}};

// MyFn declared with the given own case (or inheriting the catalog's), Other inheriting.
FunctionCatalogIndex catalog(NameCase catalog_case, std::optional<NameCase> own_case) {
  FunctionCatalogIndex index;
  index.default_case[kDialect] = catalog_case;
  // The chosen case decides both the map and the key: MyFn as spelled when sensitive, myfn when
  // insensitive.
  NameCase my_case = own_case.value_or(catalog_case);
  (my_case == NameCase::Sensitive ? index.sensitive[kDialect]["MyFn"] : index.insensitive[kDialect]["myfn"]) = kTwoArgs;
  (catalog_case == NameCase::Sensitive ? index.sensitive[kDialect]["Other"] : index.insensitive[kDialect]["other"]) =
      kAnyArgs;
  // function_case uses the lowercase key in either mode, so a function's rule can be found before
  // its spelling is judged.
  index.function_case[kDialect]["myfn"] = my_case;
  index.function_case[kDialect]["other"] = catalog_case;
  return index;
}

// The caller must pass a matching lowercase form; it is not derived from name here.
const SignatureList* find(const FunctionCatalogIndex& index, std::string_view name, std::string_view lower,
                          DialectType dialect = kDialect) {
  return lookup_catalog_function(index, dialect, name, lower);
}

TEST(FunctionCatalog, SensitiveCatalogMatchesExactly) {
  auto index = catalog(NameCase::Sensitive, std::nullopt);
  ASSERT_NE(find(index, "MyFn", "myfn"), nullptr);
  EXPECT_EQ(*find(index, "MyFn", "myfn"), kTwoArgs);
  // The lowercase key has a case rule, but the sensitive map holds only MyFn, so this misses.
  EXPECT_EQ(find(index, "myfn", "myfn"), nullptr);
  EXPECT_EQ(find(index, "MYFN", "myfn"), nullptr);
}

TEST(FunctionCatalog, InsensitiveCatalogMatchesAnyCase) {
  auto index = catalog(NameCase::Insensitive, std::nullopt);
  ASSERT_NE(find(index, "MYFN", "myfn"), nullptr);
  EXPECT_EQ(*find(index, "MYFN", "myfn"), kTwoArgs);
}

TEST(FunctionCatalog, AFunctionsOwnCaseWins) {
  auto index = catalog(NameCase::Insensitive, NameCase::Sensitive);
  EXPECT_NE(find(index, "MyFn", "myfn"), nullptr);
  EXPECT_EQ(find(index, "MYFN", "myfn"), nullptr);
  // Other keeps the insensitive default, which shows that MyFn's override stays with MyFn.
  EXPECT_NE(find(index, "OTHER", "other"), nullptr);
}

TEST(FunctionCatalog, OtherDialectsAndEmptyCatalogsKnowNothing) {
  auto index = catalog(NameCase::Insensitive, std::nullopt);
  EXPECT_EQ(find(index, "myfn", "myfn", DialectType::MySQL), nullptr);
  FunctionCatalogIndex empty;
  EXPECT_EQ(find(empty, "myfn", "myfn"), nullptr);
}

}  // namespace
}  // namespace trelvane
