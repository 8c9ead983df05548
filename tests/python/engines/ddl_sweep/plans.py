"""The statements the sweep draws for a source, and the schema each leaves as the source means
it. A plan is a list of steps (each one or more source statements, and the schema expected after
it where the step is one the catalogue can show) and, at its end, the probes: the boundary
values of each column inserted one per row, the default-filled row, and a row each CHECK
refuses."""

import copy
import random
from dataclasses import dataclass, field

from engines.ddl_sweep import exports, forms
from engines.ddl_types.base import Default, Type

REFUSED = {"integer": "7", "exact": "7", "text": "'zz'"}


@dataclass
class Column:
    name: str
    type: Type
    nullable: bool = True
    # ("literal", text, held) or ("function", Default), or None.
    default: tuple | None = None
    check: str | None = None  # a literal the column's CHECK refuses


@dataclass
class TableModel:
    name: str
    columns: list
    primary: tuple = ()
    unique: set = field(default_factory=set)  # tuples of column names
    indexes: dict = field(default_factory=dict)  # name to unique
    temporary: bool = False

    def column(self, name):
        return next(c for c in self.columns if c.name == name)


@dataclass
class Step:
    sql: list
    form: str
    # The tables and views expected after it, where the catalogue is read after it.
    expect: dict | None = None


@dataclass
class Plan:
    source: str
    kind: str
    steps: list
    tables: dict
    views: dict = field(default_factory=dict)
    quote: str = "{}"
    upper: bool = False
    tool: str = ""

    def name(self, bare):
        return self.quote.format(bare.upper() if self.upper else bare)

    def text(self):
        return ";\n".join(sql for step in self.steps for sql in step.sql)


def find_type(types, text, family_name="other"):
    """The type of the table written so, or one of the family: a text where the table's type of
    that name is one (CHAR(36) is a text, whatever its default gives)."""
    key = text.upper().replace(" ", "")
    for t in types:
        if t.text.upper().replace(" ", "") == key:
            return t
    text_named = any(t.family == "text" and t.name.upper().replace(" ", "") == key.split("(")[0] for t in types)
    return Type(text, family="text" if text_named else family_name, spelled=text, boundaries=[])


