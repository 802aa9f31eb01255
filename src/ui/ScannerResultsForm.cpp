/*
 * Builds and runs the daily scan window. SetRows keeps the rows and writes the info line, FillGrid
 * filters them into the TScanRowsModel, and FitColumns sizes each column to its widest text. A
 * second table view over the grid's left edge keeps the first two columns visible; it shares the
 * grid's selection model, and the two views' vertical scroll bars drive each other. An event
 * filter places that overlay again whenever the viewport is resized and turns Enter into the same
 * open request as a double-click.
 */
#include "ui/ScannerResultsForm.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/MessageBox.h"
#include "ui/ResultsWindow.h"
#include "ui/ScanCells.h"
#include "ui/ScanRowsModel.h"
#include "ui/UiText.h"
#include "ui/WindowFont.h"

namespace cotalys {

namespace {

// Statut and Symbole stay in view when the grid scrolls right.
constexpr int FrozenColumns = 2;

// Pink when the market context is not valid, green when it is favourable, grey otherwise.
QColor BannerColorOf(const TMarketContext& AMarket) {
    if (!AMarket.Valid) {
        return QColor(248, 224, 224);
    }
    return AMarket.IsFavorable() ? QColor(184, 232, 184) : QColor(228, 228, 228);
}

}  // namespace

TScannerResultsForm::TScannerResultsForm(QWidget* AOwner) : QWidget(AOwner, Qt::Window) {
    setWindowTitle(QStringLiteral("Scanner du jour - CAC 40"));
    ApplyWindowFont(this);
    // The scaled width is capped at the primary screen's usable width less 40: if Scaled gives
    // 1600 on a 1366-pixel area, the window opens 1326 wide.
    int width = Scaled(this, 1600);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        width = std::min(screen->availableGeometry().width() - 40, width);
    }
    resize(width, 700);
    CentreOnOwner(this, AOwner);

    const TResultsLayout parts = BuildResultsLayout(this);
    FInfo = parts.Info;
    // The buttons are made in their screen order, which Tab follows.
    FAddPosition = new QPushButton(QStringLiteral("&Ajouter a mes positions..."), this);
    FAddPosition->setObjectName(QStringLiteral("addPosition"));
    FAddPosition->setToolTip(
        QStringLiteral("Note l'achat du signal retenu choisi dans le journal de mes positions"));
    connect(FAddPosition, &QPushButton::clicked, this, [this] {
        // The signal carries a row of the filtered model, not an index into FRows.
        if (const int row = SelectedRow(); row >= 0) {
            emit AddPositionRequested(row);
        }
    });
    FOpenCsv = NewOpenCsvButton(
        this,
        QStringLiteral("Ouvre le detail du scanner avec l'application associee aux fichiers CSV"));
    connect(FOpenCsv, &QPushButton::clicked, this, [this] { OpenWithDesktop(this, FCsvFile); });
    FShowAll = new QCheckBox(QStringLiteral("Tous les titres"), this);
    FShowAll->setObjectName(QStringLiteral("showAll"));
    FShowAll->setFixedWidth(140);
    parts.Buttons->addWidget(FAddPosition);
    parts.Buttons->addWidget(FOpenCsv);
    parts.Buttons->addWidget(FShowAll);
    // Toggling "Tous les titres" filters the stored FRows again without a new scan.
    connect(FShowAll, &QCheckBox::toggled, this, &TScannerResultsForm::FillGrid);

    FMarketPanel = new QFrame(this);
    FMarketPanel->setObjectName(QStringLiteral("marketPanel"));
    FMarketPanel->setFixedHeight(Scaled(this, 44));
    FMarketPanel->setAutoFillBackground(true);
    QPalette panelColours = FMarketPanel->palette();
    // Until a context arrives the banner takes the button colour, and it stays hidden until the
    // three-argument SetRows shows it.
    panelColours.setColor(QPalette::Window, panelColours.color(QPalette::Button));
    FMarketPanel->setPalette(panelColours);
    auto* banner = new QVBoxLayout(FMarketPanel);
    banner->setContentsMargins(8, 4, 8, 4);
    FMarketLabel = new QLabel(FMarketPanel);
    FMarketLabel->setWordWrap(true);
    QFont bold = FMarketLabel->font();
    bold.setBold(true);
    FMarketLabel->setFont(bold);
    banner->addWidget(FMarketLabel);
    FMarketPanel->hide();
    parts.Column->addWidget(FMarketPanel);

