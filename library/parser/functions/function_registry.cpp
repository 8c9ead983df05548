/*
 * Answers questions about SQL function names from constexpr tables, so nothing here is set up at
 * run time or changes afterwards. The raw lists come first, then the indexes over them, then
 * build-time checks, then thin public lookups. The canonical table goes through two derived
 * stages: its rows are copied and given their family, and the result is expanded so that aliases
 * and canonical names lead to the same entry. Declaration order matters, because each stage reads
 * indexes that must already be defined. The aggregate, dispatch and HANA lists are separate from
 * that chain, so a name can appear in several of them and each question is answered on its own.
 */
#include "parser/functions/function_registry.h"

#include <algorithm>
#include <utility>

#include "parser/core/name_index.h"

namespace trelvane::parser {
namespace {

// A table row that ties a name to one value, a family in one table and a dispatch number in
// another. Like CanonicalFunctionSpec and SpecByName, it keeps its lookup key in a member called
// `name`.
template <class V>
struct Entry {
  // A view without ownership; the tables fill it from string literals, which live as long as the
  // program.
  std::string_view name;
  V value;
};

// The 81 names that denote aggregates.
constexpr std::string_view kAggregateNames[] = {
    "COUNT", "SUM", "AVG", "MIN", "MAX", "ARRAY_AGG", "ARRAY_CONCAT_AGG", "STRING_AGG", "GROUP_CONCAT",
    "LISTAGG", "STDDEV", "STDDEV_POP", "STDDEV_SAMP", "VARIANCE", "VAR_POP", "VAR_SAMP", "BOOL_AND",
    "BOOL_OR", "EVERY", "BIT_AND", "BIT_OR", "BIT_XOR", "BITWISE_AND_AGG", "BITWISE_OR_AGG",
    "BITWISE_XOR_AGG", "CORR", "COVAR_POP", "COVAR_SAMP", "PERCENTILE_CONT", "PERCENTILE_DISC",
    "APPROX_COUNT_DISTINCT", "APPROX_DISTINCT", "APPROX_PERCENTILE", "COLLECT_LIST", "COLLECT_SET",
    "COUNT_IF", "COUNTIF", "SUM_IF", "SUMIF", "MEDIAN", "MODE", "FIRST", "LAST", "ANY_VALUE",
    "FIRST_VALUE", "LAST_VALUE", "JSON_ARRAYAGG", "JSON_OBJECTAGG", "JSONB_AGG", "JSONB_OBJECT_AGG",
    "JSON_AGG", "JSON_OBJECT_AGG", "XMLAGG", "LOGICAL_AND", "LOGICAL_OR", "ARG_MIN", "ARG_MAX", "ARGMIN",
    "ARGMAX", "MIN_BY", "MAX_BY", "REGR_SLOPE", "REGR_INTERCEPT", "REGR_COUNT", "REGR_R2", "REGR_AVGX",
    "REGR_AVGY", "REGR_SXX", "REGR_SYY", "REGR_SXY", "KURTOSIS", "SKEWNESS", "APPROX_QUANTILES",
    "APPROX_TOP_COUNT", "ENTROPY", "FAVG", "FSUM", "RESERVOIR_SAMPLE", "HISTOGRAM", "LIST", "ARBITRARY",
};

// DuckDB aggregates beyond the common set.
constexpr std::string_view kDuckDbExtraAggregates[] = {
    "ARG_MAX_NULL", "ARG_MIN_NULL", "BITSTRING_AGG", "SUMKAHAN", "KAHAN_SUM", "GEOMETRIC_MEAN",
    "GEOMEAN", "HISTOGRAM_EXACT", "PRODUCT", "WEIGHTED_AVG", "WAVG", "APPROX_QUANTILE",
    "RESERVOIR_QUANTILE", "KURTOSIS_POP", "MAD", "QUANTILE_CONT", "QUANTILE_DISC", "QUANTILE", "SEM",
};

// The families other than the aggregates (kAggregateFamilyNames).
using F = TypedFunctionFamily;
// Gives canonical entries their Window, Json or Translate family through set_family. List
// canonical names here, not aliases: families_are_canonical stops the build otherwise. Each of
// these names is also a CustomSyntax row in kCanonicalSpecs, so a new one needs both rows.
// FIRST_VALUE and LAST_VALUE belong to Window here although kAggregateNames lists them too; the
// two tables answer different questions.
constexpr Entry<TypedFunctionFamily> kTypedDispatchGroups[] = {
    {"ROW_NUMBER", F::Window},
    {"RANK", F::Window},
    {"DENSE_RANK", F::Window},
    {"PERCENT_RANK", F::Window},
    {"CUME_DIST", F::Window},
    {"NTILE", F::Window},
    {"LEAD", F::Window},
    {"LAG", F::Window},
    {"FIRST_VALUE", F::Window},
    {"LAST_VALUE", F::Window},
    {"NTH_VALUE", F::Window},
    {"JSON_EXTRACT", F::Json},
    {"JSON_EXTRACT_SCALAR", F::Json},
    {"JSON_QUERY", F::Json},
    {"JSON_VALUE", F::Json},
    {"JSON_ARRAY_LENGTH", F::Json},
    {"JSON_KEYS", F::Json},
    {"JSON_TYPE", F::Json},
    {"TO_JSON", F::Json},
    {"PARSE_JSON", F::Json},
    {"JSON_OBJECT", F::Json},
    {"JSON_ARRAY", F::Json},
    {"JSON_ARRAYAGG", F::Json},
    {"JSON_OBJECTAGG", F::Json},
    {"JSON_TABLE", F::Json},
    {"TRANSLATE", F::Translate},
};

// The number is the position of an enumerator in ParserDispatchKind, so {"GREATEST", 1} means
// OptionalArguments and {"HLL", 7} means Hll. Inserting or reordering enumerators changes the
// meaning of these rows without touching them. Aliases are not resolved through this table, so
// each spelling needs its own row, as MD5 and MD5_HEX have. TRANSLATE has a row here and another
// in kCanonicalSpecs; the two lookups do not consult each other.
constexpr Entry<std::uint8_t> kParserDispatchSpecs[] = {
    {"TRY_TO_DATE", 0}, {"TRY_TO_TIMESTAMP", 0}, {"TRY_TO_TIME", 0}, {"TRY_TO_DOUBLE", 0},
    {"TRY_TO_BOOLEAN", 0}, {"TRY_TO_BINARY", 0}, {"TRY_TO_GEOGRAPHY", 0}, {"TRY_TO_GEOMETRY", 0},
    {"TRY_PARSE_JSON", 0}, {"TRY_TO_DECFLOAT", 0}, {"TRY_BASE64_DECODE_BINARY", 0},
    {"TRY_BASE64_DECODE_STRING", 0}, {"TRY_HEX_DECODE_BINARY", 0}, {"TRY_HEX_DECODE_STRING", 0},
    {"TO_DATE", 0}, {"TO_TIMESTAMP", 0}, {"TO_TIMESTAMP_NTZ", 0}, {"TO_TIMESTAMP_LTZ", 0},
    {"TO_TIMESTAMP_TZ", 0}, {"TO_TIME", 0}, {"TO_CHAR", 0}, {"TO_VARCHAR", 0}, {"TO_DOUBLE", 0},
    {"TO_BOOLEAN", 0}, {"TO_BINARY", 0}, {"TO_VARIANT", 0}, {"TO_OBJECT", 0}, {"TO_ARRAY", 0},
    {"TO_GEOGRAPHY", 0}, {"TO_GEOMETRY", 0}, {"TIME_SLICE", 0}, {"MAP_CAT", 0}, {"MAP_DELETE", 0},
    {"MAP_INSERT", 0}, {"MAP_PICK", 0}, {"MAP_SIZE", 0}, {"HEX_ENCODE", 0}, {"HEX_DECODE_STRING", 0},
    {"HEX_DECODE_BINARY", 0}, {"BASE64_ENCODE", 0}, {"BASE64_DECODE_STRING", 0},
    {"BASE64_DECODE_BINARY", 0}, {"COMPRESS", 0}, {"DECOMPRESS_BINARY", 0}, {"DECOMPRESS_STRING", 0},
    {"STRTOK", 0}, {"SPLIT_PART", 0}, {"SOUNDEX", 0}, {"SOUNDEX_P123", 0}, {"RTRIMMED_LENGTH", 0},
    {"BIT_LENGTH", 0}, {"UNICODE", 0}, {"JAROWINKLER_SIMILARITY", 0}, {"EDITDISTANCE", 0},
    {"FACTORIAL", 0}, {"SQUARE", 0}, {"CBRT", 0}, {"SINH", 0}, {"COSH", 0}, {"TANH", 0}, {"ASINH", 0},
    {"ACOSH", 0}, {"ATANH", 0}, {"WIDTH_BUCKET", 0}, {"NORMAL", 0}, {"UNIFORM", 0}, {"ZIPF", 0},
    {"BITAND", 0}, {"BITOR", 0}, {"BITXOR", 0}, {"BITNOT", 0}, {"BITSHIFTLEFT", 0}, {"BITSHIFTRIGHT", 0},
    {"GETBIT", 0}, {"SETBIT", 0}, {"REGEXP_LIKE", 0}, {"RLIKE", 0}, {"REGEXP_REPLACE", 0},
    {"REGEXP_SUBSTR", 0}, {"REGEXP_SUBSTR_ALL", 0}, {"REGEXP_INSTR", 0}, {"REGEXP_COUNT", 0}, {"GET", 0},
    {"LIKE", 0}, {"ILIKE", 0}, {"XMLGET", 0}, {"CHECK_XML", 0}, {"VECTOR_COSINE_SIMILARITY", 0},
    {"VECTOR_INNER_PRODUCT", 0}, {"VECTOR_L1_DISTANCE", 0}, {"VECTOR_L2_DISTANCE", 0}, {"WEEKISO", 0},
    {"YEAROFWEEK", 0}, {"YEAROFWEEKISO", 0}, {"MONTHNAME", 0}, {"DAYNAME", 0}, {"PREVIOUS_DAY", 0},
    {"CONVERT_TIMEZONE", 0}, {"RANDSTR", 0}, {"PARSE_URL", 0}, {"PARSE_IP", 0}, {"IDENTIFIER", 0},
    {"EQUAL_NULL", 0}, {"IS_NULL_VALUE", 0}, {"NULLIFZERO", 0}, {"ZEROIFNULL", 0}, {"GREATEST", 1},
    {"LEAST", 1}, {"GREATEST_IGNORE_NULLS", 1}, {"LEAST_IGNORE_NULLS", 1}, {"GROUPING_ID", 1},
    {"GROUPING", 1}, {"UUID_STRING", 1}, {"SEARCH", 2}, {"SEARCH_IP", 2}, {"STAR", 2},
    {"CURRENT_ACCOUNT", 3}, {"CURRENT_ACCOUNT_NAME", 3}, {"CURRENT_AVAILABLE_ROLES", 3},
    {"CURRENT_CLIENT", 3}, {"CURRENT_IP_ADDRESS", 3}, {"CURRENT_DATABASE", 3},
    {"CURRENT_SECONDARY_ROLES", 3}, {"CURRENT_SESSION", 3}, {"CURRENT_STATEMENT", 3},
    {"CURRENT_VERSION", 3}, {"CURRENT_TRANSACTION", 3}, {"CURRENT_WAREHOUSE", 3},
    {"CURRENT_ORGANIZATION_USER", 3}, {"CURRENT_REGION", 3}, {"CURRENT_ROLE", 3},
    {"CURRENT_ROLE_TYPE", 3}, {"CURRENT_ORGANIZATION_NAME", 3}, {"CHECK_JSON", 4},
    {"JSON_EXTRACT_PATH_TEXT", 4}, {"GET_PATH", 4}, {"OBJECT_CONSTRUCT", 4},
    {"OBJECT_CONSTRUCT_KEEP_NULL", 4}, {"OBJECT_INSERT", 4}, {"OBJECT_DELETE", 4}, {"OBJECT_PICK", 4},
    {"ARRAY_CONSTRUCT", 4}, {"ARRAY_CONSTRUCT_COMPACT", 4}, {"ARRAY_SLICE", 4}, {"ARRAY_FLATTEN", 4},
    {"AI_AGG", 5}, {"AI_SUMMARIZE_AGG", 5}, {"AI_CLASSIFY", 5}, {"BITMAP_BUCKET_NUMBER", 5},
    {"BITMAP_CONSTRUCT_AGG", 5}, {"BITMAP_COUNT", 5}, {"BITMAP_OR_AGG", 5}, {"BOOLAND", 5},
    {"BOOLOR", 5}, {"BOOLXOR", 5}, {"BOOLXOR_AGG", 5}, {"BOOLAND_AGG", 5}, {"BOOLOR_AGG", 5},
    {"HASH", 6}, {"HASH_AGG", 6}, {"MD5", 6}, {"MD5_HEX", 6}, {"MD5_BINARY", 6}, {"SHA1", 6},
    {"SHA1_HEX", 6}, {"SHA1_BINARY", 6}, {"SHA2", 6}, {"SHA2_HEX", 6}, {"SHA2_BINARY", 6},
    {"MINHASH", 6}, {"FARM_FINGERPRINT", 6}, {"HLL", 7}, {"PERCENTILE", 8}, {"APPROX_TOP_K", 9},
    {"APPROX_TOP_K_ACCUMULATE", 9}, {"APPROX_TOP_K_COMBINE", 9}, {"APPROX_TOP_K_ESTIMATE", 9},
    {"APPROX_PERCENTILE_ACCUMULATE", 9}, {"APPROX_PERCENTILE_COMBINE", 9},
    {"APPROX_PERCENTILE_ESTIMATE", 9}, {"OBJECT_AGG", 9}, {"REGR_AVGX", 9}, {"REGR_AVGY", 9},
    {"REGR_COUNT", 9}, {"REGR_INTERCEPT", 9}, {"REGR_R2", 9}, {"REGR_SXX", 9}, {"REGR_SXY", 9},
    {"REGR_SYY", 9}, {"REGR_SLOPE", 9}, {"REGR_VALX", 9}, {"REGR_VALY", 9}, {"CORR", 9},
    {"COVAR_POP", 9}, {"COVAR_SAMP", 9}, {"KURTOSIS", 10}, {"SKEW", 10}, {"TRANSLATE", 11},
};

using K = TypedParseKind;
// One row for each canonical name, with its parse kind and up to four aliases. LENGTH fills all
// four slots, and a fifth alias would not compile until alias_slots grows. The family is left
// empty here and filled in by specs_with_families, so read entries through kSpecs, not from this
// array. Functions of similar meaning that must keep their own spelling have separate rows, as
// IFNULL and NVL do: an alias would be renamed by canonical_function_name. The kind does not
// decide the family: LIST, MAP and ARRAY are CustomSyntax yet in the aggregate family, while
// COUNT_IF is of kind Aggregate and has no family.
constexpr CanonicalFunctionSpec kCanonicalSpecs[] = {
    {"COUNT_IF", K::Aggregate, {"COUNTIF"}},
    {"COUNT", K::Aggregate, {}},
    {"SUM", K::Aggregate, {}},
    {"AVG", K::Aggregate, {}},
    {"MIN", K::Aggregate, {}},
    {"MAX", K::Aggregate, {}},
    {"ARRAY_AGG", K::Aggregate, {}},
    {"ARRAY_CONCAT_AGG", K::Aggregate, {}},
    {"STDDEV", K::Aggregate, {}},
    {"STDDEV_POP", K::Aggregate, {}},
    {"STDDEV_SAMP", K::Aggregate, {}},
    {"VARIANCE", K::Aggregate, {}},
    {"VAR_POP", K::Aggregate, {}},
    {"VAR_SAMP", K::Aggregate, {}},
    {"BOOL_AND", K::Aggregate, {"LOGICAL_AND", "EVERY"}},
    {"BOOL_OR", K::Aggregate, {"LOGICAL_OR"}},
    {"MEDIAN", K::Aggregate, {}},
    {"MODE", K::Aggregate, {}},
    {"FIRST", K::Aggregate, {}},
    {"LAST", K::Aggregate, {}},
    {"ANY_VALUE", K::Aggregate, {}},
    {"APPROX_DISTINCT", K::Aggregate, {}},
    {"APPROX_COUNT_DISTINCT", K::Aggregate, {}},
    {"BIT_AND", K::Aggregate, {}},
    {"BIT_OR", K::Aggregate, {}},
    {"BIT_XOR", K::Aggregate, {}},
    {"STRING_AGG", K::Aggregate, {}},
    {"GROUP_CONCAT", K::Aggregate, {}},
    {"LISTAGG", K::Aggregate, {}},
    {"DAYOFWEEK", K::SimpleUnary, {"DAY_OF_WEEK"}},
    {"DAYOFYEAR", K::SimpleUnary, {"DAY_OF_YEAR"}},
    {"DAYOFMONTH", K::SimpleUnary, {"DAY_OF_MONTH"}},
    {"WEEKOFYEAR", K::SimpleUnary, {"WEEK_OF_YEAR"}},
    {"LENGTH", K::SimpleUnary, {"LEN", "CHAR_LENGTH", "CHARACTER_LENGTH", "TEXTLEN"}},
    {"LOWER", K::SimpleUnary, {"LCASE"}},
    {"UPPER", K::SimpleUnary, {"UCASE"}},
    {"TYPEOF", K::SimpleUnary, {"TOTYPENAME"}},
    {"SIN", K::SimpleUnary, {}},
    {"COS", K::SimpleUnary, {}},
    {"TAN", K::SimpleUnary, {}},
    {"ASIN", K::SimpleUnary, {}},
    {"ACOS", K::SimpleUnary, {}},
    {"ATAN", K::SimpleUnary, {}},
    {"RADIANS", K::SimpleUnary, {}},
    {"DEGREES", K::SimpleUnary, {}},
    {"YEAR", K::SimpleUnary, {}},
    {"MONTH", K::SimpleUnary, {}},
    {"DAY", K::SimpleUnary, {}},
    {"HOUR", K::SimpleUnary, {}},
    {"MINUTE", K::SimpleUnary, {}},
    {"SECOND", K::SimpleUnary, {}},
    {"DAYOFWEEK_ISO", K::SimpleUnary, {}},
    {"QUARTER", K::SimpleUnary, {}},
    {"EPOCH", K::SimpleUnary, {}},
    {"EPOCH_MS", K::SimpleUnary, {}},
    {"ARRAY_LENGTH", K::SimpleUnary, {}},
    {"ARRAY_SIZE", K::SimpleUnary, {}},
    {"CARDINALITY", K::SimpleUnary, {}},
    {"ARRAY_REVERSE", K::SimpleUnary, {}},
    {"ARRAY_DISTINCT", K::SimpleUnary, {}},
    {"ARRAY_COMPACT", K::SimpleUnary, {}},
    {"EXPLODE", K::SimpleUnary, {}},
    {"EXPLODE_OUTER", K::SimpleUnary, {}},
    {"MAP_FROM_ENTRIES", K::SimpleUnary, {}},
    {"MAP_KEYS", K::SimpleUnary, {}},
    {"MAP_VALUES", K::SimpleUnary, {}},
    {"ABS", K::SimpleUnary, {}},
    {"SQRT", K::SimpleUnary, {}},
    {"EXP", K::SimpleUnary, {}},
    {"LN", K::SimpleUnary, {}},
    {"STARTS_WITH", K::Binary, {"STARTSWITH"}},
    {"ENDS_WITH", K::Binary, {"ENDSWITH"}},
    {"ATAN2", K::Binary, {}},
    {"MAP_FROM_ARRAYS", K::Binary, {}},
    {"MAP_CONTAINS_KEY", K::Binary, {}},
    {"ELEMENT_AT", K::Binary, {}},
    {"CONTAINS", K::Binary, {}},
    {"MOD", K::Binary, {}},
    {"POW", K::Binary, {}},
    {"ADD_MONTHS", K::Binary, {}},
    {"MONTHS_BETWEEN", K::Binary, {}},
    {"NEXT_DAY", K::Binary, {}},
    {"ARRAY_CONTAINS", K::Binary, {}},
    {"ARRAY_POSITION", K::Binary, {}},
    {"ARRAY_APPEND", K::Binary, {}},
    {"ARRAY_PREPEND", K::Binary, {}},
    {"ARRAY_UNION", K::Binary, {}},
    {"ARRAY_EXCEPT", K::Binary, {}},
    {"ARRAY_REMOVE", K::Binary, {}},
    {"IF", K::ConditionalIf, {"IIF", "IFF"}},
    {"TRY_CAST", K::TryCast, {"TRYCAST"}},
    {"SUBSTRING", K::CustomSyntax, {"SUBSTR"}},
    {"DATE_PART", K::CustomSyntax, {"DATEPART"}},
    {"DATEADD", K::CustomSyntax, {"DATE_ADD", "TIMEADD", "TIMESTAMPADD"}},
    {"DATEDIFF", K::CustomSyntax, {"DATE_DIFF", "TIMEDIFF", "TIMESTAMPDIFF"}},
    {"CEIL", K::CustomSyntax, {"CEILING"}},
    {"TO_NUMBER", K::CustomSyntax, {"TO_DECIMAL", "TO_NUMERIC"}},
    {"TRY_TO_NUMBER", K::CustomSyntax, {"TRY_TO_DECIMAL", "TRY_TO_NUMERIC"}},
    {"TIMESTAMP_FROM_PARTS", K::CustomSyntax, {"TIMESTAMPFROMPARTS"}},
    {"TIMESTAMP_NTZ_FROM_PARTS", K::CustomSyntax, {"TIMESTAMPNTZFROMPARTS"}},
    {"TIMESTAMP_LTZ_FROM_PARTS", K::CustomSyntax, {"TIMESTAMPLTZFROMPARTS"}},
    {"TIMESTAMP_TZ_FROM_PARTS", K::CustomSyntax, {"TIMESTAMPTZFROMPARTS"}},
    {"DATE_FROM_PARTS", K::CustomSyntax, {"DATEFROMPARTS"}},
    {"TIME_FROM_PARTS", K::CustomSyntax, {"TIMEFROMPARTS"}},
    {"RANDOM", K::CustomSyntax, {}},
    {"RAND", K::CustomSyntax, {}},
    {"PI", K::CustomSyntax, {}},
    {"LAST_DAY", K::CustomSyntax, {}},
    {"POSITION", K::CustomSyntax, {}},
    {"STRPOS", K::CustomSyntax, {}},
    {"LOCATE", K::CustomSyntax, {}},
    {"INSTR", K::CustomSyntax, {}},
    {"NORMALIZE", K::CustomSyntax, {}},
    {"INITCAP", K::CustomSyntax, {}},
    {"FLOOR", K::CustomSyntax, {}},
    {"LOG", K::CustomSyntax, {}},
    {"FLATTEN", K::CustomSyntax, {}},
    {"ARRAY_INTERSECT", K::CustomSyntax, {}},
    {"CURRENT_SCHEMAS", K::CustomSyntax, {}},
    {"COALESCE", K::CustomSyntax, {}},
    {"IFNULL", K::CustomSyntax, {}},
    {"NVL", K::CustomSyntax, {}},
    {"NVL2", K::CustomSyntax, {}},
    {"EXTRACT", K::CustomSyntax, {}},
    {"STRUCT", K::CustomSyntax, {}},
    {"CHAR", K::CustomSyntax, {}},
    {"CHR", K::CustomSyntax, {}},
    {"RANGE_N", K::CustomSyntax, {}},
    {"XMLTABLE", K::CustomSyntax, {}},
    {"XMLELEMENT", K::CustomSyntax, {}},
    {"XMLATTRIBUTES", K::CustomSyntax, {}},
    {"XMLFOREST", K::CustomSyntax, {}},
    {"XMLCOMMENT", K::CustomSyntax, {}},
    {"XMLEXISTS", K::CustomSyntax, {}},
    {"XMLPARSE", K::CustomSyntax, {}},
    {"XMLPI", K::CustomSyntax, {}},
    {"XMLROOT", K::CustomSyntax, {}},
    {"XMLSERIALIZE", K::CustomSyntax, {}},
    {"MATCH", K::CustomSyntax, {}},
    {"TRANSFORM", K::CustomSyntax, {}},
    {"CONVERT", K::CustomSyntax, {"TRY_CONVERT"}},
    {"TRIM", K::CustomSyntax, {}},
    {"OVERLAY", K::CustomSyntax, {}},
    {"LIST", K::CustomSyntax, {}},
    {"MAP", K::CustomSyntax, {}},
    {"ARRAY", K::CustomSyntax, {}},
    {"ROW_NUMBER", K::CustomSyntax, {}},
    {"RANK", K::CustomSyntax, {}},
    {"DENSE_RANK", K::CustomSyntax, {}},
    {"PERCENT_RANK", K::CustomSyntax, {}},
    {"CUME_DIST", K::CustomSyntax, {}},
    {"NTILE", K::CustomSyntax, {}},
    {"LEAD", K::CustomSyntax, {}},
    {"LAG", K::CustomSyntax, {}},
    {"FIRST_VALUE", K::CustomSyntax, {}},
    {"LAST_VALUE", K::CustomSyntax, {}},
    {"NTH_VALUE", K::CustomSyntax, {}},
    {"JSON_EXTRACT", K::CustomSyntax, {}},
    {"JSON_EXTRACT_SCALAR", K::CustomSyntax, {}},
    {"JSON_QUERY", K::CustomSyntax, {}},
    {"JSON_VALUE", K::CustomSyntax, {}},
    {"JSON_ARRAY_LENGTH", K::CustomSyntax, {}},
    {"JSON_KEYS", K::CustomSyntax, {}},
    {"JSON_TYPE", K::CustomSyntax, {}},
    {"TO_JSON", K::CustomSyntax, {}},
    {"PARSE_JSON", K::CustomSyntax, {}},
    {"JSON_OBJECT", K::CustomSyntax, {}},
    {"JSON_ARRAY", K::CustomSyntax, {}},
    {"JSON_ARRAYAGG", K::CustomSyntax, {}},
    {"JSON_OBJECTAGG", K::CustomSyntax, {}},
    {"JSON_TABLE", K::CustomSyntax, {}},
    {"TRANSLATE", K::CustomSyntax, {}},
};

// A plain membership list that carries no alias links, so both spellings of a pair such as UCASE
// and UPPER, or SUBSTR and SUBSTRING, have to be listed. Sharing a name with kCanonicalSpecs, as
// ABS does, is fine because the indexes are separate.
constexpr std::string_view kHanaFunctionNames[] = {
    "ABAP_ALPHANUM", "ABAP_DF16RAW_TO_SMALLDECIMAL", "ABAP_DF34RAW_TO_DECIMAL", "ABAP_LOWER",
    "ABAP_NUMC", "ABAP_UPPER", "ABS", "ACOS", "ADD_DAYS", "ADD_MONTHS", "ADD_MONTHS_LAST", "ADD_NANO100",
    "ADD_SECONDS", "ADD_WORKDAYS", "ADD_YEARS", "AI", "AI_TEXT_COMPLETION", "ALLOW_PRECISION_LOSS",
    "ASCII", "ASIN", "ATAN", "ATAN2", "AUTO_CORR", "AVG", "BINNING", "BINTOHEX", "BINTONHEX", "BINTOSTR",
    "BITAND", "BITCOUNT", "BITNOT", "BITOR", "BITSET", "BITUNSET", "BITXOR", "CARDINALITY", "CAST",
    "CEIL", "CHAR", "COALESCE", "CONCAT", "CONCAT_NAZ", "CONVERT_CURRENCY", "CONVERT_UNIT", "CORR",
    "CORR_SPEARMAN", "COS", "COSH", "COSINE_SIMILARITY", "COT", "COUNT", "CROSS_CORR",
    "CUBIC_SPLINE_APPROX", "CUME_DIST", "CURRENT_CONNECTION", "CURRENT_DATABASE", "CURRENT_DATE",
    "CURRENT_IDENTITY_VALUE", "CURRENT_MVCC_SNAPSHOT_TIMESTAMP", "CURRENT_OBJECT_SCHEMA",
    "CURRENT_ROLEGROUP", "CURRENT_SCHEMA", "CURRENT_SITE_ID", "CURRENT_TIME", "CURRENT_TIMESTAMP",
    "CURRENT_TRANSACTION_ISOLATION_LEVEL", "CURRENT_UPDATE_STATEMENT_SEQUENCE",
    "CURRENT_UPDATE_TRANSACTION", "CURRENT_USER", "CURRENT_USERGROUP", "CURRENT_USER_ID",
    "CURRENT_UTCDATE", "CURRENT_UTCTIME", "CURRENT_UTCTIMESTAMP", "DAYNAME", "DAYOFMONTH", "DAYOFYEAR",
    "DAYS_BETWEEN", "DENSE_RANK", "DFT", "ESCAPE_DOUBLE_QUOTES", "ESCAPE_SINGLE_QUOTES", "EXP",
    "EXPRESSION_MACRO", "EXTRACT", "FIRST_VALUE", "FLOOR", "GENERATE_PASSWORD",
    "GET_DELTA_LAKE_TABLE_CHANGES", "GET_DELTA_LAKE_TABLE_VERSION", "GREATEST", "GROUPING",
    "GROUPING_ID", "GROUP_SCORE", "HAMMING_DISTANCE", "HASH_MD5", "HASH_SHA256", "HEXTOBIN", "HEXTONUM",
    "HOUR", "IFNULL", "INDEXING_ERROR_CODE", "INDEXING_ERROR_MESSAGE", "INDEXING_STATUS", "INITCAP",
    "ISOWEEK", "IS_SQL_INJECTION_SAFE", "JSON", "JSON_QUERY", "JSON_TABLE", "JSON_VALUE", "L2DISTANCE",
    "L2NORM", "L2NORMALIZE", "LAG", "LANGUAGE", "LAST_DAY", "LAST_VALUE", "LCASE", "LEAD", "LEAST",
    "LEFT", "LENGTH", "LINEAR_APPROX", "LN", "LOCALTOUTC", "LOCATE", "LOCATE_REGEXPR", "LOG", "LOWER",
    "LPAD", "LTRIM", "MAP", "MAX", "MEDIAN", "MEMBER_AT", "MIMETYPE", "MIN", "MINUTE", "MOD", "MONTH",
    "MONTHNAME", "MONTHS_BETWEEN", "NANO100_BETWEEN", "NCHAR", "NDIV0", "NEWUID", "NEXT_DAY",
    "NORMALIZE", "NOW", "NTH_VALUE", "NTILE", "NULLIF", "NUMTOHEX", "OCCURRENCES_REGEXPR",
    "PARSE_CERTIFICATES", "PARSE_JSON", "PARTITION_ALLOCATION", "PARTITION_HASH", "PERCENTILE_CONT",
    "PERCENTILE_DISC", "PERCENT_RANK", "PLAINTEXT", "POWER", "QUARTER", "RAND", "RANDOM_PARTITION",
    "RAND_SECURE", "RANK", "RECORD_COMMIT_TIMESTAMP", "RECORD_ID", "REPLACE", "REPLACE_REGEXPR",
    "RESULT_CACHE_ID", "RESULT_CACHE_REFRESH_TIME", "RIGHT", "ROUND", "ROW_NUMBER", "RPAD", "RTRIM",
    "SCORE", "SECOND", "SECONDS_BETWEEN", "SERIES_DISAGGREGATE", "SERIES_ELEMENT_TO_PERIOD",
    "SERIES_FILTER", "SERIES_GENERATE", "SERIES_PERIOD_TO_ELEMENT", "SERIES_ROUND", "SESSION_CONTEXT",
    "SESSION_USER", "SIGN", "SIN", "SINH", "SOUNDEX", "SQL", "SQRT", "STATEMENT_EXECUTION_HOST",
    "STATEMENT_EXECUTION_PORT", "STDDEV", "STDDEV_POP", "STDDEV_SAMP", "STRING_AGG", "STRTOBIN",
    "SUBARRAY", "SUBSTR", "SUBSTRING", "SUBSTRING_REGEXPR", "SUBSTR_AFTER", "SUBSTR_BEFORE",
    "SUBSTR_REGEXPR", "SUBVECTOR", "SUM", "SYSUUID", "TAN", "TANH", "TO_ALPHANUM", "TO_ARRAY",
    "TO_BIGINT", "TO_BINARY", "TO_BLOB", "TO_BOOLEAN", "TO_CLOB", "TO_DATE", "TO_DATS", "TO_DECIMAL",
    "TO_DOUBLE", "TO_FIXEDCHAR", "TO_HALF_VECTOR", "TO_INT", "TO_INTEGER", "TO_NCLOB", "TO_NVARCHAR",
    "TO_REAL", "TO_REAL_VECTOR", "TO_SECONDDATE", "TO_SMALLDECIMAL", "TO_SMALLINT", "TO_TIME",
    "TO_TIMESTAMP", "TO_TINYINT", "TO_VARBINARY", "TO_VARCHAR", "TRIM", "TRIM_ARRAY", "UCASE", "UMINUS",
    "UNICODE", "UPPER", "UTCTOLOCAL", "VALIDATE_USERGROUP_CONNECT_RESTRICTION",
    "VALIDATE_USERGROUP_CONNECT_RESTRICTION_DETAILS", "VAR", "VAR_POP", "VAR_SAMP", "VECTOR_EMBEDDING",
    "WEEK", "WEEKDAY", "WEIGHTED_AVG", "WIDTH_BUCKET", "WORKDAYS_BETWEEN", "XMLEXTRACT",
    "XMLEXTRACTVALUE", "XMLTABLE", "YEAR", "YEARS_BETWEEN",
};

// A second list for the same question: is_hana_function_name accepts a name found in either one,
// so which list holds it does not affect the answer. Each list has its own index, so the duplicate
// check works within a list and not across the two.
constexpr std::string_view kHanaLongFunctionNames[] = {
    "ST_GEOMFROMWKB", "ST_GEOMFROMTEXT", "SERIES_GENERATE_DATE", "SERIES_GENERATE_TIME",
    "SERIES_GENERATE_INTEGER", "SERIES_GENERATE_DECIMAL", "SERIES_GENERATE_TIMESTAMP",
    "SERIES_DISAGGREGATE_DATE", "SERIES_DISAGGREGATE_TIME", "SERIES_DISAGGREGATE_BIGINT",
    "SERIES_DISAGGREGATE_DECIMAL", "SERIES_DISAGGREGATE_INTEGER", "SERIES_DISAGGREGATE_TINYINT",
    "SERIES_DISAGGREGATE_SMALLINT", "SERIES_DISAGGREGATE_TIMESTAMP", "SERIES_DISAGGREGATE_SECONDDATE",
    "SERIES_DISAGGREGATE_SMALLDECIMAL",
};

// Adds up the aliases in use, 40 at present, so that specs_by_name can size its array exactly. It
// has to be constexpr because the result is a template argument.
constexpr std::size_t count_aliases() {
  std::size_t n = 0;
  // aliases() stops at the first empty slot, so LOWER with {"LCASE"} adds 1 and COUNT with {} adds
  // 0.
  for (const auto& spec : kCanonicalSpecs) n += spec.aliases().size();
  return n;
}

// Hash indexes over the lists above, built at compile time; a repeated name fails the build
// instead of shadowing an entry.
constexpr NameIndex kNiladic(kNiladicNames);
// Aliases are not resolved in this index, which is why the list spells out COUNT_IF and COUNTIF,
// or BOOL_AND and LOGICAL_AND, side by side.
constexpr NameIndex kAggregates(kAggregateNames);
// Kept apart from kAggregates, so that a caller accepts these names only by asking for them
// explicitly.
constexpr NameIndex kDuckDbAggregates(kDuckDbExtraAggregates);
// Read while kSpecs is being built, so it has to stay above set_family, as does kAggregateFamily.
constexpr NameIndex kGroups(kTypedDispatchGroups);
constexpr NameIndex kDispatch(kParserDispatchSpecs);
// Here a name's position matters as well as its presence: set_family turns it into family_row.
constexpr NameIndex kAggregateFamily(kAggregateFamilyNames);
// Fills in the family of one entry by its canonical name. The aggregate list is tried first and
// would win over a group, but families_are_canonical rules out a name in both. A name in neither,
// such as COUNT_IF or SIN, keeps an empty family.
constexpr void set_family(CanonicalFunctionSpec& spec) {
  if (const std::string_view* member = kAggregateFamily.find(spec.name)) {
    spec.family = F::Aggregate;
    // The distance from the first row is the index in kAggregateFamilyNames: COUNT gives 0 and SUM
    // gives 7. This depends on rows() keeping the order of that list. With 31 names the largest
    // value is 30, which fits the byte; past 256 names the cast would wrap.
    spec.family_row = static_cast<std::uint8_t>(member - kAggregateFamily.rows().data());
  } else if (const auto* group = kGroups.find(spec.name)) {
    // family_row stays 0 here, which is also COUNT's row, so it means something only when family
    // is Aggregate.
    spec.family = group->value;
  }
}
// Copies the table because kCanonicalSpecs is constexpr and cannot be changed in place. Rows keep
// their order and their aliases; only the family members are new.
constexpr auto specs_with_families() {
  std::array<CanonicalFunctionSpec, std::size(kCanonicalSpecs)> out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = kCanonicalSpecs[i];
    set_family(out[i]);
  }
  return out;
}
// Finds entries by canonical name only, and owns the finished entries that kSpecsByName and the
// public functions point to.
constexpr NameIndex kSpecs(specs_with_families());

// Every name a call may spell, canonical or alias, with its entry: a call asks one table. A name
// that is both an alias and a canonical name, or the alias of two entries, fails the build here.
struct SpecByName {
  std::string_view name;
  // Points into kSpecs. An alias row holds the same pointer as its canonical row, and null is only
  // the value before specs_by_name fills the row.
  const CanonicalFunctionSpec* spec = nullptr;
};
// Flattens the entries into one row per spelling, which spares a call a second lookup for aliases.
constexpr auto specs_by_name() {
  // The size is exact, 172 canonical names plus 40 aliases, or 212 rows. A write past the end
  // would be a compile error, since this runs in constant evaluation, while spare rows would be
  // left with an empty name and a null entry.
  std::array<SpecByName, std::size(kCanonicalSpecs) + count_aliases()> out{};
  std::size_t i = 0;
  // Walks kSpecs and not kCanonicalSpecs, for two reasons: these entries have their family set,
  // and their addresses are the ones lookup_canonical_function_spec returns.
  for (const CanonicalFunctionSpec& spec : kSpecs.rows()) {
    out[i++] = {spec.name, &spec};
    // IF with {"IIF", "IFF"} therefore yields three rows, IF, IIF and IFF, all pointing at the IF
    // entry.
    for (std::string_view alias : spec.aliases()) out[i++] = {alias, &spec};
  }
  return out;
}
constexpr NameIndex kSpecsByName(specs_by_name());
constexpr NameIndex kHanaNames(kHanaFunctionNames);
constexpr NameIndex kHanaLongNames(kHanaLongFunctionNames);

// The counts guard against a lost comma: adjacent literals such as "SUM" "AVG" would silently join
// into "SUMAVG" and leave the list one shorter. Adding or removing a name means changing the
// number here as well.
static_assert(std::size(kNiladicNames) == 22 && std::size(kAggregateNames) == 81 && std::size(kDuckDbExtraAggregates) == 19);
// The 26 groups are 11 Window names, 14 Json names and 1 Translate name.
static_assert(std::size(kTypedDispatchGroups) == 26 && std::size(kAggregateFamilyNames) == 31 &&
              std::size(kParserDispatchSpecs) == 198 && std::size(kCanonicalSpecs) == 172 && count_aliases() == 40);
// Long lists of bare literals like these are where a joined pair would be hardest to spot by eye.
static_assert(std::size(kHanaFunctionNames) == 266 && std::size(kHanaLongFunctionNames) == 17);

// A family is reached through its name's entry: a name without one would never be asked for.
constexpr bool families_are_canonical() {
  // Checks both ways a group row could be lost: the name has no canonical entry to carry the
  // family, or the aggregate list claims it first in set_family.
  for (const auto& group : kGroups.rows())
    if (!kSpecs.contains(group.name) || kAggregateFamily.contains(group.name)) return false;
  // The same demand on aggregate family names. Adding COUNTIF there would fail, because it is only
  // an alias of COUNT_IF, and kSpecs does not contain aliases.
  return std::ranges::all_of(kAggregateFamilyNames, [](std::string_view name) { return kSpecs.contains(name); });
}
// Runs the check during the build, so a mismatch between the header's family list and the tables
// here cannot reach a running parser.
static_assert(families_are_canonical(), "a family name is no canonical name, or is in two families");

}  // namespace

