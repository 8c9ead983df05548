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
// made at its final size, and a value goes to its container without a check of its type.
class DictSink final : public ast::InterchangeSink {
 public:
  DictSink() = default;
  DictSink(const DictSink&) = delete;
  DictSink& operator=(const DictSink&) = delete;
  ~DictSink() override {
    for (PyObject* item : items_) Py_DECREF(item);
    given_back(room_);
  }

  PyObject* take() {
    if (failed_) return nullptr;
    return root_.release();
  }

  void begin_object() override { begin(true); }
  void begin_array() override { begin(false); }
  void end_object() override { close(true); }
  void end_array() override { close(false); }
  void key(std::string_view key) override {
    key_text_ = Ref::steal(PyUnicode_FromStringAndSize(key.data(), static_cast<Py_ssize_t>(key.size())));
    key_ = key_text_.get();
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

 private:
  // Takes over `v` (a new reference) as the next value of the open container, or as the root;
  // after a failure every call is a no-op and the pending Python exception is reported by take().
  void put(PyObject* v) {
    if (!failed_ && v && placed_key()) {
      if (open_.empty())
        root_ = Ref::steal(v);
      else
        items_.push_back(v);
      return;
    }
    Py_XDECREF(v);
    fail();
  }

  // A container's key is placed when it opens: the keys inside it name others.
  void begin(bool object) {
    if (failed_ || !placed_key()) return fail();
    open_.push_back({items_.size(), object});
  }

  // The key of the next value, when it goes into a dict.
  bool placed_key() {
    if (open_.empty() || !open_.back().second) return true;
    if (!key_) return false;
    items_.push_back(Py_NewRef(key_));
    return true;
  }

  // The closed container goes where its key was placed (or is the root).
  void placed(PyObject* made) {
    if (!made) return fail();
    if (open_.empty())
      root_ = Ref::steal(made);
    else
      items_.push_back(made);
  }

  void close(bool object) {
    if (failed_) return;
    const std::size_t first = open_.back().first;  // its items alternate key and value when it is a dict
    open_.pop_back();
    const std::size_t count = items_.size() - first;
    placed(object ? filled_dict(first, count / 2) : filled_list(first, count));
  }

  PyObject* filled_dict(std::size_t first, std::size_t entries) {
    if (entries == 0) return PyDict_New();
    PyObject* dict = presized_dict(entries);
    for (std::size_t i = 0; dict && i < entries; ++i)
      if (PyDict_SetItem(dict, items_[first + 2 * i], items_[first + 2 * i + 1]) != 0) Py_CLEAR(dict);
    release_from(first);
    return dict;
  }

  PyObject* filled_list(std::size_t first, std::size_t count) {
    if (count == 0) return PyList_New(0);
    PyObject* list = PyList_New(static_cast<Py_ssize_t>(count));
    if (!list) {
      release_from(first);
      return nullptr;
    }
    for (std::size_t i = 0; i < count; ++i) PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), items_[first + i]);
    items_.resize(first);
    return list;
  }

  void release_from(std::size_t first) {
    for (std::size_t i = first; i < items_.size(); ++i) Py_DECREF(items_[i]);
    items_.resize(first);
  }

  void fail() { failed_ = true; }

  SinkRoom* room_ = taken_room();
  Ref root_;
  std::vector<PyObject*>& items_ = room_->items;  // owned: the keys and values of the open containers
  std::vector<std::pair<std::size_t, bool>>& open_ = room_->open;  // (first item, is a dict) of each
  PyObject* key_ = nullptr;  // borrowed: a kept key, or key_text_
  Ref key_text_;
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
