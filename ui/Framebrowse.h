// The main window's browse frame (a path box with its recently used paths, a
// "..." button and a load box), the tables that serve the seven frames, the
// collapsing of stacked group boxes, and the hint table.
#pragma once

#include <QFrame>
#include <QString>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;
class ComboBoxMRUList;

namespace platform {
class CheckBox;
class Settings;
}

// One copy per file the main window names. The label is right-aligned; the
// path box remembers the last 10 paths.
class TfraBrowse : public QFrame {
    Q_OBJECT
public:
    static constexpr int MRULimit = 10;

    explicit TfraBrowse(QWidget* parent = nullptr);
    ~TfraBrowse() override;

    QLabel* lblObject;
    QComboBox* cmbPath;
    QPushButton* btnBrowse;
    platform::CheckBox* cbxLoad;

    // The path box's text (what the loaders take).
    QString Path() const;
    void SetPath(const QString& path);

    void LoadMRU(platform::Settings& settings, const char* section, const char* key);
    void SaveMRU(platform::Settings& settings, const char* section, const char* key);
    // Puts the path box's current text on top of the recently used list.
    void CommitMRU();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FrameResize();
    void LayOut();

    std::unique_ptr<ComboBoxMRUList> mru_;
};

// File dialog filters: pairs of a description and a pattern, joined by "|".
extern const char* const TextFilter;
extern const char* const DictFilter;
extern const char* const BitmapFilter;

// The filter in the form Qt's file dialogs take ("desc (patterns);;..."):
// "*.*" becomes every file, and since Linux names are case-sensitive an
// extension pattern also matches its upper-case form.
QString FileDialogFilter(const char* filter);

// One entry of the main window's browse-frame table.
struct BrowseFrameDesc {
    TfraBrowse* frame;
    const char* filter;
    const char* key;  // in [Paths]
    bool hasLoadBox;
};

// Which path box and filter belong to each "..." button.
class BtnBrowser {
public:
    struct BrowseStr {
        QPushButton* button;
        QWidget* control;
        QString filter;
    };

    void Add(QPushButton* button, QWidget* control, const QString& filter);
    QWidget* GetControl(QPushButton* button) const;
    QString GetFilter(QPushButton* button) const;

private:
    const BrowseStr& Find(QPushButton* button) const;
    std::vector<BrowseStr> items_;
};

// Stacked controls, top to bottom, of which the group boxes collapse to
// their caption and back; whatever lies below a toggled box moves with it.
class GroupBoxer {
public:
    // Height of a collapsed group box: its caption alone.
    static constexpr int CollapsedHeight = 15;

    struct ControlState {
        QWidget* control;
        int expandedHeight;
        bool collapsed;
    };

    void Add(QWidget* control);
    int IndexOf(QWidget* control) const;
    // Collapses or expands the box; returns the change of its height, which
    // the window adds to its own.
    int Toggle(QWidget* box);
    // The box was given a new height by a resize: at the collapsed height it
    // counts as collapsed (its expanded height kept), otherwise as expanded
    // at that height.
    void Resized(QWidget* box, int height);

    const ControlState& State(int index) const { return items_[index]; }
    int Count() const { return static_cast<int>(items_.size()); }

private:
    std::vector<ControlState> items_;
};

// One entry of the hint table.
struct HintDesc {
    QWidget* control = nullptr;
    const char* hint = "";
};

// A control's hint is its tool tip while its show-hint switch is on; the
// text is kept while the switch is off.
void SetHint(QWidget* control, const QString& hint);
void SetShowHint(QWidget* control, bool show);
bool ShowsHint(QWidget* control);
