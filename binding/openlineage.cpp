// openlineage_column_lineage(sql, options), openlineage_job_event(sql, options) and
// openlineage_run_event(sql, options): one statement as OpenLineage facets and events. The
// options object is read here, before the interpreter lock is released; nothing read from it
// ever becomes SQL text.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "args.h"
#include "call_helpers.h"
#include "dict_values.h"
#include "errors.h"
#include "functions.h"
#include "guard.h"
#include "kept_texts.h"
#include "lineage/openlineage/event_writer.h"
#include "option_reading.h"

namespace trelvane::py {
namespace {

namespace ol = lineage::openlineage;

using ColumnLineageSignature = FunctionSignature<"openlineage_column_lineage(sql, options)">;
using JobEventSignature = FunctionSignature<"openlineage_job_event(sql, options)">;
using RunEventSignature = FunctionSignature<"openlineage_run_event(sql, options)">;

using ReadFailure = std::optional<std::string>;

// ---- reading the options ------------------------------------------------------------------

constexpr std::array<std::string_view, 11> kOptionKeys{
    "dialect", "producer", "datasetNamespace", "datasetMappings", "outputDataset", "schema",
    "jobNamespace", "jobName", "eventTime", "runId", "eventType",
};

ReadFailure read_text(PyObject* value, std::string& out) {
  if (!PyUnicode_Check(value)) return python_cast_error(value, "str");
  std::string_view text;
  if (auto failure = key_text(value, text)) return failure;
  out.assign(text);
  return std::nullopt;
}

ReadFailure read_optional_text(PyObject* value, std::optional<std::string>& out) {
  if (value == Py_None) return std::nullopt;
  return read_text(value, out.emplace());
}

// The interned strs of `Names`, made on first use and kept for the process; null where one
// could not be made, which only means that key is matched by its text.
template <const auto& Names>
const auto& interned_names() {
  static const auto interned = [] {
    std::array<PyObject*, std::size(Names)> made{};
    for (std::size_t i = 0; i < made.size(); ++i) {
      made[i] = PyUnicode_InternFromString(std::string(Names[i]).c_str());
      if (!made[i]) PyErr_Clear();
    }
    return made;
  }();
  return interned;
}

// The index of `key` among `Names` (their count for another key). Option dicts written in code
// hold the interned strs of their keys, which are found without reading their text.
template <const auto& Names>
ReadFailure find_name(PyObject* key, std::size_t& index) {
  const auto& interned = interned_names<Names>();
  for (index = 0; index < interned.size(); ++index)
    if (interned[index] == key) return std::nullopt;
  std::string_view name;
  if (auto failure = key_text(key, name)) return failure;
  index = 0;
  while (index < Names.size() && Names[index] != name) ++index;
  return std::nullopt;
}

// Reads a record's entries: `field(index, value)` for each of `Names`, each at most once;
// other str keys are accepted and skipped.
template <const auto& Names, class Field>
ReadFailure read_lenient_record(PyObject* object, std::array<bool, std::size(Names)>& seen, Field&& field) {
  RecordEntries entries;
  if (auto failure = read_record_entries(object, entries)) return failure;
  for (auto& [key, value] : entries) {
    std::size_t index = 0;
    if (auto failure = find_name<Names>(key.get(), index)) return failure;
    if (index == Names.size()) continue;
    if (seen[index]) return "duplicate field `" + std::string(Names[index]) + "`";
    seen[index] = true;
    if (auto failure = field(index, value.get())) return failure;
  }
  return std::nullopt;
}

constexpr std::array<std::string_view, 2> kDatasetKeys{"namespace", "name"};

ReadFailure read_dataset_ref(PyObject* object, ol::DatasetRef& out) {
  std::array<bool, kDatasetKeys.size()> seen{};
  if (auto failure = read_lenient_record<kDatasetKeys>(object, seen, [&](std::size_t i, PyObject* value) {
        return read_text(value, i == 0 ? out.namespace_ : out.name);
      }))
    return failure;
  for (std::size_t i = 0; i < kDatasetKeys.size(); ++i)
    if (!seen[i]) return "missing field `" + std::string(kDatasetKeys[i]) + "`";
  return std::nullopt;
}

ReadFailure read_dataset_mappings(PyObject* object, std::map<std::string, ol::DatasetRef, std::less<>>& out) {
  RecordEntries entries;
  if (auto failure = read_record_entries(object, entries)) return failure;
  for (auto& [key, value] : entries) {
    std::string table;
    if (auto failure = read_text(key.get(), table)) return failure;
    ol::DatasetRef dataset;
    if (auto failure = read_dataset_ref(value.get(), dataset)) return failure;
    out.insert_or_assign(std::move(table), std::move(dataset));
  }
  return std::nullopt;
}

ReadFailure event_type_of(std::string_view name, std::optional<ol::EventType>& out) {
  out = ol::find_event_type(name);
  if (out) return std::nullopt;
  return "unknown variant `" + std::string(name) +
         "`, expected one of `START`, `RUNNING`, `COMPLETE`, `ABORT`, `FAIL`, `OTHER`";
}

ReadFailure read_event_type(PyObject* value, std::optional<ol::EventType>& out) {
  if (value == Py_None) return std::nullopt;
  std::string_view name;
  if (auto failure = tagged_enum_name(value, name)) return failure;
  return event_type_of(name, out);
}

ReadFailure read_dialect(PyObject* value, DialectType& out) {
  std::string name;
  if (auto failure = read_text(value, name)) return failure;
  auto dialect = parse_dialect_name(name);
  if (!dialect) return dialect.error().display();
  out = *dialect;
  return std::nullopt;
}

ReadFailure read_schema(PyObject* value, std::shared_ptr<const semantic::ValidationSchema>& out) {
  if (value == Py_None) return std::nullopt;
  std::string failure;
  out = read_kept_schema(value, failure);
  if (!out) return failure;
  return std::nullopt;
}

ReadFailure read_option(std::size_t index, PyObject* value, ol::Options& options) {
  switch (index) {
    case 0: return read_dialect(value, options.dialect);
    case 1: return read_text(value, options.producer);
    case 2: return read_optional_text(value, options.dataset_namespace);
    case 3: return read_dataset_mappings(value, options.dataset_mappings);
    case 4:
      if (value == Py_None) return std::nullopt;
      return read_dataset_ref(value, options.output_dataset.emplace());
    case 5: return read_schema(value, options.schema);
    case 6: return read_optional_text(value, options.job_namespace);
    case 7: return read_optional_text(value, options.job_name);
    case 8: return read_optional_text(value, options.event_time);
    case 9: return read_optional_text(value, options.run_id);
    default: return read_event_type(value, options.event_type);
  }
}

// The options, or null with ValueError "Invalid OpenLineage options object: {}" set.
std::unique_ptr<ol::Options> decode_openlineage_options(PyObject* object) {
  auto options = std::make_unique<ol::Options>();
  std::array<bool, kOptionKeys.size()> seen{};
  auto failure = read_lenient_record<kOptionKeys>(object, seen,
                                     [&](std::size_t i, PyObject* value) { return read_option(i, value, *options); });
  if (!failure) return options;
  raise_error(PyExc_ValueError, "Invalid OpenLineage options object: " + *failure);
  return nullptr;
}

// ---- writing the results ------------------------------------------------------------------

// A text the caller passed in as a str (the statement), handed back as that object where the
// results repeat it; null when the argument was a str subclass, whose copy must be a plain str.
struct GivenText {
  std::string_view bytes;
  PyObject* str = nullptr;  // borrowed
};

// Python values written as the event writer walks the results: each container placed in
// its parent when it opens, so the parent owns it. After a failure (its exception set) the
// rest is skipped.
class PythonValues {
 public:
  // The writer nests a few levels: room for them all from the start.
  explicit PythonValues(GivenText given = {}) : given_(given) {
    open_.reserve(16);
    row_entries_.reserve(8);
  }

