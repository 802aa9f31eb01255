#pragma once

// The market data core: dates, price series, parse reports, exceptions, French formats,
// the clock, paths, text decoding and the licence notice.
#include "core/AsciiText.h"
#include "core/Clock.h"
#include "core/DateTime.h"
#include "core/Exceptions.h"
#include "core/Files.h"
#include "core/Formatting.h"
#include "core/Licence.h"
#include "core/Numbers.h"
#include "core/ParisTime.h"
#include "core/ParseReport.h"
#include "core/Paths.h"
#include "core/PriceSeries.h"
#include "core/SystemErrorText.h"
#include "core/TextDecoding.h"
