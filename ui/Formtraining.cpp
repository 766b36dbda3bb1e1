// The model headers come before Qt's keyword macros.
#include "ui/Formtraining.h"
#include "dictionary/Lang.h"
#include "dictionary/Mdict.h"
#include "rules/Rules.h"
#include "ui/Userobjs.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <random>

#include "platform/Controls.h"
#include "platform/Guard.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "ui/Formblank.h"
#include "ui/Formoptions.h"
#include "ui/Mvclutils.h"
#include "ui/Paintbox.h"

namespace {

// The width every grid column starts from before its titles are measured.
constexpr int DefaultColWidth = 60;
constexpr int DefaultRowHeight = 20;
// The count of header rows; grid rows from this one on are word rows, with model row = grid row -
// FixedRows.
constexpr int FixedRows = WordGrid::FixedRows;

// Lit colours show the result of the last check or hint. Dim colours are the lights' resting
// state, set at each new set and when the countdown ends.
const QColor LitGreen(0, 255, 0), LitYellow(255, 255, 0), LitRed(255, 0, 0);
const QColor DimGreen(200, 255, 200), DimYellow(255, 255, 200), DimRed(255, 200, 200);

// A fixed cell of the grid: the button colour, with light and shadow edges
// when the grid lines are on.
void PaintFixedCell(QPainter& painter, const QPalette& pal, const QRect& r, bool edges)
{
    painter.fillRect(r, pal.color(QPalette::Button));
    if (!edges)
        return;
    // Light top and left edges with dark bottom and right edges make the cell look raised.
    painter.setPen(pal.color(QPalette::Light));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

// A cell's text as the grid writes it: 2 pixels in from the cell's corner.
void PaintCellText(QPainter& painter, const QPalette& pal, const QRect& r, const QString& text)
{
    painter.setPen(pal.color(QPalette::Text));
    painter.drawText(r.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
}

// The word cells as the window draws them: the grid's colour, the text 2
// pixels in from the cell's corner, the selected cell in bold instead of a
// highlight.
class CellPainter : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QPalette& pal = option.palette;
        // The base colour is filled over the whole cell, so a selected cell gets no highlight and
        // shows only as bold text.
        painter->fillRect(option.rect, pal.color(QPalette::Base));
        QFont font = option.font;
        font.setBold((option.state & QStyle::State_Selected) != 0);
        painter->setFont(font);
        PaintCellText(*painter, pal, option.rect, index.data(Qt::DisplayRole).toString());
    }
};

// Alt with these Latin letters types the Polish letters (code page 1250).
unsigned char AltLetter(int key)
{
    // Any other key gives 0, and FormKeyDown then types the plain Latin letter.
    switch (key) {
    case Qt::Key_A: return 0xB9;  // ą
    case Qt::Key_C: return 0xE6;  // ć
    case Qt::Key_E: return 0xEA;  // ę
    case Qt::Key_L: return 0xB3;  // ł
    case Qt::Key_N: return 0xF1;  // ń
    case Qt::Key_O: return 0xF3;  // ó
    case Qt::Key_S: return 0x9C;  // ś
    case Qt::Key_X: return 0x9F;  // ź
    case Qt::Key_Z: return 0xBF;  // ż
    default: return 0;
    }
}

} // namespace

// The word rows of the grid (model row = grid row - FixedRows); Text gives
// every cell of the grid, the header rows too. Reads the game as it is:
// whatever the game holds, no length it asks for throws.
class WordGrid::Model : public QAbstractTableModel {
public:
    // The game is held by reference and the sizes are kept, so they go stale until Reset reads
    // them again; WordGrid::Refresh must follow every game change.
    Model(const TrainingGame& game, QObject* parent) : QAbstractTableModel(parent), game_(game) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : cols_; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return QVariant();
        // Model rows start below the header rows, so model row 0 asks Text for grid row FixedRows.
        return Text(index.row() + FixedRows, index.column());
    }

    QString Text(int row, int col) const
    {
        // Any row or column outside the grid gives an empty string, so no request reaches the game
        // with a bad length.
        if (row < 0 || col < 0 || row >= rows_ + FixedRows || col >= cols_)
            return QString();
        // Column c holds words of length c plus the minimum length. With a minimum of 3, column 0
        // is titled '3-literowe' and column 4 '7-literowe'.
        const int len = col + minLen_;
        if (row == 0)
            return QStringLiteral("%1-literowe").arg(len);
        // What the player found of all the length's words: a reveal moves
        // the rest to the found words but leaves this count.
        if (row == 1)
            return QStringLiteral("%1 z %2").arg(game_.FoundByPlayer(len)).arg(game_.Order(len).size());
        const std::vector<mn::mstring>& cells = game_.Cells(len);
        const size_t i = size_t(row - FixedRows);
        // Columns with fewer words than the longest leave their lower cells empty.
        return i < cells.size() ? platform::FromCp1250(cells[i]) : QString();
    }

    void Reset()
    {
        beginResetModel();
        minLen_ = game_.Options().MinLengthG;
        const int rackLen = game_.RackLength();
        // One column per length from the minimum up to the rack's length. A minimum of 3 with a
        // rack of 7 gives 5 columns. A rack shorter than the minimum gives 0, never a negative
        // count.
        cols_ = std::max(rackLen - minLen_ + 1, 0);
        size_t rows = 0;
        // The word rows are the largest word count of any length, so every word of every length
        // has a row.
        for (int len = minLen_; len <= rackLen; ++len)
            rows = std::max(rows, game_.Order(len).size());
        rows_ = int(rows);
        endResetModel();
    }

