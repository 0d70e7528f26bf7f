/*
 * Shows a table's auxiliary tree in a dock and turns the chosen items into search expressions.
 * DrawAuxTree makes one item per node in list order, with a colour in column 0 and the value in
 * column 1; SetPanesPosition finds items again by that order, and the expression methods read the
 * values back from column 1. The filter and selection commands go through SelectedExpression and
 * the tab's quick search, while the graph commands hand the items themselves to the graph link.
 * The table and the tab are used through plain pointers.
 */
#include "PaneDocks.h"

#include "ComActionId.h"
#include "DockTitlebar.h"
#include "Fields.h"
#include "GraphLink.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "ShellServices.h"
#include "TabBase.h"
#include "TabSidePanes.h"
#include "TabQuickSearch.h"
#include "TabTable.h"
#include "TqTable.h"
#include "TqTableSearch.h"
#include "UserDialogs.h"
#include "ValueExpression.h"
#include "VtlGlobals.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>

namespace
{
constexpr int ExpressionLimit = 1099;

// Both range checks come before the lookup, since the field number is used directly as an index
// into the name table.
QString fieldTitle(int field)
{
    if (field < 0) return QString();
    if (field >= FIELD_Nums) return QStringLiteral("INCORRECT VALUE");
    return QString::fromLatin1(enumTable_FIELD[field].Text);
}
} // namespace

// The leading 1 is what Qt's SLOT() macro puts before a slot's signature. These names are plain
// strings, so renaming a slot without changing its entry here still compiles. The entry with -1
// closes the list.
const ComActionBinding PaneDocks::ComActionList[] = {
    {QuickFilterCommand, "1QuickFilter()", nullptr},
    {QuickSelectionCommand, "1QuickSelection()", nullptr},
    {HideOthersOnGraphCommand, "1HideOnGraph()", nullptr},
    {RemoveFilterCommand, "1RemovePanesFilter()", nullptr},
    {RemoveSelectionCommand, "1RemovePanesSelection()", nullptr},
    {ShowAllTidsOnGraphCommand, "1ShowAllOnGraph()", nullptr},
    {-1, nullptr, nullptr},
};

const char* const PaneDocks::NoExpressionText = "No search expression can be built from these values";

PaneDocks::PaneDocks(const QString& title, TabBase* tab)
    : QDockWidget(title, tab), Table(tab->RecordTable()), Tab(tab)
{
    // Fills Actions, which the context menu indexes by command without a null check; the
    // destructor gives them back through DeleteActions.
    ComActions::CreateActions(this, *this, ComActionList, true);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    setStyleSheet(
        QStringLiteral("QDockWidget::title{background:#fafafa; padding-left:5px; padding-top:2px}"));
    Tree = new QTreeWidget(this);
    Tree->setColumnCount(2);
    Tree->setHeaderHidden(true);
    Tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Tree->setFont(PrefGlobal::Fonts[PrefGlobal::SidePanelsFont]);
    Tree->setStyleSheet(QStringLiteral("QTreeView {border:1px solid #e9e9e9}"));
    Tree->header()->setStretchLastSection(true);
    // Without this policy the tree would not emit customContextMenuRequested, and the menu would
    // never open.
    Tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Tree, &QTreeWidget::customContextMenuRequested, this, &PaneDocks::customMenuRequested);
    setWidget(Tree);
}

PaneDocks::~PaneDocks()
{
    ComActions::DeleteActions(*this);
}

// A negative Field2 means a tree of one level: the title is then "Tree: A" instead of "Tree: A/B".
QString PaneDocks::TreeTitle() const
{
    const AuxTreeList& tree = Table->AuxTree;
    QString text = QStringLiteral("Tree: ") + fieldTitle(tree.Field1);
    if (tree.Field2 >= 0) text += QLatin1Char('/') + fieldTitle(tree.Field2);
    return text;
}

// New items stay collapsed; the flag of CollapseExpandOnRedrawCommand is only stored.
void PaneDocks::DrawAuxTree()
{
    const AuxTreeList& aux = Table->AuxTree;
    if (Titlebar) Titlebar->Title->setText(QStringLiteral("    ") + TreeTitle());
    setWindowTitle(QStringLiteral("Outline"));
    // Deletes the old items, so item pointers taken before a redraw must not be used after it.
    Tree->clear();
    QList<QTreeWidgetItem*> items;
    for (const AuxTreeNode1* node = aux.First; node; node = node->Next)
    {
        auto* item = new QTreeWidgetItem();
        item->setText(0, QStringLiteral("   "));
        item->setBackground(0, PrefGlobal::GetSelectColor(static_cast<int>(node->Number)));
        item->setText(1, ShellServices::FromEngine(node->Value));
        if (aux.Field2 >= 0)
            for (const AuxTreeNode2* child = node->First; child; child = child->Next)
            {
                auto* sub = new QTreeWidgetItem(item);
                sub->setText(1, ShellServices::FromEngine(child->Value));
            }
        items.append(item);
    }
    // The items are complete before the tree takes them over, so the view handles one insertion
    // instead of one per node.
    Tree->addTopLevelItems(items);
    Tree->scrollToTop();
    Tree->resizeColumnToContents(0);
    // The tab may lack this action; the preference then keeps its value.
    if (QAction* collapse = Tab->Actions[CollapseExpandOnRedrawCommand])
        Tab->ChangeablePrefs().ExpandNewHistoryItem = collapse->isChecked();
}

