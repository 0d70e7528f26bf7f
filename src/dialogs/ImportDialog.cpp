// The editor's window: its widgets, their places in the grid and their
// connections.
#include "ImportDialog.h"

#include "ComActionId.h"
#include "ErrorLabel.h"
#include "ImportFormatChoice.h"
#include "ImportSequenceWindow.h"
#include "ImportTestLoad.h"
#include "PrefData.h"
#include "Resources.h"
#include "TreeEditDelegate.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileIconProvider>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

// A reference, so setting it in the dialog changes the preference itself, and the value outlives
// the dialog.
bool& ImportDialog::WasEdited = PrefGlobal::ImportWasEdited;
QList<ExternImportData> ImportDialog::ExternFoundedArray;
int ImportDialog::ActiveExternImportCount = 0;
const QBrush ImportDialog::ImportOkBrush(QColor(250, 250, 250), Qt::SolidPattern);
const QBrush ImportDialog::ImportErrorBrush(QColor(255, 178, 178), Qt::SolidPattern);
// Each entry holds a pattern and its explanation in one string, split by a hyphen with a space on
// both sides. The last pattern contains a hyphen of its own, without spaces, so a bare hyphen does
// not mark the end of a pattern.
const QStringList ImportDialog::RersList = {
    ".* - any symbol zero or more times",
    ".+ - any symbol one or more times",
    "(.*?) - group of any number of chars, not greedy",
    "^(.{26}) - 26 symbols at a line beginning",
    "(.{26})$ - 26 symbols at a line end",
    "\\s*([\\w\\-]*) - number of spaces following by some identi-fier",
};
const QStringList ImportDialog::SimpleCharList = {".", ";", "-", "~"};

// The order of the steps matters. The three helpers are created before the widgets because
// MakeWidgets connects a signal to Tester, so their constructors cannot count on a widget being
// there yet. MakeLayout then needs all the widgets, and the tree is filled last, when its signals
// are already connected.
ImportDialog::ImportDialog(QWidget* parent) : QDialog(parent)
{
    Resources::Register();
    setFont(PrefGlobal::Fonts[3]);
    setObjectName("ImportDialog");
    setWhatsThis("Import dialog");
    setStyleSheet("QToolTip { color: brown; background-color: white; border: 1px solid grey; }");
    setMinimumWidth(680);
    SequenceWindow = new ImportSequenceWindow(*this);
    Choice = new ImportFormatChoice(*this);
    Tester = new ImportTestLoad(*this);
    MakeWidgets();
    MakeLayout();
    TreeRedrawImportData(-1, 1);
    // Nothing has been clicked yet, so the click handler is called by hand to start with the first
    // format. An empty tree has no first item and skips this.
    if (QTreeWidgetItem* first = Tree->topLevelItem(0)) onTreeItemClicked(first, 1);
    Tree->setFocus();
}

ImportDialog::~ImportDialog()
{
    // The widgets die after this body: a focused edit losing its focus then
    // would call a slot of an editor already half gone.
    for (QObject* child : findChildren<QObject*>())
    {
        // findChildren goes through all levels, so edits nested in group boxes are covered as
        // well. The call cuts the connections that lead to the dialog, including the lambdas that
        // have it as context object, but not those that lead to Tester.
        QObject::disconnect(child, nullptr, this, nullptr);
        // Qt ignores this for a child on which the dialog never installed a filter, so no record
        // of them is needed.
        child->removeEventFilter(this);
    }
    ReleaseGrabs();
    delete Popup.data();
}

// For slots without parameters. The "Add Sub-template" and "Cancel" buttons are built by hand
// because their handlers are called through lambdas.
QPushButton* ImportDialog::CommandButton(const QString& text, void (ImportDialog::*slot)())
{
    auto* button = new QPushButton(text, this);
    // In a QDialog a push button is auto-default unless told otherwise, and one that has the focus
    // would take the Enter key away from Ok.
    button->setAutoDefault(false);
    connect(button, &QPushButton::pressed, this, slot);
    return button;
}

