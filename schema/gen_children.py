"""Emits the per-kind child bodies from the node schema.

`generate.py children SCHEMA_DIR OUT_DIR` writes:
  child_fields.h              one `visit_fields` overload per record and enumeration that
                              can hold a child expression
  child_fields_N.cpp          their bodies, split over several translation units
  child_fields_kinds.cpp      the table from node kind to its payload's body
  child_samples.cpp           test support: for every kind, payloads with every child slot
                              filled (not part of the library)

A field holds children when its type can hold a `node` at some depth; the name of a field
never decides. Every body meets its child-holding fields in declaration order, appends the
field name (or a list, tuple or variant index) to the visitor's path around each part, and
hands every present child slot to the visitor. The few places where the walk departs from
that rule are the override tables below.
"""

from __future__ import annotations

from pathlib import Path

from generate import NS, Emitter, member_name, write_if_changed
from holding_model import HoldingModel
from schema_model import Enum, Field, Record, Schema, Type

PARTS = 4

# Bookkeeping fields are never children, although a data type can hold expressions...
BOOKKEEPING_FIELDS = {"inferred_type", "source_dialect"}
# ...except where the walk is defined to enter one.
WALKED_BOOKKEEPING = {("DotAccess", "inferred_type")}
# Fields that hold an expression but are no child: no visit reports, takes or restores them.
NOT_CHILDREN = {("DataDeletionProperty", "on")}
# Types whose every value is announced to the visitor before its positions are met.
ANNOUNCED = {"DataType": "data_type"}


class ChildModel(HoldingModel):
    """Which types and fields can hold a child expression."""

    @staticmethod
    def included(owner: str, f: Field) -> bool:
        if (owner, f.name) in NOT_CHILDREN:
            return False
        return f.name not in BOOKKEEPING_FIELDS or (owner, f.name) in WALKED_BOOKKEEPING

    def holds_itself(self, t: Type) -> bool:
        return t.name == "node"

    def fields(self, r: Record) -> list[Field]:
        return [f for f in r.fields if self.included(r.name, f) and self.holds(f.type)]


