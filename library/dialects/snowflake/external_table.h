// The options of a Snowflake CREATE EXTERNAL TABLE as finished option texts.
#pragma once

#include <string>
#include <string_view>

namespace trelvane::dialects::snowflake {

std::string format_snowflake_external_table_property(std::string_view key, std::string_view value);

}  // namespace trelvane::dialects::snowflake
