#pragma once
// The fixture of the import-format tests: the settings list filled from a
// short description, the messages recorded, and the list and its edited
// flag put back afterwards.

#include "ImportFormat.h"
#include "PrefData.h"
#include "ScriptedShell.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A regular-expression format with one field, or fields given as
// {key, position, expression}.
inline ImportFormatData logFormat(const std::string& name, int visual,
                                  std::vector<ImportFormatField> fields = {{"TEXT", 0, "(.*)"}})
{
    ImportFormatData f;
    f.Name = name;
    f.Extension = "log";
    f.Mode = 1;
    f.Visual = visual;
    f.Fields = std::move(fields);
    return f;
}

// "SysLog" then user formats: a name with '#' is a sub-template (number 0),
// the others are numbered in order after the predefined one.
inline std::vector<ImportFormatData> formatList(const std::vector<std::string>& names)
{
    std::vector<ImportFormatData> list = ImportPredefinedFormats();
    int next = 2;
    for (const std::string& n : names)
        list.push_back(logFormat(n, ImportSubTemplateNumber(n) > 0 ? 0 : next++));
    return list;
}

// The list as "name:number" texts in list order.
inline QStringList describe(const std::vector<ImportFormatData>& list)
{
    QStringList out;
    for (const ImportFormatData& f : list)
        out << QString::fromStdString(f.Name) + ":" + QString::number(f.Visual);
    return out;
}

class FormatTest : public ::testing::Test
{
protected:
    ScriptedShell Shell;

    void SetUp() override
    {
        Saved = PrefGlobal::ImportModesList;
        SavedEdited = PrefGlobal::ImportWasEdited;
        PrefGlobal::ImportWasEdited = false;
    }
    void TearDown() override
    {
        PrefGlobal::ImportModesList = Saved;
        PrefGlobal::ImportWasEdited = SavedEdited;
    }

    std::vector<ImportFormatData>& List() { return PrefGlobal::ImportModesList; }

private:
    std::vector<ImportFormatData> Saved;
    bool SavedEdited = false;
};
