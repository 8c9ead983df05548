/*
 * Builds the default keyword table and the default tokenizer configuration, and holds the
 * operations that change a keyword table. The first build, growth and erasure all place keys
 * through `insert`, which asks `slot_of` for the matching slot or a free one. `heads_`, `slots_`,
 * `keys_`, `mask_` and `shift_` together describe one table, so they have to change together.
 * `default_tokenizer_config` copies the shared keyword map, so a caller can edit its configuration
 * without touching the map others read.
 */
#include "tokens/tokenizer_config.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace trelvane::tokens {
namespace {

using enum TokenType;

// The views point at string literals; `KeywordMap::insert` copies the characters into the map's
// own `keys_`.
struct KeywordEntry {
  std::string_view text;
  TokenType type;
};

// In insertion order; FIRST is inserted twice, so 241 entries give 240 keys.
constexpr KeywordEntry kDefaultKeywords[] = {
    {"SELECT", Select}, {"FROM", From}, {"WHERE", Where}, {"AND", And}, {"OR", Or}, {"NOT", Not}, {"AS", As},
    {"ON", On}, {"JOIN", Join}, {"LEFT", Left}, {"RIGHT", Right}, {"INNER", Inner}, {"OUTER", Outer},
    {"OUTPUT", Output}, {"FULL", Full}, {"CROSS", Cross}, {"SEMI", Semi}, {"ANTI", Anti},
    {"STRAIGHT_JOIN", StraightJoin}, {"UNION", Union}, {"EXCEPT", Except}, {"MINUS", Except},
    {"INTERSECT", Intersect}, {"GROUP", Group}, {"CUBE", Cube}, {"ROLLUP", Rollup}, {"WITHIN", Within},
    {"ORDER", Order}, {"BY", By}, {"HAVING", Having}, {"LIMIT", Limit}, {"OFFSET", Offset},
    {"ORDINALITY", Ordinality}, {"FETCH", Fetch}, {"FIRST", First}, {"NEXT", Next}, {"ONLY", Only},
    {"KEEP", Keep}, {"IGNORE", Ignore}, {"INPUT", Input}, {"CASE", Case}, {"WHEN", When}, {"THEN", Then},
    {"ELSE", Else}, {"END", End}, {"ENDIF", End}, {"NULL", Null}, {"TRUE", True}, {"FALSE", False},
    {"IS", Is}, {"IN", In}, {"BETWEEN", Between}, {"OVERLAPS", Overlaps}, {"LIKE", Like}, {"ILIKE", ILike},
    {"RLIKE", RLike}, {"REGEXP", RLike}, {"ESCAPE", Escape}, {"EXISTS", Exists}, {"DISTINCT", Distinct},
    {"ALL", All}, {"WITH", With}, {"CREATE", Create}, {"DROP", Drop}, {"ALTER", Alter},
    {"TRUNCATE", Truncate}, {"TABLE", Table}, {"VIEW", View}, {"INDEX", Index}, {"COLUMN", Column},
    {"CONSTRAINT", Constraint}, {"ADD", Add}, {"CASCADE", Cascade}, {"RESTRICT", Restrict},
    {"RENAME", Rename}, {"TEMPORARY", Temporary}, {"TEMP", Temporary}, {"UNIQUE", Unique},
    {"PRIMARY", PrimaryKey}, {"FOREIGN", ForeignKey}, {"KEY", Key}, {"KILL", Kill},
    {"REFERENCES", References}, {"DEFAULT", Default}, {"DECLARE", Declare}, {"AUTO_INCREMENT", AutoIncrement},
    {"AUTOINCREMENT", AutoIncrement}, {"MATERIALIZED", Materialized}, {"REPLACE", Replace}, {"TO", To},
    {"INSERT", Insert}, {"OVERWRITE", Overwrite}, {"UPDATE", Update}, {"USE", Use}, {"WAREHOUSE", Warehouse},
    {"GLOB", Glob}, {"DELETE", Delete}, {"MERGE", Merge}, {"CACHE", Cache}, {"UNCACHE", Uncache},
    {"REFRESH", Refresh}, {"GRANT", Grant}, {"REVOKE", Revoke}, {"COMMENT", Comment}, {"COLLATE", Collate},
    {"INTO", Into}, {"VALUES", Values}, {"SET", Set}, {"SETTINGS", Settings}, {"SEPARATOR", Separator},
    {"ASC", Asc}, {"DESC", Desc}, {"NULLS", Nulls}, {"RESPECT", Respect}, {"FIRST", First}, {"LAST", Last},
    {"IF", If}, {"CAST", Cast}, {"TRY_CAST", TryCast}, {"SAFE_CAST", SafeCast}, {"OVER", Over},
    {"PARTITION", Partition}, {"PLACING", Placing}, {"WINDOW", Window}, {"ROWS", Rows}, {"RANGE", Range},
    {"FILTER", Filter}, {"NATURAL", Natural}, {"USING", Using}, {"UNBOUNDED", Unbounded},
    {"PRECEDING", Preceding}, {"FOLLOWING", Following}, {"CURRENT", Current}, {"ROW", Row},
    {"GROUPS", Groups}, {"RECURSIVE", Recursive}, {"BOTH", Both}, {"LEADING", Leading},
    {"TRAILING", Trailing}, {"INTERVAL", Interval}, {"TOP", Top}, {"QUALIFY", Qualify}, {"SAMPLE", Sample},
    {"TABLESAMPLE", TableSample}, {"BERNOULLI", Bernoulli}, {"SYSTEM", System}, {"BLOCK", Block},
    {"TIES", Ties}, {"LATERAL", Lateral}, {"LAMBDA", Lambda}, {"APPLY", Apply}, {"CONNECT", Connect},
    {"CLUSTER", Cluster}, {"DISTRIBUTE", Distribute}, {"SORT", Sort}, {"PIVOT", Pivot},
    {"PREWHERE", Prewhere}, {"UNPIVOT", Unpivot}, {"FOR", For}, {"ANY", Any}, {"SOME", Some}, {"ASOF", AsOf},
    {"PERCENT", Percent}, {"EXCLUDE", Exclude}, {"NO", No}, {"OTHERS", Others}, {"OPERATOR", Operator},
    {"SCHEMA", Schema}, {"NAMESPACE", Namespace}, {"DATABASE", Database}, {"FUNCTION", Function},
    {"PROCEDURE", Procedure}, {"PROC", Procedure}, {"SEQUENCE", Sequence}, {"TRIGGER", Trigger},
    {"TYPE", Type}, {"DOMAIN", Domain}, {"RETURNS", Returns}, {"RETURNING", Returning},
    {"LANGUAGE", Language}, {"ROLLBACK", Rollback}, {"COMMIT", Commit}, {"BEGIN", Begin},
    {"DESCRIBE", Describe}, {"PREPARE", Prepare}, {"PRESERVE", Preserve}, {"TRANSACTION", Transaction},
    {"SAVEPOINT", Savepoint}, {"BODY", Body}, {"INCREMENT", Increment}, {"MINVALUE", Minvalue},
    {"MAXVALUE", Maxvalue}, {"CYCLE", Cycle}, {"NOCYCLE", NoCycle}, {"PRIOR", Prior}, {"MATCH", Match},
    {"MATCH_RECOGNIZE", MatchRecognize}, {"MEASURES", Measures}, {"PATTERN", Pattern}, {"DEFINE", Define},
    {"RUNNING", Running}, {"FINAL", Final}, {"OWNED", Owned}, {"AFTER", After}, {"BEFORE", Before},
    {"INSTEAD", Instead}, {"EACH", Each}, {"STATEMENT", Statement}, {"REFERENCING", Referencing},
    {"OLD", Old}, {"NEW", New}, {"OF", Of}, {"CHECK", Check}, {"START", Start}, {"ENUM", Enum},
    {"AUTHORIZATION", Authorization}, {"RESTART", Restart}, {"DATE", Date}, {"TIME", Time},
    {"TIMESTAMP", Timestamp}, {"DATETIME", DateTime}, {"GENERATED", Generated}, {"IDENTITY", Identity},
    {"ALWAYS", Always}, {"LOAD", Load}, {"LOCAL", Local}, {"INPATH", Inpath}, {"INPUTFORMAT", InputFormat},
    {"SERDE", Serde}, {"SERDEPROPERTIES", SerdeProperties}, {"FORMAT", Format}, {"PRAGMA", Pragma},
    {"SHOW", Show}, {"SIBLINGS", Siblings}, {"COPY", Copy}, {"PUT", Put}, {"GET", Get}, {"EXEC", Execute},
    {"EXECUTE", Execute}, {"ISNULL", IsNull}, {"NOTNULL", NotNull},
};
// Counts listed pairs, not distinct keys, so an entry lost or added in an edit stops the build.
static_assert(std::size(kDefaultKeywords) == 241);

struct CharTokenEntry {
  char c;
  TokenType type;
};

// The quote characters ', " and ` are absent because `default_tokenizer_config` registers them as
// quotes. '%' gives the same kind as the keyword PERCENT.
constexpr CharTokenEntry kDefaultSingleTokens[] = {
    {'(', LParen}, {')', RParen}, {'[', LBracket}, {']', RBracket}, {'{', LBrace}, {'}', RBrace},
    {',', Comma},  {'.', Dot},    {';', Semicolon}, {'+', Plus},   {'-', Dash},   {'*', Star},
    {'/', Slash},  {'%', Percent}, {'&', Amp},     {'|', Pipe},   {'^', Caret},  {'~', Tilde},
    {'<', Lt},     {'>', Gt},     {'=', Eq},        {'!', Exclamation}, {':', Colon}, {'@', DAt},
    {'#', Hash},   {'$', Dollar}, {'?', Parameter},
};
static_assert(std::size(kDefaultSingleTokens) == 27);

// The table starts at 64 slots and doubles as it fills. 240 keys need at least 960 slots to stay a
// quarter full, so it ends at 1024.
KeywordMap build_keyword_map() {
  KeywordMap map;
  for (const auto& [text, type] : kDefaultKeywords) map.insert(text, type);
  return map;
}

}  // namespace

