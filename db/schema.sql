-- Stockora: the layout of "GL.mdb".
--
-- Schema::createDatabase runs this file inside one transaction; it holds no BEGIN/COMMIT.
-- Column order is the stored field order: code reads and writes several tables by 0-based
-- position (src/store/Fields.h names them) and the import copies tables field by position.
--
-- Conventions:
--   counter          INTEGER PRIMARY KEY AUTOINCREMENT
--   long / integer   INTEGER
--   double           DOUBLE
--   money            MONEY     the record store rounds to 4 decimals when writing it
--   boolean          BOOLEAN   -1 = true, 0 = false, NOT NULL DEFAULT 0
--   date             DATE      ISO text YYYY-MM-DD
--   text and memo    TEXT COLLATE NOCASE; the collation sits on the column so that comparisons
--                    are case-insensitive and the indexes serve `WHERE name = ?`
-- Quantities and amounts of a new row start at 0 (as numbers in the original engine did), so
-- totals never meet NULL. Reserved fields exist only to keep the positions; they are TEXT.
-- No triggers and no foreign keys: the engine enforces none of the links between tables.
-- The SQL of the views is standard SQL, readable by any connection and by the sqlite3 tool.

-- ---------------------------------------------------------------------------------------------
-- Items
-- ---------------------------------------------------------------------------------------------

CREATE TABLE Parts (
    PartID       INTEGER PRIMARY KEY AUTOINCREMENT,  --  0
    PartName     TEXT COLLATE NOCASE,                --  1 unique (index Parts_PartName)
    Catalog      TEXT COLLATE NOCASE,                --  2 item number
    Description  TEXT COLLATE NOCASE,                --  3
    Category     TEXT COLLATE NOCASE,                --  4 Category.CategoryName; 'PRODUCTS'
    Location     TEXT COLLATE NOCASE,                --  5 Location.Location
    InStock      INTEGER DEFAULT 0,                  --  6
    UnitPrice    MONEY DEFAULT 0,                    --  7 selling price
    Vendor       TEXT COLLATE NOCASE,                --  8 Vendors.Name
    CatalogNo    TEXT COLLATE NOCASE,                --  9 vendor's catalog number
    VendorPrice  MONEY DEFAULT 0,                    -- 10
    InOrder      INTEGER DEFAULT 0,                  -- 11 quantity on open purchase orders
    OrderNo      INTEGER DEFAULT 0,                  -- 12 last purchase order holding it
    OrderDate    DATE,                               -- 13
    Picture      TEXT COLLATE NOCASE,                -- 14 file name in "Pictures"
    Note         TEXT COLLATE NOCASE,                -- 15 memo
    LowQty       INTEGER DEFAULT 0,                  -- 16 low-level alert quantity
    Sp3          TEXT COLLATE NOCASE,                -- 17 barcode
    Sp4          TEXT COLLATE NOCASE,                -- 18 reserved
    Sp5          TEXT COLLATE NOCASE,                -- 19 reserved
    Sp6          TEXT COLLATE NOCASE                 -- 20 reserved
);
CREATE UNIQUE INDEX Parts_PartName ON Parts (PartName);
CREATE INDEX Parts_Catalog ON Parts (Catalog);
CREATE INDEX Parts_Sp3 ON Parts (Sp3);
-- The name after the filter field lets the stock tab list a category, location or vendor in
-- name order straight from the index.
CREATE INDEX Parts_Category ON Parts (Category, PartName);
CREATE INDEX Parts_Location ON Parts (Location, PartName);
CREATE INDEX Parts_Vendor ON Parts (Vendor, PartName);
-- The low-level list ("InStock < LowQty", written "InStock - LowQty < 0": same rows, both are
-- false when either value is NULL) holds only the items below their alert level, in name
-- order, with the two quantities: start-up reads the list from the index alone and never the
-- catalogue, and the list can be read a page at a time from any name on.
CREATE INDEX Parts_LowLevelNames ON Parts (PartName, InStock, LowQty) WHERE InStock - LowQty < 0;
-- The dashboard's stock value by category is read from this index alone, in category order: a
-- scan of the table itself takes seconds at a million items. Items out of stock add nothing and are left out; the
-- condition also keeps the index out of the plain category lookups, which Parts_Category serves
-- in name order.
CREATE INDEX Parts_StockValue ON Parts (Category, InStock, VendorPrice, UnitPrice) WHERE InStock <> 0;

