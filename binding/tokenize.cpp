// tokenize(sql, dialect="generic"): the tokens of a text as dicts, in source order.
#include <array>
#include <vector>

#include "args.h"
#include "call_helpers.h"
#include "errors.h"
#include "functions.h"
#include "guard.h"
#include "tokens/tokenizer.h"
#include "tokens/tokenizer_config.h"

namespace trelvane::py {
namespace {

using TokenizeSignature = FunctionSignature<"tokenize(sql, dialect=\"generic\")">;

constexpr std::size_t kTokenTypeCount = static_cast<std::size_t>(tokens::TokenType::Eof) + 1;

enum Key : std::size_t { kTokenType, kText, kSpan, kComments, kTrailingComments, kStart, kEnd, kLine, kColumn };
constexpr std::array<const char*, 9> kKeyTexts = {
    "token_type", "text", "span", "comments", "trailing_comments", "start", "end", "line", "column",
};

// Dict keys and type names are the same for every token; they are made once and shared
// (str objects are immutable), which matters for texts of millions of tokens.
class TextCache {
 public:
  PyObject* key(Key k) { return cached(keys_[k], kKeyTexts[k]); }
  PyObject* type_name(tokens::TokenType type) {
    auto i = static_cast<std::size_t>(type);
    if (i >= kTokenTypeCount) return nullptr;
    std::string_view name = tokens::token_type_snake_name(type);
    if (!type_names_[i]) {
      type_names_[i] = PyUnicode_FromStringAndSize(name.data(), static_cast<Py_ssize_t>(name.size()));
    }
    return type_names_[i];
  }

 private:
  static PyObject* cached(PyObject*& slot, const char* text) {
    if (!slot) slot = PyUnicode_InternFromString(text);
    return slot;
  }
  std::array<PyObject*, kKeyTexts.size()> keys_{};
  std::array<PyObject*, kTokenTypeCount> type_names_{};
};

TextCache& text_cache() {
  static TextCache* cache = new TextCache();  // process-wide, never torn down
  return *cache;
}

Ref text_to_python(std::string_view text) {
  return Ref::steal(PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr));
}

bool set_item(PyObject* dict, Key key, Ref value) {
  PyObject* k = text_cache().key(key);
  return k && value && PyDict_SetItem(dict, k, value.get()) == 0;
}

Ref span_to_python(const tokens::Span& span) {
  Ref dict = Ref::steal(PyDict_New());
  if (!dict || !set_item(dict.get(), kStart, Ref::steal(PyLong_FromUnsignedLongLong(span.start))) ||
      !set_item(dict.get(), kEnd, Ref::steal(PyLong_FromUnsignedLongLong(span.end))) ||
      !set_item(dict.get(), kLine, Ref::steal(PyLong_FromUnsignedLongLong(span.line))) ||
      !set_item(dict.get(), kColumn, Ref::steal(PyLong_FromUnsignedLongLong(span.column)))) {
    return Ref();
  }
  return dict;
}

Ref texts_to_python(const std::vector<std::string>& texts) {
  Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(texts.size())));
  if (!list) return list;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    Ref text = text_to_python(texts[i]);
    if (!text) return Ref();
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), text.release());
  }
  return list;
}

Ref token_to_python(const tokens::Token& token) {
  Ref dict = Ref::steal(PyDict_New());
  if (!dict || !set_item(dict.get(), kTokenType, Ref::borrow(text_cache().type_name(token.token_type))) ||
      !set_item(dict.get(), kText, text_to_python(token.text)) ||
      !set_item(dict.get(), kSpan, span_to_python(token.span)) ||
      !set_item(dict.get(), kComments, texts_to_python(token.comments)) ||
      !set_item(dict.get(), kTrailingComments, texts_to_python(token.trailing_comments))) {
    return Ref();
  }
  return dict;
}

// A new list of token dicts, or null with the interpreter's exception set; nothing partial
// survives a failure.
PyObject* tokens_to_python(const std::vector<tokens::Token>& tokens) {
  PausedCollector paused;
  Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(tokens.size())));
  if (!list) return nullptr;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    Ref dict = token_to_python(tokens[i]);
    if (!dict) {
      if (!PyErr_Occurred()) PyErr_SetString(PyExc_RuntimeError, "token dict could not be built");
      return nullptr;
    }
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), dict.release());
  }
  return list.release();
}

PyObject* fn_tokenize(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(
      [&]() -> PyObject* {
        ArgumentReader in(TokenizeSignature::parameters, args, nargs, kwnames);
        std::string_view sql, dialect_name = "generic";
        if (!in.bound() || !in.text("sql", sql) || !in.text("dialect", dialect_name)) return nullptr;
        std::optional<Dialect> dialect = resolve_dialect_argument(dialect_name);
        if (!dialect) return nullptr;
        // `sql` is read in place: the caller's str lives for the call and cannot change.
        auto tokens = without_lock([&] { return tokens::tokenize_sql(*dialect->tokenizer_config, sql); });
        if (!tokens) return python_error_for_parse(tokens.error());
        PyObject* list = tokens_to_python(*tokens);
        return list ? list : raise_conversion_error();
      },
      nullptr);
}

}  // namespace

constinit const ModuleFunction tokenize_function{fn_tokenize, TokenizeSignature::doc.data()};

}  // namespace trelvane::py
