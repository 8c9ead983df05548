#include "schema_reader.h"

#include <algorithm>

#include "errors.h"
#include "option_reading.h"

namespace trelvane::py {
namespace {

std::string type_name_of(PyObject* object) {
  if (object == Py_None) return "None";
  Ref name = Ref::steal(PyObject_GetAttrString(reinterpret_cast<PyObject*>(Py_TYPE(object)), "__qualname__"));
  if (name && PyUnicode_Check(name.get())) {
    Py_ssize_t n = 0;
    if (const char* s = PyUnicode_AsUTF8AndSize(name.get(), &n)) return std::string(s, static_cast<std::size_t>(n));
  }
  PyErr_Clear();
  return "<failed to extract type name>";
}

}  // namespace

ReadError cast_error(PyObject* object, std::string_view expected) {
  if (object == Py_None) return {"unexpected type: 'None' is not an instance of '" + std::string(expected) + "'"};
  return {"unexpected type: '" + type_name_of(object) + "' object is not an instance of '" + std::string(expected) + "'"};
}

ReadError interpreter_error() {
  PyObject *type = nullptr, *value = nullptr, *trace = nullptr;
  PyErr_Fetch(&type, &value, &trace);
  PyErr_NormalizeException(&type, &value, &trace);
  Ref t = Ref::steal(type), v = Ref::steal(value), tb = Ref::steal(trace);
  std::string name = t ? reinterpret_cast<PyTypeObject*>(t.get())->tp_name : "Exception";
  if (auto dot = name.rfind('.'); dot != std::string::npos) name = name.substr(dot + 1);
  Ref str = Ref::steal(v ? PyObject_Str(v.get()) : nullptr);
  const char* s = str ? PyUnicode_AsUTF8(str.get()) : nullptr;
  if (!s) {
    PyErr_Clear();
    return {name + ": <exception str() failed>"};
  }
  return {name + ": " + s};
}

std::string key_list(std::initializer_list<std::string_view> keys) {
  std::vector<std::string> quoted_keys;
  for (auto k : keys) quoted_keys.push_back("`" + std::string(k) + "`");
  if (quoted_keys.size() == 1) return quoted_keys[0];
  if (quoted_keys.size() == 2) return quoted_keys[0] + " or " + quoted_keys[1];
  std::string out = "one of ";
  for (std::size_t i = 0; i < quoted_keys.size(); ++i) out += (i ? ", " : "") + quoted_keys[i];
  return out;
}

std::optional<ReadError> read_text(PyObject* object, std::string& out) {
  if (!PyUnicode_Check(object)) return cast_error(object, "str");
  Py_ssize_t n = 0;
  const char* s = PyUnicode_AsUTF8AndSize(object, &n);
  if (!s) return interpreter_error();
  out.assign(s, static_cast<std::size_t>(n));
  return std::nullopt;
}

std::optional<ReadError> read_flag(PyObject* object, bool& out) {
  int truth = PyObject_IsTrue(object);
  if (truth < 0) return interpreter_error();
  out = truth == 1;
  return std::nullopt;
}

bool is_abc_instance(PyObject* object, const char* name) {
  Ref module = Ref::steal(PyImport_ImportModule("collections.abc"));
  if (!module) {
    PyErr_Clear();
    return false;
  }
  Ref cls = Ref::steal(PyObject_GetAttrString(module.get(), name));
  if (!cls) {
    PyErr_Clear();
    return false;
  }
  int is = PyObject_IsInstance(object, cls.get());
  if (is < 0) PyErr_Clear();
  return is == 1;
}

std::optional<ReadError> record_entries(PyObject* object, RecordEntries& entries) {
  // A plain dict never has the attribute; skipping the failed lookup saves an exception per record.
  Ref fields = PyDict_CheckExact(object) ? Ref() : Ref::steal(PyObject_GetAttrString(object, "__dataclass_fields__"));
  if (fields) {
    if (!PyDict_Check(fields.get())) return cast_error(fields.get(), "dict");
    Ref dict = Ref::steal(PyObject_GetAttrString(object, "__dict__"));
    if (!dict) return interpreter_error();
    if (!PyDict_Check(dict.get())) return cast_error(dict.get(), "dict");
    PyObject *key = nullptr, *unused = nullptr;
    Py_ssize_t pos = 0;
    while (PyDict_Next(fields.get(), &pos, &key, &unused)) {
      PyObject* value = PyDict_GetItemWithError(dict.get(), key);
      if (!value) {
        if (!PyErr_Occurred()) PyErr_SetObject(PyExc_KeyError, key);
        return interpreter_error();
      }
      entries.emplace_back(Ref::borrow(key), Ref::borrow(value));
    }
  } else if (PyDict_CheckExact(object)) {
    // Entries are taken (with references) before any is read, as reading a value may run code
    // that changes the dict.
    PyObject *key = nullptr, *value = nullptr;
    Py_ssize_t pos = 0;
    entries.reserve(static_cast<std::size_t>(PyDict_GET_SIZE(object)));
    while (PyDict_Next(object, &pos, &key, &value)) entries.emplace_back(Ref::borrow(key), Ref::borrow(value));
  } else {
    PyErr_Clear();
    if (!PyDict_Check(object) && !is_abc_instance(object, "Mapping")) return cast_error(object, "Mapping");
    Ref key_list_obj = Ref::steal(PyMapping_Keys(object));
    Ref value_list = Ref::steal(key_list_obj ? PyMapping_Values(object) : nullptr);
    if (!key_list_obj || !value_list) return interpreter_error();
    Py_ssize_t count = PyObject_Length(object);
    if (count < 0) return interpreter_error();
    for (Py_ssize_t i = 0; i < count; ++i) {
      PyObject* k = PySequence_GetItem(key_list_obj.get(), i);
      PyObject* v = k ? PySequence_GetItem(value_list.get(), i) : nullptr;
      if (!k || !v) {
        Py_XDECREF(k);
        return interpreter_error();
      }
      entries.emplace_back(Ref::steal(k), Ref::steal(v));
    }
  }
  return std::nullopt;
}

std::optional<ReadError> read_optional_text(PyObject* object, std::optional<std::string>& out) {
  if (object == Py_None) {
    out.reset();
    return std::nullopt;
  }
  return read_text(object, out.emplace());
}

std::optional<ReadError> read_texts(PyObject* object, std::vector<std::string>& out) {
  return read_list(object, [&](PyObject* item) { return read_text(item, out.emplace_back()); });
}

namespace {

std::optional<ReadError> read_column(PyObject* object, semantic::SchemaColumn& column) {
  return read_record(object, {"name", "type", "nullable", "primaryKey", "unique", "references"},
                     {true, false, false, false, false, false}, [&](std::size_t i, PyObject* v) -> std::optional<ReadError> {
                       switch (i) {
                         case 0: return read_text(v, column.name);
                         case 1: return read_text(v, column.type);
                         case 2:
                           if (v == Py_None) return std::nullopt;
                           return read_flag(v, column.nullable.emplace());
                         case 3: return read_flag(v, column.primary_key);
                         case 4: return read_flag(v, column.unique);
                         default: {
                           if (v == Py_None) return std::nullopt;
                           auto& ref = column.references.emplace();
                           return read_record(v, {"table", "column", "schema"}, {true, true, false},
                                              [&](std::size_t j, PyObject* w) -> std::optional<ReadError> {
                                                if (j == 0) return read_text(w, ref.table);
                                                if (j == 1) return read_text(w, ref.column);
                                                return read_optional_text(w, ref.schema);
                                              });
                         }
                       }
                     });
}

std::optional<ReadError> read_foreign_key(PyObject* object, semantic::SchemaForeignKey& key) {
  return read_record(object, {"name", "columns", "references"}, {false, true, true},
                     [&](std::size_t i, PyObject* v) -> std::optional<ReadError> {
                       if (i == 0) return read_optional_text(v, key.name);
                       if (i == 1) return read_texts(v, key.columns);
                       auto& ref = key.references;
                       return read_record(v, {"table", "columns", "schema"}, {true, true, false},
                                          [&](std::size_t j, PyObject* w) -> std::optional<ReadError> {
                                            if (j == 0) return read_text(w, ref.table);
                                            if (j == 1) return read_texts(w, ref.columns);
                                            return read_optional_text(w, ref.schema);
                                          });
                     });
}

std::optional<ReadError> read_table(PyObject* object, semantic::SchemaTable& table) {
  return read_record(
      object, {"name", "schema", "columns", "aliases", "primaryKey", "uniqueKeys", "foreignKeys"},
      {true, false, true, false, false, false, false}, [&](std::size_t i, PyObject* v) -> std::optional<ReadError> {
        switch (i) {
          case 0: return read_text(v, table.name);
          case 1: return read_optional_text(v, table.schema);
          case 2:
            if (PyList_Check(v)) table.columns.reserve(static_cast<std::size_t>(PyList_GET_SIZE(v)));
            return read_list(v, [&](PyObject* item) { return read_column(item, table.columns.emplace_back()); });
          case 3: return read_texts(v, table.aliases);
          case 4: return read_texts(v, table.primary_key);
          case 5: return read_list(v, [&](PyObject* item) { return read_texts(item, table.unique_keys.emplace_back()); });
          default: return read_list(v, [&](PyObject* item) { return read_foreign_key(item, table.foreign_keys.emplace_back()); });
        }
      });
}

std::optional<ReadError> read_schema(PyObject* object, semantic::ValidationSchema& schema) {
  return read_record(object, {"tables", "strict"}, {true, false}, [&](std::size_t i, PyObject* v) -> std::optional<ReadError> {
    if (i == 0) {
      if (PyList_Check(v)) schema.tables.reserve(static_cast<std::size_t>(PyList_GET_SIZE(v)));
      return read_list(v, [&](PyObject* item) { return read_table(item, schema.tables.emplace_back()); });
    }
    if (v == Py_None) return std::nullopt;
    return read_flag(v, schema.strict.emplace());
  });
}

// CPython 3.11's dict object carries a version (ma_version_tag) that is unique and changes with
// every change of the dict. It is no API: 3.12 deprecates it and mixes watcher bits into it,
// the limited API hides it. Only on 3.11, built against the full headers, does a kept schema
// skip the walk through its dicts; everywhere else the walk compares each entry.
#if !defined(Py_LIMITED_API) && PY_VERSION_HEX >= 0x030B0000 && PY_VERSION_HEX < 0x030C0000
#define TRELVANE_DICT_VERSIONS 1
#endif

// Schemas read before, with the objects they were read from. A schema object of plain dicts,
// lists, strings, numbers, booleans and None whose every container and value is the same object,
// with the same sizes, as in an earlier read has the same content (containers are compared
// entry by entry, values are immutable), so its decoded form is reused without decoding it
// again. Touched only with the interpreter lock held; the objects are kept alive by the entry.
class SchemaReadCache {
 public:
  // The objects and container sizes of a walk, or false for an object of another shape.
  static bool is_plain_value(PyObject* object) {
    return PyUnicode_CheckExact(object) || PyLong_CheckExact(object) || PyBool_Check(object) || object == Py_None;
  }
  static bool shape_of(PyObject* object, std::vector<PyObject*>& objects, std::vector<Py_ssize_t>& sizes, int depth = 0) {
    if (depth > 8) return false;
    objects.push_back(object);
    if (is_plain_value(object)) return true;
    if (PyDict_CheckExact(object)) {
      sizes.push_back(PyDict_GET_SIZE(object));
      PyObject *key = nullptr, *value = nullptr;
      Py_ssize_t pos = 0;
      while (PyDict_Next(object, &pos, &key, &value)) {
        if (!PyUnicode_CheckExact(key)) return false;
        objects.push_back(key);
        // Most values are plain: taken here rather than in a call of their own.
        if (is_plain_value(value)) objects.push_back(value);
        else if (!shape_of(value, objects, sizes, depth + 1)) return false;
      }
      return true;
    }
    if (PyList_CheckExact(object)) {
      sizes.push_back(PyList_GET_SIZE(object));
      for (Py_ssize_t i = 0; i < PyList_GET_SIZE(object); ++i)
        if (!shape_of(PyList_GET_ITEM(object, i), objects, sizes, depth + 1)) return false;
      return true;
    }
    return false;
  }

