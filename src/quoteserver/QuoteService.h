#pragma once

// The offline quote service: price files served as the quote service's chart endpoint and as
// the exchange's history download.
#include "quoteserver/ChartDocument.h"
#include "quoteserver/ExchangeDownload.h"
#include "quoteserver/QuoteServer.h"
#include "quoteserver/QuoteStore.h"
