"""Emits, per node kind, how to empty the comments its payload holds and how to read them.

`generate.py comments SCHEMA_DIR OUT_DIR` writes:
  comment_fields.h            `clear_own_comments` and `collect_own_comments`, the entry points
  comment_fields.cpp          for each, a body per record and enumeration that can hold a
                              comment list outside a child node, and the switch from kind to body

A comment list is a record's `list text` field named `...comments`. A body empties (or copies
out) the payload's own lists and those of the records, enumerations, lists and tuples it holds
by value; it never enters a child node, which is a node of its own for the caller's walk.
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
    """Bodies that empty the comment lists (`collect` off) or copy them out in field order
    (`collect` on)."""

    def __init__(self, schema: Schema, collect: bool = False):
        self.s = schema
        self.m = CommentModel(schema)
        self.em = Emitter(schema)
        self.collect = collect
        self.fn = "collect_fields" if collect else "clear_fields"
        self.args = ", out" if collect else ""
        self.const = "const " if collect else ""

    def types(self) -> list[str]:
        return [n for n in sorted(self.s.records) + sorted(self.s.enums) if self.m.holding[n]]

    def value(self, t: Type, acc: str, owner: str, depth: int) -> list[str]:
        """Statements that empty the comment lists held by the value `acc` of type `t`."""
        n = t.name
        if n == "opt":
            return [f"if ({acc}) {{"] + self._indent(self.value(t.args[0], f"(*{acc})", owner, depth)) + ["}"]
        if n == "list":
            item = f"x{depth}"
            return [f"for ({self.const}auto& {item} : {acc}) {{"] + self._indent(self.value(t.args[0], item, owner, depth + 1)) + ["}"]
        if n == "tuple":
            out = []
            for j, a in enumerate(t.args):
                if self.m.holds(a):
                    out += self.value(a, f"std::get<{j}>({acc})", owner, depth)
            return out
        if n in self.em.boxed.get(owner, ()):
            # A boxed edge is where a type nests in itself, as deep as the input makes it.
            return [f"if (holds_value({acc})) with_stack_growth([&] {{ {self.fn}(*{acc}{self.args}); }});"]
        return [f"{self.fn}({acc}{self.args});"]

    def field(self, f: Field, acc: str, owner: str) -> list[str]:
        if is_comment_list(f.type, f):
            if self.collect:
                items = f"static_cast<const std::vector<std::string>&>({acc}.{member_name(f)})"
                return [f"out.insert(out.end(), {items}.begin(), {items}.end());"]
            return [f"{acc}.{member_name(f)}.clear();"]
        if self.m.holds(f.type):
            return self.value(f.type, f"{acc}.{member_name(f)}", owner, 0)
        return []

    def out_param(self) -> str:
        return ", std::vector<std::string>& out" if self.collect else ""

    @staticmethod
    def _indent(lines: list[str]) -> list[str]:
        return ["  " + x for x in lines]

    def record_body(self, r: Record) -> list[str]:
        out = [f"void {self.fn}({self.const}{NS}{r.name}& r{self.out_param()}) {{"]
        for f in r.fields:
            out += self._indent(self.field(f, "r", r.name))
        return out + ["}", ""]

    def enum_body(self, e: Enum) -> list[str]:
        out = [f"void {self.fn}({self.const}{NS}{e.name}& e{self.out_param()}) {{", "  switch (e.v.index()) {"]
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

    def bodies(self) -> list[str]:
        """The per-type bodies and the switch from kind to body of one family."""
        names = self.types()
        out = [f"void {self.fn}({self.const}{NS}{n}& value{self.out_param()});" for n in names]
        out.append("")
        for n in names:
            out += self.record_body(self.s.records[n]) if n in self.s.records else self.enum_body(self.s.enums[n])
        return out

    def entry(self, signature: str) -> list[str]:
        out = ["", signature + " {", "  switch (node.kind()) {"]
        by_payload: dict[str, list[str]] = {}
        for k in self.s.kinds:
            if k.payload != "node" and self.m.holding.get(k.payload):
                by_payload.setdefault(k.payload, []).append(k.name)
        for payload, kinds in by_payload.items():
            out += [f"    case ast::Kind::{name}:" for name in kinds]
            out.append(f"      {self.fn}(node.as<{NS}{payload}>(){self.args});")
            out.append("      return;")
        return out + ["    default:", "      return;", "  }", "}"]


CLEAR_ENTRY = "void clear_own_comments(ast::Expression& node)"
COLLECT_ENTRY = "void collect_own_comments(const ast::Expression& node, std::vector<std::string>& out)"


def header() -> str:
    return "\n".join([
        HEADER,
        "#pragma once",
        "#include <string>",
        "#include <vector>",
        "",
        '#include "ast/expression.h"',
        "",
        "namespace trelvane::traversal {",
        "",
        "// Empties every comment list the node's payload holds, its child nodes' excepted.",
        CLEAR_ENTRY + ";",
        "// Appends the comments of those lists to `out`, in field order.",
        COLLECT_ENTRY + ";",
        "",
        "}  // namespace trelvane::traversal",
        "",
    ])


def source(schema: Schema) -> str:
    clear, collect = BodyWriter(schema), BodyWriter(schema, collect=True)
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
    out += clear.bodies() + collect.bodies()
    out += ["}  // namespace"] + clear.entry(CLEAR_ENTRY) + collect.entry(COLLECT_ENTRY)
    out += ["", "}  // namespace trelvane::traversal", ""]
    return "\n".join(out)


def emit(schema: Schema, out: Path) -> None:
    write_if_changed(out / "comment_fields.h", header())
    write_if_changed(out / "comment_fields.cpp", source(schema))
