"""Emits the tables of the interchange reader: `generate.py reader SCHEMA_DIR OUT_DIR`.

Outputs (all in OUT_DIR):
  ast_reader_specs.h            RecordOf<R> and EnumOf<E> for every record and enumeration
  ast_reader_N.cpp (N < PARTS)  the record and enumeration tables: fields in declaration
                                order with their missing-field class and reader, keys sorted
                                for binary search, variants with their shapes
  ast_reader_kinds.cpp          the payload reader of every kind and the kind keys sorted

The reading rules themselves are hand-written (library/ast/read_engine.cpp); what differs per
type comes from here. Before writing anything the generator checks the schema against the
number of expectation texts the reader is known to have.
"""

from __future__ import annotations

from pathlib import Path

from generate import NS, Emitter, is_compact_text, member_name, write_if_changed
from schema_model import SCALARS, Enum, Field, Record, Schema, SchemaError, Type

PARTS = 8

# How many expectation texts the reader has, by form (see check_totals).
EXPECTED_TOTALS = {
    "struct": 755,
    "struct variant": 78,
    "unit struct": 9,
    "adjacently tagged enum": 5,
    "too short": 739,
}

SCALAR_READERS = {
    "text": "TextR",
    "char": "CharR",
    "bool": "BoolR",
    "u32": "U32R",
    "u64": "U64R",
    "usize": "UsizeR",
    "i32": "I32R",
    "i64": "I64R",
    "node": "NodeR",
    "dialect": "DialectR",
    "span": "SpanR",
}

MISSING = {"required": "Missing::Required", "optional": "Missing::Optional", "default": "Missing::Default"}


def cpp_string(text: str) -> str:
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def sorted_indexes(names: list[str]) -> list[int]:
    # Byte order, as the engine's binary search compares string_views.
    return sorted(range(len(names)), key=lambda i: names[i].encode())


