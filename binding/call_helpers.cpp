/*
 * Decodes the arguments that module functions share and turns core results and failures into
 * Python objects and exceptions. Dialect names go through a per-thread memory of the last built-in
 * name before a full search, and custom dialects are tried last. The guard dict is checked in
 * passes: value types, then keys, then sorted entries one by one into a copy of the defaults. The
 * `ast` argument becomes shared trees, taken from node objects or built from dicts, and rewritten
 * trees go back in the argument's shape.
 */
#include "call_helpers.h"

#include <algorithm>
#include <array>
#include <string>

#include "errors.h"
#include "expression_object.h"
#include "parser/core/parse_entry.h"

namespace trelvane::py {
namespace {

constexpr std::array<std::string_view, 4> kErrorLevels = {"immediate", "raise", "warn", "ignore"};

constexpr const char* kGuardTypeMessage = "Complexity guard limits must be nonnegative integers or None";
constexpr const char* kAstShapeMessage =
    "AST must be an Expression, a dict (single expression), or a list of Expressions/dicts";

// Folds A to Z alone, whatever the locale, so the bytes of other UTF-8 characters pass unchanged:
// 'W' is 87 - 65 + 97 = 119, 'w'.
std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The built-in name this thread resolved last, as it was passed: calls name the same
// dialect again and again, and folding the name's case and searching for it costs more than
// reading all the other arguments. Built-in names never change meaning, so nothing goes stale.
struct LastBuiltinName {
  // Just the first `size` characters belong to the name; what follows may be left from a longer
  // one.
  std::array<char, 24> text;
  std::size_t size = 0;
  DialectType type = DialectType::Generic;  // what the empty name means
};
thread_local LastBuiltinName last_builtin_name [[gnu::tls_model("initial-exec")]];

std::optional<DialectType> find_builtin_name(std::string_view name) {
  LastBuiltinName& last = last_builtin_name;
  // The match is exact in case, so another spelling of the same name goes through the search and
  // then takes the slot. On a fresh thread the empty name matches at once and gives Generic.
  if (name.size() == last.size && std::equal(name.begin(), name.end(), last.text.begin())) return last.type;
  std::optional<DialectType> type = find_dialect_name(name);
  // Names over 24 characters and failed searches leave the slot as it was.
  if (type && name.size() <= last.text.size()) {
    std::copy(name.begin(), name.end(), last.text.begin());
    last.size = name.size();
    last.type = *type;
  }
  return type;
}

// ---- complexity guard ----

struct GuardEntry {
  std::string key;
  PyObject* value;  // None or an int, borrowed from the dict
};

bool guard_options_error(const std::string& detail) {
  raise_error(PyExc_ValueError, "Invalid complexity guard options: " + detail);
  return false;
}

std::string unknown_guard_key_text(std::string_view key) {
  std::string text = "unknown field `" + std::string(key) + "`, expected one of ";
  for (std::size_t i = 0; i < std::size(kGuardOptionKeys); ++i) {
    if (i) text += ", ";
    text += "`" + std::string(kGuardOptionKeys[i]) + "`";
  }
  return text;
}

// `index` is a position in kGuardOptionKeys, so this array must keep that order: a field out of
// place would take another key's limit without any error.
std::optional<std::uint64_t>* guard_field(ComplexityGuardOptions& o, std::size_t index) {
  std::optional<std::uint64_t>* fields[] = {&o.max_parser_depth,  &o.max_input_bytes,       &o.max_tokens,
                                            &o.max_ast_nodes,     &o.max_ast_depth,         &o.max_parenthesis_depth,
                                            &o.max_function_call_depth};
  return fields[index];
}

// Only None and true ints may stand as limits; bools are ints to Python but not counts.
bool check_guard_value_types(PyObject* dict) {
  Py_ssize_t pos = 0;
  PyObject *key, *value;
  while (PyDict_Next(dict, &pos, &key, &value)) {
    if (value == Py_None) continue;
    if (PyBool_Check(value) || !PyLong_Check(value)) {
      PyErr_SetString(PyExc_TypeError, kGuardTypeMessage);
      return false;
    }
  }
  return true;
}

// The entries with UTF-8 keys, in byte order of the keys.
bool guard_entries(PyObject* dict, std::vector<GuardEntry>& entries) {
  Py_ssize_t pos = 0;
  PyObject *key, *value;
  while (PyDict_Next(dict, &pos, &key, &value)) {
    if (!PyUnicode_Check(key)) return guard_options_error("dict keys must have type str");
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(key, &size);
    if (!utf8) return guard_options_error(take_error_text());
    entries.push_back({std::string(utf8, static_cast<std::size_t>(size)), value});
  }
  // Sorting puts equal keys next to each other for the duplicate check, and makes the first key
  // reported independent of the dict's insertion order.
  std::sort(entries.begin(), entries.end(), [](const GuardEntry& a, const GuardEntry& b) { return a.key < b.key; });
  return true;
}

bool read_guard_limit(PyObject* value, std::optional<std::uint64_t>& limit) {
  if (value == Py_None) {
    limit.reset();
    return true;
  }
  unsigned long long n = PyLong_AsUnsignedLongLong(value);
  // 2**64 - 1 is a valid limit that equals the error mark, so the exception decides. -5 and 2**64
  // both raise and are reported with their digits.
  if (n == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
    PyErr_Clear();
    Ref exact = Ref::steal(PyNumber_Index(value));
    Ref digits = Ref::steal(exact ? PyObject_Str(exact.get()) : nullptr);
    const char* text = digits ? PyUnicode_AsUTF8(digits.get()) : nullptr;
    // No digits means that the conversion to text itself raised; that exception is passed on.
    if (!text) return false;
    return guard_options_error("invalid value: integer `" + std::string(text) + "`, expected u64");
  }
  limit = n;
  return true;
}

// ---- ast argument ----

// A node object lends its own tree: immutable, and kept alive by the handle however long
// the writing takes. A dict gives a tree of its own.
std::expected<SharedTree, std::string> decode_ast_item(PyObject* item) {
  if (is_expression(item)) return reinterpret_cast<ExpressionObject*>(item)->node;
  if (PyErr_Occurred()) return std::unexpected(take_error_text());
  auto tree = read_expression_from_python(item);
  if (!tree) return std::unexpected(std::move(tree.error()));
  // The deleter gives the raw pointer back to an ExprPtr, so the tree is freed in the way its own
  // type defines; the cast undoes the const that sharing added.
  return SharedTree(tree->release(), [](const ast::Expression* e) { ast::ExprPtr reclaimed(const_cast<ast::Expression*>(e)); });
}

}  // namespace

// Null sets no exception: run_plan takes it as a sign to let the core resolve the name.
const Dialect* find_builtin_dialect(std::string_view name) {
  std::optional<DialectType> type = find_builtin_name(name);
  return type ? &shared_builtin_dialect(*type) : nullptr;
}

DialectArgument resolve_dialect_argument(std::string_view name) {
  // Built-in names are tried first, so a custom dialect of the same name is not reached.
  if (std::optional<DialectType> type = find_builtin_name(name)) return DialectArgument(shared_builtin_dialect(*type));
  Result<Dialect> dialect = resolve_dialect(name);
  if (dialect) return DialectArgument(std::make_unique<const Dialect>(std::move(*dialect)));
  raise_error(PyExc_ValueError, "Unknown dialect: " + std::string(name));
  return {};
}

bool check_error_level_name(std::optional<std::string_view> level) {
  if (!level) return true;
  std::string lowered = lower_ascii(*level);
  if (std::find(kErrorLevels.begin(), kErrorLevels.end(), lowered) != kErrorLevels.end()) return true;
  raise_error(PyExc_ValueError, "Unsupported error_level: " + lowered);
  return false;
}

bool decode_complexity_guard_argument(PyObject* dict, std::optional<ComplexityGuardOptions>& out) {
  if (!dict) return true;
  // A pass of its own, so a wrong value type is reported before a bad key, wherever the two stand
  // in the dict.
  if (!check_guard_value_types(dict)) return false;
  std::vector<GuardEntry> entries;
  if (!guard_entries(dict, entries)) return false;
  // Starting from the defaults is what makes a missing key differ from None, which clears its
  // limit in read_guard_limit.
  ComplexityGuardOptions options = default_guard_options();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& key = entries[i].key;
    // Distinct str keys can share a text (a str subclass with its own hashing).
    if (i > 0 && entries[i - 1].key == key) return guard_options_error("duplicate field `" + key + "`");
    auto known = std::find(std::begin(kGuardOptionKeys), std::end(kGuardOptionKeys), key);
    if (known == std::end(kGuardOptionKeys)) return guard_options_error(unknown_guard_key_text(key));
    auto index = static_cast<std::size_t>(known - std::begin(kGuardOptionKeys));
    if (!read_guard_limit(entries[i].value, *guard_field(options, index))) return false;
  }
  // Written last, so a failed call leaves `out` as it was.
  out = options;
  return true;
}