private:
    const TrainingGame& game_;
    int minLen_ = 0;
    int rows_ = 0;  // word rows
    int cols_ = 0;
};

// The two header rows, drawn as the column header so that they stay in
// sight: per column the length's title over its count.
class WordGrid::Header : public QHeaderView {
public:
    Header(const Model& model, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), model_(model)
    {
        setSectionsClickable(false);
        setHighlightSections(false);
        setSectionResizeMode(QHeaderView::Fixed);
        setDefaultSectionSize(DefaultColWidth);
        // The height is one DefaultRowHeight per header row, so the section can paint all of them.
        setFixedHeight(FixedRows * DefaultRowHeight);
    }

    bool edges = true;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QHeaderView::paintEvent(event);
        // Past the last column the grid's own colour, as below it.
        const int end = count() > 0 ? sectionViewportPosition(count() - 1) + sectionSize(count() - 1) : 0;
        if (end < viewport()->width()) {
            QPainter painter(viewport());
            painter.fillRect(QRect(end, 0, viewport()->width() - end, viewport()->height()),
                             palette().color(QPalette::Base));
        }
    }

    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        // Each section paints the header rows stacked, so a column's title and count move sideways
        // with it but never scroll away vertically.
        for (int row = 0; row < FixedRows; ++row) {
            const QRect cell(rect.left(), rect.top() + row * DefaultRowHeight, rect.width(), DefaultRowHeight);
            PaintFixedCell(*painter, palette(), cell, edges);
            painter->setFont(font());
            PaintCellText(*painter, palette(), cell, model_.Text(row, logicalIndex));
        }
    }

private:
    const Model& model_;
};

WordGrid::WordGrid(const TrainingGame& game, QWidget* parent) : QTableView(parent), model_(new Model(game, this))
{
    setHorizontalHeader(new Header(*model_, this));
    setModel(model_);
}

void WordGrid::Refresh()
{
    // Reset comes first, because the width loop reads the new column count and titles.
    model_->Reset();
    // A column is at least as wide as its title and its count, in bold as a
    // selected cell shows them, so that neither is cut.
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    for (int c = 0; c < model_->columnCount(); ++c) {
        int width = DefaultColWidth;
        for (int row = 0; row < FixedRows; ++row)
            width = TitledColumnWidth(metrics, model_->Text(row, c), width);
        setColumnWidth(c, width);
    }
}

int WordGrid::rowCount() const
{
    // The header rows are counted too, to match the grid-row numbering of Text and CellWord.
    return model_->rowCount() + FixedRows;
}

int WordGrid::columnCount() const
{
    return model_->columnCount();
}

QString WordGrid::Text(int row, int col) const
{
    return model_->Text(row, col);
}

void WordGrid::setCurrentCell(int row, int col)
{
    // A header row has no model index, so asking for one leaves the current cell as it is.
    if (row >= FixedRows)
        setCurrentIndex(model_->index(row - FixedRows, col));
}

int WordGrid::currentRow() const
{
    // -1 means no current cell; otherwise the model row is turned back into a grid row.
    return currentIndex().isValid() ? currentIndex().row() + FixedRows : -1;
}

int WordGrid::currentColumn() const
{
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

QRect WordGrid::CellRect(int row, int col) const
{
    // The header view paints the header rows, so they get an empty rectangle.
    return row >= FixedRows ? visualRect(model_->index(row - FixedRows, col)) : QRect();
}

bool WordGrid::CellAt(const QPoint& point, int& row, int& col) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return false;
    // indexAt only hits viewport cells, so the returned row is always FixedRows or more.
    row = index.row() + FixedRows;
    col = index.column();
    return true;
}

void WordGrid::SetLines(bool on)
{
    setShowGrid(on);
    // The header keeps its own edges flag, and its viewport is repainted so the new setting shows
    // at once.
    static_cast<Header*>(horizontalHeader())->edges = on;
    horizontalHeader()->viewport()->update();
}

