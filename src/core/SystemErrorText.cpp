/*
 * Turns an errno value or a std::error_code into a message: the system's own text, prefixed by
 * French words for the few failures a user can act on. Both overloads go through WithFrench, which
 * keeps the system text alone when FrenchReason knows no French wording.
 */
#include "core/SystemErrorText.h"

#include <cerrno>
#include <cstring>

namespace cotalys {
namespace {

// The French words for the failures a user can act on, or nullptr.
const char* FrenchReason(int AErrno) {
    switch (AErrno) {
        case ENOSPC:
        case EDQUOT:
            return "disque plein";
        case EACCES:
        case EPERM:
            return "permission refusee";
        case EROFS:
            return "systeme de fichiers en lecture seule";
        case EIO:
            return "erreur d'entree-sortie";
        case ENOENT:
            return "fichier ou dossier introuvable";
        default:
            return nullptr;
    }
}

std::string WithFrench(int AErrno, const std::string& ASystemText) {
    const char* french = FrenchReason(AErrno);
    return french == nullptr ? ASystemText : std::string(french) + " (" + ASystemText + ")";
}

}  // namespace

std::string SystemErrorText(int AErrno) {
    return WithFrench(AErrno, std::strerror(AErrno));
}

std::string SystemErrorText(const std::error_code& AError) {
    // Only the generic and system categories hold errno values; a value from another category
    // could match an unrelated errno case.
    if (AError.category() != std::generic_category() &&
        AError.category() != std::system_category()) {
        return AError.message();
    }
    return WithFrench(AError.value(), AError.message());
}

}  // namespace cotalys