// Rebuilds the table with only the live keys; also compacts the key text after erasures.
void KeywordMap::rehash(std::size_t slot_count) {
  // Copied out first, because the keys are read through `heads_`, `slots_` and `keys_`, which are
  // wiped next.
  const auto live = entries();
  heads_.assign(slot_count, Head{});
  slots_.assign(slot_count, Slot{});
  // Works as a modulo only for a power of two, which starting at 64 and doubling guarantees.
  mask_ = slot_count - 1;
  // `home_of` keeps the top bits of a 64-bit product: 64 slots have 6 trailing zeros, so the shift
  // is 58 and the result lies in 0 to 63.
  shift_ = 64 - static_cast<unsigned>(std::countr_zero(slot_count));
  keys_.clear();
  size_ = 0;
  max_key_length_ = 0;
  // These inserts cannot trigger another rehash: the live keys filled at most a quarter of the old
  // slots, and there are now more.
  for (const auto& [key, type] : live) insert(key, type);
}

// Keys are kept upper-cased: words are looked up by their upper-case form.
void KeywordMap::insert(std::string_view key, TokenType type) {
  if (key.empty() || key.size() > UINT16_MAX) return;  // no word is empty; no keyword is that long
  std::string upper(key);
  // Changes ASCII letters only; other bytes, including those of multi-byte characters, are stored
  // as given.
  for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  // A quarter full at most: most scanned words are no keys, and a miss should end at once.
  if ((size_ + 1) * 4 > heads_.size()) rehash(heads_.empty() ? 64 : heads_.size() * 2);
  // Looked up after any growth, since a rehash moves every slot. The growth test does not know
  // whether the key exists, so replacing a kind can also grow the table: with 16 keys in 64 slots,
  // 17 * 4 = 68 exceeds 64.
  const std::size_t i = slot_of(upper, 0, upper.size());
  if (heads_[i].length == 0) {
    const Folded f = fold(upper, 0, upper.size());
    // Clearing the 0x20 bit makes '{' (0x7B) equal to '[' (0x5B), so a key with other characters
    // needs the byte comparison. So does one above 16 bytes, whose middle is in neither `first`
    // nor `last`. No default key needs it; the longest have 15 bytes.
    const bool plain = std::ranges::all_of(upper, [](char c) {
      return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '@' || c == '#';
    });
    // A nonzero length is what marks the slot as taken.
    heads_[i].length = static_cast<std::uint16_t>(upper.size());
    // The offset is the size of `keys_` before the append below, so the two statements must stay
    // in this order. In a new map SELECT gets offset 0 and FROM offset 6.
    slots_[i] = Slot{f.first, f.last, static_cast<std::uint32_t>(keys_.size()), !plain || upper.size() > 16};
    keys_ += upper;
    ++size_;
    // `find_word_in` rejects longer words by this bound before probing. While it is 0 every word
    // is rejected, which keeps lookups off the empty vectors of a new map.
    max_key_length_ = std::max(max_key_length_, upper.size());
  }
  // Reached for new and existing keys alike; for an existing key this is the only change.
  heads_[i].type = type;
}

