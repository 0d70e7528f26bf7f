/*
 * Runs the import checks and sub-template searches on the global format list and converts their
 * results to Qt types. What does not fit in the return value stays in two shared statics,
 * ListFoundSubs and TimerErrorMsg, which a later call may overwrite, so read them straight after
 * the call.
 */
#include "ImportRules.h"

#include "ImportReader.h"
#include "IniValues.h"
#include "PrefData.h"
#include "ShellMessages.h"

#include <vector>

QList<int> ImportRules::ListFoundSubs;
QString ImportRules::TimerErrorMsg;

bool ImportRules::InList(int index)
{
    return index >= 0 && index < static_cast<int>(PrefGlobal::ImportModesList.size());
}

namespace
{
QString fromEngine(const std::string& text)
{
    return IniValues::FromIni(QByteArray::fromStdString(text));
}

void keepFound(const std::vector<int>& subs)
{
    // Emptied first so that no index from an earlier search remains.
    ImportRules::ListFoundSubs.clear();
    for (int i : subs)
        ImportRules::ListFoundSubs.append(i);
}
} // namespace

void ImportRules::CheckRegText(const QString& expression)
{
    TimerErrorMsg = fromEngine(ImportCheckRegText(expression.toUtf8().toStdString()));
}

int ImportRules::IsHasSubOrIsSub(int index)
{
    std::vector<int> subs;
    const int result = ImportIsHasSubOrIsSub(PrefGlobal::ImportModesList, index, subs);
    keepFound(subs);
    return result;
}

int ImportRules::FindSubs(int index)
{
    std::vector<int> subs;
    const int result = ImportFindSubs(PrefGlobal::ImportModesList, index, subs);
    keepFound(subs);
    return result;
}

int ImportRules::FindMainFromSub(int index)
{
    return ImportFindMainFromSub(PrefGlobal::ImportModesList, index);
}

int ImportRules::PureCheckImport(int index)
{
    std::string message;
    std::string line;
    // The index must be in the list: at() throws otherwise, also for -1, which the cast turns into
    // a huge number.
    const bool fit =
        ImportPureCheck(PrefGlobal::ImportModesList.at(static_cast<size_t>(index)), &message, &line);
    TimerErrorMsg = fromEngine(message);
    if (!fit) ShellMessages::Current().PrintToSystemLog(fromEngine(line));
    return fit ? 1 : 0;
}