// A record whose node or item is missing (a tree built from other content)
// leaves the pane as it is.
void PaneDocks::SetPanesPosition()
{
    const int row = Tab->SidePanes().LastSyncRow();
    if (row < 0 || row >= Table->Size) return;
    Table->Prefs.CurPossition = row;
    // Closing everything first leaves just the node of this row open afterwards.
    Tree->collapseAll();
    const TqdRecord& rec = (*Table)[row];
    const AuxTreeNode1* node = Table->AuxTree.FindRecordByField1(rec);
    if (!node) return;
    int index = 0;
    // The node's position in the list is the item's position in the tree, because DrawAuxTree adds
    // them in the same order. The text comparison below catches a tree drawn from other nodes.
    for (const AuxTreeNode1* n = Table->AuxTree.First; n && n != node; n = n->Next)
        ++index;
    QTreeWidgetItem* item = Tree->topLevelItem(index);
    if (!item || item->text(1) != ShellServices::FromEngine(node->Value))
    {
        Halvo::TQ::Warning(tqGui, 0, TQ_FILE_NAME, __LINE__, __func__, "Aux tree: no item for row %d", row);
        return;
    }
    item->setExpanded(true);
    if (Table->AuxTree.Field2 < 0)
    {
        Tree->setCurrentItem(item);
        return;
    }
    const char* value = rec.DisplayString(Table->AuxTree.Field2);
    const AuxTreeNode2* sub = node->FindSubnode(value);
    int subIndex = 0;
    for (const AuxTreeNode2* s = node->First; s && s != sub; s = s->Next)
        ++subIndex;
    // A child is looked up only when the subnode exists, so the test below can read sub->Value
    // once child is known to be set.
    QTreeWidgetItem* child = sub ? item->child(subIndex) : nullptr;
    if (!child || child->text(1) != ShellServices::FromEngine(sub->Value))
    {
        Halvo::TQ::Warning(tqGui, 0, TQ_FILE_NAME, __LINE__, __func__, "Aux tree: no subitem for row %d",
                           row);
        return;
    }
    Tree->setCurrentItem(child);
}

// Builds one comparison: the field's key, "==" and the quoted value. An empty result means that no
// term can be made, either because the field is out of range or because Quote gave nothing back.
QString PaneDocks::Term(int field, const QString& value)
{
    if (field < 0 || field >= FIELD_Nums) return QString();
    const QByteArray quoted = ValueExpression::Quote(value.toUtf8(), "==");
    if (quoted.isEmpty()) return QString();
    return QString::fromLatin1(ValueExpression::FieldKey(field)) + QStringLiteral("==") +
           QString::fromUtf8(quoted);
}

QString PaneDocks::CreateSearchExpression(QTreeWidgetItem* item) const
{
    if (!item) return QString();
    QTreeWidgetItem* parent = item->parent();
    QTreeWidgetItem* top = parent ? parent : item;
    const QString first = Term(Table->AuxTree.Field1, top->text(1));
    if (first.isEmpty() || !parent) return first;
    const QString second = Term(Table->AuxTree.Field2, item->text(1));
    // Returning the first term alone would match more records than the chosen child stands for, so
    // the whole expression is given up.
    if (second.isEmpty()) return QString();
    return first + QStringLiteral(" && ") + second;
}

// Items without a term are left out and the others still count. The terms get no brackets, so the
// text counts on && binding tighter than ||: a child and a top item give "a && b || c".
QString PaneDocks::WholeSearchExpression(const QList<QTreeWidgetItem*>& items) const
{
    QStringList terms;
    for (QTreeWidgetItem* item : items)
    {
        const QString term = CreateSearchExpression(item);
        if (!term.isEmpty()) terms.append(term);
    }
    return terms.join(QStringLiteral(" || "));
}

QString PaneDocks::SelectedExpression()
{
    const QList<QTreeWidgetItem*> items = Tree->selectedItems();
    if (items.isEmpty()) return QString();
    const QString text = WholeSearchExpression(items);
    // The limit is in UTF-8 bytes, not characters: 600 letters of two bytes each make at least
    // 1200 and are refused. Having no selection returns earlier without a message; only a
    // selection that gives no usable text is reported.
    if (text.isEmpty() || text.toUtf8().size() > ExpressionLimit)
    {
        ShellServices::PrintToStatusBar(QString::fromLatin1(NoExpressionText), false);
        return QString();
    }
    return text;
}