  void begin_object() {
    end_row();
    open(failed_ ? nullptr : PyDict_New());
  }
  // Its first scalars are gathered, and the dict made of them is copied from the one kept for
  // the same entries once the first container or the end comes.
  void begin_kept_object() {
    end_row();
    if (failed_) return open(nullptr);
    row_ = {key_, literal_};
    row_key_.clear();
    row_entries_.clear();
  }
  void end_object() {
    end_row();
    open_.pop_back();
  }
  // A list is made at its full size and its items set in place, one by one.
  void begin_array(std::size_t count) {
    end_row();
    open(failed_ ? nullptr : PyList_New(static_cast<Py_ssize_t>(count)));
  }
  void end_array() { open_.pop_back(); }
  // The writer's keys are literals, alive and at the same address for the process.
  template <std::size_t N>
  void key(const char (&key)[N]) {
    key_ = {key, N - 1};
    literal_ = true;
  }
  void key(std::string_view key) {
    end_row();
    key_ = key;
    literal_ = false;
  }
  // A long description is the statement's own text, kept only for its equal neighbour; a short
  // one is most often a column's name, met again call after call.
  void text(std::string_view value) {
    if (row_) return gather(RowEntry::Text, value, 0);
    place(failed_ ? nullptr : text_of(value));
  }
  void boolean(bool value) {
    if (row_) return gather(RowEntry::Boolean, {}, value);
    place(failed_ ? nullptr : PyBool_FromLong(value));
  }
  // The ordinal positions of a schema's columns: small numbers, kept.
  void number(std::uint64_t value) {
    if (row_) return gather(RowEntry::Number, {}, value);
    place(failed_ ? nullptr : scalar(RowEntry::Number, {}, value));
  }

