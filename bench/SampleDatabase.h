#pragma once
// Large sample catalogues for the benchmarks: items spread over categories, locations and
// vendors, with item numbers, barcodes, a best-price row each and a share of items below
// their low level; and 100,000 purchase orders, most of them completed and paid.
#include <QString>

namespace stockora::bench {

constexpr int SampleOrders = 100000;

// Makes (or reuses) a database of `items` items in `folder`, returning its path. A file kept
// from an earlier run is brought to the current layout first.
QString sampleDatabase(int items, const QString &folder);

// A copy of a sample for one benchmark process to write into, beside it and named by the tag
// and the process (two benchmarks side by side never write the same file).
QString workingCopy(const QString &sample, const QString &tag);

// The folder of the sample files: $STOCKORA_BENCH_DIR, else the system's temporary folder.
QString sampleFolder();

// The same catalogue in a fresh database on a PostgreSQL server, copied from the sample file
// in one transaction; returns its server target. The database is made from the maintenance
// database that $STOCKORA_BENCH_SERVER names (a workstation's server setting), else libpq's
// environment. Every database made so goes again with dropServerSamples().
QString sampleServerDatabase(int items, const QString &folder);
// A database of the program's layout without rows on that server, dropped as the samples are.
QString emptyServerDatabase();
void dropServerSamples();

} // namespace stockora::bench
