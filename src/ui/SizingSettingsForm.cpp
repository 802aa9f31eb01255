/*
 * Builds a modal dialog of fixed-position widgets for editing TSizingParams and keeps a live
 * example sizing under the fields. The constructor measures the widest row label to set the field
 * column. BuildRows places each control downward from a running y, and every edit, the plan list
 * and both check boxes are connected to UpdatePreview. UpdatePreview and SaveClick both go through
 * ReadParams, which parses all fields into a copy of FParams and validates it. The preview shows
 * the example or the first error, then FitPreview resizes the dialog around it. When positions are
 * given, the commitment rows show FPositionLimits read-only and are never written back.
 */
#include "ui/SizingSettingsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdint>

#include "core/Core.h"
#include "ui/MessageBox.h"
#include "ui/NumberText.h"
#include "ui/UiText.h"
#include "ui/WindowFont.h"

namespace cotalys {

namespace {

// One numeric row: its label and the field it edits (a decimal or a whole number).
struct TSizingRow {
    const char* Label;
    // Pointer to a decimal member of TSizingParams. In every row of SizingRows exactly one of Real
    // and Whole is set, and RowValue and SetRowValue use this to pick the member.
    double TSizingParams::*Real;
    std::int32_t TSizingParams::*Whole;
};

// Rows in screen order. Index i here is also FEdits[i] and the edit named "edit<i>", so moving a
// row changes both where it appears and which field that edit writes.
const std::array<TSizingRow, TSizingSettingsForm::EditCount> SizingRows = {{
    {"Capital du portefeuille (EUR)", &TSizingParams::Capital, nullptr},
    {"Risque par position (% du capital)", &TSizingParams::RiskPct, nullptr},
    {"Position maximale (% du capital)", &TSizingParams::MaxPositionPct, nullptr},
    {"Facteur de glissement au stop", &TSizingParams::SlippageFactor, nullptr},
    {"Frais fixes par ordre (EUR)", &TSizingParams::FeeFixed, nullptr},
    {"Frais proportionnels par ordre (%)", &TSizingParams::FeePct, nullptr},
    {"Nombre maximal de positions", nullptr, &TSizingParams::MaxPositions},
    {"Risque total maximal (% du capital)", &TSizingParams::MaxTotalRiskPct, nullptr},
    {"Positions deja ouvertes", nullptr, &TSizingParams::OpenPositions},
    {"Risque deja engage (% du capital)", &TSizingParams::OpenRiskPct, nullptr},
    {"Montant deja investi (EUR)", &TSizingParams::InvestedAmount, nullptr},
}};

// The rows of what is already committed, which the user's positions can tell.
bool IsCommitmentRow(const TSizingRow& ARow) {
    // Rows are recognised by member pointer, not by label text. A row's null pointer never equals
    // a real member pointer, so the check that does not apply to that kind of row simply fails.
    return ARow.Whole == &TSizingParams::OpenPositions ||
           ARow.Real == &TSizingParams::OpenRiskPct || ARow.Real == &TSizingParams::InvestedAmount;
}

double RowValue(const TSizingParams& AParams, const TSizingRow& ARow) {
    // Whole fields are widened to double so one edit path serves both kinds; for example,
    // MaxPositions 5 is shown through EditText as the value 5.0.
    return ARow.Real ? AParams.*ARow.Real : static_cast<double>(AParams.*ARow.Whole);
}

void SetRowValue(TSizingParams& AParams, const TSizingRow& ARow, double AValue) {
    // The kind of row follows whichever member pointer is set. A whole row converts the parsed
    // double with RoundToInt32 before storing it in its int32 field.
    if (ARow.Real) {
        AParams.*ARow.Real = AValue;
    } else {
        AParams.*ARow.Whole = RoundToInt32(AValue);
    }
}

// Design sizes in unscaled pixels. Each use passes them through Scaled(this, …), never raw.
// RowStep 30 against RowHeight 23 leaves 7 px between rows.
constexpr int EditWidth = 110;
constexpr int PlanWidth = 190;
constexpr int RowHeight = 23;
constexpr int RowStep = 30;

}  // namespace

// The dialog lives only for this call. AParams is assigned only after an accepted exec, from
// Params(). In this code accept() is called only by SaveClick, after ReadParams has succeeded.
bool TSizingSettingsForm::Execute(QWidget* AOwner, TSizingParams& AParams,
                                  const TSizingParams* AFromPositions) {
    TSizingSettingsForm dialog(AOwner, AParams, AFromPositions);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    AParams = dialog.Params();
    return true;
}

// With no positions, FPositionLimits copies AParams, so it is always a complete set. It is read
// only for rows where IsFromPositions holds.
TSizingSettingsForm::TSizingSettingsForm(QWidget* AOwner, const TSizingParams& AParams,
                                         const TSizingParams* AFromPositions)
    : QDialog(AOwner),
      FParams(AParams),
      FFromPositions(AFromPositions != nullptr),
      FPositionLimits(AFromPositions != nullptr ? *AFromPositions : AParams) {
    setWindowTitle(QStringLiteral("Taille de position adaptee au risque"));
    // The window font is applied before the metrics below are taken, so the label column is
    // measured in the font the labels will actually use.
    ApplyWindowFont(this);
    const auto px = [this](int AValue) { return Scaled(this, AValue); };

    const QFontMetrics metrics(font());
    int widest = 0;
    // RowLabel includes the positions note, so the column also fits annotated labels. At scale 1,
    // a widest label of 250 px gives column 266, and fields start at x = 12 + 266 = 278.
    for (std::size_t i = 0; i < SizingRows.size(); ++i) {
        widest = std::max(widest, metrics.horizontalAdvance(RowLabel(i)));
    }
    const int column = widest + px(16);
    int y = px(12);
    // BuildRows takes y by reference and advances it by RowStep for each row it places.
    BuildRows(column, y);

    FSave = new QPushButton(QStringLiteral("Enregistrer"), this);
    FSave->setObjectName(QStringLiteral("save"));
    // As the default button, it receives Enter pressed in a line edit, so that key also goes
    // through SaveClick and its validation.
    FSave->setDefault(true);
    FCancel = new QPushButton(QStringLiteral("Annuler"), this);
    FCancel->setObjectName(QStringLiteral("cancel"));

    // Each keystroke or toggle in any input recomputes the whole example from all fields.
    for (QLineEdit* edit : FEdits) {
        connect(edit, &QLineEdit::textChanged, this, &TSizingSettingsForm::UpdatePreview);
    }
    connect(FTTF, &QLineEdit::textChanged, this, &TSizingSettingsForm::UpdatePreview);
    connect(FPlan, &QComboBox::currentIndexChanged, this, &TSizingSettingsForm::UpdatePreview);
    connect(FPEA, &QCheckBox::toggled, this, &TSizingSettingsForm::UpdatePreview);
    connect(FPhase, &QCheckBox::toggled, this, &TSizingSettingsForm::UpdatePreview);
    connect(FSave, &QPushButton::clicked, this, &TSizingSettingsForm::SaveClick);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The connections are made after BuildRows has set the initial texts, index and checks, so
    // that setup fires no slot. This explicit call renders the first preview.
    UpdatePreview();
}

// The preview is as high as its wrapped text at its current width, at least 80. Buttons sit 8 px
// below it, and the dialog ends 40 px below their top. At scale 1, a preview at y 400, 100 high
// and 500 wide gives client width 524, buttons at y 508 with x 324 and 422, and a fixed 524 × 548
// dialog. Because it runs after every preview update, the dialog grows or shrinks as the text
// wraps.
void TSizingSettingsForm::FitPreview() {
    const auto px = [this](int AValue) { return Scaled(this, AValue); };
    const int height = std::max(px(80), FPreview->heightForWidth(FPreview->width()));
    FPreview->resize(FPreview->width(), height);
    const int y = FPreview->y() + height + px(8);
    const int clientWidth = FPreview->width() + px(24);
    FSave->setGeometry(clientWidth - px(200), y, px(90), px(27));
    FCancel->setGeometry(clientWidth - px(102), y, px(90), px(27));
    setFixedSize(clientWidth, y + px(40));
}

// Places each row at AY and then steps AY down. A label shares its field's top but sits 3 px lower
// so its text lines up with the field's text.
void TSizingSettingsForm::BuildRows(int AColumn, int& AY) {
    const auto px = [this](int AValue) { return Scaled(this, AValue); };
    const auto addLabel = [&](const QString& AText, int ATop) {
        auto* label = new QLabel(AText, this);
        label->move(px(12), ATop + px(3));
        label->adjustSize();
    };
    const auto addEdit = [&](const QString& AName, double AValue) {
        auto* edit = new QLineEdit(EditText(AValue), this);
        edit->setObjectName(AName);
        edit->setGeometry(px(12) + AColumn, AY, px(EditWidth), px(RowHeight));
        return edit;
    };
    // The plan list is as wide as its longest plan, never narrower than the designed width.
    FPlan = new QComboBox(this);
    FPlan->setObjectName(QStringLiteral("plan"));
    // With AdjustToContents, sizeHint reports the widest item, so every item has to be added
    // before FFieldWidth reads it below.
    FPlan->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The combo index is converted to and from TFeePlan by plain casts, here in setCurrentIndex
    // and in ReadParams, so this list must follow the enum's order.
    for (TFeePlan plan : {TFeePlan::fpCustom, TFeePlan::fpBoursoDecouverte,
                          TFeePlan::fpBoursoTrader, TFeePlan::fpBoursoUltimate}) {
        FPlan->addItem(plan == TFeePlan::fpCustom
                           ? QStringLiteral("Frais personnalises (ci-dessus)")
                           : ToQ(TSizingParams::PlanName(plan)));
    }
    // Check boxes and the preview span AColumn + FFieldWidth from x 12, so their right edge lines
    // up with the plan list's right edge.
    FFieldWidth = std::max(px(PlanWidth), FPlan->sizeHint().width());
    const auto addCheck = [&](const QString& AName, const QString& AText, bool AChecked) {
        auto* box = new QCheckBox(AText, this);
        box->setObjectName(AName);
        box->setGeometry(px(12), AY, AColumn + FFieldWidth, px(RowHeight));
        box->setChecked(AChecked);
        return box;
    };

    // When positions are given, commitment rows show FPositionLimits and are read-only. Every
    // other row shows and edits FParams.
    for (int i = 0; i < EditCount; ++i) {
        addLabel(RowLabel(i), AY);
        FEdits[i] =
            addEdit(QStringLiteral("edit%1").arg(i),
                    RowValue(IsFromPositions(i) ? FPositionLimits : FParams, SizingRows[i]));
        FEdits[i]->setReadOnly(IsFromPositions(i));
        AY += px(RowStep);
    }

    addLabel(QStringLiteral("Forfait de courtage"), AY);
    FPlan->setGeometry(px(12) + AColumn, AY, FFieldWidth, px(RowHeight));
    FPlan->setCurrentIndex(static_cast<int>(FParams.FeePlan));
    AY += px(RowStep);

    FPEA = addCheck(QStringLiteral("pea"),
                    QStringLiteral("PEA (courtage plafonne a 0,5 % de l'ordre)"), FParams.IsPEA);
    AY += px(RowStep);

    addLabel(QStringLiteral("TTF a l'achat (%)"), AY);
    FTTF = addEdit(QStringLiteral("ttf"), FParams.TTFPct);
    AY += px(RowStep);

    FPhase = addCheck(QStringLiteral("phase"),
                      QStringLiteral("Retenir les signaux seulement en phase favorable du CAC 40"),
                      FParams.OnlyFavorablePhase);
    FPhase->setToolTip(QStringLiteral(
        "Indice survendu (RSI < 40) ou a plus de 8 % sous son plus haut annuel. Les autres "
        "signaux restent affiches mais ne sont pas retenus."));
    AY += px(RowStep);

    // The preview starts 80 px high; FitPreview replaces this height once text has been set.
    FPreview = new QLabel(this);
    FPreview->setObjectName(QStringLiteral("preview"));
    FPreview->setWordWrap(true);
    FPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FPreview->setGeometry(px(12), AY + px(4), AColumn + FFieldWidth, px(80));
}

// Without positions this is false for every row, so all eleven edits are then editable and saved.
bool TSizingSettingsForm::IsFromPositions(std::size_t ARow) const {
    return FFromPositions && IsCommitmentRow(SizingRows[ARow]);
}

// Also used when measuring the label column, so the note's width counts toward field placement.
QString TSizingSettingsForm::RowLabel(std::size_t ARow) const {
    return QString::fromLatin1(SizingRows[ARow].Label) +
           (IsFromPositions(ARow) ? QString::fromLatin1(FromPositionsNote) : QString());
}

// Returns whatever UpdatePreview last set: the example text or an error message.
QString TSizingSettingsForm::PreviewText() const {
    return FPreview->text();
}

// Parses TTF first, then the rows in order, and stops at the first failure, so the error names
// just that one field. The result starts from FParams, and rows from positions are never written
// into it, so the values typed earlier survive. AParams is assigned only when every step succeeds.
bool TSizingSettingsForm::ReadParams(TSizingParams& AParams, QString& AError) const {
    AError.clear();
    double ttf = 0;
    if (!ParseNumber(FTTF->text(), ttf)) {
        AError = QStringLiteral("TTF : nombre attendu");
        return false;
    }
    // Zero-initialised; each slot is filled by ParseNumber before it is read.
    std::array<double, EditCount> values{};
    for (int i = 0; i < EditCount; ++i) {
        if (!ParseNumber(FEdits[i]->text(), values[i])) {
            AError = QString::fromLatin1(SizingRows[i].Label) + QStringLiteral(" : nombre attendu");
            return false;
        }
    }
    // Fields the dialog does not show (the lot size) keep the values it was given.
    TSizingParams params = FParams;
    for (int i = 0; i < EditCount; ++i) {
        if (!IsFromPositions(i)) {
            SetRowValue(params, SizingRows[i], values[i]);
        }
    }
    // std::max turns an index of -1 (no selection) into index 0.
    params.FeePlan = static_cast<TFeePlan>(std::max(0, FPlan->currentIndex()));
    params.IsPEA = FPEA->isChecked();
    params.TTFPct = ttf;
    params.OnlyFavorablePhase = FPhase->isChecked();
    try {
        // A Validate failure returns its message. Because the capital cap is checked only
        // afterwards, an input that fails both checks reports Validate's message.
        params.Validate();
    } catch (const EFinanceError& e) {
        AError = ToQ(e.Message());
        return false;
    }
    // Strictly greater: exactly 1e9 is accepted.
    if (params.Capital > MaxCapital) {
        AError = QStringLiteral("Capital trop eleve : 1 000 000 000 EUR au plus");
        return false;
    }
    AParams = params;
    return true;
}

// Reads into a fresh params object, leaving FParams untouched until a save. On a read error, the
// error text takes the example's place. FitPreview runs on every path, including when the sizing
// itself throws.
void TSizingSettingsForm::UpdatePreview() {
    TSizingParams params;
    QString error;
    if (!ReadParams(params, error)) {
        FPreview->setText(error);
        FitPreview();
        return;
    }
    try {
        // BN.PA is subject to the financial transaction tax, so the example shows it.
        const TPositionSize size = ComputePositionSize(params, 100, 95, "BN.PA");
        // Round-trip fees are printed with two decimals using FrenchFormatSettings.
        FPreview->setText(ToQ(
            "Exemple, titre soumis a la TTF, entree 100 EUR et stop 95 EUR : " + size.Describe() +
            Format(". Frais aller-retour : %s EUR.",
                   FormatFloat("0.00", size.Fees, FrenchFormatSettings()))));
    } catch (const EFinanceError& e) {
        FPreview->setText(ToQ(e.Message()));
    }
    FitPreview();
}

// Reads the fields again rather than trusting the preview, so a save always validates what the
// edits hold right now. On error it shows a warning and the dialog stays open.
void TSizingSettingsForm::SaveClick() {
    TSizingParams params;
    QString error;
    if (!ReadParams(params, error)) {
        ShowMessage(this, TMessageKind::mkWarning, error);
        return;
    }
    FParams = params;
    accept();
}

}  // namespace cotalys
