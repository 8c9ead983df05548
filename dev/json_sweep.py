"""The engine sweep over queries that hold a JSON form only: dev/sweep.py's run, its draws
kept where a JSON function, operator or a JSON value appears in them (the others are drawn
again, which costs no engine time).

    dev/json_sweep.sh --seed 11 --minutes 4 [--jobs 3] [--pairs postgres:mysql,...] [--dump f.jsonl]
"""

import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "python"))
sys.path.insert(0, os.path.join(ROOT, "dev"))

from engines.sweep import forms, queries, runner  # noqa: E402

JSON_FORMS = {row[0] for row in forms.JSON}


def _has_json(expr):
    return expr.form in JSON_FORMS or expr.kind == "json" or any(_has_json(part) for part in expr.parts)


def _json_drawer(draw_of_pair):
    def drawer(source, target, seed):
        draw = draw_of_pair(source, target, seed)

        def json_query():
            while True:
                query = draw()
                if _has_json(query):
                    return query

        return json_query

    return drawer


# Before the sweep's processes fork, so that each draws the same way.
queries.drawer = _json_drawer(queries.drawer)

import sweep  # noqa: E402

if __name__ == "__main__":
    sweep.main()
