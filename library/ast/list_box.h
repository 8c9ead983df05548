// A list that nearly every record of its kind keeps empty (a node's comments, a table's hints,
// the rarer clauses of a select): one pointer until it holds an item. It reads and changes like
// the vector it stands for, and hands that vector out where code takes one by const reference.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace trelvane::ast {

// What an empty list hands out: built at compile time, so reading it costs no guard.
template <class T>
constinit const std::vector<T> empty_list_items{};

template <class T>
class ListBox {
 public:
  using Items = std::vector<T>;
  using value_type = T;
  using size_type = std::size_t;
  using reference = T&;
  using const_reference = const T&;
  using iterator = typename Items::iterator;
  using const_iterator = typename Items::const_iterator;

  ListBox() noexcept = default;
  ListBox(Items items) : items_(items.empty() ? nullptr : std::make_unique<Items>(std::move(items))) {}
  ListBox(std::initializer_list<T> items) : ListBox(Items(items)) {}
  template <class It>
  ListBox(It first, It last) : ListBox(Items(first, last)) {}
  // An empty list is copied without building a vector, and in line: trees copy many of them.
  [[gnu::always_inline]] ListBox(const ListBox& other) : items_(other.empty() ? nullptr : copy_items(*other.items_)) {}
  ListBox(ListBox&&) noexcept = default;
  ListBox& operator=(const ListBox& other) {
    if (this != &other) *this = ListBox(other);
    return *this;
  }
  ListBox& operator=(ListBox&&) noexcept = default;
  ListBox& operator=(Items items) { return *this = ListBox(std::move(items)); }
  ListBox& operator=(std::initializer_list<T> items) { return *this = ListBox(items); }

  const Items& items() const noexcept { return items_ ? *items_ : empty_list_items<T>; }
  operator const Items&() const noexcept { return items(); }
  // The vector itself, made when it is first needed, for code that fills or edits one in place.
  Items& storage() {
    if (!items_) items_ = std::make_unique<Items>();
    return *items_;
  }
  // The items, leaving the list empty.
  Items take() noexcept {
    Items out;
    if (items_) out = std::move(*items_);
    items_.reset();
    return out;
  }

  bool empty() const noexcept { return !items_ || items_->empty(); }
  size_type size() const noexcept { return items_ ? items_->size() : 0; }
  const_iterator begin() const noexcept { return items_ ? items_->cbegin() : const_iterator{}; }
  const_iterator end() const noexcept { return items_ ? items_->cend() : const_iterator{}; }
  const_iterator cbegin() const noexcept { return begin(); }
  const_iterator cend() const noexcept { return end(); }
  iterator begin() noexcept { return items_ ? items_->begin() : iterator{}; }
  iterator end() noexcept { return items_ ? items_->end() : iterator{}; }
  const T& operator[](size_type i) const noexcept { return (*items_)[i]; }
  T& operator[](size_type i) noexcept { return (*items_)[i]; }
  const T& front() const noexcept { return items_->front(); }
  const T& back() const noexcept { return items_->back(); }
  T& front() noexcept { return items_->front(); }
  T& back() noexcept { return items_->back(); }

  void clear() noexcept { items_.reset(); }
  void resize(size_type n) {
    if (n)
      storage().resize(n);
    else
      clear();
  }
  void reserve(size_type n) {
    if (n) storage().reserve(n);
  }
  void push_back(const T& item) { storage().push_back(item); }
  void push_back(T&& item) { storage().push_back(std::move(item)); }
  template <class... Args>
  T& emplace_back(Args&&... args) {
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
  iterator insert(const_iterator pos, T item) {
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
  friend size_type erase_if(ListBox& list, Pred pred) {
    if (!list.items_) return 0;
    const size_type n = std::erase_if(*list.items_, pred);
    if (list.items_->empty()) list.clear();
    return n;
  }

  friend bool operator==(const ListBox& a, const ListBox& b) { return a.items() == b.items(); }
  friend bool operator==(const ListBox& a, const Items& b) { return a.items() == b; }

 private:
  [[gnu::noinline]] static std::unique_ptr<Items> copy_items(const Items& items) { return std::make_unique<Items>(items); }
  std::unique_ptr<Items> items_;
};

}  // namespace trelvane::ast
