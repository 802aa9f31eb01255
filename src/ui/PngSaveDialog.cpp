/*
 * Asks where to save a PNG picture, opening in the remembered pictures folder with AName proposed,
 * and remembers the folder of the file chosen for the next picture. Returns an empty string when
 * cancelled.
 */
#include "ui/PngSaveDialog.h"

#include <QFileDialog>

#include "ui/FileFilter.h"
#include "ui/UiText.h"
#include "ui/WindowState.h"

namespace cotalys {

QString AskPngFileName(QWidget* AParent, const std::string& AName) {
    QFileDialog dialog(AParent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QtFileFilter(PngFileFilter));
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.setDirectory(ToQ(LastFolder(TFileFolder::ffPictures).string()));
    dialog.selectFile(ToQ(AName));
    // A rejected dialog, or an accepted one with no file, gives an empty QString.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    const QString file = dialog.selectedFiles().constFirst();
    RememberFolder(TFileFolder::ffPictures, file);
    return file;
}

}  // namespace cotalys
