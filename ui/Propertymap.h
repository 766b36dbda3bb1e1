#pragma once
// Settings bindings of controls: one value of one control (a check box's
// state, a spin edit's value, a panel's colour, a selected index, a text, a
// window's position or size) behind one interface that reads and writes it
// as text, int or bool, remembers it, puts it back and tells whether it
// changed.
//
// Two things stand on it:
// - settings tables (OptionTable of VclOptDesc rows): LoadOptions sets each
//   property from its (section, key), the row's default when the key is
//   missing; SaveOptions writes each property's text back;
// - PropertyMap, the bindings of one dialog keyed by control: a snapshot when
//   the dialog is shown, a revert when it is cancelled, and whether anything
//   changed.
//
// The three middle classes keep the remembered value and answer in their
// own terms (BoolProperty reads and writes "1"/"0" but accepts any truth
// text; IntProperty decimal text; StrProperty the text itself); each leaf
// only reads and writes its control. A text that does not convert raises
// platform::ConvertError from SetString. Window thread only.
#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/Controls.h"
#include "platform/Numbers.h"
#include "platform/Placement.h"

namespace platform {
class Settings;
}

class VclProperty {
public:
    explicit VclProperty(const QObject* control) : control_(control) {}
    virtual ~VclProperty() = default;
    VclProperty(const VclProperty&) = delete;
    VclProperty& operator=(const VclProperty&) = delete;

    virtual void SetString(const QString& text) = 0;
    virtual QString GetString() const = 0;
    virtual void SetInt(int value) { SetString(platform::IntToStr(value)); }
    virtual int GetInt() const { return platform::StrToInt(GetString()); }
    virtual void SetBool(bool value) { SetString(platform::BoolToStr(value)); }
    virtual bool GetBool() const { return platform::StrToBool(GetString()); }
    virtual bool IsModified() const = 0;
    virtual void Snapshot() = 0;
    virtual void Revert() = 0;

    const QObject* Control() const { return control_; }

private:
    const QObject* control_;
};

class BoolProperty : public VclProperty {
public:
    using VclProperty::VclProperty;
    void SetString(const QString& text) override { SetBool(platform::StrToBool(text)); }
    QString GetString() const override { return GetBool() ? QStringLiteral("1") : QStringLiteral("0"); }
    void SetInt(int value) override { SetBool(value != 0); }
    int GetInt() const override { return GetBool() ? 1 : 0; }
    bool IsModified() const override { return GetBool() != remembered_; }
    void Snapshot() override { remembered_ = GetBool(); }
    void Revert() override { SetBool(remembered_); }

private:
    bool remembered_ = false;
};

class IntProperty : public VclProperty {
public:
    using VclProperty::VclProperty;
    void SetString(const QString& text) override { SetInt(platform::StrToInt(text)); }
    QString GetString() const override { return platform::IntToStr(GetInt()); }
    void SetBool(bool value) override { SetInt(value ? 1 : 0); }
    bool GetBool() const override { return GetInt() != 0; }
    bool IsModified() const override { return GetInt() != remembered_; }
    void Snapshot() override { remembered_ = GetInt(); }
    void Revert() override { SetInt(remembered_); }

private:
    int remembered_ = 0;
};

class StrProperty : public VclProperty {
public:
    using VclProperty::VclProperty;
    bool IsModified() const override { return GetString() != remembered_; }
    void Snapshot() override { remembered_ = GetString(); }
    void Revert() override { SetString(remembered_); }

private:
    QString remembered_;
};

// The leaves. Each is a template over its control type, so that a window
// names the control it binds; the accessors below say what each type means.

namespace propertyaccess {

inline int ItemIndex(const platform::RadioGroup& c) { return c.ItemIndex(); }
inline void SetItemIndex(platform::RadioGroup& c, int i) { c.SetItemIndex(i); }
inline int ItemIndex(const QComboBox& c) { return c.currentIndex(); }
inline void SetItemIndex(QComboBox& c, int i) { c.setCurrentIndex(i < c.count() ? i : -1); }

inline QString Text(const QLineEdit& c) { return c.text(); }
inline void SetText(QLineEdit& c, const QString& t) { c.setText(t); }
inline QString Text(const platform::LabeledEdit& c) { return c.text(); }
inline void SetText(platform::LabeledEdit& c, const QString& t) { c.setText(t); }
inline QString Text(const QComboBox& c) { return c.currentText(); }
// An editable box shows any text; a fixed list can only select an item.
inline void SetText(QComboBox& c, const QString& t)
{
    if (c.isEditable())
        c.setEditText(t);
    else
        c.setCurrentIndex(c.findText(t, Qt::MatchFixedString));
}

// A pane of a side-by-side splitter is as wide as the splitter makes it: its
// width is set through the splitter's sizes, the next pane taking up the
// difference, as a drag of the handle between them would.
void SetWidth(QWidget& c, int width);

} // namespace propertyaccess