class ReaderEmitter:
    def __init__(self, schema: Schema):
        self.s = schema
        self.tree = Emitter(schema)

    # ---- field readers ------------------------------------------------------------------

    def reader(self, t: Type, owner: str, field: Field | None = None) -> str:
        """The reader struct of a schema type, mirroring the C++ type the tree emitter gives it."""
        n = t.name
        if is_compact_text(t, field):
            return "NameTextR"
        if n in SCALAR_READERS:
            return SCALAR_READERS[n]
        if n in SCALARS:
            raise SchemaError(f"{owner}: the interchange reader has no reader for `{n}` fields")
        if n == "opt":
            inner = t.args[0]
            if inner.name == "node":
                return "OptNodeR"
            if inner.name == "span":
                return "OptSpanR"
            if self.tree.out_of_line(inner, owner, field):
                nested = inner.name in self.s.records or inner.name in self.s.enums
                return f"OptBoxR<{self.unboxed_reader(inner.name) if nested else self.reader(inner, owner)}>"
            return f"OptR<{self.reader(inner, owner)}>"
        if n == "list":
            return f"ListR<{self.reader(t.args[0], owner)}>"
        if n == "tuple":
            return "TupleR<" + ", ".join(self.reader(a, owner) for a in t.args) + ">"
        if n in self.s.records and not self.s.records[n].fields:
            raise SchemaError(f"{owner}: a record without fields ({n}) is read only as a kind payload")
        base = self.unboxed_reader(n)
        if n in self.tree.boxed.get(owner, ()):
            return f"BoxR<{base}>"
        return base

    def unboxed_reader(self, n: str) -> str:
        return f"RecordR<{NS}{n}>" if n in self.s.records else f"EnumR<{NS}{n}>"

    def field_reader(self, f: Field, owner: str, own: bool = False) -> str:
        # The writer leaves a three-state optional out when absent, so null is the middle state.
        if f.type.name == "opt" and f.type.args[0].name == "opt" and f.omit == "absent":
            return f"OptNullPresentR<{self.reader(f.type.args[0], owner)}>"
        return self.reader(f.type, owner, f if own else None)

    def default_setter(self, f: Field, cpp_owner: str) -> str:
        value = f.default
        if value is None or value == "false" or value == "0":
            return "nullptr"
        if f.type.name in self.s.enums:
            e = self.s.enums[f.type.name]
            if not e.has_data and e.variants[0].name == value:
                return "nullptr"
            value = f"{NS}{f.type.name}::{value}"
        return f"[](void* p) {{ static_cast<{cpp_owner}*>(p)->{member_name(f)} = {value}; }}"

    def field_table(self, ident: str, cpp_owner: str, fields: list[Field], owner: str, own: bool) -> list[str]:
        if len(fields) > 64:
            raise SchemaError(f"{owner}: the reader handles at most 64 fields per record")
        out = [f"constexpr FieldSpec kFields_{ident}[] = {{"]
        for f in fields:
            read = (f"[](void* p, const Value& v, Reader& r) {{ return {self.field_reader(f, owner, own)}::read("
                    f"static_cast<{cpp_owner}*>(p)->{member_name(f)}, v, r); }}")
            out.append(f"    {{{cpp_string(f.name)}, {MISSING[f.missing_class]}, {read}, "
                       f"{self.default_setter(f, cpp_owner)}}},")
        out.append("};")
        keys = ", ".join(str(i) for i in sorted_indexes([f.name for f in fields]))
        out.append(f"constexpr std::uint8_t kKeys_{ident}[] = {{{keys}}};")
        return out

    def record_table(self, ident: str, text: str, cpp_owner: str, fields: list[Field], owner: str,
                     own: bool = False) -> list[str]:
        """`own` for a record's own fields (see Emitter.out_of_line)."""
        if not fields:
            return [f"constexpr RecordSpec kRecord_{ident}{{{cpp_string(text)}, {{}}, {{}}}};"]
        out = self.field_table(ident, cpp_owner, fields, owner, own)
        out.append(f"constexpr RecordSpec kRecord_{ident}{{{cpp_string(text)}, kFields_{ident}, kKeys_{ident}}};")
        return out

    # ---- records and enumerations -------------------------------------------------------

    def record_source(self, r: Record) -> list[str]:
        out = ["namespace {"]
        out += self.record_table(r.name, f"struct {r.name}", NS + r.name, r.fields, r.name, own=True)
        out.append("}  // namespace")
        out.append(f"const RecordSpec& RecordOf<{NS}{r.name}>::spec() {{ return kRecord_{r.name}; }}")
        out.append("")
        return out

    def variant_entry(self, e: Enum, index: int) -> tuple[list[str], str]:
        """Tables a variant needs (its record) and its VariantSpec initialiser."""
        v = e.variants[index]
        enum_cpp = NS + e.name
        name = cpp_string(v.key if e.form in ("internal", "adjacent") else (v.written or v.name)) + ", " + cpp_string(v.name)
        alt = f"static_cast<{enum_cpp}*>(p)->v.emplace<{enum_cpp}::{v.name}>()"
        if not e.has_data:
            select = f"[](void* p) -> void* {{ *static_cast<{enum_cpp}*>(p) = {enum_cpp}::{v.name}; return p; }}"
            return [], f"{{{name}, VariantShape::Unit, {select}, nullptr, nullptr, VariantSpec::Wraps::Nothing}}"
        if v.fields is not None:
            ident = f"{e.name}_{v.name}"
            tables = self.record_table(ident, f"struct variant {e.name}::{v.name}", f"{NS}{e.name}_{v.name}",
                                       v.fields, e.name)
            select = f"[](void* p) -> void* {{ return &{alt}; }}"
            return tables, (f"{{{name}, VariantShape::Record, {select}, nullptr, &kRecord_{ident}, "
                            "VariantSpec::Wraps::Nothing}")
        if v.value is None:
            select = f"[](void* p) -> void* {{ {alt}; return p; }}"
            return [], f"{{{name}, VariantShape::Unit, {select}, nullptr, nullptr, VariantSpec::Wraps::Nothing}}"
        boxed_by_name = v.value.name in self.tree.boxed.get(e.name, ())
        boxed = boxed_by_name or v.store == "boxed"
        value = f"{alt}.value"
        select = f"[](void* p) -> void* {{ return &{'*' if boxed else ''}{value}; }}"
        reader = self.reader(v.value, e.name)
        if v.value.name == "tuple":
            if e.form == "internal":
                raise SchemaError(f"{v.where}: an internally tagged variant cannot carry a tuple")
            text = f"tuple variant {e.name}::{v.name}"
            count = len(v.value.args)
            read = (f"[](void* d, const Value& v, Reader& r) {{ return {reader}::read_as("
                    f"*static_cast<{reader}::Cpp*>(d), v, r, TupleTexts{{{cpp_string(text)}, "
                    f"{cpp_string(text + ' with ' + str(count) + (' element' if count == 1 else ' elements'))}}}); }}")
            return [], f"{{{name}, VariantShape::Tuple, {select}, {read}, nullptr, VariantSpec::Wraps::Nothing}}"
        inner = reader[len("BoxR<"):-1] if boxed_by_name else reader
        read = f"[](void* d, const Value& v, Reader& r) {{ return {inner}::read(*static_cast<{inner}::Cpp*>(d), v, r); }}"
        record, wraps = "nullptr", "Nothing"
        if e.form == "internal":
            if v.value.name == "node":
                wraps = "Node"
            else:
                record, wraps = f"&RecordOf<{NS}{v.value.name}>::spec()", "Record"
        return [], f"{{{name}, VariantShape::Newtype, {select}, {read}, {record}, VariantSpec::Wraps::{wraps}}}"

    def enum_source(self, e: Enum) -> list[str]:
        if e.form == "internal":
            for v in e.variants:
                fields = v.fields or (self.s.records[v.value.name].fields if v.value and v.value.name in self.s.records else [])
                if any(f.name == e.tag for f in fields):
                    raise SchemaError(f"{v.where}: a field of {e.name}::{v.name} is named like the tag `{e.tag}`")
        tables, entries = [], []
        for i in range(len(e.variants)):
            t, entry = self.variant_entry(e, i)
            tables += t
            entries.append(entry)
        names = [v.key if e.form in ("internal", "adjacent") else (v.written or v.name) for v in e.variants]
        form = {"plain": "External", "external": "External", "internal": "Internal", "adjacent": "Adjacent"}[e.form]
        out = ["namespace {"] + tables
        out.append(f"constexpr std::string_view kNames_{e.name}[] = {{{', '.join(cpp_string(n) for n in names)}}};")
        out.append(f"constexpr std::uint16_t kSorted_{e.name}[] = {{{', '.join(map(str, sorted_indexes(names)))}}};")
        out.append("}  // namespace")
        out.append(f"const EnumSpec& EnumOf<{NS}{e.name}>::spec() {{")
        out.append("  static const VariantSpec variants[] = {")
        out += [f"      {entry}," for entry in entries]
        out.append("  };")
        tag = cpp_string(e.tag or "")
        content = cpp_string(e.content or "")
        out.append(f"  static const EnumSpec spec{{{cpp_string(e.name)}, EnumForm::{form}, {tag}, {content}, variants, "
                   f"kNames_{e.name}, kSorted_{e.name}}};")
        out.append("  return spec;")
        out.append("}")
        out.append("")
        return out

    # ---- files --------------------------------------------------------------------------

    def records(self) -> list[str]:
        """Records with fields; those without are read only as kind payloads."""
        return [n for n in sorted(self.s.records) if self.s.records[n].fields]

    HEAD = [
        "// Generated from schema/nodes by schema/gen_reader.py. Do not edit.",
    ]

    def specs_header(self) -> str:
        out = self.HEAD + ["#pragma once", '#include "ast/read_support.h"', "", "namespace trelvane::ast::reading {", ""]
        for n in self.records():
            out.append(f"template <> struct RecordOf<{NS}{n}> {{ static const RecordSpec& spec(); }};")
        for n in sorted(self.s.enums):
            out.append(f"template <> struct EnumOf<{NS}{n}> {{ static const EnumSpec& spec(); }};")
        out += ["", "}  // namespace trelvane::ast::reading", ""]
        return "\n".join(out)

    def unit_sources(self) -> list[str]:
        items = [("r", n) for n in self.records()] + [("e", n) for n in sorted(self.s.enums)]
        units: list[list[str]] = [[] for _ in range(PARTS)]
        for i, (what, n) in enumerate(items):
            body = self.record_source(self.s.records[n]) if what == "r" else self.enum_source(self.s.enums[n])
            units[i % PARTS] += body
        head = self.HEAD + ['#include "ast_reader_specs.h"', "", "namespace trelvane::ast::reading {", ""]
        return ["\n".join(head + u + ["}  // namespace trelvane::ast::reading", ""]) for u in units]

    def kinds_source(self) -> str:
        out = self.HEAD + ['#include "ast_reader_specs.h"', "", "namespace trelvane::ast::reading {", "namespace {", ""]
        readers = []
        for k in self.s.kinds:
            p = k.payload
            if p in self.s.records and not self.s.records[p].fields:
                out.append(f"constexpr char kUnit{k.name}[] = {cpp_string('unit struct ' + p)};")
                readers.append(f"&read_unit_kind<{NS}{p}, kUnit{k.name}>")
            else:
                t = Type(p)
                readers.append(f"&read_payload<{self.reader(t, '')}>")
        out += ["", "}  // namespace", "", "const PayloadReader kind_payload_readers[kKindCount] = {"]
        out += [f"    {reader},  // {k.name}" for reader, k in zip(readers, self.s.kinds)]
        out.append("};")
        keys = ", ".join(str(i) for i in sorted_indexes([k.key for k in self.s.kinds]))
        out.append(f"const std::uint16_t kind_keys_sorted[kKindCount] = {{{keys}}};")
        out += ["", "}  // namespace trelvane::ast::reading", ""]
        return "\n".join(out)


