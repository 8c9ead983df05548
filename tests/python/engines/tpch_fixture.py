"""A small deterministic TPC-H database: the eight tables with a few thousand rows drawn from
a seeded generator over the benchmark's vocabularies, shaped so that every one of the 22
queries has rows to return. The same rows are loaded into every engine."""

import datetime
import random
from decimal import Decimal

from engines.loading import create_statements, load_tables

NAME = "tpch"

REGIONS = ["AFRICA", "AMERICA", "ASIA", "EUROPE", "MIDDLE EAST"]
NATIONS = [
    ("ALGERIA", 0), ("ARGENTINA", 1), ("BRAZIL", 1), ("CANADA", 1), ("EGYPT", 4), ("ETHIOPIA", 0), ("FRANCE", 3),
    ("GERMANY", 3), ("INDIA", 2), ("INDONESIA", 2), ("IRAN", 4), ("IRAQ", 4), ("JAPAN", 2), ("JORDAN", 4),
    ("KENYA", 0), ("MOROCCO", 0), ("MOZAMBIQUE", 0), ("PERU", 1), ("CHINA", 2), ("ROMANIA", 3), ("SAUDI ARABIA", 4),
    ("VIETNAM", 2), ("RUSSIA", 3), ("UNITED KINGDOM", 3), ("UNITED STATES", 1),
]
COLORS = ["almond", "antique", "aquamarine", "azure", "beige", "bisque", "black", "blue", "blush", "brown", "burlywood",
          "chartreuse", "chocolate", "coral", "cornflower", "cream", "cyan", "forest", "frosted", "green", "honeydew",
          "ivory", "khaki", "lace", "lavender", "lemon", "linen", "magenta", "maroon", "metallic", "navy", "olive"]
TYPE_WORDS = (["STANDARD", "SMALL", "MEDIUM", "LARGE", "ECONOMY", "PROMO"],
              ["ANODIZED", "BURNISHED", "PLATED", "POLISHED", "BRUSHED"],
              ["TIN", "NICKEL", "BRASS", "STEEL", "COPPER"])
CONTAINERS = (["SM", "LG", "MED", "JUMBO", "WRAP"], ["CASE", "BOX", "BAG", "JAR", "PKG", "PACK", "CAN", "DRUM"])
SEGMENTS = ["AUTOMOBILE", "BUILDING", "FURNITURE", "MACHINERY", "HOUSEHOLD"]
PRIORITIES = ["1-URGENT", "2-HIGH", "3-MEDIUM", "4-NOT SPECIFIED", "5-LOW"]
SHIP_MODES = ["REG AIR", "AIR", "RAIL", "SHIP", "TRUCK", "MAIL", "FOB"]
INSTRUCTIONS = ["DELIVER IN PERSON", "COLLECT COD", "NONE", "TAKE BACK RETURN"]
WORDS = ["carefully", "final", "deposits", "sleep", "quickly", "ironic", "packages", "special", "requests", "pending",
         "accounts", "boost", "furiously", "bold", "theodolites", "Customer", "Complaints", "regular", "express"]
# Values the queries filter on, drawn more often than the rest so that every query finds rows.
QUERY_SIZES = [15, 49, 14, 23, 45, 19, 3, 36, 9, 1, 5, 10]
QUERY_CONTAINERS = ["SM CASE", "SM BOX", "SM PACK", "SM PKG", "MED BAG", "MED BOX", "MED PKG", "MED PACK", "LG CASE",
                    "LG BOX", "LG PACK", "LG PKG"]
QUERY_BRANDS = ["Brand#12", "Brand#23", "Brand#34", "Brand#45"]

# SQLite holds amounts as binary floats, in which the bound .06 + 0.01 that q06 computes lies
# just below 0.07: no discount sits on it, so that the engines' number models cannot disagree.
DISCOUNTS = [Decimal(cents) / 100 for cents in range(11) if cents != 7]

START = datetime.date(1992, 1, 1)
CURRENT = datetime.date(1995, 6, 17)