void PaneDocks::QuickFilter()
{
    const QString text = SelectedExpression();
    if (text.isEmpty() ||
        !Tab->QuickSearch().AddStringToSearchHistory(text, true, TqTableSearch::SEARCH_EXPRESSION))
        return;
    // The filter calls take no text: the expression was handed over through the quick search
    // above, so that step has to succeed first. The guard lives until the method returns and so
    // spans both the question and the filtering.
    TabMarks::FilterUpdatesGuard guard{Tab->Marks()};
    if (Tab->Marks().AskPreFilter(false)) Tab->Marks().ApplyFilterByExpression(false);
}

void PaneDocks::QuickSelection()
{
    const QString text = SelectedExpression();
    if (text.isEmpty() ||
        !Tab->QuickSearch().AddStringToSearchHistory(text, true, TqTableSearch::SEARCH_EXPRESSION))
        return;
    // As in QuickFilter, the expression reaches this call through the quick search, not as an
    // argument.
    Tab->Marks().SelectByExpression(Tab->ViewPrefs().ColorSelect);
}

void PaneDocks::customMenuRequested(QPoint pos)
{
    MenuIndex = Tree->indexAt(pos);
    QTreeWidgetItem* at = Tree->itemAt(pos);
    if (!at) return;
    QList<QTreeWidgetItem*> items = Tree->selectedItems();
    // A click can leave a current item without any selected one; the menu then works with the
    // current item.
    if (items.isEmpty() && Tree->currentItem()) items.append(Tree->currentItem());
    const QString expression = WholeSearchExpression(items);
    QMenu menu(this);
    if (QAction* find = Tab->Actions[CustomFindCommand])
    {
        // This action belongs to the tab and is changed anew for each menu. The label is shortened
        // for display, while the data carries the full expression.
        find->setText(QStringLiteral("Find: ") + VtlGlobals::CutStringToLenth(expression));
        find->setData(expression);
        menu.addAction(find);
    }
    menu.addSeparator();
    Actions[QuickFilterCommand]->setEnabled(!Table->FilterOn && Tab->GraphRole() != 1);
    menu.addAction(Actions[QuickFilterCommand]);
    menu.addAction(Actions[QuickSelectionCommand]);
    menu.addSeparator();
    if (QAction* collapse = Tab->Actions[CollapseExpandOnRedrawCommand]) menu.addAction(collapse);
    // The position is relative to the viewport, so the viewport has to map it. The menu does not
    // own the actions added to it, so they outlive it.
    UserDialogs::Current().ExecMenu(&menu, Tree->viewport()->mapToGlobal(pos));
}

// Role 1 uses the tab's own graph and role 2 the one that a TabTable holds; other roles, or a
// failed cast, give null, which the callers check.
GraphWidgetLink* PaneDocks::Graph() const
{
    if (Tab->GraphRole() == 1) return Tab->OwnGraphWidget();
    auto* source = Tab->GraphRole() == 2 ? qobject_cast<TabTable*>(Tab) : nullptr;
    return source ? source->GraphWidget() : nullptr;
}

// Without a selection the current item stands for it during the call.
void PaneDocks::HideOnGraph()
{
    GraphWidgetLink* graph = Graph();
    if (!graph) return;
    QList<QTreeWidgetItem*> items = Tree->selectedItems();
    QTreeWidgetItem* borrowed = nullptr;
    if (items.isEmpty() && Tree->currentItem())
    {
        borrowed = Tree->currentItem();
        borrowed->setSelected(true);
        items.append(borrowed);
    }
    graph->ShowOrHideRElements(items, true);
    // An item is borrowed only when nothing was selected, so this never undoes a selection the
    // user made.
    if (borrowed) borrowed->setSelected(false);
}

void PaneDocks::ShowAllOnGraph()
{
    if (GraphWidgetLink* graph = Graph()) graph->ShowOrHideRElements({}, true);
}

void PaneDocks::RemovePanesFilter()
{
    // The tree's selection goes before the question is asked, so it stays cleared even when the
    // filter is kept.
    Tree->clearSelection();
    if (Tab->Marks().AskPreFilter(true)) Tab->ClearFilter();
}

void PaneDocks::RemovePanesSelection()
{
    Tree->clearSelection();
    Tab->ClearSelection();
}

// Walks the table's nodes as DrawAuxTree does, not the items on screen. Each value ends its line
// and children are indented by four blanks; an empty tree gives an empty string.
QString PaneDocks::TreeText() const
{
    QString text;
    const AuxTreeList& aux = Table->AuxTree;
    for (const AuxTreeNode1* node = aux.First; node; node = node->Next)
    {
        text += ShellServices::FromEngine(node->Value) + QLatin1Char('\n');
        if (aux.Field2 >= 0)
            for (const AuxTreeNode2* child = node->First; child; child = child->Next)
                text += QStringLiteral("    ") + ShellServices::FromEngine(child->Value) + QLatin1Char('\n');
    }
    return text;
}
