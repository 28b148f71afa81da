/*
 * Each table's field list is written once as a macro that takes another macro and applies it to
 * every field. STOCKORA_FIELD_TABLE_ expands that list twice: once into an unnamed enum of 0-based
 * positions followed by FieldCount, and once into a constexpr array of the same names as strings,
 * with the table's name beside them in one namespace per table. Because both come from the same
 * list, adding, removing or moving a field shifts the later positions and their names together,
 * and the array's length is FieldCount by construction. All list and helper macros are undefined
 * after use, so includers see only the namespaces. The static_asserts at the end pin the positions
 * that other code relies on, so a shifted list fails to compile instead of reading the wrong
 * column.
 */
#pragma once
// Field positions of the tables of "GL.mdb" and "BenchRegister.mdb".
//
// Several tables are read and written by 0-based field position as well as by name. Each table
// below is one list of its fields in stored order; from that list come, in namespace
// <Table>Field:
//   - the position constants:   PartsField::PartName == 1, OrdersField::Balance == 22, ...
//   - FieldCount:               the number of fields of the table
//   - Names[FieldCount]:        the field names in stored order ("PartID", "PartName", ...)
//   - Table:                    the table's name as spelled in the database ("Parts", "bestprice")
// db/schema.sql and db/bench_schema.sql must create the same columns in the same order;
// tests/store/tst_schema.cpp checks every table of a fresh database against Names.
//
// Fields named F<n> or Sp<n> are reserved (kept only for their positions) unless a comment
// says what the program keeps in them.

#include <array>

namespace stockora::detail {
// A fixed-size array of C string pointers whose size N is the enum's FieldCount. It holds pointers
// to string literals, which have static storage, so Names can be constexpr and nothing is built at
// run time.
template<std::size_t N>
using FieldNames = std::array<const char *, N>;
} // namespace stockora::detail

// Turns one field into an enumerator followed by a comma. Enumerators number 0, 1, 2, … in list
// order, so the FieldCount enumerator written after the last field equals the number of fields.
// For example, the three fields A, B, C give A 0, B 1, C 2 and FieldCount 3.
#define STOCKORA_FIELD_ENUM_(name) name,
// Turns one field into its spelling as a string literal with the # operator, followed by a comma,
// so Names[k] is exactly the enumerator at position k. For example,
// PartsField::Names[PartsField::PartName] is "PartName". The trailing comma after the last name is
// allowed in a braced initializer.
#define STOCKORA_FIELD_NAME_(name) #name,
// Opens stockora::Ns as a nested namespace and defines Table, the positions and Names there, so
// fields that share a name in two tables (OrderNo in OrdersField and SalesField) stay apart.
// detail::FieldNames is found through the enclosing stockora namespace. The enum is unnamed with
// int underneath, so positions are plain ints that index Names and record fields without casts.
// Table and Names are inline constexpr, so every translation unit that includes this header shares
// one definition.
#define STOCKORA_FIELD_TABLE_(Ns, tableName, LIST)                                               \
    namespace stockora::Ns {                                                                   \
    inline constexpr char Table[] = tableName;                                                 \
    enum : int { LIST(STOCKORA_FIELD_ENUM_) FieldCount };                                      \
    inline constexpr detail::FieldNames<FieldCount> Names = {LIST(STOCKORA_FIELD_NAME_)};      \
    }

// ---- Items ---------------------------------------------------------------------------------

#define STOCKORA_PARTS_(F)                                                                     \
    F(PartID)      /*  0 counter */                                                            \
    F(PartName)    /*  1 unique, case-insensitive */                                           \
    F(Catalog)     /*  2 item number */                                                        \
    F(Description) /*  3 */                                                                    \
    F(Category)    /*  4 'PRODUCTS' marks the business's products */                           \
    F(Location)    /*  5 */                                                                    \
    F(InStock)     /*  6 */                                                                    \
    F(UnitPrice)   /*  7 money */                                                              \
    F(Vendor)      /*  8 */                                                                    \
    F(CatalogNo)   /*  9 vendor's catalog number */                                            \
    F(VendorPrice) /* 10 money */                                                              \
    F(InOrder)     /* 11 */                                                                    \
    F(OrderNo)     /* 12 */                                                                    \
    F(OrderDate)   /* 13 */                                                                    \
    F(Picture)     /* 14 */                                                                    \
    F(Note)        /* 15 */                                                                    \
    F(LowQty)      /* 16 low-level alert quantity */                                           \
    F(Sp3)         /* 17 barcode */                                                            \
    F(Sp4)         /* 18 */                                                                    \
    F(Sp5)         /* 19 */                                                                    \
    F(Sp6)         /* 20 */
