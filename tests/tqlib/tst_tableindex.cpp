// A row in view and a record's original index are different types: the
// compiler refuses one for the other and a plain int for either, while each
// still costs an int32_t. The checks that matter are at compile time; the
// run-time cases show the mapping of both through a filter.

#include "TableIndex.h"
#include "TqTable.h"
#include "TableState.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

// Neither converts into the other, not even explicitly.
static_assert(!std::is_convertible<ViewIndex, OriginalIndex>::value, "a row passed as a record");
static_assert(!std::is_convertible<OriginalIndex, ViewIndex>::value, "a record passed as a row");
static_assert(!std::is_constructible<ViewIndex, OriginalIndex>::value, "a record made into a row");
static_assert(!std::is_constructible<OriginalIndex, ViewIndex>::value, "a row made into a record");
// A plain number becomes either only when it is named so, and neither goes
// back to a number unseen.
static_assert(!std::is_convertible<int, ViewIndex>::value && std::is_constructible<ViewIndex, int>::value,
              "an int becomes a row only explicitly");
static_assert(!std::is_convertible<int, OriginalIndex>::value &&
                  std::is_constructible<OriginalIndex, int>::value,
              "an int becomes a record only explicitly");
static_assert(!std::is_convertible<ViewIndex, int>::value && !std::is_convertible<OriginalIndex, int>::value,
              "an index turns into an int only through get()");
static_assert(!std::is_assignable<ViewIndex&, OriginalIndex>::value &&
                  !std::is_assignable<OriginalIndex&, ViewIndex>::value &&
                  !std::is_assignable<ViewIndex&, int>::value,
              "no assignment across the kinds");
// What costs nothing: copied as bytes, the size of an int32_t.
static_assert(std::is_trivially_copyable<ViewIndex>::value &&
                  std::is_trivially_destructible<ViewIndex>::value &&
                  std::is_standard_layout<ViewIndex>::value && sizeof(ViewIndex) == sizeof(int32_t),
              "a row costs an int32_t");
static_assert(!std::is_polymorphic<OriginalIndex>::value && sizeof(OriginalIndex) == sizeof(int32_t),
              "a record index costs an int32_t");

// The table's mapping takes each kind only where it belongs.
template <class T, class I, class = void> struct TakesIndex : std::false_type
{
};
template <class T, class I>
struct TakesIndex<T, I, decltype(void(std::declval<const T&>().GetRecordByOriginalIndex(std::declval<I>())))>
    : std::true_type
{
};
template <class T, class I, class = void> struct MapsToOriginal : std::false_type
{
};
template <class T, class I>
struct MapsToOriginal<T, I, decltype(void(std::declval<const T&>().ViewToOriginal(std::declval<I>())))>
    : std::true_type
{
};
static_assert(TakesIndex<TqTable, OriginalIndex>::value && !TakesIndex<TqTable, ViewIndex>::value &&
                  !TakesIndex<TqTable, int>::value,
              "a record is fetched by its original index only");
static_assert(MapsToOriginal<TqTable, ViewIndex>::value && !MapsToOriginal<TqTable, OriginalIndex>::value &&
                  !MapsToOriginal<TqTable, int>::value,
              "only a row maps to a record");
static_assert(
    std::is_same<decltype(std::declval<TqTable&>().ViewToOriginal(ViewIndex(0))), OriginalIndex>::value &&
        std::is_same<decltype(std::declval<TqTable&>().OriginalToView(OriginalIndex(0))), ViewIndex>::value,
    "the mapping answers with the other kind");

TEST(TableIndex, ArithmeticStaysInItsKind)
{
    ViewIndex row(5);
    EXPECT_EQ((row + 3).get(), 8);
    EXPECT_EQ((row - 5).get(), 0);
    EXPECT_EQ(ViewIndex(9) - row, 4);
    EXPECT_EQ((++row).get(), 6);
    EXPECT_EQ((row--).get(), 6);
    EXPECT_EQ(row.get(), 5);
    EXPECT_TRUE(ViewIndex(1) < ViewIndex(2) && ViewIndex(2) >= ViewIndex(2) && ViewIndex(3) != ViewIndex(4));
    EXPECT_TRUE(ViewIndex::None().IsNone());
    EXPECT_FALSE(OriginalIndex(0).IsNone());
    EXPECT_TRUE(ViewIndex() == ViewIndex(0));
}

// Under a filter the two numberings differ, and each maps into the other.
TEST(TableIndex, RowsAndRecordsMapThroughTheFilter)
{
    TablePtr t = numberedTable(12);
    ASSERT_EQ(t->FilterOnRows({OriginalIndex(2), OriginalIndex(5), OriginalIndex(9)}), 3);
    struct Case
    {
        int Row;
        int Record;
    };
    for (const Case& c : {Case{0, 2}, Case{1, 5}, Case{2, 9}})
    {
        EXPECT_EQ(t->ViewToOriginal(ViewIndex(c.Row)).get(), c.Record) << c.Row;
        EXPECT_EQ(t->OriginalToView(OriginalIndex(c.Record)).get(), c.Row) << c.Record;
        EXPECT_EQ(&(*t)[ViewIndex(c.Row)], &t->GetRecordByOriginalIndex(OriginalIndex(c.Record))) << c.Row;
    }
    // a record the filter hides has no row; one past the end neither
    EXPECT_TRUE(t->OriginalToView(OriginalIndex(3)).IsNone());
    EXPECT_TRUE(t->OriginalToView(OriginalIndex(12)).IsNone());
    t->ClearFilter();
    EXPECT_EQ(t->OriginalToView(OriginalIndex(3)).get(), 3);
    EXPECT_TRUE(t->OriginalToView(OriginalIndex(12)).IsNone());
}
