/*
 * Builds the options dialog and lets the user cancel edits. FormCreate registers each option
 * control's value with properties_. Every showing snapshots those values. Cancel (and Escape,
 * through reject) reverts them, while OK and the close box keep them. Clicking the background
 * panel picks a colour and recolours the panel's label so it stays readable.
 */
#include "ui/Formoptions.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/Guard.h"

namespace {

// Wraps a layout in a captioned group box; the box takes the layout and is parented when added to
// the dialog's grid.
QGroupBox* Group(const QString& caption, QLayout* layout)
{
    auto* box = new QGroupBox(caption);
    box->setLayout(layout);
    return box;
}

}  // namespace

TfrmOptions::TfrmOptions(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Opcje"));
    rgrDisplayMode = new platform::RadioGroup(QStringLiteral("Pokaż stan"));
    rgrDisplayMode->SetItems({QStringLiteral("przed ruchem"), QStringLiteral("po ruchu")});
    rgrDisplayMode->SetColumns(2);
    // The tree spin edits come from Unlimited, while the three limit spin edits below are bounded
    // from 0 to their Max constants.
    cseTreeLevelCount = platform::SpinEdit::Unlimited();
    cseTreeNodeSize = platform::SpinEdit::Unlimited();
    cseEngineMoves = new platform::SpinEdit(0, MaxEngineMoves);
    cseShownMoves = new platform::SpinEdit(0, MaxShownMoves);
    cseSampleCount = new platform::SpinEdit(0, MaxSampleCount);
    cbxBlockRatio = new platform::CheckBox(QStringLiteral("Blokuj proporcje płytek"));
    cbxShowCoords = new platform::CheckBox(QStringLiteral("Pokaż współrzędne"));
    cbxSaveBoardDim = new platform::CheckBox(QStringLiteral("Pamiętaj rozmiar planszy"));
    cbxSmoothScaling = new platform::CheckBox(QStringLiteral("Gładkie skalowanie"));
    pnlBgColor = new platform::ColorPanel(platform::clWhite);
    pnlBgColor->setMinimumSize(60, 22);
    lblBgColor_ = new QLabel(QStringLiteral("Tło"), pnlBgColor);
    lblBgColor_->setAlignment(Qt::AlignCenter);
    // The label covers the whole panel, so mouse clicks pass through it to the panel and still
    // raise its clicked signal.
    lblBgColor_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* panelLayout = new QHBoxLayout(pnlBgColor);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(lblBgColor_);
    cbxShowHints = new platform::CheckBox(QStringLiteral("Pokazuj podpowiedzi"));
    cbxShowEnd = new platform::CheckBox(QStringLiteral("Pokaż koniec gry"));
    cbxAutoLoadDict = new platform::CheckBox(QStringLiteral("Autom. wczytuj słownik"));
    btnOk = new QPushButton(QStringLiteral("OK"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Anuluj"));

    auto* tree = new QFormLayout;
    tree->addRow(QStringLiteral("Liczba poziomów"), cseTreeLevelCount);
    tree->addRow(QStringLiteral("Wielkość węzła"), cseTreeNodeSize);
    auto* limits = new QFormLayout;
    limits->addRow(QStringLiteral("Propozycje silnika"), cseEngineMoves);
    limits->addRow(QStringLiteral("Pokazane propozycje"), cseShownMoves);
    limits->addRow(QStringLiteral("Liczba próbek"), cseSampleCount);
    auto* board = new QGridLayout;
    board->addWidget(cbxBlockRatio, 0, 0);
    board->addWidget(cbxShowCoords, 1, 0);
    board->addWidget(cbxSaveBoardDim, 2, 0);
    board->addWidget(cbxSmoothScaling, 3, 0);
    board->addWidget(pnlBgColor, 0, 1, 2, 1);
    auto* other = new QVBoxLayout;
    other->addWidget(cbxShowHints);
    other->addWidget(cbxShowEnd);
    other->addWidget(cbxAutoLoadDict);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* grid = new QGridLayout;
    grid->addWidget(rgrDisplayMode, 0, 0, 1, 2);
    grid->addWidget(Group(QStringLiteral("Drzewo słów"), tree), 1, 0);
    grid->addWidget(Group(QStringLiteral("Limity"), limits), 1, 1);
    grid->addWidget(Group(QStringLiteral("Plansza"), board), 2, 0);
    grid->addWidget(Group(QStringLiteral("Inne"), other), 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // Fixes the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    platform::Connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    platform::Connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    platform::Connect(pnlBgColor, &platform::ColorPanel::clicked, this, [this] { pnlBgColorClick(); });
    FormCreate();
}

void TfrmOptions::FormCreate()
{
    // Each control registered here is snapshotted on show and reverted on cancel; a new option
    // control left out of this list would keep cancelled edits.
    properties_.Add(new ItemIndexProperty<platform::RadioGroup>(rgrDisplayMode));
    for (platform::CheckBox* box :
         {cbxBlockRatio, cbxShowCoords, cbxSaveBoardDim, cbxShowHints, cbxShowEnd, cbxSmoothScaling, cbxAutoLoadDict})
        properties_.Add(new CheckedProperty<platform::CheckBox>(box));
    properties_.Add(new ColorProperty<platform::ColorPanel>(pnlBgColor));
    for (platform::SpinEdit* spin : {cseTreeLevelCount, cseTreeNodeSize, cseEngineMoves, cseShownMoves, cseSampleCount})
        properties_.Add(new ValueProperty<platform::SpinEdit>(spin));
}

QColor TfrmOptions::TextColorFor(platform::WinColor color)
{
    const QColor c = platform::WinColorToQColor(color);
    // The brightest channel decides the contrast: for example, (200, 30, 30) has maximum 200,
    // which is not below 181, so the text is black; (120, 120, 120) gives white.
    return std::max({c.red(), c.green(), c.blue()}) < 181 ? QColor(Qt::white) : QColor(Qt::black);
}

void TfrmOptions::SetPanelTextColor()
{
    QPalette palette = lblBgColor_->palette();
    palette.setColor(QPalette::WindowText, TextColorFor(pnlBgColor->Color()));
    lblBgColor_->setPalette(palette);
}

void TfrmOptions::showEvent(QShowEvent* event)
{
    platform::Guarded([this] {
        // The snapshot is retaken at every showing, so a cancel restores the values as they were
        // when this showing began, not when the dialog was created.
        properties_.SnapshotAll();
        // Matches the label to whatever colour the panel holds at this showing.
        SetPanelTextColor();
    });
    QDialog::showEvent(event);
}

void TfrmOptions::closeEvent(QCloseEvent* event)
{
    // The close box keeps what was changed.
    event->accept();
    // Calls done directly rather than reject, so the overridden reject and its RevertAll are
    // skipped.
    QDialog::done(QDialog::Rejected);
}

void TfrmOptions::btnOkClick()
{
    // Accept leaves the controls as edited; no revert runs.
    accept();
}

void TfrmOptions::btnCancelClick()
{
    reject();
}

void TfrmOptions::reject()
{
    // Reverting happens here, not in btnCancelClick, so both the Cancel button and Escape, which
    // calls reject, undo the edits.
    platform::Guarded([this] { properties_.RevertAll(); });
    QDialog::reject();
}

void TfrmOptions::pnlBgColorClick()
{
    const QColor chosen =
        QColorDialog::getColor(platform::WinColorToQColor(pnlBgColor->Color()), this, QStringLiteral("Tło"));
    // QColorDialog returns an invalid colour when the user cancels, so the panel keeps its colour.
    if (!chosen.isValid())
        return;
    pnlBgColor->SetColor(platform::QColorToWinColor(chosen));
    // Recomputes the label's text colour for the new background.
    SetPanelTextColor();
}
