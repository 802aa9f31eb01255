#pragma once

// The local price store: the quote service's histories kept in a SQLite file, the provider that
// asks the service only for what the store lacks (and the exchange's download when the service
// cannot answer), and the comparison of the stored histories with that download.
#include "store/PriceStore.h"
#include "store/SecondSourceCheck.h"
#include "store/StoredQuoteProvider.h"
