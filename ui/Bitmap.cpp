/*
 * Keeps a 32-bit RGB picture in a QImage and works on it in three ways: through QPainter with a
 * stored pen, brush, pen width and font; by copying raw rows for Draw and Blit; and through two
 * scalers built ahead of time. Loading accepts bitmap data only, checks sizes before and after
 * reading, and treats a file that ends early as an error. Every error becomes an mn::mexception
 * whose text is in code page 1250. IndexMaps takes the nearest source pixel for each destination
 * pixel. SmoothMaps blends four neighbours using 10-bit fractions and stored weights. Make must
 * run before Scale, and Scale's block must be the size given to Make.
 */
#include "ui/Bitmap.h"

#include <algorithm>
#include <cstring>

#include "foundation/Cp1250.h"
#include "foundation/Mexception.h"
#include "platform/Text.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <QPolygon>

namespace bmp {

namespace {

QColor ToQColor(Color c) { return QColor(int(RedOf(c)), int(GreenOf(c)), int(BlueOf(c))); }

QImage Allocate(int height, int width)
{
    // A zero or negative side gives a null image, not an error.
    if (height <= 0 || width <= 0)
        return QImage();
    // The product is taken in long long so it cannot overflow int even when both sides are near
    // the limit.
    if (height > Bitmap::MaxSide || width > Bitmap::MaxSide || (long long)height * width > Bitmap::MaxPixels)
        throw mn::mexception("Bitmap too large", "Bitmap::SetSize");
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        throw mn::mexception("Cannot allocate bitmap", "Bitmap::SetSize");
    return image;
}

// Where a load error is said to come from (for bytes in memory as well).
const char* const LoadPlace = "Bitmap::LoadFromFile";

// A text for a message (code page 1250, as every message inside the
// program): a character the code page lacks shows as "?", a message is
// only read.
mn::mstring MessageText(const QString& text)
{
    mn::mstring out;
    // The whole text is converted at once when it can be; otherwise it goes code point by code
    // point, so one missing character does not lose the rest.
    if (platform::TryToCp1250(text, out))
        return out;
    for (const char32_t ch : text.toUcs4()) {
        mn::mstring one;
        out += platform::TryToCp1250(QString::fromUcs4(&ch, 1), one) ? one : mn::mstring("?");
    }
    return out;
}

// The reasons the program gives itself, in Polish as Qt's own are (the
// program installs Qt's Polish translation). UTF-8.
const char* const CutShortReason = "plik jest ucięty";
const char* const TooLargeReason = "obraz jest za duży";
const char* const OutOfMemoryReason = "brak pamięci";

mn::mstring Reason(const char* utf8)
{
    return MessageText(QString::fromUtf8(utf8));
}

// The file's bytes for the reader, noting whether it ever asked for bytes
// past their end. Qt's bitmap reader takes the rows a cut file still holds
// and leaves the others as they were allocated, without a word: read so,
// a cut tiles image would draw as noise.
class CutCheck : public QBuffer {
public:
    explicit CutCheck(QByteArray* bytes) : QBuffer(bytes) {}
    bool Cut() const { return cut_; }

protected:
    qint64 readData(char* data, qint64 size) override
    {
        const qint64 got = QBuffer::readData(data, size);
        // A read that returns fewer bytes than asked for means the reader reached the end of the
        // data.
        if (got < size)
            cut_ = true;
        return got;
    }

private:
    bool cut_ = false;
};

} // namespace

Rect Normalize(const Rect& r)
{
    Rect n = r;
    if (r.right < r.left) {
        n.left = r.right + 1;
        n.right = r.left + 1;
    }
    if (r.bottom < r.top) {
        n.top = r.bottom + 1;
        n.bottom = r.top + 1;
    }
    return n;
}

Rect Intersect(const Rect& a, const Rect& b)
{
    return Rect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
        std::min(a.bottom, b.bottom));
}

Bitmap::Bitmap(int height, int width) : m_image(Allocate(height, width)) {}

// QImage shares its pixels between copies; copy() gives this bitmap pixels of its own straight
// away.
Bitmap::Bitmap(const Bitmap& o)
    : m_image(o.m_image.copy()), m_pen(o.m_pen), m_brush(o.m_brush), m_penWidth(o.m_penWidth), m_font(o.m_font)
{
}

Bitmap& Bitmap::operator=(const Bitmap& o)
{
    if (this != &o)
        m_image = o.m_image.copy();
    return *this;
}