// Tells only that the name may stand without parentheses. PI passes and also has a registry entry,
// whereas GETDATE passes and has none, so a true result does not promise a spec.
bool is_niladic_function_name(std::string_view name, NameCase match) noexcept { return kNiladic.contains(name, match); }
// Not the same test as family Aggregate: MAP and ARRAY are in that family but not in this list,
// and FIRST_VALUE is in this list but in the Window family.
bool is_aggregate_function_name(std::string_view name, NameCase match) noexcept { return kAggregates.contains(name, match); }
// No name is in both this list and the common one, so a DuckDB caller that wants the full set has
// to ask both functions.
bool is_duckdb_extra_aggregate(std::string_view name, NameCase match) noexcept { return kDuckDbAggregates.contains(name, match); }

// Resolves aliases and canonical names in one lookup. The entry lives as long as the program, and
// spellings of one function share it, so CEIL and CEILING return equal pointers. There is no
// NameCase argument, so the name must already be in upper case.
const CanonicalFunctionSpec* canonical_function_spec(std::string_view name) noexcept {
  const SpecByName* row = kSpecsByName.find(name);
  // Null means the name is not in the registry; it may still be known to the dispatch, aggregate
  // or HANA tables.
  return row ? row->spec : nullptr;
}

// Maps LEN to LENGTH and leaves LENGTH as it is, so applying it twice gives the same result as
// once.
std::string_view canonical_function_name(std::string_view name) noexcept {
  const auto* spec = canonical_function_spec(name);
  // On a match the view refers to a literal in the table; otherwise it is the caller's own view,
  // and stays valid only as long as the caller's text does.
  return spec ? spec->name : name;
}

