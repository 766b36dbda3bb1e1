#include "ui/Formfilter.h"

#include "foundation/Mtime.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>

#include "platform/Controls.h"
#include "platform/Error.h"
#include "platform/Fonts.h"
#include "platform/Guard.h"
#include "platform/Text.h"
#include "ui/Mvclutils.h"

TfrmFilter* frmFilter = nullptr;

namespace {

[[noreturn]] void BadTime(const QString& text)
{
    throw platform::Error(QStringLiteral("Zły format czasu: ") + text);
}

// Reads ints as the C scanner does with a format of "%d" and literal
// characters (a blank matches any run of white space, none included); the
// number of ints read. A number that does not fit an int ends the reading.
int ScanInts(const QByteArray& text, const char* format, int* out[], int count)
{
    const char* p = text.constData();
    const char* const end = p + text.size();
    int read = 0;
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    for (const char* f = format; *f != 0; ++f) {
        if (*f == '%' && f[1] == 'd') {
            ++f;
            while (p < end && space(*p))
                ++p;
            const char* start = p;
            if (p < end && (*p == '-' || *p == '+'))
                ++p;
            int64_t value = 0;
            const char* digits = p;
            while (p < end && *p >= '0' && *p <= '9' && value <= INT32_MAX)
                value = value * 10 + (*p++ - '0');
            if (p == digits || read >= count)
                return read;
            if (*start == '-')
                value = -value;
            if (value < INT32_MIN || value > INT32_MAX)
                return read;
            *out[read++] = static_cast<int>(value);
        } else if (space(*f)) {
            while (p < end && space(*p))
                ++p;
        } else {
            if (p >= end || *p != *f)
                return read;
            ++p;
        }
    }
    return read;
}

int32_t ClampTime(int64_t t)
{
    return static_cast<int32_t>(std::clamp<int64_t>(t, INT32_MIN, INT32_MAX));
}

mn::array<mn::mstring> Logins(const QLineEdit* edit)
{
    const QStringList parts = SplitString(QStringLiteral(","), edit->text(), false, true);
    mn::array<mn::mstring> out(static_cast<uint32_t>(parts.size()));
    for (qsizetype i = 0; i < parts.size(); ++i)
        out[static_cast<uint32_t>(i)] = platform::ToCp1250(parts[i]);
    return out;
}

} // namespace

TfrmFilter::TfrmFilter(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Filtr"));
    setFont(platform::SansFont());
    auto* grid = new QGridLayout;
    auto row = [&](const char* caption, platform::CheckBox*& box, QLineEdit*& edit) {
        const int r = grid->rowCount();
        box = new platform::CheckBox(QString::fromUtf8(caption), this);
        edit = new QLineEdit(this);
        edit->setEnabled(false);
        grid->addWidget(box, r, 0);
        grid->addWidget(edit, r, 1);
        QLineEdit* target = edit;
        platform::Connect(box, &platform::CheckBox::click, this, [target](bool checked) { target->setEnabled(checked); });
    };
    row("Loginy gracza", cbxPlrLogins, txtPlrLogins);
    row("Przeciwnicy", cbxOppLogins, txtOppLogins);
    row("Czas od", cbxTimeFrom, txtTimeFrom);
    row("Czas do", cbxTimeTo, txtTimeTo);
    row("Ostatnie", cbxTimeLast, txtTimeLast);
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnCancel = new QPushButton(QStringLiteral("Anuluj"), this);
    btnOk->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addLayout(buttons);
    platform::Connect(btnOk, &QPushButton::clicked, this, [this] { accept(); });
    platform::Connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });

    struct Binding {
        QLineEdit* edit;
        platform::CheckBox* box;
        const char* key;
        const char* enableKey;
    };
    const Binding bindings[] = {
        {txtPlrLogins, cbxPlrLogins, "PlrLogins", "EnablePlrLogins"},
        {txtOppLogins, cbxOppLogins, "OppLogins", "EnableOppLogins"},
        {txtTimeFrom, cbxTimeFrom, "TimeFrom", "EnableTimeFrom"},
        {txtTimeTo, cbxTimeTo, "TimeTo", "EnableTimeTo"},
        {txtTimeLast, cbxTimeLast, "TimeLast", "EnableTimeLast"},
    };
    for (const Binding& b : bindings) {
        props_.Add(new TextProperty<QLineEdit>(b.edit));
        props_.Add(new CheckedProperty<platform::CheckBox>(b.box));
        options_.push_back({std::make_unique<TextProperty<QLineEdit>>(b.edit), "Filter", b.key, ""});
        options_.push_back({std::make_unique<CheckedProperty<platform::CheckBox>>(b.box), "Filter", b.enableKey, "0"});
    }
    props_.SnapshotAll();
    adjustSize();
    setMinimumWidth(std::max(width(), 360));
    setFixedHeight(sizeHint().height());
}