  std::shared_ptr<const semantic::ValidationSchema> find(PyObject* object) {
    // The usual call passes a schema kept already: its containers are seen to be unchanged,
    // else it is compared as it is walked; nothing is built either way.
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      std::size_t o = 0, s = 0;
      if (!unchanged(object, *it) && (!same_walk(object, *it, o, s) || o != it->objects.size() || s != it->sizes.size()))
        continue;
      std::rotate(entries_.begin(), it, it + 1);
      return entries_.front().schema;
    }
    objects_.clear();
    sizes_.clear();
    cacheable_ = shape_of(object, objects_, sizes_);
    return nullptr;
  }

  // Keeps a schema just read from the object last given to `find`.
  void keep(std::shared_ptr<const semantic::ValidationSchema> schema) {
    if (!cacheable_) return;
    for (PyObject* o : objects_) Py_INCREF(o);
    Entry entry{objects_, sizes_, std::move(schema), {}, {}, {}};
#ifdef TRELVANE_DICT_VERSIONS
    for (PyObject* o : objects_) {
      if (PyDict_CheckExact(o)) entry.dicts.emplace_back(o, reinterpret_cast<PyDictObject*>(o)->ma_version_tag);
      if (!PyList_CheckExact(o)) continue;
      entry.lists.push_back({o, entry.list_items.size(), PyList_GET_SIZE(o)});
      for (Py_ssize_t i = 0; i < PyList_GET_SIZE(o); ++i) entry.list_items.push_back(PyList_GET_ITEM(o, i));
    }
#endif
    entries_.insert(entries_.begin(), std::move(entry));
    if (entries_.size() > kKept) {
      for (PyObject* o : entries_.back().objects) Py_DECREF(o);
      entries_.pop_back();
    }
  }

