"""The statements each source's export tools write around a table (mysqldump, pg_dump, SQL
Server Management Studio's "Script Table as", Oracle's DBMS_METADATA.GET_DDL, Snowflake's
GET_DDL, SQLite's .dump, DuckDB's EXPORT DATABASE, the SHOW CREATE TABLE of ClickHouse, Spark,
Databricks and Trino, BigQuery's INFORMATION_SCHEMA.TABLES ddl, Redshift's SHOW TABLE and
Teradata's), as data: a name's quoting, the words after a NOT NULL or a column, the key's
clause, the options between the name and the columns and after the table (formatted with the
key's columns, {cols}, and the first column, {first}), and the statements before and after.
The sweep draws a table and writes it as the tool would; each statement must be read, in the
source's dialect and into every target. Names stay unqualified: the sweep's schemas are its own."""

_STORAGE = ("STORAGE(INITIAL 65536 NEXT 1048576 MINEXTENTS 1 MAXEXTENTS 2147483645 PCTINCREASE 0 FREELISTS 1 "
            "FREELIST GROUPS 1 BUFFER_POOL DEFAULT FLASH_CACHE DEFAULT CELL_FLASH_CACHE DEFAULT)")
_SSMS_KEY_OPTIONS = ("WITH (PAD_INDEX = OFF, STATISTICS_NORECOMPUTE = OFF, IGNORE_DUP_KEY = OFF, ALLOW_ROW_LOCKS = ON, "
                     "ALLOW_PAGE_LOCKS = ON, OPTIMIZE_FOR_SEQUENTIAL_KEY = OFF) ON [PRIMARY]")

