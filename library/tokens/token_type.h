// The kinds of tokens. The numbers are fixed: keyword tests work on number ranges, token
// records store the number, and every tokenizer table maps text to these values.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace trelvane::tokens {

// Sixteen bits, because 534 kinds do not fit in eight. The number after each row is the value of
// its first kind, so Or, the ninth on the row marked 25, is 33. A new kind raises the number of
// every kind after it: the row numbers, kTokenTypeCount and the name list in token_type.cpp have
// to follow, and so does the keyword count there if the kind falls inside a keyword range.
enum class TokenType : std::uint16_t {
  LParen, RParen, LBracket, RBracket, LBrace, RBrace, Comma, Dot, Dash, Plus, Colon, DotColon, DColon,  // 0
  DColonDollar, DColonPercent, DColonQMark, DQMark, Semicolon, Star, Backslash, Slash, Lt, Lte, Gt, Gte,  // 13
  Not, Eq, Neq, NullsafeEq, ColonEq, ColonGt, NColonGt, And, Or, Amp, DPipe, PipeGt, Pipe, PipeSlash,  // 25
  DPipeSlash, Caret, CaretAt, LtLt, GtGt, Tilde, Arrow, DArrow, FArrow, Hash, HashArrow, DHashArrow,  // 39
  LrArrow, DAt, AtAt, AtQMark, LtAt, AtGt, Dollar, Parameter, Session, SessionParameter, SessionUser,  // 51
  DAmp, AmpLt, AmpGt, Adjacent, Xor, DStar, QMarkAmp, QMarkPipe, HashDash, Exclamation, UriStart,  // 62
  BlockStart, BlockEnd, Space, Break, BlockComment, LineComment, String, DollarString,  // 73
  TripleDoubleQuotedString, TripleSingleQuotedString, Number, Identifier, QuotedIdentifier, Database,  // 81
  Column, ColumnDef, Schema, Table, Warehouse, Stage, Streamlit, Var, BitString, HexString, HexNumber,  // 87
  ByteString, NationalString, EscapeString, RawString, HeredocString, HeredocStringAlternative,  // 98
  UnicodeString, Bit, Boolean, TinyInt, UTinyInt, SmallInt, USmallInt, MediumInt, UMediumInt, Int, UInt,  // 104
  BigInt, UBigInt, BigNum, Int128, UInt128, Int256, UInt256, Float, Double, UDouble, Decimal, Decimal32,  // 115
  Decimal64, Decimal128, Decimal256, DecFloat, UDecimal, BigDecimal, Char, NChar, VarChar, NVarChar,  // 127
  BpChar, Text, MediumText, LongText, Blob, MediumBlob, LongBlob, TinyBlob, TinyText, Name, Binary,  // 137
  VarBinary, Json, JsonB, Time, TimeTz, TimeNs, Timestamp, TimestampTz, TimestampLtz, TimestampNtz,  // 148
  TimestampS, TimestampMs, TimestampNs, DateTime, DateTime2, DateTime64, SmallDateTime, Date, Date32,  // 158
  Int4Range, Int4MultiRange, Int8Range, Int8MultiRange, NumRange, NumMultiRange, TsRange, TsMultiRange,  // 167
  TsTzRange, TsTzMultiRange, DateRange, DateMultiRange, Uuid, Geography, GeographyPoint, Nullable,  // 175
  Geometry, Point, Ring, LineString, LocalTime, LocalTimestamp, SysTimestamp, MultiLineString, Polygon,  // 183
  MultiPolygon, HllSketch, HStore, Super, Serial, SmallSerial, BigSerial, Xml, Year, UserDefined, Money,  // 192
  SmallMoney, RowVersion, Image, Variant, Object, Inet, IpAddress, IpPrefix, Ipv4, Ipv6, Enum, Enum8,  // 203
  Enum16, FixedString, LowCardinality, Nested, AggregateFunction, SimpleAggregateFunction, TDigest,  // 215
  Unknown, Vector, Dynamic, Void, Add, Alias, Alter, All, Anti, Any, Apply, Array, Asc, AsOf, Attach,  // 222
  AutoIncrement, Begin, Between, BulkCollectInto, Cache, Cascade, Case, CharacterSet, Cluster,  // 237
  ClusterBy, Collate, Command, Comment, Commit, Prepare, Preserve, Connect, ConnectBy, Constraint, Copy,  // 246
  Create, Cross, Cube, CurrentDate, CurrentDateTime, CurrentSchema, CurrentTime, CurrentTimestamp,  // 257
  CurrentUser, CurrentRole, CurrentCatalog, Declare, Default, Delete, Desc, Describe, Detach,  // 265
  Dictionary, Distinct, Distribute, DistributeBy, Div, Drop, Else, End, Escape, Except, Execute, Exists,  // 274
  False, Fetch, File, FileFormat, Filter, Final, First, For, Force, ForeignKey, Format, From, Full,  // 286
  Function, Get, Glob, Global, Grant, GroupBy, GroupingSets, Having, Hint, Ignore, ILike, In, Index,  // 299
  IndexedBy, Inner, Input, Insert, Install, Intersect, Interval, Into, Inpath, InputFormat, Introducer,  // 312
  IRLike, Is, IsNull, Join, JoinMarker, Keep, Key, Kill, Lambda, Language, Lateral, Left, Like, NotLike,  // 323
  NotILike, NotRLike, NotIRLike, Limit, List, Load, Local, Lock, Map, Match, MatchCondition,  // 337
  MatchRecognize, MemberOf, Materialized, Merge, Mod, Model, Natural, Next, NoAction, Nothing, NotNull,  // 348
  Null, ObjectIdentifier, Offset, On, Only, Operator, OrderBy, OrderSiblingsBy, Ordered, Ordinality,  // 359
  Out, Outer, Output, Over, Overlaps, Overwrite, Partition, PartitionBy, Percent, Pivot, Placeholder,  // 369
  Positional, Pragma, Prewhere, PrimaryKey, Procedure, Properties, PseudoType, Put, Qualify, Quote,  // 380
  QDColon, Range, Recursive, Refresh, Rename, Replace, Returning, Revoke, References, Restrict, Right,  // 390
  RLike, Rollback, Rollup, Row, Rows, Select, Semi, Savepoint, Separator, Sequence, Serde,  // 401
  SerdeProperties, Set, Settings, Show, Siblings, SimilarTo, Some, Sort, SortBy, SoundsLike, StartWith,  // 412
  StorageIntegration, StraightJoin, Struct, Summarize, TableSample, Sample, Bernoulli, System, Block,  // 423
  Seed, Repeatable, Tag, Temporary, Transaction, To, Top, Then, True, Truncate, Uncache, Union, Unnest,  // 432
  // Use ends one keyword range and Values begins the next, which is how Using, between them, stays
  // out of the keyword kinds.
  Unpivot, Update, Use, Using, Values, View, SemanticView, Volatile, When, Where, Window, With, Ties,  // 445
  Exclude, No, Others, Unique, UtcDate, UtcTime, UtcTimestamp, VersionSnapshot, TimestampSnapshot,  // 458
  Option, Sink, Source, Analyze, Namespace, Export, As, By, Nulls, Respect, Last, If, Cast, TryCast,  // 467
  SafeCast, Count, Extract, Substring, Trim, Leading, Trailing, Both, Position, Overlaying, Placing,  // 481
  Treat, Within, Group, Order, Unbounded, Preceding, Following, Current, Groups, Trigger, Type, Domain,  // 492
  Returns, Body, Increment, Minvalue, Maxvalue, Start, Cycle, NoCycle, Prior, Generated, Identity,  // 504
  Always, Measures, Pattern, Define, Running, Owned, After, Before, Instead, Each, Statement,  // 515
  // Eof has to stay last: the count below is checked against it, and the keyword range from Within
  // to Restart ends just before it.
  Referencing, Old, New, Of, Check, Authorization, Restart, Eof,  // 526
};

