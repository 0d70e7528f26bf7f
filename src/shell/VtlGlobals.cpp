#include "VtlGlobals.h"

#include "PrefData.h"
#include "Resources.h"
#include "ShellServices.h"
#include "TqTable.h"
#include "UserDialogs.h"
#include "file.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>

#include <iterator>

QPixmap* VtlGlobals::DragHeaderIconArray[3] = {};
QPixmap* VtlGlobals::TypeIconArray[7] = {};
QPixmap* VtlGlobals::FuncIconArray[4] = {};
QPixmap* VtlGlobals::LineSelectorPixmap = nullptr;
QPixmap* VtlGlobals::ErrorIconArray[1] = {};
CopyInfoRecord VtlGlobals::CopyInfo;
QByteArray* VtlGlobals::CopyTypeIconArray[7] = {};
QByteArray* VtlGlobals::CopyFuncIconArray[4] = {};
QByteArray* VtlGlobals::CopyErrorIconArray[1] = {};
QByteArray* VtlGlobals::CopyBookmarkPixmap = nullptr;

namespace
{
const char* const MarkerExt = ".png";

template <size_t N> void load(QPixmap* (&array)[N], const char* const (&names)[N])
{
    for (size_t i = 0; i < N; ++i)
        array[i] = Resources::GetPixmap(names[i], MarkerExt);
}

template <size_t N> void release(QPixmap* (&array)[N])
{
    for (QPixmap*& pixmap : array)
    {
        delete pixmap;
        pixmap = nullptr;
    }
}
} // namespace

void CopyInfoRecord::Clear()
{
    if (Source) Source->Release();
    Source = nullptr;
    delete[] Colors;
    Colors = nullptr;
    ColorCount = 0;
    Mode = 0;
}

void VtlGlobals::LoadPixmaps()
{
    ReleasePixmaps();
    load(DragHeaderIconArray, {"navigate_check", "navigate_cross", "navigate_close"});
    load(TypeIconArray, {"type4_verify", "type3_assert", "type2_error", "type1_warning", "type0_info",
                         "type5_funcs", "type6_funce"});
    load(FuncIconArray, {"arrow-turn-in", "arrow-turn-out", "arrow-in", "arrow-out"});
    LineSelectorPixmap = Resources::GetPixmap("line_selector", MarkerExt);

    // The error mark is drawn over other marks, so it gets a transparent
    // ground whatever the image file holds.
    QPixmap* loaded = Resources::GetPixmap("line0_exclamation", MarkerExt);
    QPixmap* mark = new QPixmap(loaded->size());
    mark->fill(Qt::transparent);
    if (!loaded->isNull())
    {
        QPainter painter(mark);
        painter.drawPixmap(0, 0, *loaded);
    }
    delete loaded;
    ErrorIconArray[0] = mark;
}

void VtlGlobals::ReleasePixmaps()
{
    release(DragHeaderIconArray);
    release(TypeIconArray);
    release(FuncIconArray);
    delete LineSelectorPixmap;
    LineSelectorPixmap = nullptr;
    release(ErrorIconArray);
}

void VtlGlobals::ReleaseCopyInfo()
{
    CopyInfo.Clear();
    ReleaseCopyPictures();
}

namespace
{
QByteArray* pictureText(const QPixmap* pixmap)
{
    return new QByteArray(pixmap ? PrefGlobal::GetLoadRtfBuffer(pixmap->toImage()) : QByteArray());
}

template <size_t N> void makeTexts(QByteArray* (&texts)[N], QPixmap* const (&pixmaps)[N])
{
    for (size_t i = 0; i < N; ++i)
        texts[i] = pictureText(pixmaps[i]);
}

template <size_t N> void releaseTexts(QByteArray* (&texts)[N])
{
    for (QByteArray*& text : texts)
    {
        delete text;
        text = nullptr;
    }
}
} // namespace

void VtlGlobals::MakeCopyPictures(const QPixmap& bookmark)
{
    if (CopyBookmarkPixmap) return;
    makeTexts(CopyTypeIconArray, TypeIconArray);
    makeTexts(CopyFuncIconArray, FuncIconArray);
    makeTexts(CopyErrorIconArray, ErrorIconArray);
    CopyBookmarkPixmap = pictureText(&bookmark);
}