def check_totals(schema: Schema) -> None:
    """Counts the expectation texts the schema gives the reader and compares them with the
    reader's known totals; a miscount means a record, variant or missing class is wrong."""

    def has_required(fields: list[Field]) -> bool:
        return any(f.missing_class != "default" for f in fields)

    payloads = {k.payload for k in schema.kinds}
    records = [r for r in schema.records.values() if r.fields]
    got = {
        "struct": len(records) + 1,  # and the built-in Span
        "struct variant": 0,
        "unit struct": sum(1 for r in schema.records.values() if not r.fields and r.name in payloads),
        "adjacently tagged enum": sum(1 for e in schema.enums.values() if e.form == "adjacent"),
        "too short": sum(1 for r in records if has_required(r.fields)) + 1,
    }
    for e in schema.enums.values():
        for v in e.variants:
            if v.fields is not None and e.form in ("internal", "adjacent"):
                got["struct variant"] += 1
            # An adjacently tagged record variant is read from an object only.
            if v.fields is not None and e.form != "adjacent" and has_required(v.fields):
                got["too short"] += 1
            if v.value is not None and v.value.name == "tuple":
                got["too short"] += 1
    wrong = [f"{form}: {got[form]} (expected {n})" for form, n in EXPECTED_TOTALS.items() if got[form] != n]
    if wrong:
        raise SchemaError("reader expectation texts do not add up: " + "; ".join(wrong))


def emit(schema: Schema, out: Path) -> None:
    check_totals(schema)
    em = ReaderEmitter(schema)
    write_if_changed(out / "ast_reader_specs.h", em.specs_header())
    for i, text in enumerate(em.unit_sources()):
        write_if_changed(out / f"ast_reader_{i}.cpp", text)
    write_if_changed(out / "ast_reader_kinds.cpp", em.kinds_source())
