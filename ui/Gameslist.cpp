// The model headers (through Unit2.h) come before Qt's keyword macros.
#include "ui/Unit2.h"

#include "foundation/Mtime.h"
#include "rules/Rules.h"
#include "ui/Gameslist.h"
#include "ui/Userobjs.h"

#include <algorithm>
#include <cstring>

#include "platform/Text.h"
#include "ui/Unit1.h"

// Entry k describes column k as CellText and headerData use it; the right flag selects right
// alignment.
const GamesColumn GamesColumns[GamesListModel::ColumnCount] = {
    {"Id", 80, false},       {"Data", 140, false},   {"Długość", 70, true}, {"Gracz", 100, false},
    {"Przeciwnik", 100, false}, {"Wynik", 60, false}, {"Punkty1", 80, true}, {"Punkty2", 80, true},
    {"Analiza", 75, true},   {"Miejsce", 50, true},
};

const char* const LoadFilesFirst = "Załaduj najpierw pliki";

namespace {

// Three-way comparison giving -1, 0 or 1 for any type with "<".
template <class T>
int Three(T a, T b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

int CompareText(const mn::mstring& a, const mn::mstring& b)
{
    // strcmp orders by the raw bytes of the stored Windows-1250 text rather than by locale. The
    // result is reduced to -1, 0 or 1.
    const int c = std::strcmp(a.c_str(), b.c_str());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Headers (by their index in the list) in the order of a sort key.
struct ByKey {
    const std::vector<gm::StrHeader>& headers;
    int key;
    // A strict less-than over indexes into headers, as stable_sort needs.
    bool operator()(uint32_t a, uint32_t b) const
    {
        return GamesListModel::CompareItems(headers[a], headers[b], key) < 0;
    }
};

QVariant Alignment(int column)
{
    return QVariant::fromValue(Qt::AlignVCenter | (GamesColumns[column].right ? Qt::AlignRight : Qt::AlignLeft));
}

// The game time shown in Polish time; a time the clock rules refuse is shown
// as it is stored.
QString TimeText(int32_t time)
{
    // Any exception from the local-time conversion falls back to formatting the stored value.
    try {
        return platform::FromCp1250(FormatTime(UtcToLocal(time)));
    } catch (...) {
        return platform::FromCp1250(FormatTime(time));
    }
}

} // namespace

void RowOrderModel::MovePersistentIndexes(const QModelIndexList& from, const std::vector<uint32_t>& items)
{
    if (from.isEmpty())
        return;
    // rowOf inverts the new order. For order_ [2, 0, 1], rowOf[2] = 0, rowOf[0] = 1 and rowOf[1] =
    // 2, so an index that showed item 1 moves to row 2 and keeps its column.
    std::vector<uint32_t> rowOf(order_.size());
    for (size_t row = 0; row < order_.size(); ++row)
        rowOf[order_[row]] = static_cast<uint32_t>(row);
    QModelIndexList to;
    to.reserve(from.size());
    for (qsizetype i = 0; i < from.size(); ++i)
        to.append(index(static_cast<int>(rowOf[items[static_cast<size_t>(i)]]), from[i].column()));
    changePersistentIndexList(from, to);
}

GamesListModel::GamesListModel(QObject* parent) : RowOrderModel(parent) {}

void GamesListModel::SetHeaders(std::vector<gm::StrHeader> headers)
{
    // The identity order is built before beginResetModel, so the reset spans only the swaps and
    // the sort.
    std::vector<uint32_t> order(headers.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<uint32_t>(i);
    beginResetModel();
    // swap hands the old list to the argument, which is freed on return, after endResetModel.
    headers_.swap(headers);
    order_.swap(order);
    // The generation changes with every refill, so callers can tell a row of the old list from a
    // row of the new one.
    ++generation_;
    // This sort runs inside the reset, so it needs no layout signals and no persistent-index
    // moves.
    SortOrder();
    endResetModel();
}

void GamesListModel::SetHeaders(std::list<gm::StrHeader>&& headers)
{
    std::vector<gm::StrHeader> list;
    list.reserve(headers.size());
    // Each header is moved out, which leaves the caller's list elements moved-from.
    for (gm::StrHeader& h : headers)
        list.push_back(std::move(h));
    SetHeaders(std::move(list));
}

void GamesListModel::SetSortKey(int key)
{
    // Keys outside ±10 are clamped; for example, 14 becomes 10.
    sortKey_ = std::clamp(key, -ColumnCount, ColumnCount);
}

void GamesListModel::ColumnClick(int column)
{
    // Example: with key -3, a click on 0-based column 1 gives -2, still descending, and a click on
    // column 2 gives 3, now ascending. With key 0, a new column starts descending.
    const int c = column + 1;
    if (c != std::abs(sortKey_))
        sortKey_ = sortKey_ < 1 ? -c : c;
    else
        sortKey_ = -sortKey_;
    Sort();
}

void GamesListModel::Sort()
{
    // Unlike SortOrder, this sort happens while the view shows the rows, so it goes through
    // SortRows and its layout signals.
    if (Sorted())
        SortRows(ByKey{headers_, sortKey_});
}

// Columns 9 and 10 compare every pair equal: a stable sort by them changes nothing.
bool GamesListModel::Sorted() const
{
    // A key of 0 leaves the rows in list order.
    return sortKey_ != 0 && std::abs(sortKey_) <= 8;
}

void GamesListModel::SortOrder()
{
    if (Sorted())
        std::stable_sort(order_.begin(), order_.end(), ByKey{headers_, sortKey_});
}

int GamesListModel::CompareItems(const gm::StrHeader& a, const gm::StrHeader& b, int key)
{
    int c = 0;
    switch (std::abs(key)) {
    case 1: c = Three(a.pid, b.pid); break;
    case 2: c = Three(a.time, b.time); break;
    case 3: c = Three(a.length, b.length); break;
    case 4: c = CompareText(a.login1, b.login1); break;
    case 5: c = CompareText(a.login2, b.login2); break;
    case 6: c = Three(a.result, b.result); break;
    case 7: c = Three(a.score1, b.score1); break;
    case 8: c = Three(a.score2, b.score2); break;
    default: return 0;
    }
    // Negating the comparison gives descending order. Ties stay 0, so the stable sorts keep their
    // earlier order.
    return key < 0 ? -c : c;
}

QString GamesListModel::ResultText(int8_t result)
{
    // Any other result code gives empty text.
    switch (result) {
    case -1: return QStringLiteral("err.");
    case 0: return QStringLiteral("po. (uc.)");
    case 1: return QStringLiteral("po.");
    case 2: return QStringLiteral("re.");
    case 3: return QStringLiteral("zw.");
    default: return QString();
    }
}

QString GamesListModel::CellText(const gm::StrHeader& h, int column)
{
    switch (column) {
    case 0: return QString::number(h.pid);
    case 1: return TimeText(h.time);
    case 2: return QString::number(h.length);
    case 3: return platform::FromCp1250(h.login1);
    case 4: return platform::FromCp1250(h.login2);
    case 5: return ResultText(h.result);
    case 6: return QString::number(h.score1);
    case 7: return QString::number(h.score2);
    // The column shows "+" when anaOffset is non-negative and is otherwise empty.
    case 8: return h.anaOffset >= 0 ? QStringLiteral("+") : QString();
    // userIndex is shown counting from 1.
    case 9: return QString::number(h.userIndex + 1);
    default: return QString();
    }
}

int GamesListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: any valid parent has no rows and no columns.
    return parent.isValid() ? 0 : Count();
}

int GamesListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant GamesListModel::data(const QModelIndex& index, int role) const
{
    // The row check keeps an index from an older, longer list out of HeaderAt.
    if (!index.isValid() || index.row() >= Count())
        return {};
    if (role == Qt::DisplayRole)
        return CellText(HeaderAt(index.row()), index.column());
    if (role == Qt::TextAlignmentRole)
        return Alignment(index.column());
    return {};
}

QVariant GamesListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the horizontal header has text; row headers get none.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(GamesColumns[section].title);
    if (role == Qt::TextAlignmentRole)
        return Alignment(section);
    return {};
}

bool RulesLoaded(const UserObjects* objects)
{
    // A rack size of 0 counts as no rules loaded; txtProbWordChange uses the same test.
    return objects != nullptr && objects->GetRules() != nullptr && objects->GetRules()->RackSize != 0;
}

void OpenStoredGame(UserObjects& objects, gm::Explorer& explorer, int pid)
{
    // ReadGame takes the index that FindHeader returns for pid.
    const int index = explorer.FindHeader(pid);
    gm::Notation notation;
    explorer.ReadGame(static_cast<uint32_t>(index), notation);
    // The game becomes current before the window is touched, and it stays current even when Form2
    // does not exist.
    objects.SetGame(notation.game);
    if (Form2 == nullptr)
        return;
    try {
        // Title, objects and show all come before StartAnalysis, which works on the game set
        // above.
        Form2->setWindowTitle(platform::FromCp1250(notation.pid));
        Form2->SetUserObjects(&objects);
        Form2->show();
        Form2->raise();
        Form2->StartAnalysis();
    } catch (...) {
        // The window would show the game before under this one's title.
        Form2->close();
        throw;
    }
}
