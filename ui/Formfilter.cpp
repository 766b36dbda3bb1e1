/*
 * Lets the user filter games by player logins, opponent logins and a time range, one tickable row
 * each. Ticking a row enables its edit box. Every row is bound twice: in props_, which snapshots
 * values so OK records whether anything changed and Cancel reverts; and in options_, which reads
 * and writes the "Filter" settings section. GetFilter turns the ticked rows into a gm::Filter,
 * parsing times and periods to seconds; a malformed text throws platform::Error.
 */
#include "ui/Formfilter.h"

#include "foundation/Mtime.h"
#include "repository/Serverpages.h"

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

int32_t ClampTime(int64_t t)
{
    // timeRange holds 32-bit values, so 64-bit seconds are clamped. A time past INT32_MAX seconds,
    // reachable with years up to 9999, becomes INT32_MAX instead of wrapping.
    return static_cast<int32_t>(std::clamp<int64_t>(t, INT32_MIN, INT32_MAX));
}

mn::array<mn::mstring> Logins(const QLineEdit* edit)
{
    // The box text is split at commas, and each part becomes a CP1250 string in the result array.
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
    // Each call appends one row at the grid's next free index, with the edit disabled until its
    // box is ticked. The lambda copies the edit pointer into target because edit refers to a
    // member that the lambda must not keep referring to.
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
        // Separate property objects serve settings and snapshots. From settings, edit texts
        // default to empty and boxes to "0" (unticked).
        options_.push_back({std::make_unique<TextProperty<QLineEdit>>(b.edit), "Filter", b.key, ""});
        options_.push_back({std::make_unique<CheckedProperty<platform::CheckBox>>(b.box), "Filter", b.enableKey, "0"});
    }
    // The state right after construction becomes the baseline that OK compares against and Cancel
    // restores.
    props_.SnapshotAll();
    adjustSize();
    setMinimumWidth(std::max(width(), 360));
    // The height is fixed at the natural height and the width is at least 360, so only the width
    // can be changed.
    setFixedHeight(sizeHint().height());
}

void TfrmFilter::LoadSettings(const platform::Settings& settings)
{
    LoadOptions(options_, settings);
    // A new snapshot after loading keeps loaded values from counting as user changes at the next
    // OK.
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
    // The filter is reset first, so an unticked row leaves its field at gm::Filter's default.
    filter = gm::Filter();
    if (cbxPlrLogins->isChecked())
        filter.playerLogins = Logins(txtPlrLogins);
    if (cbxOppLogins->isChecked())
        filter.opponentLogins = Logins(txtOppLogins);
    // Ranges end an hour after now. "Czas od" sets both ends, "Czas do" then replaces only the
    // end, and "Ostatnie" overrides both. For example, now = 1000000 with "1 00:00:00" gives the
    // range (917200, 1003600).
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
    // Only the exact form "Y-M-D h:m:s" with six numbers is accepted. The year must be 1900..9999,
    // the month 1..12 and the day 1..31; the hour, minute and second are not range-checked here.
    const QByteArray bytes = text.toLatin1();
    int v[6];
    if (gm::ScanInts(bytes.constData(), "%d-%d-%d %d:%d:%d", v, 6) != 6)
        BadTime(text);
    const int year = v[0], month = v[1], day = v[2], hour = v[3], minute = v[4], second = v[5];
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
    // For month 2 in a year that is not a leap year, last = 28, so day 29 is refused. In a leap
    // year the limit is 29.
    const int last = days[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
    if (local < 0 || day > last)
        BadTime(text);
    try {
        // A failure to convert local time to UTC is reported as the same bad-time error as a
        // malformed text.
        return LocalToUtc(local);
    } catch (...) {
        BadTime(text);
    }
}

int64_t TfrmFilter::ParsePeriod(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    int v[4];
    if (gm::ScanInts(bytes.constData(), "%d %d:%d:%d", v, 4) != 4)
        BadTime(text);
    // "d hh:mm:ss" becomes seconds in 64 bits, for example "2 03:00:00" gives (2 * 24 + 3) * 3600
    // = 183600. The fields are not range-checked, so "0 00:90:00" counts as 5400.
    return ((static_cast<int64_t>(v[0]) * 24 + v[1]) * 60 + v[2]) * 60 + v[3];
}

void TfrmFilter::btnOkClick()
{
    // changed_ tells the caller whether any box or text differs from the last snapshot. The new
    // snapshot then makes the next comparison start from the confirmed state.
    changed_ = props_.AnyModified();
    props_.SnapshotAll();
}

void TfrmFilter::btnCancelClick()
{
    // Restores every edit and box from the last snapshot, so cancelled changes vanish, enabled
    // state of the edits aside.
    props_.RevertAll();
}

void TfrmFilter::accept()
{
    // Overriding accept and reject runs the bookkeeping on every way out, including Enter on the
    // default button and Esc, not just on button clicks.
    platform::Guarded([this] { btnOkClick(); });
    QDialog::accept();
}

void TfrmFilter::reject()
{
    platform::Guarded([this] { btnCancelClick(); });
    QDialog::reject();
}
