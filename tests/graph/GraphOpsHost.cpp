/*
 * Builds a graph view over a table, paints it once, and turns the table's linked lists of
 * selection ranges and bookmarks into Qt lists that a test can compare in one expectation.
 */
#include "GraphOpsHost.h"

OpsFixture::OpsFixture(TablePtr table, int width, int height) : Table(std::move(table))
{
    Host.Table = Table.get();
    View = std::make_unique<QSimpleGraph>(*Table, Host);
    View->resize(width, height);
    View->BuildFrom(nullptr);
    Paint();
}

void OpsFixture::Paint()
{
    View->grab();
}

QStringList OpsFixture::Ranges() const
{
    QStringList out;
    for (const TqTableRange* r = Table->Ranges.First; r; r = r->Next)
        out << QStringLiteral("%1+%2").arg(r->First).arg(r->Count);
    return out;
}

QList<int> OpsFixture::Bookmarks() const
{
    QList<int> out;
    for (const TqTableBkmark* b = Table->Bkmarks.First; b; b = b->Next)
        out << b->Index;
    return out;
}
