#pragma once
// The options window ("Opcje"): the program-wide display and analysis
// options - the analysis board's display mode, the word-tree view limits,
// the engine and sampling limits, the board drawing options and background
// colour, and three general switches. The main and the analysis window show
// it modally and read its controls after OK; the main window's settings
// table stores the same controls. Anuluj and Esc put back every value the
// window was shown with; closing it with its close box keeps the changes
// (the window still closes with the cancel result).

#include <QDialog>

#include "platform/Colors.h"
#include "platform/Controls.h"
#include "ui/Propertymap.h"

class QLabel;
class QPushButton;

class TfrmOptions : public QDialog {
    Q_OBJECT
public:
    // The limits of the counts: more than this many moves or samples per
    // position would hold the analysis for minutes.
    static constexpr int MaxEngineMoves = 100000;
    static constexpr int MaxShownMoves = 100000;
    static constexpr int MaxSampleCount = 100000;

    explicit TfrmOptions(QWidget* parent = nullptr);

    // The binding of one of the 14 controls.
    VclProperty& Property(const QObject* control) const { return properties_.Get(control); }
    // White on a dark colour (every component below 181), else black.
    static QColor TextColorFor(platform::WinColor color);

    platform::RadioGroup* rgrDisplayMode;
    platform::SpinEdit* cseTreeLevelCount;
    platform::SpinEdit* cseTreeNodeSize;
    platform::SpinEdit* cseEngineMoves;
    platform::SpinEdit* cseShownMoves;
    platform::SpinEdit* cseSampleCount;
    platform::CheckBox* cbxBlockRatio;
    platform::CheckBox* cbxShowCoords;
    platform::CheckBox* cbxSaveBoardDim;
    platform::CheckBox* cbxSmoothScaling;
    platform::ColorPanel* pnlBgColor;
    platform::CheckBox* cbxShowHints;
    platform::CheckBox* cbxShowEnd;
    platform::CheckBox* cbxAutoLoadDict;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    // Esc and Anuluj: every control back to its value when shown.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void btnOkClick();
    void btnCancelClick();
    void pnlBgColorClick();
    void SetPanelTextColor();

    QLabel* lblBgColor_;
    PropertyMap properties_;
};