COLUMNS = {
    "region": [("r_regionkey", "int"), ("r_name", "text25"), ("r_comment", "text152")],
    "nation": [("n_nationkey", "int"), ("n_name", "text25"), ("n_regionkey", "int"), ("n_comment", "text152")],
    "part": [("p_partkey", "int"), ("p_name", "text55"), ("p_mfgr", "text25"), ("p_brand", "text10"),
             ("p_type", "text25"), ("p_size", "int"), ("p_container", "text10"), ("p_retailprice", "money"),
             ("p_comment", "text23")],
    "supplier": [("s_suppkey", "int"), ("s_name", "text25"), ("s_address", "text40"), ("s_nationkey", "int"),
                 ("s_phone", "text15"), ("s_acctbal", "money"), ("s_comment", "text101")],
    "partsupp": [("ps_partkey", "int"), ("ps_suppkey", "int"), ("ps_availqty", "int"), ("ps_supplycost", "money"),
                 ("ps_comment", "text199")],
    "customer": [("c_custkey", "int"), ("c_name", "text25"), ("c_address", "text40"), ("c_nationkey", "int"),
                 ("c_phone", "text15"), ("c_acctbal", "money"), ("c_mktsegment", "text10"), ("c_comment", "text117")],
    "orders": [("o_orderkey", "int"), ("o_custkey", "int"), ("o_orderstatus", "text1"), ("o_totalprice", "money"),
               ("o_orderdate", "date"), ("o_orderpriority", "text15"), ("o_clerk", "text15"),
               ("o_shippriority", "int"), ("o_comment", "text79")],
    "lineitem": [("l_orderkey", "int"), ("l_partkey", "int"), ("l_suppkey", "int"), ("l_linenumber", "int"),
                 ("l_quantity", "money"), ("l_extendedprice", "money"), ("l_discount", "money"), ("l_tax", "money"),
                 ("l_returnflag", "text1"), ("l_linestatus", "text1"), ("l_shipdate", "date"),
                 ("l_commitdate", "date"), ("l_receiptdate", "date"), ("l_shipinstruct", "text25"),
                 ("l_shipmode", "text10"), ("l_comment", "text44")],
}

# Keys and indexes as the benchmark's schema has them; without them some engines pick join
# orders that take minutes even on this little data.
PRIMARY_KEYS = {
    "region": "r_regionkey", "nation": "n_nationkey", "part": "p_partkey", "supplier": "s_suppkey",
    "partsupp": "ps_partkey, ps_suppkey", "customer": "c_custkey", "orders": "o_orderkey",
    "lineitem": "l_orderkey, l_linenumber",
}
INDEXES = [("lineitem", "l_partkey, l_suppkey"), ("lineitem", "l_suppkey"), ("orders", "o_custkey"),
           ("partsupp", "ps_suppkey"), ("customer", "c_nationkey"), ("supplier", "s_nationkey"),
           ("nation", "n_regionkey")]

# Column types per engine: SQLite has no decimal or date type, so amounts are REAL and dates
# ISO texts, which compare and sort as dates do.
TYPES = {
    "sqlite": {"int": "INTEGER", "money": "REAL", "date": "TEXT", "text": "TEXT"},
    "postgres": {"int": "INTEGER", "money": "DECIMAL(15, 2)", "date": "DATE", "text": "VARCHAR({})"},
    "mysql": {"int": "INTEGER", "money": "DECIMAL(15, 2)", "date": "DATE", "text": "VARCHAR({})"},
    "duckdb": {"int": "INTEGER", "money": "DECIMAL(15, 2)", "date": "DATE", "text": "VARCHAR({})"},
}


def money(rng, low, high):
    return Decimal(rng.randint(int(low * 100), int(high * 100))) / 100


def comment(rng, words=4):
    return " ".join(rng.choice(WORDS) for _ in range(words))


def phone(rng, nation):
    return f"{10 + nation}-{rng.randint(100, 999)}-{rng.randint(100, 999)}-{rng.randint(1000, 9999)}"


