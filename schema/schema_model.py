"""Reads the node schema files into a model and checks it.

The language is described in FORMAT.md. Every error names the file, the line and the
declaration it belongs to, so a broken schema fails the build with a clear message.
"""

from __future__ import annotations

import re
from dataclasses import dataclass, field
from pathlib import Path

# `usize` is a 64-bit unsigned count that read errors name "usize"; `char` is a text of exactly
# one character.
SCALARS = {"text", "char", "bool", "i64", "u32", "u64", "usize", "u8", "i32", "f64"}
BUILTINS = SCALARS | {"node", "dialect", "span"}
ENUM_FORMS = {"plain", "external", "internal", "adjacent"}
OMIT_MARKS = {"absent", "empty", "false", "true"}
MISSING_CLASSES = {"required", "optional", "default"}
STORE_CHOICES = {"inline", "boxed", "compact"}
# The field types each `store=` choice applies to.
STORE_PLACES = {("opt", "inline"), ("opt", "boxed"), ("list", "boxed"), ("text", "compact")}
KIND_COUNT = 932


class SchemaError(Exception):
    pass


@dataclass(frozen=True)
class Type:
    """A field type: `name` is a builtin, record or enum name, or one of opt/list/tuple."""

    name: str
    args: tuple["Type", ...] = ()

    def __str__(self) -> str:
        if self.name == "tuple":
            return "tuple(" + ", ".join(map(str, self.args)) + ")"
        if self.name in ("opt", "list"):
            return f"{self.name} {self.args[0]}"
        return self.name

    def walk(self):
        yield self
        for a in self.args:
            yield from a.walk()


@dataclass
class Field:
    name: str
    type: Type
    omit: str | None = None
    default: str | None = None
    cpp: str | None = None
    where: str = ""
    missing: str | None = None  # as written; see `missing_class`
    store: str | None = None  # `inline` or `boxed` for an optional record, text or list; else sizes decide

    @property
    def missing_class(self) -> str:
        """What reading does when the field is not given: required, optional or default."""
        if self.missing:
            return self.missing
        if self.default is not None:
            return "default"
        return "optional" if self.type.name == "opt" else "required"


@dataclass
class Record:
    name: str
    fields: list[Field]
    shape: str | None = None
    where: str = ""


@dataclass
class Variant:
    name: str
    key: str | None = None
    written: str | None = None
    value: Type | None = None          # newtype payload
    fields: list[Field] | None = None  # struct payload (possibly empty)
    where: str = ""
    store: str | None = None           # `boxed`: the value is held out of line

    @property
    def is_unit(self) -> bool:
        return self.value is None and self.fields is None


@dataclass
class Enum:
    name: str
    form: str
    tag: str | None
    content: str | None
    variants: list[Variant]
    where: str = ""

    @property
    def has_data(self) -> bool:
        return any(not v.is_unit for v in self.variants)


@dataclass
class Kind:
    index: int
    name: str
    key: str
    payload: str
    where: str = ""


@dataclass
class Schema:
    records: dict[str, Record] = field(default_factory=dict)
    shapes: dict[str, Record] = field(default_factory=dict)
    enums: dict[str, Enum] = field(default_factory=dict)
    kinds: list[Kind] = field(default_factory=list)


_TOKEN = re.compile(r"\s*(?:(\w+)|(\()|(\))|(,))")


def parse_type(text: str, where: str) -> Type:
    tokens = []
    pos = 0
    while pos < len(text):
        m = _TOKEN.match(text, pos)
        if not m or m.end() == pos:
            if text[pos:].strip() == "":
                break
            raise SchemaError(f"{where}: cannot read type {text!r}")
        tokens.append(m.group(1) or m.group(2) or m.group(3) or m.group(4))
        pos = m.end()

    def parse(i: int) -> tuple[Type, int]:
        if i >= len(tokens):
            raise SchemaError(f"{where}: incomplete type {text!r}")
        tok = tokens[i]
        if tok in ("opt", "list"):
            inner, j = parse(i + 1)
            return Type(tok, (inner,)), j
        if tok == "tuple":
            if i + 1 >= len(tokens) or tokens[i + 1] != "(":
                raise SchemaError(f"{where}: tuple needs '(' in {text!r}")
            members = []
            j = i + 2
            while True:
                t, j = parse(j)
                members.append(t)
                if j < len(tokens) and tokens[j] == ",":
                    j += 1
                    continue
                if j < len(tokens) and tokens[j] == ")":
                    j += 1
                    break
                raise SchemaError(f"{where}: unclosed tuple in {text!r}")
            if len(members) < 2:
                raise SchemaError(f"{where}: a tuple needs two or more members in {text!r}")
            return Type("tuple", tuple(members)), j
        if not re.fullmatch(r"[A-Za-z]\w*", tok):
            raise SchemaError(f"{where}: unexpected {tok!r} in type {text!r}")
        return Type(tok), i + 1

    t, end = parse(0)
    if end != len(tokens):
        raise SchemaError(f"{where}: trailing text in type {text!r}")
    return t