 private:
  struct ListItems {
    PyObject* list;
    std::size_t first;  // in `list_items`
    Py_ssize_t size;
  };
  struct Entry {
    std::vector<PyObject*> objects;  // strong references
    std::vector<Py_ssize_t> sizes;
    std::shared_ptr<const semantic::ValidationSchema> schema;
    // Each dict of the walk with its version, each list with its items.
    std::vector<std::pair<PyObject*, std::uint64_t>> dicts;
    std::vector<ListItems> lists;
    std::vector<PyObject*> list_items;
  };

  // Whether no container of the entry has changed since it was kept: a dict's version changes
  // with every change of it, a list is compared item by item. Then the walk from `object`
  // would meet the same objects again.
  static bool unchanged(PyObject* object, const Entry& entry) {
#ifdef TRELVANE_DICT_VERSIONS
    if (entry.objects.empty() || entry.objects.front() != object) return false;
    for (const auto& [dict, version] : entry.dicts)
      if (reinterpret_cast<PyDictObject*>(dict)->ma_version_tag != version) return false;
    for (const ListItems& list : entry.lists) {
      if (PyList_GET_SIZE(list.list) != list.size) return false;
      for (Py_ssize_t i = 0; i < list.size; ++i)
        if (PyList_GET_ITEM(list.list, i) != entry.list_items[list.first + static_cast<std::size_t>(i)]) return false;
    }
    return true;
#else
    static_cast<void>(object);
    static_cast<void>(entry);
    return false;
#endif
  }
  // Whether walking `object` as shape_of does meets the kept objects and sizes of `entry`
  // from positions `o` and `s` on. A kept object is alive, so the same address is the same
  // object; the sizes and the order of a container's items tell it has not changed.
  static bool same_walk(PyObject* object, const Entry& entry, std::size_t& o, std::size_t& s, int depth = 0) {
    if (depth > 8 || o >= entry.objects.size() || entry.objects[o++] != object) return false;
    if (is_plain_value(object)) return true;
    auto next_size = [&](Py_ssize_t size) { return s < entry.sizes.size() && entry.sizes[s++] == size; };
    if (PyDict_CheckExact(object)) {
      if (!next_size(PyDict_GET_SIZE(object))) return false;
      PyObject *key = nullptr, *value = nullptr;
      Py_ssize_t pos = 0;
      while (PyDict_Next(object, &pos, &key, &value)) {
        if (o >= entry.objects.size() || entry.objects[o++] != key) return false;
        if (is_plain_value(value)) {
          if (o >= entry.objects.size() || entry.objects[o++] != value) return false;
        } else if (!same_walk(value, entry, o, s, depth + 1)) {
          return false;
        }
      }
      return true;
    }
    if (PyList_CheckExact(object)) {
      if (!next_size(PyList_GET_SIZE(object))) return false;
      for (Py_ssize_t i = 0; i < PyList_GET_SIZE(object); ++i)
        if (!same_walk(PyList_GET_ITEM(object, i), entry, o, s, depth + 1)) return false;
      return true;
    }
    return false;
  }