  // The value written, or null with the failure's exception set.
  PyObject* take() { return failed_ ? nullptr : root_.release(); }

 private:
  PyObject* text_of(std::string_view value) {
    if (given_.str && value == given_.bytes) {
      Py_INCREF(given_.str);
      return given_.str;
    }
    if (value.size() > kKeptTextLongest && key_ == "description") return neighbour_text(value);
    return kept_or_neighbour_text(value);
  }
  // A new reference to the str of the current key, or null with the exception set: the keys
  // written this way are names of output columns.
  PyObject* key_object() { return kept_or_neighbour_text(key_); }
  // Short and medium texts kept, longer ones shared with an equal neighbour.
  PyObject* kept_or_neighbour_text(std::string_view value) {
    return value.size() <= kKeptMediumTextLongest ? kept_text(value) : neighbour_text(value);
  }
  // The str of a literal key, found by its address alone: a literal's bytes never change.
  // Borrowed: the table holds it until another key takes its slot.
  static PyObject* literal_key(std::string_view key) {
    struct Slot {
      const char* key;
      PyObject* str;  // owned
    };
    static constinit std::array<Slot, 256> slots{};  // kept for the process; the lock guards it
    const auto address = reinterpret_cast<std::uintptr_t>(key.data());
    Slot& slot = slots[(address ^ address >> 8) % slots.size()];
    if (slot.key != key.data()) {
      PyObject* str = kept_text(key);
      if (!str) return nullptr;
      Py_XDECREF(slot.str);
      slot = {key.data(), str};
    }
    return slot.str;
  }
  // The same, shared with the last such text when they are equal: a field's description comes
  // once per input field, one after the other.
  PyObject* neighbour_text(std::string_view value) {
    if (!last_ || last_bytes_ != value) {
      Ref made = Ref::steal(py::text(value));
      if (!made) return nullptr;
      last_ = std::move(made);
      last_bytes_ = value;
    }
    Py_INCREF(last_.get());
    return last_.get();
  }

  // ---- kept objects ----
  struct RowEntry {
    enum Kind : std::uint8_t { Text, Boolean, Number } kind;
    std::string_view key;  // a literal
    std::string_view text;
    std::uint64_t value;
  };
  // The key a kept object goes under in its parent, while its entries are gathered.
  struct RowPlace {
    std::string_view key;
    bool literal;
  };

  // A new reference to the Python value of a scalar, or null with the exception set.
  PyObject* scalar(RowEntry::Kind kind, std::string_view text, std::uint64_t value) {
    switch (kind) {
      case RowEntry::Text: return text_of(text);
      case RowEntry::Boolean: return PyBool_FromLong(value != 0);
      default: return kept_number(static_cast<std::size_t>(value));
    }
  }
  // The row key tells entries by their literal key's address, which is the same for the process.
  void gather(RowEntry::Kind kind, std::string_view text, std::uint64_t value) {
    row_key_.add(reinterpret_cast<std::uintptr_t>(key_.data()) << 2 | kind);
    if (kind == RowEntry::Text) row_key_.add(text);
    else row_key_.add(value);
    row_entries_.push_back({kind, key_, text, value});
  }
  // A new dict of the gathered entries, or null with the exception set.
  PyObject* row_dict() {
    Ref dict = Ref::steal(PyDict_New());
    if (!dict) return nullptr;
    for (const RowEntry& entry : row_entries_) {
      key_ = entry.key;  // text_of tells a description by its key
      PyObject* key = literal_key(entry.key);
      Ref value = Ref::steal(scalar(entry.kind, entry.text, entry.value));
      if (!key || !value || PyDict_SetItem(dict.get(), key, value.get()) < 0) return nullptr;
    }
    return dict.release();
  }
  // Places the kept object being gathered, if any, under its own key; the key set since stays.
  void end_row() {
    if (!row_) return;
    const RowPlace next{key_, literal_};
    const RowPlace own = *row_;
    row_.reset();
    static KeptRows* kept = new KeptRows();  // lives as long as the module
    PyObject* dict = kept->copy(row_key_, [&] { return row_dict(); });
    key_ = own.key;
    literal_ = own.literal;
    open(dict);
    key_ = next.key;
    literal_ = next.literal;
  }

