/*
 * Tests dragging a window by its frame, which is worked out from moves, button releases and
 * pauses. The first test feeds WindowDragTracker alone with series of inputs and compares the
 * action each one returns. The others send the same kinds of input to a real secondary window and
 * check the drop guide, the window and the layout. In both, a new window's first move only places
 * it and a later one starts the drag; a release or a pause then ends it with a drop, while Escape
 * ends it without one.
 */
#include "DockingScene.h"
#include "WindowDragTracker.h"

#include <QTest>

#include <ostream>
#include <vector>

using Action = WindowDragTracker::Action;

// A failed step names the actions.
static void PrintTo(const WindowDragTracker::Action& action, std::ostream* os)
{
    // Indexed by the enum's value, so the order must match Action and a new action needs a name
    // here; without one the index would run past the array.
    static const char* const names[] = {"None", "Start", "Follow", "Drop"};
    *os << names[static_cast<int>(action)];
}

namespace
{

// What can happen to a window, one value per tracker call, except that Move and MoveMaximised are
// both SystemMove, with true and false.
enum class Input
{
    DoubleClick,
    StateChange,
    Release,
    Move,
    MoveMaximised,
    Idle,
    Escape,
};

Action feed(WindowDragTracker& tracker, Input input)
{
    switch (input)
    {
        case Input::DoubleClick:
            return tracker.TitleDoubleClick();
        case Input::StateChange:
            return tracker.StateChange();
        case Input::Release:
            return tracker.ButtonRelease();
        case Input::Move:
            return tracker.SystemMove(true);
        case Input::MoveMaximised:
            return tracker.SystemMove(false);
        case Input::Idle:
            return tracker.IdleTimeout();
        case Input::Escape:
            // Escape returns no action, so feed reports None for it; its effect shows only in what
            // the following steps return.
            tracker.Escape();
            return Action::None;
    }
    // No enumerator gets here, since each case returns; it gives the function a value on every
    // path.
    return Action::None;
}

struct Step
{
    Input In;
    Action Out;
};

struct Sequence
{
    const char* Name;
    std::vector<Step> Steps;
};

} // namespace

TEST(WindowDragTracker, Sequences)
{
    // In "drag then release" the moves give None, Start and Follow, the release gives Drop, and a
    // second release gives None because the drag is over. A double-click or state change uses up
    // the one move after it, so the second move starts a drag, unless it is a maximised one. After
    // Escape moves give None until a release or an idle timeout, itself None; the next move then
    // starts a drag at once, with no new placement.
    const Sequence sequences[] = {
        {"first placement is not a drag", {{Input::Move, Action::None}, {Input::Release, Action::None}}},
        {"drag then release",
         {{Input::Move, Action::None},
          {Input::Move, Action::Start},
          {Input::Move, Action::Follow},
          {Input::Release, Action::Drop},
          {Input::Release, Action::None}}},
        {"drag ends when moves stop",
         {{Input::Move, Action::None},
          {Input::Move, Action::Start},
          {Input::Idle, Action::Drop},
          {Input::Idle, Action::None}}},
        {"title double-click",
         {{Input::Move, Action::None},
          {Input::DoubleClick, Action::None},
          {Input::Move, Action::None},
          {Input::Move, Action::Start}}},
        {"maximise by the window system",
         {{Input::Move, Action::None},
          {Input::StateChange, Action::None},
          {Input::MoveMaximised, Action::None},
          {Input::MoveMaximised, Action::None},
          {Input::Release, Action::None}}},
        {"restore from maximised",
         {{Input::Move, Action::None},
          {Input::StateChange, Action::None},
          {Input::Move, Action::None},
          {Input::Move, Action::Start}}},
        {"Escape: no drag until the button is let go",
         {{Input::Move, Action::None},
          {Input::Move, Action::Start},
          {Input::Escape, Action::None},
          {Input::Move, Action::None},
          {Input::Move, Action::None},
          {Input::Release, Action::None},
          {Input::Move, Action::Start}}},
        {"Escape: no drag until the moves stop",
         {{Input::Move, Action::None},
          {Input::Move, Action::Start},
          {Input::Escape, Action::None},
          {Input::Move, Action::None},
          {Input::Idle, Action::None},
          {Input::Move, Action::Start}}},
        {"a new drag after a drop",
         {{Input::Move, Action::None},
          {Input::Move, Action::Start},
          {Input::Release, Action::Drop},
          {Input::Move, Action::Start}}},
    };
    for (const Sequence& sequence : sequences)
    {
        // The tracker carries state from step to step, so each sequence needs a new one that has
        // seen no placement yet.
        WindowDragTracker tracker;
        int i = 0;
        for (const Step& step : sequence.Steps)
        {
            // A failed step does not stop the sequence, so one wrong action can make later steps
            // fail too; look at the lowest step number first, counted from 0.
            EXPECT_EQ(feed(tracker, step.In), step.Out) << sequence.Name << ", step " << i;
            ++i;
        }
    }
}