// Sizes the name tables and the bit sets, which are indexed by kind number.
inline constexpr std::size_t kTokenTypeCount = 534;
// Numbers start at 0, so the last kind, 533, plus one gives the count. A kind added before Eof, or
// removed, without changing the constant stops the build.
static_assert(static_cast<std::size_t>(TokenType::Eof) + 1 == kTokenTypeCount);

// CamelCase display name ("LParen"); parser messages print kinds by it.
std::string_view token_type_name(TokenType type) noexcept;
// Upper snake-case name used in token dicts ("L_PAREN", "JSON_B", "DATE_TIME64").
std::string_view token_type_snake_name(TokenType type) noexcept;

// Constant-time membership over all kinds.
class TokenTypeSet {
 public:
  // The words start at zero, so a default set is empty and can be filled with insert, as the
  // keyword set is.
  constexpr TokenTypeSet() = default;
  // Not explicit, so that a set can be written as = {...}; a kind listed twice is stored once.
  constexpr TokenTypeSet(std::initializer_list<TokenType> types) {
    for (TokenType t : types) insert(t);
  }
  // Word i / 64 holds the kind and bit i % 64 marks it: String is 79, so word 1, bit 15. The
  // shifted one must be 64 bits wide, as shifting a 32-bit value by 32 or more is undefined. The
  // OR keeps the kinds already in the word.
  constexpr void insert(TokenType t) noexcept {
    const auto i = static_cast<std::size_t>(t);
    words_[i / 64] |= std::uint64_t{1} << (i % 64);
  }
  // Moves the kind's bit down to bit 0 and masks off the rest, with no search. The number is not
  // checked: 576 or more would index past the nine words.
  constexpr bool contains(TokenType t) const noexcept {
    const auto i = static_cast<std::size_t>(t);
    return (words_[i / 64] >> (i % 64)) & 1u;
  }
  // Counts set bits, so the result is the number of distinct kinds, not of inserts, worked out
  // anew on each call. The compiler builtin also runs in constant expressions, which lets
  // static_assert check the sizes of the constant sets.
  constexpr std::size_t size() const noexcept {
    std::size_t n = 0;
    for (auto w : words_) n += static_cast<std::size_t>(__builtin_popcountll(w));
    return n;
  }

 private:
  // Rounded up to whole words: (534 + 63) / 64 is 9, giving 576 bits, of which 42 stay unused.
  // Plain division would give 8 words, with no room for the kinds from 512 (Prior) on.
  std::array<std::uint64_t, (kTokenTypeCount + 63) / 64> words_{};
};

// The 261 keyword kinds (all within 25..532). Using, Leading, Trailing and Both come from the
// keyword map but are not keyword kinds.
bool is_keyword_type(TokenType type) noexcept;
// The 128 kinds that name data types.
const TokenTypeSet& type_token_set() noexcept;
// The 15 kinds that are functions called without parentheses.
const TokenTypeSet& niladic_token_set() noexcept;

}  // namespace trelvane::tokens
