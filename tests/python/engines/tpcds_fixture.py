"""A small deterministic TPC-DS database: the tables and columns the benchmark's queries read,
a few thousand rows drawn from a seeded generator. So that the queries' filters select rows,
the values a query compares a column with (`i_category IN ('Books', ...)`, `d_moy = 11`,
`i_current_price BETWEEN 0.99 AND 1.49`) are read from the queries themselves with this
library's parser and drawn for that column more often than the rest. The same rows are loaded
into every engine."""

import datetime
import glob
import os
import random
from decimal import Decimal

from engines.loading import create_statements, load_tables

NAME = "tpcds"
CORPUS = os.path.join(os.path.dirname(__file__), "..", "..", "..", "..", "shared", "corpus", "tpcds")

FIRST_DAY = datetime.date(1998, 1, 1)
LAST_DAY = datetime.date(2003, 12, 31)
FIRST_DATE_SK = 2450815  # the benchmark's key of 1998-01-01
SALES_YEARS = range(1998, 2003)

# Column kinds: "int", "money" (two decimals), "date", "textN" (at most N characters).
TABLES = {
    "date_dim": "d_date_sk int, d_date date, d_year int, d_moy int, d_dom int, d_qoy int, d_dow int, "
                "d_day_name text9, d_month_seq int, d_week_seq int, d_quarter_name text6",
    "time_dim": "t_time_sk int, t_time int, t_hour int, t_minute int, t_meal_time text20",
    "item": "i_item_sk int, i_item_id text16, i_item_desc text200, i_current_price money, i_wholesale_cost money, "
            "i_brand_id int, i_brand text50, i_class_id int, i_class text50, i_category_id int, i_category text50, "
            "i_manufact_id int, i_manufact text50, i_size text20, i_color text20, i_units text10, "
            "i_manager_id int, i_product_name text50",
    "customer": "c_customer_sk int, c_customer_id text16, c_current_cdemo_sk int, c_current_hdemo_sk int, "
                "c_current_addr_sk int, c_first_shipto_date_sk int, c_first_sales_date_sk int, c_salutation text10, "
                "c_first_name text20, c_last_name text30, c_preferred_cust_flag text1, c_birth_day int, "
                "c_birth_month int, c_birth_year int, c_birth_country text20, c_login text13, "
                "c_email_address text50, c_last_review_date text10",
    "customer_address": "ca_address_sk int, ca_street_number text10, ca_street_name text60, ca_street_type text15, "
                        "ca_suite_number text10, ca_city text60, ca_county text30, ca_state text2, ca_zip text10, "
                        "ca_country text20, ca_gmt_offset money, ca_location_type text20",
    "customer_demographics": "cd_demo_sk int, cd_gender text1, cd_marital_status text1, cd_education_status text20, "
                             "cd_purchase_estimate int, cd_credit_rating text10, cd_dep_count int, "
                             "cd_dep_employed_count int, cd_dep_college_count int",
    "household_demographics": "hd_demo_sk int, hd_income_band_sk int, hd_buy_potential text15, hd_dep_count int, "
                              "hd_vehicle_count int",
    "income_band": "ib_income_band_sk int, ib_lower_bound int, ib_upper_bound int",
    "store": "s_store_sk int, s_store_id text16, s_store_name text50, s_number_employees int, s_market_id int, "
             "s_company_id int, s_company_name text50, s_street_number text10, s_street_name text60, "
             "s_street_type text15, s_suite_number text10, s_city text60, s_county text30, s_state text2, "
             "s_zip text10, s_gmt_offset money",
    "warehouse": "w_warehouse_sk int, w_warehouse_name text20, w_warehouse_sq_ft int, w_city text60, "
                 "w_county text30, w_state text2, w_country text20",
    "web_site": "web_site_sk int, web_site_id text16, web_name text50, web_company_name text50",
    "web_page": "wp_web_page_sk int, wp_char_count int",
    "call_center": "cc_call_center_sk int, cc_call_center_id text16, cc_name text50, cc_manager text40, "
                   "cc_county text30",
    "catalog_page": "cp_catalog_page_sk int, cp_catalog_page_id text16",
    "promotion": "p_promo_sk int, p_channel_dmail text1, p_channel_email text1, p_channel_event text1, "
                 "p_channel_tv text1",
    "reason": "r_reason_sk int, r_reason_desc text100",
    "ship_mode": "sm_ship_mode_sk int, sm_type text30, sm_carrier text20",
    "store_sales": "ss_sold_date_sk int, ss_sold_time_sk int, ss_item_sk int, ss_customer_sk int, ss_cdemo_sk int, "
                   "ss_hdemo_sk int, ss_addr_sk int, ss_store_sk int, ss_promo_sk int, ss_ticket_number int, "
                   "ss_quantity int, ss_wholesale_cost money, ss_list_price money, ss_sales_price money, "
                   "ss_ext_discount_amt money, ss_ext_sales_price money, ss_ext_wholesale_cost money, "
                   "ss_ext_list_price money, ss_ext_tax money, ss_coupon_amt money, ss_net_paid money, "
                   "ss_net_profit money",
    "store_returns": "sr_returned_date_sk int, sr_item_sk int, sr_customer_sk int, sr_cdemo_sk int, sr_store_sk int, "
                     "sr_reason_sk int, sr_ticket_number int, sr_return_quantity int, sr_return_amt money, "
                     "sr_net_loss money",
    "catalog_sales": "cs_sold_date_sk int, cs_sold_time_sk int, cs_ship_date_sk int, cs_bill_customer_sk int, "
                     "cs_bill_cdemo_sk int, cs_bill_hdemo_sk int, cs_bill_addr_sk int, cs_ship_customer_sk int, "
                     "cs_ship_addr_sk int, cs_call_center_sk int, cs_catalog_page_sk int, cs_ship_mode_sk int, "
                     "cs_warehouse_sk int, cs_item_sk int, cs_promo_sk int, cs_order_number int, cs_quantity int, "
                     "cs_wholesale_cost money, cs_list_price money, cs_sales_price money, cs_ext_discount_amt money, "
                     "cs_ext_sales_price money, cs_ext_wholesale_cost money, cs_ext_list_price money, "
                     "cs_coupon_amt money, cs_ext_ship_cost money, cs_net_paid money, cs_net_paid_inc_tax money, "
                     "cs_net_profit money",
    "catalog_returns": "cr_returned_date_sk int, cr_item_sk int, cr_returning_customer_sk int, "
                       "cr_returning_addr_sk int, cr_call_center_sk int, cr_catalog_page_sk int, "
                       "cr_order_number int, cr_return_quantity int, cr_return_amount money, "
                       "cr_return_amt_inc_tax money, cr_refunded_cash money, cr_reversed_charge money, "
                       "cr_store_credit money, cr_net_loss money",
    "web_sales": "ws_sold_date_sk int, ws_sold_time_sk int, ws_ship_date_sk int, ws_item_sk int, "
                 "ws_bill_customer_sk int, ws_bill_addr_sk int, ws_ship_customer_sk int, ws_ship_hdemo_sk int, "
                 "ws_ship_addr_sk int, ws_web_page_sk int, ws_web_site_sk int, ws_ship_mode_sk int, "
                 "ws_warehouse_sk int, ws_promo_sk int, ws_order_number int, ws_quantity int, "
                 "ws_wholesale_cost money, ws_list_price money, ws_sales_price money, ws_ext_discount_amt money, "
                 "ws_ext_sales_price money, ws_ext_wholesale_cost money, ws_ext_list_price money, "
                 "ws_ext_ship_cost money, ws_net_paid money, ws_net_profit money",
    "web_returns": "wr_returned_date_sk int, wr_item_sk int, wr_refunded_cdemo_sk int, wr_refunded_addr_sk int, "
                   "wr_returning_customer_sk int, wr_returning_cdemo_sk int, wr_returning_addr_sk int, "
                   "wr_web_page_sk int, wr_reason_sk int, wr_order_number int, wr_return_quantity int, "
                   "wr_return_amt money, wr_fee money, wr_refunded_cash money, wr_net_loss money",
    "inventory": "inv_date_sk int, inv_item_sk int, inv_warehouse_sk int, inv_quantity_on_hand int",
}
COLUMNS = {table: [tuple(c.split()) for c in spec.split(", ")] for table, spec in TABLES.items()}
PRIMARY_KEYS = {
    "store_sales": "ss_item_sk, ss_ticket_number", "store_returns": "sr_item_sk, sr_ticket_number",
    "catalog_sales": "cs_item_sk, cs_order_number", "catalog_returns": "cr_item_sk, cr_order_number",
    "web_sales": "ws_item_sk, ws_order_number", "web_returns": "wr_item_sk, wr_order_number",
    "inventory": "inv_date_sk, inv_item_sk, inv_warehouse_sk",
}
# Foreign keys that joins follow; without an index MariaDB plans some joins as nested scans.
INDEXES = [("store_sales", "ss_sold_date_sk"), ("store_sales", "ss_customer_sk"), ("catalog_sales", "cs_sold_date_sk"),
           ("catalog_sales", "cs_bill_customer_sk"), ("web_sales", "ws_sold_date_sk"),
           ("web_sales", "ws_bill_customer_sk"), ("inventory", "inv_item_sk"), ("store_returns", "sr_returned_date_sk"),
           ("catalog_returns", "cr_returned_date_sk"), ("web_returns", "wr_returned_date_sk"), ("date_dim", "d_date"),
           ("date_dim", "d_month_seq"), ("date_dim", "d_week_seq")]

