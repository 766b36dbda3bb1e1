/*
 * Builds the column-choice dialog and keeps two copies of the choice: the live check boxes, and
 * visible_, the choice kept by the last OK. The constructor makes one ticked box per statistics
 * column and lays them out column by column. showEvent and accept copy the ticks into visible_,
 * and reject copies visible_ back onto the ticks. LoadSettings and SaveSettings read and write
 * visible_ as a string of '1' and '0'. LoadSettings also sets the boxes.
 */
#include "ui/Formstatcols.h"

#include <QCheckBox>
#include <QPushButton>

#include <algorithm>

#include "platform/Fonts.h"
#include "platform/Text.h"

TfrmStatCols* frmStatCols = nullptr;

TfrmStatCols::TfrmStatCols(QWidget* parent) : QDialog(parent), columns_(gm::CreateStatCols())
{
    setWindowTitle(QStringLiteral("Kolumny"));
    setFont(platform::SansFont());
    const int n = Count();
    // The row count is chosen so the boxes fill at most four columns. For example, 10 columns give
    // (10-1)/4+1 = 3 rows, so the boxes run 3 down and 4 across. With no columns, one row is kept
    // for the dialog's height.
    const int rows = n > 0 ? (n - 1) / 4 + 1 : 1;
    // The boxes are 150 pixels wide, or as wide as the longest title needs
    // in this font, so that no title is cut by the next column.
    int boxWidth = 150;
    for (int i = 0; i < n; ++i) {
        auto* box = new QCheckBox(platform::FromCp1250(std::string_view(columns_[static_cast<size_t>(i)]->GetTitle())), this);
        box->setChecked(true);
        boxWidth = std::max(boxWidth, box->sizeHint().width());
        boxes_.push_back(box);
    }
    for (int i = 0; i < n; ++i)
        boxes_[static_cast<size_t>(i)]->setGeometry(20 + (boxWidth + 20) * (i / rows), 20 + 30 * (i % rows), boxWidth, 25);
    visible_.assign(static_cast<size_t>(n), true);
    // The dialog is at least 700 pixels wide and leaves 72 pixels below the rows for the buttons.
    setFixedSize(std::max(700, 20 + (boxWidth + 20) * ((n - 1) / rows + 1)), 30 * rows + 72);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnCancel = new QPushButton(QStringLiteral("Anuluj"), this);
    btnOk->setDefault(true);
    btnOk->setGeometry((width() - 60) / 2 - 80, height() - 42, 100, 22);
    btnCancel->setGeometry(btnOk->x() + 120, height() - 42, 100, 22);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmStatCols::KeepTicks()
{
    for (size_t i = 0; i < boxes_.size(); ++i)
        visible_[i] = boxes_[i]->isChecked();
}

void TfrmStatCols::showEvent(QShowEvent* event)
{
    // Taking the ticks when the dialog is shown makes the state it opens with the one Anuluj
    // returns to.
    KeepTicks();
    QDialog::showEvent(event);
}

void TfrmStatCols::accept()
{
    KeepTicks();
    QDialog::accept();
}

void TfrmStatCols::reject()
{
    for (size_t i = 0; i < boxes_.size(); ++i)
        boxes_[i]->setChecked(visible_[i]);
    QDialog::reject();
}

void TfrmStatCols::LoadSettings(const QString& text)
{
    // Only characters that have a column are read. With 5 columns, '101' sets the first three and
    // '1111111' sets all five, ignoring the rest.
    const int n = std::min<int>(Count(), static_cast<int>(text.size()));
    for (int i = 0; i < n; ++i)
        visible_[static_cast<size_t>(i)] = text[i] == QLatin1Char('1');
    for (size_t i = 0; i < boxes_.size(); ++i)
        boxes_[i]->setChecked(visible_[i]);
}

QString TfrmStatCols::SaveSettings() const
{
    QString text;
    for (bool v : visible_)
        text += v ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}
