// What's-This reaches the manual: every text a control of the window carries
// is an identifier of the collection (or names one of its pages), and every
// identifier of the collection is a text the window offers.

#include "ComActionBase.h"
#include "ComActionData.h"
#include "ManualExamples.h"
#include "Resources.h"
#include "temp_dir.h"

#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace
{

// The identifiers of the collection's keywords.
std::set<std::string> collectionIdentifiers()
{
    std::set<std::string> ids;
    for (const std::string& keyword :
         textsBetween(vtltest::readFile(Pages + "/vantrel.qhp"), "<keyword ", "/>"))
        if (keyword.find(" id=") != std::string::npos) ids.insert(attributeValue(" " + keyword, "id"));
    return ids;
}

std::set<std::string> collectionFiles()
{
    const std::vector<std::string> files =
        textsBetween(vtltest::readFile(Pages + "/vantrel.qhp"), "<file>", "</file>");
    return std::set<std::string>(files.begin(), files.end());
}

// The string literals of a piece of C++, joined.
std::string joinedLiterals(const std::string& code)
{
    std::string text;
    bool inside = false;
    for (size_t i = 0; i < code.size(); ++i)
    {
        if (code[i] == '"')
            inside = !inside;
        else if (inside && code[i] == '\\' && i + 1 < code.size())
            text += code.substr(i++, 2);
        else if (inside)
            text += code[i];
    }
    return text;
}

// The texts the sources give widgets with setWhatsThis: the string literals
// of each call joined, with their line breaks as the viewer receives them
// (one line: blanks).
std::set<std::string> widgetTexts()
{
    std::set<std::string> texts;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(PROJECT_SOURCE) + "/src"))
    {
        if (entry.path().extension() != ".cpp") continue;
        const std::string source = vtltest::readFile(entry.path().string());
        for (size_t at = source.find("setWhatsThis("); at != std::string::npos;
             at = source.find("setWhatsThis(", at + 1))
        {
            const std::string call = source.substr(at, source.find(");", at) - at);
            std::string text = joinedLiterals(call);
            for (size_t n = text.find("\\n"); n != std::string::npos; n = text.find("\\n", n))
                text.replace(n, 2, " ");
            if (!text.empty()) texts.insert(text);
        }
    }
    return texts;
}

std::string beforeTab(const std::string& text)
{
    return text.substr(0, text.find('\t'));
}

} // namespace

TEST(WhatsThis, EveryIdentifierOfTheCollectionIsATextTheWindowOffers)
{
    // A command's text carries its shortcut after a tab, which depends on
    // the desktop's key bindings; the text before it is the command's own.
    std::set<std::string> offered = widgetTexts();
    for (int id = 0; id < ComActionCount; ++id)
        if (Resources::ComActionTable[id].text)
            offered.insert(beforeTab(ComActions::TipText(id).toStdString()));
    const std::set<std::string> ids = collectionIdentifiers();
    ASSERT_GE(ids.size(), 100u);
    for (const std::string& id : ids)
        EXPECT_TRUE(offered.count(beforeTab(id))) << "no control offers \"" << id << "\"";
}

TEST(WhatsThis, EveryWidgetTextIsAnIdentifierOrAPageOfTheCollection)
{
    const std::set<std::string> ids = collectionIdentifiers();
    const std::set<std::string> files = collectionFiles();
    const std::set<std::string> texts = widgetTexts();
    ASSERT_GE(texts.size(), 5u);
    for (const std::string& text : texts)
    {
        if (text.find(".html") != std::string::npos)
            EXPECT_TRUE(files.count(text)) << "no page " << text;
        else
            EXPECT_TRUE(ids.count(text)) << "no identifier \"" << text << "\"";
    }
}
