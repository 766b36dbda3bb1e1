/*
 * Builds the analysis window and connects its controls to the analysis model. Small wrappers let
 * the view (GVisualizer) write to the Qt list, tree and text widgets through the GListBox,
 * GListView and GMemo interfaces. A Receiver hands the worker's results to its base class, shows
 * errors in a dialog and sets ended_. A mouse press on the board goes to the painter first, and
 * otherwise selects the move that placed the clicked field. btnAnalyzeClick, loads of the objects
 * and ClearAnalysis each delete the running worker before anything else. The painter is touched
 * only while ready_ is true, which InitPainter sets once the board has been sized and painted.
 */
#include "ui/Unit2.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "foundation/Mexception.h"
#include "platform/Colors.h"
#include "platform/Guard.h"
#include "platform/Messages.h"
#include "platform/Placement.h"
#include "platform/Text.h"
#include "ui/Formblank.h"
#include "ui/Formoptions.h"
#include "ui/Gtileset.h"
#include "ui/Mvclutils.h"
#include "ui/Paintbox.h"

namespace {

// StartAnalysis throws this when the game's player count is not two.
const char PlayerCountMessage[] = "Nieprawid\xB3owa liczba graczy";

// The board's part of the window is never narrower.
constexpr int BoardMinWidth = 160;

// Every character code page 1250 can show: the program shows no other.
QString Cp1250Repertoire()
{
    // The result holds 223 bytes: every byte from 0x20 through 0xFF except 0x7F. They are
    // converted in a single call.
    std::string bytes;
    for (int c = 0x20; c <= 0xFF; ++c)
        if (c != 0x7F)
            bytes += static_cast<char>(c);
    return platform::FromCp1250(bytes);
}

// How tall a row of a list must be for the font that draws it. A row draws
// its line (ascent and descent) centred in it, and cuts what stands out;
// the capitals with accents of many fonts stand above the ascent (and a
// few tails below the descent), so the row grows by twice the most that
// any character stands out.
int FittingRowHeight(const QFont& font)
{
    // Built once per run and shared by every font that is measured.
    static const QString repertoire = Cp1250Repertoire();
    const QFontMetrics metrics(font);
    // The bounding rectangle of the whole string is the union of the ink of all its characters;
    // its top is negative above the baseline.
    const QRect ink = metrics.boundingRect(repertoire);
    // Worked example: with ascent 12 and ink top -14, above is 2. With descent 3 and ink bottom 3,
    // below is 3+1-3 = 1, because bottom() is inclusive. The row is then height() + 4.
    const int above = -ink.top() - metrics.ascent();
    const int below = ink.bottom() + 1 - metrics.descent();
    // The zero in the max keeps a font whose ink fits inside its line at plain height(); it never
    // shrinks the row.
    return metrics.height() + 2 * std::max({0, above, below});
}

// Gives every row of a list the height its font needs; the height is
// measured once per font, not once per row.
class FittingRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // sizeHint is const, so the cache fields are mutable. The cache is filled on the first
        // call (height_ is -1) and again whenever the option's font differs from the cached one.
        if (height_ < 0 || option.font != font_) {
            font_ = option.font;
            height_ = FittingRowHeight(font_);
        }
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The result only ever raises the base hint's height, never lowers it.
        size.setHeight(std::max(size.height(), height_));
        return size;
    }

private:
    mutable QFont font_;
    mutable int height_ = -1;
};

// The move and players lists.
class TListBoxWrap : public GListBox {
public:
    explicit TListBoxWrap(QListWidget* box) : box_(box) {}
    void Clear() override { box_->clear(); }
    void Add(const mn::mstring& text) override { box_->addItem(platform::FromCp1250(text)); }
    void AddEmpty() override { box_->addItem(QString()); }
    void SetItem(int i, const mn::mstring& text) override
    {
        // An index outside the rows is ignored.
        if (i >= 0 && i < box_->count())
            box_->item(i)->setText(platform::FromCp1250(text));
    }
    void SetCount(int n) override
    {
        // A negative count is ignored.
        if (n < 0)
            return;
        // Rows are trimmed from the end. takeItem hands the item over to the caller, so it is
        // deleted here.
        while (box_->count() > n)
            delete box_->takeItem(box_->count() - 1);
        // Missing rows are added as empty rows, so the count matches before SetItem fills them in.
        while (box_->count() < n)
            box_->addItem(QString());
    }
    int GetItemIndex() const override { return box_->currentRow(); }
    int Count() const override { return box_->count(); }
    void SetItemIndex(int i) override
    {
        // An index outside the rows clears the current row (-1) instead of keeping the old one.
        box_->setCurrentRow(i >= 0 && i < box_->count() ? i : -1);
        if (box_->currentItem() != nullptr)
            box_->scrollToItem(box_->currentItem());
    }
    bool Selected(int i) const override { return i >= 0 && i < box_->count() && box_->item(i)->isSelected(); }

private:
    QListWidget* box_;
};

