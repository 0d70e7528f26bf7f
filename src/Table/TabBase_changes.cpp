// The document's changed state as the tab shows it, and saving, which the
// list-file part of the tab builds.

#include "ShellMessages.h"
#include "ShellServices.h"
#include "TabBase.h"
#include "TearOffTabDock.h"
#include "TqTable.h"

#include <QFile>

void TabBase::CheckWasEditForAsterisk()
{
    QString title = windowTitle();
    title.remove(QLatin1Char('*'));
    if (Table && Table->IsChanged()) title += QLatin1Char('*');
    if (title == windowTitle()) return;
    setWindowTitle(title);
    // this tab's own tab, which need not be the current one
    if (TabWidget)
    {
        const int index = TabWidget->indexOf(this);
        if (index >= 0) TabWidget->setTabText(index, TearOffTabWidget::TabLabel(title));
    }
}

// Writing list files is not built yet: the document is not saved, and the
// user is told so rather than shown a success.
void TabBase::Save()
{
    const QString name = QString::fromUtf8(Table ? Table->Title() : "");
    const QString path = Table && *Table->Path() ? QFile::decodeName(Table->Path()) : name;
    Halvo::TQ::Warning(tqGui, 0, TQ_FILE_NAME, __LINE__, __func__, "Saving is not built: \"%s\" not saved",
                       name.toUtf8().constData());
    ShellServices::PrintToSystemLog(
        QStringLiteral("Saving documents is not built yet: \"%1\" was not saved").arg(name));
    ShellServices::Information(QStringLiteral("File %1 not saved").arg(path), true);
}