TYPES = {
    "sqlite": {"int": "INTEGER", "money": "REAL", "date": "TEXT", "text": "TEXT"},
    "postgres": {"int": "INTEGER", "money": "DECIMAL(7, 2)", "date": "DATE", "text": "VARCHAR({})"},
    "mysql": {"int": "INTEGER", "money": "DECIMAL(7, 2)", "date": "DATE", "text": "VARCHAR({})"},
    "duckdb": {"int": "INTEGER", "money": "DECIMAL(7, 2)", "date": "DATE", "text": "VARCHAR({})"},
}

CATEGORIES = ["Books", "Children", "Electronics", "Home", "Jewelry", "Men", "Music", "Shoes", "Sports", "Women"]
DAY_NAMES = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"]
WORDS = ["able", "anti", "bar", "cally", "eing", "ese", "ought", "pri", "n st", "ation", "pe", "oughtn"]


# ---- values the queries compare columns with ------------------------------------------------

def _literal(node):
    kind = next(iter(node)) if isinstance(node, dict) and len(node) == 1 else None
    if kind == "literal" and node["literal"]["literal_type"] in ("string", "number"):
        value = node["literal"]["value"]
        return value if node["literal"]["literal_type"] == "string" else Decimal(value)
    if kind == "neg":
        inner = _literal(node["neg"]["this"])
        return -inner if isinstance(inner, Decimal) else None
    if kind == "cast":
        return _literal(node["cast"]["this"])
    if kind == "paren":
        return _literal(node["paren"]["this"])
    return None


