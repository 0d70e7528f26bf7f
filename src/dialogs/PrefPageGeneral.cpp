// The preferences pages "General" and "Connection".
#include "PrefPages.h"

#include "ComActionId.h"
#include "DialogParts.h"

#include "PrefData.h"
#include "Resources.h"
#include "UserDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

// No button group is set up: radio buttons exclude each other when they share a parent widget, so
// each set of choices needs a group box of its own.
QRadioButton* radio(const char* text, bool checked)
{
    auto* button = new QRadioButton(QString::fromUtf8(text));
    button->setChecked(checked);
    return button;
}

// The same icon is drawn at the requested size, so the pictures beside the two size choices show
// the real difference between 16 and 32 pixels.
QLabel* picture(int side)
{
    auto* label = new QLabel;
    const QIcon icon(QString::fromUtf8(Resources::GetActionIconPath(PreferencesCommand)));
    label->setPixmap(icon.pixmap(side, side));
    return label;
}

// A line edit with a trailing folder button.
QLineEdit* pathEdit(const QString& text, QObject* receiver, void (PrefPageGeneral::*slot)())
{
    auto* edit = new QLineEdit(text);
    QAction* browse =
        edit->addAction(QFileIconProvider().icon(QFileIconProvider::Folder), QLineEdit::TrailingPosition);
    // The cast is unchecked, so the receiver has to be a PrefPageGeneral; both callers pass the
    // page itself.
    QObject::connect(browse, &QAction::triggered, static_cast<PrefPageGeneral*>(receiver), slot);
    return edit;
}
} // namespace

// Kept outside the unnamed namespace because the table and columns pages build their boxes with it
// too.
QCheckBox* new_QCheckBox(const char* text, bool checked)
{
    auto* box = new QCheckBox(QString::fromUtf8(text));
    box->setChecked(checked);
    return box;
}

