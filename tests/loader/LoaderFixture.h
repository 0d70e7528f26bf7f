#pragma once
// The fixture of the loader tests: the user's messages, the progress
// interface and the trace warnings recorded (with the settings store's
// recorders), the settings at their built-in
// defaults, and small generated files in a directory of the test's own.

#include "DocLoader.h"
#include "DocLoaderProgress.h"
#include "PrefData.h"
#include "PrefFixture.h"
#include "ScriptedShell.h"
#include "ShellMessages.h"
#include "conprint.h"
#include "temp_dir.h"

#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class RecordingProgress : public DocLoaderProgress
{
public:
    QStringList Calls; // "show:<label>", "value:<n>", "close"
    std::vector<int> Values;
    int Events = 0;
    // Cancels once it returns true for a value.
    std::function<bool(int value)> CancelAt;
    bool Canceled = false;

    void ProcessEvents() override { ++Events; }
    void Show(const QString& label) override { Calls << "show:" + label; }
    void SetValue(int value) override
    {
        Calls << QString("value:%1").arg(value);
        Values.push_back(value);
        if (CancelAt && CancelAt(value)) Canceled = true;
    }
    bool WasCanceled() override { return Canceled; }
    void Close() override { Calls << "close"; }
};

class LoaderTest : public ::testing::Test
{
protected:
    vtltest::TempDir Dir;
    ScriptedShell Messages; // installed while it lives
    RecordingProgress Progress;
    WarningSink Warnings;

    void SetUp() override
    {
        ASSERT_FALSE(Dir.Path.empty());
        PrefGlobal::Reset();
        DocLoaderProgress::Install(&Progress);
        Halvo::conpSetSink(&Warnings);
    }

    void TearDown() override
    {
        Halvo::conpSetSink(nullptr);
        DocLoaderProgress::Install(nullptr);
        PrefGlobal::Reset();
    }

    std::string File(const std::string& name) const { return Dir.File(name); }

    // A loader that has run Load(maxRows) on path as type.
    std::unique_ptr<DocLoader> Load(const std::string& path, int type, int maxRows = -1)
    {
        std::unique_ptr<DocLoader> loader(new DocLoader(QFileInfo(QString::fromStdString(path)), type));
        loader->Load(maxRows);
        return loader;
    }

    // Appends format to the settings' list; returns its index.
    static int AddFormat(const ImportFormatData& format)
    {
        PrefGlobal::ImportModesList.push_back(format);
        return static_cast<int>(PrefGlobal::ImportModesList.size()) - 1;
    }
};

// A regular-expression format over (key, position, expression) fields.
ImportFormatData logFormat(const char* name, const std::vector<ImportFormatField>& fields, int visual = 2);
// A one-delimiter format over the keys, shown in key order.
ImportFormatData csvFormat(const char* name, const std::vector<const char*>& keys, const char* delimiter);

// Files for the tests.
using vtltest::readFile;
void writeText(const std::string& path, const std::string& text);
void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes);
// A raw (or data) file of generated records.
void writeRecords(const std::string& path, int64_t records, bool data = false, uint64_t seed = 1);
// The column fields of view preferences, as field keys.
std::vector<std::string> columnKeys(const PrefTable& view);