class BodyWriter:
    def __init__(self, schema: Schema):
        self.s = schema
        self.m = ChildModel(schema)
        self.em = Emitter(schema)

    def types(self) -> list[str]:
        return [n for n in sorted(self.s.records) + sorted(self.s.enums) if self.m.holding[n]]

    def value(self, t: Type, acc: str, owner: str, depth: int) -> list[str]:
        """Statements that visit the value `acc` of type `t` (no segment of its own)."""
        n = t.name
        if n == "node" or (n == "opt" and t.args[0].name == "node"):
            return [f"if ({acc}) v.child({acc});"]
        if n == "opt":
            return [f"if ({acc}) {{"] + self._indent(self.value(t.args[0], f"(*{acc})", owner, depth)) + ["}"]
        if n == "list":
            i = f"i{depth}"
            body = [f"v.enter({i});"] + self.value(t.args[0], f"{acc}[{i}]", owner, depth + 1) + ["v.leave();"]
            return [f"for (std::size_t {i} = 0; {i} < {acc}.size(); ++{i}) {{"] + self._indent(body) + ["}"]
        if n == "tuple":
            out = []
            for j, a in enumerate(t.args):
                if self.m.holds(a):
                    out += [f"v.enter(std::size_t{{{j}}});"]
                    out += self.value(a, f"std::get<{j}>({acc})", owner, depth)
                    out += ["v.leave();"]
            return out
        if n in self.em.boxed.get(owner, ()):
            # A boxed edge is where a type nests in itself, as deep as the input makes it.
            return [f"if (holds_value({acc})) with_stack_growth([&] {{ visit_fields(*{acc}, v); }});"]
        return [f"visit_fields({acc}, v);"]

    def field(self, f: Field, acc: str, owner: str) -> list[str]:
        inner = self.value(f.type, f"{acc}.{member_name(f)}", owner, 0)
        return [f'v.enter("{f.name}");'] + inner + ["v.leave();"]

    @staticmethod
    def _indent(lines: list[str]) -> list[str]:
        return ["  " + x for x in lines]

    @staticmethod
    def _without_path(lines: list[str]) -> list[str]:
        return [x for x in lines if not x.strip().startswith(("v.enter(", "v.leave("))]

    def record_body(self, r: Record) -> list[str]:
        out = [f"void visit_fields({NS}{r.name}& r, ChildVisitor& v) {{"]
        body: list[str] = []
        for f in self.m.fields(r):
            body += self.field(f, "r", r.name)
        # A visitor that follows no path meets the same slots without a test at every field.
        out += ["  if (!v.follows_path()) {"] + self._indent(self._indent(self._without_path(body)))
        out += ["    return;", "  }"] + self._indent(body) + ["}", ""]
        return out

    def enum_body(self, e: Enum) -> list[str]:
        out = [f"void visit_fields({NS}{e.name}& e, ChildVisitor& v) {{"]
        if e.name in ANNOUNCED:
            out.append(f"  v.{ANNOUNCED[e.name]}(e);")
        out.append("  switch (e.v.index()) {")
        for i, var in enumerate(e.variants):
            body = []
            acc = f"std::get<{i}>(e.v)"
            if var.value is not None and self.m.holds(var.value):
                body += ["v.enter(std::size_t{0});"] + self.value(var.value, f"{acc}.value", e.name, 0) + ["v.leave();"]
            for f in var.fields or []:
                if self.m.included(e.name, f) and self.m.holds(f.type):
                    body += self.field(f, acc, e.name)
            if body:
                out.append(f"    case {i}: {{")
                out += ["      " + b for b in body]
                out.append("      break;")
                out.append("    }")
        out += ["    default:", "      break;", "  }", "}", ""]
        return out

    def header(self) -> str:
        out = [
            "// Generated from schema/nodes by schema/gen_children.py. Do not edit.",
            "#pragma once",
            '#include "ast/ast_records.h"',
            '#include "traversal/child_visitor.h"',
            "",
            "namespace trelvane::traversal {",
            "",
        ]
        out += [f"void visit_fields({NS}{n}& value, ChildVisitor& v);" for n in self.types()]
        out += ["", "}  // namespace trelvane::traversal", ""]
        return "\n".join(out)

    def units(self) -> list[str]:
        names = self.types()
        units: list[list[str]] = [[] for _ in range(PARTS)]
        for idx, n in enumerate(names):
            body = self.record_body(self.s.records[n]) if n in self.s.records else self.enum_body(self.s.enums[n])
            units[idx * PARTS // len(names)] += body
        head = [
            "// Generated from schema/nodes by schema/gen_children.py. Do not edit.",
            '#include "traversal/child_fields.h"',
            "",
            "namespace trelvane::traversal {",
            "",
        ]
        return ["\n".join(head + u + ["}  // namespace trelvane::traversal", ""]) for u in units]

    def kinds_source(self) -> str:
        out = [
            "// Generated from schema/nodes by schema/gen_children.py. Do not edit.",
            '#include "traversal/child_fields.h"',
            '#include "traversal/child_dispatch.h"',
            "",
            "namespace trelvane::traversal {",
            "",
            "const ChildFieldsFn kind_child_fields[ast::kKindCount] = {",
        ]
        for k in self.s.kinds:
            if k.payload == "node":
                fn = "&visit_node_payload"  # the payload is the one child, met without a segment
            elif self.m.holding.get(k.payload):
                fn = f"&visit_payload<{NS}{k.payload}>"
            else:
                fn = "nullptr"
            out.append(f"  {fn},  // {k.key}")
        out += ["};", "", "}  // namespace trelvane::traversal", ""]
        return "\n".join(out)


class SampleWriter:
    """Test support: payloads with every child slot filled, one per kind and variant choice.

    Every enumeration picks variant `choice % count`, so running the choices 0..N-1 meets
    every variant of every payload enumeration. Nesting of self-holding types is cut at a
    fixed depth, below which optional parts stay absent and lists empty.
    """

    MAX_DEPTH = 3

    def __init__(self, schema: Schema):
        self.s = schema
        self.em = Emitter(schema)
        self.m = ChildModel(schema)

    def max_variants(self) -> int:
        return max(len(e.variants) for e in self.s.enums.values())

    def fill(self, t: Type, acc: str, owner: str, depth: int) -> list[str]:
        n = t.name
        if n == "node":
            return [f"{acc} = f.leaf();"]
        if n == "opt":
            inner = t.args[0]
            if inner.name == "node":
                return [f"if (f.depth < {self.MAX_DEPTH}) {acc} = f.leaf();"]
            return [f"if (f.depth < {self.MAX_DEPTH}) {{", f"  {acc}.emplace();"] + [
                "  " + x for x in self.fill(inner, f"(*{acc})", owner, depth)
            ] + ["}"]
        if n == "list":
            i = f"i{depth}"
            return [
                f"if (f.depth < {self.MAX_DEPTH}) {{",
                f"  {acc}.resize(2);",
                f"  for (std::size_t {i} = 0; {i} < 2; ++{i}) {{",
            ] + ["    " + x for x in self.fill(t.args[0], f"{acc}[{i}]", owner, depth + 1)] + ["  }", "}"]
        if n == "tuple":
            out = []
            for j, a in enumerate(t.args):
                out += self.fill(a, f"std::get<{j}>({acc})", owner, depth)
            return out
        if n in self.s.records or n in self.s.enums:
            if not self.m.holding.get(n):
                return []
            target = f"*{acc}" if n in self.em.boxed.get(owner, ()) else acc
            return [f"++f.depth;", f"fill({target}, f);", f"--f.depth;"]
        return []

    def record_fill(self, r: Record) -> list[str]:
        out = [f"void fill({NS}{r.name}& r, SampleFiller& f) {{"]
        for fld in r.fields:
            if self.m.holds(fld.type):
                out += ["  " + x for x in self.fill(fld.type, f"r.{member_name(fld)}", r.name, 0)]
        out += ["  (void)r;", "  (void)f;", "}", ""]
        return out

    def enum_fill(self, e: Enum) -> list[str]:
        count = len(e.variants)
        # Below the depth cut a self-holding variant would nest for ever: take the first
        # variant without children instead (lists and optional parts stay empty there).
        leaf = next((i for i, var in enumerate(e.variants) if not self._variant_holds(e, var)), 0)
        out = [
            f"void fill({NS}{e.name}& e, SampleFiller& f) {{",
            f"  switch (f.depth >= {self.MAX_DEPTH} ? {leaf} : f.choice % {count}) {{",
        ]
        for i, var in enumerate(e.variants):
            alt = f"{NS}{e.name}::{var.name}"
            out.append(f"    case {i}: {{")
            out.append(f"      auto& x = e.v.emplace<{alt}>();")
            body = []
            if var.value is not None:
                body += self.fill(var.value, "x.value", e.name, 0)
            for fld in var.fields or []:
                if self.m.holds(fld.type):
                    body += self.fill(fld.type, f"x.{member_name(fld)}", e.name, 0)
            out += ["      " + b for b in body]
            out += ["      (void)x;", "      break;", "    }"]
        out += ["  }", "}", ""]
        return out

    def _variant_holds(self, e: Enum, var) -> bool:
        if var.value is not None and self.m.holds(var.value):
            return True
        return any(self.m.included(e.name, f) and self.m.holds(f.type) for f in var.fields or [])

    def source(self) -> str:
        names = [n for n in sorted(self.s.records) + sorted(self.s.enums) if self.m.holding[n]]
        out = [
            "// Generated from schema/nodes by schema/gen_children.py. Do not edit.",
            "// Test support: every kind's payload with all its child slots filled.",
            '#include "child_samples.h"',
            "",
            "namespace trelvane::traversal::testing {",
            "",
        ]
        out += [f"void fill({NS}{n}& value, SampleFiller& f);" for n in names]
        out.append("")
        for n in names:
            out += self.record_fill(self.s.records[n]) if n in self.s.records else self.enum_fill(self.s.enums[n])
        out += [
            f"const std::size_t kSampleChoices = {self.max_variants()};",
            "",
            "ast::ExprPtr make_sample(ast::Kind kind, SampleFiller& f) {",
            "  switch (kind) {",
        ]
        for k in self.s.kinds:
            out.append(f"    case ast::Kind::{k.name}: {{")
            if k.payload == "node":
                out.append(f"      return ast::make_node(kind, f.leaf());")
            else:
                out.append(f"      {NS}{k.payload} p{{}};")
                if self.m.holding.get(k.payload):
                    out.append("      fill(p, f);")
                out.append("      return ast::make_node(kind, std::move(p));")
            out.append("    }")
        out += ["  }", "  return nullptr;", "}", "", "}  // namespace trelvane::traversal::testing", ""]
        return "\n".join(out)


def emit(schema: Schema, out: Path) -> None:
    bodies = BodyWriter(schema)
    write_if_changed(out / "child_fields.h", bodies.header())
    for i, text in enumerate(bodies.units()):
        write_if_changed(out / f"child_fields_{i}.cpp", text)
    write_if_changed(out / "child_fields_kinds.cpp", bodies.kinds_source())
    write_if_changed(out / "child_samples.cpp", SampleWriter(schema).source())
