// Every setting by which one dialect's tokenizing differs from another's. A finished value is
// shared by reference count and never changed; dialects start from `default_tokenizer_config`
// and change fields before sharing it.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dialect_type.h"
#include "tokens/token_type.h"

namespace trelvane::tokens {

// Upper-case word -> kind. An open-addressing table that looks words up as written (ASCII
// letters compared without case) without copying them: the scanner calls it for every word.
class KeywordMap {
 public:
  KeywordMap() = default;
  // Keys are kept upper-cased; inserting an existing key replaces its kind.
  void insert(std::string_view key, TokenType type);
  void erase(std::string_view key);
  // A word as written, its ASCII letters compared without case.
  std::optional<TokenType> find_word(std::string_view word) const noexcept {
    return find_word_in(word, 0, word.size());
  }
  // The word text[begin, end); reads whole machine words around it where `text` allows.
  [[gnu::always_inline]] std::optional<TokenType> find_word_in(std::string_view text, std::size_t begin,
                                                                std::size_t end) const noexcept {
    // One unsigned test rules out the empty word too, and every word of a map without keys.
    if (end - begin - 1 >= max_key_length_) return std::nullopt;
    return find_sized_word_in(text, begin, end);
  }
  // The same for a word known to be no longer than the longest key, and not empty.
  [[gnu::always_inline]] std::optional<TokenType> find_sized_word_in(std::string_view text, std::size_t begin,
                                                                      std::size_t end) const noexcept {
    const Head& head = heads_[slot_of(text, begin, end)];
    if (head.length == 0) return std::nullopt;
    return head.type;
  }
  std::size_t max_key_length() const noexcept { return max_key_length_; }
  // An upper-case key exactly (a text with lower-case letters is no key).
  std::optional<TokenType> find(std::string_view upper_key) const noexcept {
    if (upper_key.empty() || upper_key.size() > max_key_length_) return std::nullopt;
    const std::size_t i = slot_of(upper_key, 0, upper_key.size());
    if (heads_[i].length == 0 || key_of(i) != upper_key) return std::nullopt;
    return heads_[i].type;
  }
  bool contains(std::string_view key) const noexcept { return find(key).has_value(); }
  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  // Entries in no particular order.
  std::vector<std::pair<std::string, TokenType>> entries() const;

 private:
  // Words are compared as their first and last eight bytes with the 0x20 bit cleared, which
  // upper-cases letters and keeps the other word characters (digits, "_", "$", "@", "#")
  // distinct from each other and from letters. Keys longer than 16 bytes or with other
  // characters are confirmed byte by byte.
  struct Folded {
    std::uint64_t first;
    std::uint64_t last;  // 0 for words of up to eight bytes
  };
  // A slot is split in two: most scanned words are no keys, and their probe ends at a head of
  // another length without touching the larger key part, so the part read on every word (4
  // bytes a slot) stays in the first-level cache.
  struct Head {
    std::uint16_t length = 0;  // 0 = free (no key is empty)
    TokenType type = TokenType::Var;
  };
  struct Slot {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::uint32_t offset = 0;  // of the key in `keys_`
    bool confirm = false;      // compare the key byte by byte too
  };

  static constexpr std::uint64_t kFold = ~std::uint64_t{0x2020202020202020};
  // Entry k: the fold mask of a word's first k bytes (k <= 8), read as one little-endian word.
  static constexpr std::array<std::uint64_t, 9> kFoldFirst = [] {
    std::array<std::uint64_t, 9> masks{};
    for (std::size_t k = 1; k <= 8; ++k) masks[k] = kFold >> (8 * (8 - k));
    return masks;
  }();