    FModel = new TScanRowsModel(this);
    FModel->SetBaseFont(font());
    FList = new QTableView(this);
    FList->setObjectName(QStringLiteral("list"));
    FList->setModel(FModel);
    FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FList->setSelectionMode(QAbstractItemView::SingleSelection);
    FList->setShowGrid(true);
    // Sorting stays off and the headers are not clickable, so the grid keeps the order of the rows
    // it was given, and FillGrid selects row 0.
    FList->setSortingEnabled(false);
    FList->verticalHeader()->hide();
    FList->horizontalHeader()->setSectionsClickable(false);
    FList->horizontalHeader()->setDefaultSectionSize(Scaled(this, 80));
    FList->installEventFilter(this);
    parts.Column->addWidget(FList, 1);
    connect(FList, &QTableView::doubleClicked, this, &TScannerResultsForm::OpenSelected);
    // setModel replaces the selection model, so the frozen view and the selectionChanged
    // connection must come after it to share the right one.
    BuildFrozenColumn();
    connect(FList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TScannerResultsForm::UpdateAddButton);
    UpdateAddButton();
}

void TScannerResultsForm::SetRows(const std::vector<TScanRow>& ARows, const std::string& ACsvFile,
                                  const TMarketContext& AMarket) {
    FMarketLabel->setText(QStringLiteral("  ") + ToQ(AMarket.Summary()) + QStringLiteral("\n  ") +
                          ToQ(AMarket.Advice()));
    QPalette colours = FMarketPanel->palette();
    colours.setColor(QPalette::Window, BannerColorOf(AMarket));
    FMarketPanel->setPalette(colours);
    FMarketPanel->show();
    // The two-argument overload alone leaves the banner as it was, whether hidden or showing an
    // earlier context.
    SetRows(ARows, ACsvFile);
}

void TScannerResultsForm::SetRows(const std::vector<TScanRow>& ARows, const std::string& ACsvFile) {
    const std::string detail = ACsvFile.empty() ? "" : "Detail : " + ACsvFile;
    FRows = ARows;
    FCsvFile = ToQ(ACsvFile);
    FOpenCsv->setEnabled(!FCsvFile.isEmpty());
    const auto count = [&](TScanStatus AStatus) {
        return std::count_if(FRows.begin(), FRows.end(),
                             [&](const TScanRow& ARow) { return ARow.Status == AStatus; });
    };
    const auto errors = count(TScanStatus::ssError);
    // An empty list gives zero errors and takes the normal branch, reporting 0 of 0.
    if (errors > 0 && errors == static_cast<std::ptrdiff_t>(FRows.size())) {
        // Nothing but failures: they are the grid, and the line says so.
        FInfo->setText(
            ToQ(Format("  Aucun titre n'a pu etre analyse : %d erreur(s). %s", errors, detail)));
        // Checking the box fires toggled and so runs FillGrid; the call below runs it anyway, and
        // covers the case where the box was already checked and nothing fired.
        FShowAll->setChecked(true);
    } else {
        FInfo->setText(ToQ(Format(
            "  %d signal(aux), %d titre(s) a surveiller sur %d%s. Lignes en gras : signaux "
            "retenus dans les limites du portefeuille. Double-clic pour ouvrir le graphique. %s",
            count(TScanStatus::ssSignal), count(TScanStatus::ssWatch), FRows.size(),
            errors == 0 ? std::string()
                        : Format(", %d erreur(s) (\"Tous les titres\" les montre)", errors),
            detail)));
    }
    FillGrid();
}

void TScannerResultsForm::FillGrid() {
    std::vector<TScanRow> shown;
    for (const TScanRow& row : FRows) {
        // Without "Tous les titres" only signals and watches are kept.
        if (FShowAll->isChecked() || row.Status == TScanStatus::ssSignal ||
            row.Status == TScanStatus::ssWatch) {
            shown.push_back(row);
        }
    }
    // Repainting is paused while the model swaps its rows, then the widths are fitted to the new
    // text.
    FList->setUpdatesEnabled(false);
    FModel->SetRows(std::move(shown));
    FList->setUpdatesEnabled(true);
    FitColumns();
    // The keyboard goes to the grid, on its first line (the best candidate): the arrows walk
    // the lines, Enter opens one.
    FList->setFocus();
    if (FModel->rowCount() > 0) {
        FList->selectRow(0);
    }
    UpdateAddButton();
}

