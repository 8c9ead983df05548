"""Shared by the dev scripts that dump what calls give, so that two builds can be compared."""


def attempt(fn):
    """What `fn()` returns, or its failure as a text: a failure is part of what is compared."""
    try:
        return fn()
    except Exception as err:
        return f"!{type(err).__name__}: {err}"