  static std::uint64_t load_word(const char* p) noexcept {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
  }
  [[gnu::always_inline]] static Folded fold(std::string_view text, std::size_t begin, std::size_t end) noexcept {
    const std::size_t length = end - begin;
    if (length > 8) return {load_word(text.data() + begin) & kFold, load_word(text.data() + end - 8) & kFold};
    // Most words are short and have eight bytes of text from their start.
    if (begin + 8 <= text.size()) [[likely]] return {load_word(text.data() + begin) & kFoldFirst[length], 0};
    std::uint64_t first = 0;
    if (end >= 8) {
      first = load_word(text.data() + end - 8) >> (8 * (8 - length));
    } else {
      for (std::size_t i = 0; i < length; ++i) first |= std::uint64_t{static_cast<unsigned char>(text[begin + i])} << (8 * i);
    }
    return {first & kFold, 0};
  }
  // A word of up to eight bytes has no zero byte in its folded form, which so tells its length;
  // a longer one differs from a shorter one in `last`.
  std::size_t home_of(const Folded& f) const noexcept {
    return static_cast<std::size_t>(((f.first ^ (f.last * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  static bool equals_upper(std::string_view word, std::string_view upper_key) noexcept {
    if (word.size() != upper_key.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      const char c = word[i];
      if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c) != upper_key[i]) return false;
    }
    return true;
  }
  std::string_view key_of(std::size_t i) const noexcept { return {keys_.data() + slots_[i].offset, heads_[i].length}; }
  // The slot holding the word text[begin, end), or the free slot where it would go.
  [[gnu::always_inline]] std::size_t slot_of(std::string_view text, std::size_t begin, std::size_t end) const noexcept {
    const std::size_t length = end - begin;
    const Folded f = fold(text, begin, end);
    std::size_t i = home_of(f);
    for (; heads_[i].length != 0; i = (i + 1) & mask_) {
      if (heads_[i].length != length) continue;
      const Slot& slot = slots_[i];
      if (slot.first != f.first || slot.last != f.last) continue;
      if (!slot.confirm || equals_upper(std::string_view(text.data() + begin, length), key_of(i))) break;
    }
    return i;
  }
  void rehash(std::size_t slot_count);

  std::vector<Head> heads_;
  std::vector<Slot> slots_;  // parallel to `heads_`
  std::size_t mask_ = 0;     // slot count - 1
  unsigned shift_ = 64;
  std::string keys_;
  std::size_t size_ = 0;
  std::size_t max_key_length_ = 0;
};

// Character -> value, with a direct table for ASCII keys.
template <class V>
class CharMap {
 public:
  void insert(char32_t key, V value) {
    if (key < 128) {
      if (!ascii_[key]) ++size_;
      ascii_[key] = value;
      return;
    }
    for (auto& [k, v] : other_) {
      if (k == key) {
        v = value;
        return;
      }
    }
    other_.emplace_back(key, value);
    ++size_;
  }
  void erase(char32_t key) {
    if (key < 128) {
      if (ascii_[key]) --size_;
      ascii_[key].reset();
      return;
    }
    for (auto it = other_.begin(); it != other_.end(); ++it) {
      if (it->first == key) {
        other_.erase(it);
        --size_;
        return;
      }
    }
  }
  void clear() {
    ascii_ = {};
    other_.clear();
    size_ = 0;
  }
  std::optional<V> find(char32_t key) const noexcept {
    if (key < 128) return ascii_[key];
    for (const auto& [k, v] : other_) {
      if (k == key) return v;
    }
    return std::nullopt;
  }
  bool contains(char32_t key) const noexcept { return find(key).has_value(); }
  std::size_t size() const noexcept { return size_; }

 private:
  std::array<std::optional<V>, 128> ascii_{};
  std::vector<std::pair<char32_t, V>> other_;
  std::size_t size_ = 0;
};

struct TokenizerConfig {
  KeywordMap keywords;                   // upper-cased word -> kind; a miss gives Var
  CharMap<TokenType> single_tokens;      // one-character tokens
  std::map<std::string, std::string> quotes;  // string quotes: only the keys "'''", "\"\"\"" and "\"" matter
  CharMap<char32_t> identifier_quotes;   // opening -> closing character
  std::map<std::string, std::optional<std::string>> comments;  // only the key "//" matters
  std::vector<char32_t> string_escapes;  // backslash escapes apply when it holds the backslash
  std::vector<char32_t> escape_follow_chars;  // empty: lenient escapes; otherwise strict
  std::map<std::string, std::string> numeric_literals;  // upper-case suffix -> type name ("L" -> "BIGINT")
  bool identifier_escapes = false;
  bool nested_comments = true;
  bool b_prefix_bytes = false;
  bool identifiers_can_start_with_digit = false;
  bool hex_number_literals = false;
  bool hex_literal_is_number = false;
  bool empty_hex_literal = false;
  bool raw_string_backslash_quote = true;
  bool hash_comments = false;
  // MySQL's /*! ... */ and /*!NNNNN ... */: the engine runs the text inside, so it is read as
  // tokens, and the comment markers are gaps.
  bool executable_comments = false;
  bool dollar_variables = false;
  bool format_raw_data = false;
  bool strip_number_underscores = false;
  // PostgreSQL 16's 0x42F, 0o273 and 0b101 (with "_" between digits), and its rule that a letter
  // or "_" right after a number is an error (123abc is no number and an alias).
  bool prefixed_integer_literals = false;
  // CockroachDB's 0x1F: an integer in base 16, without separators.
  bool hex_integer_literals = false;
  bool backslash_quote_lookahead = false;
  bool allow_unterminated_strings = false;
  bool double_slash_div = false;
};

// The default keyword map (240 keys from 241 insertions), built once.
const KeywordMap& default_keyword_map();

// A new configuration with the defaults; the caller may change it before sharing it.
TokenizerConfig default_tokenizer_config();

// The built-in dialect's configuration, built once per process on first use (thread-safe).
std::shared_ptr<const TokenizerConfig> builtin_tokenizer_config(DialectType dialect);
// Whether any built-in dialect's tokenizer reads the word (in any case) as a keyword.
bool is_keyword_of_some_dialect(std::string_view word);
// The dialect whose shared built-in configuration `config` is, if it is one (they never change).
std::optional<DialectType> builtin_config_dialect(const TokenizerConfig& config) noexcept;

}  // namespace trelvane::tokens
