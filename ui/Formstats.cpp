/*
 * Shows one row per game report in a table that can be sorted. Its columns, and whether each is
 * shown, come from the column-choice window. StatsModel holds a pointer to the reports plus the
 * row order from RowOrderModel, and asks each column for its text or sort value only when needed.
 * TfrmStats owns the view and the model and keeps a width per column, so a column shown again
 * after hiding gets its last width. It turns header clicks into sort keys and double clicks into
 * opened games. Every show re-reads the column-choice ticks through ApplyColumnVisibility.
 */
#include "ui/Formstats.h"

#include "ui/Gameslist.h"
#include "ui/Userobjs.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/Fonts.h"
#include "platform/Messages.h"
#include "platform/Guard.h"
#include "platform/Text.h"
#include "ui/Formstatcols.h"
#include "ui/Mvclutils.h"

TfrmStats* frmStats = nullptr;

namespace {

// The width of a column before its title is measured, and the starting width handed to
// TitledColumnWidth.
constexpr int DefaultWidth = 100;

} // namespace

// visible_ has one entry per column and starts all true until ApplyColumnVisibility copies the
// ticks in.
StatsModel::StatsModel(const TfrmStatCols* columns, QObject* parent)
    : RowOrderModel(parent), columns_(columns), visible_(static_cast<size_t>(columns->Count()), true)
{
}

void StatsModel::SetReports(const std::vector<gm::Report>* reports)
{
    // Inside a model reset, the view drops its rows and selection. order_ restarts as 0..n-1, so a
    // new list is shown unsorted until the next header click. A null list gives zero rows.
    beginResetModel();
    reports_ = reports;
    order_.clear();
    if (reports != nullptr) {
        order_.resize(reports->size());
        for (size_t i = 0; i < order_.size(); ++i)
            order_[i] = static_cast<uint32_t>(i);
    }
    endResetModel();
}

void StatsModel::SetVisible(int column, bool visible)
{
    visible_[static_cast<size_t>(column)] = visible;
}

void StatsModel::Sort(int key)
{
    // Key 3 sorts column 2 ascending and -3 sorts it descending. Key 0, or a column past the last,
    // is ignored.
    const int col = std::abs(key) - 1;
    if (reports_ == nullptr || col < 0 || col >= columns_->Count())
        return;
    // One value per report, then a sort of the indexes by value.
    const StatCol& column = *columns_->Columns()[static_cast<size_t>(col)];
    // Each report's value is fetched once, so the comparators only index this vector instead of
    // calling GetValue on every comparison.
    std::vector<int32_t> values(reports_->size());
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = column.GetValue((*reports_)[i]);
    if (key > 0)
        SortRows([&](uint32_t a, uint32_t b) { return values[a] < values[b]; });
    else
        SortRows([&](uint32_t a, uint32_t b) { return values[a] > values[b]; });
}

int StatsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

int StatsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_->Count();
}

QVariant StatsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    // Every cell is right-aligned, hidden columns too; only the display role of a shown column
    // builds text.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | Qt::AlignRight);
    if (role != Qt::DisplayRole || !visible_[static_cast<size_t>(index.column())])
        return {};
    return platform::FromCp1250(columns_->Columns()[static_cast<size_t>(index.column())]->GetText(ReportAt(index.row())));
}

QVariant StatsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_->Count())
        return {};
    // A hidden column's title is empty, so nothing of it shows even if its section is visible.
    if (role == Qt::DisplayRole)
        return visible_[static_cast<size_t>(section)]
                   ? platform::FromCp1250(std::string_view(columns_->Columns()[static_cast<size_t>(section)]->GetTitle()))
                   : QString();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | Qt::AlignRight);
    return {};
}

TfrmStats::TfrmStats(TfrmStatCols* columns, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , lsvStats(new QTableView(this))
    , columns_(columns)
    , model_(new StatsModel(columns, this))
    , keptWidths_(static_cast<size_t>(columns->Count()), DefaultWidth)
{
    setWindowTitle(QStringLiteral("Statystyki"));
    setFont(platform::SansFont());
    resize(900, 500);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lsvStats);
    lsvStats->setModel(model_);
    lsvStats->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvStats->setSelectionMode(QAbstractItemView::SingleSelection);
    lsvStats->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvStats->setWordWrap(false);
    lsvStats->verticalHeader()->hide();
    lsvStats->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of the font's line height plus 4 pixels.
    lsvStats->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    lsvStats->horizontalHeader()->setSectionsClickable(true);
    // A minimum of 0 lets the user drag a column shut. ColumnWidth then gives 0, and
    // GetColumnWidths falls back to the kept width.
    lsvStats->horizontalHeader()->setMinimumSectionSize(0);
    lsvStats->horizontalHeader()->setDefaultSectionSize(DefaultWidth);
    // A column starts at least as wide as its title, so that no title is cut.
    const QFontMetrics titleMetrics = lsvStats->horizontalHeader()->fontMetrics();
    for (int i = 0; i < columns->Count(); ++i) {
        const QString title = platform::FromCp1250(std::string_view(columns->Columns()[static_cast<size_t>(i)]->GetTitle()));
        keptWidths_[static_cast<size_t>(i)] = TitledColumnWidth(titleMetrics, title, DefaultWidth);
        lsvStats->setColumnWidth(i, keptWidths_[static_cast<size_t>(i)]);
    }
    platform::Connect(lsvStats->horizontalHeader(), &QHeaderView::sectionClicked, this,
                      [this](int section) { lsvStatsColumnClick(section); });
    platform::Connect(lsvStats, &QAbstractItemView::doubleClicked, this, [this] { lsvStatsDblClick(); });
}

