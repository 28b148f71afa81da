#pragma once
// A believable small business to try the program on: an industrial supply shop with its
// catalogue, vendors and their quotes, customers, a year of purchase and sale orders in every
// state, two products of its own, item pictures and a bench register with a few counter sales.
// Everything is made here from a fixed seed, so two folders made on the same day hold the same
// shop, on either engine.
#include <QDate>
#include <QString>

namespace stockora {

class Database;

namespace SampleShop {

constexpr quint64 DefaultSeed = 20261214;

struct Counts
{
    int categories = 0, locations = 0, items = 0, belowLowLevel = 0, pictures = 0;
    int vendors = 0, customers = 0, purchaseOrders = 0, saleOrders = 0, payments = 0;
    int products = 0, benchLines = 0;
};

// The login and password of the bench register's administrator in the sample file (the bench
// program keeps them so; the manual names them for whoever tries the sample).
inline QString benchAdminPassword() { return QStringLiteral("sample"); }

inline QString notEmptyMessage()
{
    return QStringLiteral("The database already holds items: the sample shop goes only into a new, empty program folder.");
}

// Fills db (laid out, without items) with the shop as it stands on `today`: the year of orders
// ends that day. Pictures go into the "Pictures" folder of dbFolder and the bench register
// into its "BenchRegister.mdb" (an existing one is kept); an empty dbFolder makes neither.
// Everything in the database is written in one transaction. Returns false with *refusal set
// when db already holds items (nothing is written). Throws DbError.
bool fill(Database &db, const QDate &today, const QString &dbFolder, Counts *counts = nullptr, QString *refusal = nullptr,
          quint64 seed = DefaultSeed);

} // namespace SampleShop
} // namespace stockora
