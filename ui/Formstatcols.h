#pragma once
// The column-choice window of the statistics: it owns the statistics
// columns and a check box per column; the statistics window shows the
// columns whose boxes are ticked. OK keeps the ticks; any other way of
// closing puts back the ticks of the last OK.
#include "repository/Statcols.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

class QCheckBox;
class QPushButton;

class TfrmStatCols : public QDialog {
public:
    explicit TfrmStatCols(QWidget* parent = nullptr);

    const std::vector<std::unique_ptr<StatCol>>& Columns() const { return columns_; }
    int Count() const { return static_cast<int>(columns_.size()); }
    // The kept choice of column i.
    bool IsVisible(int i) const { return visible_[static_cast<size_t>(i)]; }
    QCheckBox* Box(int i) const { return boxes_[static_cast<size_t>(i)]; }

    // '1' visible, anything else hidden, one character per column from the
    // first; columns past the text keep their choice.
    void LoadSettings(const QString& text);
    QString SaveSettings() const;

    QPushButton* btnOk;
    QPushButton* btnCancel;

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void KeepTicks();

    std::vector<std::unique_ptr<StatCol>> columns_;
    std::vector<QCheckBox*> boxes_;
    std::vector<bool> visible_;
};

extern TfrmStatCols* frmStatCols;
