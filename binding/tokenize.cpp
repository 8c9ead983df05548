// tokenize(sql, dialect="generic"): the tokens of a text as dicts, in source order.
// _reader_type_names(dialect): the type names the dialect's reader knows (the shared type
// grammar's and its tokenizer's type words), sorted.
#include <algorithm>
#include <array>
#include <vector>

#include "args.h"
#include "call_helpers.h"
#include "errors.h"
#include "functions.h"
#include "guard.h"
#include "parser/types/data_types.h"
#include "tokens/tokenizer.h"
#include "tokens/token_type.h"
#include "tokens/tokenizer_config.h"

namespace trelvane::py {
namespace {

using TokenizeSignature = FunctionSignature<"tokenize(sql, dialect=\"generic\")">;
using TypeNamesSignature = FunctionSignature<"_reader_type_names(dialect)">;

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

// Token positions repeat between neighbours (a token's start is often the previous token's end),
// and ints are immutable, so the last few are reused instead of made again.
class PositionInts {
 public:
  Ref get(std::uint64_t value) {
    for (auto& [v, object] : recent_) {
      if (object && v == value) return Ref::borrow(object.get());
    }
    Ref made = Ref::steal(PyLong_FromUnsignedLongLong(value));
    if (made) recent_[next_++ % recent_.size()] = {value, Ref::borrow(made.get())};
    return made;
  }

 private:
  std::array<std::pair<std::uint64_t, Ref>, 4> recent_{};
  std::size_t next_ = 0;
};

Ref span_to_python(const tokens::Span& span, PositionInts& ints) {
  Ref dict = Ref::steal(PyDict_New());
  if (!dict || !set_item(dict.get(), kStart, ints.get(span.start)) || !set_item(dict.get(), kEnd, ints.get(span.end)) ||
      !set_item(dict.get(), kLine, ints.get(span.line)) || !set_item(dict.get(), kColumn, ints.get(span.column))) {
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

Ref token_to_python(const tokens::SourceToken& token, PositionInts& ints) {
  Ref dict = Ref::steal(PyDict_New());
  if (!dict || !set_item(dict.get(), kTokenType, Ref::borrow(text_cache().type_name(token.token_type))) ||
      !set_item(dict.get(), kText, text_to_python(token.text_view())) ||
      !set_item(dict.get(), kSpan, span_to_python(token.span, ints)) ||
      !set_item(dict.get(), kComments, texts_to_python(token.comments())) ||
      !set_item(dict.get(), kTrailingComments, texts_to_python(token.trailing_comments()))) {
    return Ref();
  }
  return dict;
}

// A new list of token dicts, or null with the interpreter's exception set; nothing partial
// survives a failure.
PyObject* tokens_to_python(const std::vector<tokens::SourceToken>& tokens) {
  PausedCollector paused;
  Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(tokens.size())));
  if (!list) return nullptr;
  PositionInts ints;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    Ref dict = token_to_python(tokens[i], ints);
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
        DialectArgument dialect = resolve_dialect_argument(dialect_name);
        if (!dialect) return nullptr;
        // The parser's tokens: texts are views of one copy of the text, not a string each, which
        // halves the memory held while the dicts are built. No nesting spans are read here.
        const tokens::TokenizeLimits no_spans{.max_tokens = std::nullopt, .max_paren_depth = 0, .max_function_depth = 0};
        auto tokens = without_lock([&] {
          return tokens::tokenize_for_parser(*dialect->tokenizer_config, std::make_shared<const std::string>(sql), no_spans);
        });
        if (!tokens) return python_error_for_parse(tokens.error());
        PyObject* list = tokens_to_python(tokens->tokens);
        return list ? list : raise_conversion_error();
      },
      nullptr);
}

// Read-only: the tests hold each source's type table against it.
PyObject* fn_reader_type_names(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(
      [&]() -> PyObject* {
        ArgumentReader in(TypeNamesSignature::parameters, args, nargs, kwnames);
        std::string_view dialect_name;
        if (!in.bound() || !in.text("dialect", dialect_name)) return nullptr;
        DialectArgument dialect = resolve_dialect_argument(dialect_name);
        if (!dialect) return nullptr;
        std::vector<std::string> names(parser::standard_type_names().begin(), parser::standard_type_names().end());
        for (const auto& [word, type] : dialect->tokenizer_config->keywords.entries())
          if (tokens::type_token_set().contains(type)) names.push_back(word);
        std::ranges::sort(names);
        names.erase(std::ranges::unique(names).begin(), names.end());
        Ref list = texts_to_python(names);
        return list ? list.release() : nullptr;
      },
      nullptr);
}

}  // namespace

constinit const ModuleFunction tokenize_function{fn_tokenize, TokenizeSignature::doc.data()};
constinit const ModuleFunction reader_type_names_function{fn_reader_type_names, TypeNamesSignature::doc.data()};

}  // namespace trelvane::py