// The ticked state; setting it runs the box's handlers as a click does
// (platform::CheckBox::click).
template <class T>
class CheckedProperty : public BoolProperty {
public:
    explicit CheckedProperty(T* control) : BoolProperty(control), c_(control) {}
    void SetBool(bool value) override { c_->setChecked(value); }
    bool GetBool() const override { return c_->isChecked(); }

private:
    T* c_;
};

template <class T>
class ValueProperty : public IntProperty {
public:
    explicit ValueProperty(T* control) : IntProperty(control), c_(control) {}
    void SetInt(int value) override { c_->setValue(value); }
    int GetInt() const override { return c_->value(); }

private:
    T* c_;
};

// The stored window colour (platform/Colors.h) of a ColorPanel.
template <class T>
class ColorProperty : public IntProperty {
public:
    explicit ColorProperty(T* control) : IntProperty(control), c_(control) {}
    void SetInt(int value) override { c_->SetColor(value); }
    int GetInt() const override { return c_->Color(); }

private:
    T* c_;
};

template <class T>
class ItemIndexProperty : public IntProperty {
public:
    explicit ItemIndexProperty(T* control) : IntProperty(control), c_(control) {}
    void SetInt(int value) override { propertyaccess::SetItemIndex(*c_, value); }
    int GetInt() const override { return propertyaccess::ItemIndex(*c_); }

private:
    T* c_;
};

// Position and size of a window or panel: the position is the corner of the
// window's frame, before and after the window is first shown (what the user
// sees, and what a restored window gets back); the size is the inside's. A
// size below 0 counts as 0.
template <class T>
class LeftProperty : public IntProperty {
public:
    explicit LeftProperty(T* control) : IntProperty(control), c_(control) {}
    void SetInt(int value) override { platform::MoveFrameTo(c_, QPoint(value, platform::FramePos(c_).y())); }
    int GetInt() const override { return platform::FramePos(c_).x(); }

private:
    T* c_;
};

template <class T>
class TopProperty : public IntProperty {
public:
    explicit TopProperty(T* control) : IntProperty(control), c_(control) {}
    void SetInt(int value) override { platform::MoveFrameTo(c_, QPoint(platform::FramePos(c_).x(), value)); }
    int GetInt() const override { return platform::FramePos(c_).y(); }

private:
    T* c_;
};

template <class T>
class WidthProperty : public IntProperty {
public:
    explicit WidthProperty(T* control) : IntProperty(control), c_(control) {}
    void SetInt(int value) override { propertyaccess::SetWidth(*c_, std::max(value, 0)); }
    int GetInt() const override { return c_->width(); }

private:
    T* c_;
};

template <class T>
class HeightProperty : public IntProperty {
public:
    explicit HeightProperty(T* control) : IntProperty(control), c_(control) {}
    void SetInt(int value) override { c_->resize(c_->width(), std::max(value, 0)); }
    int GetInt() const override { return c_->height(); }

private:
    T* c_;
};

template <class T>
class TextProperty : public StrProperty {
public:
    explicit TextProperty(T* control) : StrProperty(control), c_(control) {}
    void SetString(const QString& text) override { propertyaccess::SetText(*c_, text); }
    QString GetString() const override { return propertyaccess::Text(*c_); }

private:
    T* c_;
};

// One row of a settings table. The texts are constants of the window.
struct VclOptDesc {
    std::unique_ptr<VclProperty> prop;
    const char* section;  // UTF-8
    const char* key;
    const char* def;      // the text used when the key is missing
};

using OptionTable = std::vector<VclOptDesc>;

// In table order: each property set from its key (or default). A text that
// does not convert stops the load with its platform::ConvertError.
void LoadOptions(const OptionTable& table, const platform::Settings& settings);
// In table order: each property's text written to its key.
void SaveOptions(const OptionTable& table, platform::Settings& settings);

// The bindings of one dialog, one per control; owns its properties.
class PropertyMap {
public:
    PropertyMap() = default;
    PropertyMap(const PropertyMap&) = delete;
    PropertyMap& operator=(const PropertyMap&) = delete;

    // Takes the property; one already held for the same control is replaced.
    void Add(VclProperty* property);
    void Add(std::unique_ptr<VclProperty> property);
    // Throws platform::Error "Control not found in the map".
    VclProperty& Get(const QObject* control) const;

    void SnapshotAll();
    void RevertAll();
    bool AnyModified() const;
    int Count() const { return static_cast<int>(map_.size()); }

private:
    std::map<const QObject*, std::unique_ptr<VclProperty>> map_;
};
