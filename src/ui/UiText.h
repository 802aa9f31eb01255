#pragma once

#include <QDate>
#include <QString>
#include <string>

#include "core/Core.h"

namespace cotalys {

// The library layers speak UTF-8 std::string; the widgets speak QString.
inline QString ToQ(const std::string& AText) {
    return QString::fromStdString(AText);
}
inline std::string FromQ(const QString& AText) {
    return AText.toStdString();
}

// The day of ADate as a calendar date, and back.
inline QDate ToQDate(TDateTime ADate) {
    int year = 0, month = 0, day = 0;
    DecodeDate(ADate, year, month, day);
    return QDate(year, month, day);
}
inline TDateTime FromQDate(const QDate& ADate) {
    return EncodeDate(ADate.year(), ADate.month(), ADate.day());
}

// Text of a multi-line report as the widgets want it: CR LF and lone CR become LF.
QString ReportLines(const std::string& AText);

}  // namespace cotalys
