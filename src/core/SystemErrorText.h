#pragma once

#include <string>
#include <system_error>

namespace cotalys {

// The system's reason for a failure, for French messages: the common ones in French with the
// system's own text after them, "disque plein (No space left on device)", "permission refusee
// (...)", "systeme de fichiers en lecture seule (...)", "erreur d'entree-sortie (...)", "fichier
// ou dossier introuvable (...)"; the system's text alone for the others.
std::string SystemErrorText(int AErrno);
// The same for an error of the standard library (file system calls); any other kind of error
// gives its own text.
std::string SystemErrorText(const std::error_code& AError);

}  // namespace cotalys