// Gives PartsField::PartID 0 through Sp6 20, so FieldCount is 21 and Names holds 21 entries. The
// numbers in the list's comments are only notes; the order of the F(...) entries alone decides
// each position.
STOCKORA_FIELD_TABLE_(PartsField, "Parts", STOCKORA_PARTS_)

#define STOCKORA_CATEGORY_(F) F(CatId) F(CategoryName) F(F2) F(F3) F(F4)
STOCKORA_FIELD_TABLE_(CategoryField, "Category", STOCKORA_CATEGORY_)

#define STOCKORA_LOCATION_(F) F(LocationID) F(Location) F(F2) F(F3) F(F4)
STOCKORA_FIELD_TABLE_(LocationField, "Location", STOCKORA_LOCATION_)
// The stock history: one row a change of an item's stock (see Database::setStockMoveReason).
#define STOCKORA_STOCKMOVES_(F)                                                                \
    F(ID) F(PartID) F(PartName) F(Delta) F(InStockAfter) F(Reason) F(Document) F(UserName)      \
        F(Workstation) F(MovedAt)
STOCKORA_FIELD_TABLE_(StockMovesField, "StockMoves", STOCKORA_STOCKMOVES_)

// ---- Purchasing ----------------------------------------------------------------------------

// In the vendor window's order (the Enter key walks them so), then Pokrajina.
#define STOCKORA_VENDORS_(F)                                                                   \
    F(VendID)    /*  0 counter */                                                              \
    F(Name)      /*  1 */                                                                      \
    F(Address)   /*  2 */                                                                      \
    F(City)      /*  3 */                                                                      \
    F(Prov)      /*  4 */                                                                      \
    F(Pays)      /*  5 country */                                                              \
    F(PC)        /*  6 zip */                                                                  \
    F(Contact)   /*  7 */                                                                      \
    F(Phone)     /*  8 */                                                                      \
    F(Fax)       /*  9 */                                                                      \
    F(Email)     /* 10 */                                                                      \
    F(Web)       /* 11 */                                                                      \
    F(TPSno)     /* 12 */                                                                      \
    F(TPS)       /* 13 first tax rate, percent */                                              \
    F(TVQno)     /* 14 */                                                                      \
    F(TVQ)       /* 15 second tax rate, percent */                                             \
    F(Account)   /* 16 */                                                                      \
    F(CustNo)    /* 17 */                                                                      \
    F(AccessID)  /* 18 */                                                                      \
    F(WebID)     /* 19 */                                                                      \
    F(Pokrajina) /* 20 province shown by the vendor card and the order window */
STOCKORA_FIELD_TABLE_(VendorsField, "Vendors", STOCKORA_VENDORS_)

// Slot k (1 to 5) of a row: vendor<k>, Price<k>, Catalog<k>; vendor1 + (k - 1) etc.
#define STOCKORA_BESTPRICE_(F)                                                                 \
    F(Part)                                                                                    \
    F(vendor1) F(vendor2) F(vendor3) F(vendor4) F(vendor5)                                     \
    F(Price1) F(Price2) F(Price3) F(Price4) F(Price5)                                          \
    F(Catalog1) F(Catalog2) F(Catalog3) F(Catalog4) F(Catalog5)
STOCKORA_FIELD_TABLE_(BestPriceField, "bestprice", STOCKORA_BESTPRICE_)

#define STOCKORA_ORDERS_(F)                                                                    \
    F(OrderNo)      /*  0 counter */                                                           \
    F(PO)           /*  1 */                                                                   \
    F(VendorName)   /*  2 */                                                                   \
    F(OrderDate)    /*  3 */                                                                   \
    F(VendorSales)  /*  4 */                                                                   \
    F(ShipDate)     /*  5 */                                                                   \
    F(ShipMet)      /*  6 */                                                                   \
    F(TermDate)     /*  7 */                                                                   \
    F(Net)          /*  8 */                                                                   \
    F(TPS)          /*  9 */                                                                   \
    F(TVQ)          /* 10 */                                                                   \
    F(Shipping)     /* 11 */                                                                   \
    F(Handling)     /* 12 */                                                                   \
    F(Discount)     /* 13 */                                                                   \
    F(Total)        /* 14 */                                                                   \
    F(Received)     /* 15 boolean */                                                           \
    F(RecDate)      /* 16 */                                                                   \
    F(Paid)         /* 17 */                                                                   \
    F(PaidDate)     /* 18 */                                                                   \
    F(PaidRef)      /* 19 */                                                                   \
    F(InvoiceNo)    /* 20 vendor's invoice number */                                           \
    F(Note)         /* 21 */                                                                   \
    F(Balance)      /* 22 */                                                                   \
    F(F23)          /* 23 */                                                                   \
    F(F24)          /* 24 */                                                                   \
    F(OrderComplet) /* 25 boolean */                                                           \
    F(F26)          /* 26 */