def _column(node):
    if isinstance(node, dict) and len(node) == 1 and "column" in node:
        return node["column"]["name"]["name"].lower()
    return None


def _harvest(tree, pools):
    if isinstance(tree, list):
        for item in tree:
            _harvest(item, pools)
        return
    if not isinstance(tree, dict):
        return
    if len(tree) == 1:
        kind, body = next(iter(tree.items()))
        pairs = []
        if kind in ("eq", "neq", "gt", "gte", "lt", "lte"):
            pairs = [(body["left"], body["right"]), (body["right"], body["left"])]
        elif kind == "in":
            pairs = [(body["this"], e) for e in body["expressions"] or []]
        elif kind == "between":
            pairs = [(body["this"], body["low"]), (body["this"], body["high"])]
        for column, value in pairs:
            name, literal = _column(column), _literal(value)
            if name and literal is not None:
                pools.setdefault(name, set()).add(literal)
    for value in tree.values():
        _harvest(value, pools)


def query_values(m):
    """For each column name, the literals the corpus queries compare it with."""
    pools = {}
    for path in sorted(glob.glob(os.path.join(CORPUS, "*.sql"))):
        for tree in m.parse(open(path).read(), read="spark"):
            if tree is not None:
                _harvest(tree.to_dict(), pools)
    return {name: sorted(values, key=str) for name, values in pools.items()}