TfrmTraining::TfrmTraining(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Trening"));

    stgWords = new WordGrid(game_, this);
    stgWords->verticalHeader()->hide();
    stgWords->verticalHeader()->setDefaultSectionSize(DefaultRowHeight);
    stgWords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stgWords->setSelectionMode(QAbstractItemView::SingleSelection);
    stgWords->setItemDelegate(new CellPainter(stgWords));
    // A press on a cell opens the meaning popup there, and the release hides it.
    stgWords->viewport()->installEventFilter(this);

    shpGreen = new platform::Light(DimGreen);
    shpYellow = new platform::Light(DimYellow);
    shpRed = new platform::Light(DimRed);
    lblLevel = new QLabel(QStringLiteral("0"));
    lblPoints = new QLabel(QStringLiteral("0"));
    lblHints = new QLabel(QStringLiteral("0"));
    btnNext = new QPushButton(QStringLiteral("Następne"));
    btnHint = new QPushButton(QStringLiteral("Podpowiedź"));
    btnClear = new QPushButton(QStringLiteral("Wyczyść"));
    btnTwist = new QPushButton(QStringLiteral("Wymieszaj"));
    btnEnter = new QPushButton(QStringLiteral("Sprawdź"));

    auto* lights = new QHBoxLayout;
    for (platform::Light* light : {shpGreen, shpYellow, shpRed})
        lights->addWidget(light);
    auto* side = new QVBoxLayout;
    side->addLayout(lights);
    auto labelRow = [side](const QString& caption, QLabel* value) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(caption));
        row->addWidget(value);
        side->addLayout(row);
    };
    labelRow(QStringLiteral("Poziom:"), lblLevel);
    labelRow(QStringLiteral("Punkty:"), lblPoints);
    labelRow(QStringLiteral("Podpowiedzi:"), lblHints);
    for (QPushButton* b : {btnEnter, btnClear, btnTwist, btnHint, btnNext}) {
        // The buttons never take focus, so the keys keep reaching the key preview. The filter on
        // each button marks a mouse press in buttonFlag_, which ButtonClick then reads.
        b->setFocusPolicy(Qt::NoFocus);
        b->installEventFilter(this);
        side->addWidget(b);
    }
    side->addStretch();

    Panel1 = new QWidget;
    Panel1->setAutoFillBackground(true);
    pbxRacks = new PaintBox(Panel1);
    pbxRacks->SetBitmap(&painter_.GetBitmap());
    // The filter records only the modifiers of a press, which pbxRacksMouseDown reads to recognise
    // Shift with the right button.
    pbxRacks->installEventFilter(this);

    auto* top = new QHBoxLayout;
    top->addWidget(stgWords, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(Panel1);

    // The meaning popup is a child of the window outside the layout, and ShowMeaning moves it next
    // to a cell.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->resize(260, 140);
    Memo1->hide();

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    // A one-second tick counts down how long a lit light stays on.
    platform::Connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();

    for (QPushButton* b : {btnEnter, btnClear, btnTwist, btnHint, btnNext})
        platform::Connect(b, &QPushButton::clicked, this, [this, b] { ButtonClick(b); });
    platform::Connect(pbxRacks, &PaintBox::mousePressed, this,
                      [this](int x, int y, Qt::MouseButton button) { pbxRacksMouseDown(x, y, button); });
    platform::Connect(pbxRacks, &PaintBox::mouseMoved, this, [this](int x, int y) {
        // The painter returns true when the mouse changed what it draws; only then is the box
        // repainted.
        if (painter_.MouseMove(x, y))
            ShowRacks();
    });
    platform::Connect(pbxRacks, &PaintBox::mouseReleased, this, [this](int x, int y, Qt::MouseButton button) {
        if (button == Qt::LeftButton && painter_.MouseUp(x, y))
            ShowRacks();
    });
    platform::Connect(pbxRacks, &PaintBox::pressLost, this, [this] {
        if (painter_.CancelDrag())
            ShowRacks();
    });
    platform::Connect(stgWords->selectionModel(), &QItemSelectionModel::currentChanged, this,
                      [this](const QModelIndex& current, const QModelIndex&) {
                          // While the popup is open, moving the current cell moves the popup to
                          // the new word.
                          if (Memo1->isVisible() && current.isValid())
                              ShowMeaning(stgWords->currentRow(), stgWords->currentColumn());
                      });
    // FormKeyDown's result tells the key preview whether the key is consumed.
    keys_ = new platform::KeyPreview(this, [this](QKeyEvent& e) { return FormKeyDown(e); });
    resize(640, 480);
}

TfrmTraining::~TfrmTraining() = default;

void TfrmTraining::SetUserObjects(UserObjects* objects)
{
    objects_ = objects;
    // The game gets the dictionary and rules at once; Start hands them over again before every new
    // game.
    if (objects_ != nullptr)
        game_.SetObjects(objects_->GetDict(), objects_->GetRules());
}

bool TfrmTraining::MeaningShown() const
{
    return Memo1->isVisible();
}

