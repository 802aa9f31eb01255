#pragma once

#include <QDate>
#include <QLineEdit>

#include "core/Core.h"

namespace cotalys {

// A day typed as JJ/MM/AAAA and kept exactly as typed: a text that is no date, or a day out of
// range, is for its user to refuse, never moved to another day. A calendar (the button at its
// right end, Alt+Down or F4) picks a day instead.
class TDateBox : public QLineEdit {
public:
    explicit TDateBox(QWidget* AParent = nullptr);

    // The day shown; invalid when the text is no day ("d/M/yyyy", blanks around it allowed).
    QDate Date() const;
    // "AField invalide : TEXTE (attendu JJ/MM/AAAA)" when the text is no day; empty otherwise.
    QString InvalidDayText(const QString& AField) const;
    // The day typed; throws EFinanceError with InvalidDayText(AField) when the text is no day.
    TDateTime Day(const QString& AField) const;
    void SetDate(const QDate& ADate);
    // The last day the calendar offers.
    void SetCalendarMaximum(const QDate& ADate) { FCalendarMaximum = ADate; }
    // Opens the calendar below the box.
    void ShowCalendar();

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    QDate FCalendarMaximum;
};

}  // namespace cotalys