void Bitmap::SetSize(int height, int width)
{
    // Negative sizes become 0, which Allocate turns into a null image. When the size is unchanged
    // the old pixels are kept and not cleared.
    height = std::max(height, 0);
    width = std::max(width, 0);
    if (height != Height() || width != Width())
        m_image = Allocate(height, width);
}

void Bitmap::Load(const QByteArray& bytes, const mn::mstring& name)
{
    const mn::mstring where(LoadPlace);
    // QBuffer needs a QByteArray it can point to; the copy is that array.
    QByteArray data = bytes;
    CutCheck buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Bitmap files only: no other of Qt's readers sees outside pictures.
    reader.setFormat("bmp");
    reader.setAutoDetectImageFormat(false);
    // The header's size is checked before any pixel is read.
    const QSize announced = reader.size();
    if (announced.isValid() && (long long)announced.height() * announced.width() > MaxLoadPixels)
        throw mn::mexception(name + ": " + Reason(TooLargeReason), where);
    // Read into a cleared picture of the announced size and format, which
    // the reader fills in place: pixels a file leaves out on purpose (a
    // run-length coded picture may skip some) come out as colour 0, never as
    // what the memory held before.
    QImage loaded;
    // Without a valid size and format from the header, the reader allocates the picture itself.
    if (announced.isValid() && reader.imageFormat() != QImage::Format_Invalid) {
        loaded = QImage(announced, reader.imageFormat());
        loaded.fill(0);
    }
    const bool read = reader.read(&loaded);
    // Asked for bytes past the end, or stopped at the end wanting more.
    if (buffer.Cut() || (!read && buffer.atEnd()))
        throw mn::mexception(name + ": " + Reason(CutShortReason), where);
    // Any other failure passes on Qt's own error text.
    if (!read || loaded.isNull())
        throw mn::mexception(name + ": " + MessageText(reader.errorString()), where);
    // This check is repeated after reading, because the header's size may have been invalid and so
    // never checked.
    if (loaded.height() > MaxSide || loaded.width() > MaxSide || (long long)loaded.height() * loaded.width() > MaxLoadPixels)
        throw mn::mexception(name + ": " + Reason(TooLargeReason), where);
    // Draw, Blit and the scalers copy 4 bytes a pixel, so every loaded picture is brought to
    // RGB32.
    loaded = loaded.convertToFormat(QImage::Format_RGB32);
    if (loaded.isNull())
        throw mn::mexception(name + ": " + Reason(OutOfMemoryReason), where);
    m_image = std::move(loaded);
}

void Bitmap::LoadFromFile(const mn::mstring& path)
{
    const QString fileName = platform::QStringFromPath(std::string_view(path.c_str(), path.length()));
    // This prefix starts every error message this load reports.
    const mn::mstring name = "Cannot load bitmap from file: " + mn::PathText(path);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw mn::mexception(name + ": " + MessageText(file.errorString()), mn::mstring(LoadPlace));
    // Four bytes a pixel and room for the headers and a colour table hold
    // every bitmap of the largest picture accepted.
    if (file.size() > MaxLoadPixels * 4 + 65536)
        throw mn::mexception(name + ": " + Reason(TooLargeReason), mn::mstring(LoadPlace));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw mn::mexception(name + ": " + MessageText(file.errorString()), mn::mstring(LoadPlace));
    Load(bytes, name);
}

void Bitmap::LoadFromData(const unsigned char* data, size_t size)
{
    // fromRawData does not copy, so data must stay valid for the whole call.
    Load(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)), "Cannot load bitmap");
}

void Bitmap::SaveToFile(const mn::mstring& path) const
{
    // Always saved as BMP, whatever the path's extension.
    if (!m_image.save(platform::QStringFromPath(std::string_view(path.c_str(), path.length())), "BMP"))
        throw mn::mexception("Cannot save bitmap to file: " + mn::PathText(path), mn::mstring("Bitmap::SaveToFile"));
}

void Bitmap::Clear(Color c)
{
    for (int y = 0; y < Height(); ++y)
        std::fill_n(ScanLine(y), Width(), c);
}

