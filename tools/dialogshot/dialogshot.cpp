// dialogshot OUTDIR: pictures of the dialogs over a temporary settings
// directory and fixture formats, saved as PNG files in OUTDIR. Run it under
// a real X server (xvfb-run) to see the fonts the user sees.
//
// import_choice.png: "Load Formats" of the import-format editor, the choice
// window over a fixture with Equal, Overlap and New rows, a format with two
// sub-templates, a grey row for a predefined name, after one click on
// "All/None".
// pref_*.png: the six pages of the preferences dialog (the colour page with
// a selected row); fields_*.png and auxtree_*.png: the columns and
// outline-levels dialogs over the defaults and over a table.
#include "ImportDialog.h"
#include "prefshots.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "UserDialogs.h"
#include "tq.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace
{

ImportFormatData format(const std::string& name, int visual, const std::string& masks,
                        std::vector<ImportFormatField> fields)
{
    ImportFormatData f;
    f.Name = name;
    f.Extension = masks;
    f.Visual = visual;
    f.Fields = std::move(fields);
    return f;
}

const std::vector<ImportFormatField> apacheFields = {
    {"IP", 0, "(\\S+)\\s"}, {"TIME", 1, "\\[([^\\]]+)\\]\\s"}, {"TEXT", 2, "\"(.*)\""}};
const std::vector<ImportFormatField> plainFields = {{"TIME", 0, "(\\S+ \\S+)\\s"}, {"TEXT", 1, "(.*)"}};

// The editor's formats: what the program's own file holds.
std::vector<ImportFormatData> presentFormats()
{
    return {format("Apache access", 1, "log", apacheFields),
            format("Apache access #1", 0, "log", plainFields),
            format("Syslog-ng", 2, "log,messages", plainFields), format("Build log", 3, "txt", plainFields)};
}

// Another machine's file: one equal, two changed, three new.
std::vector<ImportFormatData> otherFormats()
{
    return {format("Apache access", 1, "log", apacheFields),
            format("Apache access #1", 0, "log", plainFields),
            format("Syslog-ng", 2, "log,syslog", plainFields),
            format("SysLog", 3, "log", plainFields),
            format("Java trace", 4, "trc,jlog", plainFields),
            format("Java trace #1", 0, "trc,jlog", apacheFields),
            format("Java trace #2", 0, "trc,jlog", plainFields),
            format("Build log", 5, "txt,out", plainFields),
            format("Kernel ring", 6, "dmesg", plainFields)};
}

bool writeFormats(const QString& path, std::vector<ImportFormatData> formats)
{
    formats.insert(formats.begin(), ImportPredefinedFormats().begin(), ImportPredefinedFormats().end());
    return SaveImportFile(QFile::encodeName(path).constData(), formats);
}

// Answers the file dialog with the fixture and pictures the choice window
// instead of running it.
class PictureDialogs : public UserDialogs
{
public:
    QString File;
    QString Picture;
    bool Saved = false;

    QString GetOpenFileName(QWidget*, const QString&, const QString&, const QString&, QString*) override
    {
        return File;
    }
    int ExecDialog(QDialog* dialog) override
    {
        dialog->show();
        if (QCheckBox* allNone = dialog->findChild<QCheckBox*>()) allNone->click();
        QApplication::processEvents();
        Saved = dialog->grab().save(Picture, "PNG");
        dialog->hide();
        return QDialog::Rejected;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: dialogshot OUTDIR\n");
        return 2;
    }
    QTemporaryDir settings;
    if (!settings.isValid()) return 1;
    // nothing of the user's own settings is read or written
    qputenv("HOME", QFile::encodeName(settings.path()));
    Halvo::TQ::Init(Halvo::TRDATA_WARNING, false, nullptr, 0, false);
    tqGui.Construct(0);
    tqSysLog.Construct(0);
    QApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) return 1;

    PrefGlobal::SetProgramDirectory(settings.path());
    if (!writeFormats(settings.filePath("TqFormats.ini"), presentFormats())) return 1;
    PrefGlobal::Load();
    PictureDialogs dialogs;
    dialogs.File = settings.filePath("other.ini");
    dialogs.Picture = out.filePath("import_choice.png");
    if (!writeFormats(dialogs.File, otherFormats())) return 1;
    UserDialogs::Install(&dialogs);
    {
        ImportDialog editor;
        editor.LoadOtherFormats();
    }
    UserDialogs::Install(nullptr);
    const bool preferences = SavePreferencePictures(out);
    PrefGlobal::Reset();
    printf("%s %s\n", dialogs.Saved ? "saved" : "NOT saved", qPrintable(dialogs.Picture));
    return dialogs.Saved && preferences ? 0 : 1;
}