// The best-moves list; each row keeps which candidate it shows.
class TListViewWrap : public GListView {
public:
    // The three parts of a GMoveRef are stored on column 0 under roles starting at Qt::UserRole,
    // so they do not clash with Qt's own roles.
    enum Role { FrameRole = Qt::UserRole, IndexRole, GenerationRole };

    explicit TListViewWrap(QTreeWidget* view) : view_(view) {}
    void SetColumns(const GColumn* columns, int count) override
    {
        view_->setColumnCount(count);
        QStringList titles;
        for (int c = 0; c < count; ++c)
            titles << platform::FromCp1250(mn::mstring(columns[c].title));
        view_->setHeaderLabels(titles);
        // A column is at least as wide as its title in the font of this
        // screen, so that no title is cut.
        const QFontMetrics metrics = view_->header()->fontMetrics();
        for (int c = 0; c < count; ++c) {
            view_->setColumnWidth(c, TitledColumnWidth(metrics, titles[c], columns[c].width));
            view_->headerItem()->setTextAlignment(c, columns[c].rightAligned ? Qt::AlignRight : Qt::AlignLeft);
        }
        // A copy of the columns is kept, so AddRow can align each cell like its column.
        columns_.assign(columns, columns + count);
    }
    void Clear() override { view_->clear(); }
    void AddRow(const mn::mstring* texts, int count, const GMoveRef& ref) override
    {
        auto* item = new QTreeWidgetItem;
        for (int c = 0; c < count; ++c) {
            item->setText(c, platform::FromCp1250(texts[c]));
            // Cells beyond the known columns keep the default alignment.
            if (c < static_cast<int>(columns_.size()) && columns_[static_cast<size_t>(c)].rightAligned)
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
        item->setData(0, FrameRole, ref.frame);
        item->setData(0, IndexRole, ref.index);
        item->setData(0, GenerationRole, ref.generation);
        view_->addTopLevelItem(item);
    }
    bool SelectedRow(GMoveRef& ref) const override
    {
        const QTreeWidgetItem* item = view_->currentItem();
        // The current item can exist while unselected, for instance after a selection is cleared;
        // that counts as no row.
        if (item == nullptr || !item->isSelected())
            return false;
        ref.frame = item->data(0, FrameRole).toInt();
        ref.index = item->data(0, IndexRole).toInt();
        // The generation is read back as unsigned, the same way it was stored from the ref.
        ref.generation = item->data(0, GenerationRole).toUInt();
        return true;
    }

private:
    QTreeWidget* view_;
    std::vector<GColumn> columns_;
};

class TMemoWrap : public GMemo {
public:
    explicit TMemoWrap(QPlainTextEdit* memo) : memo_(memo) {}
    void SetText(const mn::mstring& text) override
    {
        QString shown = platform::FromCp1250(text);
        // Windows line ends become single newlines before the text reaches the editor.
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        memo_->setPlainText(shown);
    }

private:
    QPlainTextEdit* memo_;
};

}  // namespace

