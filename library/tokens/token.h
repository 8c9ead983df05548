// Token records. The parser's tokens (`SourceToken`) keep their text as a view of the shared
// source text where the text is exactly a piece of it, and allocate for comments only when a
// token has some, so the common path allocates nothing per token and a token stays small (it is
// written once per few bytes of input). `Token` owns everything and serves `tokenize`,
// formatting, validation and transpiling.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ast/expression.h"
#include "tokens/token_type.h"

namespace trelvane::tokens {

// start/end are offsets (characters; bytes for ASCII text), end exclusive; line and column are
// 1-based and give the scanning position right after the token.
using Span = ast::Span;

// The text of a `SourceToken`: a view of the shared source (kept alive by whoever holds the
// token list, see `ParserTokens`) or an owned copy. It takes 12 bytes with 4-byte alignment,
// so that a token stays within seven words: the kernel clears every page of a large token
// list before the scanner writes it, so each byte of a token costs twice. Texts of 1 GiB and
// more live in a heap record.
class TokenText {
 public:
  TokenText() noexcept { set_data(kEmpty); }
  static TokenText shared_range(std::string_view piece) {
    if (piece.size() >= kLargeBit) [[unlikely]] return large(piece, false);
    return TokenText(piece.data(), static_cast<std::uint32_t>(piece.size()));
  }
  static TokenText owned(std::string_view text);

  TokenText(const TokenText& other) : TokenText() { copy_from(other); }
  TokenText(TokenText&& other) noexcept : TokenText() { take(other); }
  TokenText& operator=(const TokenText& other) {
    if (this != &other) {
      release();
      copy_from(other);
    }
    return *this;
  }
  TokenText& operator=(TokenText&& other) noexcept {
    if (this != &other) {
      release();
      take(other);
    }
    return *this;
  }
  ~TokenText() { release(); }

  std::string_view view() const noexcept {
    if (size_ & kLargeBit) [[unlikely]] return as_large()->view;
    return {data(), static_cast<std::size_t>(size_ & kSizeMask)};
  }
  bool is_shared_range() const noexcept;
  bool operator==(const TokenText& other) const noexcept { return view() == other.view(); }

 private:
  // A text too long for the 30-bit size: `copy` holds an owned text, `view` shows the text.
  struct Large {
    std::string copy;
    std::string_view view;
  };
  static constexpr std::uint32_t kOwnedBit = std::uint32_t{1} << 31;  // `data` is a new[] copy
  static constexpr std::uint32_t kLargeBit = std::uint32_t{1} << 30;  // `data` is a `Large`
  static constexpr std::uint32_t kSizeMask = kLargeBit - 1;
  static constexpr const char* kEmpty = "";

  // The address with 4-byte alignment; a typed member rather than bytes, so that writing it
  // does not make the compiler assume every other field may have changed.
  struct [[gnu::packed, gnu::aligned(4)]] Address {
    const char* value;
  };

  const char* data() const noexcept { return data_.value; }
  void set_data(const void* p) noexcept { data_.value = static_cast<const char*>(p); }
  const Large* as_large() const noexcept { return reinterpret_cast<const Large*>(data()); }

  TokenText(const char* data, std::uint32_t size) noexcept : size_(size) { set_data(data); }
  static TokenText large(std::string_view text, bool owned);
  void copy_from(const TokenText& other);
  void take(TokenText& other) noexcept {
    data_ = other.data_;
    size_ = std::exchange(other.size_, 0);
    other.set_data(kEmpty);
  }
  void release() noexcept {
    if (size_ & (kOwnedBit | kLargeBit)) [[unlikely]] free_heap();
    set_data(kEmpty);
    size_ = 0;
  }
  void free_heap() noexcept;

  Address data_;
  std::uint32_t size_ = 0;  // with the two flag bits above
};
static_assert(sizeof(TokenText) == 12 && alignof(TokenText) == 4);

// One of a token's two comment lists, read-only. Reads as a `std::vector<std::string>`.
class CommentsView {
 public:
  explicit CommentsView(const std::vector<std::string>& items) noexcept : items_(&items) {}

  const std::vector<std::string>& items() const noexcept { return *items_; }
  operator const std::vector<std::string>&() const noexcept { return *items_; }

  bool empty() const noexcept { return items_->empty(); }
  std::size_t size() const noexcept { return items_->size(); }
  auto begin() const noexcept { return items_->begin(); }
  auto end() const noexcept { return items_->end(); }
  const std::string& operator[](std::size_t i) const noexcept { return (*items_)[i]; }
  const std::string& front() const noexcept { return items_->front(); }
  const std::string& back() const noexcept { return items_->back(); }