void TfrmTraining::Start(const TrainingOptions& options)
{
    if (objects_ == nullptr)
        throw mn::mexception("Dictionary not set");
    const wg::Rules& rules = *objects_->GetRules();
    // Bounded brings the options into range. The bounded copy o drives the layout, and options_
    // supplies the display switches.
    const TrainingOptions o = TrainingGame::Bounded(options);
    // What can fail comes first: the word row's square picture, then the
    // first set. Until both are there the window keeps the game it shows,
    // whole and playable.
    const int square = rules.Height > 0 && rules.Width > 0
                           ? objects_->GetTileSet()->GetBonusImage(rules.Bonuses[0][rules.Width > 1 ? 1 : 0])
                           : GTileSet::StartImage();
    game_.SetObjects(objects_->GetDict(), objects_->GetRules());
    // If Start throws, the tile set, layout and started_ below are left as they were.
    game_.Start(o);

    tiles_ = *objects_->GetTileSet();
    // With no options window, smooth scaling and fixed ratio are on and the background is white.
    tiles_.SetSmooth(options_ == nullptr || options_->cbxSmoothScaling->isChecked());

    // The layout: one row of MaxLength squares and a rack as long.
    painter_.SetTileSet(&tiles_);
    GStatus background;
    // The background puts the square in every cell of the one-row board and empty-slot images on a
    // rack of MaxLength. status_ has the same shape filled with 0, which the rest of this code
    // treats as no tile.
    background.board = mn::array2<int>(1, uint32_t(o.MaxLength));
    background.board.fill(square);
    background.racks.resize(1);
    background.racks[0] = mn::array<int>(uint32_t(o.MaxLength), GTileSet::EmptySlotImage());
    status_ = background;
    status_.board.fill(0);
    status_.racks[0].fill(0);
    painter_.SetBackground(background);
    painter_.SetTiles(status_);
    // SetCellSize returns the pixel size of the drawn area. The window grows or shrinks by its
    // difference from the paint box's size, so the board fits exactly.
    const mn::point<int> area = painter_.SetCellSize(mn::point<int>(o.TileSize, o.TileSize));
    // The minimum width is dropped first so the resize can also narrow the window; afterwards it
    // becomes the board width plus 130 pixels for the side column.
    setMinimumWidth(0);
    resize(width() + area.x - pbxRacks->width(), height() + area.y - pbxRacks->height());
    Panel1->setFixedHeight(area.y);
    pbxRacks->setFixedSize(area.x, area.y);
    setMinimumHeight(480);
    setMinimumWidth(area.x + 130);
    layout()->activate();

    const platform::WinColor back = options_ != nullptr ? options_->pnlBgColor->Color() : platform::clWhite;
    painter_.SetBackColor(BoardColor(back));
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::Window, platform::WinColorToQColor(back));
    Panel1->setPalette(pal);
    painter_.SetFixedRatio(options_ == nullptr || options_->cbxBlockRatio->isChecked());
    painter_.SetShowCoords(false);
    mn::array<mn::coord<int> > along(1);
    along[0] = mn::coord<int>(0, 1);
    painter_.SetDirections(along);

    // started_ gates every tile and typing action, and it is set only after a successful Start.
    started_ = true;
    ShowSet();
}

void TfrmTraining::NextSet()
{
    if (objects_ == nullptr || !started_)
        return;
    // If the player found nothing of the rack's length, the next set first asks about giving up.
    // Yes gives up, labels the button Start and refills the grid. Either answer returns without a
    // new set.
    if (game_.NeedsGiveUpQuestion()) {
        const QString question =
            QStringLiteral("Nie odgadłeś żadnego wyrazu %1-literowego. Czy chcesz się poddać?").arg(game_.RackLength());
        if (platform::AskYesNo(question, QStringLiteral("Lexoran")) == platform::Answer::Yes) {
            game_.GiveUp();
            btnNext->setText(QStringLiteral("Start"));
            FillGrid();
        }
        return;
    }
    HideMeaning();
    SetLights(TrainingGame::NoLight);
    try {
        // After giving up this starts a new game with the same options.
        game_.NextSet();
    } catch (...) {
        // The labels are refreshed before the error goes on, so they show whatever state the game
        // is left in.
        ShowLabels();
        throw;
    }
    ShowSet();
}

void TfrmTraining::ShowSet()
{
    HideMeaning();
    SetLights(TrainingGame::NoLight);
    btnNext->setText(QStringLiteral("Następne"));
    ShowLabels();
    FillGrid();
    PutSetOnPainter();
}

