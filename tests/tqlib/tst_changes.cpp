// The change counters and the marks' changed flag: every change of the
// selection ranges or the bookmarks raises its counter and marks the
// document changed, whatever the operation; the records' own flag moves
// only for edits of the records.

#include "TableState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace
{
// One operation and what it should move. Prepare runs before the counters are read, so its own
// changes do not count; Act is the part that is measured.
struct ChangeCase
{
    const char* Name;
    std::function<void(TqTable&)> Prepare;
    std::function<void(TqTable&)> Act;
    bool Selections; // the selection counter moves
    bool Bookmarks;  // the bookmark counter moves
    bool Records;    // the records' flag is set
};

void none(TqTable&) {}

void selectTwo(TqTable& t)
{
    // The last argument is the kind of the selection. Cases below rely on it being 7: selecting
    // row 2 again with 9 is a change, selecting both rows again with 7 is not.
    t.SelRangeSet(2, 3, true, 7);
}

void markTwo(TqTable& t)
{
    t.BookmarkSet(4, true);
    t.BookmarkSet(8, true);
}

// A clean table of ten rows after a case's act, and which counters the act
// moved.
struct Acted
{
    TablePtr Table;
    bool SelectionsMoved;
    bool BookmarksMoved;
};

Acted act(const ChangeCase& c)
{
    TablePtr t = numberedTable(10);
    c.Prepare(*t);
    // Must follow Prepare, whose changes would otherwise leave the flags set. The counters are
    // compared with saved values, so they need not start at zero.
    t->ClearChanged();
    const uint64_t selections = t->SelectionChanges, bookmarks = t->BookmarkChanges;
    c.Act(*t);
    // Both answers are worked out before the return, because a braced list is evaluated left to
    // right and would read t after it was moved from.
    const bool selectionsMoved = t->SelectionChanges != selections;
    const bool bookmarksMoved = t->BookmarkChanges != bookmarks;
    return {std::move(t), selectionsMoved, bookmarksMoved};
}
} // namespace

TEST(TableChanges, EveryChangeOfTheMarksMovesItsCounterAndMarksTheDocument)
{
    // Filtering, deleting, inserting and pasting are expected to move both counters even if no row
    // is marked: "delete a row" starts from a table without marks. Of these, filtering leaves the
    // records' flag alone, since it does not edit records.
    const ChangeCase cases[] = {
        {"select a row", none, [](TqTable& t) { t.SelRangeSet(1, 1, true, 5); }, true, false, false},
        {"reselect with another kind", selectTwo, [](TqTable& t) { t.SelRangeSet(2, 2, true, 9); }, true,
         false, false},
        {"deselect", selectTwo, [](TqTable& t) { t.SelRangeSet(3, 3, false, 0); }, true, false, false},
        {"select all", none, [](TqTable& t) { t.SelectAll(3); }, true, false, false},
        {"clear the selections", selectTwo, [](TqTable& t) { t.ClearSelections(); }, true, false, false},
        {"set a bookmark", none, [](TqTable& t) { t.BookmarkSet(0, true); }, false, true, false},
        {"clear a bookmark", markTwo, [](TqTable& t) { t.BookmarkSet(4, false); }, false, true, false},
        {"clear the bookmarks", markTwo, [](TqTable& t) { t.ClearBookmarks(); }, false, true, false},
        {"filter the selection", selectTwo, [](TqTable& t) { t.Selected2Filter(); }, true, true, false},
        {"filter rows", markTwo,
         [](TqTable& t) {
             // Of the bookmarked rows 4 and 8, row 4 alone is among the rows named here.
             t.FilterOnRows({OriginalIndex(1), OriginalIndex(4), OriginalIndex(6)});
         },
         true, true, false},
        {"clear the filter",
         [](TqTable& t) {
             // Filtering belongs to Prepare here, so that ClearFilter alone is measured.
             t.FilterOnRows({OriginalIndex(1), OriginalIndex(4), OriginalIndex(6)});
         },
         [](TqTable& t) { t.ClearFilter(); }, true, true, false},
        {"manual filter",
         [](TqTable& t)
         {
             // Gathering the rows is preparation too; the case measures ManualFilter, which
             // applies them.
             t.ManualFilterPrepare(2, false);
             t.ManualFilterAdd(OriginalIndex(3));
             t.ManualFilterAdd(OriginalIndex(5));
         },
         [](TqTable& t) { t.ManualFilter(); }, true, true, false},
        {"delete a row", none, [](TqTable& t) { t.DelRecord(5); }, true, true, true},
        {"delete the selection", selectTwo, [](TqTable& t) { t.DelRecords(); }, true, true, true},
        {"insert a row", markTwo, [](TqTable& t) { t.InsertRecord(1); }, true, true, true},
        {"paste", none,
         [](TqTable& t)
         {
             // The selection made here is in a table of its own, so it does not touch the counters
             // of t. The source is gone before those are compared.
             TablePtr source = numberedTable(4);
             source->SelRangeSet(0, 1, true, 4);
             source->CopySelectedRecords(t, nullptr, 0, 2);
         },
         true, true, true},
        {"restore selections", none,
         [](TqTable& t)
         {
             // The length is given in bytes: four 32-bit words make 16, and the three words of the
             // bookmark case make 12.
             const std::vector<uint32_t> w = {1, 2, 3, 6};
             t.DeserializeSelections(reinterpret_cast<const char*>(w.data()), 16);
         },
         true, false, false},
        {"restore bookmarks", none,
         [](TqTable& t)
         {
             const std::vector<uint32_t> w = {2, 1, 5};
             t.DeserializeBookmarks(reinterpret_cast<const char*>(w.data()), 12, false);
         },
         false, true, false},
    };
    for (const ChangeCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const Acted acted = act(c);
        TqTable* t = acted.Table.get();
        EXPECT_EQ(acted.SelectionsMoved, c.Selections);
        EXPECT_EQ(acted.BookmarksMoved, c.Bookmarks);
        EXPECT_TRUE(t->MarksChanged);
        EXPECT_EQ(t->Changed, c.Records);
        // Must hold even where the records' flag is down, as after setting a bookmark, so
        // IsChanged has to take MarksChanged into account. ClearChanged then has to reset both
        // flags.
        EXPECT_TRUE(t->IsChanged());
        t->ClearChanged();
        EXPECT_FALSE(t->IsChanged());
    }
}

