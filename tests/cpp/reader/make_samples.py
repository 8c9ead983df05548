#!/usr/bin/env python3
"""Writes sample trees and the type table for the reader tests, straight from the node schema.

Usage: make_samples.py SCHEMA_DIR OUT_JSON

"samples": for every kind several documents in the form the writer produces (fields in
declaration order, omitted fields left out), each enumeration in the payload taking a
different variant from one document to the next. Each sample also comes in the positional
form, every record written as the array of its field values. The reader must turn both back
into a tree whose written document is the first one.

"types": every record's fields with their types and the value the writer leaves out, and
every enumeration's form and variants, so that a test can rewrite any written document into
the positional form.
"""

from __future__ import annotations

import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "schema"))

from schema_model import Enum, Field, Schema, Type, load  # noqa: E402

MAX_DEPTH = 4  # records and enumerations nest at most this deep in a sample
LEAF = {"null": None}


class Sampler:
    def __init__(self, schema: Schema):
        self.s = schema

    # Each value is produced twice at once: (object form, positional form).

    def value(self, t: Type, pick: int, depth: int, full: bool):
        n = t.name
        if n == "text":
            return ("x", "x")
        if n == "char":
            return ("'", "'")
        if n == "bool":
            return (full, full)
        if n in ("i64", "i32"):
            return (-2 if full else 0, -2 if full else 0)
        if n in ("u8", "u32", "u64", "usize"):
            return (7, 7)
        if n == "f64":
            return (1.5, 1.5)
        if n == "node":
            return (LEAF, LEAF)
        if n == "dialect":
            name = ["generic", "postgresql", "vertica", "tsql"][pick % 4]
            return (name, name)
        if n == "span":
            return ({"start": 1, "end": 4, "line": 1, "column": 2}, [1, 4, 1, 2])
        if n == "opt":
            if not full or depth > MAX_DEPTH:
                return (None, None)
            return self.value(t.args[0], pick, depth, full)
        if n == "list":
            if not full or depth > MAX_DEPTH:
                return ([], [])
            item = self.value(t.args[0], pick, depth, full)
            return ([item[0]], [item[1]])
        if n == "tuple":
            items = [self.value(a, pick, depth, full) for a in t.args]
            return ([i[0] for i in items], [i[1] for i in items])
        if n in self.s.records:
            return self.record(n, pick, depth + 1, full)
        return self.enum(self.s.enums[n], pick, depth + 1, full)

    def fields(self, fields: list[Field], pick: int, depth: int, full: bool):
        obj, arr = {}, []
        for f in fields:
            o, a = self.value(f.type, pick, depth, full)
            arr.append(a)
            # The positional form cannot leave a three-state field out: its null is the middle
            # state (present without a value), which the writer writes as null too.
            if three_state(f) or not omitted(f, o):
                obj[f.name] = o
        return obj, arr

    def record(self, name: str, pick: int, depth: int, full: bool):
        return self.fields(self.s.records[name].fields, pick, depth, full)

    def variant_index(self, e: Enum, pick: int, depth: int) -> int:
        if depth <= MAX_DEPTH:
            return pick % len(e.variants)
        # Deep down, take a variant that ends the nesting.
        for i, v in enumerate(e.variants):
            if v.is_unit or (v.value is not None and v.value.name in ("text", "node")):
                return i
        return 0

    def enum(self, e: Enum, pick: int, depth: int, full: bool):
        v = e.variants[self.variant_index(e, pick, depth)]
        written = v.written or v.name
        if e.form == "plain":
            return (written, written)
        if e.form == "external":
            if v.is_unit:
                return (written, written)
            if v.value is not None:
                o, a = self.value(v.value, pick, depth, full)
                return ({written: o}, {written: a})
            o, a = self.fields(v.fields, pick, depth, full)
            # A record variant takes an object on the direct path; its field values may be arrays.
            return ({written: o}, {written: dict(zip([f.name for f in v.fields], a))})
        if e.form == "internal":
            if v.is_unit:
                return ({e.tag: v.key}, [v.key])
            if v.value is not None and v.value.name == "node":
                return ({e.tag: v.key, **LEAF}, {e.tag: v.key, **LEAF})
            fields = v.fields if v.fields is not None else self.s.records[v.value.name].fields
            o, a = self.fields(fields, pick, depth, full)
            return ({e.tag: v.key, **o}, [v.key, *a])
        # adjacent
        if v.is_unit:
            return ({e.tag: v.key}, [v.key, None])
        if v.fields is not None:
            o, a = self.fields(v.fields, pick, depth, full)
            content = dict(zip([f.name for f in v.fields], a))
            return ({e.tag: v.key, e.content: o}, [v.key, content])
        o, a = self.value(v.value, pick, depth, full)
        return ({e.tag: v.key, e.content: o}, [v.key, a])

    def variant_count(self, t: Type) -> int:
        """Variants of the enumerations a field holds directly (through opt, list, tuple)."""
        if t.name in self.s.enums:
            return len(self.s.enums[t.name].variants)
        return max((self.variant_count(a) for a in t.args), default=1)

    def samples(self):
        """Every kind with all fields given and with the least given, alternately, as many
        times as the enumerations in its payload have variants."""
        out = []
        for k in self.s.kinds:
            payload = Type(k.payload)
            record = self.s.records.get(k.payload)
            types = [f.type for f in record.fields] if record else [payload]
            count = max([2] + [self.variant_count(t) for t in types])
            for pick in range(count):
                if record is not None and not record.fields:
                    o = a = None  # a payload without fields is written null
                else:
                    o, a = self.value(payload, pick, 0, full=pick % 2 == 0)
                out.append({"kind": k.key, "object": {k.key: o}, "array": {k.key: a}})
        return out


def three_state(f: Field) -> bool:
    return f.type.name == "opt" and f.type.args[0].name == "opt" and f.omit == "absent"


def omitted(f: Field, value) -> bool:
    return {
        "absent": value is None,
        "empty": value in ([], ""),
        "false": value is False,
        "true": value is True,
        None: False,
    }[f.omit]


def type_json(t: Type):
    if t.name in ("opt", "list"):
        return {t.name: type_json(t.args[0])}
    if t.name == "tuple":
        return {"tuple": [type_json(a) for a in t.args]}
    return t.name


def fields_json(fields: list[Field]):
    left_out = {"absent": None, "empty": [], "false": False, "true": True, None: None}
    return [[f.name, type_json(f.type), left_out[f.omit]] for f in fields]


def types_json(schema: Schema):
    enums = {}
    for e in schema.enums.values():
        variants = {}
        for v in e.variants:
            written = v.key if e.form in ("internal", "adjacent") else (v.written or v.name)
            fields = v.fields
            if v.value is not None and v.value.name in schema.records and e.form == "internal":
                fields = schema.records[v.value.name].fields
            variants[written] = {
                "value": type_json(v.value) if v.value is not None and fields is None else None,
                "fields": fields_json(fields) if fields is not None else None,
            }
        enums[e.name] = {"form": e.form, "tag": e.tag, "content": e.content, "variants": variants}
    return {
        "records": {n: fields_json(r.fields) for n, r in schema.records.items()},
        "enums": enums,
        "kinds": {k.key: k.payload for k in schema.kinds},
    }


def main() -> int:
    schema = load(Path(sys.argv[1]))
    out = {"samples": Sampler(schema).samples(), "types": types_json(schema)}
    Path(sys.argv[2]).write_text(json.dumps(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
