/*
 * Returns the fixed licence text as one static string literal, so the pointer stays valid for the
 * whole run.
 */
#include "core/Licence.h"

namespace cotalys {

const char* LicenceNotice() {
    return "Logiciel libre sous licence GNU GPL version 3 ou ulterieure (GPL-3.0-or-later) : "
           "vous pouvez le redistribuer et le modifier selon ses termes "
           "<https://www.gnu.org/licenses/gpl-3.0.html>.\n"
           "Il est fourni sans aucune garantie, dans la mesure permise par la loi.";
}

}  // namespace cotalys