  friend bool operator==(CommentsView a, CommentsView b) { return a.items() == b.items(); }
  friend bool operator==(CommentsView a, const std::vector<std::string>& b) { return a.items() == b; }

 private:
  const std::vector<std::string>* items_;
};

// The comment list of a token that has none.
inline const std::vector<std::string> kNoComments;

struct SourceToken {
  SourceToken() = default;
  SourceToken(const Span& span, TokenText text, TokenType token_type) noexcept
      : span(span), text(std::move(text)), token_type(token_type) {}
  // A token whose text is a range of the shared source.
  SourceToken(const Span& span, std::string_view shared_text, TokenType token_type)
      : span(span), text(TokenText::shared_range(shared_text)), token_type(token_type) {}
  // The same from the span's fields: the scanner passes them in registers, since a span built in
  // memory field by field and then copied whole stalls the copy.
  SourceToken(std::uint64_t start, std::uint64_t end, std::uint64_t line, std::uint64_t column,
              std::string_view shared_text, TokenType token_type)
      : span{start, end, line, column}, text(TokenText::shared_range(shared_text)), token_type(token_type) {}

  SourceToken(const SourceToken& other)
      : comments_(other.comments_ ? std::make_unique<Comments>(*other.comments_) : nullptr),
        span(other.span),
        text(other.text),
        token_type(other.token_type) {}
  SourceToken(SourceToken&&) noexcept = default;
  SourceToken& operator=(const SourceToken& other) {
    if (this != &other) *this = SourceToken(other);
    return *this;
  }
  SourceToken& operator=(SourceToken&&) noexcept = default;

  // Comments that stood before the token.
  CommentsView comments() const noexcept { return CommentsView(comments_ ? comments_->leading : no_comments()); }
  // Comments after it on its line (and, for the last token, at the end).
  CommentsView trailing_comments() const noexcept {
    return CommentsView(comments_ ? comments_->trailing : no_comments());
  }
  void set_comments(std::vector<std::string> leading) {
    if (leading.empty() && !comments_) return;
    record().leading = std::move(leading);
  }
  void set_trailing_comments(std::vector<std::string> trailing) {
    if (trailing.empty() && !comments_) return;
    record().trailing = std::move(trailing);
  }
  void add_trailing_comment(std::string comment) { record().trailing.push_back(std::move(comment)); }
  // False when the token never had a comment: loops over a statement's tokens skip it with one
  // test. True does not mean a list holds one.
  bool may_have_comments() const noexcept { return comments_ != nullptr; }
  std::vector<std::string> take_comments() noexcept {
    return comments_ ? std::exchange(comments_->leading, {}) : std::vector<std::string>{};
  }

 private:
  // Both lists in one record made on the first comment: most tokens have none, and a token is
  // written once per few bytes of input, so each of its bytes counts (see `TokenText`).
  struct Comments {
    std::vector<std::string> leading;
    std::vector<std::string> trailing;
  };
  // A namespace-scope constant, not a function-local static: it is read for every comment
  // test, and a local static costs a guard check each time.
  static const std::vector<std::string>& no_comments() noexcept { return kNoComments; }
  Comments& record() {
    if (!comments_) comments_ = std::make_unique<Comments>();
    return *comments_;
  }
  std::unique_ptr<Comments> comments_;

 public:
  Span span;
  TokenText text;  // as written (keywords are not upper-cased)
  TokenType token_type = TokenType::Eof;

  std::string_view text_view() const noexcept { return text.view(); }
};
static_assert(sizeof(SourceToken) == 56, "a token takes seven words");

struct Token {
  std::string text;
  std::vector<std::string> comments;
  std::vector<std::string> trailing_comments;
  Span span;
  TokenType token_type = TokenType::Eof;

  // The scanner's writes, shared with `SourceToken`.
  void set_comments(std::vector<std::string> leading) { comments = std::move(leading); }
  void add_trailing_comment(std::string comment) { trailing_comments.push_back(std::move(comment)); }

  bool operator==(const Token&) const = default;
};

// The token's text without copying.
inline std::string_view token_text_str(const SourceToken& token) noexcept { return token.text.view(); }
// The token's text as a new string.
inline std::string token_text_string(const SourceToken& token) { return std::string(token.text.view()); }

}  // namespace trelvane::tokens