void TfrmTraining::PutSetOnPainter()
{
    const mn::mstring& rack = game_.Rack();
    status_.board.fill(0);
    status_.racks[0].fill(0);
    std::vector<int> cells;
    for (unsigned i = 0; i < rack.length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(rack[i]);
        // A byte with the high bit set becomes a blank tile; any other byte becomes its letter's
        // tile.
        cells.push_back(c & 0x80 ? GTileSet::BlankTileIndex() : GTileSet::LetterTileIndex(c, false));
    }
    // Each set seeds a new mt19937 from the game's generator, so the letters appear in random
    // order.
    std::mt19937 bits(game_.Generator().Next());
    std::shuffle(cells.begin(), cells.end(), bits);
    // Letters beyond the rack's MaxLength slots are dropped.
    for (size_t i = 0; i < cells.size() && i < status_.racks[0].size(); ++i)
        status_.racks[0][uint32_t(i)] = cells[i];
    painter_.SetTiles(status_);
    painter_.Paint();
    ShowRacks();
}

void TfrmTraining::ShowLabels()
{
    lblLevel->setText(QString::number(game_.Level()));
    lblPoints->setText(QString::number(game_.Score()));
    lblHints->setText(QString::number(game_.HintsLeft()));
}

void TfrmTraining::FillGrid()
{
    stgWords->Refresh();
    const int minLen = game_.Options().MinLengthG;
    // After a found word the grid moves to that word's cell; otherwise it scrolls to the top.
    if (game_.LastLength() >= minLen && game_.LastIndex() >= 0)
        stgWords->setCurrentCell(game_.LastIndex() + FixedRows, game_.LastLength() - minLen);
    else
        stgWords->scrollToTop();
    stgWords->viewport()->update();
}

void TfrmTraining::SetLights(TrainingGame::Light light)
{
    shpGreen->SetColor(light == TrainingGame::Green ? LitGreen : DimGreen);
    shpYellow->SetColor(light == TrainingGame::Yellow ? LitYellow : DimYellow);
    shpRed->SetColor(light == TrainingGame::Red ? LitRed : DimRed);
    // A countdown of 2 with the one-second tick keeps a light lit for one to two seconds,
    // depending on when the next tick comes.
    if (light != TrainingGame::NoLight)
        lightCountdown_ = 2;
}

void TfrmTraining::Timer1Timer()
{
    // It counts down only while above 0, and dims all lights once when it reaches 0.
    if (lightCountdown_ > 0 && --lightCountdown_ == 0)
        SetLights(TrainingGame::NoLight);
}

void TfrmTraining::CheckWord(const mn::mstring& word)
{
    // After giving up, words are not checked until the next set.
    if (game_.GaveUp())
        return;
    SetLights(TrainingGame::NoLight);
    const TrainingGame::Light light = game_.CheckWord(word);
    SetLights(light);
    // Only a green result changes the found words and the score, so only then are the grid and
    // labels refilled.
    if (light == TrainingGame::Green) {
        FillGrid();
        ShowLabels();
    }
}

void TfrmTraining::Hint()
{
    switch (game_.Hint()) {
    case TrainingGame::HintNoneLeft:
        platform::ShowInformation(QStringLiteral("Nie masz już więcej podpowiedzi"));
        return;
    case TrainingGame::HintGiven:
        // A hint without a light leaves the current lights as they are.
        if (game_.HintLight() != TrainingGame::NoLight)
            SetLights(game_.HintLight());
        FillGrid();
        ShowLabels();
        return;
    case TrainingGame::HintNothing:
        return;
    }
}

void TfrmTraining::RevealAll()
{
    if (game_.RevealAll())
        FillGrid();
}

bool TfrmTraining::CellWord(int row, int col, int& length, int& index) const
{
    if (row < FixedRows || col < 0 || row >= stgWords->rowCount() || col >= stgWords->columnCount())
        return false;
    // This is the same mapping as the model: column 2 with a minimum of 3 is length 5, and index
    // is the word's place in that column.
    length = col + game_.Options().MinLengthG;
    index = row - FixedRows;
    return true;
}

void TfrmTraining::ShowMeaning(int row, int col)
{
    int length = 0, index = 0;
    // Nothing happens without a meaning dictionary, or when the cell lies outside the word rows.
    if (objects_ == nullptr || !HasMeanings(objects_->GetMeanDict()) || !CellWord(row, col, length, index))
        return;
    const QRect cell = stgWords->CellRect(row, col);
    // The grid's edges, its header rows included.
    const QRect grid(stgWords->mapTo(this, QPoint(0, 0)), stgWords->size());
    // The popup goes below the cell. If it would pass the grid's bottom, it moves above the cell,
    // though not above the grid's top. If it would pass the right edge, its right side is set 4
    // pixels past the cell's right edge, though not left of the grid.
    QPoint at = stgWords->viewport()->mapTo(this, cell.bottomLeft());
    if (at.y() + Memo1->height() > grid.bottom())
        at.setY(std::max(at.y() - cell.height() - Memo1->height(), grid.top()));
    if (at.x() + Memo1->width() > grid.right())
        at.setX(std::max(stgWords->viewport()->mapTo(this, cell.topRight()).x() + 4 - Memo1->width(), grid.left()));
    Memo1->move(at);
    stgWords->setCurrentCell(row, col);

    Memo1->clear();
    const QString text = stgWords->Text(row, col);
    // Only a non-empty text that does not start with a digit and holds no '-' is looked up. It is
    // first lowered with the rules' language.
    if (!text.isEmpty() && !text.at(0).isDigit() && !text.contains(QLatin1Char('-'))) {
        const sc::LangConv conv(&objects_->GetRules()->Language);
        const mn::mstring word = conv.Map(platform::ToCp1250(text), &sc::Language::ToLower);
        Memo1->setPlainText(MemoLines(MeaningLines(*objects_->GetMeanDict(), word)));
    }
    // From 9 lines on, the popup gets a scroll bar; shorter meanings get none.
    Memo1->setVerticalScrollBarPolicy(Memo1->document()->blockCount() >= 9 ? Qt::ScrollBarAlwaysOn
                                                                            : Qt::ScrollBarAlwaysOff);
    Memo1->show();
    Memo1->raise();
}

