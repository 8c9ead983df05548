/*
 * Tells a caller that a target engine has no function of a given name, and gives back the table's
 * spelling of that name. Each row pairs a name with the set of engines without it, and the
 * compiler turns the rows into a hash table of row numbers and a union of all their engine sets. A
 * query passes three gates in order: the target is in the union, the name has a row, and that
 * row's set holds the target. An empty answer from any gate means only that the table records no
 * lack, not that the target has the function.
 */
#include "core/lacked_function_names.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/name_slots.h"

namespace trelvane {
namespace {

using D = DialectType;

// The engines that lack a name, by their initials: SQLite, PostgreSQL, MySQL, DuckDB.
constexpr DialectSet kS{D::SQLite}, kP{D::PostgreSQL}, kM{D::MySQL}, kD{D::DuckDB};
// The letters after k name the members, and each wider set is built from a narrower one declared
// before it, so the order of these declarations matters: kSPMD is kSPM | kD, and kSPM is kSP | kM.
constexpr DialectSet kSP = kS | kP, kSM = kS | kM, kSD = kS | kD, kPM = kP | kM, kPD = kP | kD, kMD = kM | kD;
constexpr DialectSet kSPM = kSP | kM, kSPD = kSP | kD, kSMD = kSM | kD, kPMD = kPM | kD, kSPMD = kSPM | kD;

// One row of the table. The set holds the engines without the function, not those with it, so a
// wider set means a less portable name: DATEDIFF with kS is refused for SQLite alone, DATEADD with
// kSPMD for all four engines.
struct LackedName {
  std::string_view name;
  // An engine left out of the set gets no answer for this name, just as if the name were not
  // listed.
  DialectSet targets;
};

// Functions that some dialect's reader, rewrite or writer knows by these names, which these
// engines have none of under any arguments (in the versions the tests start: SQLite 3.40,
// PostgreSQL 15, MariaDB 10.11 for MySQL's functions that MariaDB also has, DuckDB; and
// without the extensions a database may load, as DuckDB's spatial functions), by their own
// catalogues. Sorted by name.
constexpr LackedName kLackedNames[] = {
    {"AGGREGATE", kSPM}, {"AI_CLASSIFY", kSPMD}, {"ALL_MATCH", kSPMD}, {"ANY_MATCH", kSPMD},
    {"APPROXIMATE_SIMILARITY", kSPMD}, {"APPROX_COUNT_DISTINCT", kSPM}, {"APPROX_PERCENTILE_ACCUMULATE", kSPMD},
    {"APPROX_PERCENTILE_COMBINE", kSPMD}, {"APPROX_PERCENTILE_ESTIMATE", kSPMD}, {"APPROX_QUANTILES", kSPM},
    {"APPROX_TOP_COUNT", kSPMD}, {"APPROX_TOP_K", kSPM}, {"APPROX_TOP_K_ACCUMULATE", kSPMD},
    {"APPROX_TOP_K_COMBINE", kSPMD}, {"APPROX_TOP_K_ESTIMATE", kSPMD}, {"ARRAYJOIN", kSM}, {"ARRAYS_ZIP", kP},
    {"ARRAY_ANY", kSM}, {"ARRAY_CONCAT", kSM}, {"ARRAY_HAS", kSM}, {"ARRAY_INDEXOF", kSM},
    {"ARRAY_INTERSECTION", kSPM}, {"ARRAY_REVERSE_SORT", kSPM}, {"ARRAY_SUM", kSPM}, {"AT_TIMEZONE", kMD},
    {"BITMAP_BUCKET_NUMBER", kSPMD}, {"BITMAP_COUNT", kSPMD}, {"BITSHIFTLEFT", kSMD}, {"BITSHIFTRIGHT", kSMD},
    {"BITSTRING_AGG", kSPM}, {"BSON_EXTRACT_BSON", kSPMD}, {"CHECK_XML", kSPMD}, {"CHR", kS}, {"COMPRESS", kSPD}, {"CONTAINS", kSP},
    {"COUNT_IF", kSPM}, {"CURRENTDATABASE", kSPMD}, {"CURRENTSCHEMAS", kSPMD}, {"CURRENT_ACCOUNT", kSPMD},
    {"CURRENT_ACCOUNT_NAME", kSPMD}, {"CURRENT_AVAILABLE_ROLES", kSPMD}, {"CURRENT_CLIENT", kSPMD},
    {"CURRENT_CONNECTION", kSPMD}, {"CURRENT_IP_ADDRESS", kSPMD}, {"CURRENT_ORGANIZATION_NAME", kSPMD},
    {"CURRENT_ORGANIZATION_USER", kSPMD}, {"CURRENT_REGION", kSPMD}, {"CURRENT_ROLE", kS},
    {"CURRENT_ROLE_TYPE", kSPMD}, {"CURRENT_SECONDARY_ROLES", kSPMD}, {"CURRENT_SESSION", kSPMD},
    {"CURRENT_STATEMENT", kSPMD}, {"CURRENT_TRANSACTION", kSPMD}, {"CURRENT_TRANSACTION_ISOLATION_LEVEL", kSPMD},
    {"CURRENT_USER", kS}, {"CURRENT_UTCDATE", kSPMD}, {"CURRENT_UTCTIME", kSPMD}, {"CURRENT_UTCTIMESTAMP", kSPMD},
    {"CURRENT_WAREHOUSE", kSPMD}, {"DATABASE", kSPD}, {"DATEADD", kSPMD}, {"DATEDIFF", kS}, {"DATESUB", kSPM},
    {"DATETRUNC", kSPM}, {"DATE_ADD", kP}, {"DATE_DIFF", kSPM}, {"DATE_FORMAT", kSPD}, {"DATE_FROM_PARTS", kSPMD},
    {"DATE_PARSE", kSPM}, {"DATE_PART", kSM}, {"DATE_SUB", kP}, {"DATE_TRUNC", kS}, {"DECODE", kS},
    {"DECOMPRESS_BINARY", kSPMD}, {"DECOMPRESS_STRING", kSPMD}, {"DESCRIBE", kSP}, {"DI_TO_DATE", kSPM},
    {"ENCODE", kS}, {"EPOCH", kSPM}, {"EPOCH_MS", kS}, {"FORALL", kSPMD}, {"FORMATDATETIME", kD},
    {"FORMAT_DATE", kSPMD}, {"FORMAT_STRING", kSPMD}, {"FROM_BASE64", kSP}, {"FROM_JSON", kSPM}, {"GEOMEAN", kSPM},
    {"GET_JSON_OBJECT", kSPMD}, {"GET_PATH", kSPMD}, {"GROUPUNIQARRAY", kSM}, {"HAS", kSM}, {"HASHBYTES", kSPMD},
    {"HEX_DECODE_STRING", kSPMD}, {"HEX_ENCODE", kSPMD}, {"HISTOGRAM_EXACT", kSPM}, {"HLL_COUNT_DISTINCT", kSPMD},
    {"IDENTIFIER", kSPMD}, {"IF", kP}, {"INDEXOF", kSM}, {"ISODOW", kSPM}, {"IS_ASCII", kD},
    {"JAROWINKLER_SIMILARITY", kSPM}, {"JSON", kP}, {"JSONB_EXTRACT", kSPMD}, {"JSON_BUILD_ARRAY", kMD},
    {"JSON_EXTRACT", kP}, {"JSON_EXTRACT_ARRAY", kSPMD}, {"JSON_EXTRACT_JSON", kSPMD}, {"JSON_EXTRACT_PATH_TEXT", kS}, {"JSON_EXTRACT_SCALAR", kSPMD},
    {"JSON_EXTRACT_STRING_ARRAY", kD}, {"JSON_FORMAT", kSPM}, {"JSON_GROUP_ARRAY", kM}, {"JSON_GROUP_OBJECT", kM},
    {"JSON_LENGTH", kSPD}, {"JSON_PARSE", kSPMD}, {"JSON_QUERY", kSPD}, {"JSON_QUERY_ARRAY", kSPMD}, {"JSON_VALID", kP}, {"JSON_VALUE", kSP},
    {"JSON_VALUE_ARRAY", kSPMD}, {"KAHAN_SUM", kSPM}, {"KURTOSIS_POP", kSPM}, {"LAST_DAY", kSP},
    {"LEVENSHTEINDISTANCE", kSPMD}, {"LEVENSHTEIN_LESS_EQUAL", kP}, {"LIST", kSPM}, {"LIST_APPEND", kSPM},
    {"LIST_INDEXOF", kSM}, {"LIST_POSITION", kSM}, {"LIST_PREPEND", kSPM}, {"LIST_REVERSE_SORT", kSPM},
    {"LIST_VALUE", kSPM}, {"LOCATE_REGEXPR", kSPMD}, {"MAD", kSPM}, {"MAKE_DATE", kSM}, {"MAP", kSPM},
    {"MAPFROMARRAYS", kSPM}, {"MAP_DELETE", kSPMD}, {"MAP_INSERT", kSPMD}, {"MAP_PICK", kSPMD}, {"MAP_SIZE", kSPMD},
    {"MICROSECOND", kSP}, {"NONE_MATCH", kSPMD}, {"OBJECT_DELETE", kSPMD}, {"OBJECT_PICK", kSPMD},
    {"OCCURRENCES_REGEXPR", kSPMD}, {"OPENJSON", kSPMD}, {"PARSE_IP", kSPMD}, {"PARSE_JSON", kSPM},
    {"PARSE_URL", kSPMD}, {"PRIOR", kSPMD}, {"REGEXP_CONTAINS", kPMD}, {"REGEXP_EXTRACT_ALL", kSPM},
    {"REGEXP_MATCHES", kSM}, {"REGEXP_SPLIT", kPM}, {"REGEXP_SPLIT_TO_TABLE", kSM}, {"REGEXP_SUBSTR_ALL", kSPM},
    {"REPLACE_REGEXPR", kSPMD}, {"RESERVOIR_QUANTILE", kSPM}, {"RLIKE", kPD}, {"ROW", kS},
    {"RTRIMMED_LENGTH", kSPMD}, {"SCHEMA_NAME", kD}, {"SEARCH_IP", kSPMD}, {"SEM", kSPM}, {"SESSION_USER", kS},
    {"SETBIT", kSPMD}, {"SOUNDEX_P123", kSPMD}, {"STAR", kSPMD}, {"STDEVP", kSPMD}, {"STRFTIME", kPM},
    {"STRING_SPLIT", kSPM}, {"STRPOS", kM}, {"STRUCT_EXTRACT", kSPM}, {"STRUCT_INSERT", kP}, {"STRUCT_PACK", kSPM},
    {"STR_SPLIT", kSPM}, {"STR_SPLIT_REGEX", kSPM}, {"STR_TO_MAP", kSPMD}, {"STR_TO_TIME", kSPM}, {"STUFF", kSPMD},
    {"ST_DISTANCE", kSPD}, {"ST_MAKEPOINT", kSPMD}, {"SUBSTRING_REGEXPR", kSPMD}, {"SUBSTR_REGEXPR", kSPMD},
    {"SYSUUID", kSPMD}, {"TIMESTAMP_DIFF", kSPMD}, {"TIMESTAMP_FROM_PARTS", kSPMD},
    {"TIMESTAMP_LTZ_FROM_PARTS", kSPMD}, {"TIMESTAMP_SECONDS", kSPMD}, {"TIMESTAMP_TZ_FROM_PARTS", kSPMD},
    {"TIME_FROM_PARTS", kSPMD}, {"TIME_STR_TO_UNIX", kSP}, {"TIME_TO_STR", kPMD}, {"TIME_TO_UNIX", kSM},
    {"TODATETIME64", kSPMD}, {"TO_BASE64", kSP}, {"TO_CHAR", kS}, {"TO_DATE", kSD}, {"TO_GEOGRAPHY", kSPMD},
    {"TO_GEOMETRY", kSPMD}, {"TO_ISO8601", kSPM}, {"TO_JSON_STRING", kSPM}, {"TO_OBJECT", kSPMD},
    {"TO_TIMESTAMP", kS}, {"TO_TIMESTAMP_LTZ", kSPMD}, {"TO_UNIX_TIMESTAMP", kSPMD}, {"TO_VARIANT", kSPMD},
    {"TRANSFORM", kSPM}, {"TRUNCATE", kSPD}, {"TRY_BASE64_DECODE_BINARY", kSPMD},
    {"TRY_BASE64_DECODE_STRING", kSPMD}, {"TRY_ELEMENT_AT", kSPM}, {"TRY_HEX_DECODE_BINARY", kSPMD},
    {"TRY_HEX_DECODE_STRING", kSPMD}, {"TRY_STRPTIME", kSPM}, {"TRY_TO_BINARY", kSPMD}, {"TRY_TO_DECFLOAT", kSPMD},
    {"TRY_TO_GEOGRAPHY", kSPMD}, {"TRY_TO_GEOMETRY", kSPMD}, {"TS_OR_DS_TO_DATE", kS}, {"UNIX_SECONDS", kSPMD},
    {"UNIX_TO_STR", kSPM}, {"UNIX_TO_TIME_STR", kSPM}, {"USER", kS}, {"UUID", kS}, {"UUID_STRING", kS},
    {"VARIADIC", kSM}, {"VECTOR_COSINE_SIMILARITY", kSPMD}, {"VECTOR_INNER_PRODUCT", kSPMD},
    {"VECTOR_L1_DISTANCE", kSPMD}, {"VECTOR_L2_DISTANCE", kSPMD}, {"WAVG", kSPM}, {"WEEKOFYEAR", kSP},
    {"WITH_TIMEZONE", kSP}, {"XMLGET", kSPMD}, {"XMLPARSE", kSM},
    {"ZIP_WITH", kSPMD},
};

// The order is by character code, in which digits come before capital letters and the underscore
// after them, so ARRAYS_ZIP stands before ARRAY_ANY. Equal neighbours pass this check, so it does
// not catch a name entered twice. Lookups go through the slots and do not depend on the order.
static_assert(std::ranges::is_sorted(kLackedNames, {}, &LackedName::name));

// Every engine some name is lacked by: a call into any other target looks nothing up.
constexpr DialectSet kLacking = [] {
  // Starts from the empty set and unites the rows' sets, so an engine newly used in a row gets
  // through the first test of name_lacked_by with no second list to update.
  DialectSet all{};
  for (const LackedName& row : kLackedNames) all = all | row.targets;
  return all;
}();

// Turns a stored row number back into its name. The slots hold numbers alone, so filling and
// searching must both be given this same function to compare names.
constexpr std::string_view name_of_row(std::uint16_t row) { return kLackedNames[row].name; }

// Because this is a constant, the throw in `add` for too many names stops the build instead of
// happening at run time; 1024 slots take at most 1023 different names. When two rows carry the
// same name in any ASCII case, `add` keeps the first and the second one's engines are never
// consulted, so a name's engines belong together in one row.
constexpr NameSlots<1024> kNameSlots = [] {
  NameSlots<1024> slots;
  for (std::size_t row = 0; row < std::size(kLackedNames); ++row) slots.add(static_cast<std::uint16_t>(row), name_of_row);
  return slots;
}();

}  // namespace

// For example "dateadd" with DuckDB finds the row DATEADD, whose kSPMD holds DuckDB, and gives
// "DATEADD"; "datediff" with MySQL finds a row too, but its kS does not hold MySQL, so the answer
// is empty.
std::optional<std::string_view> name_lacked_by(std::string_view name, DialectType target) noexcept {
  // Spares the hashing and comparing for targets that no row mentions.
  if (!kLacking.contains(target)) return std::nullopt;
  const std::uint16_t row = kNameSlots.find(name, name_of_row);
  // The test for kEmpty has to come first: its value 0xFFFF is no row number, and using it as an
  // index would read far past the end of the table.
  if (row == kNameSlots.kEmpty || !kLackedNames[row].targets.contains(target)) return std::nullopt;
  // The view is of the table's own literal, so it stays valid after the caller's text is gone and
  // has the table's capitals whatever case was asked for.
  return kLackedNames[row].name;
}

}  // namespace trelvane