STOCKORA_FIELD_TABLE_(OrdersField, "Orders", STOCKORA_ORDERS_)

#define STOCKORA_ORDERDETAILS_(F)                                                              \
    F(OrderID) F(Part) F(CatalogNo) F(Description) F(UnitPrice) F(Qty) F(ExtPrice)
STOCKORA_FIELD_TABLE_(OrderDetailsField, "OrderDetails", STOCKORA_ORDERDETAILS_)

// ---- Sales ---------------------------------------------------------------------------------

#define STOCKORA_CUSTOMERS_(F)                                                                 \
    F(CustID)   /*  0 counter */                                                               \
    F(Name)     /*  1 */                                                                       \
    F(Address)  /*  2 */                                                                       \
    F(City)     /*  3 */                                                                       \
    F(Prov)     /*  4 */                                                                       \
    F(Pays)     /*  5 */                                                                       \
    F(PC)       /*  6 */                                                                       \
    F(Contact)  /*  7 */                                                                       \
    F(Phone)    /*  8 */                                                                       \
    F(Fax)      /*  9 */                                                                       \
    F(F10) F(F11) F(F12) F(F13)                                                                \
    F(Account)  /* 14 */                                                                       \
    F(CustNo)   /* 15 */                                                                       \
    F(AccessID) /* 16 */                                                                       \
    F(WebID)    /* 17 */                                                                       \
    F(Email)    /* 18 */                                                                       \
    F(Web)      /* 19 */                                                                       \
    F(F20) F(F21)
STOCKORA_FIELD_TABLE_(CustomersField, "Customers", STOCKORA_CUSTOMERS_)

#define STOCKORA_SALES_(F)                                                                     \
    F(OrderNo)      /*  0 counter */                                                           \
    F(CustomerName) /*  1 */                                                                   \
    F(CustomerPO)   /*  2 */                                                                   \
    F(OrderDate)    /*  3 */                                                                   \
    F(InvoiceNo)    /*  4 */                                                                   \
    F(InvoiceDate)  /*  5 */                                                                   \
    F(ShipMet)      /*  6 */                                                                   \
    F(ShipDate)     /*  7 */                                                                   \
    F(Net)          /*  8 */                                                                   \
    F(TPS)          /*  9 */                                                                   \
    F(TVQ)          /* 10 */                                                                   \
    F(Shipping)     /* 11 */                                                                   \
    F(Handling)     /* 12 */                                                                   \
    F(Discount)     /* 13 */                                                                   \
    F(Total)        /* 14 */                                                                   \
    F(Paid)         /* 15 */                                                                   \
    F(PaidDate)     /* 16 */                                                                   \
    F(PaidRef)      /* 17 */                                                                   \
    F(Balance)      /* 18 */                                                                   \
    F(TermDate)     /* 19 */                                                                   \
    F(Note)         /* 20 */                                                                   \
    F(ShipName)     /* 21 */                                                                   \
    F(ShipAddress)  /* 22 */                                                                   \
    F(SameAddress)  /* 23 boolean, true for a new row */                                       \
    F(IncomeDate)   /* 24 */                                                                   \
    F(F25)          /* 25 packing-slip number */                                               \
    F(F26)          /* 26 stock mark: '', 'Stock decreased', 'Old Record' */                   \
    F(F27)          /* 27 */                                                                   \
    F(F28)          /* 28 */
STOCKORA_FIELD_TABLE_(SalesField, "Sales", STOCKORA_SALES_)
namespace stockora::SalesField {
// A second name for position 26, the same int as F26, so callers can name the column by what it
// holds. Both index the same field, and Names[StockMark] still spells "F26", which is the column's
// name in the database.
inline constexpr int StockMark = F26; // '', 'Stock decreased', 'Old Record'
} // namespace stockora::SalesField