def _split_options(text: str) -> tuple[str, dict[str, str]]:
    """Splits `TYPE k=v k="v w"` into the type text and the options."""
    opts: dict[str, str] = {}
    opt_re = re.compile(r'\s+(\w+)=("([^"]*)"|\S+)\s*$')
    while True:
        m = opt_re.search(" " + text)
        if not m:
            break
        opts[m.group(1)] = m.group(3) if m.group(3) is not None else m.group(2)
        text = (" " + text)[: m.start()].strip()
    return text.strip(), opts


def _parse_field(body: str, where: str) -> Field:
    parts = body.split(None, 1)
    if len(parts) < 2:
        raise SchemaError(f"{where}: field line needs a name and a type: {body!r}")
    name, rest = parts
    if not re.fullmatch(r"[a-z][a-z0-9_]*", name):
        raise SchemaError(f"{where}: field name {name!r} is not snake_case")
    type_text, opts = _split_options(rest)
    unknown = set(opts) - {"omit", "default", "cpp", "missing", "store"}
    if unknown:
        raise SchemaError(f"{where}: unknown field option(s) {sorted(unknown)}")
    omit = opts.get("omit")
    if omit is not None and omit not in OMIT_MARKS:
        raise SchemaError(f"{where}: omit={omit} is not one of {sorted(OMIT_MARKS)}")
    missing = opts.get("missing")
    if missing is not None and missing not in MISSING_CLASSES:
        raise SchemaError(f"{where}: missing={missing} is not one of {sorted(MISSING_CLASSES)}")
    store = opts.get("store")
    if store is not None and store not in STORE_CHOICES:
        raise SchemaError(f"{where}: store={store} is not one of {sorted(STORE_CHOICES)}")
    field_type = parse_type(type_text, where)
    if store is not None and (field_type.name, store) not in STORE_PLACES:
        raise SchemaError(f"{where}: store={store} does not apply to field {name} ({field_type})")
    return Field(name, field_type, omit, opts.get("default"), opts.get("cpp"), where, missing, store)


def _parse_variant(body: str, where: str) -> Variant:
    value = None
    if " = " in f" {body} ":
        head, _, value_text = body.partition("=")
        # `key=x` also contains "=": only a free-standing " = " starts the value.
        m = re.search(r"\s=\s", " " + body + " ")
        head = (" " + body)[: m.start()].strip()
        value_text = (" " + body + " ")[m.end():].strip()
        value = parse_type(value_text, where)
    else:
        head = body
    empty_struct = head.endswith("{}")
    if empty_struct:
        head = head[:-2].strip()
    name_part, opts = _split_options(head)
    if not re.fullmatch(r"[A-Za-z]\w*", name_part):
        raise SchemaError(f"{where}: bad variant name {name_part!r}")
    unknown = set(opts) - {"key", "name", "store"}
    if unknown:
        raise SchemaError(f"{where}: unknown variant option(s) {sorted(unknown)}")
    store = opts.get("store")
    if store is not None and (store != "boxed" or value is None):
        raise SchemaError(f"{where}: store={store} on variant {name_part}: only a variant's value can be boxed")
    return Variant(name_part, opts.get("key"), opts.get("name"), value, [] if empty_struct else None, where, store)


def parse_files(paths: list[Path]) -> Schema:
    schema = Schema()
    for path in paths:
        _parse_file(path, schema)
    return schema


def _declare(table: dict, name: str, item, where: str, schema: Schema) -> None:
    for other in (schema.records, schema.shapes, schema.enums):
        if name in other:
            raise SchemaError(f"{where}: {name} is declared twice (first at {other[name].where})")
    table[name] = item


