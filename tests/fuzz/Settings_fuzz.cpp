// The settings document: any bytes load; the text it writes reads back to
// the same document; every key it lists is found again, in any letter case;
// a value written reads back exactly (its line breaks as spaces), whatever
// it holds.
#include "FuzzSupport.h"

#include "platform/Settings.h"

namespace {

void Seeds(lxfuzz::SeedSink& sink)
{
    platform::Settings doc;
    doc.WriteString(QStringLiteral("Paths"), QStringLiteral("Recent1"), QStringLiteral("/home/gracz/słowa.txt"));
    doc.WriteInteger(QStringLiteral("Graphics"), QStringLiteral("BackgColor"), -2147483633);
    doc.WriteBool(QStringLiteral("Options"), QStringLiteral("ShowCoords"), true);
    doc.WriteString(QStringLiteral("Options"), QStringLiteral("TxtPattern"), QStringLiteral("http://host/x?gid=bb&pid=_PID_"));
    const std::string text = doc.Render();
    sink.Add("written.ini", text);
    doc.WriteString(QStringLiteral("Games"), QStringLiteral("GroupName"), QStringLiteral(" \"moja grupa\" "));
    sink.Add("quoted.ini", doc.Render());
    sink.Add("by-hand.ini", std::string("; comment\n[options]\nshowcoords = 1\nnoequals\n=x\n[OPTIONS]\nk=v\n[]\n[a\n"));
    sink.Add("cp1250.ini", std::string("\xEF\xBB\xBF[Games]\r\nGroupName = \"Mistrzostwa \xA3odzi \"\r\n"));
}

} // namespace

LEXORAN_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::Settings doc;
    doc.Parse(text);
    const std::string once = doc.Render();
    platform::Settings again;
    again.Parse(once);
    if (again.Render() != once)
        lxfuzz::Fail("written text does not read back to the same document");
    for (const QString& section : doc.Sections())
        for (const QString& key : doc.Keys(section)) {
            // Names that are not UTF-8 are kept as bytes but cannot be asked for.
            if (section.contains(QChar::ReplacementCharacter) || key.contains(QChar::ReplacementCharacter))
                continue;
            if (!doc.ValueExists(section, key))
                lxfuzz::Fail("listed key not found");
            // Letter case of ASCII names does not matter.
            const bool ascii = section.toUtf8().size() == section.size() && key.toUtf8().size() == key.size();
            if (ascii && !doc.ValueExists(section.toUpper(), key.toLower()))
                lxfuzz::Fail("listed key not found in other letter case");
            doc.ReadInteger(section, key, 0);
            doc.ReadBool(section, key, false);
        }
    const QString value = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    doc.WriteString(QStringLiteral("Fuzz"), QStringLiteral("Key"), value);
    again.Parse(doc.Render());
    const QString back = again.ReadString(QStringLiteral("fuzz"), QStringLiteral("KEY"), QString());
    QString expected = value;
    expected.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (back != expected)
        lxfuzz::Fail("a written value does not read back as it was");
    return 0;
}
