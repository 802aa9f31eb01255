#pragma once

namespace cotalys {

// The program's licence as the user reads it in --version, the About box and the manual page:
// two lines of French, without a final line break.
const char* LicenceNotice();

}  // namespace cotalys
