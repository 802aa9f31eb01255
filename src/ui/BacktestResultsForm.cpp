/*
 * Shows a backtest's results in a separate window with two tabs, one for the backtest picture and
 * one for the portfolio picture. Each tab is a TPictureView that redraws from the form's own
 * figure members on every paint. SetResults copies the figures into those members, fills the
 * conclusion and title labels above the tabs, and asks both views to repaint. The buttons save
 * either picture as PNG under a name taken from the run's CSV detail file, and open that file.
 */
#include "ui/BacktestResultsForm.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <filesystem>

#include "chart/ChartView.h"
#include "core/Core.h"
#include "ui/MessageBox.h"
#include "ui/PngSaveDialog.h"
#include "ui/ResultsWindow.h"
#include "ui/UiText.h"
#include "ui/WindowFont.h"

namespace cotalys {

namespace {

// The picture of the figures it is given, drawn anew at its size on every paint by ADraw.
template <class TFigures>
class TPictureView : public QWidget {
public:
    using TDraw = void (*)(QPainter&, const TFigures&, int, int, const QFont&);

    // The view keeps a reference to AFigures, so the figures must outlive it; here they are
    // members of the form that owns the view. Until SetResults is called, paints draw the
    // default-constructed figures.
    TPictureView(QWidget* AOwner, const TFigures& AFigures, TDraw ADraw)
        : QWidget(AOwner), FFigures(AFigures), FDraw(ADraw), FFont(ChartFont()) {
        setMinimumSize(400, 300);
        // With this attribute Qt does not clear the background before painting, so ADraw must
        // cover the whole widget.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Drawing at the current width and height on every paint makes the picture follow resizes.
        FDraw(painter, FFigures, width(), height(), FFont);
    }

private:
    const TFigures& FFigures;
    TDraw FDraw;
    QFont FFont;
};

// What is left above the picture's first panel once its title band is out of sight.
constexpr int PictureTopMargin = 8;

// Both PNG buttons share this text; the object name tells them apart for lookup.
QPushButton* NewSavePngButton(QWidget* AOwner, const QString& AName, const QString& AToolTip) {
    auto* button = new QPushButton(QStringLiteral("Enregistrer en PNG..."), AOwner);
    button->setObjectName(AName);
    button->setToolTip(AToolTip);
    return button;
}

}  // namespace

// Qt::Window makes the form a top-level window while AOwner still owns it.
TBacktestResultsForm::TBacktestResultsForm(QWidget* AOwner) : QWidget(AOwner, Qt::Window) {
    setWindowTitle(QStringLiteral("Resultats du backtest"));
    ApplyWindowFont(this);
    resize(Scaled(this, 1200), Scaled(this, 800));
    CentreOnOwner(this, AOwner);

    const TResultsLayout parts = BuildResultsLayout(this);
    FInfo = parts.Info;
    FConclusion = new QLabel(this);
    FConclusion->setObjectName(QStringLiteral("conclusion"));
    FConclusion->setWordWrap(true);
    FConclusion->setContentsMargins(8, 8, 8, 0);
    FConclusion->setStyleSheet(QStringLiteral("font-weight: bold"));
    // Inserting at 0 and then 1 puts the conclusion above the title, at the head of the column.
    parts.Column->insertWidget(0, FConclusion);
    FTitle = new QLabel(this);
    FTitle->setObjectName(QStringLiteral("title"));
    FTitle->setWordWrap(true);
    FTitle->setContentsMargins(8, 4, 8, 0);
    parts.Column->insertWidget(1, FTitle);
    FSavePng = NewSavePngButton(this, QStringLiteral("savePng"),
                                QStringLiteral("Enregistre le graphique du backtest en image PNG "
                                               "de 1600 x 1000"));
    connect(FSavePng, &QPushButton::clicked, this, &TBacktestResultsForm::SavePngClick);
    FOpenCsv = NewOpenCsvButton(
        this,
        QStringLiteral("Ouvre le detail des signaux avec l'application associee aux fichiers CSV"));
    // FCsvFile is read at click time, so the button opens the file set by the latest SetResults.
    connect(FOpenCsv, &QPushButton::clicked, this, [this] { OpenWithDesktop(this, FCsvFile); });
    parts.Buttons->addWidget(FSavePng);
    parts.Buttons->addWidget(FOpenCsv);

    FPages = new QTabWidget(this);
    FPages->setObjectName(QStringLiteral("pages"));
    // FFigures is passed by reference before it holds any results; the lambda reads it only when
    // painting.
    FPicture = new TPictureView<TBacktestFigures>(
        FPages, FFigures,
        [](QPainter& APainter, const TBacktestFigures& AFigures, int AWidth, int AHeight,
           const QFont& AFont) {
            // The conclusion and the title head the window, wrapped to its width; the picture,
            // which would cut them at its width, is drawn with its title band out of sight.
            TBacktestFigures shown = AFigures;
            shown.Conclusion.clear();
            shown.Title.clear();
            // Shifts the drawing up by the title band, less an 8-pixel margin. If Years.Top is 60,
            // band is 52: the painter moves up 52 and draws at AHeight + 52, so the bottom still
            // meets the widget's bottom and the first panel sits 8 pixels below the top.
            const int band = BacktestPanelsOf(AWidth, AHeight).Years.Top - PictureTopMargin;
            APainter.translate(0, -band);
            DrawBacktestPicture(APainter, shown, AWidth, AHeight + band, AFont);
        });
    FPicture->setObjectName(QStringLiteral("picture"));
    FPages->addTab(FPicture, QStringLiteral("&Backtest"));

    auto* portfolioPage = new QWidget(FPages);
    auto* portfolioColumn = new QVBoxLayout(portfolioPage);
    auto* portfolioButtons = new QHBoxLayout();
    portfolioButtons->addStretch(1);
    auto* savePortfolio = NewSavePngButton(
        portfolioPage, QStringLiteral("savePortfolioPng"),
        QStringLiteral("Enregistre le graphique du portefeuille en image PNG de 1600 x 1000"));
    connect(savePortfolio, &QPushButton::clicked, this,
            &TBacktestResultsForm::SavePortfolioPngClick);
    portfolioButtons->addWidget(savePortfolio);
    portfolioColumn->addLayout(portfolioButtons);
    FPortfolioPicture =
        new TPictureView<TPortfolioFigures>(portfolioPage, FPortfolio, DrawPortfolioPicture);
    FPortfolioPicture->setObjectName(QStringLiteral("portfolioPicture"));
    portfolioColumn->addWidget(FPortfolioPicture, 1);
    FPages->addTab(portfolioPage, QStringLiteral("&Portefeuille"));
    parts.Column->addWidget(FPages, 1);
}

void TBacktestResultsForm::SetResults(const TBacktestFigures& AFigures,
                                      const TPortfolioFigures& APortfolio,
                                      const std::string& ACsvFile) {
    FFigures = AFigures;
    FPortfolio = APortfolio;
    FCsvFile = ToQ(ACsvFile);
    // With no detail file written there is nothing to open.
    FOpenCsv->setEnabled(!FCsvFile.isEmpty());
    FInfo->setText(FCsvFile.isEmpty() ? QStringLiteral("Detail des signaux non ecrit")
                                      : QStringLiteral("Detail : ") + FCsvFile);
    FConclusion->setText(ToQ(AFigures.Conclusion));
    // Empty labels are hidden so they leave no blank row above the tabs.
    FConclusion->setVisible(!AFigures.Conclusion.empty());
    FTitle->setText(ToQ(AFigures.Title));
    FTitle->setVisible(!AFigures.Title.empty());
    // The views read the members only when painting, so they must be asked to repaint after the
    // copy.
    FPicture->update();
    FPortfolioPicture->update();
}

QString TBacktestResultsForm::InfoText() const {
    return FInfo->text();
}

QString TBacktestResultsForm::ConclusionText() const {
    return FConclusion->text();
}

void TBacktestResultsForm::SavePngClick() {
    // The saved file gets FFigures whole, with title and conclusion, unlike the on-screen copy
    // that clears them.
    SavePicture(".png", [this](const std::string& AFile) { SaveBacktestToPng(FFigures, AFile); });
}

void TBacktestResultsForm::SavePortfolioPngClick() {
    SavePicture("_portefeuille.png",
                [this](const std::string& AFile) { SavePortfolioToPng(FPortfolio, AFile); });
}

void TBacktestResultsForm::SavePicture(const std::string& ASuffix,
                                       const std::function<void(const std::string&)>& ASave) {
    // The picture is named after the run's detail file, which holds the run's day and time.
    std::string name = Format(
        "backtest_%s%s", FormatDateTime("yyyymmdd", Today(), DefaultFormatSettings()), ASuffix);
    if (!FCsvFile.isEmpty()) {
        name = std::filesystem::path(FromQ(FCsvFile)).stem().string() + ASuffix;
    }
    const QString fileName = AskPngFileName(this, name);
    // An empty name means the user cancelled the file dialog.
    if (fileName.isEmpty()) {
        return;
    }
    try {
        ASave(FromQ(fileName));
        FInfo->setText(QStringLiteral("Graphique enregistre : ") + fileName);
    } catch (const std::exception& e) {
        ShowMessage(this, TMessageKind::mkError,
                    QStringLiteral("Enregistrement impossible : ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace cotalys
