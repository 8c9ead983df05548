"""Emits, per node kind, how to empty the comments its payload holds.

`generate.py comments SCHEMA_DIR OUT_DIR` writes:
  comment_fields.h            `clear_own_comments`, the one entry point
  comment_fields.cpp          a body per record and enumeration that can hold a comment list
                              outside a child node, and the switch from kind to body

A comment list is a record's `list text` field named `...comments`. A body empties the
payload's own lists and those of the records, enumerations, lists and tuples it holds by
value; it never enters a child node, which is a node of its own for the caller's walk.
"""

from __future__ import annotations

from pathlib import Path

from generate import NS, Emitter, is_comment_list, member_name, write_if_changed
from holding_model import HoldingModel
from schema_model import Enum, Field, Record, Schema, Type

HEADER = "// Generated from schema/nodes by schema/gen_comments.py. Do not edit."


class CommentModel(HoldingModel):
    """Which types hold a comment list outside a child node."""

    def field_holds(self, f: Field) -> bool:
        return is_comment_list(f.type, f) or self.holds(f.type)


class BodyWriter:
    def __init__(self, schema: Schema):
        self.s = schema
        self.m = CommentModel(schema)
        self.em = Emitter(schema)

    def types(self) -> list[str]:
        return [n for n in sorted(self.s.records) + sorted(self.s.enums) if self.m.holding[n]]

    def value(self, t: Type, acc: str, owner: str, depth: int) -> list[str]:
        """Statements that empty the comment lists held by the value `acc` of type `t`."""
        n = t.name
        if n == "opt":
            return [f"if ({acc}) {{"] + self._indent(self.value(t.args[0], f"(*{acc})", owner, depth)) + ["}"]
        if n == "list":
            item = f"x{depth}"
            return [f"for (auto& {item} : {acc}) {{"] + self._indent(self.value(t.args[0], item, owner, depth + 1)) + ["}"]
        if n == "tuple":
            out = []
            for j, a in enumerate(t.args):
                if self.m.holds(a):
                    out += self.value(a, f"std::get<{j}>({acc})", owner, depth)
            return out
        if n in self.em.boxed.get(owner, ()):
            # A boxed edge is where a type nests in itself, as deep as the input makes it.
            return [f"if (holds_value({acc})) with_stack_growth([&] {{ clear_fields(*{acc}); }});"]
        return [f"clear_fields({acc});"]

    def field(self, f: Field, acc: str, owner: str) -> list[str]:
        if is_comment_list(f.type, f):
            return [f"{acc}.{member_name(f)}.clear();"]
        if self.m.holds(f.type):
            return self.value(f.type, f"{acc}.{member_name(f)}", owner, 0)
        return []

    @staticmethod
    def _indent(lines: list[str]) -> list[str]:
        return ["  " + x for x in lines]

    def record_body(self, r: Record) -> list[str]:
        out = [f"void clear_fields({NS}{r.name}& r) {{"]
        for f in r.fields:
            out += self._indent(self.field(f, "r", r.name))
        return out + ["}", ""]

    def enum_body(self, e: Enum) -> list[str]:
        out = [f"void clear_fields({NS}{e.name}& e) {{", "  switch (e.v.index()) {"]
        for i, var in enumerate(e.variants):
            acc = f"std::get<{i}>(e.v)"
            body = []
            if var.value is not None and self.m.holds(var.value):
                value = f"*{acc}.value" if var.store == "boxed" else f"{acc}.value"
                body += self.value(var.value, value, e.name, 0)
            for f in var.fields or []:
                body += self.field(f, acc, e.name)
            if body:
                out += [f"    case {i}: {{"] + ["      " + b for b in body] + ["      break;", "    }"]
        return out + ["    default:", "      break;", "  }", "}", ""]

    def header(self) -> str:
        return "\n".join([
            HEADER,
            "#pragma once",
            '#include "ast/expression.h"',
            "",
            "namespace trelvane::traversal {",
            "",
            "// Empties every comment list the node's payload holds, its child nodes' excepted.",
            "void clear_own_comments(ast::Expression& node);",
            "",
            "}  // namespace trelvane::traversal",
            "",
        ])

    def source(self) -> str:
        names = self.types()
        out = [
            HEADER,
            '#include "traversal/comment_fields.h"',
            "",
            '#include "ast/ast_records.h"',
            '#include "core/stack_growth.h"',
            '#include "traversal/child_visitor.h"',
            "",
            "namespace trelvane::traversal {",
            "namespace {",
            "",
        ]
        out += [f"void clear_fields({NS}{n}& value);" for n in names]
        out.append("")
        for n in names:
            out += self.record_body(self.s.records[n]) if n in self.s.records else self.enum_body(self.s.enums[n])
        out += ["}  // namespace", "", "void clear_own_comments(ast::Expression& node) {", "  switch (node.kind()) {"]
        by_payload: dict[str, list[str]] = {}
        for k in self.s.kinds:
            if k.payload != "node" and self.m.holding.get(k.payload):
                by_payload.setdefault(k.payload, []).append(k.name)
        for payload, kinds in by_payload.items():
            out += [f"    case ast::Kind::{name}:" for name in kinds]
            out.append(f"      clear_fields(node.as<{NS}{payload}>());")
            out.append("      return;")
        out += ["    default:", "      return;", "  }", "}", "", "}  // namespace trelvane::traversal", ""]
        return "\n".join(out)


def emit(schema: Schema, out: Path) -> None:
    bodies = BodyWriter(schema)
    write_if_changed(out / "comment_fields.h", bodies.header())
    write_if_changed(out / "comment_fields.cpp", bodies.source())
