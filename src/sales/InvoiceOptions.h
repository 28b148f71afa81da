#pragma once
// The single row of sales-document options: numbering, what the documents print, the printer
// they go to and how many lines a page holds.
#include "sales/InvoiceNumbering.h"

#include <QString>

namespace stockora {

class Database;

struct InvoiceOptions
{
    static constexpr int MaxItemsPerPage = 22;

    InvoiceNumbering numbering;
    bool printOrderNote = false;
    bool printLogo = true;
    bool printCopy = false;
    bool printPackList = false;
    int printer = 0;          // position in the printer list
    int itemsPerPage = MaxItemsPerPage;
    QString invoicesNote;

    // Lines per page as the documents use it: 1 to 22 whatever the row holds.
    int linesPerPage() const;

    // The row as stored; a database without the row gives the defaults. Throws DbError.
    static InvoiceOptions read(Database &db);
    // Writes every field back to the row (adding it when missing). Throws DbError.
    void save(Database &db) const;
};

} // namespace stockora
