// Argument binding for the module's fast-call functions. A function's parameters are read from
// its text signature at compile time, so the signature Python shows (`__text_signature__`) and
// the rules the binder applies cannot drift apart.
//
// A module function, for example:
//
//   using TokenizeSignature = FunctionSignature<"tokenize(sql, dialect=\"generic\")">;
//   constinit const ModuleFunction tokenize_function{fn_tokenize, TokenizeSignature::doc.data()};
//
//   PyObject* fn_tokenize(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
//     return guarded([&]() -> PyObject* {
//       ArgumentReader in(TokenizeSignature::parameters, args, nargs, kwnames);
//       std::string_view sql, dialect = "generic";
//       if (!in.bound() || !in.text("sql", sql) || !in.text("dialect", dialect)) return nullptr;
//       ...
//
// Values are read in parameter order (the first failing parameter ends the call and later
// ones are not examined); each read names its parameter, which is checked against the
// signature so a read out of order is caught as a bug.
#pragma once

#include "py_ref.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

namespace trelvane::py {

inline constexpr std::size_t kMaxParameters = 16;

struct Parameter {
  std::string_view name;
  std::string_view default_text;  // as written in the signature; empty for a required one
  bool keyword_only = false;

  constexpr bool required() const { return default_text.empty(); }
  // A None default means a passed None counts as absent; any other default makes None a
  // value of the wrong type.
  constexpr bool defaults_to_none() const { return default_text == "None"; }
};

// The parameters of one function, from "name(a, b=None, *args, c=False)" or
// "name(a, *, c=None)". Positional parameters come first, then the keyword-only ones.
class Signature {
 public:
  consteval explicit Signature(std::string_view text);

  std::string_view text;
  std::string_view name;
  std::array<Parameter, kMaxParameters> parameters{};
  std::size_t count = 0;
  std::size_t positional = 0;  // positional parameters (all may also be passed by keyword)
  std::size_t required = 0;    // the required positional prefix
  bool varargs = false;        // a *name parameter takes the surplus positional arguments

 private:
  consteval void add(std::string_view item, bool& keyword_only);
};

// A signature text as a template argument.
template <std::size_t N>
struct SignatureText {
  char chars[N]{};
  consteval SignatureText(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) chars[i] = s[i];
  }
  constexpr std::string_view view() const { return {chars, N - 1}; }
};

// A function's parameters and its docstring: the text signature, a line "--" and an empty
// line, from which the interpreter derives `__text_signature__` (and an empty `__doc__`).
template <SignatureText Text>
struct FunctionSignature {
  static constexpr Signature parameters{Text.view()};
  static constexpr auto doc = [] {
    constexpr std::string_view tail = "\n--\n\n";
    std::array<char, Text.view().size() + tail.size() + 1> out{};
    std::size_t n = 0;
    for (char c : Text.view()) out[n++] = c;
    for (char c : tail) out[n++] = c;
    return out;
  }();
};

// Binds one call's arguments to a signature and converts them. Binding happens in the
// constructor; on failure `bound()` is false and the TypeError is set. Every read returns
// false with the Python exception set when the value is of the wrong kind; an absent value
// leaves `out` unchanged, so callers pre-fill it with the default.
class ArgumentReader {
 public:
  ArgumentReader(const Signature& signature, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);

  bool bound() const noexcept { return bound_; }

  // A str (or subclass) as UTF-8, read in place: valid while the caller's argument lives.
  bool text(std::string_view name, std::string_view& out);
  bool text(std::string_view name, std::optional<std::string_view>& out);
  // The same, with the str itself (borrowed), for a result that may hand it back.
  bool text(std::string_view name, std::string_view& out, PyObject*& object);
  // Exactly a bool (or a NumPy boolean scalar).
  bool flag(std::string_view name, bool& out);
  bool flag(std::string_view name, std::optional<bool>& out);
  // An int or any object with `__index__`, as an unsigned 64-bit number.
  bool count(std::string_view name, std::uint64_t& out);
  bool count(std::string_view name, std::optional<std::uint64_t>& out);
  // A dict (or subclass), borrowed; null when absent.
  bool dict(std::string_view name, PyObject*& out);
  // Any object, borrowed and unexamined; null when absent (or None with a None default).
  bool object(std::string_view name, PyObject*& out);
  // A tuple (or subclass), borrowed; null when absent.
  bool tuple(std::string_view name, PyObject*& out);
  // A sequence of str other than a str itself (a str would be read as its characters), as
  // owned texts in order.
  bool texts(std::string_view name, std::vector<std::string>& out);

