#pragma once

#include <QDialog>
#include <optional>

#include "positions/Positions.h"
#include "sizing/PositionSizing.h"

class QLabel;
class QLineEdit;

namespace cotalys {

class TDateBox;

// The modal dialog that notes a purchase: symbol, day, price, shares, stop and note, with the
// brokerage and tax the sizing settings charge shown as the fields change. It refuses, in its
// message line, what the journal would refuse, and writes nothing itself.
class TAddPositionForm : public QDialog {
    Q_OBJECT

public:
    // The position the user accepted, starting from APrefill (symbol, day, price, shares, stop,
    // note, the setting and the signal it came from); nothing when cancelled.
    static std::optional<TPosition> Execute(QWidget* AOwner, const TPosition& APrefill,
                                            const TSizingParams& ASizing);

    TAddPositionForm(QWidget* AOwner, const TPosition& APrefill, const TSizingParams& ASizing);

    // The position the fields describe, validated; throws EPositionError with the reason.
    TPosition Position() const;
    // The message line: the fees of the purchase, or why it is refused.
    QString MessageText() const;

private:
    void UpdateMessage();
    void AcceptClick();

    TPosition FPrefill;
    TSizingParams FSizing;
    QLineEdit* FSymbol = nullptr;
    TDateBox* FDate = nullptr;
    QLineEdit* FPrice = nullptr;
    QLineEdit* FShares = nullptr;
    QLineEdit* FStop = nullptr;
    QLineEdit* FNote = nullptr;
    QLabel* FMessage = nullptr;
};

}  // namespace cotalys