void TfrmTraining::HideMeaning()
{
    Memo1->hide();
}

void TfrmTraining::ToggleGridLines()
{
    stgWords->SetLines(!stgWords->showGrid());
}

bool TfrmTraining::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pbxRacks && event->type() == QEvent::MouseButtonPress) {
        // Only the modifiers are kept; the press itself goes on to the paint box, whose
        // mousePressed signal leads to pbxRacksMouseDown.
        pressModifiers_ = static_cast<QMouseEvent*>(event)->modifiers();
    } else if (watched == stgWords->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            int row = 0, col = 0;
            if (stgWords->CellAt(p, row, col))
                platform::Guarded([&] { ShowMeaning(row, col); });
        } else if (event->type() == QEvent::MouseButtonRelease) {
            HideMeaning();
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        // A mouse press on any button sets the flag that ButtonClick takes as a real click.
        for (QPushButton* b : {btnEnter, btnClear, btnTwist, btnHint, btnNext})
            if (watched == b)
                buttonFlag_ = true;
    }
    // No event is consumed here; each one still reaches its widget.
    return QWidget::eventFilter(watched, event);
}

bool TfrmTraining::IsKeyLeftOfOne(quint32 scanCode)
{
    // Windows gives the keyboard's own scan code; the X11, Wayland and
    // offscreen platforms the scan code plus 8.
    if (QGuiApplication::platformName() == QStringLiteral("windows"))
        return scanCode == 0x29;
    return scanCode == 0x29 + 8;
}

QString TfrmTraining::ShortcutText()
{
    struct Line {
        const char* key;
        const char* action;
    };
    static const Line lines[] = {
        {"Enter", "sprawdzenie słowa"},     {"Esc, Del", "czyszczenie słowa"},
        {"Space", "mieszanie stojaka"},     {"Backspace", "cofnięcie litery"},
        {"F1", "wyświetlenie tego okna"},   {"F2, [~]", "następny skład"},
        {"F3", "podpowiedź"},               {"F4", "pokaż znaczenie"},
        {"F5", "pokaż wszystkie słowa"},    {"F6", "czyść blanki"},
        {"F7", "przełącz siatkę"},          {"litery", "dołożenie odp. płytki"},
        {"Shift+RMB", "określenie blanka"},
    };
    QString text = QStringLiteral("Skróty klawiaturowe:\n");
    for (const Line& line : lines) {
        const QString key = QString::fromUtf8(line.key);
        // The two long key names get one tab instead of two, so the actions line up.
        const bool wide = key == QStringLiteral("Backspace") || key == QStringLiteral("Shift+RMB");
        text += key + (wide ? QStringLiteral("\t") : QStringLiteral("\t\t")) + QString::fromUtf8(line.action) +
                QStringLiteral("\n");
    }
    return text;
}

