// analyze_query(sql, options=None, dialect="generic", *, complexity_guard=None): one query
// described as a dict. The options are read here, before the interpreter lock is released.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>

#include "analysis/analyze_query.h"
#include "args.h"
#include "call_helpers.h"
#include "dict_values.h"
#include "errors.h"
#include "functions.h"
#include "guard.h"
#include "kept_texts.h"
#include "option_reading.h"
#include "schema_reader.h"

namespace trelvane::py {
namespace {

namespace an = analysis;

using AnalyzeQuerySignature =
    FunctionSignature<"analyze_query(sql, options=None, dialect=\"generic\", *, complexity_guard=None)">;

using ReadFailure = std::optional<std::string>;

// ---- reading the options ------------------------------------------------------------------

constexpr std::array<std::string_view, 3> kOptionKeys{"complexityGuard", "dialect", "schema"};

std::string backticked_list(auto&& names) {
  std::string out = "one of ";
  bool first = true;
  for (std::string_view name : names) {
    if (!first) out += ", ";
    first = false;
    out += '`';
    out += name;
    out += '`';
  }
  return out;
}

// "'int' object is not an instance of 'dict'".
std::string type_mismatch_text(PyObject* object, std::string_view expected) {
  std::string name = Py_TYPE(object)->tp_name;
  if (auto dot = name.rfind('.'); dot != std::string::npos) name = name.substr(dot + 1);
  return "'" + name + "' object is not an instance of '" + std::string(expected) + "'";
}

// Only the 36 names exactly as the dialect list spells them: no aliases, no other case.
ReadFailure match_dialect_type_name(std::string_view text, DialectType& out) {
  for (std::size_t id = 0; id < kDialectCount; ++id) {
    if (dialect_name(static_cast<DialectType>(id)) != text) continue;
    out = static_cast<DialectType>(id);
    return std::nullopt;
  }
  std::array<std::string_view, kDialectCount> names{};
  for (std::size_t id = 0; id < kDialectCount; ++id) names[id] = dialect_name(static_cast<DialectType>(id));
  return "unknown variant `" + std::string(text) + "`, expected " + backticked_list(names);
}

// A str naming the dialect, or a mapping whose one key names it.
ReadFailure decode_dialect_type(PyObject* value, DialectType& out) {
  std::string_view text;
  if (auto failure = tagged_enum_name(value, text)) return failure;
  return match_dialect_type_name(text, out);
}

ReadFailure decode_schema(PyObject* value, std::shared_ptr<const semantic::ValidationSchema>& out) {
  if (value == Py_None) return std::nullopt;
  std::string failure;
  out = read_kept_schema(value, failure);
  if (!out) return failure;
  return std::nullopt;
}

ReadFailure match_analyze_query_option_key(PyObject* key, std::size_t& index) {
  // A dict literal's keys are the interned strs themselves: found without reading their text.
  const std::array<PyObject*, kOptionKeys.size()> interned{"complexityGuard"_key.object, "dialect"_key.object,
                                                           "schema"_key.object};
  for (index = 0; index < interned.size(); ++index)
    if (interned[index] == key) return std::nullopt;
  std::string_view name;
  if (auto failure = key_text(key, name)) return failure;
  for (index = 0; index < kOptionKeys.size(); ++index)
    if (kOptionKeys[index] == name) return std::nullopt;
  return "unknown field `" + std::string(name) + "`, expected " + backticked_list(kOptionKeys);
}

using OptionEntries = std::span<const std::pair<Ref, Ref>>;

ReadFailure read_options_entries(OptionEntries entries, const std::optional<ComplexityGuardOptions>& guard,
                                 an::AnalyzeQueryOptions& options) {
  std::array<bool, kOptionKeys.size()> seen{};
  for (auto& [key, value] : entries) {
    std::size_t index = 0;
    if (auto failure = match_analyze_query_option_key(key.get(), index)) return failure;
    if (seen[index]) return "duplicate field `" + std::string(kOptionKeys[index]) + "`";
    seen[index] = true;
    ReadFailure failure;
    switch (index) {
      case 0: options.complexity_guard = value.get() == Py_None ? std::nullopt : guard; break;
      case 1: failure = decode_dialect_type(value.get(), options.dialect); break;
      default: failure = decode_schema(value.get(), options.schema); break;
    }
    if (failure) return failure;
  }
  return std::nullopt;
}

// The options dict read as a record; the guard entry was decoded before into `guard`. Its
// entries are taken (with references) before any is read, as reading the schema may run code
// that changes the dict; a plain dict with no more entries than there are options is taken
// without a vector.
ReadFailure read_options_record(PyObject* dict, const std::optional<ComplexityGuardOptions>& guard,
                                an::AnalyzeQueryOptions& options) {
  if (PyDict_CheckExact(dict) && PyDict_GET_SIZE(dict) <= static_cast<Py_ssize_t>(kOptionKeys.size())) {
    std::array<std::pair<Ref, Ref>, kOptionKeys.size()> taken;
    std::size_t count = 0;
    PyObject *key = nullptr, *value = nullptr;
    Py_ssize_t pos = 0;
    while (count < taken.size() && PyDict_Next(dict, &pos, &key, &value))
      taken[count++] = {Ref::borrow(key), Ref::borrow(value)};
    return read_options_entries(OptionEntries(taken.data(), count), guard, options);
  }
  RecordEntries entries;
  if (auto failure = read_record_entries(dict, entries)) return failure;
  return read_options_entries(entries, guard, options);
}

// The options argument (null: none) decoded, the keyword guard and the argument dialect
// applied; false with the exception set.
bool decode_analyze_query_options(PyObject* object, const std::optional<ComplexityGuardOptions>& keyword_guard,
                                  DialectType argument_dialect, an::AnalyzeQueryOptions& options) {
  if (object) {
    if (!PyDict_Check(object)) {
      raise_error(PyExc_ValueError, "Invalid analyze_query options object: " + type_mismatch_text(object, "dict"));
      return false;
    }
    std::optional<ComplexityGuardOptions> options_guard;
    const Key guard_key = "complexityGuard"_key;
    if (!guard_key.object) return false;
    PyObject* guard_value = PyDict_GetItemWithError(object, guard_key.object);
    if (!guard_value && PyErr_Occurred()) return false;
    // Held: decoding may run code that changes the dict.
    Ref held = Ref::borrow(guard_value);
    if (guard_value && guard_value != Py_None) {
      if (!PyDict_Check(guard_value)) {
        raise_error(PyExc_TypeError, type_mismatch_text(guard_value, "dict"));
        return false;
      }
      if (!decode_complexity_guard_argument(guard_value, options_guard)) return false;
      if (keyword_guard) {
        raise_error(PyExc_ValueError, "Specify complexity_guard either as a keyword or in options, not both");
        return false;
      }
    }
    if (auto failure = read_options_record(object, options_guard, options)) {
      raise_error(PyExc_ValueError, "Invalid analyze_query options object: " + *failure);
      return false;
    }
  }
  if (options.dialect == DialectType::Generic) options.dialect = argument_dialect;
  if (keyword_guard) options.complexity_guard = keyword_guard;
  return true;
}

// ---- writing the result -------------------------------------------------------------------

// Rows of one kind of result dict repeat most of their values (None, enumeration texts,
// flags). A row is copied from a model made once per combination of those values, and only its
// other values are set: copying a small dict costs less than setting each key into a new one and
// growing it on the way. Every key of a model starts as None; `fix(model)` sets the values of
// its combination `variant`. Null, with the exception set, on failure.
template <KeyText... Names, class Fix>
PyObject* copied_row(std::uint32_t variant, Fix&& fix) {
  static std::unordered_map<std::uint32_t, PyObject*> models;  // kept for the process; the lock guards it
  auto found = models.find(variant);
  if (found == models.end()) {
    Ref model = Ref::steal(PyDict_New());
    if (!model) return nullptr;
    for (Key key : {operator""_key<Names>()...})
      if (!key.object || PyDict_SetItem(model.get(), key.object, Py_None) != 0) return nullptr;
    if (!fix(model.get())) return nullptr;
    found = models.emplace(variant, model.get()).first;
    model.release();
  }
  return PyDict_Copy(found->second);
}

PyObject* made_offset_span(const an::SpanPosition& span) {
  Ref dict = Ref::steal(PyDict_New());
  if (!dict || !put(dict.get(), "start"_key, kept_number(span.first)) ||
      !put(dict.get(), "end"_key, kept_number(span.second)))
    return nullptr;
  return dict.release();
}

// Sets `key` to the text when there is one; the row holds None there already.
bool put_present(PyObject* dict, Key key, const std::optional<std::string>& value) {
  return !value || put(dict, key, kept_text(*value));
}

bool put_flag(PyObject* dict, Key key, bool value) { return put(dict, key, PyBool_FromLong(value)); }

// A column reference's row with its source kind, flag and confidence, under the seven keys every
// column reference has, in their order, and `More` after them (None, for the caller to set).
template <KeyText... More, class Reference>
PyObject* made_reference_row(const Reference& reference, std::uint32_t variant) {
  Ref row = Ref::steal(copied_row<"sourceName", "sourceAlias", "sourceKind", "table", "column", "unqualified",
                                  "confidence", More...>(variant, [&](PyObject* model) {
    return put(model, "sourceKind"_key, enum_text<semantic::source_kind_text>(reference.source_kind)) &&
           put_flag(model, "unqualified"_key, reference.unqualified) &&
           put(model, "confidence"_key, enum_text<optimizer::column_confidence_text>(reference.confidence));
  }));
  if (!row || !put_present(row.get(), "sourceAlias"_key, reference.source_alias) ||
      !put(row.get(), "column"_key, kept_text(reference.column)))
    return nullptr;
  // The table is most often the source's name: one text serves both.
  Ref source = reference.source_name ? Ref::steal(kept_text(*reference.source_name)) : Ref::borrow(Py_None);
  Ref table = reference.table && reference.table == reference.source_name ? source
              : reference.table                                         ? Ref::steal(kept_text(*reference.table))
                                                                        : Ref::borrow(Py_None);
  if (!put(row.get(), "sourceName"_key, source.release()) || !put(row.get(), "table"_key, table.release()))
    return nullptr;
  return row.release();
}

template <class Reference>
std::uint32_t reference_variant(const Reference& reference) {
  return static_cast<std::uint32_t>(reference.source_kind) | static_cast<std::uint32_t>(reference.confidence) << 8 |
         std::uint32_t{reference.unqualified} << 16;
}

// Calls `visit` with the key fields that upstream and column-use references share.
template <class Reference, class Visit>
void visit_reference_key(const Reference& reference, Visit& visit) {
  visit(std::uint64_t{reference_variant(reference)});
  visit(reference.source_name);
  visit(reference.source_alias);
  visit(reference.table);
  visit(reference.column);
}

// A column reference's row, copied from the row kept for its values: queries read the same
// columns of the same tables the same way over and over.
PyObject* column_reference_dict(const an::ColumnReference& reference) {
  static KeptRows* kept = new KeptRows();  // lives as long as the module
  const std::uint32_t variant = reference_variant(reference);
  return kept->copy([&] { return made_reference_row(reference, variant); }, std::uint64_t{variant},
                    reference.source_name, reference.source_alias, reference.table, reference.column);
}

bool put_column_references(PyObject* dict, Key key, const std::vector<an::ColumnReference>& references) {
  return put(dict, key, list_of(references, column_reference_dict));
}

PyObject* transform_function_dict(const an::TransformFunction& function) {
  Ref dict = Ref::steal(PyDict_New());
  if (!dict || !put(dict.get(), "name"_key, kept_text(function.name)) ||
      !put(dict.get(), "literalArgs"_key, kept_text_list(function.literal_args)) ||
      !put_column_references(dict.get(), "columnArgs"_key, function.column_args))
    return nullptr;
  return dict.release();
}

// Models of one kind of result dicts, kept under keys of their values: a query's projections and
// column uses come back with it call after call, and one key finds the models of a row and of the
// rows it holds. A key may sit in any of the four slots of its bucket, and a new one takes the
// slot used longest ago: with two slots, three keys of one statement whose slots overlapped
// pushed each other out on every call. A key longer than the room is not kept: the room holds the
// SQL text of a long condition with the values of a few dozen references.
template <class Model, std::size_t Buckets>
class KeptModels {
 public:
  // `use(model)` with the model kept for the key of the fields `visit_key(visit)` calls `visit`
  // with, made by `make(model)` (false, with the exception set, on failure) when none is kept.
  template <class VisitKey, class Make, class Use>
  PyObject* with(const VisitKey& visit_key, const Make& make, const Use& use) {
    std::size_t size = 0;
    visit_key([&](const auto& field) { size += row_key::size_of(field); });
    if (size > kRoom) {
      Model made;
      return make(made) ? use(made) : nullptr;
    }
    std::array<char, kRoom> bytes;
    char* at = bytes.data();
    visit_key([&](const auto& field) { row_key::written(at, field); });
    const std::string_view key(bytes.data(), size);
    Slot* bucket = slots_.data() + ends_hash(key) % Buckets * kWays;
    Slot* slot =
        std::find_if(bucket, bucket + kWays, [&](const Slot& kept) { return kept.held && same_text(kept.key, key); });
    if (slot == bucket + kWays) {
      Model made;
      if (!make(made)) return nullptr;
      slot = std::min_element(bucket, bucket + kWays, [](const Slot& a, const Slot& b) { return a.used < b.used; });
      slot->held = false;  // empty while its key changes: a failed copy leaves no stale pair
      slot->key.assign(key);
      slot->model = std::move(made);
      slot->held = true;
    }
    slot->used = ++clock_;
    return use(slot->model);
  }