// OrderID 0, PartID 1, Part 2 through Taxable 9. Part sits at 2 here but at 1 in OrderDetails, so
// a position from one table must not be used for the other.
#define STOCKORA_SALESDETAILS_(F)                                                              \
    F(OrderID) F(PartID) F(Part) F(CatalogNo) F(Description) F(UnitPrice) F(Qty) F(Discount)   \
    F(ExtPrice) F(Taxable)
// Gives SalesDetailsField::FieldCount 10, the count checked at the end of the file.
STOCKORA_FIELD_TABLE_(SalesDetailsField, "SalesDetails", STOCKORA_SALESDETAILS_)

#define STOCKORA_PAYMENTS_(F)                                                                  \
    F(OrderID) F(PaymentMethod) F(PaymentDate) F(PaymentAmount) F(CardholderName)              \
    F(CreditCardNo) F(CardExpDate)
STOCKORA_FIELD_TABLE_(PaymentsField, "Payments", STOCKORA_PAYMENTS_)

#define STOCKORA_INVOICEOPTIONS_(F)                                                            \
    F(NextInvNo)         /*  0 */                                                              \
    F(CustNameFirstChar) /*  1 boolean */                                                      \
    F(CutNumber)         /*  2 boolean */                                                      \
    F(Dash)              /*  3 boolean */                                                      \
    F(LZero)             /*  4 */                                                              \
    F(PrintOrderNote)    /*  5 boolean */                                                      \
    F(PrintLogo)         /*  6 boolean */                                                      \
    F(PrintCopy)         /*  7 boolean */                                                      \
    F(Printer)           /*  8 */                                                              \
    F(ItemsPerPage)      /*  9 */                                                              \
    F(PrintPackList)     /* 10 boolean */                                                      \
    F(InvoicesNote)      /* 11 */                                                              \
    F(F12)               /* 12 */                                                              \
    F(F13)               /* 13 next packing-slip number */
STOCKORA_FIELD_TABLE_(InvoiceOptionsField, "Invoice_PackList_Options", STOCKORA_INVOICEOPTIONS_)

// ---- Products ------------------------------------------------------------------------------

#define STOCKORA_COMPONENTS_(F) F(ProductID) F(PartID) F(PartName) F(Qty) F(VendorUnitPrice)
STOCKORA_FIELD_TABLE_(ComponentsField, "Components", STOCKORA_COMPONENTS_)

#define STOCKORA_PRODUCTSCATEGORIES_(F) F(ID) F(ProductCategory) F(Description) F(Query)
STOCKORA_FIELD_TABLE_(ProductsCategoriesField, "ProductsCategories", STOCKORA_PRODUCTSCATEGORIES_)

// ---- Users and settings --------------------------------------------------------------------

// Positions 0 to 14: the item-sheet field choices, in the export tab's order (booleans).
#define STOCKORA_USERPREF_(F)                                                                  \
    F(ExpProductID) F(ExpProductName) F(ExpCategory) F(ExpDescription) F(ExpLocation)          \
    F(ExpInStock) F(ExpUnitPrice) F(ExpVendor) F(ExpVendorCatalog) F(ExpVendorPrice)           \
    F(ExpInOrder) F(ExpOrderNo) F(ExpOrderDate) F(ExpNote) F(ExpCatalog)                       \
    F(F15)                                                                                     \
    F(UserName)  /* 16 display name */                                                         \
    F(Password)  /* 17 empty = none */                                                         \
    F(F18) F(F19) F(F20)                                                                       \
    F(LoginName) /* 21 */
STOCKORA_FIELD_TABLE_(UserPrefField, "UserPref", STOCKORA_USERPREF_)

// The single settings row.
#define STOCKORA_INIT_(F)                                                                      \
    F(ID)                                                                                      \
    F(F1)        /*  1 category of PartsByCat */                                               \
    F(F2)        /*  2 location of PartsByLoc */                                               \
    F(F3) F(F4)                                                                                \
    F(F5)        /*  5 vendor of PartsByVend */                                                \
    F(F6) F(F7) F(F8) F(F9)                                                                    \
    F(F10)       /* 10 product PartID of ComponentsQuery */                                    \
    F(StartDate) /* 11 purchase report period */                                               \
    F(EndDate)   /* 12 */                                                                      \
    F(Price)     /* 13 item name of B_Price */                                                 \
    F(F14)       /* 14 administrator password */                                               \
    F(F15)       /* 15 '1': forgotten-password tool disabled */                                \
    F(F16)       /* 16 '1': deleting items disabled */                                         \
    F(F17)       /* 17 'Enabled', 'Disabled' or empty: sales stock adjustment */               \
    F(F18) F(F19) F(F20) F(F21) F(F22) F(F23) F(F24) F(F25) F(F26)
