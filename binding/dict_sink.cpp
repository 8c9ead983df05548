// Writes a tree straight into Python dicts and lists, in declaration order.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "ast/write_values.h"
#include "call_helpers.h"
#include "dict_values.h"
#include "expression_object.h"
#include "guard.h"
#include "kept_texts.h"

namespace trelvane::py {
namespace {

// The str of each key of the writers' table, interned when first written and kept for the
// process: every node names the same few hundred keys, call after call. The lock guards it.
constinit std::array<PyObject*, ast::kWrittenKeyCount> written_key_objects{};

PyObject* written_key_object(ast::WrittenKey key) {
  PyObject*& slot = written_key_objects[static_cast<std::size_t>(key)];
  if (!slot) [[unlikely]] {
    const std::string_view text = ast::written_keys[static_cast<std::size_t>(key)];
    PyObject* made = PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size()));
    if (!made) return nullptr;
    PyUnicode_InternInPlace(&made);
    slot = made;
  }
  return slot;
}

// A text value: short ones (names, operators, keywords) are the kept strs, which results share
// as they share any str; one that is no valid UTF-8 (a lone surrogate read from the source)
// keeps its code points.
PyObject* text_object(std::string_view v) {
  if (v.size() <= kKeptTextLongest) {
    if (PyObject* kept = kept_short_text(v)) return kept;
    if (!PyErr_ExceptionMatches(PyExc_UnicodeDecodeError)) return nullptr;
    PyErr_Clear();
  }
  return PyUnicode_DecodeUTF8(v.data(), static_cast<Py_ssize_t>(v.size()), "surrogatepass");
}

PyObject* unsigned_object(std::uint64_t v) {
  return v <= SIZE_MAX ? kept_number(static_cast<std::size_t>(v)) : PyLong_FromUnsignedLongLong(v);
}

// The room of the sink that ended last, for the next one: a sink lives while the lock is
// held, and one that starts while another lives (none does) would start with room of its own.
struct SinkRoom {
  std::vector<PyObject*> items;
  std::vector<std::pair<std::size_t, bool>> open;
};
constinit SinkRoom* spare_room = nullptr;

SinkRoom* taken_room() { return spare_room ? std::exchange(spare_room, nullptr) : new SinkRoom(); }

void given_back(SinkRoom* room) {
  room->items.clear();
  room->open.clear();
  if (spare_room)
    delete room;
  else
    spare_room = room;
}

// Containers are made when they close, from the values written into them meanwhile: each is
// made at its final size, and a value goes to its container without a check of its type. The
// values wait on one stack, each dict's keys (borrowed: kept ones, or made_keys_) between them;
// the root is the one value of a frame at the bottom.
class DictSink final : public ast::InterchangeSink {
 public:
  DictSink() { open_.push_back({0, false}); }
  DictSink(const DictSink&) = delete;
  DictSink& operator=(const DictSink&) = delete;
  ~DictSink() override {
    release_all();
    given_back(room_);
  }

  PyObject* take() {
    if (failed_) return nullptr;
    if (open_.size() != 1 || items_.size() != 1) {
      PyErr_SetString(PyExc_RuntimeError, "internal error: unbalanced tree writer");
      return nullptr;
    }
    PyObject* root = items_.back();
    items_.pop_back();
    return root;
  }

  void begin_object() override { begin(true); }
  void begin_array() override { begin(false); }
  void end_object() override { close(true); }
  void end_array() override { close(false); }
  void key(std::string_view key) override {
    made_keys_.push_back(Ref::steal(PyUnicode_FromStringAndSize(key.data(), static_cast<Py_ssize_t>(key.size()))));
    key_ = made_keys_.back().get();
  }
  void table_key(ast::WrittenKey key) override { key_ = written_key_object(key); }
  void null() override { put(Py_NewRef(Py_None)); }
  void boolean(bool v) override { put(Py_NewRef(v ? Py_True : Py_False)); }
  void signed_integer(std::int64_t v) override {
    put(v >= 0 ? unsigned_object(static_cast<std::uint64_t>(v)) : PyLong_FromLongLong(v));
  }
  void unsigned_integer(std::uint64_t v) override { put(unsigned_object(v)); }
  void floating(double v) override { put(PyFloat_FromDouble(v)); }
  void text(std::string_view v) override { put(text_object(v)); }
  void span(std::uint64_t start, std::uint64_t end, std::uint64_t line, std::uint64_t column) override {
    if (failed_ || (in_dict_ && !placed_key())) return fail();
    PyObject* made = span_dict({start, end, line, column});
    if (!made) return fail();
    items_.push_back(made);
  }

 private:
  static PyObject* span_dict(const std::array<std::uint64_t, 4>& values) {
    Ref dict = Ref::steal(presized_dict(values.size()));
    for (std::size_t i = 0; dict && i < values.size(); ++i) {
      PyObject* key = written_key_object(static_cast<ast::WrittenKey>(ast::kSpanKeysAt + i));
      Ref value = Ref::steal(unsigned_object(values[i]));
      if (!key || !value || PyDict_SetItem(dict.get(), key, value.get()) != 0) return nullptr;
    }
    return dict.release();
  }

