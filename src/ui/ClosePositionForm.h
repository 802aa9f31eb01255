#pragma once

#include <QDialog>
#include <optional>

#include "positions/Positions.h"
#include "sizing/PositionSizing.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace cotalys {

class TDateBox;

// What the user says of a sale: its day, price and reason.
struct TPositionSale {
    TDateTime Date = 0;
    double Price = 0;
    TExitReason Reason = TExitReason::erManual;
};

// The modal dialog that notes the sale of an open position, prefilled from its follow-up (the
// last close, the reason its action suggests), with the result after every fee shown as the
// fields change. It refuses in its message line what the journal would refuse.
class TClosePositionForm : public QDialog {
    Q_OBJECT

public:
    static std::optional<TPositionSale> Execute(QWidget* AOwner, const TFollowedPosition& AOpen,
                                                const TSizingParams& ASizing);

    TClosePositionForm(QWidget* AOwner, const TFollowedPosition& AOpen,
                       const TSizingParams& ASizing);

    // The sale the fields describe, checked against the position; throws EPositionError.
    TPositionSale Sale() const;
    QString MessageText() const;

private:
    void UpdateMessage();
    void AcceptClick();

    TPosition FOpen;
    TSizingParams FSizing;
    TDateBox* FDate = nullptr;
    QLineEdit* FPrice = nullptr;
    QComboBox* FReason = nullptr;
    QLabel* FMessage = nullptr;
};

}  // namespace cotalys