STOCKORA_FIELD_TABLE_(InitField, "Init", STOCKORA_INIT_)

// The reserved fields that hold a choice or a switch, by what they hold: code names these,
// never "F17".
namespace stockora::InitField {
// These aliases only rename positions. CategoryShown is the int 1 and reads or writes the same
// column as F1, while Names keeps the stored spelling "F1" for SQL.
inline constexpr int CategoryShown = F1;          // PartsByCat
// Position 2, the same column as F2.
inline constexpr int LocationShown = F2;          // PartsByLoc
// Position 5. Positions 3 and 4 lie between this one and LocationShown and get no alias.
inline constexpr int VendorShown = F5;            // PartsByVend
// Position 10, the same column as F10, pinned by the check on InitField below.
inline constexpr int ProductShown = F10;          // ComponentsQuery
// Position 14. The check below pins F14 at 14, so this alias cannot move without the build
// failing.
inline constexpr int AdministratorPassword = F14;
// Position 15. It follows from the list order: F14 is pinned at 14 and F15 comes directly after
// it.
inline constexpr int ForgottenPasswordOff = F15;  // '1': the forgotten-password tool is off
// Position 16, directly after F15 in the list.
inline constexpr int DeletingItemsOff = F16;      // '1': items cannot be deleted
// Position 17, pinned by the F17 check below. Code compares the stored text against the two named
// words, and an empty field means no choice has been made yet.
inline constexpr int SalesStockAdjustment = F17;  // 'Enabled', 'Disabled', empty: not decided
} // namespace stockora::InitField

// ---- "BenchRegister.mdb" -------------------------------------------------------------------

// "Transaction" and "Date" are SQL keywords: quote them as identifiers in SQL text.
#define STOCKORA_BENCHREGISTER_(F)                                                             \
    F(InvoiceNr) F(PartID) F(SKU) F(PartName) F(Description) F(UnitPrice) F(Quantity)          \
    F(ExtPrice) F(Transaction) F(Date) F(BenchNr) F(Salesman)
// Gives InvoiceNr 0 through Salesman 11, with Transaction at 8 and Date at 9. Names holds them
// unquoted, so SQL text built from Names or Table has to add the identifier quoting itself.
STOCKORA_FIELD_TABLE_(BenchRegisterField, "BenchRegister", STOCKORA_BENCHREGISTER_)

#define STOCKORA_INVOICETOTAL_(F) F(InvoiceNr) F(NET) F(TAX1) F(TAX2) F(BRUT)
STOCKORA_FIELD_TABLE_(InvoiceTotalField, "InvoiceTotal", STOCKORA_INVOICETOTAL_)

#define STOCKORA_POST_(F) F(UserName) F(Password)
STOCKORA_FIELD_TABLE_(PostField, "Post", STOCKORA_POST_)

#undef STOCKORA_PARTS_
#undef STOCKORA_CATEGORY_
#undef STOCKORA_LOCATION_
#undef STOCKORA_VENDORS_
#undef STOCKORA_BESTPRICE_
#undef STOCKORA_ORDERS_
#undef STOCKORA_ORDERDETAILS_
#undef STOCKORA_CUSTOMERS_
#undef STOCKORA_SALES_
#undef STOCKORA_SALESDETAILS_
#undef STOCKORA_PAYMENTS_
#undef STOCKORA_INVOICEOPTIONS_
#undef STOCKORA_COMPONENTS_
#undef STOCKORA_PRODUCTSCATEGORIES_
#undef STOCKORA_USERPREF_
#undef STOCKORA_INIT_
#undef STOCKORA_BENCHREGISTER_
#undef STOCKORA_INVOICETOTAL_
#undef STOCKORA_POST_
#undef STOCKORA_FIELD_TABLE_
#undef STOCKORA_FIELD_NAME_
#undef STOCKORA_FIELD_ENUM_