void VtlGlobals::ReleaseCopyPictures()
{
    releaseTexts(CopyTypeIconArray);
    releaseTexts(CopyFuncIconArray);
    releaseTexts(CopyErrorIconArray);
    delete CopyBookmarkPixmap;
    CopyBookmarkPixmap = nullptr;
}

bool VtlGlobals::IsColorDark(const QColor& colour)
{
    const double luminance = 0.299 * colour.red() + 0.587 * colour.green() + 0.114 * colour.blue();
    return 1.0 - luminance / 255.0 >= 0.5;
}

QString VtlGlobals::CutStringToLenth(const QString& text)
{
    constexpr int MaxMenuText = 40;
    if (text.size() <= MaxMenuText) return text;
    return text.left(MaxMenuText) + "...";
}

QString VtlGlobals::OpenFileNameForSave(const QString& name, const QString& caption, const QString& filter,
                                        const QString& suffix, const QString& defaultName,
                                        QFileDialog::Options options)
{
    QString fileName = name;
    if (fileName.isEmpty())
    {
        // The dialog appends the suffix itself before it asks about
        // overwriting, so the question names the file really written.
        fileName = UserDialogs::Current().GetSaveFileName(
            nullptr, caption, PrefGlobal::DefaultSaveDir + defaultName, filter, nullptr, suffix, options);
        if (fileName.isEmpty()) return QString();
    }
    if (QFileInfo(fileName).suffix().isEmpty() && !suffix.isEmpty()) fileName += "." + suffix;
    return fileName;
}

QSaveFile* VtlGlobals::OpenFileForSave(const QString& name, const QString& caption, const QString& filter,
                                       const QString& suffix, const QString& defaultName)
{
    const QString fileName = OpenFileNameForSave(name, caption, filter, suffix, defaultName);
    if (fileName.isNull()) return nullptr;
    if (RefusedSaveTarget(fileName)) return nullptr;
    auto* file = new QSaveFile(fileName);
    // Binary: the PDF export writes through the same device.
    if (!file->open(QIODevice::WriteOnly))
    {
        ReportNotWritten(*file);
        delete file;
        return nullptr;
    }
    return file;
}

bool VtlGlobals::CommitSave(QSaveFile& file)
{
    if (RefusedSaveTarget(file.fileName())) return false;
    if (file.commit()) return true;
    ReportNotWritten(file);
    return false;
}

// The save device renames its new file over whatever has the name, so the
// rule of every save decides first: a FIFO, a device or a socket would be
// replaced by a file, a dangling link would get the file it names or a file
// in its place, and a file the user may not write would become one of his.
// True, reported, when the name is refused.
bool VtlGlobals::RefusedSaveTarget(const QString& fileName)
{
    const QByteArray encoded = QFile::encodeName(fileName);
    const Halvo::FileError refused = Halvo::FILEB::ReplaceError(encoded.constData());
    if (!refused) return false;
    const QString message = "Cannot write " + fileName + ": " + QString::fromLocal8Bit(refused.Text());
    ShellServices::PrintToSystemLog(message);
    ShellServices::Information(message, true);
    return true;
}

void VtlGlobals::ReportNotWritten(const QFileDevice& file)
{
    // the system's reason, as the device saw it, when it saw one
    QString message = "Cannot write " + file.fileName();
    if (file.error() != QFileDevice::NoError) message += ": " + file.errorString();
    ShellServices::PrintToSystemLog(message);
    ShellServices::Information(message, true);
}

uint64_t VtlGlobals::GetTIDFromString(const QString& text)
{
    QString number = text.trimmed();
    if (number.contains(')'))
    {
        static const QRegularExpression parentheses("[()]");
        const QStringList sections = number.split(parentheses);
        number = sections.value(sections.size() - 2);
    }
    bool ok = false;
    const qulonglong tid = number.toULongLong(&ok, 10);
    return ok ? tid : 0;
}
