/*
 * A line edit that holds a day as text. Date parses the text leniently as d/M/yyyy. Day and
 * InvalidDayText turn a failed parse into an error that names the field. SetDate always writes
 * dd/MM/yyyy. A popup calendar, opened by the trailing arrow action, F4 or Alt+Down, writes the
 * picked day through SetDate and is deleted when it closes.
 */
#include "ui/DateBox.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include "ui/UiText.h"

namespace cotalys {

namespace {

// Written with leading zeros. The parse in Date reads this form as well as forms without the
// zeros.
const QString DayFormat = QStringLiteral("dd/MM/yyyy");

// The style's own down arrow, as a drop-down list draws it.
QIcon DownArrow(const QWidget* AWidget) {
    // Sized from the style's small icon metric and filled transparent first, so only the drawn
    // arrow shows on the box.
    const int size = AWidget->style()->pixelMetric(QStyle::PM_SmallIconSize);
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOption option;
    option.initFrom(AWidget);
    option.rect = pixmap.rect();
    AWidget->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, AWidget);
    return QIcon(pixmap);
}

}  // namespace

TDateBox::TDateBox(QWidget* AParent) : QLineEdit(AParent) {
    setPlaceholderText(QStringLiteral("JJ/MM/AAAA"));
    QAction* pick = addAction(DownArrow(this), QLineEdit::TrailingPosition);
    pick->setToolTip(QStringLiteral("Choisir dans le calendrier (Alt+Bas)"));
    connect(pick, &QAction::triggered, this, &TDateBox::ShowCalendar);
}

QDate TDateBox::Date() const {
    // d and M take one or two digits. A day that does not exist, such as the 31st of a 30-day
    // month, gives an invalid QDate rather than being moved to another day.
    return QDate::fromString(text().trimmed(), QStringLiteral("d/M/yyyy"));
}

QString TDateBox::InvalidDayText(const QString& AField) const {
    if (Date().isValid()) {
        return {};
    }
    return AField + QStringLiteral(" invalide : ") + text().trimmed() +
           QStringLiteral(" (attendu JJ/MM/AAAA)");
}

TDateTime TDateBox::Day(const QString& AField) const {
    if (const QString invalid = InvalidDayText(AField); !invalid.isEmpty()) {
        throw EFinanceError(FromQ(invalid));
    }
    return FromQDate(Date());
}

void TDateBox::SetDate(const QDate& ADate) {
    setText(ADate.toString(DayFormat));
}

void TDateBox::ShowCalendar() {
    auto* calendar = new QCalendarWidget(this);
    // As a Qt::Popup it closes on a click outside. WA_DeleteOnClose then frees it, so each opening
    // builds a fresh calendar.
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setLocale(QLocale(QLocale::French, QLocale::France));
    calendar->setGridVisible(true);
    // An unset maximum leaves the calendar its own range.
    if (FCalendarMaximum.isValid()) {
        calendar->setMaximumDate(FCalendarMaximum);
    }
    // An invalid or empty text leaves the calendar on its default selection.
    if (Date().isValid()) {
        calendar->setSelectedDate(Date());
    }
    // A click or Enter on a day takes it.
    const auto take = [this, calendar](QDate ADay) {
        SetDate(ADay);
        calendar->close();
        setFocus(Qt::PopupFocusReason);
    };
    // clicked covers the mouse, and activated covers Enter or a double-click.
    connect(calendar, &QCalendarWidget::clicked, this, take);
    connect(calendar, &QCalendarWidget::activated, this, take);
    // Placed just below the box's bottom edge, in screen coordinates.
    calendar->move(mapToGlobal(QPoint(0, height())));
    calendar->show();
    calendar->setFocus(Qt::PopupFocusReason);
}

void TDateBox::keyPressEvent(QKeyEvent* AEvent) {
    // These keys open the calendar and are not passed on to the line edit; every other key is.
    if (AEvent->key() == Qt::Key_F4 ||
        (AEvent->key() == Qt::Key_Down && (AEvent->modifiers() & Qt::AltModifier))) {
        ShowCalendar();
        return;
    }
    QLineEdit::keyPressEvent(AEvent);
}

}  // namespace cotalys
