-- Stockora: the layout of "BenchRegister.mdb", the file an outside
-- point-of-sale bench program writes and the bench register window reads and empties.
--
-- Schema::createBenchDatabase runs this file inside one transaction; it holds no BEGIN/COMMIT.
-- Same type conventions as schema.sql. The tables have no counter: rows are addressed by rowid.
-- "Transaction" is an SQL keyword and must be quoted wherever it is named.
-- Post is delivered empty: the bench program (or a test) adds the 'admin' row.

CREATE TABLE BenchRegister (
    InvoiceNr      TEXT COLLATE NOCASE,              --  0
    PartID         INTEGER,                          --  1 Parts.PartID
    SKU            TEXT COLLATE NOCASE,              --  2
    PartName       TEXT COLLATE NOCASE,              --  3
    Description    TEXT COLLATE NOCASE,              --  4
    UnitPrice      MONEY DEFAULT 0,                  --  5
    Quantity       DOUBLE DEFAULT 0,                 --  6
    ExtPrice       MONEY DEFAULT 0,                  --  7
    "Transaction"  TEXT COLLATE NOCASE,              --  8 '+' = sale, anything else = return
    "Date"         DATE,                             --  9
    BenchNr        TEXT COLLATE NOCASE,              -- 10 bench identifier
    Salesman       TEXT COLLATE NOCASE               -- 11
);

CREATE TABLE InvoiceTotal (
    InvoiceNr  TEXT COLLATE NOCASE,                  -- 0
    NET        MONEY DEFAULT 0,                      -- 1
    TAX1       MONEY DEFAULT 0,                      -- 2
    TAX2       MONEY DEFAULT 0,                      -- 3
    BRUT       MONEY DEFAULT 0                       -- 4 gross total
);
CREATE INDEX InvoiceTotal_InvoiceNr ON InvoiceTotal (InvoiceNr);

CREATE TABLE Post (
    UserName  TEXT COLLATE NOCASE,                   -- 0 'admin'
    Password  TEXT COLLATE NOCASE                    -- 1 as the bench program writes it; the
                                                     --   window compares it exactly, in code
);

PRAGMA user_version = 1;
