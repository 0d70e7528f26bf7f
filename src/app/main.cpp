// Start-up of the viewer. The main window does not exist yet: the program sets
// up the process facts and the trace client, names the application, reports
// the files it was given and ends.
#include "tq.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char* argv[])
{
    Halvo::TQ::Init(1, true, nullptr, 1, false);

    QApplication app(argc, argv);
    QApplication::setApplicationName("Vantrel");
    QApplication::setOrganizationName("Tessory");
    QApplication::setApplicationVersion("2.1.4002 alpha");

    printf("Vantrel %s: the viewer window is not built yet.\n", "2.1.4002 alpha");
    const QStringList files = QApplication::arguments().mid(1);
    for (const QString& file : files)
    {
        const QFileInfo info(file);
        printf("  %s: %s\n", QFile::encodeName(file).constData(),
               info.exists() ? QString("%1 bytes").arg(info.size()).toUtf8().constData() : "not found");
    }
    Halvo::TQ::End();
    return 0;
}
