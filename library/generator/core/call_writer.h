// A function call written piece by piece: the name, "(", the arguments separated by ", ", ")".
// An absent optional argument leaves neither text nor separator. The first child error stops
// the call: nothing more is written (no closing parenthesis) and `close` returns that error.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "generator/core/writers.h"

namespace trelvane::gen {

// Where a bare star that is not all of an expression's text opens it (* + x, * IS NULL), a
// call's first argument and a select item read that star alone, f(* + x) as f(*): such text is
// written in parentheses there. What ClickHouse reads after a star stands: its * LIKE form as a
// select item or a call's only argument, its star modifiers and a star's operator in a select
// list.
enum class StarPlace : std::uint8_t { FirstArgument, OnlyArgument, SelectItem };
bool opens_with_bare_star(const Generator& g, const Expression& e, std::size_t start, StarPlace place);

// Writes `e`, in parentheses where its text opens with a bare star that is not all of it, and
// says whether it was.
Result<bool> write_minding_leading_star(Generator& g, const Expression& e, StarPlace place);

// Writes `e`, in parentheses where its text opens with a bare star that is not all of it;
// `parenthesized`, when given, says whether it was.
Status write_apart_from_leading_star(Generator& g, const Expression& e, StarPlace place = StarPlace::FirstArgument,
                                     bool* parenthesized = nullptr);

// Whether `e` is a comparison, a predicate or a connective, which bind more loosely than the
// arithmetic, bitwise and concatenation operators.
bool binds_like_a_comparison(const Expression& e);

class CallWriter {
 public:
  // The name in keyword case.
  CallWriter(Generator& g, std::string_view keyword) : g_(g) {
    g.write_keyword(keyword);
    g.write('(');
    open_ = g.output.size();
    raise_indent();
    status_ = note_call_target_lacks(g, keyword);
  }
  // A name written exactly as given (ClickHouse's camel-case names).
  static CallWriter verbatim(Generator& g, std::string_view name) {
    g.write(name);
    g.write('(');
    return CallWriter(g, note_call_target_lacks(g, name));
  }
  // A name the reader takes for a call with no node kind of its own: it follows the
  // function-name case as that call does, so that a lower-casing target (DataFusion) reads the
  // same text back. Other targets keep the keyword case.
  static CallWriter plain_call(Generator& g, std::string_view name) {
    if (g.cfg().function_name_case == FunctionNameCase::Lower) g.write_lowered(name);
    else g.write_keyword(name);
    g.write('(');
    return CallWriter(g, note_call_target_lacks(g, name));
  }
  // An already written head: the arguments follow directly.
  static CallWriter after_head(Generator& g) { return CallWriter(g); }
  // An already written head of the name: noted where the target has no function of it.
  static CallWriter after_head_of(Generator& g, std::string_view name) {
    return CallWriter(g, note_call_target_lacks(g, name));
  }

  CallWriter& arg(const Expression* e) {
    if (!e || !status_) return *this;
    const bool first = first_;
    separate();
    const std::size_t start = g_.output.size();
    if (!first) {
      status_ = generate_child(g_, *e);
      if (status_) written_.push_back({start, g_.output.size(), e, {}});
      return *this;
    }
    auto parenthesized = write_minding_leading_star(g_, *e, StarPlace::FirstArgument);
    if (!parenthesized) {
      status_ = std::unexpected(std::move(parenthesized.error()));
    } else if (*parenthesized) {
      written_.push_back({start, g_.output.size(), nullptr, [e](Generator& w) { return write_parenthesized(w, e); }});
    } else {
      written_.push_back({start, g_.output.size(), e, {}});
    }
    return *this;
  }
  CallWriter& arg(const ExprPtr& e) { return arg(e.get()); }
  // An argument its reader reads as an operand of the bitwise operators (POSITION's, TRIM's):
  // a comparison, predicate or connective there keeps parentheses.
  CallWriter& operand_arg(const ExprPtr& e) {
    if (!e || !binds_like_a_comparison(*e)) return arg(e);
    return written_by([p = e.get()](Generator& w) { return write_parenthesized(w, p); });
  }
  // An argument that may be one of its reader's word phrases.
  CallWriter& phrase_arg(const ExprPtr& e) {
    if (!e || !status_) return *this;
    separate();
    status_ = generate_phrase_child(g_, *e);
    return *this;
  }
  CallWriter& args(const std::vector<ExprPtr>& items) {
    for (const ExprPtr& item : items) arg(item);
    return *this;
  }
  // An argument that `write(generator)` writes, giving a Status; written again at the call's
  // level when the call stays inline.
  template <class Write>
  CallWriter& written_by(Write&& write) {
    if (!status_) return *this;
    separate();
    const std::size_t start = g_.output.size();
    status_ = write(g_);
    if (status_) written_.push_back({start, g_.output.size(), nullptr, std::forward<Write>(write)});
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
  // The same for a child read as such an operand.
  CallWriter& operand_child(const ExprPtr& e) {
    if (e && status_) status_ = binds_like_a_comparison(*e) ? write_parenthesized(g_, e.get()) : generate_child(g_, *e);
    return *this;
  }
  // The same for a child that may be one of its reader's word phrases.
  CallWriter& phrase(const ExprPtr& e) {
    if (e && status_) status_ = generate_phrase_child(g_, *e);
    return *this;
  }
  // Marks that an argument was written by other means, so the next one is separated.
  CallWriter& mark_written() {
    first_ = false;
    return *this;
  }
  bool failed() const { return !status_.has_value(); }
  Generator& generator() { return g_; }

  Status close() {
    restore_indent();
    if (!status_) return std::move(status_);
    if (g_.pretty()) status_ = lay_out_arguments();
    if (!status_) return std::move(status_);
    g_.write(')');
    return std::move(status_);
  }

  ~CallWriter() { restore_indent(); }
  CallWriter(const CallWriter&) = delete;
  CallWriter& operator=(const CallWriter&) = delete;

 private:
  explicit CallWriter(Generator& g) : g_(g), open_(g.output.size()) { raise_indent(); }
  // With the note of a name the target has no function of.
  CallWriter(Generator& g, Status noted) : CallWriter(g) { status_ = std::move(noted); }
  // One argument written by `arg` or `written_by` alone, from `start` to `end` of the output.
  struct Written {
    std::size_t start;
    std::size_t end;
    const Expression* expression;
    std::function<Status(Generator&)> write;
  };
  void separate() {
    if (!first_) {
      separators_.push_back(g_.output.size());
      g_.write(", ");
    }
    first_ = false;
  }
  // Pretty text lays the arguments out as it does for a call it knows only by name, so that
  // what reads back as such a call is written the same way again: on lines of their own, one
  // level deeper, when their compact texts together are wider than the line, else inline. They
  // are written one level deeper from the start, as the broken layout wants them.
  void raise_indent() {
    if (!g_.pretty()) return;
    ++g_.indent_level;
    raised_ = true;
  }
  void restore_indent() {
    if (raised_) --g_.indent_level;
    raised_ = false;
  }
  Status lay_out_arguments();

  Generator& g_;
  Status status_;
  bool first_ = true;
  bool raised_ = false;
  std::size_t open_ = 0;
  std::vector<std::size_t> separators_;
  std::vector<Written> written_;
};

}  // namespace trelvane::gen
