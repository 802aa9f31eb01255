#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <cstddef>

#include "sizing/PositionSizing.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace cotalys {

// The modal dialog that edits the capital, risk and fee settings, with a live example of the
// position they give. It works on its own copy and writes nothing to disk.
class TSizingSettingsForm : public QDialog {
    Q_OBJECT

public:
    // Number of numeric rows.
    static constexpr int EditCount = 11;
    // Largest capital accepted, in euros: beyond it the sizes lose all meaning.
    static constexpr double MaxCapital = 1e9;

    // Shows the dialog modally on AParams; true when the user saved, AParams then holding the
    // accepted settings; otherwise AParams is untouched. With AFromPositions, the positions
    // already open, their risk and the amount invested are those of the user's positions: shown
    // read-only with "(d'apres mes positions)", and the values typed earlier are kept as they are.
    static bool Execute(QWidget* AOwner, TSizingParams& AParams,
                        const TSizingParams* AFromPositions = nullptr);

    // Builds the dialog showing AParams (and AFromPositions, as Execute says).
    TSizingSettingsForm(QWidget* AOwner, const TSizingParams& AParams,
                        const TSizingParams* AFromPositions = nullptr);

    // The label that follows a row read from the user's positions.
    static constexpr const char* FromPositionsNote = " (d'apres mes positions)";

    // The settings given to the dialog, replaced by the accepted ones on "Enregistrer".
    const TSizingParams& Params() const { return FParams; }
    // The example sizing or the first error, as shown under the fields.
    QString PreviewText() const;

private:
    // True for a row the user's positions give, shown read-only.
    bool IsFromPositions(std::size_t ARow) const;
    QString RowLabel(std::size_t ARow) const;
    void BuildRows(int AColumn, int& AY);
    bool ReadParams(TSizingParams& AParams, QString& AError) const;
    void UpdatePreview();
    // Gives the example the height of its wrapped text and puts the buttons under it.
    void FitPreview();
    void SaveClick();

    std::array<QLineEdit*, EditCount> FEdits{};
    QComboBox* FPlan = nullptr;
    QCheckBox* FPEA = nullptr;
    QLineEdit* FTTF = nullptr;
    QCheckBox* FPhase = nullptr;
    QLabel* FPreview = nullptr;
    QPushButton* FSave = nullptr;
    QPushButton* FCancel = nullptr;
    int FFieldWidth = 0;  // the plan list's width, the longest plan shown whole
    TSizingParams FParams;
    bool FFromPositions = false;
    TSizingParams FPositionLimits;
};

}  // namespace cotalys
