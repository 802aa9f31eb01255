#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "positions/Positions.h"
#include "sizing/PositionSizing.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace cotalys {

// The non-modal "Mes positions" window: the open positions followed at the last stored closes
// and the closed ones with their results, in two tabs of sortable columns with their totals,
// and the buttons that add, close and remove a position. A double-click or Enter on an open
// position asks for its chart (OpenSymbolRequested). Every change goes to the journal at once.
class TPositionsForm : public QWidget {
    Q_OBJECT

public:
    explicit TPositionsForm(QWidget* AOwner, const TSizingParams& ASizing);

    // The fees and slippage the results and risks are computed with.
    void SetSizing(const TSizingParams& ASizing) { FSizing = ASizing; }
    // Reads the journal again and follows its open positions with the stored prices.
    void Reload();
    // Opens the add dialog on APrefill and adds what the user accepts; true when added.
    bool AddPosition(const TPosition& APrefill);
    // Closes the open position selected, after asking its sale; true when closed.
    bool CloseSelected();
    // Removes the position selected in the tab shown, after confirmation; true when removed.
    bool RemoveSelected();

    QTabWidget* Tabs() const { return FTabs; }
    QTableWidget* OpenList() const { return FOpenList; }
    QTableWidget* ClosedList() const { return FClosedList; }
    // The totals lines of the two tabs, and the message line (errors, hints).
    QString OpenTotalsText() const;
    QString ClosedTotalsText() const;
    QString InfoText() const;

signals:
    void OpenSymbolRequested(const QString& ASymbol);

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void FillOpen();
    void FillClosed();
    // The position of the selected row of AList, or null.
    const TPosition* Selected(const QTableWidget* AList) const;
    void OpenSelected();

    TSizingParams FSizing;
    std::vector<TFollowedPosition> FOpen;
    std::vector<TPosition> FClosed;
    QLabel* FInfo = nullptr;
    QTabWidget* FTabs = nullptr;
    QTableWidget* FOpenList = nullptr;
    QTableWidget* FClosedList = nullptr;
    QLabel* FOpenTotals = nullptr;
    QLabel* FClosedTotals = nullptr;
    QPushButton* FAdd = nullptr;
    QPushButton* FClose = nullptr;
    QPushButton* FRemove = nullptr;
};

}  // namespace cotalys