CREATE TABLE Category (
    CatId         INTEGER PRIMARY KEY AUTOINCREMENT, -- 0
    CategoryName  TEXT COLLATE NOCASE,               -- 1
    F2            TEXT COLLATE NOCASE,               -- 2 reserved
    F3            TEXT COLLATE NOCASE,               -- 3 reserved
    F4            TEXT COLLATE NOCASE                -- 4 reserved
);
CREATE INDEX Category_CategoryName ON Category (CategoryName);

CREATE TABLE Location (
    LocationID  INTEGER PRIMARY KEY AUTOINCREMENT,   -- 0
    Location    TEXT COLLATE NOCASE,                 -- 1
    F2          TEXT COLLATE NOCASE,                 -- 2 reserved
    F3          TEXT COLLATE NOCASE,                 -- 3 reserved
    F4          TEXT COLLATE NOCASE                  -- 4 reserved
);
CREATE INDEX Location_Location ON Location (Location);

-- Every change of an item's stock, one row each, written in the same transaction as the change
-- by the database itself (the program's triggers), with why it happened and where.
CREATE TABLE StockMoves (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT, -- 0
    PartID        INTEGER,                           -- 1 Parts.PartID
    PartName      TEXT COLLATE NOCASE,               -- 2 the name at the time
    Delta         INTEGER DEFAULT 0,                 -- 3 the change (+ in, - out)
    InStockAfter  INTEGER DEFAULT 0,                 -- 4 the level after it
    Reason        TEXT COLLATE NOCASE,               -- 5 'Stock calculator', 'PO received', ...
    Document      TEXT COLLATE NOCASE,               -- 6 order or invoice number, when there is one
    UserName      TEXT COLLATE NOCASE,               -- 7
    Workstation   TEXT COLLATE NOCASE,               -- 8
    MovedAt       DATE                               -- 9 'YYYY-MM-DD HH:MM:SS', local time
);
-- One item's history newest first, and the level of every item at a date.
CREATE INDEX StockMoves_PartID ON StockMoves (PartID, ID);
CREATE INDEX StockMoves_MovedAt ON StockMoves (MovedAt);

-- ---------------------------------------------------------------------------------------------
-- Purchasing
-- ---------------------------------------------------------------------------------------------

CREATE TABLE Vendors (
    VendID     INTEGER PRIMARY KEY AUTOINCREMENT,    --  0
    Name       TEXT COLLATE NOCASE,                  --  1
    Address    TEXT COLLATE NOCASE,                  --  2
    City       TEXT COLLATE NOCASE,                  --  3
    Prov       TEXT COLLATE NOCASE,                  --  4 province
    Pays       TEXT COLLATE NOCASE,                  --  5 country
    PC         TEXT COLLATE NOCASE,                  --  6 zip
    Contact    TEXT COLLATE NOCASE,                  --  7
    Phone      TEXT COLLATE NOCASE,                  --  8
    Fax        TEXT COLLATE NOCASE,                  --  9
    Email      TEXT COLLATE NOCASE,                  -- 10
    Web        TEXT COLLATE NOCASE,                  -- 11
    TPSno      TEXT COLLATE NOCASE,                  -- 12 first tax registration number
    TPS        DOUBLE DEFAULT 0,                     -- 13 first tax rate, percent
    TVQno      TEXT COLLATE NOCASE,                  -- 14
    TVQ        DOUBLE DEFAULT 0,                     -- 15 second tax rate, percent
    Account    TEXT COLLATE NOCASE,                  -- 16
    CustNo     TEXT COLLATE NOCASE,                  -- 17 our customer number there
    AccessID   TEXT COLLATE NOCASE,                  -- 18
    WebID      TEXT COLLATE NOCASE,                  -- 19
    Pokrajina  TEXT COLLATE NOCASE                   -- 20 province as shown by Info/Order
);
CREATE INDEX Vendors_Name ON Vendors (Name);

-- One row per item name (not unique: a deleted item may keep its row).
CREATE TABLE bestprice (
    Part      TEXT COLLATE NOCASE,                   --  0 Parts.PartName
    vendor1   TEXT COLLATE NOCASE,                   --  1
    vendor2   TEXT COLLATE NOCASE,                   --  2
    vendor3   TEXT COLLATE NOCASE,                   --  3
    vendor4   TEXT COLLATE NOCASE,                   --  4
    vendor5   TEXT COLLATE NOCASE,                   --  5
    Price1    MONEY,                                 --  6
    Price2    MONEY,                                 --  7
    Price3    MONEY,                                 --  8
    Price4    MONEY,                                 --  9
    Price5    MONEY,                                 -- 10
    Catalog1  TEXT COLLATE NOCASE,                   -- 11
    Catalog2  TEXT COLLATE NOCASE,                   -- 12
    Catalog3  TEXT COLLATE NOCASE,                   -- 13
    Catalog4  TEXT COLLATE NOCASE,                   -- 14
    Catalog5  TEXT COLLATE NOCASE                    -- 15
);
CREATE INDEX bestprice_Part ON bestprice (Part);

-- Purchase orders. The order list is bound to whole rows: positions 0, 1, 2, 3, 5, 15, 16, 22
-- and 25 are read by position.
CREATE TABLE Orders (
    OrderNo       INTEGER PRIMARY KEY AUTOINCREMENT, --  0
    PO            TEXT COLLATE NOCASE,               --  1 purchase-order reference
    VendorName    TEXT COLLATE NOCASE,               --  2 Vendors.Name
    OrderDate     DATE,                              --  3
    VendorSales   TEXT COLLATE NOCASE,               --  4 vendor's sale-order number
    ShipDate      DATE,                              --  5
    ShipMet       TEXT COLLATE NOCASE,               --  6
    TermDate      DATE,                              --  7
    Net           MONEY DEFAULT 0,                   --  8
    TPS           MONEY DEFAULT 0,                   --  9
    TVQ           MONEY DEFAULT 0,                   -- 10
    Shipping      MONEY DEFAULT 0,                   -- 11
    Handling      MONEY DEFAULT 0,                   -- 12
    Discount      MONEY DEFAULT 0,                   -- 13
    Total         MONEY DEFAULT 0,                   -- 14
    Received      BOOLEAN NOT NULL DEFAULT 0,        -- 15
    RecDate       DATE,                              -- 16 day received
    Paid          MONEY DEFAULT 0,                   -- 17
    PaidDate      DATE,                              -- 18
    PaidRef       TEXT COLLATE NOCASE,               -- 19
    InvoiceNo     TEXT COLLATE NOCASE,               -- 20 vendor's invoice number
    Note          TEXT COLLATE NOCASE,               -- 21 memo
    Balance       MONEY DEFAULT 0,                   -- 22
    F23           TEXT COLLATE NOCASE,               -- 23 reserved
    F24           TEXT COLLATE NOCASE,               -- 24 reserved
    OrderComplet  BOOLEAN NOT NULL DEFAULT 0,        -- 25
    F26           TEXT COLLATE NOCASE                -- 26 reserved
);
CREATE INDEX Orders_VendorName ON Orders (VendorName);
CREATE INDEX Orders_OrderDate ON Orders (OrderDate);
CREATE INDEX Orders_RecDate ON Orders (RecDate);
-- The order list hides orders that are completed and paid, which are nearly all of them
-- after a few years: the open ones, with the columns the list shows, are read from here,
-- newest first, a page at a time from any order number down.
CREATE INDEX Orders_Open ON Orders (OrderNo, PO, VendorName, OrderDate, ShipDate, RecDate, Received, OrderComplet, Balance)
    WHERE OrderComplet = 0 OR Balance <> 0;

CREATE TABLE OrderDetails (
    OrderID      INTEGER DEFAULT 0,                  -- 0 Orders.OrderNo
    Part         TEXT COLLATE NOCASE,                -- 1 Parts.PartName
    CatalogNo    TEXT COLLATE NOCASE,                -- 2
    Description  TEXT COLLATE NOCASE,                -- 3 the item's category
    UnitPrice    DOUBLE DEFAULT 0,                   -- 4
    Qty          DOUBLE DEFAULT 0,                   -- 5
    ExtPrice     DOUBLE DEFAULT 0                    -- 6
);
CREATE INDEX OrderDetails_OrderID ON OrderDetails (OrderID);
CREATE INDEX OrderDetails_Part ON OrderDetails (Part);

-- ---------------------------------------------------------------------------------------------
-- Sales
-- ---------------------------------------------------------------------------------------------

CREATE TABLE Customers (
    CustID    INTEGER PRIMARY KEY AUTOINCREMENT,     --  0
    Name      TEXT COLLATE NOCASE,                   --  1 Sales.CustomerName
    Address   TEXT COLLATE NOCASE,                   --  2
    City      TEXT COLLATE NOCASE,                   --  3
    Prov      TEXT COLLATE NOCASE,                   --  4
    Pays      TEXT COLLATE NOCASE,                   --  5
    PC        TEXT COLLATE NOCASE,                   --  6 at most 10 characters
    Contact   TEXT COLLATE NOCASE,                   --  7
    Phone     TEXT COLLATE NOCASE,                   --  8
    Fax       TEXT COLLATE NOCASE,                   --  9
    F10       TEXT COLLATE NOCASE,                   -- 10 reserved
    F11       TEXT COLLATE NOCASE,                   -- 11 reserved
    F12       TEXT COLLATE NOCASE,                   -- 12 reserved
    F13       TEXT COLLATE NOCASE,                   -- 13 reserved
    Account   TEXT COLLATE NOCASE,                   -- 14
    CustNo    TEXT COLLATE NOCASE,                   -- 15
    AccessID  TEXT COLLATE NOCASE,                   -- 16
    WebID     TEXT COLLATE NOCASE,                   -- 17
    Email     TEXT COLLATE NOCASE,                   -- 18
    Web       TEXT COLLATE NOCASE,                   -- 19
    F20       TEXT COLLATE NOCASE,                   -- 20 reserved
    F21       TEXT COLLATE NOCASE                    -- 21 reserved
);
CREATE INDEX Customers_Name ON Customers (Name);

CREATE TABLE Sales (
    OrderNo       INTEGER PRIMARY KEY AUTOINCREMENT, --  0
    CustomerName  TEXT COLLATE NOCASE,               --  1 Customers.Name
    CustomerPO    TEXT COLLATE NOCASE,               --  2
    OrderDate     DATE,                              --  3
    InvoiceNo     TEXT COLLATE NOCASE,               --  4
    InvoiceDate   DATE,                              --  5
    ShipMet       TEXT COLLATE NOCASE,               --  6
    ShipDate      DATE,                              --  7
    Net           MONEY DEFAULT 0,                   --  8
    TPS           MONEY DEFAULT 0,                   --  9
    TVQ           MONEY DEFAULT 0,                   -- 10
    Shipping      MONEY DEFAULT 0,                   -- 11
    Handling      MONEY DEFAULT 0,                   -- 12
    Discount      MONEY DEFAULT 0,                   -- 13
    Total         MONEY DEFAULT 0,                   -- 14
    Paid          MONEY DEFAULT 0,                   -- 15
    PaidDate      DATE,                              -- 16
    PaidRef       TEXT COLLATE NOCASE,               -- 17
    Balance       MONEY DEFAULT 0,                   -- 18
    TermDate      DATE,                              -- 19
    Note          TEXT COLLATE NOCASE,               -- 20 memo
    ShipName      TEXT COLLATE NOCASE,               -- 21
    ShipAddress   TEXT COLLATE NOCASE,               -- 22 several lines
    SameAddress   BOOLEAN NOT NULL DEFAULT -1,       -- 23 true by default
    IncomeDate    DATE,                              -- 24
    F25           TEXT COLLATE NOCASE,               -- 25 packing-slip number
    F26           TEXT COLLATE NOCASE,               -- 26 '', 'Stock decreased', 'Old Record'
    F27           TEXT COLLATE NOCASE,               -- 27 reserved
    F28           TEXT COLLATE NOCASE                -- 28 reserved
);
CREATE INDEX Sales_CustomerName ON Sales (CustomerName);
CREATE INDEX Sales_InvoiceNo ON Sales (InvoiceNo);
-- The dashboard: a year's sales per month (and the orders whose lines it counts) read from the
-- order date's range; the overdue balance from the unsettled orders in invoice date order.
CREATE INDEX Sales_OrderDate ON Sales (OrderDate, Net);
CREATE INDEX Sales_Owing ON Sales (InvoiceDate, CustomerName, Balance) WHERE abs(Balance) >= 0.005;

CREATE TABLE SalesDetails (
    OrderID      INTEGER DEFAULT 0,                  -- 0 Sales.OrderNo
    PartID       INTEGER DEFAULT 0,                  -- 1 Parts.PartID
    Part         TEXT COLLATE NOCASE,                -- 2 Parts.PartName
    CatalogNo    TEXT COLLATE NOCASE,                -- 3
    Description  TEXT COLLATE NOCASE,                -- 4
    UnitPrice    MONEY DEFAULT 0,                    -- 5
    Qty          INTEGER DEFAULT 0,                  -- 6
    Discount     MONEY DEFAULT 0,                    -- 7 an amount
    ExtPrice     MONEY DEFAULT 0,                    -- 8
    Taxable      TEXT COLLATE NOCASE                 -- 9 'Yes' or 'No'
);
CREATE INDEX SalesDetails_OrderID ON SalesDetails (OrderID);
CREATE INDEX SalesDetails_Part ON SalesDetails (Part);
-- The dashboard's items sold most: the sold quantities of an order's lines (returns, negative
-- quantities, are not sales), read with the order's lines from the index alone.
CREATE INDEX SalesDetails_Sold ON SalesDetails (OrderID, Part, Qty) WHERE Qty > 0;

CREATE TABLE Payments (
    OrderID         INTEGER DEFAULT 0,               -- 0 Sales.OrderNo
    PaymentMethod   TEXT COLLATE NOCASE,             -- 1 at most 15 characters
    PaymentDate     DATE,                            -- 2
    PaymentAmount   MONEY DEFAULT 0,                 -- 3
    CardholderName  TEXT COLLATE NOCASE,             -- 4 at most 30 characters
    CreditCardNo    TEXT COLLATE NOCASE,             -- 5 at most 50 characters
    CardExpDate     TEXT COLLATE NOCASE              -- 6
);
CREATE INDEX Payments_OrderID ON Payments (OrderID);

-- Single row.
CREATE TABLE Invoice_PackList_Options (
    NextInvNo          INTEGER,                      --  0 up to 10 digits
    CustNameFirstChar  BOOLEAN NOT NULL DEFAULT 0,   --  1
    CutNumber          BOOLEAN NOT NULL DEFAULT 0,   --  2
    Dash               BOOLEAN NOT NULL DEFAULT 0,   --  3
    LZero              TEXT COLLATE NOCASE,          --  4 zeros only: leading-zero pattern
    PrintOrderNote     BOOLEAN NOT NULL DEFAULT 0,   --  5
    PrintLogo          BOOLEAN NOT NULL DEFAULT 0,   --  6
    PrintCopy          BOOLEAN NOT NULL DEFAULT 0,   --  7
    Printer            INTEGER DEFAULT 0,            --  8 index into the printer list
    ItemsPerPage       INTEGER,                      --  9 1 to 22
    PrintPackList      BOOLEAN NOT NULL DEFAULT 0,   -- 10
    InvoicesNote       TEXT COLLATE NOCASE,          -- 11 memo
    F12                TEXT COLLATE NOCASE,          -- 12 reserved
    F13                TEXT COLLATE NOCASE           -- 13 next packing-slip number
);

-- ---------------------------------------------------------------------------------------------
-- Products
-- ---------------------------------------------------------------------------------------------

CREATE TABLE Components (
    ProductID        INTEGER DEFAULT 0,              -- 0 product's Parts.PartID
    PartID           INTEGER DEFAULT 0,              -- 1 component's Parts.PartID
    PartName         TEXT COLLATE NOCASE,            -- 2
    Qty              DOUBLE DEFAULT 0,               -- 3
    VendorUnitPrice  MONEY DEFAULT 0                 -- 4
);
-- One line per (product, component); also the index of "the lines of a product".
CREATE UNIQUE INDEX Components_ProductPart ON Components (ProductID, PartID);

CREATE TABLE ProductsCategories (
    ID               INTEGER PRIMARY KEY AUTOINCREMENT, -- 0
    ProductCategory  TEXT COLLATE NOCASE,               -- 1
    Description      TEXT COLLATE NOCASE,               -- 2
    "Query"          TEXT COLLATE NOCASE                -- 3 view name: 'OurProducts' or 'Products_' + name
);

-- ---------------------------------------------------------------------------------------------
-- Users and settings
-- ---------------------------------------------------------------------------------------------

-- One row per login name; positions 0 to 14 are the item-sheet field choices.
CREATE TABLE UserPref (
    ExpProductID      BOOLEAN NOT NULL DEFAULT 0,    --  0
    ExpProductName    BOOLEAN NOT NULL DEFAULT 0,    --  1
    ExpCategory       BOOLEAN NOT NULL DEFAULT 0,    --  2
    ExpDescription    BOOLEAN NOT NULL DEFAULT 0,    --  3
    ExpLocation       BOOLEAN NOT NULL DEFAULT 0,    --  4
    ExpInStock        BOOLEAN NOT NULL DEFAULT 0,    --  5
    ExpUnitPrice      BOOLEAN NOT NULL DEFAULT 0,    --  6
    ExpVendor         BOOLEAN NOT NULL DEFAULT 0,    --  7
    ExpVendorCatalog  BOOLEAN NOT NULL DEFAULT 0,    --  8
    ExpVendorPrice    BOOLEAN NOT NULL DEFAULT 0,    --  9
    ExpInOrder        BOOLEAN NOT NULL DEFAULT 0,    -- 10
    ExpOrderNo        BOOLEAN NOT NULL DEFAULT 0,    -- 11
    ExpOrderDate      BOOLEAN NOT NULL DEFAULT 0,    -- 12
    ExpNote           BOOLEAN NOT NULL DEFAULT 0,    -- 13
    ExpCatalog        BOOLEAN NOT NULL DEFAULT 0,    -- 14
    F15               TEXT COLLATE NOCASE,           -- 15 reserved
    UserName          TEXT COLLATE NOCASE,           -- 16 display name
    Password          TEXT COLLATE NOCASE,           -- 17 empty = none (stored hashed)
    F18               TEXT COLLATE NOCASE,           -- 18 reserved
    F19               TEXT COLLATE NOCASE,           -- 19 reserved
    F20               TEXT COLLATE NOCASE,           -- 20 reserved
    LoginName         TEXT COLLATE NOCASE            -- 21 login name the row belongs to
);
CREATE INDEX UserPref_LoginName ON UserPref (LoginName);

-- Single row of settings and query parameters.
CREATE TABLE Init (
    ID         INTEGER PRIMARY KEY,                  --  0
    F1         TEXT COLLATE NOCASE,                  --  1 category of PartsByCat
    F2         TEXT COLLATE NOCASE,                  --  2 location of PartsByLoc
    F3         TEXT COLLATE NOCASE,                  --  3
    F4         TEXT COLLATE NOCASE,                  --  4
    F5         TEXT COLLATE NOCASE,                  --  5 vendor of PartsByVend
    F6         TEXT COLLATE NOCASE,                  --  6
    F7         TEXT COLLATE NOCASE,                  --  7
    F8         TEXT COLLATE NOCASE,                  --  8
    F9         TEXT COLLATE NOCASE,                  --  9
    F10        INTEGER,                              -- 10 product PartID of ComponentsQuery
    StartDate  DATE,                                 -- 11 period of the purchase reports
    EndDate    DATE,                                 -- 12
    Price      TEXT COLLATE NOCASE,                  -- 13 item name of B_Price
    F14        TEXT COLLATE NOCASE,                  -- 14 administrator password
    F15        TEXT COLLATE NOCASE,                  -- 15 '1': forgotten-password tool off
    F16        TEXT COLLATE NOCASE,                  -- 16 '1': deleting items off
    F17        TEXT COLLATE NOCASE,                  -- 17 'Enabled', 'Disabled' or empty
    F18        TEXT COLLATE NOCASE,                  -- 18
    F19        TEXT COLLATE NOCASE,                  -- 19
    F20        TEXT COLLATE NOCASE,                  -- 20
    F21        TEXT COLLATE NOCASE,                  -- 21
    F22        TEXT COLLATE NOCASE,                  -- 22
    F23        TEXT COLLATE NOCASE,                  -- 23
    F24        TEXT COLLATE NOCASE,                  -- 24
    F25        TEXT COLLATE NOCASE,                  -- 25
    F26        TEXT COLLATE NOCASE                   -- 26
);

-- ---------------------------------------------------------------------------------------------
-- Saved queries (views). Names and output columns are what the program relies on.
-- The parameters live in the single Init row.
-- ---------------------------------------------------------------------------------------------

-- Products: all Parts columns in table order; the record store updates Parts by PartID.
CREATE VIEW OurProducts AS
    SELECT * FROM Parts WHERE Category = 'PRODUCTS';

CREATE VIEW ComponentsQuery AS
    SELECT * FROM Components WHERE ProductID = (SELECT F10 FROM Init);

-- Sub-category views are created by the program as
-- "select * from BOM where Category = '<category>'", so BOM offers every item with all Parts
-- columns; the sub-category view picks the category.
CREATE VIEW BOM AS
    SELECT * FROM Parts;

-- Stock summary filters.
CREATE VIEW PartsByCat AS
    SELECT * FROM Parts WHERE Category = (SELECT F1 FROM Init);

CREATE VIEW PartsByLoc AS
    SELECT * FROM Parts WHERE Location = (SELECT F2 FROM Init);

CREATE VIEW PartsByVend AS
    SELECT * FROM Parts WHERE Vendor = (SELECT F5 FROM Init);

-- Product pricing report.
CREATE VIEW B_Price AS
    SELECT Part, vendor1, vendor2, vendor3, vendor4, vendor5,
           Price1, Price2, Price3, Price4, Price5,
           Catalog1, Catalog2, Catalog3, Catalog4, Catalog5
    FROM bestprice
    -- The first row in table order when a deleted item left a row of the same name.
    WHERE rowid = (SELECT min(rowid) FROM bestprice WHERE Part = (SELECT Price FROM Init));

-- Purchase reports: the orders whose order date (OrdersSum, PartsInOrderSum) or
-- received date (RecOrdSum, RecParts) lies between Init.StartDate and Init.EndDate.
CREATE VIEW OrdersSum AS
    SELECT VendorName,
           SUM(Net)       AS "Sum Of Net",
           SUM(TPS)       AS "Sum Of TPS",
           SUM(TVQ)       AS "Sum Of TVQ",
           SUM(Shipping)  AS "Sum Of Shipping",
           SUM(Handling)  AS "Sum Of Handling",
           SUM(Discount)  AS "Sum Of Discount",
           SUM(Total)     AS "Sum Of Total",
           SUM(Paid)      AS "Sum Of Paid",
           SUM(Balance)   AS "Sum Of Balance",
           COUNT(OrderNo) AS "Count Of Orders"
    FROM Orders
    WHERE OrderDate BETWEEN (SELECT StartDate FROM Init) AND (SELECT EndDate FROM Init)
    GROUP BY VendorName
    ORDER BY VendorName;

CREATE VIEW RecOrdSum AS
    SELECT VendorName,
           SUM(Net)       AS "Sum Of Net",
           SUM(TPS)       AS "Sum Of TPS",
           SUM(TVQ)       AS "Sum Of TVQ",
           SUM(Shipping)  AS "Sum Of Shipping",
           SUM(Handling)  AS "Sum Of Handling",
           SUM(Discount)  AS "Sum Of Discount",
           SUM(Total)     AS "Sum Of Total",
           SUM(Paid)      AS "Sum Of Paid",
           SUM(Balance)   AS "Sum Of Balance",
           COUNT(OrderNo) AS "Count Of Orders"
    FROM Orders
    WHERE RecDate BETWEEN (SELECT StartDate FROM Init) AND (SELECT EndDate FROM Init)
    GROUP BY VendorName
    ORDER BY VendorName;

-- The two summaries have the same columns, so one grid shows either.
CREATE VIEW OrdersSumAll AS
    SELECT SUM("Sum Of Net")       AS "Sum Of Sum Of Net",
           SUM("Sum Of TPS")       AS "Sum Of Sum Of TPS",
           SUM("Sum Of TVQ")       AS "Sum Of Sum Of TVQ",
           SUM("Sum Of Shipping")  AS "Sum Of Sum Of Shipping",
           SUM("Sum Of Handling")  AS "Sum Of Sum Of Handling",
           SUM("Sum Of Discount")  AS "Sum Of Sum Of Discount",
           SUM("Sum Of Total")     AS "Sum Of Sum Of Total",
           SUM("Sum Of Paid")      AS "Sum Of Sum Of Paid",
           SUM("Sum Of Balance")   AS "Sum Of Sum Of Balance",
           SUM("Count Of Orders")  AS "Sum Of Count Of Orders",
           COUNT(*)                AS "Count Of OrdersSum"
    FROM OrdersSum;

CREATE VIEW RecOrdSumAll AS
    SELECT SUM("Sum Of Net")       AS "Sum Of Sum Of Net",
           SUM("Sum Of TPS")       AS "Sum Of Sum Of TPS",
           SUM("Sum Of TVQ")       AS "Sum Of Sum Of TVQ",
           SUM("Sum Of Shipping")  AS "Sum Of Sum Of Shipping",
           SUM("Sum Of Handling")  AS "Sum Of Sum Of Handling",
           SUM("Sum Of Discount")  AS "Sum Of Sum Of Discount",
           SUM("Sum Of Total")     AS "Sum Of Sum Of Total",
           SUM("Sum Of Paid")      AS "Sum Of Sum Of Paid",
           SUM("Sum Of Balance")   AS "Sum Of Sum Of Balance",
           SUM("Count Of Orders")  AS "Sum Of Count Of Orders",
           COUNT(*)                AS "Count Of OrdersSum"
    FROM RecOrdSum;

CREATE VIEW PartsInOrderSum AS
    SELECT d.Part           AS Part,
           AVG(d.UnitPrice) AS "Avg Of UnitPrice",
           MIN(d.UnitPrice) AS "Min Of UnitPrice",
           MAX(d.UnitPrice) AS "Max Of UnitPrice",
           SUM(d.Qty)       AS "Sum Of Qty",
           SUM(d.ExtPrice)  AS "Sum Of ExtPrice",
           COUNT(*)         AS "Count Of OrderDetails"
    FROM OrderDetails AS d
    INNER JOIN Orders AS o ON o.OrderNo = d.OrderID
    WHERE o.OrderDate BETWEEN (SELECT StartDate FROM Init) AND (SELECT EndDate FROM Init)
    GROUP BY d.Part
    ORDER BY d.Part;

CREATE VIEW RecParts AS
    SELECT d.Part           AS Part,
           AVG(d.UnitPrice) AS "Avg Of UnitPrice",
           MIN(d.UnitPrice) AS "Min Of UnitPrice",
           MAX(d.UnitPrice) AS "Max Of UnitPrice",
           SUM(d.Qty)       AS "Sum Of Qty",
           SUM(d.ExtPrice)  AS "Sum Of ExtPrice",
           COUNT(*)         AS "Count Of OrderDetails"
    FROM OrderDetails AS d
    INNER JOIN Orders AS o ON o.OrderNo = d.OrderID
    WHERE o.RecDate BETWEEN (SELECT StartDate FROM Init) AND (SELECT EndDate FROM Init)
    GROUP BY d.Part
    ORDER BY d.Part;

CREATE VIEW PartsInOrderSumAll AS
    SELECT SUM("Sum Of Qty")            AS "Sum Of Sum Of Qty",
           SUM("Sum Of ExtPrice")       AS "Sum Of Sum Of ExtPrice",
           SUM("Count Of OrderDetails") AS "Sum Of Count Of OrderDetails",
           COUNT(*)                     AS "Count Of PartsInOrderSum"
    FROM PartsInOrderSum;

CREATE VIEW RecPartsAll AS
    SELECT SUM("Sum Of Qty")            AS "Sum Of Sum Of Qty",
           SUM("Sum Of ExtPrice")       AS "Sum Of Sum Of ExtPrice",
           SUM("Count Of OrderDetails") AS "Sum Of Count Of OrderDetails",
           COUNT(*)                     AS "Count Of PartsInOrderSum"
    FROM RecParts;

-- ---------------------------------------------------------------------------------------------
-- Single rows delivered with the database
-- ---------------------------------------------------------------------------------------------

-- Everything empty: F17 NULL makes the first start ask the stock-adjustment question.
INSERT INTO Init (ID) VALUES (1);

-- Plain numbering (1, 2, 3 ...; LZero of one character does not pad), logo on, one invoice
-- without duplicate or packing slip, first printer, the full 22 lines per page.
INSERT INTO Invoice_PackList_Options
    (NextInvNo, CustNameFirstChar, CutNumber, Dash, LZero, PrintOrderNote, PrintLogo,
     PrintCopy, Printer, ItemsPerPage, PrintPackList, InvoicesNote, F12, F13)
VALUES (1, 0, 0, 0, '0', 0, -1, 0, 0, 22, 0, NULL, NULL, '1');

-- The default product list; it cannot be deleted.
INSERT INTO ProductsCategories (ID, ProductCategory, Description, "Query")
VALUES (1, 'Our Products', 'All products (category PRODUCTS)', 'OurProducts');

PRAGMA user_version = 5;
