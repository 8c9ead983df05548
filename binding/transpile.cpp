// transpile(sql, read=None, write=None, *, ...): SQL text from one dialect to another.
#include <string>
#include <vector>

#include "args.h"
#include "call_helpers.h"
#include "errors.h"
#include "functions.h"
#include "guard.h"
#include "transpile/transpile.h"

namespace trelvane::py {
namespace {

using TranspileSignature = FunctionSignature<
    "transpile(sql, read=None, write=None, *, identity=True, error_level=None, unsupported_level=None, "
    "pretty=False, max_unsupported=None, complexity_guard=None)">;

struct LevelName {
  std::string_view name;
  UnsupportedLevel level;
};

// The names are stored in lower case because the lookup lowers the caller's text before comparing.
constexpr LevelName kUnsupportedLevels[] = {
    {"ignore", UnsupportedLevel::Ignore},
    {"warn", UnsupportedLevel::Warn},
    {"raise", UnsupportedLevel::Raise},
    {"immediate", UnsupportedLevel::Immediate},
};

// Absent is warn; any other text than the four names (ASCII case ignored) is a ValueError.
bool read_unsupported_level(std::optional<std::string_view> text, UnsupportedLevel& out) {
  // An absent argument returns without writing `out`, so the level already in the caller's options
  // stays in force.
  if (!text) return true;
  // Lowering needs a copy, as the view gives no write access to the text; "Warn" becomes "warn"
  // and then matches the second entry.
  std::string lowered(*text);
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const LevelName& entry : kUnsupportedLevels)
    if (lowered == entry.name) {
      out = entry.level;
      return true;
    }
  raise_error(PyExc_ValueError, "Unsupported unsupported_level: " + lowered);
  return false;
}

PyObject* texts_to_list(const std::vector<std::string>& texts) {
  // The new list starts with empty slots. If a decode fails part way, `Ref` drops the list, and
  // its deallocation copes with the slots not filled yet.
  Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(texts.size())));
  if (!list) return nullptr;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    PyObject* s = PyUnicode_DecodeUTF8(texts[i].data(), static_cast<Py_ssize_t>(texts[i].size()), nullptr);
    if (!s) return nullptr;
    // Takes over the reference to `s`, so no release follows.
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), s);
  }
  return list.release();
}

// One Python warning per construct the target could not express (the warn level).
bool issue_warnings(const std::vector<std::string>& messages) {
  // A warnings filter can turn a warning into an exception. PyErr_WarnEx then returns -1 with it
  // pending, and the remaining messages are not issued.
  for (const std::string& message : messages)
    if (PyErr_WarnEx(PyExc_UserWarning, message.c_str(), 1) < 0) return false;
  return true;
}

PyObject* fn_transpile(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(
      [&]() -> PyObject* {
        ArgumentReader in(TranspileSignature::parameters, args, nargs, kwnames);
        std::string_view sql;
        std::optional<std::string_view> read, write, error_level, unsupported_level;
        bool identity = true, pretty = false;
        std::optional<std::uint64_t> max_unsupported;
        PyObject* guard_dict = nullptr;
        if (!in.bound() || !in.text("sql", sql) || !in.text("read", read) || !in.text("write", write) ||
            !in.flag("identity", identity) || !in.text("error_level", error_level) ||
            !in.text("unsupported_level", unsupported_level) || !in.flag("pretty", pretty) ||
            !in.count("max_unsupported", max_unsupported) || !in.dict("complexity_guard", guard_dict))
          return nullptr;
        std::optional<ComplexityGuardOptions> guard;
        if (!decode_complexity_guard_argument(guard_dict, guard) || !check_error_level_name(error_level)) return nullptr;
        transpile::TranspileOptions options;
        if (!read_unsupported_level(unsupported_level, options.unsupported_level)) return nullptr;
        DialectArgument read_dialect = resolve_dialect_argument(read ? *read : "generic");
        if (!read_dialect) return nullptr;
        // Without `write`, the output dialect follows `read` while `identity` is true:
        // read="mysql" alone writes mysql, and with identity=False it writes generic. With neither
        // dialect given, both are generic.
        std::string_view write_name = write ? *write : (identity && read ? *read : "generic");
        DialectArgument write_dialect = resolve_dialect_argument(write_name);
        if (!write_dialect) return nullptr;
        if (guard) options.complexity_guard = *guard;
        options.max_unsupported = max_unsupported.value_or(3);
        options.pretty = pretty;
        // The lambda runs without the interpreter lock, so it may use the text view, the resolved
        // dialects and the decoded options, but no Python object.
        auto output = without_lock([&] { return transpile::transpile_sql(sql, *read_dialect, *write_dialect, options); });
        if (!output) return python_error_for_transpile(output.error());
        // Warnings go out before the list is built; if one is raised as an exception, the finished
        // texts are dropped and the call fails.
        if (!issue_warnings(output->warnings)) return nullptr;
        return texts_to_list(output->texts);
      },
      nullptr);
}

}  // namespace

constinit const ModuleFunction transpile_function{fn_transpile, TranspileSignature::doc.data()};

}  // namespace trelvane::py
