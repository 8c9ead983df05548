#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/known_function_names.h"

namespace trelvane {
namespace {

// Whether a target has a function is asked by any spelling of its name; a dialect takes its
// base's names too, and a dialect without a list knows nothing.
TEST(KnownFunctionNames, AnySpellingOfAListedNameIsFound) {
  struct Case {
    std::string name;
    DialectType target;
    std::optional<bool> has;
  };
  const Case cases[] = {
      {"DATEADD", DialectType::TSQL, true},
      {"dateadd", DialectType::TSQL, true},
      {"Count_Big", DialectType::TSQL, true},
      {"count_big", DialectType::Fabric, true},  // from T-SQL, its base
      {"NO_SUCH_CALL", DialectType::TSQL, false},
      {"", DialectType::TSQL, false},
      {std::string(64, 'x'), DialectType::TSQL, false},
      {std::string(65, 'x'), DialectType::TSQL, false},
      {"dateadd", DialectType::Generic, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(target_has_function(c.name, c.target), c.has) << c.name;
}

}  // namespace
}  // namespace trelvane
