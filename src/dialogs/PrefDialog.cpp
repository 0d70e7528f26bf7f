/*
 * Shows six preference pages in a stack, chosen through a list beside it, with Ok, Cancel and
 * Apply below. A page's list row is also its stack index. Apply starts disabled and is enabled by
 * user input, which reaches EnableApply through the event filter and through widget signals. Ok
 * clicks Apply and closes, so the enabled state of Apply decides whether anything is applied.
 */
#include "PrefDialog.h"

#include "PrefPages.h"
#include "ShellMessages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace
{
// The order must match the one in which the constructor adds the pages, as changePage uses the row
// as stack index: "Connection", row 3, opens Connect, index 3.
const char* const PageNames[] = {"General",    "Table Panel", "Table Columns",
                                 "Connection", "Colorizing",  "Fonts"};
} // namespace

PrefDialog::PrefDialog(QWidget* parent) : QDialog(parent)
{
    PagesList = new QListWidget;
    PagesList->setContentsMargins(0, 20, 0, 0);
    PagesList->setViewMode(QListView::ListMode);
    PagesList->setIconSize(QSize(25, 20));
    PagesList->setMovement(QListView::Static);
    PagesList->setMaximumWidth(160);
    PagesList->setSpacing(1);

    PagesStack = new QStackedWidget;
    General = new PrefPageGeneral;
    TablePage = new PrefPageTable;
    ColumnsPage = new PrefPageColumns;
    Connect = new PrefPageConnect;
    Colors = new PrefPageColors;
    FontsPage = new PrefPageFonts;
    for (QWidget* page :
         std::initializer_list<QWidget*>{General, TablePage, ColumnsPage, Connect, Colors, FontsPage})
        PagesStack->addWidget(page);
    // Connected after the pages are added: adding the first one makes it current, which would
    // already call PageChanged.
    connect(PagesStack, &QStackedWidget::currentChanged, this, &PrefDialog::PageChanged);
    PagesStack->setContentsMargins(0, 0, 0, 0);
    PagesStack->setStyleSheet("QStackedWidget {border:1px solid #bdbdbd}");

    OkButton = new QPushButton("Ok");
    CancelButton = new QPushButton("Cancel");
    ApplyButton = new QPushButton("Apply");
    ApplyButton->setEnabled(false);
    createIcons();
    // Must follow createIcons, which fills the list and connects changePage.
    PagesList->setCurrentRow(0);
    connect(OkButton, &QPushButton::clicked, this, &PrefDialog::Ok);
    connect(ApplyButton, &QPushButton::clicked, this, &PrefDialog::Apply);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::close);

    auto* pages = new QHBoxLayout;
    pages->addWidget(PagesList);
    pages->addWidget(PagesStack, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(ApplyButton);
    // Installing this layout gives the list, the stack and the buttons their parent, and with it
    // their owner.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pages);
    layout->addStretch(1);
    layout->addSpacing(12);
    layout->addLayout(buttons);

    // Only widgets that exist by now are covered, and ApplyButton must exist already, since the
    // filter reads it.
    for (int i = 0; i < PagesStack->count(); ++i)
        SetOnChangeFilter(PagesStack->widget(i));
    connect(Colors, &PrefPageColors::Edited, this, &PrefDialog::EnableApply);
    setWindowTitle("Preferences");
    activateWindow();
}

void PrefDialog::createIcons()
{
    for (const char* name : PageNames)
    {
        auto* item = new QListWidgetItem(PagesList);
        item->setText(name);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }
    connect(PagesList, &QListWidget::currentItemChanged, this, &PrefDialog::changePage);
}

void PrefDialog::changePage(QListWidgetItem* current, QListWidgetItem* previous)
{
    // When the list has no current item, the page of the previous one stays.
    if (!current) current = previous;
    if (current) PagesStack->setCurrentIndex(PagesList->row(current));
}

// Only logs and changes no state. An index without a page logs 0.
void PrefDialog::PageChanged(int index)
{
    int modified = 0;
    if (QWidget* page = PagesStack->widget(index))
    {
        for (const QWidget* widget : page->findChildren<QWidget*>())
            if (widget->isWindowModified()) modified = 1;
    }
    Halvo::TQ::Print(tqGui, 0, 1, "PageChanged", "Is modified %d", modified);
}

// Besides mouse presses and key presses, the signals that only the user's
// own input emits enable Apply: a wheel turned over a combo box, say, is
// neither a press nor a key, and Ok would drop the choice.
void PrefDialog::SetOnChangeFilter(QWidget* page)
{
    for (QWidget* widget : page->findChildren<QWidget*>())
    {
        // Only the first characters are compared, so classes whose names begin with QGroupBox or
        // QLabel get no filter either.
        const char* className = widget->metaObject()->className();
        if (qstrncmp(className, "QGroupBox", 9) != 0 && qstrncmp(className, "QLabel", 6) != 0)
            widget->installEventFilter(this);
        if (auto* box = qobject_cast<QComboBox*>(widget))
            connect(box, QOverload<int>::of(&QComboBox::activated), this, &PrefDialog::EnableApply);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            connect(button, &QAbstractButton::clicked, this, &PrefDialog::EnableApply);
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            connect(edit, &QLineEdit::textEdited, this, &PrefDialog::EnableApply);
    }
}

void PrefDialog::EnableApply()
{
    ApplyButton->setEnabled(true);
}

// Returning false lets the event reach the widget, so the press that enables Apply also does its
// usual work.
bool PrefDialog::eventFilter(QObject*, QEvent* event)
{
    if (!ApplyButton->isEnabled() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress))
        EnableApply();
    return false;
}

// A disabled Apply ignores the click: nothing is applied without input.
void PrefDialog::Ok()
{
    // click() emits clicked at once, so Apply has run by the time close() is called.
    ApplyButton->click();
    close();
}
