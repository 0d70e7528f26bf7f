// The column header drag: its decisions as pure functions, then the
// window's drag events while a drag is set up, on a view that records what
// the window asks of it.
#include "HeaderDrag.h"
#include "OpenDocsFixture.h"
#include "TabTableModel.h"
#include "TabTableView.h"
#include "VantrelSecondary.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>

using HeaderDragTest = OpenDocsFixture;

namespace
{
// Both overrides leave out the base class's handling, so a drop in these tests moves and drops no
// column; it only leaves a line in Calls.
class RecordingView : public TabTableView
{
public:
    using TabTableView::TabTableView;
    QStringList Calls;
    void OnColumnMoved(QPoint pos) override { Calls << QString("moved %1").arg(pos.x()); }
    void OnColumnDropped() override { Calls << "dropped"; }
};

// Sends e straight to the widget, as the toolkit does during its own drag.
void deliver(QWidget* window, QEvent* e)
{
    // QWidget::event is protected while QObject::event is public, so the cast makes the call
    // possible; virtual dispatch still reaches the window's own override. Event filters are
    // bypassed, unlike with sendEvent.
    static_cast<QObject*>(window)->event(e);
}
} // namespace

TEST(HeaderDragRules, DropModesAndBorderPresses)
{
    // A QRect made from two points includes both corners: the header covers x 0 to 499 and y 0 to
    // 19, the section x 100 to 179. That is why x 180 already counts as another section, and x 500
    // or y 20 as outside.
    const QRect header(QPoint(0, 0), QPoint(499, 19));
    const QRect section(QPoint(100, 0), QPoint(179, 19));
    const struct
    {
        QPoint P;
        int Mode;
    } modes[] = {{{140, 10}, HeaderDrag::OwnSection},    {{100, 0}, HeaderDrag::OwnSection},
                 {{180, 10}, HeaderDrag::OtherSection},  {{10, 19}, HeaderDrag::OtherSection},
                 {{140, 20}, HeaderDrag::OutsideHeader}, {{-1, 5}, HeaderDrag::OutsideHeader},
                 {{500, 5}, HeaderDrag::OutsideHeader}};
    for (const auto& m : modes)
        EXPECT_EQ(m.Mode, HeaderDrag::ModeAt(header, section, m.P)) << m.P.x() << "," << m.P.y();

    // The section starts at 100 and is 80 wide, so its edges are 100 and 180. A press within 3
    // pixels of either edge is on a border: 97 to 103 and 177 to 183, both ends included. 104 and
    // 176 are the first positions inside, and a y of -1 or 21 misses the 20-pixel header.
    const struct
    {
        QPoint P;
        bool Border;
    } presses[] = {{{97, 5}, true},   {{103, 5}, true},   {{104, 5}, false},
                   {{140, 5}, false}, {{176, 5}, false},  {{177, 5}, true},
                   {{183, 5}, true},  {{100, 21}, false}, {{100, -1}, false}};
    for (const auto& p : presses)
        EXPECT_EQ(p.Border, HeaderDrag::IsBorderPress(p.P, 100, 80, 20)) << p.P.x() << "," << p.P.y();
}

