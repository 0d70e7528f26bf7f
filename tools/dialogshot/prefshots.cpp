// The pictures of the preferences dialog's six pages, the columns dialog and
// the outline-levels dialog, each with a table and without.
#include "prefshots.h"

#include "AuxTreeDialog.h"
#include "FieldsDialog.h"
#include "PrefData.h"
#include "PrefDialog.h"
#include "PrefPages.h"
#include "TqTable.h"
#include "UserDialogs.h"

#include <QApplication>
#include <QListWidget>
#include <QTableWidget>

#include <cstdio>
#include <memory>

namespace
{
bool save(QWidget& widget, const QDir& out, const char* name)
{
    widget.show();
    QApplication::processEvents();
    const QString path = out.filePath(name);
    const bool saved = widget.grab().save(path, "PNG");
    printf("%s %s\n", saved ? "saved" : "NOT saved", qPrintable(path));
    widget.hide();
    return saved;
}
} // namespace

bool SavePreferencePictures(const QDir& out)
{
    bool saved = true;
    {
        PrefDialog dialog;
        dialog.resize(760, 720);
        const char* const names[6] = {"pref_general.png",    "pref_table.png",  "pref_columns.png",
                                      "pref_connection.png", "pref_colors.png", "pref_fonts.png"};
        for (int page = 0; page < 6; ++page)
        {
            dialog.PagesList->setCurrentRow(page);
            if (page == 4) dialog.Colors->Scheme->selectRow(2);
            saved &= save(dialog, out, names[page]);
        }
    }
    PrefTableFields columns = PrefGlobal::ParamsTabTable.Fields;
    PrefTqTableFields formats = prefTqTable.Fields;
    PrefTqTableAuxTree levels = prefTqTable.AuxTree;
    TqTable* table = new TqTable("/data/run.tq", "run.tq", prefTqTable);
    for (TqTable* t : {static_cast<TqTable*>(nullptr), table})
    {
        FieldsDialog fields(nullptr, &columns, &formats, t);
        saved &= save(fields, out, t ? "fields_table.png" : "fields_defaults.png");
        AuxTreeDialog tree(nullptr, &levels, t);
        saved &= save(tree, out, t ? "auxtree_table.png" : "auxtree_defaults.png");
    }
    table->Release();
    // the font chooser as "Change font" opens it, on an italic and on a
    // plain font stored under a family the font database matches ("Courier")
    QFont italic("Liberation Mono", 12);
    italic.setItalic(true);
    const struct
    {
        QFont Font;
        const char* Name;
    } fonts[] = {{italic, "font_chooser_italic.png"}, {QFont("Courier", 10), "font_chooser_plain.png"}};
    for (const auto& f : fonts)
    {
        std::unique_ptr<QFontDialog> chooser =
            UserDialogs::FontChooser(f.Font, nullptr, "Table View", QFontDialog::MonospacedFonts);
        saved &= save(*chooser, out, f.Name);
    }
    return saved;
}
