// A failing result holds its error out of line: copies must not share it, moves and
// propagation must keep it whole.
#include <gtest/gtest.h>

#include <string>

#include "core/sql_error.h"

namespace trelvane {
namespace {

Result<int> fails() { return std::unexpected(SqlError::parse("Expected X", 3, 7, 20, 24)); }

Result<std::string> propagates() {
  Result<int> inner = fails();
  if (!inner) return std::move(inner).failure();
  return std::to_string(*inner);
}

TEST(Result, ErrorSurvivesPropagationAndCopiesAreIndependent) {
  Result<std::string> r = propagates();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), SqlError::parse("Expected X", 3, 7, 20, 24));
  Result<std::string> copy = r;
  copy.error().message = "changed";
  EXPECT_EQ(r.error().message, "Expected X");
  Result<std::string> moved = std::move(copy);
  EXPECT_EQ(moved.error().message, "changed");
  moved = std::string("value");
  ASSERT_TRUE(moved);
  EXPECT_EQ(*moved, "value");
}

TEST(Result, VoidResultsCarryTheErrorToo) {
  Result<void> ok;
  EXPECT_TRUE(ok);
  Result<void> bad = std::unexpected(SqlError::internal("boom"));
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().display(), SqlError::internal("boom").display());
}

static_assert(sizeof(Result<void*>) <= 2 * sizeof(void*), "a failing result carries one pointer");

}  // namespace
}  // namespace trelvane
