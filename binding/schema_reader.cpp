#include "schema_reader.h"

#include <algorithm>
#include <cstdint>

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

std::optional<ReadError> RecordFields::missing() const {
  for (std::size_t i = 0; i < keys_.size(); ++i)
    if (required_.begin()[i] && !seen_[i]) return ReadError{"missing field `" + std::string(keys_.begin()[i]) + "`"};
  return std::nullopt;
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

// The schema document's records, read in the object's key order. Reading `Direct` walks
// plain dicts and lists in place and runs no Python code; a record or a list of another type
// would (a str read as a list is a Sequence test and a new list), so there the read gives up
// with `left_plain` set, to be read again `Taken`.
struct SchemaReader {
  RecordWalk walk;
  bool left_plain = false;

  std::optional<ReadError> give_up() {
    left_plain = true;
    return ReadError{};
  }

  template <class Field>
  std::optional<ReadError> record(PyObject* object, std::initializer_list<std::string_view> keys,
                                  std::initializer_list<bool> required, Field&& field) {
    if (walk == RecordWalk::Direct && !PyDict_CheckExact(object)) return give_up();
    return read_record(object, keys, required, field, walk);
  }

  template <class ReadItem>
  std::optional<ReadError> items(PyObject* object, ReadItem&& read_item) {
    if (walk == RecordWalk::Direct && !PyList_CheckExact(object)) return give_up();
    return read_list(object, read_item);
  }

  std::optional<ReadError> texts(PyObject* object, std::vector<std::string>& out) {
    return items(object, [&](PyObject* item) { return read_text(item, out.emplace_back()); });
  }

  std::optional<ReadError> column_reference(PyObject* object, semantic::SchemaColumnReference& ref) {
    return record(object, {"table", "column", "schema"}, {true, true, false},
                  [&](std::size_t i, PyObject* v) -> std::optional<ReadError> {
                    if (i == 0) return read_text(v, ref.table);
                    if (i == 1) return read_text(v, ref.column);
                    return read_optional_text(v, ref.schema);
                  });
  }

  std::optional<ReadError> column(PyObject* object, semantic::SchemaColumn& column) {
    return record(object, {"name", "type", "nullable", "primaryKey", "unique", "references"},
                  {true, false, false, false, false, false},
                  [&](std::size_t i, PyObject* v) -> std::optional<ReadError> {
                    switch (i) {
                      case 0: return read_text(v, column.name);
                      case 1: return read_text(v, column.type);
                      case 2:
                        if (v == Py_None) return std::nullopt;
                        return read_flag(v, column.nullable.emplace());
                      case 3: return read_flag(v, column.primary_key);
                      case 4: return read_flag(v, column.unique);
                      default:
                        if (v == Py_None) return std::nullopt;
                        return column_reference(v, column.references.emplace());
                    }
                  });
  }

  std::optional<ReadError> table_reference(PyObject* object, semantic::SchemaTableReference& ref) {
    return record(object, {"table", "columns", "schema"}, {true, true, false},
                  [&](std::size_t i, PyObject* v) -> std::optional<ReadError> {
                    if (i == 0) return read_text(v, ref.table);
                    if (i == 1) return texts(v, ref.columns);
                    return read_optional_text(v, ref.schema);
                  });
  }

  std::optional<ReadError> foreign_key(PyObject* object, semantic::SchemaForeignKey& key) {
    return record(object, {"name", "columns", "references"}, {false, true, true},
                  [&](std::size_t i, PyObject* v) -> std::optional<ReadError> {
                    if (i == 0) return read_optional_text(v, key.name);
                    if (i == 1) return texts(v, key.columns);
                    return table_reference(v, key.references);
                  });
  }

  std::optional<ReadError> table(PyObject* object, semantic::SchemaTable& table) {
    return record(object, {"name", "schema", "columns", "aliases", "primaryKey", "uniqueKeys", "foreignKeys"},
                  {true, false, true, false, false, false, false},
                  [&](std::size_t i, PyObject* v) -> std::optional<ReadError> {
                    switch (i) {
                      case 0: return read_text(v, table.name);
                      case 1: return read_optional_text(v, table.schema);
                      case 2:
                        if (PyList_Check(v)) table.columns.reserve(static_cast<std::size_t>(PyList_GET_SIZE(v)));
                        return items(v, [&](PyObject* item) { return column(item, table.columns.emplace_back()); });
                      case 3: return texts(v, table.aliases);
                      case 4: return texts(v, table.primary_key);
                      case 5: return items(v, [&](PyObject* item) { return texts(item, table.unique_keys.emplace_back()); });
                      default:
                        return items(v, [&](PyObject* item) { return foreign_key(item, table.foreign_keys.emplace_back()); });
                    }
                  });
  }

  std::optional<ReadError> schema(PyObject* object, semantic::ValidationSchema& schema) {
    return record(object, {"tables", "strict"}, {true, false}, [&](std::size_t i, PyObject* v) -> std::optional<ReadError> {
      if (i == 0) {
        if (PyList_Check(v)) schema.tables.reserve(static_cast<std::size_t>(PyList_GET_SIZE(v)));
        return items(v, [&](PyObject* item) { return table(item, schema.tables.emplace_back()); });
      }
      if (v == Py_None) return std::nullopt;
      return read_flag(v, schema.strict.emplace());
    });
  }
};

// What a walk through a schema object met: every object, each held while the walk is kept so
// that its address names no other object; and per dict its version tag, per list its items.
struct Walk {
  struct Container {
    PyObject* object;
    std::uint64_t version;  // a dict's version tag; a list's size
    std::size_t items;      // a list's items start here in `list_items`
    bool dict;
  };
  std::vector<PyObject*> held;  // the root first
  std::vector<Container> containers;
  std::vector<PyObject*> list_items;
};

// Schemas read before, with the objects they were read from. CPython gives a dict a new version
// tag on every change, so a kept dict with its kept tag holds the same entries; a kept list
// holding the same items, of the same size, is unchanged too. Every dict and list met is
// checked, so an unchanged root, whose values are the kept objects, leads through unchanged
// containers to unchanged strings, integers, booleans and None: the same content, whose decoded
// form is reused. An equal but new object, or one changed and changed back, is read anew.
// Touched only with the interpreter lock held.
class SchemaReadCache {
 public:
  // The kept schema read from an unchanged `object`, or null.
  std::shared_ptr<const semantic::ValidationSchema> find(PyObject* object) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->walk.held.front() != object || !unchanged(it->walk)) continue;
      std::rotate(entries_.begin(), it, it + 1);
      return entries_.front().schema;
    }
    return nullptr;
  }

  // What reading `object` meets, or false for an object of another shape (whose reading may
  // run Python code: a custom mapping, a __bool__).
  static bool walk(PyObject* object, Walk& out, int depth = 0) {
    if (depth > 8) return false;
    out.held.push_back(object);
    if (is_plain_value(object)) return true;
    if (PyDict_CheckExact(object)) {
      out.containers.push_back({object, version_of(object), 0, true});
      PyObject *key = nullptr, *value = nullptr;
      Py_ssize_t pos = 0;
      while (PyDict_Next(object, &pos, &key, &value)) {
        if (!PyUnicode_CheckExact(key)) return false;
        out.held.push_back(key);
        if (!walk(value, out, depth + 1)) return false;
      }
      return true;
    }
    if (PyList_CheckExact(object)) {
      const Py_ssize_t size = PyList_GET_SIZE(object);
      out.containers.push_back({object, static_cast<std::uint64_t>(size), out.list_items.size(), false});
      PyObject** items = reinterpret_cast<PyListObject*>(object)->ob_item;
      out.list_items.insert(out.list_items.end(), items, items + size);
      for (Py_ssize_t i = 0; i < size; ++i)
        if (!walk(items[i], out, depth + 1)) return false;
      return true;
    }
    return false;
  }

  // Keeps a schema read from the object whose walk `walk` is.
  void keep(Walk walk, std::shared_ptr<const semantic::ValidationSchema> schema) {
    entries_.insert(entries_.begin(), Entry{std::move(walk), std::move(schema)});
    for (PyObject* object : entries_.front().walk.held) Py_INCREF(object);  // once nothing can throw
    if (entries_.size() <= kKept) return;
    // Released once out of the list: a dict changed since may now hold an object whose
    // finalizer reads a schema again.
    Entry dropped = std::move(entries_.back());
    entries_.pop_back();
    for (PyObject* object : dropped.walk.held) Py_DECREF(object);
  }

 private:
  struct Entry {
    Walk walk;
    std::shared_ptr<const semantic::ValidationSchema> schema;
  };

  static bool is_plain_value(PyObject* object) {
    return PyUnicode_CheckExact(object) || PyLong_CheckExact(object) || PyBool_Check(object) || object == Py_None;
  }

  static std::uint64_t version_of(PyObject* dict) { return reinterpret_cast<PyDictObject*>(dict)->ma_version_tag; }

  static bool unchanged(const Walk& walk) {
    for (const Walk::Container& container : walk.containers) {
      if (container.dict) {
        if (version_of(container.object) != container.version) return false;
        continue;
      }
      const auto size = static_cast<std::size_t>(PyList_GET_SIZE(container.object));
      if (size != container.version) return false;
      PyObject** items = reinterpret_cast<PyListObject*>(container.object)->ob_item;
      if (!std::equal(items, items + size, walk.list_items.begin() + static_cast<std::ptrdiff_t>(container.items)))
        return false;
    }
    return true;
  }

  static constexpr std::size_t kKept = 4;
  std::vector<Entry> entries_;
};

}  // namespace

std::shared_ptr<const semantic::ValidationSchema> read_kept_schema(PyObject* object, std::string& failure) {
  static SchemaReadCache* read_cache = new SchemaReadCache();  // lives as long as the module
  if (std::shared_ptr<const semantic::ValidationSchema> kept = read_cache->find(object)) return kept;
  // The walk is this call's own: reading an object of another shape runs Python code, which
  // may read another schema on this thread or let another thread run.
  Walk walk;
  bool plain = SchemaReadCache::walk(object, walk);
  auto read = std::make_shared<semantic::ValidationSchema>();
  // A plain object is read in place and runs no code, so the walk still describes what was
  // read; one that turns out to need code is read again entry by entry.
  SchemaReader reader{plain ? RecordWalk::Direct : RecordWalk::Taken};
  auto error = reader.schema(object, *read);
  if (reader.left_plain) {
    plain = false;
    *read = {};
    reader = SchemaReader{RecordWalk::Taken};
    error = reader.schema(object, *read);
  }
  if (error) {
    failure = std::move(error->text);
    return nullptr;
  }
  if (plain) read_cache->keep(std::move(walk), read);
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

}  // namespace trelvane::py
