#include "Resources.h"

#include "ShellMessages.h"
#include "str.h"
#include "tq.h"

#include <QFile>

#include <cstdlib>

const char* const Resources::ImagePrefix = ":Res/";
const char* const Resources::ImageExt = ".ico";

// Constant data, so it is in place before main without any code running.
const ComActionData* Resources::ComActionTable = ComActionRows;
int Resources::ComActionTableSize = ComActionCount;

// Q_INIT_RESOURCE must be expanded outside any namespace or class.
static void RegisterVantrelResources()
{
    Q_INIT_RESOURCE(vantrel);
}

void Resources::Register()
{
    RegisterVantrelResources();
}

const char* Resources::GetIconPath(const char* name, const char* extension)
{
    Halvo::AutoStr path;
    path.Print("%s%s%s", ImagePrefix, name ? name : "", extension ? extension : "");
    return path.Str;
}

QIcon Resources::GetIcon(const char* name, const char* extension)
{
    // QIcon of a missing file is not null, only empty; callers test isNull.
    const QString path = QString::fromUtf8(GetIconPath(name, extension));
    if (!QFile::exists(path)) return QIcon();
    return QIcon(path);
}

QPixmap* Resources::GetPixmap(const char* name, const char* extension)
{
    return new QPixmap(QString::fromUtf8(GetIconPath(name, extension)));
}

const char* Resources::GetActionIconPath(int id)
{
    if (id < 0 || id >= ComActionTableSize)
    {
        Halvo::TQ::Assert(tqGui, 0, Halvo::TRDATA_ASR_ASSERT, "Resources", __LINE__, "GetActionIconPath",
                          "id < ComActionTableSize");
        ::abort();
    }
    const char* icon = ComActionTable[id].icon;
    if (!icon) return "";
    return GetIconPath(icon, ImageExt);
}
