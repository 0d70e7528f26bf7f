/*
 * Runs an ImportDialog over a format list of the test's choice and turns its widgets into text
 * that a test can compare. Open fills the list, saves it and builds the dialog; the accessors
 * dereference Dialog, so they need Open, or a Dialog made by the test, first. Commands go through
 * Press, which drains the event queue before the result is read.
 */
#pragma once
// The fixture of the editor's widget tests: settings in a temporary program
// directory, the scripted interface, the format list set up from
// FormatFixture's helpers, and the editor's widgets found by name.

#include "FormatFixture.h"
#include "ImportDialog.h"
#include "TreeEditDelegate.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

// A file that cannot be opened reads as empty, the same as an empty file.
inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

class EditorTest : public FormatTest
{
protected:
    QTemporaryDir Root;
    std::unique_ptr<ImportDialog> Dialog;

    void SetUp() override
    {
        FormatTest::SetUp();
        ASSERT_TRUE(Root.isValid());
        PrefGlobal::SetProgramDirectory(Root.path());
        PrefGlobal::Load();
        Shell.StatusBar.clear();
        Shell.SystemLog.clear();
    }
    void TearDown() override
    {
        // The dialog goes first, while the settings and the format list it works on are still in
        // place.
        Dialog.reset();
        PrefGlobal::Reset();
        FormatTest::TearDown();
    }

    // No separator is added: IniFilePath has to end in one.
    QString FormatsPath() const { return QFile::decodeName(PrefGlobal::IniFilePath) + "TqFormats.ini"; }

    // The list set, written as the import-format file, and the editor made.
    ImportDialog& Open(const std::vector<ImportFormatData>& list)
    {
        List() = list;
        // Saved before the dialog exists, so that a later reload from the file brings this list
        // back.
        PrefGlobal::SaveImportFile();
        // On a second Open the new dialog is built before the old one is destroyed; a test that
        // must not have both resets Dialog first.
        Dialog = std::make_unique<ImportDialog>();
        return *Dialog;
    }
    QTreeWidget* Tree() { return Dialog->FormatTree(); }
    QTableWidget* Fields() { return Dialog->FieldTable(); }
    QPushButton* Button(const QString& textOrName)
    {
        // The first match by text or object name wins. A miss records a failure and gives null,
        // and the test goes on.
        for (QPushButton* b : Dialog->findChildren<QPushButton*>())
            if (b->text() == textOrName || b->objectName() == textOrName) return b;
        ADD_FAILURE() << "no button " << textOrName.toStdString();
        return nullptr;
    }
    void Press(const QString& textOrName)
    {
        if (QPushButton* b = Button(textOrName)) b->click();
        Settle();
    }
    // The queued redraws run, and the closed editors are gone.
    static void Settle()
    {
        QCoreApplication::sendPostedEvents();
        // Outside an event loop the plain call above leaves objects given to deleteLater alive;
        // naming the event type destroys them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // "order | name | extension" per row, child rows indented.
    QStringList TreeLines()
    {
        QStringList lines;
        for (int t = 0; t < Tree()->topLevelItemCount(); ++t)
        {
            QTreeWidgetItem* top = Tree()->topLevelItem(t);
            // Index -1 stands for the top row itself, so a parent comes before its children and a
            // childless row still gives one line.
            for (int c = -1; c < top->childCount(); ++c)
            {
                QTreeWidgetItem* row = c < 0 ? top : top->child(c);
                lines << QString(c < 0 ? "" : "  ") + row->text(0) + " | " + row->text(1) + " | " +
                             row->text(2);
            }
        }
        return lines;
    }
    void Select(int index)
    {
        QTreeWidgetItem* row = Dialog->ItemOf(index);
        // A failed ASSERT leaves this helper, not the test that called it.
        ASSERT_NE(row, nullptr);
        Tree()->setCurrentItem(row, 1);
    }
    int CurrentFormat() { return ImportDialog::IndexOf(Tree()->currentItem()); }
    // Null when no in-place editor is open, which the tests use as a check of its own.
    QLineEdit* NameEditor() { return Tree()->viewport()->findChild<QLineEdit*>(); }
    QComboBox* Names(int row) { return qobject_cast<QComboBox*>(Fields()->cellWidget(row, 0)); }
    QLineEdit* Expression(int row) { return Fields()->cellWidget(row, 2)->findChild<QLineEdit*>(); }
    QString Line() { return Dialog->findChild<QLineEdit*>("RegularString")->text(); }
    // Per field row: "name position expression".
    QStringList Rows()
    {
        QStringList rows;
        for (int r = 0; r < Fields()->rowCount(); ++r)
            rows << Names(r)->currentText() + " " + Fields()->item(r, 1)->text() + " " +
                        Expression(r)->text();
        return rows;
    }
};
