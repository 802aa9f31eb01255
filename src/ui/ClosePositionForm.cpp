/*
 * A modal dialog that notes the sale of one open position, with the day, price and reason
 * prefilled from its follow-up. A message line shows either the brokerage and net result of the
 * typed sale or the error that refuses it. Sale() is the one check: it parses the price and the
 * day, then validates a closed copy of the position. UpdateMessage runs it on every edit of the
 * price or the date, and AcceptClick runs it on Close, so both judge the fields the same way.
 * Execute shows the dialog and returns the sale only when it was accepted.
 */
#include "ui/ClosePositionForm.h"
#include "ui/DateBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "ui/NumberText.h"
#include "ui/UiText.h"
#include "ui/WindowFont.h"

namespace cotalys {
namespace {

// The combo's items are added in this order, so an index chosen in the constructor (0 stop, 1
// horizon, 2 manual) maps back to its reason through this array in Sale.
constexpr TExitReason Reasons[] = {TExitReason::erStop, TExitReason::erHorizon,
                                   TExitReason::erManual};

}  // namespace

std::optional<TPositionSale> TClosePositionForm::Execute(QWidget* AOwner,
                                                         const TFollowedPosition& AOpen,
                                                         const TSizingParams& ASizing) {
    // The dialog lives on the stack only for this call; its result is read before it goes.
    TClosePositionForm dialog(AOwner, AOpen, ASizing);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // accept() is reached only from AcceptClick after Sale() succeeded, so this call repeats the
    // same checks on fields that have not changed since.
    return dialog.Sale();
}

TClosePositionForm::TClosePositionForm(QWidget* AOwner, const TFollowedPosition& AOpen,
                                       const TSizingParams& ASizing)
    : QDialog(AOwner), FOpen(AOpen.Position), FSizing(ASizing) {
    setWindowTitle(ToQ(Format("Cloturer la position %d (%s)", FOpen.Id, FOpen.Symbol)));
    ApplyWindowFont(this);
    auto* form = new QFormLayout(this);
    // Kept as typed: a day that is no day, or one to come, is refused with its reason.
    FDate = new TDateBox(this);
    FDate->setObjectName(QStringLiteral("date"));
    // The calendar offers no day after today, but the text itself stays free and is judged in
    // Sale.
    FDate->SetCalendarMaximum(ToQDate(Today()));
    FDate->SetDate(ToQDate(Today()));
    form->addRow(QStringLiteral("&Date de vente"), FDate);
    // A NaN last close leaves the price empty, so the first message is the number error rather
    // than a figure.
    FPrice =
        new QLineEdit(std::isnan(AOpen.LastClose) ? QString() : EditText(AOpen.LastClose), this);
    FPrice->setObjectName(QStringLiteral("price"));
    form->addRow(QStringLiteral("&Prix de vente (EUR)"), FPrice);
    FReason = new QComboBox(this);
    FReason->setObjectName(QStringLiteral("reason"));
    for (const TExitReason reason : Reasons) {
        FReason->addItem(ToQ(ExitReasonText(reason)));
    }
    // A stop hit proposes the stop reason, a planned exit the horizon reason, and any other action
    // a manual sale.
    FReason->setCurrentIndex(AOpen.Action == TFollowAction::faStopHit       ? 0
                             : AOpen.Action == TFollowAction::faPlannedExit ? 1
                                                                            : 2);
    form->addRow(QStringLiteral("&Motif"), FReason);
    FMessage = new QLabel(this);
    FMessage->setObjectName(QStringLiteral("message"));
    FMessage->setWordWrap(true);
    form->addRow(FMessage);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close =
        buttons->addButton(QStringLiteral("&Cloturer"), QDialogButtonBox::AcceptRole);
    close->setObjectName(QStringLiteral("close"));
    close->setDefault(true);
    buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TClosePositionForm::AcceptClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    // Only the price and the date refresh the message. The brokerage and the result it shows do
    // not depend on the reason.
    connect(FPrice, &QLineEdit::textChanged, this, &TClosePositionForm::UpdateMessage);
    connect(FDate, &QLineEdit::textChanged, this, &TClosePositionForm::UpdateMessage);
    // Run once so the prefilled values are judged before the first edit.
    UpdateMessage();
}

TPositionSale TClosePositionForm::Sale() const {
    TPositionSale sale;
    if (!ParseNumber(FPrice->text(), sale.Price)) {
        throw EPositionError("Prix de vente : nombre attendu");
    }
    sale.Date = FDate->Day(QStringLiteral("Date de vente"));
    // std::max turns an index of -1 into the first reason, so the array is never read at -1.
    sale.Reason = Reasons[std::max(0, FReason->currentIndex())];
    // The check runs on a copy with the exit day, price and brokerage filled in. FOpen stays open,
    // and the copy is discarded once Validate passes.
    TPosition closed = FOpen;
    closed.ExitDate = sale.Date;
    closed.ExitPrice = sale.Price;
    closed.ExitBrokerage = closed.SaleBrokerage(sale.Price, FSizing);
    closed.Validate();
    return sale;
}

QString TClosePositionForm::MessageText() const {
    return FMessage->text();
}

void TClosePositionForm::UpdateMessage() {
    try {
        const TPositionSale sale = Sale();
        // Fees and result are computed from the still-open position at the typed price. Both are
        // then shown with two decimals in French number format.
        const double brokerage = FOpen.SaleBrokerage(sale.Price, FSizing);
        const TPositionResult result = FOpen.ResultAt(sale.Price, brokerage);
        const TFormatSettings fs = FrenchFormatSettings();
        FMessage->setText(
            ToQ(Format("Courtage %s EUR ; resultat apres frais %s EUR (%s %%)",
                       FormatFloat("0.00", brokerage, fs), FormatFloat("0.00", result.Euros, fs),
                       FormatFloat("0.00", result.Pct, fs))));
    } catch (const EFinanceError& e) {
        FMessage->setText(ToQ(e.Message()));
    }
}

// On a failing check the dialog stays open and the reason appears in the message line, so the user
// can correct the field.
void TClosePositionForm::AcceptClick() {
    try {
        Sale();
        accept();
    } catch (const EFinanceError& e) {
        FMessage->setText(ToQ(e.Message()));
    }
}

}  // namespace cotalys