TEST(TableChanges, WhatChangesNothingMovesNothing)
{
    // Appending belongs here because a record added at the end shifts no existing row, so
    // selections and bookmarks stay as they are while the records' flag is set. The filter is
    // refused as nothing is selected.
    const ChangeCase cases[] = {
        {"deselect an unselected row", none, [](TqTable& t) { t.SelRangeSet(4, 6, false, 0); }, false, false,
         false},
        {"select again with the same kind", selectTwo, [](TqTable& t) { t.SelRangeSet(2, 3, true, 7); },
         false, false, false},
        {"clear no selections", none, [](TqTable& t) { t.ClearSelections(); }, false, false, false},
        {"clear no bookmarks", none, [](TqTable& t) { t.ClearBookmarks(); }, false, false, false},
        {"refused filter", none, [](TqTable& t) { t.Selected2Filter(); }, false, false, false},
        {"append a record", none, [](TqTable& t) { t.NewRecord(); }, false, false, true},
    };
    for (const ChangeCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const Acted acted = act(c);
        const TqTable* t = acted.Table.get();
        EXPECT_FALSE(acted.SelectionsMoved);
        EXPECT_FALSE(acted.BookmarksMoved);
        // IsChanged is not tested here, since the appended record rightly sets the records' flag.
        EXPECT_FALSE(t->MarksChanged);
        EXPECT_EQ(t->Changed, c.Records);
    }
}

TEST(TableChanges, SetPathRefusesWhatItWouldHaveToCut)
{
    TablePtr t(new TqTable("/a/b.tq", nullptr, prefTqTable));
    // A path of 1099 characters, 1100 bytes with its ending null, is taken. One character more is
    // refused, and the path set before stays.
    const std::string fits(1099, 'p');
    EXPECT_TRUE(t->SetPath(fits.c_str()));
    EXPECT_EQ(std::string(t->Path()), fits);
    const std::string tooLong(1100, 'q');
    EXPECT_FALSE(t->SetPath(tooLong.c_str()));
    EXPECT_EQ(std::string(t->Path()), fits);
    EXPECT_TRUE(t->SetPath("/c/d.tql"));
    EXPECT_STREQ(t->Path(), "/c/d.tql");
    // The title was derived from the path given to the constructor; later calls of SetPath leave
    // it alone.
    EXPECT_STREQ(t->Title(), "b.tq");
}
