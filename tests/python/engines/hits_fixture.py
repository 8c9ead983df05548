"""A small deterministic ClickBench `hits` table: the benchmark's PostgreSQL create.sql,
transpiled by this library to each engine's dialect, holding a few thousand rows from a seeded
generator. The values the queries filter and group on (CounterID 62, July 2013, the UserID,
RefererHash and URLHash they name, non-empty search phrases, URLs with "google") are drawn
often, with skewed frequencies so that groups differ in size; EventTime is unique, so that
ORDER BY EventTime has one answer."""

import datetime
import os
import random

from engines.loading import engine_value, insert_rows

NAME = "hits"
CORPUS = os.path.join(os.path.dirname(__file__), "..", "..", "..", "..", "shared", "corpus", "clickbench")
CREATE = os.path.join(CORPUS, "postgresql", "create.sql")
ROWS = 3000
FIRST_EVENT = datetime.datetime(2013, 7, 1, 0, 3, 0)

PHRASES = ["", "", "", "weather", "weather today", "cheap flights", "used cars", "google maps", "news", "recipes",
           "football scores", "translate", "train tickets", "hotel deals", "movie times", "stock market"]
MODELS = ["", "", "", "", "iPhone", "iPad", "Galaxy", "Nokia", "Pixel"]
SITES = ["www.google.com", "google.ru", "example.com", "www.news.example.org", "shop.example.net", "maps.google.com",
         "www.blog.example.com", "mail.example.ru"]
TITLES = ["", "Google search", "News of the day", "Shop online", "Weather forecast", "Google Maps", "Blog entry"]


def columns(m):
    """(name, type key) of each column of create.sql, as this library reads it."""
    tree = m.parse_one(open(CREATE).read(), read="postgres").to_dict()
    return [(c["name"]["name"], c["data_type"]["data_type"]) for c in tree["create_table"]["columns"]]


def skewed(rng, values):
    """One of the values, the first ones far more often than the last ones."""
    return values[min(int(rng.expovariate(3 / len(values))), len(values) - 1)]


def _value(rng, name, kind, i, event):
    special = {
        "WatchID": lambda: 5000000000000000000 + i * 7919,
        "EventTime": lambda: event,
        "EventDate": lambda: event.date(),
        "CounterID": lambda: 62 if rng.random() < 0.6 else rng.randint(1, 200),
        "UserID": lambda: skewed(rng, [435090932899640449] + [1000000000000 + k * 104729 for k in range(150)]),
        "RegionID": lambda: skewed(rng, list(range(1, 60))),
        "AdvEngineID": lambda: 0 if rng.random() < 0.7 else skewed(rng, [2, 3, 4, 5, 7]),
        "SearchEngineID": lambda: 0 if rng.random() < 0.4 else skewed(rng, [2, 3, 4, 5]),
        "SearchPhrase": lambda: skewed(rng, PHRASES[3:]) if rng.random() < 0.55 else "",
        "MobilePhoneModel": lambda: skewed(rng, MODELS[4:]) if rng.random() < 0.4 else "",
        "MobilePhone": lambda: rng.randint(0, 5),
        "ClientIP": lambda: skewed(rng, [1000 + k * 37 for k in range(400)]),
        "URL": lambda: f"https://{skewed(rng, SITES)}/page{skewed(rng, list(range(40)))}" if rng.random() < 0.95 else "",
        "Referer": lambda: f"https://{skewed(rng, SITES)}/from{rng.randint(0, 9)}" if rng.random() < 0.8 else "",
        "Title": lambda: skewed(rng, TITLES),
        "IsRefresh": lambda: int(rng.random() < 0.2),
        "DontCountHits": lambda: int(rng.random() < 0.2),
        "IsLink": lambda: int(rng.random() < 0.3),
        "IsDownload": lambda: int(rng.random() < 0.1),
        "TraficSourceID": lambda: rng.choice([-1, 0, 1, 2, 6, 6]),
        "RefererHash": lambda: 3594120000172545465 if rng.random() < 0.3 else rng.randint(1, 10**18),
        "URLHash": lambda: 2868770270353813622 if rng.random() < 0.3 else rng.randint(1, 10**18),
        "ResolutionWidth": lambda: rng.choice([1024, 1280, 1366, 1920]),
        "WindowClientWidth": lambda: rng.choice([800, 1000, 1200]),
        "WindowClientHeight": lambda: rng.choice([600, 700, 900]),
    }
    if name in special:
        return special[name]()
    if kind == "timestamp":
        return event
    if kind == "date":
        return event.date()
    if kind == "char":
        return rng.choice("ABCDE")
    if kind in ("text", "var_char"):
        return rng.choice(["", "a", "b", "ru", "en"])
    return rng.randint(0, 3)


def build_rows(m=None, seed=20130701):
    if m is None:
        import _trelvane_sql as m
    rng = random.Random(seed)
    cols = columns(m)
    rows = []
    for i in range(ROWS):
        # Events a few minutes apart, each second used once: July 2013 and a few days after.
        event = FIRST_EVENT + datetime.timedelta(seconds=i * 877)
        rows.append(tuple(_value(rng, name, kind, i, event) for name, kind in cols))
    return {"columns": cols, "rows": rows}


def load(engine, connection, rows, m=None):
    if m is None:
        import _trelvane_sql as m
    [create] = m.transpile(open(CREATE).read(), read="postgres", write=engine)
    cursor = connection.cursor()
    cursor.execute(create)
    if engine == "postgres":
        # Column names as written, for a system whose queries quote them ("EventTime"):
        # PostgreSQL folds unquoted names to lower case.
        names = ", ".join(f'{name.lower()} AS "{name}"' for name, _ in rows["columns"])
        cursor.execute("CREATE SCHEMA exact_case")
        cursor.execute(f"CREATE VIEW exact_case.hits AS SELECT {names} FROM public.hits")
    cursor.close()
    insert_rows(engine, connection, "hits", len(rows["columns"]),
                [tuple(engine_value(engine, v) for v in row) for row in rows["rows"]])


def with_exact_case_names(databases):
    """The databases with PostgreSQL's seeing the columns under their names as written."""
    postgres = databases["postgres"]
    if not hasattr(postgres, "exact_case"):
        connection = postgres.server.connect(NAME)
        connection.cursor().execute("SET search_path TO exact_case, public")
        postgres.exact_case = type(postgres)(postgres.server, connection)
    return {**databases, "postgres": postgres.exact_case}
