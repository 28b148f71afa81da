#pragma once
// Large sample catalogues for the benchmarks: items spread over categories, locations and
// vendors, with item numbers, barcodes and a share of items below their low level.
#include <QString>

namespace stockora::bench {

// Makes (or reuses) a database of `items` items in `folder`, returning its path.
QString sampleDatabase(int items, const QString &folder);

} // namespace stockora::bench
