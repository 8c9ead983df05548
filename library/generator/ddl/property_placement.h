// Where a table's properties go, as data: which list keyword a target gives a property list,
// where each property kind stands in CREATE TABLE, and which MySQL-style table options a
// target keeps.
#pragma once

#include <string_view>

#include "generator/core/generator.h"

namespace trelvane::gen {

// The places of CREATE TABLE that take items of its `properties` list.
enum class PropertyLocation : std::uint8_t {
  BeforeWithProperties,  // before WITH (key=value, ...)
  PropertyList,          // in the property list after it
  AfterQuery,            // after the AS query and ON COMMIT
};

PropertyLocation create_table_property_location(const Generator& g, const Expression& property, bool has_query);

// Which property list a `properties` node stands for.
enum class PropertyList : std::uint8_t { TableProperties, PostTable };

// The keyword of a property list for the target: TBLPROPERTIES, PROPERTIES or OPTIONS.
std::string_view property_list_keyword(const Generator& g, PropertyList list);
// The same for a dialect the list was read in.
std::string_view property_list_keyword_of(DialectType dialect, PropertyList list);

// Whether the target keeps a MySQL-style table option (COMMENT or any other).
bool mysql_table_option_written(const Generator& g, bool is_comment);

}  // namespace trelvane::gen