  static constexpr std::size_t kKept = 4;
  std::vector<Entry> entries_;
  std::vector<PyObject*> objects_;
  std::vector<Py_ssize_t> sizes_;
  bool cacheable_ = false;
};

}  // namespace

std::shared_ptr<const semantic::ValidationSchema> read_kept_schema(PyObject* object, std::string& failure) {
  static SchemaReadCache* read_cache = new SchemaReadCache();  // lives as long as the module
  if (std::shared_ptr<const semantic::ValidationSchema> kept = read_cache->find(object)) return kept;
  auto read = std::make_shared<semantic::ValidationSchema>();
  if (auto error = read_schema(object, *read)) {
    failure = std::move(error->text);
    return nullptr;
  }
  // Reading objects of the cacheable shape runs no Python code, so the walk taken by `find`
  // still describes what was read.
  read_cache->keep(read);
  return read;
}

std::shared_ptr<const semantic::ValidationSchema> read_schema_argument(PyObject* object) {
  std::string failure;
  auto schema = read_kept_schema(object, failure);
  if (!schema) raise_error(PyExc_ValueError, "Invalid schema object (expected ValidationSchema shape): " + failure);
  return schema;
}

std::optional<std::string> read_record_entries(PyObject* object, RecordEntries& entries) {
  if (auto error = record_entries(object, entries)) return std::move(error->text);
  return std::nullopt;
}