void TfrmFilter::LoadSettings(const platform::Settings& settings)
{
    LoadOptions(options_, settings);
    props_.SnapshotAll();
}

void TfrmFilter::SaveSettings(platform::Settings& settings) const
{
    SaveOptions(options_, settings);
}

bool TfrmFilter::IsActive() const
{
    return cbxPlrLogins->isChecked() || cbxOppLogins->isChecked() || cbxTimeFrom->isChecked() ||
           cbxTimeTo->isChecked() || cbxTimeLast->isChecked();
}

void TfrmFilter::GetFilter(gm::Filter& filter) const
{
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    GetFilter(filter, now);
}

void TfrmFilter::GetFilter(gm::Filter& filter, int64_t now) const
{
    filter = gm::Filter();
    if (cbxPlrLogins->isChecked())
        filter.playerLogins = Logins(txtPlrLogins);
    if (cbxOppLogins->isChecked())
        filter.opponentLogins = Logins(txtOppLogins);
    const int64_t end = now + 3600;
    if (cbxTimeFrom->isChecked())
        filter.timeRange = gm::IntPair(ClampTime(ParseTime(txtTimeFrom->text())), ClampTime(end));
    if (cbxTimeTo->isChecked())
        filter.timeRange.second = ClampTime(ParseTime(txtTimeTo->text()));
    if (cbxTimeLast->isChecked())
        filter.timeRange = gm::IntPair(ClampTime(end - ParsePeriod(txtTimeLast->text())), ClampTime(end));
}

int64_t TfrmFilter::ParseTime(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int* fields[] = {&year, &month, &day, &hour, &minute, &second};
    if (ScanInts(bytes, "%d-%d-%d %d:%d:%d", fields, 6) != 6)
        BadTime(text);
    if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
        BadTime(text);
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    const int64_t local = MakeTime(t);
    // A day past the end of its month (30 February) would roll over into the
    // next month: such a date does not exist.
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int last = days[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
    if (local < 0 || day > last)
        BadTime(text);
    try {
        return LocalToUtc(local);
    } catch (...) {
        BadTime(text);
    }
}

int64_t TfrmFilter::ParsePeriod(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    int days = 0, hours = 0, minutes = 0, seconds = 0;
    int* fields[] = {&days, &hours, &minutes, &seconds};
    if (ScanInts(bytes, "%d %d:%d:%d", fields, 4) != 4)
        BadTime(text);
    return ((static_cast<int64_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds;
}

void TfrmFilter::btnOkClick()
{
    changed_ = props_.AnyModified();
    props_.SnapshotAll();
}

void TfrmFilter::btnCancelClick()
{
    props_.RevertAll();
}

void TfrmFilter::accept()
{
    platform::Guarded([this] { btnOkClick(); });
    QDialog::accept();
}

void TfrmFilter::reject()
{
    platform::Guarded([this] { btnCancelClick(); });
    QDialog::reject();
}