def _parse_file(path: Path, schema: Schema) -> None:
    current = None  # Record, shape Record, or Enum being filled
    variant = None
    for lineno, raw in enumerate(path.read_text().splitlines(), 1):
        where = f"{path.name}:{lineno}"
        line = raw.split("#", 1)[0].rstrip() if not raw.lstrip().startswith("#") else ""
        if '"' in raw and "#" in raw:  # keep '#' inside quoted option values
            line = re.sub(r'\s+#[^"]*$', "", raw).rstrip() if not raw.lstrip().startswith("#") else ""
        if not line.strip():
            continue
        indent = len(line) - len(line.lstrip(" "))
        body = line.strip()
        if indent == 0:
            current, variant = None, None
            words = body.split()
            head = words[0]
            if head == "record" or head == "shape":
                if len(words) < 2:
                    raise SchemaError(f"{where}: {head} needs a name")
                name, opts = _split_options(" ".join(words[1:]))
                if not re.fullmatch(r"[A-Z]\w*", name):
                    raise SchemaError(f"{where}: {head} name {name!r} must be CamelCase")
                rec = Record(name, [], opts.get("shape"), where)
                if head == "shape":
                    _declare(schema.shapes, name, rec, where, schema)
                else:
                    _declare(schema.records, name, rec, where, schema)
                current = rec
            elif head == "enum":
                if len(words) < 3 or words[2] not in ENUM_FORMS:
                    raise SchemaError(f"{where}: enum needs a name and a form ({', '.join(sorted(ENUM_FORMS))})")
                _, opts = _split_options("x " + " ".join(words[3:]))
                e = Enum(words[1], words[2], opts.get("tag"), opts.get("content"), [], where)
                if e.form in ("internal", "adjacent") and not e.tag:
                    raise SchemaError(f"{where}: {e.form} enum {e.name} needs tag=")
                if e.form == "adjacent" and not e.content:
                    raise SchemaError(f"{where}: adjacent enum {e.name} needs content=")
                _declare(schema.enums, e.name, e, where, schema)
                current = e
            elif head == "kind":
                if len(words) not in (3, 4):
                    raise SchemaError(f"{where}: kind line is `kind <Class> <key> [<payload>]`")
                payload = words[3] if len(words) == 4 else words[1]
                schema.kinds.append(Kind(len(schema.kinds), words[1], words[2], payload, where))
            else:
                raise SchemaError(f"{where}: unknown declaration {head!r}")
            continue
        if current is None:
            raise SchemaError(f"{where}: indented line outside a declaration")
        if isinstance(current, Record):
            if indent != 2:
                raise SchemaError(f"{where}: record fields are indented two blanks")
            if current.shape:
                raise SchemaError(f"{where}: record {current.name} takes its fields from shape {current.shape}")
            current.fields.append(_parse_field(body, where))
        else:
            if indent == 2:
                variant = _parse_variant(body, where)
                current.variants.append(variant)
            elif indent == 4:
                if variant is None or variant.value is not None:
                    raise SchemaError(f"{where}: field line without a struct variant above it")
                if variant.fields is None:
                    variant.fields = []
                variant.fields.append(_parse_field(body, where))
            else:
                raise SchemaError(f"{where}: bad indentation")


def kind_key(class_name: str) -> str:
    out = []
    for i, ch in enumerate(class_name):
        if ch.isupper():
            if i:
                out.append("_")
            out.append(ch.lower())
        else:
            out.append(ch)
    return "".join(out)