// Positions and counts other code and stored files rely on.
namespace stockora::detail {
// Each check compares enum values at compile time, so inserting or dropping a field ahead of a
// listed one stops the build. For Parts, adding a field before Sp3 would move it from 17 to 18 and
// raise FieldCount to 22, and both parts of this check would fail.
static_assert(PartsField::FieldCount == 21 && PartsField::PartName == 1
              && PartsField::VendorPrice == 10 && PartsField::InOrder == 11
              && PartsField::Note == 15 && PartsField::LowQty == 16 && PartsField::Sp3 == 17);
// Category has five fields, with its name at 1 after the CatId counter and the reserved F2 to F4
// behind it.
static_assert(CategoryField::FieldCount == 5 && CategoryField::CategoryName == 1);
// Location has the same five-field shape as Category, with its name column at 1.
static_assert(LocationField::FieldCount == 5 && LocationField::Location == 1);
// Vendors holds 21 fields with Pokrajina last at 20. A field appended after it would make
// FieldCount 22 and fail here, and one inserted before WebID would move both checked positions.
static_assert(VendorsField::FieldCount == 21 && VendorsField::WebID == 19
              && VendorsField::Pokrajina == 20);
// Part at 0 and vendor1 to vendor5 at 1 to 5 put Price1 at 6 and Catalog1 at 11. Slot k's price is
// therefore Price1 + (k - 1); slot 3 gives 6 + 2 = 8, which is Price3, and its catalog is 11 + 2 =
// 13, which is Catalog3.
static_assert(BestPriceField::FieldCount == 16 && BestPriceField::Price1 == 6
              && BestPriceField::Catalog1 == 11);
// Orders has 27 fields. The reserved F23 and F24 hold OrderComplet at 25, and F26 closes the row
// at 26.
static_assert(OrdersField::FieldCount == 27 && OrdersField::VendorName == 2
              && OrdersField::Received == 15 && OrdersField::Balance == 22
              && OrdersField::OrderComplet == 25);
// OrderDetails has seven fields, with ExtPrice last at 6.
static_assert(OrderDetailsField::FieldCount == 7 && OrderDetailsField::ExtPrice == 6);
// Customers has 22 fields. The reserved F10 to F13 after Fax at 9 put Account at 14, and F20 and
// F21 follow Web at 19.
static_assert(CustomersField::FieldCount == 22 && CustomersField::Fax == 9
              && CustomersField::Account == 14 && CustomersField::Web == 19);
// Sales has 29 fields. The F26 check also fixes StockMark at 26, since that alias takes its value
// from F26.
static_assert(SalesField::FieldCount == 29 && SalesField::Net == 8 && SalesField::Paid == 15
              && SalesField::Balance == 18 && SalesField::Note == 20
              && SalesField::IncomeDate == 24 && SalesField::F26 == 26);
// SalesDetails has ten fields, with Taxable last at 9.
static_assert(SalesDetailsField::FieldCount == 10 && SalesDetailsField::Taxable == 9);
// Payments has seven fields, with CardExpDate last at 6.
static_assert(PaymentsField::FieldCount == 7 && PaymentsField::CardExpDate == 6);
// Invoice options have 14 fields, with InvoicesNote at 11 and F13, which holds the next
// packing-slip number, last at 13.
static_assert(InvoiceOptionsField::FieldCount == 14 && InvoiceOptionsField::InvoicesNote == 11
              && InvoiceOptionsField::F13 == 13);
// Components has five fields, with VendorUnitPrice last at 4.
static_assert(ComponentsField::FieldCount == 5 && ComponentsField::VendorUnitPrice == 4);
// ProductsCategories has four fields, with Query last at 3.
static_assert(ProductsCategoriesField::FieldCount == 4 && ProductsCategoriesField::Query == 3);
// The 15 export choices fill positions 0 to 14, so ExpCatalog closes them at 14. F15 then puts
// UserName at 16 and Password at 17, and F18 to F20 keep LoginName at 21, the last of 22 fields.
static_assert(UserPrefField::FieldCount == 22 && UserPrefField::ExpCatalog == 14
              && UserPrefField::UserName == 16 && UserPrefField::Password == 17
              && UserPrefField::LoginName == 21);
// Init has ID at 0, then F1 to F10 at their own numbers, StartDate, EndDate and Price at 11 to 13,
// and F14 to F26 again at their own numbers, for 27 fields. The aliases above take their values
// from F1, F2, F5, F10, F14 and F17, which are checked here.
static_assert(InitField::FieldCount == 27 && InitField::F1 == 1 && InitField::F2 == 2
              && InitField::F5 == 5 && InitField::F10 == 10 && InitField::F14 == 14
              && InitField::F17 == 17 && InitField::F26 == 26);
// For the three tables of "BenchRegister.mdb", only the counts are checked: 12, 5 and 2. Adding or
// dropping a field in them fails here, while reordering changes positions without a compile error.
static_assert(BenchRegisterField::FieldCount == 12 && InvoiceTotalField::FieldCount == 5
              && PostField::FieldCount == 2);
} // namespace stockora::detail
