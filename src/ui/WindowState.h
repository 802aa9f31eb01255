#pragma once

#include <QString>
#include <filesystem>

namespace cotalys {

// The file that keeps the main window's size, place, splitter and last request between runs:
// "window.ini" in the program's state folder (StateDir). Never the sizing settings file, which
// holds the user's settings alone.
QString WindowStateFile();

// The folders the file dialogs start in, kept in that file.
enum class TFileFolder {
    ffPriceFiles,  // a price file opened or chosen for the location box
    ffPictures     // a PNG exported: the chart's, the backtest's and the portfolio's
};

// The folder the last file of AKind was chosen in, while it exists; else the documents folder.
std::filesystem::path LastFolder(TFileFolder AKind);
// Keeps the folder of AFile, just chosen, as the one the next dialog of AKind starts in.
void RememberFolder(TFileFolder AKind, const QString& AFile);

}  // namespace cotalys
