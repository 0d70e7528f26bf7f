// iconsgen: draws every embedded image of the program and writes them, with
// the resource list vantrel.qrc, into the shell's source folder. Its output
// is committed, so a build never runs it:
//     QT_QPA_PLATFORM=offscreen iconsgen src/shell
#include "IconSet.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include <cstdio>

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

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
    {
        std::fprintf(stderr, "iconsgen: can't write %s\n", qPrintable(path));
        return false;
    }
    return true;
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
    if (!shellDir.mkpath("res")) return 1;

    QStringList files; // relative to the shell folder, each with its alias
    auto add = [&](const QString& alias, const QByteArray& data)
    {
        if (!writeFile(shellDir.filePath("res/" + alias), data)) return false;
        files << alias;
        return true;
    };
    for (const IconDrawing& icon : AllIconDrawings())
    {
        const QString name = QString::fromLatin1(icon.name);
        const QImage small = render(icon, 16);
        const QImage large = render(icon, 32);
        bool ok;
        if (QByteArray(icon.extension) == ".ico")
        {
            ok = add(name + ".ico", icoFile({small, large}));
            if (ok && icon.disabledVariant)
                ok = add(name + "_dis.ico", icoFile({disabled(small), disabled(large)}));
        }
        else
        {
            ok = add(name + ".png", png(small)) && add(name + "@2x.png", png(large));
        }
        if (!ok) return 1;
    }

    QByteArray qrc;
    QTextStream out(&qrc);
    out << "<!DOCTYPE RCC>\n<!-- Written by tools/iconsgen; do not edit. -->\n"
        << "<RCC version=\"1.0\">\n<qresource prefix=\"/Res\">\n";
    for (const QString& alias : files)
        out << "    <file alias=\"" << alias << "\">res/" << alias << "</file>\n";
    out << "</qresource>\n</RCC>\n";
    out.flush();
    if (!writeFile(shellDir.filePath("vantrel.qrc"), qrc)) return 1;
    std::printf("iconsgen: %d images\n", int(files.size()));
    return 0;
}