void ImportDialog::MakeWidgets()
{
    Tree = new QTreeWidget(this);
    Tree->setObjectName("FormatTree");
    // Needs Tree to exist and connects its signals, so it comes straight after the tree is
    // created.
    SetUpTree();
    TestFile = new QLineEdit(this);
    TestFile->setObjectName("TestFile");
    QAction* folder =
        TestFile->addAction(QFileIconProvider().icon(QFileIconProvider::Folder), QLineEdit::TrailingPosition);
    connect(folder, &QAction::triggered, Tester, &ImportTestLoad::SelectImportFile);
    RegularString = new QLineEdit(this);
    RegularString->setObjectName("RegularString");
    RegularString->setReadOnly(true);
    RegularString->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    JavaBox = new QCheckBox("Consider As Error", this);
    connect(JavaBox, &QCheckBox::stateChanged, this, &ImportDialog::JavaExceptionBoxChecked);
    Fields = new QTableWidget(this);
    Fields->setObjectName("FieldTable");
    CreateButton = CommandButton("Create new", &ImportDialog::TreeAddNewImportData);
    DuplicateButton = CommandButton("Duplicate", &ImportDialog::TreeDuplicateImportData);
    AddSubButton = new QPushButton("Add Sub-template", this);
    AddSubButton->setAutoDefault(false);
    connect(AddSubButton, &QPushButton::pressed, this, [this] { TreeAddSubData(false); });
    MoveUpButton = CommandButton("Move Up", &ImportDialog::TreeImportUp);
    MoveDownButton = CommandButton("Move Down", &ImportDialog::TreeImportDown);
    DeleteButton = CommandButton("Delete", &ImportDialog::TreeRemoveImportData);
    SequenceButton = CommandButton("View Sequence", &ImportDialog::ChooseFieldSequence);
    TryButton = CommandButton("Try Test File", &ImportDialog::TryTestFile);
    LoadFormatsButton = CommandButton("Load Formats", &ImportDialog::LoadOtherFormats);
    HelpButton = CommandButton("Help", &ImportDialog::ShowHelp);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setAutoDefault(false);
    connect(CancelButton, &QPushButton::pressed, this, [this] { CancelEdit(); });
    OkButton = new QPushButton("Ok", this);
    // Enter in a line edit of the dialog presses this button. Such a press emits released too, so
    // it reaches OkEdit just like the mouse does.
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::released, this, &ImportDialog::OkEdit);
    ModeGroup = MakeModeGroup();
    SmallButtons = MakeSmallButtons();
    // With WidgetShortcut the key works just while the tree itself has the focus. Delete pressed
    // in the test file edit or in an open cell editor still deletes text there and not a format.
    auto* del = new QShortcut(QKeySequence::Delete, Tree, nullptr, nullptr, Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, &ImportDialog::TreeRemoveImportData);
}

void ImportDialog::SetUpTree()
{
    Tree->setColumnCount(3);
    Tree->setSelectionMode(QAbstractItemView::SingleSelection);
    Tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Tree->setColumnWidth(0, 40);
    Tree->setColumnWidth(1, 350);
    // The tree keeps its items sorted by column 0, so their place on screen follows that column's
    // value and not the order in which they were inserted.
    Tree->setSortingEnabled(true);
    Tree->sortByColumn(0, Qt::AscendingOrder);
    // A click on the header would otherwise sort by another column and lose the order kept in
    // column 0.
    Tree->header()->setSectionsClickable(false);
    Tree->header()->setSortIndicatorShown(false);
    // A double click opens the cell editor, as set on the next line, so it must not also fold the
    // branch.
    Tree->setExpandsOnDoubleClick(false);
    Tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    auto* header = new QTreeWidgetItem;
    header->setText(1, "Format name");
    header->setText(2, "Extension");
    QFont bold = PrefGlobal::Fonts[0];
    bold.setBold(true);
    for (int c = 1; c < 3; ++c)
    {
        header->setTextAlignment(c, Qt::AlignCenter);
        header->setFont(c, bold);
    }
    Tree->setHeaderItem(header);
    // setItemDelegate does not take ownership, so the dialog is made the delegate's parent and
    // deletes it.
    Delegate = new TreeEditDelegate(this);
    Tree->setItemDelegate(Delegate);
    connect(Tree, &QTreeWidget::itemClicked, this, &ImportDialog::onTreeItemClicked);
    connect(Tree, &QTreeWidget::currentItemChanged, this, &ImportDialog::onTreeCurrentItemChanged);
    // itemChanged is emitted for changes made by code as well as by the user, so filling or
    // renaming items also reaches onTreeItemChanged unless the tree's signals are blocked.
    connect(Tree, &QTreeWidget::itemChanged, this, &ImportDialog::onTreeItemChanged);
}

