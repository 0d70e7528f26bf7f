#include "ImportDialog.h"

#include "PrefData.h"
#include "ShellMessages.h"

#include <QGridLayout>
#include <QPushButton>

bool& ImportDialog::WasEdited = PrefGlobal::ImportWasEdited;
QList<ExternImportData> ImportDialog::ExternFoundedArray;
int ImportDialog::ActiveExternImportCount = 0;

ImportDialog::ImportDialog(QWidget* parent) : QDialog(parent)
{
    setFont(PrefGlobal::Fonts[3]);
    setObjectName("ImportDialog");
    setWhatsThis("Import dialog");
    setStyleSheet("QToolTip { color: brown; background-color: white; border: 1px solid grey; }");
    setMinimumWidth(680);
    auto* grid = new QGridLayout(this);
    LoadFormatsButton = new QPushButton("Load Formats", this);
    grid->addWidget(LoadFormatsButton, 16, 10);
    connect(LoadFormatsButton, &QPushButton::pressed, this, &ImportDialog::LoadOtherFormats);
}

ImportDialog::~ImportDialog() = default;

bool ImportDialog::TreeCheckImport(QTreeWidgetItem*)
{
    const int count = static_cast<int>(PrefGlobal::ImportModesList.size());
    for (int i = 0; i < count; ++i)
    {
        if (SimpleCheckImportElement(i) == ImportCheckPart::Good) continue;
        ShellMessages::Current().PrintToStatusBar(TimerErrorMsg, false);
        return false;
    }
    return true;
}

void ImportDialog::TreeRedrawImportData(int, int) {}