# ---- rows -----------------------------------------------------------------------------------

class Draw:
    """Seeded draws that prefer, for a column the queries filter on, the values they name."""

    def __init__(self, seed, pools):
        self.rng = random.Random(seed)
        self.pools = pools

    def pick(self, column, default, share=0.6):
        pool = self.pools.get(column)
        if pool and self.rng.random() < share:
            value = self.rng.choice(pool)
            if isinstance(default, int) and isinstance(value, Decimal):
                return int(value)
            return value
        return default

    def text(self, column, default, share=0.6):
        value = self.pick(column, default, share)
        return value if isinstance(value, str) else default

    def number(self, column, low, high, share=0.6):
        value = self.pick(column, None, share)
        return int(value) if isinstance(value, Decimal) and value == int(value) else self.rng.randint(low, high)

    def money(self, low, high):
        return Decimal(self.rng.randint(int(low * 100), int(high * 100))) / 100

    def maybe_null(self, value, share=0.03):
        return None if self.rng.random() < share else value


def date_sk(day):
    return FIRST_DATE_SK + (day - FIRST_DAY).days


def date_rows():
    rows = []
    day = FIRST_DAY
    while day <= LAST_DAY:
        dow = (day.weekday() + 1) % 7  # 0 is Sunday
        week_seq = (day - datetime.date(1900, 1, 1)).days // 7 + 1
        qoy = (day.month - 1) // 3 + 1
        rows.append((date_sk(day), day, day.year, day.month, day.day, qoy, dow, DAY_NAMES[dow],
                     (day.year - 1900) * 12 + day.month - 1, week_seq, f"{day.year}Q{qoy}"))
        day += datetime.timedelta(days=1)
    return rows


def meal(hour):
    return "breakfast" if 6 <= hour < 10 else "lunch" if 11 <= hour < 14 else "dinner" if 17 <= hour < 21 else None


def time_rows():
    return [(h * 3600 + mi * 60, h * 3600 + mi * 60, h, mi, meal(h)) for h in range(24) for mi in range(0, 60, 5)]


def sale_day(d):
    """A sales day, in the years and months the queries name more often than in the others."""
    year = d.number("d_year", SALES_YEARS.start, SALES_YEARS.stop - 1, 0.7)
    if year not in SALES_YEARS:
        year = d.rng.choice(SALES_YEARS)
    month = d.number("d_moy", 1, 12, 0.5)
    month = month if 1 <= month <= 12 else d.rng.randint(1, 12)
    return datetime.date(year, month, d.rng.randint(1, 28))


def time_sk(d):
    hour = d.number("t_hour", 0, 23, 0.5) % 24
    minute = d.number("t_minute", 0, 11, 0.3) // 5 * 5 % 60 if d.rng.random() < 0.3 else d.rng.randrange(0, 60, 5)
    return hour * 3600 + minute * 60