std::string python_cast_error(PyObject* object, std::string_view expected) { return cast_error(object, expected).text; }

std::string python_pending_error() { return interpreter_error().text; }

bool is_mapping_object(PyObject* object) { return PyDict_Check(object) || is_abc_instance(object, "Mapping"); }

std::optional<std::string> key_text(PyObject* key, std::string_view& out) {
  if (!PyUnicode_Check(key)) return "dict keys must have type str";
  Py_ssize_t length = 0;
  const char* s = PyUnicode_AsUTF8AndSize(key, &length);
  if (!s) return python_pending_error();
  out = {s, static_cast<std::size_t>(length)};
  return std::nullopt;
}

std::optional<std::string> tagged_enum_name(PyObject* value, std::string_view& out) {
  if (PyUnicode_Check(value)) return key_text(value, out);
  if (!is_mapping_object(value)) return "expected either a str or dict for enum";
  RecordEntries entries;
  if (auto failure = read_record_entries(value, entries)) return failure;
  if (entries.size() != 1) return "expected tagged enum dict to have exactly 1 key";
  return key_text(entries.front().first.get(), out);
}

std::optional<std::string> read_schema_object(PyObject* object, semantic::ValidationSchema& schema) {
  if (auto error = read_schema(object, schema)) return std::move(error->text);
  return std::nullopt;
}

}  // namespace trelvane::py
