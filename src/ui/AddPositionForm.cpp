/*
 * Builds the purchase dialog, whose fields start from the prefill. Every edit re-runs Position(),
 * which parses the fields and builds a TPosition through TPosition::Bought with the sizing
 * settings, and the message line then shows either the fees and planned exit or the error text.
 * The Add button runs the same parse and closes the dialog only when it succeeds, so Execute hands
 * back a position that passed Validate, or nothing on cancel.
 */
#include "ui/AddPositionForm.h"
#include "ui/DateBox.h"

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

// The number typed in AEdit; NaN when it is empty, and an error naming AField otherwise.
double FieldNumber(const QLineEdit* AEdit, const char* AField) {
    // A blank or whitespace-only field gives NaN, so callers can tell a missing value from a
    // malformed one: "  " gives NaN, while "abc" throws "Prix d'achat : nombre attendu".
    if (AEdit->text().trimmed().isEmpty()) {
        return NaN;
    }
    double value = 0;
    if (!ParseNumber(AEdit->text(), value)) {
        throw EPositionError(Format("%s : nombre attendu", AField));
    }
    return value;
}

}  // namespace

// The dialog lives on the stack for the modal run; after acceptance Position() re-reads the same
// fields AcceptClick has just parsed without error.
std::optional<TPosition> TAddPositionForm::Execute(QWidget* AOwner, const TPosition& APrefill,
                                                   const TSizingParams& ASizing) {
    TAddPositionForm dialog(AOwner, APrefill, ASizing);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Position();
}

TAddPositionForm::TAddPositionForm(QWidget* AOwner, const TPosition& APrefill,
                                   const TSizingParams& ASizing)
    : QDialog(AOwner), FPrefill(APrefill), FSizing(ASizing) {
    setWindowTitle(QStringLiteral("Ajouter a mes positions"));
    ApplyWindowFont(this);
    auto* form = new QFormLayout(this);
    // Each edit gets an object name for lookup and is wired to UpdateMessage, so the fees or the
    // refusal follow every keystroke.
    const auto addEdit = [&](const char* AName, const QString& ALabel, const QString& AText) {
        auto* edit = new QLineEdit(AText, this);
        edit->setObjectName(QString::fromLatin1(AName));
        form->addRow(ALabel, edit);
        connect(edit, &QLineEdit::textChanged, this, &TAddPositionForm::UpdateMessage);
        return edit;
    };
    // A zero, negative or NaN prefill leaves the field empty rather than showing 0; for a price of
    // 0, Position then reports the missing price.
    const auto number = [](double AValue) {
        return std::isnan(AValue) || AValue <= 0 ? QString() : EditText(AValue);
    };
    FSymbol = addEdit("symbol", QStringLiteral("&Symbole"), ToQ(APrefill.Symbol));
    // Kept as typed: a day that is no day, or one to come, is refused with its reason.
    FDate = new TDateBox(this);
    FDate->setObjectName(QStringLiteral("date"));
    FDate->SetCalendarMaximum(ToQDate(Today()));
    // An EntryDate of 0 or less means the prefill has no day, so the box starts at today.
    FDate->SetDate(ToQDate(APrefill.EntryDate > 0 ? APrefill.EntryDate : Today()));
    form->addRow(QStringLiteral("&Date d'achat"), FDate);
    // The date box's text changes refresh the message like the other edits.
    connect(FDate, &QLineEdit::textChanged, this, &TAddPositionForm::UpdateMessage);
    FPrice = addEdit("price", QStringLiteral("&Prix d'achat (EUR)"), number(APrefill.EntryPrice));
    FShares = addEdit("shares", QStringLiteral("&Nombre d'actions"),
                      APrefill.Shares > 0 ? QString::number(APrefill.Shares) : QString());
    FStop = addEdit("stop", QStringLiteral("S&top (EUR, facultatif)"), number(APrefill.StopPrice));
    FNote = addEdit("note", QStringLiteral("N&ote"), ToQ(APrefill.Note));
    FMessage = new QLabel(this);
    FMessage->setObjectName(QStringLiteral("message"));
    FMessage->setWordWrap(true);
    form->addRow(FMessage);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* add = buttons->addButton(QStringLiteral("&Ajouter"), QDialogButtonBox::AcceptRole);
    add->setObjectName(QStringLiteral("add"));
    add->setDefault(true);
    buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    // Accept goes through AcceptClick instead of straight to accept(), so the dialog stays open
    // while the fields are refused.
    connect(buttons, &QDialogButtonBox::accepted, this, &TAddPositionForm::AcceptClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    FSymbol->setMinimumWidth(Scaled(this, 220));
    // Called once here so the message line is filled before any edit.
    UpdateMessage();
}

TPosition TAddPositionForm::Position() const {
    const double price = FieldNumber(FPrice, "Prix d'achat");
    const double shares = FieldNumber(FShares, "Nombre d'actions");
    // Price and shares are both required; an empty stop stays NaN below and is accepted.
    if (std::isnan(price) || std::isnan(shares)) {
        throw EPositionError("Prix d'achat et nombre d'actions attendus");
    }
    // Fractional shares are refused: 10.5 fails, while 10 passes and is cast to int64.
    if (shares != std::floor(shares)) {
        throw EPositionError("Nombre d'actions : nombre entier attendu");
    }
    TPosition position =
        TPosition::Bought(FromQ(FSymbol->text()), FDate->Day(QStringLiteral("Date d'achat")), price,
                          static_cast<std::int64_t>(shares), FSizing);
    // Stop, note, setting and signal date are set after Bought, and Validate runs last so its
    // check covers them; setting and signal date come from the prefill and cannot be edited.
    position.StopPrice = FieldNumber(FStop, "Stop");
    position.Note = FromQ(FNote->text().trimmed());
    position.Setting = FPrefill.Setting;
    position.SignalDate = FPrefill.SignalDate;
    position.Validate();
    return position;
}

QString TAddPositionForm::MessageText() const {
    return FMessage->text();
}

void TAddPositionForm::UpdateMessage() {
    // Only EFinanceError is turned into message text; any other exception leaves this slot.
    try {
        const TPosition position = Position();
        FMessage->setText(
            ToQ(Format("Courtage %s EUR, TTF %s EUR, cout %s EUR ; sortie prevue le %s",
                       FormatFloat("0.00", position.Brokerage, FrenchFormatSettings()),
                       FormatFloat("0.00", position.TTF, FrenchFormatSettings()),
                       FormatFloat("#,##0.00", position.Cost(), FrenchFormatSettings()),
                       FrenchDate(position.PlannedExit))));
    } catch (const EFinanceError& e) {
        FMessage->setText(ToQ(e.Message()));
    }
}

// The parsed position is discarded; this only checks that Position() does not throw before
// accepting.
void TAddPositionForm::AcceptClick() {
    try {
        Position();
        accept();
    } catch (const EFinanceError& e) {
        FMessage->setText(ToQ(e.Message()));
    }
}

}  // namespace cotalys