def build_rows(m=None, seed=20240315):
    if m is None:
        import _trelvane_sql as m
    d = Draw(seed, query_values(m))
    rng = d.rng
    rows = {"date_dim": date_rows(), "time_dim": time_rows()}
    counts = {"item": 200, "customer": 300, "customer_address": 300, "customer_demographics": 400,
              "household_demographics": 200, "store": 12, "warehouse": 5, "web_site": 6, "web_page": 20,
              "call_center": 6, "catalog_page": 40, "promotion": 30, "reason": 10, "ship_mode": 20}
    n = counts
    rows["item"] = []
    for sk in range(1, n["item"] + 1):
        category_id = d.number("i_category_id", 1, 10, 0.3)
        category = d.text("i_category", CATEGORIES[(category_id - 1) % 10])
        class_id = rng.randint(1, 16)
        brand_id = d.number("i_brand_id", 1001001, 10016017, 0.3)
        manufact_id = d.number("i_manufact_id", 1, 1000)
        price = d.pick("i_current_price", None, 0.5)
        price = Decimal(price) + Decimal(rng.randint(0, 20)) / 100 if isinstance(price, Decimal) else d.money(0.5, 99)
        rows["item"].append((
            sk, f"AAAAAAAA{(sk + 1) // 2:08d}", d.text("i_item_desc", " ".join(rng.sample(WORDS, 4))), price,
            (price * Decimal("0.6")).quantize(Decimal("0.01")), brand_id, d.text("i_brand", f"brand #{brand_id % 30}"),
            class_id, d.text("i_class", f"class{class_id}"), category_id, category, manufact_id,
            d.text("i_manufact", f"manufact{manufact_id % 50}"), d.text("i_size", rng.choice(["small", "medium", "large"])),
            d.text("i_color", rng.choice(["red", "blue", "green", "white", "black"])),
            d.text("i_units", rng.choice(["Each", "Dozen", "Box", "Case"])), d.number("i_manager_id", 1, 100),
            d.text("i_product_name", " ".join(rng.sample(WORDS, 3)))))
    rows["customer_address"] = [(
        sk, str(rng.randint(1, 999)), d.text("ca_street_name", rng.choice(WORDS) + " Street"),
        rng.choice(["Ave", "St", "Blvd"]), f"Suite {rng.randint(1, 99)}", d.text("ca_city", rng.choice(WORDS).title()),
        d.text("ca_county", rng.choice(["Ziebach County", "Walker County", "Luce County"])),
        d.text("ca_state", rng.choice(["TX", "CA", "NY", "GA", "OH"])), d.text("ca_zip", f"{rng.randint(10000, 99999)}"),
        d.text("ca_country", "United States", 0.9), Decimal(d.number("ca_gmt_offset", -8, -5)),
        d.text("ca_location_type", rng.choice(["apartment", "condo", "single family"])))
        for sk in range(1, n["customer_address"] + 1)]
    rows["customer_demographics"] = [(
        sk, d.text("cd_gender", rng.choice("MF")), d.text("cd_marital_status", rng.choice("MSDWU")),
        d.text("cd_education_status", rng.choice(["Primary", "Secondary", "College", "2 yr Degree"])),
        rng.randrange(500, 10001, 500), d.text("cd_credit_rating", rng.choice(["Good", "Low Risk", "High Risk"])),
        d.number("cd_dep_count", 0, 6), d.number("cd_dep_employed_count", 0, 6),
        d.number("cd_dep_college_count", 0, 6)) for sk in range(1, n["customer_demographics"] + 1)]
    rows["household_demographics"] = [(
        sk, rng.randint(1, 20), d.text("hd_buy_potential", rng.choice([">10000", "5001-10000", "1001-5000", "0-500"])),
        d.number("hd_dep_count", 0, 9), d.number("hd_vehicle_count", -1, 4))
        for sk in range(1, n["household_demographics"] + 1)]
    rows["income_band"] = [(sk, (sk - 1) * 10000 + 1 if sk > 1 else 0, sk * 10000) for sk in range(1, 21)]
    rows["customer"] = []
    for sk in range(1, n["customer"] + 1):
        first = date_sk(sale_day(d))
        rows["customer"].append((
            sk, f"AAAAAAAA{sk:08d}", d.maybe_null(rng.randint(1, n["customer_demographics"])),
            d.maybe_null(rng.randint(1, n["household_demographics"])), rng.randint(1, n["customer_address"]),
            first + rng.randint(0, 30), first, rng.choice(["Mr.", "Ms.", "Dr."]), f"First{sk % 97}", f"Last{sk % 89}",
            d.text("c_preferred_cust_flag", rng.choice("YN")), rng.randint(1, 28), d.number("c_birth_month", 1, 12),
            d.number("c_birth_year", 1930, 1990), rng.choice(["UNITED STATES", "CANADA", "MEXICO"]), f"login{sk}",
            f"c{sk}@example.com", str(rng.randint(2452000, 2453000))))
    rows["store"] = [(
        sk, f"AAAAAAAA{(sk + 1) // 2:08d}", d.text("s_store_name", rng.choice(WORDS)), d.number("s_number_employees", 200, 300),
        rng.randint(1, 10), 1, d.text("s_company_name", "Unknown", 0.5), str(rng.randint(1, 999)), f"{rng.choice(WORDS)} Road",
        "Ave", f"Suite {sk}", d.text("s_city", rng.choice(["Midway", "Fairview", "Oak Grove"])),
        d.text("s_county", rng.choice(["Williamson County", "Ziebach County"])), d.text("s_state", rng.choice(["TN", "TX"])),
        d.text("s_zip", f"{rng.randint(30000, 39999)}"), Decimal(d.number("s_gmt_offset", -6, -5)))
        for sk in range(1, n["store"] + 1)]
    rows["warehouse"] = [(sk, f"Warehouse {sk}", rng.randint(100000, 900000), "Fairview", "Williamson County",
                          d.text("w_state", "TN"), "United States") for sk in range(1, n["warehouse"] + 1)]
    rows["web_site"] = [(sk, f"AAAAAAAA{sk:08d}", d.text("web_name", f"site_{sk}"), d.text("web_company_name", "pri"))
                        for sk in range(1, n["web_site"] + 1)]
    rows["web_page"] = [(sk, d.number("wp_char_count", 1000, 7000)) for sk in range(1, n["web_page"] + 1)]
    rows["call_center"] = [(sk, f"AAAAAAAA{sk:08d}", d.text("cc_name", f"center {sk}"), f"Manager {sk}",
                            d.text("cc_county", "Williamson County")) for sk in range(1, n["call_center"] + 1)]
    rows["catalog_page"] = [(sk, f"AAAAAAAA{sk:08d}") for sk in range(1, n["catalog_page"] + 1)]
    rows["promotion"] = [(sk, *(d.text(c, rng.choice("YN")) for c in ("p_channel_dmail", "p_channel_email",
                                                                       "p_channel_event", "p_channel_tv")))
                         for sk in range(1, n["promotion"] + 1)]
    rows["reason"] = [(sk, d.text("r_reason_desc", f"reason {sk}")) for sk in range(1, n["reason"] + 1)]
    rows["ship_mode"] = [(sk, d.text("sm_type", rng.choice(["EXPRESS", "LIBRARY", "REGULAR", "OVERNIGHT"])),
                          d.text("sm_carrier", rng.choice(["UPS", "FEDEX", "DHL", "USPS"])))
                         for sk in range(1, n["ship_mode"] + 1)]

    def amounts(prefix):
        quantity = d.number(f"{prefix}_quantity", 1, 100)
        quantity = quantity if quantity > 0 else rng.randint(1, 100)
        wholesale = d.money(1, 100)
        listed = (wholesale * Decimal(rng.randint(100, 200)) / 100).quantize(Decimal("0.01"))
        price = d.pick(f"{prefix}_sales_price", None, 0.3)
        price = price if isinstance(price, Decimal) else (listed * Decimal(rng.randint(20, 100)) / 100).quantize(Decimal("0.01"))
        return quantity, wholesale, listed, price

    def fk(limit):
        return d.maybe_null(rng.randint(1, limit))

    rows["store_sales"], rows["store_returns"] = [], []
    for ticket in range(1, 1301):
        day, customer, store = sale_day(d), fk(n["customer"]), fk(n["store"])
        sold = date_sk(day)
        for item in rng.sample(range(1, n["item"] + 1), rng.randint(1, 6)):
            q, wholesale, listed, price = amounts("ss")
            ext = price * q
            rows["store_sales"].append((
                sold, time_sk(d), item, customer, fk(n["customer_demographics"]), fk(n["household_demographics"]),
                fk(n["customer_address"]), store, fk(n["promotion"]), ticket, q, wholesale, listed, price,
                (listed - price) * q, ext, wholesale * q, listed * q, (ext * Decimal("0.05")).quantize(Decimal("0.01")),
                d.money(0, 50), ext, ext - wholesale * q))
            if rng.random() < 0.2:
                back = rng.randint(1, q)
                rows["store_returns"].append((sold + rng.randint(1, 90), item, customer, fk(n["customer_demographics"]),
                                              store, fk(n["reason"]), ticket, back, price * back,
                                              (price * back * Decimal("0.1")).quantize(Decimal("0.01"))))
    for channel, sales_table, returns_table in (("cs", "catalog_sales", "catalog_returns"),
                                                ("ws", "web_sales", "web_returns")):
        sales, returns = [], []
        for order in range(1, 701):
            day, customer = sale_day(d), fk(n["customer"])
            sold = date_sk(day)
            shipped = sold + rng.randint(1, 120)
            for item in rng.sample(range(1, n["item"] + 1), rng.randint(1, 5)):
                q, wholesale, listed, price = amounts(channel)
                ext = price * q
                ship_cost = (listed * q * Decimal(rng.randint(0, 10)) / 100).quantize(Decimal("0.01"))
                common = (q, wholesale, listed, price, (listed - price) * q, ext, wholesale * q, listed * q)
                if channel == "cs":
                    sales.append((sold, time_sk(d), shipped, customer, fk(n["customer_demographics"]),
                                  fk(n["household_demographics"]), fk(n["customer_address"]), customer,
                                  fk(n["customer_address"]), fk(n["call_center"]), fk(n["catalog_page"]),
                                  fk(n["ship_mode"]), fk(n["warehouse"]), item, fk(n["promotion"]), order, *common,
                                  d.money(0, 50), ship_cost, ext, ext + ship_cost, ext - wholesale * q))
                else:
                    sales.append((sold, time_sk(d), shipped, item, customer, fk(n["customer_address"]), customer,
                                  fk(n["household_demographics"]), fk(n["customer_address"]), fk(n["web_page"]),
                                  fk(n["web_site"]), fk(n["ship_mode"]), fk(n["warehouse"]), fk(n["promotion"]), order,
                                  *common, ship_cost, ext, ext - wholesale * q))
                if rng.random() < 0.2:
                    back = rng.randint(1, q)
                    amount = price * back
                    loss = (amount * Decimal("0.1")).quantize(Decimal("0.01"))
                    if channel == "cs":
                        returns.append((shipped + rng.randint(1, 60), item, customer, fk(n["customer_address"]),
                                        fk(n["call_center"]), fk(n["catalog_page"]), order, back, amount,
                                        amount + loss, amount - loss, loss, d.money(0, 20), loss))
                    else:
                        returns.append((shipped + rng.randint(1, 60), item, fk(n["customer_demographics"]),
                                        fk(n["customer_address"]), customer, fk(n["customer_demographics"]),
                                        fk(n["customer_address"]), fk(n["web_page"]), fk(n["reason"]), order, back,
                                        amount, d.money(0, 20), amount - loss, loss))
        rows[sales_table], rows[returns_table] = sales, returns
    # Stock counted every week of two years, for a quarter of the items in three warehouses.
    rows["inventory"] = []
    day = datetime.date(2000, 1, 6)
    while day.year < 2002:
        for item in range(4, n["item"] + 1, 4):
            for warehouse in range(1, 4):
                rows["inventory"].append((date_sk(day), item, warehouse, rng.choice([0, rng.randint(1, 1000)])))
        day += datetime.timedelta(days=7)
    return rows


def load(engine, connection, rows):
    statements = create_statements(TYPES[engine], COLUMNS, PRIMARY_KEYS, INDEXES)
    load_tables(engine, connection, statements, COLUMNS, rows)