// A secondary window dragged by its frame offers its documents to the guide;
// when no release comes, the drag ends after the idle time and drops.
TEST(WindowDrag, DragEndsWhenMovesStop)
{
    DockingScene scene;
    TestDock* kept = scene.NewDoc();
    TestDock* moved = scene.NewDocInSecondary();
    ASSERT_NE(moved->GetTearOffWindow(nullptr), scene.Host.get());
    TearOffSecondary* window = DockingScene::WindowReadyToDrag(moved);
    ASSERT_NE(window, nullptr);
    // A short idle time, because no release is sent here and only the pause can end the drag.
    window->SetDragIdleTimeout(30);
    ScreenCoverWidget* guide = scene.Host->Cover;

    const QPoint centre = DropGuide::Centre(globalFrame(kept->DockWidget()));
    window->OnSystemMove(centre); // the first placement
    EXPECT_FALSE(window->Drag.Dragging);
    window->OnSystemMove(centre + QPoint(1, 1));
    ASSERT_TRUE(window->Drag.Dragging);
    EXPECT_TRUE(guide->isVisible());
    EXPECT_EQ(guide->DraggedDocks, QList<TearOffTabDock*>{moved});
    window->OnSystemMove(centre);
    EXPECT_EQ(guide->TargetDock, kept);
    EXPECT_EQ(guide->Zone, DropGuide::ZoneTabify);

    // The drop takes the window's only document and the window is deleted, so the wait below must
    // test the guard before it reads Drag.
    QPointer<TearOffSecondary> guard = window;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !guard || !guard->Drag.Dragging; }, 2000));
    flushEvents();
    EXPECT_FALSE(guide->isVisible());
    // Sharing one tab widget shows that the document was docked as a tab beside the kept one.
    EXPECT_EQ(moved->TabWidget, kept->TabWidget);
    EXPECT_TRUE(guard.isNull());
}

TEST(WindowDrag, ReleaseEventEndsTheDragAndMaximiseStartsNone)
{
    DockingScene scene;
    scene.NewDoc();
    TestDock* moved = scene.NewDocInSecondary();
    TearOffSecondary* window = DockingScene::WindowReadyToDrag(moved);
    ASSERT_NE(window, nullptr);

    // Double-click on the title, then the move that maximising causes.
    window->OnSystemMove(QPoint(700, 500));
    QMouseEvent doubleClick(QEvent::NonClientAreaMouseButtonDblClick, QPointF(5, 5), QPointF(5, 5),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &doubleClick);
    // The second move would normally start a drag; the double-click before it makes the tracker
    // pass over it.
    window->OnSystemMove(QPoint(700, 500));
    EXPECT_FALSE(window->Drag.Dragging);

    window->OnSystemMove(QPoint(790, 590)); // far from every dock widget
    ASSERT_TRUE(window->Drag.Dragging);
    // As Qt describes a release: the left button is the one that changed, and no button is down
    // any more.
    QMouseEvent release(QEvent::NonClientAreaMouseButtonRelease, QPointF(5, 5), QPointF(790, 590),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window, &release);
    flushEvents();
    EXPECT_FALSE(window->Drag.Dragging);
    // Dropped on nothing: it stays a window of its own, shown and active.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(TearOffMain::CurrentDock, moved);
}

// Escape while a window is dragged by its frame over a drop zone: the guide
// goes, the window is back where the drag began, and the moves that follow
// while the button is down start no drag and drop nothing.
TEST(WindowDrag, EscapePutsTheWindowBackAndDocksNothing)
{
    DockingScene scene;
    TestDock* kept = scene.NewDoc();
    TestDock* moved = scene.NewDocInSecondary();
    TearOffSecondary* window = DockingScene::WindowReadyToDrag(moved);
    ASSERT_NE(window, nullptr);
    window->SetDragIdleTimeout(30);
    window->move(300, 200);
    // The position is read only after the events of the move have run, as it is what Escape has to
    // restore.
    flushEvents();
    const QPoint place = window->pos();
    const QStringList before = layoutOf(scene);
    ScreenCoverWidget* guide = scene.Host->Cover;
    const QPoint centre = DropGuide::Centre(globalFrame(kept->DockWidget()));

    window->OnSystemMove(centre);         // the first placement
    // The window is already 40 and 30 pixels off when the drag starts in the next call, so the
    // place to return to must have been noted before that.
    window->move(place + QPoint(40, 30)); // the window system drags the frame
    window->OnSystemMove(centre);
    ASSERT_TRUE(window->Drag.Dragging);
    ASSERT_TRUE(guide->isVisible());
    ASSERT_EQ(guide->Zone, DropGuide::ZoneTabify);

    QTest::keyClick(window, Qt::Key_Escape);
    flushEvents();
    EXPECT_FALSE(guide->isVisible());
    EXPECT_FALSE(window->Drag.Dragging);
    EXPECT_EQ(window->pos(), place);
    EXPECT_EQ(layoutOf(scene), before);

    // Without the Escape this move would start a drag again, as the button has not been released.
    window->OnSystemMove(centre + QPoint(2, 2));
    EXPECT_FALSE(guide->isVisible());
    EXPECT_FALSE(window->Drag.Dragging);
    QPointer<TearOffSecondary> guard = window;
    // No release is sent, so it is the idle time that clears Escaped. The layout is compared again
    // afterwards, since that timeout must not drop anything.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !guard || !guard->Drag.Escaped; }, 5000));
    flushEvents();
    EXPECT_EQ(layoutOf(scene), before);

    // a later drag drops as ever
    window->OnSystemMove(centre);
    // One move is enough: the window had its first placement before the Escape.
    ASSERT_TRUE(window->Drag.Dragging);
    QMouseEvent release(QEvent::NonClientAreaMouseButtonRelease, QPointF(5, 5), QPointF(centre),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window, &release);
    flushEvents();
    EXPECT_EQ(moved->TabWidget, kept->TabWidget);
}
