#include "ui/Propertymap.h"

#include <QSplitter>

#include "platform/Error.h"
#include "platform/Settings.h"

void LoadOptions(const OptionTable& table, const platform::Settings& settings)
{
    for (const VclOptDesc& row : table) {
        const QString section = QString::fromUtf8(row.section);
        const QString key = QString::fromUtf8(row.key);
        row.prop->SetString(settings.ReadString(section, key, QString::fromUtf8(row.def)));
    }
}

void SaveOptions(const OptionTable& table, platform::Settings& settings)
{
    for (const VclOptDesc& row : table)
        settings.WriteString(QString::fromUtf8(row.section), QString::fromUtf8(row.key), row.prop->GetString());
}

void PropertyMap::Add(VclProperty* property)
{
    Add(std::unique_ptr<VclProperty>(property));
}

void PropertyMap::Add(std::unique_ptr<VclProperty> property)
{
    const QObject* control = property->Control();
    map_[control] = std::move(property);
}

VclProperty& PropertyMap::Get(const QObject* control) const
{
    const auto it = map_.find(control);
    if (it == map_.end())
        throw platform::Error(QStringLiteral("Control not found in the map"));
    return *it->second;
}

void PropertyMap::SnapshotAll()
{
    for (auto& [control, property] : map_)
        property->Snapshot();
}

void PropertyMap::RevertAll()
{
    for (auto& [control, property] : map_)
        property->Revert();
}

bool PropertyMap::AnyModified() const
{
    for (const auto& [control, property] : map_)
        if (property->IsModified())
            return true;
    return false;
}

void propertyaccess::SetWidth(QWidget& c, int width)
{
    auto* splitter = qobject_cast<QSplitter*>(c.parentWidget());
    if (splitter == nullptr || splitter->orientation() != Qt::Horizontal || splitter->count() < 2) {
        c.resize(width, c.height());
        return;
    }
    QList<int> sizes = splitter->sizes();
    const int i = splitter->indexOf(&c);
    const int next = i + 1 < sizes.size() ? i + 1 : i - 1;
    // A splitter not laid out yet has panes of no size: the difference is
    // then taken from its own width. A pane given no size would collapse.
    int total = 0;
    for (int size : sizes)
        total += size;
    const int shared = total > 0 ? sizes[next] + sizes[i] : splitter->width();
    sizes[next] = std::max(shared - width, 1);
    sizes[i] = width;
    splitter->setSizes(sizes);
    // A hidden splitter fits the panes into the size it had last; the pane
    // keeps the width asked for until the splitter is laid out when shown.
    if (!splitter->isVisible())
        c.resize(width, c.height());
}
