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
// token list, see `ParserTokens`) or an owned copy.
class TokenText {
 public:
  TokenText() noexcept = default;
  static TokenText shared_range(std::string_view piece) noexcept {
    TokenText t;
    t.data_ = piece.data();
    t.size_ = piece.size();
    return t;
  }
  static TokenText owned(std::string_view text) {
    TokenText t;
    t.assign_owned(text);
    return t;
  }

  TokenText(const TokenText& other) { copy_from(other); }
  TokenText(TokenText&& other) noexcept
      : data_(std::exchange(other.data_, kEmpty)), size_(std::exchange(other.size_, 0)) {}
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
      data_ = std::exchange(other.data_, kEmpty);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }
  ~TokenText() { release(); }

  std::string_view view() const noexcept { return {data_, static_cast<std::size_t>(size_ & ~kOwnedBit)}; }
  bool is_shared_range() const noexcept { return (size_ & kOwnedBit) == 0 && data_ != kEmpty; }
  bool operator==(const TokenText& other) const noexcept { return view() == other.view(); }

 private:
  static constexpr std::uint64_t kOwnedBit = std::uint64_t{1} << 63;
  static constexpr const char* kEmpty = "";

  void assign_owned(std::string_view text) {
    if (text.empty()) return;
    char* copy = new char[text.size()];
    std::memcpy(copy, text.data(), text.size());
    data_ = copy;
    size_ = text.size() | kOwnedBit;
  }
  void copy_from(const TokenText& other) {
    if (other.size_ & kOwnedBit) {
      assign_owned(other.view());
    } else {
      data_ = other.data_;
      size_ = other.size_;
    }
  }
  void release() noexcept {
    if (size_ & kOwnedBit) delete[] data_;
    data_ = kEmpty;
    size_ = 0;
  }

  const char* data_ = kEmpty;
  std::uint64_t size_ = 0;  // the top bit marks an owned copy
};

// A token's comments; holds no allocation while empty. Reads as a `std::vector<std::string>`.
class CommentList {
 public:
  CommentList() noexcept = default;
  CommentList(std::vector<std::string> comments) { *this = std::move(comments); }
  CommentList(const CommentList& other)
      : items_(other.items_ ? std::make_unique<std::vector<std::string>>(*other.items_) : nullptr) {}
  CommentList(CommentList&&) noexcept = default;
  CommentList& operator=(const CommentList& other) {
    if (this != &other) items_ = other.items_ ? std::make_unique<std::vector<std::string>>(*other.items_) : nullptr;
    return *this;
  }
  CommentList& operator=(CommentList&&) noexcept = default;
  CommentList& operator=(std::vector<std::string> comments) {
    items_ = comments.empty() ? nullptr : std::make_unique<std::vector<std::string>>(std::move(comments));
    return *this;
  }

  const std::vector<std::string>& items() const noexcept { return items_ ? *items_ : empty_list(); }
  operator const std::vector<std::string>&() const noexcept { return items(); }

  bool empty() const noexcept { return !items_ || items_->empty(); }
  std::size_t size() const noexcept { return items_ ? items_->size() : 0; }
  auto begin() const noexcept { return items().begin(); }
  auto end() const noexcept { return items().end(); }
  const std::string& operator[](std::size_t i) const noexcept { return items()[i]; }
  const std::string& front() const noexcept { return items().front(); }
  const std::string& back() const noexcept { return items().back(); }

  void push_back(std::string comment) {
    if (!items_) items_ = std::make_unique<std::vector<std::string>>();
    items_->push_back(std::move(comment));
  }
  void clear() noexcept { items_.reset(); }

  friend bool operator==(const CommentList& a, const CommentList& b) { return a.items() == b.items(); }
  friend bool operator==(const CommentList& a, const std::vector<std::string>& b) { return a.items() == b; }

 private:
  static const std::vector<std::string>& empty_list() noexcept {
    static const std::vector<std::string> empty;
    return empty;
  }
  std::unique_ptr<std::vector<std::string>> items_;
};

struct SourceToken {
  SourceToken() = default;
  SourceToken(const Span& span, TokenText text, TokenType token_type) noexcept
      : span(span), text(std::move(text)), token_type(token_type) {}
  // A token whose text is a range of the shared source.
  SourceToken(const Span& span, std::string_view shared_text, TokenType token_type) noexcept
      : span(span), text(TokenText::shared_range(shared_text)), token_type(token_type) {}
  // The same from the span's fields: the scanner passes them in registers, since a span built in
  // memory field by field and then copied whole stalls the copy.
  SourceToken(std::uint64_t start, std::uint64_t end, std::uint64_t line, std::uint64_t column,
              std::string_view shared_text, TokenType token_type) noexcept
      : span{start, end, line, column}, text(TokenText::shared_range(shared_text)), token_type(token_type) {}

  CommentList comments;           // comments that stood before the token
  CommentList trailing_comments;  // comments after it on its line (and at the end)
  Span span;
  TokenText text;  // as written (keywords are not upper-cased)
  TokenType token_type = TokenType::Eof;

  std::string_view text_view() const noexcept { return text.view(); }
};

struct Token {
  std::string text;
  std::vector<std::string> comments;
  std::vector<std::string> trailing_comments;
  Span span;
  TokenType token_type = TokenType::Eof;

  bool operator==(const Token&) const = default;
};

// The token's text without copying.
inline std::string_view token_text_str(const SourceToken& token) noexcept { return token.text.view(); }
// The token's text as a new string.
inline std::string token_text_string(const SourceToken& token) { return std::string(token.text.view()); }

}  // namespace trelvane::tokens