  // Takes `value` over; false when it is null or cannot be placed.
  bool place(PyObject* value) {
    Ref owned = Ref::steal(value);
    if (failed_ || !owned) return !(failed_ = true);
    if (open_.empty()) {
      root_ = std::move(owned);
      return true;
    }
    auto& [parent, filled] = open_.back();
    if (PyList_Check(parent)) {
      // A list left with empty items by a failure is freed whole: a list frees the items it has.
      if (filled < PyList_GET_SIZE(parent)) {
        PyList_SET_ITEM(parent, filled++, owned.release());
        return true;
      }
      if (PyList_Append(parent, owned.get()) == 0) return true;
    } else if (literal_) {
      PyObject* key = literal_key(key_);
      if (key && PyDict_SetItem(parent, key, owned.get()) == 0) return true;
    } else if (Ref key = Ref::steal(key_object()); key && PyDict_SetItem(parent, key.get(), owned.get()) == 0) {
      return true;
    }
    return !(failed_ = true);
  }
  void open(PyObject* container) {
    if (place(container)) open_.push_back({container, 0});
    else open_.push_back({nullptr, 0});  // closed again by its end; nothing is placed in it
  }

  GivenText given_;
  Ref root_;
  // Borrowed: each is owned by its parent or the root; a list with the count of its items set.
  std::vector<std::pair<PyObject*, Py_ssize_t>> open_;
  std::string_view key_;
  bool literal_ = false;
  std::optional<RowPlace> row_;  // set while a kept object's entries are gathered
  RowKey row_key_;
  std::vector<RowEntry> row_entries_;
  Ref last_;
  std::string_view last_bytes_;  // the text of last_, alive while the results are written
  bool failed_ = false;
};

template <class Write>
PyObject* written(Write&& write, GivenText given = {}) {
  PythonValues values(given);
  write(values);
  return values.take();
}

PyObject* warning_dict(const ol::Warning& warning) {
  Ref dict = Ref::steal(PyDict_New());
  if (!dict || !put(dict.get(), "code"_key, kept_text(warning.code)) ||
      !put(dict.get(), "message"_key, kept_text(warning.message)))
    return nullptr;
  return dict.release();
}

bool put_openlineage_warnings(PyObject* result, const std::vector<ol::Warning>& warnings) {
  return put(result, "warnings"_key, list_of(warnings, warning_dict));
}

// The column lineage result's own dicts keep the order its keys are listed in; the facets a
// dataset carries are written as the events write them.
PyObject* dataset_dict(const ol::Dataset& dataset, const ol::ColumnLineageFacet& facet) {
  Ref dict = Ref::steal(PyDict_New());
  if (!dict || !put(dict.get(), "namespace"_key, kept_text(dataset.namespace_)) ||
      !put(dict.get(), "name"_key, kept_text(dataset.name)))
    return nullptr;
  if (!ol::has_facets(dataset)) return dict.release();
  PyObject* facets = written([&](PythonValues& out) { ol::write_dataset_facets(out, dataset, facet); });
  return put(dict.get(), "facets"_key, facets) ? dict.release() : nullptr;
}

bool put_openlineage_datasets(PyObject* result, Key key, const ol::ColumnLineageResult& lineage,
                              const std::vector<ol::Dataset>& datasets) {
  return put(result, key, list_of(datasets, [&](const ol::Dataset& dataset) { return dataset_dict(dataset, lineage.facet); }));
}

PyObject* transformation_dict(const ol::Transformation& t) {
  Ref dict = Ref::steal(PyDict_New());
  if (!dict || !put(dict.get(), "type"_key, kept_text(t.type)) || !put(dict.get(), "subtype"_key, kept_text(t.subtype)))
    return nullptr;
  if (t.description && !put(dict.get(), "description"_key, kept_text(*t.description))) return nullptr;
  if (t.masking && !put(dict.get(), "masking"_key, PyBool_FromLong(*t.masking))) return nullptr;
  return dict.release();
}

PyObject* input_field_dict(const ol::InputField& field) {
  Ref dict = Ref::steal(PyDict_New());
  if (!dict || !put(dict.get(), "namespace"_key, kept_text(field.namespace_)) ||
      !put(dict.get(), "name"_key, kept_text(field.name)) ||
      !put(dict.get(), "field"_key, kept_text(field.field)))
    return nullptr;
  if (!field.transformations.empty() &&
      !put(dict.get(), "transformations"_key, list_of(field.transformations, transformation_dict)))
    return nullptr;
  return dict.release();
}

PyObject* facet_dict(const ol::ColumnLineageFacet& facet) {
  Ref fields = Ref::steal(PyDict_New());
  if (!fields) return nullptr;
  for (const auto& [name, inputs] : facet.fields) {
    Ref entry = Ref::steal(PyDict_New());
    if (!entry || !put(entry.get(), "inputFields"_key, list_of(inputs, input_field_dict))) return nullptr;
    Ref key = Ref::steal(kept_text(name));
    if (!key || PyDict_SetItem(fields.get(), key.get(), entry.get()) < 0) return nullptr;
  }
  Ref dict = Ref::steal(PyDict_New());
  if (!dict || !put(dict.get(), "_producer"_key, kept_text(facet.producer)) ||
      !put(dict.get(), "_schemaURL"_key, kept_text(facet.schema_url)) ||
      !put(dict.get(), "fields"_key, fields.release()))
    return nullptr;
  return dict.release();
}

PyObject* column_lineage_dict(const ol::ColumnLineageResult& result, GivenText) {
  Ref dict = Ref::steal(PyDict_New());
  if (!dict || !put(dict.get(), "facet"_key, facet_dict(result.facet)) ||
      !put_openlineage_datasets(dict.get(), "inputs"_key, result, result.inputs) ||
      !put_openlineage_datasets(dict.get(), "outputs"_key, result, result.outputs) ||
      !put_openlineage_warnings(dict.get(), result.warnings))
    return raise_conversion_error();
  return dict.release();
}

// The event's SQL facet holds the statement as given: `sql` is its str, when it is a plain one.
PyObject* openlineage_event_to_python(const ol::Event& event, GivenText sql) {
  Ref dict = Ref::steal(PyDict_New());
  if (!dict || !put(dict.get(), "event"_key, written([&](PythonValues& out) { ol::write_event(out, event); }, sql)) ||
      !put_openlineage_warnings(dict.get(), event.lineage.warnings))
    return raise_conversion_error();
  return dict.release();
}

// ---- the functions ------------------------------------------------------------------------

// Binds (sql, options), reads the options, runs `core` without the lock and
// writes its result with `write`, which may hand back the caller's `sql` str.
template <class Core, class Write>
PyObject* openlineage_function(const Signature& signature, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
                               Core&& core, Write&& write) {
  return guarded(
      [&]() -> PyObject* {
        ArgumentReader in(signature, args, nargs, kwnames);
        std::string_view sql;
        PyObject* sql_object = nullptr;
        PyObject* options_object = nullptr;
        if (!in.bound() || !in.text("sql", sql, sql_object) || !in.object("options", options_object)) return nullptr;
        std::unique_ptr<ol::Options> options = decode_openlineage_options(options_object);
        if (!options) return nullptr;
        // The text stays the argument's own: the caller holds the str through the call.
        auto result = work_on_input(sql.size(), [&] { return core(sql, *options); });
        if (!result) return python_error_for_transpile(result.error());
        PausedCollector paused;
        return write(*result, GivenText{sql, PyUnicode_CheckExact(sql_object) ? sql_object : nullptr});
      },
      nullptr);
}

PyObject* fn_openlineage_column_lineage(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return openlineage_function(ColumnLineageSignature::parameters, args, nargs, kwnames,
                              ol::openlineage_column_lineage_facet, column_lineage_dict);
}

PyObject* fn_openlineage_job_event(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return openlineage_function(JobEventSignature::parameters, args, nargs, kwnames, ol::openlineage_job_event,
                              openlineage_event_to_python);
}

PyObject* fn_openlineage_run_event(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return openlineage_function(RunEventSignature::parameters, args, nargs, kwnames, ol::openlineage_run_event,
                              openlineage_event_to_python);
}

}  // namespace

constinit const ModuleFunction openlineage_column_lineage_function{fn_openlineage_column_lineage,
                                                                   ColumnLineageSignature::doc.data()};
constinit const ModuleFunction openlineage_job_event_function{fn_openlineage_job_event, JobEventSignature::doc.data()};
constinit const ModuleFunction openlineage_run_event_function{fn_openlineage_run_event, RunEventSignature::doc.data()};

}  // namespace trelvane::py
