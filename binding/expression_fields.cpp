// Expression.args, .arg(name), .text(key) and repr(): the node's fields read by name from its
// interchange value, and the node printed as an indented tree.
#include <charconv>
#include <string>

#include "args.h"
#include "ast/interchange.h"
#include "ast/interchange_reader.h"
#include "core/node_accessors.h"
#include "core/stack_growth.h"
#include "errors.h"
#include "expression_object.h"
#include "guard.h"
#include "members.h"

namespace trelvane::py {
namespace {

using Value = ast::InterchangeValue;
using ArgSignature = FunctionSignature<"arg(name)">;
using TextSignature = FunctionSignature<"text(key)">;

const ast::Expression& node_of(PyObject* self) { return *reinterpret_cast<ExpressionObject*>(self)->node; }

// The payload of the node's one-key object when it is an object; null otherwise.
const Value* field_map(const Value& node_value) {
  if (!node_value.is_object() || node_value.size() != 1) return nullptr;
  const Value& payload = node_value.begin().value();
  return payload.is_object() ? &payload : nullptr;
}

std::string number_text(const Value& v) {
  if (v.is_number_unsigned()) return std::to_string(v.get<std::uint64_t>());
  if (v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v.get<double>());
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

Ref text_object(std::string_view text) {
  return Ref::steal(PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr));
}

// Plain data: nodes nested inside stay dicts.
Ref plain_to_python(const Value& v) {
  return with_stack_growth([&]() -> Ref {
    switch (v.type()) {
      case Value::value_t::null: return Ref::borrow(Py_None);
      case Value::value_t::boolean: return Ref::borrow(v.get<bool>() ? Py_True : Py_False);
      case Value::value_t::number_unsigned: return Ref::steal(PyLong_FromUnsignedLongLong(v.get<std::uint64_t>()));
      case Value::value_t::number_integer: return Ref::steal(PyLong_FromLongLong(v.get<std::int64_t>()));
      case Value::value_t::number_float: return Ref::steal(PyFloat_FromDouble(v.get<double>()));
      case Value::value_t::string: return text_object(v.get_ref<const std::string&>());
      case Value::value_t::array: {
        Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(v.size())));
        if (!list) return list;
        Py_ssize_t i = 0;
        for (const Value& item : v) {
          Ref element = plain_to_python(item);
          if (!element) return Ref();
          PyList_SET_ITEM(list.get(), i++, element.release());
        }
        return list;
      }
      case Value::value_t::object: {
        Ref dict = Ref::steal(PyDict_New());
        if (!dict) return dict;
        for (auto it = v.begin(); it != v.end(); ++it) {
          Ref element = plain_to_python(it.value());
          if (!element || PyDict_SetItemString(dict.get(), it.key().c_str(), element.get()) < 0) return Ref();
        }
        return dict;
      }
      default: return Ref::borrow(Py_None);
    }
  });
}

// A field value: a node object when it reads as a node, a list of them when it reads as a
// list of nodes, plain data otherwise.
Ref field_to_python(const Value& v) {
  if (v.is_object()) {
    if (auto node = ast::expression_from_json(v)) return Ref::steal(tree_to_python(std::move(*node)));
  } else if (v.is_array()) {
    if (auto nodes = ast::expression_list_from_json(v)) {
      Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(nodes->size())));
      if (!list) return list;
      for (std::size_t i = 0; i < nodes->size(); ++i) {
        PyObject* node = tree_to_python(std::move((*nodes)[i]));
        if (!node) return Ref();
        PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), node);
      }
      return list;
    }
  }
  return plain_to_python(v);
}

// The result of a failed conversion: RuntimeError "Python conversion error: {}".
PyObject* converted(Ref value) { return value ? value.release() : raise_conversion_error(); }

PyObject* get_args(PyObject* self, void*) {
  return guarded(
      [&]() -> PyObject* {
        const Value value = ast::encode_expression(node_of(self));
        Ref dict = Ref::steal(PyDict_New());
        if (!dict) return nullptr;
        if (const Value* fields = field_map(value)) {
          for (auto it = fields->begin(); it != fields->end(); ++it) {
            Ref item = field_to_python(it.value());
            if (!item || PyDict_SetItemString(dict.get(), it.key().c_str(), item.get()) < 0) return raise_conversion_error();
          }
        }
        return dict.release();
      },
      nullptr);
}

PyObject* method_arg(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(
      [&]() -> PyObject* {
        ArgumentReader in(ArgSignature::parameters, args, nargs, kwnames);
        std::string_view name;
        if (!in.bound() || !in.text("name", name)) return nullptr;
        const Value value = ast::encode_expression(node_of(self));
        const Value* fields = field_map(value);
        if (!fields) Py_RETURN_NONE;
        const auto it = fields->find(std::string(name));
        if (it == fields->end()) Py_RETURN_NONE;
        return converted(field_to_python(*it));
      },
      nullptr);
}

