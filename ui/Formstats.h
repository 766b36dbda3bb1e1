#pragma once
// The statistics window: one row per game report, one column per
// statistics column (the column-choice window owns the columns and says
// which are shown). Cell texts are made when the view asks for them. A
// double click opens the row's game in the analysis window.
//
// The reports belong to the games browser; the browser empties this
// window's list before it changes them.
//
// Sort key: |key| - 1 is the sorted column, the sign the direction
// (positive ascending); the key starts at -1.
#include "repository/Gamereport.h"
#include "repository/Gamesrep.h"
#include "ui/Gameslist.h"

#include <QAbstractTableModel>
#include <QString>
#include <QWidget>

#include <vector>

class QTableView;
class TfrmStatCols;
class UserObjects;

class StatsModel : public RowOrderModel {
public:
    StatsModel(const TfrmStatCols* columns, QObject* parent);

    void SetReports(const std::vector<gm::Report>* reports);
    void SetVisible(int column, bool visible);
    const gm::Report& ReportAt(int row) const { return (*reports_)[order_[static_cast<size_t>(row)]]; }
    // Sorts by the key (see above); the selection follows its reports.
    void Sort(int key);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const TfrmStatCols* columns_;
    const std::vector<gm::Report>* reports_ = nullptr;
    std::vector<bool> visible_;
};

class TfrmStats : public QWidget {
public:
    // The columns are those of the column-choice window.
    explicit TfrmStats(TfrmStatCols* columns, QWidget* parent = nullptr);

    QTableView* lsvStats;

    void SetObjects(UserObjects* objects, gm::Explorer* explorer, const gm::Summary* summary);
    // One row per report; the list must stay unchanged while it is shown.
    void ShowReports(const std::vector<gm::Report>& reports);
    // Empties the list.
    void Clear();
    int RowCount() const { return model_->Count(); }
    // The text shown in a cell (empty in a hidden column).
    QString CellText(int row, int column) const;
    const gm::Report& ReportAt(int row) const { return model_->ReportAt(row); }
    // The ticks of the column-choice window: a ticked column gets its kept width.
    void ApplyColumnVisibility();
    // Widths as "w1|w2|..."; hidden columns keep their width.
    void SetColumnWidths(const QString& text);
    QString GetColumnWidths() const;
    int ColumnWidth(int column) const;
    int SortKey() const { return sortKey_; }

    void lsvStatsColumnClick(int column);
    void lsvStatsDblClick();
    // Opens the game of pid in the analysis window.
    void OpenGame(int pid);

protected:
    void showEvent(QShowEvent* event) override;

private:
    TfrmStatCols* columns_;
    StatsModel* model_;
    std::vector<int> keptWidths_;
    int sortKey_ = -1;
    UserObjects* objects_ = nullptr;
    gm::Explorer* explorer_ = nullptr;
    const gm::Summary* summary_ = nullptr;
};

extern TfrmStats* frmStats;
