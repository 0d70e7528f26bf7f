// iconsgen: draws every embedded image of the program and writes them, with
// the resource list vantrel.qrc, into the shell's source folder; when any of
// those files may not be replaced, it writes none. Its output is committed,
// so a build never runs it:
//     QT_QPA_PLATFORM=offscreen iconsgen src/shell
#include "IconSet.h"

#include "file.h"
#include "textio.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include <cstdio>
#include <vector>

namespace
{

QImage render(const IconDrawing& icon, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // Key colours must come out exact, so their images get no blended edges.
    p.setRenderHint(QPainter::Antialiasing, !icon.keyColours);
    p.setRenderHint(QPainter::TextAntialiasing, !icon.keyColours);
    p.scale(size / 16.0, size / 16.0);
    icon.draw(p);
    p.end();
    return image;
}

// The greyed look of a command that cannot be used now.
QImage disabled(const QImage& image)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
    {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
        {
            const int grey = 140 + qGray(line[x]) * 45 / 100;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 60 / 100);
        }
    }
    return out;
}

QByteArray png(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// An icon file holding one PNG image per size, smallest first.
QByteArray icoFile(const QList<QImage>& images)
{
    QList<QByteArray> pngs;
    for (const QImage& image : images)
        pngs << png(image);
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s << quint16(0) << quint16(1) << quint16(images.size());
    quint32 offset = 6 + 16 * images.size();
    for (int i = 0; i < images.size(); ++i)
    {
        const int size = images[i].width();
        s << quint8(size >= 256 ? 0 : size) << quint8(size >= 256 ? 0 : size) << quint8(0) << quint8(0)
          << quint16(1) << quint16(32) << quint32(pngs[i].size()) << offset;
        offset += pngs[i].size();
    }
    for (const QByteArray& data : pngs)
        s.writeRawData(data.constData(), data.size());
    return out;
}

// A file to write and its bytes.
struct Output
{
    QString Path;
    QByteArray Data;
};

// Whether every target may be written, by the one rule of every save; the
// first refused one is named. Asked of all before any is written, so that a
// refused one leaves the folder as it was.
bool mayReplaceAll(const std::vector<Output>& outputs)
{
    for (const Output& output : outputs)
    {
        const QByteArray path = QFile::encodeName(output.Path);
        if (const Halvo::FileError refused = Halvo::FILEB::ReplaceError(path.constData()))
        {
            std::fprintf(stderr, "iconsgen: can't write %s: %s\n", path.constData(), refused.Text());
            return false;
        }
    }
    return true;
}

// Replaces the file once its bytes are whole.
bool writeFile(const Output& output)
{
    const QByteArray path = QFile::encodeName(output.Path);
    Halvo::FileReplacement replacement;
    FILE* stream = replacement.Create(path.constData());
    const size_t size = static_cast<size_t>(output.Data.size());
    const bool written = stream && std::fwrite(output.Data.constData(), 1, size, stream) == size;
    if (stream && replacement.Commit(written)) return true;
    std::fprintf(stderr, "iconsgen: can't write %s: %s\n", path.constData(), replacement.Error().Text());
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: iconsgen SHELL_SOURCE_DIR\n");
        return 2;
    }
    const QDir shellDir(QString::fromLocal8Bit(argv[1]));

    std::vector<Output> outputs; // every file, drawn before any is written
    QStringList files;           // relative to the shell folder, each with its alias
    auto add = [&](const QString& alias, const QByteArray& data)
    {
        outputs.push_back({shellDir.filePath("res/" + alias), data});
        files << alias;
    };
    for (const IconDrawing& icon : AllIconDrawings())
    {
        const QString name = QString::fromLatin1(icon.name);
        const QImage small = render(icon, 16);
        const QImage large = render(icon, 32);
        if (QByteArray(icon.extension) == ".ico")
        {
            add(name + ".ico", icoFile({small, large}));
            if (icon.disabledVariant) add(name + "_dis.ico", icoFile({disabled(small), disabled(large)}));
        }
        else
        {
            add(name + ".png", png(small));
            add(name + "@2x.png", png(large));
        }
    }

    QByteArray qrc;
    QTextStream out(&qrc);
    out << "<!DOCTYPE RCC>\n<!-- Written by tools/iconsgen; do not edit. -->\n"
        << "<RCC version=\"1.0\">\n<qresource prefix=\"/Res\">\n";
    for (const QString& alias : files)
        out << "    <file alias=\"" << alias << "\">res/" << alias << "</file>\n";
    out << "</qresource>\n</RCC>\n";
    out.flush();
    outputs.push_back({shellDir.filePath("vantrel.qrc"), qrc});

    if (!mayReplaceAll(outputs)) return 1;
    if (!shellDir.mkpath("res"))
    {
        std::fprintf(stderr, "iconsgen: can't make %s\n", qPrintable(shellDir.filePath("res")));
        return 1;
    }
    for (const Output& output : outputs)
    {
        if (!writeFile(output)) return 1;
    }
    std::printf("iconsgen: %d images\n", int(files.size()));
    return 0;
}
