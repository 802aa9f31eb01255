#pragma once

#include <QString>
#include <string>

class QWidget;

namespace cotalys {

// The save dialog of a PNG picture over AParent: it opens in the folder of the last picture saved
// (the documents at first) with the name AName proposed, and adds ".png" to a name without it.
// The file chosen, whose folder the next picture starts in, or empty when the user cancels.
QString AskPngFileName(QWidget* AParent, const std::string& AName);

}  // namespace cotalys