std::optional<std::vector<SharedTree>> decode_ast_argument(PyObject* ast) {
  std::vector<SharedTree> trees;
  if (is_expression(ast) || PyDict_Check(ast)) {
    auto tree = decode_ast_item(ast);
    if (!tree) {
      raise_error(ExceptionClass::Generate, "Failed to decode AST expression: " + tree.error());
      return std::nullopt;
    }
    trees.push_back(std::move(*tree));
    return trees;
  }
  // is_expression returns false on an error too; its exception must not be replaced by the shape
  // message.
  if (PyErr_Occurred()) return std::nullopt;
  if (!PyList_Check(ast)) {
    raise_error(ExceptionClass::Generate, kAstShapeMessage);
    return std::nullopt;
  }
  // The size is read each round: reading an item may run Python code that changes the list.
  for (Py_ssize_t i = 0; i < PyList_GET_SIZE(ast); ++i) {
    // Held while it is decoded, since that same Python code may drop the item from the list.
    Ref item = Ref::borrow(PyList_GET_ITEM(ast, i));
    auto tree = decode_ast_item(item.get());
    if (!tree) {
      raise_error(ExceptionClass::Generate, "Failed to decode AST expression list item: " + tree.error());
      return std::nullopt;
    }
    trees.push_back(std::move(*tree));
  }
  return trees;
}

