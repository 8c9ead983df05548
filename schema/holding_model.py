"""Which records and enumerations hold, at some depth, values of interest to a generator part."""

from __future__ import annotations

from schema_model import Field, Schema, Type


class HoldingModel:
    """A type holds when one of its included fields does; records and enumerations may hold
    each other, so the answer is a fixpoint. Subclasses say what a field holds by itself."""

    def __init__(self, schema: Schema):
        self.s = schema
        self.holding: dict[str, bool] = {n: False for n in list(schema.records) + list(schema.enums)}
        changed = True
        while changed:
            changed = False
            for name in self.holding:
                if not self.holding[name] and any(self.field_holds(f) for f in self.fields_all(name)):
                    self.holding[name] = True
                    changed = True

    @staticmethod
    def included(owner: str, f: Field) -> bool:
        return True

    def field_holds(self, f: Field) -> bool:
        return self.holds(f.type)

    def holds_itself(self, t: Type) -> bool:
        return False

    def fields_all(self, name: str) -> list[Field]:
        if name in self.s.records:
            return [f for f in self.s.records[name].fields if self.included(name, f)]
        out = []
        for v in self.s.enums[name].variants:
            if v.value is not None:
                out.append(Field("value", v.value))
            out += [f for f in v.fields or [] if self.included(name, f)]
        return out

    def holds(self, t: Type) -> bool:
        if self.holds_itself(t):
            return True
        if t.name in ("opt", "list", "tuple"):
            return any(self.holds(a) for a in t.args)
        return self.holding.get(t.name, False)
