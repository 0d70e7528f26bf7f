// dialogshot OUTDIR: pictures of the dialogs over a temporary settings
// directory and fixture formats, saved as PNG files in OUTDIR. Run it under
// a real X server (xvfb-run) to see the fonts the user sees.
//
// import_editor.png, import_bad_name.png (the screen, with the popup),
// import_snippets.png (the screen, with the menu), import_one_delimiter.png,
// import_field_order.png, import_preview.png: the editor itself.
// import_choice.png: "Load Formats" of the import-format editor, the choice
// window over a fixture with Equal, Overlap and New rows, a format with two
// sub-templates, a grey row for a predefined name, after one click on
// "All/None".
// pref_*.png: the six pages of the preferences dialog (the colour page with
// a selected row); fields_*.png and auxtree_*.png: the columns and
// outline-levels dialogs over the defaults and over a table; find_*.png: the
// find dialog over a table tab.
#include "ImportDialog.h"
#include "findshots.h"
#include "prefshots.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "UserDialogs.h"
#include "tq.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTableWidget>
#include <QTreeWidget>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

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
            format("Apache access #2", 0, "log", apacheFields),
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

// --- the editor itself ---

// Runs each dialog, menu and the editor's own pictures through hooks.
class EditorPictures : public UserDialogs
{
public:
    std::function<void(QDialog*)> OnDialog;
    std::function<void(QMenu*, const QPoint&)> OnMenu;

    int ExecDialog(QDialog* dialog) override
    {
        dialog->show();
        QApplication::processEvents();
        if (OnDialog) OnDialog(dialog);
        dialog->hide();
        return QDialog::Rejected;
    }
    QAction* ExecMenu(QMenu* menu, const QPoint& pos) override
    {
        menu->popup(pos);
        QApplication::processEvents();
        if (OnMenu) OnMenu(menu, pos);
        menu->hide();
        return nullptr;
    }
    QMessageBox::StandardButton Question(QWidget*, const QString&, const QString&,
                                         QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        return QMessageBox::No;
    }
};

bool saveScreen(const QDir& out, const char* name)
{
    QApplication::processEvents();
    const bool saved = QGuiApplication::primaryScreen()->grabWindow(0).save(out.filePath(name), "PNG");
    printf("%s %s\n", saved ? "saved" : "NOT saved", qPrintable(out.filePath(name)));
    return saved;
}

bool saveWidget(QWidget* widget, const QDir& out, const char* name)
{
    QApplication::processEvents();
    const bool saved = widget->grab().save(out.filePath(name), "PNG");
    printf("%s %s\n", saved ? "saved" : "NOT saved", qPrintable(out.filePath(name)));
    return saved;
}

QTreeWidgetItem* rowNamed(QTreeWidget* tree, const QString& name)
{
    QList<QTreeWidgetItem*> rows = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 1);
    return rows.isEmpty() ? nullptr : rows.first();
}

void typeInto(QWidget* widget, const QString& text)
{
    for (QChar c : text)
    {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

bool editorPictures(const QDir& out, const QString& log)
{
    bool ok = true;
    EditorPictures dialogs;
    UserDialogs::Install(&dialogs);
    ImportDialog editor;
    editor.setWindowTitle("Import Formats ");
    editor.resize(900, 640);
    editor.show();
    editor.activateWindow();
    QApplication::processEvents();
    QTreeWidget* tree = editor.FormatTree();
    tree->setCurrentItem(rowNamed(tree, "Apache access"), 1);
    ok &= saveWidget(&editor, out, "import_editor.png");

    // a bad name: the red border, the error brush and the popup
    tree->setCurrentItem(rowNamed(tree, "Build log"), 1);
    tree->editItem(tree->currentItem(), 1);
    QApplication::processEvents();
    if (auto* name = tree->viewport()->findChild<QLineEdit*>())
    {
        name->setFocus();
        name->end(false);
        typeInto(name, "#2");
        editor.TreeCheckImport(nullptr);
    }
    ok &= saveScreen(out, "import_bad_name.png");
    if (auto* name = tree->viewport()->findChild<QLineEdit*>())
    {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(name, &escape);
    }
    QApplication::processEvents();

    // the snippet menu of the first field row
    tree->setCurrentItem(rowNamed(tree, "Apache access"), 1);
    dialogs.OnMenu = [&](QMenu*, const QPoint&) { ok &= saveScreen(out, "import_snippets.png"); };
    editor.FieldTable()->setCurrentCell(0, 1);
    if (auto* edit = editor.FieldTable()->cellWidget(0, 2)->findChild<QLineEdit*>()) edit->setFocus();
    QApplication::processEvents();
    editor.RegMenuButtonPressed();

    // one-delimiter mode
    tree->setCurrentItem(rowNamed(tree, "Syslog-ng"), 1);
    editor.onDelimitersClicked(0);
    ok &= saveWidget(&editor, out, "import_one_delimiter.png");

    // the field-order window with one field unchecked
    tree->setCurrentItem(rowNamed(tree, "Apache access"), 1);
    dialogs.OnDialog = [&](QDialog* window)
    {
        if (auto* table = window->findChild<QTableWidget*>()) table->item(1, 0)->setCheckState(Qt::Unchecked);
        ok &= saveWidget(window, out, "import_field_order.png");
    };
    editor.ChooseFieldSequence();

    // the preview of a fixture log
    tree->setCurrentItem(rowNamed(tree, "Build log"), 1);
    editor.TestFileEdit()->setText(log);
    dialogs.OnDialog = [&](QDialog* window) { ok &= saveWidget(window, out, "import_preview.png"); };
    editor.TryTestFile();
    UserDialogs::Install(nullptr);
    PrefGlobal::ImportWasEdited = false;
    return ok;
}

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
    printf("%s %s\n", dialogs.Saved ? "saved" : "NOT saved", qPrintable(dialogs.Picture));
    const QString log = settings.filePath("build.txt");
    QFile sample(log);
    if (!sample.open(QIODevice::WriteOnly)) return 1;
    for (int i = 0; i < 14; ++i)
        sample.write(QString("2026-12-12 10:%1:00 step %2 of the build done\n")
                         .arg(i, 2, 10, QChar('0'))
                         .arg(i)
                         .toUtf8());
    sample.close();
    const bool editorSaved = editorPictures(out, log);
    const bool preferences = SavePreferencePictures(out);
    const bool find = SaveFindPictures(out);
    PrefGlobal::Reset();
    return dialogs.Saved && editorSaved && preferences && find ? 0 : 1;
}