// Only reads the settings. The controls are members because PrefDialog::Apply later copies their
// state back, in part by index, so the order in the radio lists matters.
PrefPageGeneral::PrefPageGeneral(QWidget* parent) : QWidget(parent)
{
    SystemLog = new_QCheckBox("System Log", PrefGlobal::PanelSystemLog);
    Debug = new_QCheckBox("Debug", PrefGlobal::PanelDebug);
    auto* panels = new QVBoxLayout;
    panels->addWidget(SystemLog);
    panels->addWidget(Debug);

    DebugLevel = new QComboBox;
    DebugLevel->setFixedWidth(100);
    DebugLevel->addItems(
        {"-1 Disabled", " 0 Minimum prints", " 1 Level", " 2 Level", " 3 Level", " 4 Level"});
    // The list begins with level -1, so the index is the level plus one: level -1 selects entry 0
    // and level 4 entry 5. A stored level outside the list is brought to the nearest end, for
    // example 9 to entry 5. ApplyDebugLevel subtracts the one again.
    DebugLevel->setCurrentIndex(qBound(0, PrefGlobal::DebugLevel + 1, DebugLevel->count() - 1));
    CreateLogFile = new_QCheckBox("Create Log file", PrefGlobal::CreateLogFile);
    auto* level = new QVBoxLayout;
    level->addWidget(DebugLevel);
    level->addWidget(CreateLogFile);
    auto* top = new QHBoxLayout;
    top->addWidget(DialogParts::Group("System Panel", panels));
    top->addWidget(DialogParts::Group("Debug Level", level));

    auto* icons = new QHBoxLayout;
    // "Large icons" must stay at index 1, since Apply reads that button alone to decide the size.
    IconRadios << radio("Small icons", !PrefGlobal::LargeIcons)
               << radio("Large icons", PrefGlobal::LargeIcons);
    icons->addWidget(IconRadios[0]);
    icons->addWidget(picture(16));
    icons->addWidget(IconRadios[1]);
    icons->addWidget(picture(32));
    icons->addStretch();

    // The two conditions are opposites, so one button is checked for whatever value is stored;
    // anything but 0 counts as the program directory.
    HomeDirectory = radio("Users home directory", PrefGlobal::IniFileLocation == 0);
    ProgramDirectory = radio(" Program directory", PrefGlobal::IniFileLocation != 0);
    auto* location = new QHBoxLayout;
    location->addWidget(HomeDirectory);
    location->addWidget(ProgramDirectory);
    IniLocation = DialogParts::Group("Ini-file location", location);
    // Without a settings file path there is nothing to move. ApplyIniLocation also tests this
    // enabled state and then leaves the location alone.
    IniLocation->setEnabled(!PrefGlobal::IniFilePath.isEmpty());

    auto* grid = new QGridLayout;
    const char* const gridTexts[4] = {"No grid", "Both lines", "Horizontal lines", "Vertical lines"};
    for (int i = 0; i < 4; ++i)
    {
        // The position in the list is the stored GridMode value, so reordering the texts would
        // change the meaning of saved settings.
        GridRadios << radio(gridTexts[i], PrefGlobal::ParamsTabTable.GridMode == i);
        // Fills the grid by columns: modes 0 and 1 go in the first column, 2 and 3 in the second.
        grid->addWidget(GridRadios[i], i % 2, i / 2);
    }

    DiffProgram = pathEdit(PrefGlobal::CompareProgramm, this, &PrefPageGeneral::SelectDiffExe);
    SaveDirectory = pathEdit(PrefGlobal::DefaultSaveDir, this, &PrefPageGeneral::SelectDefaultDir);
    auto* diff = new QHBoxLayout;
    diff->addWidget(DiffProgram);
    auto* save = new QHBoxLayout;
    save->addWidget(SaveDirectory);

    ShowOnStartup =
        new_QCheckBox("On startup: auto-open documents from last session", PrefGlobal::ShowOnStartup);
    AutoUpgrade = new_QCheckBox("Automatically check updates", PrefGlobal::AutoUpgrade);
    auto* misc = new QVBoxLayout;
    misc->addWidget(ShowOnStartup);
    misc->addWidget(AutoUpgrade);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DialogParts::Group("Icons size", icons));
    layout->addWidget(IniLocation);
    layout->addWidget(DialogParts::Group("Grid", grid));
    layout->addWidget(DialogParts::Group("Diff application", diff));
    layout->addWidget(DialogParts::Group("Default save directory", save));
    layout->addWidget(DialogParts::Group("Misc", misc));
    layout->addSpacing(12);
    layout->addStretch();
}

// Programs of this platform have no suffix, so every file is offered.
void PrefPageGeneral::SelectDiffExe()
{
    const QString path = UserDialogs::Current().GetOpenFileName(this, "Diff Application", QDir::currentPath(),
                                                                "All files (*)");
    // A cancelled file dialog gives a null string, and the field then keeps its text. A chosen
    // path reaches the settings only through Apply.
    if (!path.isNull()) DiffProgram->setText(path);
}

// Symbolic links are not resolved, so the field shows the path as the user picked it and not the
// link's target.
void PrefPageGeneral::SelectDefaultDir()
{
    const QString path = UserDialogs::Current().GetExistingDirectory(
        this, "Default save directory", QDir::currentPath(),
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (!path.isNull()) SaveDirectory->setText(path);
}

// The address shown is the front of the history, where ApplyConnection puts the address last
// applied. The history can be empty, and first() must not be called on an empty list, hence the
// test. Ports are handled as plain text in both directions.
PrefPageConnect::PrefPageConnect(QWidget* parent) : QWidget(parent)
{
    IpAddress =
        new QLineEdit(PrefGlobal::ConnectIpList.isEmpty() ? QString() : PrefGlobal::ConnectIpList.first());
    FirstPort = new QLineEdit(PrefGlobal::FirstPort);
    SecondPort = new QLineEdit(PrefGlobal::SecondPort);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Ip address"), 0, 0);
    grid->addWidget(IpAddress, 0, 1);
    grid->addWidget(new QLabel("First port"), 1, 0);
    grid->addWidget(FirstPort, 1, 1);
    grid->addWidget(new QLabel("Second port"), 2, 0);
    grid->addWidget(SecondPort, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DialogParts::Group("Connection settings", grid));
    layout->addSpacing(12);
    layout->addStretch();
}