// The window's side of the worker's hand-overs.
class TForm2::Receiver : public AnalysisReceiver {
public:
    // The base class receives the addresses of the form's analyzer and view, which live as long as
    // the form, and a callback that shows a failure text in an error dialog.
    explicit Receiver(TForm2* form)
        : AnalysisReceiver(&form->analizer_, &form->view_,
                           [](const mn::mstring& text) {
                               platform::ShowError(platform::FromCp1250(text), QStringLiteral("Błąd"));
                           }),
          form_(form)
    {
    }
    void AnalysisEnded(unsigned generation) override
    {
        // ended_ becomes true only after the base class has handled the end.
        AnalysisReceiver::AnalysisEnded(generation);
        form_->ended_ = true;
    }
    void AnalysisFailed(unsigned generation, const mn::mstring& text) override
    {
        // Unlike AnalysisEnded, here ended_ is set before the base class handles the failure.
        form_->ended_ = true;
        AnalysisReceiver::AnalysisFailed(generation, text);
    }

private:
    TForm2* form_;
};

TForm2::TForm2(TfrmOptions* options, QWidget* parent) : QWidget(parent), options_(options)
{
    setWindowTitle(QStringLiteral("Analiza"));
    PaintBox1 = new PaintBox;
    Panel1 = Panel(PaintBox1);
    lbxPlayers = new QListWidget;
    // Several players can be selected at once; OnPlayerFilter reads the selection.
    lbxPlayers->setSelectionMode(QAbstractItemView::MultiSelection);
    Panel2 = Panel(lbxPlayers);
    lbxGame = new QListWidget;
    Panel3 = Panel(lbxGame);
    lsvMoves = new QTreeWidget;
    lsvMoves->setRootIsDecorated(false);
    lsvMoves->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvMoves->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvMoves->header()->setSectionsClickable(true);
    lsvMoves->header()->setStretchLastSection(false);
    Panel4 = Panel(lsvMoves);
    txtMeaning = new QPlainTextEdit;
    txtMeaning->setReadOnly(true);
    txtMeaning->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Panel5 = Panel(txtMeaning);
    btnOptions = new QPushButton(QStringLiteral("Opcje"));
    btnAnalyze = new QPushButton(QStringLiteral("Analizuj"));
    btnExit = new QPushButton(QStringLiteral("Zakończ"));
    Panel7 = new QWidget;
    Panel7->setFixedHeight(28);
    // The buttons have no layout. Panel7Resize places them, and it runs from the resize filter
    // installed on the next line.
    for (QPushButton* button : {btnOptions, btnAnalyze, btnExit})
        button->setParent(Panel7);
    Panel7->installEventFilter(this);

    auto* bestAndWords = new QSplitter(Qt::Vertical);
    bestAndWords->addWidget(Panel4);
    bestAndWords->addWidget(Panel5);
    Splitter2 = new QSplitter(Qt::Horizontal);
    Splitter2->addWidget(Panel3);
    Splitter2->addWidget(bestAndWords);
    // The move list keeps its width; the best moves take what the window gains.
    Splitter2->setStretchFactor(1, 1);
    Panel6 = new QWidget;
    auto* right = new QVBoxLayout(Panel6);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(Panel2, 1);
    right->addWidget(Splitter2, 5);
    right->addWidget(Panel7);
    Splitter1 = new QSplitter(Qt::Horizontal);
    Splitter1->addWidget(Panel1);
    Splitter1->addWidget(Panel6);
    // Only the board side grows with the splitter.
    Splitter1->setStretchFactor(0, 1);
    // However narrow the window, the board stays in sight: the right part
    // gives way first.
    Panel1->setMinimumWidth(BoardMinWidth);
    Splitter1->setCollapsible(0, false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter1);
    // Worked example: in a 1000x620 window the board gets 560 and the right side 440 of the
    // splitter's width.
    resize(1000, 620);
    Splitter1->setSizes({560, 440});

    platform::Connect(PaintBox1, &PaintBox::mousePressed, this,
                      [this](int x, int y, Qt::MouseButton button) { PaintBox1MouseDown(x, y, button); });
    platform::Connect(PaintBox1, &PaintBox::mouseMoved, this, [this](int x, int y) {
        // Before InitPainter, or after ClearAnalysis, the painter is not set up, so mouse moves
        // are dropped.
        if (ready_ && painter_.MouseMove(x, y))
            RepaintBoard();
    });
    platform::Connect(PaintBox1, &PaintBox::mouseReleased, this, [this](int x, int y, Qt::MouseButton) {
        if (ready_ && painter_.MouseUp(x, y))
            RepaintBoard();
    });
    platform::Connect(PaintBox1, &PaintBox::pressLost, this, [this] {
        if (ready_ && painter_.CancelDrag())
            RepaintBoard();
    });
    // Resizes of the paint box reach Panel1Resize through eventFilter.
    PaintBox1->installEventFilter(this);
    platform::Connect(btnAnalyze, &QPushButton::clicked, this, [this] { btnAnalyzeClick(); });
    platform::Connect(btnOptions, &QPushButton::clicked, this, [this] { btnOptionsClick(); });
    platform::Connect(btnExit, &QPushButton::clicked, this, [this] { close(); });
    // A click on the row that is already current changes no row, so it is handled here as well as
    // through currentRowChanged.
    platform::Connect(lbxGame, &QListWidget::itemClicked, this, [this] {
        view_.ShowMove();
        RepaintBoard();
    });
    platform::Connect(lbxGame, &QListWidget::currentRowChanged, this, [this](int) {
        // Keys move the selection too; a click and the keys show alike.
        if (lbxGame->hasFocus()) {
            view_.ShowMove();
            RepaintBoard();
        }
    });
    platform::Connect(lsvMoves, &QTreeWidget::itemSelectionChanged, this, [this] {
        QTreeWidgetItem* item = lsvMoves->currentItem();
        // A selection change that leaves no selected current item, such as clearing the list, is
        // ignored.
        if (item != nullptr && item->isSelected()) {
            view_.ShowAlternative();
            RepaintBoard();
        }
    });
    platform::Connect(lsvMoves->header(), &QHeaderView::sectionClicked, this,
                      [this](int column) { view_.SortBestMoves(column); });
    platform::Connect(lbxPlayers, &QListWidget::itemClicked, this, [this] { view_.OnPlayerFilter(); });
    // Mouse presses arrive at the list's viewport, not the list itself, so the filter is installed
    // there.
    lbxPlayers->viewport()->installEventFilter(this);
    // Made before FormCreate, after analizer_ and view_ exist, because the Receiver keeps their
    // addresses.
    receiver_ = std::make_unique<Receiver>(this);
    FormCreate();
}

