#pragma once
// The sale-order window's item grid: a category's items read a page at a time as the
// operator scrolls, the same paged rows the products panel and the stock summary show.
#include "ui/widgets/PagedRows.h"

namespace stockora {

using CategoryItemsModel = PagedRows;

} // namespace stockora
