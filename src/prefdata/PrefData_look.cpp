// Fonts, the colour scheme and the small services that the views share.
#include "PrefData.h"

#include "IniValues.h"
#include "ShellMessages.h"

#include <QBuffer>
#include <QFontDatabase>

using namespace IniValues;

namespace
{

constexpr const char* FontsSection = "Fonts";
constexpr const char* ColorScheme = "ColorScheme";
constexpr int ColorsReadMax = 1024;
constexpr int ColorsMin = 5;

QByteArray colorKey(int n)
{
    return QByteArray::number(n);
}

// The installed font closest to what the text described.
QFont fromDescription(const QString& description, const QFont& current)
{
    // The shapes the toolkit refuses (with a warning of its own) keep the
    // current font.
    const QStringList parts = description.split(',');
    const int count = parts.size();
    if ((count > 2 && count < 9) || count > 17 || parts.first().trimmed().isEmpty()) return current;
    QFont font = current;
    if (!font.fromString(description)) return current;
    // Only a named style can be looked up; without one the database would
    // answer with the application's default font instead of this family.
    if (font.styleName().isEmpty()) return font;
    const QFont installed = QFontDatabase().font(font.family(), font.styleName(), font.pointSize());
    return installed.family() == font.family() ? installed : font;
}

} // namespace

// --- fonts ---

void PrefGlobal::LoadFonts()
{
    for (int i = 0; i < FontGroups; ++i)
    {
        QString description = Fonts[i].toString();
        ReadText(Ini(), FontsSection, FontGroupNames[i], description);
        Fonts[i] = fromDescription(description, Fonts[i]);
    }
}

void PrefGlobal::SaveFonts()
{
    for (int i = 0; i < FontGroups; ++i)
        WriteText(Ini(), FontsSection, FontGroupNames[i], Fonts[i].toString());
}

// --- colour scheme ---

void PrefGlobal::LoadColors()
{
    ColorsList.clear();
    int count = 0;
    for (; count < ColorsReadMax; ++count)
    {
        uint32_t rgb = 0;
        if (!ReadColor(Ini(), ColorScheme, colorKey(count).constData(), rgb) || rgb == 0) break;
        ColorsList.append(QColor::fromRgb(rgb));
    }
    if (count < ColorsReadMax) CheckColorListPolicy(count);
    ColorsInSchemeAmount = ColorsList.size();
}

void PrefGlobal::SaveColors()
{
    // Keys cannot be removed one by one: a scheme that became shorter is
    // written into a fresh section. No more colours than a load takes back.
    const int count = ColorsList.size() < ColorsReadMax ? ColorsList.size() : ColorsReadMax;
    if (Ini().FindLine(ColorScheme, colorKey(count).constData())) Ini().DeleteSection(ColorScheme);
    for (int n = 0; n < count; ++n)
        WriteColor(Ini(), ColorScheme, colorKey(n).constData(), ColorsList[n].rgba());
}

void PrefGlobal::CheckColorListPolicy(int count)
{
    if (count >= ColorsMin) return;
    if (count < 0) count = 0;
    if (count != 0)
        Halvo::TQ::Warning(tqGui, 0, "PrefData", __LINE__, "CheckColorListPolicy",
                           "Number of colors in the colors scheme is too small (%d)", count);
    const int limit = count != 0 ? ColorsMin : DefaultColorsCount;
    for (int i = count; i < limit; ++i)
        ColorsList.append(QColor::fromRgba(AuxTreeDefColors[i]));
}

QColor PrefGlobal::GetSelectColor(int n)
{
    if (n < 0 || ColorsList.isEmpty()) return QColor(Qt::white);
    return ColorsList[n % ColorsList.size()];
}

// --- small services ---

QString PrefGlobal::CenterJustified(const QString& text, int width, QChar fill, bool truncate)
{
    const int length = text.size();
    if (width <= length) return truncate ? text.left(width < 0 ? 0 : width) : text;
    return text.rightJustified(length + (width - length) / 2, fill).leftJustified(width, fill);
}

QByteArray PrefGlobal::GetLoadRtfBuffer(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toHex();
}

void PrefGlobal::CompareProgrammNotStartedUserMessage()
{
    const QString text = CompareProgramm.isEmpty() ? QString("External diff program is not set")
                                                   : "Diff execution error:\n" + CompareProgramm;
    ShellMessages::Report(text);
}
