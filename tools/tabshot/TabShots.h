#pragma once
// What the tabshot modes share: their entry points, the tab settings with a
// chosen set of columns, and saving a picture with a line that says where
// it went and how large it is.

#include "Fields.h"
#include "PrefData.h"

#include <QImage>
#include <QString>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

class TqTable;

int TableShot(TqTable* table, const char* out, const std::vector<std::string>& args);
int MarkingShot(TqTable* table, const std::string& prefix);
int SearchShot(const char* out, const std::vector<std::string>& args);
int SelFilterShot(TqTable* table, const std::string& prefix);
int PdfShot(TqTable* table, const char* out, int rows, bool multiLine = false);
int ClipShot(TqTable* table, const std::string& prefix, const std::string& phrase);

// The default tab settings showing only these columns, in this order.
inline PrefTable tabshotPrefs(std::initializer_list<int> columns = {FIELD_TIME, FIELD_SEQ, FIELD_PID,
                                                                    FIELD_TID, FIELD_LEVEL, FIELD_FUNC,
                                                                    FIELD_TEXT})
{
    PrefTable prefs = PrefGlobal::ParamsTabTable;
    prefs.Fields.Count = 0;
    for (int c : columns)
        prefs.Fields.Field[prefs.Fields.Count++] = c;
    return prefs;
}

inline bool tabshotSave(const QImage& picture, const std::string& path)
{
    if (!picture.save(QString::fromStdString(path)))
    {
        fprintf(stderr, "tabshot: cannot write %s\n", path.c_str());
        return false;
    }
    printf("%s: %dx%d\n", path.c_str(), picture.width(), picture.height());
    return true;
}