EXPORTS = {
    "mysql": [{
        "tool": "mysqldump",
        "quote": "`{}`",
        "before": ["/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */",
                   "/*!40101 SET NAMES utf8mb4 */",
                   "/*!40103 SET @OLD_TIME_ZONE=@@TIME_ZONE */",
                   "/*!40103 SET TIME_ZONE='+00:00' */",
                   "/*!40014 SET @OLD_UNIQUE_CHECKS=@@UNIQUE_CHECKS, UNIQUE_CHECKS=0 */",
                   "/*!40014 SET @OLD_FOREIGN_KEY_CHECKS=@@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS=0 */",
                   "/*!40111 SET @OLD_SQL_NOTES=@@SQL_NOTES, SQL_NOTES=0 */",
                   "DROP TABLE IF EXISTS {t}",
                   "/*!40101 SET @saved_cs_client     = @@character_set_client */",
                   "/*!50503 SET character_set_client = utf8mb4 */"],
        "key": "PRIMARY KEY ({cols})",
        "suffix": " ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci",
        "after": ["/*!40101 SET character_set_client = @saved_cs_client */",
                  "LOCK TABLES {t} WRITE",
                  "/*!40000 ALTER TABLE {t} DISABLE KEYS */",
                  "/*!40000 ALTER TABLE {t} ENABLE KEYS */",
                  "UNLOCK TABLES",
                  "/*!40103 SET TIME_ZONE=@OLD_TIME_ZONE */",
                  "/*!40014 SET FOREIGN_KEY_CHECKS=@OLD_FOREIGN_KEY_CHECKS */",
                  "/*!40014 SET UNIQUE_CHECKS=@OLD_UNIQUE_CHECKS */",
                  "/*!40101 SET CHARACTER_SET_CLIENT=@OLD_CHARACTER_SET_CLIENT */",
                  "/*!40111 SET SQL_NOTES=@OLD_SQL_NOTES */"],
    }, {
        "tool": "SHOW CREATE TABLE of MySQL 8",
        "quote": "`{}`",
        "before": ["SET NAMES utf8mb4"],
        "key": "PRIMARY KEY ({cols})",
        "suffix": " ENGINE=InnoDB AUTO_INCREMENT=1 DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_0900_ai_ci ROW_FORMAT=DYNAMIC",
        "after": [],
    }],
    "postgres": [{
        "tool": "pg_dump",
        "quote": "{}",
        "before": ["SET statement_timeout = 0", "SET lock_timeout = 0", "SET idle_in_transaction_session_timeout = 0",
                   "SET client_encoding = 'UTF8'", "SET standard_conforming_strings = on",
                   "SET check_function_bodies = false", "SET xmloption = content", "SET client_min_messages = warning",
                   "SET row_security = off", "SET default_tablespace = ''", "SET default_table_access_method = heap"],
        # pg_dump adds the key after the table, as a constraint of its own.
        "key": None,
        "suffix": "",
        "after": ["ALTER TABLE {t} OWNER TO CURRENT_USER",
                  "ALTER TABLE ONLY {t} ADD CONSTRAINT {t}_pkey PRIMARY KEY ({cols})"],
    }],
    "tsql": [{
        "tool": "SSMS Script Table as CREATE",
        "quote": "[{}]",
        "types": "[{}]",
        "before": ["SET ANSI_NULLS ON", "SET QUOTED_IDENTIFIER ON"],
        "key": f"CONSTRAINT [PK_{{t_bare}}] PRIMARY KEY CLUSTERED ({{cols_asc}}) {_SSMS_KEY_OPTIONS}",
        "suffix": " ON [PRIMARY]",
        # SSMS scripts each default as a constraint of its own, in two pairs of parentheses.
        "defaults": "ALTER TABLE {t} ADD CONSTRAINT [DF_{t_bare}_{c_bare}] DEFAULT (({d})) FOR {c}",
        "after": [],
    }],
    "oracle": [{
        "tool": "DBMS_METADATA.GET_DDL",
        "quote": '"{}"',
        "upper": True,
        "not_null": " NOT NULL ENABLE",
        "before": [],
        "key": (f'CONSTRAINT "{{t_bare}}_PK" PRIMARY KEY ({{cols}}) USING INDEX PCTFREE 10 INITRANS 2 MAXTRANS 255 '
                f'COMPUTE STATISTICS {_STORAGE} TABLESPACE "USERS" ENABLE'),
        "suffix": (f' SEGMENT CREATION IMMEDIATE PCTFREE 10 PCTUSED 40 INITRANS 1 MAXTRANS 255 NOCOMPRESS LOGGING '
                   f'{_STORAGE} TABLESPACE "USERS"'),
        "after": [],
    }],
    "snowflake": [{
        "tool": "GET_DDL",
        "quote": "{}",
        "upper": True,
        "create": "create or replace TABLE",
        "before": [],
        "key": "primary key ({cols})",
        "suffix": "",
        "after": [],
    }],
    "sqlite": [{
        "tool": ".dump",
        "quote": "{}",
        "before": ["PRAGMA foreign_keys=OFF", "BEGIN TRANSACTION"],
        "key": "PRIMARY KEY({cols})",
        "suffix": "",
        "after": ["COMMIT"],
    }],
    "duckdb": [{
        "tool": "EXPORT DATABASE",
        "quote": "{}",
        "before": [],
        "key": "PRIMARY KEY({cols})",
        "suffix": "",
        "after": [],
    }],
    "clickhouse": [{
        "tool": "SHOW CREATE TABLE",
        "quote": "`{}`",
        "options": "\n",
        "before": [],
        # The order is the key: MergeTree keeps no other.
        "key": None,
        "suffix": "\nENGINE = MergeTree\nORDER BY {cols}\nSETTINGS index_granularity = 8192",
        "after": [],
    }],
    "spark": [{
        "tool": "SHOW CREATE TABLE",
        "quote": "{}",
        "before": [],
        "key": None,
        "suffix": "\nUSING parquet",
        "after": [],
    }, {
        "tool": "SHOW CREATE TABLE of a Delta table",
        "quote": "`{}`",
        "before": [],
        "key": None,
        "suffix": "\nUSING delta\nTBLPROPERTIES (\n  'delta.minReaderVersion' = '1',\n  'delta.minWriterVersion' = '2')",
        "after": [],
    }],
    "databricks": [{
        "tool": "SHOW CREATE TABLE",
        "quote": "`{}`",
        "before": [],
        "key": None,
        "suffix": ("\nUSING delta\nTBLPROPERTIES (\n  'delta.enableDeletionVectors' = 'true',\n"
                   "  'delta.feature.allowColumnDefaults' = 'supported',\n  'delta.feature.deletionVectors' = 'supported',\n"
                   "  'delta.minReaderVersion' = '3',\n  'delta.minWriterVersion' = '7')"),
        "after": [],
    }],
    "bigquery": [{
        "tool": "INFORMATION_SCHEMA.TABLES ddl",
        "quote": "`{}`",
        "options": "\n",
        "before": [],
        "key": "PRIMARY KEY ({cols}) NOT ENFORCED",
        "suffix": "",
        "after": [],
    }],
    "redshift": [{
        "tool": "SHOW TABLE",
        "quote": "{}",
        "column_suffix": " ENCODE raw",
        "before": [],
        "key": "PRIMARY KEY ({cols})",
        "suffix": "\nDISTSTYLE AUTO",
        "after": [],
    }, {
        "tool": "v_generate_tbl_ddl",
        "quote": "{}",
        "create": "CREATE TABLE IF NOT EXISTS",
        "options": "\n",
        "column_suffix": " ENCODE lzo",
        "before": [],
        "key": "PRIMARY KEY ({cols})",
        # DISTKEY takes one column.
        "suffix": "\nDISTSTYLE KEY\nDISTKEY ({first})\nSORTKEY ({cols})",
        "after": [],
    }],
    "teradata": [{
        "tool": "SHOW TABLE",
        "quote": "{}",
        "create": "CREATE MULTISET TABLE",
        "options": (" ,FALLBACK ,\n     NO BEFORE JOURNAL,\n     NO AFTER JOURNAL,\n     CHECKSUM = DEFAULT,\n"
                    "     DEFAULT MERGEBLOCKRATIO,\n     MAP = TD_MAP1\n     "),
        "before": [],
        "key": None,
        "suffix": "\nUNIQUE PRIMARY INDEX ( {cols} )",
        "after": [],
    }],
    "trino": [{
        "tool": "SHOW CREATE TABLE",
        "quote": "{}",
        "before": [],
        "key": None,
        "suffix": "\nWITH (\n   format = 'ORC'\n)",
        "after": [],
    }],
}