def check(schema: Schema) -> None:
    errors: list[str] = []
    known = set(schema.records) | set(schema.enums) | BUILTINS

    def check_type(t: Type, where: str) -> None:
        for sub in t.walk():
            if sub.name in ("opt", "list", "tuple"):
                continue
            if sub.name not in known:
                errors.append(f"{where}: unknown type {sub.name}")

    for rec in schema.records.values():
        if rec.shape:
            if rec.shape not in schema.shapes:
                errors.append(f"{rec.where}: record {rec.name} names unknown shape {rec.shape}")
            else:
                rec.fields = schema.shapes[rec.shape].fields
    for rec in list(schema.records.values()) + list(schema.shapes.values()):
        seen = set()
        for f in rec.fields:
            if f.name in seen:
                errors.append(f"{f.where}: field {f.name} repeated in {rec.name}")
            seen.add(f.name)
            check_type(f.type, f.where)
            _check_omit(f, errors)
            _check_missing(f, schema, errors)
    for e in schema.enums.values():
        names, keys = set(), set()
        if not e.variants:
            errors.append(f"{e.where}: enum {e.name} has no variants")
        for v in e.variants:
            if v.name in names:
                errors.append(f"{v.where}: variant {v.name} repeated in {e.name}")
            names.add(v.name)
            if e.form in ("internal", "adjacent"):
                if not v.key:
                    errors.append(f"{v.where}: variant {e.name}::{v.name} needs key=")
                elif v.key in keys:
                    errors.append(f"{v.where}: key {v.key} repeated in {e.name}")
                keys.add(v.key or "")
            if e.form == "plain" and not v.is_unit:
                errors.append(f"{v.where}: plain enum {e.name} cannot carry data ({v.name})")
            if v.value is not None:
                check_type(v.value, v.where)
            for f in v.fields or []:
                check_type(f.type, f.where)
                _check_omit(f, errors)
                _check_missing(f, schema, errors)
            if e.form == "internal" and v.value is not None:
                inner = v.value.name
                if inner != "node" and inner not in schema.records:
                    errors.append(f"{v.where}: internally tagged variant {e.name}::{v.name} must wrap a record or a node")
    _check_kinds(schema, errors)
    if errors:
        # A shape's field is checked once per record that takes it.
        raise SchemaError("\n".join(dict.fromkeys(errors)))


def _check_omit(f: Field, errors: list[str]) -> None:
    t = f.type.name
    if f.omit == "absent" and t != "opt" and t != "node":
        errors.append(f"{f.where}: omit=absent on non-optional field {f.name} ({f.type})")
    if f.omit == "empty" and t not in ("list", "text"):
        errors.append(f"{f.where}: omit=empty on field {f.name} that is not a list or text ({f.type})")
    if f.omit in ("false", "true") and t != "bool":
        errors.append(f"{f.where}: omit={f.omit} on non-boolean field {f.name} ({f.type})")


def _check_missing(f: Field, schema: Schema, errors: list[str]) -> None:
    t = f.type.name
    if f.missing == "optional" and t != "opt":
        errors.append(f"{f.where}: missing=optional on non-optional field {f.name} ({f.type})")
    if f.default is not None and f.missing not in (None, "default"):
        errors.append(f"{f.where}: default= on field {f.name} whose missing class is {f.missing}")
    if f.default is not None:
        value = f.default
        if t == "bool" and value not in ("true", "false"):
            errors.append(f"{f.where}: default={value} of boolean field {f.name} is not true or false")
        elif t in ("i64", "i32", "u32", "u64", "usize", "u8") and not re.fullmatch(r"-?\d+", value):
            errors.append(f"{f.where}: default={value} of integer field {f.name} is no integer")
        elif t in schema.enums and value not in [v.name for v in schema.enums[t].variants]:
            errors.append(f"{f.where}: default={value} names no variant of {t}")
        elif t not in ("bool", "i64", "i32", "u32", "u64", "usize", "u8") and t not in schema.enums:
            errors.append(f"{f.where}: default= on field {f.name} of type {f.type}; only booleans, integers and enumerations take a value")
    # A field the writer leaves out must come back when it is read.
    if f.omit is not None and f.missing_class == "required":
        errors.append(f"{f.where}: field {f.name} is left out by the writer (omit={f.omit}) but required on read")


def _check_kinds(schema: Schema, errors: list[str]) -> None:
    if len(schema.kinds) != KIND_COUNT:
        errors.append(f"kinds: expected {KIND_COUNT} kinds, found {len(schema.kinds)}")
    names, keys = {}, {}
    for k in schema.kinds:
        if k.name in names:
            errors.append(f"{k.where}: kind {k.name} repeated (first at {names[k.name]})")
        names[k.name] = k.where
        if k.key in keys:
            errors.append(f"{k.where}: kind key {k.key} repeated")
        keys[k.key] = k.where
        if kind_key(k.name) != k.key:
            errors.append(f"{k.where}: key {k.key} of {k.name} does not follow the key rule ({kind_key(k.name)})")
        if k.payload != "node" and k.payload not in schema.records and k.payload not in schema.enums:
            errors.append(f"{k.where}: kind {k.name} carries unknown payload {k.payload}")


def load(directory: Path) -> Schema:
    files = sorted(directory.glob("*.schema"))
    if not files:
        raise SchemaError(f"no schema files in {directory}")
    schema = parse_files(files)
    check(schema)
    return schema
