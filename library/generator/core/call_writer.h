// A function call written piece by piece: the name, "(", the arguments separated by ", ", ")".
// An absent optional argument leaves neither text nor separator. The first child error stops
// the call: nothing more is written (no closing parenthesis) and `close` returns that error.
#pragma once

#include <string_view>
#include <vector>

#include "generator/core/writers.h"

namespace trelvane::gen {

class CallWriter {
 public:
  // The name in keyword case.
  CallWriter(Generator& g, std::string_view keyword) : g_(g) {
    g.write_keyword(keyword);
    g.write('(');
  }
  // A name written exactly as given (ClickHouse's camel-case names).
  static CallWriter verbatim(Generator& g, std::string_view name) {
    g.write(name);
    g.write('(');
    return CallWriter(g);
  }
  // An already written head: the arguments follow directly.
  static CallWriter after_head(Generator& g) { return CallWriter(g); }

  CallWriter& arg(const Expression* e) {
    if (!e || !status_) return *this;
    separate();
    status_ = generate_child(g_, *e);
    return *this;
  }
  CallWriter& arg(const ExprPtr& e) { return arg(e.get()); }
  CallWriter& args(const std::vector<ExprPtr>& items) {
    for (const ExprPtr& item : items) arg(item);
    return *this;
  }
  // A text argument as a string literal of the target.
  CallWriter& string_arg(std::string_view text) {
    if (!status_) return *this;
    separate();
    write_string_literal(g_, text);
    return *this;
  }
  // A fixed argument text written as is.
  CallWriter& raw_arg(std::string_view text) {
    if (!status_) return *this;
    separate();
    g_.write(text);
    return *this;
  }
  // A keyword argument (a unit word, TRUE).
  CallWriter& keyword_arg(std::string_view word) {
    if (!status_) return *this;
    separate();
    g_.write_keyword(word);
    return *this;
  }
  // Text inside the parentheses without a separator (" IN ", " USING ").
  CallWriter& raw(std::string_view text) {
    if (status_) g_.write(text);
    return *this;
  }
  // A string literal right where the text stands, without a separator.
  CallWriter& literal(std::string_view text) {
    if (status_) write_string_literal(g_, text);
    return *this;
  }
  CallWriter& keyword(std::string_view word) {
    if (status_) g_.write_keyword(word);
    return *this;
  }
  // A child written right where the text stands, without a separator.
  CallWriter& child(const Expression* e) {
    if (e && status_) status_ = generate_child(g_, *e);
    return *this;
  }
  CallWriter& child(const ExprPtr& e) { return child(e.get()); }
  // Marks that an argument was written by other means, so the next one is separated.
  CallWriter& mark_written() {
    first_ = false;
    return *this;
  }
  bool failed() const { return !status_.has_value(); }
  Generator& generator() { return g_; }

  Status close() {
    if (status_) g_.write(')');
    return std::move(status_);
  }

 private:
  explicit CallWriter(Generator& g) : g_(g) {}
  void separate() {
    if (!first_) g_.write(", ");
    first_ = false;
  }

  Generator& g_;
  Status status_;
  bool first_ = true;
};

}  // namespace trelvane::gen