// Matches the key in any letter case and leaves the map alone when it is absent. A probe stops at
// the first free slot, so freeing one in the middle of a run would hide the keys placed behind it.
void KeywordMap::erase(std::string_view key) {
  if (!find_word(key)) return;
  // Linear probing cannot simply free a slot; rebuilding is fine for this rare operation.
  std::vector<std::pair<std::string, TokenType>> kept = entries();
  std::erase_if(kept, [&](const auto& entry) { return equals_upper(key, entry.first); });
  // The slot count stays the same, so `mask_` and `shift_` remain valid.
  heads_.assign(heads_.size(), Head{});
  slots_.assign(slots_.size(), Slot{});
  keys_.clear();
  size_ = 0;
  // `insert` only ever raises this value, so it must restart at 0 to shrink when the longest key
  // goes.
  max_key_length_ = 0;
  for (const auto& [k, type] : kept) insert(k, type);
}

// Returns owned copies in slot order, so the result outlives the rebuild that `rehash` and `erase`
// do next.
std::vector<std::pair<std::string, TokenType>> KeywordMap::entries() const {
  std::vector<std::pair<std::string, TokenType>> out;
  out.reserve(size_);
  for (std::size_t i = 0; i < heads_.size(); ++i) {
    if (heads_[i].length != 0) out.emplace_back(std::string(key_of(i)), heads_[i].type);
  }
  return out;
}

// A function-local static is initialized on the first call, and the language makes that safe when
// several threads arrive together.
const KeywordMap& default_keyword_map() {
  static const KeywordMap map = build_keyword_map();
  return map;
}

TokenizerConfig default_tokenizer_config() {
  TokenizerConfig config;
  config.keywords = default_keyword_map();
  for (const auto& [c, type] : kDefaultSingleTokens) config.single_tokens.insert(static_cast<char32_t>(c), type);
  // Three double quotes delimit a string, while a single one is registered below as an identifier
  // quote.
  config.quotes = {{"'", "'"}, {"\"\"\"", "\"\"\""}};
  config.identifier_quotes.insert(U'"', U'"');
  config.identifier_quotes.insert(U'`', U'`');
  // A comment without a closing marker is stored as nullopt.
  config.comments = {{"--", std::nullopt}, {"/*", "*/"}};
  // The backslash is not in the list, so backslash escapes are off by default.
  config.string_escapes = {U'\''};
  return config;
}

}  // namespace trelvane::tokens