std::string text_of(const Value& v) {
  switch (v.type()) {
    case Value::value_t::boolean: return v.get<bool>() ? "true" : "false";
    case Value::value_t::number_unsigned:
    case Value::value_t::number_integer:
    case Value::value_t::number_float: return number_text(v);
    case Value::value_t::string: return v.get<std::string>();
    case Value::value_t::object: {
      if (auto node = ast::expression_from_json(v)) return std::string(node_name_text(**node));
      const auto name = v.find("name");
      return name != v.end() && name->is_string() ? name->get<std::string>() : std::string();
    }
    default: return {};
  }
}

PyObject* method_text(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(
      [&]() -> PyObject* {
        ArgumentReader in(TextSignature::parameters, args, nargs, kwnames);
        std::string_view key;
        if (!in.bound() || !in.text("key", key)) return nullptr;
        const Value value = ast::encode_expression(node_of(self));
        const Value* fields = field_map(value);
        std::string text;
        if (fields) {
          const auto it = fields->find(std::string(key));
          if (it != fields->end()) text = text_of(*it);
        }
        return text_object(text).release();
      },
      nullptr);
}

// --- repr ---

std::string render_value(const Value& v, std::size_t level);

// "braced_wildcard" -> "BracedWildcard", "j_s_o_n_column_def" -> "JSONColumnDef".
std::string class_name_of(std::string_view key) {
  std::string out;
  bool upper = true;
  for (char c : key) {
    if (c == '_') {
      upper = true;
      continue;
    }
    out += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    upper = false;
  }
  return out;
}

bool omitted(const Value& v) {
  return v.is_null() || (v.is_boolean() && !v.get<bool>()) || (v.is_string() && v.get_ref<const std::string&>().empty()) ||
         (v.is_array() && v.empty());
}

std::string render_fields(const Value& object, std::size_t level, const std::string* class_name) {
  std::vector<std::pair<std::string, std::string>> fields;
  bool multiline = false;
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (omitted(it.value())) continue;
    std::string rendered = render_value(it.value(), level + 1);
    multiline = multiline || rendered.find('\n') != std::string::npos;
    fields.emplace_back(it.key(), std::move(rendered));
  }
  std::string out = class_name ? *class_name : std::string();
  if (fields.empty()) return out;
  const std::string indent(2 * (level + 1), ' ');
  out += multiline ? "(\n" : "(";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += multiline ? ",\n" : ", ";
    if (multiline) out += indent;
    out += fields[i].first;
    out += '=';
    out += fields[i].second;
  }
  out += ')';
  return out;
}

std::string render_value(const Value& v, std::size_t level) {
  return with_stack_growth([&]() -> std::string {
    switch (v.type()) {
      case Value::value_t::null: return "None";
      case Value::value_t::boolean: return v.get<bool>() ? "True" : "False";
      case Value::value_t::number_unsigned:
      case Value::value_t::number_integer:
      case Value::value_t::number_float: return number_text(v);
      case Value::value_t::string: return v.get<std::string>();
      case Value::value_t::array: {
        if (v.empty()) return "[]";
        const std::string indent(2 * (level + 1), ' ');
        std::string out = "[\n";
        bool first = true;
        for (const Value& item : v) {
          if (!first) out += ",\n";
          first = false;
          out += indent;
          out += render_value(item, level + 1);
        }
        out += ']';
        return out;
      }
      case Value::value_t::object: {
        if (v.size() == 1 && (v.begin().value().is_null() || v.begin().value().is_object())) {
          const std::string name = class_name_of(v.begin().key());
          if (v.begin().value().is_null()) return name;
          return render_fields(v.begin().value(), level, &name);
        }
        return render_fields(v, level, nullptr);
      }
      default: return {};
    }
  });
}

PyObject* expression_repr(PyObject* self) {
  return guarded([&]() -> PyObject* { return text_object(render_value(ast::encode_expression(node_of(self)), 0)).release(); },
                 nullptr);
}

}  // namespace

void add_field_members(MemberBuilder& b) {
  b.getters.push_back({"args", get_args, nullptr, "Returns the node's fields by name.", nullptr});
  b.methods.push_back({"arg", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(method_arg)),
                       METH_FASTCALL | METH_KEYWORDS, "arg($self, name)\n--\n\n"});
  b.methods.push_back({"text", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(method_text)),
                       METH_FASTCALL | METH_KEYWORDS, "text($self, key)\n--\n\nGet text for a given arg key."});
  b.slots.push_back({Py_tp_repr, reinterpret_cast<void*>(expression_repr)});
}

}  // namespace trelvane::py