void Bitmap::Frame(const Rect& r, Color c)
{
    // Pen and brush are set even for a null image, so later Polygon and TextOut calls draw in c.
    m_pen = c;
    m_brush = c;
    if (m_image.isNull())
        return;
    QPainter painter(&m_image);
    // A square cap and miter join keep the frame's corners sharp and filled.
    painter.setPen(QPen(ToQColor(c), m_penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const QPoint corners[4] = {
        QPoint(r.left, r.top), QPoint(r.right, r.top), QPoint(r.right, r.bottom), QPoint(r.left, r.bottom)};
    painter.drawPolygon(corners, 4);
}

void Bitmap::Polygon(const std::vector<Point>& points)
{
    if (points.empty() || m_image.isNull())
        return;
    QPolygon polygon;
    for (const Point& p : points)
        polygon << QPoint(p.x, p.y);
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ToQColor(m_pen), m_penWidth));
    painter.setBrush(ToQColor(m_brush));
    painter.drawPolygon(polygon);
}

void Bitmap::TextOut(int x, int y, const QString& text)
{
    if (m_image.isNull())
        return;
    QPainter painter(&m_image);
    painter.setFont(m_font);
    QFontMetrics metrics(m_font, &m_image);
    // The box is filled with the brush first, so the text sits on an opaque background as wide as
    // the text and one line high.
    QRect box(x, y, metrics.horizontalAdvance(text), metrics.height());
    painter.fillRect(box, ToQColor(m_brush));
    painter.setPen(ToQColor(m_pen));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

int Bitmap::TextWidth(const QString& text) const { return QFontMetrics(m_font).horizontalAdvance(text); }

// The height is the font's line height, whatever the text.
int Bitmap::TextHeight(const QString&) const { return QFontMetrics(m_font).height(); }

void Bitmap::Draw(const Bitmap& other, Point p)
{
    // The destination is clipped to this bitmap, and source offsets follow from p. For example,
    // with p = (-3, 5), row 5 copies from other's row 0 starting at its column 3.
    Rect dst = Intersect(Rect(p.x, p.y, p.x + other.Width(), p.y + other.Height()), GetRect());
    if (IsEmpty(dst))
        return;
    const size_t bytes = size_t(bmp::Width(dst)) * 4;
    for (int y = dst.top; y < dst.bottom; ++y)
        std::memcpy(ScanLine(y) + dst.left, other.ScanLine(y - p.y) + (dst.left - p.x), bytes);
}

bool Bitmap::Blit(const Bitmap& source, const Rect& r, Point p)
{
    // Unlike Draw, which clips, a point outside this bitmap copies nothing and returns false.
    if (!Contains(GetRect(), p))
        return false;
    // A reversed rectangle is flipped first; for example left 5, right 2 becomes left 3, right 6.
    // It is then clipped to the source.
    Rect src = Intersect(Normalize(r), source.GetRect());
    if (bmp::Width(src) < 1 || bmp::Height(src) < 1)
        return false;
    Rect dst = Intersect(Rect(p.x, p.y, p.x + bmp::Width(src), p.y + bmp::Height(src)), GetRect());
    const size_t bytes = size_t(bmp::Width(dst)) * 4;
    for (int y = 0; y < bmp::Height(dst); ++y)
        std::memcpy(ScanLine(dst.top + y) + dst.left, source.ScanLine(src.top + y) + src.left, bytes);
    return true;
}

namespace {

// The block r must be inside src and of the maps' source size.
void CheckBlock(const Bitmap& src, const Rect& r, int sw, int sh)
{
    // Each failure, including a source size below 1, throws instead of reading outside the rows.
    if (bmp::Width(r) != sw || bmp::Height(r) != sh || r.left < 0 || r.top < 0 || r.right > src.Width() ||
        r.bottom > src.Height() || sw < 1 || sh < 1)
        throw mn::badargs_ex("Scaling rectangle does not fit the source", "bmp::Scale");
}

std::vector<int> NearestMap(int source, int dest)
{
    std::vector<int> map(static_cast<size_t>(dest));
    for (int i = 0; i < dest; ++i)
        map[size_t(i)] = int(double(i) * source / dest + 0.5);
    map.back() = std::min(map.back(), source - 1);
    // Rounding can reach the block's end before the last entry as well.
    for (int& m : map)
        m = std::min(m, source - 1);
    return map;
}

} // namespace

void IndexMaps::Make(int sw, int sh, int w, int h)
{
    // The sizes must be at least 1 so that NearestMap's map.back() has an entry to work on.
    if (w < 1 || h < 1 || sw < 1 || sh < 1)
        throw mn::badargs_ex("Invalid scaling size", "IndexMaps::Make");
    m_sw = sw;
    m_sh = sh;
    m_cols = NearestMap(sw, w);
    m_rows = NearestMap(sh, h);
}

void IndexMaps::Scale(const Bitmap& src, const Rect& r, Bitmap& dst) const
{
    CheckBlock(src, r, m_sw, m_sh);
    // The output size comes from the maps built in Make.
    const int w = int(m_cols.size());
    const int h = int(m_rows.size());
    dst.SetSize(h, w);
    for (int y = 0; y < h; ++y) {
        const uint32_t* in = src.ScanLine(r.top + m_rows[size_t(y)]) + r.left;
        uint32_t* out = dst.ScanLine(y);
        for (int x = 0; x < w; ++x)
            out[x] = in[m_cols[size_t(x)]];
    }
}

std::vector<SmoothMaps::Axis> SmoothMaps::MakeAxis(int source, int dest)
{
    // This is the spacing between samples in 1/1024 of a source pixel, rounded. For source 5 and
    // destination 3, step = (4096 + 2) / 4 = 1024. That gives f = 512, 2048 and 3584, so at = 0,
    // 2, 3 with frac = 512, 0, 512.
    const int step = ((source - 1) * 1024 + (dest + 1) / 2) / (dest + 1);
    std::vector<Axis> axis(static_cast<size_t>(dest));
    for (int i = 0; i < dest; ++i) {
        int f = (i + 1) * step;
        if (i == 0)
            f -= step / 2;
        if (i == dest - 1)
            f += step / 2;
        Axis& a = axis[size_t(i)];
        a.at = std::min(f / 1024, source - 1);
        // At the last source pixel, next equals at, so both samples are the same pixel.
        a.next = std::min(a.at + 1, source - 1);
        a.frac = f % 1024;
    }
    return axis;
}

void SmoothMaps::Make(int sw, int sh, int w, int h)
{
    if (w < 1 || h < 1 || sw < 1 || sh < 1)
        throw mn::badargs_ex("Invalid scaling size", "SmoothMaps::Make");
    m_sw = sw;
    m_sh = sh;
    m_cols = MakeAxis(sw, w);
    m_rows = MakeAxis(sh, h);
    // There are four weights for each destination pixel, stored row by row in the order Scale
    // reads them.
    m_weights.resize(size_t(w) * size_t(h) * 4);
    uint32_t* weight = m_weights.data();
    for (const Axis& row : m_rows) {
        const uint32_t ay = uint32_t(row.frac);
        for (const Axis& col : m_cols) {
            const uint32_t ax = uint32_t(col.frac);
            // The four weights add up to 1024 × 1024 = 2^20. A channel sum of at most 255 × 2^20 +
            // 10 still fits in 32 bits.
            weight[0] = (1024 - ax) * (1024 - ay);
            weight[1] = ax * (1024 - ay);
            weight[2] = (1024 - ax) * ay;
            weight[3] = ax * ay;
            weight += 4;
        }
    }
}

void SmoothMaps::Scale(const Bitmap& src, const Rect& r, Bitmap& dst) const
{
    CheckBlock(src, r, m_sw, m_sh);
    const int w = int(m_cols.size());
    const int h = int(m_rows.size());
    dst.SetSize(h, w);
    const uint32_t* weight = m_weights.data();
    for (int y = 0; y < h; ++y) {
        const Axis& row = m_rows[size_t(y)];
        const uint32_t* upper = src.ScanLine(r.top + row.at) + r.left;
        const uint32_t* lower = src.ScanLine(r.top + row.next) + r.left;
        uint32_t* out = dst.ScanLine(y);
        for (int x = 0; x < w; ++x, weight += 4) {
            const Axis& col = m_cols[size_t(x)];
            const uint32_t p00 = upper[col.at], p10 = upper[col.next];
            const uint32_t p01 = lower[col.at], p11 = lower[col.next];
            uint32_t pixel = 0;
            // Only the three low bytes are blended; the top byte of each output pixel is left 0.
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t sum = ((p00 >> shift) & 255) * weight[0] + ((p10 >> shift) & 255) * weight[1] +
                    ((p01 >> shift) & 255) * weight[2] + ((p11 >> shift) & 255) * weight[3] + 10;
                // Shifting by 20 divides by the weights' total, so each channel stays within
                // 0..255.
                pixel |= (sum >> 20) << shift;
            }
            out[x] = pixel;
        }
    }
}

} // namespace bmp
