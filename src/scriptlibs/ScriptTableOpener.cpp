#include "ScriptTableOpener.h"

namespace
{
ScriptTableOpener* Installed = nullptr;
} // namespace

TabTable* ScriptTableOpener::CreateNewTabTableFromFile(const QString&, QMainWindow*, int, int)
{
    return nullptr;
}

ScriptTableOpener& ScriptTableOpener::Current()
{
    static ScriptTableOpener nullOpener;
    return Installed ? *Installed : nullOpener;
}

void ScriptTableOpener::Install(ScriptTableOpener* opener)
{
    Installed = opener;
}
