#pragma once
// The program's embedded images and the published command table. Every icon
// of the program is a resource ":Res/<name><extension>"; a name that does not
// exist gives a null icon or pixmap, and nothing is reported.

#include "ComActionData.h"

#include <QIcon>
#include <QPixmap>

class Resources
{
public:
    static const char* const ImagePrefix; // ":Res/"
    static const char* const ImageExt;    // ".ico", the extension of command icons

    // The command table, indexed by command id, and its number of rows (140).
    static const ComActionData* ComActionTable;
    static int ComActionTableSize;

    // Makes the embedded resources "vantrel" reachable; once, before the
    // first image is read (the library is static, so nothing registers them
    // on its own).
    static void Register();

    // ":Res/" + name + extension in a scratch text: valid until 511 further
    // scratch texts have been taken, so convert it at once.
    static const char* GetIconPath(const char* name, const char* extension);
    static QIcon GetIcon(const char* name, const char* extension);
    // A new pixmap, owned by the caller.
    static QPixmap* GetPixmap(const char* name, const char* extension);

    // The icon path of a command; an empty text when the row names no icon,
    // so that the icon made from it is null. An id outside the table is a
    // programming error: the process ends with an ASSERT record.
    static const char* GetActionIconPath(int id);
};