class Drawer:
    def __init__(self, source, table, seed):
        self.source = source
        self.types = [t for t in table.TYPES]
        self.valued = [t for t in self.types if t.values()]
        self.defaults = list(table.DEFAULTS)
        self.forms = forms.forms(source)
        self.exports = exports.EXPORTS.get(source, [])
        self.random = random.Random(f"{seed}/{source}")
        self._serial = False
        self._serials = forms.SERIALS.get(source, set())
        self.key_type = find_type(self.types, forms.key_types(source)[0], "integer")
        self.wide_key_type = find_type(self.types, forms.key_types(source)[1], "integer")

    # ---- columns ----

    def column(self, name, with_values=True):
        """A column of a drawn type, NULL or NOT NULL, with a default and a CHECK or none."""
        r = self.random
        t = r.choice(self.valued if with_values or r.random() < 0.8 else self.types)
        while t.name in forms.SERIALS.get(self.source, ()) and self._serial:
            t = r.choice(self.valued)
        column = Column(name, t, nullable=t.nullable)
        if t.name in forms.SERIALS.get(self.source, ()):
            self._serial = True
            return self.serial(column)
        if not t.values():
            return column
        no_default = t.name in forms.NO_DEFAULT.get(self.source, ()) or "column_default" not in self.forms
        draw = r.random()
        if draw < 0.15 and self.defaults and "column_default" in self.forms:
            default = r.choice(self.defaults)
            column.type = find_type(self.types, default.column or default.family, default.family)
            column.default = ("function", default)
        elif draw < 0.4 and not no_default:
            literal, held = r.choice(t.values())
            if t.name in forms.PARENTHESISED_DEFAULTS.get(self.source, ()):
                literal = f"({literal})"
            column.default = ("literal", literal, held)
        if r.random() < 0.3:
            column.nullable = False
        elif not t.nullable and r.random() < 0.5:
            column.nullable = True
        # A default the source holds as NULL (Oracle's '') on a NOT NULL column refuses every row
        # that leaves the column out, in the source too.
        if column.default and column.default[0] == "literal" and column.default[2] is None:
            column.nullable = True
        family_name = column.type.family
        # No CHECK on a function default's column: a sequence's next value may be the one refused.
        if family_name in REFUSED and "inline_check" in self.forms and r.random() < 0.2 and not no_default \
                and (family_name != "text" or (column.type.length or 99) >= 2) \
                and not (column.default and column.default[0] == "function"):
            column.check = REFUSED[family_name]
        return column

    def plain(self, column):
        """The column without a function default (a plan that draws none), nor a CHECK that
        was drawn for its type."""
        if column.default and column.default[0] == "function" and column.type.name not in self._serials:
            column.default, column.check = None, None
            column.type = self.random.choice([t for t in self.valued if t.name not in self._serials])
        return column

    def serial(self, column):
        """A serial column: NOT NULL, numbered by its own sequence."""
        column.nullable = False
        column.default = ("function", Default(column.type.name, family="integer"))
        return column

    def typed(self, name, t):
        """A nullable column of the type, as the source makes it."""
        column = Column(name, t, nullable=t.nullable)
        return self.serial(column) if t.name in forms.SERIALS.get(self.source, ()) else column

    def definition(self, plan, column, defaults_apart=False):
        t = column.type
        text = f"{plan.name(column.name)} {t.text}"
        if t.name in forms.SERIALS.get(self.source, ()):
            return text
        default = ""
        if column.default and not defaults_apart:
            default = " DEFAULT " + (column.default[1] if column.default[0] == "literal" else column.default[1].text)
        null = ""
        if not column.nullable:
            null = " NOT NULL"
        elif "null" in self.forms and (not t.nullable or self.random.random() < 0.3):
            null = " NULL"
        return text + (null + default if "null_before_default" in self.forms else default + null)

    def table(self, name, count=None, with_key=True):
        r = self.random
        self._serial = False
        with_key = with_key and "table_primary" in self.forms
        count = count or r.randint(2, 5)
        columns = [Column("id", self.key_type, nullable=not with_key)]
        columns += [self.column(f"c{i}") for i in range(1, count + 1)]
        model = TableModel(name, columns, primary=("id",) if with_key else ())
        # A UNIQUE column is a nullable one: the probes' other rows leave it NULL.
        model.unique = self.serial_keys(columns) | {(c.name,) for c in columns[1:] if c.nullable and c.default is None
                                                    and c.type.family in forms.COMPARABLE
                        and c.type.name not in forms.NO_DEFAULT.get(self.source, ()) and "inline_unique" in self.forms
                        and r.random() < 0.15}
        if with_key and r.random() < 0.25:
            # Not one of a function default: a plan that draws none gives it another type (plain).
            second = next((c for c in columns[1:] if not c.nullable and c.type.family == "integer"
                           and not (c.default and c.default[0] == "function")), None)
            if second:
                model.primary = ("id", second.name)
        return model

    def serial_keys(self, columns):
        if self.source not in forms.UNIQUE_SERIALS:
            return set()
        return {(c.name,) for c in columns if c.type.name in forms.SERIALS.get(self.source, ())}

    def create_table(self, plan, model, inline_key=None):
        r = self.random
        parts = []
        for column in model.columns:
            text = self.definition(plan, column)
            if column.name == "id" and model.primary == ("id",) and (inline_key or (inline_key is None and r.random() < 0.5)):
                text = self.forms["inline_primary"].format(col=text)
                inline = True
            else:
                inline = False
            # UNIQUE before CHECK: MariaDB reads nothing after a column's CHECK.
            if (column.name,) in model.unique:
                text += " " + self.forms["inline_unique"]
            check = f"{plan.name(column.name)} <> {column.check}" if column.check else None
            if check and "inline_check" in self.forms:
                text, check = self.forms["inline_check"].format(col=text, expr=check), None
            parts.append(text)
            if check:
                parts.append(self.forms["table_check"].format(name=f"ck_{column.name}", expr=check))
            if column.name == "id":
                id_inline = inline
        if model.primary and not id_inline:
            parts.append(self.forms["table_primary"].format(t=model.name, cols=", ".join(map(plan.name, model.primary))))
        if "inline_index" in self.forms and r.random() < 0.3:
            indexed = next((c for c in model.columns[1:] if c.type.family in forms.COMPARABLE), None)
            if indexed:
                name = f"ix_{model.name}_{indexed.name}"
                parts.append(self.forms["inline_index"].format(name=name, c=plan.name(indexed.name)))
                model.indexes[name] = False
        return f"{self.create_words()} {plan.name(model.name)} ({', '.join(parts)}){self.suffix(plan, model)}"

    def create_words(self):
        return self._one(self.forms.get("create_words", ("CREATE TABLE",)))

    def _one(self, choices):
        # One choice draws nothing: the plans of a source that has one stay as they were drawn.
        return choices[0] if len(choices) == 1 else self.random.choice(choices)

    def suffix(self, plan, model):
        """The clauses after the columns the source takes or needs (an engine, a key's order, a
        storage format): one drawn from those that fit whether the table has a key."""
        fitting = [text for text, when in self.forms.get("table_suffixes", (("", "any"),))
                   if when == "any" or (when == "key") == bool(model.primary)]
        columns = [plan.name(c.name) for c in model.columns]
        key = ", ".join(map(plan.name, model.primary))
        return self._one(fitting).format(key=key, order=f"({key})" if key else "tuple()", first=columns[0],
                                                  last=columns[-1])

    def needs(self, model):
        statements = []
        for column in model.columns:
            if column.default and column.default[0] == "function":
                statements += [s for s in column.default[1].needs if s not in statements]
        return statements

    def single_column(self, column):
        """A table of the key and the one column: the small form of a column's fault. It draws
        from a stream of its own, so that the plans drawn after it do not depend on the faults
        found before."""
        drawn, self.random = self.random, random.Random(f"single/{column.type.text}")
        try:
            return self._single_column(column)
        finally:
            self.random = drawn

    def _single_column(self, column):
        plan = Plan(self.source, "table", [], {})
        kept = copy.deepcopy(column)
        kept.name = "c1"
        keyed = "table_primary" in self.forms
        model = TableModel("t", [Column("id", self.key_type, nullable=not keyed), kept], primary=("id",) if keyed else (),
                           unique=self.serial_keys([kept]))
        plan.tables["t"] = model
        if needs := self.needs(model):
            plan.steps.append(Step(needs, "sequence"))
        plan.steps.append(Step([self.create_table(plan, model, inline_key=True)], "create_table", self._snapshot(plan)))
        return plan

    # ---- plans ----

    def plan(self):
        kinds = ["table", "table", "alter", "objects"] + (["temporary"] if "create_temporary" in self.forms else []) \
            + (["export"] if self.exports else [])
        return getattr(self, "_" + self.random.choice(kinds))()

    def _snapshot(self, plan):
        return {"tables": copy.deepcopy(plan.tables), "views": dict(plan.views)}

    def _table(self):
        plan = Plan(self.source, "table", [], {})
        model = self.table("t")
        plan.tables["t"] = model
        needs = self.needs(model)
        if needs:
            plan.steps.append(Step(needs, "sequence"))
        sql = self.create_table(plan, model)
        plan.steps.append(Step([sql], "create_table", self._snapshot(plan)))
        return plan

    def _export(self):
        export = self.random.choice(self.exports)
        plan = Plan(self.source, "export", [], {}, quote=export["quote"], upper=export.get("upper", False),
                    tool=export["tool"])
        model = self.table("t")
        for column in model.columns:
            self.plain(column).check = None
        model.unique = self.serial_keys(model.columns)
        plan.tables["t"] = model
        t = plan.name("t")
        fill = {"t": t, "t_bare": "t".upper() if plan.upper else "t"}
        plan.steps.append(Step([s.format(**fill) for s in export["before"]], "export before"))
        types = export.get("types")
        parts = []
        apart = "defaults" in export
        for column in model.columns:
            definition = self.definition(plan, column, defaults_apart=apart)
            if types:
                written = column.type.text
                head, _, tail = written.partition("(")
                definition = definition.replace(f" {written}", " " + types.format(head) + (f"({tail}" if tail else ""), 1)
            if export.get("not_null"):
                definition = definition.replace(" NOT NULL", export["not_null"])
            parts.append(definition + export.get("column_suffix", ""))
        cols = ", ".join(map(plan.name, model.primary))
        if export["key"] and model.primary:
            parts.append(export["key"].format(cols=cols, cols_asc=", ".join(f"{plan.name(c)} ASC" for c in model.primary),
                                              **fill))
        create = export.get("create", "CREATE TABLE")
        statements = [f"{create} {t}{export.get('options', ' ')}(\n\t" + ",\n\t".join(parts) + "\n)"
                      + export["suffix"].format(cols=cols or "tuple()", first=plan.name(model.columns[0].name), **fill)]
        if apart:
            statements += [export["defaults"].format(c=plan.name(c.name), c_bare=plan.name(c.name).strip("[]"), d=c.default[1],
                                                     **fill) for c in model.columns if c.default]
        after = [s.format(cols=cols, **fill) for s in export["after"] if model.primary or "{cols}" not in s]
        plan.steps.append(Step(statements, "export create"))
        plan.steps.append(Step(after, "export after", self._snapshot(plan)))
        return plan

    def _temporary(self):
        plan = Plan(self.source, "temporary", [], {})
        model = self.table("tmp", with_key="temporary_primary" in self.forms and self.random.random() < 0.5)
        model.temporary = True
        name = self.forms.get("temporary_name", "{t}").format(t="tmp")
        model.name = name
        for column in model.columns:
            self.plain(column).check = None
        model.unique = self.serial_keys(model.columns)
        plan.tables[name] = model
        parts = [self.definition(plan, c) for c in model.columns]
        if model.primary:
            parts.append(forms._ANSI["table_primary"].format(cols="id"))
        sql = self.forms["create_temporary"].format(t="tmp", columns=", ".join(parts), suffix=self.suffix(plan, model))
        plan.steps.append(Step([sql], "create_temporary"))
        return plan

    def _alter(self):
        r = self.random
        plan = Plan(self.source, "alter", [], {})
        with_key = r.random() < 0.6 and "table_primary" in self.forms
        model = self.table("t", count=r.randint(2, 3), with_key=with_key)
        model.unique = self.serial_keys(model.columns)
        model.primary = ("id",) if with_key else ()
        for column in model.columns[1:]:
            self.plain(column).check = None
            column.nullable = column.type.name not in self._serials
        model.columns.append(Column("n", self.key_type))
        plan.tables["t"] = model
        plan.steps.append(Step([self.create_table(plan, model)], "create_table", self._snapshot(plan)))
        alters = [name for name in ("add_column", "drop_column", "rename_column", "change_type", "set_default",
                                    "drop_default", "set_not_null", "drop_not_null", "add_unique", "add_check",
                                    "add_primary", "add_index", "add_unique_index", "rename_table") if name in self.forms]
        for _ in range(r.randint(1, 3)):
            form = r.choice(alters)
            made = getattr(self, "_" + form)(plan, plan.tables[next(iter(plan.tables))])
            if made:
                plan.steps.append(Step(_statements(made), form, self._snapshot(plan)))
        return plan

    def _objects(self):
        r = self.random
        plan = Plan(self.source, "objects", [], {})
        model = self.table("t", count=r.randint(2, 4))
        for column in model.columns:
            self.plain(column)
        plan.tables["t"] = model
        plan.steps.append(Step([self.create_table(plan, model)], "create_table", self._snapshot(plan)))
        for _ in range(r.randint(1, 3)):
            form = r.choice([f for f in ("create_index", "create_unique_index", "drop_index", "create_view",
                                         "replace_view", "drop_view", "materialized_view", "drop_table",
                                         "drop_table_if_exists") if f in self.forms])
            made = getattr(self, "_" + form)(plan, model)
            if made:
                plan.steps.append(Step(_statements(made), form, self._snapshot(plan)))
        return plan

    # ---- alter forms: each updates the model and gives the statement, or None where it fits no column ----

    def _pick(self, model, test=lambda c: True):
        choices = [c for c in model.columns if c.name != "id" and c.name not in model.primary
                   and c.type.name not in self._serials and test(c)]
        return self.random.choice(choices) if choices else None

    def _add_column(self, plan, model):
        self._serial = any(c.type.name in self._serials for c in model.columns)
        column = self.column(f"a{len(plan.steps)}")
        model.unique |= self.serial_keys([column])
        self.plain(column).check = None
        if not column.nullable and not column.default:
            column.nullable = True
        model.columns.append(column)
        return self.forms["add_column"].format(t=plan.name(model.name), col=self.definition(plan, column))

    def _drop_column(self, plan, model):
        column = self._pick(model, lambda c: c.name != "n" and not model.indexes
                            and not any(c.name in key for key in model.unique))
        if not column or len(model.columns) < 3:
            return None
        model.columns.remove(column)
        return self.forms["drop_column"].format(t=plan.name(model.name), c=plan.name(column.name))

    def _rename_column(self, plan, model):
        column = self._pick(model, lambda c: not c.name.endswith("_r"))
        if not column:
            return None
        old, column.name = column.name, column.name + "_r"
        model.unique = {tuple(column.name if n == old else n for n in key) for key in model.unique}
        return self.forms["rename_column"].format(t=plan.name(model.name), c=plan.name(old), new=column.name)

    def _change_type(self, plan, model):
        column = model.column("n") if any(c.name == "n" for c in model.columns) else None
        if not column or column.type is self.wide_key_type or "n" in model.primary:
            return None
        column.type = self.wide_key_type
        null = " NOT NULL" if not column.nullable else " NULL"
        if "MODIFY COLUMN" in self.forms["change_type"]:
            column.default = None  # MySQL's MODIFY states the whole column anew
        return self.forms["change_type"].format(t=plan.name(model.name), c=plan.name("n"), type=column.type.text, null=null)

    def _set_default(self, plan, model):
        column = self._pick(model, lambda c: c.type.values() and c.default is None
                            and not any(c.name in key for key in model.unique)
                            and c.type.name not in forms.NO_DEFAULT.get(self.source, ())
                            and c.type.name not in forms.PARENTHESISED_DEFAULTS.get(self.source, ()))
        if not column:
            return None
        literal, held = column.type.values()[0]
        column.default = ("literal", literal, held)
        return self.forms["set_default"].format(t=plan.name(model.name), c=plan.name(column.name), d=literal)

    def _drop_default(self, plan, model):
        column = self._pick(model, lambda c: c.default is not None and c.default[0] == "literal")
        if not column:
            return None
        column.default = None
        return self.forms["drop_default"].format(t=plan.name(model.name), c=plan.name(column.name))

    def _set_not_null(self, plan, model):
        # Not a column of a unique key (the probes' rows would repeat its filled value), nor one
        # whose default the source holds as NULL.
        column = self._pick(model, lambda c: c.nullable and c.type.values() and not any(c.name in key for key in model.unique)
                            and not (c.default and c.default[0] == "literal" and c.default[2] is None))
        if not column:
            return None
        column.nullable = False
        if "MODIFY {c} {type}" in self.forms["set_not_null"]:
            column.default = None
        return self.forms["set_not_null"].format(t=plan.name(model.name), c=plan.name(column.name), type=column.type.text)

    def _drop_not_null(self, plan, model):
        column = self._pick(model, lambda c: not c.nullable)
        if not column:
            return None
        column.nullable = True
        if "MODIFY {c} {type}" in self.forms["drop_not_null"]:
            column.default = None
        return self.forms["drop_not_null"].format(t=plan.name(model.name), c=plan.name(column.name), type=column.type.text)

    def _add_unique(self, plan, model):
        column = self._pick(model, lambda c: c.type.family in forms.COMPARABLE and c.nullable and c.default is None
                            and (c.name,) not in model.unique)
        if not column:
            return None
        model.unique.add((column.name,))
        return self.forms["add_unique"].format(t=plan.name(model.name), c=plan.name(column.name), name=f"uq_{column.name}")

    def _add_check(self, plan, model):
        column = self._pick(model, lambda c: c.type.family in ("integer", "exact") and not c.check)
        if not column:
            return None
        column.check = REFUSED[column.type.family]
        expr = f"{plan.name(column.name)} <> {column.check}"
        return self.forms["add_check"].format(t=plan.name(model.name), name=f"ck_{column.name}", expr=expr)

    def _add_primary(self, plan, model):
        if model.primary:
            return None
        model.primary = ("id",)
        model.column("id").nullable = False
        return [f"ALTER TABLE {plan.name(model.name)} ALTER COLUMN id {self.key_type.text} NOT NULL"
                if self.source == "tsql" else None,
                self.forms["add_primary"].format(t=plan.name(model.name), c="id", name="pk_t")]

    def _add_index(self, plan, model, unique=False):
        column = self._pick(model, lambda c: c.type.family in forms.COMPARABLE
                            and (not unique or (c.nullable and c.default is None)))
        if not column or f"ix_{column.name}" in model.indexes:
            return None
        name = f"ix_{column.name}"
        model.indexes[name] = (column.name,) if unique else False
        if unique:
            model.unique.add((column.name,))
        form = "add_unique_index" if unique else "add_index"
        return self.forms[form].format(t=plan.name(model.name), c=plan.name(column.name), name=name)

    def _add_unique_index(self, plan, model):
        return self._add_index(plan, model, unique=True)

    def _rename_table(self, plan, model):
        if model.name != "t":
            return None
        model.name = "t2"
        plan.tables = {"t2": model}
        return self.forms["rename_table"].format(t=plan.name("t"), new="t2")

    # ---- other objects ----

    def _create_index(self, plan, model, unique=False):
        # A unique index is on nullable columns only: the probes' other rows leave them NULL.
        columns = [c for c in model.columns[1:] if c.type.family in forms.COMPARABLE
                   and (not unique or (c.nullable and c.default is None))]
        if not columns or plan.tables.get("t") is not model:
            return None
        chosen = tuple(c.name for c in self.random.sample(columns, min(len(columns), self.random.randint(1, 2))))
        name = f"ix_{len(model.indexes)}"
        if name in model.indexes:
            return None
        # A unique index on a key a constraint holds already is no key of its own: its drop leaves
        # the key. One beside another unique index on the key holds it once that one is dropped.
        held_by_index = chosen in model.indexes.values()
        model.indexes[name] = chosen if unique and (chosen not in model.unique or held_by_index) else False
        if unique:
            model.unique.add(chosen)
        form = "create_unique_index" if unique else "create_index"
        return self.forms[form].format(name=name, t=plan.name(model.name), cols=", ".join(chosen))

    def _create_unique_index(self, plan, model):
        return self._create_index(plan, model, unique=True)

    def _drop_index(self, plan, model):
        if not model.indexes or plan.tables.get("t") is not model:
            return None
        name = self.random.choice(sorted(model.indexes))
        keys = model.indexes.pop(name)
        if keys and keys not in model.indexes.values():
            model.unique.discard(keys)
        return self.forms["drop_index"].format(name=name, t=plan.name(model.name))

    def _view_columns(self, model):
        return ["id"] + [c.name for c in self.random.sample(model.columns[1:], 1)]

    def _create_view(self, plan, model, form="create_view", name="v", columns=None):
        if plan.tables.get("t") is not model or name in plan.views:
            return None
        columns = columns or self._view_columns(model)
        plan.views[name] = columns
        return self.forms[form].format(v=name, cols=", ".join(columns), t=plan.name(model.name))

    def _replace_view(self, plan, model):
        # A view replaced keeps its columns: PostgreSQL renames none.
        return self._create_view(plan, model, "replace_view", "w", plan.views.pop("w", None))

    def _materialized_view(self, plan, model):
        return self._create_view(plan, model, "materialized_view", "mv")

    def _drop_view(self, plan, model):
        if "v" not in plan.views:
            return None
        del plan.views["v"]
        return self.forms["drop_view"].format(v="v")

    def _drop_table(self, plan, model, form="drop_table"):
        model = TableModel("x", [Column("id", self.key_type)])
        return [f"CREATE TABLE x (id {self.key_type.text}){self.suffix(plan, model)}", self.forms[form].format(t="x")]

    def _drop_table_if_exists(self, plan, model):
        return self._drop_table(plan, model, "drop_table_if_exists")


def _statements(made):
    return [sql for sql in (made if isinstance(made, list) else [made]) if sql]


def values_of(column):
    """The column's (literal, held) pairs; a NOT NULL column leaves out the NULL ones."""
    return [(literal, held) for literal, held in column.type.values() if held is not None or column.nullable]


def filler(column):
    """A literal for a NOT NULL column that has no default, in rows that probe another column."""
    values = values_of(column)
    return values[0][0] if values else None