std::expected<ast::ExprPtr, SingleStatementFailure> parse_single_statement(std::string_view sql, const Dialect& dialect) {
  auto statements = parse_sql_with_guard(dialect, sql, default_guard_options_for(dialect.dialect_type));
  if (!statements) return std::unexpected(SingleStatementFailure(std::move(statements.error())));
  // Zero statements and several fail alike: two statements give a failure holding 2. Past this
  // test front() is known to exist.
  if (statements->size() != 1) return std::unexpected(SingleStatementFailure(statements->size()));
  return std::move(statements->front());
}

PyObject* raise_single_statement_failure(const SingleStatementFailure& failure) {
  if (const SqlError* error = std::get_if<SqlError>(&failure)) return python_error_for_parse(*error);
  return raise_error(ExceptionClass::Parse, "Expected 1 statement, found " + std::to_string(std::get<std::size_t>(failure)));
}

PyObject* transformed_ast_to_python(bool as_list, std::vector<ast::ExprPtr> trees) {
  if (!as_list) {
    if (trees.size() != 1)
      return raise_error(PyExc_RuntimeError, "Expected 1 transformed expression, found " + std::to_string(trees.size()));
    return tree_to_python(std::move(trees.front()));
  }
  Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(trees.size())));
  if (!list) return nullptr;
  for (std::size_t i = 0; i < trees.size(); ++i) {
    PyObject* node = tree_to_python(std::move(trees[i]));
    // The list may still have null slots here, which a list's release copes with.
    if (!node) return nullptr;
    // Takes over the reference to `node`, so it is not released here.
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), node);
  }
  return list.release();
}

}  // namespace trelvane::py