void TfrmStats::SetObjects(UserObjects* objects, gm::Explorer* explorer, const gm::Summary* summary)
{
    objects_ = objects;
    explorer_ = explorer;
    summary_ = summary;
}

void TfrmStats::ShowReports(const std::vector<gm::Report>& reports)
{
    model_->SetReports(&reports);
}

void TfrmStats::Clear()
{
    model_->SetReports(nullptr);
}

QString TfrmStats::CellText(int row, int column) const
{
    return model_->data(model_->index(row, column)).toString();
}

void TfrmStats::ApplyColumnVisibility()
{
    // This reads the live check boxes, not the choice of the last OK, so it must run after the
    // column-choice dialog has kept or restored its ticks.
    for (int i = 0; i < columns_->Count(); ++i) {
        const bool visible = columns_->Box(i)->isChecked();
        model_->SetVisible(i, visible);
        lsvStats->setColumnHidden(i, !visible);
        if (visible)
            lsvStats->setColumnWidth(i, keptWidths_[static_cast<size_t>(i)]);
    }
    // The model's visible_ changed without a reset, so the headers and every cell are told to
    // redraw. The cell signal is skipped with no rows, because index(0,0) would then be invalid.
    Q_EMIT model_->headerDataChanged(Qt::Horizontal, 0, columns_->Count() - 1);
    if (model_->Count() > 0)
        Q_EMIT model_->dataChanged(model_->index(0, 0), model_->index(model_->Count() - 1, columns_->Count() - 1));
}

int TfrmStats::ColumnWidth(int column) const
{
    return lsvStats->isColumnHidden(column) ? 0 : lsvStats->columnWidth(column);
}

void TfrmStats::SetColumnWidths(const QString& text)
{
    // For '120|80|x|0', columns 0 and 1 get 120 and 80, and columns 2 and 3 keep their widths.
    // Parts beyond the last column are ignored.
    const QStringList parts = SplitString(QStringLiteral("|"), text, false, true);
    const int n = std::min<int>(columns_->Count(), static_cast<int>(parts.size()));
    for (int i = 0; i < n; ++i) {
        // A width that is no number or not above 0 keeps the column's width.
        bool ok = false;
        const int w = parts[i].toInt(&ok);
        if (!ok || w <= 0)
            continue;
        keptWidths_[static_cast<size_t>(i)] = w;
        // A hidden column only records the width; ApplyColumnVisibility applies it when the column
        // is shown again.
        if (!lsvStats->isColumnHidden(i))
            lsvStats->setColumnWidth(i, w);
    }
}

QString TfrmStats::GetColumnWidths() const
{
    QStringList parts;
    for (int i = 0; i < columns_->Count(); ++i) {
        const int w = ColumnWidth(i);
        // A hidden column, or one dragged to 0, is saved with its kept width, so SetColumnWidths
        // accepts every saved part.
        parts << QString::number(w > 0 ? w : keptWidths_[static_cast<size_t>(i)]);
    }
    return parts.join(QLatin1Char('|'));
}

void TfrmStats::lsvStatsColumnClick(int column)
{
    // The widths the user dragged are kept for the next hiding.
    for (int i = 0; i < columns_->Count(); ++i)
        if (!lsvStats->isColumnHidden(i) && lsvStats->columnWidth(i) > 0)
            keptWidths_[static_cast<size_t>(i)] = lsvStats->columnWidth(i);
    // Keys are the column plus 1, so column 0 still carries a sign. Clicking the sorted column
    // flips the direction, and a new column keeps the current direction. From -1, a click on
    // column 2 gives -3, and a second click gives 3.
    const int c = column + 1;
    if (std::abs(sortKey_) == c)
        sortKey_ = -sortKey_;
    else
        sortKey_ = sortKey_ > 0 ? c : -c;
    model_->Sort(sortKey_);
}

void TfrmStats::lsvStatsDblClick()
{
    const QModelIndexList rows = lsvStats->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    // ReportAt goes through the sort order, so the game opened is the one of the report shown in
    // that row.
    OpenGame(ReportAt(rows.first().row()).pid);
}

void TfrmStats::OpenGame(int pid)
{
    if (objects_ == nullptr || explorer_ == nullptr)
        return;
    if (!RulesLoaded(objects_)) {
        platform::Ask(platform::BoxKind::Warning, QString::fromUtf8(LoadFilesFirst), {platform::Answer::Ok});
        return;
    }
    // A pid of 0 is taken as no game.
    if (pid == 0)
        return;
    OpenStoredGame(*objects_, *explorer_, pid);
}

void TfrmStats::showEvent(QShowEvent* event)
{
    ApplyColumnVisibility();
    QWidget::showEvent(event);
}
