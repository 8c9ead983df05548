// The headers nearly every file of the library reads: the node records above all, which take
// most of the time of compiling a file. Builds that ask for it (the sanitizer build) compile
// them once.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/sql_error.h"
#include "parser/core/parser.h"