// Gives null for CEILING, where canonical_function_spec gives the CEIL entry. Use it when an alias
// must not be accepted, or on a name that has already been made canonical.
const CanonicalFunctionSpec* lookup_canonical_function_spec(std::string_view name) noexcept { return kSpecs.find(name); }

// Empty when the name has no dispatch row. The optional is needed because 0 is a real kind,
// Arguments, and cannot double as "not found". Aliases are not translated first.
std::optional<ParserDispatchKind> parser_dispatch_kind(std::string_view name) noexcept {
  const auto* e = kDispatch.find(name);
  // A plain cast with no range check, so the numbers in kParserDispatchSpecs must stay within 0 to
  // 11.
  return e ? std::optional(static_cast<ParserDispatchKind>(e->value)) : std::nullopt;
}

// The second list is searched only when the first has no match.
bool is_hana_function_name(std::string_view name) noexcept { return kHanaNames.contains(name) || kHanaLongNames.contains(name); }

// Accepts the spellings with and without the underscore, plus the two shifts. Other bit functions,
// such as BITNOT and GETBIT, are left out. The match is exact, so `bitor` in lower case is
// refused.
bool is_bit_aggregate_name(std::string_view name) noexcept {
  // Static constexpr, so the array is not rebuilt on each call.
  static constexpr std::string_view kNames[] = {"BITOR",  "BITAND",  "BITXOR",       "BIT_OR",
                                                "BIT_AND", "BIT_XOR", "BITSHIFTLEFT", "BITSHIFTRIGHT"};
  // With eight names a linear scan is enough, and reaching the end means no match.
  return std::ranges::find(kNames, name) != std::end(kNames);
}

}  // namespace trelvane::parser