bool TfrmTraining::FormKeyDown(QKeyEvent& e)
{
    const int key = e.key();
    // Page and arrow keys are left unconsumed, so the grid can move its current cell with them.
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Left || key == Qt::Key_Right ||
        key == Qt::Key_Up || key == Qt::Key_Down)
        return false;
    // The flag goes whatever the key does, even when it fails.
    struct ClearFlag {
        bool& flag;
        ~ClearFlag() { flag = false; }
    } clear{buttonFlag_};
    // The key left of 1 is matched by scan code, whatever character the layout gives it.
    if (IsKeyLeftOfOne(e.nativeScanCode())) {
        NextSet();
        return true;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: SendWord(); return true;
    case Qt::Key_Escape:
        // Esc closes the meaning popup first; only with the popup closed does it clear the word.
        if (Memo1->isVisible())
            HideMeaning();
        else
            ClearWord();
        return true;
    case Qt::Key_Delete: ClearWord(); return true;
    case Qt::Key_Space: Shuffle(); return true;
    case Qt::Key_Backspace: TakeBack(); return true;
    case Qt::Key_F1: platform::ShowInformation(ShortcutText()); return true;
    case Qt::Key_F2: NextSet(); return true;
    case Qt::Key_F3: Hint(); return true;
    case Qt::Key_F4:
        if (Memo1->isVisible())
            HideMeaning();
        else
            ShowMeaning(stgWords->currentRow(), stgWords->currentColumn());
        return true;
    case Qt::Key_F5: RevealAll(); return true;
    case Qt::Key_F6: ClearBlanks(); return true;
    case Qt::Key_F7: ToggleGridLines(); return true;
    default: break;
    }
    const Qt::KeyboardModifiers mods = e.modifiers();
    // Alt without Ctrl types the letter from AltLetter, or the plain Latin letter for other keys,
    // so Alt+B types 'b'. Ctrl+Alt goes to the text branch below.
    const bool altOnly = (mods & Qt::AltModifier) && !(mods & Qt::ControlModifier);
    if (altOnly && key >= Qt::Key_A && key <= Qt::Key_Z) {
        const unsigned char polish = AltLetter(key);
        const char latin = char('a' + (key - Qt::Key_A));
        TypeText(platform::FromCp1250(std::string(1, polish != 0 ? char(polish) : latin)));
    } else if (!e.text().isEmpty()) {
        TypeText(e.text());
    } else if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        TypeText(QString(QChar(char16_t('a' + (key - Qt::Key_A)))));
    }
    // Every remaining key is consumed, even one that types nothing.
    return true;
}

void TfrmTraining::TypeText(const QString& text)
{
    mn::mstring bytes;
    // Only a single character with a code page 1250 byte is typed. The rules' language turns that
    // byte into a letter code, and only a valid code goes on.
    if (objects_ == nullptr || !started_ || text.size() != 1 || !platform::TryToCp1250(text, bytes))
        return;
    const unsigned char code = objects_->GetRules()->Language.CharToCode(static_cast<unsigned char>(bytes[0]));
    if (objects_->GetRules()->Language.IsValidCode(code))
        TypeLetter(code);
}

void TfrmTraining::TypeLetter(unsigned char code)
{
    // Only plain letters of the alphabet: a bare blank sent on the word row
    // comes back in the last word as code 0, which is no letter.
    if (!started_ || objects_ == nullptr || (code & 0x80) != 0 || !objects_->GetRules()->Language.IsValidCode(code))
        return;
    const mn::array<int>& rack = painter_.GetTiles().racks[0];
    int slot = -1;
    // The first choice is a rack tile of this letter. If there is none, the first blank on the
    // rack is given the letter before it moves to the row. With neither, the key does nothing.
    for (int s = 0; s < int(rack.size()) && slot < 0; ++s)
        if (rack[uint32_t(s)] > 0 && GTileSet::TileLetter(rack[uint32_t(s)]) == code)
            slot = s;
    if (slot < 0) {
        for (int s = 0; s < int(rack.size()) && slot < 0; ++s)
            if (rack[uint32_t(s)] > 0 && (GTileSet::TileLetter(rack[uint32_t(s)]) & 0x80))
                slot = s;
        if (slot < 0)
            return;
        GCell cell;
        cell.row = -1;
        cell.col = slot;
        cell.value = GTileSet::TileIndex(code, false);
        painter_.SetCell(cell);
    }
    painter_.PlaceOnRow(slot);
    ShowRacks();
}

void TfrmTraining::TakeBack()
{
    if (!started_)
        return;
    const GStatus& t = painter_.GetTiles();
    // Finds the rightmost tile on the row and moves it to the first empty rack slot; with no empty
    // slot, nothing moves.
    for (int c = int(t.board.cols()) - 1; c >= 0; --c)
        if (t.board[0][c] > 0) {
            for (int s = 0; s < int(t.racks[0].size()); ++s)
                if (t.racks[0][uint32_t(s)] == 0) {
                    painter_.MoveTile(mn::coord<int>(0, c), mn::coord<int>(-1, s));
                    ShowRacks();
                    return;
                }
            return;
        }
}

void TfrmTraining::ClearWord()
{
    if (started_ && painter_.GatherTiles(0))
        ShowRacks();
}

void TfrmTraining::Shuffle()
{
    if (!started_)
        return;
    GStatus t = painter_.GetTiles();
    std::vector<uint32_t> cells;
    std::vector<int> tiles;
    // Only slots that hold a tile take part, so empty slots stay where they are and only the tiles
    // change places.
    for (uint32_t s = 0; s < t.racks[0].size(); ++s)
        if (t.racks[0][s] != 0) {
            cells.push_back(s);
            tiles.push_back(t.racks[0][s]);
        }
    std::mt19937 bits(game_.Generator().Next());
    std::shuffle(tiles.begin(), tiles.end(), bits);
    for (size_t i = 0; i < cells.size(); ++i)
        t.racks[0][cells[i]] = tiles[i];
    painter_.SetTiles(t);
    painter_.Paint();
    ShowRacks();
}

