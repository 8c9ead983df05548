#!/usr/bin/env python3
"""Generates the C++ syntax-tree code from the node schema.

Usage: generate.py PART SCHEMA_DIR OUT_DIR
       generate.py --check SCHEMA_DIR

PART selects which family of files to write; each family has its own emitter module
(`tree` here; the others in gen_<part>.py beside this file) and its own build target.

Outputs of `tree` (all in OUT_DIR):
  ast_kinds.h / ast_kinds.cpp      the Kind enumeration, class names and kind keys
  ast_written_keys.h / .cpp        every key the interchange writers name, by index
  ast_records.h                    every payload record and enumeration as a C++ type
  ast_records_N.cpp (N < PARTS)    interchange writers and payload operations, split so
                                   that no translation unit carries the whole catalogue
  ast_kind_ops.cpp                 the table from kind to payload operations
"""

from __future__ import annotations

import sys
from pathlib import Path

from schema_model import BUILTINS, SCALARS, Enum, Field, Record, Schema, SchemaError, Type, load

PARTS = 8
NS = "::trelvane::ast::"
# The keys of a source position, written by hand in ast/interchange.cpp.
SPAN_KEYS = ("start", "end", "line", "column")
# Optional records that are large and nearly always absent are held out of line (one pointer):
# an inferred type is on nearly every expression record, Vertica's clauses on every Select.
# These two are out of line wherever they stand; a record's own optional fields are out of
# line when their record is larger than OUT_OF_LINE_ABOVE bytes (a field says `store=` to
# decide otherwise), since a record pays for an inline optional whether it is set or not.
# In a record larger than LARGE_RECORD_ABOVE bytes (a Select, a table, a statement), where most
# optional clauses are absent, every optional text, list or record is out of line.
OUT_OF_LINE_OPTIONALS = {"DataType", "VerticaSelectExtensions"}
OUT_OF_LINE_ABOVE = 24
LARGE_RECORD_ABOVE = 128


def is_comment_list(t: Type, field: Field | None) -> bool:
    """A record's comment field: nearly always empty, so held as one pointer (ast::CommentList)."""
    return field is not None and field.name.endswith("comments") and t.args[0].name == "text"


def is_compact_text(t: Type, field: Field | None) -> bool:
    """A text the field holds as an ast::NameText (16 bytes, in place up to 15)."""
    return field is not None and t.name == "text" and field.store == "compact"


def is_list_box(t: Type, field: Field | None) -> bool:
    """A list the field holds as one pointer while empty (ast::ListBox)."""
    return field is not None and (field.store == "boxed" or is_comment_list(t, field))

CPP_KEYWORDS = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case",
    "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const",
    "consteval", "constexpr", "constinit", "const_cast", "continue", "co_await", "co_return",
    "co_yield", "decltype", "default", "delete", "do", "double", "dynamic_cast", "else", "enum",
    "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int",
    "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq", "nullptr", "operator", "or",
    "or_eq", "private", "protected", "public", "register", "reinterpret_cast", "requires", "return",
    "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct", "switch",
    "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename",
    "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq",
    # names that clash with members or macros of the generated types
    "value", "v", "errno", "stdin", "stdout", "stderr", "unix", "linux", "major", "minor",
}

SCALAR_CPP = {
    "text": "std::string",
    "char": "std::string",
    "bool": "bool",
    "i64": "std::int64_t",
    "i32": "std::int32_t",
    "u64": "std::uint64_t",
    "usize": "std::uint64_t",
    "u32": "std::uint32_t",
    "u8": "std::uint8_t",
    "f64": "double",
}


def member_name(f: Field) -> str:
    if f.cpp:
        return f.cpp
    return f.name + "_" if f.name in CPP_KEYWORDS else f.name