def build_rows(seed=20240101):
    rng = random.Random(seed)
    rows = {name: [] for name in COLUMNS}
    rows["region"] = [(i, name, comment(rng)) for i, name in enumerate(REGIONS)]
    rows["nation"] = [(i, name, region, comment(rng)) for i, (name, region) in enumerate(NATIONS)]
    for key in range(1, 301):
        words = rng.sample(COLORS, 5)
        if key % 17 == 0:
            words[0] = "forest"
        size = rng.choice(QUERY_SIZES) if rng.random() < 0.4 else rng.randint(1, 50)
        container = rng.choice(QUERY_CONTAINERS) if rng.random() < 0.4 else \
            f"{rng.choice(CONTAINERS[0])} {rng.choice(CONTAINERS[1])}"
        brand = rng.choice(QUERY_BRANDS) if rng.random() < 0.4 else f"Brand#{rng.randint(1, 5)}{rng.randint(1, 5)}"
        part_type = " ".join(rng.choice(group) for group in TYPE_WORDS)
        if key % 11 == 0:
            size, part_type = 15, part_type.rsplit(" ", 1)[0] + " BRASS"
        rows["part"].append((key, " ".join(words), f"Manufacturer#{rng.randint(1, 5)}", brand, part_type, size,
                             container, money(rng, 900, 2000), comment(rng, 2)))
    for key in range(1, 41):
        nation = rng.randrange(25) if key > 5 else [20, 6, 7, 3, 2][key - 1]
        remark = comment(rng) if key % 13 else "Customer sleep Complaints"
        rows["supplier"].append((key, f"Supplier#{key:09d}", f"address {key}", nation, phone(rng, nation),
                                 money(rng, -999, 9999), remark))
    for part in range(1, 301):
        for supplier in rng.sample(range(1, 41), 4):
            rows["partsupp"].append((part, supplier, rng.randint(1, 9999), money(rng, 1, 1000), comment(rng)))
    for key in range(1, 301):
        nation = rng.randrange(25)
        rows["customer"].append((key, f"Customer#{key:09d}", f"address {key}", nation, phone(rng, nation),
                                 money(rng, -999, 9999), rng.choice(SEGMENTS), comment(rng)))
    suppliers_of = {}
    for part, supplier, *_ in rows["partsupp"]:
        suppliers_of.setdefault(part, []).append(supplier)
    for key in range(1, 1501):
        # A third of the customers place no orders.
        customer = rng.choice([c for c in range(1, 301) if c % 3])
        order_date = START + datetime.timedelta(days=rng.randint(0, 2405))
        lines = []
        heavy = key % 97 == 0
        for number in range(1, (7 if heavy else rng.randint(1, 7)) + 1):
            part = rng.randint(1, 300)
            quantity = Decimal(rng.randint(45, 50) if heavy else rng.randint(1, 50))
            ship = order_date + datetime.timedelta(days=rng.randint(1, 121))
            commit = order_date + datetime.timedelta(days=rng.randint(30, 90))
            receipt = ship + datetime.timedelta(days=rng.randint(1, 30))
            returned = rng.choice("RA") if receipt <= CURRENT else "N"
            status = "O" if ship > CURRENT else "F"
            price = quantity * money(rng, 9, 20)
            lines.append((key, part, rng.choice(suppliers_of[part]), number, quantity, price,
                          rng.choice(DISCOUNTS), Decimal(rng.randint(0, 8)) / 100, returned, status,
                          ship, commit, receipt, rng.choice(INSTRUCTIONS), rng.choice(SHIP_MODES), comment(rng, 3)))
        statuses = {line[9] for line in lines}
        order_status = "F" if statuses == {"F"} else "O" if statuses == {"O"} else "P"
        total = sum(line[5] for line in lines)
        remark = comment(rng) if key % 11 else "special packages requests"
        rows["orders"].append((key, customer, order_status, total, order_date, rng.choice(PRIORITIES),
                               f"Clerk#{rng.randint(1, 50):09d}", 0, remark))
        rows["lineitem"].extend(lines)
    return rows


def load(engine, connection, rows):
    statements = create_statements(TYPES[engine], COLUMNS, PRIMARY_KEYS, INDEXES)
    load_tables(engine, connection, statements, COLUMNS, rows)
