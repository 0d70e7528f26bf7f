#include "DocLoader.h"

#include <algorithm>
#include <vector>

// Placing each field at the entry its position names would leave a -1
// column inside the count when positions have gaps ({0, 2}) and lose a field
// when two take one position (a sub-template's new field takes the position
// of its index, which a field of the main format may hold). So the shown
// fields are sorted by position, ties in field order, and packed.
void DocLoader::MoveFileds2Pref()
{
    PrefTableFields& columns = View.Fields;
    std::fill(std::begin(columns.Field), std::end(columns.Field), -1);
    columns.Count = 0;
    if (!Fields) return;
    std::vector<int> shown;
    for (int i = 0; i < Fields->Size; ++i)
        if (Fields->Positions[i] >= 0) shown.push_back(i);
    std::stable_sort(shown.begin(), shown.end(),
                     [this](int a, int b) { return Fields->Positions[a] < Fields->Positions[b]; });
    for (int i : shown)
    {
        const int field = Fields->Fields[i];
        if (std::find(columns.Field, columns.Field + columns.Count, field) != columns.Field + columns.Count)
            continue;
        columns.Field[columns.Count++] = field;
    }
}
