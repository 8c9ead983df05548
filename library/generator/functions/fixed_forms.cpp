/*
 * Writes many kinds of function node through one table instead of one writer each.
 * write_fixed_form looks up the row for the node's kind and the generator's target, opens a call
 * under the row's name, passes it the node's children except the dropped fields, and returns the
 * Status of closing it. The lookup starts from an index computed at compile time and relies on the
 * rows of a kind being neighbours, which a static_assert enforces. Nothing here changes after the
 * build, so a new function of this shape needs only a row.
 */
#include "generator/functions/fixed_forms.h"

#include <algorithm>
#include <cstdint>

#include "generator/core/call_writer.h"
#include "generator/core/kind_rows.h"

#include "traversal/children.h"

namespace trelvane::gen {
namespace {

using D = DialectType;

// Shared by the SafeAdd, SafeMultiply and SafeSubtract rows, so a dialect added here gets the TRY_
// names of all three at once.
constexpr DialectSet kSparkFamily = dialects({D::Spark, D::Databricks});

// Rows of one kind stand together, target-specific rows before the row for all others.
constexpr FixedForm kForms[] = {
    // Strings, splitting and search.
    {Kind::Lpad, "LPAD"},
    {Kind::Rpad, "RPAD"},
    {Kind::Replace, "REPLACE"},
    {Kind::Translate, "TRANSLATE"},
    {Kind::Elt, "ELT"},
    {Kind::ConcatWs, "CONCAT_WS"},
    {Kind::Repeat, "REPEAT"},
    {Kind::Split, "SPLIT"},
    {Kind::SplitPart, "SPLIT_PART"},
    {Kind::RegexpSplit, "REGEXP_SPLIT"},
    {Kind::Search, "SEARCH"},
    {Kind::SubstringIndex, "SUBSTRING_INDEX"},
    {Kind::RegexpFullMatch, "REGEXP_FULL_MATCH", 0, {"options"}},
    {Kind::RegexpExtractAll, "REGEXP_EXTRACT_ALL", 0, {"parameters", "position", "occurrence"}},
    {Kind::JarowinklerSimilarity, "JAROWINKLER_SIMILARITY"},
    {Kind::Unicode, "UNICODE"},
    {Kind::ByteLength, "BYTE_LENGTH"},
    // Encoding, hashing and encryption.
    {Kind::Decode, "DECODE"},
    {Kind::DecodeCase, "DECODE"},
    {Kind::Encode, "ENCODING", dialects({D::Vertica})},
    {Kind::Encode, "ENCODE"},
    {Kind::Unhex, "UNHEX"},
    {Kind::Hex, "HEX"},
    {Kind::HexEncode, "HEX_ENCODE", 0, {"case"}},
    {Kind::FromBase, "FROM_BASE"},
    {Kind::Base64Encode, "BASE64_ENCODE"},
    {Kind::Base64DecodeBinary, "BASE64_DECODE_BINARY"},
    {Kind::Base64DecodeString, "BASE64_DECODE_STRING"},
    {Kind::TryBase64DecodeBinary, "TRY_BASE64_DECODE_BINARY"},
    {Kind::TryBase64DecodeString, "TRY_BASE64_DECODE_STRING"},
    {Kind::StandardHash, "STANDARD_HASH"},
    {Kind::FarmFingerprint, "FARM_FINGERPRINT"},
    {Kind::MD5Digest, "MD5"},
    {Kind::MD5NumberLower64, "MD5_NUMBER_LOWER64"},
    {Kind::MD5NumberUpper64, "MD5_NUMBER_UPPER64"},
    {Kind::SHA, "SHA"},
    {Kind::SHA1Digest, "SHA1_DIGEST"},
    {Kind::Encrypt, "ENCRYPT"},
    {Kind::Decrypt, "DECRYPT", 0, {"safe"}},
    {Kind::EncryptRaw, "ENCRYPT_RAW"},
    {Kind::DecryptRaw, "DECRYPT_RAW", 0, {"aead", "safe"}},
    // Numbers and logic.
    {Kind::Round, "ROUND"},
    {Kind::Sqrt, "SQRT"},
    {Kind::Cbrt, "CBRT"},
    {Kind::Getbit, "GETBIT", 0, {"zero_is_msb"}},
    {Kind::SafeAdd, "TRY_ADD", kSparkFamily},
    {Kind::SafeAdd, "SAFE_ADD"},
    {Kind::SafeDivide, "SAFE_DIVIDE"},
    {Kind::SafeMultiply, "TRY_MULTIPLY", kSparkFamily},
    {Kind::SafeMultiply, "SAFE_MULTIPLY"},
    {Kind::SafeSubtract, "TRY_SUBTRACT", kSparkFamily},
    {Kind::SafeSubtract, "SAFE_SUBTRACT"},
    {Kind::RangeBucket, "RANGE_BUCKET"},
    {Kind::DotProduct, "DOT_PRODUCT"},
    {Kind::CosineDistance, "COSINE_DISTANCE"},
    {Kind::ManhattanDistance, "MANHATTAN_DISTANCE"},
    {Kind::WidthBucket, "WIDTH_BUCKET", 0, {"threshold"}},
    {Kind::TruncFunc, "TRUNCATE"},
    {Kind::StPoint, "ST_POINT", 0, {"null"}},
    {Kind::StDistance, "ST_DISTANCE"},
    {Kind::BitwiseCount, "BIT_COUNT"},
    {Kind::IsNan, "IS_NAN"},
    {Kind::IsInf, "IS_INF"},
    {Kind::Randn, "RANDN"},
    {Kind::Randstr, "RANDSTR"},
    {Kind::Normal, "NORMAL"},
    {Kind::Uniform, "UNIFORM"},
    {Kind::Zipf, "ZIPF"},
    // Conversions and checks.
    {Kind::Float64, "FLOAT64"},
    {Kind::Int64, "INT64"},
    {Kind::ToBoolean, "TO_BOOLEAN", 0, {"safe"}},
    {Kind::CheckJson, "CHECK_JSON"},
    {Kind::CheckXml, "CHECK_XML", 0, {"disable_auto_convert"}},
    {Kind::ToArray, "TO_ARRAY"},
    {Kind::Nvl2, "NVL2"},
    {Kind::Nullif, "NULLIF"},
    {Kind::EqualNull, "EQUAL_NULL"},
    // Files, models, networks.
    {Kind::ReadCSV, "READ_CSV"},
    {Kind::ReadParquet, "READ_PARQUET"},
    {Kind::ToFile, "TO_FILE", 0, {"safe"}},
    {Kind::GapFill, "GAP_FILL", 0, {"origin", "ignore_nulls"}},
    {Kind::Reduce, "REDUCE"},
    {Kind::Transform, "TRANSFORM"},
    {Kind::MLForecast, "ML.FORECAST"},
    {Kind::MLTranslate, "ML.TRANSLATE"},
    {Kind::GenerateEmbedding, "ML.GENERATE_EMBEDDING", 0, {"is_text"}},
    {Kind::FeaturesAtTime, "FEATURES_AT_TIME"},
    {Kind::VectorSearch, "VECTOR_SEARCH", 0, {"options"}},
    {Kind::AIClassify, "AI_CLASSIFY"},
    {Kind::ParseIp, "PARSE_IP"},
    {Kind::SearchIp, "SEARCH_IP"},
    {Kind::ParseUrl, "PARSE_URL"},
    {Kind::CurrentSchemas, "CURRENT_SCHEMAS", dialects({D::Snowflake}), {"this"}},
    {Kind::CurrentSchemas, "CURRENT_SCHEMAS"},
    // Dates and times.
    {Kind::ToDate, "TO_DATE"},
    {Kind::ToTimestamp, "TO_TIMESTAMP"},
    {Kind::FromUnixtime, "FROM_UNIXTIME"},
    {Kind::DateBin, "DATE_BIN", 0, {"zone"}},
    {Kind::Week, "WEEK"},
    {Kind::Dayname, "DAYNAME", 0, {"abbreviated"}},
    {Kind::Monthname, "MONTHNAME", 0, {"abbreviated"}},
    {Kind::PreviousDay, "PREVIOUS_DAY"},
    {Kind::MakeDate, "MAKE_DATE"},
    {Kind::MakeTimestamp, "MAKE_TIMESTAMP"},
    {Kind::TimestampTzFromParts, "TIMESTAMP_TZ_FROM_PARTS"},
    {Kind::ConvertTimezone, "CONVERT_TIMEZONE", 0, {"options"}},
    {Kind::GenerateDateArray, "GENERATE_DATE_ARRAY"},
    {Kind::GenerateTimestampArray, "GENERATE_TIMESTAMP_ARRAY"},
    {Kind::Time, "TIME"},
    {Kind::Datetime, "DATETIME"},
    {Kind::TimeStrToTime, "TIME_STR_TO_TIME", 0, {"zone"}},
    {Kind::DateFromUnixDate, "DATE_FROM_UNIX_DATE"},
    {Kind::UnixDate, "UNIX_DATE"},
    {Kind::UnixSeconds, "UNIX_SECONDS"},
    {Kind::UnixMillis, "UNIX_MILLIS"},
    {Kind::UnixMicros, "UNIX_MICROS"},
    {Kind::UnixToTimeStr, "UNIX_TO_TIME_STR"},
    {Kind::TimeStrToUnix, "TIME_STR_TO_UNIX"},
    {Kind::DateToDi, "DATE_TO_DI"},
    {Kind::DiToDate, "DI_TO_DATE"},
    {Kind::TsOrDiToDi, "TS_OR_DI_TO_DI"},
    {Kind::TsOrDsToDatetime, "TS_OR_DS_TO_DATETIME"},
    {Kind::TsOrDsToTimestamp, "TS_OR_DS_TO_TIMESTAMP"},
    {Kind::YearOfWeek, "YEAROFWEEK"},
    {Kind::YearOfWeekIso, "YEAROFWEEKISO"},
    {Kind::DayOfWeekIso, "DAYOFWEEK_ISO"},
    {Kind::StringFunc, "STRING"},
    // Aggregates.
    {Kind::Corr, "CORR", 0, {"null_on_zero_variance"}},
    {Kind::CovarPop, "COVAR_POP"},
    {Kind::CovarSamp, "COVAR_SAMP"},
    {Kind::RegrR2, "REGR_R2"},
    {Kind::RegrSxx, "REGR_SXX"},
    {Kind::RegrSxy, "REGR_SXY"},
    {Kind::RegrSyy, "REGR_SYY"},
    {Kind::RegrAvgx, "REGR_AVGX"},
    {Kind::RegrAvgy, "REGR_AVGY"},
    {Kind::RegrValx, "REGR_VALX"},
    {Kind::RegrValy, "REGR_VALY"},
    {Kind::RegrCount, "REGR_COUNT"},
    {Kind::RegrSlope, "REGR_SLOPE"},
    {Kind::RegrIntercept, "REGR_INTERCEPT"},
    {Kind::Quantile, "QUANTILE"},
    {Kind::HashAgg, "HASH_AGG"},
    {Kind::ApproxTopK, "APPROX_TOP_K"},
    {Kind::ApproxTopSum, "APPROX_TOP_SUM"},
    {Kind::ApproxQuantile, "APPROX_QUANTILE", 0, {"error_tolerance"}},
    {Kind::ApproxQuantiles, "APPROX_QUANTILES"},
    {Kind::ApproxTopKCombine, "APPROX_TOP_K_COMBINE"},
    {Kind::ApproxTopKEstimate, "APPROX_TOP_K_ESTIMATE"},
    {Kind::ApproxTopKAccumulate, "APPROX_TOP_K_ACCUMULATE"},
    {Kind::ApproxPercentileEstimate, "APPROX_PERCENTILE_ESTIMATE"},
    {Kind::ObjectAgg, "OBJECT_AGG"},
    {Kind::GroupingId, "GROUPING_ID"},
    {Kind::JSONBObjectAgg, "JSONB_OBJECT_AGG"},
    // Arrays, maps and structs.
    {Kind::ArrayJoin, "ARRAY_JOIN"},
    {Kind::ArrayToString, "ARRAY_TO_STRING"},
    {Kind::Sequence, "SEQUENCE"},
    {Kind::Generate, "GENERATE_SERIES"},
    {Kind::ExplodingGenerateSeries, "GENERATE_SERIES"},
    {Kind::ArrayAll, "ARRAY_ALL"},
    {Kind::ArrayAny, "ARRAY_ANY"},
    {Kind::ArraySum, "arraySum", dialects({D::ClickHouse}), {}, true},
    {Kind::ArraySum, "ARRAY_SUM"},
    {Kind::SortArray, "SORT_ARRAY", 0, {"nulls_first"}},
    {Kind::ArrayFilter, "FILTER"},
    {Kind::ArrayTransform, "TRANSFORM"},
    {Kind::ArrayConstructCompact, "ARRAY_CONSTRUCT_COMPACT"},
    {Kind::StringToArray, "STRING_TO_ARRAY"},
    {Kind::MapCat, "MAP_CAT"},
    {Kind::MapPick, "MAP_PICK"},
    {Kind::MapDelete, "MAP_DELETE"},
    {Kind::MapInsert, "MAP_INSERT"},
    {Kind::ObjectInsert, "OBJECT_INSERT"},
    {Kind::StarMap, "STAR_MAP"},
    // JSON and XML.
    {Kind::JSONSet, "JSON_SET"},
    {Kind::JSONKeys, "JSON_KEYS"},
    {Kind::JSONType, "JSON_TYPE", 0, {"expression"}},
    {Kind::JsonRemove, "JSON_REMOVE"},
    {Kind::JsonSet, "JSON_SET"},
    {Kind::JsonInsert, "JSON_INSERT"},
    {Kind::JSONRemove, "JSON_REMOVE"},
    {Kind::JSONArrayAppend, "JSON_ARRAY_APPEND"},
    {Kind::JSONArrayInsert, "JSON_ARRAY_INSERT"},
    {Kind::JSONStripNulls, "JSON_STRIP_NULLS", 0, {"include_arrays", "remove_empty"}},
    {Kind::JSONValueArray, "JSON_VALUE_ARRAY", 0, {"expression"}},
    {Kind::JSONBExists, "JSONB_EXISTS"},
    {Kind::JSONExtractArray, "JSON_EXTRACT_ARRAY"},
    {Kind::JSONKeysAtDepth, "JSON_KEYS", 0, {"mode"}},
    {Kind::JSONArrayContains, "JSON_ARRAY_CONTAINS", 0, {"json_type"}},
    {Kind::JSONExtractScalar, "JSON_EXTRACT_SCALAR", 0, {"only_json_types", "expressions", "json_type", "scalar_only"}},
    {Kind::JSONBExtractScalar, "JSONB_EXTRACT_SCALAR", 0, {"json_type"}},
    {Kind::JSONBool, "JSON_BOOL"},
    {Kind::ParseJSON, "PARSE_JSON", 0, {"safe"}},
    {Kind::XMLGet, "XMLGET"},
    {Kind::Format, "FORMAT"},
};

// Maps a kind's numeric value to the index in kForms where its rows begin, so that a lookup need
// not scan the whole table. It is computed from the table itself, and moving or adding rows needs
// no change here.
constexpr auto kFirstRow = first_rows_by_kind(kForms);

// form_for stops at the first row of another kind, so a row placed away from its group would never
// be found. This turns such a slip into a build error.
static_assert(rows_of_a_kind_stand_together(kForms, kFirstRow));

// The first fitting row wins, which is why a row without targets must come last in its group:
// placed first, it would hide the others. For SafeAdd, a Spark target takes the first row,
// TRY_ADD; a DuckDB target fails that row's test and falls to the next, SAFE_ADD. The pointer
// refers into the static table, so the caller neither owns nor frees it.
const FixedForm* form_for(const Generator& g, Kind kind) {
  // Both tests are needed to end the walk: the bound for the group at the end of the table, the
  // kind for the others. The kind test also turns away a start index that belongs to no row of
  // this kind.
  for (std::size_t i = kFirstRow[static_cast<std::size_t>(kind)]; i < std::size(kForms) && kForms[i].kind == kind; ++i)
    if (kForms[i].targets == 0 || g.target_in(kForms[i].targets)) return &kForms[i];
  // Reached when the kind has no row, or would have only rows for other targets. In the present
  // table each kind with a targeted row also has a general one, so only the first case arises.
  return nullptr;
}

// The arguments: the child fields of `e` in declaration order, except `dropped`.
void write_fixed_arguments(CallWriter& call, const Expression& e, std::span<const std::string_view> dropped) {
  // The path starts empty, so its first step names a field of `e` itself and not of some node
  // above it. The visitor keeps it up to date, and the callback only reads it.
  traversal::ChildPath path;
  traversal::visit_children_with_path(e, path, [&](const traversal::ChildPath& at, const Expression& child) {
    // Only the first step counts, so children reached through the same field are kept or dropped
    // together. front() needs a path of at least one step for each child visited.
    const std::string_view field = at.front().field();
    // The names are compared exactly with those the traversal gives: a misspelt one in a row would
    // match nothing, and its argument would be written after all. A dropped child leaves no gap
    // and no note in the call. In a RegexpExtractAll node, children under parameters, position and
    // occurrence are passed over, and the others move up in order.
    if (std::find(dropped.begin(), dropped.end(), field) == dropped.end()) call.arg(&child);
  });
}

}  // namespace

// constinit makes the span ready before any code runs, so static initializers elsewhere may read
// it. It only views kForms, which lives as long as the program. The extern declaration in the
// header gives this const external linkage; without it the name would be local to this file.
constinit const std::span<const FixedForm> kFixedForms{kForms};

// The node's kind alone selects the form, and its children are not checked for number or type.
// Names go out in the configured case unless the row is verbatim, as for arraySum: ClickHouse
// tells most function names apart by case, so another casing would not name the same function.
Status write_fixed_form(Generator& g, const Expression& e) {
  const FixedForm* form = form_for(g, e.kind());
  // Nothing of a call has been written yet, so the comment takes the place of the whole
  // expression.
  if (!form) return write_unsupported_comment(g, "unsupported expression");
  // Spelled and laid out as a plain call: a target without the form reads it back as one.
  CallWriter call = form->verbatim ? CallWriter::verbatim(g, form->name) : CallWriter::plain_call(g, form->name);
  // A row can drop at most four fields, the size of its array, and JSONExtractScalar already uses
  // all four. The span passed here views the row in the static table.
  write_fixed_arguments(call, e, form->dropped);
  // The steps above hand back no Status, so the one from close() is the only result of the call
  // and has to be returned.
  return call.close();
}

}  // namespace trelvane::gen