void TfrmTraining::ClearBlanks()
{
    if (!started_)
        return;
    const mn::array<int> rack = painter_.GetTiles().racks[0];
    bool changed = false;
    for (int s = 0; s < int(rack.size()); ++s) {
        const int letter = GTileSet::TileLetter(rack[uint32_t(s)]);
        // A blank that was given a letter keeps the high bit with a letter other than BlankCode
        // and goes back to a bare blank; bare blanks are left alone.
        if (rack[uint32_t(s)] > 0 && (letter & 0x80) && letter != sc::Language::BlankCode) {
            GCell cell;
            cell.row = -1;
            cell.col = s;
            cell.value = GTileSet::BlankTileIndex();
            // SetCell is placed before the ||, so it runs for every such blank even after changed
            // is already true.
            changed = painter_.SetCell(cell) || changed;
        }
    }
    if (changed)
        ShowRacks();
}

mn::mstring TfrmTraining::RowWord() const
{
    mn::mstring word;
    const GStatus& t = painter_.GetTiles();
    if (t.board.rows() != 1)
        return word;
    for (uint32_t c = 0; c < t.board.cols(); ++c)
        if (t.board[0][c] > 0)
            word += static_cast<char>(GTileSet::TileLetter(t.board[0][c]));
    return word;
}

mn::mstring TfrmTraining::RackLetters() const
{
    mn::mstring letters;
    const GStatus& t = painter_.GetTiles();
    if (t.racks.size() != 1)
        return letters;
    for (uint32_t s = 0; s < t.racks[0].size(); ++s)
        letters += static_cast<char>(t.racks[0][s] > 0 ? GTileSet::TileLetter(t.racks[0][s]) : 0);
    return letters;
}

void TfrmTraining::SendWord()
{
    // The flag is cleared first, so a later click counts only a press of its own.
    buttonFlag_ = false;
    if (!started_)
        return;
    mn::mstring word = RowWord();
    // A row longer than the rack is treated as empty and falls through to retyping the last word.
    if (int(word.length()) > game_.RackLength())
        word.clear();
    if (!word.empty()) {
        CheckWord(word);
        ClearWord();
        return;
    }
    // With nothing on the row, the last word is laid out again letter by letter from the rack. A
    // letter with no tile or blank left is skipped.
    const mn::mstring last = game_.LastWord();
    for (unsigned i = 0; i < last.length(); ++i)
        TypeLetter(static_cast<unsigned char>(last[i]));
}

void TfrmTraining::ButtonClick(QPushButton* button)
{
    const bool pressed = buttonFlag_;
    buttonFlag_ = false;
    // btnEnter always sends the word. Any other button also sends it when no mouse press was
    // recorded on it, so only a real mouse click runs that button's own action.
    if (button == btnEnter || !pressed)
        SendWord();
    else if (button == btnClear)
        ClearWord();
    else if (button == btnTwist)
        Shuffle();
    else if (button == btnNext)
        NextSet();
    else if (button == btnHint)
        Hint();
}

void TfrmTraining::pbxRacksMouseDown(int x, int y, Qt::MouseButton button)
{
    if (!started_)
        return;
    if (button == Qt::LeftButton) {
        if (painter_.MouseDown(x, y, false))
            ShowRacks();
        return;
    }
    if (button != Qt::RightButton)
        return;
    // Shift comes from the press that the event filter recorded, not from the keyboard state now.
    const bool shift = (pressModifiers_ & Qt::ShiftModifier) != 0;
    // Without Shift, the right press goes to the painter first, and the blank chooser opens only
    // if the painter takes nothing. With Shift it goes straight to the chooser. The chooser also
    // needs a blank under the mouse.
    if (!shift && painter_.MouseDown(x, y, true)) {
        ShowRacks();
        return;
    }
    const GCell cell = painter_.HitTest(x, y);
    if (cell.value > 0 && (GTileSet::TileLetter(cell.value) & 0x80))
        ChooseBlank(cell, x, y);
}

void TfrmTraining::ChooseBlank(GCell cell, int x, int y)
{
    if (blank_ == nullptr || objects_ == nullptr)
        return;
    blank_->SetTileSet(objects_->GetTileSet(), static_cast<int>(objects_->GetRules()->Language.Size()));
    blank_->PlaceNear(pbxRacks->mapToGlobal(QPoint(x, y)));
    if (blank_->exec() != QDialog::Accepted)
        return;
    const int letter = blank_->GetLetter();
    // A letter above 0 puts that letter on the blank; 0 or below makes it a bare blank again.
    cell.value = letter > 0 ? GTileSet::TileIndex(letter, false) : GTileSet::BlankTileIndex();
    if (painter_.SetCell(cell))
        ShowRacks();
}

void TfrmTraining::ShowRacks()
{
    // update only schedules a repaint of the paint box, which draws the painter's bitmap.
    pbxRacks->update();
}
