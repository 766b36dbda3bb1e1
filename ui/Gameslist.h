#pragma once
// The games list of the games browser: a table model over the headers of the
// open group that pass the filter, sorted by a clickable column. Cell texts
// are made when the view asks for them, so a list of any length fills in the
// time of one copy and one sort.
//
// The model owns its headers. A refill builds the new list first and swaps
// it in whole (the view is reset), so a row never refers to a list that was
// freed; rows name headers by their index in the list, and the generation
// tells a list apart from the one before it.
//
// Sort key: 0 unsorted; |key| names the column (1 to 10); a negative key
// sorts descending. Columns 9 and 10 have no value to sort by: every pair is
// equal there. Rows with equal values keep the order they had, and the
// selected rows stay on their games.
#include "repository/Gamesrep.h"
#include "repository/Gamestypes.h"

#include <QAbstractTableModel>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <list>
#include <vector>

class UserObjects;

// A table model that shows a list through an order of its items: row r shows
// item order_[r]. A sort permutes the order and moves every persistent index
// (the view's selection and current row) to the row its item went to, so
// the selection follows the items, not the row positions. Moving them costs
// one pass over the rows plus one step per persistent index, and nothing at
// all when the view holds none.
class RowOrderModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int Count() const { return static_cast<int>(order_.size()); }

protected:
    // Stable sort of the rows by less(item a, item b), told to the views as
    // a vertical sort.
    template <class Less>
    void SortRows(Less less)
    {
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        // The views make their persistent indexes in the signal above.
        const QModelIndexList from = persistentIndexList();
        std::vector<uint32_t> items;
        items.reserve(static_cast<size_t>(from.size()));
        for (const QModelIndex& index : from)
            items.push_back(order_[static_cast<size_t>(index.row())]);
        std::stable_sort(order_.begin(), order_.end(), less);
        MovePersistentIndexes(from, items);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    std::vector<uint32_t> order_;

private:
    // from[i] showed items[i]; each moves to the row that item shows now.
    void MovePersistentIndexes(const QModelIndexList& from, const std::vector<uint32_t>& items);
};

class GamesListModel : public RowOrderModel {
public:
    static constexpr int ColumnCount = 10;

    explicit GamesListModel(QObject* parent = nullptr);

    // Replaces the list (the view is reset) and sorts it by the key.
    void SetHeaders(std::vector<gm::StrHeader> headers);
    void SetHeaders(std::list<gm::StrHeader>&& headers);
    uint64_t Generation() const { return generation_; }
    // The header shown in row (display order).
    const gm::StrHeader& HeaderAt(int row) const { return headers_[order_[static_cast<size_t>(row)]]; }

    int SortKey() const { return sortKey_; }
    void SetSortKey(int key);
    // A click on column (0-based): a new column keeps the direction, the
    // same column flips it.
    void ColumnClick(int column);
    // Sorts the rows again by the key.
    void Sort();

    // Negative, zero or positive as a sorts before b under the key.
    static int CompareItems(const gm::StrHeader& a, const gm::StrHeader& b, int key);
    static QString CellText(const gm::StrHeader& h, int column);
    static QString ResultText(int8_t result);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool Sorted() const;
    // The sort inside a refill, which resets the views.
    void SortOrder();

    std::vector<gm::StrHeader> headers_;
    int sortKey_ = -1;
    uint64_t generation_ = 0;
};

// Column titles and widths of the list.
struct GamesColumn {
    const char* title;  // UTF-8
    int width;
    bool right;
};
extern const GamesColumn GamesColumns[GamesListModel::ColumnCount];

// The text the windows give when a command needs the rules.
extern const char* const LoadFilesFirst;
// The rules are loaded (their rack is not empty).
bool RulesLoaded(const UserObjects* objects);

// Opens the stored game pid of the explorer's group in the analysis window
// (Form2): the game becomes the current game, the window's caption its pid.
// The caller checks the objects and the rules first. The explorer's errors
// ("Invalid gid", "Game not found") are thrown.
void OpenStoredGame(UserObjects& objects, gm::Explorer& explorer, int pid);