  // The surplus positional arguments of a *args signature, borrowed.
  std::span<PyObject* const> varargs() const noexcept { return varargs_; }

 private:
  // The next parameter's value: null when absent (or None where that counts as absent).
  PyObject* next(std::string_view name);
  const Parameter& current() const noexcept { return signature_.parameters[cursor_ - 1]; }
  // Prefixes a TypeError with "argument '{name}': "; other exceptions pass unchanged.
  bool fail();
  bool read_text(PyObject* value, std::string_view& out);
  bool read_flag(PyObject* value, bool& out);
  bool read_count(PyObject* value, std::uint64_t& out);

  const Signature& signature_;
  std::array<PyObject*, kMaxParameters> slots_{};
  std::span<PyObject* const> varargs_;
  std::size_t cursor_ = 0;
  bool bound_ = false;
};

// "'int' object is not an instance of 'str'" (or "'None' is not an instance of 'str'").
void raise_wrong_type(PyObject* value, const char* target);

// ---------------------------------------------------------------------------------------------

// The first position of `c` in `text`, or npos. A plain loop: under -fsanitize=undefined g++ 12
// cannot evaluate string_view::find on a template argument's text at compile time.
consteval std::size_t position_of(std::string_view text, char c) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == c) return i;
  return std::string_view::npos;
}

consteval Signature::Signature(std::string_view signature_text) : text(signature_text) {
  auto open = position_of(signature_text, '(');
  if (open == std::string_view::npos || signature_text.back() != ')') throw "signature needs a parameter list";
  name = signature_text.substr(0, open);
  std::string_view list = signature_text.substr(open + 1, signature_text.size() - open - 2);
  bool keyword_only = false;
  bool quoted = false;
  std::size_t item_start = 0;
  for (std::size_t i = 0; i <= list.size(); ++i) {
    if (i < list.size() && list[i] == '"') quoted = !quoted;
    if (i == list.size() || (list[i] == ',' && !quoted)) {
      if (i > item_start || !list.empty()) add(list.substr(item_start, i - item_start), keyword_only);
      item_start = i + 1;
    }
  }
}

consteval void Signature::add(std::string_view item, bool& keyword_only) {
  while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
  while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
  if (item.empty()) throw "empty parameter";
  if (item.front() == '*') {
    if (keyword_only) throw "a second * in a signature";
    keyword_only = true;
    varargs = item.size() > 1;
    return;
  }
  if (count == kMaxParameters) throw "too many parameters";
  Parameter p;
  auto eq = position_of(item, '=');
  p.name = item.substr(0, eq);
  if (eq != std::string_view::npos) p.default_text = item.substr(eq + 1);
  p.keyword_only = keyword_only;
  if (keyword_only) {
    if (p.required()) throw "required keyword-only parameters are not supported";
  } else {
    if (p.required() && required != positional) throw "a required parameter after an optional one";
    if (p.required()) ++required;
    ++positional;
  }
  parameters[count++] = p;
}

// A method's parameters and docstring from "name($self, a, b=None)": the docstring keeps
// `$self` (the interpreter shows the signature without it), the binder reads the rest.
template <SignatureText Text>
struct MethodSignature {
  static constexpr std::string_view self_marker = "$self";
  static constexpr auto bound_text = [] {
    constexpr std::string_view text = Text.view();
    constexpr std::size_t open = position_of(text, '(');
    constexpr std::size_t after = open + 1 + self_marker.size();
    constexpr std::size_t skip = text[after] == ',' ? 2 : 0;  // ", " after $self
    std::array<char, text.size() + 1> out{};
    std::size_t n = 0;
    for (std::size_t i = 0; i <= open; ++i) out[n++] = text[i];
    for (std::size_t i = after + skip; i < text.size(); ++i) out[n++] = text[i];
    return std::pair{out, n};
  }();
  static constexpr Signature parameters{std::string_view(bound_text.first.data(), bound_text.second)};
  static constexpr auto doc = FunctionSignature<Text>::doc;
};

}  // namespace trelvane::py
