#include "ui/Propertymap.h"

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
