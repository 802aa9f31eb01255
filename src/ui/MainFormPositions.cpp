// The main window's side of the positions journal: the "Mes positions" window, purchases noted
// from the scanner's results, the limits the sizing dialog shows and the lines on the chart.
#include <memory>
#include <string>
#include <vector>

#include "chart/StockChartView.h"
#include "core/Core.h"
#include "positions/Positions.h"
#include "store/Store.h"
#include "ui/MainForm.h"
#include "ui/PositionsForm.h"
#include "ui/UiText.h"

namespace cotalys {

// Creates the window on the first call only, with the main window as parent, and reuses it
// afterwards; every call then passes the current FSizing and reloads the journal, so a window
// opened earlier does not show stale sizing or positions.
TPositionsForm* TMainForm::ShowPositions() {
    if (!FPositionsForm) {
        FPositionsForm = new TPositionsForm(this, FSizing);
        connect(FPositionsForm, &TPositionsForm::OpenSymbolRequested, this,
                [this](const QString& ASymbol) { OpenSymbol(FromQ(ASymbol)); });
    }
    FPositionsForm->SetSizing(FSizing);
    FPositionsForm->Reload();
    FPositionsForm->show();
    FPositionsForm->raise();
    FPositionsForm->activateWindow();
    return FPositionsForm;
}

void TMainForm::AddPositionFromScan(const TScanRow& ARow) {
    TPosition prefill;
    prefill.Symbol = ARow.Symbol;
    prefill.EntryDate = Today();
    prefill.EntryPrice = ARow.LastClose;
    // A scan row whose sizing is not valid prefills 0 shares, and a stop of 0 or less becomes NaN,
    // so the add dialog starts with no stop rather than a stop at 0.
    prefill.Shares = ARow.Size.Valid ? ARow.Size.Shares : 0;
    prefill.StopPrice = ARow.StopPrice > 0 ? ARow.StopPrice : NaN;
    prefill.SignalDate = ARow.SignalDate;
    // Only rows with a signal get the setting text; other statuses leave it as TPosition's
    // default.
    if (ARow.Status == TScanStatus::ssSignal) {
        prefill.Setting = "Scanner du jour";
    }
    TPositionsForm* positions = ShowPositions();
    // AddPosition returns true only once the journal has stored the position, and it then leaves
    // the "Position N ajoutee" line in the info text, which is copied to the log.
    if (positions->AddPosition(prefill)) {
        Log(FromQ(positions->InfoText()));
    }
}

// Returns null when OpenJournalFollowUp gives nothing or when anything throws, the error going to
// the log; otherwise the limits come from the journal's positions followed against the local price
// store up to today.
std::unique_ptr<TSizingParams> TMainForm::PositionLimits() {
    try {
        const std::unique_ptr<TJournalFollowUp> followUp =
            OpenJournalFollowUp(FSizing, TSignalParams::Default().StopMode);
        if (!followUp) {
            return nullptr;
        }
        TPriceStore store;
        followUp->FollowFromStore(store, Today());
        return std::make_unique<TSizingParams>(followUp->Limits(FSizing));
    } catch (const std::exception& e) {
        Log(e.what());
        return nullptr;
    }
}

void TMainForm::ShowPositionLines(const std::string& ASymbol) {
    if (!TPositionJournal::Exists()) {
        return;
    }
    try {
        TPositionJournal journal;
        const std::vector<TPosition> open = journal.Open();
        // Walks the open positions from the end, so when a symbol has several open positions the
        // last one in journal order sets the lines; with none, or with no journal, the chart's
        // lines are left as they were.
        for (auto position = open.rbegin(); position != open.rend(); ++position) {
            if (position->Symbol == ASymbol) {
                FChart->SetPositionLines(position->EntryPrice, position->StopPrice);
                return;
            }
        }
    } catch (const std::exception& e) {
        Log(e.what());
    }
}

}  // namespace cotalys