QGroupBox* ImportDialog::MakeModeGroup()
{
    auto* group = new QGroupBox("Expression mode", this);
    auto* grid = new QGridLayout(group);
    auto* one = new QRadioButton("One delimiter", group);
    auto* regexp = new QRadioButton("Regular expression", group);
    ModeButtons = new QButtonGroup(group);
    // The ids 0 and 1 are what onDelimitersClicked receives. idClicked comes from clicks and not
    // from setChecked, so selecting a mode in code does not run the slot.
    ModeButtons->addButton(one, 0);
    ModeButtons->addButton(regexp, 1);
    DelimiterEdit = new QLineEdit(";", group);
    DelimiterEdit->setObjectName("Delimiter");
    QFont larger = DelimiterEdit->font();
    larger.setPointSize(larger.pointSize() + 1);
    DelimiterEdit->setFont(larger);
    DelimiterEdit->setFixedWidth(22);
    grid->addWidget(one, 0, 0);
    grid->addWidget(DelimiterEdit, 0, 1);
    grid->addWidget(regexp, 1, 0, 1, 2);
    connect(ModeButtons, &QButtonGroup::idClicked, this, &ImportDialog::onDelimitersClicked);
    connect(DelimiterEdit, &QLineEdit::editingFinished, this, &ImportDialog::DlmtEditingFinished);
    // 130 pixels, unless the font needs more to show the radio buttons' texts
    group->setFixedWidth(std::max(130, group->sizeHint().width()));
    return group;
}

QGroupBox* ImportDialog::MakeSmallButtons()
{
    auto* box = new QGroupBox(this);
    box->setObjectName("SmallButtons");
    box->setStyleSheet("QGroupBox#SmallButtons{border:0}");
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    // One line per button, from top to bottom in the order shown. A new button needs a line here
    // with a slot that takes no arguments.
    const struct
    {
        QIcon Icon;
        const char* Name;
        void (ImportDialog::*Slot)();
    } buttons[] = {
        {Resources::GetIcon("Add", ".ico"), "AddField", &ImportDialog::AddNewFieldData},
        {QIcon(Resources::GetActionIconPath(EraseCommand)), "DeleteField", &ImportDialog::DeleteFieldRow},
        {QIcon(Resources::GetActionIconPath(JumpUpCommand)), "FieldTop", &ImportDialog::MoveFieldTop},
        {QIcon(Resources::GetActionIconPath(NavigateUpCommand)), "FieldUp", &ImportDialog::MoveFieldUp},
        {QIcon(Resources::GetActionIconPath(NavigateDownCommand)), "FieldDown", &ImportDialog::MoveFieldDown},
        {QIcon(Resources::GetActionIconPath(JumpDownCommand)), "FieldBottom", &ImportDialog::MoveFieldBottom},
    };
    for (const auto& b : buttons)
    {
        auto* button = new QPushButton(b.Icon, QString(), box);
        button->setObjectName(b.Name);
        button->setAutoDefault(false);
        connect(button, &QPushButton::pressed, this, b.Slot);
        column->addWidget(button);
    }
    return box;
}

// Columns 0 to 9 hold the tree, the two edits and the field table, and column 10 holds the command
// buttons. The small buttons share the table's rows, in column 9, which is why the table is one
// column narrower than the tree.
void ImportDialog::MakeLayout()
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(Tree, 0, 0, 8, 10);
    grid->addWidget(new QLabel("Test File:", this), 8, 0);
    grid->addWidget(TestFile, 8, 1, 1, 9);
    grid->addWidget(new QLabel("Expression:", this), 9, 0);
    grid->addWidget(RegularString, 9, 1, 1, 9);
    grid->addWidget(Fields, 10, 0, 11, 9);
    grid->addWidget(SmallButtons, 14, 9, 6, 1);
    QWidget* column[] = {CreateButton, DuplicateButton, AddSubButton, MoveUpButton, MoveDownButton,
                         DeleteButton, SequenceButton,  TryButton,    JavaBox};
    // The bound must match the nine entries above. A tenth would land in row 9, where the mode
    // group starts, so that group would have to move down too.
    for (int row = 0; row < 9; ++row)
        grid->addWidget(column[row], row, 10);
    grid->addWidget(ModeGroup, 9, 10, 3, 1);
    grid->addWidget(LoadFormatsButton, 16, 10);
    grid->addWidget(HelpButton, 17, 10);
    grid->addWidget(OkButton, 18, 10);
    grid->addWidget(CancelButton, 19, 10);
}