class Emitter:
    def __init__(self, schema: Schema, large_records: bool = True):
        self.s = schema
        # sizes without the large-record rule, which decide where that rule applies
        self._inline = Emitter(schema, large_records=False) if large_records else None
        # types that hold one of the named types by value, and the edges that need a Box
        self.order: list[str] = []
        self.boxed: dict[str, set[str]] = {}
        self._sort()
        self.payload_types = []  # schema type names used as kind payloads, first-use order
        for k in schema.kinds:
            if k.payload not in self.payload_types:
                self.payload_types.append(k.payload)
        self.type_id = {name: i for i, name in enumerate(self.payload_types)}
        self._sizes: dict[str, tuple[int, int]] = {}
        self.keys = self._written_keys()

    def _written_keys(self) -> list[str]:
        """Every key the writers name, each once, by its index in the table: the kind keys at
        their kinds' indexes, the span's keys (its writer is hand-made), then the field, tag and
        content keys. A sink keeps one object per index instead of one per text."""
        table = [k.key for k in sorted(self.s.kinds, key=lambda k: k.index)]
        assert [k.index for k in self.s.kinds] == list(range(len(table))), "kind indexes are not 0..n-1"
        table += SPAN_KEYS  # at kSpanKeysAt, in this order, even where a kind has the same key
        self.key_index = {text: i for i, text in reversed(list(enumerate(table)))}

        def add(text: str | None) -> None:
            if text is not None and text not in self.key_index:
                self.key_index[text] = len(table)
                table.append(text)

        for n in sorted(self.s.records):
            for f in self.s.records[n].fields:
                add(f.name)
        for n in sorted(self.s.enums):
            e = self.s.enums[n]
            if not e.has_data:
                continue
            add(e.tag)
            add(e.content)
            for v in e.variants:
                if e.form == "external" and not v.is_unit:
                    add(v.written or v.name)
                for f in v.fields or []:
                    add(f.name)
        return table

    def key_call(self, text: str) -> str:
        return f"sink.table_key(WrittenKey{{{self.key_index[text]}}});  // {text}"

    # ---- ordering -------------------------------------------------------------------------

    def _value_deps(self, t: Type) -> list[str]:
        """Named types that `t` holds by value (vectors may hold incomplete types)."""
        if t.name == "list":
            return []
        if t.name in ("opt", "tuple"):
            out = []
            for a in t.args:
                out += self._value_deps(a)
            return out
        if t.name in self.s.records or t.name in self.s.enums:
            return [t.name]
        return []

    def _fields_of(self, name: str) -> list[Field]:
        if name in self.s.records:
            return self.s.records[name].fields
        out = []
        for v in self.s.enums[name].variants:
            if v.value is not None:
                out.append(Field("value", v.value))
            out += v.fields or []
        return out

    def _sort(self) -> None:
        state: dict[str, int] = {}
        names = sorted(self.s.records) + sorted(self.s.enums)

        def visit(n: str) -> None:
            state[n] = 1
            self.boxed.setdefault(n, set())
            for f in self._fields_of(n):
                for dep in self._value_deps(f.type):
                    st = state.get(dep, 0)
                    if st == 1:
                        self.boxed[n].add(dep)
                    elif st == 0:
                        visit(dep)
            state[n] = 2
            self.order.append(n)

        for n in names:
            if state.get(n, 0) == 0:
                visit(n)
        self.position = {n: i for i, n in enumerate(self.order)}

    def _element_deps(self, t: Type) -> list[str]:
        """Named types inside `t`'s lists, which may still be incomplete where `t` is declared."""
        out = []
        for a in t.args:
            out += (self._value_deps(a) + self._element_deps(a)) if t.name == "list" else self._element_deps(a)
        return out

    def _reaches_later_type(self, name: str) -> bool:
        """Whether destroying a `name` destroys a type declared after it (through a list)."""
        seen: set[str] = set()
        stack = [name]
        while stack:
            n = stack.pop()
            for f in self._fields_of(n):
                for dep in self._value_deps(f.type) + self._element_deps(f.type):
                    if dep in self.boxed[n] or dep in seen:
                        continue
                    if self.position[dep] > self.position[name]:
                        return True
                    seen.add(dep)
                    stack.append(dep)
        return False

    # ---- C++ types -----------------------------------------------------------------------

    def out_of_line(self, inner: Type, owner: str, field: Field | None = None) -> bool:
        """Whether an optional `inner` is held out of line (a boxed self-nesting is already).
        `field` is given for a record's own field, where the size decides."""
        if inner.name in self.boxed.get(owner, ()):
            return False
        if inner.name in OUT_OF_LINE_OPTIONALS:
            return True
        nested = self._is_nested(inner.name)
        if field is None or not (nested or inner.name in ("text", "list")):
            return False
        if field.store is not None:
            return field.store == "boxed"
        if nested and self.size_of(inner)[0] > OUT_OF_LINE_ABOVE:
            return True
        return self._inline is not None and self._inline.size_of(Type(owner))[0] > LARGE_RECORD_ABOVE

    def _is_nested(self, name: str) -> bool:
        return name in self.s.records or (name in self.s.enums and self.s.enums[name].has_data)

    # ---- sizes (as g++ lays the generated types out on 64-bit targets) --------------------

    SCALAR_SIZES = {"text": (32, 8), "char": (32, 8), "bool": (1, 1), "u8": (1, 1), "i32": (4, 4), "u32": (4, 4),
                    "i64": (8, 8), "u64": (8, 8), "usize": (8, 8), "f64": (8, 8), "node": (8, 8),
                    "dialect": (1, 1), "span": (32, 8)}

    def size_of(self, t: Type, owner: str | None = None, field: Field | None = None) -> tuple[int, int]:
        """(size, alignment) of the C++ type a schema type becomes."""
        n = t.name
        if is_compact_text(t, field):
            return (16, 8)
        if n in self.SCALAR_SIZES:
            return self.SCALAR_SIZES[n]
        if n == "list":
            return (8, 8) if is_list_box(t, field) else (24, 8)
        if n == "opt":
            inner = t.args[0]
            if inner.name == "node":
                return (8, 8)
            if inner.name == "span":
                return (8, 8)
            if owner is not None and self.out_of_line(inner, owner, field):
                return (8, 8)
            size, align = self.size_of(inner)
            return (_round(size + align, align), align)
        if n == "tuple":
            return _layout([self.size_of(a) for a in t.args])
        if owner is not None and n in self.boxed.get(owner, ()):
            return (8, 8)
        if n not in self._sizes:
            self._sizes[n] = (8, 8)  # a self-nesting seen again is boxed
            self._sizes[n] = self._named_size(n)
        return self._sizes[n]

    def _named_size(self, n: str) -> tuple[int, int]:
        if n in self.s.records:
            r = self.s.records[n]
            return _layout([self.size_of(f.type, n, f) for f in r.fields]) if r.fields else (1, 1)
        e = self.s.enums[n]
        if not e.has_data:
            return (1, 1)
        alts = []
        for v in e.variants:
            members = [(8, 8) if v.store == "boxed" else self.size_of(v.value, n)] if v.value is not None else []
            members += [self.size_of(f.type, n) for f in v.fields or []]
            alts.append(_layout(members) if members else (1, 1))
        size = max(a[0] for a in alts)
        align = max(a[1] for a in alts)
        return (_round(size + 1, align), align)

    def cpp_type(self, t: Type, owner: str, field: Field | None = None) -> str:
        n = t.name
        if is_compact_text(t, field):
            return NS + "NameText"
        if n in SCALAR_CPP:
            return SCALAR_CPP[n]
        if n == "node":
            return NS + "ExprPtr"
        if n == "dialect":
            return "::trelvane::DialectType"
        if n == "span":
            return NS + "Span"
        if n == "opt":
            inner = t.args[0]
            if inner.name == "node":
                return NS + "ExprPtr"  # a null pointer is the absent child
            if inner.name == "span":
                return NS + "OptionalSpan"
            if self.out_of_line(inner, owner, field):
                return f"{NS}OptionalBox<{self.cpp_type(inner, owner)}>"
            return f"std::optional<{self.cpp_type(inner, owner)}>"
        if n == "list":
            if is_comment_list(t, field):
                return NS + "CommentList"
            if is_list_box(t, field):
                return f"{NS}ListBox<{self.cpp_type(t.args[0], owner)}>"
            return f"std::vector<{self.cpp_type(t.args[0], owner)}>"
        if n == "tuple":
            return "std::tuple<" + ", ".join(self.cpp_type(a, owner) for a in t.args) + ">"
        if n in self.boxed.get(owner, ()):
            return f"{NS}Box<{NS}{n}>"
        return NS + n

    # ---- header ---------------------------------------------------------------------------

    def records_header(self) -> str:
        out = [
            "// Generated from schema/nodes by schema/generate.py. Do not edit.",
            "#pragma once",
            "#include <cstddef>",
            "#include <cstdint>",
            "#include <optional>",
            "#include <string>",
            "#include <tuple>",
            "#include <variant>",
            "#include <vector>",
            '#include "ast/comment_list.h"',
            '#include "ast/expression.h"',
            '#include "ast/name_text.h"',
            "",
            "namespace trelvane::ast {",
            "",
            "// A variant that starts out holding alternative N, for enumerations that hold records",
            "// declared after them through lists. Its constructor is not constexpr, so compilers that",
            "// build constexpr members where they are named (clang) wait until those records are complete.",
            "template <std::size_t N, class... Alternatives>",
            "struct StartingVariant : std::variant<Alternatives...> {",
            "  using std::variant<Alternatives...>::variant;",
            "  using std::variant<Alternatives...>::operator=;",
            "  StartingVariant() : std::variant<Alternatives...>(std::in_place_index<N>) {}",
            "};",
            "",
        ]
        for n in sorted(self.s.records) + sorted(self.s.enums):
            if n in self.s.enums and not self.s.enums[n].has_data:
                continue
            out.append(f"struct {n};")
        out.append("")
        for n in sorted(self.s.enums):
            if not self.s.enums[n].has_data:
                out += self._enum_type(self.s.enums[n])
        for n in self.order:
            if n in self.s.enums and not self.s.enums[n].has_data:
                continue
            if n in self.s.records:
                out += self._record_struct(self.s.records[n])
            else:
                out += self._enum_type(self.s.enums[n])
        out.append("// Interchange writers: one per record and enumeration.")
        for n in sorted(self.s.records):
            out.append(f"void write_fields(InterchangeSink& sink, const {n}& value);")
            out.append(f"void write_value(InterchangeSink& sink, const {n}& value);")
        for n in sorted(self.s.enums):
            out.append(f"void write_value(InterchangeSink& sink, const {n}& value);")
            out.append(f"std::string_view variant_name(const {n}& value);")
        out.append("")
        out.append("// Payload type ids: which C++ type a kind carries.")
        out.append("template <class T> struct PayloadTypeId;")
        for name, i in self.type_id.items():
            cpp = NS + "ExprPtr" if name == "node" else NS + name
            out.append(f"template <> struct PayloadTypeId<{cpp}> {{ static constexpr std::uint16_t value = {i}; }};")
        out.append("")
        out.append("}  // namespace trelvane::ast")
        out.append("")
        return "\n".join(out)

    def _field_decls(self, fields: list[Field], owner: str, indent: str, own: bool = False) -> list[str]:
        """Member declarations; `own` for a record's own fields, whose optional records the
        size places in or out of line."""
        return [f"{indent}{self.cpp_type(f.type, owner, f if own else None)} {member_name(f)}{self._initialiser(f.type)};"
                for f in fields]

    def _initialiser(self, t: Type) -> str:
        """`{}` except for nested records: they construct themselves, and `{}` on an aggregate
        member makes the compiler clear its whole storage before the members' own initialisers."""
        n = t.name
        nested = n in self.s.records or (n in self.s.enums and self.s.enums[n].has_data)
        return "" if nested or self._holds_named(t) else "{}"

    def _holds_named(self, t: Type) -> bool:
        """A container of records: it constructs itself empty, and naming its constructor in a
        member initialiser makes clang build it before a record defined later is complete."""
        return t.name in ("list", "opt", "tuple") and any(
            sub.name in self.s.records or (sub.name in self.s.enums and self.s.enums[sub.name].has_data) for sub in t.walk())

    def _record_struct(self, r: Record) -> list[str]:
        out = [f"struct {r.name} {{"]
        out += self._field_decls(r.fields, r.name, "  ", own=True)
        out += self._record_equality(r)
        out.append("};")
        out.append("")
        return out

    def _record_equality(self, r: Record) -> list[str]:
        """Equality is structural: two trees of the same SQL written with other spacing are
        equal, so source positions take no part in it."""
        compared = [member_name(f) for f in r.fields if not _is_position(f.type)]
        if len(compared) == len(r.fields):
            return [f"  bool operator==(const {r.name}&) const = default;"]
        terms = " && ".join(f"{m} == other.{m}" for m in compared) or "true"
        return [f"  bool operator==(const {r.name}& other) const {{ return {terms}; }}"]

    def _enum_type(self, e: Enum) -> list[str]:
        if not e.has_data:
            names = ", ".join(v.name for v in e.variants)
            return [f"enum class {e.name} : std::uint8_t {{ {names} }};", ""]
        # Variant structs live at namespace scope: a nested struct's member initialisers are
        # not usable inside its enclosing class, which would make the variant undefaultable.
        out = []
        for v in e.variants:
            out.append(f"struct {e.name}_{v.name} {{")
            if v.value is not None:
                out.append(f"  {self.variant_value_type(e, v)} value{'' if self._holds_named(v.value) else '{}'};")
            out += self._field_decls(v.fields or [], e.name, "  ")
            out.append(f"  bool operator==(const {e.name}_{v.name}&) const = default;")
            out.append("};")
        out.append(f"struct {e.name} {{")
        for v in e.variants:
            out.append(f"  using {v.name} = {e.name}_{v.name};")
        alts = ", ".join(v.name for v in e.variants)
        if self._reaches_later_type(e.name):
            out.append(f"  {NS}StartingVariant<{self._default_variant(e)}, {alts}> v;")
        else:
            out.append(f"  std::variant<{alts}> v{{std::in_place_index<{self._default_variant(e)}>}};")
        out.append(f"  bool operator==(const {e.name}&) const = default;")
        out.append("};")
        out.append("")
        return out

    def variant_value_type(self, e: Enum, v) -> str:
        """A variant's value, out of line when the variant says so: a rare large variant would
        otherwise size every value of the enumeration."""
        cpp = self.cpp_type(v.value, e.name)
        return f"{NS}Box<{cpp}>" if v.store == "boxed" else cpp

    def _default_variant(self, e: Enum) -> int:
        """The variant a default-built value holds: one that holds no nested record or
        enumeration, so that default values of self-containing types stay finite."""

        def plain(t: Type) -> bool:
            return all(sub.name in BUILTINS or sub.name in ("opt", "list", "tuple") or t.name in ("opt", "list")
                       for sub in t.walk())

        for i, v in enumerate(e.variants):
            if v.is_unit:
                return i
        for i, v in enumerate(e.variants):
            if v.fields is not None and all(plain(f.type) for f in v.fields):
                return i
        return 0

    # ---- writers --------------------------------------------------------------------------

    def _write_field(self, f: Field, access: str) -> list[str]:
        write = [self.key_call(f.name), f"write_value(sink, {access});"]
        cond = {
            "absent": f"if ({access})",
            "empty": f"if (!{access}.empty())",
            "false": f"if ({access})",
            "true": f"if (!{access})",
            None: None,
        }[f.omit]
        if cond is None:
            return ["  " + w for w in write]
        return [f"  {cond} {{"] + ["    " + w for w in write] + ["  }"]

    def record_writer(self, r: Record) -> list[str]:
        out = [f"void write_fields(InterchangeSink& sink, const {r.name}& value) {{"]
        if not r.fields:
            out.append("  (void)sink;")
            out.append("  (void)value;")
        for f in r.fields:
            out += self._write_field(f, f"value.{member_name(f)}")
        out.append("}")
        out.append(f"void write_value(InterchangeSink& sink, const {r.name}& value) {{")
        out.append("  sink.begin_object();")
        out.append("  write_fields(sink, value);")
        out.append("  sink.end_object();")
        out.append("}")
        out.append("")
        return out

    def enum_writer(self, e: Enum) -> list[str]:
        written = [v.written or v.name for v in e.variants]
        if not e.has_data:
            names = ", ".join(f'"{w}"' for w in written)
            return [
                f"void write_value(InterchangeSink& sink, const {e.name}& value) {{",
                f"  static constexpr std::string_view names[] = {{{names}}};",
                "  sink.text(names[static_cast<std::size_t>(value)]);",
                "}",
                f"std::string_view variant_name(const {e.name}& value) {{",
                f"  static constexpr std::string_view names[] = {{{names}}};",
                "  return names[static_cast<std::size_t>(value)];",
                "}",
                "",
            ]
        out = [f"void write_value(InterchangeSink& sink, const {e.name}& value) {{", "  switch (value.v.index()) {"]
        for i, v in enumerate(e.variants):
            out.append(f"    case {i}: {{")
            acc = f"std::get<{i}>(value.v)"
            body = self._variant_body(e, v, acc, written[i])
            out += ["      " + b for b in body]
            out.append("      return;")
            out.append("    }")
        out.append("  }")
        out.append(f'  throw std::logic_error("{e.name} holds no variant");')
        out.append("}")
        names = ", ".join(f'"{w}"' for w in written)
        out.append(f"std::string_view variant_name(const {e.name}& value) {{")
        out.append(f"  static constexpr std::string_view names[] = {{{names}}};")
        out.append("  return names[value.v.index()];")
        out.append("}")
        out.append("")
        return out

    def _struct_fields(self, fields, acc) -> list[str]:
        out = []
        for f in fields:
            out += [line[2:] for line in self._write_field(f, f"{acc}.{member_name(f)}")]
        return out

    def _variant_body(self, e: Enum, v, acc: str, written: str) -> list[str]:
        if e.form == "external":
            if v.is_unit:
                return [f'sink.text("{written}");']
            out = ["sink.begin_object();", self.key_call(written)]
            if v.value is not None:
                out.append(f"write_value(sink, {acc}.value);")
            else:
                out.append("sink.begin_object();")
                out.append(f"(void){acc};")
                out += self._struct_fields(v.fields, acc)
                out.append("sink.end_object();")
            out.append("sink.end_object();")
            return out
        if e.form == "internal":
            out = ["sink.begin_object();", self.key_call(e.tag), f'sink.text("{v.key}");']
            if v.value is not None:
                if v.value.name == "node":
                    out.append(f"write_entry_fields(sink, {acc}.value);")
                else:
                    out.append(f"write_fields(sink, {self._deref(e, v, acc + '.value')});")
            elif v.fields:
                out += self._struct_fields(v.fields, acc)
            out.append("sink.end_object();")
            return out
        # adjacent
        out = ["sink.begin_object();", self.key_call(e.tag), f'sink.text("{v.key}");']
        if v.value is not None:
            out.append(self.key_call(e.content))
            out.append(f"write_value(sink, {acc}.value);")
        elif v.fields is not None:
            out.append(self.key_call(e.content))
            out.append("sink.begin_object();")
            out += self._struct_fields(v.fields, acc)
            out.append("sink.end_object();")
        out.append("sink.end_object();")
        return out

    def _deref(self, e: Enum, v, acc: str) -> str:
        return f"*{acc}" if v.store == "boxed" or v.value.name in self.boxed.get(e.name, ()) else acc

    def payload_ops(self, name: str) -> list[str]:
        i = self.type_id[name]
        cpp = NS + "ExprPtr" if name == "node" else NS + name
        if name == "node":
            write = "write_value(sink, *static_cast<const T*>(p));"
        elif name in self.s.records and not self.s.records[name].fields:
            write = "(void)p;\n    sink.null();"
        else:
            write = "write_value(sink, *static_cast<const T*>(p));"
        return [
            f"namespace ops_{i} {{",
            f"using T = {cpp};",
            "extern const PayloadOps ops;",
            "const PayloadOps ops{",
            "  [](void* p) __attribute__((flatten)) { static_cast<T*>(p)->~T(); },  // member destructors inline",
            "  [](void* slot, const void* p) { ::new (slot) T(*static_cast<const T*>(p)); },",
            "  [](const void* a, const void* b) { return *static_cast<const T*>(a) == *static_cast<const T*>(b); },",
            "  [](const void* p, InterchangeSink& sink) {",
            f"    {write}",
            "  },",
            "  sizeof(T),",
            f"  {i},",
            "};",
            "}",
            "",
        ]

    def unit_sources(self) -> list[str]:
        units = [[] for _ in range(PARTS)]
        items = [("r", n) for n in sorted(self.s.records)] + [("e", n) for n in sorted(self.s.enums)]
        for idx, (what, n) in enumerate(items):
            part = idx * PARTS // len(items)
            units[part] += self.record_writer(self.s.records[n]) if what == "r" else self.enum_writer(self.s.enums[n])
        for idx, name in enumerate(self.payload_types):
            units[idx * PARTS // len(self.payload_types)] += self.payload_ops(name)
        head = [
            "// Generated from schema/nodes by schema/generate.py. Do not edit.",
            "#include <new>",
            "#include <stdexcept>",
            '#include "ast/ast_records.h"',
            '#include "ast/payload_ops.h"',
            '#include "ast/write_values.h"',
            "",
            "namespace trelvane::ast {",
            "",
        ]
        return ["\n".join(head + u + ["}  // namespace trelvane::ast", ""]) for u in units]

    def kind_ops_source(self) -> str:
        out = [
            "// Generated from schema/nodes by schema/generate.py. Do not edit.",
            '#include "ast/ast_records.h"',
            '#include "ast/payload_ops.h"',
            "",
            "namespace trelvane::ast {",
            "",
        ]
        for name, i in self.type_id.items():
            out.append(f"namespace ops_{i} {{ extern const PayloadOps ops; }}")
        out.append("")
        out.append("const PayloadOps* const kind_payload_ops[kKindCount] = {")
        for k in self.s.kinds:
            out.append(f"  &ops_{self.type_id[k.payload]}::ops,  // {k.name}")
        out.append("};")
        out.append("")
        out.append("}  // namespace trelvane::ast")
        out.append("")
        return "\n".join(out)

    def kinds_header(self) -> str:
        out = [
            "// Generated from schema/nodes by schema/generate.py. Do not edit.",
            "#pragma once",
            "#include <cstddef>",
            "#include <cstdint>",
            "#include <string_view>",
            "",
            "namespace trelvane::ast {",
            "",
            "enum class Kind : std::uint16_t {",
        ]
        out += [f"  {k.name}," for k in self.s.kinds]
        out.append("};")
        out.append("")
        out.append(f"inline constexpr std::size_t kKindCount = {len(self.s.kinds)};")
        out.append("")
        out.append("// CamelCase class name and snake_case interchange key of each kind, by kind index.")
        out.append("extern const std::string_view kind_names[kKindCount];")
        out.append("extern const std::string_view kind_keys[kKindCount];")
        out.append("")
        out.append("}  // namespace trelvane::ast")
        out.append("")
        return "\n".join(out)

    def kinds_source(self) -> str:
        out = [
            "// Generated from schema/nodes by schema/generate.py. Do not edit.",
            '#include "ast/ast_kinds.h"',
            "",
            "namespace trelvane::ast {",
            "",
            "const std::string_view kind_names[kKindCount] = {",
        ]
        out += [f'  "{k.name}",' for k in self.s.kinds]
        out.append("};")
        out.append("")
        out.append("const std::string_view kind_keys[kKindCount] = {")
        out += [f'  "{k.key}",' for k in self.s.kinds]
        out.append("};")
        out.append("")
        out.append("}  // namespace trelvane::ast")
        out.append("")
        return "\n".join(out)


    def written_keys_header(self) -> str:
        return "\n".join([
            "// Generated from schema/nodes by schema/generate.py. Do not edit.",
            "#pragma once",
            "#include <cstddef>",
            "#include <cstdint>",
            "#include <string_view>",
            "",
            '#include "ast/ast_kinds.h"',
            "",
            "namespace trelvane::ast {",
            "",
            "// Every key the interchange writers name, each once: the kind keys at their kinds' indexes,",
            "// the four keys of a source position from kSpanKeysAt, then field, tag and content keys.",
            "enum class WrittenKey : std::uint16_t {};",
            f"inline constexpr std::size_t kWrittenKeyCount = {len(self.keys)};",
            "inline constexpr std::size_t kSpanKeysAt = kKindCount;",
            "extern const std::string_view written_keys[kWrittenKeyCount];",
            "",
            "}  // namespace trelvane::ast",
            "",
        ])

    def written_keys_source(self) -> str:
        return "\n".join([
            "// Generated from schema/nodes by schema/generate.py. Do not edit.",
            '#include "ast/ast_written_keys.h"',
            "",
            "namespace trelvane::ast {",
            "",
            "const std::string_view written_keys[kWrittenKeyCount] = {",
            *[f'  "{text}",' for text in self.keys],
            "};",
            "",
            "}  // namespace trelvane::ast",
            "",
        ])


def _round(size: int, align: int) -> int:
    return (size + align - 1) // align * align


def _layout(members: list[tuple[int, int]]) -> tuple[int, int]:
    size, align = 0, 1
    for m_size, m_align in members:
        size = _round(size, m_align) + m_size
        align = max(align, m_align)
    return (_round(size, align), align)


def _is_position(t: Type) -> bool:
    return t.name == "span" or (t.name == "opt" and t.args[0].name == "span")


def write_if_changed(path: Path, text: str) -> None:
    if path.exists() and path.read_text() == text:
        return
    path.write_text(text)


def emit_tree(schema: Schema, out: Path) -> None:
    em = Emitter(schema)
    write_if_changed(out / "ast_kinds.h", em.kinds_header())
    write_if_changed(out / "ast_kinds.cpp", em.kinds_source())
    write_if_changed(out / "ast_written_keys.h", em.written_keys_header())
    write_if_changed(out / "ast_written_keys.cpp", em.written_keys_source())
    write_if_changed(out / "ast_records.h", em.records_header())
    for i, text in enumerate(em.unit_sources()):
        write_if_changed(out / f"ast_records_{i}.cpp", text)
    write_if_changed(out / "ast_kind_ops.cpp", em.kind_ops_source())


def emitter_for(part: str):
    if part == "tree":
        return emit_tree
    import importlib

    try:
        module = importlib.import_module(f"gen_{part}")
    except ModuleNotFoundError:
        raise SchemaError(f"unknown generator part {part!r}")
    return module.emit


def main(argv: list[str]) -> int:
    try:
        if len(argv) == 3 and argv[1] == "--check":
            load(Path(argv[2]))
            return 0
        if len(argv) != 4:
            print(__doc__, file=sys.stderr)
            return 2
        emit = emitter_for(argv[1])
        schema = load(Path(argv[2]))
        out = Path(argv[3])
        out.mkdir(parents=True, exist_ok=True)
        emit(schema, out)
        return 0
    except SchemaError as err:
        print(f"node schema error:\n{err}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.path.insert(0, str(Path(__file__).parent))
    sys.exit(main(sys.argv))