void TScannerResultsForm::FitColumns() {
    const QFontMetrics normal(FList->font());
    QFont boldFont = FList->font();
    boldFont.setBold(true);
    const QFontMetrics bold(boldFont);
    const QFontMetrics header(FList->horizontalHeader()->font());
    // Every column gets three M widths of padding on top of the widest of its caption and its
    // cells: with MMM at 20 pixels, a 50-pixel caption and a widest cell of 70 give a width of 90.
    const int extra = normal.horizontalAdvance(QStringLiteral("MMM"));
    for (int column = 0; column < ScanColumnCount; ++column) {
        int widest = header.horizontalAdvance(QString::fromLatin1(ScanColumnCaption(column)));
        for (int line = 0; line < FModel->rowCount(); ++line) {
            const QModelIndex index = FModel->index(line, column);
            // Style 10 rows are drawn bold, so they are measured with the bold font to keep their
            // text from being clipped.
            const bool isBold = FModel->data(index, TScanRowsModel::LineStyleRole).toInt() == 10;
            const QString text = FModel->data(index).toString();
            widest = std::max(widest, (isBold ? bold : normal).horizontalAdvance(text));
        }
        FList->setColumnWidth(column, widest + extra);
    }
}

void TScannerResultsForm::BuildFrozenColumn() {
    // A second view of the same rows and selection, showing the frozen columns only, laid over
    // the grid's left edge and scrolled with it vertically.
    FFrozen = new QTableView(FList);
    FFrozen->setObjectName(QStringLiteral("frozen"));
    FFrozen->setModel(FModel);
    // The shared selection model keeps the highlight in step in both views and lets SelectedRow
    // read FList whichever view was clicked.
    FFrozen->setSelectionModel(FList->selectionModel());
    // Without focus, the keyboard and the Enter filter stay on FList.
    FFrozen->setFocusPolicy(Qt::NoFocus);
    FFrozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FFrozen->setSelectionBehavior(QAbstractItemView::SelectRows);
    FFrozen->setSelectionMode(QAbstractItemView::SingleSelection);
    FFrozen->setShowGrid(true);
    FFrozen->verticalHeader()->hide();
    FFrozen->horizontalHeader()->setSectionsClickable(false);
    FFrozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FFrozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int column = FrozenColumns; column < ScanColumnCount; ++column) {
        FFrozen->setColumnHidden(column, true);
    }
    FList->viewport()->stackUnder(FFrozen);
    FList->viewport()->installEventFilter(this);
    // Each bar forwards to the other; setValue emits only on a change, so the exchange stops after
    // one round.
    connect(FList->verticalScrollBar(), &QScrollBar::valueChanged, FFrozen->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(FFrozen->verticalScrollBar(), &QScrollBar::valueChanged, FList->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(FList->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int AColumn, int, int) {
                // Only the frozen columns' widths change the overlay's width; FitColumns resizes
                // every column, so it reaches here for columns 0 and 1.
                if (AColumn < FrozenColumns) {
                    PlaceFrozenColumn();
                }
            });
    connect(FFrozen, &QTableView::doubleClicked, this, &TScannerResultsForm::OpenSelected);
    PlaceFrozenColumn();
}

void TScannerResultsForm::PlaceFrozenColumn() {
    int width = 0;
    for (int column = 0; column < FrozenColumns; ++column) {
        FFrozen->setColumnWidth(column, FList->columnWidth(column));
        width += FList->columnWidth(column);
    }
    // Placed inside FList's frame, the overlay spans the header plus the viewport, so its header
    // lines up with the grid's and it leaves the horizontal scroll bar uncovered.
    FFrozen->setGeometry(FList->frameWidth(), FList->frameWidth(), width,
                         FList->viewport()->height() + FList->horizontalHeader()->height());
}

int TScannerResultsForm::SelectedRow() const {
    const QModelIndex current = FList->currentIndex();
    // A current index can outlive a cleared selection, so it counts only while its row is
    // selected.
    if (!current.isValid() || !FList->selectionModel()->isSelected(current)) {
        return -1;
    }
    return current.row();
}

void TScannerResultsForm::OpenSelected() {
    if (const int row = SelectedRow(); row >= 0) {
        emit OpenSymbolRequested(ToQ(FModel->Row(row).Symbol));
    }
}

void TScannerResultsForm::UpdateAddButton() {
    const int row = SelectedRow();
    // Enabled only on a row marked Selected, which is a style 10 row.
    FAddPosition->setEnabled(row >= 0 && FModel->Row(row).Selected);
}

bool TScannerResultsForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
    // A viewport resize changes the overlay's height, so the overlay is placed again.
    if (AWatched == FList->viewport() && AEvent->type() == QEvent::Resize) {
        PlaceFrozenColumn();
    }
    if (AWatched == FList && AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(AEvent)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OpenSelected();
            // Returning true consumes Enter so that the table does not act on it as well.
            return true;
        }
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

QString TScannerResultsForm::InfoText() const {
    return FInfo->text();
}

QString TScannerResultsForm::BannerText() const {
    return FMarketLabel->text();
}

QColor TScannerResultsForm::BannerColor() const {
    return FMarketPanel->palette().color(QPalette::Window);
}

bool TScannerResultsForm::BannerShown() const {
    return !FMarketPanel->isHidden();
}

}  // namespace cotalys
