// The comments a node keeps. Nearly every node keeps none, so the list costs one pointer until
// it holds a comment; it reads and changes like the vector it stands for, and hands that vector
// out where code takes one by const reference.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace trelvane::ast {

class CommentList {
 public:
  using Items = std::vector<std::string>;
  using value_type = std::string;
  using size_type = std::size_t;
  using reference = std::string&;
  using const_reference = const std::string&;
  using iterator = Items::iterator;
  using const_iterator = Items::const_iterator;

  CommentList() noexcept = default;
  CommentList(Items items) : items_(items.empty() ? nullptr : std::make_unique<Items>(std::move(items))) {}
  CommentList(std::initializer_list<std::string> items) : CommentList(Items(items)) {}
  template <class It>
  CommentList(It first, It last) : CommentList(Items(first, last)) {}
  CommentList(const CommentList& other) : CommentList(other.items()) {}
  CommentList(CommentList&&) noexcept = default;
  CommentList& operator=(const CommentList& other) {
    if (this != &other) *this = CommentList(other);
    return *this;
  }
  CommentList& operator=(CommentList&&) noexcept = default;
  CommentList& operator=(Items items) { return *this = CommentList(std::move(items)); }
  CommentList& operator=(std::initializer_list<std::string> items) { return *this = CommentList(items); }

  const Items& items() const noexcept { return items_ ? *items_ : no_items(); }
  operator const Items&() const noexcept { return items(); }
  // The vector itself, made when it is first needed, for code that fills or edits one in place.
  Items& storage() {
    if (!items_) items_ = std::make_unique<Items>();
    return *items_;
  }
  // The comments, leaving the list empty.
  Items take() noexcept {
    Items out;
    if (items_) out = std::move(*items_);
    items_.reset();
    return out;
  }

  bool empty() const noexcept { return !items_ || items_->empty(); }
  size_type size() const noexcept { return items_ ? items_->size() : 0; }
  const_iterator begin() const noexcept { return items().begin(); }
  const_iterator end() const noexcept { return items().end(); }
  const_iterator cbegin() const noexcept { return begin(); }
  const_iterator cend() const noexcept { return end(); }
  iterator begin() noexcept { return items_ ? items_->begin() : iterator{}; }
  iterator end() noexcept { return items_ ? items_->end() : iterator{}; }
  const std::string& operator[](size_type i) const noexcept { return (*items_)[i]; }
  std::string& operator[](size_type i) noexcept { return (*items_)[i]; }
  const std::string& front() const noexcept { return items_->front(); }
  const std::string& back() const noexcept { return items_->back(); }
  std::string& front() noexcept { return items_->front(); }
  std::string& back() noexcept { return items_->back(); }

  void clear() noexcept { items_.reset(); }
  void reserve(size_type n) {
    if (n) storage().reserve(n);
  }
  void push_back(const std::string& item) { storage().push_back(item); }
  void push_back(std::string&& item) { storage().push_back(std::move(item)); }
  template <class... Args>
  std::string& emplace_back(Args&&... args) {
    return storage().emplace_back(std::forward<Args>(args)...);
  }
  // Positions come from this list; an empty list's begin and end are the same null position.
  template <class It>
  iterator insert(const_iterator pos, It first, It last) {
    if (first == last) return items_ ? items_->begin() + (pos - items_->cbegin()) : iterator{};
    if (!items_) {
      items_ = std::make_unique<Items>(first, last);
      return items_->begin();
    }
    return items_->insert(pos, first, last);
  }
  iterator insert(const_iterator pos, std::string item) {
    if (!items_) {
      storage().push_back(std::move(item));
      return items_->begin();
    }
    return items_->insert(pos, std::move(item));
  }
  iterator erase(const_iterator first, const_iterator last) {
    if (!items_) return iterator{};
    return items_->erase(first, last);
  }
  iterator erase(const_iterator pos) { return items_->erase(pos); }
  void pop_back() noexcept { items_->pop_back(); }

  template <class Pred>
  friend size_type erase_if(CommentList& list, Pred pred) {
    if (!list.items_) return 0;
    const size_type n = std::erase_if(*list.items_, pred);
    if (list.items_->empty()) list.clear();
    return n;
  }

  friend bool operator==(const CommentList& a, const CommentList& b) { return a.items() == b.items(); }
  friend bool operator==(const CommentList& a, const Items& b) { return a.items() == b; }

 private:
  static const Items& no_items() noexcept {
    static const Items none;
    return none;
  }
  std::unique_ptr<Items> items_;
};

}  // namespace trelvane::ast
