/*
 * The "Mes positions" window, with two tables fed from the positions journal: open positions
 * followed against the cached prices, and closed ones with their results and totals. Reload reads
 * the journal, rebuilds FOpen and FClosed and refills both tables. Each add, close or removal
 * writes the journal and then reloads, so the tables mirror the journal rather than being edited
 * in place. Every cell carries its position's id, so a selected row maps back to its position
 * whatever the sort order; Return, Enter or a double-click on an open position emits
 * OpenSymbolRequested.
 */
#include "ui/PositionsForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "core/Core.h"
#include "portfolio/Portfolio.h"
#include "ui/AddPositionForm.h"
#include "ui/ClosePositionForm.h"
#include "ui/MessageBox.h"
#include "ui/UiText.h"
#include "ui/WindowFont.h"

namespace cotalys {
namespace {

// A cell sorted by a number (or a day) rather than by its text.
class TNumberItem : public QTableWidgetItem {
public:
    // The number is kept in Qt::UserRole beside the shown text, so sorting compares values and not
    // formatted strings.
    TNumberItem(const QString& AText, double AKey) : QTableWidgetItem(AText) {
        setData(Qt::UserRole, AKey);
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // NaN sorts before every number, and two NaN are equal: NaN < 3 is true, while 3 < NaN and NaN
    // < NaN are false.
    bool operator<(const QTableWidgetItem& AOther) const override {
        const double a = data(Qt::UserRole).toDouble();
        const double b = AOther.data(Qt::UserRole).toDouble();
        // Missing values (NaN) go first.
        return std::isnan(a) ? !std::isnan(b) : a < b;
    }
};

// A NaN value is shown as "-"; any other value is formatted with APattern under the French format
// settings.
QString Decimal(double AValue, const char* APattern) {
    return std::isnan(AValue) ? QStringLiteral("-")
                              : ToQ(FormatFloat(APattern, AValue, FrenchFormatSettings()));
}

QTableWidgetItem* Number(double AValue, const char* APattern = "0.00") {
    return new TNumberItem(Decimal(AValue, APattern), AValue);
}

// A date of 0 or less is shown as "-", but the date value itself stays the sort key.
QTableWidgetItem* Day(TDateTime ADate) {
    return new TNumberItem(ADate > 0 ? ToQ(FrenchDate(ADate)) : QStringLiteral("-"), ADate);
}

QTableWidgetItem* Text(const std::string& AText) {
    return new QTableWidgetItem(ToQ(AText));
}

// A read-only table where clicks select one whole row, without a row-number column and with the
// last column stretched to the width.
QTableWidget* NewList(QWidget* AParent, const char* AName, const QStringList& AHeaders) {
    auto* list = new QTableWidget(0, static_cast<int>(AHeaders.size()), AParent);
    list->setObjectName(QString::fromLatin1(AName));
    list->setHorizontalHeaderLabels(AHeaders);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    return list;
}

// Fills ARow of AList with ACells, keeping the position's id in the first cell.
void SetRow(QTableWidget* AList, int ARow, std::int64_t AId,
            const std::vector<QTableWidgetItem*>& ACells) {
    for (int column = 0; column < static_cast<int>(ACells.size()); ++column) {
        // The id goes in Qt::UserRole + 1 so that it does not clash with TNumberItem's sort key in
        // Qt::UserRole; every cell gets it, so Selected works whichever cell of the row is
        // current.
        ACells[column]->setData(Qt::UserRole + 1, static_cast<qlonglong>(AId));
        AList->setItem(ARow, column, ACells[column]);
    }
}

}  // namespace

TPositionsForm::TPositionsForm(QWidget* AOwner, const TSizingParams& ASizing)
    : QWidget(AOwner, Qt::Window), FSizing(ASizing) {
    setWindowTitle(QStringLiteral("Mes positions"));
    ApplyWindowFont(this);
    resize(Scaled(this, 1100), Scaled(this, 520));
    auto* column = new QVBoxLayout(this);
    FInfo = new QLabel(this);
    FInfo->setObjectName(QStringLiteral("info"));
    FInfo->setWordWrap(true);
    column->addWidget(FInfo);

    FTabs = new QTabWidget(this);
    FTabs->setObjectName(QStringLiteral("tabs"));
    // Puts a list and a totals label on a new tab page, and installs this window as the list's
    // event filter; only key presses on FOpenList are acted on.
    const auto addTab = [&](QTableWidget* AList, QLabel*& ATotals, const QString& ATitle) {
        auto* page = new QWidget(FTabs);
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(AList);
        ATotals = new QLabel(page);
        ATotals->setWordWrap(true);
        layout->addWidget(ATotals);
        FTabs->addTab(page, ATitle);
        AList->setParent(page);
        AList->installEventFilter(this);
    };
    FOpenList = NewList(this, "openList",
                        {"N", "Symbole", "Entree", "Prix entree", "Actions", "Cloture", "Le",
                         "Resultat EUR", "%", "Dist. stop %", "Seances", "A faire"});
    FClosedList = NewList(this, "closedList",
                          {"N", "Symbole", "Entree", "Prix entree", "Actions", "Sortie",
                           "Prix sortie", "Motif", "Resultat EUR", "%"});
    // The open list is tab 0 and the closed list tab 1; the close button's enabling,
    // RemoveSelected's choice of list and CloseSelected all depend on this order.
    addTab(FOpenList, FOpenTotals, QStringLiteral("&Ouvertes"));
    addTab(FClosedList, FClosedTotals, QStringLiteral("Clo&turees"));
    FOpenTotals->setObjectName(QStringLiteral("openTotals"));
    FClosedTotals->setObjectName(QStringLiteral("closedTotals"));
    column->addWidget(FTabs, 1);

    auto* buttons = new QHBoxLayout();
    const auto addButton = [&](const char* AName, const QString& ACaption) {
        auto* button = new QPushButton(ACaption, this);
        button->setObjectName(QString::fromLatin1(AName));
        buttons->addWidget(button);
        return button;
    };
    FAdd = addButton("add", QStringLiteral("&Ajouter..."));
    FClose = addButton("close", QStringLiteral("&Cloturer..."));
    FRemove = addButton("remove", QStringLiteral("&Supprimer"));
    buttons->addStretch(1);
    QPushButton* hide = addButton("hide", QStringLiteral("&Fermer"));
    column->addLayout(buttons);
    // Adds with an empty TPosition, so the add dialog opens without prefill.
    connect(FAdd, &QPushButton::clicked, this, [this] { AddPosition(TPosition()); });
    connect(FClose, &QPushButton::clicked, this, &TPositionsForm::CloseSelected);
    connect(FRemove, &QPushButton::clicked, this, &TPositionsForm::RemoveSelected);
    connect(hide, &QPushButton::clicked, this, &QWidget::close);
    connect(FOpenList, &QTableWidget::cellDoubleClicked, this, &TPositionsForm::OpenSelected);
    // Closing a position only makes sense on the open tab, so the button is enabled only there.
    connect(FTabs, &QTabWidget::currentChanged, this,
            [this](int ATab) { FClose->setEnabled(ATab == 0); });
}

void TPositionsForm::Reload() {
    // Both vectors and the info line are cleared first, so when there is no journal or it fails to
    // read, the tables come out empty rather than stale.
    FOpen.clear();
    FClosed.clear();
    FInfo->clear();
    if (!TPositionJournal::Exists()) {
        FInfo->setText(QStringLiteral(
            "Aucune position notee : \"Ajouter...\" note un achat, ou \"Ajouter a mes "
            "positions...\" depuis les resultats du scanner."));
    } else {
        try {
            TPositionJournal journal;
            const std::vector<TPosition> all = journal.All();
            for (const TPosition& position : all) {
                // Only closed positions are taken from the list here; the open ones come from the
                // follow-up below.
                if (position.IsClosed()) {
                    FClosed.push_back(position);
                }
            }
            TJournalFollowUp followUp(all, FSizing, TSignalParams::Default().StopMode);
            // A failure of the price store does not abort the reload: the open positions are still
            // listed from the follow-up, and the error stays in the info line.
            try {
                TPriceStore store;
                followUp.FollowFromStore(store, Today());
            } catch (const std::exception& e) {
                FInfo->setText(ToQ(Format("Cours en cache indisponibles : %s", e.what())));
            }
            FOpen = followUp.Followed();
            // The journal's path is shown only when no price store error was written first.
            if (FInfo->text().isEmpty()) {
                FInfo->setText(
                    ToQ(Format("Journal %s ; cours du cache local (le scanner du "
                               "jour les met a jour)",
                               journal.File().string())));
            }
        } catch (const std::exception& e) {
            FInfo->setText(ToQ(e.what()));
        }
    }
    // Filled on every path, including errors, so rows from an earlier reload never remain.
    FillOpen();
    FillClosed();
    FOpenList->setFocus();
    if (FOpenList->rowCount() > 0) {
        FOpenList->selectRow(0);
    }
}

void TPositionsForm::FillOpen() {
    // Sorting is turned off while filling: with sorting on, QTableWidget re-sorts as items are
    // set, and rows would move under the loop's row index.
    FOpenList->setSortingEnabled(false);
    FOpenList->setRowCount(static_cast<int>(FOpen.size()));
    for (int row = 0; row < static_cast<int>(FOpen.size()); ++row) {
        const TFollowedPosition& followed = FOpen[row];
        const TPosition& position = followed.Position;
        SetRow(FOpenList, row, position.Id,
               {Number(static_cast<double>(position.Id), "0"), Text(position.Symbol),
                Day(position.EntryDate), Number(position.EntryPrice, "0.00##"),
                Number(static_cast<double>(position.Shares), "#,##0"),
                Number(followed.LastClose, "0.00##"), Day(followed.LastDate),
                Number(followed.Result.Euros), Number(followed.Result.Pct),
                Number(followed.StopDistancePct, "0.0"),
                Number(static_cast<double>(followed.Sessions), "0"), Text(followed.ActionText())});
    }
    FOpenList->setSortingEnabled(true);
    FOpenList->resizeColumnsToContents();
    // Of the follow-up's lines, only the last one, the totals, is shown in the label, trimmed.
    const std::vector<std::string> lines = FollowedLines(FOpen);
    FOpenTotals->setText(ToQ(lines.back()).trimmed());
}

void TPositionsForm::FillClosed() {
    FClosedList->setSortingEnabled(false);
    FClosedList->setRowCount(static_cast<int>(FClosed.size()));
    for (int row = 0; row < static_cast<int>(FClosed.size()); ++row) {
        const TPosition& position = FClosed[row];
        const TPositionResult result = position.Result();
        SetRow(FClosedList, row, position.Id,
               {Number(static_cast<double>(position.Id), "0"), Text(position.Symbol),
                Day(position.EntryDate), Number(position.EntryPrice, "0.00##"),
                Number(static_cast<double>(position.Shares), "#,##0"), Day(position.ExitDate),
                Number(position.ExitPrice, "0.00##"), Text(ExitReasonText(position.ExitReason)),
                Number(result.Euros), Number(result.Pct)});
    }
    FClosedList->setSortingEnabled(true);
    FClosedList->resizeColumnsToContents();
    std::string totals = ClosedSummary(FClosed);
    const TClosedRecord record = ClosedRecord(FClosed);
    // The comparison with the simulation needs at least one closed trade, as it spans the first
    // entry to the last exit.
    if (record.Trades > 0) {
        totals += "\n" + AgainstSimulationLine(
                             record.Result, FSizing.Capital, record.FirstEntry, record.LastExit,
                             SimulatedPeriod(CotalysDir(), record.FirstEntry, record.LastExit));
    }
    FClosedTotals->setText(ToQ(totals));
}

// Returns a pointer into FOpen or FClosed, which Reload clears, so a caller must copy what it
// needs before it reloads.
const TPosition* TPositionsForm::Selected(const QTableWidget* AList) const {
    const QTableWidgetItem* item = AList->currentItem();
    // A current cell that is not selected counts as no selection.
    if (item == nullptr || !item->isSelected()) {
        return nullptr;
    }
    const std::int64_t id = item->data(Qt::UserRole + 1).toLongLong();
    // The id is searched among the open positions first, then among the closed ones.
    for (const TFollowedPosition& followed : FOpen) {
        if (followed.Position.Id == id) {
            return &followed.Position;
        }
    }
    for (const TPosition& position : FClosed) {
        if (position.Id == id) {
            return &position;
        }
    }
    return nullptr;
}

bool TPositionsForm::AddPosition(const TPosition& APrefill) {
    // Execute gives no position when the user cancels, and nothing is written.
    const std::optional<TPosition> position = TAddPositionForm::Execute(this, APrefill, FSizing);
    if (!position) {
        return false;
    }
    try {
        TPositionJournal journal;
        const std::int64_t id = journal.Add(*position);
        // Reload clears and rewrites the info line, so the confirmation is set after it.
        Reload();
        FInfo->setText(
            ToQ(Format("Position %d ajoutee : %s, %d action(s) a %s EUR", id, position->Symbol,
                       position->Shares,
                       FormatFloat("0.00##", position->EntryPrice, FrenchFormatSettings()))));
        return true;
    } catch (const std::exception& e) {
        ShowMessage(this, TMessageKind::mkError, ToQ(e.what()));
        return false;
    }
}

bool TPositionsForm::CloseSelected() {
    const TPosition* selected = Selected(FOpenList);
    // The open list holds only positions that are not closed, but the check also rejects a missing
    // selection.
    if (selected == nullptr || selected->IsClosed()) {
        FInfo->setText(QStringLiteral("Choisir d'abord une position ouverte"));
        return false;
    }
    // Finds the followed record of the same position, which the close dialog receives.
    const auto followed = std::find_if(FOpen.begin(), FOpen.end(), [&](const TFollowedPosition& F) {
        return F.Position.Id == selected->Id;
    });
    const std::optional<TPositionSale> sale = TClosePositionForm::Execute(this, *followed, FSizing);
    if (!sale) {
        return false;
    }
    try {
        TPositionJournal journal;
        const TPosition closed =
            journal.Close(selected->Id, sale->Date, sale->Price,
                          selected->SaleBrokerage(sale->Price, FSizing), sale->Reason);
        const TPositionResult result = closed.Result();
        // After Reload, selected no longer points to live data; only the copy returned by Close is
        // used from here.
        Reload();
        FInfo->setText(ToQ(Format("Position %d cloturee : resultat apres frais %s EUR", closed.Id,
                                  FormatFloat("0.00", result.Euros, FrenchFormatSettings()))));
        return true;
    } catch (const std::exception& e) {
        ShowMessage(this, TMessageKind::mkError, ToQ(e.what()));
        return false;
    }
}

bool TPositionsForm::RemoveSelected() {
    // Removal acts on the list of the tab being shown, open or closed.
    const QTableWidget* list = FTabs->currentIndex() == 0 ? FOpenList : FClosedList;
    const TPosition* selected = Selected(list);
    if (selected == nullptr) {
        FInfo->setText(QStringLiteral("Choisir d'abord une position"));
        return false;
    }
    // The id is copied now because Reload, after the removal, clears the vector that selected
    // points into.
    const std::int64_t id = selected->Id;
    if (!AskYesNo(this, ToQ(Format("Supprimer la position %d (%s, %d action(s) du %s) du "
                                   "journal ? Elle ne pourra pas etre retrouvee.",
                                   id, selected->Symbol, selected->Shares,
                                   FrenchDate(selected->EntryDate))))) {
        return false;
    }
    try {
        TPositionJournal journal;
        journal.Remove(id);
        Reload();
        FInfo->setText(ToQ(Format("Position %d supprimee", id)));
        return true;
    } catch (const std::exception& e) {
        ShowMessage(this, TMessageKind::mkError, ToQ(e.what()));
        return false;
    }
}

void TPositionsForm::OpenSelected() {
    if (const TPosition* selected = Selected(FOpenList)) {
        emit OpenSymbolRequested(ToQ(selected->Symbol));
    }
}

bool TPositionsForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
    // Return and Enter on the open list open the selected symbol and are consumed, so the table
    // does not handle them as well.
    if (AWatched == FOpenList && AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(AEvent)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OpenSelected();
            return true;
        }
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

QString TPositionsForm::OpenTotalsText() const {
    return FOpenTotals->text();
}

QString TPositionsForm::ClosedTotalsText() const {
    return FClosedTotals->text();
}

// The main window copies this line to its log after a position is added from the scanner.
QString TPositionsForm::InfoText() const {
    return FInfo->text();
}

}  // namespace cotalys