TEST_F(HeaderDragTest, WindowEventsFollowTheDragAndCallTheView)
{
    Start();
    Window->resize(900, 600);
    TabTable* tab =
        Window->CreateNewTabTableFromFile(Raw("cols.tq"), TearOffMain::MainInnerWindow, -1, ImportMaskOrAsk);
    ASSERT_NE(nullptr, tab);
    Window->SetNewDockPosition(tab);
    auto* view = new RecordingView(tab);
    view->setModel(tab->TableModel());
    tab->setCentralWidget(view);
    tab->ReplaceTableView(view);
    QHeaderView* header = view->horizontalHeader();
    // A stretched last section would take up the free width, and the press 20 pixels past
    // header->length() below could not land on empty header.
    header->setStretchLastSection(false);
    for (int i = 0; i < header->count(); ++i)
        header->resizeSection(i, 60);
    flushEvents();

    // All sections are 60 wide, so x0 + 1 is on the border before section 2, x0 + 30 is its
    // middle, and x0 + 150 is the middle of the second section after it (150 = 2 * 60 + 30).
    const int x0 = header->sectionViewportPosition(2);
    HeaderDrag& drag = Window->ColumnDrag();
    EXPECT_FALSE(drag.Prepare(Window, QPoint(x0 + 1, 5), header, view)) << "a press on a border";
    EXPECT_FALSE(drag.Prepare(Window, QPoint(header->length() + 20, 5), header, view)) << "past the last";
    ASSERT_TRUE(drag.Prepare(Window, QPoint(x0 + 30, 5), header, view));
    EXPECT_EQ(2, view->DraggedColumn);
    EXPECT_EQ(QVariant(1), drag.DragObject()->property("ColumnDrag"));
    // The payload is the press relative to the section's corner: x0 + 30 becomes 30, and y stays
    // 5.
    EXPECT_EQ("30 5", drag.DragObject()->mimeData()->data(HeaderDrag::MimeType));
    EXPECT_EQ(Window->objectName(), HeaderDrag::SourceWindowName);

    QMimeData mime;
    mime.setData(HeaderDrag::MimeType, "30 5");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Set to the opposite of the expected result, so that only the window's handler can make the
    // check pass. The refusal below starts from accept for the same reason.
    enter.ignore();
    deliver(Window, &enter);
    EXPECT_TRUE(enter.isAccepted()) << "the source window accepts";
    auto* secondary = static_cast<VantrelSecondary*>(Window->CreateSecondaryWindow());
    secondary->setObjectName("LRTabWinOther");
    QDragEnterEvent elsewhere(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    elsewhere.accept();
    deliver(secondary, &elsewhere);
    EXPECT_FALSE(elsewhere.isAccepted()) << "another window refuses the header";

    // Events sent to the window carry window coordinates, while the cases are written in header
    // coordinates. The expected "moved" x is the header one, so the window has to map the position
    // back.
    const auto at = [&](QPoint inHeader) { return header->mapTo(Window, inHeader); };
    const struct
    {
        QPoint InHeader;
        int Mode;
        QString Call;
    } drops[] = {{{x0 + 10, 5}, HeaderDrag::OwnSection, QString()},
                 {{x0 + 150, 5}, HeaderDrag::OtherSection, QString("moved %1").arg(x0 + 150)},
                 {{x0 + 10, header->height() + 40}, HeaderDrag::OutsideHeader, "dropped"}};
    for (const auto& d : drops)
    {
        // The move goes first because Mode is read after it; the drop then has to return Mode to
        // OwnSection, so each case starts from the same state.
        QDragMoveEvent move(at(d.InHeader), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        deliver(Window, &move);
        EXPECT_EQ(d.Mode, drag.Mode);
        view->Calls.clear();
        QDropEvent drop(at(d.InHeader), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        deliver(Window, &drop);
        // A list holding one empty string is not equal to an empty list, hence the separate branch
        // for the case that expects no call.
        EXPECT_EQ(d.Call.isEmpty() ? QStringList() : QStringList{d.Call}, view->Calls);
        EXPECT_EQ(HeaderDrag::OwnSection, drag.Mode) << "back to 0 after a drop";
    }
    drag.End();
    delete secondary;
}

TEST_F(HeaderDragTest, APressOnTheHeaderRunsTheDragOfItsWindow)
{
    Start();
    TabTable* tab =
        Window->CreateNewTabTableFromFile(Raw("cols.tq"), TearOffMain::MainInnerWindow, -1, ImportMaskOrAsk);
    ASSERT_NE(nullptr, tab);
    Window->SetNewDockPosition(tab);
    flushEvents();
    QHeaderView* header = tab->TableView()->horizontalHeader();
    const int x0 = header->sectionViewportPosition(1);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(x0 + 20, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The header takes its mouse events through the viewport. sendEvent returns only after the
    // press is handled, the drag's exec included, so the results can be checked straight away.
    QApplication::sendEvent(header->viewport(), &press);
    EXPECT_EQ(1, tab->TableView()->DraggedColumn);
    EXPECT_EQ(Window->objectName(), HeaderDrag::SourceWindowName);
    EXPECT_FALSE(Window->ColumnDrag().Running()) << "the drag is over once exec returns";

    // the same tab in a secondary window: that window runs it
    Window->AddSecondaryTearOffDock(Qt::TopDockWidgetArea, tab, 0);
    flushEvents();
    int isSecondary = 0;
    QMainWindow* secondary = tab->GetTearOffWindow(&isSecondary);
    ASSERT_TRUE(isSecondary);
    // The name must be set before the press, as it is what tells this window from the first one in
    // SourceWindowName.
    secondary->setObjectName("LRTabWinSecond");
    QMouseEvent again(QEvent::MouseButtonPress, QPointF(header->sectionViewportPosition(0) + 20, 5),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &again);
    EXPECT_EQ(0, tab->TableView()->DraggedColumn);
    EXPECT_EQ("LRTabWinSecond", HeaderDrag::SourceWindowName);
}
