/*
 * Builds, at compile time, the name tables and kind sets that the lookup functions at the end
 * read. The snake-case names are derived from the display names: one pass measures them, so that
 * the character array has its exact size, and a second writes them back to back and records where
 * each begins. The three sets are bit sets filled from lists of kinds, with their sizes checked by
 * static_assert. Names are found by the number of a TokenType without a range check, so the name
 * list must follow the enum's order and callers must pass a declared kind.
 */
#include "tokens/token_type.h"

#include <algorithm>

namespace trelvane::tokens {
namespace {

// Entry k names the kind with number k, so a kind added to the enum needs its name at the same
// place. A name left out would shift the later ones by one kind and leave the last entry empty, as
// the array accepts fewer initializers than its size; one too many does not compile.
constexpr std::array<std::string_view, kTokenTypeCount> kDisplayNames = {
    "LParen", "RParen", "LBracket", "RBracket", "LBrace", "RBrace", "Comma", "Dot", "Dash", "Plus", "Colon",
    "DotColon", "DColon", "DColonDollar", "DColonPercent", "DColonQMark", "DQMark", "Semicolon", "Star",
    "Backslash", "Slash", "Lt", "Lte", "Gt", "Gte", "Not", "Eq", "Neq", "NullsafeEq", "ColonEq", "ColonGt",
    "NColonGt", "And", "Or", "Amp", "DPipe", "PipeGt", "Pipe", "PipeSlash", "DPipeSlash", "Caret", "CaretAt",
    "LtLt", "GtGt", "Tilde", "Arrow", "DArrow", "FArrow", "Hash", "HashArrow", "DHashArrow", "LrArrow", "DAt",
    "AtAt", "AtQMark", "LtAt", "AtGt", "Dollar", "Parameter", "Session", "SessionParameter", "SessionUser",
    "DAmp", "AmpLt", "AmpGt", "Adjacent", "Xor", "DStar", "QMarkAmp", "QMarkPipe", "HashDash", "Exclamation",
    "UriStart", "BlockStart", "BlockEnd", "Space", "Break", "BlockComment", "LineComment", "String",
    "DollarString", "TripleDoubleQuotedString", "TripleSingleQuotedString", "Number", "Identifier",
    "QuotedIdentifier", "Database", "Column", "ColumnDef", "Schema", "Table", "Warehouse", "Stage",
    "Streamlit", "Var", "BitString", "HexString", "HexNumber", "ByteString", "NationalString", "EscapeString",
    "RawString", "HeredocString", "HeredocStringAlternative", "UnicodeString", "Bit", "Boolean", "TinyInt",
    "UTinyInt", "SmallInt", "USmallInt", "MediumInt", "UMediumInt", "Int", "UInt", "BigInt", "UBigInt",
    "BigNum", "Int128", "UInt128", "Int256", "UInt256", "Float", "Double", "UDouble", "Decimal", "Decimal32",
    "Decimal64", "Decimal128", "Decimal256", "DecFloat", "UDecimal", "BigDecimal", "Char", "NChar", "VarChar",
    "NVarChar", "BpChar", "Text", "MediumText", "LongText", "Blob", "MediumBlob", "LongBlob", "TinyBlob",
    "TinyText", "Name", "Binary", "VarBinary", "Json", "JsonB", "Time", "TimeTz", "TimeNs", "Timestamp",
    "TimestampTz", "TimestampLtz", "TimestampNtz", "TimestampS", "TimestampMs", "TimestampNs", "DateTime",
    "DateTime2", "DateTime64", "SmallDateTime", "Date", "Date32", "Int4Range", "Int4MultiRange", "Int8Range",
    "Int8MultiRange", "NumRange", "NumMultiRange", "TsRange", "TsMultiRange", "TsTzRange", "TsTzMultiRange",
    "DateRange", "DateMultiRange", "Uuid", "Geography", "GeographyPoint", "Nullable", "Geometry", "Point",
    "Ring", "LineString", "LocalTime", "LocalTimestamp", "SysTimestamp", "MultiLineString", "Polygon",
    "MultiPolygon", "HllSketch", "HStore", "Super", "Serial", "SmallSerial", "BigSerial", "Xml", "Year",
    "UserDefined", "Money", "SmallMoney", "RowVersion", "Image", "Variant", "Object", "Inet", "IpAddress",
    "IpPrefix", "Ipv4", "Ipv6", "Enum", "Enum8", "Enum16", "FixedString", "LowCardinality", "Nested",
    "AggregateFunction", "SimpleAggregateFunction", "TDigest", "Unknown", "Vector", "Dynamic", "Void", "Add",
    "Alias", "Alter", "All", "Anti", "Any", "Apply", "Array", "Asc", "AsOf", "Attach", "AutoIncrement",
    "Begin", "Between", "BulkCollectInto", "Cache", "Cascade", "Case", "CharacterSet", "Cluster", "ClusterBy",
    "Collate", "Command", "Comment", "Commit", "Prepare", "Preserve", "Connect", "ConnectBy", "Constraint",
    "Copy", "Create", "Cross", "Cube", "CurrentDate", "CurrentDateTime", "CurrentSchema", "CurrentTime",
    "CurrentTimestamp", "CurrentUser", "CurrentRole", "CurrentCatalog", "Declare", "Default", "Delete",
    "Desc", "Describe", "Detach", "Dictionary", "Distinct", "Distribute", "DistributeBy", "Div", "Drop",
    "Else", "End", "Escape", "Except", "Execute", "Exists", "False", "Fetch", "File", "FileFormat", "Filter",
    "Final", "First", "For", "Force", "ForeignKey", "Format", "From", "Full", "Function", "Get", "Glob",
    "Global", "Grant", "GroupBy", "GroupingSets", "Having", "Hint", "Ignore", "ILike", "In", "Index",
    "IndexedBy", "Inner", "Input", "Insert", "Install", "Intersect", "Interval", "Into", "Inpath",
    "InputFormat", "Introducer", "IRLike", "Is", "IsNull", "Join", "JoinMarker", "Keep", "Key", "Kill",
    "Lambda", "Language", "Lateral", "Left", "Like", "NotLike", "NotILike", "NotRLike", "NotIRLike", "Limit",
    "List", "Load", "Local", "Lock", "Map", "Match", "MatchCondition", "MatchRecognize", "MemberOf",
    "Materialized", "Merge", "Mod", "Model", "Natural", "Next", "NoAction", "Nothing", "NotNull", "Null",
    "ObjectIdentifier", "Offset", "On", "Only", "Operator", "OrderBy", "OrderSiblingsBy", "Ordered",
    "Ordinality", "Out", "Outer", "Output", "Over", "Overlaps", "Overwrite", "Partition", "PartitionBy",
    "Percent", "Pivot", "Placeholder", "Positional", "Pragma", "Prewhere", "PrimaryKey", "Procedure",
    "Properties", "PseudoType", "Put", "Qualify", "Quote", "QDColon", "Range", "Recursive", "Refresh",
    "Rename", "Replace", "Returning", "Revoke", "References", "Restrict", "Right", "RLike", "Rollback",
    "Rollup", "Row", "Rows", "Select", "Semi", "Savepoint", "Separator", "Sequence", "Serde",
    "SerdeProperties", "Set", "Settings", "Show", "Siblings", "SimilarTo", "Some", "Sort", "SortBy",
    "SoundsLike", "StartWith", "StorageIntegration", "StraightJoin", "Struct", "Summarize", "TableSample",
    "Sample", "Bernoulli", "System", "Block", "Seed", "Repeatable", "Tag", "Temporary", "Transaction", "To",
    "Top", "Then", "True", "Truncate", "Uncache", "Union", "Unnest", "Unpivot", "Update", "Use", "Using",
    "Values", "View", "SemanticView", "Volatile", "When", "Where", "Window", "With", "Ties", "Exclude", "No",
    "Others", "Unique", "UtcDate", "UtcTime", "UtcTimestamp", "VersionSnapshot", "TimestampSnapshot",
    "Option", "Sink", "Source", "Analyze", "Namespace", "Export", "As", "By", "Nulls", "Respect", "Last",
    "If", "Cast", "TryCast", "SafeCast", "Count", "Extract", "Substring", "Trim", "Leading", "Trailing",
    "Both", "Position", "Overlaying", "Placing", "Treat", "Within", "Group", "Order", "Unbounded",
    "Preceding", "Following", "Current", "Groups", "Trigger", "Type", "Domain", "Returns", "Body",
    "Increment", "Minvalue", "Maxvalue", "Start", "Cycle", "NoCycle", "Prior", "Generated", "Identity",
    "Always", "Measures", "Pattern", "Define", "Running", "Owned", "After", "Before", "Instead", "Each",
    "Statement", "Referencing", "Old", "New", "Of", "Check", "Authorization", "Restart", "Eof",
};

// "DColonQMark" -> "D_COLON_Q_MARK": an underscore before every capital but the first, all upper
// case; digits stay with the letters before them.
constexpr std::size_t snake_length(std::string_view name) {
  // Starts from the length without underscores and adds one for each capital after index 0: LParen
  // has 6 letters and one such capital, giving 7 for L_PAREN.
  std::size_t n = name.size();
  for (std::size_t i = 1; i < name.size(); ++i) n += (name[i] >= 'A' && name[i] <= 'Z') ? 1 : 0;
  return n;
}

// The sum sizes the character array below, so its counting rule must match the writing rule in
// build_snake_names. If more characters were written than are counted here, the constant
// evaluation would index past the array and fail to compile.
constexpr std::size_t total_snake_length() {
  std::size_t n = 0;
  for (auto name : kDisplayNames) n += snake_length(name);
  return n;
}

// The names stand in one run of characters without separators or terminators. Name k covers
// offsets[k] up to, but not including, offsets[k + 1]; the extra last offset gives the final kind
// an end too.
struct SnakeNames {
  std::array<char, total_snake_length()> chars{};
  std::array<std::size_t, kTokenTypeCount + 1> offsets{};
};

constexpr SnakeNames build_snake_names() {
  SnakeNames out;
  std::size_t at = 0;
  for (std::size_t k = 0; k < kTokenTypeCount; ++k) {
    // Taken before the name's first character is written: LParen starts at 0, RParen at 7, after
    // the 7 characters of L_PAREN, and LBracket at 14.
    out.offsets[k] = at;
    const std::string_view name = kDisplayNames[k];
    for (std::size_t i = 0; i < name.size(); ++i) {
      const char c = name[i];
      const bool upper = c >= 'A' && c <= 'Z';
      // The index test keeps a name from starting with an underscore. Digits get none, so
      // DateTime64 becomes DATE_TIME64.
      if (upper && i > 0) out.chars[at++] = '_';
      // Done by arithmetic because std::toupper cannot run in a constant expression; capitals and
      // digits pass unchanged.
      out.chars[at++] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
  }
  out.offsets[kTokenTypeCount] = at;
  return out;
}

// Being constexpr, the table is complete before any code runs, so initializers of globals
// elsewhere can already use the names.
constexpr SnakeNames kSnakeNames = build_snake_names();

using enum TokenType;

// Each pair stands for a run of consecutive enum numbers, so its meaning depends on the enum's
// order: {And, Or} is 32 and 33, while {Database, Column} and {Schema, Warehouse} take 86, 87 and
// 89 to 91 but leave out ColumnDef at 88. A kind inserted in the enum between the ends of a pair
// joins the set without being named here.
constexpr TokenTypeSet kKeywordTypes = [] {
  // Ranges of keyword kinds, inclusive.
  constexpr std::pair<TokenType, TokenType> ranges[] = {
      {Not, Not}, {And, Or}, {Database, Column}, {Schema, Warehouse}, {Boolean, TinyInt}, {SmallInt, SmallInt},
      {Int, UBigInt}, {Int128, Double}, {Decimal, Decimal}, {Char, Char}, {VarChar, VarChar}, {Text, Text},
      {Blob, Blob}, {Binary, Json}, {Time, Time}, {Timestamp, TimestampTz}, {DateTime, DateTime}, {Date, Date},
      {Enum, Enum}, {Add, Add}, {Alter, AsOf}, {AutoIncrement, Between}, {Cache, Case}, {Cluster, Cluster},
      {Collate, Collate}, {Comment, Connect}, {Constraint, Cube}, {Declare, Describe}, {Distinct, Distribute},
      {Drop, Fetch}, {FileFormat, For}, {ForeignKey, Glob}, {Grant, GroupBy}, {Having, Having}, {Ignore, Index},
      {Inner, Insert}, {Intersect, InputFormat}, {Is, Join}, {Keep, Like}, {Limit, Limit}, {Load, Match},
      {MatchRecognize, MatchRecognize}, {Materialized, Merge}, {Natural, Next}, {NotNull, Null},
      {Offset, OrderBy}, {Ordinality, Ordinality}, {Outer, Partition}, {Percent, Pivot}, {Pragma, Procedure},
      {Put, Qualify}, {Range, Siblings}, {Some, Sort}, {StraightJoin, Struct}, {TableSample, Repeatable},
      {Temporary, Union}, {Unpivot, Use}, {Values, View}, {When, Unique}, {Namespace, Namespace},
      {As, SafeCast}, {Extract, Extract}, {Placing, Placing}, {Within, Restart},
  };
  TokenTypeSet set;
  for (auto [first, last] : ranges) {
    // The upper end is included, so {Not, Not} inserts one kind. The loop counts in std::size_t
    // because a scoped enum has no increment.
    for (auto t = static_cast<std::size_t>(first); t <= static_cast<std::size_t>(last); ++t) {
      set.insert(static_cast<TokenType>(t));
    }
  }
  return set;
}();
// A change to the ranges or the enum that alters the number of keyword kinds stops the build here.
// Distinct kinds are counted, so an overlap between ranges would not count twice.
static_assert(kKeywordTypes.size() == 261);

// Listed one by one because the kinds are scattered over the enum, from Bit at 105 to Struct among
// the later keywords. The set overlaps the keyword kinds: Int, Null, Interval and Range are in
// both, so passing one test does not rule out the other.
constexpr TokenTypeSet kTypeTokens = {
    Bit, Boolean, TinyInt, UTinyInt, SmallInt, USmallInt, MediumInt, UMediumInt, Int, UInt, BigInt, UBigInt,
    BigNum, Int128, UInt128, Int256, UInt256, Float, Double, UDouble, Decimal, Decimal32, Decimal64, Decimal128,
    Decimal256, DecFloat, UDecimal, BigDecimal, Char, NChar, VarChar, NVarChar, BpChar, Text, MediumText,
    LongText, TinyText, Name, FixedString, Binary, VarBinary, Blob, MediumBlob, LongBlob, TinyBlob, Date, Date32,
    Time, TimeTz, TimeNs, Timestamp, TimestampTz, TimestampLtz, TimestampNtz, TimestampS, TimestampMs,
    TimestampNs, DateTime, DateTime2, DateTime64, SmallDateTime, Year, Interval, Json, JsonB, Uuid, Geography,
    GeographyPoint, Geometry, Point, Ring, LineString, MultiLineString, Polygon, MultiPolygon, Int4Range,
    Int4MultiRange, Int8Range, Int8MultiRange, NumRange, NumMultiRange, TsRange, TsMultiRange, TsTzRange,
    TsTzMultiRange, DateRange, DateMultiRange, HllSketch, HStore, Serial, SmallSerial, BigSerial, Xml, Super,
    PseudoType, UserDefined, Money, SmallMoney, RowVersion, Image, Variant, Object, ObjectIdentifier, Inet,
    IpAddress, IpPrefix, Ipv4, Ipv6, Unknown, Null, TDigest, Vector, Void, Dynamic, Enum, Enum8, Enum16, Array,
    List, LowCardinality, Map, Nullable, Range, File, Nested, Struct, AggregateFunction, SimpleAggregateFunction,
};
static_assert(kTypeTokens.size() == 128);

// None of these kinds is in kKeywordTypes or kTypeTokens; the Current kinds, for example, lie
// between the keyword range that ends at Cube and the one that begins at Declare. Code that wants
// them together with the keywords has to ask both sets.
constexpr TokenTypeSet kNiladicTokens = {
    CurrentDate, CurrentDateTime, CurrentTime, CurrentTimestamp, CurrentUser, CurrentRole, CurrentSchema,
    CurrentCatalog, LocalTime, LocalTimestamp, SysTimestamp, UtcDate, UtcTime, UtcTimestamp, SessionUser,
};
static_assert(kNiladicTokens.size() == 15);

}  // namespace

std::string_view token_type_name(TokenType type) noexcept {
  return kDisplayNames[static_cast<std::size_t>(type)];
}

std::string_view token_type_snake_name(TokenType type) noexcept {
  const auto k = static_cast<std::size_t>(type);
  // The length is the distance to the next offset: kind 0 gives 7 - 0 characters from the start,
  // L_PAREN. No NUL follows the name, so the view must be used with its length and not as a C
  // string.
  return {kSnakeNames.chars.data() + kSnakeNames.offsets[k], kSnakeNames.offsets[k + 1] - kSnakeNames.offsets[k]};
}

bool is_keyword_type(TokenType type) noexcept { return kKeywordTypes.contains(type); }
// Refers to the one constant set, which lives as long as the program, so a caller may keep the
// reference.
const TokenTypeSet& type_token_set() noexcept { return kTypeTokens; }
const TokenTypeSet& niladic_token_set() noexcept { return kNiladicTokens; }

}  // namespace trelvane::tokens