TForm2::~TForm2()
{
    // The worker goes before the objects it uses; its late hand-overs are
    // dropped with the Handover.
    DeleteSearchThread();
    // Unregistered so the objects do not call BeforeLoad or AfterLoad on a window that is gone.
    if (objects_ != nullptr)
        objects_->RemoveLoadListener(this);
    // The controls go after the members; what they signal while they go
    // (a list losing its rows, a box losing the mouse) must not reach them.
    for (QObject* child : findChildren<QObject*>()) {
        QObject::disconnect(child, nullptr, this, nullptr);
        child->removeEventFilter(this);
    }
}

void TForm2::FormCreate()
{
    // The Monospace hint keeps the fallback font fixed-width if Courier New is missing.
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::Monospace);
    lbxGame->setFont(fixed);
    QFont players = fixed;
    players.setPointSize(11);
    lbxPlayers->setFont(players);
    for (QAbstractItemView* list : std::initializer_list<QAbstractItemView*>{lbxGame, lbxPlayers, lsvMoves})
        list->setItemDelegate(new FittingRows(list));
    view_.SetObjects(&analizer_, this);
    // The view owns the two list wrappers. The memo and list-view wrappers are owned by the form
    // and only lent to the view; view_ is declared after memo_ and listView_, so it is destroyed
    // first.
    view_.SetLists(std::make_unique<TListBoxWrap>(lbxGame), std::make_unique<TListBoxWrap>(lbxPlayers));
    memo_ = std::make_unique<TMemoWrap>(txtMeaning);
    listView_ = std::make_unique<TListViewWrap>(lsvMoves);
    view_.SetMemo(memo_.get());
    view_.SetListView(listView_.get());
    // This must come after SetListView, since the columns are written through the list-view
    // wrapper.
    view_.SetupBestMovesColumns();
    // The paint box keeps a pointer to the painter's bitmap and draws it on update().
    PaintBox1->SetBitmap(&painter_.GetBitmap());
}

void TForm2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Whoever opens the window, it opens wholly on the screen.
    platform::KeepOnScreen(this);
    // The move-list handler for currentRowChanged acts only while the list has focus, so keys work
    // right away once the window opens.
    lbxGame->setFocus();
}

bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Panel7 && event->type() == QEvent::Resize)
        platform::Guarded([this] { Panel7Resize(); });
    if (watched == PaintBox1 && event->type() == QEvent::Resize)
        platform::Guarded([this] { Panel1Resize(); });
    if (watched == lbxPlayers->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            platform::Guarded([this] { lbxPlayersMouseDown(Qt::RightButton); });
            // The right press is consumed, so the list does not change its own selection.
            // lbxPlayersMouseDown then clears it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm2::Panel1Resize()
{
    // Resizes before InitPainter are ignored; InitPainter sizes the painter itself.
    if (!ready_)
        return;
    painter_.Resize(PaintBox1->width(), PaintBox1->height());
    painter_.Paint();
    RepaintBoard();
}

void TForm2::Panel7Resize()
{
    const int width = Panel7->contentsRect().width();
    const int height = Panel7->contentsRect().height() + 2;
    // Worked example: for width 300, w is 100. The buttons start at 1, 101 and 201, and the last
    // one takes 300-201 = 99. For width 301 the last one takes 100.
    const int w = (width + 1) / 3;
    btnOptions->setGeometry(1, 0, w, height);
    btnAnalyze->setGeometry(w + 1, 0, w, height);
    btnExit->setGeometry(2 * w + 1, 0, width - (2 * w + 1), height);
}

void TForm2::lbxPlayersMouseDown(Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    // A right press drops the player filter: the selection is cleared and the view recomputes the
    // filter from the now empty selection.
    lbxPlayers->clearSelection();
    view_.OnPlayerFilter();
}

void TForm2::SetUserObjects(UserObjects* objects)
{
    // Passing the same objects again is a no-op, so the worker is not stopped and the listener is
    // not added twice.
    if (objects == objects_)
        return;
    // The worker reads the current objects, so it stops before they are replaced.
    DeleteSearchThread();
    if (objects_ != nullptr)
        objects_->RemoveLoadListener(this);
    objects_ = objects;
    if (objects_ != nullptr)
        objects_->AddLoadListener(this);
}

void TForm2::BeforeLoad(UserObjects::LoadKind)
{
    // Stopped before the objects change under the worker; AfterLoad then clears the results.
    DeleteSearchThread();
}

void TForm2::AfterLoad(UserObjects::LoadKind)
{
    // The frames were made with the objects just replaced.
    ClearAnalysis();
}

void TForm2::ClearAnalysis()
{
    DeleteSearchThread();
    // Hand-overs still queued from the old worker are dropped.
    handover_.Invalidate();
    analizer_.Clear();
    lbxGame->clear();
    lbxPlayers->clear();
    lsvMoves->clear();
    txtMeaning->clear();
    // With ready_ false, the painter is left alone until the next InitPainter.
    ready_ = false;
    painter_.GetBitmap().SetSize(0, 0);
    PaintBox1->update();
}

void TForm2::StartAnalysis()
{
    if (objects_ == nullptr || options_ == nullptr)
        throw mn::mexception("Internal logic error");
    if (objects_->GetGame()->PlayerCount() != 2)
        throw mn::mexception(PlayerCountMessage);
    // Any search on the old game stops before SetGame rebuilds the frames.
    DeleteSearchThread();
    analizer_.SetGame(objects_);
    view_.SetDisplayMode(options_->rgrDisplayMode->ItemIndex());
    view_.SetShownMoves(options_->cseShownMoves->value());
    objects_->GetTileSet()->SetSmooth(options_->cbxSmoothScaling->isChecked());
    lbxPlayers->clearSelection();
    // -1 here means no player filter, matching the cleared selection above it.
    view_.SetPlayerFilter(-1);
    view_.RefreshMoves();
    InitPainter();
    // The last move is selected when the show-end option is checked, otherwise the first. An empty
    // list gives -1.
    view_.SelectMove(options_->cbxShowEnd->isChecked() ? lbxGame->count() - 1 : 0);
    RepaintBoard();
    // The best-move search starts at once.
    btnAnalyzeClick();
}

void TForm2::InitPainter()
{
    painter_.SetTileSet(objects_->GetTileSet());
    InitBoardImages();
    if (!options_->cbxSaveBoardDim->isChecked()) {
        // ready_ is cleared while the window is resized, so a PaintBox resize event cannot paint
        // through a half-set painter.
        ready_ = false;
        const mn::point<int> preferred = painter_.GetPreferredSize();
        // The window grows by the difference between the painter's preferred size and the current
        // box. Worked example: preferred 500x500 with a box of 400x450 turns a 1000x620 window
        // into 1100x670.
        resize(width() + preferred.x - PaintBox1->width(), height() + preferred.y - PaintBox1->height());
        platform::KeepOnScreen(this);
    }
    painter_.SetFixedRatio(options_->cbxBlockRatio->isChecked());
    painter_.SetShowCoords(options_->cbxShowCoords->isChecked());
    // The painter is sized to the box as it actually is after the resize and any move onto the
    // screen.
    painter_.Resize(PaintBox1->width(), PaintBox1->height());
    painter_.SetBackColor(BoardColor(options_->pnlBgColor->Color()));
    painter_.Paint();
    ready_ = true;
}

void TForm2::InitBoardImages()
{
    const wg::Rules& rules = *objects_->GetRules();
    const GTileSet& tiles = *objects_->GetTileSet();
    // A rules.Height by rules.Width grid, indexed row first, holding the image of each field's
    // bonus.
    images_.board = mn::array2<int>(static_cast<uint32_t>(rules.Height), static_cast<uint32_t>(rules.Width));
    for (int r = 0; r < rules.Height; ++r)
        for (int c = 0; c < rules.Width; ++c)
            images_.board[static_cast<uint32_t>(r)][static_cast<uint32_t>(c)] =
                tiles.GetBonusImage(rules.Bonuses[static_cast<uint32_t>(r)][static_cast<uint32_t>(c)]);
    // Start fields that lie outside the board are skipped.
    for (const mn::coord<int>& start : rules.Start)
        if (start.row >= 0 && start.row < rules.Height && start.col >= 0 && start.col < rules.Width)
            images_.board[static_cast<uint32_t>(start.row)][static_cast<uint32_t>(start.col)] = GTileSet::StartImage();
    // Two racks of RackSize empty-slot images.
    images_.racks = mn::array<mn::array<int> >(2);
    for (mn::array<int>& rack : images_.racks)
        rack = mn::array<int>(static_cast<uint32_t>(rules.RackSize), GTileSet::EmptySlotImage());
    painter_.SetBackground(images_);
    // The same images_ is then zeroed and passed as the tile layer, so no tiles show until
    // ShowBoard.
    for (int& cell : images_.board)
        cell = 0;
    for (mn::array<int>& rack : images_.racks)
        rack.fill(0);
    painter_.SetTiles(images_);
}

void TForm2::ShowBoard(const GStatus& tiles)
{
    if (!ready_)
        return;
    // The pictures carry one rack per player; the board shows two.
    GStatus shown = tiles;
    // Racks added by the resize are RackSize long and filled with 0.
    shown.racks.resize(2, mn::array<int>(static_cast<uint32_t>(objects_->GetRules()->RackSize), 0));
    painter_.SetTiles(shown);
    painter_.Paint();
}

void TForm2::RepaintBoard()
{
    PaintBox1->update();
}

void TForm2::PaintBox1MouseDown(int x, int y, Qt::MouseButton button)
{
    if (!ready_)
        return;
    if (button == Qt::RightButton) {
        ChooseBlankLetter(x, y);
        return;
    }
    // The painter gets the press first; if it takes it, no move is selected.
    if (painter_.MouseDown(x, y, false)) {
        RepaintBoard();
        return;
    }
    const GCell cell = painter_.HitTest(x, y);
    if (cell.row < 0)
        return;
    // GetFieldMove is 1-based, and anything not positive means no move. Worked example: a field
    // placed by move 3 selects row 2.
    const int move = analizer_.GetFieldMove(cell.row, cell.col);
    if (move > 0) {
        view_.SelectMove(move - 1);
        RepaintBoard();
    }
}

void TForm2::ChooseBlankLetter(int x, int y)
{
    GCell cell = painter_.HitTest(x, y);
    // Nothing happens unless the cell holds a tile (value of at least 1) whose letter has the 0x80
    // bit set, and a blank window has been set.
    if (cell.value < 1 || (GTileSet::TileLetter(cell.value) & 0x80) == 0 || blank_ == nullptr)
        return;
    blank_->SetTileSet(objects_->GetTileSet(), static_cast<int>(objects_->GetLanguage()->Size()));
    blank_->PlaceNear(PaintBox1->mapToGlobal(QPoint(x, y)));
    if (blank_->exec() != QDialog::Accepted)
        return;
    const int letter = blank_->GetLetter();
    // A letter above 0 becomes that letter's tile index; otherwise the cell gets the plain blank
    // tile.
    cell.value = letter > 0 ? GTileSet::TileIndex(letter, false) : GTileSet::BlankTileIndex();
    // Paint and update happen only when SetCell reports a change.
    if (painter_.SetCell(cell)) {
        painter_.Paint();
        RepaintBoard();
    }
}

void TForm2::CreateSearchThread()
{
    worker_ = std::make_unique<BestMovesSearchThread>(true);
    // Each worker gets a new generation. The lambda captures it by value, so every post is tagged
    // with the worker it came from, and posts from older workers are dropped.
    const std::uint64_t generation = handover_.NewGeneration();
    const platform::Handover* handover = &handover_;
    worker_->SetObjects(&analizer_, receiver_.get(), [handover, generation](std::function<void()> call) {
        handover->Post(generation, std::move(call));
    });
}

void TForm2::DeleteSearchThread()
{
    worker_.reset();
}

void TForm2::btnAnalyzeClick()
{
    DeleteSearchThread();
    if (objects_ == nullptr || options_ == nullptr || analizer_.FrameCount() == 0)
        return;
    // A new search starts from empty frames and lines.
    const int line = lbxGame->currentRow();
    analizer_.ResetResults();
    view_.RefreshMoves();
    if (line >= 0) {
        lbxGame->setCurrentRow(std::min(line, lbxGame->count() - 1));
        view_.ShowMove();
        RepaintBoard();
    }
    // Both option values are clamped to the range from 0 to the options window's limits.
    analizer_.SetEngineMoves(std::clamp(options_->cseEngineMoves->value(), 0, TfrmOptions::MaxEngineMoves));
    analizer_.SetSampleCount(std::clamp(options_->cseSampleCount->value(), 0, TfrmOptions::MaxSampleCount));
    // Cleared before the worker starts, so AnalysisEnded reports only this run.
    ended_ = false;
    CreateSearchThread();
    worker_->Resume();
}

void TForm2::btnOptionsClick()
{
    // Without an options window the button does nothing.
    if (options_ == nullptr)
        return;
    platform::PlaceCentredOver(options_, this);
    if (options_->exec() != QDialog::Accepted)
        return;
    // Only options changed in this dialog are applied.
    if (options_->Property(options_->pnlBgColor).IsModified())
        painter_.SetBackColor(BoardColor(options_->pnlBgColor->Color()));
    if (options_->Property(options_->cbxBlockRatio).IsModified())
        painter_.SetFixedRatio(options_->cbxBlockRatio->isChecked());
    if (options_->Property(options_->cbxShowCoords).IsModified())
        painter_.SetShowCoords(options_->cbxShowCoords->isChecked());
    // All painter changes are painted once, and only after InitPainter.
    if (ready_ && painter_.IsChanged()) {
        painter_.Paint();
        RepaintBoard();
    }
    // The move list is rebuilt for the new display mode, keeping the current row clamped to the
    // new count.
    if (options_->Property(options_->rgrDisplayMode).IsModified() && analizer_.FrameCount() > 0) {
        const int line = lbxGame->currentRow();
        view_.SetDisplayMode(options_->rgrDisplayMode->ItemIndex());
        view_.RefreshMoves();
        lbxGame->setCurrentRow(std::min(line, lbxGame->count() - 1));
        view_.ShowMove();
        RepaintBoard();
    }
    if (options_->Property(options_->cbxSmoothScaling).IsModified() && objects_ != nullptr)
        objects_->GetTileSet()->SetSmooth(options_->cbxSmoothScaling->isChecked());
}