  // Takes over `v` (a new reference) as the next value of the open container; after a failure
  // every call is a no-op and the pending Python exception is reported by take().
  void put(PyObject* v) {
    if (v && !failed_ && (!in_dict_ || placed_key())) {
      items_.push_back(v);
      return;
    }
    Py_XDECREF(v);
    fail();
  }

  // A container's key is placed when it opens: the keys inside it name others.
  void begin(bool object) {
    if (failed_ || (in_dict_ && !placed_key())) return fail();
    open_.push_back({items_.size(), object});
    in_dict_ = object;
  }

  bool placed_key() {
    if (!key_) return false;
    items_.push_back(key_);
    return true;
  }

  void close(bool object) {
    if (failed_) return;
    const std::size_t first = open_.back().first;
    open_.pop_back();
    in_dict_ = open_.back().second;
    PyObject* made = object ? filled_dict(first) : filled_list(first);
    if (!made) return fail();
    items_.push_back(made);
  }

  PyObject* filled_dict(std::size_t first) {
    const std::size_t entries = (items_.size() - first) / 2;
    PyObject* dict = entries ? presized_dict(entries) : PyDict_New();
    PyObject** at = items_.data() + first;
    for (std::size_t i = 0; dict && i < entries; ++i)
      if (PyDict_SetItem(dict, at[2 * i], at[2 * i + 1]) != 0) Py_CLEAR(dict);
    for (std::size_t i = 0; i < entries; ++i) Py_DECREF(at[2 * i + 1]);
    items_.resize(first);
    return dict;
  }

  PyObject* filled_list(std::size_t first) {
    const std::size_t count = items_.size() - first;
    PyObject* list = PyList_New(static_cast<Py_ssize_t>(count));
    PyObject** at = items_.data() + first;
    if (list)
      for (std::size_t i = 0; i < count; ++i) PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), at[i]);
    else
      for (std::size_t i = 0; i < count; ++i) Py_DECREF(at[i]);
    items_.resize(first);
    return list;
  }

  // The values still on the stack after a failure: in a dict's stretch every other item, from
  // its first, is a borrowed key (the last one that of the container open inside it).
  void release_all() {
    for (std::size_t f = 0; f < open_.size(); ++f) {
      const auto [first, dict] = open_[f];
      const std::size_t end = f + 1 < open_.size() ? open_[f + 1].first : items_.size();
      for (std::size_t i = first + (dict ? 1 : 0); i < end; i += dict ? 2 : 1) Py_DECREF(items_[i]);
    }
  }

  void fail() { failed_ = true; }

  SinkRoom* room_ = taken_room();
  std::vector<PyObject*>& items_ = room_->items;
  std::vector<std::pair<std::size_t, bool>>& open_ = room_->open;  // (first item, is a dict) of each
  std::vector<Ref> made_keys_;
  PyObject* key_ = nullptr;  // borrowed
  bool in_dict_ = false;     // the innermost open container is a dict
  bool failed_ = false;
};

PyObject* copied_list(PyObject* list);

// A dict's copy shares its keys table (one block copied) and every value; then each dict or
// list among the values is replaced by its copy, which leaves the keys as they are.
PyObject* copied_dict(PyObject* dict) {
  Ref copy = Ref::steal(PyDict_Copy(dict));
  if (!copy) return nullptr;
  PyObject *key = nullptr, *value = nullptr;
  Py_ssize_t pos = 0;
  while (PyDict_Next(copy.get(), &pos, &key, &value)) {
    const bool is_dict = PyDict_CheckExact(value);
    if (!is_dict && !PyList_CheckExact(value)) continue;
    Ref inner = Ref::steal(with_stack_growth([&] { return is_dict ? copied_dict(value) : copied_list(value); }));
    if (!inner || PyDict_SetItem(copy.get(), key, inner.get()) != 0) return nullptr;
  }
  return copy.release();
}

PyObject* copied_list(PyObject* list) {
  const Py_ssize_t n = PyList_GET_SIZE(list);
  Ref copy = Ref::steal(PyList_New(n));
  if (!copy) return nullptr;
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject* item = PyList_GET_ITEM(list, i);
    PyObject* inner = PyDict_CheckExact(item)   ? with_stack_growth([&] { return copied_dict(item); })
                      : PyList_CheckExact(item) ? with_stack_growth([&] { return copied_list(item); })
                                                : Py_NewRef(item);
    if (!inner) return nullptr;
    PyList_SET_ITEM(copy.get(), i, inner);  // the unset items of a failed copy are null, which its release skips
  }
  return copy.release();
}

}  // namespace

PyObject* copied_dict_tree(PyObject* tree) {
  PausedCollector paused;
  if (PyDict_CheckExact(tree)) return copied_dict(tree);
  if (PyList_CheckExact(tree)) return copied_list(tree);
  return Py_NewRef(tree);
}

PyObject* expression_to_dict(const ast::Expression& node) {
  PausedCollector paused;  // the new dicts form no cycles
  DictSink sink;
  ast::write_value(sink, node);
  return sink.take();
}

}  // namespace trelvane::py