 private:
  static constexpr std::size_t kRoom = 4096;
  static constexpr std::size_t kWays = 4;
  struct Slot {
    std::string key;
    Model model;
    bool held = false;
    std::uint64_t used = 0;  // the clock when it was last handed out
  };
  std::array<Slot, Buckets * kWays> slots_;
  std::uint64_t clock_ = 0;
};

// A projection's row with its star flag, transform kind and nullability.
template <KeyText... Names>
PyObject* projection_row(const an::ProjectionAnalysis& projection) {
  const std::uint32_t variant = std::uint32_t{projection.is_star} |
                                static_cast<std::uint32_t>(projection.transform_kind) << 8 |
                                static_cast<std::uint32_t>(projection.nullability) << 16;
  return copied_row<Names...>(variant, [&](PyObject* model) {
    return put_flag(model, "isStar"_key, projection.is_star) &&
           put(model, "transformKind"_key, enum_text<an::transform_kind_text>(projection.transform_kind)) &&
           put(model, "nullability"_key, enum_text<an::nullability_text>(projection.nullability));
  });
}

// A projection's immutable values; its transform function and upstream are left None.
PyObject* made_projection_row(const an::ProjectionAnalysis& projection) {
  Ref dict = Ref::steal(
      projection.transform_function
          ? projection_row<"index", "name", "isStar", "starTable", "transformKind", "transformFunction", "castType",
                           "typeHint", "nullability", "upstream">(projection)
          : projection_row<"index", "name", "isStar", "starTable", "transformKind", "castType", "typeHint",
                           "nullability", "upstream">(projection));
  PyObject* d = dict.get();
  if (!d || !put(d, "index"_key, kept_number(projection.index)) || !put_present(d, "name"_key, projection.name) ||
      !put_present(d, "starTable"_key, projection.star_table) ||
      !put_present(d, "castType"_key, projection.cast_type) || !put_present(d, "typeHint"_key, projection.type_hint))
    return nullptr;
  return dict.release();
}

// The models a projection's dicts are copied from: its row, with its transform function and
// upstream None, and the row of each upstream reference.
struct KeptProjection {
  Ref row;
  std::vector<Ref> upstream;
};

// Calls `visit` with each field of a projection's key: its values and those of each upstream
// reference.
template <class Visit>
void visit_projection_key(const an::ProjectionAnalysis& projection, Visit&& visit) {
  visit(std::uint64_t{projection.is_star} | static_cast<std::uint64_t>(projection.transform_kind) << 8 |
        static_cast<std::uint64_t>(projection.nullability) << 16 |
        std::uint64_t{projection.transform_function.has_value()} << 24 | std::uint64_t{projection.upstream.size()}
                                                                            << 32);
  visit(std::uint64_t{projection.index});
  visit(projection.name);
  visit(projection.star_table);
  visit(projection.cast_type);
  visit(projection.type_hint);
  for (const an::ColumnReference& reference : projection.upstream) visit_reference_key(reference, visit);
}

bool made_kept_projection(const an::ProjectionAnalysis& projection, KeptProjection& out) {
  out.row = Ref::steal(made_projection_row(projection));
  if (!out.row) return false;
  out.upstream.reserve(projection.upstream.size());
  for (const an::ColumnReference& reference : projection.upstream) {
    Ref row = Ref::steal(made_reference_row(reference, reference_variant(reference)));
    if (!row) return false;
    out.upstream.push_back(std::move(row));
  }
  return true;
}

// The projection's dicts copied from its models; its transform function is made anew.
PyObject* projection_from_kept(const an::ProjectionAnalysis& projection, const KeptProjection& kept) {
  Ref dict = Ref::steal(PyDict_Copy(kept.row.get()));
  PyObject* d = dict.get();
  if (!d) return nullptr;
  if (projection.transform_function &&
      !put(d, "transformFunction"_key, transform_function_dict(*projection.transform_function)))
    return nullptr;
  if (!put(d, "upstream"_key, list_of(kept.upstream, [](const Ref& row) { return PyDict_Copy(row.get()); })))
    return nullptr;
  return dict.release();
}

PyObject* projection_dict(const an::ProjectionAnalysis& projection) {
  static auto* kept = new KeptModels<KeptProjection, 512>();  // lives as long as the module
  return kept->with([&](auto&& visit) { visit_projection_key(projection, visit); },
                    [&](KeptProjection& made) { return made_kept_projection(projection, made); },
                    [&](const KeptProjection& model) { return projection_from_kept(projection, model); });
}

bool put_projections(PyObject* dict, const std::vector<an::ProjectionAnalysis>& projections) {
  return put(dict, "projections"_key, list_of(projections, projection_dict));
}

// A relation's immutable values; its columns are left None.
PyObject* made_relation_row(const an::RelationFact& relation) {
  Ref dict = Ref::steal(copied_row<"name", "alias", "kind", "columns", "catalog", "schema", "table">(
      static_cast<std::uint32_t>(relation.kind), [&](PyObject* model) {
        return put(model, "kind"_key, enum_text<semantic::source_kind_text>(relation.kind));
      }));
  PyObject* d = dict.get();
  if (!d || !put(d, "name"_key, kept_text(relation.name)) || !put_present(d, "alias"_key, relation.alias) ||
      !put_present(d, "catalog"_key, relation.catalog) || !put_present(d, "schema"_key, relation.schema) ||
      !put_present(d, "table"_key, relation.table))
    return nullptr;
  return dict.release();
}

// The models a relation's dicts are copied from: its row, with its columns None, and the list of
// its columns. A table's columns come from the schema, the same call after call, and one key
// finds both: comparing the columns on their own cost more than writing them into the key.
struct KeptRelation {
  Ref row;
  Ref columns;
};

// A schema table's columns are keyed by the list: its preparation's number, never another's,
// and its address in it, as a preparation's lists never change. Others' by their texts.
template <class Visit>
void visit_relation_key(const an::RelationFact& relation, std::uint64_t schema_generation, Visit&& visit) {
  const bool listed = relation.table_columns != nullptr;
  visit(std::uint64_t{static_cast<std::uint32_t>(relation.kind)} | std::uint64_t{relation.columns().size()} << 8 |
        std::uint64_t{listed} << 63);
  visit(relation.name);
  visit(relation.alias);
  visit(relation.catalog);
  visit(relation.schema);
  visit(relation.table);
  if (listed) {
    visit(schema_generation);
    visit(std::uint64_t{reinterpret_cast<std::uintptr_t>(relation.table_columns)});
    return;
  }
  for (const std::string& column : relation.own_columns) visit(column);
}

bool made_kept_relation(const an::RelationFact& relation, KeptRelation& out) {
  out.row = Ref::steal(made_relation_row(relation));
  if (!out.row) return false;
  out.columns = Ref::steal(kept_text_list(relation.columns()));
  return static_cast<bool>(out.columns);
}

PyObject* relation_from_kept(const KeptRelation& kept) {
  Ref dict = Ref::steal(PyDict_Copy(kept.row.get()));
  PyObject* columns = kept.columns.get();
  if (!dict || !put(dict.get(), "columns"_key, PyList_GetSlice(columns, 0, PyList_GET_SIZE(columns)))) return nullptr;
  return dict.release();
}

PyObject* relation_dict(const an::RelationFact& relation, std::uint64_t schema_generation) {
  static auto* kept = new KeptModels<KeptRelation, 256>();  // lives as long as the module
  return kept->with([&](auto&& visit) { visit_relation_key(relation, schema_generation, visit); },
                    [&](KeptRelation& made) { return made_kept_relation(relation, made); }, relation_from_kept);
}

bool put_analysis_relations(PyObject* dict, Key key, const std::vector<an::RelationFact>& relations,
                            std::uint64_t schema_generation) {
  return put(dict, key, list_of(relations, [&](const an::RelationFact& relation) {
               return relation_dict(relation, schema_generation);
             }));
}

PyObject* star_projection_dict(const an::StarProjection& star) {
  Ref dict = Ref::steal(PyDict_New());
  if (!dict || !put(dict.get(), "index"_key, kept_number(star.index)) ||
      !put(dict.get(), "table"_key, kept_optional_text(star.table)) ||
      !put(dict.get(), "expandedColumns"_key, kept_text_list(star.expanded_columns)))
    return nullptr;
  return dict.release();
}

bool put_star_projections(PyObject* dict, const std::vector<an::StarProjection>& stars) {
  return put(dict, "starProjections"_key, list_of(stars, star_projection_dict));
}

PyObject* branch_dict(const an::SetOperationBranch& branch) {
  Ref dict = Ref::steal(PyDict_New());
  if (!dict || !put(dict.get(), "index"_key, kept_number(branch.index)) ||
      !put(dict.get(), "role"_key, enum_text<an::branch_role_text>(branch.role)) ||
      !put_projections(dict.get(), branch.projections))
    return nullptr;
  return dict.release();
}

PyObject* set_operation_dict(const an::SetOperationFact& operation) {
  Ref dict = Ref::steal(PyDict_New());
  PyObject* d = dict.get();
  if (!d || !put(d, "kind"_key, kept_text(operation.kind)) || !put(d, "all"_key, PyBool_FromLong(operation.all)) ||
      !put(d, "distinct"_key, PyBool_FromLong(operation.distinct)) ||
      !put(d, "outputColumns"_key, kept_text_list(operation.output_columns)) ||
      !put(d, "branches"_key, list_of(operation.branches, branch_dict)))
    return nullptr;
  return dict.release();
}

bool put_set_operations(PyObject* dict, const std::vector<an::SetOperationFact>& operations) {
  return put(dict, "setOperations"_key, list_of(operations, set_operation_dict));
}

// A column use's row with its context.
template <KeyText... Names>
PyObject* column_use_row(const an::ColumnUse& use) {
  return copied_row<Names...>(static_cast<std::uint32_t>(use.context), [&](PyObject* model) {
    return put(model, "context"_key, enum_text<an::column_use_context_text>(use.context));
  });
}

// A column use's immutable values; its span and references are left None.
PyObject* made_column_use_row(const an::ColumnUse& use) {
  Ref dict = Ref::steal(
      use.span ? column_use_row<"context", "scopePath", "expressionPath", "expressionSql", "span", "references">(use)
               : column_use_row<"context", "scopePath", "expressionPath", "expressionSql", "references">(use));
  PyObject* d = dict.get();
  if (!d || !put(d, "scopePath"_key, kept_text(use.scope_path)) ||
      !put(d, "expressionPath"_key, kept_text(use.expression_path)) ||
      !put(d, "expressionSql"_key, kept_text(use.expression_sql)))
    return nullptr;
  return dict.release();
}

// The models a column use's dicts are copied from: its row and each reference's row, with the
// span and the references None, and the dicts of their spans (null for none).
struct KeptReference {
  Ref row;
  Ref span;
};
struct KeptUse {
  Ref row;
  Ref span;
  std::vector<KeptReference> references;
};

// Calls `visit` with each field of a column use's key: its values, its span and those of each
// of its references. A span is its presence and then its offsets.
template <class Visit>
void visit_use_key(const an::ColumnUse& use, Visit&& visit) {
  auto span = [&](const std::optional<an::SpanPosition>& position) {
    visit(std::uint64_t{position.has_value()});
    if (position) {
      visit(std::uint64_t{position->first});
      visit(std::uint64_t{position->second});
    }
  };
  visit(std::uint64_t{static_cast<std::uint32_t>(use.context)} | std::uint64_t{use.references.size()} << 8);
  visit(use.scope_path);
  visit(use.expression_path);
  visit(use.expression_sql);
  span(use.span);
  for (const an::ColumnUseReference& reference : use.references) {
    visit_reference_key(reference, visit);
    span(reference.span);
  }
}

bool made_kept_use(const an::ColumnUse& use, KeptUse& out) {
  out.row = Ref::steal(made_column_use_row(use));
  if (!out.row) return false;
  if (use.span && !(out.span = Ref::steal(made_offset_span(*use.span)))) return false;
  out.references.reserve(use.references.size());
  for (const an::ColumnUseReference& reference : use.references) {
    const std::uint32_t variant = reference_variant(reference);
    KeptReference& kept = out.references.emplace_back();
    kept.row = Ref::steal(reference.span ? made_reference_row<"span">(reference, variant)
                                         : made_reference_row(reference, variant));
    if (!kept.row) return false;
    if (reference.span && !(kept.span = Ref::steal(made_offset_span(*reference.span)))) return false;
  }
  return true;
}

// A copy of `model` with a copy of `span` under "span" when there is one.
PyObject* copied_with_span(const Ref& model, const Ref& span) {
  Ref dict = Ref::steal(PyDict_Copy(model.get()));
  if (!dict || (span && !put(dict.get(), "span"_key, PyDict_Copy(span.get())))) return nullptr;
  return dict.release();
}

PyObject* use_from_kept(const KeptUse& kept) {
  Ref dict = Ref::steal(copied_with_span(kept.row, kept.span));
  if (!dict || !put(dict.get(), "references"_key, list_of(kept.references, [](const KeptReference& reference) {
        return copied_with_span(reference.row, reference.span);
      })))
    return nullptr;
  return dict.release();
}

// A column use's dicts, copied from the models kept for its key: each with the same references
// and spans call after call. The slots hold the column uses of the TPC-DS queries, a thousand
// and more, so that a workload of that size does not push out on every round what it needs on
// the next.
PyObject* column_use_dict(const an::ColumnUse& use) {
  static auto* kept = new KeptModels<KeptUse, 1024>();  // lives as long as the module
  return kept->with([&](auto&& visit) { visit_use_key(use, visit); },
                    [&](KeptUse& made) { return made_kept_use(use, made); }, use_from_kept);
}

bool put_column_uses(PyObject* dict, const std::vector<an::ColumnUse>& uses) {
  return put(dict, "columnUses"_key, list_of(uses, column_use_dict));
}

PyObject* cte_fact_dict(const an::CteFact& fact) {
  Ref dict = Ref::steal(PyDict_New());
  if (!dict || !put(dict.get(), "name"_key, kept_text(fact.name)) ||
      !put(dict.get(), "columns"_key, kept_text_list(fact.columns)) ||
      !put(dict.get(), "bodySql"_key, kept_text(fact.body_sql)) ||
      !put(dict.get(), "outputColumns"_key, kept_text_list(fact.output_columns)))
    return nullptr;
  return dict.release();
}

PyObject* analysis_dict(const an::QueryAnalysis& analysis) {
  PausedCollector paused;
  // Copied from a model with all nine keys: a new dict would grow its table on the sixth.
  Ref dict = Ref::steal(copied_row<"shape", "ctes", "cteFacts", "projections", "relations", "baseTables",
                                   "starProjections", "setOperations", "columnUses">(0, [](PyObject*) { return true; }));
  PyObject* d = dict.get();
  if (!d || !put(d, "shape"_key, enum_text<an::query_shape_text>(analysis.shape)) ||
      !put(d, "ctes"_key, kept_text_list(analysis.ctes)) ||
      !put(d, "cteFacts"_key, list_of(analysis.cte_facts, cte_fact_dict)) ||
      !put_projections(d, analysis.projections) ||
      !put_analysis_relations(d, "relations"_key, analysis.relations, analysis.schema_generation) ||
      !put_analysis_relations(d, "baseTables"_key, analysis.base_tables, analysis.schema_generation) ||
      !put_star_projections(d, analysis.star_projections) || !put_set_operations(d, analysis.set_operations) ||
      !put_column_uses(d, analysis.column_uses))
    return raise_conversion_error();
  return dict.release();
}

PyObject* fn_analyze_query(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(
      [&]() -> PyObject* {
        ArgumentReader in(AnalyzeQuerySignature::parameters, args, nargs, kwnames);
        std::string_view sql, dialect_name = "generic";
        PyObject* options_object = nullptr;
        PyObject* guard_dict = nullptr;
        if (!in.bound() || !in.text("sql", sql) || !in.object("options", options_object) ||
            !in.text("dialect", dialect_name) || !in.dict("complexity_guard", guard_dict))
          return nullptr;
        DialectArgument dialect = resolve_dialect_argument(dialect_name);
        if (!dialect) return nullptr;
        std::optional<ComplexityGuardOptions> keyword_guard;
        if (!decode_complexity_guard_argument(guard_dict, keyword_guard)) return nullptr;
        an::AnalyzeQueryOptions options;
        if (!decode_analyze_query_options(options_object, keyword_guard, dialect->dialect_type, options)) return nullptr;
        auto result = work_on_input(sql.size(), [&] { return an::analyze_query_statement(sql, options); });
        if (!result) return python_error_for_transpile(result.error());
        return analysis_dict(*result);
      },
      nullptr);
}

}  // namespace

constinit const ModuleFunction analyze_query_function{fn_analyze_query, AnalyzeQuerySignature::doc.data()};

}  // namespace trelvane::py
