// The exchange's history download parser on any text: a refusal or a well-formed series, never a
// crash.
#include "FuzzSupport.h"
#include "parsing/EuronextCsvParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
    cotalys::fuzz::ParseOrRefuse(cotalys::TEuronextCsvParser(),
                                 cotalys::fuzz::AsText(AData, ASize));
    return 0;
}
